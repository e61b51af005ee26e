// Time and date: the special values, comparison, difference and increment across day and
// year ends, the current time and zone from the configured IANA zone.
#include "support.h"

#include <notesapi/timedate.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

using namespace standin_test;

namespace {

// Julian day numbers fill the low 24 bits of a TIMEDATE's day word; the tables below derive
// neighbouring dates by adding to or subtracting from this one.
constexpr DWORD kDay2000 = 2451545;  // 2000-01-01
// A day has 24 * 360000 = 8640000 hundredths, counted from 0, so 8640000 itself is already out of
// range as a time of day.
constexpr DWORD kLastTick = 8639999;  // 23:59:59.99

// Ticks go into Innards[0] and the day into Innards[1]. The day's top byte carries zone and
// daylight bits, so a zoned value is built by OR-ing them into day.
TIMEDATE td(DWORD ticks, DWORD day) { return TIMEDATE{{ticks, day}}; }

// Compares both raw words, zone byte included. That is stricter than TimeDateCompare, which calls
// two values equal when only their zone bits differ.
bool same(const TIMEDATE& a, const TIMEDATE& b) {
  return a.Innards[0] == b.Innards[0] && a.Innards[1] == b.Innards[1];
}

// Prints the day word first, so the zone byte leads the text. The result takes 19 characters and a
// terminator, which fits the buffer.
std::string show(const TIMEDATE& t) {
  char out[32];
  std::snprintf(out, sizeof out, "[%08X %08X]", t.Innards[1], t.Innards[0]);
  return out;
}

class TimeTest : public Started {
 protected:
  // Clears the zone before the inherited teardown resets the control state and stops the runtime,
  // so a zone chosen by one test does not reach the next.
  void TearDown() override {
    StandinSetSetting("StandinTimeZone", nullptr);
    Started::TearDown();
  }
};

// ---- The special values, and what each function answers for them ----------------------

TEST_F(TimeTest, ConstantsAreTheDocumentedValues) {
  struct Case {
    WORD type;
    TIMEDATE expected;
  } cases[] = {
      {TIMEDATE_MINIMUM, td(0, 0)},
      {TIMEDATE_MAXIMUM, td(kLastTick, 0x00FFFFFF)},
      {TIMEDATE_WILDCARD, td(ALLDAY, ANYDAY)},
  };
  for (const Case& c : cases) {
    // Starts from a value that matches no expected constant, so a call that wrote nothing would
    // fail the comparison.
    TIMEDATE t = td(123, 456);
    TimeConstant(c.type, &t);
    EXPECT_TRUE(same(t, c.expected)) << c.type << ": " << show(t);
  }
  TIMEDATE t = td(123, 456);
  TimeConstant(3, &t);  // unknown type
  EXPECT_TRUE(same(t, td(123, 456)));
  TimeConstant(TIMEDATE_MINIMUM, nullptr);  // nothing to write, no crash
}

// One pair with its expected answers: compare is the sign of a against b, difference is a minus b
// in whole seconds.
struct SpecialCase {
  const char* name;
  TIMEDATE a, b;
  int compare;
  LONG difference;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in failures instead
// of a dump of the struct's bytes.
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

const TIMEDATE kFull = td(360000, kDay2000);  // 2000-01-01 01:00 GMT
// A wildcard half on either side takes that half out of both answers. "Time only, later" ignores
// the day and gives (720000 - 360000) / 100 = 3600 seconds. Differences too large for a LONG stop
// at its limits, and fractions are cut towards zero: 199 ticks give 1, -199 give -1. The last row
// is 2 * 8640000 - 100 ticks, which is 172799 seconds.
const SpecialCase kSpecialCases[] = {
    {"minimum before maximum", td(0, 0), td(kLastTick, 0x00FFFFFF), -1, INT32_MIN},
    {"maximum after minimum", td(kLastTick, 0x00FFFFFF), td(0, 0), 1, INT32_MAX},
    {"wildcard equals anything", td(ALLDAY, ANYDAY), kFull, 0, 0},
    {"anything equals wildcard", kFull, td(ALLDAY, ANYDAY), 0, 0},
    {"date only, same day", td(ALLDAY, kDay2000), kFull, 0, 0},
    {"date only, next day", td(ALLDAY, kDay2000 + 1), kFull, 1, 86400},
    {"time only, later", td(720000, ANYDAY), kFull, 1, 3600},
    {"time only against date only", td(720000, ANYDAY), td(ALLDAY, kDay2000 + 5), 0, 0},
    {"zone bits do not decide", td(360000, kDay2000 | 0xC5000000u), td(360000, kDay2000), 0, 0},
    {"hundredths are truncated", td(199, kDay2000), td(0, kDay2000), 1, 1},
    {"negative stays negative", td(0, kDay2000), td(199, kDay2000), -1, -1},
    {"whole days and a time", td(100, kDay2000 + 2), td(200, kDay2000), 1, 2 * 86400 - 1},
};

// Deriving from TimeTest gives each row its own runtime start and teardown; WithParamInterface
// supplies the row through GetParam.
class SpecialValues : public TimeTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialValues, CompareAndDifference) {
  const SpecialCase& c = GetParam();
  EXPECT_EQ(TimeDateCompare(&c.a, &c.b), c.compare);
  EXPECT_EQ(TimeDateDifference(&c.a, &c.b), c.difference);
}

// Binds the table to the test above; without an instantiation the TEST_P has no rows to run.
INSTANTIATE_TEST_SUITE_P(Table, SpecialValues, ::testing::ValuesIn(kSpecialCases));

// The day comes back as its low 24 bits, so the zone byte 0x65 disappears. A wildcard date must
// still come back as ANYDAY, which keeps it recognisable to the caller.
TEST_F(TimeTest, ExtractDateDropsTheZoneByte) {
  TIMEDATE zoned = td(5, kDay2000 | 0x65000000u);
  EXPECT_EQ(TimeExtractDate(&zoned), kDay2000);
  TIMEDATE timeOnly = td(5, ANYDAY);
  EXPECT_EQ(TimeExtractDate(&timeOnly), ANYDAY);
  TIMEDATE max;
  TimeConstant(TIMEDATE_MAXIMUM, &max);
  EXPECT_EQ(TimeExtractDate(&max), 0x00FFFFFFu);
}

// ---- Increment -------------------------------------------------------------------------

struct IncrementCase {
  const char* name;
  TIMEDATE from;
  // Signed hundredths of a second: 8640000 moves one day forward, -1 moves one tick back.
  LONG interval;
  TIMEDATE to;
};

void PrintTo(const IncrementCase& c, std::ostream* os) { *os << c.name; }

// 1999-12-31 is Julian day 2451544; 2000-02-28 2451603, 2000-02-29 2451604;
// 1582-10-04 (proleptic Gregorian) 2299150; year 1, January 1: 1721426.
const IncrementCase kIncrements[] = {
    {"one hundredth across midnight", td(kLastTick, kDay2000), 1, td(0, kDay2000 + 1)},
    {"back across midnight", td(0, kDay2000), -1, td(kLastTick, kDay2000 - 1)},
    {"into the new year", td(kLastTick, 2451544), 1, td(0, 2451545)},
    {"a leap day", td(0, 2451603), 8640000, td(0, 2451604)},
    {"back across 1582", td(100, 2299161), -11 * 8640000, td(100, 2299150)},
    {"back to year 1", td(0, 1721427), -8640000, td(0, 1721426)},
    {"the largest step", td(0, kDay2000), INT32_MAX, td(2147483647 % 8640000, kDay2000 + 248)},
    {"the largest step back", td(0, kDay2000), INT32_MIN,
     td(8640000 - 2147483648LL % 8640000, kDay2000 - 249)},
    {"zone byte kept", td(kLastTick, kDay2000 | 0xC5000000u), 2, td(1, (kDay2000 + 1) | 0xC5000000u)},
    {"nothing added", td(42, kDay2000), 0, td(42, kDay2000)},
    {"up to the maximum", td(kLastTick - 1, 0x00FFFFFF), 1, td(kLastTick, 0x00FFFFFF)},
};

class Increment : public TimeTest, public ::testing::WithParamInterface<IncrementCase> {};

TEST_P(Increment, CarriesAcrossDaysAndYears) {
  const IncrementCase& c = GetParam();
  TIMEDATE t = c.from;
  // Whole days carry into the day word and the rest stays in the ticks. INT32_MAX is 248 days and
  // 4763647 ticks. INT32_MIN is 248 days and 4763648 ticks backwards, so from midnight it borrows
  // one more day and ends 249 days earlier at tick 3876352.
  ASSERT_EQ(TimeDateIncrement(&t, c.interval), NOERROR);
  // Comparing raw words also checks that the zone byte 0xC5 survives the carry into the next day.
  EXPECT_TRUE(same(t, c.to)) << show(t) << " expected " << show(c.to);
  // The difference undoes it, in whole seconds.
  EXPECT_EQ(TimeDateDifference(&t, &c.from), c.interval / 100);
}

INSTANTIATE_TEST_SUITE_P(Table, Increment, ::testing::ValuesIn(kIncrements));

TEST_F(TimeTest, IncrementRefusalsLeaveTheValueUntouched) {
  struct Case {
    const char* name;
    TIMEDATE from;
    LONG interval;
    // ERR_TIME_RANGE is for a complete value whose result would leave the span from minimum to
    // maximum. ERR_TIME_INVALID is for a start that names no single instant: a wildcard half or
    // ticks past the end of the day.
    STATUS status;
  } cases[] = {
      {"below the minimum", td(0, 0), -1, ERR_TIME_RANGE},
      {"past the maximum", td(kLastTick, 0x00FFFFFF), 1, ERR_TIME_RANGE},
      {"wildcard", td(ALLDAY, ANYDAY), 1, ERR_TIME_INVALID},
      {"date only", td(ALLDAY, kDay2000), 8640000, ERR_TIME_INVALID},
      {"time only", td(100, ANYDAY), 1, ERR_TIME_INVALID},
      {"time of day out of range", td(8640000, kDay2000), 1, ERR_TIME_INVALID},
  };
  for (const Case& c : cases) {
    // Works on a copy, so the table row remains as the reference for the untouched check.
    TIMEDATE t = c.from;
    EXPECT_EQ(TimeDateIncrement(&t, c.interval), c.status) << c.name;
    EXPECT_TRUE(same(t, c.from)) << c.name << ": " << show(t);
  }
  EXPECT_EQ(TimeDateIncrement(nullptr, 1), ERR_INVALID_ARGUMENT);
  TIMEDATE t = kFull;
  // Makes the next TimeDateIncrement return 0x4444. The start value is a valid one, so the refusal
  // can only come from the injected failure.
  StandinFail("TimeDateIncrement", 1, 0x4444);
  EXPECT_EQ(TimeDateIncrement(&t, 1), 0x4444);
  EXPECT_TRUE(same(t, kFull));
}

// ---- The local zone --------------------------------------------------------------------

int64_t nowTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // 2440588 is the Julian day of 1970-01-01, and ms / 10 turns milliseconds into ticks. The total
  // is about 2.1e13, hence the 64-bit arithmetic.
  return 2440588LL * 8640000 + ms / 10;
}

TEST_F(TimeTest, CurrentZoneFollowsTheSetting) {
  struct Case {
    const char* zone;
    // Positive is west of Greenwich. The last two digits are hours and the hundreds are quarter
    // hours, with one sign for both: -205 is 5 hours and 2 quarters east, or +5:30.
    int expectedZone;
    // The same offset packed into bits: 0x40 marks east, bits 4 and 5 hold the quarter hours and
    // the low four bits the hours. 0x78 is east, 3 quarters and 8 hours, or +8:45. The top bit is
    // the daylight flag, checked separately.
    BYTE zoneByte;  // of OSCurrentTIMEDATE
  } cases[] = {
      {nullptr, 0, 0x00},                   // default: UTC
      {"UTC", 0, 0x00},
      {"Etc/GMT+5", 5, 0x05},               // five hours west, no daylight saving
      {"Asia/Tokyo", -9, 0x49},
      {"Asia/Kolkata", -205, 0x65},         // 5:30 east: two quarter hours
      {"Australia/Eucla", -308, 0x78},      // 8:45 east
      {"America/St_Johns", 203, 0x23},      // 3:30 west, standard offset (DST bit aside)
  };
  for (const Case& c : cases) {
    // The default row has a null zone, which cannot be printed as a string, so the trace names it
    // in words.
    SCOPED_TRACE(c.zone != nullptr ? c.zone : "(default)");
    StandinSetSetting("StandinTimeZone", c.zone);
    // 99 is no answer in the table, so an output the call leaves unwritten shows up as a mismatch.
    int zone = 99, dst = 99;
    OSCurrentTimeZone(&zone, &dst);
    EXPECT_EQ(zone, c.expectedZone);
    TIMEDATE now{};
    // Two clock readings enclose the call, so the value can be checked against a range instead of
    // an exact time.
    const int64_t before = nowTicks();
    OSCurrentTIMEDATE(&now);
    const int64_t after = nowTicks();
    // The shift binds tighter than the mask. 0x7F drops the daylight bit, which the next check
    // compares with the dst just reported by OSCurrentTimeZone.
    EXPECT_EQ(now.Innards[1] >> 24 & 0x7F, c.zoneByte);
    EXPECT_EQ(now.Innards[1] >> 31, static_cast<DWORD>(dst));
    // Widened before multiplying, since a day number times 8640000 overflows 32 bits. The result
    // is held against the UTC clock in every zone: the stored instant is GMT, and the setting
    // shows only in the zone byte.
    const int64_t ticks = int64_t{now.Innards[1] & 0x00FFFFFF} * 8640000 + now.Innards[0];
    EXPECT_GE(ticks, before - 1);
    EXPECT_LE(ticks, after + 100);  // the stand-in clock may run a tick ahead
  }
  OSCurrentTimeZone(nullptr, nullptr);  // both skipped
}

TEST_F(TimeTest, UnknownZoneIsLoggedAndReadAsUtc) {
  StandinSetSetting("StandinTimeZone", "Mars/Olympus_Mons");
  // Both start away from 0, so the zeros expected below must have been written by the call. The
  // log is then the place where the fallback to UTC can be told from a real UTC setting.
  int zone = 99, dst = 99;
  OSCurrentTimeZone(&zone, &dst);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(dst, 0);
  std::string log = readText([](char* b, size_t n) { return StandinLog(b, n); });
  EXPECT_NE(log.find("\"Mars/Olympus_Mons\" is unknown"), std::string::npos) << log;
}

// These functions return no status, so an output that keeps its old value is the sign of a refused
// call. Each output is therefore preset to a value the function would not produce here.
TEST_F(TimeTest, RefusedCallsWriteNothing) {
  StandinFail("OSCurrentTIMEDATE", 1, 0x4444);
  TIMEDATE t = td(7, 7);
  OSCurrentTIMEDATE(&t);
  EXPECT_TRUE(same(t, td(7, 7)));
  StandinFail("TimeConstant", 1, 0x4444);
  TimeConstant(TIMEDATE_MAXIMUM, &t);
  EXPECT_TRUE(same(t, td(7, 7)));
  StandinFail("OSCurrentTimeZone", 1, 0x4444);
  int zone = 42, dst = 42;
  OSCurrentTimeZone(&zone, &dst);
  EXPECT_EQ(zone, 42);
  EXPECT_EQ(dst, 42);
}

// ---- Civil dates: proleptic Gregorian through TIME -------------------------------------

TIME fields(LONG year, LONG month, LONG day, LONG hour = 0, LONG minute = 0, LONG second = 0,
            LONG hundredth = 0, LONG zone = 0, LONG dst = 0) {
  // Value-initialised, so GM and weekday, which have no parameter here, start at zero. Nothing is
  // range-checked, which lets the refusal tests build impossible dates.
  TIME t{};
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.hundredth = hundredth;
  t.zone = zone;
  t.dst = dst;
  return t;
}

struct CivilCase {
  const char* name;
  LONG year, month, day;
  DWORD julianDay;
  // 1 is Sunday and 7 is Saturday. The rows fit (julianDay + 1) % 7 + 1: 2451545 gives 7, a
  // Saturday.
  LONG weekday;
};

void PrintTo(const CivilCase& c, std::ostream* os) { *os << c.name; }

// The Gregorian rules run backwards without a break: 1582-10-14 is day 2299160, just one before
// 1582-10-15, with no ten-day jump.
const CivilCase kCivil[] = {
    {"2000-01-01", 2000, 1, 1, 2451545, 7},
    {"1970-01-01", 1970, 1, 1, 2440588, 5},
    {"first Gregorian day 1582-10-15", 1582, 10, 15, 2299161, 6},
    {"1582-10-14, no Julian switch", 1582, 10, 14, 2299160, 5},
    {"1582-10-04", 1582, 10, 4, 2299150, 2},
    {"year 1", 1, 1, 1, 1721426, 2},
    {"1600-02-29, a 400-year leap day", 1600, 2, 29, 2305507, 3},
    {"2024-02-29", 2024, 2, 29, 2460370, 5},
    {"9999-12-31", 9999, 12, 31, 5373484, 6},
};

class Civil : public TimeTest, public ::testing::WithParamInterface<CivilCase> {};

TEST_P(Civil, DateAndJulianDayBothWays) {
  const CivilCase& c = GetParam();
  TIME t = fields(c.year, c.month, c.day, 13, 14, 15, 16);
  // FALSE means success. Zone and dst are 0 here, so the wall time is GMT and passes into GM
  // unshifted: 13:14:15.16 becomes tick 4765516.
  ASSERT_EQ(TimeLocalToGM(&t), FALSE);
  EXPECT_EQ(TimeExtractDate(&t.GM), c.julianDay);
  EXPECT_EQ(t.GM.Innards[0], 13u * 360000 + 14 * 6000 + 15 * 100 + 16);

  // A fresh struct, so the calendar fields can come only from GM. Its zone and dst of 0 are inputs
  // too: TimeGMToLocalZone converts to the zone found in the struct, here GMT.
  TIME back{};
  back.GM = t.GM;
  ASSERT_EQ(TimeGMToLocalZone(&back), FALSE);
  EXPECT_EQ(back.year, c.year);
  EXPECT_EQ(back.month, c.month);
  EXPECT_EQ(back.day, c.day);
  EXPECT_EQ(back.weekday, c.weekday);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 14);
  EXPECT_EQ(back.second, 15);
  EXPECT_EQ(back.hundredth, 16);
}

INSTANTIATE_TEST_SUITE_P(Table, Civil, ::testing::ValuesIn(kCivil));

// Increments seen as calendar dates: month, year and leap-day carries, across 1582.
TEST_F(TimeTest, IncrementsLandOnTheRightCalendarDay) {
  struct Case {
    TIME from;
    // Hundredths of a second, so 100 * 3600 is one hour. The row with -1 steps from midnight to
    // 23:59:59.99 and so expects hour 23 of the day before.
    LONG interval;
    LONG year, month, day, hour;
  } cases[] = {
      {fields(2024, 1, 31, 23), 100 * 3600, 2024, 2, 1, 0},
      {fields(2024, 2, 28, 12), 8640000, 2024, 2, 29, 12},
      {fields(2023, 2, 28, 12), 8640000, 2023, 3, 1, 12},
      {fields(1999, 12, 31, 23), 100 * 3600, 2000, 1, 1, 0},
      {fields(2000, 1, 1, 0), -1, 1999, 12, 31, 23},
      {fields(1582, 10, 15, 0), -8640000, 1582, 10, 14, 0},
      {fields(1, 1, 2, 0), -8640000, 1, 1, 1, 0},
      {fields(2024, 3, 1, 0), -8640000, 2024, 2, 29, 0},
  };
  // Not const, because TimeLocalToGM writes its result into the GM member of the row itself.
  for (Case& c : cases) {
    ASSERT_EQ(TimeLocalToGM(&c.from), FALSE);
    TIMEDATE t = c.from.GM;
    ASSERT_EQ(TimeDateIncrement(&t, c.interval), NOERROR);
    TIME shown{};
    shown.GM = t;
    ASSERT_EQ(TimeGMToLocalZone(&shown), FALSE);
    EXPECT_EQ(shown.year, c.year) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    EXPECT_EQ(shown.month, c.month);
    EXPECT_EQ(shown.day, c.day);
    EXPECT_EQ(shown.hour, c.hour);
  }
}

TEST_F(TimeTest, ImpossibleFieldsAreRefusedNotMoved) {
  struct Case {
    // Values just outside a limit must be rejected, not normalised: April 31 does not become May
    // 1. 1900 has no leap day, being divisible by 100 but not by 400. In the zone field, quarter
    // hours run from 0 to 3, so 400 is refused even though it would add up to one hour.
    const char* name;
    TIME t;
  } cases[] = {
      {"1900-02-29", fields(1900, 2, 29)},       {"2023-02-29", fields(2023, 2, 29)},
      {"April 31", fields(2025, 4, 31)},         {"month 13", fields(2025, 13, 1)},
      {"month 0", fields(2025, 0, 1)},           {"day 0", fields(2025, 1, 0)},
      {"hour 24", fields(2025, 1, 1, 24)},       {"minute 60", fields(2025, 1, 1, 0, 60)},
      {"second 60", fields(2025, 1, 1, 0, 0, 60)}, {"hundredth 100", fields(2025, 1, 1, 0, 0, 0, 100)},
      {"negative hour", fields(2025, 1, 1, -1)}, {"year 0", fields(0, 1, 1)},
      {"year 10000", fields(10000, 1, 1)},       {"zone of 16 hours", fields(2025, 1, 1, 0, 0, 0, 0, 16)},
      {"four quarter hours", fields(2025, 1, 1, 0, 0, 0, 0, 400)},
  };
  for (Case& c : cases) {
    // A marker that must survive, showing that a refused conversion leaves GM alone.
    c.t.GM = td(77, 88);
    EXPECT_EQ(TimeLocalToGM(&c.t), TRUE) << c.name;
    EXPECT_TRUE(same(c.t.GM, td(77, 88))) << c.name;
  }
}

TEST_F(TimeTest, SpecialValuesHaveNoLocalTime) {
  TIMEDATE max;
  TimeConstant(TIMEDATE_MAXIMUM, &max);
  // Values with a wildcard half, days outside the years 1 to 9999, and ticks past the end of the
  // day. The minimum's day 0 lies before 1721426, the first day of year 1; the maximum lies after
  // 5373484, the last day of 9999.
  const TIMEDATE values[] = {td(ALLDAY, ANYDAY), td(ALLDAY, kDay2000), td(100, ANYDAY), td(0, 0),
                             max, td(8640000, kDay2000)};
  for (const TIMEDATE& v : values) {
    // Recognisable field values; year and hundredth are checked after both conversions to show
    // that a refusal does not overwrite them.
    TIME t = fields(1, 2, 3, 4, 5, 6, 7);
    t.GM = v;
    EXPECT_EQ(TimeGMToLocal(&t), TRUE) << show(v);
    EXPECT_EQ(TimeGMToLocalZone(&t), TRUE) << show(v);
    EXPECT_EQ(t.year, 1);
    EXPECT_EQ(t.hundredth, 7);
  }
  // The last day of year 9999 at 23:00 GMT is already year 10000 in Kiribati.
  StandinSetSetting("StandinTimeZone", "Pacific/Kiritimati");
  // Valid as GMT, so this first conversion succeeds. The refusal comes only when the 14 hours of
  // the local zone push the date past 9999.
  TIME late = fields(9999, 12, 31, 23);
  ASSERT_EQ(TimeLocalToGM(&late), FALSE);
  EXPECT_EQ(TimeGMToLocal(&late), TRUE);
  TIME zoned{};
  zoned.GM = late.GM;
  zoned.zone = 1600;  // no such zone
  EXPECT_EQ(TimeGMToLocalZone(&zoned), TRUE);
  EXPECT_EQ(zoned.year, 0);
}

// ---- Zones: GMT -> local -> GMT, DST gaps and overlaps ---------------------------------

struct ZoneCase {
  const char* zone;
  TIME gm;  // a GMT wall time (zone 0, dst 0)
  LONG hour, minute, day;
  // zoneField is the standard offset and does not change in summer; dst alone marks the shift. New
  // York stays at 5 when dst is 1, and Lord Howe's -210 is 10:30 east in both seasons.
  LONG zoneField, dst;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.zone; }

const ZoneCase kZones[] = {
    // New York, spring forward 2024-03-10 at 07:00 GMT: 01:59:59 EST, then 03:00 EDT.
    {"America/New_York", fields(2024, 3, 10, 6, 59, 59), 1, 59, 10, 5, 0},
    {"America/New_York", fields(2024, 3, 10, 7, 0, 0), 3, 0, 10, 5, 1},
    // Fall back 2024-11-03: 01:30 occurs twice, told apart by dst.
    {"America/New_York", fields(2024, 11, 3, 5, 30), 1, 30, 3, 5, 1},
    {"America/New_York", fields(2024, 11, 3, 6, 30), 1, 30, 3, 5, 0},
    {"Europe/Berlin", fields(2025, 3, 30, 0, 59, 59), 1, 59, 30, -1, 0},
    {"Europe/Berlin", fields(2025, 3, 30, 1, 0, 0), 3, 0, 30, -1, 1},
    {"Europe/Berlin", fields(2025, 10, 26, 0, 30), 2, 30, 26, -1, 1},
    {"Europe/Berlin", fields(2025, 10, 26, 1, 30), 2, 30, 26, -1, 0},
    {"Asia/Kolkata", fields(2024, 6, 1, 0, 0), 5, 30, 1, -205, 0},
    {"America/St_Johns", fields(2024, 1, 15, 2, 0), 22, 30, 14, 203, 0},
    // Lord Howe saves half an hour: 10:30 standard, 11:00 in summer.
    {"Australia/Lord_Howe", fields(2024, 1, 15, 0, 0), 11, 0, 15, -210, 1},
    {"Australia/Lord_Howe", fields(2024, 7, 15, 0, 0), 10, 30, 15, -210, 0},
    // Before standard time: New York's local mean time, -4:56:02, to the quarter hour.
    {"America/New_York", fields(1850, 6, 1, 12, 0), 7, 0, 1, 5, 0},
};

class Zones : public TimeTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(Zones, GmtToLocalAndBack) {
  const ZoneCase& c = GetParam();
  StandinSetSetting("StandinTimeZone", c.zone);
  TIME gm = c.gm;
  // The fields' own zone 0 is used here, not the configured zone, so the row's wall time is taken
  // as GMT whatever the setting says.
  ASSERT_EQ(TimeLocalToGM(&gm), FALSE);
  TIME local{};
  local.GM = gm.GM;
  // This direction follows the configured zone and also fills in zone and dst, which the way back
  // needs.
  ASSERT_EQ(TimeGMToLocal(&local), FALSE);
  EXPECT_EQ(local.hour, c.hour);
  EXPECT_EQ(local.minute, c.minute);
  EXPECT_EQ(local.day, c.day);
  EXPECT_EQ(local.zone, c.zoneField);
  EXPECT_EQ(local.dst, c.dst);

  TIME again = local;
  // Replaces the instant with junk, so the conversion back has to rebuild it from the calendar
  // fields, zone and dst.
  again.GM = td(1, 1);
  ASSERT_EQ(TimeLocalToGM(&again), FALSE);
  // Compared as instants and not with same(): again.GM carries the local zone byte while gm.GM was
  // made in zone 0, so the raw words can differ.
  EXPECT_EQ(TimeDateCompare(&again.GM, &gm.GM), 0);
  EXPECT_EQ(TimeDateDifference(&again.GM, &gm.GM), 0);
  // The value now carries the zone it was made in.
  EXPECT_EQ(again.GM.Innards[1] >> 31, static_cast<DWORD>(c.dst));
}

INSTANTIATE_TEST_SUITE_P(Table, Zones, ::testing::ValuesIn(kZones));

// Every quarter hour for two days around each change of four zones comes back exactly.
TEST_F(TimeTest, RoundTripsAroundEveryChange) {
  const char* zones[] = {"America/New_York", "Europe/Berlin", "Australia/Sydney",
                         "Australia/Lord_Howe", "Pacific/Chatham", "Asia/Kolkata"};
  const TIME starts[] = {fields(2024, 3, 9), fields(2024, 4, 5), fields(2024, 9, 28),
                         fields(2024, 10, 5), fields(2024, 10, 26), fields(2024, 11, 2)};
  for (const char* zone : zones) {
    StandinSetSetting("StandinTimeZone", zone);
    // Taken by value, because TimeLocalToGM writes GM into it and the table is const.
    for (TIME start : starts) {
      ASSERT_EQ(TimeLocalToGM(&start), FALSE);
      TIMEDATE t = start.GM;
      // 96 quarter hours make a day, and 15 * 6000 ticks are one quarter hour. The walk advances
      // in GMT, so it meets both passes of a repeated local hour.
      for (int i = 0; i < 2 * 96; ++i, TimeDateIncrement(&t, 15 * 6000)) {
        TIME local{};
        local.GM = t;
        ASSERT_EQ(TimeGMToLocal(&local), FALSE);
        // Wipes the instant, so a conversion that wrote nothing could not pass as a round trip.
        local.GM = td(0, 0);
        ASSERT_EQ(TimeLocalToGM(&local), FALSE);
        ASSERT_EQ(TimeDateDifference(&local.GM, &t), 0) << zone << " " << show(t);
        // The difference drops fractions of a second, so the ticks are compared exactly as well.
        // The day word is left out because its zone byte may differ from that of the GMT start.
        ASSERT_EQ(local.GM.Innards[0], t.Innards[0]) << zone << " " << show(t);
      }
    }
  }
}

// A wall time the change skips or repeats: the dst flag says which offset it has.
TEST_F(TimeTest, DstFlagDecidesGapAndOverlap) {
  StandinSetSetting("StandinTimeZone", "America/New_York");
  struct Case {
    TIME local;
    // GMT is the wall time plus 5 hours, less one when dst is 1. 02:30 on the spring date
    // therefore gives 07:30 or 06:30, although no New York clock showed that time.
    LONG gmHour;
  } cases[] = {
      {fields(2024, 3, 10, 2, 30, 0, 0, 5, 0), 7},  // skipped 02:30 read as EST
      {fields(2024, 3, 10, 2, 30, 0, 0, 5, 1), 6},  // ... or as EDT
      {fields(2024, 11, 3, 1, 30, 0, 0, 5, 1), 5},  // repeated 01:30, first
      {fields(2024, 11, 3, 1, 30, 0, 0, 5, 0), 6},  // and second
  };
  for (Case& c : cases) {
    ASSERT_EQ(TimeLocalToGM(&c.local), FALSE);
    TIME gm{};
    gm.GM = c.local.GM;
    ASSERT_EQ(TimeGMToLocalZone(&gm), FALSE);  // zone 0, dst 0: GMT
    EXPECT_EQ(gm.hour, c.gmHour);
    EXPECT_EQ(gm.minute, 30);
  }
}

TEST_F(TimeTest, ConversionsRefusedByAFaultWriteNothing) {
  TIME t = fields(2024, 1, 1);
  t.GM = td(5, kDay2000);
  const TIME before = t;
  for (const char* name : {"TimeGMToLocal", "TimeGMToLocalZone", "TimeLocalToGM"}) {
    // Failures are held per function name, so all three can be set up before the first call, and
    // each call meets its own.
    StandinFail(name, 1, 0x4444);
  }
  EXPECT_EQ(TimeGMToLocal(&t), TRUE);
  EXPECT_EQ(TimeGMToLocalZone(&t), TRUE);
  EXPECT_EQ(TimeLocalToGM(&t), TRUE);
  // Comparing the whole struct covers GM and the calendar fields in one check.
  EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
  EXPECT_EQ(TimeGMToLocal(nullptr), TRUE);
}

// A plain TEST without the fixture, since the fixture would start the runtime. It stops the
// runtime itself and so does not depend on what ran before.
TEST(TimeGuard, CallsFromAStoppedRuntimeDoNothing) {
  stopRuntime();
  TIMEDATE t = td(7, 7);
  EXPECT_EQ(TimeDateIncrement(&t, 1), ERR_RUNTIME_NOT_STARTED);
  OSCurrentTIMEDATE(&t);
  EXPECT_TRUE(same(t, td(7, 7)));
  // One tick later than t, so a real comparison would give -1; the 0 below shows that none took
  // place.
  TIMEDATE u = td(8, 7);
  EXPECT_EQ(TimeDateCompare(&t, &u), 0);  // the neutral answer
}

}  // namespace
