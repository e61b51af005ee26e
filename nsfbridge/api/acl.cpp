// Access control lists: create one, add, change, delete and enumerate its entries, look up
// the access of a names list, read and set its flags, administration server, privilege
// names and history, and set, clear, invert and test single privilege bits in a privilege
// set in Java's native memory. Every non-zero STATUS raises, 413 included.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/acl.h>
#include <notesapi/errors.h>
#include <notesapi/os.h>

#include <cstring>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// A name Domino left in a fixed buffer, read no further than the buffer even if Domino
// wrote no terminator.
template <size_t N>
jstring nameIn(JNIEnv* env, const char (&buffer)[N]) {
  return lmbcsToString(env, buffer, static_cast<long>(strnlen(buffer, N)));
}

// Privilege n of the set at `privileges`: byte n / 8, mask 1 << (n % 8). Raw memory, as
// for the C natives: neither the address nor n is checked.
BYTE& privilegeByte(jlong privileges, jshort privNum) {
  return at<BYTE>(privileges)[static_cast<WORD>(privNum) / 8];
}
BYTE privilegeMask(jshort privNum) {
  return static_cast<BYTE>(1u << (static_cast<WORD>(privNum) % 8));
}

}  // namespace

extern "C" {

// The list and its flags. ACL handles belong to Java, which frees them with OSMemFree.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLCreate(JNIEnv* env, jclass) {
  OutHandle hACL;
  return hACL.take(checkStatus(env, ACLCreate(hACL.slot())));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLGetFlags(JNIEnv* env, jclass, jlong hACL) {
  OutValue<DWORD> Flags;
  return Flags.take<jint>(checkStatus(env, ACLGetFlags(toHandle(hACL), Flags.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLSetFlags(JNIEnv* env, jclass, jlong hACL,
                                                       jint flags) {
  return checkStatus(env, ACLSetFlags(toHandle(hACL), static_cast<DWORD>(flags)));
}

// Entries. Privilege sets are Java's native memory, passed unchanged (0: none).

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLAddEntry(JNIEnv* env, jclass, jlong hACL,
                                                       jstring name, jshort accessLevel,
                                                       jlong privileges, jshort accessFlags) {
  LmbcsArg entry(env, name);
  if (!entry.ok()) return;  // out of memory, pending
  checkStatus(env, ACLAddEntry(toHandle(hACL), entry.get(), static_cast<WORD>(accessLevel),
                               at<const ACL_PRIVILEGES>(privileges),
                               static_cast<WORD>(accessFlags)));
}

// Domino applies only the new values that updateFlags names.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLUpdateEntry(JNIEnv* env, jclass, jlong hACL,
                                                          jstring name, jshort updateFlags,
                                                          jstring newName, jshort newAccessLevel,
                                                          jlong newPrivileges,
                                                          jshort newAccessFlags) {
  LmbcsArg entry(env, name);
  if (!entry.ok()) return;
  LmbcsArg renamed(env, newName);
  if (!renamed.ok()) return;
  checkStatus(env, ACLUpdateEntry(toHandle(hACL), entry.get(), static_cast<WORD>(updateFlags),
                                  renamed.get(), static_cast<WORD>(newAccessLevel),
                                  at<const ACL_PRIVILEGES>(newPrivileges),
                                  static_cast<WORD>(newAccessFlags)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLDeleteEntry(JNIEnv* env, jclass, jlong hACL,
                                                          jstring name) {
  LmbcsArg entry(env, name);
  if (!entry.ok()) return;
  checkStatus(env, ACLDeleteEntry(toHandle(hACL), entry.get()));
}

// The callback's privileges address is valid only during its call. A callback that throws
// is not called again, and its exception reaches the caller.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLEnumEntries(JNIEnv* env, jclass, jlong hACL,
                                                          jobject callback) {
  if (!requireProc(env, callback, "callback")) return;
  AclEnumArg proc(env, callback);
  checkCallbackStatus(env, ACLEnumEntries(toHandle(hACL), proc.routine(), proc.context()));
}

// Domino writes the privileges at Java's address. The three reference objects receive
// their slots on every path, privilege names first; Java owns the privilege-names handle,
// which is freed here when rethPrivNames is null.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLLookupAccess(JNIEnv* env, jclass, jlong hACL,
                                                           jlong pNamesList,
                                                           jobject retAccessLevel,
                                                           jlong retPrivileges,
                                                           jobject retAccessFlags,
                                                           jobject rethPrivNames) {
  ShortRefArg accessLevel(env, retAccessLevel);
  ShortRefArg accessFlags(env, retAccessFlags);
  ProducedHandleRef<OSMemFree> privNames(env, rethPrivNames);
  checkStatus(env, ACLLookupAccess(toHandle(hACL), at<const void>(pNamesList), accessLevel.get(),
                                   at<ACL_PRIVILEGES>(retPrivileges), accessFlags.get(),
                                   privNames.get()));
}

// Names. An empty name is "", not null; null only after an error.

JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLGetAdminServer(JNIEnv* env, jclass, jlong hACL) {
  char serverName[MAXUSERNAME] = {};
  if (!checkStatus(env, ACLGetAdminServer(toHandle(hACL), serverName))) return nullptr;
  return nameIn(env, serverName);
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLSetAdminServer(JNIEnv* env, jclass, jlong hACL,
                                                             jstring serverName) {
  LmbcsArg server(env, serverName);
  if (!server.ok()) return;
  checkStatus(env, ACLSetAdminServer(toHandle(hACL), server.get()));
}

// A number outside the set is Domino's to refuse.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLGetPrivName(JNIEnv* env, jclass, jlong hACL,
                                                          jshort privNum) {
  char privName[18] = {};
  if (!checkStatus(env, ACLGetPrivName(toHandle(hACL), static_cast<WORD>(privNum), privName)))
    return nullptr;
  return nameIn(env, privName);
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLSetPrivName(JNIEnv* env, jclass, jlong hACL,
                                                          jshort privNum, jstring privName) {
  LmbcsArg name(env, privName);
  if (!name.ok()) return;
  checkStatus(env, ACLSetPrivName(toHandle(hACL), static_cast<WORD>(privNum), name.get()));
}

// The history's memory handle belongs to Java (freed here when hHistory is null); both
// reference objects receive their slots on every path.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLGetHistory(JNIEnv* env, jclass, jlong hACL,
                                                         jobject hHistory, jobject historyCount) {
  ProducedHandleRef<OSMemFree> history(env, hHistory);
  ShortRefArg count(env, historyCount);
  checkStatus(env, ACLGetHistory(toHandle(hACL), history.get(), count.get()));
}

// Privilege bits: no Domino call, one byte read or written, never an exception.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLSetPriv(JNIEnv*, jclass, jlong privileges,
                                                      jshort privNum) {
  privilegeByte(privileges, privNum) |= privilegeMask(privNum);
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLClearPriv(JNIEnv*, jclass, jlong privileges,
                                                        jshort privNum) {
  privilegeByte(privileges, privNum) &= static_cast<BYTE>(~privilegeMask(privNum));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLInvertPriv(JNIEnv*, jclass, jlong privileges,
                                                         jshort privNum) {
  privilegeByte(privileges, privNum) ^= privilegeMask(privNum);
}

// The masked byte is 1 to 128 when the bit is set; a Java boolean carries that as true.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ACLIsPrivSet(JNIEnv*, jclass, jlong privileges,
                                                        jshort privNum) {
  return (privilegeByte(privileges, privNum) & privilegeMask(privNum)) != 0 ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
