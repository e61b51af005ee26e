// Status texts and LMBCS translation, above all their bounds. A build without ICU
// (STANDIN_HAVE_ICU=0, Windows) translates ASCII only, byte for byte as ICU does.
#include "support.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace standin_test;

namespace {

// Fills buffers before a call; a byte that still holds it counts as not written. It is unsigned so
// that it compares equal to the unsigned bytes of the buffers; plain char buffers need a cast
// first.
constexpr unsigned char kCanary = 0xCC;

// Translates with ample room; the result is the exact bytes.
std::string toLmbcs(const std::u16string& s) {
  // Three bytes per unit is the widest case the tests use, so nothing is cut off. OSTranslate
  // counts bytes, hence size * 2, and takes 16-bit sizes: without the cap, 21844 units would give
  // 65540 bytes of room, which wraps to 4.
  std::vector<char> out(s.size() * 3 + 8);
  WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(s.data()),
                       static_cast<WORD>(s.size() * 2), out.data(),
                       static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF)));
  return std::string(out.data(), n);
}

std::u16string fromLmbcs(const std::string& s) {
  // A byte of LMBCS gives at most one unit, so one unit per byte is enough. The cap is the even
  // 0xFFFE: 40000 bytes would otherwise ask for 80008 bytes of room, which wraps to 14472.
  std::vector<char16_t> out(s.size() + 4);
  WORD n = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, s.data(), static_cast<WORD>(s.size()),
                       reinterpret_cast<char*>(out.data()),
                       static_cast<WORD>(std::min<size_t>(out.size() * 2, 0xFFFE)));
  EXPECT_EQ(n % 2, 0);
  return std::u16string(out.data(), n / 2);
}

// Every prefix of `s` that ends between two code points (surrogate pairs kept whole).
std::vector<size_t> codePointBoundaries(const std::u16string& s) {
  // Starts with 0 for the empty prefix and ends with the full length, in ascending order, which
  // the searches in the tests rely on. For a, U+1F600, b the units are a, high, low, b and the
  // result is 0, 1, 3, 4.
  std::vector<size_t> out{0};
  for (size_t i = 0; i < s.size();) {
    bool pair = s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                s[i + 1] < 0xE000;
    i += pair ? 2 : 1;
    out.push_back(i);
  }
  return out;
}

struct RoundTrip {
  const char* name;
  std::u16string text;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

const RoundTrip kRoundTrips[] = {
    {"ascii", u"Hello, world! 0123 ~{}[]"},
    {"controls", u"tab\tLF\nCR\r\x01\x19\x1F\x7F end"},
    {"single_char", u"Z"},
#if STANDIN_HAVE_ICU
    {"latin1", u"Gr\u00FC\u00DFe, caf\u00E9, \u00C5ngstr\u00F6m \u00BF\u00A9"},
    {"cjk", u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 \uD55C\uAD6D\uC5B4 \u4E2D\u6587"},
    {"surrogate_pair", u"a\U0001F600b\U00020BB7"},
    {"mixed", u"x\u00E9\u4E2D\U0001F600\u0416z"},
#endif
};

class TranslateRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TranslateRoundTrip, BothDirectionsGiveTheTextBack) {
  const std::u16string& text = GetParam().text;
  std::string lmbcs = toLmbcs(text);
  ASSERT_FALSE(lmbcs.empty());
  EXPECT_EQ(lmbcs.find('\0'), std::string::npos) << "LMBCS text must stay zero-free";
  EXPECT_EQ(fromLmbcs(lmbcs), text);
}

// For every output size from 0 to the full length: the answer is the longest prefix of
// whole characters that fits, the bytes match the full translation, and nothing at or
// after outLength is touched.
TEST_P(TranslateRoundTrip, ToLmbcsStopsAtTheLastWholeCharacter) {
  const std::u16string& text = GetParam().text;
  const std::string full = toLmbcs(text);
  std::vector<size_t> fits;  // LMBCS length of each whole-character prefix
  // Each prefix is translated on its own. Its length can serve as a cut point because the full
  // translation begins with the same bytes, which the memcmp below confirms.
  for (size_t units : codePointBoundaries(text)) fits.push_back(toLmbcs(text.substr(0, units)).size());

  // With U+1F600 at six bytes, "a" followed by it gives 1 for every room from 1 to 6 and 7 at room
  // 7. The last two rounds have more room than needed. The buffer is larger still, so a small
  // overrun lands in canary bytes inside it.
  for (size_t room = 0; room <= full.size() + 2; ++room) {
    std::vector<unsigned char> out(full.size() + 16, kCanary);
    WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(text.data()),
                         static_cast<WORD>(text.size() * 2), reinterpret_cast<char*>(out.data()),
                         static_cast<WORD>(room));
    size_t expected = 0;
    for (size_t f : fits)
      if (f <= room) expected = f;
    ASSERT_EQ(n, expected) << "room " << room;
    EXPECT_EQ(std::memcmp(out.data(), full.data(), n), 0) << "room " << room;
    // Starts at n, not at room: bytes that were offered but not filled must stay as they were, and
    // no terminator may follow the text.
    for (size_t i = n; i < out.size(); ++i)
      ASSERT_EQ(out[i], kCanary) << "room " << room << ", byte " << i << " written";
  }
}

TEST_P(TranslateRoundTrip, ToUnicodeNeverSplitsAPair) {
  const std::u16string& text = GetParam().text;
  const std::string lmbcs = toLmbcs(text);
  std::vector<size_t> units = codePointBoundaries(text);

  // The room is in bytes, and odd values are tried too. For a, U+1F600, b the cut points are 0, 2,
  // 6 and 8 bytes, so rooms 2 to 5 all give 2: neither half a pair nor half a unit is delivered.
  for (size_t room = 0; room <= text.size() * 2 + 3; ++room) {
    std::vector<unsigned char> out(text.size() * 2 + 16, kCanary);
    WORD n = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, lmbcs.data(), static_cast<WORD>(lmbcs.size()),
                         reinterpret_cast<char*>(out.data()), static_cast<WORD>(room));
    size_t expected = 0;
    for (size_t u : units)
      if (u * 2 <= room) expected = u * 2;
    ASSERT_EQ(n, expected) << "room " << room;
    EXPECT_EQ(std::memcmp(out.data(), text.data(), n), 0) << "room " << room;
    for (size_t i = n; i < out.size(); ++i)
      ASSERT_EQ(out[i], kCanary) << "room " << room << ", byte " << i << " written";
  }
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, TranslateRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A round trip would pass with any reversible encoding; these cases pin the actual bytes. Control
// 0x01 becomes 0x0F 0x21 and 0x1F becomes 0x0F 0x3F, with 0x20 added each time.
TEST(Translate, KnownLmbcsBytes) {
  EXPECT_EQ(toLmbcs(u"plain ASCII"), "plain ASCII");
  EXPECT_EQ(toLmbcs(u"\t\n\r\x19"), "\t\n\r\x19") << "controls that stand for themselves";
  EXPECT_EQ(toLmbcs(u"\x01\x1F"), "\x0F\x21\x0F\x3F") << "the others after the group byte 0x0F";
  EXPECT_EQ(fromLmbcs("\x0F\x41"), u"!") << "0x0F and any ASCII byte: that byte less 0x20";
#if STANDIN_HAVE_ICU
  EXPECT_EQ(toLmbcs(u"\u00E9"), "\x82") << "Latin-1 letters take one byte of the default group";
  EXPECT_EQ(toLmbcs(u"\U0001F600").size(), 6u) << "each surrogate takes a group byte and two";
#endif
}

#if !STANDIN_HAVE_ICU
// Without ICU, text beyond ASCII is not supported: the call answers 0 and writes nothing,
// whichever way it goes and wherever the character sits.
TEST(Translate, WithoutIcuOnlyAsciiIsTranslated) {
  struct Case {
    const char* name;
    std::u16string text;
  } toLmbcsCases[] = {
      {"Latin-1 letter last", u"caf\u00E9"},
      {"CJK first", u"\u4E2D ascii"},
      {"surrogate pair", u"a\U0001F600"},
  };
  for (const Case& c : toLmbcsCases) {
    SCOPED_TRACE(c.name);
    unsigned char out[32];
    std::memset(out, kCanary, sizeof out);
    EXPECT_EQ(OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(c.text.data()),
                          static_cast<WORD>(c.text.size() * 2), reinterpret_cast<char*>(out), sizeof out),
              0);
    // The whole buffer is checked, so the ASCII before an unsupported character must not be
    // delivered either.
    for (unsigned char b : out) ASSERT_EQ(b, kCanary);
  }
  struct Bytes {
    const char* name;
    std::string lmbcs;
  } toUnicodeCases[] = {
      {"default group byte", "caf\x82"},
      {"another group", "ab\x10\x82\xA0"},
      {"0x0F at the end", "ab\x0F"},
      {"0x0F before a high byte", "\x0F\xE9"},
  };
  for (const Bytes& c : toUnicodeCases) {
    SCOPED_TRACE(c.name);
    unsigned char out[32];
    std::memset(out, kCanary, sizeof out);
    EXPECT_EQ(OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, c.lmbcs.data(), static_cast<WORD>(c.lmbcs.size()),
                          reinterpret_cast<char*>(out), sizeof out),
              0);
    for (unsigned char b : out) ASSERT_EQ(b, kCanary);
  }
}
#endif

TEST(Translate, DegenerateArguments) {
  unsigned char out[8];
  std::memset(out, kCanary, sizeof out);
  char* o = reinterpret_cast<char*>(out);
  const char16_t in[] = u"ab";
  const char* i = reinterpret_cast<const char*>(in);
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, nullptr, 0, o, 8), 0);
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, nullptr, 0, o, 8), 0);
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, i, 0, o, 8), 0);
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, i, 4, o, 0), 0);
  EXPECT_EQ(OSTranslate(99, i, 4, o, 8), 0) << "unknown mode";
  for (unsigned char b : out) EXPECT_EQ(b, kCanary);

  // Three bytes hold one whole unit, "a", so one byte comes out. In the next call three bytes of
  // room hold one unit too, and out[2] still has its canary because this call wrote out[0] alone.
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, i, 3, o, 8), 1) << "odd last byte unused";
  EXPECT_EQ(OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, "ab", 2, o, 3), 2) << "odd last room byte unused";
  EXPECT_EQ(out[2], kCanary);
}

TEST(Translate, UnalignedBuffers) {
#if STANDIN_HAVE_ICU
  const std::u16string text = u"\u00E9t\u00E9 \u4E2D";
#else
  const std::u16string text = u"\x01t\x1F ascii";
#endif
  // The extra byte shifts the text to an odd offset, where a char16_t pointer would be misaligned.
  // The output buffers are shifted by one as well, in both directions.
  std::vector<char> in(text.size() * 2 + 1);
  std::memcpy(in.data() + 1, text.data(), text.size() * 2);
  std::vector<char> lmbcs(64);
  WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, in.data() + 1, static_cast<WORD>(text.size() * 2),
                       lmbcs.data() + 1, 60);
  ASSERT_EQ(std::string(lmbcs.data() + 1, n), toLmbcs(text));
  std::vector<char> back(64);
  WORD m = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, lmbcs.data() + 1, n, back.data() + 1, 60);
  ASSERT_EQ(m, text.size() * 2);
  EXPECT_EQ(std::memcmp(back.data() + 1, text.data(), m), 0);
}

// The largest texts the bridge converts in one piece: 21844 units into 65533 bytes, and
// 32766 LMBCS bytes into 65534.
TEST(Translate, SixteenBitLimits) {
  std::u16string text;
#if STANDIN_HAVE_ICU
  const char16_t wide3 = u'\u4E2D', wide2 = u'\u00E9';  // three bytes and two
#else
  const char16_t wide3 = u'\x01', wide2 = u'\x1F';      // two bytes each
#endif
  // Cycles through the three characters so that the widths change all along the text. Its 21844
  // units are 43688 bytes, which still fit the 16-bit input length.
  for (size_t k = 0; k < 21844; ++k) text += static_cast<char16_t>(k % 3 == 0 ? wide3 : k % 3 == 1 ? wide2 : u'q');
  std::vector<char> lmbcs(65533);
  WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(text.data()),
                       static_cast<WORD>(text.size() * 2), lmbcs.data(), 65533);
  ASSERT_GT(n, text.size());
  EXPECT_EQ(fromLmbcs(std::string(lmbcs.data(), n)), text);

  std::string ascii(32766, 'k');
  // One unit more than needed: 32766 bytes become 32766 units or 65532 bytes, and the room of
  // 65534 is the largest even WORD.
  std::vector<char16_t> wide(32767);
  WORD m = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, ascii.data(), 32766,
                       reinterpret_cast<char*>(wide.data()), 65534);
  EXPECT_EQ(m, 65532);
  EXPECT_EQ(std::u16string(wide.data(), m / 2), std::u16string(32766, u'k'));
}

// --- OSLoadString ---

std::string loadString(STATUS code, WORD length = 511) {
  // The length leaves out the terminator, so 511 is the most this buffer can take. The two checks
  // below together say that the text ends at n and holds no NUL before it.
  char buffer[512];
  std::memset(buffer, kCanary, sizeof buffer);
  WORD n = OSLoadString(nullptr, code, buffer, length);
  EXPECT_EQ(buffer[n], '\0');
  EXPECT_EQ(std::strlen(buffer), n);
  return std::string(buffer, n);
}

TEST(LoadString, EveryCodeHasItsOwnText) {
  const STATUS codes[] = {ERR_CALLBACK_STOP,       ERR_ITEM_NOT_FOUND,     ERR_NOTE_DELETED,
                          ERR_NO_MODIFIED_NOTES,   ERR_EM_CONTINUE,        ERR_QUEUE_EXISTS,
                          ERR_QUEUE_FULL,          ERR_QUEUE_QUITTING,     ERR_QUEUE_CLOSED,
                          ERR_COMPOSITE_STOP,      ERR_RUNTIME_NOT_STARTED, ERR_THREAD_NOT_INITIALIZED,
                          ERR_INSUFFICIENT_MEMORY, ERR_INVALID_HANDLE,     ERR_FILE_NOT_FOUND,
                          ERR_LIBRARY_NOT_LOADED,  ERR_INVALID_ARGUMENT,   ERR_NOT_IMPLEMENTED,
                          ERR_NOT_SUPPORTED};
  // Maps each text to the first code that gave it; emplace fails on a repeated text, and the
  // message then names that earlier code.
  std::map<std::string, STATUS> seen;
  for (STATUS code : codes) {
    std::string text = loadString(code);
    EXPECT_EQ(text.rfind("Unknown status", 0), std::string::npos) << code << " has no text";
    EXPECT_TRUE(seen.emplace(text, code).second) << code << " shares its text with " << seen[text];
  }
}

TEST(LoadString, FlagBitsAreIgnored) {
  // The top two bits are flags and the code is what remains under 0x3FFF: 0xC000 leaves 0, so its
  // text is that of status 0.
  EXPECT_EQ(loadString(0x4000 | ERR_ITEM_NOT_FOUND), loadString(ERR_ITEM_NOT_FOUND));
  EXPECT_EQ(loadString(0x8000 | ERR_INVALID_HANDLE), loadString(ERR_INVALID_HANDLE));
  EXPECT_EQ(loadString(0xC000), loadString(0));
}

TEST(LoadString, UnknownCodeNamesTheCode) {
  EXPECT_EQ(loadString(0x1234), "Unknown status 0x1234");
  EXPECT_EQ(loadString(0xC000 | 0x2AAA), "Unknown status 0x2AAA");
}

TEST(LoadString, LengthBoundsTheText) {
  const std::string whole = loadString(ERR_THREAD_NOT_INITIALIZED);
  ASSERT_GT(whole.size(), 20u);

  char buffer[32];
  std::memset(buffer, kCanary, sizeof buffer);
  // Length 10 gives ten characters and a terminator, eleven bytes in all, so byte 11 is the first
  // that must stay untouched. Even a length of 0 writes the terminator, as the next block shows.
  EXPECT_EQ(OSLoadString(nullptr, ERR_THREAD_NOT_INITIALIZED, buffer, 10), 10);
  EXPECT_EQ(std::string(buffer), whole.substr(0, 10));
  EXPECT_EQ(static_cast<unsigned char>(buffer[11]), kCanary) << "nothing after the terminator";

  std::memset(buffer, kCanary, sizeof buffer);
  EXPECT_EQ(OSLoadString(nullptr, ERR_THREAD_NOT_INITIALIZED, buffer, 0), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(static_cast<unsigned char>(buffer[1]), kCanary);

  EXPECT_EQ(OSLoadString(nullptr, ERR_THREAD_NOT_INITIALIZED, nullptr, 511), 0);
  EXPECT_EQ(loadString(ERR_THREAD_NOT_INITIALIZED, static_cast<WORD>(whole.size())), whole);
}

}  // namespace
