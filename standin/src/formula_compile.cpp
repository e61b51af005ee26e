// The formula compiler: a scanner that cuts the LMBCS text into tokens, and a recursive
// descent parser that builds the program or stops at the first error with its place.
#include "formula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace standin {
namespace formula {
namespace {

// Tokens, named by what they are in the text.
enum class Tok : uint8_t {
  End,        // after the last character
  Text,       // "..." with \" and \\ escapes (any byte after a backslash stands for itself)
  Number,     // 12, 1.5, 2e3
  Name,       // a field, variable or keyword: letters, digits, _ and $, bytes >= 0x80
  Function,   // @ followed by a name
  LParen, RParen, Semicolon,
  Assign,     // :=
  Colon,      // the list operator
  Or, And, Not, Eq, Ne, Lt, Gt, Le, Ge, Plus, Minus, Star, Slash,
};

// offset and length describe the source, text the meaning. The token "a\"b" has length 6 with its
// quotes and backslash, while text holds the 3 bytes a"b. Errors must use offset and length to
// mark the right place.
struct Token {
  Tok kind = Tok::End;
  size_t offset = 0;
  size_t length = 0;
  std::string text;  // Text: the unescaped bytes; Name and Function: as written
  double number = 0;
};

// A compile error on its way out of the parser.
struct Failure {
  STATUS code;
  size_t offset;
  size_t length;
};

// The argument bounds are checked by Parser::call() after the arguments have been parsed.
struct FunctionSpec {
  const char* name;  // lower case, without the @
  Function function;
  int minArguments;
  int maxArguments;  // -1: no limit
};

constexpr FunctionSpec kFunctions[] = {
    {"all", Function::All, 0, 0},
    {"true", Function::True, 0, 0},
    {"false", Function::False, 0, 0},
    {"if", Function::If, 3, -1},  // and an odd count: condition/value pairs, then the else value
    {"contains", Function::Contains, 2, 2},
    {"begins", Function::Begins, 2, 2},
    {"uppercase", Function::UpperCase, 1, 1},
    {"lowercase", Function::LowerCase, 1, 1},
    {"text", Function::Text, 1, 1},
    {"isavailable", Function::IsAvailable, 1, 1},  // a field name, not an expression
    {"elements", Function::Elements, 1, 1},
    {"deletedocument", Function::DeleteDocument, 0, 0},
};

// In bytes, and for functions without the @.
constexpr size_t kMaxNameLength = 255;

// Takes unsigned char because std::isalpha is undefined for negative values. Accepting bytes from
// 0x80 up lets names contain non-ASCII LMBCS characters without decoding them.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
// Digits count only after the first character, so 2a scans as the number 2 followed by the name a.
bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c); }

// Each scanning method starts at i_, fills the token it is given and moves i_ behind it. Bad input
// leaves as a thrown Failure.
class Scanner {
 public:
  explicit Scanner(std::string_view source) : s_(source) {}

  // The list always ends with exactly one End token, which Parser::peek() relies on.
  std::vector<Token> all() {
    std::vector<Token> out;
    for (;;) {
      out.push_back(next());
      if (out.back().kind == Tok::End) return out;
    }
  }

 private:
  Token next() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    Token t;
    // Set after the blanks are skipped, so the End token lies at the end of the source and an
    // incomplete formula is reported there.
    t.offset = i_;
    if (i_ == s_.size()) return t;
    const unsigned char c = static_cast<unsigned char>(s_[i_]);
    if (c == '"') return text(t);
    if (std::isdigit(c)) return number(t);
    if (nameStart(c)) {
      t.kind = Tok::Name;
      return name(t, i_);
    }
    if (c == '@') {
      t.kind = Tok::Function;
      // Scans from behind the @, so @All gets the text All but the length 4. A lone @ gives an
      // empty text and is refused here; an unknown name is left for the parser.
      name(t, i_ + 1);
      if (t.text.empty()) throw Failure{ERR_FORMULA_UNKNOWN_FUNCTION, t.offset, 1};
      return t;
    }
    return symbol(t, c);
  }

  Token& name(Token& t, size_t from) {
    size_t end = from;
    while (end < s_.size() && nameChar(static_cast<unsigned char>(s_[end]))) ++end;
    t.text.assign(s_.substr(from, end - from));
    t.length = end - t.offset;
    i_ = end;
    if (t.text.size() > kMaxNameLength) throw Failure{ERR_FORMULA_NAME_TOO_LONG, t.offset, t.length};
    return t;
  }

  // Unescapes while it scans. Line breaks are ordinary characters inside the quotes, so a missing
  // closing quote is noticed only at the end of the source, and the error then spans everything
  // from the opening quote.
  Token& text(Token& t) {
    t.kind = Tok::Text;
    size_t j = i_ + 1;
    for (;;) {
      if (j >= s_.size()) throw Failure{ERR_FORMULA_UNTERMINATED, t.offset, s_.size() - t.offset};
      const char c = s_[j++];
      if (c == '"') break;
      if (c == '\\') {
        if (j >= s_.size()) throw Failure{ERR_FORMULA_UNTERMINATED, t.offset, s_.size() - t.offset};
        t.text += s_[j++];
      } else {
        t.text += c;
      }
    }
    t.length = j - t.offset;
    i_ = j;
    return t;
  }

  Token& number(Token& t) {
    t.kind = Tok::Number;
    size_t j = i_;
    auto digits = [&] {
      while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j;
    };
    digits();
    // The point belongs to the number only when a digit follows; in "1." the number is 1 and the
    // point then fails as a bad character.
    if (j + 1 < s_.size() && s_[j] == '.' && std::isdigit(static_cast<unsigned char>(s_[j + 1]))) {
      ++j;
      digits();
    }
    if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
      // Looks ahead with k and moves j only once a digit is found, so 2e3 is one number while 2e
      // is the number 2 and the name e.
      size_t k = j + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
        j = k;
        digits();
      }
    }
    t.length = j - t.offset;
    // strtod needs a terminating NUL, which a string_view does not promise, so the digits are
    // copied first.
    const std::string written(s_.substr(t.offset, t.length));
    t.number = std::strtod(written.c_str(), nullptr);
    // A number beyond the range of a double, such as 1e999, becomes infinity and is refused. One
    // too small to represent is accepted as strtod rounds it.
    if (!std::isfinite(t.number)) throw Failure{ERR_FORMULA_BAD_NUMBER, t.offset, t.length};
    i_ = j;
    return t;
  }

  Token& symbol(Token& t, unsigned char c) {
    // A NUL stands in at the end of the source, so a final ':' or '<' is read as the one-character
    // operator.
    const char after = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
    t.length = 1;
    switch (c) {
      case '(': t.kind = Tok::LParen; break;
      case ')': t.kind = Tok::RParen; break;
      case ';': t.kind = Tok::Semicolon; break;
      case '|': t.kind = Tok::Or; break;
      case '&': t.kind = Tok::And; break;
      case '=': t.kind = Tok::Eq; break;
      case '+': t.kind = Tok::Plus; break;
      case '-': t.kind = Tok::Minus; break;
      case '*': t.kind = Tok::Star; break;
      case '/': t.kind = Tok::Slash; break;
      case ':':
        t.kind = after == '=' ? Tok::Assign : Tok::Colon;
        break;
      case '!':
        t.kind = after == '=' ? Tok::Ne : Tok::Not;
        break;
      case '<':
        t.kind = after == '=' ? Tok::Le : Tok::Lt;
        break;
      case '>':
        t.kind = after == '=' ? Tok::Ge : Tok::Gt;
        break;
      default:
        throw Failure{ERR_FORMULA_BAD_CHARACTER, t.offset, 1};
    }
    if (t.kind == Tok::Assign || t.kind == Tok::Ne || t.kind == Tok::Le || t.kind == Tok::Ge)
      t.length = 2;
    i_ += t.length;
    return t;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Keywords are not reserved: they arrive as ordinary names, and only their place in a statement
// makes them special.
bool keyword(const Token& t, const char* word) {
  return t.kind == Tok::Name && sameName(t.text, word);
}

const FunctionSpec* lookup(const std::string& name) {
  for (const auto& f : kFunctions)
    if (sameName(name, f.name)) return &f;
  return nullptr;
}

std::unique_ptr<Node> node(Node::Kind kind) {
  auto n = std::make_unique<Node>();
  n->kind = kind;
  return n;
}

// One method per precedence level, each calling the next tighter one: | then & then ! then
// comparisons, + and -, * and /, the minus sign, and finally the list colon. So !a = b & c reads
// as (!(a = b)) & c.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  std::shared_ptr<Program> program() {
    auto p = std::make_shared<Program>();
    for (;;) {
      while (peek().kind == Tok::Semicolon) ++at_;
      if (peek().kind == Tok::End) break;
      p->statements.push_back(statement(*p));
      // A statement must be followed by a semicolon or the end; in "a b" the name b is the syntax
      // error.
      if (peek().kind != Tok::Semicolon && peek().kind != Tok::End) unexpected();
    }
    // Reached also by text made only of blanks and semicolons.
    if (p->statements.empty()) throw Failure{ERR_FORMULA_EMPTY, 0, 0};
    return p;
  }

 private:
  // Looking past the end yields the End token again, so callers may look ahead without checking
  // how many tokens are left.
  const Token& peek(size_t ahead = 0) const { return t_[std::min(at_ + ahead, t_.size() - 1)]; }
  // The reference stays valid after at_ moves on, because t_ is never changed after construction.
  // End is not consumed, so later calls still see it.
  const Token& take() {
    const Token& t = peek();
    if (t.kind != Tok::End) ++at_;
    return t;
  }

  // The token at hand cannot stand here.
  [[noreturn]] void unexpected() const {
    const Token& t = peek();
    if (t.kind == Tok::End) throw Failure{ERR_FORMULA_INCOMPLETE, t.offset, 0};
    throw Failure{ERR_FORMULA_SYNTAX, t.offset, t.length};
  }

  void expect(Tok kind) {
    if (peek().kind != kind) unexpected();
    ++at_;
  }

  Statement statement(Program& p) {
    Statement s;
    // A name directly before := is always a variable, which is why SELECT := 1 assigns to a
    // variable called SELECT.
    const bool assignsNext = peek(1).kind == Tok::Assign;
    if (keyword(peek(), "SELECT") && !assignsNext) {
      ++at_;
      s.kind = Statement::Kind::Select;
      p.hasSelect = true;
    } else if (keyword(peek(), "FIELD") && !assignsNext) {
      ++at_;
      if (peek().kind != Tok::Name) {
        // A formula that stops right after FIELD is reported as incomplete, not as a missing name.
        if (peek().kind == Tok::End) unexpected();
        throw Failure{ERR_FORMULA_NAME_EXPECTED, peek().offset, peek().length};
      }
      s.kind = Statement::Kind::Field;
      s.name = take().text;
      expect(Tok::Assign);
    } else if (peek().kind == Tok::Name && assignsNext) {
      s.kind = Statement::Kind::Variable;
      s.name = take().text;
      ++at_;
    }
    s.expression = expression();
    return s;
  }

  // A node over `operands`, refused when it would nest too deep.
  std::unique_ptr<Node> combine(std::unique_ptr<Node> n, const Token& at) {
    // A leaf has depth 1. Chains lean to the left, so 1+1+1 has depth 3, and a chain of 201 terms
    // exceeds kMaxDepth although it has no parentheses.
    for (const auto& o : n->operands) n->depth = std::max(n->depth, o->depth + 1);
    if (n->depth > kMaxDepth) throw Failure{ERR_FORMULA_TOO_DEEP, at.offset, at.length};
    return n;
  }

  std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right,
                               const Token& at) {
    auto n = node(Node::Kind::Binary);
    n->op = op;
    n->operands.push_back(std::move(left));
    n->operands.push_back(std::move(right));
    return combine(std::move(n), at);
  }

  std::unique_ptr<Node> unary(Op op, std::unique_ptr<Node> operand, const Token& at) {
    auto n = node(Node::Kind::Unary);
    n->op = op;
    n->operands.push_back(std::move(operand));
    return combine(std::move(n), at);
  }

  std::unique_ptr<Node> expression() { return disjunction(); }

  std::unique_ptr<Node> disjunction() {
    auto left = conjunction();
    while (peek().kind == Tok::Or) {
      const Token& op = take();
      // Makes the tree so far the left operand, so a | b | c becomes (a | b) | c. The other binary
      // levels group the same way.
      left = binary(Op::Or, std::move(left), conjunction(), op);
    }
    return left;
  }

  std::unique_ptr<Node> conjunction() {
    auto left = negation();
    while (peek().kind == Tok::And) {
      const Token& op = take();
      left = binary(Op::And, std::move(left), negation(), op);
    }
    return left;
  }

  std::unique_ptr<Node> negation() {
    if (peek().kind != Tok::Not) return comparison();
    const Token& op = take();
    // Counted before the recursive call, since the Not node is built only once its operand is
    // complete. A throw skips the matching decrement, which does no harm because it ends the
    // parse.
    guardRecursion(op);
    auto operand = negation();
    --recursion_;
    return unary(Op::Not, std::move(operand), op);
  }

  // Comparisons can be chained and group from the left: 1 < 2 < 3 compares the truth of 1 < 2 with
  // 3.
  std::unique_ptr<Node> comparison() {
    auto left = sum();
    for (;;) {
      Op op;
      switch (peek().kind) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Ge: op = Op::Ge; break;
        default: return left;
      }
      const Token& at = take();
      left = binary(op, std::move(left), sum(), at);
    }
  }

  std::unique_ptr<Node> sum() {
    auto left = product();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      const Token& at = take();
      // Grouping from the left matters here: 10-3-2 is (10-3)-2 = 5.
      left = binary(at.kind == Tok::Plus ? Op::Add : Op::Sub, std::move(left), product(), at);
    }
    return left;
  }

  std::unique_ptr<Node> product() {
    auto left = sign();
    while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
      const Token& at = take();
      left = binary(at.kind == Tok::Star ? Op::Mul : Op::Div, std::move(left), sign(), at);
    }
    return left;
  }

  // Binds looser than the colon, so -1:2 negates the whole list. List elements cannot carry a sign
  // themselves and need parentheses, as in 1:(-2).
  std::unique_ptr<Node> sign() {
    if (peek().kind != Tok::Minus) return list();
    const Token& op = take();
    guardRecursion(op);
    auto operand = sign();
    --recursion_;
    return unary(Op::Negate, std::move(operand), op);
  }

  std::unique_ptr<Node> list() {
    const Token& first = peek();
    auto head = primary();
    if (peek().kind != Tok::Colon) return head;
    // All elements go into this single node, so a:b:c has three operands and depth 2. Without a
    // colon no List node is made.
    auto n = node(Node::Kind::List);
    n->operands.push_back(std::move(head));
    while (peek().kind == Tok::Colon) {
      ++at_;
      n->operands.push_back(primary());
    }
    return combine(std::move(n), first);
  }

  std::unique_ptr<Node> primary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Text: {
        auto n = node(Node::Kind::Constant);
        n->constant = Value::text(take().text);
        return n;
      }
      case Tok::Number: {
        auto n = node(Node::Kind::Constant);
        n->constant = Value::number(take().number);
        return n;
      }
      case Tok::Name: {
        auto n = node(Node::Kind::Field);
        n->name = take().text;
        return n;
      }
      case Tok::Function:
        return call();
      case Tok::LParen: {
        ++at_;
        // Parentheses leave no node behind: ((1)) is just the constant with depth 1. Only this
        // counter limits how deep they nest.
        guardRecursion(t);
        auto inner = expression();
        --recursion_;
        expect(Tok::RParen);
        return inner;
      }
      default:
        unexpected();
    }
  }

  std::unique_ptr<Node> call() {
    const Token& name = take();
    const FunctionSpec* spec = lookup(name.text);
    if (spec == nullptr) throw Failure{ERR_FORMULA_UNKNOWN_FUNCTION, name.offset, name.length};
    auto n = node(Node::Kind::Call);
    n->function = spec->function;
    // The parentheses are optional, so @All and @All() are the same. A function that needs
    // arguments fails the count check below when they are left out.
    if (peek().kind == Tok::LParen) {
      ++at_;
      guardRecursion(name);
      // The argument must be a bare name. In @IsAvailable(a+1) the name a is taken and the + is
      // then a syntax error.
      if (spec->function == Function::IsAvailable) {
        if (peek().kind != Tok::Name) {
          if (peek().kind == Tok::End) unexpected();
          throw Failure{ERR_FORMULA_NAME_EXPECTED, peek().offset, peek().length};
        }
        auto field = node(Node::Kind::Field);
        field->name = take().text;
        n->operands.push_back(std::move(field));
      } else if (peek().kind != Tok::RParen) {
        n->operands.push_back(expression());
        while (peek().kind == Tok::Semicolon) {
          ++at_;
          n->operands.push_back(expression());
        }
      }
      --recursion_;
      expect(Tok::RParen);
    }
    const int count = static_cast<int>(n->operands.size());
    // For @If the count must also be odd: @If(a; 1; b; 2; 3) has two pairs and an else value and
    // passes with 5, while 4 arguments are refused. The check follows the closing parenthesis, so
    // a syntax error inside the arguments is reported first.
    const bool countFits = count >= spec->minArguments &&
                           (spec->maxArguments < 0 || count <= spec->maxArguments) &&
                           (spec->function != Function::If || count % 2 == 1);
    if (!countFits) throw Failure{ERR_FORMULA_ARGUMENT_COUNT, name.offset, name.length};
    return combine(std::move(n), name);
  }

  // Parentheses and prefix operators recurse before the node that bounds the depth exists.
  void guardRecursion(const Token& at) {
    // Parentheses, calls and both prefix operators share this counter; 200 open levels pass and
    // the next one fails. Each successful caller must decrement it again, or later siblings would
    // count as nested.
    if (++recursion_ > kMaxDepth) throw Failure{ERR_FORMULA_TOO_DEEP, at.offset, at.length};
  }

  std::vector<Token> t_;
  size_t at_ = 0;
  int recursion_ = 0;
};

// Places beyond 65535 are reported as 65535 and do not wrap round to a small, misleading value.
WORD clip(size_t n) { return static_cast<WORD>(std::min<size_t>(n, 0xFFFF)); }

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  // Folds case byte by byte, so lengths must match. The unsigned casts keep std::tolower defined
  // for bytes from 0x80 up.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::shared_ptr<const Program> compile(std::string_view source, CompileError& error) {
  error = CompileError{};
  try {
    // The whole text is scanned before parsing begins, so a bad character near the end is reported
    // ahead of a syntax error near the start.
    return Parser(Scanner(source).all()).program();
  } catch (const Failure& f) {
    const size_t offset = std::min(f.offset, source.size());
    const size_t lineStart = offset == 0 ? std::string_view::npos : source.rfind('\n', offset - 1);
    const size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    error.code = f.code;
    error.line = clip(1 + std::count(source.begin(), source.begin() + offset, '\n'));
    error.column = clip(column);
    error.offset = clip(offset);
    error.length = clip(f.length);
    return nullptr;
  } catch (const std::bad_alloc&) {
    // Only the code is set; line, column, offset and length stay 0 because no place in the text is
    // to blame.
    error.code = ERR_INSUFFICIENT_MEMORY;
    return nullptr;
  }
}

Statement::Statement() = default;
// Being noexcept, it is what std::vector uses to move statements when it grows; they cannot be
// copied, since each owns its expression through a unique_ptr.
Statement::Statement(Statement&&) noexcept = default;
Statement::~Statement() = default;

}  // namespace formula
}  // namespace standin
