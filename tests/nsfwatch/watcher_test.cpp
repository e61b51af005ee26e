// The watcher on its own, loaded as the server loads it: dlopen, then MainEntryPoint.
// Its globals are reached through the dynamic symbol table, so each test can give it
// the fresh state of a new process.
#include <notesapi/addin.h>
#include <notesapi/em.h>
#include <notesapi/mq.h>
#include <notesapi/nsf.h>

#include <dlfcn.h>

#include <cstdarg>
#include <fstream>
#include <functional>
#include <vector>

#include "../standin/support.h"

using namespace standin_test;

namespace {

// The first six members are entry points of the loaded library. The others are addresses of its
// own variables, so a read or write through them reaches the very state the handler works on. bind
// only casts, so a type here that disagrees with the library's declaration goes unnoticed.
struct Watcher {
  STATUS (*MainEntryPoint)();
  STATUS (*EMHandlerProc)(EMRECORD*);
  STATUS (*RegisterRoutines)();
  STATUS (*DeregisterRoutines)();
  DHANDLE (*getDbHandle)(WORD, va_list);
  STATUS (*PublishChangedPath)(const char*);
  const char** QUEUE_NAME;
  const WORD* QUEUE_QUOTA;
  MQHANDLE* mq;
  WORD* recursionID;
  EMHANDLER* gHandlerProc;
  int32_t* gHooksRegistered;
  // Nine slots in the order of kEvents: slot i holds the registration of kEvents[i], and 0 marks
  // an empty slot.
  HEMREGISTRATION* registrations;  // 9
};

template <class T>
void bind(void* library, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(library, name));
  if (out == nullptr) throw std::runtime_error(std::string("libnsfwatch.so lacks ") + name);
}

Watcher& watcher() {
  // The library is opened once, on first use, and is not closed, so the pointers stay valid for
  // the whole process. The tests therefore share its variables, which is why forget() is needed
  // between them. If binding throws, the static stays uninitialised and the next call tries again.
  static Watcher* w = [] {
    void* library = dlopen(NSFWATCH_LIBRARY, RTLD_NOW);
    if (library == nullptr) throw std::runtime_error(dlerror());
    auto* out = new Watcher;
    bind(library, "MainEntryPoint", out->MainEntryPoint);
    bind(library, "EMHandlerProc", out->EMHandlerProc);
    bind(library, "RegisterRoutines", out->RegisterRoutines);
    bind(library, "DeregisterRoutines", out->DeregisterRoutines);
    bind(library, "getDbHandle", out->getDbHandle);
    bind(library, "PublishChangedPath", out->PublishChangedPath);
    bind(library, "QUEUE_NAME", out->QUEUE_NAME);
    bind(library, "QUEUE_QUOTA", out->QUEUE_QUOTA);
    bind(library, "mq", out->mq);
    bind(library, "recursionID", out->recursionID);
    bind(library, "gHandlerProc", out->gHandlerProc);
    bind(library, "gHooksRegistered", out->gHooksRegistered);
    bind(library, "registrations", out->registrations);
    return out;
  }();
  return *w;
}

// The order matters: the set-up test expects the EMRegister calls in just this sequence, and the
// part-way test counts on 24 in slot 3, 239 in slot 5 and 229 in slot 8.
constexpr WORD kEvents[9] = {47, 102, 8, 24, 43, 239, 127, 209, 229};

std::string capturedLog() {
  return readText([](char* b, size_t n) { return StandinLog(b, n); });
}

// What the extension manager hands the handler: the operation's arguments as a va_list.
STATUS callHandler(WORD event, STATUS status, ...) {
  // The record carries this function's own argument list, so the handler has to be done with Ap
  // before va_end. Nothing checks the types of variadic arguments, so callers spell out widths, as
  // in DWORD{0}, for a reader that steps over them by type. A WORD arrives promoted to int.
  EMRECORD record{};
  record.EId = event;
  record.Status = status;
  va_start(record.Ap, status);
  STATUS answer = watcher().EMHandlerProc(&record);
  va_end(record.Ap);
  return answer;
}

class WatcherTest : public Started {
 protected:
  void SetUp() override {
    Started::SetUp();
    forget();
    StandinReset();
  }
  // The order is the reader, the watcher's registrations and queue, the databases, and the handle
  // check last. Withdrawing the hooks before the databases close keeps the handler out of the
  // clean-up. A test has to free its own notes and ACLs, or the check fails it.
  void TearDown() override {
    if (reader_ != 0) {
      EXPECT_EQ(MQClose(reader_, 0), NOERROR);
    }
    forget();
    for (auto& [db, path] : dbs_) {
      NSFDbClose(db);
      NSFDbDelete(path.c_str());
    }
    EXPECT_EQ(openHandles(), (std::map<std::string, long>{})) << "handles left open";
    Started::TearDown();
  }

  // The watcher as in a process that has just loaded it: whatever an earlier test
  // registered or opened is withdrawn.
  static void forget() {
    Watcher& w = watcher();
    // Empty slots are skipped and the statuses are ignored. After the test in which EMDeregister
    // fails, nine registrations are still in force, and this loop is what withdraws them.
    for (int i = 0; i < 9; ++i) {
      if (w.registrations[i] != 0) EMDeregister(w.registrations[i]);
      w.registrations[i] = 0;
    }
    // The flag cleared below matters as much as the handle: left at 1, it would make the next
    // MainEntryPoint return without setting anything up.
    if (*w.mq != 0) MQClose(*w.mq, 0);
    *w.mq = 0;
    *w.gHooksRegistered = 0;
    *w.recursionID = 0;
  }

  // A reader on the watcher's queue, emptied of what earlier tests left.
  void openReader() {
    ASSERT_EQ(MQOpen("com.velkora.dbwatcher", 0, &reader_), NOERROR);
    messages();
  }

  // Everything queued now, in order.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    char buffer[256];
    WORD length = 0;
    // The loop ends at the first status other than NOERROR, such as that of an empty queue. The
    // text is built from length because messages are put without a NUL. Reading also drains the
    // queue, so the next call sees just what was put since.
    while (MQGet(reader_, buffer, sizeof buffer, 0, 0, &length) == NOERROR)
      out.emplace_back(buffer, length);
    return out;
  }

  void setUpWatcher() {
    // MainEntryPoint answers NOERROR even when its set-up fails, so the queue handle is what shows
    // success. The reader comes after it because set-up creates the queue, and the reset comes
    // last so that a test sees neither the "loaded" line nor the calls made here.
    ASSERT_EQ(watcher().MainEntryPoint(), NOERROR);
    ASSERT_NE(*watcher().mq, 0u) << capturedLog();
    openReader();
    StandinReset();
  }

  // A new database; answers its handle and remembers its canonical path.
  DHANDLE database(const char* name) {
    std::string path = "watchtest/" + std::to_string(::getpid()) + "-" + name;
    DHANDLE db = 0;
    EXPECT_EQ(NSFDbCreate(path.c_str(), 0, TRUE), NOERROR);
    EXPECT_EQ(NSFDbOpen(path.c_str(), &db), NOERROR);
    dbs_.emplace_back(db, path);
    return db;
  }
  // The watcher announces a path that it gets from NSFDbPathGet, so expectations are taken from
  // there and not from the name given at creation.
  static std::string pathOf(DHANDLE db) {
    char path[MAXPATH] = "";
    EXPECT_EQ(NSFDbPathGet(db, path, nullptr), NOERROR);
    return path;
  }

  MQHANDLE reader_ = 0;
  std::vector<std::pair<DHANDLE, std::string>> dbs_;
};

TEST_F(WatcherTest, SetsUpOnceWithTheQueueAndTheNineHooks) {
  Watcher& w = watcher();
  EXPECT_STREQ(*w.QUEUE_NAME, "com.velkora.dbwatcher");
  EXPECT_EQ(*w.QUEUE_QUOTA, 1024);
  StandinRecord(TRUE);
  ASSERT_EQ(w.MainEntryPoint(), NOERROR);
  EXPECT_EQ(*w.gHooksRegistered, 1);
  EXPECT_EQ(*w.gHandlerProc, w.EMHandlerProc);
  EXPECT_EQ(StandinCallCount("EMCreateRecursionID"), 1u);
  std::string create = calls("MQCreate");
  EXPECT_TRUE(create == "MQCreate name=\"com.velkora.dbwatcher\" quota=1024 options=0\n") << create;
  EXPECT_EQ(calls("MQOpen"), "MQOpen name=\"com.velkora.dbwatcher\" options=0 retQueue=ptr\n");
  // Comparing one string that holds the nine lines checks the number of calls, their order, the
  // flags and the shared recursion ID at once.
  std::string expected;
  for (WORD event : kEvents)
    expected += "EMRegister eventId=" + std::to_string(event) +
                " flags=2 handler=ptr recursionID=" + std::to_string(*w.recursionID) +
                " retRegistration=ptr\n";
  EXPECT_EQ(calls("EMRegister"), expected);
  EXPECT_NE(*w.recursionID, 0);
  for (int i = 0; i < 9; ++i) EXPECT_NE(w.registrations[i], 0u) << "slot " << i;
  EXPECT_EQ(capturedLog(), "Velkora: EM Watcher loaded\n");
  EXPECT_EQ(openCount("emregistration"), 9);
  EXPECT_EQ(openCount("queue"), 1);

  // The guard is gHooksRegistered, already 1 here. A null name makes StandinCallCount count calls
  // to any function, so the second call must return before it touches the API at all.
  StandinReset();
  StandinRecord(TRUE);
  EXPECT_EQ(w.MainEntryPoint(), NOERROR);
  EXPECT_EQ(StandinCallCount(nullptr), 0u) << "a second call does nothing: " << calls();
  EXPECT_EQ(capturedLog(), "");
  EXPECT_EQ(openCount("emregistration"), 9);
}

TEST_F(WatcherTest, ExistingQueueIsOpenedAndUsed) {
  // The failure is injected, so the test takes this path whether or not an earlier test left the
  // queue behind. The watcher goes on to MQOpen after ERR_QUEUE_EXISTS instead of giving up.
  StandinFail("MQCreate", 1, ERR_QUEUE_EXISTS);
  setUpWatcher();
  ASSERT_EQ(watcher().PublishChangedPath("mail/jdoe.nsf"), NOERROR);
  EXPECT_EQ(messages(), std::vector<std::string>{"mail/jdoe.nsf"});
}

struct SetupFailure {
  const char* function;
  const char* line;
};

TEST_F(WatcherTest, EachSetupFailureIsLoggedAndLeavesTheWatcherInactive) {
  const SetupFailure cases[] = {
      {"MQCreate", "Velkora: Error creating EM message queue"},
      {"MQOpen", "Velkora: Error opening EM message queue"},
      {"EMRegister", "Velkora: Error while registering EM handlers"},
  };
  DHANDLE db = database("inactive.nsf");
  for (const SetupFailure& c : cases) {
    SCOPED_TRACE(c.function);
    forget();
    StandinReset();
    // The high bit 0x8000 does not change the message text but stays in the logged number: 32768 +
    // 15875 = 48643. Without the bit the same error is logged as 15875.
    StandinFail(c.function, 1, 0x8000 | ERR_INSUFFICIENT_MEMORY);
    EXPECT_EQ(watcher().MainEntryPoint(), NOERROR);
    EXPECT_EQ(capturedLog(),
              std::string(c.line) + ": Not enough memory for the request (status 48643)\n");
    EXPECT_EQ(*watcher().gHooksRegistered, 1) << "not tried again in this process";
    EXPECT_EQ(openCount("emregistration"), 0);
    // EMRegister fails after the queue has been opened, so a handle of 0 is expected of the two
    // queue failures alone.
    if (std::string(c.function) != "EMRegister") {
      EXPECT_EQ(*watcher().mq, 0u);
    }

    StandinReset();
    StandinRecord(TRUE);
    EXPECT_EQ(watcher().MainEntryPoint(), NOERROR);
    EXPECT_EQ(StandinCallCount(nullptr), 0u) << calls();
    StandinRecord(FALSE);
    EXPECT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
    EXPECT_EQ(StandinCallCount("MQPut"), 0u) << "nothing hooked";
  }
}

// A registration that fails part-way: those made before it stay in force (and announce),
// the rest are never made, and set-up is not tried again.
TEST_F(WatcherTest, RegistrationsBeforeAFailureStayInForce) {
  DHANDLE db = database("partway.nsf");
  const std::string path = pathOf(db);
  openReader();
  StandinReset();
  // Five calls pass and the sixth fails: 47, 102, 8, 24 and 43 fill slots 0 to 4, 239 fails in
  // slot 5, and 127, 209 and 229 are not attempted.
  StandinFailAfter("EMRegister", 5, 1, ERR_INSUFFICIENT_MEMORY);
  EXPECT_EQ(watcher().MainEntryPoint(), NOERROR);
  EXPECT_EQ(capturedLog(),
            "Velkora: Error while registering EM handlers: Not enough memory for the request "
            "(status 15875)\n");
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(watcher().registrations[i] != 0, i < 5) << "slot " << i;
  EXPECT_EQ(openCount("emregistration"), 5);
  EXPECT_EQ(*watcher().gHooksRegistered, 1);

  char info[NSF_INFO_SIZE] = "title";
  ASSERT_EQ(NSFDbInfoSet(db, info), NOERROR);  // event 24, slot 3: hooked
  EXPECT_EQ(messages(), std::vector<std::string>{path});
  ASSERT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);  // event 229, slot 8: never registered
  ASSERT_EQ(NSFTransactionBegin(db, 0), NOERROR);
  ASSERT_EQ(NSFTransactionCommit(db, 0), NOERROR);  // event 239, slot 5: the failed one
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Each of the nine events, with another database wherever the handler must not look.
TEST_F(WatcherTest, HandlerFindsTheDatabaseOfEachEvent) {
  setUpWatcher();
  DHANDLE db = database("target.nsf"), other = database("other.nsf");
  DHANDLE note = NULLHANDLE;
  // The note lies in db. Events 47 and 102 carry no database argument, so the handler has to find
  // the database through the note.
  ASSERT_EQ(NSFNoteCreate(db, &note), NOERROR);
  DBID id{};
  NOTEID noteId = 0x20;
  struct Case {
    WORD event;
    std::function<STATUS()> call;
  };
  // The changed database is the first argument for 8, 24, 43, 239 and 229, the second for 209, and
  // the fifth for 127, behind the source database, two ID pointers and a note ID. Taking the wrong
  // handle for 43, 127 or 209 would announce other.nsf and fail the case.
  const Case cases[] = {
      {8, [&] { return callHandler(8, NOERROR, db, noteId, DWORD{0}); }},
      {24, [&] { return callHandler(24, NOERROR, db, "info"); }},
      {43, [&] { return callHandler(43, NOERROR, db, other, DWORD{0}, WORD{0}); }},
      {239, [&] { return callHandler(239, NOERROR, db, DWORD{0}); }},
      {127, [&] { return callHandler(127, NOERROR, other, &id, &id, noteId, db, &id, &id,
                                     static_cast<NOTEID*>(nullptr), static_cast<WORD*>(nullptr)); }},
      {209, [&] { return callHandler(209, NOERROR, other, db); }},
      {229, [&] { return callHandler(229, NOERROR, db, DWORD{1}, DWORD{1}); }},
      {47, [&] { return callHandler(47, NOERROR, note, DWORD{0}); }},
      {102, [&] { return callHandler(102, NOERROR, note, WORD{0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(c.call(), ERR_EM_CONTINUE);
    EXPECT_EQ(messages(), std::vector<std::string>{pathOf(db)});
  }
  EXPECT_EQ(capturedLog(), "");
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(WatcherTest, NothingIsPublishedWithoutASuccessfulOperationOnADatabase) {
  setUpWatcher();
  DHANDLE db = database("quiet.nsf");
  struct Case {
    const char* name;
    std::function<STATUS()> call;
  };
  const Case cases[] = {
      {"failed operation", [&] { return callHandler(24, ERR_INVALID_ARGUMENT, db, "info"); }},
      {"failed with a flag", [&] { return callHandler(8, 0x8000 | ERR_NOTE_DELETED, db, 1, 0); }},
      {"event outside the nine", [&] { return callHandler(25, NOERROR, db, DWORD{0}); }},
      {"event 0", [&] { return callHandler(0, NOERROR, db); }},
      {"note handle 0, event 47", [&] { return callHandler(47, NOERROR, DHANDLE{0}, DWORD{0}); }},
      {"note handle 0, event 102", [&] { return callHandler(102, NOERROR, DHANDLE{0}, WORD{0}); }},
      {"database handle 0", [&] { return callHandler(229, NOERROR, DHANDLE{0}, 1u, 1u); }},
      {"path not readable", [&] {
         // The failure is armed inside the call, so an earlier case that reads a path cannot use
         // it up.
         StandinFail("NSFDbPathGet", 1, ERR_INVALID_HANDLE);
         return callHandler(239, NOERROR, db, DWORD{0});
       }},
  };
  StandinRecord(TRUE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), ERR_EM_CONTINUE);
    EXPECT_EQ(messages(), std::vector<std::string>{});
  }
  EXPECT_EQ(StandinCallCount("MQPut"), 0u);
  EXPECT_EQ(StandinCallCount("NSFNoteGetInfo"), 0u) << "a note handle of 0 is not looked up";
  EXPECT_EQ(capturedLog(), "");
}

TEST_F(WatcherTest, PathOf255BytesIsPutWholeWithoutItsNul) {
  setUpWatcher();
  // Four of the 255 characters are replaced by four others, so the length stays 255. A terminating
  // NUL would make it 256, and the recorded length would show it.
  std::string path(255, 'p');
  path.replace(0, 4, "255/");
  StandinRecord(TRUE);
  ASSERT_EQ(watcher().PublishChangedPath(path.c_str()), NOERROR);
  EXPECT_EQ(calls("MQPut"), "MQPut queue=" + [] {
              char hex[16];
              std::snprintf(hex, sizeof hex, "0x%08X", *watcher().mq);
              return std::string(hex);
            }() + " priority=0 buffer=\"" + path + "\" length=255 options=0\n");
  EXPECT_EQ(messages(), std::vector<std::string>{path});
}

// The hooked operation goes on whatever MQPut answers; only unexpected statuses are
// logged, once per event.
TEST_F(WatcherTest, FailedPutsAreDroppedOrLoggedOncePerEvent) {
  setUpWatcher();
  DHANDLE db = database("puts.nsf");
  struct Case {
    STATUS status;
    const char* logged;  // per event, or null
  };
  const Case cases[] = {
      {ERR_QUEUE_FULL, nullptr},
      {ERR_QUEUE_QUITTING, nullptr},
      {ERR_QUEUE_CLOSED, nullptr},
      {ERR_INSUFFICIENT_MEMORY,
       "Velkora: Error while logging DB event: Not enough memory for the request (status 15875)\n"},
      {ERR_INVALID_HANDLE, "Velkora: Error while logging DB event: The handle is not valid "
                           "(unknown, already freed, or of another kind) (status 15876)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    StandinReset();
    // Two failures are armed for two operations. Both operations still answer NOERROR, and the
    // expected log is the line twice, since repeats are not suppressed.
    StandinFail("MQPut", 2, c.status);
    EXPECT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
    EXPECT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
    std::string twice = c.logged != nullptr ? std::string(c.logged) + c.logged : "";
    EXPECT_EQ(capturedLog(), twice);
    EXPECT_EQ(messages(), std::vector<std::string>{});
  }
}

TEST_F(WatcherTest, FullQueueDropsSilently) {
  setUpWatcher();
  std::string filler = "filler";
  // The queue is filled through the reader's handle, which leads to the same queue as the
  // watcher's. The extra put has to be refused, or the silence checked below would prove nothing.
  // Counting 1024 messages at the end shows that the dropped path did not get in.
  while (MQGetCount(reader_) < 1024)
    ASSERT_EQ(MQPut(reader_, 0, filler.data(), static_cast<WORD>(filler.size()), 0), NOERROR);
  EXPECT_EQ(MQPut(reader_, 0, "x", 1, 0), ERR_QUEUE_FULL) << "the queue's quota is 1024";
  ASSERT_EQ(watcher().PublishChangedPath("dropped.nsf"), NOERROR);
  EXPECT_EQ(capturedLog(), "");
  EXPECT_EQ(messages().size(), 1024u);
}

TEST_F(WatcherTest, DeregistrationWithdrawsTheHooksClosesTheQueueAndClearsTheFlag) {
  setUpWatcher();
  Watcher& w = watcher();
  std::string expected;
  for (int i = 0; i < 9; ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", w.registrations[i]);
    expected += std::string("EMDeregister registration=") + hex + "\n";
  }
  StandinRecord(TRUE);
  EXPECT_EQ(w.DeregisterRoutines(), NOERROR);
  EXPECT_EQ(calls("EMDeregister"), expected) << "in slot order";
  EXPECT_EQ(StandinCallCount("MQClose"), 1u);
  EXPECT_EQ(*w.gHooksRegistered, 0);
  EXPECT_EQ(openCount("emregistration"), 0);
  EXPECT_EQ(openCount("queue"), 1) << "only the test's reader";

  DHANDLE db = database("after.nsf");
  EXPECT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
  EXPECT_EQ(messages(), std::vector<std::string>{});

  // The reader opened before the withdrawal receives the last message, so the second set-up leads
  // to the same named queue.
  StandinReset();
  EXPECT_EQ(w.MainEntryPoint(), NOERROR) << "the flag is clear: set-up runs again";
  EXPECT_EQ(capturedLog(), "Velkora: EM Watcher loaded\n");
  EXPECT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
  EXPECT_EQ(messages(), std::vector<std::string>{pathOf(db)});
}

TEST_F(WatcherTest, DeregistrationStopsAtTheFirstFailure) {
  setUpWatcher();
  // With the first deregistration refused, the routine returns that status and leaves the other
  // eight registrations, the queue and the flag as they were.
  StandinFail("EMDeregister", 1, ERR_INVALID_HANDLE);
  EXPECT_EQ(watcher().DeregisterRoutines(), ERR_INVALID_HANDLE);
  EXPECT_EQ(*watcher().gHooksRegistered, 1);
  EXPECT_NE(*watcher().mq, 0u) << "the queue stays open";
  EXPECT_EQ(openCount("emregistration"), 9);
}

// The server's own operations reach the handler through the extension manager; every
// announcement carries the database that changed, once per change.
TEST_F(WatcherTest, OperationsAnnounceTheirDatabase) {
  setUpWatcher();
  DHANDLE db = database("ops.nsf"), other = database("ops-other.nsf");
  const std::string path = pathOf(db);
  char info[NSF_INFO_SIZE] = {};
  ASSERT_EQ(NSFDbInfoGet(db, info), NOERROR);
  struct Case {
    const char* name;
    std::function<STATUS()> op;
  };
  const Case cases[] = {
      {"NSFDbSetOptions", [&] { return NSFDbSetOptions(db, 0, 0); }},
      {"NSFDbInfoSet", [&] { return NSFDbInfoSet(db, info); }},
      {"NSFTransactionCommit", [&] {
         // Begin and commit together must yield one message, so the begin announces nothing.
         EXPECT_EQ(NSFTransactionBegin(db, 0), NOERROR);
         return NSFTransactionCommit(db, 0);
       }},
      {"NSFDbCopyACL into it", [&] { return NSFDbCopyACL(other, db); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.op(), NOERROR);
    EXPECT_EQ(messages(), std::vector<std::string>{path});
  }
  for (int i = 0; i < 3; ++i) ASSERT_EQ(NSFDbSetOptions(db, 0, 0), NOERROR);
  EXPECT_EQ(messages(), std::vector<std::string>(3, path)) << "no deduplication";

  StandinFail("NSFDbSetOptions", 1, ERR_INVALID_ARGUMENT);
  EXPECT_EQ(NSFDbSetOptions(db, 0, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(messages(), std::vector<std::string>{}) << "a failed operation announces nothing";
  EXPECT_EQ(capturedLog(), "");
}

TEST_F(WatcherTest, NoteAndCopyOperationsAnnounceTheirDatabase) {
  setUpWatcher();
  DHANDLE db = database("notes.nsf"), other = database("notes-other.nsf");
  const std::string path = pathOf(db), otherPath = pathOf(other);
  DHANDLE note = NULLHANDLE, otherNote = NULLHANDLE;
  ASSERT_EQ(NSFNoteCreate(db, &note), NOERROR);
  ASSERT_EQ(NSFNoteCreate(other, &otherNote), NOERROR);
  // otherNote is saved so that it has an ID to be copied by. The save is itself an announced
  // change, drained here so that the cases start with an empty queue.
  ASSERT_EQ(NSFNoteUpdate(otherNote, 0), NOERROR);
  EXPECT_EQ(messages(), std::vector<std::string>{otherPath});
  NOTEID otherId = 0, id = 0;
  NSFNoteGetInfo(otherNote, NOTE_FIELD_ID, &otherId);
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(NSFDbReadACL(other, &acl), NOERROR);
  struct Case {
    const char* name;
    std::function<STATUS()> op;
  };
  // The order matters: the first case saves the note, and the last deletes it by the ID it has by
  // then, which is why that ID is fetched inside the call.
  const Case cases[] = {
      {"NSFNoteUpdate", [&] { return NSFNoteUpdate(note, 0); }},
      {"NSFNoteUpdateExtended", [&] { return NSFNoteUpdateExtended(note, 0); }},
      {"NSFDbCopyNote into it", [&] {
         return NSFDbCopyNote(other, nullptr, nullptr, otherId, db, nullptr, nullptr, nullptr,
                              nullptr);
       }},
      {"NSFDbStoreACL", [&] { return NSFDbStoreACL(db, acl, 0, 0); }},
      {"NSFNoteDeleteExtended", [&] {
         NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
         return NSFNoteDeleteExtended(db, id, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.op(), NOERROR);
    EXPECT_EQ(messages(), std::vector<std::string>{path});
  }
  StandinFail("NSFNoteUpdate", 1, ERR_INVALID_ARGUMENT);
  EXPECT_EQ(NSFNoteUpdate(otherNote, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(messages(), std::vector<std::string>{}) << "a failed update announces nothing";
  EXPECT_EQ(capturedLog(), "");
  EXPECT_EQ(OSMemFree(acl), NOERROR);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(NSFNoteClose(otherNote), NOERROR);
}

TEST_F(WatcherTest, LoadedFromTheSettingsAtStartUp) {
  std::string ini = ::testing::TempDir() + "watcher_test.ini";
  std::ofstream(ini) << "[Notes]\nEXTMGR_ADDINS=" << NSFWATCH_LIBRARY << "\n";
  std::string arg = "=" + ini;
  char* argv[] = {const_cast<char*>("server"), arg.data()};
  // No test code calls MainEntryPoint here: start-up finds the library in EXTMGR_ADDINS and calls
  // it. SetUp cleared the flag beforehand, without which that call would return at once. The
  // argument beginning with "=" names the settings file.
  ASSERT_EQ(NotesInitExtended(2, argv), NOERROR);
  EXPECT_EQ(capturedLog(), "Velkora: EM Watcher loaded\n");
  EXPECT_EQ(*watcher().gHooksRegistered, 1) << "the very library the test loaded";
  EXPECT_EQ(openCount("emregistration"), 9);
}

}  // namespace
