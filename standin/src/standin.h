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
// Rich text (memory.cpp): the address of `length` bytes at `offset` of a memory block or
// an item pool, valid while the block lives; null for an unknown handle or a range
// beyond the block.
const void* blockRange(DHANDLE h, DWORD offset, DWORD length);

}  // namespace standin

#endif
