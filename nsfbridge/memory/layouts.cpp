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

#include "runtime/status.h"

namespace {

// Writes the size and offsets into the first entries of `layout`, leaving the rest as
// they are. The entries are sized from the list, however long a structure grows. A null
// array raises NullPointerException; a short one ArrayIndexOutOfBoundsException from
// SetIntArrayRegion, which checks the whole region before it writes anything.
template <typename... Values>
void fill(JNIEnv* env, jintArray layout, Values... values) {
  if (layout == nullptr) {
    nsfbridge::throwJavaException(env, "java/lang/NullPointerException", "layout");
    return;
  }
  const jint entries[] = {static_cast<jint>(values)...};
  env->SetIntArrayRegion(layout, 0, sizeof...(Values), entries);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_TIMEDATE_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(TIMEDATE), offsetof(TIMEDATE, Innards));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_BLOCKID_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(BLOCKID), offsetof(BLOCKID, pool), offsetof(BLOCKID, block));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_UNIVERSALNOTEID_initNative(JNIEnv* env, jclass,
                                                               jintArray layout) {
  fill(env, layout, sizeof(UNIVERSALNOTEID), offsetof(UNIVERSALNOTEID, File),
       offsetof(UNIVERSALNOTEID, Note));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_OID_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(OID), offsetof(OID, File), offsetof(OID, Note), offsetof(OID, Sequence),
       offsetof(OID, SequenceTime));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_GLOBALINSTANCEID_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(GLOBALINSTANCEID), offsetof(GLOBALINSTANCEID, File),
       offsetof(GLOBALINSTANCEID, Note), offsetof(GLOBALINSTANCEID, NoteID));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_DBREPLICAINFO_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  fill(env, layout, sizeof(DBREPLICAINFO), offsetof(DBREPLICAINFO, ID),
       offsetof(DBREPLICAINFO, Flags), offsetof(DBREPLICAINFO, CutoffInterval),
       offsetof(DBREPLICAINFO, Cutoff));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_SEARCH_1MATCH_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  fill(env, layout, sizeof(SEARCH_MATCH), offsetof(SEARCH_MATCH, ID),
       offsetof(SEARCH_MATCH, OriginatorID), offsetof(SEARCH_MATCH, NoteClass),
       offsetof(SEARCH_MATCH, SERetFlags), offsetof(SEARCH_MATCH, Privileges),
       offsetof(SEARCH_MATCH, SummaryLength));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_LSCOMPILE_1ERR_1INFO_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  fill(env, layout, sizeof(LSCOMPILE_ERR_INFO), offsetof(LSCOMPILE_ERR_INFO, Version),
       offsetof(LSCOMPILE_ERR_INFO, Line), offsetof(LSCOMPILE_ERR_INFO, ErrText),
       offsetof(LSCOMPILE_ERR_INFO, ErrFile));
}

}  // extern "C"
