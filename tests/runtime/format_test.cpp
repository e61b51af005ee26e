/*
 * Checks the runtime's text helpers: filling numbered placeholders into a fixed room, naming NLS
 * status codes, and cutting UTF-16 and LMBCS text into pieces without splitting a character. The
 * formatter is table-driven: one test body runs for each FormatCase and checks the returned
 * pointer, the text and a strip of bytes past the room. The other tests call their functions
 * directly with small inputs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/format.h"

namespace nsfbridge {
namespace {

struct FormatCase {
  const char* name;
  const char* pattern;
  std::vector<const char*> args;
  size_t size;
  std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatMessageTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, Fills) {
  const FormatCase& c = GetParam();
  std::vector<char> out(c.size + 8, '#');  // canary past the room
  char* result;
  switch (c.args.size()) {  // the formatter takes a braced list
    case 0: result = formatMessage(out.data(), c.size, c.pattern); break;
    case 1: result = formatMessage(out.data(), c.size, c.pattern, {c.args[0]}); break;
    case 2: result = formatMessage(out.data(), c.size, c.pattern, {c.args[0], c.args[1]}); break;
    // This branch reads exactly ten arguments, so a new case must have none, one, two or ten; any
    // other number needs a branch of its own.
    default:
      result = formatMessage(out.data(), c.size, c.pattern,
                             {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                              c.args[6], c.args[7], c.args[8], c.args[9]});
  }
  EXPECT_EQ(result, out.data());
  EXPECT_EQ(std::string(out.data()), c.expected);
  for (size_t i = c.size; i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "wrote past the room at " << i;
}

// The case below keeps a pointer into this string, so it has to live as long as the tests do.
const std::string k2000(2000, 'x');

// The size includes the NUL: room for 1024 takes 1023 characters, and "abcdef{5}" in 8 leaves the
// seven of "abcdef{". In "{{0}" the first brace is not followed by a digit and is copied, then {0}
// is filled, giving "{arg".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatMessageTest,
    ::testing::Values(
        FormatCase{"NlsName", "NLS Error: {0}", {"NLS_BADPARM"}, 1024, "NLS Error: NLS_BADPARM"},
        FormatCase{"NullArgumentKeepsPlaceholder", "NLS Error: {0}", {nullptr}, 1024, "NLS Error: {0}"},
        FormatCase{"MissingArgumentKeepsPlaceholder", "a {3} b", {"x"}, 1024, "a {3} b"},
        FormatCase{"EmptyArgument", "[{0}]", {""}, 1024, "[]"},
        FormatCase{"NonDigitCopied", "a {x} b", {"arg"}, 1024, "a {x} b"},
        FormatCase{"UnclosedAtEnd", "tail {0", {"arg"}, 1024, "tail {0"},
        FormatCase{"BraceAtVeryEnd", "tail {", {"arg"}, 1024, "tail {"},
        FormatCase{"DoubleOpeningBrace", "{{0}", {"arg"}, 1024, "{arg"},
        FormatCase{"TwoArguments", "{1} then {0}", {"zero", "one"}, 1024, "one then zero"},
        FormatCase{"TenArguments", "{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}",
                   {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1024, "9876543210"},
        FormatCase{"RepeatedPlaceholder", "{0}-{0}", {"ab"}, 1024, "ab-ab"},
        FormatCase{"NullPattern", nullptr, {"arg"}, 16, ""},
        FormatCase{"LongArgumentCut", "{0}", {k2000.c_str()}, 1024, std::string(1023, 'x')},
        FormatCase{"PlaceholderCutAtRoom", "abcdefg{5}", {}, 10, "abcdefg{5"},
        FormatCase{"PlaceholderTwoBeforeEnd", "abcdef{5}", {}, 8, "abcdef{"},
        FormatCase{"SizeOne", "abc", {}, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NlsStatusName, Table) {
  // The codes just outside each run, 0x0FFF, 0x1008 and 0xA008, check the table's bounds; 0xABAD
  // stands apart from both runs.
  const std::pair<uint16_t, const char*> cases[] = {
      {0x1000, "NLS_CHARSSTRIPPED"},  {0x1007, "NLS_TABLENOTFOUND"}, {0x1008, "Unknown"},
      {0x0FFF, "Unknown"},            {0xA000, "NLS_BUFFERTOOSMALL"}, {0xA003, "NLS_INVALIDCHARACTER"},
      {0xA007, "NLS_TABLEHEADERINVALID"}, {0xA008, "Unknown"},       {0xABAD, "NLS_BADPARM"},
      {0xFFFF, "Unknown"},            {0, "Unknown"}};
  for (const auto& [code, name] : cases) EXPECT_STREQ(nlsStatusName(code), name) << std::hex << code;
}

TEST(Utf16Pieces, NeverSplitASurrogatePair) {
  std::vector<uint16_t> units(10, u'a');
  EXPECT_EQ(utf16PieceLength(units.data(), 10, 10), 10u);
  EXPECT_EQ(utf16PieceLength(units.data(), 10, 4), 4u);
  // With a limit of 4 the piece would end between units[3] and units[4], so it is shortened to 3.
  units[3] = 0xD83D;  // high half at the piece's last place
  units[4] = 0xDE00;
  EXPECT_EQ(utf16PieceLength(units.data(), 10, 4), 3u);
  EXPECT_EQ(utf16PieceLength(units.data(), 10, 5), 5u);  // the pair fits whole
}

TEST(LmbcsPieces, EndOnACharacterBoundary) {
  // Rest fits: the whole rest.
  EXPECT_EQ(lmbcsPieceEnd("abcdef", 0, 6, 10), 6u);
  EXPECT_EQ(lmbcsPieceEnd("abcdef", 2, 6, 4), 6u);
  // Plain text: cut exactly at the limit.
  EXPECT_EQ(lmbcsPieceEnd("abcdefgh", 0, 8, 5), 5u);
  // Three-byte characters (group 0x14 and two bytes): never cut inside one.
  const char threeByte[] = "\x14\x4E\x2D\x14\x65\x87\x14\x4E\x2D";
  // Limits 3 to 5 have room for one whole character and 6 to 8 for two; at 9 the rest would fit.
  for (size_t max = 3; max < 9; ++max) {
    const size_t end = lmbcsPieceEnd(threeByte, 0, 9, max);
    EXPECT_EQ(end % 3, 0u) << "max " << max;
    EXPECT_GT(end, 0u) << "max " << max;
  }
  // Nothing that is surely a boundary: no piece.
  const char controls[] = "\x14\x12\x11\x14\x12\x11";
  EXPECT_EQ(lmbcsPieceEnd(controls, 0, 6, 4), 0u);
}

}  // namespace
}  // namespace nsfbridge
