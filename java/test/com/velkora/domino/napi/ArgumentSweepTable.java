package com.velkora.domino.napi;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * What each native of DominoAPIImpl answers to the hostile values of its parameters, one
 * row per native: {@code Name(param ...) token...}, continued on indented lines. A token
 * {@code param.value=OUTCOME} states one value of one parameter, {@code param=OUTCOME}
 * every value of it, and {@code *=OUTCOME} every swept value that neither names nor its
 * class's default ({@link #DEFAULTS}) covers. {@code param=address} marks a length as the
 * extent of a native address's memory, not swept as the address is not. A token prefixed
 * {@code live.} is for the second pass, in which the database and note handles are open
 * ({@link ArgumentSweepKit.Live}); there only the {@code live.} tokens and the class
 * defaults apply. An OUTCOME is {@code D<hex>} (a DominoException with that full STATUS),
 * an exception's simple name ({@code NPE}, {@code IAE}, {@code ISE} and {@code OOM} for
 * the usual four), {@code neutral} (null, 0, false or "" answered without an exception)
 * or {@code value} (a documented result, given back by the sweep). Values are named as
 * {@link ArgumentSweepKit#hostile} labels them: 0, -1, unopened; neg, huge; null, empty,
 * long, surrogate, nul, format; nullElement; closed.
 */
final class ArgumentSweepTable {
    private ArgumentSweepTable() {
    }

    /** A handle nothing opened is ERR_INVALID_HANDLE; a null callback is refused before Domino. */
    static final Map<ArgumentSweepKit.Kind, String> DEFAULTS = Map.of(
            ArgumentSweepKit.Kind.HANDLE, "D3E04",
            ArgumentSweepKit.Kind.CALLBACK, "NPE");

    record Row(String name, List<String> parameters, Map<String, String> tokens) {
        /** The parameter's class; ADDRESS where the row marks a length as an address's extent. */
        ArgumentSweepKit.Kind kind(Class<?> type, String param) {
            return "address".equals(tokens.get(param)) ? ArgumentSweepKit.Kind.ADDRESS : ArgumentSweepKit.kind(type, param);
        }

        /** The outcome stated for {@code param.value}, or null when none is. */
        String expected(String cell, ArgumentSweepKit.Kind kind, boolean live) {
            String prefix = live ? "live." : "";
            String param = cell.substring(0, cell.indexOf('.'));
            if (tokens.containsKey(prefix + cell)) return tokens.get(prefix + cell);
            if (tokens.containsKey(prefix + param)) return tokens.get(prefix + param);
            if (DEFAULTS.containsKey(kind)) return DEFAULTS.get(kind);
            return tokens.get(prefix + "*");
        }
    }

    /** Rows by name/parameter count. */
    static Map<String, Row> rows() {
        Map<String, Row> rows = new LinkedHashMap<>();
        StringBuilder line = new StringBuilder();
        for (String text : (TABLE + "\n").split("\n")) {
            if (!text.isBlank() && !Character.isWhitespace(text.charAt(0)) && line.length() > 0) {
                add(rows, line.toString());
                line.setLength(0);
            }
            if (!text.isBlank() && !text.startsWith("#")) line.append(' ').append(text.trim());
        }
        if (line.length() > 0) add(rows, line.toString());
        return rows;
    }

    private static void add(Map<String, Row> rows, String line) {
        line = line.trim();
        int open = line.indexOf('(');
        int close = line.indexOf(')');
        String name = line.substring(0, open);
        String inside = line.substring(open + 1, close).trim();
        List<String> parameters = inside.isEmpty() ? List.of() : Arrays.asList(inside.split("\\s+"));
        Map<String, String> tokens = new LinkedHashMap<>();
        for (String token : line.substring(close + 1).trim().split("\\s+")) {
            if (token.isEmpty()) continue;
            int eq = token.indexOf('=');
            if (eq < 0) throw new IllegalArgumentException("token without '=' in row " + name + ": " + token);
            String target = token.substring(0, eq);
            String bare = target.startsWith("live.") ? target.substring(5) : target;
            String param = bare.contains(".") ? bare.substring(0, bare.indexOf('.')) : bare;
            if (!bare.equals("*") && !parameters.contains(param)) {
                throw new IllegalArgumentException("row " + name + " names no parameter " + param);
            }
            tokens.put(target, token.substring(eq + 1));
        }
        Row previous = rows.put(name + "/" + parameters.size(), new Row(name, parameters, tokens));
        if (previous != null) throw new IllegalArgumentException("two rows for " + name);
    }

    /** The shortest row stating the outcomes seen (cell to outcome), for a new native. */
    static String rowFor(String name, List<String> parameters, Class<?>[] types, Map<String, String> seen) {
        Map<String, Integer> counts = new LinkedHashMap<>();
        Map<String, ArgumentSweepKit.Kind> kinds = new LinkedHashMap<>();
        for (int i = 0; i < types.length; i++) kinds.put(parameters.get(i), ArgumentSweepKit.kind(types[i], parameters.get(i)));
        parameters.stream().filter(p -> !seen.keySet().stream().anyMatch(c -> c.startsWith(p + ".")))
                .filter(p -> kinds.get(p) == ArgumentSweepKit.Kind.COUNT).forEach(p -> kinds.put(p, ArgumentSweepKit.Kind.ADDRESS));
        seen.forEach((cell, outcome) -> {
            ArgumentSweepKit.Kind kind = kinds.get(cell.substring(0, cell.indexOf('.')));
            if (!DEFAULTS.containsKey(kind)) counts.merge(outcome, 1, Integer::sum);
        });
        String star = counts.entrySet().stream().max(Map.Entry.comparingByValue()).map(Map.Entry::getKey).orElse(null);
        List<String> tokens = new ArrayList<>();
        if (star != null) tokens.add("*=" + star);
        for (String param : parameters) {
            ArgumentSweepKit.Kind kind = kinds.get(param);
            String fallback = DEFAULTS.containsKey(kind) ? DEFAULTS.get(kind) : star;
            List<Map.Entry<String, String>> cells = seen.entrySet().stream()
                    .filter(e -> e.getKey().startsWith(param + ".")).toList();
            if (cells.isEmpty()) {
                if (kind == ArgumentSweepKit.Kind.ADDRESS && ArgumentSweepKit.kind(types[parameters.indexOf(param)], param)
                        == ArgumentSweepKit.Kind.COUNT) tokens.add(param + "=address");
                continue;
            }
            long same = cells.stream().map(Map.Entry::getValue).distinct().count();
            String all = cells.get(0).getValue();
            if (same == 1 && cells.size() > 1 && !all.equals(fallback)) {
                tokens.add(param + "=" + all);
                continue;
            }
            for (Map.Entry<String, String> cell : cells) {
                if (!cell.getValue().equals(fallback)) tokens.add(cell.getKey() + "=" + cell.getValue());
            }
        }
        return name + "(" + String.join(" ", parameters) + ")" + (tokens.isEmpty() ? "" : " " + String.join(" ", tokens));
    }

    static final String TABLE = """
# Statuses: 3E03 ERR_INSUFFICIENT_MEMORY, 3E04 ERR_INVALID_HANDLE, 3E05 ERR_FILE_NOT_FOUND,
# 3E07 ERR_INVALID_ARGUMENT, 3E08 ERR_NOT_IMPLEMENTED, 3E22 ERR_NOTE_NOT_FOUND,
# 3E53 ERR_ACL_NAME_TOO_LONG, 3E60 ERR_FORMULA_COMPILE, 3EA0 ERR_LIST_INVALID, 3EA2 ERR_LIST_FULL,
# 3EB0 ERR_PATH_TOO_LONG, 3ED6 ERR_COLLECTION_NOT_SUPPORTED, 3EE3 ERR_CC_NOT_SUPPORTED,
# 3F12 ERR_HTML_NO_REFERENCE, ABAD NLS_BADPARM. A row without tokens has only handles and
# callbacks to sweep (their class defaults hold), or no parameter that is swept at all.
ACLAddEntry(hACL name accessLevel privileges accessFlags) *=D3E04 name.null=D3E07 name.empty=D3E07
        name.long=D3E53
ACLClearPriv(privileges privNum)
ACLCreate()
ACLDeleteEntry(hACL name) *=D3E04 name.null=D3E07 name.empty=D3E07
ACLEnumEntries(hACL callback)
ACLGetAdminServer(hACL)
ACLGetFlags(hACL)
ACLGetHistory(hACL hHistory historyCount) *=D3E04
ACLGetPrivName(hACL privNum)
ACLInvertPriv(privileges privNum)
ACLIsPrivSet(privileges privNum)
ACLLookupAccess(hACL pNamesList retAccessLevel retPrivileges retAccessFlags rethPrivNames) *=D3E04
ACLSetAdminServer(hACL serverName) *=D3E04 serverName.long=D3E53
ACLSetFlags(hACL flags)
ACLSetPriv(privileges privNum)
ACLSetPrivName(hACL privNum privName) *=D3E04 privName.long=D3E53
ACLUpdateEntry(hACL name updateFlags newName newAccessLevel newPrivileges newAccessFlags) *=D3E04
        name.null=D3E07 name.empty=D3E07 newName.null=D3E07 newName.empty=D3E07 newName.long=D3E53
AddInCreateStatusLine(TaskName) *=value TaskName.null=neutral TaskName.empty=neutral
AddInDayHasElapsed()
AddInDeleteStatusLine(hStatusLine) hStatusLine=neutral
AddInIdle()
AddInIdleDelay(delay)
AddInLogErrorText(String additionalErrorCode) *=neutral
AddInLogMessageText(String additionalErrorCode) *=neutral
AddInSecondsHaveElapsed(seconds)
AddInSetStatusLine(hStatusLine String) *=neutral hStatusLine=neutral
AddInSetStatusText(String) *=neutral
AddInShouldTerminate()
AgentClose(hAgent) hAgent=neutral
AgentCreateRunContext(hAgent pReserved dwFlags)
AgentDelete(hAgent)
AgentDestroyRunContext(hAgentCtx) hAgentCtx=neutral
AgentIsEnbalded(hAgent) hAgent=neutral
AgentOpen(hDB agentNoteID)
AgentQueryStdoutBuffer(hAgentCtx retSize) *=neutral hAgentCtx=neutral
AgentRedirectStdout(hAgentCtx redirType)
AgentRun(hAgent hAgentCtx hSelection dwCtrlFlags)
AgentSetDocumentContext(hAgentCtx hNote)
AgentSetTimeExecutionLimit(hAgentCtx timeLimit)
ConvertTIMEDATEToText(intlFormat textFormat td) *=D3E08 td=NPE
ConvertTextToTIMEDATE(intlFormat textFormat textPointer maxLength td) *=D3E08 td=NPE
DXLCreateExporter()
DXLCreateImporter()
DXLDeleteExporter(hDXLExport) hDXLExport=neutral
DXLDeleteImporter(hDXLImport) hDXLImport=neutral
DXLExportACL(hDXLExport dxlWriteFunc hDb)
DXLExportDatabase(hDXLExport dxlWriteFunc hDb)
DXLExportIDTable(hDXLExport dxlWriteFunc hDb hIDTable)
DXLExportNote(hDXLExport dxlWriteFunc hNote)
DXLExportWasErrorLogged(hDXLExport) hDXLExport=neutral
DXLGetExporterProperty(hDXLExport property value)
DXLGetImporterProperty(hDXLImport property value)
DXLImport(hDXLImport dxlReadFunc hDb)
DXLImportWasErrorLogged(hDXLImport) hDXLImport=neutral
DXLSetExporterProperty(hDXLExport property value)
DXLSetImporterProperty(hDXLImport property value)
EnumCompositeBuffer(itemValue itemValueLength actionRoutinePtr) *=neutral itemValueLength=D3E04
FolderCopy(hDataDB hFolderDB folderNoteID name flags) *=D3E07 name.long=IAE name.surrogate=D3E04
        name.nul=IAE name.format=D3E04 live.*=D3E07 live.name.long=IAE live.name.surrogate=D3E22
        live.name.nul=IAE live.name.format=D3E22
FolderCreate(hDataDB hFolderDB formatNoteID hFormatDB name folderType flags) *=D3E07 name.long=IAE
        name.surrogate=D3E04 name.nul=IAE name.format=D3E04 live.*=D3E07 live.name.long=IAE
        live.name.surrogate=D3E22 live.name.nul=IAE live.name.format=D3E22
FolderDelete(hDataDB hFolderDB folderNoteID flags)
FolderDocAdd(hDataDB hFolderDB folderNoteID hTable flags)
FolderDocCount(hDataDB hFolderDB folderNoteID flags)
FolderDocRemove(hDataDB hFolderDB folderNoteID hTable flags)
FolderDocRemoveAll(hDataDB hFolderDB folderNoteID flags)
FolderMove(hDataDB hFolderDB folderNoteID hParentDB parentNoteID flags)
FolderRename(hDataDB hFolderDB folderNoteID name flags) *=D3E07 name.long=IAE name.surrogate=D3E04
        name.nul=IAE name.format=D3E04 live.*=D3E07 live.name.long=IAE live.name.surrogate=D3E22
        live.name.nul=IAE live.name.format=D3E22
HTMLConvertElement(hHTML hDb hNote itemName itemIndex offset) *=D3E04 itemName.null=D3E07
        itemName.empty=D3E07 live.*=D3E04 live.itemName.null=D3E07 live.itemName.empty=D3E07
HTMLConvertItem(hHTML hDb hNote itemName) *=D3E04 itemName.null=D3E07 itemName.empty=D3E07
        live.*=D3E04 live.itemName.null=D3E07 live.itemName.empty=D3E07
HTMLConvertNote(hHTML hDb hNote args) *=D3E04 live.*=D3E04
HTMLCreateConverter()
HTMLDestroyConverter(hHTML)
HTMLGetProperty(hHTML propertyType value)
HTMLGetReference(hHTML index) *=D3E04
HTMLGetText(hHTML startingOffset textLength text) *=D3E04
HTMLLockAndFixupReference(hRef) hRef=D3F12
HTMLProcessInitialize()
HTMLProcessTerminate()
HTMLSetHTMLOptions(hHTML options) *=D3E04 options.nullElement=NPE
HTMLSetProperty(hHTML propertyType value)
HTMLSetReferenceText(hHTML index refText) *=D3E04 refText.null=D3E07 refText.empty=D3E07
IDAreTablesEqual(hSrc1Table hSrc2Table) hSrc1Table=neutral hSrc2Table=neutral
IDCreateTable(alignment)
IDDelete(hTable noteId)
IDDeleteAll(hTable)
IDDeleteTable(hTable hIDsToDelete)
IDDestroyTable(hTable)
IDEntries(hTable) hTable=neutral
IDEnumerate(hTable cb)
IDInsert(hTable noteId)
IDInsertTable(hTable hIDsToAdd)
IDIsPresent(hTable noteId) hTable=neutral
IDScan(hTable first retID) *=neutral hTable=neutral
IDTableCopy(hTable)
IDTableFlags(pIDTable)
IDTableIntersect(hSrc1Table hSrc2Table rethDstTable)
IDTableSetFlags(pIDTable flags)
IDTableSetTime(pIDTable Time) *=neutral
IDTableSize(hTable) hTable=neutral
IDTableSizeP(pIDTable)
IDTableTime(pIDTable)
ListAddEntry(hList prefixDataType listSize entryNumber text) *=D3E04 text.long=IAE
ListAddText(pList prefixDataType entryNumber text) *=D3EA0 text.long=IAE
ListAllocate(numEntries textSize prefixDataType rethList retpList retListSize) *=D3EA2
        textSize.huge=value
ListDuplicate(pInList noteItem)
ListGetNumEntries(pList prefixDataType)
ListGetSize(pList prefixDataType)
ListGetText(pList prefixDataType entryNumber) *=D3EA0
ListRemoveAllEntries(hList prefixDataType)
ListRemoveEntry(hList prefixDataType listSize entryNumber) *=D3E04
LogEventText(message hModule additionalErrorCode) *=neutral hModule=neutral
MIMEConvertCDParts(hNote bCanonical bIsMIME hCC) hNote=D3EE3 hCC.-1=D3EE3 hCC.unopened=D3EE3
        live.hCC.0=D222 live.hCC.-1=D3EE3 live.hCC.unopened=D3EE3
MIMEEntityIsMultiPart(pEntity)
MQClose(hQueue options)
MQCreate(QueueName quota options) *=neutral QueueName.null=D3E07 QueueName.empty=D3E07
MQGet(hQueue options timeout)
MQGetCount(hQueue) hQueue=neutral
MQIsQuitPending(hQueue) hQueue=neutral
MQOpen(QueueName options) *=value QueueName.null=D3E07 QueueName.empty=D3E07
MQPut(hQueue priority Buffer options) *=D3E04 Buffer.long=IAE
MQPutQuitMsg(hQueue) hQueue=neutral
MimeGetExtFromTypeInfo(type subtype extBuf extBufLen descrBuf descrBufLen) *=neutral
        extBufLen=address descrBufLen=address
MimeGetTypeInfoFromExt(ext typeBuf typeBufLen subtypeBuf subtypeBufLen descrBuf descrBufLen)
        *=neutral typeBufLen=address subtypeBufLen=address descrBufLen=address
NIFCloseCollection(hCollection)
NIFFindByKey(hCollection KeyBuffer findFlags indexPos retNumMatches) *=D3E04
NIFFindByKeyExtended2(hCollection KeyBuffer findFlags returnFlags indexPos retNumMatches retSignalFlags rethBuffer retSequence)
        *=D3E04
NIFFindDesignNoteExt(hDb name noteClass flagsPattern options) *=D3ED6 hDb=D3ED6 name.null=D3E07
        name.empty=D3E07 name.long=IAE name.nul=IAE flagsPattern.null=D3E04 flagsPattern.empty=D3E04
        live.*=D3ED6 live.name.null=D3E07 live.name.empty=D3E07 live.name.long=IAE live.name.nul=IAE
        live.flagsPattern.null=D3E22 live.flagsPattern.empty=D3E22
NIFFindView(hDb name) *=D3E07 name.long=IAE name.surrogate=D3E04 name.nul=IAE name.format=D3E04
        live.*=D3E07 live.name.long=IAE live.name.surrogate=D3E22 live.name.nul=IAE
        live.name.format=D3E22
NIFGetCollectionData(hCollection)
NIFOpenCollection(hViewDB hDataDB viewNoteID openFlags hUnreadList rethViewNote viewUNID rethCollapsedList rethSelectedList)
        *=D3E04 live.*=D3E22 live.hUnreadList=D3E22
NIFOpenCollectionWithUserNameList(hViewDB hDataDB viewNoteID openFlags hUnreadList rethViewNote viewUNID rethCollapsedList rethSelectedList nameList)
        *=D3E04 live.*=D3E04
NIFReadEntries(hCollection indexPosStruct skipNavigator skipCount returnNavigator returnCount returnMask retBufferLength retNumEntriesSkipped retNumEntriesReturned retSignalFlags)
        *=D3E04 indexPosStruct=D3E07
NIFUpdateCollection(hCollection)
NLS_load_charset(csid)
NLS_translate(pString len pStringTarget pSize controlFlags pInfo) *=DABAD len=address
NLS_unload_charset(pInfo)
NSFBuildNamesList(UserName flags) *=value
NSFComputeEvaluate(hCompute hNote retResultLength retNoteMatchesFormula retNoteShouldBeDeleted retNoteModified)
        *=D3E04 live.*=D3E04
NSFComputeStart(flags formula)
NSFComputeStop(hCompute)
NSFDbAccessGet(hDb retAccessLevel retAccessFlags) hDb=neutral
NSFDbClassGet(hDb)
NSFDbClose(hDb)
NSFDbCreate(PathName dbClass forceCreation) *=neutral PathName.null=D3E07 PathName.empty=D3E07
NSFDbDelete(PathName) *=neutral PathName.null=D3E05 PathName.empty=D3E05
NSFDbDeleteExtended(PathName flags) *=D3E05
NSFDbGetModifiedNoteTable(hDb noteClassMask since until) *=neutral live.*=neutral
NSFDbGetMultNoteInfo(hDb count options hInBuf retSize rethOutBuf) *=D3E04 live.*=D3E04
NSFDbGetMultNoteInfoByUNID(hDb count options hInBuf retSize rethOutBuf) *=D3E04 live.*=D3E04
NSFDbGetNoteInfo(hDb noteId retOID retModified retNoteClass) *=D3E04 live.*=D3E22
NSFDbGetNoteInfoByUNID(hDb unid retNoteID retOID retModified retNoteClass) *=D3E04 unid=D3E07
        live.*=D3E22 live.unid=D3E07
NSFDbGetNoteInfoExt(hDb noteId retOID retModified retNoteClass retAddedToFile retResponseCount retParentNoteID)
        *=D3E04 live.*=D3E22
NSFDbGetObjectSize(hDb objectId objectType retSize retClass retPrivileges) *=D3E04 live.*=D3E25
NSFDbGetOptions(hDb)
NSFDbGetSpecialNoteID(hDb index) *=D3E22 live.*=D3E22
NSFDbInfoGet(hDb)
NSFDbInfoModify(info what buffer) *=neutral
NSFDbInfoParse(info what)
NSFDbInfoSet(hDb info)
NSFDbModifiedTime(hDb retDataModified retNonDataModified) *=D3E04 live.*=neutral
NSFDbModifiedTimeByName(dbName retDataModified retNonDataModified) *=D3E05
NSFDbOpen(dbPath) *=D3E05
NSFDbOpenExtended(dbPath options hNames ModifiedTime retDataModified retNonDataModified) *=D3E05
        hNames=D3E05
NSFDbPathGet(hDb retCanonicalPath retExpandedPath)
NSFDbReadACL(hDb)
NSFDbReadObject(hDb objectId offset length) *=D3E04 live.*=D3E25
NSFDbReopen(hDb)
NSFDbReplicaInfoGet(hDb retReplicaInfo) *=D3E07 live.*=D3E07
NSFDbSetOptions(hDb options mask)
NSFDbStoreACL(hDb hACL objectId method)
NSFDbUserNameGet(hDb)
NSFFolderGetIDTable(hViewDB hDataDB folderNoteID flags)
NSFFormulaCompile(formulaName formulaText retFormulaLength retCompileError retCompileErrorLine retCompileErrorColumn retCompileErrorOffset retCompileErrorLength)
        *=value formulaName.long=IAE formulaText.null=D3E60 formulaText.empty=D3E60
        formulaText.long=IAE formulaText.surrogate=D3E60 formulaText.nul=D3E60
        formulaText.format=D3E60
NSFFormulaDecompile(formula selectionFormula)
NSFFormulaGetSize(hFormula)
NSFFormulaMerge(hSrcFormula hDestFormula)
NSFFormulaSummaryItem(hFormula itemName) *=D3E04 itemName.null=D3E07 itemName.empty=D3E07
        itemName.long=IAE
NSFGetAllFolderChanges(hViewDB hDataDB since flags callback until) *=D3E04 live.*=neutral
NSFGetChangedDBs(ServerName SinceTime retSummaryBufferSize NextSinceTime) *=neutral
NSFGetFolderChanges(hViewDB hDataDB folderNoteID since flags addedNoteTable removedNoteTable)
        *=D3E04 live.*=D3E22
NSFItemAppend(hNote itemFlags itemName dataType value valueLength) *=D3E04 itemName.null=D3E07
        itemName.empty=D3E07 itemName.long=IAE valueLength=D3E03 live.*=neutral
        live.itemName.null=D3E07 live.itemName.empty=D3E07 live.itemName.long=IAE
        live.valueLength=D3E03
NSFItemAppendByBLOCKID(hNote itemFlags itemName value_bid value_len item_bid_ptr) *=D3E07
        hNote=D3E07 itemName.long=IAE value_bid=neutral value_len=D3E04 live.*=D3E07
        live.itemName.long=IAE live.value_bid=neutral live.value_len=D3E04
NSFItemConvertToText(hNote itemName bufferLength separator) *=neutral hNote=neutral live.*=neutral
NSFItemDelete(hNote itemName) *=D3E04 itemName.long=IAE live.*=D222 live.itemName.long=IAE
NSFItemDeleteByBLOCKID(hNote itemBlockId) *=neutral live.*=neutral
NSFItemGetText(hNote itemName bufferLength) *=neutral hNote=neutral live.*=neutral
NSFItemInfo(hNote itemName itemBlockId valueDataType valueBlockId valueLen) *=D3E04
        itemName.long=IAE live.*=D222 live.itemName.long=IAE
NSFItemInfoNext(hNote NextItem itemName item_blockid value_type value_blockid value_len) *=D3E04
        NextItem=neutral itemName.long=IAE live.*=D222 live.NextItem=neutral live.itemName.long=IAE
NSFItemIsPresent(hNote itemName) *=neutral hNote=neutral itemName.long=IAE live.*=neutral
        live.itemName.long=IAE
NSFItemQueryEx(hNote item_bid item_name return_buf_len name_len_ptr item_flags_ptr value_datatype_ptr value_bid_ptr value_len_ptr retReqByte retDupItemID)
        *=neutral hNote=neutral live.*=neutral
NSFItemScan(hNote actionRoutine)
NSFItemSetNumber(hNote itemName value) *=D3E07 itemName.surrogate=D3E04 itemName.nul=D3E04
        itemName.format=D3E04 live.*=D3E07 live.itemName.surrogate=neutral live.itemName.nul=neutral
        live.itemName.format=neutral
NSFItemSetText(hNote itemName value) *=D3E04 itemName.null=D3E07 itemName.empty=D3E07
        itemName.long=D3E07 value.long=IAE live.*=neutral live.itemName.null=D3E07
        live.itemName.empty=D3E07 live.itemName.long=D3E07 live.value.long=IAE
NSFItemSetTextSummary(hNote itemName value summary) *=D3E04 itemName.null=D3E07 itemName.empty=D3E07
        itemName.long=D3E07 value.long=IAE live.*=neutral live.itemName.null=D3E07
        live.itemName.empty=D3E07 live.itemName.long=D3E07 live.value.long=IAE
NSFItemSetTime(hNote itemName timeDate) *=D3E07 itemName.surrogate=D3E04 itemName.nul=D3E04
        itemName.format=D3E04 live.*=D3E07 live.itemName.surrogate=neutral live.itemName.nul=neutral
        live.itemName.format=neutral
NSFMimePartGetPart(bhItem) *=neutral
NSFNoteAttachFile(hNote itemName fileName origPathName encodingType) *=D3E04 itemName.long=IAE
        fileName.null=D3E07 fileName.empty=D3E07 live.*=D3E05 live.itemName.long=IAE
        live.fileName.null=D3E07 live.fileName.empty=D3E07
NSFNoteCheck(hNote)
NSFNoteCipherDecrypt(hNote hKeyFile decryptFlags retTimeDate) live.hKeyFile=value
NSFNoteCipherExtractFile(hNote bhItem extractFlags hDecryptionCipher fileName) *=D3E04
        bhItem=neutral fileName.null=D3E07 fileName.empty=D3E07 live.*=D222 live.bhItem=neutral
        live.hDecryptionCipher=D222 live.fileName.null=D3E07 live.fileName.empty=D3E07
NSFNoteCipherExtractWithCallback(hNote bhItem extractFlags hDecryptionCipher noteExtractCallback reserved pReserved)
        *=neutral live.*=neutral live.hDecryptionCipher=D222
NSFNoteClose(hNote)
NSFNoteComputeWithForm(hNote hFormNote flags errorRoutine) live.hFormNote.0=neutral
NSFNoteCreate(hDb)
NSFNoteDeleteExtended(hDb noteId updateFlags)
NSFNoteDetachFile(hNote itemBlockId) *=neutral live.*=neutral
NSFNoteGetInfo(hNote type retValue) hNote=neutral
NSFNoteHasMIME(hNote) hNote=neutral
NSFNoteHasObjects(hNote firstItemBlockId) *=neutral hNote=neutral live.*=neutral
NSFNoteLSCompileExt(hDb hNote flags errProc)
NSFNoteOpen(hDb noteId openFlags)
NSFNoteOpenExt(hDb noteId openFlags)
NSFNoteSetInfo(hNote type value) hNote=neutral
NSFNoteSign(hNote)
NSFNoteUpdate(hNote updateFlags)
NSFNoteUpdateExtended(hNote updateFlags)
NSFNoteVerifySignature(hNote signatureItemName retWhenSigned retSigner retCertifier) *=D3E04
        live.*=D3E26
NSFProfileDelete(hDb profileName userName) *=D3E04 profileName.null=D3E07 profileName.empty=D3E07
        profileName.long=IAE userName.long=IAE live.*=D3E78 live.profileName.null=D3E07
        live.profileName.empty=D3E07 live.profileName.long=IAE live.userName.long=IAE
NSFProfileEnum(hDb profileName Callback flags) *=D3E04 profileName.long=IAE live.*=neutral
        live.profileName.long=IAE
NSFProfileGetField(hDb profileName userName fieldName retDatatype retbhValue retValueLength) *=D3E04
        profileName.null=D3E07 profileName.empty=D3E07 profileName.long=IAE userName.long=IAE
        fieldName.null=D3E07 fieldName.empty=D3E07 fieldName.long=IAE live.*=D3E78
        live.profileName.null=D3E07 live.profileName.empty=D3E07 live.profileName.long=IAE
        live.userName.long=IAE live.fieldName.null=D3E07 live.fieldName.empty=D3E07
        live.fieldName.long=IAE
NSFProfileOpen(hDb profileName userName copyProfile) *=D3E04 profileName.null=D3E07
        profileName.empty=D3E07 profileName.long=IAE userName.long=IAE live.*=value
        live.profileName.null=D3E07 live.profileName.empty=D3E07 live.profileName.long=IAE
        live.userName.long=IAE
NSFProfileSetField(hDb profileName userName fieldName datatype value valueLength) *=D3E04
        profileName.null=D3E07 profileName.empty=D3E07 profileName.long=IAE userName.long=IAE
        fieldName.null=D3E07 fieldName.empty=D3E07 fieldName.long=IAE valueLength=D3E03
        live.*=neutral live.profileName.null=D3E07 live.profileName.empty=D3E07
        live.profileName.long=IAE live.userName.long=IAE live.fieldName.null=D3E07
        live.fieldName.empty=D3E07 live.fieldName.long=IAE live.valueLength=D3E03
NSFProfileUpdate(hNote profileName userName) *=D3E04 profileName.null=D3E07 profileName.empty=D3E07
        profileName.long=IAE userName.long=IAE live.*=neutral live.profileName.null=D3E07
        live.profileName.empty=D3E07 live.profileName.long=IAE live.userName.long=IAE
NSFSearch(hDb hFormula viewTitle searchFlags noteClassMask since enumRoutine retUntil) *=D3E04
        live.*=D3E04 live.hFormula.0=neutral
NSFSearchExtended3(hDb hFormula hFilter filterFlags viewTitle searchFlags searchFlags1 searchFlags2 searchFlags3 searchFlags4 noteClassMask since enumRoutine retUntil hNamesList)
        *=D3E04 live.*=D3E04
NSFSearchWithUserNameList(hDb hFormula viewTitle searchFlags noteClassMask since enumRoutine retUntil hNamesList)
        *=D3E04 live.*=D3E04
NSFTransactionBegin(hDb flags)
NSFTransactionCommit(hDb flags)
NSFTransactionRollback(hDb)
NSGetServerList(pPortName) *=value
ODSLength(type)
ODSReadMemory(ppSrc type pDest iterations) iterations=address
ODSWriteMemory(ppDest type pSrc iterations) iterations=address
OSCurrentTIMEDATE(retTimeDate) *=NPE
OSCurrentTimeZone(retZone retDST) *=neutral
OSGetDataDirectory()
OSGetEnvironmentInt(name) *=neutral
OSGetEnvironmentLong(name) *=neutral
OSGetEnvironmentString(name) *=neutral
OSGetExecutableDirectory()
OSGetLMBCSCLS()
OSGetNativeCLS()
OSGetThreadDebug()
OSLoadString(hModule stringCode) hModule.0=value hModule.-1=neutral hModule.unopened=neutral
OSLockObject(handle) handle=neutral
OSMemAlloc(blockType size) *=D3E03
OSMemFree(handle)
OSMemoryFree(handle) handle=neutral
OSMemoryLock(handle) handle=neutral
OSMemoryUnlock(handle) handle=neutral
OSPathNetConstruct(portNameLMBCS serverName fileName) *=value portNameLMBCS.long=D3EB0
        serverName.long=D3EB0 fileName.null=D3E07 fileName.empty=D3E07 fileName.long=D3EB0
OSSetEnvironmentInt(name value) *=neutral
OSSetEnvironmentVariable(name value) *=neutral
OSSetThreadDebug(flags)
OSTranslate(translateMode in inLength out outLength) inLength=address outLength=address
OSUnlockObject(handle) handle=neutral
SECExtractIdFileFromDB(hDb profileNoteName userName password putIdFileHere) *=D3E04
        profileNoteName.null=D3E07 profileNoteName.empty=D3E07 profileNoteName.long=IAE
        userName.long=IAE password.nul=IAE putIdFileHere.null=D3E07 putIdFileHere.empty=D3E07
        live.*=D3E22 live.profileNoteName.null=D3E07 live.profileNoteName.empty=D3E07
        live.profileNoteName.long=IAE live.userName.long=IAE live.password.nul=IAE
        live.putIdFileHere.null=D3E07 live.putIdFileHere.empty=D3E07
SECKFMClose(hKFC flags)
SECKFMGetUserName()
SECKFMOpen(idFileName password flags) *=D3E05 password.nul=IAE
SECidfGet(userName password putIdFileHere serverName) *=D3E05 userName.null=D3E07
        userName.empty=D3E07 password.nul=IAE
SECidvResetUserPassword(server userName password downloadCount) *=D3E05 password.nul=IAE
TimeConstant(type td) *=NPE
TimeDateClear(td) *=NPE
TimeDateCompare(td1 td2) *=NPE
TimeDateDifference(td1 td2) *=NPE
TimeDateIncrement(td interval) *=NPE
TimeExtractDate(td) *=NPE
TimeGMToLocal(time) *=NPE
TimeGMToLocalZone(time) *=NPE
TimeLocalToGM(time) *=NPE
""";
}
