// Message queues: named, process-wide, safe for any number of putting and waiting
// threads. A handle is a view on a queue; closing it wakes whoever waits through it.
#include "standin.h"

#include <notesapi/mq.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace standin {
namespace {

// Keeps named in-memory queues of byte strings, ordered by priority, and blocks readers on a
// condition variable until there is something to answer. A queue is created by name, then opened
// for a handle; every later call turns that handle back into a shared pointer through lookup and
// works under the queue's own lock. The registry's lock and a queue's lock are never held
// together. No call takes a name out of the registry, so a queue and its unread messages outlive
// its last handle.
struct Queue {
  // A quota of 0 becomes 65535, the largest a WORD holds, so MQGetCount can narrow the size
  // without loss.
  explicit Queue(WORD q) : quota(q != 0 ? q : 0xFFFF) {}
  const size_t quota;
  // The queue's own lock guards everything below; it is never held while calling
  // anything outside this file (the log, the call recorder, another table).
  std::mutex mutex;
  std::condition_variable arrived;  // a message, the quit message or a close
  // The greatest key comes first: A put at priority 1, then B and C at 5, are read as B, C, A.
  std::multimap<WORD, std::string, std::greater<WORD>> messages;  // equal keys keep order
  // Repeats what the handle table knows, so that a waiter can test for its own handle's closing
  // under the lock it sleeps on.
  std::set<MQHANDLE> openHandles;
  // Set once and never cleared: puts are refused from then on, while messages already queued can
  // still be read.
  bool quitPending = false;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Queue>, std::less<>> byName;
  // Closed handles are remembered so that their later use answers ERR_QUEUE_CLOSED
  // rather than ERR_INVALID_HANDLE; handles are never reused, so this only grows.
  std::set<MQHANDLE> closed;
};

Registry& registry() {
  // Never deleted, so calls made while the process is exiting still find it.
  static auto* r = new Registry;
  return *r;
}

HandleTable<std::shared_ptr<Queue>>& handles() {
  static auto* t = new HandleTable<std::shared_ptr<Queue>>("queue");
  return *t;
}

// The queue behind an open handle, or null with the status to answer.
std::shared_ptr<Queue> lookup(MQHANDLE h, STATUS* status) {
  std::shared_ptr<Queue> q;
  // Copying the pointer keeps the queue alive for the caller even if another thread closes the
  // handle meanwhile. On success *status is left untouched.
  if (handles().with(h, [&](std::shared_ptr<Queue>& entry) { q = entry; })) return q;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  *status = r.closed.count(h) != 0 ? ERR_QUEUE_CLOSED : ERR_INVALID_HANDLE;
  return nullptr;
}

}  // namespace
}  // namespace standin

using standin::Call;

STATUS MQCreate(const char* name, WORD quota, DWORD options) {
  Call call(__func__);
  call.text("name", name).arg("quota", quota).arg("options", options);
  if (STATUS s = call.begin()) return s;
  if (name == nullptr || name[0] == '\0') return ERR_INVALID_ARGUMENT;
  auto& r = standin::registry();
  // Held over both the test and the insertion, so two threads cannot create the same name.
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.byName.count(std::string_view(name)) != 0) return ERR_QUEUE_EXISTS;
  r.byName.emplace(name, std::make_shared<standin::Queue>(quota));
  return NOERROR;
}

STATUS MQOpen(const char* name, DWORD options, MQHANDLE* retQueue) {
  Call call(__func__);
  call.text("name", name).arg("options", options).ptr("retQueue", retQueue);
  if (STATUS s = call.begin()) return s;
  if (name == nullptr || retQueue == nullptr) return ERR_INVALID_ARGUMENT;
  std::shared_ptr<standin::Queue> q;
  {
    auto& r = standin::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(std::string_view(name));
    if (it == r.byName.end()) return ERR_QUEUE_NOT_FOUND;
    q = it->second;
  }
  // Joined to its queue before the caller learns the handle, so no use can miss it.
  MQHANDLE h = standin::handles().add(q);
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->openHandles.insert(h);
  }
  *retQueue = h;
  return NOERROR;
}

STATUS MQClose(MQHANDLE queue, DWORD options) {
  Call call(__func__);
  call.handle("queue", queue).arg("options", options);
  if (STATUS s = call.begin()) return s;
  std::optional<std::shared_ptr<standin::Queue>> q = standin::handles().take(queue);
  if (!q) {
    STATUS status = NOERROR;
    // Called for its status alone: it tells a handle closed earlier from one that is not known.
    standin::lookup(queue, &status);
    return status;
  }
  {
    auto& r = standin::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.closed.insert(queue);
  }
  {
    // Erasing under the queue's lock matters: otherwise a waiter could find its handle open, miss
    // the notification and sleep on.
    std::lock_guard<std::mutex> lock((*q)->mutex);
    (*q)->openHandles.erase(queue);
  }
  (*q)->arrived.notify_all();
  return NOERROR;
}

STATUS MQPut(MQHANDLE queue, WORD priority, const char* buffer, WORD length, DWORD options) {
  Call call(__func__);
  call.handle("queue", queue).arg("priority", priority).text("buffer", buffer, length)
      .arg("length", length).arg("options", options);
  if (STATUS s = call.begin()) return s;
  // A null buffer with length 0 is allowed and queues an empty message.
  if (buffer == nullptr && length != 0) return ERR_INVALID_ARGUMENT;
  STATUS status = NOERROR;
  std::shared_ptr<standin::Queue> q = standin::lookup(queue, &status);
  if (!q) return status;
  std::string message(buffer != nullptr ? buffer : "", length);
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    // The handle may have been closed between lookup and this lock, so it is tested again.
    if (q->openHandles.count(queue) == 0) return ERR_QUEUE_CLOSED;
    if (q->quitPending) return ERR_QUEUE_QUITTING;
    // A full queue refuses at once rather than waiting: with quota 2, a third put fails until a
    // message is read.
    if (q->messages.size() >= q->quota) return ERR_QUEUE_FULL;
    q->messages.emplace(priority, std::move(message));
  }
  q->arrived.notify_one();
  return NOERROR;
}

STATUS MQGet(MQHANDLE queue, char* buffer, WORD size, DWORD options, DWORD timeout,
             WORD* retLength) {
  Call call(__func__);
  call.handle("queue", queue).ptr("buffer", buffer).arg("size", size).arg("options", options)
      .arg("timeout", timeout).ptr("retLength", retLength);
  if (STATUS s = call.begin()) return s;
  if (buffer == nullptr && size != 0) return ERR_INVALID_ARGUMENT;
  STATUS status = NOERROR;
  std::shared_ptr<standin::Queue> q = standin::lookup(queue, &status);
  if (!q) return status;

  std::unique_lock<std::mutex> lock(q->mutex);
  auto ready = [&] {
    return !q->messages.empty() || q->quitPending || q->openHandles.count(queue) == 0;
  };
  // Without MQ_WAIT_FOR_MSG the timeout is ignored. With it, 0 waits without limit and other
  // values are milliseconds; the predicate is tested again after each wakeup.
  if (!ready() && (options & MQ_WAIT_FOR_MSG) != 0) {
    if (timeout == 0) {
      q->arrived.wait(lock, ready);
    } else {
      q->arrived.wait_for(lock, std::chrono::milliseconds(timeout), ready);
    }
  }
  // Tested before the messages, so a reader whose handle was closed takes none and leaves them for
  // other handles.
  if (q->openHandles.count(queue) == 0) return ERR_QUEUE_CLOSED;
  // Quit is reported only once the queue is empty, so readers drain it first.
  if (q->messages.empty()) {
    if (q->quitPending) return ERR_QUEUE_QUITTING;
    return (options & MQ_WAIT_FOR_MSG) != 0 ? ERR_QUEUE_TIMEOUT : ERR_QUEUE_EMPTY;
  }
  auto first = q->messages.begin();
  std::string message = std::move(first->second);
  q->messages.erase(first);
  lock.unlock();

  // The cast loses nothing, since MQPut takes the length as a WORD.
  WORD length = static_cast<WORD>(message.size());
  // Stored before the size test, so a caller whose buffer is too small still learns the length.
  if (retLength != nullptr) *retLength = length;
  if (message.size() > size) return ERR_QUEUE_MSG_TOO_BIG;
  if (length != 0) std::memcpy(buffer, message.data(), length);
  return NOERROR;
}

WORD MQGetCount(MQHANDLE queue) {
  Call call(__func__);
  call.handle("queue", queue);
  if (call.begin()) return 0;
  STATUS status = NOERROR;
  std::shared_ptr<standin::Queue> q = standin::lookup(queue, &status);
  // An unusable handle gives 0, the same answer as an empty queue.
  if (!q) return 0;
  std::lock_guard<std::mutex> lock(q->mutex);
  return static_cast<WORD>(q->messages.size());
}

BOOL MQIsQuitPending(MQHANDLE queue) {
  Call call(__func__);
  call.handle("queue", queue);
  if (call.begin()) return FALSE;
  STATUS status = NOERROR;
  std::shared_ptr<standin::Queue> q = standin::lookup(queue, &status);
  if (!q) return FALSE;
  std::lock_guard<std::mutex> lock(q->mutex);
  return q->quitPending ? TRUE : FALSE;
}

void MQPutQuitMsg(MQHANDLE queue) {
  Call call(__func__);
  call.handle("queue", queue);
  if (call.begin()) return;
  STATUS status = NOERROR;
  std::shared_ptr<standin::Queue> q = standin::lookup(queue, &status);
  if (!q) return;
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->quitPending = true;
  }
  // Wakes all waiters, since the quit state concerns each of them, whereas a new message serves
  // just one.
  q->arrived.notify_all();
}
