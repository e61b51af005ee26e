// The stand-in's event log, add-in services, server list and extension loading.
#include <notesapi/addin.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "../standin/support.h"

using namespace standin_test;

namespace {

std::string capturedLog() {
  return readText([](char* b, size_t n) { return StandinLog(b, n); });
}

// Starts the runtime once more with a settings file of these lines.
STATUS startWith(const std::string& lines) {
  // Counts across all tests of the process, so each call writes a file of its own:
  // addin_test_1.ini, then addin_test_2.ini.
  static int n = 0;
  std::string path = ::testing::TempDir() + "addin_test_" + std::to_string(++n) + ".ini";
  // The unnamed stream is closed at the end of this statement, so the lines are on disk before the
  // runtime reads them.
  std::ofstream(path) << lines;
  // The settings file is named by an argument that starts with "=". `argv` points into this
  // string, so it must live until the call returns.
  std::string arg = "=" + path;
  char* argv[] = {const_cast<char*>("test"), arg.data()};
  return NotesInitExtended(2, argv);
}

using AddInTest = Started;

TEST_F(AddInTest, LogLinesCarryTheFormattedTextAndTheCode) {
  EXPECT_EQ(LogEventText("plain", nullptr, NOERROR), NOERROR);
  EXPECT_EQ(LogEventText("with code", nullptr, ERR_QUEUE_FULL), NOERROR);
  AddInLogMessageText("%s has %d items", NOERROR, "names.nsf", 42);
  // The two parts add up to 48703 (32768 + 15935). The expected line shows that whole number as
  // the status, but the code without its top bit, 0x3E3F, in the text.
  AddInLogMessageText("unknown", 0x8000 | 0x3E3F);
  // The formatted text ends in "D:" and the log adds its own ": ", hence the double colon expected
  // below.
  AddInLogErrorText("disk %s", ERR_FILE_NOT_FOUND, "D:");
  EXPECT_EQ(capturedLog(),
            "plain\n"
            "with code: The message queue is full (status 1123)\n"
            "names.nsf has 42 items\n"
            "unknown: Unknown status 0x3E3F (status 48703)\n"
            "Error: disk D:: File not found (status 15877)\n");
}

TEST_F(AddInTest, LogEventTextIsRefusedOffRegisteredThreads) {
  Worker foreign;
  // The lambda does not call NotesInitThread first, so the call is refused and must leave no line
  // behind.
  EXPECT_EQ(foreign.run([] { return LogEventText("x", nullptr, 0); }), ERR_THREAD_NOT_INITIALIZED);
  EXPECT_EQ(capturedLog(), "");
}

TEST_F(AddInTest, StatusLinesAreCountedUntilDeleted) {
  DHANDLE line = AddInCreateStatusLine("Watcher");
  EXPECT_EQ(line & 0x80000000u, 0x80000000u);
  EXPECT_EQ(openCount("statusline"), 1);
  AddInSetStatusLine(line, "Idle");
  AddInDeleteStatusLine(line);
  EXPECT_EQ(openCount("statusline"), 0);
  // A null name gives no handle, and the count below shows that nothing was registered either.
  EXPECT_EQ(AddInCreateStatusLine(nullptr), NULLHANDLE);
  EXPECT_EQ(openCount("statusline"), 0);
}

TEST_F(AddInTest, TerminationFlagReachesEveryTest) {
  EXPECT_FALSE(AddInShouldTerminate());
  EXPECT_FALSE(AddInIdle());
  StandinSetShouldTerminate(TRUE);
  EXPECT_TRUE(AddInShouldTerminate());
  EXPECT_TRUE(AddInIdle());
  auto start = std::chrono::steady_clock::now();
  // The delay asked for is 60 seconds and the bound below is 5, so only an early return can pass.
  EXPECT_TRUE(AddInIdleDelay(60000)) << "no wait once the flag is set";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  StandinSetShouldTerminate(FALSE);
}

TEST_F(AddInTest, IdleDelayWaitsAndWakesWhenTheFlagIsSet) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(AddInIdleDelay(100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  std::thread setter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    StandinSetShouldTerminate(TRUE);
  });
  // The flag is set after about 100 ms. Returning within 10 of the 60 seconds shows that the
  // setter woke the wait and that it did not run out.
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(AddInIdleDelay(60000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A std::thread must be joined before it is destroyed. The flag is cleared only afterwards, so
  // the setter cannot set it again.
  setter.join();
  StandinSetShouldTerminate(FALSE);
}

TEST_F(AddInTest, ElapsedTestsCountFromTheThreadsFirstCall) {
  Worker fresh;  // its own clocks
  EXPECT_TRUE(fresh.run([] {
    NotesInitThread();
    // Evaluated left to right: zero seconds have passed at once, while the one-second and day
    // tests only start counting here.
    bool ok = AddInSecondsHaveElapsed(0) && !AddInSecondsHaveElapsed(1) && !AddInDayHasElapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The sleep of 1.1 s makes the one-second test true once. That answer restarts its clock, so
    // the same question asked right after is false.
    ok = ok && AddInSecondsHaveElapsed(1) && !AddInSecondsHaveElapsed(1);
    NotesTermThread();
    return ok;
  }));
}

TEST_F(AddInTest, QueryDefaultsAnswersNoModule) {
  // Both outputs start with junk, so the null values below prove that the call wrote them.
  int junk = 0;
  HMODULE module = &junk;
  DHANDLE descriptor = 0x8000ABCDu;
  AddInQueryDefaults(&module, &descriptor);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(descriptor, NULLHANDLE);
}

// Decodes a block made of a WORD count, one WORD length per name, then the names back to back
// without terminators. For the single name "Standin/Velkora" the text starts at 2 + 2 = 4 and ends
// at 4 + 15 = 19, which must be the block's size.
std::vector<std::string> serverList(DHANDLE h) {
  const auto* p = static_cast<const unsigned char*>(OSLockObject(h));
  WORD count;
  std::memcpy(&count, p, 2);
  std::vector<std::string> names;
  size_t offset = 2 + 2u * count;
  for (WORD i = 0; i < count; ++i) {
    WORD length;
    std::memcpy(&length, p + 2 + 2 * i, 2);
    names.emplace_back(reinterpret_cast<const char*>(p + offset), length);
    offset += length;
  }
  EXPECT_EQ(OSMemGetSize(h), offset) << "nothing after the last name";
  OSUnlockObject(h);
  return names;
}

TEST_F(AddInTest, ServerListIsATextListInAMemoryHandle) {
  DHANDLE h = NULLHANDLE;
  ASSERT_EQ(NSGetServerList(nullptr, &h), NOERROR);
  EXPECT_EQ(serverList(h), std::vector<std::string>{"Standin/Velkora"});
  EXPECT_EQ(openCount("memory"), 1);
  EXPECT_EQ(OSMemFree(h), NOERROR);

  // Four entries lie between the commas, but only three names come back: blanks around a name are
  // trimmed and the empty entry is dropped.
  ASSERT_EQ(startWith("SERVERS = Alpha/Velkora , Beta/Velkora,,Gamma\n"), NOERROR);
  ASSERT_EQ(NSGetServerList("TCPIP", &h), NOERROR);
  EXPECT_EQ(serverList(h), (std::vector<std::string>{"Alpha/Velkora", "Beta/Velkora", "Gamma"}));
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(AddInTest, ExtensionsThatCannotRunAreLoggedAndSkipped) {
#ifdef _WIN32
  const std::string withoutEntry = "kernel32.dll";  // loads, and has no MainEntryPoint
#else
  const std::string withoutEntry = "libm.so.6";
#endif
  ASSERT_EQ(startWith("EXTMGR_ADDINS=/nonexistent/libnone.so, " + withoutEntry + "\n"), NOERROR);
  std::string log = capturedLog();
  // The expected text stops at the colon, since the reason after it comes from the platform's
  // loader.
  EXPECT_NE(log.find("Extension manager: cannot load /nonexistent/libnone.so: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("Extension manager: " + withoutEntry + " has no MainEntryPoint\n"),
            std::string::npos)
      << log;
  // Empties the log, so the check below sees only what the second start writes. The library was
  // already tried, so it is not reported again; other tests in this process should not name the
  // same one.
  StandinReset();
  ASSERT_EQ(startWith("EXTMGR_ADDINS=/nonexistent/libnone.so\n"), NOERROR);
  EXPECT_EQ(capturedLog(), "") << "each library is tried once per process";
}

}  // namespace
