// TIMEDATE <-> text by TFMT: the formats, the local zone and its changes, the bounds of
// the caller's buffer and of the text read (no terminator needed), and refusals.
#include "support.h"

#include <notesapi/timedate.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

using namespace standin_test;

namespace {

// The first word is the time of day in GMT, in hundredths of a second, so 360000 is 01:00 GMT. The
// second holds the day number in its low 24 bits and the zone in its top byte: in the tables below
// 0x41 goes with Berlin's winter time, 0xC1 with its summer time, 0x65 with GMT+05:30 and 0 with
// GMT.
TIMEDATE td(DWORD ticks, DWORD day) { return TIMEDATE{{ticks, day}}; }

constexpr DWORD kDay = 2460765;  // 2025-03-30, the day Berlin moves to summer time

TFMT fmt(BYTE date, BYTE time, BYTE zone, BYTE structure) { return TFMT{date, time, zone, structure}; }
const TFMT kFull = fmt(TDFMT_FULL, TTFMT_FULL, TZFMT_NEVER, TSFMT_DATETIME);

// The text of `t`, or the status prefixed with '!'.
std::string text(const TIMEDATE& t, const TFMT* f = &kFull) {
  char buffer[80];
  WORD length = 0xBEEF;
  // A null `f` is handed on as it is and selects the call's own default format, while leaving the
  // argument out selects kFull.
  STATUS s = ConvertTIMEDATEToText(nullptr, f, &t, buffer, sizeof buffer, &length);
  // A refusal becomes a string too, so the format table can hold it in the same column as a text,
  // such as "!16017".
  if (s != NOERROR) return "!" + std::to_string(s);
  // Built from the reported length, because a text that fills its buffer exactly has no
  // terminator.
  return std::string(buffer, length);
}

// Turns days since 1970 into a year by counting from 0000-03-01, which puts the leap day at the
// end of each counted year. For 2025-03-30, days is 20177, z 739645, era 5, doe 9160, yoe 25 and
// doy 29, which gives 25 + 5 * 400 = 2025.
long currentYear() {
  using namespace std::chrono;
  // Whole days in UTC, so the year changes at midnight UTC and not at midnight in the zone under
  // test.
  const auto days = duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24;
  long z = days + 719468, era = z / 146097, doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
  // next calendar year.
  return yoe + era * 400 + (mp >= 10 ? 1 : 0);
}

class TimeTextTest : public Started {
 protected:
  // The zone is set after the base set-up and reset before the base tear-down. Expected texts and
  // values in local time rest on it: Berlin is one hour ahead of GMT in winter and two in summer.
  void SetUp() override {
    Started::SetUp();
    StandinSetSetting("StandinTimeZone", "Europe/Berlin");
  }
  void TearDown() override {
    StandinSetSetting("StandinTimeZone", nullptr);
    Started::TearDown();
  }
};

// A case passes when text() gives exactly `expected`, which is either the formatted text or '!'
// and the decimal status.
struct FormatCase {
  const char* name;
  TIMEDATE value;
  TFMT format;
  const char* expected;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Values are in GMT and texts in Berlin time: 23 * 360000 is 23:00 GMT, which in summer shows as
// 01:00 on the next day. A value without a day or without a time is shown as stored, unshifted, so
// 50405 seconds stay 14:00:05. Fractions are cut, not rounded: 59 minutes and 5999 hundredths show
// as 01:59:59. A day has 8640000 hundredths, so 8639999 is its last valid tick.
const FormatCase kFormats[] = {
    {"winter time", td(59 * 6000 + 5999, kDay), kFull, "2025-03-30 01:59:59"},
    {"summer time from 01:00 GMT", td(360000, kDay), kFull, "2025-03-30 03:00:00"},
    {"zone always, winter", td(0, kDay), fmt(0, 0, TZFMT_ALWAYS, TSFMT_DATETIME),
     "2025-03-30 01:00:00 GMT+01:00"},
    {"zone always, summer", td(360000, kDay), fmt(0, 0, TZFMT_ALWAYS, TSFMT_DATETIME),
     "2025-03-30 03:00:00 GMT+02:00"},
    {"zone sometimes, made here", td(0, kDay | 0x41000000u), fmt(0, 0, TZFMT_SOMETIMES, 2),
     "2025-03-30 01:00:00"},
    {"zone sometimes, made in GMT", td(0, kDay), fmt(0, 0, TZFMT_SOMETIMES, 2),
     "2025-03-30 01:00:00 GMT+01:00"},
    {"hour and minute", td(360000 + 6000 * 5, kDay), fmt(0, TTFMT_PARTIAL, 0, 2), "2025-03-30 03:05"},
    {"hour", td(360000, kDay), fmt(0, TTFMT_HOUR, 0, 2), "2025-03-30 03"},
    {"hundredths", td(360000 + 925, kDay), fmt(0, TTFMT_FULL_MAX, 0, 2), "2025-03-30 03:00:09.25"},
    {"month and day", td(360000, kDay), fmt(TDFMT_PARTIAL, 0, 0, 2), "03-30 03:00:00"},
    {"year and month", td(360000, kDay), fmt(TDFMT_DPARTIAL, 0, 0, TSFMT_DATE), "2025-03"},
    {"date only", td(360000, kDay), fmt(0, 0, 0, TSFMT_DATE), "2025-03-30"},
    {"time only", td(360000, kDay), fmt(0, 0, 0, TSFMT_TIME), "03:00:00"},
    {"local date differs from GMT", td(23 * 360000, kDay), kFull, "2025-03-31 01:00:00"},
    {"a date-only value as stored", td(ALLDAY, kDay), kFull, "2025-03-30"},
    {"a time-only value as stored", td(50405 * 100 + 25, ANYDAY), fmt(0, TTFMT_FULL_MAX, 2, 2),
     "14:00:05.25"},
    {"the wildcard is empty", td(ALLDAY, ANYDAY), kFull, ""},
    {"a time-only value as a date", td(100, ANYDAY), fmt(0, 0, 0, TSFMT_DATE), ""},
    {"1582-10-04 without a Julian switch", td(ALLDAY, 2299150), kFull, "1582-10-04"},
    {"year 1", td(ALLDAY, 1721426), kFull, "0001-01-01"},
    {"the minimum", td(0, 0), kFull, "!16017"},        // ERR_TIME_RANGE
    {"the maximum", td(8639999, 0x00FFFFFF), kFull, "!16017"},
    {"no such time of day", td(8640000, kDay), kFull, "!16016"},  // ERR_TIME_INVALID
    {"an unknown format", td(0, kDay), fmt(9, 0, 0, 2), "!15879"},  // ERR_INVALID_ARGUMENT
};

// TimeTextTest sets the zone for each case, and WithParamInterface supplies GetParam().
class Format : public TimeTextTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Format, ShowsTheValue) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(text(c.value, &c.format), c.expected);
}

// Cases are numbered by their place in the table, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, Format, ::testing::ValuesIn(kFormats));

TEST_F(TimeTextTest, CurrentYearOnlyOmitsTheYear) {
  // Zero-initialised, so zone and daylight flag are 0 and the 12:00 set below is read as GMT.
  // Berlin is two hours ahead in June, hence 14:00.
  TIME thisYear{};
  thisYear.year = currentYear();
  thisYear.month = 6;
  thisYear.day = 15;
  thisYear.hour = 12;
  ASSERT_EQ(TimeLocalToGM(&thisYear), FALSE);
  const TFMT f = fmt(TDFMT_CPARTIAL, TTFMT_PARTIAL, TZFMT_NEVER, TSFMT_DATETIME);
  EXPECT_EQ(text(thisYear.GM, &f), "06-15 14:00");  // summer time in Berlin
  // kDay lies in 2025, so whether its year is left out depends on the year in which the test runs.
  EXPECT_EQ(text(td(360000, kDay), &f), currentYear() == 2025 ? "03-30 03:00" : "2025-03-30 03:00");
}

// A null format acts like the "zone sometimes" rows of kFormats: the zone appears when the value's
// own zone byte differs from the local zone, and is left out when it is 0x41, Berlin's winter
// zone.
TEST_F(TimeTextTest, DefaultFormatShowsTheZoneOfAValueMadeElsewhere) {
  EXPECT_EQ(text(td(0, kDay), nullptr), "2025-03-30 01:00:00 GMT+01:00");
  EXPECT_EQ(text(td(0, kDay | 0x41000000u), nullptr), "2025-03-30 01:00:00");
}

TEST_F(TimeTextTest, ABufferTooSmallGetsNothing) {
  const TIMEDATE t = td(0, kDay);  // "2025-03-30 01:00:00", 19 bytes
  char buffer[24];
  std::memset(buffer, 'x', sizeof buffer);
  WORD length = 7;
  // One byte short. The text is not cut to fit: neither the buffer nor the length changes, which
  // the 'x' fill and the 7 make visible.
  EXPECT_EQ(ConvertTIMEDATEToText(nullptr, &kFull, &t, buffer, 18, &length), ERR_TEXT_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(buffer[0], 'x');
  // Exactly the text's length: no room for a terminator, and none written.
  ASSERT_EQ(ConvertTIMEDATEToText(nullptr, &kFull, &t, buffer, 19, &length), NOERROR);
  EXPECT_EQ(length, 19);
  EXPECT_EQ(std::string(buffer, 19), "2025-03-30 01:00:00");
  EXPECT_EQ(buffer[19], 'x');
  // The twentieth byte is room for a terminator, and now one is written. The length pointer may be
  // null.
  ASSERT_EQ(ConvertTIMEDATEToText(nullptr, &kFull, &t, buffer, 20, nullptr), NOERROR);
  EXPECT_EQ(buffer[19], '\0');
}

TEST_F(TimeTextTest, RefusedArguments) {
  const TIMEDATE t = td(0, kDay);
  char buffer[80];
  WORD length = 0;
  int intl = 0;
  // A non-null first argument is refused for being there at all; an int serves, since no settings
  // are read from it.
  EXPECT_EQ(ConvertTIMEDATEToText(&intl, nullptr, &t, buffer, 80, &length), ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(ConvertTIMEDATEToText(nullptr, nullptr, nullptr, buffer, 80, &length), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ConvertTIMEDATEToText(nullptr, nullptr, &t, nullptr, 80, &length), ERR_INVALID_ARGUMENT);
  char source[] = "2025-03-30";
  char* p = source;
  TIMEDATE out = td(1, 2);
  EXPECT_EQ(ConvertTextToTIMEDATE(&intl, nullptr, &p, 10, &out), ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(ConvertTextToTIMEDATE(nullptr, nullptr, nullptr, 10, &out), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ConvertTextToTIMEDATE(nullptr, nullptr, &p, 10, nullptr), ERR_INVALID_ARGUMENT);
  // A valid pointer to a null text pointer, unlike the null argument two calls earlier.
  char* none = nullptr;
  EXPECT_EQ(ConvertTextToTIMEDATE(nullptr, nullptr, &none, 10, &out), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(p, source);
  EXPECT_EQ(out.Innards[0], 1u);
}

// ---- Parsing -----------------------------------------------------------------------------

struct ParseCase {
  // For one row the name is more than a label: the test compares it to pick that row's copy
  // length, so renaming the row there and not here breaks the case.
  const char* name;
  const char* text;  // copied without its terminator
  WORD maxLength;    // 0xFFFF: the whole text
  TFMT format;
  STATUS status;
  // Compared only when status is NOERROR; refused rows leave it empty and expect the pointer not
  // to move.
  TIMEDATE expected;
  size_t used;  // bytes the pointer moves
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const TFMT kDate = fmt(TDFMT_FULL, TTFMT_FULL, TZFMT_NEVER, TSFMT_DATE);
const TFMT kTime = fmt(TDFMT_FULL, TTFMT_FULL, TZFMT_NEVER, TSFMT_TIME);
constexpr WORD kAll = 0xFFFF;

// Local text is turned into GMT and stamped with the zone that applied. The skipped 02:30 is taken
// at +1, giving 01:30 GMT; the repeated 02:30 in October is taken at +2, giving 00:30 GMT. With a
// named zone, 14:05:09 GMT+05:30 becomes 08:35:09. Leading blanks count as used, while blanks
// after the last part read do not. kDay - 29 is 2025-03-01, as a month without a day starts on its
// first.
const ParseCase kParses[] = {
    {"date and time in winter", "2025-03-30 01:59:59", kAll, kFull, NOERROR,
     td(59 * 6000 + 5900, kDay | 0x41000000u), 19},
    {"date and time in summer", "2025-03-30 03:00:00", kAll, kFull, NOERROR,
     td(360000, kDay | 0xC1000000u), 19},
    {"the skipped hour, read as winter time", "2025-03-30 02:30:00", kAll, kFull, NOERROR,
     td(360000 + 30 * 6000, kDay | 0x41000000u), 19},
    {"the repeated hour, first occurrence", "2025-10-26 02:30:00", kAll, kFull, NOERROR,
     td(30 * 6000, 2460975 | 0xC1000000u), 19},
    {"a zone named", "2025-03-30 14:05:09 GMT+05:30", kAll, kFull, NOERROR,
     td((8 * 3600 + 35 * 60 + 9) * 100, kDay | 0x65000000u), 29},
    {"GMT named", "2025-03-30 14:05:09 GMT", kAll, kFull, NOERROR, td(50709 * 100, kDay), 23},
    {"length ends inside the time", "2025-03-30 14:05:09", 12, kFull, NOERROR, td(ALLDAY, kDay), 10},
    {"length ends the date", "2025-03-30 14:05:09", 10, kFull, NOERROR, td(ALLDAY, kDay), 10},
    {"a zero byte ends the text", "2025-03-30\0 14:05:09", 30, kFull, NOERROR, td(ALLDAY, kDay), 10},
    {"stops before the rest", "2025-03-30x", kAll, kDate, NOERROR, td(ALLDAY, kDay), 10},
    {"date format ignores the time", "2025-03-30 14:05:09", kAll, kDate, NOERROR, td(ALLDAY, kDay), 10},
    {"leading blanks", "  \t14:05", kAll, fmt(0, TTFMT_PARTIAL, 0, TSFMT_TIME), NOERROR,
     td(50700 * 100, ANYDAY), 8},
    {"time without seconds under the full format", "14:05", kAll, kTime, ERR_TIME_TEXT, {}, 0},
    {"a time alone in date-and-time", "14:05:09", kAll, kFull, NOERROR, td(50709 * 100, ANYDAY), 8},
    {"hundredths", "14:05:09.25 rest", kAll, fmt(0, TTFMT_FULL_MAX, 0, TSFMT_TIME), NOERROR,
     td(50709 * 100 + 25, ANYDAY), 11},
    {"a fraction read to its ninth digit", "14:05:09.2500000000000000000001 rest", kAll,
     fmt(0, TTFMT_FULL_MAX, 0, TSFMT_TIME), NOERROR, td(50709 * 100 + 25, ANYDAY), 18},
    {"year and month", "2025-03", kAll, fmt(TDFMT_DPARTIAL, 0, 0, TSFMT_DATE), NOERROR,
     td(ALLDAY, kDay - 29), 7},
    {"year 1", "0001-01-01", kAll, kDate, NOERROR, td(ALLDAY, 1721426), 10},
    {"1582-10-10 exists", "1582-10-10", kAll, kDate, NOERROR, td(ALLDAY, 2299156), 10},
    {"February 30", "2025-02-30", kAll, kDate, ERR_TIME_TEXT, {}, 0},
    {"February 29 of a common year", "2023-02-29 10:00:00", kAll, kFull, ERR_TIME_TEXT, {}, 0},
    {"month 13", "2025-13-01", kAll, kDate, ERR_TIME_TEXT, {}, 0},
    {"hour 24", "24:00:00", kAll, kTime, ERR_TIME_TEXT, {}, 0},
    {"year 0", "0000-01-01", kAll, kDate, ERR_TIME_TEXT, {}, 0},
    {"year 10000", "10000-01-01", kAll, kDate, ERR_TIME_TEXT, {}, 0},
    {"not a time", "hello", kAll, kFull, ERR_TIME_TEXT, {}, 0},
    {"nothing to read", "2025-03-30", 0, kFull, ERR_TIME_TEXT, {}, 0},
    {"only blanks", "   ", kAll, kFull, ERR_TIME_TEXT, {}, 0},
    {"non-ASCII after the date", "2025-03-30 \xC3\xA9", kAll, kFull, NOERROR, td(ALLDAY, kDay), 10},
    {"an unknown format", "2025-03-30", kAll, fmt(0, 0, 0, 7), ERR_INVALID_ARGUMENT, {}, 0},
};

class Parse : public TimeTextTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(Parse, ReadsAtMostTheLengthAndMovesThePointer) {
  const ParseCase& c = GetParam();
  // A heap copy without a terminator, exactly as long as the text: a read past it is a
  // heap overflow that AddressSanitizer and valgrind report.
  const size_t n = c.name == std::string("a zero byte ends the text") ? 20 : std::strlen(c.text);
  std::unique_ptr<char[]> copy(new char[n]);
  std::memcpy(copy.get(), c.text, n);
  char* p = copy.get();
  // The limit is capped at the size of the copy, so the zero-byte row's 30 becomes 20 and the call
  // is not told of more bytes than exist.
  const WORD maxLength = c.maxLength == kAll ? static_cast<WORD>(n) : std::min<WORD>(c.maxLength, n);
  // Marker values that show whether a refused call wrote to the output.
  TIMEDATE out = td(0x1234, 0x5678);
  ASSERT_EQ(ConvertTextToTIMEDATE(nullptr, &c.format, &p, maxLength, &out), c.status);
  EXPECT_EQ(static_cast<size_t>(p - copy.get()), c.used);
  if (c.status == NOERROR) {
    // Both words are compared raw, so a wrong zone byte fails even when the instant is right.
    EXPECT_EQ(out.Innards[0], c.expected.Innards[0]);
    EXPECT_EQ(out.Innards[1], c.expected.Innards[1]);
  } else {
    EXPECT_EQ(out.Innards[0], 0x1234u);  // untouched
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Parse, ::testing::ValuesIn(kParses));

TEST_F(TimeTextTest, MonthAndDayAreReadInTheCurrentYear) {
  // February 28 exists in every year, so the expected text holds whenever the test runs.
  char source[] = "02-28";
  char* p = source;
  TIMEDATE out{};
  const TFMT f = fmt(TDFMT_PARTIAL, 0, 0, TSFMT_DATE);
  ASSERT_EQ(ConvertTextToTIMEDATE(nullptr, &f, &p, 5, &out), NOERROR);
  const TFMT full = kDate;
  EXPECT_EQ(text(out, &full), std::to_string(currentYear()) + "-02-28");
}

// Whatever the local zone, what is written reads back as the same value.
TEST_F(TimeTextTest, TextRoundTripsAcrossZonesAndCenturies) {
  const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata",
                         "Australia/Lord_Howe"};
  // The last two values lie one day inside years 1 and 9999, because the zone shift may move the
  // local date by a day and years 0 and 10000 are refused. Midnight GMT on day 2460975 is 02:00 in
  // Berlin, the first pass of the repeated hour, which is also how the parser reads it.
  const TIMEDATE values[] = {td(12345678 % 8640000, 2460765), td(0, 2460975), td(4321, 2299150),
                             td(8639999, 1721426 + 1), td(100, 5373484 - 1)};
  // Hundredths are needed for an exact return: the first value is 10:17:36.78 GMT. The text names
  // no zone, so writing and reading must happen under the same setting.
  const TFMT f = fmt(TDFMT_FULL, TTFMT_FULL_MAX, TZFMT_NEVER, TSFMT_DATETIME);
  for (const char* zone : zones) {
    StandinSetSetting("StandinTimeZone", zone);
    for (const TIMEDATE& v : values) {
      const std::string shown = text(v, &f);
      ASSERT_NE(shown[0], '!') << zone << " " << shown;
      std::string copy = shown;
      char* p = copy.data();
      TIMEDATE back{};
      ASSERT_EQ(ConvertTextToTIMEDATE(nullptr, &f, &p, static_cast<WORD>(copy.size()), &back), NOERROR)
          << zone << " " << shown;
      // Compared as times and not word by word, since the value read back carries the local zone
      // and the originals carry none.
      EXPECT_EQ(TimeDateCompare(&back, &v), 0) << zone << " " << shown;
      EXPECT_EQ(p, copy.data() + copy.size());
    }
  }
}

TEST_F(TimeTextTest, RefusedCallsMoveNothing) {
  char source[] = "2025-03-30";
  char* p = source;
  TIMEDATE out = td(1, 2);
  // The arguments are otherwise valid, so 0x4444 can only come from the fault set for the next
  // call.
  StandinFail("ConvertTextToTIMEDATE", 1, 0x4444);
  EXPECT_EQ(ConvertTextToTIMEDATE(nullptr, nullptr, &p, 10, &out), 0x4444);
  EXPECT_EQ(p, source);
  EXPECT_EQ(out.Innards[1], 2u);
  char buffer[8] = "keep";
  StandinFail("ConvertTIMEDATEToText", 1, 0x4444);
  EXPECT_EQ(ConvertTIMEDATEToText(nullptr, nullptr, &out, buffer, 8, nullptr), 0x4444);
  EXPECT_STREQ(buffer, "keep");
}

}  // namespace
