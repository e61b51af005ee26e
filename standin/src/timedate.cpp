// Time and date: constants, comparison, difference, increment, the date part, the current
// time and zone. The calendar and the zones are in time_calendar.cpp.
#include "nsf_store.h"
#include "standin.h"
#include "time_calendar.h"

#include <notesapi/timedate.h>

#include <cstdint>
#include <limits>
#include <optional>

using standin::Call;
namespace cal = standin::timecal;

namespace standin {
namespace {

// The difference of the parts both values have, in hundredths of a second.
int64_t tickDifference(const TIMEDATE& a, const TIMEDATE& b) {
  // A part that is a wildcard in either value adds nothing, so a date alone against a full value
  // counts whole days, and two values with no part in common differ by 0.
  int64_t d = 0;
  if (cal::hasDate(a) && cal::hasDate(b))
    d += (static_cast<int64_t>(cal::dayOf(a)) - cal::dayOf(b)) * cal::kTicksPerDay;
  if (cal::hasTime(a) && cal::hasTime(b))
    d += static_cast<int64_t>(a.Innards[0]) - static_cast<int64_t>(b.Innards[0]);
  return d;
}

// The fields of the instant `gm` shown in zone `z`; nothing when the local date falls
// outside years 1..9999.
std::optional<TIME> fieldsOf(const TIMEDATE& gm, const cal::Zone& z) {
  if (!cal::isInstant(gm)) return std::nullopt;
  // The day and the time of day are split after the shift, so the date moves with the zone: 02:00
  // GMT is tick 720000, and 300 minutes west takes off 1800000, giving 21:00 on the day before.
  const int64_t wall = cal::ticksOf(gm) + cal::wallOffsetMinutes(z) * cal::kTicksPerMinute;
  // Division and remainder round toward zero, so a negative count would give a wrong day and
  // negative time fields. This arises on day 0 west of GMT.
  if (wall < 0) return std::nullopt;
  const long day = static_cast<long>(wall / cal::kTicksPerDay);
  const cal::CivilDate date = cal::civilDate(day);
  if (!cal::validDate(date)) return std::nullopt;
  const auto ticks = static_cast<LONG>(wall % cal::kTicksPerDay);
  TIME t{};
  t.year = static_cast<LONG>(date.year);
  t.month = date.month;
  t.day = date.day;
  t.weekday = cal::weekday(day);
  // For example, tick 4530607 gives hour 12, minute 755 % 60 = 35, second 45306 % 60 = 6 and
  // hundredth 7.
  t.hour = ticks / 360000;
  t.minute = ticks / 6000 % 60;
  t.second = ticks / 100 % 60;
  t.hundredth = ticks % 100;
  t.dst = z.dst ? 1 : 0;
  t.zone = cal::timeZoneOfMinutesEast(z.standardMinutesEast);
  // showIn overwrites the caller's whole TIME with these fields, so the instant has to be carried
  // along.
  t.GM = gm;
  return t;
}

// Answers TRUE (failure) or FALSE, writing the converted fields only on success.
BOOL showIn(TIME* time, const cal::Zone& z) {
  const auto fields = fieldsOf(time->GM, z);
  if (!fields) return TRUE;
  *time = *fields;
  return FALSE;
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
    // An unknown type leaves the caller's value as it was.
    default: break;
  }
}

int TimeDateCompare(const TIMEDATE* t1, const TIMEDATE* t2) {
  Call call(__func__);
  call.ptr("t1", t1).ptr("t2", t2);
  if (call.begin() || t1 == nullptr || t2 == nullptr) return 0;
  // The day decides before the time, and the zone byte takes no part. A wildcard matches anything,
  // so a 0 is not transitive: a date alone equals both 10:00 and 11:00 of that day, which differ
  // from each other. Sorting mixed values by this result is therefore unreliable.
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
  // Part seconds are dropped toward zero: -150 hundredths gives -1.
  const int64_t seconds = standin::tickDifference(*t1, *t2) / 100;
  constexpr int64_t kMax = std::numeric_limits<LONG>::max();
  constexpr int64_t kMin = std::numeric_limits<LONG>::min();
  // A difference too large for LONG stops at its limit instead of wrapping.
  return static_cast<LONG>(seconds > kMax ? kMax : (seconds < kMin ? kMin : seconds));
}

STATUS TimeDateIncrement(TIMEDATE* td, LONG interval) {
  Call call(__func__);
  call.ptr("td", td).arg("interval", interval);
  if (STATUS s = call.begin()) return s;
  if (td == nullptr) return ERR_INVALID_ARGUMENT;
  if (!cal::isInstant(*td)) return ERR_TIME_INVALID;
  // The interval is in hundredths and carries over midnight: 23:59:59.50 plus 100 is tick 50 of
  // the next day. The zone byte is kept even when the move crosses a daylight saving change.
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
  // The zone byte labels the value without moving its instant; an offset that has no byte is
  // stored as GMT.
  const BYTE zone = cal::zoneByte({local.rawMinutesEast, local.dstMinutes != 0}).value_or(0);
  *retTimeDate = cal::timeDateOf(ticks, zone).value_or(now);
}

void OSCurrentTimeZone(int* retZone, int* retDST) {
  Call call(__func__);
  call.ptr("retZone", retZone).ptr("retDST", retDST);
  if (call.begin()) return;
  // Standard offset and daylight saving are reported apart, so New York in summer gives 5 and 1,
  // not 4.
  const cal::LocalOffset local = cal::localOffsetAt(cal::ticksOf(standin::clockTick()));
  if (retZone != nullptr) *retZone = cal::timeZoneOfMinutesEast(local.rawMinutesEast);
  if (retDST != nullptr) *retDST = local.dstMinutes != 0 ? 1 : 0;
}

BOOL TimeGMToLocal(TIME* time) {
  Call call(__func__);
  call.ptr("time", time);
  if (call.begin() || time == nullptr) return TRUE;
  // A wildcard must be refused before ticksOf would count it as a real day or time.
  if (!cal::isInstant(time->GM)) return TRUE;
  return standin::showIn(time, cal::localZoneAt(cal::ticksOf(time->GM)));
}

BOOL TimeGMToLocalZone(TIME* time) {
  Call call(__func__);
  call.ptr("time", time);
  if (call.begin() || time == nullptr) return TRUE;
  // Here zone and dst are inputs. The caller's dst flag is used as given, whatever the date.
  const auto east = cal::minutesEastOfTimeZone(time->zone);
  if (!east) return TRUE;
  return standin::showIn(time, {*east, time->dst != 0});
}

BOOL TimeLocalToGM(TIME* time) {
  Call call(__func__);
  call.ptr("time", time);
  if (call.begin() || time == nullptr) return TRUE;
  const cal::CivilDate date{time->year, time->month, time->day};
  const auto east = cal::minutesEastOfTimeZone(time->zone);
  // Out-of-range fields would otherwise carry silently into the next unit in the sum below, such
  // as minute 75 into the next hour. A leap second, 60, is refused too.
  if (!cal::validDate(date) || !east || time->hour < 0 || time->hour > 23 || time->minute < 0 ||
      time->minute > 59 || time->second < 0 || time->second > 59 || time->hundredth < 0 ||
      time->hundredth > 99)
    return TRUE;
  const cal::Zone zone{*east, time->dst != 0};
  const auto byte = cal::zoneByte(zone);
  const int64_t wall = static_cast<int64_t>(cal::julianDay(date)) * cal::kTicksPerDay +
                       time->hour * 360000 + time->minute * 6000 + time->second * 100 +
                       time->hundredth;
  // The reverse of fieldsOf: 21:00 in zone 5 without dst is 7560000 + 1800000 ticks, which is
  // 02:00 GMT the next day.
  const auto gm = cal::timeDateOf(wall - cal::wallOffsetMinutes(zone) * cal::kTicksPerMinute,
                                  byte.value_or(0));
  // The 0 above merely fills in for a missing zone byte; such a zone fails here, before GM is
  // touched.
  if (!byte || !gm) return TRUE;
  time->GM = *gm;
  return FALSE;
}
