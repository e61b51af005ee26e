// What folders (folders.cpp) and view collections (collections.cpp) share about view and
// folder design notes. Every function runs under the store mutex unless it says so.
#ifndef STANDIN_SRC_FOLDER_MODEL_H
#define STANDIN_SRC_FOLDER_MODEL_H

#include "nsf_store.h"

#include <string>
#include <vector>

namespace standin {
namespace design {

// A text or text-list item's value (list entries joined by '|'); "" when absent or of
// another type.
std::string itemText(const store::Note& note, const char* name);
// The parts of $TITLE: the name first, then the aliases. Never empty.
std::vector<std::string> titles(const store::Note& note);
// Equal without regard to ASCII case.
bool sameText(const std::string& a, const std::string& b);
// A live note of class view (a view or a folder).
bool isView(const store::Note& note);
// A live view note whose $Flags holds the folder flag.
bool isFolder(const store::Note& note);
// NOERROR when both handles reach one database; ERR_FOLDER_SPLIT_DB for two databases,
// ERR_INVALID_HANDLE for an unknown handle. Takes no store lock.
STATUS sameDatabase(DHANDLE hViewDB, DHANDLE hDataDB);
// The live folder of that ID: ERR_NOTE_NOT_FOUND, ERR_NOTE_DELETED or ERR_NOT_A_FOLDER.
STATUS folderAt(store::Database& db, NOTEID id, store::Note*& out);
// Sets a text item of a stored note, adding it when missing.
void setText(store::Note& note, const char* name, const std::string& value);

}  // namespace design
}  // namespace standin

#endif
