package com.velkora.domino.napi;

import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.proc.ACLEnumFunc;

import com.velkora.domino.napi.proc.ActionRoutinePtr;
import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.DBREPLICAINFO;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TFMT;
import com.velkora.domino.napi.struct.TIME;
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

    // ID tables. A table handle crosses as a long (its low 32 bits reach Domino); note IDs
    // as ints with their 32 bits unchanged, so an ID with bit 31 set (a deletion marker) is
    // negative. Methods that answer Domino's BOOL or a count never raise.

    public static native long IDCreateTable(int alignment);

    public static native long IDTableCopy(long hTable);

    public static native boolean IDDestroyTable(long hTable);

    /** Whether the ID was inserted: false without an exception when it was there already. */
    public static native boolean IDInsert(long hTable, int noteId);

    /** Whether the ID was deleted: false without an exception when it was not there. */
    public static native boolean IDDelete(long hTable, int noteId);

    public static native boolean IDDeleteAll(long hTable);

    public static native boolean IDInsertTable(long hTable, long hIDsToAdd);

    public static native boolean IDDeleteTable(long hTable, long hIDsToDelete);

    /**
     * A new table of the IDs both tables hold, its handle written as a DWORD at the native
     * address {@code rethDstTable} (4 writable bytes, for instance from {@code C.malloc});
     * the caller owns that table. With 0 for the address the new table is destroyed again.
     */
    public static native boolean IDTableIntersect(long hSrc1Table, long hSrc2Table, long rethDstTable);

    public static native boolean IDIsPresent(long hTable, int noteId);

    public static native int IDEntries(long hTable);

    public static native boolean IDAreTablesEqual(long hSrc1Table, long hSrc2Table);

    public static native int IDTableSize(long hTable);

    // These five take the address that OSLockObject gave for the table's handle, valid while
    // the table stays locked, and never raise.

    public static native int IDTableSizeP(long pIDTable);

    public static native short IDTableFlags(long pIDTable);

    public static native void IDTableSetFlags(long pIDTable, short flags);

    /**
     * The address of a new 8-byte TIMEDATE holding the table's time, which the caller frees
     * with {@code C.free}; 0 when no memory was left for it.
     */
    public static native long IDTableTime(long pIDTable);

    /** A null {@code Time} sets nothing. */
    public static native void IDTableSetTime(long pIDTable, TIMEDATE Time);

    /**
     * One step of a walk: with {@code first} the smallest ID, otherwise the smallest above the
     * ID that {@code retID} holds now; the answer goes into {@code retID}. False at the end.
     */
    public static native boolean IDScan(long hTable, boolean first, BaseIntRef retID);

    /** Calls {@code cb} once per ID; a callback answering 413 ends the walk without an exception. */
    public static native void IDEnumerate(long hTable, IDENUMERATEPROC cb);

    // Access control lists. An ACL handle is freed with OSMemFree. A privilege set is the
    // native address of 10 bytes (privilege n is bit n % 8 of byte n / 8) that the caller
    // allocates and frees; a names list is the address of a locked NSFBuildNamesList block.

    public static native long ACLCreate();

    public static native int ACLGetFlags(long hACL);

    public static native boolean ACLSetFlags(long hACL, int flags);

    /** {@code privileges} 0 adds the entry without privileges. */
    public static native void ACLAddEntry(long hACL, String name, short accessLevel, long privileges,
            short accessFlags);

    /** Only the new values that {@code updateFlags} names are applied. */
    public static native void ACLUpdateEntry(long hACL, String name, short updateFlags, String newName,
            short newAccessLevel, long newPrivileges, short newAccessFlags);

    public static native void ACLDeleteEntry(long hACL, String name);

    /** The privileges address each call receives is valid only during that call. */
    public static native void ACLEnumEntries(long hACL, ACLEnumFunc callback);

    /**
     * The access the names list gives: its level, flags and privileges (written at
     * {@code retPrivileges}), and a memory handle holding the names of those privileges,
     * which the caller frees with OSMemFree (freed at once when {@code rethPrivNames} is null).
     */
    public static native void ACLLookupAccess(long hACL, long pNamesList, BaseShortRef retAccessLevel,
            long retPrivileges, BaseShortRef retAccessFlags, BaseLongRef rethPrivNames);

    public static native String ACLGetAdminServer(long hACL);

    public static native void ACLSetAdminServer(long hACL, String serverName);

    public static native String ACLGetPrivName(long hACL, short privNum);

    public static native void ACLSetPrivName(long hACL, short privNum, String privName);

    /** The history's memory handle is the caller's to free with OSMemFree (freed at once when {@code hHistory} is null). */
    public static native void ACLGetHistory(long hACL, BaseLongRef hHistory, BaseShortRef historyCount);

    // Privilege bits in the set at {@code privileges}, done here without Domino. Raw memory,
    // as in C: neither the address nor {@code privNum} (unsigned, byte privNum / 8) is
    // checked, so the caller keeps both inside the memory it owns.

    public static native void ACLSetPriv(long privileges, short privNum);

    public static native void ACLClearPriv(long privileges, short privNum);

    public static native void ACLInvertPriv(long privileges, short privNum);

    public static native boolean ACLIsPrivSet(long privileges, short privNum);

    // Time and date. A TIMEDATE holds hundredths of a second since midnight GMT and the
    // Julian day with its zone; a TIME takes one apart in a zone. Only the two text
    // conversions raise DominoException; a null TIMEDATE or TIME that Domino would read or
    // write raises NullPointerException before Domino is called.

    public static native void TimeConstant(short type, TIMEDATE td);

    /** The same as {@code TimeConstant(0, td)}: the minimum value, all zero. */
    public static native void TimeDateClear(TIMEDATE td);

    /** -1, 0 or 1 as {@code td1} is before, equal to or after {@code td2}. */
    public static native int TimeDateCompare(TIMEDATE td1, TIMEDATE td2);

    /** {@code td1 - td2} in seconds, signed. */
    public static native int TimeDateDifference(TIMEDATE td1, TIMEDATE td2);

    /** Adds {@code interval} hundredths of a second; a value Domino refuses is left as it was. */
    public static native void TimeDateIncrement(TIMEDATE td, int interval);

    public static native int TimeExtractDate(TIMEDATE td);

    /** Takes {@code time}'s GM apart in the local zone; a value Domino refuses is left as it was. */
    public static native void TimeGMToLocal(TIME time);

    /** Takes {@code time}'s GM apart in the zone and DST flag already in {@code time}. */
    public static native void TimeGMToLocalZone(TIME time);

    /** Sets {@code time}'s GM from its fields, zone and DST flag. */
    public static native void TimeLocalToGM(TIME time);

    public static native void OSCurrentTIMEDATE(TIMEDATE retTimeDate);

    public static native void OSCurrentTimeZone(BaseIntRef retZone, BaseIntRef retDST);

    /**
     * Reads at most {@code maxLength} bytes of the LMBCS text whose address is stored at
     * {@code textPointer} and moves that stored address past what was read.
     */
    public static native void ConvertTextToTIMEDATE(long intlFormat, TFMT textFormat, long textPointer,
            short maxLength, TIMEDATE td);

    /** The text of {@code td}; "" for a value with nothing to show. */
    public static native String ConvertTIMEDATEToText(long intlFormat, TFMT textFormat, TIMEDATE td);

    // Text lists and character sets. A list is a WORD count, a WORD length per entry, then
    // the entries' LMBCS texts (prefixed by a data-type WORD in an item value). Sizes,
    // counts and entry numbers are unsigned WORDs in Java shorts: read them with
    // {@code & 0xFFFF}. An address Domino would read or write through raises
    // NullPointerException when it is 0; an entry of more than 65535 LMBCS bytes raises
    // IllegalArgumentException; an embedded U+0000 is kept.

    /** Domino writes the list's handle (4 bytes), locked address (8) and size (2) at the three addresses. */
    public static native boolean ListAllocate(short numEntries, short textSize, boolean prefixDataType,
            long rethList, long retpList, long retListSize);

    /** A copy of the list at {@code pInList}, without prefix, in a memory handle the caller frees. */
    public static native long ListDuplicate(long pInList, boolean noteItem);

    /** The list's size after inserting {@code text} before entry {@code entryNumber}; 0 after a failure. */
    public static native short ListAddEntry(long hList, boolean prefixDataType, short listSize,
            short entryNumber, String text);

    public static native void ListAddText(long pList, boolean prefixDataType, short entryNumber, String text);

    /** The list's size after the removal; 0 after a failure. */
    public static native short ListRemoveEntry(long hList, boolean prefixDataType, short listSize,
            short entryNumber);

    public static native short ListRemoveAllEntries(long hList, boolean prefixDataType);

    public static native short ListGetNumEntries(long pList, boolean prefixDataType);

    public static native short ListGetSize(long pList, boolean prefixDataType);

    public static native String ListGetText(long pList, boolean prefixDataType, short entryNumber);

    /** A character-set descriptor, to be given back with {@link #NLS_unload_charset}. */
    public static native long NLS_load_charset(short csid);

    public static native boolean NLS_unload_charset(long pInfo);

    /**
     * Translates between LMBCS and the descriptor's character set as {@code controlFlags}
     * say. {@code pSize} holds the target's room in bytes (a negative size raises
     * IllegalArgumentException) and receives the bytes written, or those needed when the
     * target is too small; an NLS failure raises DominoException carrying its code.
     */
    public static native void NLS_translate(long pString, short len, long pStringTarget, BaseIntRef pSize,
            short controlFlags, long pInfo);

    // Search, formulas and compute. A compiled formula's handle is a memory handle of the
    // caller's (OSMemFree); its address for NSFFormulaDecompile and NSFComputeStart comes
    // from OSLockObject. Names and texts longer than 65535 LMBCS bytes raise
    // IllegalArgumentException before Domino is called.

    /**
     * Calls {@code enumRoutine} once per note found, on this thread, inside this call. The
     * SEARCH_MATCH and summary buffer addresses it receives are valid only during that call:
     * read them then and keep neither. The callback's 413 ends the search without an error;
     * another non-zero answer raises, and an exception the callback throws reaches the
     * caller as it is. A null {@code enumRoutine} raises NullPointerException.
     */
    public static native void NSFSearch(long hDb, long hFormula, String viewTitle, short searchFlags,
            short noteClassMask, TIMEDATE since, com.velkora.domino.napi.proc.NSFSEARCHPROC enumRoutine,
            TIMEDATE retUntil);

    /** As {@link #NSFSearch}, reading notes as the names list {@code hNamesList} may. */
    public static native void NSFSearchWithUserNameList(long hDb, long hFormula, String viewTitle,
            short searchFlags, short noteClassMask, TIMEDATE since,
            com.velkora.domino.napi.proc.NSFSEARCHPROC enumRoutine, TIMEDATE retUntil, long hNamesList);

    /** As {@link #NSFSearchWithUserNameList}, limited by the ID table {@code hFilter} as {@code filterFlags} say. */
    public static native void NSFSearchExtended3(long hDb, long hFormula, long hFilter, int filterFlags,
            String viewTitle, int searchFlags, int searchFlags1, int searchFlags2, int searchFlags3,
            int searchFlags4, short noteClassMask, TIMEDATE since,
            com.velkora.domino.napi.proc.NSFSEARCHPROC enumRoutine, TIMEDATE retUntil, long hNamesList);

    /**
     * A formula handle of the caller's, or 0 with {@link FormulaException} thrown, whose
     * compile error, line, column, offset and length the six references receive as well.
     * A null name passes none; an empty one a name of no bytes.
     */
    public static native long NSFFormulaCompile(String formulaName, String formulaText,
            BaseIntRef retFormulaLength, BaseIntRef retCompileError, BaseIntRef retCompileErrorLine,
            BaseIntRef retCompileErrorColumn, BaseIntRef retCompileErrorOffset,
            BaseIntRef retCompileErrorLength);

    /** The text of the compiled formula at {@code formula} (a locked formula handle); null after an error. */
    public static native String NSFFormulaDecompile(long formula, boolean selectionFormula);

    /** Appends the source formula to the destination formula. */
    public static native boolean NSFFormulaMerge(long hSrcFormula, long hDestFormula);

    public static native void NSFFormulaSummaryItem(long hFormula, String itemName);

    public static native short NSFFormulaGetSize(long hFormula);

    /** A pointer-sized compute handle (all 64 bits matter), released with {@link #NSFComputeStop}. */
    public static native long NSFComputeStart(short flags, long formula);

    public static native boolean NSFComputeStop(long hCompute);

    /** The result value in a memory handle of the caller's (type word first); 0 after an error. */
    public static native long NSFComputeEvaluate(long hCompute, long hNote, BaseIntRef retResultLength,
            BaseIntRef retNoteMatchesFormula, BaseIntRef retNoteShouldBeDeleted, BaseIntRef retNoteModified);

    // Profiles. Names longer than 65535 LMBCS bytes raise IllegalArgumentException before
    // Domino is called; a null or empty user name names the database-wide profile.

    /** A note handle of the caller's (NSFNoteClose): the profile, or a new unsaved one. */
    public static native long NSFProfileOpen(long hDb, String profileName, String userName, boolean copyProfile);

    public static native void NSFProfileUpdate(long hNote, String profileName, String userName);

    public static native void NSFProfileDelete(long hDb, String profileName, String userName);

    /**
     * Calls {@code Callback} once per profile of {@code profileName} (every profile when it is
     * null), on this thread, inside this call; 413 ends the walk without an error. A null
     * {@code Callback} raises NullPointerException.
     */
    public static native void NSFProfileEnum(long hDb, String profileName,
            com.velkora.domino.napi.proc.NSFPROFILEENUMPROC Callback, int flags);

    /**
     * Writes the field's 16-bit type, its value's BLOCKID and its 32-bit length at the three
     * native addresses. The value lives in a memory block that belongs to the caller from
     * then on: free its pool with {@link #OSMemFree}. A missing field raises like any error.
     */
    public static native void NSFProfileGetField(long hDb, String profileName, String userName,
            String fieldName, long retDatatype, long retbhValue, long retValueLength);

    /** The value at {@code value} (without its type word) is copied; the memory stays the caller's. */
    public static native void NSFProfileSetField(long hDb, String profileName, String userName,
            String fieldName, short datatype, long value, int valueLength);

    // ---- Agents ----------------------------------------------------------------------
    // Agent and run-context handles are pointers: passed and returned with all 64 bits.

    public static native long AgentOpen(long hDB, int agentNoteID);

    public static native void AgentClose(long hAgent);

    public static native boolean AgentDelete(long hAgent);

    /** Whether the agent is enabled (the name keeps its historical spelling). */
    public static native boolean AgentIsEnbalded(long hAgent);

    public static native long AgentCreateRunContext(long hAgent, long pReserved, int dwFlags);

    public static native void AgentDestroyRunContext(long hAgentCtx);

    public static native boolean AgentSetDocumentContext(long hAgentCtx, long hNote);

    public static native boolean AgentSetTimeExecutionLimit(long hAgentCtx, int timeLimit);

    public static native boolean AgentRedirectStdout(long hAgentCtx, short redirType);

    /** The selection is an ID table handle (low 32 bits), 0 for none. */
    public static native boolean AgentRun(long hAgent, long hAgentCtx, long hSelection, int dwCtrlFlags);

    /**
     * The memory handle of the run context's output (read it with {@code OSLockObject}; it
     * belongs to the context) and its size in {@code retSize}; 0 and 0 when there is none.
     */
    public static native long AgentQueryStdoutBuffer(long hAgentCtx, BaseIntRef retSize);

    // ---- Rich text, MIME and ODS ------------------------------------------------------
    // Addresses cross whole. The methods without a status raise NullPointerException for
    // an address of 0 instead of handing it to Domino.

    /**
     * Calls {@code actionRoutinePtr} once per record of the composite value; an answer of
     * 413 or 1540 ends the walk quietly, an exception it throws ends the walk and reaches
     * the caller. A null {@code itemValue} does nothing.
     */
    public static native void EnumCompositeBuffer(BLOCKID itemValue, int itemValueLength,
            ActionRoutinePtr actionRoutinePtr);

    public static native boolean MIMEConvertCDParts(long hNote, boolean bCanonical, boolean bIsMIME, long hCC);

    public static native boolean MIMEEntityIsMultiPart(long pEntity);

    /** Each buffer receives its answer and a terminator, or "" when it does not fit; size 0 skips it. */
    public static native void MimeGetTypeInfoFromExt(String ext, long typeBuf, short typeBufLen,
            long subtypeBuf, short subtypeBufLen, long descrBuf, short descrBufLen);

    public static native void MimeGetExtFromTypeInfo(String type, String subtype, long extBuf,
            short extBufLen, long descrBuf, short descrBufLen);

    /** The on-disk length of one structure of the type; 0 for an unknown type. */
    public static native short ODSLength(short type);

    /** {@code ppSrc} holds a pointer to the on-disk data, which Domino moves past what it read. */
    public static native void ODSReadMemory(long ppSrc, short type, long pDest, short iterations);

    /** {@code ppDest} holds a pointer to the on-disk room, which Domino moves past what it wrote. */
    public static native void ODSWriteMemory(long ppDest, short type, long pSrc, short iterations);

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

    // Operating-system services: the environment, the data and program directories,
    // network paths, translation, the character-set descriptors and message strings.
    // Only OSPathNetConstruct raises DominoException. Byte counts are unsigned WORDs in
    // Java shorts: read them with {@code & 0xFFFF}.

    /** The setting's value as a number (the low 32 bits); 0 when it is not one. */
    public static native int OSGetEnvironmentInt(String name);

    /** The setting's value as a number, sign-extended; 0 when it is not one. */
    public static native long OSGetEnvironmentLong(String name);

    /** The setting's value, null when there is no such setting. */
    public static native String OSGetEnvironmentString(String name);

    public static native void OSSetEnvironmentInt(String name, int value);

    /** A null or empty value removes the setting. */
    public static native void OSSetEnvironmentVariable(String name, String value);

    public static native String OSGetDataDirectory();

    public static native String OSGetExecutableDirectory();

    /** "port!!!server!!file" as Domino builds it; null after a failure. */
    public static native String OSPathNetConstruct(String portNameLMBCS, String serverName, String fileName);

    /** Bytes written into {@code out}, an unsigned WORD. Both buffers are Java's. */
    public static native short OSTranslate(short translateMode, long in, short inLength, long out,
            short outLength);

    /** The LMBCS character-set descriptor, for {@link #NLS_translate}; never unloaded. */
    public static native long OSGetLMBCSCLS();

    /** The native character-set descriptor, for {@link #NLS_translate}; never unloaded. */
    public static native long OSGetNativeCLS();

    /** The text of a message code (its low 14 bits) from a module's table, Domino's for 0. */
    public static native String OSLoadString(long hModule, short stringCode);

    // ---- Folders, folder changes and view collections ---------------------------------
    // Folder and view names longer than 65535 LMBCS bytes, or holding U+0000, raise
    // IllegalArgumentException before Domino is called. Note IDs are ints with their 32
    // bits unchanged. A view database other than the data database may be refused.

    /** The new folder's note ID; 0 after an error. */
    public static native int FolderCreate(long hDataDB, long hFolderDB, int formatNoteID, long hFormatDB,
            String name, int folderType, int flags);

    /** The copy's note ID (it has the folder's documents); 0 after an error. */
    public static native int FolderCopy(long hDataDB, long hFolderDB, int folderNoteID, String name, int flags);

    /** Renames the folder; its subfolders' names follow. */
    public static native void FolderRename(long hDataDB, long hFolderDB, int folderNoteID, String name, int flags);

    /** Moves the folder and its subfolders under {@code parentNoteID} (0: to the top). */
    public static native boolean FolderMove(long hDataDB, long hFolderDB, int folderNoteID, long hParentDB,
            int parentNoteID, int flags);

    /** Deletes the folder and every subfolder. */
    public static native boolean FolderDelete(long hDataDB, long hFolderDB, int folderNoteID, int flags);

    /** Adds the table's notes; the table stays the caller's. */
    public static native boolean FolderDocAdd(long hDataDB, long hFolderDB, int folderNoteID, long hTable, int flags);

    public static native boolean FolderDocRemove(long hDataDB, long hFolderDB, int folderNoteID, long hTable,
            int flags);

    public static native boolean FolderDocRemoveAll(long hDataDB, long hFolderDB, int folderNoteID, int flags);

    /** 0 after an error, like an empty folder: the exception tells them apart. */
    public static native int FolderDocCount(long hDataDB, long hFolderDB, int folderNoteID, int flags);

    /** The folder's documents as an ID table of the caller's ({@link #IDDestroyTable}); 0 after an error. */
    public static native long NSFFolderGetIDTable(long hViewDB, long hDataDB, int folderNoteID, int flags);

    /**
     * Writes the handles of two new ID tables at the native addresses (32 bits each; 0 asks
     * for none): the documents added to the folder since {@code since} and those removed,
     * net. Both tables belong to the caller ({@link #IDDestroyTable}).
     */
    public static native void NSFGetFolderChanges(long hViewDB, long hDataDB, int folderNoteID, TIMEDATE since,
            int flags, long addedNoteTable, long removedNoteTable);

    /**
     * Calls {@code callback} once per folder whose documents changed since {@code since},
     * on this thread, inside this call. The two ID tables it receives are Domino's and valid
     * only during that call: copy what is needed ({@link #IDTableCopy}), never destroy or
     * keep them. 413 ends the walk without an error; {@code until} receives the time to
     * pass as the next {@code since}. A null {@code callback} raises NullPointerException.
     */
    public static native void NSFGetAllFolderChanges(long hViewDB, long hDataDB, TIMEDATE since, int flags,
            com.velkora.domino.napi.proc.NSFGETALLFOLDERCHANGESCALLBACK callback, TIMEDATE until);

    /** The note ID of the view or folder of that name or alias; 0 after an error. */
    public static native int NIFFindView(long hDb, String name);

    /** The note ID of the design note of that name or alias, class and flags; 0 after an error. */
    public static native int NIFFindDesignNoteExt(long hDb, String name, short noteClass, String flagsPattern,
            int options);

    /**
     * Opens the view as a collection: the handle (an unsigned 16-bit value in a short; 0
     * after an error). Domino writes the view note handle and the collapsed and selected
     * lists (ID tables) at the native addresses, 32 bits each (0 asks for none). Those three
     * belong to the collection: {@link #NIFCloseCollection} frees them; the caller must not.
     * The collection is a snapshot: it sees changes only after {@link #NIFUpdateCollection}.
     */
    public static native short NIFOpenCollection(long hViewDB, long hDataDB, int viewNoteID, short openFlags,
            long hUnreadList, long rethViewNote, UNIVERSALNOTEID viewUNID, long rethCollapsedList,
            long rethSelectedList);

    /** As {@link #NIFOpenCollection}, showing only what the names of {@code nameList} may read. */
    public static native short NIFOpenCollectionWithUserNameList(long hViewDB, long hDataDB, int viewNoteID,
            short openFlags, long hUnreadList, long rethViewNote, UNIVERSALNOTEID viewUNID,
            long rethCollapsedList, long rethSelectedList, long nameList);

    /** Closes the collection with its view note and lists; the handle may be given out again. */
    public static native boolean NIFCloseCollection(short hCollection);

    public static native boolean NIFUpdateCollection(short hCollection);

    /** A COLLECTIONDATA block of the caller's ({@link #OSMemFree}); 0 after an error. */
    public static native long NIFGetCollectionData(short hCollection);

    /**
     * Finds the first (or last) entry matching the key; the position is written into
     * {@code indexPos}. {@code KeyBuffer}'s memory holds an ITEM_TABLE, its ITEMs, then each
     * key's name and value.
     */
    public static native void NIFFindByKey(short hCollection, com.velkora.domino.napi.struct.BaseStruct KeyBuffer,
            short findFlags, com.velkora.domino.napi.struct.COLLECTIONPOSITION indexPos, BaseIntRef retNumMatches);

    /**
     * As {@link #NIFFindByKey}; with the find flag to read the matches, {@code rethBuffer}
     * receives a buffer of the caller's ({@link #OSMemFree}; a null {@code rethBuffer} has it
     * freed at once). The signal flags arrive zero-extended.
     */
    public static native void NIFFindByKeyExtended2(short hCollection,
            com.velkora.domino.napi.struct.BaseStruct KeyBuffer, int findFlags, int returnFlags,
            com.velkora.domino.napi.struct.COLLECTIONPOSITION indexPos, BaseIntRef retNumMatches,
            BaseIntRef retSignalFlags, BaseIntRef rethBuffer, BaseIntRef retSequence);

    /**
     * Reads entries into a buffer of the caller's ({@link #OSMemFree}); 0 after an error or
     * when nothing was read. {@code retBufferLength} and {@code retSignalFlags} hold unsigned
     * WORDs: a length over 32767 arrives negative, read it with {@code & 0xFFFF}.
     */
    public static native long NIFReadEntries(short hCollection,
            com.velkora.domino.napi.struct.COLLECTIONPOSITION indexPosStruct, short skipNavigator, int skipCount,
            short returnNavigator, int returnCount, int returnMask, BaseShortRef retBufferLength,
            BaseIntRef retNumEntriesSkipped, BaseIntRef retNumEntriesReturned, BaseShortRef retSignalFlags);

    // DXL export and import. The XML passes between Domino and the Java writer or reader
    // piece by piece, never through these methods; a writer or reader that throws ends the
    // call with its own exception. Handles come back as ints and are taken as longs.
    // Property values are at a native address (C.malloc), in the form each property has.

    /** A new exporter, for {@link #DXLDeleteExporter}; 0 after an error. */
    public static native int DXLCreateExporter();

    /** Never raises. */
    public static native void DXLDeleteExporter(long hDXLExport);

    /** Writes the property's value at {@code value}. */
    public static native boolean DXLGetExporterProperty(long hDXLExport, int property, long value);

    /** Reads the property's value from {@code value}. */
    public static native boolean DXLSetExporterProperty(long hDXLExport, int property, long value);

    /** The note's XML, to {@code dxlWriteFunc} in pieces; a null writer raises NullPointerException. */
    public static native void DXLExportNote(long hDXLExport,
            com.velkora.domino.napi.proc.XML_WRITE_FUNCTION dxlWriteFunc, long hNote);

    /** Every note of the database, as {@link #DXLExportNote}. */
    public static native void DXLExportDatabase(long hDXLExport,
            com.velkora.domino.napi.proc.XML_WRITE_FUNCTION dxlWriteFunc, long hDb);

    /** The database's access control list, as {@link #DXLExportNote}. */
    public static native void DXLExportACL(long hDXLExport,
            com.velkora.domino.napi.proc.XML_WRITE_FUNCTION dxlWriteFunc, long hDb);

    /** The notes of the ID table, as {@link #DXLExportNote}. */
    public static native void DXLExportIDTable(long hDXLExport,
            com.velkora.domino.napi.proc.XML_WRITE_FUNCTION dxlWriteFunc, long hDb, long hIDTable);

    /** Domino's answer, unchanged; never raises. */
    public static native boolean DXLExportWasErrorLogged(long hDXLExport);

    /** A new importer, for {@link #DXLDeleteImporter}; 0 after an error. */
    public static native int DXLCreateImporter();

    /** Never raises. */
    public static native void DXLDeleteImporter(long hDXLImport);

    /** Writes the property's value at {@code value}. */
    public static native boolean DXLGetImporterProperty(long hDXLImport, int property, long value);

    /** Reads the property's value from {@code value}. */
    public static native boolean DXLSetImporterProperty(long hDXLImport, int property, long value);

    /**
     * Pulls XML from {@code dxlReadFunc} into the database. A null reader raises
     * NullPointerException; a reader answering a count below 0 or above its buffer's size
     * raises IllegalStateException.
     */
    public static native void DXLImport(long hDXLImport,
            com.velkora.domino.napi.proc.XML_READ_FUNCTION dxlReadFunc, long hDb);

    /** Domino's answer, unchanged; never raises. */
    public static native boolean DXLImportWasErrorLogged(long hDXLImport);

    // HTML conversion. Converter handles come back as ints and are taken as longs; the
    // produced text is UTF-8, read in pieces through HTMLGetText into Java's native memory.

    /** Starts the HTML engine (it nests); pair with {@link #HTMLProcessTerminate}. */
    public static native boolean HTMLProcessInitialize();

    /** Never raises. */
    public static native void HTMLProcessTerminate();

    /** A new converter, for {@link #HTMLDestroyConverter}; 0 after an error. */
    public static native int HTMLCreateConverter();

    public static native boolean HTMLDestroyConverter(long hHTML);

    /**
     * The options go to Domino in modified UTF-8. A null array counts as empty; a null
     * element raises NullPointerException.
     */
    public static native boolean HTMLSetHTMLOptions(long hHTML, String[] options);

    /** Writes the property's value at {@code value}. */
    public static native boolean HTMLGetProperty(long hHTML, int propertyType, long value);

    /** Reads the property's value from {@code value}. */
    public static native boolean HTMLSetProperty(long hHTML, int propertyType, long value);

    /** A null {@code args} is none; a null or closed element raises NullPointerException. */
    public static native void HTMLConvertNote(long hHTML, long hDb, long hNote,
            com.velkora.domino.napi.struct.HTMLAPI_URLArg[] args);

    public static native void HTMLConvertItem(long hHTML, long hDb, long hNote, String itemName);

    public static native void HTMLConvertElement(long hHTML, long hDb, long hNote, String itemName,
            int itemIndex, int offset);

    /**
     * Copies the HTML from {@code startingOffset} into the buffer at {@code text}, whose size
     * {@code textLength} holds on entry; on return it holds the bytes copied. Pieces are cut
     * at byte boundaries (one may end inside a UTF-8 character): join the bytes before
     * decoding. A negative size raises IllegalArgumentException.
     */
    public static native void HTMLGetText(long hHTML, int startingOffset, BaseIntRef textLength, long text);

    /** The reference's memory handle, owned by the converter; 0 after an error. */
    public static native int HTMLGetReference(long hHTML, long index);

    /** The locked HTMLAPIReference's address; unlock with {@link #OSUnlockObject}. */
    public static native long HTMLLockAndFixupReference(long hRef);

    public static native void HTMLSetReferenceText(long hHTML, long index, String refText);
}
