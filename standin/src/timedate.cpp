// Time and date: constants, comparison, difference, increment, the date part, the current
// time and zone. The calendar and the zones are in time_calendar.cpp.
#include "nsf_store.h"
#include "standin.h"
#include "time_calendar.h"

#include <notesapi/timedate.h>

#include <cstdint>
#include <limits>

using standin::Call;
namespace cal = standin::timecal;

namespace standin {
namespace {

// The difference of the parts both values have, in hundredths of a second.
int64_t tickDifference(const TIMEDATE& a, const TIMEDATE& b) {
  int64_t d = 0;
  if (cal::hasDate(a) && cal::hasDate(b))
    d += (static_cast<int64_t>(cal::dayOf(a)) - cal::dayOf(b)) * cal::kTicksPerDay;
  if (cal::hasTime(a) && cal::hasTime(b))
    d += static_cast<int64_t>(a.Innards[0]) - static_cast<int64_t>(b.Innards[0]);
  return d;
}

}  // namespace
}  // namespace standin

void TimeConstant(WORD type, TIMEDATE* td) {
  Call call(__func__);
  call.arg("type", type).ptr("td", td);
  if (call.begin() || td == nullptr) return;
  switch (type) {
    case TIMEDATE_MINIMUM: *td = TIMEDATE{{0, 0}}; break;
    case TIMEDATE_MAXIMUM: *td = TIMEDATE{{cal::kTicksPerDay - 1, cal::kMaxDay}}; break;
    case TIMEDATE_WILDCARD: *td = TIMEDATE{{ALLDAY, ANYDAY}}; break;
    default: break;
  }
}

int TimeDateCompare(const TIMEDATE* t1, const TIMEDATE* t2) {
  Call call(__func__);
  call.ptr("t1", t1).ptr("t2", t2);
  if (call.begin() || t1 == nullptr || t2 == nullptr) return 0;
  if (cal::hasDate(*t1) && cal::hasDate(*t2) && cal::dayOf(*t1) != cal::dayOf(*t2))
    return cal::dayOf(*t1) < cal::dayOf(*t2) ? -1 : 1;
  if (cal::hasTime(*t1) && cal::hasTime(*t2) && t1->Innards[0] != t2->Innards[0])
    return t1->Innards[0] < t2->Innards[0] ? -1 : 1;
  return 0;
}

LONG TimeDateDifference(const TIMEDATE* t1, const TIMEDATE* t2) {
  Call call(__func__);
  call.ptr("t1", t1).ptr("t2", t2);
  if (call.begin() || t1 == nullptr || t2 == nullptr) return 0;
  const int64_t seconds = standin::tickDifference(*t1, *t2) / 100;
  constexpr int64_t kMax = std::numeric_limits<LONG>::max();
  constexpr int64_t kMin = std::numeric_limits<LONG>::min();
  return static_cast<LONG>(seconds > kMax ? kMax : (seconds < kMin ? kMin : seconds));
}

STATUS TimeDateIncrement(TIMEDATE* td, LONG interval) {
  Call call(__func__);
  call.ptr("td", td).arg("interval", interval);
  if (STATUS s = call.begin()) return s;
  if (td == nullptr) return ERR_INVALID_ARGUMENT;
  if (!cal::isInstant(*td)) return ERR_TIME_INVALID;
  auto moved = cal::timeDateOf(cal::ticksOf(*td) + interval, cal::zoneByteOf(*td));
  if (!moved) return ERR_TIME_RANGE;
  *td = *moved;
  return NOERROR;
}

DWORD TimeExtractDate(const TIMEDATE* td) {
  Call call(__func__);
  call.ptr("td", td);
  if (call.begin() || td == nullptr) return 0;
  return cal::hasDate(*td) ? cal::dayOf(*td) : ANYDAY;
}

void OSCurrentTIMEDATE(TIMEDATE* retTimeDate) {
  Call call(__func__);
  call.ptr("retTimeDate", retTimeDate);
  if (call.begin() || retTimeDate == nullptr) return;
  const TIMEDATE now = standin::clockTick();
  const int64_t ticks = cal::ticksOf(now);
  const cal::LocalOffset local = cal::localOffsetAt(ticks);
  const BYTE zone = cal::zoneByte({local.rawMinutesEast, local.dstMinutes != 0}).value_or(0);
  *retTimeDate = cal::timeDateOf(ticks, zone).value_or(now);
}

void OSCurrentTimeZone(int* retZone, int* retDST) {
  Call call(__func__);
  call.ptr("retZone", retZone).ptr("retDST", retDST);
  if (call.begin()) return;
  const cal::LocalOffset local = cal::localOffsetAt(cal::ticksOf(standin::clockTick()));
  if (retZone != nullptr) *retZone = cal::timeZoneOfMinutesEast(local.rawMinutesEast);
  if (retDST != nullptr) *retDST = local.dstMinutes != 0 ? 1 : 0;
}
