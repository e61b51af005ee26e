// The change watcher: an extension the server loads into each of its processes. It hooks
// the operations that change a database and, after each one that succeeded, puts that
// database's canonical path into the queue "com.velkora.dbwatcher" for the Java side.
// It never blocks or alters the operation: every failure goes to the event log at most.
#include <notesapi/addin.h>
#include <notesapi/em.h>
#include <notesapi/mq.h>
#include <notesapi/nsf.h>

#include <cstdarg>
#include <cstring>

// Windows exports only the two entry points the extension manager calls; Linux exports
// every routine and global (the project builds with hidden visibility by default).
#if defined(_WIN32) && defined(NSFWATCH_EXPORT_ALL)  // the tests' build: routines reachable
#define WATCH_ENTRY __declspec(dllexport)
#define WATCH_PUBLIC __declspec(dllexport)
#elif defined(_WIN32)
#define WATCH_ENTRY __declspec(dllexport)
#define WATCH_PUBLIC
#else
#define WATCH_ENTRY __attribute__((visibility("default")))
#define WATCH_PUBLIC __attribute__((visibility("default")))
#endif

extern "C" {

WATCH_ENTRY STATUS MainEntryPoint(void);
WATCH_ENTRY STATUS EMHandlerProc(EMRECORD* record);
WATCH_PUBLIC STATUS RegisterRoutines(void);
WATCH_PUBLIC STATUS DeregisterRoutines(void);
WATCH_PUBLIC DHANDLE getDbHandle(WORD eventId, va_list args);
WATCH_PUBLIC STATUS PublishChangedPath(const char* path);

WATCH_PUBLIC const char* QUEUE_NAME = "com.velkora.dbwatcher";
WATCH_PUBLIC extern const WORD QUEUE_QUOTA = 1024;
WATCH_PUBLIC MQHANDLE mq = 0;
WATCH_PUBLIC WORD recursionID = 0;
WATCH_PUBLIC EMHANDLER gHandlerProc = nullptr;
WATCH_PUBLIC int32_t gHooksRegistered = 0;
WATCH_PUBLIC HEMREGISTRATION registrations[9] = {};

}  // extern "C"

namespace {

// Registration slot order; getDbHandle knows where each one's database handle sits.
constexpr WORD kHookedEvents[9] = {
    EM_NSFNOTEUPDATEXTENDED, EM_NSFNOTEUPDATE,        EM_NSFNOTEDELETE,
    EM_NSFDBINFOSET,         EM_NSFDBSTOREACL,        EM_NSFTRANSACTIONCOMMIT,
    EM_NSFDBCOPYNOTE,        EM_NSFDBCOPYACL,         EM_NSFDBSETOPTIONS,
};
static_assert(sizeof kHookedEvents / sizeof kHookedEvents[0] ==
                  sizeof registrations / sizeof registrations[0],
              "one registration per hooked event");

void logFailure(const char* text, STATUS status) { LogEventText(text, nullptr, status); }

}  // namespace

extern "C" {

// Set-up runs once per process. A failure is logged and leaves the library loaded but
// inactive: the flag stays set so that nothing tries again.
STATUS MainEntryPoint(void) {
#ifndef _WIN32
  gHandlerProc = EMHandlerProc;  // Windows sets it at process attach
#endif
  if (gHooksRegistered) return NOERROR;
  gHooksRegistered = 1;

  EMCreateRecursionID(&recursionID);

  STATUS status = MQCreate(QUEUE_NAME, QUEUE_QUOTA, 0);
  if (status != NOERROR && status != ERR_QUEUE_EXISTS) {
    logFailure("Velkora: Error creating EM message queue", status);
    return NOERROR;
  }
  status = MQOpen(QUEUE_NAME, 0, &mq);
  if (status != NOERROR) {
    logFailure("Velkora: Error opening EM message queue", status);
    return NOERROR;
  }
  status = RegisterRoutines();
  if (status != NOERROR) {
    logFailure("Velkora: Error while registering EM handlers", status);
    return NOERROR;
  }

  // Only an extension has no add-in module; an add-in task announces itself.
  HMODULE hModule = nullptr;
  DHANDLE hDesc = NULLHANDLE;
  AddInQueryDefaults(&hModule, &hDesc);
  if (hModule == nullptr) AddInLogMessageText("Velkora: EM Watcher loaded", NOERROR);
  return NOERROR;
}

// Registrations made before a failure stay in force.
STATUS RegisterRoutines(void) {
  gHooksRegistered = 1;
  for (size_t slot = 0; slot < sizeof kHookedEvents / sizeof kHookedEvents[0]; ++slot) {
    STATUS status = EMRegister(kHookedEvents[slot], EM_REG_AFTER, gHandlerProc, recursionID,
                               &registrations[slot]);
    if (status != NOERROR) return status;
  }
  return NOERROR;
}

// Stops at the first registration that cannot be withdrawn, leaving the queue open.
STATUS DeregisterRoutines(void) {
  for (HEMREGISTRATION& registration : registrations) {
    if (registration == 0) continue;
    STATUS status = EMDeregister(registration);
    if (status != NOERROR) return status;
    registration = 0;
  }
  if (mq != 0) {
    MQClose(mq, 0);
    mq = 0;
  }
  gHooksRegistered = 0;
  return NOERROR;
}

// The database the operation touched, 0 for none. `args` holds the operation's
// arguments in order; every handle takes one argument slot.
DHANDLE getDbHandle(WORD eventId, va_list args) {
  switch (eventId) {
    case EM_NSFNOTEDELETE:
    case EM_NSFDBINFOSET:
    case EM_NSFDBSTOREACL:
    case EM_NSFDBSETOPTIONS:
    case EM_NSFTRANSACTIONCOMMIT:
      return va_arg(args, DHANDLE);
    case EM_NSFDBCOPYNOTE:  // the destination, after hSrcDB, two DBID pointers, the note ID
      va_arg(args, DHANDLE);
      va_arg(args, void*);
      va_arg(args, void*);
      va_arg(args, NOTEID);
      return va_arg(args, DHANDLE);
    case EM_NSFDBCOPYACL:  // the destination, after hSrcDB
      va_arg(args, DHANDLE);
      return va_arg(args, DHANDLE);
    case EM_NSFNOTEUPDATEXTENDED:
    case EM_NSFNOTEUPDATE: {
      DHANDLE hNote = va_arg(args, DHANDLE);
      if (hNote == NULLHANDLE) return NULLHANDLE;
      DHANDLE hDb = NULLHANDLE;
      NSFNoteGetInfo(hNote, NOTE_FIELD_DB, &hDb);
      return hDb;
    }
    default:
      return NULLHANDLE;
  }
}

// Runs on whichever thread performed the operation; all its state is on its own stack.
STATUS EMHandlerProc(EMRECORD* record) {
  if (record->Status != NOERROR) return ERR_EM_CONTINUE;

  va_list args;
#ifdef _WIN32
  args = record->Ap;  // a plain pointer into the argument slots
#else
  va_copy(args, record->Ap);  // the record's list must stay unread for other handlers
#endif
  DHANDLE hDb = getDbHandle(record->EId, args);
  va_end(args);
  if (hDb == NULLHANDLE) return ERR_EM_CONTINUE;

  char dbPath[MAXPATH];
  if (NSFDbPathGet(hDb, dbPath, nullptr) != NOERROR) return ERR_EM_CONTINUE;
  PublishChangedPath(dbPath);
  return ERR_EM_CONTINUE;
}

// One message per event, without the terminating NUL. A full, quitting or closed queue
// drops it silently: the reader is gone or behind, and the log would only fill up.
STATUS PublishChangedPath(const char* path) {
  STATUS status = MQPut(mq, 0, path, static_cast<WORD>(std::strlen(path)), 0);
  if (status != NOERROR && status != ERR_QUEUE_FULL && status != ERR_QUEUE_QUITTING &&
      status != ERR_QUEUE_CLOSED) {
    logFailure("Velkora: Error while logging DB event", status);
  }
  return NOERROR;
}

#ifdef _WIN32
// The DLL entry routine, declared here rather than through the system headers, whose
// basic types clash with the API's.
#define WATCH_PROCESS_DETACH 0
#define WATCH_PROCESS_ATTACH 1
int __stdcall DllMain(void* instance, unsigned long reason, void* reserved);
int __stdcall DllMain(void*, unsigned long reason, void*) {
  if (reason == WATCH_PROCESS_ATTACH) gHandlerProc = EMHandlerProc;
  if (reason == WATCH_PROCESS_DETACH) DeregisterRoutines();
  return 1;
}
#endif

}  // extern "C"
