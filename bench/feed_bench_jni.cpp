// The stand-in's part of the feed's sync, read from C in the feed benchmark's JVM: the
// modified-note table since the zero time, each note's information, the note opened and its
// items scanned (each value touched), without the bridge and Java in between.
#include <jni.h>

#include <notesapi/nsf.h>
#include <notesapi/os.h>

namespace {

STATUS touch(WORD, WORD, char*, WORD, void* value, DWORD length, void* context) {
  auto* sum = static_cast<jlong*>(context);
  const auto* bytes = static_cast<const unsigned char*>(value);
  *sum += length + (length > 0 ? bytes[length - 1] : 0);
  return NOERROR;
}

}  // namespace

extern "C" {

// Answers a sum over what was read (so the reads cannot be dropped), or -1 after a failure.
JNIEXPORT jlong JNICALL Java_com_velkora_feed_FeedBench_readAllNative(JNIEnv*, jclass, jlong hDb) {
  DHANDLE db = static_cast<DHANDLE>(hDb);
  TIMEDATE since{};
  TIMEDATE until{};
  DHANDLE table = NULLHANDLE;
  if (NSFDbGetModifiedNoteTable(db, 0x0001, since, &until, &table) != NOERROR) return -1;
  jlong sum = 0;
  NOTEID id = 0;
  for (BOOL more = IDScan(table, TRUE, &id); more; more = IDScan(table, FALSE, &id)) {
    OID oid{};
    TIMEDATE modified{};
    WORD noteClass = 0;
    DHANDLE note = NULLHANDLE;
    if (NSFDbGetNoteInfo(db, id, &oid, &modified, &noteClass) != NOERROR ||
        NSFNoteOpen(db, id, 0, &note) != NOERROR) {
      IDDestroyTable(table);
      return -1;
    }
    NSFItemScan(note, touch, &sum);
    NSFNoteClose(note);
  }
  IDDestroyTable(table);
  return sum;
}

}  // extern "C"
