// The configured local zone from ICU's zone data. Builds without ICU read every zone as
// UTC (unsupported_windows.cpp).
#include "time_calendar.h"

#include "standin.h"

#include <unicode/basictz.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>

namespace standin::timecal {

namespace {

// The local zone of the calling thread, read again whenever the setting changes. ICU
// zones are not shared between threads.
struct LocalZone {
  std::string name;
  std::unique_ptr<icu::BasicTimeZone> zone;
};

const icu::BasicTimeZone& localZone() {
  thread_local LocalZone local;
  std::string name = environmentGet("StandinTimeZone").value_or("UTC");
  if (name.empty()) name = "UTC";
  if (local.zone && local.name == name) return *local.zone;

  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  icu::UnicodeString id;
  if (zone == nullptr || zone->getID(id) == icu::UnicodeString(u"Etc/Unknown")) {
    log("Time zone \"" + name + "\" is unknown: local time is UTC");
    zone.reset(icu::TimeZone::createTimeZone(u"UTC"));
  }
  // Zones from ICU's data are BasicTimeZones (the only kind that resolves wall times).
  auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
  if (basic == nullptr) {
    basic = new icu::SimpleTimeZone(0, u"UTC");
  } else {
    zone.release();
  }
  local.zone.reset(basic);
  local.name = name;
  return *local.zone;
}

LocalOffset offsetOf(int32_t rawMillis, int32_t dstMillis) {
  return {roundToQuarterHour(static_cast<int>(std::lround(rawMillis / 60000.0))),
          static_cast<int>(dstMillis / 60000)};
}

}  // namespace

LocalOffset localOffsetAt(int64_t ticks) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  localZone().getOffset(udateOf(ticks), false, raw, dst, err);
  return U_FAILURE(err) ? LocalOffset{0, 0} : offsetOf(raw, dst);
}

LocalOffset localOffsetForWallTime(int64_t wallTicks) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  localZone().getOffsetFromLocal(udateOf(wallTicks), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER,
                                 raw, dst, err);
  return U_FAILURE(err) ? LocalOffset{0, 0} : offsetOf(raw, dst);
}

int localDstMinutes() {
  const int32_t savings = localZone().getDSTSavings();
  return savings > 0 ? static_cast<int>(savings / 60000) : 60;
}

}  // namespace standin::timecal
