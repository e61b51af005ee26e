// The stand-in's message queues: sharing by name, quota, order, waiting reads that wake,
// quit and close, and many threads at once.
#include <notesapi/mq.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "../standin/support.h"

using namespace standin_test;

namespace {

// Every test must close the handles it opens, because TearDown fails on any left over. The helpers
// check creating and opening, but `get` hands its status back for the test to judge.
class QueueTest : public Started {
 protected:
  // A queue of its own per test: queues live as long as the process.
  std::string fresh(WORD quota = 0) {
    // Shared by all tests of the process, so names run test.queue.1, test.queue.2 and never meet a
    // queue left by an earlier test.
    static int n = 0;
    std::string name = "test.queue." + std::to_string(++n);
    EXPECT_EQ(MQCreate(name.c_str(), quota, 0), NOERROR);
    return name;
  }
  MQHANDLE open(const std::string& name) {
    MQHANDLE q = 0;
    EXPECT_EQ(MQOpen(name.c_str(), 0, &q), NOERROR);
    return q;
  }
  // Reads one message with a buffer of 256 bytes. An error and an empty message both give an empty
  // string, so callers must look at `status` to tell them apart.
  static std::string get(MQHANDLE q, STATUS* status, DWORD options = 0, DWORD timeout = 0) {
    char buffer[256];
    WORD length = 0xFFFF;
    *status = MQGet(q, buffer, sizeof buffer, options, timeout, &length);
    return *status == NOERROR ? std::string(buffer, length) : std::string();
  }
  void TearDown() override {
    // Counted before the base class's TearDown, so that the check sees the handles as the test
    // left them.
    EXPECT_EQ(openCount("queue"), 0) << "queue handles left open";
    Started::TearDown();
  }
};

TEST_F(QueueTest, SharedByNameAcrossHandles) {
  std::string name = fresh();
  // The name alone decides: a different quota does not make it another queue.
  EXPECT_EQ(MQCreate(name.c_str(), 5, 0), ERR_QUEUE_EXISTS);
  MQHANDLE writer = open(name), reader = open(name);
  EXPECT_NE(writer, reader);
  EXPECT_EQ(writer & 0x80000000u, 0x80000000u);
  // Handles are counted, not queues: one queue opened twice counts as two.
  EXPECT_EQ(openCount("queue"), 2);
  ASSERT_EQ(MQPut(writer, 0, "abc", 3, 0), NOERROR);
  EXPECT_EQ(MQGetCount(reader), 1);
  STATUS s;
  EXPECT_EQ(get(reader, &s), "abc");
  EXPECT_EQ(s, NOERROR);
  EXPECT_EQ(MQClose(writer, 0), NOERROR);
  EXPECT_EQ(MQClose(reader, 0), NOERROR);
  MQHANDLE q = 0;
  EXPECT_EQ(MQOpen("no.such.queue", 0, &q), ERR_QUEUE_NOT_FOUND);
  // A failed open leaves the handle at zero.
  EXPECT_EQ(q, 0u);
}

TEST_F(QueueTest, QuotaOrderAndExactLengths) {
  std::string name = fresh(3);
  MQHANDLE q = open(name);
  ASSERT_EQ(MQPut(q, 0, "low", 3, 0), NOERROR);
  ASSERT_EQ(MQPut(q, 7, "high", 4, 0), NOERROR);
  ASSERT_EQ(MQPut(q, 0, "", 0, 0), NOERROR) << "an empty message is a message";
  // The quota counts messages, so the empty one above took the third and last place.
  EXPECT_EQ(MQPut(q, 0, "x", 1, 0), ERR_QUEUE_FULL);
  EXPECT_EQ(MQGetCount(q), 3);
  STATUS s;
  EXPECT_EQ(get(q, &s), "high") << "higher priority first";
  EXPECT_EQ(get(q, &s), "low") << "then arrival order";
  char buffer[8] = "unset";
  // Preset to a length the message does not have, so the 0 below proves that MQGet wrote it.
  // NOERROR with length 0 is an empty message; an empty queue answers ERR_QUEUE_EMPTY.
  WORD length = 99;
  EXPECT_EQ(MQGet(q, buffer, sizeof buffer, 0, 0, &length), NOERROR);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(MQGet(q, buffer, sizeof buffer, 0, 0, &length), ERR_QUEUE_EMPTY);
  EXPECT_EQ(MQClose(q, 0), NOERROR);
}

TEST_F(QueueTest, TooLongMessageIsRefusedWholeAndLeavesTheQueue) {
  MQHANDLE q = open(fresh());
  std::string big(300, 'b');
  ASSERT_EQ(MQPut(q, 0, big.data(), static_cast<WORD>(big.size()), 0), NOERROR);
  ASSERT_EQ(MQPut(q, 0, "next", 4, 0), NOERROR);
  char buffer[256];
  // Zeroed first, so a single 'b' copied from the refused message would show in buffer[0].
  std::memset(buffer, 0, sizeof buffer);
  WORD length = 0;
  // 300 bytes do not fit into 256. The message is dropped from the queue all the same, and
  // `length` tells how large a buffer it needed.
  EXPECT_EQ(MQGet(q, buffer, sizeof buffer, 0, 0, &length), ERR_QUEUE_MSG_TOO_BIG);
  EXPECT_EQ(length, 300) << "the full length is told";
  EXPECT_EQ(buffer[0], 0) << "nothing is written";
  STATUS s;
  EXPECT_EQ(get(q, &s), "next") << "the long message does not block the queue";
  EXPECT_EQ(MQClose(q, 0), NOERROR);
}

TEST_F(QueueTest, WaitTimesOutAfterItsTime) {
  MQHANDLE q = open(fresh());
  auto start = std::chrono::steady_clock::now();
  STATUS s;
  get(q, &s, MQ_WAIT_FOR_MSG, 150);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(s, ERR_QUEUE_TIMEOUT);
  // Only the lower limit is checked, since a busy machine may wake the reader late.
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_EQ(MQClose(q, 0), NOERROR);
}

// Each case wakes a reader that waits without limit; a reader that did not wake would
// hang the test rather than pass it.
struct Wake {
  const char* name;
  // Gets both handles because the cases differ: put and quit act through the writer's, close
  // through the handle the reader is waiting on.
  std::function<void(MQHANDLE writer, MQHANDLE reader)> act;
  STATUS expected;
  // Empty for the two error cases, because `get` returns an empty string whenever the status is
  // not NOERROR.
  const char* message;
};

TEST_F(QueueTest, WaitingReaderWakes) {
  const Wake cases[] = {
      {"put", [](MQHANDLE w, MQHANDLE) { MQPut(w, 0, "wake", 4, 0); }, NOERROR, "wake"},
      {"quit", [](MQHANDLE w, MQHANDLE) { MQPutQuitMsg(w); }, ERR_QUEUE_QUITTING, ""},
      {"close", [](MQHANDLE, MQHANDLE r) { MQClose(r, 0); }, ERR_QUEUE_CLOSED, ""},
  };
  for (const Wake& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = fresh();
    MQHANDLE writer = open(name), reader = open(name);
    // Atomic because the main thread reads it while the waiter may be writing it. `status` and
    // `got` can be plain, as they are read only after the join.
    std::atomic<bool> returned{false};
    STATUS status = 0;
    std::string got;
    // A join has no time limit, so the waiter signals its end through this promise and the main
    // thread can give up after 10 seconds.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread waiter([&] {
      NotesInitThread();
      // With MQ_WAIT_FOR_MSG a time-out of 0 means waiting without limit.
      got = get(reader, &status, MQ_WAIT_FOR_MSG, 0);
      returned = true;
      NotesTermThread();
      done.set_value();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned) << "the reader waits";
    c.act(writer, reader);
    bool woke = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!woke) MQClose(reader, 0);  // release the waiter so that the test can end
    // The join has to come before ASSERT_TRUE, which leaves the function on failure; destroying a
    // thread that is still joinable would end the process.
    waiter.join();
    ASSERT_TRUE(woke);
    EXPECT_EQ(status, c.expected);
    EXPECT_EQ(got, c.message);
    // Quit was posted through the writer's handle but shows on the reader's, so it belongs to the
    // queue. From then on new messages are refused.
    if (c.expected == ERR_QUEUE_QUITTING) {
      EXPECT_TRUE(MQIsQuitPending(reader));
      EXPECT_EQ(MQPut(writer, 0, "late", 4, 0), ERR_QUEUE_QUITTING);
    }
    // The act itself closed the reader's handle here, so closing it again must report
    // ERR_QUEUE_CLOSED, while the other cases still have to close it.
    if (c.expected == ERR_QUEUE_CLOSED) {
      EXPECT_EQ(MQPut(reader, 0, "late", 4, 0), ERR_QUEUE_CLOSED) << "a closed handle stays closed";
      EXPECT_EQ(MQClose(reader, 0), ERR_QUEUE_CLOSED);
    } else {
      EXPECT_EQ(MQClose(reader, 0), NOERROR);
    }
    EXPECT_EQ(MQClose(writer, 0), NOERROR);
  }
}

TEST_F(QueueTest, QuitLetsReadersDrainFirst) {
  MQHANDLE q = open(fresh());
  ASSERT_EQ(MQPut(q, 0, "last", 4, 0), NOERROR);
  // The quit comes after "last" and does not overtake it: the first read still gets the message,
  // and only the second is told to quit.
  MQPutQuitMsg(q);
  STATUS s;
  EXPECT_EQ(get(q, &s), "last");
  get(q, &s, MQ_WAIT_FOR_MSG, 5000);
  EXPECT_EQ(s, ERR_QUEUE_QUITTING) << "answered at once, not after the time-out";
  EXPECT_EQ(MQClose(q, 0), NOERROR);
}

TEST_F(QueueTest, InvalidHandlesAndThreadGuard) {
  char buffer[4];
  WORD length = 0;
  // A number with the top bit set, as real handles have, but never handed out by MQOpen.
  EXPECT_EQ(MQPut(0x80000000u | 0x7FFFFFF0u, 0, "x", 1, 0), ERR_INVALID_HANDLE);
  EXPECT_EQ(MQGet(0, buffer, sizeof buffer, 0, 0, &length), ERR_INVALID_HANDLE);
  // These two calls have no status to return, so a bad handle reads as an empty queue with no quit
  // pending.
  EXPECT_EQ(MQGetCount(0), 0);
  EXPECT_FALSE(MQIsQuitPending(0));
  MQHANDLE q = open(fresh());
  Worker foreign;
  // The refused put must leave nothing in the queue, as the count below confirms.
  EXPECT_EQ(foreign.run([&] { return MQPut(q, 0, "x", 1, 0); }), ERR_THREAD_NOT_INITIALIZED);
  EXPECT_EQ(MQGetCount(q), 0);
  EXPECT_EQ(MQClose(q, 0), NOERROR);
}

// Writers that together stay under the quota lose nothing; readers that wait without a
// time-out get every message exactly once, then the quit message ends them.
TEST_F(QueueTest, ManyWritersAndReaders) {
  constexpr int kWriters = 6, kReaders = 3, kEach = 300;
  // The quota is 6 * 300 = 1800, exactly the number of messages written, so no put can find the
  // queue full even if no reader has run yet.
  std::string name = fresh(kWriters * kEach);
  std::vector<std::thread> writers, readers;
  std::mutex seenMutex;
  std::multiset<std::string> seen;
  std::atomic<int> failures{0};
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&] {
      NotesInitThread();
      MQHANDLE q = 0;
      // The result is not checked here: after a failed open `q` stays 0, and the first read then
      // counts as a failure.
      MQOpen(name.c_str(), 0, &q);
      for (;;) {
        STATUS s;
        std::string m = get(q, &s, MQ_WAIT_FOR_MSG, 0);
        if (s == ERR_QUEUE_QUITTING) break;
        if (s != NOERROR) {
          ++failures;
          break;
        }
        // The lock is taken after the read and released at the end of each round, so no reader
        // holds it while it waits for a message.
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.insert(m);
      }
      MQClose(q, 0);
      NotesTermThread();
    });
  }
  for (int w = 0; w < kWriters; ++w) {
    // `w` is captured by value because the loop goes on changing it. It makes each text unique,
    // from "0:0" to "5:299".
    writers.emplace_back([&, w] {
      NotesInitThread();
      MQHANDLE q = 0;
      MQOpen(name.c_str(), 0, &q);
      for (int i = 0; i < kEach; ++i) {
        std::string m = std::to_string(w) + ":" + std::to_string(i);
        if (MQPut(q, 0, m.data(), static_cast<WORD>(m.size()), 0) != NOERROR) ++failures;
      }
      MQClose(q, 0);
      NotesTermThread();
    });
  }
  // The writers must finish before the quit is posted, as a put after it would be refused and
  // counted as a failure.
  for (auto& t : writers) t.join();
  MQHANDLE q = open(name);
  // A single quit ends all three readers, each once the queue has been drained.
  MQPutQuitMsg(q);
  for (auto& t : readers) t.join();
  EXPECT_EQ(MQClose(q, 0), NOERROR);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kEach));
  // The set drops duplicates. If it is as large as the multiset, and that holds 1800 entries, then
  // every message arrived exactly once.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size())
      << "no message twice";
}

}  // namespace
