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

#include "runtime/status.h"

namespace nsfbridge {

// What the routines read: the wrapper's environment and the Java proc object.
struct CallbackContext {
  JNIEnv* const env;
  const jobject proc;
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

// The holder of one proc object for one wrapper call: Domino gets routine() and
// context(), and the routine finds the environment and the object through the context.
template <typename Routine, Routine routine_>
class CallbackArg : public CallbackContext {
 public:
  CallbackArg(JNIEnv* env, jobject proc) : CallbackContext{env, proc} {}
  CallbackArg(const CallbackArg&) = delete;
  CallbackArg& operator=(const CallbackArg&) = delete;

  Routine routine() const { return routine_; }
  void* context() { return static_cast<CallbackContext*>(this); }
};

// The twelve kinds, one per proc class.
using IdEnumerateArg = CallbackArg<IDENUMERATEPROC, idEnumerateRoutine>;
using ItemScanArg = CallbackArg<NSFITEMSCANPROC, itemScanRoutine>;
using SearchArg = CallbackArg<NSFSEARCHPROC, searchRoutine>;
using NoteExtractArg = CallbackArg<NOTEEXTRACTCALLBACK, noteExtractRoutine>;
using ActionArg = CallbackArg<ActionRoutinePtr, actionRoutine>;
using FolderChangesArg = CallbackArg<NSFGETALLFOLDERCHANGESCALLBACK, folderChangesRoutine>;
using AclEnumArg = CallbackArg<ACLEnumFunc, aclEnumRoutine>;
using ProfileEnumArg = CallbackArg<NSFPROFILEENUMPROC, profileEnumRoutine>;
using LsCompileErrorArg = CallbackArg<LSCOMPILEERRPROC, lsCompileErrorRoutine>;
using XmlWriteArg = CallbackArg<XML_WRITE_FUNCTION, xmlWriteRoutine>;
using XmlReadArg = CallbackArg<XML_READ_FUNCTION, xmlReadRoutine>;
using ComputeErrorArg = CallbackArg<CWF_ERROR_PROC, computeErrorRoutine>;

// Before Domino is called: a null proc object raises NullPointerException naming the
// parameter. False with the exception pending.
bool requireProc(JNIEnv* env, jobject proc, const char* parameter);

// After an enumeration returned `status`: false when a Java callback's exception is
// pending (it is the cause and stays); otherwise as checkStatus with `expected` (for the
// quiet enumerations kEnumerationStopped: a callback's 413 ended the walk, not an error).
bool checkCallbackStatus(JNIEnv* env, STATUS status, std::initializer_list<Expected> expected = {});

}  // namespace nsfbridge
