// Memory and library handles and their leak accounting.
#include "support.h"

#include <dlfcn.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace standin_test;

namespace {

using MemoryTest = Started;
using LibraryTest = Started;

// Locks are counted per block: two locks allow two unlocks, and the third unlock returns FALSE.
TEST_F(MemoryTest, BlockLifeCycle) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(3, 100, &h), NOERROR);
  EXPECT_EQ(h & 0x80000000u, 0x80000000u);
  EXPECT_EQ(openHandles(), (std::map<std::string, long>{{"memory", 1}}));
  EXPECT_EQ(OSMemGetSize(h), 100u);

  auto* p = static_cast<unsigned char*>(OSLockObject(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::all_of(p, p + 100, [](unsigned char b) { return b == 0; })) << "zeroed";
  // Marks the last valid byte, index 99 of 100, so the read after both unlocks shows that the
  // contents outlive the locks.
  p[99] = 0x5A;
  EXPECT_EQ(OSLockObject(h), p) << "the block does not move";
  EXPECT_EQ(OSUnlockObject(h), TRUE);
  EXPECT_EQ(OSUnlockObject(h), TRUE);
  EXPECT_EQ(OSUnlockObject(h), FALSE) << "more unlocks than locks";
  // This lock is never released, so the free below also shows that a block can be freed while
  // locked.
  EXPECT_EQ(static_cast<unsigned char*>(OSLockObject(h))[99], 0x5A);

  EXPECT_EQ(OSMemFree(h), NOERROR);
  EXPECT_TRUE(openHandles().empty());
  // A freed handle is refused by each call in its own way: an error code, a null pointer, FALSE or
  // size 0.
  EXPECT_EQ(OSMemFree(h), ERR_INVALID_HANDLE);
  EXPECT_EQ(OSLockObject(h), nullptr);
  EXPECT_EQ(OSUnlockObject(h), FALSE);
  EXPECT_EQ(OSMemGetSize(h), 0u);
}

TEST_F(MemoryTest, HandleValuesThatAreNotHandles) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(0, 4, &h), NOERROR);
  // A caller that lost bit 31 (sign or zero extension done wrong) must not reach the block.
  const DHANDLE wrong[] = {NULLHANDLE, h & 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, h + 1};
  // With one block open, h + 1 was never handed out. Clearing bit 31 would turn a handle such as
  // 0x80000001 into 1, which must not find the block either.
  for (DHANDLE w : wrong) {
    SCOPED_TRACE(w);
    EXPECT_EQ(OSLockObject(w), nullptr);
    EXPECT_EQ(OSMemoryLock(w), nullptr);
    EXPECT_EQ(OSMemFree(w), ERR_INVALID_HANDLE);
    EXPECT_EQ(OSMemGetSize(w), 0u);
    // OSMemoryFree's outcome is not looked at here; the count of 1 after the loop shows that no
    // wrong value released the real block.
    OSMemoryFree(w);
  }
  EXPECT_EQ(openCount("memory"), 1);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(MemoryTest, SizeLimits) {
  DHANDLE h = 0;
  ASSERT_EQ(OSMemAlloc(0, 0, &h), NOERROR);
  EXPECT_NE(OSLockObject(h), nullptr) << "an empty block still has an address";
  EXPECT_EQ(OSMemGetSize(h), 0u);
  EXPECT_EQ(OSMemFree(h), NOERROR);

  // A recognisable start value: if it is still 0x1111 after both refusals, the handle slot is
  // written only on success.
  DHANDLE untouched = 0x1111;
  EXPECT_EQ(OSMemAlloc(0, 0xFFFFFFFFu, &untouched), ERR_INSUFFICIENT_MEMORY);
  EXPECT_EQ(OSMemoryAllocate(0, 0x80000000u, &untouched), ERR_INSUFFICIENT_MEMORY);
  EXPECT_EQ(untouched, 0x1111u);
  EXPECT_EQ(OSMemAlloc(0, 1, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(openHandles().empty());
}

// A handle from either family works with the other's calls, and both share one lock count: one
// lock from each, one unlock from each, then a further unlock fails.
TEST_F(MemoryTest, BothFamiliesShareOneTable) {
  MEMHANDLE m = 0;
  ASSERT_EQ(OSMemoryAllocate(0x1234, 16, &m), NOERROR);
  EXPECT_EQ(m & 0x80000000u, 0x80000000u);
  void* p = OSMemoryLock(m);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(OSLockObject(m), p);
  EXPECT_EQ(OSMemoryUnlock(m), TRUE);
  EXPECT_EQ(OSUnlockObject(m), TRUE);
  EXPECT_EQ(OSMemoryUnlock(m), FALSE);

  DHANDLE d = 0;
  ASSERT_EQ(OSMemAlloc(0, 8, &d), NOERROR);
  EXPECT_NE(d, m);
  EXPECT_EQ(openCount("memory"), 2);
  // Each block is freed through the family that did not allocate it.
  OSMemoryFree(d);
  EXPECT_EQ(OSMemFree(m), NOERROR);
  EXPECT_TRUE(openHandles().empty());
}

TEST_F(MemoryTest, ConcurrentAllocationGivesDistinctHandles) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Sized before the threads start, so the outer vector never reallocates and each thread appends
  // only to its own element without a mutex.
  std::vector<std::vector<DHANDLE>> handles(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A worker that fails just stops; its short vector is caught by the size check after the
      // join.
      if (NotesInitThread() != NOERROR) return;
      for (int i = 0; i < kPerThread; ++i) {
        DHANDLE h = 0;
        if (OSMemAlloc(0, 32, &h) != NOERROR) break;
        *static_cast<int*>(OSLockObject(h)) = t * kPerThread + i;
        OSUnlockObject(h);
        handles[t].push_back(h);
      }
      NotesTermThread();
    });
  }
  for (auto& th : threads) th.join();

  // The set drops duplicates, so it reaches 4 * 500 = 2000 only if no handle was given out twice.
  std::set<DHANDLE> all;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(handles[t].size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) {
      DHANDLE h = handles[t][i];
      EXPECT_EQ(h & 0x80000000u, 0x80000000u);
      all.insert(h);
      // Each block holds a number unique to it: thread 2 at i = 7 wrote 1007. Two handles sharing
      // memory would show the later write in both.
      EXPECT_EQ(*static_cast<int*>(OSLockObject(h)), t * kPerThread + i);
    }
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(openCount("memory"), kThreads * kPerThread);

  // The threads must be joined before this, since destroying a joinable std::thread terminates the
  // program.
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      if (NotesInitThread() != NOERROR) return;
      // New threads do the freeing, so a block must outlive the thread that allocated it and be
      // freeable from another.
      for (DHANDLE h : handles[t]) OSMemFree(h);
      NotesTermThread();
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_TRUE(openHandles().empty());
}

TEST_F(LibraryTest, LoadsItselfAndCountsTheLoad) {
  HMODULE module = nullptr;
  ASSERT_EQ(OSLoadLibrary(kPlatformLibrary, 0, &module, nullptr), NOERROR);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(openHandles(), (std::map<std::string, long>{{"library", 1}}));
  // The symbol has the same address as the function linked into the test, so the load reused the
  // library already in the process.
  EXPECT_EQ(dlsym(module, "OSLoadString"), reinterpret_cast<void*>(&OSLoadString));
  EXPECT_NE(dlsym(module, "OSSetThreadDebug"), nullptr);

  HMODULE again = nullptr;
  // Starts non-null so that the null seen afterwards must have been written by the call.
  void* entry = reinterpret_cast<void*>(1);
  ASSERT_EQ(OSLoadLibrary(kPlatformLibrary, 0, &again, &entry), NOERROR);
  EXPECT_EQ(entry, nullptr);
  // Loading the same library again counts as a second load, and each one needs its own
  // OSFreeLibrary.
  EXPECT_EQ(openCount("library"), 2);

  OSFreeLibrary(again);
  EXPECT_EQ(openCount("library"), 1);
  OSFreeLibrary(module);
  EXPECT_TRUE(openHandles().empty());
  OSFreeLibrary(module);  // once too often: ignored
  OSFreeLibrary(nullptr);
  EXPECT_TRUE(openHandles().empty());
}

TEST_F(LibraryTest, MissingLibraryLeavesModuleUntouched) {
  int sentinel = 0;
  // A real, non-null address makes any write to the slot visible, even one that stores null.
  HMODULE module = &sentinel;
  EXPECT_EQ(OSLoadLibrary("libno-such-library.so", 0, &module, nullptr), ERR_LIBRARY_NOT_LOADED);
  EXPECT_EQ(module, &sentinel);
  EXPECT_EQ(OSLoadLibrary(nullptr, 0, &module, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_TRUE(openHandles().empty());
}

}  // namespace
