/*
 * Converts between calendar dates, time zones and the tick counts behind TIMEDATE. Dates pass
 * through a Julian day number, and ticks are hundredths of a second counted from the start of
 * Julian day 0, so dividing by kTicksPerDay separates the day from the time of day. Zones are held
 * as standard minutes east with daylight saving as a separate flag; the packed byte and TIME.zone
 * are translated to and from that form.
 */
#include "time_calendar.h"

#include "standin.h"

#include <cmath>
#include <cstdlib>

namespace standin::timecal {

namespace {

constexpr int64_t kMillisPerTick = 10;

// Rounds towards minus infinity where C++ division rounds towards zero: -1 by 400 gives -1, not 0.
// Dates before year 0 would otherwise land in the wrong 400-year era.
long floorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Days from civil (Howard Hinnant's algorithm), shifted from 1970-01-01 to the Julian day.
long julianDay(const CivilDate& d) {
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = floorDiv(y, 400);
  const long yoe = y - era * 400;
  const long mp = (d.month + 9) % 12;  // March is 0
  // Counting from March puts the leap day last, so the month lengths follow one formula: April (mp
  // 1) starts after 31 days, May (mp 2) after 61.
  const long doy = (153 * mp + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

CivilDate civilDate(long jd) {
  const long z = jd - kUnixEpochDay + 719468;
  const long era = floorDiv(z, 146097);
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool validDate(const CivilDate& d) {
  if (d.year < kMinYear || d.year > kMaxYear || d.month < 1 || d.month > 12 || d.day < 1)
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int last = d.month == 2 && leap ? 29 : kDays[d.month - 1];
  return d.day <= last;
}

// Julian day 0 was a Monday.
int weekday(long jd) { return static_cast<int>((jd + 1) % 7) + 1; }

// Bits 0-3 hold hours, bits 4-5 quarter hours, 0x40 marks east and 0x80 daylight saving. For 330
// minutes east that is 5 | 0x20 | 0x40 = 0x65. Offsets that are not whole quarters have no byte.
std::optional<BYTE> zoneByte(const Zone& z) {
  const int minutes = std::abs(z.standardMinutesEast);
  if (minutes % 15 != 0 || minutes > 15 * 60 + 45) return std::nullopt;
  BYTE b = static_cast<BYTE>((minutes / 60) | ((minutes % 60 / 15) << 4));
  if (z.standardMinutesEast > 0) b |= 0x40;
  if (z.dst) b |= 0x80;
  return b;
}

Zone zoneOfByte(BYTE b) {
  const int minutes = (b & 0x0F) * 60 + ((b >> 4) & 0x03) * 15;
  return {(b & 0x40) ? minutes : -minutes, (b & 0x80) != 0};
}

std::optional<int> minutesEastOfTimeZone(LONG zone) {
  const long magnitude = std::labs(static_cast<long>(zone));
  const long hours = magnitude % 100;
  // Quarter hours sit in the hundreds: -205 is 5 hours and 2 quarters, giving 330 minutes east.
  const long quarters = magnitude / 100;
  if (hours > 15 || quarters > 3) return std::nullopt;
  const int minutes = static_cast<int>(hours * 60 + quarters * 15);
  return zone > 0 ? -minutes : minutes;  // TIME.zone counts west
}

LONG timeZoneOfMinutesEast(int minutesEast) {
  const int minutes = std::abs(minutesEast);
  const LONG magnitude = minutes / 60 + 100 * (minutes % 60 / 15);
  return minutesEast > 0 ? -magnitude : magnitude;
}

int roundToQuarterHour(int minutesEast) {
  return static_cast<int>(std::lround(minutesEast / 15.0)) * 15;
}

std::optional<TIMEDATE> timeDateOf(int64_t ticks, BYTE zone) {
  if (ticks < 0 || ticks / kTicksPerDay > kMaxDay) return std::nullopt;
  TIMEDATE t;
  t.Innards[0] = static_cast<DWORD>(ticks % kTicksPerDay);
  t.Innards[1] = static_cast<DWORD>(ticks / kTicksPerDay) | (static_cast<DWORD>(zone) << 24);
  return t;
}

double udateOf(int64_t ticks) {
  return static_cast<double>((ticks - static_cast<int64_t>(kUnixEpochDay) * kTicksPerDay) *
                             kMillisPerTick);
}

int64_t ticksOfUdate(double udate) {
  // Floor keeps moments before 1970 in order: -5 ms becomes tick -1, where truncation would give
  // 0.
  return static_cast<int64_t>(std::floor(udate / kMillisPerTick)) +
         static_cast<int64_t>(kUnixEpochDay) * kTicksPerDay;
}

Zone localZoneAt(int64_t ticks) {
  const LocalOffset o = localOffsetAt(ticks);
  return {o.rawMinutesEast, o.dstMinutes != 0};
}

int wallOffsetMinutes(const Zone& z) {
  return z.standardMinutesEast + (z.dst ? localDstMinutes() : 0);
}

}  // namespace standin::timecal
