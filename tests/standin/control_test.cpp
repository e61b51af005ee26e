// Injected faults and the recording of calls.
#include "support.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace standin_test;

namespace {

using FaultTest = Started;
using RecordTest = Started;

TEST_F(FaultTest, CountedFaultsThenNormalAgain) {
  StandinFail("OSMemAlloc", 2, 0x8000 | ERR_QUEUE_FULL);
  DHANDLE h = 0;
  EXPECT_EQ(OSMemAlloc(0, 8, &h), 0x8000 | ERR_QUEUE_FULL) << "flag bits pass unchanged";
  // The second call uses up the count of 2, so the allocation after the next checks works
  // normally.
  EXPECT_EQ(OSMemAlloc(0, 8, &h), 0x8000 | ERR_QUEUE_FULL);
  EXPECT_EQ(h, NULLHANDLE);
  EXPECT_TRUE(openHandles().empty()) << "a failed call does no work";
  ASSERT_EQ(OSMemAlloc(0, 8, &h), NOERROR);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(FaultTest, UnlimitedUntilReset) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(0, 8, &h), NOERROR);
  // A count of -1 never runs out; five refusals in a row stand for that, and the block stays
  // allocated throughout.
  StandinFail("OSMemFree", -1, ERR_INVALID_HANDLE);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(OSMemFree(h), ERR_INVALID_HANDLE);
  EXPECT_EQ(openCount("memory"), 1);
  EXPECT_NE(OSLockObject(h), nullptr) << "other functions are unaffected";
  // The reset withdraws the fault but does not touch open handles: h is still valid and can now be
  // freed.
  StandinReset();
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(FaultTest, TimesZeroWithdrawsAFault) {
  StandinFail("NotesInitThread", 3, 0x222);
  // A count of 0 for the same name removes all three pending failures, so the very next call
  // succeeds.
  StandinFail("NotesInitThread", 0, 0x222);
  EXPECT_EQ(NotesInitThread(), NOERROR);
  NotesTermThread();
}

// Functions without a STATUS answer their neutral value and do nothing.
TEST_F(FaultTest, NeutralValues) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(0, 8, &h), NOERROR);
  // A value other than 0, so that the neutral answer 0 below can be told from the real setting.
  ASSERT_EQ(OSSetThreadDebug(5), NOERROR);
  ASSERT_NE(OSLockObject(h), nullptr);  // a real lock, so that the unlock below would succeed
  const char* names[] = {"OSLockObject", "OSMemoryLock", "OSUnlockObject", "OSMemGetSize",
                         "OSGetThreadDebug", "OSLoadString", "OSTranslate", "OSMemoryFree"};
  // Each function fails just once. The status 0x99 is not seen anywhere, as none of these
  // functions returns a STATUS.
  for (const char* n : names) StandinFail(n, 1, 0x99);

  EXPECT_EQ(OSLockObject(h), nullptr);
  EXPECT_EQ(OSMemoryLock(h), nullptr);
  EXPECT_EQ(OSUnlockObject(h), FALSE);
  EXPECT_EQ(OSMemGetSize(h), 0u);
  EXPECT_EQ(OSGetThreadDebug(), 0u);
  // Filled beforehand so that the empty string below proves the failing call wrote a terminator.
  char text[16] = "xxxx";
  EXPECT_EQ(OSLoadString(nullptr, ERR_ITEM_NOT_FOUND, text, 15), 0);
  EXPECT_STREQ(text, "");
  char out[8];
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, "ab", 2, out, 8), 0);
  OSMemoryFree(h);
  EXPECT_EQ(openCount("memory"), 1) << "the failed OSMemoryFree freed nothing";

  EXPECT_EQ(OSGetThreadDebug(), 5u);
  // The lock taken at the start is still held, which shows that the failed unlock above did not
  // release it.
  EXPECT_EQ(OSUnlockObject(h), TRUE);
  EXPECT_EQ(OSMemFree(h), NOERROR);
  ASSERT_EQ(OSSetThreadDebug(0), NOERROR);
}

TEST_F(FaultTest, FaultOnNotesInitLeavesTheRuntimeAlone) {
  // The runtime has to be down first; otherwise the check after the failed NotesInit could not
  // tell whether it had started anything.
  NotesTerm();
  ASSERT_FALSE(StandinRuntimeStarted());
  StandinFail("NotesInit", 1, ERR_INSUFFICIENT_MEMORY);
  EXPECT_EQ(NotesInit(), ERR_INSUFFICIENT_MEMORY);
  EXPECT_FALSE(StandinRuntimeStarted());
  // The single fault is used up, so this call starts the runtime again, the state in which the
  // test began.
  EXPECT_EQ(NotesInit(), NOERROR);
}

// Threads racing for a counted fault use it up exactly: no call fails twice on one count
// and none is lost; every call is recorded once.
TEST_F(FaultTest, CountsHoldAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 200;
  // Set before recording starts, so it is not counted, and it belongs to the main thread: the
  // workers' own values must leave this 9 unchanged.
  ASSERT_EQ(OSSetThreadDebug(9), NOERROR);
  StandinFail("OSGetThreadDebug", -1, 0x1);  // withdrawn again below
  // The 4 threads make 800 calls in all, more than the 300 faults, so exactly 300 have to fail and
  // 500 succeed however the threads interleave.
  StandinFail("OSSetThreadDebug", 300, 0x77);
  StandinFail("OSGetThreadDebug", 0, 0);
  StandinRecord(TRUE);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // A thread has to register before it may call the API. One that cannot simply leaves, and
      // the call count checked below then comes out too low.
      if (NotesInitThread() != NOERROR) return;
      for (int i = 0; i < kCalls; ++i) {
        STATUS s = OSSetThreadDebug(static_cast<DWORD>(i));
        if (s == 0x77) ++failed;
        else if (s != NOERROR) ADD_FAILURE() << "unexpected status " << s;
      }
      NotesTermThread();
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failed.load(), 300);
  EXPECT_EQ(StandinCallCount("OSSetThreadDebug"), static_cast<size_t>(kThreads * kCalls));
  EXPECT_EQ(StandinCallCount("NotesInitThread"), static_cast<size_t>(kThreads));
  EXPECT_EQ(OSGetThreadDebug(), 9u);
  StandinReset();
  ASSERT_EQ(OSSetThreadDebug(0), NOERROR);
}

TEST_F(RecordTest, LinesCarryExactArguments) {
  StandinRecord(TRUE);
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(7, 100, &h), NOERROR);
  // Refused, yet recorded. The numbers are unsigned, so 0xFFFFFFFF reads 4294967295, and a pointer
  // appears only as ptr or null because its address differs from run to run.
  EXPECT_EQ(OSMemAlloc(0xFFFF, 0xFFFFFFFFu, nullptr), ERR_INVALID_ARGUMENT);
  OSLockObject(h);
  OSUnlockObject(h);
  EXPECT_EQ(OSMemFree(h), NOERROR);
  char buffer[512];
  // The code is recorded with its flag bits: 0xC000 and ERR_ITEM_NOT_FOUND together make 49698.
  OSLoadString(nullptr, 0xC000 | ERR_ITEM_NOT_FOUND, buffer, 511);
  OSSetThreadDebug(0x80000000u);
  OSSetThreadDebug(0);

  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", h);
  const std::string handle = hex;
  EXPECT_EQ(calls(),
            "OSMemAlloc blockType=7 size=100 handle=ptr\n"
            "OSMemAlloc blockType=65535 size=4294967295 handle=null\n"
            "OSLockObject handle=" + handle + "\n"
            "OSUnlockObject handle=" + handle + "\n"
            "OSMemFree handle=" + handle + "\n"
            "OSLoadString module=null code=49698 buffer=ptr bufferLength=511\n"
            "OSSetThreadDebug flags=2147483648\n"
            "OSSetThreadDebug flags=0\n");
  EXPECT_EQ(StandinCallCount(nullptr), 8u);
  EXPECT_EQ(StandinCallCount("OSMemAlloc"), 2u);
  EXPECT_EQ(StandinCallCount("OSMem"), 0u) << "names match whole";
  EXPECT_EQ(calls("OSSetThreadDebug"), "OSSetThreadDebug flags=2147483648\nOSSetThreadDebug flags=0\n");
  OSSetThreadDebug(0);
}

TEST_F(RecordTest, TextsAreQuotedAndEscaped) {
  StandinRecord(TRUE);
  HMODULE m = nullptr;
  // The name holds quotes, a backslash, a newline and a byte outside ASCII. Escaping the newline
  // keeps the call on one line of the record.
  OSLoadLibrary("a \"b\"\\c\n\x82.so", 0, &m, nullptr);
  // A null name is recorded without quotes, which sets it apart from the text "null".
  OSLoadLibrary(nullptr, 3, &m, nullptr);
  EXPECT_EQ(calls("OSLoadLibrary"),
            "OSLoadLibrary name=\"a \\\"b\\\"\\\\c\\n\\x82.so\" flags=0 module=ptr entry=null\n"
            "OSLoadLibrary name=null flags=3 module=ptr entry=null\n");
}

TEST_F(RecordTest, RefusedCallsAreRecordedToo) {
  StandinRecord(TRUE);
  Worker worker;
  DHANDLE h = 0;
  // The worker's thread has not called NotesInitThread, so the call is refused; its line must be
  // recorded all the same.
  EXPECT_EQ(worker.run([&] { return OSMemAlloc(1, 2, &h); }), ERR_THREAD_NOT_INITIALIZED);
  EXPECT_EQ(calls(), "OSMemAlloc blockType=1 size=2 handle=ptr\n");
}

TEST_F(RecordTest, OffByDefaultAndAfterReset) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(0, 1, &h), NOERROR);
  EXPECT_EQ(StandinCallCount(nullptr), 0u);
  StandinRecord(TRUE);
  OSMemGetSize(h);
  // The reset has to do two things here: drop the call already recorded and switch recording off,
  // so that the next call is not counted either.
  StandinReset();
  OSMemGetSize(h);
  EXPECT_EQ(StandinCallCount(nullptr), 0u);
  StandinRecord(TRUE);
  StandinRecord(FALSE);
  OSMemGetSize(h);
  EXPECT_EQ(StandinCallCount(nullptr), 0u);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(RecordTest, BufferRules) {
  StandinRecord(TRUE);
  OSGetThreadDebug();
  const std::string whole = "OSGetThreadDebug\n";
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // Size 5 has room for four characters and the terminator. The return value is still the full
  // length, 17, so a caller can ask with a null buffer first and then allocate.
  EXPECT_EQ(StandinCalls(nullptr, buffer, 5), whole.size());
  EXPECT_STREQ(buffer, "OSGe");
  // The byte just after the given size must be untouched.
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(StandinCalls(nullptr, nullptr, 0), whole.size());
  EXPECT_EQ(StandinCalls(nullptr, buffer, 0), whole.size());
  EXPECT_EQ(buffer[0], 'O') << "size 0 writes nothing";
  EXPECT_EQ(StandinLog(nullptr, 0), 0u);
}

}  // namespace
