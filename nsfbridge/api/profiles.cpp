// Profiles: open, save, delete and enumerate profile notes by profile name and user name,
// and read or write one of their fields. Every name goes to Domino with its LMBCS length
// as a WORD; a name of more than 65535 bytes raises IllegalArgumentException first.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nsf.h>
#include <notesapi/profile.h>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// The note handle is Java's (NSFNoteClose); one Domino opened together with an error is
// closed here.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileOpen(JNIEnv* env, jclass, jlong hDb,
                                                          jstring profileName, jstring userName,
                                                          jboolean copyProfile) {
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return 0;  // exception pending
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return 0;
  ProducedHandle<NSFNoteClose> hNote;
  return hNote.take(checkStatus(
      env, NSFProfileOpen(toHandle(hDb), profile.get(), profile.wordLength(), user.get(),
                          user.wordLength(), copyProfile ? TRUE : FALSE, hNote.slot())));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileUpdate(JNIEnv* env, jclass, jlong hNote,
                                                            jstring profileName,
                                                            jstring userName) {
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return;
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return;
  checkStatus(env, NSFProfileUpdate(toHandle(hNote), profile.get(), profile.wordLength(),
                                    user.get(), user.wordLength()));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileDelete(JNIEnv* env, jclass, jlong hDb,
                                                            jstring profileName,
                                                            jstring userName) {
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return;
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return;
  checkStatus(env, NSFProfileDelete(toHandle(hDb), profile.get(), profile.wordLength(), user.get(),
                                    user.wordLength()));
}

// A null callback raises NullPointerException before Domino is called; its 413 (flag bits
// or not) ends the walk quietly, and an exception it throws is the one the caller gets.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileEnum(JNIEnv* env, jclass, jlong hDb,
                                                          jstring profileName, jobject Callback,
                                                          jint flags) {
  if (!requireProc(env, Callback, "Callback")) return;
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return;
  ProfileEnumArg callback(env, Callback);
  checkCallbackStatus(env,
                      NSFProfileEnum(toHandle(hDb), profile.get(), profile.wordLength(),
                                     callback.routine(), callback.context(),
                                     static_cast<DWORD>(flags)),
                      {kEnumerationStopped});
}

// Domino writes at Java's three addresses; the value's block is Java's from then on.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileGetField(JNIEnv* env, jclass, jlong hDb,
                                                              jstring profileName,
                                                              jstring userName, jstring fieldName,
                                                              jlong retDatatype, jlong retbhValue,
                                                              jlong retValueLength) {
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return;
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return;
  CountedLmbcsArg field(env, fieldName);
  if (!field.ok()) return;
  checkStatus(env, NSFProfileGetField(toHandle(hDb), profile.get(), profile.wordLength(), user.get(),
                                      user.wordLength(), field.get(), field.wordLength(),
                                      at<WORD>(retDatatype), at<BLOCKID>(retbhValue),
                                      at<DWORD>(retValueLength)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFProfileSetField(JNIEnv* env, jclass, jlong hDb,
                                                              jstring profileName,
                                                              jstring userName, jstring fieldName,
                                                              jshort datatype, jlong value,
                                                              jint valueLength) {
  CountedLmbcsArg profile(env, profileName);
  if (!profile.ok()) return;
  CountedLmbcsArg user(env, userName);
  if (!user.ok()) return;
  CountedLmbcsArg field(env, fieldName);
  if (!field.ok()) return;
  checkStatus(env, NSFProfileSetField(toHandle(hDb), profile.get(), profile.wordLength(), user.get(),
                                      user.wordLength(), field.get(), field.wordLength(),
                                      static_cast<WORD>(datatype), at<const void>(value),
                                      static_cast<DWORD>(valueLength)));
}

}  // extern "C"
