// TIMEDATE <-> text by a TFMT, through ICU's date formatter and its strict parser. ICU
// sees only wall times: a calendar in GMT, purely Gregorian (no Julian calendar before
// 1582), so the zone rules and the calendar stay ours (time_calendar.cpp).
#include "standin.h"
#include "time_calendar.h"

#include <notesapi/timedate.h>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using standin::Call;
namespace cal = standin::timecal;

namespace standin {
namespace {

const TFMT kDefaultFormat{TDFMT_FULL, TTFMT_FULL, TZFMT_SOMETIMES, TSFMT_DATETIME};

bool validFormat(const TFMT& f) {
  return f.Date <= TDFMT_DPARTIAL && f.Time <= TTFMT_FULL_MAX && f.Zone <= TZFMT_ALWAYS &&
         f.Structure <= TSFMT_DATETIME;
}

const char16_t* datePattern(BYTE date, bool yearShown) {
  switch (date) {
    case TDFMT_PARTIAL: return u"MM-dd";
    case TDFMT_DPARTIAL: return u"yyyy-MM";
    case TDFMT_CPARTIAL: return yearShown ? u"yyyy-MM-dd" : u"MM-dd";
    default: return u"yyyy-MM-dd";
  }
}

const char16_t* timePattern(BYTE time) {
  switch (time) {
    case TTFMT_PARTIAL: return u"HH:mm";
    case TTFMT_HOUR: return u"HH";
    case TTFMT_FULL_MAX: return u"HH:mm:ss.SS";
    default: return u"HH:mm:ss";
  }
}

// A formatter or parser of wall times: GMT, proleptic Gregorian, strict.
std::unique_ptr<icu::SimpleDateFormat> newWallFormat(const char16_t* pattern) {
  UErrorCode err = U_ZERO_ERROR;
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern),
                                                        icu::Locale("en_US_POSIX"), err);
  auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(),
                                                           icu::Locale("en_US_POSIX"), err);
  calendar->setGregorianChange(U_DATE_MIN, err);
  calendar->setLenient(false);
  if (U_FAILURE(err)) return nullptr;
  format->adoptCalendar(calendar.release());
  format->setLenient(false);
  format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, err);
  format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, err);
  format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, err);
  format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, err);
  return U_FAILURE(err) ? nullptr : std::move(format);
}

// Making a formatter costs many times what one use of it does, so each thread keeps one
// per pattern (ICU formatters are not thread-safe). The patterns are the literals above.
icu::SimpleDateFormat* wallFormat(const char16_t* pattern) {
  thread_local std::vector<std::pair<std::u16string_view, std::unique_ptr<icu::SimpleDateFormat>>>
      formats;
  for (auto& [p, f] : formats)
    if (p == pattern) return f.get();
  auto f = newWallFormat(pattern);
  if (!f) return nullptr;
  formats.emplace_back(pattern, std::move(f));
  return formats.back().second.get();
}

icu::UnicodeString formatWall(const char16_t* pattern, int64_t wallTicks) {
  icu::UnicodeString out;
  if (auto* f = wallFormat(pattern)) f->format(cal::udateOf(wallTicks), out);
  return out;
}

// " GMT", " GMT+05:30" or " GMT-03:30" for an offset east of GMT in minutes.
std::string zoneSuffix(int minutesEast) {
  if (minutesEast == 0) return " GMT";
  const int m = std::abs(minutesEast);
  char out[32];
  std::snprintf(out, sizeof out, " GMT%c%02d:%02d", minutesEast > 0 ? '+' : '-', m / 60, m % 60);
  return out;
}

long currentLocalYear() {
  using namespace std::chrono;
  const int64_t now =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 10 +
      cal::kUnixEpochDay * int64_t{cal::kTicksPerDay};
  const int64_t wall = now + cal::wallOffsetMinutes(cal::localZoneAt(now)) * cal::kTicksPerMinute;
  return cal::civilDate(static_cast<long>(wall / cal::kTicksPerDay)).year;
}

// The text of `td` by `f`, or a status.
STATUS textOf(const TIMEDATE& td, const TFMT& f, std::string& out) {
  const bool date = cal::hasDate(td) && f.Structure != TSFMT_TIME;
  const bool time = cal::hasTime(td) && f.Structure != TSFMT_DATE;
  out.clear();
  if (!date && !time) return NOERROR;  // nothing of the value to show
  if (cal::hasTime(td) && td.Innards[0] >= cal::kTicksPerDay) return ERR_TIME_INVALID;

  // A full value in the local zone; a date or a time alone as stored.
  int64_t wall = static_cast<int64_t>(cal::hasDate(td) ? cal::dayOf(td) : 0) * cal::kTicksPerDay +
                 (cal::hasTime(td) ? td.Innards[0] : 0);
  std::optional<cal::Zone> zone;
  if (cal::isInstant(td)) {
    zone = cal::localZoneAt(cal::ticksOf(td));
    wall += cal::wallOffsetMinutes(*zone) * cal::kTicksPerMinute;
    if (wall < 0) return ERR_TIME_RANGE;
  }
  const long year = cal::civilDate(static_cast<long>(wall / cal::kTicksPerDay)).year;
  if (date && (year < cal::kMinYear || year > cal::kMaxYear)) return ERR_TIME_RANGE;

  icu::UnicodeString text;
  if (date) text += formatWall(datePattern(f.Date, year != currentLocalYear()), wall);
  if (date && time) text += u' ';
  if (time) text += formatWall(timePattern(f.Time), wall);
  text.toUTF8String(out);
  if (zone && time) {
    const bool differs = zone->dst != cal::zoneOfByte(cal::zoneByteOf(td)).dst ||
                         zone->standardMinutesEast !=
                             cal::zoneOfByte(cal::zoneByteOf(td)).standardMinutesEast;
    if (f.Zone == TZFMT_ALWAYS || (f.Zone == TZFMT_SOMETIMES && differs))
      out += zoneSuffix(cal::wallOffsetMinutes(*zone));
  }
  return NOERROR;
}

// ---- Parsing ----------------------------------------------------------------------------

// What one parse step read: its calendar fields and where it stopped.
struct Parsed {
  int32_t end;  // UTF-16 index after the match
  long year;
  int month, day;
  int64_t ticks;  // time of day
};

// Matches `pattern` at `start`, in `year` when the pattern has none; nothing when it does
// not match or names no real date (the strict calendar refuses the 30th of February).
std::optional<Parsed> match(const icu::UnicodeString& text, int32_t start, const char16_t* pattern,
                            long year = 1970) {
  auto* f = wallFormat(pattern);
  if (f == nullptr) return std::nullopt;
  std::unique_ptr<icu::Calendar> c(f->getCalendar()->clone());
  c->clear();
  c->set(UCAL_YEAR, static_cast<int32_t>(year));
  // ICU scales a fraction of a second by a power of ten per digit, and from the tenth
  // digit of a run that power overflows to zero and ICU divides by it (SIGFPE). No field
  // here has more than nine digits, so ICU reads the text up to the tenth of any run.
  int32_t limit = text.length();
  for (int32_t i = start, run = 0; i < limit; ++i) {
    run = text[i] >= u'0' && text[i] <= u'9' ? run + 1 : 0;
    if (run == 10) limit = i;
  }
  std::optional<icu::UnicodeString> bounded;  // a copy only for text that needs the cut
  if (limit < text.length()) bounded.emplace(text, 0, limit);
  icu::ParsePosition pos(start);
  f->parse(bounded ? *bounded : text, *c, pos);
  if (pos.getErrorIndex() >= 0 || pos.getIndex() == start) return std::nullopt;
  UErrorCode err = U_ZERO_ERROR;
  Parsed p{pos.getIndex(), c->get(UCAL_YEAR, err), c->get(UCAL_MONTH, err) + 1,
           c->get(UCAL_DATE, err), 0};
  p.ticks = static_cast<int64_t>(c->get(UCAL_HOUR_OF_DAY, err)) * 360000 +
            c->get(UCAL_MINUTE, err) * 6000 + c->get(UCAL_SECOND, err) * 100 +
            c->get(UCAL_MILLISECOND, err) / 10;
  if (U_FAILURE(err) || c->get(UCAL_ERA, err) != icu::GregorianCalendar::AD) return std::nullopt;
  return p;
}

std::optional<Parsed> matchDate(const icu::UnicodeString& text, int32_t start, BYTE date) {
  std::optional<Parsed> p;
  if (date == TDFMT_CPARTIAL || date == TDFMT_FULL) p = match(text, start, u"yyyy-MM-dd");
  if (!p && (date == TDFMT_CPARTIAL || date == TDFMT_PARTIAL))
    p = match(text, start, u"MM-dd", currentLocalYear());
  if (!p && date == TDFMT_DPARTIAL) p = match(text, start, u"yyyy-MM");
  if (!p || !cal::validDate({p->year, p->month, p->day})) return std::nullopt;
  return p;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// " GMT", " GMT+hh:mm" or " GMT-hh:mm" at `start`: the offset east in minutes.
std::optional<int> matchZone(const icu::UnicodeString& text, int32_t start, int32_t& end) {
  std::string tail;
  text.tempSubString(start, 11).toUTF8String(tail);
  if (tail.compare(0, 4, " GMT") != 0) return std::nullopt;
  if (tail.size() >= 10 && (tail[4] == '+' || tail[4] == '-') && digit(tail[5]) && digit(tail[6]) &&
      tail[7] == ':' && digit(tail[8]) && digit(tail[9])) {
    const int hours = (tail[5] - '0') * 10 + (tail[6] - '0');
    const int minutes = (tail[8] - '0') * 10 + (tail[9] - '0');
    if (minutes > 59) return std::nullopt;
    end = start + 10;
    return (tail[4] == '+' ? 1 : -1) * (hours * 60 + minutes);
  }
  end = start + 4;
  return 0;
}

// LMBCS bytes to UTF-16, with the source byte of each unit; stops before anything that
// is not valid LMBCS.
icu::UnicodeString unicodeOf(const char* text, size_t length, std::vector<int32_t>& offsets) {
  struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  // One per thread, as the formatters (opening one is most of a short text's cost).
  thread_local std::unique_ptr<UConverter, Closer> cnv = [] {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, Closer> c(ucnv_open("LMBCS-1", &err));
    if (U_SUCCESS(err))
      ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    if (U_FAILURE(err)) c.reset();
    return c;
  }();
  if (!cnv) return {};
  ucnv_resetToUnicode(cnv.get());
  UErrorCode err = U_ZERO_ERROR;
  std::vector<UChar> units(length + 1);
  offsets.assign(length + 1, 0);
  UChar* target = units.data();
  const char* source = text;
  ucnv_toUnicode(cnv.get(), &target, target + units.size(), &source, text + length, offsets.data(),
                 true, &err);
  const auto n = static_cast<int32_t>(target - units.data());
  offsets.resize(static_cast<size_t>(n));
  return icu::UnicodeString(units.data(), n);
}

}  // namespace
}  // namespace standin

STATUS ConvertTIMEDATEToText(const void* intlFormat, const TFMT* textFormat, const TIMEDATE* td,
                             char* retText, WORD bufferLength, WORD* retLength) {
  Call call(__func__);
  call.ptr("intlFormat", intlFormat).ptr("textFormat", textFormat).ptr("td", td);
  call.ptr("retText", retText).arg("bufferLength", bufferLength).ptr("retLength", retLength);
  if (STATUS s = call.begin()) return s;
  if (intlFormat != nullptr) return ERR_NOT_IMPLEMENTED;
  if (td == nullptr || retText == nullptr) return ERR_INVALID_ARGUMENT;
  const TFMT format = textFormat != nullptr ? *textFormat : standin::kDefaultFormat;
  if (!standin::validFormat(format)) return ERR_INVALID_ARGUMENT;
  std::string text;
  if (STATUS s = standin::textOf(*td, format, text)) return s;
  if (text.size() > bufferLength) return ERR_TEXT_BUFFER_TOO_SMALL;  // ASCII: LMBCS as it is
  std::memcpy(retText, text.data(), text.size());
  if (text.size() < bufferLength) retText[text.size()] = '\0';
  if (retLength != nullptr) *retLength = static_cast<WORD>(text.size());
  return NOERROR;
}

STATUS ConvertTextToTIMEDATE(const void* intlFormat, const TFMT* textFormat, char** ppText,
                             WORD maxLength, TIMEDATE* retTD) {
  Call call(__func__);
  call.ptr("intlFormat", intlFormat).ptr("textFormat", textFormat).ptr("ppText", ppText);
  if (ppText != nullptr && *ppText != nullptr) call.text("text", *ppText, strnlen(*ppText, maxLength));
  call.arg("maxLength", maxLength).ptr("retTD", retTD);
  if (STATUS s = call.begin()) return s;
  if (intlFormat != nullptr) return ERR_NOT_IMPLEMENTED;
  if (ppText == nullptr || *ppText == nullptr || retTD == nullptr) return ERR_INVALID_ARGUMENT;
  const TFMT f = textFormat != nullptr ? *textFormat : standin::kDefaultFormat;
  if (!standin::validFormat(f)) return ERR_INVALID_ARGUMENT;

  const size_t length = strnlen(*ppText, maxLength);
  std::vector<int32_t> offsets;
  const icu::UnicodeString text = standin::unicodeOf(*ppText, length, offsets);
  int32_t at = 0;
  while (at < text.length() && (text[at] == u' ' || text[at] == u'\t')) ++at;

  std::optional<standin::Parsed> date, time;
  int32_t end = at;
  if (f.Structure != TSFMT_TIME) {
    date = standin::matchDate(text, at, f.Date);
    if (date) end = date->end;
  }
  if (f.Structure != TSFMT_DATE) {
    if (date && end < text.length() && text[end] == u' ') {
      time = standin::match(text, end + 1, standin::timePattern(f.Time));
    } else if (!date) {
      time = standin::match(text, at, standin::timePattern(f.Time));
    }
    if (time) end = time->end;
  }
  if (!date && !time) return ERR_TIME_TEXT;

  TIMEDATE result{};
  if (date && time) {
    const int64_t wall =
        static_cast<int64_t>(cal::julianDay({date->year, date->month, date->day})) *
            cal::kTicksPerDay +
        time->ticks;
    cal::Zone zone;
    int32_t zoneEnd = end;
    if (auto east = standin::matchZone(text, end, zoneEnd)) {
      zone = {*east, false};
      end = zoneEnd;
    } else {
      const cal::LocalOffset o = cal::localOffsetForWallTime(wall);
      zone = {o.rawMinutesEast, o.dstMinutes != 0};
    }
    const auto byte = cal::zoneByte(zone);
    const auto gm = cal::timeDateOf(wall - cal::wallOffsetMinutes(zone) * cal::kTicksPerMinute,
                                    byte.value_or(0));
    if (!byte || !gm) return ERR_TIME_TEXT;
    result = *gm;
  } else if (date) {
    result = TIMEDATE{{ALLDAY, static_cast<DWORD>(cal::julianDay({date->year, date->month, date->day}))}};
  } else {
    result = TIMEDATE{{static_cast<DWORD>(time->ticks), ANYDAY}};
  }
  *retTD = result;
  *ppText += end < text.length() ? static_cast<size_t>(offsets[static_cast<size_t>(end)]) : length;
  return NOERROR;
}
