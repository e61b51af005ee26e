// Text lists: the layout of a text-list item's value (see lists.h), built, edited and read
// inside the library's own memory blocks. Every read is bounded by the end of the block
// that holds the list, so a list whose header claims more than its block fails cleanly.
#include "standin.h"

#include <notesapi/lists.h>
#include <notesapi/nsf.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using standin::Call;

namespace standin {
namespace {

// Upper bound for whatever has to be stored in a WORD. Sizes are computed in size_t and compared
// with it before they are narrowed, because a cast alone would turn 65536 into 0.
constexpr size_t kMaxWord = 0xFFFF;

// Copies the bytes instead of dereferencing a WORD pointer: a list may start at an odd address
// inside a block, and texts of odd length put later data at odd offsets.
WORD wordAt(const unsigned char* p) {
  WORD w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Counterpart of wordAt: appends the two bytes in the machine's own order, so what one writes the
// other reads back.
void putWord(std::string& out, WORD w) { out.append(reinterpret_cast<const char*>(&w), sizeof w); }

// A list read from memory: where it starts, its shape, and its whole extent.
struct ListView {
  const unsigned char* start;  // the type word when prefixed, else the count
  size_t prefix;               // 0 or 2
  // Copied out of the block by readList, so they keep their old values while ListAddText rewrites
  // the list beneath them.
  std::vector<WORD> lengths;
  size_t header;  // prefix, count and lengths
  // May be less than the room in the block; the bytes behind it are spare and belong to no entry.
  size_t size;    // header and texts

  // Offset of entry i's text from `start`.
  size_t textOffset(size_t i) const {
    // Texts lie end to end without separators, so an offset is the sum of the lengths before it. A
    // prefixed list of "ab", "c" and "def" has a header of 2 + 2 + 6 = 10 bytes, which puts entry
    // 2 at 10 + 2 + 1 = 13.
    size_t at = header;
    for (size_t k = 0; k < i; ++k) at += lengths[k];
    return at;
  }
  // Precondition: i is below lengths.size(). The result is a copy that may contain zero bytes,
  // since the length alone decides where it ends.
  std::string text(size_t i) const {
    return std::string(reinterpret_cast<const char*>(start) + textOffset(i), lengths[i]);
  }
};

// The list at `start` with `room` bytes of its block from there on; nothing when its header
// or its texts would reach past them.
std::optional<ListView> readList(const unsigned char* start, size_t room, bool prefixed) {
  ListView v{start, prefixed ? size_t{2} : size_t{0}, {}, 0, 0};
  // The count may be read only once the room for it is certain; the same order holds below, where
  // the header must fit before the lengths are touched.
  if (room < v.prefix + 2) return std::nullopt;
  const WORD count = wordAt(start + v.prefix);
  // Worked out in size_t: the largest count, 65535, needs 131072 bytes with its lengths, more than
  // a WORD could express.
  v.header = v.prefix + 2 + 2 * size_t{count};
  if (v.header > room) return std::nullopt;
  v.lengths.resize(count);
  size_t size = v.header;
  for (size_t i = 0; i < count; ++i) {
    v.lengths[i] = wordAt(start + v.prefix + 2 + 2 * i);
    size += v.lengths[i];
  }
  // Falling short of the room is fine and leaves spare bytes; only running past it is refused.
  if (size > room) return std::nullopt;
  v.size = size;
  return v;
}

// The list at an address inside one of the library's blocks, read under the block's lock.
template <class F>
STATUS withListAt(const void* pList, bool prefixed, F&& f) {
  // Stands as the answer both when no block contains the address, null included, and when readList
  // rejects the header. Otherwise the status of `f` is passed on.
  STATUS status = ERR_LIST_INVALID;
  withBlockAt(pList, [&](const BlockView& b) {
    const auto* start = static_cast<const unsigned char*>(pList);
    // The list need not start its block, so the room is what remains from `start`: 20 bytes into a
    // 100-byte block leaves 80.
    auto list = readList(start, b.size - static_cast<size_t>(start - b.base), prefixed);
    if (list) status = f(*list, b);
  });
  return status;
}

// The bytes of a list with the given type word (when prefixed) and entries.
std::string layout(std::optional<WORD> type, const std::vector<std::string>& entries) {
  std::string out;
  if (type) putWord(out, *type);
  // The casts here do not check: callers keep the number of entries and the length of each within
  // a WORD.
  putWord(out, static_cast<WORD>(entries.size()));
  // Two passes, because all lengths come before the first text. Without a type word, "ab" and "c"
  // become the count 2, the lengths 2 and 1, then "abc", 9 bytes together.
  for (const auto& e : entries) putWord(out, static_cast<WORD>(e.size()));
  for (const auto& e : entries) out += e;
  return out;
}

// Gives editList independent strings, so entries can be inserted or erased freely while the block
// still holds the old bytes.
std::vector<std::string> entriesOf(const ListView& v) {
  std::vector<std::string> out;
  out.reserve(v.lengths.size());
  for (size_t i = 0; i < v.lengths.size(); ++i) out.push_back(v.text(i));
  return out;
}

// Edits the list that starts a memory block: `edit` changes its entries (or refuses with a
// status); the block then holds exactly the edited list. *pListSize must lie between the
// list's size and the block's; it receives the new size.
// With `sizeIsRead` false the caller's size is an answer only.
template <class F>
STATUS editList(DHANDLE hList, bool prefixed, WORD* pListSize, bool sizeIsRead, F&& edit) {
  if (pListSize == nullptr) return ERR_INVALID_ARGUMENT;
  WORD newSize = 0;
  // memoryRewrite looks only at ordinary memory blocks, not item pools, and refuses a locked one.
  // On success the content moves to a new allocation, so addresses taken earlier no longer point
  // at the list.
  STATUS s = memoryRewrite(hList, [&](const BlockView& b, std::string& content) {
    auto list = readList(b.base, b.size, prefixed);
    if (!list) return ERR_LIST_INVALID;
    // For a 9-byte list in a 16-byte block, 9 to 16 are accepted. Spare bytes are not carried
    // over: the rewritten block is exactly as long as its content.
    if (sizeIsRead && (*pListSize < list->size || *pListSize > b.size)) return ERR_INVALID_ARGUMENT;
    std::vector<std::string> entries = entriesOf(*list);
    // A refusal leaves through memoryRewrite before anything is replaced, so the block keeps its
    // old list.
    if (STATUS e = edit(entries)) return e;
    std::optional<WORD> type;
    // The type word is carried over as found; its value is not compared with anything.
    if (prefixed) type = wordAt(b.base);
    content = layout(type, entries);
    // Has to come before the cast below, which would otherwise report a wrapped size.
    if (content.size() > kMaxWord) return ERR_LIST_FULL;
    newSize = static_cast<WORD>(content.size());
    return NOERROR;
  });
  // Set only here because memoryRewrite can still run out of memory after the callback succeeded;
  // on failure the caller's size stays as it was.
  if (s == NOERROR) *pListSize = newSize;
  return s;
}

}  // namespace
}  // namespace standin

// Builds a list whose entries all have length zero, with textSize spare bytes behind the header
// for ListAddText to fill. Two entries, a type word and a textSize of 10 give 2 + 2 + 4 + 10 = 18
// bytes.
STATUS ListAllocate(WORD entries, WORD textSize, BOOL prefixDataType, DHANDLE* rethList,
                    void** retpList, WORD* retListSize) {
  Call call(__func__);
  call.arg("entries", entries).arg("textSize", textSize).arg("prefixDataType", prefixDataType);
  call.ptr("rethList", rethList).ptr("retpList", retpList).ptr("retListSize", retListSize);
  if (STATUS s = call.begin()) return s;
  if (rethList == nullptr) return ERR_INVALID_ARGUMENT;
  // Empty strings make layout write the count and zero lengths but no text, which is just the
  // header.
  const std::vector<std::string> empty(entries);
  std::optional<WORD> type;
  if (prefixDataType) type = TYPE_TEXT_LIST;
  const std::string header = standin::layout(type, empty);
  const size_t size = header.size() + textSize;
  if (size > standin::kMaxWord) return ERR_LIST_FULL;
  DHANDLE h = NULLHANDLE;
  void* address = nullptr;
  if (STATUS s = standin::memoryNew(static_cast<DWORD>(size), 0, &h, &address)) return s;
  // Only the header is written; the text area keeps the zeros memoryNew allocated it with.
  std::memcpy(address, header.data(), header.size());
  *rethList = h;
  // The lock is taken only when the address is asked for, and it is then the caller's to release.
  // Until that happens ListAddEntry and the other calls built on editList answer ERR_BLOCK_LOCKED.
  if (retpList != nullptr) *retpList = standin::memoryLock(h);
  if (retListSize != nullptr) *retListSize = static_cast<WORD>(size);
  return NOERROR;
}

// Duplicates the list by rebuilding it from its entries, so spare bytes behind the source are left
// out. The source may also lie in an item pool, while the result is a memory block of its own.
STATUS ListDuplicate(const void* pInList, BOOL fNoteItem, DHANDLE* rethOutList) {
  Call call(__func__);
  call.ptr("pInList", pInList).arg("fNoteItem", fNoteItem).ptr("rethOutList", rethOutList);
  if (STATUS s = call.begin()) return s;
  if (pInList == nullptr || rethOutList == nullptr) return ERR_INVALID_ARGUMENT;
  std::string copy;
  STATUS s = standin::withListAt(pInList, fNoteItem != FALSE,
                                 [&](const standin::ListView& v, const standin::BlockView&) {
                                   // No type word is written even when the source has one: the
                                   // duplicate must be read with prefixDataType false.
                                   copy = standin::layout(std::nullopt, standin::entriesOf(v));
                                   return NOERROR;
                                 });
  if (s != NOERROR) return s;
  // Allocated after the callback has returned, so that no block is added to the table while it is
  // being searched for the source.
  DHANDLE h = standin::memoryCopy(copy.data(), copy.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethOutList = h;
  return NOERROR;
}

// Inserts an entry and moves later ones up by one number. The block grows by the text and two
// bytes for its length, so adding "xyz" to a 9-byte list makes 14.
STATUS ListAddEntry(DHANDLE hList, BOOL prefixDataType, WORD* pListSize, WORD entryNumber,
                    const char* text, WORD textSize) {
  Call call(__func__);
  call.handle("hList", hList).arg("prefixDataType", prefixDataType).ptr("pListSize", pListSize);
  if (pListSize != nullptr) call.arg("listSize", *pListSize);
  call.arg("entryNumber", entryNumber).text("text", text, text != nullptr ? textSize : 0);
  call.arg("textSize", textSize);
  if (STATUS s = call.begin()) return s;
  // Null text with size zero is allowed and adds an empty entry.
  if (text == nullptr && textSize != 0) return ERR_INVALID_ARGUMENT;
  return standin::editList(hList, prefixDataType != FALSE, pListSize, true,
                           [&](std::vector<std::string>& entries) -> STATUS {
                             // One more entry would make the count wrap to 0.
                             if (entries.size() >= standin::kMaxWord) return ERR_LIST_FULL;
                             // A number equal to the count is valid and appends; only larger ones
                             // would leave a gap.
                             if (entryNumber > entries.size()) return ERR_LIST_ENTRY;
                             entries.insert(entries.begin() + entryNumber,
                                            std::string(text != nullptr ? text : "", textSize));
                             return NOERROR;
                           });
}

// Replaces the text of an existing entry in place and adds none. Since the block is neither moved
// nor resized, this also works while it is locked and in an item pool, unlike ListAddEntry.
STATUS ListAddText(void* pList, BOOL prefixDataType, WORD entryNumber, const char* text,
                   WORD textSize) {
  Call call(__func__);
  call.ptr("pList", pList).arg("prefixDataType", prefixDataType).arg("entryNumber", entryNumber);
  call.text("text", text, text != nullptr ? textSize : 0).arg("textSize", textSize);
  if (STATUS s = call.begin()) return s;
  if (pList == nullptr || (text == nullptr && textSize != 0)) return ERR_INVALID_ARGUMENT;
  return standin::withListAt(
      pList, prefixDataType != FALSE, [&](const standin::ListView& v, const standin::BlockView& b) {
        if (entryNumber >= v.lengths.size()) return ERR_LIST_ENTRY;
        const size_t at = v.textOffset(entryNumber);
        const size_t old = v.lengths[entryNumber];
        // With "ab" and "cde" unprefixed, the size is 11. For entry 0, at is 6, old is 2 and after
        // is 3; a new text "wxyz" moves "cde" from offset 8 to 10 and makes the list 13 bytes
        // long.
        const size_t after = v.size - at - old;  // texts of the later entries
        const size_t room = b.size - static_cast<size_t>(v.start - b.base);
        if (v.size - old + textSize > room) return ERR_LIST_FULL;
        auto* start = const_cast<unsigned char*>(v.start);
        // The later texts must move before the new one is copied, or a longer text would overwrite
        // them. Source and target can overlap, hence memmove.
        std::memmove(start + at + textSize, start + at + old, after);
        if (textSize != 0) std::memcpy(start + at, text, textSize);
        const WORD length = textSize;
        // Lengths follow the optional type word and the count, two bytes each. Without this update
        // the offsets of the later entries would no longer match the moved texts.
        std::memcpy(start + v.prefix + 2 + 2 * size_t{entryNumber}, &length, sizeof length);
        return NOERROR;
      });
}

// Later entries move down by one number, and the block shrinks by the text and its length word:
// taking "c" from a 9-byte list of "ab" and "c" leaves 6.
STATUS ListRemoveEntry(DHANDLE hList, BOOL prefixDataType, WORD* pListSize, WORD entryNumber) {
  Call call(__func__);
  call.handle("hList", hList).arg("prefixDataType", prefixDataType).ptr("pListSize", pListSize);
  if (pListSize != nullptr) call.arg("listSize", *pListSize);
  call.arg("entryNumber", entryNumber);
  if (STATUS s = call.begin()) return s;
  return standin::editList(hList, prefixDataType != FALSE, pListSize, true,
                           [&](std::vector<std::string>& entries) -> STATUS {
                             // Stricter than in ListAddEntry: a number equal to the count names no
                             // entry to remove.
                             if (entryNumber >= entries.size()) return ERR_LIST_ENTRY;
                             entries.erase(entries.begin() + entryNumber);
                             return NOERROR;
                           });
}

// Leaves the header of an empty list, 2 bytes or 4 with a type word. The size passed in is not
// checked against the list, but the pointer must still be there for the new one.
STATUS ListRemoveAllEntries(DHANDLE hList, BOOL prefixDataType, WORD* pListSize) {
  Call call(__func__);
  call.handle("hList", hList).arg("prefixDataType", prefixDataType).ptr("pListSize", pListSize);
  if (pListSize != nullptr) call.arg("listSize", *pListSize);
  if (STATUS s = call.begin()) return s;
  return standin::editList(hList, prefixDataType != FALSE, pListSize, false,
                           [](std::vector<std::string>& entries) -> STATUS {
                             entries.clear();
                             return NOERROR;
                           });
}

// Has no status to return, so 0 stands both for an empty list and for an address where none can be
// read.
WORD ListGetNumEntries(const void* pList, BOOL prefixDataType) {
  Call call(__func__);
  call.ptr("pList", pList).arg("prefixDataType", prefixDataType);
  if (call.begin()) return 0;
  WORD count = 0;
  standin::withListAt(pList, prefixDataType != FALSE,
                      [&](const standin::ListView& v, const standin::BlockView&) {
                        count = static_cast<WORD>(v.lengths.size());
                        return NOERROR;
                      });
  return count;
}

WORD ListGetSize(const void* pList, BOOL prefixDataType) {
  Call call(__func__);
  call.ptr("pList", pList).arg("prefixDataType", prefixDataType);
  if (call.begin()) return 0;
  size_t size = 0;
  standin::withListAt(pList, prefixDataType != FALSE,
                      [&](const standin::ListView& v, const standin::BlockView&) {
                        size = v.size;
                        return NOERROR;
                      });
  // A list in a large block can outgrow the return type: two texts of 40000 bytes make 80006,
  // which is answered as 0 and not as a wrapped number.
  return size <= standin::kMaxWord ? static_cast<WORD>(size) : 0;
}

// Answers an address inside the list, not a copy. The text has no terminator, so its length is
// needed too, and the address goes stale once the block is freed or rewritten, or ListAddText
// shifts the texts.
STATUS ListGetText(const void* pList, BOOL prefixDataType, WORD entryNumber, char** retTextPointer,
                   WORD* retTextLength) {
  Call call(__func__);
  call.ptr("pList", pList).arg("prefixDataType", prefixDataType).arg("entryNumber", entryNumber);
  call.ptr("retTextPointer", retTextPointer).ptr("retTextLength", retTextLength);
  if (STATUS s = call.begin()) return s;
  if (pList == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::withListAt(
      pList, prefixDataType != FALSE, [&](const standin::ListView& v, const standin::BlockView&) {
        if (entryNumber >= v.lengths.size()) return ERR_LIST_ENTRY;
        // Either output may be null when the caller wants only the other.
        if (retTextPointer != nullptr)
          *retTextPointer = reinterpret_cast<char*>(const_cast<unsigned char*>(v.start)) +
                            v.textOffset(entryNumber);
        if (retTextLength != nullptr) *retTextLength = v.lengths[entryNumber];
        return NOERROR;
      });
}
