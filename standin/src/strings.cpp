// Status texts (OSLoadString) and character-set translation (OSTranslate).
//
// Both are pure lookups that the bridge makes on every path, error paths included, so
// they are exempt from the thread guard: a text for "thread not initialised" must be
// loadable by the very thread that is not.
#include "nls_internal.h"
#include "standin.h"

#include <notesapi/mq.h>
#include <notesapi/os.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shared_library.h"
#include "translate.h"

namespace standin {
namespace {

// One row of the built-in table. The texts are string literals, so a pointer taken from a row
// stays valid for as long as the library is loaded and is not freed by whoever receives it.
struct StatusEntry {
  // Compared for plain equality, so a caller holding a status with extra bits set must reduce it
  // with ERR() first, as OSLoadString does.
  STATUS code;
  const char* text;
};

// The library's own wording. Keep one entry per code in errors.h.
constexpr StatusEntry kStatusTexts[] = {
    {NOERROR, "No error"},
    {ERR_CALLBACK_STOP, "Enumeration stopped by its callback"},
    {ERR_ITEM_NOT_FOUND, "No such item in the note"},
    {ERR_NOTE_DELETED, "The note has been deleted"},
    {ERR_NO_MODIFIED_NOTES, "Nothing was modified since the given time"},
    {ERR_EM_CONTINUE, "Extension handler passes the operation on"},
    {ERR_QUEUE_EXISTS, "A message queue of that name exists already"},
    {ERR_QUEUE_FULL, "The message queue is full"},
    {ERR_QUEUE_QUITTING, "The message queue is shutting down"},
    {ERR_QUEUE_CLOSED, "The message queue has been closed"},
    {ERR_COMPOSITE_STOP, "Composite-data walk stopped before its end"},
    {ERR_RUNTIME_NOT_STARTED, "The runtime is not started: call NotesInit first"},
    {ERR_THREAD_NOT_INITIALIZED,
     "This thread is not registered with the runtime: call NotesInitThread first"},
    {ERR_INSUFFICIENT_MEMORY, "Not enough memory for the request"},
    {ERR_INVALID_HANDLE, "The handle is not valid (unknown, already freed, or of another kind)"},
    {ERR_FILE_NOT_FOUND, "File not found"},
    {ERR_LIBRARY_NOT_LOADED, "The shared library could not be loaded"},
    {ERR_INVALID_ARGUMENT, "An argument of the call is not valid"},
    {ERR_NOT_IMPLEMENTED, "The stand-in does not implement this function"},
    {ERR_NOT_SUPPORTED, "This function is not supported on this platform"},
    {ERR_DB_EXISTS, "A database exists at that path already"},
    {ERR_DB_IN_USE, "The database is open: close every handle to it first"},
    {ERR_NOTE_NOT_FOUND, "No such note in the database"},
    {ERR_NO_TRANSACTION, "No transaction is active on the database"},
    {ERR_TRANSACTION_ACTIVE, "A transaction is active on the database already"},
    {ERR_OBJECT_NOT_FOUND, "No object of that ID in the database"},
    {ERR_NOT_SIGNED, "The note is not signed"},
    {ERR_SIGNATURE_INVALID, "The note was changed after it was signed"},
    {ERR_NOT_ATTACHMENT, "The item is not a file attachment"},
    {ERR_FILE_WRITE, "The file could not be written"},
    {ERR_FIELD_REQUIRED, "A field that the form requires is missing"},
    {ERR_SCRIPT_ERROR, "The script does not compile"},
    {ERR_INVALID_ITEM, "An item value does not match its data type"},
    {ERR_QUEUE_NOT_FOUND, "No message queue of that name exists"},
    {ERR_QUEUE_EMPTY, "The message queue is empty"},
    {ERR_QUEUE_TIMEOUT, "No message arrived before the time-out"},
    {ERR_QUEUE_MSG_TOO_BIG, "The message is larger than the receiving buffer"},
    // Access control lists.
    {ERR_ACL_ENTRY_EXISTS, "The access control list has an entry of that name already"},
    {ERR_ACL_ENTRY_NOT_FOUND, "The access control list has no entry of that name"},
    {ERR_ACL_PRIVILEGE_RANGE, "Privilege numbers go from 0 to 79"},
    {ERR_ACL_NAME_TOO_LONG, "The name is too long for the access control list"},
    // Time and date, text lists, character sets.
    {ERR_TIME_INVALID, "The time or date is not a complete, valid value"},
    {ERR_TIME_RANGE, "The time or date lies outside the supported range"},
    {ERR_TIME_TEXT, "The text is not a time or date in the expected format"},
    {ERR_TEXT_BUFFER_TOO_SMALL, "The buffer is too small for the whole text"},
    {ERR_LIST_INVALID, "The text list does not fit its memory block"},
    {ERR_LIST_ENTRY, "The text list has no entry of that number"},
    {ERR_LIST_FULL, "The text list cannot grow: 65535 entries or bytes, or no room left"},
    {ERR_BLOCK_LOCKED, "The memory block is locked and cannot be moved"},
    {ERR_PATH_TOO_LONG, "The path is longer than a path buffer holds"},
    // Formulas, compute, search and profiles.
    {ERR_FORMULA_COMPILE, "The formula does not compile"},
    {ERR_FORMULA_SYNTAX, "This symbol cannot stand here in a formula"},
    {ERR_FORMULA_INCOMPLETE, "The formula ends before its statement is complete"},
    {ERR_FORMULA_UNTERMINATED, "Text constant without its closing quote"},
    {ERR_FORMULA_BAD_CHARACTER, "Character not allowed in a formula"},
    {ERR_FORMULA_UNKNOWN_FUNCTION, "Unknown @function"},
    {ERR_FORMULA_ARGUMENT_COUNT, "Wrong number of arguments for the @function"},
    {ERR_FORMULA_NAME_EXPECTED, "A field name is needed here"},
    {ERR_FORMULA_EMPTY, "The formula has no statement"},
    {ERR_FORMULA_TOO_LARGE, "The compiled formula would exceed 65535 bytes"},
    {ERR_FORMULA_NAME_TOO_LONG, "A name in the formula is longer than 255 bytes"},
    {ERR_FORMULA_BAD_NUMBER, "Number constant out of range"},
    {ERR_FORMULA_TOO_DEEP, "The formula nests more than 200 levels deep"},
    {ERR_FORMULA_INVALID, "Not a compiled formula"},
    {ERR_FORMULA_LOCKED, "The formula is locked: unlock it before changing it"},
    {ERR_FORMULA_TYPE, "Wrong data type for an operator or @function"},
    {ERR_FORMULA_DIVIDE_BY_ZERO, "Division by zero in a formula"},
    {ERR_FORMULA_RESULT_TOO_LARGE, "A formula value is larger than 65535 bytes"},
    {ERR_PROFILE_NOT_FOUND, "No profile of that name and user"},
    // Agents, rich text and MIME.
    {ERR_NOT_AN_AGENT, "The note is not an agent"},
    {ERR_AGENT_DISABLED, "The agent is disabled"},
    {ERR_AGENT_SCRIPT, "The agent's script has a line that cannot run"},
    {ERR_AGENT_TIMEOUT, "The agent ran past its time limit"},
    {ERR_AGENT_NO_DOCUMENT, "The agent's run context has no document"},
    {ERR_CD_TRUNCATED_HEADER, "A rich-text record's header runs past the end of the value"},
    {ERR_CD_SHORT_RECORD, "A rich-text record is shorter than its header"},
    {ERR_CD_OVERRUN, "A rich-text record runs past the end of the value"},
    {ERR_CC_NOT_SUPPORTED, "Compound-text handles are not supported"},
    {ERR_MIME_UNSUPPORTED, "The MIME part cannot be converted"},
    {ERR_MIME_PART_TOO_LARGE, "The converted body is too large for one MIME part"},
    // ID files and keys.
    {ERR_WRONG_PASSWORD, "The password does not open this ID file"},
    {ERR_IDFILE_CORRUPT, "The ID file is damaged, truncated or not an ID file"},
    {ERR_ID_NOT_IN_VAULT, "The ID vault holds no ID of that user"},
    {ERR_NO_ID_ATTACHED, "The note carries no ID file"},
    {ERR_CRYPTO_FAILED, "The key store's cryptography failed"},
    // Folders and view collections.
    {ERR_FOLDER_EXISTS, "A view or folder of that name exists already"},
    {ERR_FOLDER_INTO_ITSELF, "A folder cannot move under itself or one of its subfolders"},
    {ERR_FOLDER_NOTE_MISSING, "A note to add to the folder is not in the database; nothing was added"},
    {ERR_NOT_A_FOLDER, "The note is not a folder"},
    {ERR_FOLDER_SPLIT_DB, "A design database other than the data database is not supported"},
    {ERR_NOT_A_VIEW, "The note is not a view or folder"},
    {ERR_COLLECTION_NOT_SUPPORTED, "The navigator, read mask, find flag, key type or pattern is not supported"},
    {ERR_KEY_NOT_FOUND, "No entry of the collection matches the key"},
    {ERR_KEY_INVALID, "The key buffer is malformed"},
    {ERR_TOO_MANY_COLLECTIONS, "Every collection handle is in use"},

    // DXL export and import, HTML conversion.
    {ERR_DXL_PROPERTY, "No such DXL exporter or importer property"},
    {ERR_PROPERTY_READ_ONLY, "The property can be read but not set"},
    {ERR_DXL_EXPORT, "The DXL export logged errors"},
    {ERR_DXL_IMPORT, "The DXL import stopped at an error; see its log"},
    {ERR_DXL_BUSY, "The DXL exporter or importer is already in a call"},
    {ERR_HTML_NOT_INITIALIZED, "The HTML engine is not initialized"},
    {ERR_HTML_PROPERTY, "No such HTML converter property"},
    {ERR_HTML_NO_REFERENCE, "The HTML converter has no such reference"},
    {ERR_HTML_OPTION, "An HTML option is not of the form name=value"},
};

}  // namespace

namespace {

// A loaded module's string for `code`: "" when the module is not loaded, has no table or
// no entry for the code.
const char* moduleString(HMODULE module, STATUS code) {
  // The handle comes straight from the API caller, so it is checked against the libraries
  // currently open before the system loader sees it. A handle that OSFreeLibrary has closed
  // therefore ends here with an empty text, not in a symbol lookup on a stale handle.
  if (!moduleLoaded(module)) return "";
  // The exported symbol has to be the array itself, not a pointer to one: the address the loader
  // returns is used directly as the first entry. A module without that export gives null here,
  // which the loop condition below catches.
  const auto* table =
      static_cast<const OS_STRING_ENTRY*>(librarySymbol(module, OS_STRING_TABLE_SYMBOL));
  // The table has no stored length; a null text ends it, whatever code stands beside it. With the
  // rows {5, "a"}, {7, "b"}, {0, nullptr}, code 7 answers "b" at the second row, and code 9 runs
  // to the third row and stops. A table lacking that last row would be read past its end. When a
  // code occurs twice, the earlier row wins.
  for (; table != nullptr && table->text != nullptr; ++table)
    if (table->code == code) return table->text;
  // An empty string and not null, because OSLoadString takes the length of this result without
  // testing it. statusText differs here: it answers null, and its caller has to handle that.
  return "";
}

}  // namespace

// Scans the rows in order and answers the first match, so a second row for the same code would
// never be seen. The order of the table has no other meaning and rows can be grouped by subject.
// Null tells the caller that it must word a text itself.
const char* statusText(STATUS code) {
  for (const auto& e : kStatusTexts)
    if (e.code == code) return e.text;
  return nullptr;
}

}  // namespace standin

using standin::Call;
using standin::Guard;

// Picks the text from one of two sources, the module's own table or the built-in one, then copies
// as much as bufferLength allows. The return value is the number of bytes copied without the
// terminator, so a cut text cannot be told from a complete one by the result alone.
WORD OSLoadString(HMODULE module, STATUS code, char* buffer, WORD bufferLength) {
  Call call(__func__, Guard::None);
  call.ptr("module", module).arg("code", code).ptr("buffer", buffer).arg("bufferLength", bufferLength);
  // The return type has no room for a status, so a call refused by begin() looks like an empty
  // text. The buffer is emptied first so that a caller who ignores the length does not read
  // leftover bytes as a message.
  if (call.begin()) {
    if (buffer != nullptr) buffer[0] = '\0';
    return 0;
  }
  if (buffer == nullptr) return 0;
  // Both lookups and the fallback text use the reduced code, so a status that differs only in the
  // bits ERR() removes gets the same text.
  STATUS masked = ERR(code);
  // Declared at function level because `text` may point into it until the copy at the end. The
  // fixed wording takes 17 characters, so even eight hexadecimal digits and the terminator, 26
  // bytes in all, fit in the 32.
  char unknown[32];
  const char* text = nullptr;
  // A given module is the sole source: when it has no entry for the code the answer is empty and
  // 0, with no fall-back to the built-in table. Only a null module reaches the built-in texts and
  // the "Unknown status" wording.
  if (module != nullptr) {
    text = standin::moduleString(module, masked);
  } else {
    text = standin::statusText(masked);
    if (text == nullptr) {
      // A code of 0x0ABC without a row becomes "Unknown status 0x0ABC", and the function answers
      // 21 if there is room. The number keeps an unlisted status traceable in a log.
      std::snprintf(unknown, sizeof unknown, "Unknown status 0x%04X", static_cast<unsigned>(masked));
      text = unknown;
    }
  }
  // Limiting by bufferLength, itself a WORD, is also what makes the narrowing cast of the return
  // value lossless. "No error" has 8 bytes; with a bufferLength of 5, n is 5 and the text becomes
  // "No er". The cut counts bytes, so a module's text in a multi-byte character set can end in the
  // middle of a character.
  size_t n = std::min<size_t>(std::strlen(text), bufferLength);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<WORD>(n);
}

// Modes 23 (UTF-16 in native byte order to LMBCS) and 20 (LMBCS to UTF-16), and the native
// character set to and from LMBCS. Any other mode answers 0 and writes nothing. An odd byte at the end of UTF-16 input, or an odd
// last byte of room for UTF-16 output, is not used.
WORD OSTranslate(WORD mode, const char* in, WORD inLength, char* out, WORD outLength) {
  Call call(__func__, Guard::None);
  call.arg("mode", mode).ptr("in", in).arg("inLength", inLength).ptr("out", out).arg("outLength", outLength);
  if (call.begin()) return 0;
  // Null pointers and zero lengths are turned away here for every mode, so the translators below
  // start with at least one byte of input and one byte of room. The answer 0 is the same as for a
  // refused call.
  if (in == nullptr || out == nullptr || inLength == 0 || outLength == 0) return 0;
  // The two native modes are settled before the ICU switch, so they use the same helper in either
  // build. The comparison passed as its first argument gives the direction: true towards LMBCS,
  // false back to the native set.
  if (mode == OS_TRANSLATE_NATIVE_TO_LMBCS || mode == OS_TRANSLATE_LMBCS_TO_NATIVE)
    return standin::translateNative(mode == OS_TRANSLATE_NATIVE_TO_LMBCS, in, inLength, out, outLength);
#if STANDIN_HAVE_ICU
  // With ICU built in, the remaining modes go here with `mode` unchecked, so the translator itself
  // has to turn away the ones it does not know. The same holds for the version without ICU below.
  return standin::translateLmbcs(mode, in, inLength, out, outLength);
#else
  return standin::translateAscii(mode, in, inLength, out, outLength);
#endif
}
