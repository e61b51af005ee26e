// The calendar behind the time and date family: TIMEDATE's parts, civil dates on the
// proleptic Gregorian calendar, the zone byte, and the configured local zone (ICU).
//
// A TIMEDATE is Innards[0] = hundredths of a second since midnight GMT (0..8639999),
// Innards[1] = the Julian day number (low 24 bits) with the zone byte above it. A part
// may be a wildcard instead: Innards[0] == ALLDAY (a date without a time), Innards[1] ==
// ANYDAY (a time without a date).
#ifndef STANDIN_SRC_TIME_CALENDAR_H
#define STANDIN_SRC_TIME_CALENDAR_H

#include <notesapi/types.h>
#include <notesapi/structs.h>

#include <cstdint>
#include <optional>

namespace standin::timecal {

constexpr DWORD kTicksPerDay = 8640000;    // hundredths of a second in a day
constexpr DWORD kWildcard = 0xFFFFFFFFu;   // ALLDAY as a time part, ANYDAY as a date part
constexpr DWORD kDayMask = 0x00FFFFFFu;    // the Julian day in Innards[1]
constexpr DWORD kMaxDay = kDayMask;
constexpr long kUnixEpochDay = 2440588;    // 1970-01-01
constexpr int kMinYear = 1;                // civil fields and texts cover years 1 to 9999
constexpr int kMaxYear = 9999;

inline bool hasDate(const TIMEDATE& t) { return t.Innards[1] != kWildcard; }
inline bool hasTime(const TIMEDATE& t) { return t.Innards[0] != kWildcard; }
inline DWORD dayOf(const TIMEDATE& t) { return t.Innards[1] & kDayMask; }
// A full value whose time part is a real time of day.
inline bool isInstant(const TIMEDATE& t) {
  return hasDate(t) && hasTime(t) && t.Innards[0] < kTicksPerDay;
}

// ---- Civil dates (proleptic Gregorian: no switch to the Julian calendar in 1582) ------

struct CivilDate {
  long year;
  int month;  // 1..12
  int day;    // 1..31
};

long julianDay(const CivilDate& d);
CivilDate civilDate(long julianDay);
bool validDate(const CivilDate& d);  // a real day, year kMinYear..kMaxYear
int weekday(long julianDay);         // 1 Sunday .. 7 Saturday

// ---- The zone byte (bits 24..31 of Innards[1]) ----------------------------------------
//
// bits 24..27  whole hours of the standard offset (0..15)
// bits 28..29  quarter hours of it (0..3)
// bit  30      set when the zone is east of GMT
// bit  31      set when daylight saving time is in effect
// A value without zone bits is GMT. TIME.zone carries the same standard offset as
// west-positive hours plus 100 per quarter hour: New York 5, Berlin -1, Kolkata -205,
// St. John's 203.

struct Zone {
  int standardMinutesEast = 0;  // a multiple of 15, at most 15:45 either way
  bool dst = false;             // daylight saving time in effect
};

// The byte for a zone; nothing when the offset is not whole quarter hours or too large.
std::optional<BYTE> zoneByte(const Zone& z);
Zone zoneOfByte(BYTE b);
inline BYTE zoneByteOf(const TIMEDATE& t) { return static_cast<BYTE>(t.Innards[1] >> 24); }

// TIME.zone <-> minutes east of GMT. Nothing for a value outside the encoding.
std::optional<int> minutesEastOfTimeZone(LONG zone);
LONG timeZoneOfMinutesEast(int minutesEast);

// The nearest whole quarter hour (local mean times before standard time had seconds).
int roundToQuarterHour(int minutesEast);

// ---- Instants -------------------------------------------------------------------------

// Hundredths of a second since Julian day 0 at midnight GMT.
inline int64_t ticksOf(const TIMEDATE& t) {
  return static_cast<int64_t>(dayOf(t)) * kTicksPerDay + t.Innards[0];
}
// The TIMEDATE of `ticks` (0 .. kMaxDay days) with zone byte `zone`; nothing out of range.
std::optional<TIMEDATE> timeDateOf(int64_t ticks, BYTE zone);
// Milliseconds since 1970 (ICU's UDate) of a tick count, and back (floor).
double udateOf(int64_t ticks);
int64_t ticksOfUdate(double udate);

// ---- The configured local zone ---------------------------------------------------------
//
// The setting StandinTimeZone names an IANA zone (default UTC); an unknown name is logged
// once and read as UTC. Offsets come from ICU's zone data.

struct LocalOffset {
  int rawMinutesEast;  // standard offset, rounded to a quarter hour
  int dstMinutes;      // daylight saving amount in effect (0 outside it)
};

// The local zone's offsets at the instant `ticks`.
LocalOffset localOffsetAt(int64_t ticks);
// The local zone's offsets for the local wall time `wallTicks` (a wall time that occurs
// twice is read as its first occurrence, one skipped by a change as if the change had
// not happened yet, i.e. with the offsets before it).
LocalOffset localOffsetForWallTime(int64_t wallTicks);
// The daylight saving amount of the local zone in minutes: its usual amount, or 60 for
// a zone that observes none. What a dst flag adds to a standard offset.
int localDstMinutes();

// The local zone at the instant `ticks`, and the offset from GMT to the wall time of a
// zone: its standard offset plus the local daylight saving amount when dst is set. Every
// conversion uses these two, so GMT -> local -> GMT comes back exactly.
Zone localZoneAt(int64_t ticks);
int wallOffsetMinutes(const Zone& z);
constexpr int64_t kTicksPerMinute = 6000;

}  // namespace standin::timecal

#endif
