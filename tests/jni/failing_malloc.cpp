// A malloc that fails on request, preloaded (LD_PRELOAD) into the JVM of HeapFailureTest:
// the next allocation of exactly the armed size on the arming thread answers null, once.
// Every other allocation, on every thread, goes to the C library's own malloc, so the
// JVM runs as usual. A size no one else asks for on that thread makes the fault land
// on the allocation under test.
#include <com_velkora_domino_napi_HeapFailureTest.h>

#include <cstddef>

extern "C" void* __libc_malloc(size_t size);

namespace {

// Initial-exec: the library is preloaded, so its thread-locals live in static TLS and
// reading one never allocates (which would recurse into malloc).
__attribute__((tls_model("initial-exec"))) thread_local size_t armedSize = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) {
  if (armedSize != 0 && size == armedSize) {
    armedSize = 0;
    return nullptr;
  }
  return __libc_malloc(size);
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_HeapFailureTest_failNextMalloc(JNIEnv*, jclass, jint size) {
  armedSize = static_cast<size_t>(size);
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_HeapFailureTest_armed(JNIEnv*, jclass) {
  return armedSize != 0 ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
