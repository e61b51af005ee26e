// Sizes and member offsets of the Domino structures that Java mirrors, as this library's
// compiler lays them out from the API's own declarations. Entry 0 is the size, then one
// offset per member in declaration order.
#include <com_velkora_domino_napi_struct_BLOCKID.h>
#include <com_velkora_domino_napi_struct_DBREPLICAINFO.h>
#include <com_velkora_domino_napi_struct_GLOBALINSTANCEID.h>
#include <com_velkora_domino_napi_struct_LSCOMPILE_ERR_INFO.h>
#include <com_velkora_domino_napi_struct_OID.h>
#include <com_velkora_domino_napi_struct_SEARCH_MATCH.h>
#include <com_velkora_domino_napi_struct_TIMEDATE.h>
#include <com_velkora_domino_napi_struct_UNIVERSALNOTEID.h>

#include <notesapi/structs.h>

#include <cstddef>
#include <initializer_list>

namespace {

// SetIntArrayRegion checks the bounds itself: a short array gets an exception, not a
// write past its end.
void fill(JNIEnv* env, jintArray layout, std::initializer_list<size_t> values) {
  jint entries[32];
  jsize n = 0;
  for (size_t v : values) entries[n++] = static_cast<jint>(v);
  env->SetIntArrayRegion(layout, 0, n, entries);
}

}  // namespace

#define LAYOUT(name) \
  JNIEXPORT void JNICALL Java_com_velkora_domino_napi_struct_##name##_initNative(JNIEnv* env, jclass, jintArray layout)

extern "C" {

LAYOUT(TIMEDATE) { fill(env, layout, {sizeof(TIMEDATE), offsetof(TIMEDATE, Innards)}); }

LAYOUT(BLOCKID) { fill(env, layout, {sizeof(BLOCKID), offsetof(BLOCKID, pool), offsetof(BLOCKID, block)}); }

LAYOUT(UNIVERSALNOTEID) {
  fill(env, layout, {sizeof(UNIVERSALNOTEID), offsetof(UNIVERSALNOTEID, File), offsetof(UNIVERSALNOTEID, Note)});
}

LAYOUT(OID) {
  fill(env, layout, {sizeof(OID), offsetof(OID, File), offsetof(OID, Note), offsetof(OID, Sequence),
                     offsetof(OID, SequenceTime)});
}

LAYOUT(GLOBALINSTANCEID) {
  fill(env, layout, {sizeof(GLOBALINSTANCEID), offsetof(GLOBALINSTANCEID, File),
                     offsetof(GLOBALINSTANCEID, Note), offsetof(GLOBALINSTANCEID, NoteID)});
}

LAYOUT(DBREPLICAINFO) {
  fill(env, layout, {sizeof(DBREPLICAINFO), offsetof(DBREPLICAINFO, ID), offsetof(DBREPLICAINFO, Flags),
                     offsetof(DBREPLICAINFO, CutoffInterval), offsetof(DBREPLICAINFO, Cutoff)});
}

LAYOUT(SEARCH_1MATCH) {
  fill(env, layout, {sizeof(SEARCH_MATCH), offsetof(SEARCH_MATCH, ID), offsetof(SEARCH_MATCH, OriginatorID),
                     offsetof(SEARCH_MATCH, NoteClass), offsetof(SEARCH_MATCH, SERetFlags),
                     offsetof(SEARCH_MATCH, Privileges), offsetof(SEARCH_MATCH, SummaryLength)});
}

LAYOUT(LSCOMPILE_1ERR_1INFO) {
  fill(env, layout, {sizeof(LSCOMPILE_ERR_INFO), offsetof(LSCOMPILE_ERR_INFO, Version),
                     offsetof(LSCOMPILE_ERR_INFO, Line), offsetof(LSCOMPILE_ERR_INFO, ErrText),
                     offsetof(LSCOMPILE_ERR_INFO, ErrFile)});
}

}  // extern "C"
