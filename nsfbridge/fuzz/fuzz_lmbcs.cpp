// libFuzzer target of LMBCS in both directions, through the stand-in's translation as the
// bridge calls it, and of the bridge's piece boundaries for texts too long for one call.
// Checked: the answer never exceeds the room and nothing is written past it; a cut
// output is a prefix of the whole one that ends between two characters; well-formed
// UTF-16 survives the round trip; cutting LMBCS where the bridge cuts its pieces, or
// UTF-16 where it cuts its pieces, translates to the same text as the whole.
#include "runtime/format.h"

#include <notesapi/os.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A failed property names itself before the abort that libFuzzer reports.
#define check(ok) \
  do { \
    if (!(ok)) { \
      std::fprintf(stderr, "fuzz_lmbcs.cpp:%d: %s\n", __LINE__, #ok); \
      std::abort(); \
    } \
  } while (0)

constexpr unsigned char kCanary = 0xA5;

// OSTranslate into a room of exactly `room` bytes followed by a canary; answers the bytes.
std::vector<unsigned char> translate(WORD mode, const void* in, size_t inBytes, size_t room) {
  std::vector<unsigned char> out(room + 8, kCanary);
  const WORD n = OSTranslate(mode, static_cast<const char*>(in), static_cast<WORD>(inBytes),
                             reinterpret_cast<char*>(out.data()), static_cast<WORD>(room));
  check(n <= room);
  for (size_t i = n; i < out.size(); ++i) check(out[i] == kCanary);  // nothing beyond
  out.resize(n);
  return out;
}

std::vector<uint16_t> units(const std::vector<unsigned char>& bytes) {
  std::vector<uint16_t> u(bytes.size() / 2);
  if (!u.empty()) std::memcpy(u.data(), bytes.data(), u.size() * 2);
  return u;
}

// Well-formed UTF-16 without U+FFFE and U+FFFF: ICU's LMBCS converter writes those two
// noncharacters (group 0x14) but reads them back as U+FFFD, so they do not round-trip.
bool wellFormed(const uint16_t* u, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (u[i] >= 0xFFFE) return false;
    if (u[i] >= 0xD800 && u[i] <= 0xDBFF) {
      if (i + 1 == n || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (u[i] >= 0xDC00 && u[i] <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

bool isPrefix(const std::vector<unsigned char>& part, const std::vector<unsigned char>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// UTF-16 in (the input taken as units): to LMBCS with all the room it can need and with
// the given room, then back.
void fromUtf16(const uint8_t* data, size_t size, size_t room) {
  const size_t n = std::min<size_t>(size / 2, nsfbridge::kMaxUtf16UnitsPerTranslate);
  std::vector<uint16_t> in(n);
  if (n != 0) std::memcpy(in.data(), data, n * 2);
  const std::vector<unsigned char> whole = translate(OS_TRANSLATE_UNICODE_TO_LMBCS, in.data(), n * 2,
                                                     n * 3 + 1);
  const std::vector<unsigned char> cut = translate(OS_TRANSLATE_UNICODE_TO_LMBCS, in.data(), n * 2, room);
  check(isPrefix(cut, whole));
  if (!wellFormed(in.data(), n)) return;
  const std::vector<uint16_t> back = units(translate(OS_TRANSLATE_LMBCS_TO_UNICODE, whole.data(),
                                                     whole.size(), n * 2));
  check(back == in);
  // The cut output is whole characters: it reads back as a prefix of the input that does
  // not end between the halves of a pair.
  const std::vector<uint16_t> cutBack = units(translate(OS_TRANSLATE_LMBCS_TO_UNICODE, cut.data(),
                                                        cut.size(), n * 2));
  check(cutBack.size() <= n && std::equal(cutBack.begin(), cutBack.end(), in.begin()));
  check(wellFormed(cutBack.data(), cutBack.size()));
  // The bridge's pieces of at most `max` units translate to the whole.
  const size_t max = room / 2 + 2;
  std::vector<unsigned char> pieces;
  for (size_t at = 0; at < n;) {
    const size_t len = nsfbridge::utf16PieceLength(in.data() + at, n - at, max);
    check(len > 0 && len <= max);
    const std::vector<unsigned char> piece =
        translate(OS_TRANSLATE_UNICODE_TO_LMBCS, in.data() + at, len * 2, len * 3 + 1);
    pieces.insert(pieces.end(), piece.begin(), piece.end());
    at += len;
  }
  const std::vector<uint16_t> piecesBack =
      units(translate(OS_TRANSLATE_LMBCS_TO_UNICODE, pieces.data(), pieces.size(), n * 2));
  check(piecesBack == in);
}

// LMBCS in (any bytes): to UTF-16 with all the room and with the given room; read back
// in the bridge's pieces.
void fromLmbcs(const uint8_t* data, size_t size, size_t room) {
  const size_t n = std::min<size_t>(size, nsfbridge::kMaxLmbcsBytesPerTranslate);
  const std::vector<unsigned char> whole = translate(OS_TRANSLATE_LMBCS_TO_UNICODE, data, n, n * 2 + 2);
  check(whole.size() % 2 == 0);
  const std::vector<unsigned char> cut = translate(OS_TRANSLATE_LMBCS_TO_UNICODE, data, n, room);
  check(cut.size() % 2 == 0 && isPrefix(cut, whole));
  const std::vector<uint16_t> text = units(whole);
  if (!wellFormed(text.data(), text.size())) return;
  const std::vector<uint16_t> cutText = units(cut);
  check(wellFormed(cutText.data(), cutText.size()));
  // Pieces cut where the bridge cuts them read as the whole.
  const char* chars = reinterpret_cast<const char*>(data);
  const size_t max = room + 2;
  std::vector<unsigned char> pieces;
  for (size_t at = 0; at < n;) {
    size_t end = nsfbridge::lmbcsPieceEnd(chars, at, n, max);
    check(end <= at + max && end <= n);
    if (end == at) return;  // no safe boundary: the bridge translates the rest whole
    const std::vector<unsigned char> piece =
        translate(OS_TRANSLATE_LMBCS_TO_UNICODE, data + at, end - at, (end - at) * 2 + 2);
    pieces.insert(pieces.end(), piece.begin(), piece.end());
    at = end;
  }
  check(pieces == whole);
}

}  // namespace

// Input: direction and room (2 bytes), then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = NotesInit() == NOERROR;
  check(started);
  if (size < 2) return 0;
  const bool toLmbcs = data[0] & 1;
  const size_t room = (static_cast<size_t>(data[0] >> 1) << 8 | data[1]) % 4096;
  if (toLmbcs)
    fromUtf16(data + 2, size - 2, room);
  else
    fromLmbcs(data + 2, size - 2, room);
  return 0;
}
