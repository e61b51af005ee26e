// Status texts (OSLoadString) and character-set translation (OSTranslate).
//
// Both are pure lookups that the bridge makes on every path, error paths included, so
// they are exempt from the thread guard: a text for "thread not initialised" must be
// loadable by the very thread that is not.
#include "standin.h"

#include <notesapi/mq.h>
#include <notesapi/os.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "translate.h"

namespace standin {
namespace {

struct StatusEntry {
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
};

}  // namespace

const char* statusText(STATUS code) {
  for (const auto& e : kStatusTexts)
    if (e.code == code) return e.text;
  return nullptr;
}

}  // namespace standin

using standin::Call;
using standin::Guard;

WORD OSLoadString(HMODULE module, STATUS code, char* buffer, WORD bufferLength) {
  Call call(__func__, Guard::None);
  call.ptr("module", module).arg("code", code).ptr("buffer", buffer).arg("bufferLength", bufferLength);
  if (call.begin()) {
    if (buffer != nullptr) buffer[0] = '\0';
    return 0;
  }
  if (buffer == nullptr) return 0;
  STATUS masked = ERR(code);
  char unknown[32];
  const char* text = standin::statusText(masked);
  if (text == nullptr) {
    std::snprintf(unknown, sizeof unknown, "Unknown status 0x%04X", static_cast<unsigned>(masked));
    text = unknown;
  }
  size_t n = std::min<size_t>(std::strlen(text), bufferLength);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<WORD>(n);
}

// Modes 23 (UTF-16 in native byte order to LMBCS) and 20 (LMBCS to UTF-16). Any other
// mode answers 0 and writes nothing. An odd byte at the end of UTF-16 input, or an odd
// last byte of room for UTF-16 output, is not used.
WORD OSTranslate(WORD mode, const char* in, WORD inLength, char* out, WORD outLength) {
  Call call(__func__, Guard::None);
  call.arg("mode", mode).ptr("in", in).arg("inLength", inLength).ptr("out", out).arg("outLength", outLength);
  if (call.begin()) return 0;
  if (in == nullptr || out == nullptr || inLength == 0 || outLength == 0) return 0;
#if STANDIN_HAVE_ICU
  return standin::translateLmbcs(mode, in, inLength, out, outLength);
#else
  return standin::translateAscii(mode, in, inLength, out, outLength);
#endif
}
