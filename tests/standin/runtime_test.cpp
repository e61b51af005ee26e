// Start-up, nesting, the settings file and the thread guard.
#include "support.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace standin_test;

namespace {

// Asks twice: a null buffer yields the length without the terminator, then the value is fetched.
// The largest size_t means the key is absent, which keeps a missing key apart from an empty value
// of length 0.
std::string setting(const char* key) {
  size_t n = StandinSetting(key, nullptr, 0);
  if (n == static_cast<size_t>(-1)) return "<absent>";
  std::string value(n, '\0');
  // The capacity n + 1 counts the terminator, which lands on the string's own.
  StandinSetting(key, value.data(), n + 1);
  return value;
}

// A settings file in a fresh temporary directory, removed with the fixture.
class SettingsFile {
 public:
  explicit SettingsFile(const std::string& content) {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char dir[] = "/tmp/standin-ini-XXXXXX";
    if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    path_ = dir_ + "/notes.ini";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the runtime reads it.
    std::ofstream(path_) << content;
  }
  ~SettingsFile() {
    // The file goes first, as rmdir removes only empty directories.
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  // The leading equals sign marks the argument as the path of the settings file.
  std::string argument() const { return "=" + path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, path_;
};

using RuntimeTest = Stopped;
using ThreadGuardTest = Started;

TEST_F(RuntimeTest, CallsBeforeStartAnswerNotStarted) {
  DHANDLE h = 0x1234;
  EXPECT_EQ(OSMemAlloc(0, 16, &h), ERR_RUNTIME_NOT_STARTED);
  EXPECT_EQ(h, 0x1234u) << "a refused call must not write its out-value";
  EXPECT_EQ(OSMemFree(0x80000001), ERR_RUNTIME_NOT_STARTED);
  // Calls that return no status answer with null or 0 instead.
  EXPECT_EQ(OSLockObject(0x80000001), nullptr);
  EXPECT_EQ(OSGetThreadDebug(), 0u);
  EXPECT_EQ(NotesInitThread(), ERR_RUNTIME_NOT_STARTED);
  EXPECT_FALSE(StandinThreadRegistered());
  EXPECT_EQ(openCount("memory"), 0);
}

TEST_F(RuntimeTest, InitNestsAndTermStopsAtZero) {
  ASSERT_EQ(NotesInit(), NOERROR);
  ASSERT_EQ(NotesInit(), NOERROR);
  EXPECT_TRUE(StandinRuntimeStarted());

  NotesTerm();
  EXPECT_TRUE(StandinRuntimeStarted());
  EXPECT_TRUE(StandinThreadRegistered()) << "one registration of this thread is left";
  // Used as a probe: it succeeds on a registered thread of a started runtime and is refused
  // otherwise.
  EXPECT_EQ(OSSetThreadDebug(1), NOERROR);

  NotesTerm();
  EXPECT_FALSE(StandinRuntimeStarted());
  EXPECT_EQ(OSSetThreadDebug(1), ERR_RUNTIME_NOT_STARTED);

  // If the surplus call took the count below zero, the next NotesInit would only bring it back to
  // zero.
  NotesTerm();  // one too many: harmless
  EXPECT_FALSE(StandinRuntimeStarted());
  ASSERT_EQ(NotesInit(), NOERROR);
  EXPECT_TRUE(StandinThreadRegistered());
}

TEST_F(RuntimeTest, RestartVoidsEarlierThreadRegistrations) {
  ASSERT_EQ(NotesInit(), NOERROR);
  // The calls given to run() share one thread, so a registration made in one is seen by the next.
  Worker worker;
  ASSERT_EQ(worker.run([] { return NotesInitThread(); }), NOERROR);
  EXPECT_EQ(worker.run([] { return OSSetThreadDebug(2); }), NOERROR);

  NotesTerm();
  ASSERT_EQ(NotesInit(), NOERROR);
  // The worker never gave up its registration; it lapsed because the runtime stopped in between.
  EXPECT_FALSE(worker.run([] { return StandinThreadRegistered(); }));
  EXPECT_EQ(worker.run([] { return OSSetThreadDebug(2); }), ERR_THREAD_NOT_INITIALIZED);
}

TEST_F(RuntimeTest, InitExtendedReadsTheSettingsFile) {
  SettingsFile ini(
      "[Notes]\n"
      "Directory=/local/notesdata\n"
      "; a comment=ignored\n"
      "  KitType = 2  \r\n"
      "\n"
      "Empty=\n"
      "Equals=a=b\n");
  std::string arg = ini.argument();
  // argv holds pointers to non-const char, hence the local arrays.
  char program[] = "velkora";
  char* argv[] = {program, arg.data()};
  // Recording must be on before the call whose log line is checked below.
  StandinRecord(TRUE);
  ASSERT_EQ(NotesInitExtended(2, argv), NOERROR);
  EXPECT_TRUE(StandinRuntimeStarted());
  EXPECT_TRUE(StandinThreadRegistered());

  EXPECT_EQ(setting("Directory"), "/local/notesdata");
  EXPECT_EQ(setting("DIRECTORY"), "/local/notesdata") << "keys ignore case";
  // Blanks around key and value are dropped, and so is the carriage return.
  EXPECT_EQ(setting("KitType"), "2");
  EXPECT_EQ(setting("Empty"), "");
  // The line is split at its first equals sign; later ones belong to the value.
  EXPECT_EQ(setting("Equals"), "a=b");
  EXPECT_EQ(setting("; a comment"), "<absent>");
  EXPECT_EQ(setting("Notes"), "<absent>");

  EXPECT_EQ(calls("NotesInitExtended"),
            "NotesInitExtended argc=2 argv[0]=\"velkora\" argv[1]=\"" + arg + "\"\n");

  NotesTerm();
  EXPECT_EQ(setting("Directory"), "<absent>") << "settings end with the runtime";
}

TEST_F(RuntimeTest, MissingSettingsFileFailsAndDoesNotStart) {
  char program[] = "velkora";
  char missing[] = "=/nonexistent/dir/notes.ini";
  char* argv[] = {program, missing};
  EXPECT_EQ(NotesInitExtended(2, argv), ERR_FILE_NOT_FOUND);
  EXPECT_FALSE(StandinRuntimeStarted());
  EXPECT_FALSE(StandinThreadRegistered());

  // Nested, it leaves the running runtime's nesting unchanged.
  ASSERT_EQ(NotesInit(), NOERROR);
  EXPECT_EQ(NotesInitExtended(2, argv), ERR_FILE_NOT_FOUND);
  // One NotesInit succeeded, so one NotesTerm must stop the runtime. Had the failed call been
  // counted, it would still be running.
  NotesTerm();
  EXPECT_FALSE(StandinRuntimeStarted());
}

TEST_F(RuntimeTest, InitExtendedWithoutArguments) {
  EXPECT_EQ(NotesInitExtended(0, nullptr), NOERROR);
  EXPECT_TRUE(StandinRuntimeStarted());
}

TEST_F(ThreadGuardTest, ForeignThreadIsRefusedUntilItRegisters) {
  Worker worker;
  DHANDLE h = 0;
  EXPECT_FALSE(worker.run([] { return StandinThreadRegistered(); }));
  EXPECT_EQ(worker.run([&] { return OSMemAlloc(0, 8, &h); }), ERR_THREAD_NOT_INITIALIZED);
  // The refused call left the out-value as it was.
  EXPECT_EQ(h, NULLHANDLE);
  EXPECT_EQ(openCount("memory"), 0);

  ASSERT_EQ(worker.run([] { return NotesInitThread(); }), NOERROR);
  EXPECT_TRUE(worker.run([] { return StandinThreadRegistered(); }));
  ASSERT_EQ(worker.run([&] { return OSMemAlloc(0, 8, &h); }), NOERROR);
  EXPECT_EQ(openCount("memory"), 1);

  worker.run([] { NotesTermThread(); });
  EXPECT_FALSE(worker.run([] { return StandinThreadRegistered(); }));
  EXPECT_EQ(worker.run([&] { return OSMemFree(h); }), ERR_THREAD_NOT_INITIALIZED);
  EXPECT_EQ(worker.run([&] { return OSLockObject(h); }), nullptr);
  EXPECT_EQ(worker.run([&] { return OSMemGetSize(h); }), 0u);
  // The refused free released nothing.
  EXPECT_EQ(openCount("memory"), 1);

  EXPECT_TRUE(StandinThreadRegistered()) << "the starting thread is unaffected";
  // A handle is not tied to the thread that allocated it: the worker's block is read and freed
  // here.
  EXPECT_EQ(OSMemGetSize(h), 8u);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(ThreadGuardTest, LookupsAndControlNeedNoRegistration) {
  Worker worker;
  std::string text = worker.run([] {
    char buffer[512];
    // 511 leaves room for a terminator in the 512 bytes.
    OSLoadString(nullptr, ERR_THREAD_NOT_INITIALIZED, buffer, 511);
    return std::string(buffer);
  });
  EXPECT_NE(text.find("not registered"), std::string::npos) << text;

  WORD n = worker.run([] {
    const char16_t in[] = u"abc";
    char out[8];
    // The input length is in bytes: three UTF-16 units are 6, and each ASCII letter comes out as
    // one byte.
    return OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(in), 6, out, 8);
  });
  EXPECT_EQ(n, 3);

  // The failure is ordered on an unregistered thread and hits the next allocation on this one, so
  // such orders are not per thread.
  worker.run([] { StandinFail("OSMemAlloc", 1, 0x123); });
  DHANDLE h = 0;
  EXPECT_EQ(OSMemAlloc(0, 1, &h), 0x123);
}

TEST_F(ThreadGuardTest, ThreadDebugFlagsArePerThread) {
  ASSERT_EQ(OSSetThreadDebug(0x80000005u), NOERROR);
  Worker worker;
  ASSERT_EQ(worker.run([] { return NotesInitThread(); }), NOERROR);
  EXPECT_EQ(worker.run([] { return OSGetThreadDebug(); }), 0u);
  ASSERT_EQ(worker.run([] { return OSSetThreadDebug(7); }), NOERROR);
  EXPECT_EQ(worker.run([] { return OSGetThreadDebug(); }), 7u);
  EXPECT_EQ(OSGetThreadDebug(), 0x80000005u);
  worker.run([] { NotesTermThread(); });
  // Resets this thread's flags, which would otherwise outlast the checks.
  ASSERT_EQ(OSSetThreadDebug(0), NOERROR);
}

}  // namespace
