// Late binding: Domino entry points looked up by name in the Domino library on first use.
#pragma once

#include <jni.h>

#include <notesapi/types.h>

namespace nsfbridge {

// The Domino library's module handle, loaded once per process (under the JNIUtils class
// monitor); null after a failed load, whose Domino error is then pending. A failed load
// is tried again by the next caller.
HMODULE getNotesLibrary(JNIEnv* env);

// The address of `name` in `module`, or null: silently for a null module (its failure
// was reported), else after throwing "Enable to load dynamic function <name>".
void* getDynamicFunction(JNIEnv* env, HMODULE module, const char* name);

// Releases the module handle once, if it was loaded (the unload hook).
void releaseNotesLibrary();

// One late-bound entry point. Declare it as a function-local static so that the first
// call resolves it exactly once, concurrent first callers waiting for that result; the
// result, an address or null, stays for the life of the process:
//
//   static const DynamicFunction<DWORD (*)()> fn(env, "OSGetThreadDebug");
//   if (!fn) return 0;
template <typename Fn>
class DynamicFunction {
 public:
  DynamicFunction(JNIEnv* env, const char* name)
      : fn_(reinterpret_cast<Fn>(getDynamicFunction(env, getNotesLibrary(env), name))) {}
  DynamicFunction(const DynamicFunction&) = delete;
  DynamicFunction& operator=(const DynamicFunction&) = delete;

  explicit operator bool() const { return fn_ != nullptr; }
  Fn get() const { return fn_; }

 private:
  const Fn fn_;
};

}  // namespace nsfbridge
