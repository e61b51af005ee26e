// Java callback objects behind Domino's callback routines. A wrapper that takes a proc
// object builds the matching CallbackArg on its stack and hands Domino its routine and
// its address as the context; Domino calls the routine on the same thread, inside the
// wrapper's call, and the routine calls the Java object's `callback`.
//
// A Java callback that throws stops the enumeration: its routine answers a stop code at
// once and calls no Java again, and the wrapper lets that exception reach the caller
// (checkCallbackStatus) instead of a Domino error.
#pragma once

#include <jni.h>

#include <notesapi/callbacks.h>
#include <notesapi/errors.h>

#include <initializer_list>

namespace nsfbridge {

// What the routines read: the wrapper's environment and the Java proc object.
struct CallbackContext {
  JNIEnv* const env;
  const jobject proc;
};

template <typename Routine>
class CallbackArg : public CallbackContext {
 public:
  CallbackArg(JNIEnv* env, jobject proc, Routine routine)
      : CallbackContext{env, proc}, routine_(routine) {}
  CallbackArg(const CallbackArg&) = delete;
  CallbackArg& operator=(const CallbackArg&) = delete;

  Routine routine() const { return routine_; }
  void* context() { return static_cast<CallbackContext*>(this); }

 private:
  const Routine routine_;
};

// The routine of each proc class (the trampolines).
STATUS idEnumerateRoutine(void* context, NOTEID noteID);
STATUS itemScanRoutine(WORD spare, WORD itemFlags, char* name, WORD nameLength, void* value,
                       DWORD valueLength, void* context);
STATUS searchRoutine(void* context, SEARCH_MATCH* match, ITEM_TABLE* summary);
STATUS noteExtractRoutine(const BYTE* data, DWORD length, void* context);
STATUS actionRoutine(char* record, WORD recordType, DWORD recordLength, void* context);
STATUS folderChangesRoutine(void* context, UNIVERSALNOTEID* folderUnid, DHANDLE added,
                            DHANDLE removed);
void aclEnumRoutine(void* context, const char* name, WORD accessLevel, void* privileges,
                    WORD accessFlags);
STATUS profileEnumRoutine(DHANDLE hDB, void* context, const char* profileName,
                          WORD profileNameLength, const char* userName, WORD userNameLength,
                          NOTEID profileNoteID);
STATUS lsCompileErrorRoutine(const LSCOMPILE_ERR_INFO* errorInfo, void* context);
void xmlWriteRoutine(const BYTE* buffer, DWORD length, void* context);
DWORD xmlReadRoutine(BYTE* buffer, DWORD size, void* context);
STATUS computeErrorRoutine(const void* field, WORD phase, STATUS error, DHANDLE errorText,
                           WORD errorTextSize, void* context);

// The twelve kinds, each built from the environment and the proc object alone.
#define NSFBRIDGE_CALLBACK_KIND(Kind, Routine, routine)                               \
  struct Kind : CallbackArg<Routine> {                                                \
    Kind(JNIEnv* env, jobject proc) : CallbackArg<Routine>(env, proc, routine) {} \
  }
NSFBRIDGE_CALLBACK_KIND(IdEnumerateArg, IDENUMERATEPROC, idEnumerateRoutine);
NSFBRIDGE_CALLBACK_KIND(ItemScanArg, NSFITEMSCANPROC, itemScanRoutine);
NSFBRIDGE_CALLBACK_KIND(SearchArg, NSFSEARCHPROC, searchRoutine);
NSFBRIDGE_CALLBACK_KIND(NoteExtractArg, NOTEEXTRACTCALLBACK, noteExtractRoutine);
NSFBRIDGE_CALLBACK_KIND(ActionArg, ActionRoutinePtr, actionRoutine);
NSFBRIDGE_CALLBACK_KIND(FolderChangesArg, NSFGETALLFOLDERCHANGESCALLBACK, folderChangesRoutine);
NSFBRIDGE_CALLBACK_KIND(AclEnumArg, ACLEnumFunc, aclEnumRoutine);
NSFBRIDGE_CALLBACK_KIND(ProfileEnumArg, NSFPROFILEENUMPROC, profileEnumRoutine);
NSFBRIDGE_CALLBACK_KIND(LsCompileErrorArg, LSCOMPILEERRPROC, lsCompileErrorRoutine);
NSFBRIDGE_CALLBACK_KIND(XmlWriteArg, XML_WRITE_FUNCTION, xmlWriteRoutine);
NSFBRIDGE_CALLBACK_KIND(XmlReadArg, XML_READ_FUNCTION, xmlReadRoutine);
NSFBRIDGE_CALLBACK_KIND(ComputeErrorArg, CWF_ERROR_PROC, computeErrorRoutine);
#undef NSFBRIDGE_CALLBACK_KIND

// Before Domino is called: a null proc object raises NullPointerException naming the
// parameter. False with the exception pending.
bool requireProc(JNIEnv* env, jobject proc, const char* parameter);

// After an enumeration returned `status`: false when a Java callback's exception is
// pending (it is the cause and stays); true for 0 and for the codes in `quiet` (masked);
// otherwise raises the Domino error like checkStatus.
bool checkCallbackStatus(JNIEnv* env, STATUS status, std::initializer_list<WORD> quiet = {});

}  // namespace nsfbridge
