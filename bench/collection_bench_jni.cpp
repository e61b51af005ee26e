// The stand-in's own read loop over a collection, called from the collection benchmark so
// that both sides run in one JVM: the same pages, the same walk over each buffer (note ID
// and summary length per entry), only without the bridge and Java in between.
#include <jni.h>

#include <notesapi/nif.h>
#include <notesapi/os.h>

#include <cstring>

extern "C" {

// Reads the whole collection in pages of `pageSize` entries from the first; answers the
// sum of the note IDs read (so the walk cannot be dropped), or -1 after a failed read.
JNIEXPORT jlong JNICALL
Java_com_velkora_bench_CollectionBench_readAllNative(JNIEnv*, jclass, jshort hCollection,
                                                     jint pageSize) {
  COLLECTIONPOSITION pos{};
  jlong sum = 0;
  for (;;) {
    DHANDLE buffer = NULLHANDLE;
    WORD length = 0;
    DWORD skipped = 0;
    DWORD returned = 0;
    WORD signal = 0;
    if (NIFReadEntries(static_cast<HCOLLECTION>(hCollection), &pos, NAVIGATE_NEXT, 1,
                       NAVIGATE_NEXT, static_cast<DWORD>(pageSize),
                       READ_MASK_NOTEID | READ_MASK_SUMMARYVALUES, &buffer, &length, &skipped,
                       &returned, &signal) != NOERROR)
      return -1;
    if (buffer == NULLHANDLE) break;
    const auto* p = static_cast<const unsigned char*>(OSLockObject(buffer));
    size_t at = 0;
    for (DWORD i = 0; i < returned; ++i) {
      NOTEID id;
      WORD tableLength;
      std::memcpy(&id, p + at, sizeof id);
      std::memcpy(&tableLength, p + at + 4, sizeof tableLength);
      sum += id;
      at += 4 + tableLength;
    }
    OSUnlockObject(buffer);
    OSMemFree(buffer);
    if (returned == 0) break;
  }
  return sum;
}

}  // extern "C"
