// ID files and keys: fetch an ID from the vault, reset its password there, extract an ID
// kept in a profile note, open and close key-file contexts, name the user of the ID in
// use. Every password travels in a SecretArg, wiped before the wrapper returns; none is
// kept, printed or put into an exception (whose text is Domino's for the code alone).
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/kfm.h>

#include <cstring>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/secret.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// Domino takes "" where these wrappers have no text: never a null pointer.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Gives back a context that Domino produced together with an error.
void closeKeyFile(KFHANDLE hKFC) { SECKFMClose(&hKFC, 0, 0, nullptr); }

}  // namespace

extern "C" {

// Key-file contexts are pointer-sized: all 64 bits cross, both ways. 0 after an error.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECidfGet(JNIEnv* env, jclass, jstring userName,
                                                     jstring password, jstring putIdFileHere,
                                                     jlong serverName) {
  LmbcsArg user(env, userName);
  if (!user.ok()) return 0;  // out of memory, pending
  SecretArg secret(env, password);
  if (!secret.ok()) return 0;
  LmbcsArg path(env, putIdFileHere);
  if (!path.ok()) return 0;
  ProducedPointer<KFHANDLE, closeKeyFile> hKFC;
  return hKFC.take(checkStatus(env, SECidfGet(user.get(), secret.get(), path.get(), hKFC.slot(),
                                              at<const char>(serverName), 0, 0, nullptr)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECidvResetUserPassword(JNIEnv* env, jclass,
                                                                   jstring server,
                                                                   jstring userName,
                                                                   jstring password,
                                                                   jshort downloadCount) {
  LmbcsArg serverName(env, server);
  if (!serverName.ok()) return;
  LmbcsArg user(env, userName);
  if (!user.ok()) return;
  SecretArg secret(env, password);
  if (!secret.ok()) return;
  checkStatus(env, SECidvResetUserPassword(orEmpty(serverName.get()), orEmpty(user.get()),
                                           secret.get(), static_cast<WORD>(downloadCount), 0,
                                           nullptr));
}

// The two names go with their LMBCS lengths as WORDs: a longer name is refused with
// IllegalArgumentException rather than cut into the name of another profile.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECExtractIdFileFromDB(JNIEnv* env, jclass, jlong hDb,
                                                                  jstring profileNoteName,
                                                                  jstring userName,
                                                                  jstring password,
                                                                  jstring putIdFileHere) {
  CountedLmbcsArg profile(env, profileNoteName);
  if (!profile.ok()) return;
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return;
  SecretArg secret(env, password);
  if (!secret.ok()) return;
  LmbcsArg path(env, putIdFileHere);
  if (!path.ok()) return;
  checkStatus(env, SECExtractIdFileFromDB(toHandle(hDb), profile.get(), profile.wordLength(),
                                          user.get(), user.wordLength(), secret.get(), path.get(),
                                          0, nullptr));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECKFMOpen(JNIEnv* env, jclass, jstring idFileName,
                                                      jstring password, jint flags) {
  LmbcsArg file(env, idFileName);
  if (!file.ok()) return 0;
  SecretArg secret(env, password);
  if (!secret.ok()) return 0;
  ProducedPointer<KFHANDLE, closeKeyFile> hKFC;
  return hKFC.take(checkStatus(
      env, SECKFMOpen(hKFC.slot(), file.get(), secret.get(), static_cast<DWORD>(flags), 0, nullptr)));
}

// Domino closes through a local copy and may clear it; Java's long keeps the old value,
// so closing it a second time reaches Domino, which answers its invalid-handle status.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECKFMClose(JNIEnv* env, jclass, jlong hKFC,
                                                       jint flags) {
  KFHANDLE local = at<void>(hKFC);
  checkStatus(env, SECKFMClose(&local, static_cast<DWORD>(flags), 0, nullptr));
}

// Domino writes at most MAXUSERNAME bytes and a terminator; the length is bounded by the
// buffer all the same, so an unterminated answer is never read past its end.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_SECKFMGetUserName(JNIEnv* env, jclass) {
  char retBuffer[MAXUSERNAME + 1] = {};
  if (!checkStatus(env, SECKFMGetUserName(retBuffer))) return nullptr;
  return lmbcsToString(env, retBuffer, static_cast<long>(strnlen(retBuffer, sizeof retBuffer)));
}

}  // extern "C"
