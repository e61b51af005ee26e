// Rich text: the walk over a composite value in place, and the conversion of structures
// between their on-disk form (packed, little-endian) and their in-memory form (each
// member aligned to its width, the whole to its widest member).
#include "composite.h"
#include "standin.h"

#include <notesapi/nsf.h>
#include <notesapi/richtext.h>

#include <cstring>

using standin::Call;

namespace standin {
namespace {

// ---- Member tables ----
//
// One character per member: 'B' BYTE, 'W' WORD, 'D' DWORD; a nested structure in
// parentheses is aligned as a whole and padded to its own alignment, as the compiler
// lays it out.

struct OdsType {
  WORD code;
  const char* members;
};

constexpr OdsType kTypes[] = {
    {ODS_TYPE_TIMEDATE, "DD"},
    {ODS_TYPE_BSIG, "BB"},
    {ODS_TYPE_WSIG, "WW"},
    {ODS_TYPE_LSIG, "WD"},
    {ODS_TYPE_CDTEXT, "(WW)D"},
    {ODS_TYPE_CDPARAGRAPH, "(BB)"},
    {ODS_TYPE_CDLINK, "(WD)WW"},
    // Header; DestSize and CropSize (RECTSIZE); CropOffset (CROPRECT); fResize,
    // Version, bFlags, wReserved.
    {ODS_TYPE_CDGRAPHIC, "(WD)(WW)(WW)(WWWW)WBBW"},
};

struct Extent {
  size_t disk = 0;
  size_t memory = 0;
  size_t align = 1;
};

constexpr size_t roundUp(size_t n, size_t align) { return (n + align - 1) / align * align; }
constexpr size_t widthOf(char c) { return c == 'B' ? 1 : c == 'W' ? 2 : 4; }

struct NoVisit {
  constexpr void operator()(size_t, size_t, size_t) const {}
};

// Lays out the members from *p up to the closing parenthesis or the end, calling
// visit(width, disk offset, memory offset) for each (offsets from the bases given);
// answers the extent, the memory size padded to the alignment.
template <class Visit>
constexpr Extent lay(const char*& p, const Visit& visit, size_t diskBase, size_t memoryBase) {
  Extent e;
  while (*p != '\0' && *p != ')') {
    if (*p == '(') {
      ++p;
      const char* dry = p;
      const Extent inner = lay(dry, NoVisit{}, 0, 0);
      e.memory = roundUp(e.memory, inner.align);
      lay(p, visit, diskBase + e.disk, memoryBase + e.memory);
      ++p;  // ')'
      e.disk += inner.disk;
      e.memory += inner.memory;
      e.align = inner.align > e.align ? inner.align : e.align;
      continue;
    }
    const size_t width = widthOf(*p++);
    e.memory = roundUp(e.memory, width);
    visit(width, diskBase + e.disk, memoryBase + e.memory);
    e.disk += width;
    e.memory += width;
    e.align = width > e.align ? width : e.align;
  }
  e.memory = roundUp(e.memory, e.align);
  return e;
}

constexpr Extent extentOf(const char* members) {
  const char* p = members;
  return lay(p, NoVisit{}, 0, 0);
}

constexpr const OdsType* find(WORD code) {
  for (const OdsType& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

constexpr bool sizes(WORD code, size_t disk, size_t memory) {
  return extentOf(find(code)->members).disk == disk &&
         extentOf(find(code)->members).memory == memory;
}
static_assert(sizes(ODS_TYPE_TIMEDATE, 8, sizeof(TIMEDATE)));
static_assert(sizes(ODS_TYPE_BSIG, 2, sizeof(BSIG)));
static_assert(sizes(ODS_TYPE_WSIG, 4, sizeof(WSIG)));
static_assert(sizes(ODS_TYPE_LSIG, 6, sizeof(LSIG)));
static_assert(sizes(ODS_TYPE_CDTEXT, 8, sizeof(CDTEXT)));
static_assert(sizes(ODS_TYPE_CDPARAGRAPH, 2, sizeof(CDPARAGRAPH)));
static_assert(sizes(ODS_TYPE_CDLINK, 10, sizeof(CDLINK)));
static_assert(sizes(ODS_TYPE_CDGRAPHIC, 28, sizeof(CDGRAPHIC)));

// A member's bits: little-endian on disk, native in memory.
DWORD loadNative(const BYTE* p, size_t width) {
  BYTE b;
  WORD w;
  DWORD d;
  switch (width) {
    case 1: std::memcpy(&b, p, 1); return b;
    case 2: std::memcpy(&w, p, 2); return w;
    default: std::memcpy(&d, p, 4); return d;
  }
}
void storeNative(BYTE* p, size_t width, DWORD v) {
  const BYTE b = static_cast<BYTE>(v);
  const WORD w = static_cast<WORD>(v);
  switch (width) {
    case 1: std::memcpy(p, &b, 1); break;
    case 2: std::memcpy(p, &w, 2); break;
    default: std::memcpy(p, &v, 4); break;
  }
}
DWORD loadDisk(const BYTE* p, size_t width) {
  DWORD v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
  return v;
}
void storeDisk(BYTE* p, size_t width, DWORD v) {
  for (size_t i = 0; i < width; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Converts `iterations` structures between the forms; toMemory: disk -> memory.
void convert(const OdsType& type, const BYTE* from, BYTE* to, WORD iterations, bool toMemory) {
  const Extent e = extentOf(type.members);
  for (size_t i = 0; i < iterations; ++i) {
    const size_t diskAt = i * e.disk;
    const size_t memoryAt = i * e.memory;
    if (toMemory) std::memset(to + memoryAt, 0, e.memory);
    const char* p = type.members;
    lay(p, [&](size_t width, size_t disk, size_t memory) {
      if (toMemory)
        storeNative(to + memoryAt + memory, width, loadDisk(from + diskAt + disk, width));
      else
        storeDisk(to + diskAt + disk, width, loadNative(from + memoryAt + memory, width));
    }, 0, 0);
  }
}

}  // namespace
}  // namespace standin

STATUS EnumCompositeBuffer(BLOCKID ItemValue, DWORD ItemValueLength,
                           ActionRoutinePtr ActionRoutine, void* Context) {
  Call call(__func__);
  call.handle("itemValue.pool", ItemValue.pool)
      .arg("itemValue.block", ItemValue.block)
      .arg("itemValueLength", ItemValueLength)
      .ptr("actionRoutine", ActionRoutine)
      .ptr("context", Context);
  if (STATUS s = call.begin()) return s;
  if (ActionRoutine == nullptr) return ERR_INVALID_ARGUMENT;
  const auto* value =
      static_cast<const BYTE*>(standin::blockRange(ItemValue.pool, ItemValue.block, ItemValueLength));
  if (value == nullptr)
    return standin::blockRange(ItemValue.pool, 0, 0) == nullptr ? ERR_INVALID_HANDLE
                                                                 : ERR_INVALID_ARGUMENT;
  if (ItemValueLength < sizeof(WORD) || standin::readWord(value) != TYPE_COMPOSITE)
    return ERR_INVALID_ITEM;
  return standin::walkRecords(value + sizeof(WORD), ItemValueLength - sizeof(WORD),
                              [&](const standin::CompositeRecord& r) {
                                return ActionRoutine(reinterpret_cast<char*>(const_cast<BYTE*>(r.address)),
                                                     r.type, r.length, Context);
                              });
}

WORD ODSLength(WORD type) {
  Call call(__func__);
  call.arg("type", type);
  if (call.begin()) return 0;
  const standin::OdsType* t = standin::find(type);
  return t != nullptr ? static_cast<WORD>(standin::extentOf(t->members).disk) : 0;
}

void ODSReadMemory(void** ppSrc, WORD type, void* pDest, WORD iterations) {
  Call call(__func__);
  call.ptr("ppSrc", ppSrc).arg("type", type).ptr("pDest", pDest).arg("iterations", iterations);
  if (call.begin()) return;
  const standin::OdsType* t = standin::find(type);
  if (t == nullptr || ppSrc == nullptr || *ppSrc == nullptr || pDest == nullptr) return;
  const auto* src = static_cast<const BYTE*>(*ppSrc);
  standin::convert(*t, src, static_cast<BYTE*>(pDest), iterations, true);
  *ppSrc = const_cast<BYTE*>(src) + standin::extentOf(t->members).disk * iterations;
}

void ODSWriteMemory(void** ppDest, WORD type, const void* pSrc, WORD iterations) {
  Call call(__func__);
  call.ptr("ppDest", ppDest).arg("type", type).ptr("pSrc", pSrc).arg("iterations", iterations);
  if (call.begin()) return;
  const standin::OdsType* t = standin::find(type);
  if (t == nullptr || ppDest == nullptr || *ppDest == nullptr || pSrc == nullptr) return;
  auto* dest = static_cast<BYTE*>(*ppDest);
  standin::convert(*t, static_cast<const BYTE*>(pSrc), dest, iterations, false);
  *ppDest = dest + standin::extentOf(t->members).disk * iterations;
}
