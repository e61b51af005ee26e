// Character sets: LMBCS <-> each supported set both ways, the size rules (too small, size
// queries, terminators), invalid and unmappable input, descriptors checked against the
// live ones and counted, and OSTranslate's native modes.
#include "support.h"

#include <notesapi/nls.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace standin_test;

namespace {

// Gives the expected LMBCS form of a text. The buffer has three bytes for each UTF-16 unit, and
// the extra four keep it from being empty for an empty text.
std::string lmbcsOf(const std::u16string& s) {
  std::vector<char> out(s.size() * 3 + 4);
  WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(s.data()),
                       static_cast<WORD>(s.size() * 2), out.data(), static_cast<WORD>(out.size()));
  return std::string(out.data(), n);
}

// NLS_translate into a buffer of `room` bytes (with a canary after it). The status and
// what was written, or the size answered when it failed.
struct Result {
  NLS_STATUS status;
  std::string out;
  // On success the bytes written. On failure its meaning depends on the status: the size needed
  // when the room was too small, 0 for bad input, and the unchanged room when the call was
  // refused.
  WORD size;
};

// Also checks two rules on every call made through it: nothing is written past the room, and a
// failed call leaves the target as it was. The checks are EXPECT because ASSERT cannot be used in
// a function that returns a value.
Result translate(const std::string& in, WORD flags, NLS_PINFO info, WORD room = 512) {
  std::vector<BYTE> buffer(size_t{room} + 1, 0xCC);
  WORD size = room;
  NLS_STATUS s = NLS_translate(reinterpret_cast<const BYTE*>(in.data()), static_cast<WORD>(in.size()),
                               buffer.data(), &size, flags, info);
  EXPECT_EQ(buffer[room], 0xCC) << "written past the room";
  if (s != NLS_SUCCESS) {
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xCC; }))
        << "a failure wrote into the target";
    return {s, "", size};
  }
  return {s, std::string(reinterpret_cast<char*>(buffer.data()), size), size};
}

class NlsTest : public Started {
 protected:
  void TearDown() override {
    // One test changes this setting, so it is removed while the library is still running. The
    // count then makes every test of this fixture fail if it forgets to unload a descriptor.
    StandinSetSetting("StandinNativeCharset", nullptr);
    EXPECT_EQ(openCount("charset"), 0) << "descriptors left loaded";
    Started::TearDown();
  }
};

struct CharsetCase {
  const char* name;
  WORD csid;
  std::u16string text;
  std::string bytes;  // the text in that set
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

// Some literals are split before an "e", which would otherwise be read as another digit of the hex
// escape. UTF-16 is stored low byte first, so U+4E2D is 2D 4E, and its zero byte makes the
// explicit length necessary. The UTF-8 row includes a character outside the basic plane, a
// surrogate pair in the source text.
const CharsetCase kCharsets[] = {
    {"LMBCS", NLS_CS_LMBCS, u"plain", "plain"},
    {"UTF-8", NLS_CS_UTF8, u"Gr\u00FC\u00DFe \u65E5\U0001F600", "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xF0\x9F\x98\x80"},
    {"UTF-16", NLS_CS_UNICODE, u"\u00E9\u4E2D", std::string("\xE9\x00\x2D\x4E", 4)},
    {"Latin-1", NLS_CS_ISO8859_1, u"Gr\u00FC\u00DFe", "Gr\xFC\xDF" "e"},
    {"Windows-1252", NLS_CS_CP1252, u"\u20AC 5", "\x80 5"},
    {"Shift_JIS", NLS_CS_SJIS, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
    {"GBK", NLS_CS_GBK, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
    {"Big5", NLS_CS_BIG5, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
    {"KOI8-R", NLS_CS_KOI8R, u"\u041F\u0440\u0438\u0432\u0435\u0442", "\xF0\xD2\xC9\xD7\xC5\xD4"},
};

class Charsets : public NlsTest, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(Charsets, RoundTripThroughLmbcs) {
  const CharsetCase& c = GetParam();
  NLS_PINFO info = nullptr;
  ASSERT_EQ(NLS_load_charset(c.csid, &info), NLS_SUCCESS);
  EXPECT_EQ(openCount("charset"), 1);
  const std::string lmbcs = lmbcsOf(c.text);

  // Without flags the source is LMBCS and the descriptor names the target set; NLS_TARGETISLMBCS
  // turns the direction round with the same descriptor.
  Result to = translate(lmbcs, 0, info);
  ASSERT_EQ(to.status, NLS_SUCCESS);
  EXPECT_EQ(to.out, c.bytes);
  Result back = translate(c.bytes, NLS_TARGETISLMBCS, info);
  ASSERT_EQ(back.status, NLS_SUCCESS);
  EXPECT_EQ(back.out, lmbcs);

  // One byte short: nothing written, the size needed answered; a null target with no room
  // asks for the size alone.
  Result small = translate(lmbcs, 0, info, static_cast<WORD>(c.bytes.size() - 1));
  EXPECT_EQ(small.status, NLS_BUFFERTOOSMALL);
  EXPECT_EQ(small.size, c.bytes.size());
  WORD size = 0;
  EXPECT_EQ(NLS_translate(reinterpret_cast<const BYTE*>(lmbcs.data()), static_cast<WORD>(lmbcs.size()),
                          nullptr, &size, 0, info),
            NLS_BUFFERTOOSMALL);
  EXPECT_EQ(size, c.bytes.size());
  // Exactly the room needed.
  EXPECT_EQ(translate(lmbcs, 0, info, static_cast<WORD>(c.bytes.size())).out, c.bytes);

  EXPECT_EQ(NLS_unload_charset(info), NLS_SUCCESS);
}

// The cases are numbered, not named, since GoogleTest does not accept names with a hyphen such as
// "UTF-8".
INSTANTIATE_TEST_SUITE_P(Table, Charsets, ::testing::ValuesIn(kCharsets));

TEST_F(NlsTest, InvalidAndUnmappableInput) {
  // E6 opens a three-byte UTF-8 character, so "a\xE6\x97" is one byte short. D8 00 followed by
  // 0041 is a high surrogate without its partner. The same CJK text is refused without
  // NLS_STRIPUNKNOWN and becomes "ab" with it. A terminator is as wide as a unit of the target set
  // and counts in the size: "a" in UTF-16 gives four bytes.
  struct Case {
    const char* name;
    WORD csid;
    std::string in;
    WORD flags;
    NLS_STATUS status;
    std::string out;
  } cases[] = {
      {"broken UTF-8", NLS_CS_UTF8, "a\xC3\x28", NLS_TARGETISLMBCS, NLS_INVALIDDATA, ""},
      {"UTF-8 cut inside a character", NLS_CS_UTF8, "a\xE6\x97", NLS_TARGETISLMBCS, NLS_INVALIDDATA, ""},
      {"Shift_JIS lead byte alone", NLS_CS_SJIS, "\x93", NLS_TARGETISLMBCS, NLS_INVALIDDATA, ""},
      {"odd UTF-16 length", NLS_CS_UNICODE, std::string("a\0b", 3), NLS_TARGETISLMBCS, NLS_INVALIDDATA, ""},
      {"unpaired surrogate", NLS_CS_UNICODE, std::string("\x00\xD8\x41\x00", 4), NLS_TARGETISLMBCS,
       NLS_INVALIDDATA, ""},
      {"CJK into Latin-1", NLS_CS_ISO8859_1, lmbcsOf(u"a\u65E5b"), 0, NLS_INVALIDCHARACTER, ""},
      {"CJK into Latin-1, stripped", NLS_CS_ISO8859_1, lmbcsOf(u"a\u65E5b"), NLS_STRIPUNKNOWN,
       NLS_SUCCESS, "ab"},
      {"euro into KOI8-R, stripped", NLS_CS_KOI8R, lmbcsOf(u"\u20AC1"), NLS_STRIPUNKNOWN, NLS_SUCCESS, "1"},
      {"terminated UTF-8", NLS_CS_UTF8, "ab", NLS_NULLTERMINATE, NLS_SUCCESS, std::string("ab\0", 3)},
      {"terminated UTF-16", NLS_CS_UNICODE, "a", NLS_NULLTERMINATE, NLS_SUCCESS, std::string("a\0\0\0", 4)},
      {"empty source", NLS_CS_UTF8, "", 0, NLS_SUCCESS, ""},
      {"unknown flag", NLS_CS_UTF8, "a", 0x0100, NLS_BADPARM, ""},
  };
  for (const Case& c : cases) {
    NLS_PINFO info = nullptr;
    ASSERT_EQ(NLS_load_charset(c.csid, &info), NLS_SUCCESS);
    Result r = translate(c.in, c.flags, info);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    // Bad input answers size 0, unlike a buffer that is too small, where the size needed comes
    // back. A caller can therefore not take the size for a hint to try again.
    if (c.status == NLS_INVALIDDATA || c.status == NLS_INVALIDCHARACTER) {
      EXPECT_EQ(r.size, 0) << c.name;
    }
    EXPECT_EQ(NLS_unload_charset(info), NLS_SUCCESS);
  }
}

TEST_F(NlsTest, DescriptorsAreCheckedAndCounted) {
  NLS_PINFO info = nullptr;
  // A set that is not known leaves the caller's pointer as it was, here null.
  EXPECT_EQ(NLS_load_charset(0x7777, &info), NLS_TABLENOTFOUND);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(NLS_load_charset(NLS_CS_UTF8, nullptr), NLS_BADPARM);

  NLS_PINFO a = nullptr, b = nullptr;
  ASSERT_EQ(NLS_load_charset(NLS_CS_UTF8, &a), NLS_SUCCESS);
  ASSERT_EQ(NLS_load_charset(NLS_CS_UTF8, &b), NLS_SUCCESS);
  // Loading a set twice gives two descriptors, each with its own unload, so unloading one must not
  // affect the other.
  EXPECT_NE(a, b);
  EXPECT_EQ(openCount("charset"), 2);
  EXPECT_EQ(NLS_unload_charset(a), NLS_SUCCESS);
  EXPECT_EQ(openCount("charset"), 1);
  // A descriptor no longer loaded is never looked at.
  EXPECT_EQ(NLS_unload_charset(a), NLS_BADPARM);
  // The pointer is stale here, so it has to be recognised by its address against the loaded
  // descriptors, without reading what it points to. The address of an int below tests the same
  // rule.
  EXPECT_EQ(translate("x", 0, a).status, NLS_BADPARM);
  int notADescriptor = 0;
  EXPECT_EQ(translate("x", 0, reinterpret_cast<NLS_PINFO>(&notADescriptor)).status, NLS_BADPARM);
  EXPECT_EQ(translate("x", 0, nullptr).status, NLS_BADPARM);
  WORD size = 4;
  BYTE out[4];
  // A null source is refused when it comes with a length, and so is a missing size, even with a
  // valid descriptor.
  EXPECT_EQ(NLS_translate(nullptr, 1, out, &size, 0, b), NLS_BADPARM);
  EXPECT_EQ(NLS_translate(reinterpret_cast<const BYTE*>("x"), 1, out, nullptr, 0, b), NLS_BADPARM);
  EXPECT_EQ(NLS_unload_charset(b), NLS_SUCCESS);

  // The library's own descriptors work and are neither counted nor unloadable.
  NLS_PINFO lmbcs = OSGetLMBCSCLS();
  ASSERT_NE(lmbcs, nullptr);
  EXPECT_EQ(OSGetLMBCSCLS(), lmbcs);
  // From LMBCS to LMBCS the text passes through unchanged.
  EXPECT_EQ(translate(lmbcsOf(u"abc"), 0, lmbcs).out, lmbcsOf(u"abc"));
  EXPECT_EQ(NLS_unload_charset(lmbcs), NLS_BADPARM);
  EXPECT_EQ(openCount("charset"), 0);
}

TEST_F(NlsTest, NativeSetFollowsTheSetting) {
  // With no setting the native set is UTF-8, where the euro sign takes three bytes; in
  // windows-1252 it is the single byte 80.
  NLS_PINFO utf8 = OSGetNativeCLS();
  EXPECT_EQ(translate(lmbcsOf(u"\u20AC"), 0, utf8).out, "\xE2\x82\xAC");
  StandinSetSetting("StandinNativeCharset", "windows-1252");
  NLS_PINFO cp1252 = OSGetNativeCLS();
  EXPECT_NE(cp1252, utf8);
  EXPECT_EQ(translate(lmbcsOf(u"\u20AC"), 0, cp1252).out, "\x80");
  // The native descriptor belongs to the library just as the LMBCS one does, so a caller cannot
  // unload it.
  EXPECT_EQ(NLS_unload_charset(cp1252), NLS_BADPARM);

  // OSTranslate's native modes, both ways, under the same setting.
  char out[16];
  const std::string lmbcs = lmbcsOf(u"\u20AC\u00E9");
  WORD n = OSTranslate(OS_TRANSLATE_LMBCS_TO_NATIVE, lmbcs.data(), static_cast<WORD>(lmbcs.size()), out,
                       sizeof out);
  EXPECT_EQ(std::string(out, n), "\x80\xE9");
  n = OSTranslate(OS_TRANSLATE_NATIVE_TO_LMBCS, "\x80\xE9", 2, out, sizeof out);
  EXPECT_EQ(std::string(out, n), lmbcs);

  // An unknown name does not make the translation fail: it falls back to UTF-8 and leaves a line
  // in the log, which is checked below.
  StandinSetSetting("StandinNativeCharset", "no-such-set");
  n = OSTranslate(OS_TRANSLATE_LMBCS_TO_NATIVE, lmbcs.data(), static_cast<WORD>(lmbcs.size()), out,
                  sizeof out);
  EXPECT_EQ(std::string(out, n), "\xE2\x82\xAC\xC3\xA9");  // UTF-8
  std::string log = readText([](char* b, size_t size) { return StandinLog(b, size); });
  EXPECT_NE(log.find("\"no-such-set\" is unknown"), std::string::npos) << log;
}

// Output that does not fit whole is cut between two characters, never inside one.
TEST_F(NlsTest, NativeTranslationCutsBetweenCharacters) {
  // The characters end at 1, 3, 7 and 8 bytes. With room for 6 the four-byte character does not
  // fit, so the result stops at 3 and the remaining room is unused.
  const std::string lmbcs = lmbcsOf(u"a\u00E9\U0001F600b");  // UTF-8: 1, 2, 4, 1 bytes
  struct Case {
    WORD room;
    std::string out;
  } cases[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "a\xC3\xA9"}, {6, "a\xC3\xA9"},
               {7, "a\xC3\xA9\xF0\x9F\x98\x80"}, {8, "a\xC3\xA9\xF0\x9F\x98\x80" "b"}};
  for (const Case& c : cases) {
    char out[16];
    std::memset(out, 0x55, sizeof out);
    WORD n = OSTranslate(OS_TRANSLATE_LMBCS_TO_NATIVE, lmbcs.data(), static_cast<WORD>(lmbcs.size()), out,
                         c.room);
    EXPECT_EQ(std::string(out, n), c.out) << c.room;
    // The byte just behind the room must keep its fill, which also shows that no terminator is
    // added there.
    EXPECT_EQ(out[c.room], 0x55) << c.room;
  }
}

TEST_F(NlsTest, RefusedCallsDoNothing) {
  NLS_PINFO info = nullptr;
  // Makes the next call of the named function answer the given status; the call after it works
  // again, as the load below shows.
  StandinFail("NLS_load_charset", 1, 0x4444);
  EXPECT_EQ(NLS_load_charset(NLS_CS_UTF8, &info), 0x4444);
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(NLS_load_charset(NLS_CS_UTF8, &info), NLS_SUCCESS);
  StandinFail("NLS_unload_charset", 1, 0x4444);
  EXPECT_EQ(NLS_unload_charset(info), 0x4444);
  // The refused unload left the descriptor loaded, so it can still be used below and has to be
  // unloaded again at the end.
  EXPECT_EQ(openCount("charset"), 1);
  StandinFail("NLS_translate", 1, 0xA000);
  Result r = translate("abc", 0, info);
  EXPECT_EQ(r.status, 0xA000);
  // 512 is the default room of translate(): a refused call does not touch the size either.
  EXPECT_EQ(r.size, 512);  // untouched
  EXPECT_EQ(NLS_unload_charset(info), NLS_SUCCESS);
}

}  // namespace
