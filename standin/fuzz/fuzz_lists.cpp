// libFuzzer target of the text-list readers and editors: any bytes as a memory block that
// claims to hold a list, prefixed or not. Every read must stay inside the block (the
// sanitizer sees the block's real end), every entry handed out must lie whole inside the
// list, the size must cover them, a duplicate must hold the same entries, and an edit
// must answer a status and leave a list whose size it reports.
#include <notesapi/lists.h>
#include <notesapi/os.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> entries(const void* list, BOOL prefixed, size_t room) {
  std::vector<std::string> out;
  const WORD count = ListGetNumEntries(list, prefixed);
  const WORD size = ListGetSize(list, prefixed);
  check(size <= room);
  const char* begin = static_cast<const char*>(list);
  for (WORD i = 0; i < count; ++i) {
    char* text = nullptr;
    WORD length = 0;
    check(ListGetText(list, prefixed, i, &text, &length) == NOERROR);
    check(text >= begin && text + length <= begin + size);
    out.emplace_back(text, length);
  }
  char* text = nullptr;
  WORD length = 0;
  check(ListGetText(list, prefixed, count, &text, &length) != NOERROR);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = NotesInit() == NOERROR;
  check(started);
  if (size < 1 || size > 0xFFFF) return 0;
  const BOOL prefixed = data[0] & 1;
  const size_t n = size - 1;
  DHANDLE h = NULLHANDLE;
  check(OSMemAlloc(0, static_cast<DWORD>(n), &h) == NOERROR);
  void* block = OSLockObject(h);
  if (n != 0) std::memcpy(block, data + 1, n);

  const std::vector<std::string> before = entries(block, prefixed, n);
  DHANDLE copy = NULLHANDLE;
  if (ListDuplicate(block, prefixed, &copy) == NOERROR) {
    void* duplicate = OSLockObject(copy);
    check(entries(duplicate, FALSE, OSMemGetSize(copy)) == before);
    OSUnlockObject(copy);
    check(OSMemFree(copy) == NOERROR);
  }
  const WORD listSize = ListGetSize(block, prefixed);
  OSUnlockObject(h);

  // An entry added in the middle, then removed again, gives back the same entries.
  WORD sizeSlot = listSize;
  const WORD at = static_cast<WORD>(before.size() / 2);
  const STATUS added = ListAddEntry(h, prefixed, &sizeSlot, at, "fz", 2);
  if (added == NOERROR) {
    check(OSMemGetSize(h) == sizeSlot);
    check(ListRemoveEntry(h, prefixed, &sizeSlot, at) == NOERROR);
    check(sizeSlot == listSize);
    const void* after = OSLockObject(h);
    check(entries(after, prefixed, OSMemGetSize(h)) == before);
    OSUnlockObject(h);
  } else {
    check(added == ERR_LIST_INVALID || added == ERR_LIST_FULL || added == ERR_INVALID_ARGUMENT);
  }
  check(OSMemFree(h) == NOERROR);
  return 0;
}
