// Formulas and compute: the compiled formula as a memory object (compile, decompile,
// merge, summary names, size) and compute contexts that evaluate it against open notes.
#include "formula.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

using standin::Call;
using standin::Guard;
namespace formula = standin::formula;
namespace store = standin::store;

namespace standin {
namespace formula {

// Packs the object as header, source, name, then the summary names, each behind a two-byte length.
// A summary name "Subject" therefore takes 2 + 7 = 9 bytes. parse() reads the same layout back, so
// the two must change together.
bool build(const Object& object, std::string& out) {
  std::string summaries;
  for (const auto& s : object.summaries) {
    // The cast would cut a name longer than 65535 bytes, but the total below counts the full name,
    // so such an object is refused.
    const WORD n = static_cast<WORD>(s.size());
    summaries.append(reinterpret_cast<const char*>(&n), sizeof n);
    summaries += s;
  }
  const size_t size = sizeof(FORMULA_HEADER) + object.source.size() + object.name.size() + summaries.size();
  // Checked before out is touched, so a refused object leaves it as it was. Passing it also makes
  // the casts below lossless, since no part or count can exceed the total.
  if (size > 0xFFFF) return false;
  FORMULA_HEADER h{};
  h.Magic = FORMULA_MAGIC;
  h.Size = static_cast<WORD>(size);
  h.Flags = object.flags;
  h.SourceLength = static_cast<WORD>(object.source.size());
  h.NameLength = static_cast<WORD>(object.name.size());
  h.SummaryCount = static_cast<WORD>(object.summaries.size());
  h.SummaryLength = static_cast<WORD>(summaries.size());
  out.assign(reinterpret_cast<const char*>(&h), sizeof h);
  out += object.source;
  out += object.name;
  out += summaries;
  return true;
}

// Accepts the bytes only when the header's lengths add up to exactly h.Size; more bytes may be
// available after that. When it returns false, out may already be partly filled, so callers must
// not use it then.
bool parse(const void* bytes, size_t available, Object& out) {
  FORMULA_HEADER h;
  if (bytes == nullptr || available < sizeof h) return false;
  // Copied out instead of cast in place, because the bytes need not be aligned for FORMULA_HEADER.
  std::memcpy(&h, bytes, sizeof h);
  const size_t parts = size_t{h.SourceLength} + h.NameLength + h.SummaryLength;
  if (h.Magic != FORMULA_MAGIC || h.Size > available || h.Size != sizeof h + parts) return false;
  const char* at = static_cast<const char*>(bytes) + sizeof h;
  out.flags = h.Flags;
  out.source.assign(at, h.SourceLength);
  at += h.SourceLength;
  out.name.assign(at, h.NameLength);
  at += h.NameLength;
  out.summaries.clear();
  const char* end = at + h.SummaryLength;
  for (WORD i = 0; i < h.SummaryCount; ++i) {
    WORD n;
    // Both the length word and the name are checked against what remains before they are read, so
    // a wrong count or length ends in false and not in a read past the summary part.
    if (end - at < static_cast<long>(sizeof n)) return false;
    std::memcpy(&n, at, sizeof n);
    at += sizeof n;
    if (end - at < n) return false;
    out.summaries.emplace_back(at, n);
    at += n;
  }
  // The names must use up the summary part exactly; leftover bytes mean that SummaryCount and
  // SummaryLength disagree.
  return at == end;
}

// Works on a copy of the block's bytes, so the object stays usable whatever later happens to the
// handle.
STATUS read(DHANDLE hFormula, Object& out) {
  std::string bytes;
  if (!memoryBytes(hFormula, bytes)) return ERR_INVALID_HANDLE;
  return parse(bytes.data(), bytes.size(), out) ? NOERROR : ERR_FORMULA_INVALID;
}

}  // namespace formula

namespace {

using formula::Object;

// A compiled formula given by its address: the header says how far it reaches.
bool parseAt(const void* address, Object& out) {
  FORMULA_HEADER h;
  if (address == nullptr) return false;
  std::memcpy(&h, address, sizeof h);
  // An address carries no length, so the header's own Size serves as the available count. The
  // caller must pass memory that is readable for that many bytes; parse() still checks that the
  // parts add up to it.
  return h.Magic == FORMULA_MAGIC && formula::parse(address, h.Size, out);
}

// Writes the changed object back into its handle.
STATUS storeObject(DHANDLE hFormula, const Object& object) {
  std::string bytes;
  // Built before the handle is touched, so an object grown too large leaves the block with its old
  // content.
  if (!formula::build(object, bytes)) return ERR_FORMULA_TOO_LARGE;
  const STATUS s = memoryRewrite(hFormula, [&](const BlockView&, std::string& content) {
    content = std::move(bytes);
    return NOERROR;
  });
  // Callers see a locked block as a formula error; other statuses pass through unchanged.
  return s == ERR_BLOCK_LOCKED ? ERR_FORMULA_LOCKED : s;
}

// Lets the API functions treat an output as optional: a null pointer is skipped.
void put(WORD* out, WORD value) {
  if (out != nullptr) *out = value;
}

// Compute contexts: pointer-sized handles with bits above 32 set, counted as "compute".
struct Compute {
  // Shared so that an evaluation in progress keeps the program alive when another thread stops the
  // context.
  std::shared_ptr<const formula::Program> program;
};

// Maps handles to contexts under one mutex. The lock covers only the map access; the handle count
// is updated after it is released, and evaluation runs outside it on the pointer that find()
// returned.
class ComputeTable {
 public:
  HCOMPUTE add(std::shared_ptr<Compute> c) {
    // With 5 from nextHandle() the handle is 0xC0DE00000005. The shift by 32 needs a 64-bit
    // uintptr_t.
    const uintptr_t h = kHighBits | nextHandle();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_.emplace(h, std::move(c));
    }
    kind_.opened();
    return reinterpret_cast<HCOMPUTE>(h);
  }

  std::shared_ptr<Compute> find(HCOMPUTE h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(reinterpret_cast<uintptr_t>(h));
    return it == entries_.end() ? nullptr : it->second;
  }

  bool remove(HCOMPUTE h) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Erasing an unknown handle yields 0, so stopping a context twice fails the second time and
      // does not lower the count again.
      if (entries_.erase(reinterpret_cast<uintptr_t>(h)) == 0) return false;
    }
    kind_.closed();
    return true;
  }

 private:
  static constexpr uintptr_t kHighBits = uintptr_t{0xC0DE} << 32;
  std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<Compute>> entries_;
  HandleKind kind_{"compute"};
};

ComputeTable& computes() {
  // Allocated once and never deleted, so the table still exists while other static objects are
  // being destroyed at exit.
  static auto* table = new ComputeTable;
  return *table;
}

// The latest value of each FIELD assignment, in the order the fields were first assigned.
std::vector<const formula::Outcome::Assignment*> fieldWrites(const formula::Outcome& outcome) {
  // Holds pointers into outcome.assignments, so the outcome must outlive the result and stay
  // unchanged. For FIELD a := 1; FIELD b := 2; FIELD A := 3 the result is A = 3, then b = 2: the
  // later value takes the earlier place and brings its own spelling.
  std::vector<const formula::Outcome::Assignment*> out;
  for (const auto& a : outcome.assignments) {
    if (!a.field) continue;
    auto same = std::find_if(out.begin(), out.end(),
                             [&](const auto* o) { return formula::sameName(o->name, a.name); });
    if (same != out.end()) {
      *same = &a;
    } else {
      out.push_back(&a);
    }
  }
  return out;
}

// Under the store mutex: each FIELD assignment replaces the note's items of its name with
// one summary item where the first of them stood.
bool writeFields(store::OpenNote& note, const formula::Outcome& outcome) {
  for (const auto* a : fieldWrites(outcome)) {
    store::Item item{a->name, ITEM_SUMMARY, 0, {}};
    formula::toItem(a->value, item.type, item.data);
    // With no item of that name, the position stays at the end and the new item is appended.
    size_t position = note.items.size();
    // Walks from the last item to the first, so the final match sets position to the lowest index,
    // where the first item of that name stood.
    for (size_t i = note.items.size(); i-- > 0;) {
      if (!store::sameName(note.items[i].item.name, a->name.data(), a->name.size())) continue;
      store::retireItem(note, i);
      position = i;
    }
    if (!store::addItem(note, std::move(item), position)) return false;
  }
  return true;
}

}  // namespace
}  // namespace standin

using standin::formula::Object;

// Reports on two levels: the return value says only ERR_FORMULA_COMPILE, while the optional
// outputs carry the specific code and its place. The handle is set only on success and then
// belongs to the caller.
STATUS NSFFormulaCompile(const char* formulaName, WORD formulaNameLength, const char* formulaText,
                         WORD formulaTextLength, DHANDLE* rethFormula, WORD* retFormulaLength,
                         WORD* retCompileError, WORD* retCompileErrorLine,
                         WORD* retCompileErrorColumn, WORD* retCompileErrorOffset,
                         WORD* retCompileErrorLength) {
  Call call(__func__);
  call.text("formulaName", formulaName, formulaNameLength)
      .arg("formulaNameLength", formulaNameLength)
      .text("formulaText", formulaText, formulaTextLength)
      .arg("formulaTextLength", formulaTextLength)
      .ptr("rethFormula", rethFormula)
      .ptr("retFormulaLength", retFormulaLength)
      .ptr("retCompileError", retCompileError)
      .ptr("retCompileErrorLine", retCompileErrorLine)
      .ptr("retCompileErrorColumn", retCompileErrorColumn)
      .ptr("retCompileErrorOffset", retCompileErrorOffset)
      .ptr("retCompileErrorLength", retCompileErrorLength);
  if (STATUS s = call.begin()) return s;
  if (rethFormula == nullptr) return ERR_INVALID_ARGUMENT;
  // Cleared before compiling, so that after a success the error outputs read 0 and not what the
  // caller had in them.
  for (WORD* out : {retFormulaLength, retCompileError, retCompileErrorLine, retCompileErrorColumn,
                    retCompileErrorOffset, retCompileErrorLength})
    standin::put(out, 0);
  const std::string_view text(formulaText != nullptr ? formulaText : "",
                              formulaText != nullptr ? formulaTextLength : 0);
  formula::CompileError error;
  auto program = formula::compile(text, error);
  Object object;
  std::string bytes;
  if (program) {
    object.source.assign(text);
    if (formulaName != nullptr) object.name.assign(formulaName, formulaNameLength);
    object.flags = program->hasSelect ? FORMULA_HAS_SELECT : 0;
    // The text compiled but does not fit: with a 16-byte header, source and name may take 65519
    // bytes together. The error marks the whole text, and because program is set in this case, the
    // test below looks at error.code.
    if (!formula::build(object, bytes)) error = {ERR_FORMULA_TOO_LARGE, 1, 1, 0, formulaTextLength};
  } else if (error.code == ERR_INSUFFICIENT_MEMORY) {
    // Running out of memory is no mistake in the text, so it is returned directly and not as a
    // compile error.
    return ERR_INSUFFICIENT_MEMORY;
  }
  if (error.code != NOERROR) {
    standin::put(retCompileError, error.code);
    standin::put(retCompileErrorLine, error.line);
    standin::put(retCompileErrorColumn, error.column);
    standin::put(retCompileErrorOffset, error.offset);
    standin::put(retCompileErrorLength, error.length);
    return ERR_FORMULA_COMPILE;
  }
  const DHANDLE h = standin::memoryCopy(bytes.data(), bytes.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethFormula = h;
  standin::put(retFormulaLength, static_cast<WORD>(bytes.size()));
  return standin::afterWork("NSFFormulaCompile.after");
}

// The text is followed by '|' and a NUL in its block, never by a NUL directly: a reader
// that looks for a terminator instead of using the length reads a wrong text.
STATUS NSFFormulaDecompile(const char* formula, BOOL selectionFormula, DHANDLE* rethFormulaText,
                           WORD* retFormulaTextLength) {
  Call call(__func__);
  call.ptr("formula", formula)
      .arg("selectionFormula", selectionFormula)
      .ptr("rethFormulaText", rethFormulaText)
      .ptr("retFormulaTextLength", retFormulaTextLength);
  if (STATUS s = call.begin()) return s;
  if (formula == nullptr || rethFormulaText == nullptr) return ERR_INVALID_ARGUMENT;
  Object object;
  if (!standin::parseAt(formula, object)) return ERR_FORMULA_INVALID;
  std::string text = object.source;
  if (selectionFormula && !(object.flags & FORMULA_HAS_SELECT)) text = "SELECT " + text;
  if (text.size() > 0xFFFF) return ERR_FORMULA_TOO_LARGE;
  // Taken before the two trailing bytes are added, so the returned length covers the formula text
  // alone.
  const WORD length = static_cast<WORD>(text.size());
  text += "|";
  text += '\0';
  const DHANDLE h = standin::memoryCopy(text.data(), text.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethFormulaText = h;
  standin::put(retFormulaTextLength, length);
  return NOERROR;
}

// The destination runs its own statements, then the source's; it keeps its name and
// gains the source's summary names it lacks.
STATUS NSFFormulaMerge(DHANDLE hSrcFormula, DHANDLE hDestFormula) {
  Call call(__func__);
  call.handle("hSrcFormula", hSrcFormula).handle("hDestFormula", hDestFormula);
  if (STATUS s = call.begin()) return s;
  Object source;
  Object destination;
  if (STATUS s = formula::read(hSrcFormula, source)) return s;
  if (STATUS s = formula::read(hDestFormula, destination)) return s;
  // Joins the texts: "a := 1" and "b" become "a := 1; b". The parser skips empty statements, so a
  // destination that already ends in a semicolon still compiles.
  destination.source += "; " + source.source;
  destination.flags |= source.flags;
  for (const auto& name : source.summaries) {
    const bool known = std::any_of(destination.summaries.begin(), destination.summaries.end(),
                                   [&](const std::string& s) { return formula::sameName(s, name); });
    if (!known) destination.summaries.push_back(name);
  }
  return standin::storeObject(hDestFormula, destination);
}

// A name given again (without regard to case) is kept once.
STATUS NSFFormulaSummaryItem(DHANDLE hFormula, const char* itemName, WORD itemNameLength) {
  Call call(__func__);
  call.handle("hFormula", hFormula)
      .text("itemName", itemName, itemNameLength)
      .arg("itemNameLength", itemNameLength);
  if (STATUS s = call.begin()) return s;
  // 255 bytes is also the longest name the scanner accepts in a formula.
  if (itemName == nullptr || itemNameLength == 0 || itemNameLength > 255) return ERR_INVALID_ARGUMENT;
  Object object;
  if (STATUS s = formula::read(hFormula, object)) return s;
  const std::string name(itemName, itemNameLength);
  for (const auto& s : object.summaries)
    if (formula::sameName(s, name)) return NOERROR;
  object.summaries.push_back(name);
  return standin::storeObject(hFormula, object);
}

STATUS NSFFormulaGetSize(DHANDLE hFormula, WORD* retFormulaLength) {
  Call call(__func__);
  call.handle("hFormula", hFormula).ptr("retFormulaLength", retFormulaLength);
  if (STATUS s = call.begin()) return s;
  if (retFormulaLength == nullptr) return ERR_INVALID_ARGUMENT;
  Object object;
  if (STATUS s = formula::read(hFormula, object)) return s;
  std::string bytes;
  // Cannot fail here: read() accepted the object only because its parts add up to a 16-bit size,
  // and rebuilding it gives the same size.
  formula::build(object, bytes);
  *retFormulaLength = static_cast<WORD>(bytes.size());
  return NOERROR;
}

// The flags are accepted and not used.
STATUS NSFComputeStart(WORD flags, const void* formula, HCOMPUTE* rethCompute) {
  Call call(__func__);
  call.arg("flags", flags).ptr("formula", formula).ptr("rethCompute", rethCompute);
  if (STATUS s = call.begin()) return s;
  if (formula == nullptr || rethCompute == nullptr) return ERR_INVALID_ARGUMENT;
  Object object;
  if (!standin::parseAt(formula, object)) return ERR_FORMULA_INVALID;
  // The parameter called formula does not hide the namespace: a name before :: is looked up only
  // among namespaces, types and templates.
  formula::CompileError error;
  // The block holds source text and no program, so it is compiled again here. The program owns
  // copies of its names and constants and does not depend on the block afterwards.
  auto program = formula::compile(object.source, error);
  if (!program) return error.code == ERR_INSUFFICIENT_MEMORY ? error.code : ERR_FORMULA_INVALID;
  auto compute = std::make_shared<standin::Compute>();
  compute->program = std::move(program);
  *rethCompute = standin::computes().add(std::move(compute));
  return standin::afterWork("NSFComputeStart.after");
}

STATUS NSFComputeStop(HCOMPUTE hCompute) {
  Call call(__func__);
  call.arg("hCompute", reinterpret_cast<uintptr_t>(hCompute));
  if (STATUS s = call.begin()) return s;
  return standin::computes().remove(hCompute) ? NOERROR : ERR_INVALID_HANDLE;
}

// FIELD assignments are written into the open note (not stored: NSFNoteUpdate does that);
// @DeleteDocument only raises the flag. An evaluation error changes nothing.
STATUS NSFComputeEvaluate(HCOMPUTE hCompute, DHANDLE hNote, DHANDLE* rethResult,
                          WORD* retResultLength, BOOL* retNoteMatchesFormula,
                          BOOL* retNoteShouldBeDeleted, BOOL* retNoteModified) {
  Call call(__func__);
  call.arg("hCompute", reinterpret_cast<uintptr_t>(hCompute))
      .handle("hNote", hNote)
      .ptr("rethResult", rethResult)
      .ptr("retResultLength", retResultLength)
      .ptr("retNoteMatchesFormula", retNoteMatchesFormula)
      .ptr("retNoteShouldBeDeleted", retNoteShouldBeDeleted)
      .ptr("retNoteModified", retNoteModified);
  if (STATUS s = call.begin()) return s;
  // This reference keeps the context alive to the end of the call, even if NSFComputeStop removes
  // the handle meanwhile.
  auto compute = standin::computes().find(hCompute);
  if (!compute) return ERR_INVALID_HANDLE;
  formula::Outcome outcome;
  std::string value;
  bool modified = false;
  // With a note, under the store mutex: reads its items, then writes its FIELD values.
  auto run = [&](store::OpenNote* note) -> STATUS {
    // Stays an empty function without a note; calling it in that state would throw
    // std::bad_function_call.
    formula::ItemFinder items;
    if (note != nullptr) {
      items = [note](std::string_view name) -> const store::Item* {
        // The first match wins when a note has several items of one name. The returned pointer
        // leads into the note's own list, so it must not be used once writeFields() starts
        // changing that list.
        for (const auto& i : note->items)
          if (formula::sameName(i.item.name, name)) return &i.item;
        return nullptr;
      };
    }
    outcome = formula::evaluate(*compute->program, items);
    if (outcome.status != NOERROR) return outcome.status;
    WORD type = 0;
    formula::toItem(outcome.result, type, value);
    // The result starts with its type word, followed by the data, and the size limit below counts
    // both.
    value.insert(0, reinterpret_cast<const char*>(&type), sizeof type);
    // Tested before any field is written, so a result that is too large leaves the note unchanged.
    if (value.size() > 0xFFFF) return ERR_FORMULA_RESULT_TOO_LARGE;
    if (note == nullptr) return NOERROR;
    // Any FIELD assignment counts as a modification, even one that writes the value the item
    // already had.
    modified = !standin::fieldWrites(outcome).empty();
    return standin::writeFields(*note, outcome) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  };
  const STATUS s = hNote != NULLHANDLE
                       ? store::withNote(hNote, [&](store::OpenNote& note) { return run(&note); })
                       : run(nullptr);
  if (s != NOERROR) return s;
  if (rethResult != nullptr) {
    const DHANDLE h = standin::memoryCopy(value.data(), value.size());
    if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
    *rethResult = h;
  }
  standin::put(retResultLength, static_cast<WORD>(value.size()));
  if (retNoteMatchesFormula != nullptr) *retNoteMatchesFormula = outcome.matches ? TRUE : FALSE;
  if (retNoteShouldBeDeleted != nullptr) *retNoteShouldBeDeleted = outcome.deleteNote ? TRUE : FALSE;
  if (retNoteModified != nullptr) *retNoteModified = modified ? TRUE : FALSE;
  return standin::afterWork("NSFComputeEvaluate.after");
}
