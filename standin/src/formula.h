// The stand-in's formula language: values, the compiler (formula_compile.cpp), the
// evaluator (formula_eval.cpp) and the compiled-formula memory object (formula_api.cpp).
// Shared by the formula and compute functions and by search; see docs/standin.md.
#ifndef STANDIN_SRC_FORMULA_H
#define STANDIN_SRC_FORMULA_H

#include <notesapi/formula.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nsf_store.h"

namespace standin {
namespace formula {

static_assert(sizeof(FORMULA_HEADER) == 16, "the compiled formula's header is 16 bytes");

// Every value is a list of one type; a single value is a list of one. A list never
// becomes empty: an empty one reads as the text "".
enum class Type : uint8_t { Text, Number, Time };

struct Value {
  Type type = Type::Text;
  std::vector<std::string> texts{std::string()};
  std::vector<double> numbers;
  std::vector<TIMEDATE> times;

  static Value text(std::string s);
  static Value number(double n);
  static Value time(const TIMEDATE& t);
  static Value truth(bool b) { return number(b ? 1 : 0); }
  size_t size() const;
};

// What operators and @functions build takes at most this many bytes as an item (type
// word included), as much as a summary value or a result can carry.
constexpr size_t kMaxValueBytes = 65535;

// An item's value (without its type word) as a formula sees it; types a formula cannot
// read, and values that do not fit their type, read as "".
Value fromItem(WORD type, const std::string& data);
// A value as an item's type and data (without the type word).
void toItem(const Value& value, WORD& type, std::string& data);
// 2026-12-16 08:30:00.00 (GMT), as NSFItemGetText writes times.
std::string timeText(const TIMEDATE& t);

// ---------------------------------------------------------------------------------------
// Compiling.

// The @functions of the language.
enum class Function : uint8_t {
  All, True, False, If, Contains, Begins, UpperCase, LowerCase, Text, IsAvailable, Elements,
  DeleteDocument,
};

enum class Op : uint8_t { Or, And, Not, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div, Negate };

// An expression. Lists are one node with every element as an operand, so a long list
// costs no depth; every other tree is at most kMaxDepth deep.
struct Node {
  enum class Kind : uint8_t { Constant, Field, Call, Unary, Binary, List };
  Kind kind = Kind::Constant;
  Op op = Op::Or;                        // Unary, Binary
  Function function = Function::All;     // Call
  std::string name;                      // Field
  Value constant;                        // Constant
  std::vector<std::unique_ptr<Node>> operands;
  int depth = 1;                         // 1 + the deepest operand's
};

// Nesting deeper is a compile error (ERR_FORMULA_TOO_DEEP): evaluation recurses once per
// level, and a formula must not take a caller's thread stack.
constexpr int kMaxDepth = 200;

struct Statement {
  enum class Kind : uint8_t { Value, Select, Field, Variable };
  Kind kind = Kind::Value;
  std::string name;  // Field and Variable
  std::unique_ptr<Node> expression;
  Statement();
  Statement(Statement&&) noexcept;
  ~Statement();
};

struct Program {
  std::vector<Statement> statements;
  bool hasSelect = false;
};

// Where a compile error lies: line and column from 1, offset from 0, length; LMBCS bytes.
struct CompileError {
  STATUS code = NOERROR;
  WORD line = 0;
  WORD column = 0;
  WORD offset = 0;
  WORD length = 0;
};

// The program of `source`, or null with `error` filled in.
std::shared_ptr<const Program> compile(std::string_view source, CompileError& error);

// ---------------------------------------------------------------------------------------
// Evaluating.

// The first item of a name (compared without regard to case), or null.
using ItemFinder = std::function<const store::Item*(std::string_view name)>;

struct Outcome {
  STATUS status = NOERROR;  // an evaluation error (type, division by zero, size)
  Value result;             // the last statement's value
  bool matches = false;     // the last SELECT's truth; without one, the result's
  bool deleteNote = false;  // @DeleteDocument ran
  // Every assignment in order, FIELD ones marked; a later one of a name hides earlier ones.
  struct Assignment {
    std::string name;
    Value value;
    bool field;
  };
  std::vector<Assignment> assignments;

  // The latest value assigned to `name` (FIELD or temporary), or null.
  const Value* assigned(std::string_view name) const;
};

Outcome evaluate(const Program& program, const ItemFinder& items);

// ---------------------------------------------------------------------------------------
// The compiled formula as a memory object: FORMULA_HEADER, source, name, summary names.

struct Object {
  std::string source;
  std::string name;
  std::vector<std::string> summaries;
  WORD flags = 0;
};

// The object's bytes; false when they would exceed 65535 bytes.
bool build(const Object& object, std::string& out);
// Reads an object from its bytes; false when they hold no compiled formula.
bool parse(const void* bytes, size_t available, Object& out);
// Reads the object of a formula handle: ERR_INVALID_HANDLE for a handle that is no memory
// block, ERR_FORMULA_INVALID for a block that holds no compiled formula.
STATUS read(DHANDLE hFormula, Object& out);

bool sameName(std::string_view a, std::string_view b);

}  // namespace formula

// Readers (search.cpp), shared with the view collections: the names of a names list (the
// user's own variants for NULLHANDLE), and whether one of them may read a note.
STATUS namesOf(DHANDLE hNamesList, std::vector<std::string>& out);
bool readable(const store::Note& note, const std::vector<std::string>& names);

}  // namespace standin

#endif
