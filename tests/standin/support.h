// Shared fixtures of the stand-in tests.
#ifndef TESTS_STANDIN_SUPPORT_H
#define TESTS_STANDIN_SUPPORT_H

#include <notesapi/errors.h>
#include <notesapi/os.h>
#include <notesapi/standin_control.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <queue>
#include <string>
#include <thread>

namespace standin_test {

// The platform library's file name, as OSLoadLibrary takes it.
#ifdef _WIN32
constexpr const char* kPlatformLibrary = "nnotes.dll";
#else
constexpr const char* kPlatformLibrary = "libnotes.so";
#endif

// A path as the platform library hands it out: '\' separators on Windows.
inline std::string nativePath(std::string path) {
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

// Reads one of the control API's texts whole.
template <class F>
std::string readText(F&& read) {
  std::string text(read(nullptr, 0), '\0');
  read(text.data(), text.size() + 1);
  return text;
}

inline std::string calls(const char* function = nullptr) {
  return readText([&](char* b, size_t n) { return StandinCalls(function, b, n); });
}

inline std::map<std::string, long> openHandles() {
  std::string text = readText([](char* b, size_t n) { return StandinOpenHandles(b, n); });
  std::map<std::string, long> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    size_t eq = line.find('=');
    out[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
    start = end + 1;
  }
  return out;
}

inline long openCount(const char* kind) {
  auto all = openHandles();
  auto it = all.find(kind);
  return it == all.end() ? 0 : it->second;
}

// Stops the runtime however deeply it is nested.
inline void stopRuntime() {
  for (int i = 0; i < 100 && StandinRuntimeStarted(); ++i) NotesTerm();
}

// Each test starts from a stopped runtime and a clean control state.
class Stopped : public ::testing::Test {
 protected:
  void SetUp() override {
    stopRuntime();
    StandinReset();
  }
  void TearDown() override {
    StandinReset();
    stopRuntime();
  }
};

// Each test runs with the runtime started by the main test thread.
class Started : public Stopped {
 protected:
  void SetUp() override {
    Stopped::SetUp();
    ASSERT_EQ(NotesInit(), NOERROR);
  }
};

// One long-lived thread that runs what it is given, so a test can make several calls
// from the same foreign thread.
class Worker {
 public:
  Worker() : thread_([this] { loop(); }) {}
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  template <class F>
  auto run(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push([&task] { task(); });
    }
    cv_.notify_one();
    return result.get();
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return done_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::queue<std::function<void()>> tasks_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace standin_test

#endif
