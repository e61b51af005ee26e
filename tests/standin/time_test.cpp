// Time and date: the special values, comparison, difference and increment across day and
// year ends, the current time and zone from the configured IANA zone.
#include "support.h"

#include <notesapi/timedate.h>

#include <chrono>
#include <cstdint>
#include <string>

using namespace standin_test;

namespace {

constexpr DWORD kDay2000 = 2451545;  // 2000-01-01
constexpr DWORD kLastTick = 8639999;  // 23:59:59.99

TIMEDATE td(DWORD ticks, DWORD day) { return TIMEDATE{{ticks, day}}; }

bool same(const TIMEDATE& a, const TIMEDATE& b) {
  return a.Innards[0] == b.Innards[0] && a.Innards[1] == b.Innards[1];
}

std::string show(const TIMEDATE& t) {
  char out[32];
  std::snprintf(out, sizeof out, "[%08X %08X]", t.Innards[1], t.Innards[0]);
  return out;
}

class TimeTest : public Started {
 protected:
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
    TIMEDATE t = td(123, 456);
    TimeConstant(c.type, &t);
    EXPECT_TRUE(same(t, c.expected)) << c.type << ": " << show(t);
  }
  TIMEDATE t = td(123, 456);
  TimeConstant(3, &t);  // unknown type
  EXPECT_TRUE(same(t, td(123, 456)));
  TimeConstant(TIMEDATE_MINIMUM, nullptr);  // nothing to write, no crash
}

struct SpecialCase {
  const char* name;
  TIMEDATE a, b;
  int compare;
  LONG difference;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

const TIMEDATE kFull = td(360000, kDay2000);  // 2000-01-01 01:00 GMT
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

class SpecialValues : public TimeTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialValues, CompareAndDifference) {
  const SpecialCase& c = GetParam();
  EXPECT_EQ(TimeDateCompare(&c.a, &c.b), c.compare);
  EXPECT_EQ(TimeDateDifference(&c.a, &c.b), c.difference);
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialValues, ::testing::ValuesIn(kSpecialCases));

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
  ASSERT_EQ(TimeDateIncrement(&t, c.interval), NOERROR);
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
    TIMEDATE t = c.from;
    EXPECT_EQ(TimeDateIncrement(&t, c.interval), c.status) << c.name;
    EXPECT_TRUE(same(t, c.from)) << c.name << ": " << show(t);
  }
  EXPECT_EQ(TimeDateIncrement(nullptr, 1), ERR_INVALID_ARGUMENT);
  TIMEDATE t = kFull;
  StandinFail("TimeDateIncrement", 1, 0x4444);
  EXPECT_EQ(TimeDateIncrement(&t, 1), 0x4444);
  EXPECT_TRUE(same(t, kFull));
}

// ---- The local zone --------------------------------------------------------------------

int64_t nowTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return 2440588LL * 8640000 + ms / 10;
}

TEST_F(TimeTest, CurrentZoneFollowsTheSetting) {
  struct Case {
    const char* zone;
    int expectedZone;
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
    SCOPED_TRACE(c.zone != nullptr ? c.zone : "(default)");
    StandinSetSetting("StandinTimeZone", c.zone);
    int zone = 99, dst = 99;
    OSCurrentTimeZone(&zone, &dst);
    EXPECT_EQ(zone, c.expectedZone);
    TIMEDATE now{};
    const int64_t before = nowTicks();
    OSCurrentTIMEDATE(&now);
    const int64_t after = nowTicks();
    EXPECT_EQ(now.Innards[1] >> 24 & 0x7F, c.zoneByte);
    EXPECT_EQ(now.Innards[1] >> 31, static_cast<DWORD>(dst));
    const int64_t ticks = int64_t{now.Innards[1] & 0x00FFFFFF} * 8640000 + now.Innards[0];
    EXPECT_GE(ticks, before - 1);
    EXPECT_LE(ticks, after + 100);  // the stand-in clock may run a tick ahead
  }
  OSCurrentTimeZone(nullptr, nullptr);  // both skipped
}

TEST_F(TimeTest, UnknownZoneIsLoggedAndReadAsUtc) {
  StandinSetSetting("StandinTimeZone", "Mars/Olympus_Mons");
  int zone = 99, dst = 99;
  OSCurrentTimeZone(&zone, &dst);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(dst, 0);
  std::string log = readText([](char* b, size_t n) { return StandinLog(b, n); });
  EXPECT_NE(log.find("\"Mars/Olympus_Mons\" is unknown"), std::string::npos) << log;
}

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

TEST(TimeGuard, CallsFromAStoppedRuntimeDoNothing) {
  stopRuntime();
  TIMEDATE t = td(7, 7);
  EXPECT_EQ(TimeDateIncrement(&t, 1), ERR_RUNTIME_NOT_STARTED);
  OSCurrentTIMEDATE(&t);
  EXPECT_TRUE(same(t, td(7, 7)));
  TIMEDATE u = td(8, 7);
  EXPECT_EQ(TimeDateCompare(&t, &u), 0);  // the neutral answer
}

}  // namespace
