// The formula language, compute, search and profiles, driven through the exported API as
// the bridge drives it.
#include <notesapi/formula.h>
#include <notesapi/profile.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "store_support.h"

using namespace standin_test;

namespace {

// What one compile call hands back. A handle that is not NULLHANDLE belongs to the test, which
// frees it with OSMemFree.
struct Compiled {
  STATUS status = NOERROR;
  DHANDLE handle = NULLHANDLE;
  WORD size = 0;
  WORD error = 0, line = 0, column = 0, offset = 0, length = 0;
};

// Lengths travel as WORD, so a text longer than 65535 bytes would be cut by the cast. The text
// goes by pointer and length, so no terminator is relied on. Failure is not asserted here, because
// the error tests want to inspect it.
Compiled compile(const std::string& text, const char* name = nullptr) {
  Compiled c;
  c.status = NSFFormulaCompile(name, name ? static_cast<WORD>(std::strlen(name)) : 0, text.data(),
                               static_cast<WORD>(text.size()), &c.handle, &c.size, &c.error,
                               &c.line, &c.column, &c.offset, &c.length);
  return c;
}

// A memory block's bytes, read through the API.
std::string blockBytes(DHANDLE h, size_t length) {
  // The address is good only while the block is locked, so the bytes are copied out before the
  // unlock. Building from pointer and length keeps embedded zero bytes. The block itself stays
  // with the caller, who frees it.
  const char* p = static_cast<const char*>(OSLockObject(h));
  std::string out(p, length);
  OSUnlockObject(h);
  return out;
}

// Locks the formula while its address is in use and frees the text block it gets back, but leaves
// the formula to the caller. On failure the returned marker makes the caller's comparison fail as
// well.
std::string decompile(DHANDLE formula, BOOL selection = FALSE) {
  DHANDLE text = NULLHANDLE;
  WORD length = 0;
  const char* address = static_cast<const char*>(OSLockObject(formula));
  const STATUS s = NSFFormulaDecompile(address, selection, &text, &length);
  OSUnlockObject(formula);
  EXPECT_EQ(s, NOERROR);
  if (s != NOERROR) return "<error>";
  std::string out = blockBytes(text, length);
  EXPECT_EQ(OSMemFree(text), NOERROR);
  return out;
}

// A value as a formula result or summary value (type word first), written out for
// comparison: list entries joined by ':', numbers as %g, times as day/hundredths.
std::string render(const std::string& value) {
  WORD type;
  // Copies the bytes instead of casting the pointer, since a value inside a string need not be
  // aligned. The value must hold at least the two bytes of its type word.
  std::memcpy(&type, value.data(), 2);
  const std::string data = value.substr(2);
  auto number = [](const char* p) {
    double d;
    std::memcpy(&d, p, 8);
    char out[32];
    // %g drops trailing zeros, so 3.0 becomes "3" and 1.5 stays "1.5", which keeps the expected
    // strings short.
    std::snprintf(out, sizeof out, "%g", d);
    return std::string(out);
  };
  auto time = [](const char* p) {
    TIMEDATE t;
    std::memcpy(&t, p, 8);
    // Prints Innards[1], the day, before Innards[0], the hundredths: a time of {369000, 2461000}
    // becomes "T2461000/369000".
    return "T" + std::to_string(t.Innards[1]) + "/" + std::to_string(t.Innards[0]);
  };
  // Both range types begin with a count word, and their 8-byte entries start at byte 4. With two
  // numbers, the first lies at bytes 4 to 11 and the second at 12 to 19.
  auto list = [&](auto entry) {
    WORD count;
    std::memcpy(&count, data.data(), 2);
    std::string out;
    for (WORD i = 0; i < count; ++i) out += (i ? ":" : "") + entry(data.data() + 4 + 8 * i);
    return out;
  };
  switch (type) {
    case TYPE_TEXT: return data;
    case TYPE_TEXT_LIST: {
      WORD count;
      std::memcpy(&count, data.data(), 2);
      std::string out;
      // The texts follow the count word and one length word per entry. With three entries they
      // start at byte 2 + 2 * 3 = 8, and each length moves the position on to the next text.
      size_t at = 2 + 2 * size_t{count};
      for (WORD i = 0; i < count; ++i) {
        WORD n;
        std::memcpy(&n, data.data() + 2 + 2 * i, 2);
        out += (i ? ":" : "") + data.substr(at, n);
        at += n;
      }
      return out;
    }
    case TYPE_NUMBER: return number(data.data());
    case TYPE_TIME: return time(data.data());
    case TYPE_NUMBER_RANGE: return list(number);
    case TYPE_TIME_RANGE: return list(time);
  }
  // A type not handled above gives a visible string, so a comparison fails with the type number in
  // its message.
  return "<type " + std::to_string(type) + ">";
}

struct Evaluation {
  STATUS status = NOERROR;
  std::string result;
  // -1 is neither TRUE nor FALSE, so a test can tell an output that was never written from one
  // that was written as FALSE.
  BOOL matches = -1, remove = -1, modified = -1;
};

// Takes a formula through its whole life: compile, start, evaluate, stop, free. Compiling,
// starting and stopping are expected to succeed, while the evaluation's status goes back to the
// caller. A null note evaluates without a document.
Evaluation evaluate(DHANDLE note, const std::string& text) {
  Evaluation e;
  Compiled c = compile(text);
  EXPECT_EQ(c.status, NOERROR) << text;
  if (c.status != NOERROR) return e;
  HCOMPUTE compute = nullptr;
  EXPECT_EQ(NSFComputeStart(0, OSLockObject(c.handle), &compute), NOERROR);
  // The lock is needed only while NSFComputeStart reads the address. The block itself stays
  // allocated until the compute has been stopped.
  OSUnlockObject(c.handle);
  DHANDLE result = NULLHANDLE;
  WORD length = 0;
  e.status = NSFComputeEvaluate(compute, note, &result, &length, &e.matches, &e.remove, &e.modified);
  // A result is read and freed only after success. After a failure, result stays empty and the
  // flags show whether anything was written.
  if (e.status == NOERROR) {
    e.result = render(blockBytes(result, length));
    EXPECT_EQ(OSMemFree(result), NOERROR);
  }
  EXPECT_EQ(NSFComputeStop(compute), NOERROR);
  EXPECT_EQ(OSMemFree(c.handle), NOERROR);
  return e;
}

// Takes the value's bytes without the type word, which goes in as a separate argument. The ASSERT
// leaves only this helper, so a calling test carries on after a failure.
void appendValue(DHANDLE note, const char* name, WORD flags, WORD type, const std::string& data) {
  ASSERT_EQ(NSFItemAppend(note, flags, name, static_cast<WORD>(std::strlen(name)), type, data.data(),
                          static_cast<DWORD>(data.size())),
            NOERROR);
}

// Gives the double's bytes as they lie in memory, the form in which render copies them back.
std::string numberData(double d) { return std::string(reinterpret_cast<const char*>(&d), 8); }

// ---------------------------------------------------------------------------------------
// Compiling.

struct ErrorCase {
  const char* name;
  std::string text;
  STATUS error;
  // Line and column count from 1 and offset from 0, in bytes. A length of 0 marks a place at the
  // end of the text, or a formula with no statement at all.
  WORD line, column, offset, length;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CompileErrors : public Started, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CompileErrors, ReportCodeAndPlaceInBytes) {
  const ErrorCase& e = GetParam();
  Compiled c = compile(e.text);
  // The status says only that compiling failed. The reason is in the separate error output,
  // compared below.
  EXPECT_EQ(c.status, ERR_FORMULA_COMPILE);
  EXPECT_EQ(c.handle, NULLHANDLE);
  EXPECT_EQ(c.size, 0);
  EXPECT_EQ(c.error, e.error);
  EXPECT_EQ(c.line, e.line);
  EXPECT_EQ(c.column, e.column);
  EXPECT_EQ(c.offset, e.offset);
  EXPECT_EQ(c.length, e.length);
  // A failed compile must leave no handle behind, so the map of open handles has to be empty.
  EXPECT_EQ(openHandles(), (std::map<std::string, long>{}));
}

INSTANTIATE_TEST_SUITE_P(
    Formula, CompileErrors,
    ::testing::Values(
        ErrorCase{"empty", "", ERR_FORMULA_EMPTY, 1, 1, 0, 0},
        ErrorCase{"only_separators", " ; ;", ERR_FORMULA_EMPTY, 1, 1, 0, 0},
        ErrorCase{"unknown_function", "x := 1; @Nope(1)", ERR_FORMULA_UNKNOWN_FUNCTION, 1, 9, 8, 5},
        ErrorCase{"bare_at", "1 + @", ERR_FORMULA_UNKNOWN_FUNCTION, 1, 5, 4, 1},
        ErrorCase{"unterminated_text", "Subject = \"abc", ERR_FORMULA_UNTERMINATED, 1, 11, 10, 4},
        ErrorCase{"escape_at_the_end", "\"abc\\", ERR_FORMULA_UNTERMINATED, 1, 1, 0, 5},
        ErrorCase{"bad_character_line_2", "a := 1;\nb := #", ERR_FORMULA_BAD_CHARACTER, 2, 6, 13, 1},
        ErrorCase{"ends_inside", "1 +", ERR_FORMULA_INCOMPLETE, 1, 4, 3, 0},
        ErrorCase{"open_parenthesis", "(1 + 2", ERR_FORMULA_INCOMPLETE, 1, 7, 6, 0},
        ErrorCase{"two_values", "1 2", ERR_FORMULA_SYNTAX, 1, 3, 2, 1},
        ErrorCase{"select_of_nothing", "SELECT )", ERR_FORMULA_SYNTAX, 1, 8, 7, 1},
        ErrorCase{"if_even_arguments", "@If(1; 2)", ERR_FORMULA_ARGUMENT_COUNT, 1, 1, 0, 3},
        ErrorCase{"one_argument_too_many", "@UpperCase(\"a\"; \"b\")", ERR_FORMULA_ARGUMENT_COUNT, 1, 1, 0, 10},
        ErrorCase{"argument_for_none", "@All(1)", ERR_FORMULA_ARGUMENT_COUNT, 1, 1, 0, 4},
        ErrorCase{"field_of_a_number", "FIELD 1 := 2", ERR_FORMULA_NAME_EXPECTED, 1, 7, 6, 1},
        ErrorCase{"isavailable_of_text", "@IsAvailable(\"x\")", ERR_FORMULA_NAME_EXPECTED, 1, 14, 13, 3},
        ErrorCase{"name_too_long", "x := " + std::string(256, 'n'), ERR_FORMULA_NAME_TOO_LONG, 1, 6, 5, 256},
        ErrorCase{"number_out_of_range", "1e999", ERR_FORMULA_BAD_NUMBER, 1, 1, 0, 5},
        ErrorCase{"lmbcs_bytes_count", "x\xC3\xA9 := 1;\r\n  @Bad", ERR_FORMULA_UNKNOWN_FUNCTION, 2, 3, 13, 4},
        ErrorCase{"parentheses_too_deep", std::string(201, '(') + "1" + std::string(201, ')'),
                  ERR_FORMULA_TOO_DEEP, 1, 201, 200, 1},
        ErrorCase{"chain_too_deep", "1" + [] {
          std::string s;
          // Builds "1" followed by 200 times "+1". The plus signs stand at offsets 1, 3, 5 and so
          // on, so the reported offset 399 is the 200th of them.
          for (int i = 0; i < 200; ++i) s += "+1";
          return s;
        }(), ERR_FORMULA_TOO_DEEP, 1, 400, 399, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class FormulaTest : public StoreTest {};

// 5000 repeats of ":1" after the first "1" make 5001 entries. A chain of 200 additions is already
// refused as too deep, so lists must not count towards that limit.
TEST_F(FormulaTest, LongListsCostNoDepth) {
  std::string text = "1";
  for (int i = 0; i < 5000; ++i) text += ":1";
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  EXPECT_EQ(evaluate(note, "@Elements(" + text + ")").result, "5001");
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(FormulaTest, DecompileGivesTheTextBackWithItsLengthOnly) {
  const std::string text = "SELECT Form = \"Memo\" & @Contains(Subject; \"x\")";
  Compiled c = compile(text, "My view");
  ASSERT_EQ(c.status, NOERROR);
  EXPECT_EQ(c.error, 0);
  // The size covers the header, the source text and the 7 bytes of the name "My view", with no
  // terminator counted.
  EXPECT_EQ(c.size, sizeof(FORMULA_HEADER) + text.size() + 7);
  WORD size = 0;
  ASSERT_EQ(NSFFormulaGetSize(c.handle, &size), NOERROR);
  EXPECT_EQ(size, c.size);

  DHANDLE textHandle;
  WORD length;
  ASSERT_EQ(NSFFormulaDecompile(static_cast<const char*>(OSLockObject(c.handle)), FALSE, &textHandle, &length),
            NOERROR);
  OSUnlockObject(c.handle);
  // The length is the one way to find the end of the text, because the byte after it is not zero.
  // A caller treating the block as a C string would read too far.
  EXPECT_EQ(length, text.size());
  // The block goes on past the text without a terminator right after it.
  EXPECT_EQ(blockBytes(textHandle, length + 2), text + "|" + std::string(1, '\0'));
  EXPECT_EQ(OSMemFree(textHandle), NOERROR);

  // A selection formula gets its SELECT when it has none.
  Compiled plain = compile("Form = \"Memo\"");
  // Asking for a selection formula adds SELECT only where it is lacking. The formula compiled
  // first already has one and comes back unchanged in both modes.
  EXPECT_EQ(decompile(plain.handle, TRUE), "SELECT Form = \"Memo\"");
  EXPECT_EQ(decompile(plain.handle, FALSE), "Form = \"Memo\"");
  EXPECT_EQ(decompile(c.handle, TRUE), text);
  EXPECT_EQ(OSMemFree(plain.handle), NOERROR);
  EXPECT_EQ(OSMemFree(c.handle), NOERROR);
}

// Merges b into a: the second argument is the one that grows. The source survives, is used again
// below and has to be freed separately.
TEST_F(FormulaTest, MergeAppendsStatementsAndSummaryNames) {
  Compiled a = compile("x := 1", "first");
  Compiled b = compile("SELECT x = 1");
  ASSERT_EQ(NSFFormulaSummaryItem(a.handle, "Subject", 7), NOERROR);
  ASSERT_EQ(NSFFormulaSummaryItem(a.handle, "SUBJECT", 7), NOERROR);  // kept once
  ASSERT_EQ(NSFFormulaSummaryItem(b.handle, "Total", 5), NOERROR);
  // Differs only in case from a name the other formula holds, so the merge must not add it. The
  // summary then has two names, Subject in its first spelling and Total.
  ASSERT_EQ(NSFFormulaSummaryItem(b.handle, "subject", 7), NOERROR);
  ASSERT_EQ(NSFFormulaMerge(b.handle, a.handle), NOERROR);
  EXPECT_EQ(decompile(a.handle), "x := 1; SELECT x = 1");
  EXPECT_EQ(decompile(a.handle, TRUE), "x := 1; SELECT x = 1") << "the merged formula selects";

  // The size is read after the merge, because the formula has grown and its raw bytes are
  // inspected next.
  WORD size = 0;
  ASSERT_EQ(NSFFormulaGetSize(a.handle, &size), NOERROR);
  const std::string bytes = blockBytes(a.handle, size);
  FORMULA_HEADER h;
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.Magic, FORMULA_MAGIC);
  EXPECT_EQ(h.Flags & FORMULA_HAS_SELECT, FORMULA_HAS_SELECT);
  // The name lies directly behind the source text. The merged formula keeps the name of its
  // destination.
  EXPECT_EQ(bytes.substr(sizeof h + h.SourceLength, h.NameLength), "first");
  EXPECT_EQ(h.SummaryCount, 2);
  // The summary names form the end of the block, each as a length word and its text: 2 + 7 + 2 + 5
  // = 16 bytes. The explicit 16 is needed because the literal contains zero bytes, at which a
  // plain conversion would stop.
  EXPECT_EQ(bytes.substr(bytes.size() - h.SummaryLength), std::string("\x07\x00Subject\x05\x00Total", 16));

  // A locked formula keeps its bytes: the address handed out must not dangle.
  OSLockObject(a.handle);
  EXPECT_EQ(NSFFormulaSummaryItem(a.handle, "Other", 5), ERR_FORMULA_LOCKED);
  EXPECT_EQ(NSFFormulaMerge(b.handle, a.handle), ERR_FORMULA_LOCKED);
  OSUnlockObject(a.handle);

  DHANDLE plain;
  // A memory block that holds no formula. It gives a different error than a database handle does:
  // the first is a readable block with the wrong content, the second no memory block.
  ASSERT_EQ(OSMemAlloc(0, 64, &plain), NOERROR);
  EXPECT_EQ(NSFFormulaMerge(plain, a.handle), ERR_FORMULA_INVALID);
  EXPECT_EQ(NSFFormulaGetSize(plain, &size), ERR_FORMULA_INVALID);
  EXPECT_EQ(NSFFormulaGetSize(db_, &size), ERR_INVALID_HANDLE);
  HCOMPUTE compute = nullptr;
  EXPECT_EQ(NSFComputeStart(0, OSLockObject(plain), &compute), ERR_FORMULA_INVALID);
  OSUnlockObject(plain);
  // A refused start leaves the output as it was, so there is no compute to stop.
  EXPECT_EQ(compute, nullptr);
  for (DHANDLE h : {plain, a.handle, b.handle}) EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(FormulaTest, AFormulaNeverOutgrows65535Bytes) {
  // The two quotes count as source text, so header and source add up to exactly 65535 bytes, the
  // largest size a WORD can hold.
  const std::string big = "\"" + std::string(65535 - sizeof(FORMULA_HEADER) - 2, 'x') + "\"";
  Compiled c = compile(big);
  ASSERT_EQ(c.status, NOERROR);
  EXPECT_EQ(c.size, 65535);
  // The same text with a one-byte name would need 65536 bytes, so the compile is refused and gives
  // no handle.
  Compiled named = compile(big, "n");
  EXPECT_EQ(named.status, ERR_FORMULA_COMPILE);
  EXPECT_EQ(named.error, ERR_FORMULA_TOO_LARGE);
  EXPECT_EQ(named.handle, NULLHANDLE);
  EXPECT_EQ(NSFFormulaSummaryItem(c.handle, "x", 1), ERR_FORMULA_TOO_LARGE);
  WORD size = 0;
  ASSERT_EQ(NSFFormulaGetSize(c.handle, &size), NOERROR);
  EXPECT_EQ(size, 65535) << "a refused change leaves the formula as it was";
  EXPECT_EQ(OSMemFree(c.handle), NOERROR);
}

// ---------------------------------------------------------------------------------------
// Evaluating.

struct EvalCase {
  // One formula and what it should give on the note that the test builds. For a failing case
  // matches is not compared.
  const char* formula;
  const char* result;  // rendered; null: the evaluation fails with `status`
  // Without a SELECT the last value decides: a number other than 0 matches, as does a list such as
  // 1:0 that contains one, while text does not. With a SELECT that statement decides, so "done"
  // still matches after SELECT Count = 3.
  BOOL matches;
  // The text case grows 16 bytes fourfold six times, to 65536, one byte past the limit of a WORD.
  // The number list reaches 8 * 8 * 8 * 8 = 4096 entries, or 32768 bytes, which still fits; one
  // more step makes 262144 bytes and fails.
  STATUS status;
};

void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.formula; }

// Runs once for each row of the table below, and each run builds its own note.
class Evaluate : public StoreTest, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(Evaluate, AgainstANoteOfEveryType) {
  const EvalCase& c = GetParam();
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "Subject", "Hello World", 11), NOERROR);
  const NUMBER count = 3;
  ASSERT_EQ(NSFItemSetNumber(note, "Count", &count), NOERROR);
  // The bytes are a count of 3, three lengths of 1 and the texts. The literal is split before abc
  // because those letters are hex digits and would otherwise become part of the last escape. The
  // length 11 keeps the zero bytes.
  appendValue(note, "Tags", ITEM_SUMMARY, TYPE_TEXT_LIST, std::string("\x03\x00\x01\x00\x01\x00\x01\x00" "abc", 11));
  // 3600 * 100 hundredths are one hour into the day, which @Text shows as 01:00:00.00. Adding 90
  // seconds adds 9000 hundredths and gives 369000.
  const TIMEDATE when{{3600 * 100, 2461000}};
  ASSERT_EQ(NSFItemSetTime(note, "When", &when), NOERROR);
  // The count word is followed by two more bytes before the first number, which matches the offset
  // 4 that render uses.
  appendValue(note, "Sizes", 0, TYPE_NUMBER_RANGE,
              std::string("\x02\x00\x00\x00", 4) + numberData(1.5) + numberData(-2));
  // A type that formulas do not read as a value: @Elements counts 0 for it, the same as for an
  // item that is missing.
  appendValue(note, "Blob", 0, TYPE_OBJECT, "xyz");

  const Evaluation e = evaluate(note, c.formula);
  EXPECT_EQ(e.status, c.status);
  // A null result marks a case that must fail. Its branch checks that the outputs still hold the
  // -1 they started with.
  if (c.result != nullptr) {
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.matches, c.matches);
    EXPECT_EQ(e.remove, FALSE);
    EXPECT_EQ(e.modified, FALSE);
  } else {
    EXPECT_EQ(e.matches, -1) << "a failed evaluation writes nothing";
  }
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

// When lists are added, the shorter one repeats its last entry: a, b, c plus 1, 2 gives a1, b2,
// c2. A comparison is true when one pair fits, so (1 : 5) is both above 4 and at most 1. != is the
// opposite of =, hence Tags != "a" is 0. The overflow case makes y not a number, and it is
// expected to equal itself and to sort above infinity.
INSTANTIATE_TEST_SUITE_P(
    Formula, Evaluate,
    ::testing::Values(
        EvalCase{"Subject", "Hello World", FALSE, NOERROR},
        EvalCase{"subject", "Hello World", FALSE, NOERROR},
        EvalCase{"@UpperCase(Subject) : @LowerCase(Subject)", "HELLO WORLD:hello world", FALSE, NOERROR},
        EvalCase{"Count * 2 + 1", "7", TRUE, NOERROR},
        EvalCase{"(Count - 3) / 2", "0", FALSE, NOERROR},
        EvalCase{"-Count", "-3", TRUE, NOERROR},
        EvalCase{"Tags : \"d\"", "a:b:c:d", FALSE, NOERROR},
        EvalCase{"Tags + \"!\"", "a!:b!:c!", FALSE, NOERROR},
        EvalCase{"Tags + (\"1\" : \"2\")", "a1:b2:c2", FALSE, NOERROR},
        EvalCase{"Sizes * 2", "3:-4", TRUE, NOERROR},
        EvalCase{"Tags = \"b\"", "1", TRUE, NOERROR},
        EvalCase{"Tags != \"z\"", "1", TRUE, NOERROR},
        EvalCase{"Tags != \"a\"", "0", FALSE, NOERROR},
        EvalCase{"Sizes < 0", "1", TRUE, NOERROR},
        EvalCase{"(3 : 5) < (0 : 2)", "0", FALSE, NOERROR},
        EvalCase{"(1 : 5) > 4 & (1 : 5) <= 1 & (1 : 5) >= 5", "1", TRUE, NOERROR},
        EvalCase{"\"b\" : \"a\" = \"a\"", "1", TRUE, NOERROR},
        EvalCase{"x := 1e300 * 1e300; y := x - x; (y : 1 : y) = 1 & y = y & y > x", "1", TRUE, NOERROR},
        EvalCase{"\"a\" < \"b\" & \"B\" < \"a\"", "1", TRUE, NOERROR},
        EvalCase{"@Elements(Tags) : @Elements(Missing) : @Elements(Blob)", "3:0:0", TRUE, NOERROR},
        EvalCase{"@Contains(Subject; \"lo W\") : @Begins(Subject; \"World\")", "1:0", TRUE, NOERROR},
        EvalCase{"@Contains(Tags; \"x\" : \"c\")", "1", TRUE, NOERROR},
        EvalCase{"@If(Count > 5; \"big\"; Count > 2; \"mid\"; \"small\")", "mid", FALSE, NOERROR},
        EvalCase{"@If(@False; 1; 2)", "2", TRUE, NOERROR},
        EvalCase{"@Text(Count) + @Text(Sizes)", "31.5:3-2", FALSE, NOERROR},
        EvalCase{"@Text(When)", "2025-11-20 01:00:00.00", FALSE, NOERROR},
        EvalCase{"When + 90", "T2461000/369000", FALSE, NOERROR},
        EvalCase{"(When - 60) - When", "-60", TRUE, NOERROR},
        EvalCase{"When > When - 1", "1", TRUE, NOERROR},
        EvalCase{"@IsAvailable(subject) : @IsAvailable(Nope)", "1:0", TRUE, NOERROR},
        EvalCase{"x := Count + 1; x * 10", "40", TRUE, NOERROR},
        EvalCase{"SELECT Count = 3; \"done\"", "done", TRUE, NOERROR},
        EvalCase{"SELECT Count = 4", "0", FALSE, NOERROR},
        EvalCase{"SELECT @All; SELECT !(Count = 3) | Subject = \"\"", "0", FALSE, NOERROR},
        EvalCase{"Missing", "", FALSE, NOERROR},
        EvalCase{"Subject * 2", nullptr, FALSE, ERR_FORMULA_TYPE},
        EvalCase{"SELECT Subject", nullptr, FALSE, ERR_FORMULA_TYPE},
        EvalCase{"@If(\"x\"; 1; 2)", nullptr, FALSE, ERR_FORMULA_TYPE},
        EvalCase{"\"a\" : 1", nullptr, FALSE, ERR_FORMULA_TYPE},
        EvalCase{"Count = \"3\"", nullptr, FALSE, ERR_FORMULA_TYPE},
        EvalCase{"Count / 0", nullptr, FALSE, ERR_FORMULA_DIVIDE_BY_ZERO},
        EvalCase{"x := \"0123456789abcdef\"; x := x + x + x + x; x := x + x + x + x; x := x + x + x + x; "
                 "x := x + x + x + x; x := x + x + x + x; x := x + x + x + x",
                 nullptr, FALSE, ERR_FORMULA_RESULT_TOO_LARGE},
        EvalCase{"x := 1:2:3:4:5:6:7:8; x := x:x:x:x:x:x:x:x; x := x:x:x:x:x:x:x:x; x := x:x:x:x:x:x:x:x; "
                 "@Elements(x) = 4096 & x = 8 & !(x = 9)",
                 "1", TRUE, NOERROR},
        EvalCase{"x := 1:2:3:4:5:6:7:8; x := x:x:x:x:x:x:x:x; x := x:x:x:x:x:x:x:x; x := x:x:x:x:x:x:x:x; "
                 "x := x:x:x:x:x:x:x:x",
                 nullptr, FALSE, ERR_FORMULA_RESULT_TOO_LARGE}));

TEST_F(FormulaTest, FieldAssignmentsChangeTheOpenNoteOnly) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "Subject", "hi", 2), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "Status", "old", 3), NOERROR);
  // Status is assigned twice, and the second statement already reads the first one's "new", giving
  // "NEW". @DeleteDocument only sets the remove output; the note stays open and readable
  // afterwards.
  Evaluation e = evaluate(note, "FIELD Status := \"new\"; FIELD Total := 2 : 4; FIELD Status := @UpperCase(Status); @DeleteDocument");
  EXPECT_EQ(e.status, NOERROR);
  EXPECT_EQ(e.modified, TRUE);
  EXPECT_EQ(e.remove, TRUE);
  EXPECT_EQ(itemText(note, "Status"), "NEW");
  WORD type = 0;
  DWORD length = 0;
  BLOCKID value;
  // Returns where the value lies: a memory pool and an offset inside it. The length includes the
  // type word, which render needs at the front.
  ASSERT_EQ(NSFItemInfo(note, "Total", 5, nullptr, &type, &value, &length), NOERROR);
  EXPECT_EQ(type, TYPE_NUMBER_RANGE);
  // blockBytes copies from the start of the pool, so it is asked for the offset plus the length,
  // and substr then drops what lies before the value.
  EXPECT_EQ(render(blockBytes(value.pool, value.block + length).substr(value.block)), "2:4");
  // The item stays where it stood.
  char name[16] = {};
  BLOCKID first;
  ASSERT_EQ(NSFItemInfo(note, nullptr, 0, &first, nullptr, nullptr, nullptr), NOERROR);
  // Steps from the first item to the second, using the same variable for input and output. Subject
  // was set first and Status second, so a Status that had been removed and appended again would
  // not be found here.
  ASSERT_EQ(NSFItemInfoNext(note, first, nullptr, 0, &first, nullptr, nullptr, nullptr), NOERROR);
  NSFItemQueryEx(note, first, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(name, "Status");

  // Without a note there is nothing to change.
  e = evaluate(NULLHANDLE, "FIELD Status := \"x\"; Subject");
  EXPECT_EQ(e.modified, FALSE);
  // With no note to read from, a field name gives the same empty text as a missing item.
  EXPECT_EQ(e.result, "");
  // A failed evaluation changes nothing.
  e = evaluate(note, "FIELD Status := \"lost\"; Status * 2");
  EXPECT_EQ(e.status, ERR_FORMULA_TYPE);
  // Multiplying text fails after the assignment has run. The old value shows that assignments
  // reach the note only when the whole evaluation succeeds.
  EXPECT_EQ(itemText(note, "Status"), "NEW");
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(FormulaTest, ComputeHandlesAreWideCountedAndChecked) {
  Compiled c = compile("1");
  HCOMPUTE compute = nullptr;
  ASSERT_EQ(NSFComputeStart(0, OSLockObject(c.handle), &compute), NOERROR);
  OSUnlockObject(c.handle);
  // Compute handles are pointer-sized, unlike the 32-bit DHANDLE. The shift by 32 assumes a 64-bit
  // uintptr_t, as shifting by the full width of a type is undefined.
  const auto wide = reinterpret_cast<uintptr_t>(compute);
  EXPECT_NE(wide >> 32, 0u) << "bits above 32";
  EXPECT_EQ(openCount("compute"), 1);
  // The same low 32 bits alone name nothing.
  const auto cut = reinterpret_cast<HCOMPUTE>(wide & 0xFFFFFFFFu);
  EXPECT_EQ(NSFComputeEvaluate(cut, NULLHANDLE, nullptr, nullptr, nullptr, nullptr, nullptr), ERR_INVALID_HANDLE);
  EXPECT_EQ(NSFComputeStop(cut), ERR_INVALID_HANDLE);
  EXPECT_EQ(NSFComputeEvaluate(compute, db_, nullptr, nullptr, nullptr, nullptr, nullptr), ERR_INVALID_HANDLE)
      << "a database is no note";
  EXPECT_EQ(NSFComputeStop(compute), NOERROR);
  // Stopping ends the handle, so a second stop is refused and does not touch freed state.
  EXPECT_EQ(NSFComputeStop(compute), ERR_INVALID_HANDLE);
  EXPECT_EQ(NSFComputeStart(0, nullptr, &compute), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(OSMemFree(c.handle), NOERROR);
}

// Each call does its work and then reports the injected status. A caller that looks only at the
// status would leak, so the output handle has to be checked and released even after an error.
TEST_F(FormulaTest, FaultsAfterTheWorkLeaveTheProducedHandleWithTheCaller) {
  StandinFail("NSFFormulaCompile.after", 1, 0x4321);
  Compiled c = compile("1");
  EXPECT_EQ(c.status, 0x4321);
  // The handle is locked and used in the next steps, so the test cannot go on without it.
  ASSERT_NE(c.handle, NULLHANDLE);
  HCOMPUTE compute = nullptr;
  StandinFail("NSFComputeStart.after", 1, 0x4322);
  EXPECT_EQ(NSFComputeStart(0, OSLockObject(c.handle), &compute), 0x4322);
  OSUnlockObject(c.handle);
  ASSERT_NE(compute, nullptr);
  DHANDLE result = NULLHANDLE;
  StandinFail("NSFComputeEvaluate.after", 1, 0x4323);
  EXPECT_EQ(NSFComputeEvaluate(compute, NULLHANDLE, &result, nullptr, nullptr, nullptr, nullptr), 0x4323);
  EXPECT_NE(result, NULLHANDLE);
  // The formula and the result are the two memory blocks. The compute is counted under its own
  // kind.
  EXPECT_EQ(openCount("memory"), 2);
  EXPECT_EQ(OSMemFree(result), NOERROR);
  EXPECT_EQ(NSFComputeStop(compute), NOERROR);
  EXPECT_EQ(OSMemFree(c.handle), NOERROR);
}

// ---------------------------------------------------------------------------------------
// Searching.

struct Found {
  NOTEID id;
  WORD noteClass;
  BYTE flags;
  // Names and values are copied out of the search buffer, so they can be compared after the
  // callback has returned.
  std::vector<std::pair<std::string, std::string>> summary;  // name, rendered value
};

// Search callback that appends one Found per note to the vector passed as context. A summary
// buffer holds the table header, then one ITEM per entry, then for each entry its name bytes
// directly followed by its value bytes.
STATUS collect(void* context, SEARCH_MATCH* match, ITEM_TABLE* summary) {
  Found f{match->ID.NoteID, match->NoteClass, match->SERetFlags, {}};
  if (summary != nullptr) {
    EXPECT_EQ(match->SummaryLength, summary->Length);
    const char* items = reinterpret_cast<const char*>(summary + 1);
    // Names and values begin only after the last ITEM, so one position walks the descriptors while
    // this one walks the bytes.
    const char* data = items + summary->Items * sizeof(ITEM);
    for (WORD i = 0; i < summary->Items; ++i) {
      ITEM item;
      std::memcpy(&item, items + i * sizeof(ITEM), sizeof item);
      std::string name(data, item.NameLength);
      // Neither names nor values have a terminator or padding, so the two lengths alone lead to
      // the next entry. Skipping one would shift all that follow.
      data += item.NameLength;
      f.summary.emplace_back(name, render(std::string(data, item.ValueLength)));
      data += item.ValueLength;
    }
    // After the last value the position must be exactly at the end. Length counts from the table
    // header, not from the first ITEM.
    EXPECT_EQ(data - reinterpret_cast<const char*>(summary), summary->Length);
  }
  static_cast<std::vector<Found>*>(context)->push_back(std::move(f));
  // A zero status lets the walk go on to the next note; a nonzero one would end it.
  return NOERROR;
}

// Keeps the order in which the search reported the notes, so comparisons check order as well as
// content.
std::vector<NOTEID> ids(const std::vector<Found>& found) {
  std::vector<NOTEID> out;
  for (const auto& f : found) out.push_back(f.id);
  return out;
}

class SearchTest : public StoreTest {
 protected:
  DHANDLE formula(const std::string& text) {
    Compiled c = compile(text);
    EXPECT_EQ(c.status, NOERROR) << text;
    // The fixture owns the formulas made here and frees them in TearDown, so a test can compile
    // one inside a search call without keeping its handle.
    formulas_.push_back(c.handle);
    return c.handle;
  }
  void TearDown() override {
    for (DHANDLE h : formulas_) EXPECT_EQ(OSMemFree(h), NOERROR);
    StoreTest::TearDown();
  }
  // Runs one search over db_ and expects it to succeed. A null formula handle selects without a
  // formula, a null since does not limit by time, and until receives the time from which a later
  // search can go on.
  std::vector<Found> search(DHANDLE f, WORD flags = SEARCH_SUMMARY, WORD mask = NOTE_CLASS_ALL,
                            TIMEDATE* since = nullptr, TIMEDATE* until = nullptr) {
    std::vector<Found> found;
    EXPECT_EQ(NSFSearch(db_, f, nullptr, flags, mask, since, collect, &found, until), NOERROR);
    return found;
  }
  std::vector<DHANDLE> formulas_;
};

TEST_F(SearchTest, SelectsByClassTimeFormulaAndStubs) {
  const NOTEID memo = saveNote({{"Form", "Memo"}, {"Subject", "one"}});
  const NOTEID form = saveNote({{"Form", "Memo"}}, NOTE_CLASS_FORM);
  TIMEDATE middle;
  // Selects nothing and is run for its end time. Notes saved from here on are found by a search
  // that starts at middle, while memo and form are not.
  std::vector<Found> none = search(formula("@False"), 0, NOTE_CLASS_ALL, nullptr, &middle);
  EXPECT_TRUE(none.empty());
  const NOTEID reply = saveNote({{"Form", "Reply"}, {"Subject", "two"}});
  const NOTEID gone = saveNote({{"Form", "Memo"}});
  // Deleting leaves a stub. The first searches below do not report it, since they do not ask for
  // deletions.
  ASSERT_EQ(NSFNoteDeleteExtended(db_, gone, 0), NOERROR);

  EXPECT_EQ(ids(search(NULLHANDLE)), (std::vector<NOTEID>{memo, form, reply}));
  EXPECT_EQ(ids(search(formula("Form = \"Memo\""), 0, NOTE_CLASS_DOCUMENT)), (std::vector<NOTEID>{memo}));
  EXPECT_EQ(ids(search(formula("SELECT @All"), 0, NOTE_CLASS_ALL, &middle)), (std::vector<NOTEID>{reply}));
  // Stubs only when asked for, with the formula skipped and an empty summary.
  std::vector<Found> found = search(formula("SELECT Form = \"Reply\""), SEARCH_SUMMARY | SEARCH_NOTIFYDELETIONS,
                                    NOTE_CLASS_DOCUMENT, &middle);
  ASSERT_EQ(ids(found), (std::vector<NOTEID>{reply, gone}));
  EXPECT_EQ(found[0].flags, SE_FMATCH);
  EXPECT_EQ(found[1].flags, SE_FSTUB);
  EXPECT_EQ(found[1].noteClass, NOTE_CLASS_DOCUMENT);
  EXPECT_TRUE(found[1].summary.empty());
  EXPECT_EQ(found[0].summary,
            (std::vector<std::pair<std::string, std::string>>{{"Form", "Reply"}, {"Subject", "two"}}));

  // A formula that fails on a note does not select it.
  EXPECT_EQ(ids(search(formula("SELECT Subject = \"one\" | Form * 2"))), (std::vector<NOTEID>{memo}));
}

TEST_F(SearchTest, SummaryNamesTakeComputedValuesAndStayWithin65535Bytes) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  // Two such items need a little over 60000 bytes and fit in a summary of at most 65535. A third
  // would bring it to about 90000.
  const std::string big(30000, 'x');
  ASSERT_EQ(NSFItemSetText(note, "A", big.data(), 30000), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "B", big.data(), 30000), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "C", big.data(), 30000), NOERROR);
  // The last argument keeps this item out of the summary, so the plain search does not list it and
  // only a formula or a named summary column can show it.
  ASSERT_EQ(NSFItemSetTextSummary(note, "Hidden", "h", 1, FALSE), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);

  std::vector<Found> found = search(formula("@All"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].flags, SE_FMATCH | SE_FTRUNCATED);
  ASSERT_EQ(found[0].summary.size(), 2u) << "A and B fit; C would pass 65535 bytes";
  EXPECT_EQ(found[0].summary[1].first, "B");

  // Upper is a variable of the formula, not an item. Naming it as a summary column puts its
  // computed value "H" into the summary.
  DHANDLE f = formula("Upper := @UpperCase(Hidden); SELECT @All");
  ASSERT_EQ(NSFFormulaSummaryItem(f, "Upper", 5), NOERROR);
  // Neither an item nor a variable has this name, so the column is left out instead of appearing
  // empty.
  ASSERT_EQ(NSFFormulaSummaryItem(f, "Missing", 7), NOERROR);
  // A named column reaches an item outside the summary, and it appears under the item's own
  // spelling, Hidden. With named columns the large items are not listed, so nothing is truncated.
  ASSERT_EQ(NSFFormulaSummaryItem(f, "hidden", 6), NOERROR);
  found = search(f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].flags, SE_FMATCH);
  EXPECT_EQ(found[0].summary,
            (std::vector<std::pair<std::string, std::string>>{{"Upper", "H"}, {"Hidden", "h"}}));

  found = search(f, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].summary.empty()) << "no summary buffer without SEARCH_SUMMARY";
}

TEST_F(SearchTest, FilterTablesAndReadersNarrowTheWalk) {
  const NOTEID open = saveNote({{"Subject", "open"}});
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  // Two entries of 7 and 11 bytes: a wildcard for everyone in O=Ann and one full name. The reader
  // flag on the item is what limits who finds the note.
  appendValue(note, "Readers", ITEM_READERS | ITEM_SUMMARY, TYPE_TEXT_LIST,
              std::string("\x02\x00\x07\x00\x0B\x00", 6) + "*/O=Ann" + "CN=Bo/O=Bee");
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NOTEID secret = 0;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &secret);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  const NOTEID third = saveNote({{"Subject", "third"}});

  // Searches as a given user. The names list is built for one search and freed right after it, and
  // the ids are returned in walk order.
  auto searchAs = [&](const char* user, DHANDLE filter, DWORD filterFlags) {
    DHANDLE names = NULLHANDLE;
    EXPECT_EQ(NSFBuildNamesList(user, 0, &names), NOERROR);
    std::vector<Found> found;
    EXPECT_EQ(NSFSearchExtended3(db_, NULLHANDLE, filter, filterFlags, nullptr, 0, 0, 0, 0, 0, NOTE_CLASS_ALL,
                                 nullptr, collect, &found, nullptr, names),
              NOERROR);
    EXPECT_EQ(OSMemFree(names), NOERROR);
    return ids(found);
  };
  // Cy matches the wildcard and Bo is named in full, so both see the protected note. Di matches
  // neither entry and gets the other two.
  EXPECT_EQ(searchAs("CN=Cy/O=Ann", NULLHANDLE, 0), (std::vector<NOTEID>{open, secret, third}));
  EXPECT_EQ(searchAs("CN=Bo/O=Bee", NULLHANDLE, 0), (std::vector<NOTEID>{open, secret, third}));
  EXPECT_EQ(searchAs("CN=Di/O=Bee", NULLHANDLE, 0), (std::vector<NOTEID>{open, third}));

  DHANDLE table;
  ASSERT_EQ(IDCreateTable(0, &table), NOERROR);
  ASSERT_EQ(IDInsert(table, third, nullptr), NOERROR);
  ASSERT_EQ(IDInsert(table, secret, nullptr), NOERROR);
  // The table holds third and secret, but the readers check still applies, so Di gets only third.
  // With the exclude flag the table's notes drop out and open remains.
  EXPECT_EQ(searchAs("CN=Di/O=Bee", table, 0), (std::vector<NOTEID>{third}));
  EXPECT_EQ(searchAs("CN=Di/O=Bee", table, SEARCH_FILTER_EXCLUDE), (std::vector<NOTEID>{open}));
  std::vector<Found> found;
  EXPECT_EQ(NSFSearchExtended3(db_, NULLHANDLE, db_, 0, nullptr, 0, 0, 0, 0, 0, NOTE_CLASS_ALL, nullptr, collect,
                               &found, nullptr, NULLHANDLE),
            ERR_INVALID_HANDLE)
      << "a database is no filter table";
  EXPECT_EQ(IDDestroyTable(table), NOERROR);
  // Without a names list the stand-in's user reads: CN=Stand In/O=Velkora is neither reader.
  EXPECT_EQ(ids(search(NULLHANDLE)), (std::vector<NOTEID>{open, third}));
}

TEST_F(SearchTest, TheFirstNonZeroAnswerStopsTheWalk) {
  // Two notes are needed: with only one, the callback would run once even if its answer were
  // ignored.
  saveNote();
  saveNote();
  int calls = 0;
  // Captures nothing, so it converts to the plain function pointer the search takes. The counter
  // therefore comes in through context.
  auto stop = [](void* context, SEARCH_MATCH*, ITEM_TABLE* summary) -> STATUS {
    EXPECT_EQ(summary, nullptr);
    // Stops at the first call and would continue at a second. The search must hand back this very
    // status, including its high bit.
    return ++*static_cast<int*>(context) == 1 ? 0x8000 | ERR_CALLBACK_STOP : NOERROR;
  };
  // Starts at zero so that the check below can tell that the search wrote it.
  TIMEDATE until{};
  EXPECT_EQ(NSFSearch(db_, NULLHANDLE, nullptr, 0, NOTE_CLASS_ALL, nullptr, stop, &calls, &until),
            0x8000 | ERR_CALLBACK_STOP);
  EXPECT_EQ(calls, 1);
  EXPECT_NE(until.Innards[1], 0u) << "the time to go on from is written after a stop too";
  EXPECT_EQ(NSFSearch(db_, NULLHANDLE, nullptr, 0, NOTE_CLASS_ALL, nullptr, nullptr, nullptr, nullptr),
            ERR_INVALID_ARGUMENT);
}

// ---------------------------------------------------------------------------------------
// Profiles.

struct Profile {
  NOTEID id;
  std::string name;
  // Keeps a profile without a user apart from one whose user name is empty.
  std::string user;  // "<null>" for none
};

// Enumeration callback that appends to the vector in context. The strings are built from pointer
// and length, and the user pointer is tested first because it can be null.
STATUS listProfile(DHANDLE, void* context, const char* name, WORD nameLength, const char* user,
                   WORD userLength, NOTEID id) {
  static_cast<std::vector<Profile>*>(context)->push_back(
      {id, std::string(name, nameLength), user != nullptr ? std::string(user, userLength) : "<null>"});
  return NOERROR;
}

using ProfileTest = StoreTest;

// Three field writes make two profiles, one for Ann and one without a user. The third write
// differs only in case from the first and replaces "blue" with "green".
TEST_F(ProfileTest, FieldsOpenUpdateEnumerateAndDelete) {
  const std::string blue = "blue";
  ASSERT_EQ(NSFProfileSetField(db_, "Prefs", 5, "CN=Ann/O=X", 10, "Color", 5, TYPE_TEXT, blue.data(), 4), NOERROR);
  ASSERT_EQ(NSFProfileSetField(db_, "Prefs", 5, nullptr, 0, "Color", 5, TYPE_TEXT, "red", 3), NOERROR);
  ASSERT_EQ(NSFProfileSetField(db_, "prefs", 5, "cn=ann/o=x", 10, "color", 5, TYPE_TEXT, "green", 5), NOERROR)
      << "names compare without regard to case";

  WORD type = 0;
  BLOCKID value{};
  DWORD length = 0;
  ASSERT_EQ(NSFProfileGetField(db_, "Prefs", 5, "CN=Ann/O=X", 10, "Color", 5, &type, &value, &length), NOERROR);
  EXPECT_EQ(type, TYPE_TEXT);
  // Two bytes of type word and five of text. The next check reads them from the start of the
  // block.
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(blockBytes(value.pool, length), std::string("\x00\x05green", 7));
  EXPECT_EQ(openCount("memory"), 1) << "the value is the caller's until freed";
  EXPECT_EQ(OSMemFree(value.pool), NOERROR);
  // The profile exists but lacks this field, which gives another error than a profile that does
  // not exist at all.
  EXPECT_EQ(NSFProfileGetField(db_, "Prefs", 5, "CN=Ann/O=X", 10, "Size", 4, &type, &value, &length),
            ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(NSFProfileGetField(db_, "Other", 5, nullptr, 0, "Color", 5, &type, &value, &length),
            ERR_PROFILE_NOT_FOUND);

  // Open answers a copy; a missing profile is a new unsaved note.
  DHANDLE copy, fresh;
  ASSERT_EQ(NSFProfileOpen(db_, "Prefs", 5, nullptr, 0, TRUE, &copy), NOERROR);
  EXPECT_EQ(itemText(copy, "Color"), "red");
  ASSERT_EQ(NSFProfileOpen(db_, "Setup", 5, "CN=Bo/O=X", 9, FALSE, &fresh), NOERROR);
  // Starts at 1 because 0 is the expected answer; a call that wrote nothing would otherwise pass.
  NOTEID id = 1;
  NSFNoteGetInfo(fresh, NOTE_FIELD_ID, &id);
  EXPECT_EQ(id, 0u);
  // A new profile note already carries its user name before it is saved.
  EXPECT_EQ(itemText(fresh, PROFILE_USER_ITEM), "CN=Bo/O=X");
  ASSERT_EQ(NSFItemSetText(fresh, "Step", "2", 1), NOERROR);
  // This saves the note under its profile name and user. Until now it existed only in memory, and
  // the enumeration below finds it as the third profile.
  ASSERT_EQ(NSFProfileUpdate(fresh, "Setup", 5, "CN=Bo/O=X", 9), NOERROR);
  ASSERT_EQ(NSFNoteClose(fresh), NOERROR);
  ASSERT_EQ(NSFNoteClose(copy), NOERROR);

  std::vector<Profile> all;
  ASSERT_EQ(NSFProfileEnum(db_, nullptr, 0, listProfile, &all, 0), NOERROR);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].user, "CN=Ann/O=X");
  EXPECT_EQ(all[1].user, "<null>");
  EXPECT_EQ(all[2].name, "Setup");
  // Remembered so that a later save of the same profile can be shown to reuse this note.
  const NOTEID setup = all[2].id;
  std::vector<Profile> prefs;
  ASSERT_EQ(NSFProfileEnum(db_, "PREFS", 5, listProfile, &prefs, 0), NOERROR);
  EXPECT_EQ(prefs.size(), 2u);

  // A second open-and-update of the same profile keeps one note.
  ASSERT_EQ(NSFProfileOpen(db_, "Setup", 5, "CN=Bo/O=X", 9, FALSE, &copy), NOERROR);
  ASSERT_EQ(NSFProfileUpdate(copy, "Setup", 5, "CN=Bo/O=X", 9), NOERROR);
  ASSERT_EQ(NSFNoteClose(copy), NOERROR);
  ASSERT_EQ(NSFProfileDelete(db_, "Prefs", 5, nullptr, 0), NOERROR);
  EXPECT_EQ(NSFProfileDelete(db_, "Prefs", 5, nullptr, 0), ERR_PROFILE_NOT_FOUND);
  // The callback appends, so the vector is emptied first; otherwise the three earlier entries
  // would be counted again.
  all.clear();
  ASSERT_EQ(NSFProfileEnum(db_, nullptr, 0, listProfile, &all, 0), NOERROR);
  // Only the profile without a user was deleted. Ann's profile of the same name stays, next to
  // Setup.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].id, setup) << "the same note, saved again";
  EXPECT_EQ(all[1].name, "Setup");
  EXPECT_EQ(NSFProfileOpen(db_, nullptr, 0, nullptr, 0, FALSE, &copy), ERR_INVALID_ARGUMENT);
}

}  // namespace
