// The formula evaluator: values, their item forms, the operators and the @functions.
//
// Operators on lists work pair by pair, the shorter list repeating its last entry:
// ("a":"b") + "x" is "ax":"bx". Comparisons are true when any entry of the left list
// compares true with any entry of the right one; != is the negation of =, so it is true
// when the lists share no entry.
#include "formula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace standin {
namespace formula {

// A default Value is already a Text holding one entry, which is why text() leaves the type alone
// while number() and time() must clear texts.
Value Value::text(std::string s) {
  Value v;
  v.texts = {std::move(s)};
  return v;
}

// Only the vector that matches type may hold entries: concatenated() appends all three without
// looking at the type, so a leftover text would travel along unseen.
Value Value::number(double n) {
  Value v;
  v.type = Type::Number;
  v.texts.clear();
  v.numbers = {n};
  return v;
}

Value Value::time(const TIMEDATE& t) {
  Value v;
  v.type = Type::Time;
  v.texts.clear();
  v.times = {t};
  return v;
}

size_t Value::size() const {
  switch (type) {
    case Type::Number: return numbers.size();
    case Type::Time: return times.size();
    case Type::Text: break;
  }
  return texts.size();
}

// Innards[1] holds a Julian day number in its low 24 bits and Innards[0] the hundredths of a
// second since midnight; the top byte is masked off and no zone shift is made. Day 2451545 gives n
// = 68, i = 99, k = 11 and so 2000-01-01, and 4529678 hundredths give 12:34:56.78. The steps
// depend on integer division rounding down, so they can't be reordered or merged.
std::string timeText(const TIMEDATE& t) {
  long j = static_cast<long>(t.Innards[1] & 0x00FFFFFFu);
  long l = j + 68569;
  long n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  long k = 80 * l / 2447;
  long day = l - 2447 * k / 80;
  l = k / 11;
  long month = k + 2 - 12 * l;
  long year = 100 * (n - 49) + i + l;
  DWORD h = t.Innards[0];
  char out[48];
  std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld %02u:%02u:%02u.%02u", year, month, day,
                h / 360000, h / 6000 % 60, h / 100 % 60, h % 100);
  return out;
}

namespace {

// A list of 8-byte entries (NUMBERs, TIMEDATEs): WORD count, WORD 0, the entries.
template <typename T>
bool readRange(const std::string& data, std::vector<T>& out) {
  // The size must match the count exactly: two entries need FORMULA_LIST_HEADER + 16 bytes, no
  // more and no less. On false, out is untouched.
  if (data.size() < FORMULA_LIST_HEADER) return false;
  WORD count;
  std::memcpy(&count, data.data(), sizeof count);
  // A count of zero is refused because the evaluator relies on lists having an entry: truth()
  // reads numbers[0] and entry() subtracts one from the size.
  if (count == 0 || data.size() != FORMULA_LIST_HEADER + size_t{count} * sizeof(T)) return false;
  out.resize(count);
  std::memcpy(out.data(), data.data() + FORMULA_LIST_HEADER, size_t{count} * sizeof(T));
  return true;
}

template <typename T>
std::string writeRange(const std::vector<T>& entries) {
  const WORD header[2] = {static_cast<WORD>(entries.size()), 0};
  std::string out(reinterpret_cast<const char*>(header), sizeof header);
  out.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(T));
  return out;
}

// memcpy rather than a cast, since the bytes of a string need not be aligned for a double or a
// TIMEDATE.
template <typename T>
bool readOne(const std::string& data, T& out) {
  if (data.size() != sizeof(T)) return false;
  std::memcpy(&out, data.data(), sizeof(T));
  return true;
}

}  // namespace

// Data that can't be read as its type says, and types with no formula value, come back as the
// default value "" rather than as an error, so a damaged item reads like a missing one.
Value fromItem(WORD type, const std::string& data) {
  Value v;
  switch (type) {
    case TYPE_TEXT:
      return Value::text(data);
    case TYPE_TEXT_LIST: {
      std::vector<std::string> entries;
      if (store::parseTextList(data, entries) && !entries.empty()) v.texts = std::move(entries);
      return v;
    }
    case TYPE_NUMBER: {
      double n;
      return readOne(data, n) ? Value::number(n) : v;
    }
    case TYPE_TIME: {
      TIMEDATE t;
      return readOne(data, t) ? Value::time(t) : v;
    }
    case TYPE_NUMBER_RANGE: {
      // number(0) is there to set the type; readRange replaces its single entry, and if it fails
      // the whole list is dropped in favour of v.
      Value list = Value::number(0);
      return readRange(data, list.numbers) ? list : v;
    }
    case TYPE_TIME_RANGE: {
      Value list = Value::time(TIMEDATE{});
      return readRange(data, list.times) ? list : v;
    }
    default:
      return v;
  }
}

// The number of entries picks the item type, so a list that has shrunk to one entry is stored as a
// plain text, number or time. fromItem() turns both forms back into the same kind of Value.
void toItem(const Value& value, WORD& type, std::string& data) {
  switch (value.type) {
    case Type::Text:
      if (value.texts.size() == 1) {
        type = TYPE_TEXT;
        data = value.texts[0];
      } else {
        type = TYPE_TEXT_LIST;
        data = store::textListValue(value.texts);
      }
      return;
    case Type::Number:
      if (value.numbers.size() == 1) {
        type = TYPE_NUMBER;
        data.assign(reinterpret_cast<const char*>(&value.numbers[0]), sizeof(double));
      } else {
        type = TYPE_NUMBER_RANGE;
        data = writeRange(value.numbers);
      }
      return;
    case Type::Time:
      if (value.times.size() == 1) {
        type = TYPE_TIME;
        data.assign(reinterpret_cast<const char*>(&value.times[0]), sizeof(TIMEDATE));
      } else {
        type = TYPE_TIME_RANGE;
        data = writeRange(value.times);
      }
      return;
  }
}

// Searched from the end so that the latest assignment of a name wins. The pointer leads into the
// assignments vector and is good only until the next one is added, so field() copies the value at
// once.
const Value* Outcome::assigned(std::string_view name) const {
  for (auto it = assignments.rbegin(); it != assignments.rend(); ++it)
    if (sameName(it->name, name)) return &it->value;
  return nullptr;
}

namespace {

// An evaluation error on its way out.
struct Failure {
  STATUS code;
};

// Unwinds from any depth of the tree to evaluate(), which turns the code into the outcome's
// status. Being noreturn, it can also end a function that has no value to return.
[[noreturn]] void fail(STATUS code) { throw Failure{code}; }

// The bytes a value takes as an item: type word, list header or entry lengths, entries.
size_t itemBytes(const Value& v) {
  switch (v.type) {
    case Type::Number: return 2 + FORMULA_LIST_HEADER + 8 * v.numbers.size();
    case Type::Time: return 2 + FORMULA_LIST_HEADER + 8 * v.times.size();
    case Type::Text: break;
  }
  // Type word and list header. A single text is counted as a one-entry list, so "ab" comes to 4 +
  // 2 + 2 = 8 bytes.
  size_t n = 4;
  for (const auto& t : v.texts) n += 2 + t.size();
  return n;
}

// What operators and @functions build never outgrows what a result or a summary value can
// carry: this also bounds the memory and the time a formula can take.
Value checked(Value v) {
  if (itemBytes(v) > kMaxValueBytes) fail(ERR_FORMULA_RESULT_TOO_LARGE);
  return v;
}

// Only the first entry counts: 0:1 is false and 1:0 is true. A text or a time is a type error, not
// false.
bool truth(const Value& v) {
  if (v.type != Type::Number) fail(ERR_FORMULA_TYPE);
  return v.numbers[0] != 0;
}

template <typename T>
const T& entry(const std::vector<T>& list, size_t i) {
  // Repeats the last entry for indexes past the end: in a list of two, index 5 reads entry 1. The
  // list must not be empty, or size() - 1 wraps around.
  return list[std::min(i, list.size() - 1)];
}

// Signed, so that subtracting a later time from an earlier one gives a negative difference.
int64_t ticks(const TIMEDATE& t) { return static_cast<int64_t>(ticksOf(t)); }

// A time `seconds` after t, kept within the days a TIMEDATE can hold.
TIMEDATE shifted(const TIMEDATE& t, double seconds) {
  // The last tick of the highest day 24 bits can hold. The clamp is done in double, before the
  // cast, because converting a double outside the range of uint64_t is undefined. One tick is a
  // hundredth of a second, so 1.5 seconds move the time by 150, and the division below carries a
  // move past midnight into the day.
  const double limit = static_cast<double>(0x00FFFFFFull * kTicksPerDay + (kTicksPerDay - 1));
  const double moved = std::clamp(static_cast<double>(ticks(t)) + std::round(seconds * 100), 0.0, limit);
  const auto all = static_cast<uint64_t>(moved);
  TIMEDATE out;
  out.Innards[0] = static_cast<DWORD>(all % kTicksPerDay);
  out.Innards[1] = static_cast<DWORD>(all / kTicksPerDay);
  return out;
}

// The pair-by-pair result of an arithmetic operator.
Value arithmetic(Op op, const Value& a, const Value& b) {
  const size_t n = std::max(a.size(), b.size());
  if (a.type == Type::Text && b.type == Type::Text && op == Op::Add) {
    Value out;
    out.texts.clear();
    // Counted while building, not left to checked() at the end: one long text added to a list of
    // many entries is repeated for each of them, so 10,000 entries plus a 10,000-byte text would
    // fill 100 MB before the final check saw it.
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i) {
      const std::string& x = entry(a.texts, i);
      const std::string& y = entry(b.texts, i);
      bytes += 2 + x.size() + y.size();
      if (bytes > kMaxValueBytes) fail(ERR_FORMULA_RESULT_TOO_LARGE);
      out.texts.push_back(x + y);
    }
    return out;
  }
  if (a.type == Type::Number && b.type == Type::Number) {
    Value out = Value::number(0);
    out.numbers.clear();
    for (size_t i = 0; i < n; ++i) {
      const double x = entry(a.numbers, i);
      const double y = entry(b.numbers, i);
      switch (op) {
        case Op::Add: out.numbers.push_back(x + y); break;
        case Op::Sub: out.numbers.push_back(x - y); break;
        case Op::Mul: out.numbers.push_back(x * y); break;
        default:
          // This default case is division. One zero divisor anywhere in the list fails the whole
          // formula, not just that entry.
          if (y == 0) fail(ERR_FORMULA_DIVIDE_BY_ZERO);
          out.numbers.push_back(x / y);
      }
    }
    return out;
  }
  // Times move by seconds; the difference of two times is in seconds.
  if (a.type == Type::Time && b.type == Type::Time && op == Op::Sub) {
    // The ticks are subtracted as integers and only then divided, so the difference is exact to
    // the hundredth: 150 ticks become 1.5.
    Value out = Value::number(0);
    out.numbers.clear();
    for (size_t i = 0; i < n; ++i)
      out.numbers.push_back(static_cast<double>(ticks(entry(a.times, i)) - ticks(entry(b.times, i))) / 100);
    return out;
  }
  // Addition takes the time and the number in either order, subtraction only the time first; a
  // number minus a time ends in the type error below.
  const bool timePlus = op == Op::Add && ((a.type == Type::Time && b.type == Type::Number) ||
                                          (a.type == Type::Number && b.type == Type::Time));
  const bool timeMinus = op == Op::Sub && a.type == Type::Time && b.type == Type::Number;
  if (timePlus || timeMinus) {
    // Sorts out which operand is the time. The pairing still works by index, and entry() repeats
    // the last entry of whichever list is shorter.
    const Value& t = a.type == Type::Time ? a : b;
    const Value& s = a.type == Type::Time ? b : a;
    Value out = Value::time(TIMEDATE{});
    out.times.clear();
    for (size_t i = 0; i < n; ++i) {
      const double seconds = entry(s.numbers, i);
      out.times.push_back(shifted(entry(t.times, i), timeMinus ? -seconds : seconds));
    }
    return out;
  }
  fail(ERR_FORMULA_TYPE);
}

// A total order over numbers, as sorting needs: NaN (inf - inf, or read from an item)
// comes after every number and equals itself.
int compareNumbers(double x, double y) {
  // With plain comparisons alone NaN would come out equal to every number, which breaks the
  // ordering std::sort requires. Here NaN against 5 gives 1 - 0 = 1 and NaN against NaN gives 0.
  const bool nx = std::isnan(x);
  const bool ny = std::isnan(y);
  if (nx || ny) return static_cast<int>(nx) - static_cast<int>(ny);
  return (x > y) - (x < y);
}

// -1, 0 or 1 for entry i of a against entry j of b (same types).
int order(const Value& a, size_t i, const Value& b, size_t j) {
  // Indexes are used as given, without the repetition of entry(). Texts are compared byte by byte,
  // so case matters and "Z" comes before "a".
  switch (a.type) {
    case Type::Text: {
      const int c = a.texts[i].compare(b.texts[j]);
      return (c > 0) - (c < 0);
    }
    case Type::Number:
      return compareNumbers(a.numbers[i], b.numbers[j]);
    case Type::Time:
      return (ticks(a.times[i]) > ticks(b.times[j])) - (ticks(a.times[i]) < ticks(b.times[j]));
  }
  return 0;
}

// The index of the smallest (or largest) entry.
size_t extreme(const Value& v, bool largest) {
  // Starts from entry 0, so v must have one; among equal entries the first is kept.
  size_t at = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    const int c = order(v, i, v, at);
    if (largest ? c > 0 : c < 0) at = i;
  }
  return at;
}

// Whether an entry of a equals an entry of b: the right side sorted once, then a binary
// search per entry, so long lists cost n log m rather than n * m.
bool anyEqual(const Value& a, const Value& b) {
  // Indexes are sorted instead of the values, which leaves b untouched and copies no strings. With
  // b = 5:1:3 the sorted indexes are 1, 2, 0.
  std::vector<size_t> sorted(b.size());
  for (size_t j = 0; j < sorted.size(); ++j) sorted[j] = j;
  std::sort(sorted.begin(), sorted.end(), [&](size_t x, size_t y) { return order(b, x, b, y) < 0; });
  for (size_t i = 0; i < a.size(); ++i) {
    // The search value is ignored by the lambda, which reads a's entry i through its capture.
    // lower_bound gives the first entry not below it, which may be larger: looking for 4 in 5:1:3
    // lands on 5, hence the equality test that follows.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), i,
                               [&](size_t j, size_t) { return order(b, j, a, i) < 0; });
    if (it != sorted.end() && order(a, i, b, *it) == 0) return true;
  }
  return false;
}

// True when any entry of a compares true with any entry of b: for the orderings that is
// a comparison of the extremes.
Value comparison(Op op, const Value& a, const Value& b) {
  // Mixed types are an error even for = and !=, never simply unequal.
  if (a.type != b.type) fail(ERR_FORMULA_TYPE);
  switch (op) {
    case Op::Eq: return Value::truth(anyEqual(a, b));
    case Op::Ne: return Value::truth(!anyEqual(a, b));
    // Some entry of a lies below some entry of b exactly when the smallest of a lies below the
    // largest of b. So 1:9 < 5:6 holds through 1 < 6, and 1:9 > 5:6 holds as well, through 9 > 5.
    case Op::Lt: return Value::truth(order(a, extreme(a, false), b, extreme(b, true)) < 0);
    case Op::Le: return Value::truth(order(a, extreme(a, false), b, extreme(b, true)) <= 0);
    case Op::Gt: return Value::truth(order(a, extreme(a, true), b, extreme(b, false)) > 0);
    default: return Value::truth(order(a, extreme(a, true), b, extreme(b, false)) >= 0);
  }
}

// The first part sets the type for the whole list, and there must be at least one part.
Value concatenated(std::vector<Value> parts) {
  Value out = std::move(parts[0]);
  for (size_t i = 1; i < parts.size(); ++i) {
    const Value& p = parts[i];
    if (p.type != out.type) fail(ERR_FORMULA_TYPE);
    out.texts.insert(out.texts.end(), p.texts.begin(), p.texts.end());
    out.numbers.insert(out.numbers.end(), p.numbers.begin(), p.numbers.end());
    out.times.insert(out.times.end(), p.times.begin(), p.times.end());
  }
  return checked(std::move(out));
}

// Gives a reference into v, which must outlive its use; cased() takes a copy before changing
// letters.
const std::vector<std::string>& texts(const Value& v) {
  if (v.type != Type::Text) fail(ERR_FORMULA_TYPE);
  return v.texts;
}

// True when any entry of `in` holds any entry of `wanted` (at its start, for `begins`).
bool holds(const Value& in, const Value& wanted, bool begins) {
  // The match is case-sensitive, and an empty entry in wanted matches any text. A text shorter
  // than w can't begin with it: compare() stops at the text's end and reports a difference.
  for (const auto& text : texts(in))
    for (const auto& w : texts(wanted))
      if (begins ? text.compare(0, w.size(), w) == 0 : text.find(w) != std::string::npos) return true;
  return false;
}

// ASCII letters only: the bytes of LMBCS multi-byte characters stay as they are.
Value cased(const Value& v, bool upper) {
  Value out;
  out.texts = texts(v);
  for (auto& t : out.texts)
    for (char& c : t)
      if (static_cast<unsigned char>(c) < 0x80)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3", while 1e20 reads
// "1e+20". Each entry is converted on its own and the list keeps its length.
Value asText(const Value& v) {
  if (v.type == Type::Text) return v;
  Value out;
  out.texts.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v.type == Type::Time) {
      out.texts.push_back(timeText(v.times[i]));
    } else {
      char number[32];
      std::snprintf(number, sizeof number, "%.15g", v.numbers[i]);
      out.texts.emplace_back(number);
    }
  }
  return out;
}

// Walks the expression tree recursively and returns values by copy. It reads earlier assignments
// from the same Outcome that evaluate() adds to between statements, which is how one statement
// sees the results of those before it.
class Evaluator {
 public:
  Evaluator(const ItemFinder& items, Outcome& out) : items_(items), out_(out) {}

  Value eval(const Node& n) {
    switch (n.kind) {
      case Node::Kind::Constant:
        // A copy, so the caller may change or move the value while the program stays as parsed and
        // can run again.
        return n.constant;
      case Node::Kind::Field:
        return field(n.name);
      case Node::Kind::List: {
        std::vector<Value> parts;
        for (const auto& o : n.operands) parts.push_back(eval(*o));
        return concatenated(std::move(parts));
      }
      case Node::Kind::Unary:
        return unary(n);
      case Node::Kind::Binary:
        return binary(n);
      case Node::Kind::Call:
        return call(n);
    }
    fail(ERR_FORMULA_TYPE);
  }

  // A variable assigned earlier, else the note's item, else "".
  Value field(std::string_view name) {
    // Assignments come first, so a formula that sets a field and then reads it sees its new value
    // and not the stored item.
    if (const Value* v = out_.assigned(name)) return *v;
    if (const store::Item* item = items_ ? items_(name) : nullptr) return fromItem(item->type, item->data);
    return Value{};
  }

 private:
  Value unary(const Node& n) {
    Value v = eval(*n.operands[0]);
    // Not looks at the first entry and yields a single truth value, whereas the sign change below
    // applies to each entry.
    if (n.op == Op::Not) return Value::truth(!truth(v));
    if (v.type != Type::Number) fail(ERR_FORMULA_TYPE);
    for (double& x : v.numbers) x = -x;
    return v;
  }

  Value binary(const Node& n) {
    const Node& left = *n.operands[0];
    const Node& right = *n.operands[1];
    switch (n.op) {
      // The right side is evaluated only if the left doesn't settle the answer, so a true left
      // side of an Or hides a division by zero on the right and also keeps a DeleteDocument there
      // from taking effect.
      case Op::Or: return Value::truth(truth(eval(left)) || truth(eval(right)));
      case Op::And: return Value::truth(truth(eval(left)) && truth(eval(right)));
      case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge:
        return comparison(n.op, eval(left), eval(right));
      default:
        return checked(arithmetic(n.op, eval(left), eval(right)));
    }
  }

  Value call(const Node& n) {
    const auto& args = n.operands;
    switch (n.function) {
      case Function::All:
      case Function::True:
        return Value::truth(true);
      case Function::False:
        return Value::truth(false);
      case Function::If: {
        // Arguments are condition and value pairs followed by a lone default: with five,
        // conditions sit at 0 and 2 and the default at 4. Only the chosen value is evaluated, so
        // errors and side effects in the other branches don't occur.
        for (size_t i = 0; i + 1 < args.size(); i += 2)
          if (truth(eval(*args[i]))) return eval(*args[i + 1]);
        return eval(*args.back());
      }
      case Function::Contains:
      case Function::Begins: {
        const Value in = eval(*args[0]);
        const Value wanted = eval(*args[1]);
        return Value::truth(holds(in, wanted, n.function == Function::Begins));
      }
      case Function::UpperCase:
      case Function::LowerCase:
        return cased(eval(*args[0]), n.function == Function::UpperCase);
      case Function::Text:
        return checked(asText(eval(*args[0])));
      case Function::IsAvailable: {
        // The argument is taken by name and not evaluated, since its value couldn't tell a missing
        // item from one holding "". Only field assignments count; a variable of that name doesn't
        // make the field available.
        const std::string& name = args[0]->name;
        for (const auto& a : out_.assignments)
          if (a.field && sameName(a.name, name)) return Value::truth(true);
        return Value::truth(items_ && items_(name) != nullptr);
      }
      case Function::Elements: {
        const Value v = eval(*args[0]);
        // A single "" counts as no elements, which is also what a missing item reads as; "":""
        // still counts as two.
        const bool nothing = v.type == Type::Text && v.texts.size() == 1 && v.texts[0].empty();
        return Value::number(nothing ? 0 : static_cast<double>(v.size()));
      }
      case Function::DeleteDocument:
        // Only raises a flag for the caller to act on; the note isn't touched here.
        out_.deleteNote = true;
        return Value::truth(true);
    }
    fail(ERR_FORMULA_TYPE);
  }

  const ItemFinder& items_;
  Outcome& out_;
};

}  // namespace

// Runs the statements in order and reports errors through the status instead of throwing. After a
// failure the assignments and result of the statements already run are still in the outcome, so
// the status has to be checked first.
Outcome evaluate(const Program& program, const ItemFinder& items) {
  Outcome out;
  try {
    Evaluator e(items, out);
    bool selected = false;
    for (const auto& s : program.statements) {
      Value v = e.eval(*s.expression);
      switch (s.kind) {
        case Statement::Kind::Select:
          // Each Select overwrites the one before, so the last decides. A Select whose value isn't
          // a number fails the formula.
          selected = truth(v);
          break;
        case Statement::Kind::Field:
        case Statement::Kind::Variable:
          // Copied, because v is moved into the result below; the result is that of the last
          // statement, whatever its kind.
          out.assignments.push_back({s.name, v, s.kind == Statement::Kind::Field});
          break;
        case Statement::Kind::Value:
          break;
      }
      out.result = std::move(v);
    }
    // Without a Select the last result decides, by its first number. A text or time result simply
    // doesn't match here, where truth() would have raised a type error.
    out.matches = program.hasSelect
                      ? selected
                      : out.result.type == Type::Number && out.result.numbers[0] != 0;
  } catch (const Failure& f) {
    out.status = f.code;
  } catch (const std::bad_alloc&) {
    out.status = ERR_INSUFFICIENT_MEMORY;
  }
  return out;
}

}  // namespace formula
}  // namespace standin
