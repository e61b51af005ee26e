#include "runtime/format.h"

namespace nsfbridge {

char* formatMessage(char* output, size_t size, const char* pattern,
                    std::initializer_list<const char*> args) {
  char* out = output;
  if (pattern != nullptr) {
    const char* const* argv = args.begin();
    const size_t argc = args.size();
    size_t room = size - 1;
    auto put = [&](char c) {
      if (room == 0) return false;
      *out++ = c;
      --room;
      return true;
    };
    const char* p = pattern;
    while (*p != '\0' && room > 0) {
      if (p[0] == '{' && p[1] != '\0' && p[2] == '}') {
        const char digit = p[1];
        const size_t index = static_cast<size_t>(digit - '0');
        const char* arg = (digit >= '0' && digit <= '9' && index < argc) ? argv[index] : nullptr;
        if (arg != nullptr) {
          while (*arg != '\0' && put(*arg)) ++arg;
        } else {
          put(p[0]) && put(p[1]) && put(p[2]);
        }
        p += 3;
      } else {
        put(*p++);
      }
    }
  }
  *out = '\0';
  return output;
}

const char* nlsStatusName(uint16_t status) {
  static const char* const kLow[] = {
      "NLS_CHARSSTRIPPED", "NLS_ENDOFSTRING",  "NLS_FALLBACKUSED",      "NLS_PROPNOTFOUND",
      "NLS_STARTOFSTRING", "NLS_FINDFAILED",   "NLS_STRINGSIZECHANGED", "NLS_TABLENOTFOUND"};
  static const char* const kHigh[] = {
      "NLS_BUFFERTOOSMALL",   "NLS_FILEINVALID",  "NLS_FILENOTFOUND", "NLS_INVALIDCHARACTER",
      "NLS_INVALIDDATA",      "NLS_INVALIDENTRY", "NLS_INVALIDTABLE", "NLS_TABLEHEADERINVALID"};
  if (status == 0xABAD) return "NLS_BADPARM";
  if (status >= 0xA000 && status <= 0xA007) return kHigh[status - 0xA000];
  if (status >= 0x1000 && status <= 0x1007) return kLow[status - 0x1000];
  return "Unknown";
}

size_t utf16PieceLength(const uint16_t* units, size_t remaining, size_t max) {
  if (remaining <= max) return remaining;
  const bool endsOnHighSurrogate = units[max - 1] >= 0xD800 && units[max - 1] <= 0xDBFF;
  return endsOnHighSurrogate ? max - 1 : max;
}

// An LMBCS character is one to three bytes, and only its first byte can be a group byte
// (below 0x20); a byte of 0x20 or more that starts a character is a character of its own.
// So when the two bytes before offset i are both 0x20 or more, the character holding
// byte i - 1 began at i - 1 (one byte) or at i - 3 (three bytes): either way it ends at i.
size_t lmbcsPieceEnd(const char* text, size_t start, size_t length, size_t max) {
  if (length - start <= max) return length;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = start + max; i >= start + 2; --i) {
    if (bytes[i - 1] >= 0x20 && bytes[i - 2] >= 0x20) return i;
  }
  return start;
}

}  // namespace nsfbridge
