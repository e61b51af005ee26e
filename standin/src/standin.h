// Shared infrastructure of the stand-in platform library, what every family file
// includes: the per-call helper and handle tables (call.h), the runtime state and
// settings (runtime.h), the captured log, memory handles for other families and the
// status texts.
#ifndef STANDIN_SRC_STANDIN_H
#define STANDIN_SRC_STANDIN_H

#include "call.h"
#include "runtime.h"

#include <notesapi/errors.h>
#include <notesapi/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace standin {

// ---------------------------------------------------------------------------------------
// Captured log: what LogEventText, AddInLogMessageText and the like would write to the
// server console. Tests read it with StandinLog.
void log(std::string line);

// ---------------------------------------------------------------------------------------
// Memory handles for other families: a value the API hands out as a memory handle (an
// item's value, a summary buffer...) is reachable through OSLockObject and released by
// OSMemFree, and counts as "memory" until then.

// A new zeroed block of `size` bytes. 0 and ERR_INSUFFICIENT_MEMORY are the possible
// answers; *address (when not null) receives the block's address, valid until freed.
STATUS memoryNew(DWORD size, WORD blockType, DHANDLE* handle, void** address = nullptr);
// A new block holding a copy of `data`. NULLHANDLE when there is no memory for it.
DHANDLE memoryCopy(const void* data, size_t size, WORD blockType = 0);

// Upper limit of one block; larger requests fail with ERR_INSUFFICIENT_MEMORY.
constexpr DWORD kMaxBlockSize = 256u * 1024u * 1024u;

// ---------------------------------------------------------------------------------------
// Status texts (OSLoadString): nullptr for a code without a text of its own.
const char* statusText(STATUS code);

// ---------------------------------------------------------------------------------------
// Memory blocks seen from inside, for the text lists (memory.cpp): a block found by its
// handle or by an address within it, and rewritten in place of the caller.
struct BlockView {
  DHANDLE handle;
  unsigned char* base;  // the block's first byte
  DWORD size;
  int locks;
  bool pool;  // an open note's item pool (not resizable)
};
// Runs f(BlockView&) under the block table's lock on the memory block or item pool that
// contains `address` (or, for an empty block, starts there); false when none does.
bool withBlockAt(const void* address, const std::function<void(const BlockView&)>& f);
// The same for the block of handle `h`.
bool withBlockOf(DHANDLE h, const std::function<void(const BlockView&)>& f);
// OSLockObject without a recorded call: for a function that hands out a locked block.
void* memoryLock(DHANDLE h);
// Replaces a memory block's content (not an item pool's) with what `rewrite` makes of it,
// in new memory, so that an address kept from before is stale for every checker.
// `rewrite` answers a STATUS and fills `content`; refused with ERR_BLOCK_LOCKED while the
// block is locked and ERR_INVALID_HANDLE for another handle. Any failure leaves the block
// as it was.
STATUS memoryRewrite(DHANDLE h,
                     const std::function<STATUS(const BlockView&, std::string& content)>& rewrite);

// Formulas, search and profiles (formula_*.cpp, search.cpp, profiles.cpp).

// Copies the whole of a memory block (not an item pool); false for an unknown handle.
bool memoryBytes(DHANDLE h, std::string& out);

// Rich text (memory.cpp): the address of `length` bytes at `offset` of a memory block or
// an item pool, valid while the block lives; null for an unknown handle or a range
// beyond the block.
const void* blockRange(DHANDLE h, DWORD offset, DWORD length);

// Whether `module` is a library OSLoadLibrary handed out and OSFreeLibrary has not yet
// closed (libraries.cpp).
bool moduleLoaded(HMODULE module);

}  // namespace standin

#endif
