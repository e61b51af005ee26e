// Extension Manager: handlers registered for the store's operations and called after
// each of them, on the thread that performed it.
#include "nsf_store.h"

#include <cstdarg>
#include <set>

using standin::Call;

namespace standin {
namespace {

struct Registration {
  WORD event;
  DWORD flags;
  EMHANDLER handler;
  WORD recursionID;
};

// Registrations are counted as "emregistration" until deregistered.
struct Registry {
  std::mutex mutex;
  std::map<HEMREGISTRATION, Registration> entries;  // in registration order (handles grow)
  HandleKind kind{"emregistration"};
  std::atomic<WORD> nextRecursionID{0};
};

Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

// The recursion IDs whose handlers are running on this thread: a handler is not called
// again for the operations it performs itself (or that any handler sharing its
// recursion ID performs), until it returns. Recursion ID 0 guards nothing.
thread_local std::multiset<WORD> running;

}  // namespace

void extensionEvent(WORD eid, STATUS status, ...) {
  std::vector<Registration> handlers;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& [h, reg] : r.entries)
      if (reg.event == eid && (reg.flags & EM_REG_AFTER) != 0) handlers.push_back(reg);
  }
  for (const Registration& reg : handlers) {
    if (reg.recursionID != 0 && running.count(reg.recursionID) != 0) continue;
    EMRECORD record{};
    record.EId = eid;
    record.Status = status;
    va_list args;
    va_start(args, status);
    va_copy(record.Ap, args);
    va_end(args);
    auto mark = running.end();
    if (reg.recursionID != 0) mark = running.insert(reg.recursionID);
    reg.handler(&record);  // its answer does not change the operation
    if (mark != running.end()) running.erase(mark);
    va_end(record.Ap);
  }
}

bool unannounced(STATUS begun) { return begun != NOERROR && threadGuard() != NOERROR; }

}  // namespace standin

using standin::registry;

STATUS EMCreateRecursionID(WORD* retRecursionID) {
  Call call(__func__);
  call.ptr("retRecursionID", retRecursionID);
  if (STATUS s = call.begin()) return s;
  if (retRecursionID == nullptr) return ERR_INVALID_ARGUMENT;
  WORD id;
  do {
    id = static_cast<WORD>(registry().nextRecursionID.fetch_add(1) + 1);
  } while (id == 0);
  *retRecursionID = id;
  return NOERROR;
}

// Any event number is accepted; only the operations listed in em.h announce themselves,
// and only to registrations with EM_REG_AFTER.
STATUS EMRegister(WORD eventId, DWORD flags, EMHANDLER handler, WORD recursionID,
                  HEMREGISTRATION* retRegistration) {
  Call call(__func__);
  call.arg("eventId", eventId)
      .arg("flags", flags)
      .ptr("handler", handler)
      .arg("recursionID", recursionID)
      .ptr("retRegistration", retRegistration);
  if (STATUS s = call.begin()) return s;
  if (handler == nullptr || retRegistration == nullptr) return ERR_INVALID_ARGUMENT;
  auto& r = registry();
  HEMREGISTRATION h = standin::nextHandle();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.entries[h] = standin::Registration{eventId, flags, handler, recursionID};
  }
  r.kind.opened();
  *retRegistration = h;
  return NOERROR;
}

// A handler already chosen for an operation running on another thread may still be
// called once after this returns.
STATUS EMDeregister(HEMREGISTRATION registration) {
  Call call(__func__);
  call.handle("registration", registration);
  if (STATUS s = call.begin()) return s;
  auto& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.entries.erase(registration) == 0) return ERR_INVALID_HANDLE;
  }
  r.kind.closed();
  return NOERROR;
}
