// What the test control reads and sets (control.cpp) and the per-call helper acts on
// (call.cpp): recording, injected faults, recorded calls, the captured log and the
// handle kinds. Only those two files include this.
#ifndef STANDIN_SRC_CONTROL_STATE_H
#define STANDIN_SRC_CONTROL_STATE_H

#include <notesapi/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

class HandleKind;

struct Fault {
  int times;  // < 0: every call
  STATUS status;
  int skip = 0;  // calls that still go through before the first failure
};

struct Record {
  std::string function;
  std::string line;
};

// `mutex` guards everything but the two flags, which let a call skip the lock when
// nothing is recorded or injected.
struct ControlState {
  std::atomic<bool> recording{false};
  std::atomic<bool> anyFault{false};
  std::mutex mutex;
  std::map<std::string, Fault, std::less<>> faults;
  std::vector<Record> records;
  std::vector<std::string> logLines;
  std::vector<HandleKind*> kinds;
};

// Process-wide and never destroyed: JVM threads may still call in while static
// destructors run at exit.
ControlState& controlState();

}  // namespace standin

#endif
