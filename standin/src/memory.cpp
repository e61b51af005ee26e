// Memory handles: OSMemAlloc and the OSMemory* set share one table, so a block from
// either is reachable through both and counts once as "memory". Open notes' item pools
// are blocks too, reachable the same way but owned by their note ("itempool").
#include "nsf_store.h"
#include "standin.h"

#include <notesapi/os.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace standin {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

struct Block {
  std::unique_ptr<unsigned char, FreeDeleter> data;  // never moves while the block lives
  DWORD size = 0;
  WORD type = 0;
  int locks = 0;
};

HandleTable<Block>& blocks() {
  static auto* table = new HandleTable<Block>("memory");
  return *table;
}

// An open note's item values: the same kind of block, counted apart because the note
// owns them.
HandleTable<Block>& pools() {
  static auto* table = new HandleTable<Block>("itempool");
  return *table;
}

// Runs f on the block behind h, whichever table holds it.
template <class F>
bool withBlock(DHANDLE h, F&& f) {
  return blocks().with(h, f) || pools().with(h, f);
}

// Locks the block behind h once more and answers its address; null for an unknown handle.
// ID tables lock too: their address is the table's header.
void* lockBlock(DHANDLE h) {
  void* address = nullptr;
  if (!withBlock(h, [&](Block& b) {
        ++b.locks;
        address = b.data.get();
      }))
    return idTableLock(h);
  return address;
}

// FALSE for an unknown handle or one that is not locked.
BOOL unlockBlock(DHANDLE h) {
  BOOL ok = FALSE;
  if (!withBlock(h, [&](Block& b) {
        if (b.locks > 0) {
          --b.locks;
          ok = TRUE;
        }
      }))
    return idTableUnlock(h) > 0 ? TRUE : FALSE;
  return ok;
}

STATUS release(DHANDLE h) {
  if (blocks().take(h)) return NOERROR;
  if (aclRelease(h)) return NOERROR;  // an ACL handle is released like memory
  return ERR_INVALID_HANDLE;
}

}  // namespace

STATUS memoryNew(DWORD size, WORD blockType, DHANDLE* handle, void** address) {
  if (size > kMaxBlockSize) return ERR_INSUFFICIENT_MEMORY;
  // One byte at least, so that even an empty block has an address of its own.
  Block b;
  b.data.reset(static_cast<unsigned char*>(std::calloc(size != 0 ? size : 1, 1)));
  if (!b.data) return ERR_INSUFFICIENT_MEMORY;
  b.size = size;
  b.type = blockType;
  if (address != nullptr) *address = b.data.get();
  *handle = blocks().add(std::move(b));
  return NOERROR;
}

DHANDLE memoryCopy(const void* data, size_t size, WORD blockType) {
  if (size > kMaxBlockSize) return NULLHANDLE;
  DHANDLE h = NULLHANDLE;
  void* address = nullptr;
  if (memoryNew(static_cast<DWORD>(size), blockType, &h, &address) != NOERROR) return NULLHANDLE;
  if (size != 0) std::memcpy(address, data, size);
  return h;
}

DHANDLE poolNew(const void* data, size_t size) {
  if (size > kMaxBlockSize) return NULLHANDLE;
  Block b;
  b.data.reset(static_cast<unsigned char*>(std::calloc(size != 0 ? size : 1, 1)));
  if (!b.data) return NULLHANDLE;
  if (size != 0) std::memcpy(b.data.get(), data, size);
  b.size = static_cast<DWORD>(size);
  return pools().add(std::move(b));
}

void poolFree(DHANDLE pool) { pools().take(pool); }

void memoryFree(DHANDLE h) { blocks().take(h); }

bool isPool(DHANDLE pool) { return pools().contains(pool); }

const void* poolAddress(DHANDLE pool) {
  const void* address = nullptr;
  pools().with(pool, [&](Block& b) { address = b.data.get(); });
  return address;
}

bool memoryRead(DHANDLE h, DWORD offset, DWORD length, std::string& out) {
  bool ok = false;
  withBlock(h, [&](Block& b) {
    if (offset > b.size || length > b.size - offset) return;
    out.assign(reinterpret_cast<const char*>(b.data.get()) + offset, length);
    ok = true;
  });
  return ok;
}

// ---- Blocks seen from inside: the text lists find, bound and resize theirs ----

namespace {

BlockView viewOf(DHANDLE h, const Block& b, bool pool) {
  return {h, b.data.get(), b.size, b.locks, pool};
}

// Whether `address` lies within the block, or at the start of an empty one.
bool holds(const Block& b, const void* address) {
  const auto* p = static_cast<const unsigned char*>(address);
  const unsigned char* base = b.data.get();
  return p >= base && (p < base + b.size || p == base);
}

}  // namespace

bool withBlockAt(const void* address, const std::function<void(const BlockView&)>& f) {
  if (address == nullptr) return false;
  auto in = [&](bool pool) {
    return [&, pool](DHANDLE h, Block& b) {
      if (!holds(b, address)) return false;
      f(viewOf(h, b, pool));
      return true;
    };
  };
  return blocks().find(in(false)) || pools().find(in(true));
}

bool withBlockOf(DHANDLE h, const std::function<void(const BlockView&)>& f) {
  return blocks().with(h, [&](Block& b) { f(viewOf(h, b, false)); }) ||
         pools().with(h, [&](Block& b) { f(viewOf(h, b, true)); });
}

void* memoryLock(DHANDLE h) { return lockBlock(h); }

STATUS memoryRewrite(DHANDLE h,
                     const std::function<STATUS(const BlockView&, std::string& content)>& rewrite) {
  STATUS status = ERR_INVALID_HANDLE;
  blocks().with(h, [&](Block& b) {
    if (b.locks > 0) {
      status = ERR_BLOCK_LOCKED;
      return;
    }
    std::string content;
    status = rewrite(viewOf(h, b, false), content);
    if (status != NOERROR) return;
    if (content.size() > kMaxBlockSize) {
      status = ERR_INSUFFICIENT_MEMORY;
      return;
    }
    std::unique_ptr<unsigned char, FreeDeleter> moved(
        static_cast<unsigned char*>(std::malloc(content.empty() ? 1 : content.size())));
    if (!moved) {
      status = ERR_INSUFFICIENT_MEMORY;
      return;
    }
    std::memcpy(moved.get(), content.data(), content.size());
    b.data = std::move(moved);
    b.size = static_cast<DWORD>(content.size());
  });
  return status;
}

// ---- Formulas, search and profiles ----

bool memoryBytes(DHANDLE h, std::string& out) {
  return blocks().with(h, [&](Block& b) { out.assign(reinterpret_cast<const char*>(b.data.get()), b.size); });
}

}  // namespace standin

using standin::Call;

STATUS OSMemAlloc(WORD blockType, DWORD size, DHANDLE* handle) {
  Call call(__func__);
  call.arg("blockType", blockType).arg("size", size).ptr("handle", handle);
  if (STATUS s = call.begin()) return s;
  if (handle == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::memoryNew(size, blockType, handle);
}

STATUS OSMemFree(DHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (STATUS s = call.begin()) return s;
  return standin::release(handle);
}

void* OSLockObject(DHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return nullptr;
  return standin::lockBlock(handle);
}

BOOL OSUnlockObject(DHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return FALSE;
  return standin::unlockBlock(handle);
}

DWORD OSMemGetSize(DHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return 0;
  DWORD size = 0;
  standin::withBlock(handle, [&](const standin::Block& b) { size = b.size; });
  return size;
}

STATUS OSMemoryAllocate(DWORD blockType, DWORD size, MEMHANDLE* handle) {
  Call call(__func__);
  call.arg("blockType", blockType).arg("size", size).ptr("handle", handle);
  if (STATUS s = call.begin()) return s;
  if (handle == nullptr) return ERR_INVALID_ARGUMENT;
  // The block type is a WORD in the shared table; the higher bits carry no meaning here.
  return standin::memoryNew(size, static_cast<WORD>(blockType), handle);
}

void* OSMemoryLock(MEMHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return nullptr;
  return standin::lockBlock(handle);
}

BOOL OSMemoryUnlock(MEMHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return FALSE;
  return standin::unlockBlock(handle);
}

void OSMemoryFree(MEMHANDLE handle) {
  Call call(__func__);
  call.handle("handle", handle);
  if (call.begin()) return;
  standin::release(handle);
}

// ---- Rich text ----------------------------------------------------------------------
// The composite walk reads a value where it lies, in a memory block or an item pool.

namespace standin {

const void* blockRange(DHANDLE h, DWORD offset, DWORD length) {
  const void* address = nullptr;
  withBlock(h, [&](const Block& b) {
    if (offset > b.size || length > b.size - offset) return;
    address = b.data.get() + offset;
  });
  return address;
}

}  // namespace standin
