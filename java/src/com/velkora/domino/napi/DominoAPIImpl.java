package com.velkora.domino.napi;

import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.DBREPLICAINFO;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;

/**
 * The wrapped Domino C API. Every method is a static native named after the Domino
 * function it wraps. A failing STATUS is thrown as {@link DominoException}; the method
 * then returns 0, false or null.
 *
 * <p>Handles: 32-bit Domino handles cross as {@code long} (zero-extended, only the low 32
 * bits are passed back); pointer-sized handles cross as the whole {@code long}.
 */
public final class DominoAPIImpl {
    static {
        NativeLibrary.load();
    }

    private DominoAPIImpl() {}

    // Runtime start-up. Pairing the calls is the caller's duty.

    public static native boolean NotesInit();

    public static native boolean NotesInitExtended(String[] args);

    public static native boolean NotesInitThread();

    public static native void NotesTerm();

    public static native void NotesTermThread();

    // Late-bound entry points, looked up by name in the Domino library on first use.

    /** The calling thread's debug flags; 0 when the entry point is missing. */
    public static native long OSGetThreadDebug();

    /** Sets the calling thread's debug flags (low 32 bits); false when the entry point is missing. */
    public static native boolean OSSetThreadDebug(long flags);

    // Databases.

    public static native long NSFDbOpen(String dbPath);

    public static native long NSFDbOpenExtended(String dbPath, short options, long hNames,
            TIMEDATE ModifiedTime, TIMEDATE retDataModified, TIMEDATE retNonDataModified);

    public static native boolean NSFDbClose(long hDb);

    public static native long NSFDbReopen(long hDb);

    public static native void NSFDbCreate(String PathName, short dbClass, boolean forceCreation);

    public static native void NSFDbDelete(String PathName);

    public static native void NSFDbDeleteExtended(String PathName, long flags);

    public static native void NSFDbModifiedTime(long hDb, TIMEDATE retDataModified,
            TIMEDATE retNonDataModified);

    public static native void NSFDbModifiedTimeByName(String dbName, TIMEDATE retDataModified,
            TIMEDATE retNonDataModified);

    /** Both buffers, when non-zero, hold 256 bytes. */
    public static native boolean NSFDbPathGet(long hDb, long retCanonicalPath, long retExpandedPath);

    public static native void NSFDbReplicaInfoGet(long hDb, DBREPLICAINFO retReplicaInfo);

    public static native String NSFDbUserNameGet(long hDb);

    /** Writes the 16-bit access level and flags to the two addresses; never throws. */
    public static native void NSFDbAccessGet(long hDb, long retAccessLevel, long retAccessFlags);

    public static native short NSFDbClassGet(long hDb);

    public static native int NSFDbGetOptions(long hDb);

    public static native boolean NSFDbSetOptions(long hDb, int options, int mask);

    public static native int NSFDbGetSpecialNoteID(long hDb, short index);

    /** A new 128-byte information buffer that the caller releases with {@code C.free}. */
    public static native long NSFDbInfoGet(long hDb);

    public static native boolean NSFDbInfoSet(long hDb, long info);

    public static native String NSFDbInfoParse(long info, short what);

    public static native void NSFDbInfoModify(long info, short what, String buffer);

    /** False without an exception when the note is deleted (549); false with one on errors. */
    public static native boolean NSFDbGetNoteInfo(long hDb, int noteId, OID retOID,
            TIMEDATE retModified, BaseIntRef retNoteClass);

    public static native boolean NSFDbGetNoteInfoExt(long hDb, int noteId, OID retOID,
            TIMEDATE retModified, BaseIntRef retNoteClass, TIMEDATE retAddedToFile,
            BaseIntRef retResponseCount, BaseIntRef retParentNoteID);

    public static native boolean NSFDbGetNoteInfoByUNID(long hDb, UNIVERSALNOTEID unid,
            BaseIntRef retNoteID, OID retOID, TIMEDATE retModified, BaseIntRef retNoteClass);

    public static native void NSFDbGetMultNoteInfo(long hDb, short count, short options,
            long hInBuf, BaseIntRef retSize, BaseLongRef rethOutBuf);

    public static native void NSFDbGetMultNoteInfoByUNID(long hDb, short count, short options,
            long hInBuf, BaseIntRef retSize, BaseLongRef rethOutBuf);

    /** An ID table handle; 0 when nothing changed (572) or when {@code since} or {@code until} is null. */
    public static native long NSFDbGetModifiedNoteTable(long hDb, short noteClassMask,
            TIMEDATE since, TIMEDATE until);

    public static native long NSFDbReadACL(long hDb);

    public static native boolean NSFDbStoreACL(long hDb, long hACL, int objectId, short method);

    public static native void NSFDbGetObjectSize(long hDb, int objectId, short objectType,
            BaseIntRef retSize, BaseShortRef retClass, BaseShortRef retPrivileges);

    public static native long NSFDbReadObject(long hDb, int objectId, int offset, int length);

    public static native long NSFBuildNamesList(String UserName, int flags);

    public static native long NSFGetChangedDBs(String ServerName, TIMEDATE SinceTime,
            long retSummaryBufferSize, TIMEDATE NextSinceTime);

    public static native boolean NSFTransactionBegin(long hDb, int flags);

    public static native boolean NSFTransactionCommit(long hDb, int flags);

    public static native boolean NSFTransactionRollback(long hDb);

    // Notes.

    public static native long NSFNoteOpen(long hDb, int noteId, short openFlags);

    public static native long NSFNoteOpenExt(long hDb, int noteId, int openFlags);

    public static native long NSFNoteCreate(long hDb);

    public static native boolean NSFNoteClose(long hNote);

    public static native boolean NSFNoteUpdate(long hNote, short updateFlags);

    public static native boolean NSFNoteUpdateExtended(long hNote, int updateFlags);

    public static native boolean NSFNoteDeleteExtended(long hDb, int noteId, int updateFlags);

    public static native void NSFNoteGetInfo(long hNote, short type, long retValue);

    public static native void NSFNoteSetInfo(long hNote, short type, long value);

    public static native boolean NSFNoteCheck(long hNote);

    public static native boolean NSFNoteSign(long hNote);

    public static native void NSFNoteVerifySignature(long hNote, String signatureItemName,
            TIMEDATE retWhenSigned, long retSigner, long retCertifier);

    public static native void NSFNoteAttachFile(long hNote, String itemName, String fileName,
            String origPathName, short encodingType);

    public static native void NSFNoteDetachFile(long hNote, BLOCKID itemBlockId);

    public static native boolean NSFNoteHasObjects(long hNote, BLOCKID firstItemBlockId);

    public static native boolean NSFNoteHasMIME(long hNote);

    public static native boolean NSFNoteCipherDecrypt(long hNote, long hKeyFile, int decryptFlags,
            long retTimeDate);

    public static native void NSFNoteCipherExtractFile(long hNote, BLOCKID bhItem, int extractFlags,
            long hDecryptionCipher, String fileName);

    public static native void NSFNoteCipherExtractWithCallback(long hNote, BLOCKID bhItem,
            int extractFlags, long hDecryptionCipher, NOTEEXTRACTCALLBACK noteExtractCallback,
            int reserved, long pReserved);

    public static native void NSFNoteComputeWithForm(long hNote, long hFormNote, int flags,
            CWF_ERROR_PROC errorRoutine);

    public static native void NSFNoteLSCompileExt(long hDb, long hNote, int flags,
            LSCOMPILEERRPROC errProc);

    // Items.

    public static native void NSFItemInfo(long hNote, String itemName, BLOCKID itemBlockId,
            BaseShortRef valueDataType, BLOCKID valueBlockId, BaseIntRef valueLen);

    public static native void NSFItemInfoNext(long hNote, BLOCKID NextItem, String itemName,
            BLOCKID item_blockid, BaseShortRef value_type, BLOCKID value_blockid,
            BaseIntRef value_len);

    public static native void NSFItemQueryEx(long hNote, BLOCKID item_bid, long item_name,
            short return_buf_len, BaseShortRef name_len_ptr, BaseShortRef item_flags_ptr,
            BaseShortRef value_datatype_ptr, BLOCKID value_bid_ptr, BaseIntRef value_len_ptr,
            BaseByteRef retReqByte, BaseByteRef retDupItemID);

    public static native boolean NSFItemIsPresent(long hNote, String itemName);

    public static native String NSFItemGetText(long hNote, String itemName, short bufferLength);

    public static native String NSFItemConvertToText(long hNote, String itemName, short bufferLength,
            byte separator);

    public static native void NSFItemSetText(long hNote, String itemName, String value);

    public static native void NSFItemSetTextSummary(long hNote, String itemName, String value,
            boolean summary);

    public static native void NSFItemSetTime(long hNote, String itemName, TIMEDATE timeDate);

    public static native void NSFItemSetNumber(long hNote, String itemName, double value);

    public static native void NSFItemAppend(long hNote, short itemFlags, String itemName,
            short dataType, long value, int valueLength);

    public static native void NSFItemAppendByBLOCKID(long hNote, short itemFlags, String itemName,
            BLOCKID value_bid, int value_len, BLOCKID item_bid_ptr);

    public static native void NSFItemDelete(long hNote, String itemName);

    public static native void NSFItemDeleteByBLOCKID(long hNote, BLOCKID itemBlockId);

    public static native void NSFItemScan(long hNote, NSFITEMSCANPROC actionRoutine);

    public static native long NSFMimePartGetPart(BLOCKID bhItem);

    // Memory handles.

    public static native long OSMemAlloc(short blockType, int size);

    public static native boolean OSMemFree(long handle);

    public static native long OSLockObject(long handle);

    public static native boolean OSUnlockObject(long handle);

    public static native long OSMemoryLock(long handle);

    public static native boolean OSMemoryUnlock(long handle);

    public static native void OSMemoryFree(long handle);

    // Server add-in services, event log and message queues. The add-in tests answer
    // Domino's BOOL and never throw; neither do the console and status-line methods.

    public static native boolean AddInIdle();

    public static native boolean AddInIdleDelay(int delay);

    public static native boolean AddInSecondsHaveElapsed(int seconds);

    public static native boolean AddInDayHasElapsed();

    public static native boolean AddInShouldTerminate();

    public static native void AddInLogErrorText(String String, short additionalErrorCode);

    public static native void AddInLogMessageText(String String, short additionalErrorCode);

    public static native void AddInSetStatusText(String String);

    /** A status-line handle, 0 when Domino gave none. */
    public static native long AddInCreateStatusLine(String TaskName);

    public static native void AddInSetStatusLine(long hStatusLine, String String);

    public static native void AddInDeleteStatusLine(long hStatusLine);

    /** The module handle is sign-extended to Domino's pointer-sized module; 0 for none. */
    public static native void LogEventText(String message, int hModule, short additionalErrorCode);

    /** A text list of server names in a memory handle that the caller frees with {@code OSMemFree}. */
    public static native long NSGetServerList(String pPortName);

    public static native void MQCreate(String QueueName, short quota, int options);

    public static native int MQOpen(String QueueName, int options);

    public static native boolean MQClose(int hQueue, int options);

    public static native void MQPut(int hQueue, short priority, String Buffer, int options);

    /**
     * The next message as a string, or null with a {@link DominoException} thrown: a time-out
     * or an empty queue raises with its status, and so does a message longer than 256
     * bytes, which is never cut.
     */
    public static native String MQGet(int hQueue, int options, int timeout);

    public static native int MQGetCount(int hQueue);

    public static native boolean MQIsQuitPending(int hQueue);

    public static native void MQPutQuitMsg(int hQueue);

    // ID files and keys. Passwords go to Domino and nowhere else: the bridge keeps none,
    // prints none and wipes its converted copy before the call returns. A null or empty
    // password is sent as an empty one.

    /**
     * Fetches the user's ID file from the ID vault on {@code serverName} (the address of an
     * LMBCS text, 0 for none) and writes it to {@code putIdFileHere} (nothing written when
     * null or empty); answers a key-file context for it, which the caller closes with
     * {@link #SECKFMClose}.
     */
    public static native long SECidfGet(String userName, String password, String putIdFileHere,
            long serverName);

    /** Resets the vault copy of the user's ID to {@code password}; null texts are sent empty. */
    public static native void SECidvResetUserPassword(String server, String userName, String password,
            short downloadCount);

    /**
     * Writes the ID file attached to the profile note of that name and user to
     * {@code putIdFileHere}, once {@code password} has opened it.
     */
    public static native void SECExtractIdFileFromDB(long hDb, String profileNoteName, String userName,
            String password, String putIdFileHere);

    /** A key-file context (all 64 bits) for the ID file, which the caller closes with {@link #SECKFMClose}. */
    public static native long SECKFMOpen(String idFileName, String password, int flags);

    /**
     * Closes the context. The caller's {@code long} still holds the old value afterwards:
     * closing it again raises the invalid-handle status.
     */
    public static native void SECKFMClose(long hKFC, int flags);

    /** The name of the user whose ID is in use; null after an error. */
    public static native String SECKFMGetUserName();
}
