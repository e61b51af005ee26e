// MIME: a body converted from rich text to a MIME part and back (non-ASCII text, both
// line-break forms, parts that cannot be converted), the multipart test read within the
// header length, and the media-type table with buffers too small for an answer.
#include <notesapi/mime.h>
#include <notesapi/nsf.h>
#include <notesapi/richtext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "store_support.h"

using namespace standin_test;

namespace {

// Translates UTF-16 text to LMBCS so the expected records can be built from readable literals.
// OSTranslate takes the input length in bytes, hence size() * 2, and the result is cut by the
// returned count, not by a terminator. The output has to fit the 512-byte buffer.
std::string lmbcs(const std::u16string& text) {
  char out[512];
  const WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(text.data()),
                             static_cast<WORD>(text.size() * 2), out, sizeof out);
  return std::string(out, n);
}

// Records written out by hand, as the server stores them.
std::string paragraph() { return std::string("\x11\x02", 2); }
// Builds a text record: two signature bytes, a 16-bit length with the low byte first, four zero
// bytes, then the text. The length covers the 8-byte head and the text but not the padding. For
// "one" it is 11, and one zero byte follows to make 12, so that the next record starts at an even
// offset.
std::string text(const std::string& bytes) {
  const size_t length = 8 + bytes.size();
  std::string out = "\x12\xFF";
  out += static_cast<char>(length & 0xFF);
  out += static_cast<char>(length >> 8);
  out += std::string(4, '\0');
  out += bytes;
  if (length & 1) out += '\0';
  return out;
}
// Builds a link record with a 10-byte head: signature, zero byte, four length bytes, two zero
// bytes, target length, zero byte. The target length has a single byte, so a target must stay
// below 256 bytes. For "x" the record length is 11 and a padding byte follows. Zero bytes are
// appended one by one because a plain literal would end at the first of them.
std::string link(const std::string& target) {
  const size_t length = 10 + target.size();
  std::string out = "\x13";
  out += '\0';
  for (int i = 0; i < 4; ++i) out += static_cast<char>(length >> (8 * i));
  out += std::string(2, '\0');
  out += static_cast<char>(target.size());
  out += '\0';
  out += target;
  if (length & 1) out += '\0';
  return out;
}

// A MIME part item value (without its type word).
std::string mimePart(const std::string& headers, const std::string& body, const std::string& boundary = "") {
  // Value initialisation leaves every field not set below at zero, dwFlags among them, so the
  // readers have to manage with the lengths alone.
  MIME_PART part{};
  part.wVersion = MIME_PART_VERSION;
  part.cPartType = MIME_PART_BODY;
  part.wBoundaryLen = static_cast<WORD>(boundary.size());
  part.wHeadersLen = static_cast<WORD>(headers.size());
  // The byte count covers boundary, headers and body but not the MIME_PART in front of them. The
  // three follow in just that order, and a reader finds the headers by skipping wBoundaryLen
  // bytes.
  part.wByteCount = static_cast<WORD>(boundary.size() + headers.size() + body.size());
  return std::string(reinterpret_cast<const char*>(&part), sizeof part) + boundary + headers + body;
}

const std::u16string kGreeting = u"Gr\u00FC\u00DFe aus K\u00F6ln";
const std::u16string kPrice = u"\u20AC 5,00";

// Gives each test an empty note in the database of StoreTest, with helpers to write an item and to
// read it back as raw bytes. The tests compare whole item values, so a wrong length or padding
// byte shows as well as wrong text.
class MimeTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(NSFNoteCreate(db_, &note_), NOERROR);
  }
  void TearDown() override {
    // The note belongs to the database that the base fixture set up, so it is closed before the
    // base tears that down.
    EXPECT_EQ(NSFNoteClose(note_), NOERROR);
    StoreTest::TearDown();
  }

  // Adds an item without replacing one of the same name: two calls with "Body" leave two Body
  // items, which the joining and the two-part tests rely on. The name length excludes the
  // terminator.
  void append(const char* name, WORD type, const std::string& value) {
    ASSERT_EQ(NSFItemAppend(note_, 0, name, static_cast<WORD>(std::strlen(name)), type, value.data(),
                            static_cast<DWORD>(value.size())),
              NOERROR);
  }

  // The first item of the name: its type and value (without the type word).
  std::pair<WORD, std::string> item(const char* name) {
    BLOCKID value;
    WORD type = 0;
    DWORD length = 0;
    // A missing item comes back as type 0 with an empty value, so a test can check for absence by
    // comparing the type with 0.
    if (NSFItemInfo(note_, name, static_cast<WORD>(std::strlen(name)), nullptr, &type, &value,
                    &length) != NOERROR)
      return {0, ""};
    const char* p = static_cast<const char*>(OSLockObject(value.pool)) + value.block;
    // The length reported includes the two-byte type word, which is skipped here. The bytes are
    // copied while the pool is locked, because the pointer may not be used after the unlock.
    std::string bytes(p + 2, length - 2);
    OSUnlockObject(value.pool);
    return {type, bytes};
  }

  DHANDLE note_ = NULLHANDLE;
};

// Takes two paragraphs to MIME and back. The third argument of MIMEConvertCDParts picks the
// direction: FALSE turns rich text into MIME, TRUE turns MIME into rich text. The second asks for
// canonical line ends, CR LF.
TEST_F(MimeTest, RichTextBecomesBase64Utf8AndComesBackWhole) {
  const std::string records = paragraph() + text(lmbcs(kGreeting)) + paragraph() + text(lmbcs(kPrice));
  append("Body", TYPE_COMPOSITE, records);
  append("Subject", TYPE_TEXT, "kept");
  ASSERT_EQ(MIMEConvertCDParts(note_, TRUE, FALSE, nullptr), NOERROR);

  const auto [type, value] = item("Body");
  ASSERT_EQ(type, TYPE_MIME_PART);
  MIME_PART part;
  // The size check has to stop the test here, since the copy below reads a full MIME_PART. Copying
  // also avoids reading the struct through a pointer that may not be aligned for it.
  ASSERT_GE(value.size(), sizeof part);
  std::memcpy(&part, value.data(), sizeof part);
  const std::string headers =
      "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  // The break goes between the paragraphs, with none before the first. That makes 17 bytes of
  // greeting, 2 of CR LF and 8 of price: 27 bytes, which encode to exactly 36 characters without
  // padding.
  const std::string body = "R3LDvMOfZSBhdXMgS8O2bG4NCuKCrCA1LDAw\r\n";  // "...K\xC3\xB6ln\r\n\xE2\x82\xAC 5,00"
  EXPECT_EQ(part.wVersion, MIME_PART_VERSION);
  EXPECT_EQ(part.cPartType, MIME_PART_BODY);
  EXPECT_EQ(part.dwFlags, static_cast<DWORD>(MIME_PART_HAS_HEADERS));
  EXPECT_EQ(part.wBoundaryLen, 0);
  EXPECT_EQ(part.wHeadersLen, headers.size());
  EXPECT_EQ(part.wByteCount, headers.size() + body.size());
  EXPECT_EQ(value.substr(sizeof part), headers + body);
  EXPECT_EQ(itemText(note_, "MIME_Version"), "1.0");
  EXPECT_EQ(NSFNoteHasMIME(note_), TRUE);
  // Items other than the body have to survive the conversion.
  EXPECT_EQ(itemText(note_, "Subject"), "kept");

  ASSERT_EQ(MIMEConvertCDParts(note_, TRUE, TRUE, nullptr), NOERROR);
  // The records must return byte for byte, padding included. WORD{...} gives the expected pair the
  // same type as the one item() returns, which the comparison needs.
  EXPECT_EQ(item("Body"), std::make_pair(WORD{TYPE_COMPOSITE}, records));
  EXPECT_EQ(item("MIME_Version").first, 0) << "removed with the MIME part";
  EXPECT_EQ(NSFNoteHasMIME(note_), FALSE);
}

// With the second argument FALSE, both the header lines and the encoded text use a bare LF. The
// text is then 26 bytes instead of 27, so the base64 ends in one "=".
TEST_F(MimeTest, WithoutCanonicalFormLinesEndInLineFeeds) {
  append("Body", TYPE_COMPOSITE, paragraph() + text(lmbcs(kGreeting)) + paragraph() + text(lmbcs(kPrice)));
  ASSERT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), NOERROR);
  EXPECT_EQ(item("Body").second.substr(sizeof(MIME_PART)),
            "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n"
            "R3LDvMOfZSBhdXMgS8O2bG4K4oKsIDUsMDA=\n");
}

TEST_F(MimeTest, LongBodiesAreCutIntoLinesOf76AndSeveralItemsAreJoined) {
  std::string line;
  // Six bytes twenty times make 120, cut below at 50 and 116. The second Body item does not open
  // with a paragraph record, so its text has to continue the line of the first without a break.
  for (int i = 0; i < 20; ++i) line += "Zeile ";
  // The text split over two Body items and two records, links as their target, a record
  // of a type the conversion does not know dropped.
  append("Body", TYPE_COMPOSITE, paragraph() + text(line.substr(0, 50)));
  append("Body", TYPE_COMPOSITE, std::string("\x30\x04qq", 4) + text(line.substr(50, 66)) + link("x") +
                                     text(line.substr(116)));
  ASSERT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), NOERROR);
  const std::string value = item("Body").second;
  // The first empty line ends the headers, and the encoded body starts right behind it.
  const size_t bodyAt = value.find("\n\n") + 2;
  // 120 bytes of text with the link's "x" in the middle: 121 bytes, three lines.
  const std::string body = value.substr(bodyAt);
  // 121 bytes make 41 base64 groups, or 164 characters: lines of 76, 76 and 12. The first line
  // feed is therefore at offset 76 and the second at 77 + 76 = 153.
  ASSERT_EQ(std::count(body.begin(), body.end(), '\n'), 3);
  EXPECT_EQ(body.find('\n'), 76u);
  EXPECT_EQ(body.find('\n', 77), 153u);
  // Back again: the bytes of the text come back in one paragraph, the link as text.
  ASSERT_EQ(MIMEConvertCDParts(note_, FALSE, TRUE, nullptr), NOERROR);
  const std::string withLink = line.substr(0, 116) + "x" + line.substr(116);
  // Neither the split into items and records nor the link record is restored: one text record
  // holds all 121 bytes, with the "x" at offset 116.
  EXPECT_EQ(item("Body"), std::make_pair(WORD{TYPE_COMPOSITE}, paragraph() + text(withLink)));
}

// Walks through the refusals from the cheapest check to the size limit. Between the steps Body is
// deleted and written anew, so each status comes from the one condition set up for it.
TEST_F(MimeTest, ConversionRefusalsLeaveTheNoteAlone) {
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, TRUE, nullptr), ERR_ITEM_NOT_FOUND);
  append("Body", TYPE_TEXT, "not rich text");
  // A Body of type text counts as no rich text body at all and gives the same status as a missing
  // one.
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), ERR_ITEM_NOT_FOUND);
  // Body is still plain text here, which on its own would give ERR_ITEM_NOT_FOUND, so this status
  // also shows that the context argument is checked before the item. Any non-null value will do
  // for that.
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, reinterpret_cast<CCHANDLE>(uintptr_t{8})),
            ERR_CC_NOT_SUPPORTED);
  EXPECT_EQ(MIMEConvertCDParts(0x80000000u | 0x7FFFFFF2u, FALSE, FALSE, nullptr), ERR_INVALID_HANDLE);

  // A malformed record answers the walk's status.
  ASSERT_EQ(NSFItemDelete(note_, "Body", 4), NOERROR);
  // The record claims 0x0040 = 64 bytes, but only its first four exist. The high byte of the
  // length is appended separately below, since a zero byte inside the literal would be lost.
  const std::string broken = paragraph() + "\x12\xFF\x40";
  append("Body", TYPE_COMPOSITE, broken + '\0');
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), ERR_CD_OVERRUN);
  EXPECT_EQ(item("Body").first, TYPE_COMPOSITE);

  // Too large for one part (WORD byte count).
  ASSERT_EQ(NSFItemDelete(note_, "Body", 4), NOERROR);
  // The record itself is valid, as 50008 still fits its 16-bit length. Only the result is too
  // large: 50000 bytes need 66668 base64 characters, more than the 65535 a WORD can count.
  append("Body", TYPE_COMPOSITE, paragraph() + text(std::string(50000, 'a')));
  EXPECT_EQ(MIMEConvertCDParts(note_, FALSE, FALSE, nullptr), ERR_MIME_PART_TOO_LARGE);
  EXPECT_EQ(item("Body").first, TYPE_COMPOSITE);
  // The version item must not be left behind by a conversion that failed, or the note would carry
  // it beside a rich text body.
  EXPECT_EQ(item("MIME_Version").first, 0);
}

// One MIME part and what its conversion has to give. The value is a std::string because it
// contains zero bytes. For a refused part the records stay empty and are not looked at.
struct PartCase {
  const char* name;
  std::string value;
  STATUS status;
  std::string records;  // when converted
};
// Without this, GoogleTest would print the struct as a dump of its bytes in the test listing and
// in failures.
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class MimePartTest : public MimeTest, public ::testing::WithParamInterface<PartCase> {};

// A refused part has to stay in the note unchanged, so the failing cases compare the value with
// the bytes that were put in.
TEST_P(MimePartTest, ConvertsOrRefusesTheMimePart) {
  const PartCase& c = GetParam();
  append("Body", TYPE_MIME_PART, c.value);
  EXPECT_EQ(MIMEConvertCDParts(note_, TRUE, TRUE, nullptr), c.status);
  if (c.status == NOERROR)
    EXPECT_EQ(item("Body"), std::make_pair(WORD{TYPE_COMPOSITE}, c.records));
  else
    EXPECT_EQ(item("Body"), std::make_pair(WORD{TYPE_MIME_PART}, c.value));
}

// The charset is quoted so that the cases built on it also cover removing the quotes.
const std::string kPlain = "Content-Type: text/plain; charset=\"us-ascii\"\r\n\r\n";

// In "sevenBit" CR LF, LF and a lone CR each end a line, giving four paragraphs. An empty body
// still gives one paragraph record. "aGVs" and "bG8=" decode to "hel" and "lo", with the line
// break between them ignored. In "badUtf8" the byte C3 needs a continuation byte, which 28 is not.
// The last case announces 51 bytes, 48 of headers and 3 of body, but only 20 are left behind the
// head.
INSTANTIATE_TEST_SUITE_P(
    Parts, MimePartTest,
    ::testing::Values(
        PartCase{"sevenBit", mimePart(kPlain, "one\r\ntwo\nthree\rfour"), NOERROR,
                 paragraph() + text("one") + paragraph() + text("two") + paragraph() + text("three") +
                     paragraph() + text("four")},
        PartCase{"noContentTypeIsPlainText", mimePart("Subject: x\n\n", "hi"), NOERROR,
                 paragraph() + text("hi")},
        PartCase{"emptyBody", mimePart(kPlain, ""), NOERROR, paragraph()},
        PartCase{"base64WithFoldedHeader",
                 mimePart("Content-Type: text/plain;\r\n charset=utf-8\r\nContent-Transfer-Encoding: BASE64\r\n\r\n",
                          "aGVs\r\nbG8=\r\n"),
                 NOERROR, paragraph() + text("hello")},
        PartCase{"boundarySkipped", mimePart(kPlain, "x", "--b\r\n"), NOERROR, paragraph() + text("x")},
        PartCase{"multipart", mimePart("Content-Type: multipart/mixed; boundary=b\r\n\r\n", ""),
                 ERR_MIME_UNSUPPORTED, ""},
        PartCase{"html", mimePart("Content-Type: text/html\r\n\r\n", "<p>"), ERR_MIME_UNSUPPORTED, ""},
        PartCase{"latin1", mimePart("Content-Type: text/plain; charset=iso-8859-1\r\n\r\n", "x"),
                 ERR_MIME_UNSUPPORTED, ""},
        PartCase{"quotedPrintable",
                 mimePart("Content-Transfer-Encoding: quoted-printable\r\n\r\n", "a=3Db"),
                 ERR_MIME_UNSUPPORTED, ""},
        PartCase{"badBase64", mimePart("Content-Transfer-Encoding: base64\r\n\r\n", "@@@@"),
                 ERR_MIME_UNSUPPORTED, ""},
        PartCase{"badUtf8", mimePart("Content-Transfer-Encoding: 8bit\r\n\r\n", "\xC3\x28"),
                 ERR_MIME_UNSUPPORTED, ""},
        PartCase{"shorterThanItsHead", std::string(10, '\0'), ERR_MIME_UNSUPPORTED, ""},
        PartCase{"byteCountPastTheValue", mimePart(kPlain, "abc").substr(0, sizeof(MIME_PART) + 20),
                 ERR_MIME_UNSUPPORTED, ""}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// Either part would convert on its own, so it is their number alone that leads to the refusal.
TEST_F(MimeTest, TwoMimePartsAreNoSinglePart) {
  append("Body", TYPE_MIME_PART, mimePart(kPlain, "a"));
  append("Body", TYPE_MIME_PART, mimePart(kPlain, "b"));
  EXPECT_EQ(MIMEConvertCDParts(note_, TRUE, TRUE, nullptr), ERR_MIME_UNSUPPORTED);
}

// ---- Multipart test ----

struct EntityCase {
  const char* name;
  // In the order they have inside the part; mimePart takes them as headers, body, boundary.
  std::string boundary, headers, body;
  BOOL multipart;
};
void PrintTo(const EntityCase& c, std::ostream* os) { *os << c.name; }

// The multipart test works on bytes in memory, so it needs the started library but no database or
// note.
class MultipartTest : public Started, public ::testing::WithParamInterface<EntityCase> {};

// The part sits in a heap block of exactly its size, so a read past the headers' end of
// a part without a body is caught by the sanitizer or valgrind.
TEST_P(MultipartTest, ReadsTheContentTypeWithinTheHeaders) {
  const EntityCase& c = GetParam();
  const std::string part = mimePart(c.headers, c.body, c.boundary);
  // A std::string keeps a terminator behind its data, which would hide a read one byte too far.
  // This block has none.
  std::unique_ptr<char[]> exact(new char[part.size()]);
  std::memcpy(exact.get(), part.data(), part.size());
  EXPECT_EQ(MIMEEntityIsMultiPart(reinterpret_cast<PMIMEENTITY>(exact.get())), c.multipart);
}

// The true cases vary case, spacing, folding, a leading boundary and a header without a line end.
// The false ones put the same words where they must not count: inside a longer header name, in the
// body, behind the empty line that ends the headers, or in the boundary, which is skipped by its
// length even if it looks like a header.
INSTANTIATE_TEST_SUITE_P(
    Headers, MultipartTest,
    ::testing::Values(
        EntityCase{"multipart", "", "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n", "", TRUE},
        EntityCase{"caseAndSpacing", "", "content-type:Multipart/Alternative\n\n", "x", TRUE},
        EntityCase{"folded", "", "Subject: a\r\nContent-Type:\r\n\tmultipart/related\r\n\r\n", "", TRUE},
        EntityCase{"afterTheBoundary", "--outer\r\n", "Content-Type: multipart/digest\r\n\r\n", "", TRUE},
        EntityCase{"lastByteOfTheBlock", "", "Content-Type: multipart/mixed", "", TRUE},
        EntityCase{"plainText", "", "Content-Type: text/plain\r\n\r\n", "", FALSE},
        EntityCase{"otherHeaderName", "", "X-Content-Type: multipart/mixed\r\n\r\n", "", FALSE},
        EntityCase{"noHeaders", "", "", "Content-Type: multipart/mixed\r\n", FALSE},
        EntityCase{"inTheBodyOnly", "", "Subject: a\r\n", "Content-Type: multipart/mixed\r\n", FALSE},
        EntityCase{"afterTheEmptyLine", "", "Subject: a\r\n\r\nContent-Type: multipart/mixed\r\n", "", FALSE},
        EntityCase{"boundaryIsNoHeader", "Content-Type: multipart/x\r\n", "Subject: a\r\n", "", FALSE}),
    [](const ::testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

TEST_F(Started, MultipartOfNothingIsFalse) { EXPECT_EQ(MIMEEntityIsMultiPart(nullptr), FALSE); }

// ---- Media types ----

struct Lookup {
  std::string type, subtype, description;
};

// The buffers are filled with "X" and read back as C strings, so each has to be terminated by the
// call even when there is no answer. The size must therefore be at least 1; a size of 0 is tested
// by calling the function directly.
Lookup fromExt(const char* ext, WORD size = 64) {
  std::vector<char> type(size, 'X'), subtype(size, 'X'), description(size, 'X');
  MimeGetTypeInfoFromExt(ext, type.data(), size, subtype.data(), size, description.data(), size);
  return {type.data(), subtype.data(), description.data()};
}

std::pair<std::string, std::string> fromType(const char* type, const char* subtype, WORD size = 64) {
  std::vector<char> ext(size, 'X'), description(size, 'X');
  MimeGetExtFromTypeInfo(type, subtype, ext.data(), size, description.data(), size);
  return {ext.data(), description.data()};
}

// Needed by EXPECT_EQ, which compares the three texts as one value and prints them through PrintTo
// when they differ.
bool operator==(const Lookup& a, const Lookup& b) {
  return a.type == b.type && a.subtype == b.subtype && a.description == b.description;
}
void PrintTo(const Lookup& l, std::ostream* os) {
  *os << "{" << l.type << ", " << l.subtype << ", " << l.description << "}";
}

TEST_F(Started, MediaTypesComeFromTheSystemTable) {
  EXPECT_EQ(fromExt("pdf"), (Lookup{"application", "pdf", "PDF file"}));
  // A leading dot and the case are ignored in the lookup, and the description is made from the
  // extension in capitals.
  EXPECT_EQ(fromExt(".JPG"), (Lookup{"image", "jpeg", "JPG file"}));
  EXPECT_EQ(fromExt("htm"), (Lookup{"text", "html", "HTM file"}));
  EXPECT_EQ(fromExt("no-such-extension"), (Lookup{"", "", ""}));
  EXPECT_EQ(fromExt(""), (Lookup{"", "", ""}));
  EXPECT_EQ(fromExt(nullptr), (Lookup{"", "", ""}));
  EXPECT_EQ(fromType("text", "plain"), std::make_pair(std::string("txt"), std::string("TXT file")));
  // Several extensions can lead to one type: "htm" gives text/html above, but the way back answers
  // "html".
  EXPECT_EQ(fromType("TEXT", "Html"), std::make_pair(std::string("html"), std::string("HTML file")));
  EXPECT_EQ(fromType("text", "no-such"), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(fromType(nullptr, "plain"), std::make_pair(std::string(), std::string()));
}

TEST_F(Started, ABufferTooSmallGetsAnEmptyAnswerNeverACutOne) {
  // "application" is 11 bytes: 12 with its terminator.
  EXPECT_EQ(fromExt("pdf", 11), (Lookup{"", "pdf", "PDF file"}));
  EXPECT_EQ(fromExt("pdf", 12), (Lookup{"application", "pdf", "PDF file"}));
  // Each buffer is judged by itself. "txt" needs 4 bytes with its terminator, so 3 leave it empty
  // and 4 are enough, while "TXT file" needs 9 and stays empty in both calls.
  EXPECT_EQ(fromType("text", "plain", 3), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(fromType("text", "plain", 4), std::make_pair(std::string("txt"), std::string()));
  // A null buffer or a size of 0 is not written.
  char untouched = 'X';
  // Covers both ways to decline an answer: a null buffer with a size, and a real buffer with size
  // 0.
  MimeGetTypeInfoFromExt("pdf", nullptr, 20, &untouched, 0, nullptr, 0);
  EXPECT_EQ(untouched, 'X');
}

// Another table through the setting MimeTypesFile: comments, the first listing wins, a
// type without extensions has none.
TEST_F(Stopped, MediaTypesFileCanBeChosen) {
  // mkstemp writes the chosen name into this array, so it cannot be a constant. The descriptor is
  // closed at once, as only the name is needed.
  char types[] = "/tmp/standin-mime-XXXXXX";
  const int fd = mkstemp(types);
  ASSERT_GE(fd, 0);
  close(fd);
  // The temporary stream is closed at the end of the statement, so the table is complete on disk
  // before the library reads it. The same holds for the settings file below.
  std::ofstream(types) << "# a comment line\n"
                          "a/one  shared  first # trailing comment\n"
                          "b/two\tshared second\n"
                          "c/none\n"
                          "not-a-type ext\n";
  const std::string ini = std::string(types) + ".ini";
  std::ofstream(ini) << "MimeTypesFile=" << types << "\n";
  // An argument that starts with "=" names the settings file. The string has to outlive the call,
  // since argv points into it.
  std::string arg = "=" + ini;
  char* argv[] = {const_cast<char*>("test"), arg.data()};
  ASSERT_EQ(NotesInitExtended(2, argv), NOERROR);
  // "shared" is listed under a/one and b/two, and the first listing answers.
  EXPECT_EQ(fromExt("shared"), (Lookup{"a", "one", "SHARED file"}));
  EXPECT_EQ(fromExt("second"), (Lookup{"b", "two", "SECOND file"}));
  // "not-a-type" has no slash, so its line is passed over and its extension stays unknown.
  EXPECT_EQ(fromExt("ext"), (Lookup{"", "", ""}));
  // The first listing wins only from extension to type. The other way b/two still answers its own
  // first extension, although "shared" itself leads to a/one.
  EXPECT_EQ(fromType("b", "two"), std::make_pair(std::string("shared"), std::string("SHARED file")));
  EXPECT_EQ(fromType("c", "none"), std::make_pair(std::string(), std::string()));
  std::remove(types);
  std::remove(ini.c_str());
}

}  // namespace
