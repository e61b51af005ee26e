// LMBCS translation reduced to ASCII, for builds without ICU. Built everywhere, so that
// its agreement with ICU's output can be checked where both exist.
#include "translate.h"

#include <notesapi/os.h>

#include <cstdint>
#include <cstring>

namespace standin {
namespace {

constexpr uint8_t kControlGroup = 0x0F;  // prefix of a C0 control LMBCS cannot write alone

// The controls that LMBCS writes as themselves; the other C0 controls are group bytes.
bool plainControl(unsigned c) { return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x19; }

// Bytes of one character: 1, 2 for a prefixed control, 0 when it is not ASCII.
size_t encodedLength(uint16_t unit) {
  if (unit >= 0x80) return 0;
  return unit >= 0x20 || plainControl(unit) ? 1 : 2;
}

WORD toLmbcs(const char* in, WORD inLength, char* out, WORD outLength) {
  const size_t units = inLength / 2;
  for (size_t i = 0; i < units; ++i) {
    uint16_t unit;
    std::memcpy(&unit, in + 2 * i, 2);
    if (encodedLength(unit) == 0) return 0;
  }
  size_t written = 0;
  for (size_t i = 0; i < units; ++i) {
    uint16_t unit;
    std::memcpy(&unit, in + 2 * i, 2);
    const size_t n = encodedLength(unit);
    if (written + n > outLength) break;  // whole characters only
    if (n == 2) out[written++] = static_cast<char>(kControlGroup);
    out[written++] = static_cast<char>(n == 2 ? unit + 0x20 : unit);
  }
  return static_cast<WORD>(written);
}

WORD fromLmbcs(const char* in, WORD inLength, char* out, WORD outLength) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(in);
  // First pass: everything must be ASCII, so nothing is written for unsupported text.
  for (size_t i = 0; i < inLength; ++i) {
    const uint8_t b = bytes[i];
    if (b >= 0x80) return 0;
    if (b == kControlGroup) {
      if (i + 1 >= inLength || bytes[i + 1] < 0x20 || bytes[i + 1] >= 0x80) return 0;
      ++i;
    } else if (b < 0x20 && !plainControl(b)) {
      return 0;  // another group: a character outside ASCII
    }
  }
  const size_t roomUnits = outLength / 2;
  size_t units = 0;
  for (size_t i = 0; i < inLength && units < roomUnits; ++i) {
    uint16_t unit = bytes[i];
    if (unit == kControlGroup) unit = static_cast<uint16_t>(bytes[++i] - 0x20);
    std::memcpy(out + 2 * units++, &unit, 2);
  }
  return static_cast<WORD>(units * 2);
}

}  // namespace

WORD translateAscii(WORD mode, const char* in, WORD inLength, char* out, WORD outLength) {
  if (mode == OS_TRANSLATE_UNICODE_TO_LMBCS) return toLmbcs(in, inLength, out, outLength);
  if (mode == OS_TRANSLATE_LMBCS_TO_UNICODE) return fromLmbcs(in, inLength, out, outLength);
  return 0;
}

}  // namespace standin
