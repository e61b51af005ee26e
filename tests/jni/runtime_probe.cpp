// Natives of the test class RuntimeProbe: thin entry points into the bridge runtime.
#include <com_velkora_domino_napi_RuntimeProbe.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <type_traits>

#include "memory/class_ids.h"
#include "runtime/holders.h"
#include "runtime/jni_utils.h"
#include "runtime/messages.h"
#include "runtime/secret.h"
#include "runtime/status.h"

using namespace nsfbridge;

namespace {

// This library has its own copy of the runtime's state, so it binds the reference
// classes itself (the bridge's initNative fills only the bridge's copy).
bool bindRefClass(JNIEnv* env, const char* name, RefClassIds& ids, const char* getter,
                  const char* setter) {
  // The class reference serves only the two lookups. Method IDs are not references, so they stay
  // usable after it is deleted, as long as the class stays loaded.
  jclass cls = env->FindClass(name);
  if (cls == nullptr) return false;
  ids.get = env->GetMethodID(cls, "get", getter);
  // A failed GetMethodID leaves NoSuchMethodError pending, and another lookup must not be made
  // then. The setter is therefore tried only after the getter was found, and a null `set` stands
  // for either failure.
  ids.set = ids.get != nullptr ? env->GetMethodID(cls, "set", setter) : nullptr;
  env->DeleteLocalRef(cls);
  return ids.set != nullptr;
}

// Stores `slot` in a holder for `ref`, then reports `failStatus`. The holder is destroyed only on
// return, so its destructor runs after checkStatus, with any exception that call raised still
// pending.
template <typename Holder>
void holdAndFail(JNIEnv* env, jobject ref, jlong slot, jint failStatus) {
  // The store that follows narrows the jlong to the holder's slot type: a 16-bit slot would keep
  // 0x2345 of 0x12345.
  Holder holder(env, ref);
  *holder.get() = static_cast<typename Holder::Slot>(slot);
  checkStatus(env, static_cast<STATUS>(failStatus));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  // Nothing below works without an environment for the loading thread. Answering JNI_ERR, here or
  // later, makes the VM refuse the library.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return JNI_ERR;
  if (!JNIUtils::init(vm, env)) return JNI_ERR;
  // The && chain stops at the first class that cannot be bound, so no further FindClass is made
  // with that failure's exception pending. Each pair of signatures must match its class's
  // primitive type, such as "()S" and "(S)V" for short.
  const bool bound =
      bindRefClass(env, "com/velkora/domino/napi/c/BaseByteRef", byteRefIds, "()B", "(B)V") &&
      bindRefClass(env, "com/velkora/domino/napi/c/BaseShortRef", shortRefIds, "()S", "(S)V") &&
      bindRefClass(env, "com/velkora/domino/napi/c/BaseIntRef", intRefIds, "()I", "(I)V") &&
      bindRefClass(env, "com/velkora/domino/napi/c/BaseLongRef", longRefIds, "()J", "(J)V");
  return bound ? kJniVersion : JNI_ERR;
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_checkStatus(JNIEnv* env, jclass,
                                                                                jint status) {
  // An exception raised here is thrown once the native returns, and the Java caller then gets no
  // result. It sees the boolean only when nothing is pending.
  return checkStatus(env, static_cast<STATUS>(status));
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_checkStatusQuiet(
    JNIEnv* env, jclass, jint status, jint quietCode) {
  return checkStatusQuiet(env, static_cast<STATUS>(status), static_cast<WORD>(quietCode));
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_checkFormulaStatus(
    JNIEnv* env, jclass, jint status, jint compileError, jint line, jint column, jint offset,
    jint length) {
  // checkFormulaStatus takes the five details by address, so they need storage that lasts through
  // the call. Their order here has to match the pointers passed below.
  const WORD values[] = {static_cast<WORD>(compileError), static_cast<WORD>(line),
                         static_cast<WORD>(column), static_cast<WORD>(offset),
                         static_cast<WORD>(length)};
  return checkFormulaStatus(env, static_cast<STATUS>(status), &values[0], &values[1], &values[2],
                            &values[3], &values[4]);
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_checkNLSStatus(JNIEnv* env,
                                                                                   jclass,
                                                                                   jint status) {
  return checkNLSStatus(env, static_cast<WORD>(status));
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_RuntimeProbe_printMessage(JNIEnv* env, jclass,
                                                                             jstring pattern,
                                                                             jstring arg0) {
  // A null answer means that the VM has an exception pending, so the method leaves without
  // printing.
  const char* p = env->GetStringUTFChars(pattern, nullptr);
  if (p == nullptr) return;
  const char* a = arg0 != nullptr ? env->GetStringUTFChars(arg0, nullptr) : nullptr;
  // A null `arg0` is passed on as a null argument. Printing is skipped only when `arg0` is a real
  // string whose bytes the VM could not give.
  if (arg0 == nullptr || a != nullptr) printMessage(p, {a});
  if (a != nullptr) env->ReleaseStringUTFChars(arg0, a);
  env->ReleaseStringUTFChars(pattern, p);
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_printFromUnattachedThread(
    JNIEnv*, jclass) {
  bool noEnv = false;
  // A plain std::thread is not attached to the VM, which is the condition under test. The join
  // comes before `noEnv` is read, so the write is finished and the captured local is still alive.
  std::thread([&] {
    noEnv = JNIUtils::getJNIEnv() == nullptr;
    printMessage("printed from a thread the VM does not know");
  }).join();
  return noEnv;
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_RuntimeProbe_writeBack(JNIEnv* env, jclass,
                                                                          jint kind, jobject ref,
                                                                          jlong slot,
                                                                          jint failStatus) {
  // `kind` picks the holder type, and with it the slot width and the reference class that `ref`
  // must fit. For any number outside 0 to 4, neither `ref` nor `failStatus` is used.
  switch (kind) {
    case 0: holdAndFail<LongRefArg>(env, ref, slot, failStatus); break;
    case 1: holdAndFail<ShortRefArg>(env, ref, slot, failStatus); break;
    case 2: holdAndFail<IntRefArg>(env, ref, slot, failStatus); break;
    case 3: holdAndFail<WordIntRefArg>(env, ref, slot, failStatus); break;
    case 4: holdAndFail<ByteRefArg>(env, ref, slot, failStatus); break;
    default: break;
  }
}

JNIEXPORT jlong JNICALL Java_com_velkora_domino_napi_RuntimeProbe_inOut(JNIEnv* env, jclass,
                                                                       jint kind, jobject ref,
                                                                       jlong slot,
                                                                       jint failStatus) {
  // The holder is a temporary of the return statement below, so it outlives this lambda's body.
  // Its destructor runs after checkStatus and after the result has been computed.
  auto run = [&](auto&& holder) -> jlong {
    if (!holder.ok()) return -1;
    // Read before the slot is overwritten, since this is the value the holder started with.
    const jlong initial = static_cast<jlong>(holder.value());
    *holder.get() = static_cast<std::remove_reference_t<decltype(*holder.get())>>(slot);
    checkStatus(env, static_cast<STATUS>(failStatus));
    return initial;
  };
  // Any kind other than 0 selects the InOutWordIntRefArg holder.
  return kind == 0 ? run(InOutIntRefArg(env, ref)) : run(InOutWordIntRefArg(env, ref));
}

// Tells where the converted text lives: 0 inside the holder object itself, 1 in a block elsewhere,
// -1 when there is no text. It compares the text pointer with the address range of `arg`, whose
// end is exclusive.
JNIEXPORT jint JNICALL Java_com_velkora_domino_napi_RuntimeProbe_lmbcsPlacement(JNIEnv* env,
                                                                               jclass,
                                                                               jstring string) {
  LmbcsArg arg(env, string);
  if (arg.get() == nullptr) return -1;
  const char* self = reinterpret_cast<const char*>(&arg);
  return arg.get() >= self && arg.get() < self + sizeof arg ? 0 : 1;
}

JNIEXPORT jbyteArray JNICALL Java_com_velkora_domino_napi_RuntimeProbe_toLmbcs(JNIEnv* env, jclass,
                                                                              jstring string) {
  LmbcsArg arg(env, string);
  if (!arg.ok() || arg.get() == nullptr) return nullptr;
  // The size comes from the holder's own length and not from a search for a terminator, so a zero
  // byte within the text would be kept.
  jbyteArray bytes = env->NewByteArray(static_cast<jsize>(arg.length()));
  if (bytes == nullptr) return nullptr;
  env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(arg.length()),
                          reinterpret_cast<const jbyte*>(arg.get()));
  return bytes;
}

// Converts a copy of exactly the array's bytes (no terminator added), so a read past the
// given length shows up under the sanitizers.
JNIEXPORT jstring JNICALL Java_com_velkora_domino_napi_RuntimeProbe_fromLmbcs(JNIEnv* env, jclass,
                                                                             jbyteArray bytes,
                                                                             jint length) {
  // The null pointer goes on with the caller's length, so that lmbcsToString's own null handling
  // is reached.
  if (bytes == nullptr) return lmbcsToString(env, nullptr, length);
  const jsize n = env->GetArrayLength(bytes);
  // malloc(0) may answer null, which the next line would take for a failure, so an empty array
  // still gets one byte.
  char* copy = static_cast<char*>(std::malloc(n > 0 ? static_cast<size_t>(n) : 1));
  if (copy == nullptr) return nullptr;
  env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(copy));
  // `length` is the caller's and need not equal the array's size `n`.
  jstring result = lmbcsToString(env, copy, length);
  std::free(copy);
  return result;
}

JNIEXPORT jlong JNICALL Java_com_velkora_domino_napi_RuntimeProbe_heapInUse(JNIEnv*, jclass) {
  // uordblks counts the bytes in use in malloc's arenas, and hblkhd those in blocks mapped on
  // their own. Large allocations show up only in the second, so the sum is needed.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<jlong>(info.uordblks + info.hblkhd);
}

// Fails with `status` while another exception is already pending.
JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_RuntimeProbe_checkStatusWithPending(
    JNIEnv* env, jclass, jint status) {
  jclass cls = env->FindClass("java/lang/IllegalStateException");
  if (cls == nullptr) return JNI_FALSE;
  // The exception must be pending before checkStatus runs. Deleting a local reference is one of
  // the few JNI calls allowed in that state.
  env->ThrowNew(cls, "pending before the Domino error");
  env->DeleteLocalRef(cls);
  return checkStatus(env, static_cast<STATUS>(status));
}

// Deliberate misuse, for the canary that proves the JNI checks still fail a run.
JNIEXPORT void JNICALL Java_com_velkora_domino_napi_RuntimeProbe_misuseWithPendingException(
    JNIEnv* env, jclass) {
  // This call has to leave an exception pending, because only then is the NewStringUTF below a
  // misuse that JNI checking can report.
  checkStatus(env, 1);
  jstring s = env->NewStringUTF("JNI call with an exception pending");
  if (s != nullptr) env->DeleteLocalRef(s);
}

}  // extern "C"

// ---- ID files and keys: the password holder ----

namespace {

// A SecretArg whose block size the probe may read.
struct ProbedSecret : SecretArg {
  using SecretArg::SecretArg;
  using LmbcsArg::capacity;
};

// Copies `n` bytes into a new Java array. Null means the array could not be made and an exception
// is pending; callers return it unchanged.
jbyteArray byteArray(JNIEnv* env, const void* data, size_t n) {
  jbyteArray out = env->NewByteArray(static_cast<jsize>(n));
  if (out != nullptr)
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(n), static_cast<const jbyte*>(data));
  return out;
}

}  // namespace

extern "C" {

// The text a SecretArg hands Domino: never null, so an empty array for null or "".
JNIEXPORT jbyteArray JNICALL Java_com_velkora_domino_napi_RuntimeProbe_secretText(JNIEnv* env, jclass,
                                                                                 jstring secret) {
  SecretArg arg(env, secret);
  if (!arg.ok() || arg.get() == nullptr) return nullptr;
  // strlen ends the text at its first zero byte, so the terminator is not part of the result.
  return byteArray(env, arg.get(), std::strlen(arg.get()));
}

// What a SecretArg leaves of its copy: held inline, the holder's whole storage after its
// destructor ran; held on the heap, the whole block after wipe(), before the destructor
// frees it (reading it afterwards would be a use after free). The first byte tells which
// (0 inline, 1 heap); the rest are the bytes left.
JNIEXPORT jbyteArray JNICALL Java_com_velkora_domino_napi_RuntimeProbe_secretResidue(JNIEnv* env,
                                                                                    jclass,
                                                                                    jstring secret) {
  // Raw storage owned by this function, so its bytes can still be read after the object built in
  // it is destroyed. The alignment is what placement new requires.
  alignas(ProbedSecret) unsigned char storage[sizeof(ProbedSecret)];
  auto* arg = new (storage) ProbedSecret(env, secret);
  // The pointer is taken before anything is wiped or destroyed, as both the inline test and the
  // heap copy depend on it.
  const unsigned char* text = reinterpret_cast<const unsigned char*>(arg->get());
  std::string left;
  if (text >= storage && text < storage + sizeof storage) {
    // Nothing destroys an object made by placement new automatically, so each branch calls the
    // destructor itself, exactly once.
    arg->~ProbedSecret();
    left.assign(1, '\0');
    left.append(reinterpret_cast<const char*>(storage), sizeof storage);
  } else {
    arg->wipe();
    left.assign(1, '\1');
    // Copies the block's full capacity and not just the text's length, so bytes left behind the
    // terminator are seen too.
    left.append(reinterpret_cast<const char*>(text), arg->capacity());
    arg->~ProbedSecret();
  }
  return byteArray(env, left.data(), left.size());
}

}  // extern "C"
