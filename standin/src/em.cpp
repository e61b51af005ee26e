// Extension Manager: handlers registered for the store's operations.
#include <notesapi/em.h>

#include <cstring>

#include "standin.h"

using standin::Call;

STATUS EMCreateRecursionID(WORD* retRecursionID) {
  Call call("EMCreateRecursionID");
  call.ptr("retRecursionID", retRecursionID);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS EMRegister(WORD eventId, DWORD flags, EMHANDLER handler, WORD recursionID,
                  HEMREGISTRATION* retRegistration) {
  Call call("EMRegister");
  call.arg("eventId", eventId)
      .arg("flags", flags)
      .ptr("handler", reinterpret_cast<const void*>(handler))
      .arg("recursionID", recursionID)
      .ptr("retRegistration", retRegistration);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS EMDeregister(HEMREGISTRATION registration) {
  Call call("EMDeregister");
  call.handle("registration", registration);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}
