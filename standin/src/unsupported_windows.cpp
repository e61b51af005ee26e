// The Windows build's stand-ins for the sources that need ICU, OpenSSL or libxml2, which Debian
// does not ship for MinGW (the lists in standin/CMakeLists.txt). Each public function
// records its call and honours injected faults like its full twin, zeroes its
// out-parameters and answers ERR_NOT_SUPPORTED. The internal helpers that other families
// call are reduced instead: the local zone is UTC and the native character set ASCII.
// docs/standin.md lists what this leaves out.
#include "nls_internal.h"
#include "standin.h"
#include "time_calendar.h"
#include "translate.h"

#include <notesapi/dxl.h>
#include <notesapi/html.h>
#include <notesapi/kfm.h>
#include <notesapi/mime.h>
#include <notesapi/nls.h>
#include <notesapi/os.h>
#include <notesapi/standin_control.h>
#include <notesapi/timedate.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using standin::Call;

namespace {

// Only the first byte is written, which is enough to make the buffer an empty C string. The length
// test keeps a zero-length buffer untouched, and a null buffer is accepted, so callers can pass
// optional outputs without checking them first.
void clearText(char* buffer, WORD length) {
  if (buffer != nullptr && length > 0) buffer[0] = '\0';
}

// Every password goes through here before it reaches Call::text, so the record shows only whether
// one was given: null stays null, and any other value, even an empty one, becomes three asterisks.
const char* masked(const char* password) { return password != nullptr ? "***" : nullptr; }

}  // namespace

// ---- The local time zone: always UTC --------------------------------------------------

namespace standin::timecal {
namespace {

// A configured zone other than UTC is said once per process: without ICU's zone data
// there is nothing to read its offsets from.
void reportZone() {
  // Shared by all threads of the process, hence atomic. It is set only when an unsupported zone is
  // met, so calls made while the setting is UTC do not use up the single message.
  static std::atomic<bool> reported{false};
  // The setting is read again on each call, and an absent one counts as UTC. An empty value is
  // accepted as UTC too. The names are compared exactly, so a spelling such as "utc" would be
  // reported.
  const std::string name = environmentGet("StandinTimeZone").value_or("UTC");
  if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "GMT") return;
  // exchange returns the previous value, so when several threads arrive together just one of them
  // sees false and logs.
  if (!reported.exchange(true))
    log("Time zone \"" + name + "\" is not supported on this platform: local time is UTC");
}

}  // namespace

// The instant is ignored because UTC has the same offset at all times. Both lookups call
// reportZone first, so the message appears at the first use of local time, whichever direction is
// asked for.
LocalOffset localOffsetAt(int64_t) {
  reportZone();
  return {0, 0};
}

// The inverse lookup, from wall time. With a zero offset there are no skipped or repeated hours,
// so no wall time is ambiguous and the answer must match localOffsetAt for conversions to
// round-trip.
LocalOffset localOffsetForWallTime(int64_t) {
  reportZone();
  return {0, 0};
}

int localDstMinutes() { return 60; }  // what a zone without daylight saving time answers

}  // namespace standin::timecal

// ---- Native character set and LMBCS: ASCII only ----------------------------------------

namespace standin {

// Through UTF-16 and the ASCII-only LMBCS translation, so both agree on what fits and on
// what is refused (anything outside ASCII: 0 bytes written).
WORD translateNative(bool toLmbcs, const char* in, WORD inLength, char* out, WORD outLength) {
  // Native to LMBCS: each byte is widened to one UTF-16 unit, and the shared translator then
  // narrows the units again under its own rules for room.
  if (toLmbcs) {
    // The size is computed as size_t because twice a WORD can exceed 16 bits: 40000 input bytes
    // need 80000.
    std::vector<char> units(size_t{inLength} * 2);
    for (size_t i = 0; i < inLength; ++i) {
      // Read as unsigned, since a plain char may be negative for bytes from 0x80 up and would slip
      // past the test below.
      const auto b = static_cast<unsigned char>(in[i]);
      // One byte outside ASCII refuses the whole input, not just the rest of it. Nothing has been
      // written to out at this point.
      if (b >= 0x80) return 0;
      const uint16_t unit = b;
      // memcpy stores the unit in the machine's own byte order and needs no alignment from the
      // char vector.
      std::memcpy(units.data() + 2 * i, &unit, 2);
    }
    // The translator takes its length as a WORD, so the cast below would wrap for long inputs.
    // 32767 characters give 65534 bytes and pass; 32768 give 65536 and are refused with 0.
    if (units.size() > 0xFFFF) return 0;
    return translateAscii(OS_TRANSLATE_UNICODE_TO_LMBCS, units.data(),
                          static_cast<WORD>(units.size()), out, outLength);
  }
  // LMBCS to native: the UTF-16 buffer gets two bytes for each output byte, so what fits here also
  // fits in out. An outLength of 10 gives 20 bytes. The cap is the largest even WORD, so an
  // outLength of 40000 gives 65534 bytes, or 32767 characters, and no unit is cut in half.
  const size_t room = std::min<size_t>(size_t{outLength} * 2, 0xFFFE);
  std::vector<char> units(room);
  const WORD written =
      translateAscii(OS_TRANSLATE_LMBCS_TO_UNICODE, in, inLength, units.data(), static_cast<WORD>(room));
  // written counts bytes, so half of it is the number of characters. A refused translation wrote 0
  // bytes, which skips the loop and makes the function answer 0.
  for (size_t i = 0; i < written / 2u; ++i) {
    uint16_t unit;
    std::memcpy(&unit, units.data() + 2 * i, 2);
    // Narrowing loses nothing as long as the translator yields only ASCII units, which is what
    // this build relies on.
    out[i] = static_cast<char>(unit);
  }
  // The answer is in native bytes, not in UTF-16 bytes as the translator counts them.
  return static_cast<WORD>(written / 2u);
}

// ASCII-only LMBCS: one byte per character but for the two-byte controls behind 0x0F. A
// byte of another group (a character outside ASCII) ends the prefix.
size_t lmbcsPrefix(const std::string& text, size_t room) {
  // Text that fits is accepted whole without looking at its bytes. The scan below, and its stop at
  // bytes of other groups, matters only when something has to be cut.
  if (text.size() <= room) return text.size();
  size_t i = 0;
  // i stands between two characters at the top of each round, so whatever stops the loop, the
  // prefix ends on a character boundary.
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    if (b == 0x0F) {
      // The 0x0F prefix and the byte after it form one character and must stay together. With
      // "abc", 0x0F and 0x41 in a room of 4, i reaches 3, the pair would need 5, and the answer is
      // 3.
      n = 2;
    } else if (b >= 0x80 || (b < 0x20 && b != 0x00 && b != 0x09 && b != 0x0A && b != 0x0D && b != 0x19)) {
      // The length of such a character is not known here, so the scan stops in front of it instead
      // of risking a cut inside it. NUL, tab, line feed, carriage return and 0x19 are let through
      // as single bytes.
      break;
    }
    // i never passes room, and room is less than the text's size here, so the index stays inside
    // the text even if its last byte is a lone 0x0F.
    if (i + n > room) break;
    i += n;
  }
  return i;
}

}  // namespace standin

// ---- Character-set descriptors (nls.cpp) -----------------------------------------------

NLS_STATUS NLS_load_charset(WORD csid, NLS_PINFO* ppInfo) {
  // The pattern for the API functions below: describe the arguments, clear the outputs, then call
  // begin(). A non-zero status from begin() is an injected fault and is returned in place of
  // ERR_NOT_SUPPORTED.
  Call call(__func__);
  call.arg("csid", csid).ptr("ppInfo", ppInfo);
  // Cleared before begin(), so the caller finds a null pointer after an injected fault as well as
  // after the ordinary refusal.
  if (ppInfo != nullptr) *ppInfo = nullptr;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

NLS_STATUS NLS_unload_charset(NLS_PINFO pInfo) {
  Call call(__func__);
  call.ptr("pInfo", pInfo);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

NLS_STATUS NLS_translate(const BYTE* pString, WORD length, BYTE* pStringTarget, WORD* pSize,
                         WORD controlFlags, NLS_PINFO pInfo) {
  Call call(__func__);
  call.ptr("pString", pString).arg("length", length).ptr("pStringTarget", pStringTarget);
  call.ptr("pSize", pSize);
  // pSize is both input and output. The caller's value has to be recorded before it is set to zero
  // below, or the record would show 0 for every call.
  if (pSize != nullptr) call.arg("size", *pSize);
  call.arg("controlFlags", controlFlags).ptr("pInfo", pInfo);
  if (pSize != nullptr) *pSize = 0;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

NLS_PINFO OSGetLMBCSCLS(void) {
  Call call(__func__);
  // The return type has no place for a status, so the result of begin() is dropped and the caller
  // gets null with or without an injected fault.
  call.begin();
  return nullptr;
}

NLS_PINFO OSGetNativeCLS(void) {
  Call call(__func__);
  call.begin();
  return nullptr;
}

// ---- Time and date as text (time_text.cpp) ---------------------------------------------

STATUS ConvertTIMEDATEToText(const void* intlFormat, const TFMT* textFormat, const TIMEDATE* td,
                             char* retText, WORD bufferLength, WORD* retLength) {
  Call call(__func__);
  call.ptr("intlFormat", intlFormat).ptr("textFormat", textFormat).ptr("td", td);
  call.ptr("retText", retText).arg("bufferLength", bufferLength).ptr("retLength", retLength);
  // Text and length are cleared together, so a caller that overlooks the status sees an empty
  // string of length 0 and not old buffer contents.
  clearText(retText, bufferLength);
  if (retLength != nullptr) *retLength = 0;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS ConvertTextToTIMEDATE(const void* intlFormat, const TFMT* textFormat, char** ppText,
                             WORD maxLength, TIMEDATE* retTD) {
  Call call(__func__);
  call.ptr("intlFormat", intlFormat).ptr("textFormat", textFormat).ptr("ppText", ppText);
  // The text need not end in NUL within maxLength, so strnlen bounds the read: with a maxLength of
  // 5, "2024-01-01" is recorded as "2024-". Both pointer levels are checked before the text is
  // touched, and *ppText is not advanced.
  if (ppText != nullptr && *ppText != nullptr) call.text("text", *ppText, strnlen(*ppText, maxLength));
  call.arg("maxLength", maxLength).ptr("retTD", retTD);
  // Value-initialised, so the caller does not go on with a date left over from an earlier call.
  if (retTD != nullptr) *retTD = TIMEDATE{};
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

// ---- MIME (mime.cpp) -------------------------------------------------------------------

STATUS MIMEConvertCDParts(DHANDLE hNote, BOOL bCanonical, BOOL bIsMIME, CCHANDLE hCC) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("bCanonical", bCanonical).arg("bIsMIME", bIsMIME).ptr("hCC", hCC);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

BOOL MIMEEntityIsMultiPart(PMIMEENTITY pEntity) {
  Call call(__func__);
  call.ptr("pEntity", pEntity);
  call.begin();
  return FALSE;  // no call of this build hands out an entity
}

void MimeGetTypeInfoFromExt(const char* ext, char* typeBuf, WORD typeBufLen, char* subtypeBuf,
                            WORD subtypeBufLen, char* descrBuf, WORD descrBufLen) {
  Call call(__func__);
  call.text("ext", ext)
      .ptr("typeBuf", typeBuf).arg("typeBufLen", typeBufLen)
      .ptr("subtypeBuf", subtypeBuf).arg("subtypeBufLen", subtypeBufLen)
      .ptr("descrBuf", descrBuf).arg("descrBufLen", descrBufLen);
  // There is no status to return, so empty strings are the only sign that no type was found. Each
  // buffer is checked on its own, and any of them may be null or have length 0.
  clearText(typeBuf, typeBufLen);
  clearText(subtypeBuf, subtypeBufLen);
  clearText(descrBuf, descrBufLen);
  call.begin();
}

void MimeGetExtFromTypeInfo(const char* type, const char* subtype, char* extBuf, WORD extBufLen,
                            char* descrBuf, WORD descrBufLen) {
  Call call(__func__);
  call.text("type", type)
      .text("subtype", subtype)
      .ptr("extBuf", extBuf).arg("extBufLen", extBufLen)
      .ptr("descrBuf", descrBuf).arg("descrBufLen", descrBufLen);
  // As in the opposite lookup, the emptied buffers carry the whole answer, and the result of
  // begin() cannot reach the caller.
  clearText(extBuf, extBufLen);
  clearText(descrBuf, descrBufLen);
  call.begin();
}

// ---- ID files, keys and the vault (idfile.cpp, idfiles.cpp) ----------------------------

STATUS SECKFMOpen(KFHANDLE* phKFC, const char* pIDFileName, const char* pPassword, DWORD dwFlags,
                  DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.ptr("phKFC", phKFC)
      .text("pIDFileName", pIDFileName)
      .text("pPassword", masked(pPassword))
      .arg("dwFlags", dwFlags)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (phKFC != nullptr) *phKFC = nullptr;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS SECKFMClose(KFHANDLE* phKFC, DWORD dwFlags, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.ptr("phKFC", phKFC);
  // The handle is a pointer type, so its value is recorded as an integer beside the address that
  // holds it. It is read only when phKFC is not null, and it is left as the caller set it.
  if (phKFC != nullptr) call.arg("hKFC", reinterpret_cast<uintptr_t>(*phKFC));
  call.arg("dwFlags", dwFlags).arg("dwReservedFlags", dwReservedFlags).ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;  // nothing was opened that could be closed
}

STATUS SECKFMGetUserName(char* retUserName) {
  Call call(__func__);
  call.ptr("retUserName", retUserName);
  // The function takes no buffer length, so clearText cannot be used: a pointer that is not null
  // must have room for at least the terminating NUL.
  if (retUserName != nullptr) retUserName[0] = '\0';
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS SECidfGet(const char* pUserName, const char* pPassword, const char* pPutIDFileHere,
                 KFHANDLE* phKFC, const char* pServerName, DWORD dwReservedFlags,
                 WORD wReservedType, void* pReserved) {
  Call call(__func__);
  call.text("pUserName", pUserName)
      .text("pPassword", masked(pPassword))
      .text("pPutIDFileHere", pPutIDFileHere)
      .ptr("phKFC", phKFC)
      .text("pServerName", pServerName)
      .arg("dwReservedFlags", dwReservedFlags)
      .arg("wReservedType", wReservedType)
      .ptr("pReserved", pReserved);
  // The handle is cleared although no ID is fetched. pPutIDFileHere is only recorded, and no file
  // is created there.
  if (phKFC != nullptr) *phKFC = nullptr;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS SECidvResetUserPassword(const char* pServer, const char* pUserName, const char* pPassword,
                               WORD wDownloadCount, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.text("pServer", pServer)
      .text("pUserName", pUserName)
      .text("pPassword", masked(pPassword))
      .arg("wDownloadCount", wDownloadCount)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS SECExtractIdFileFromDB(DHANDLE hDB, const char* pProfileNoteName,
                              WORD wProfileNoteNameLength, const char* pUserName,
                              WORD wUserNameLength, const char* pPassword,
                              const char* pPutIDFileHere, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  // Both names come with explicit lengths and need no terminating NUL. A null name is recorded
  // with length 0, so nothing is read through it, while the length the caller passed is still
  // recorded as its own argument.
  call.handle("hDB", hDB)
      .text("pProfileNoteName", pProfileNoteName, pProfileNoteName ? wProfileNoteNameLength : 0)
      .arg("wProfileNoteNameLength", wProfileNoteNameLength)
      .text("pUserName", pUserName, pUserName ? wUserNameLength : 0)
      .arg("wUserNameLength", wUserNameLength)
      .text("pPassword", masked(pPassword))
      .text("pPutIDFileHere", pPutIDFileHere)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

// Test controls, not API calls: not recorded, as in the full build.
STATUS StandinMakeIdFile(const char*, const char*, const char*) { return ERR_NOT_SUPPORTED; }
STATUS StandinIdVaultDeposit(const char*, const char*) { return ERR_NOT_SUPPORTED; }

// ---- DXL export and import (dxl.cpp) ---------------------------------------------------
// No exporter or importer is ever handed out, so every handle a caller passes is unknown.

STATUS DXLCreateExporter(DXLEXPORTHANDLE* prethDXLExport) {
  Call call(__func__);
  call.ptr("prethDXLExport", prethDXLExport);
  // Zero is the value for no exporter. A caller that passes it on to the other functions gets the
  // same refusal from them, since none of them looks a handle up.
  if (prethDXLExport != nullptr) *prethDXLExport = 0;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

void DXLDeleteExporter(DXLEXPORTHANDLE hDXLExport) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport);
  // Deleting has nothing to release, whatever the handle is. The call still goes through begin()
  // so that it is recorded.
  call.begin();
}

STATUS DXLGetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                              void* retPropValue) {
  Call call(__func__);
  // What retPropValue points to depends on prop, so only the address is recorded and nothing is
  // read or written through it.
  call.handle("hDXLExport", hDXLExport).arg("prop", prop).ptr("retPropValue", retPropValue);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLSetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                              void* propValue) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).arg("prop", prop).ptr("propValue", propValue);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLExportNote(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hNote,
                     void* pExAction) {
  Call call(__func__);
  // The write callback is recorded as a pointer and never invoked, so a caller's output stays
  // empty. The same holds for the database, ACL and ID table exports below.
  call.handle("hDXLExport", hDXLExport)
      .ptr("pDXLWriteFunc", pDXLWriteFunc)
      .handle("hNote", hNote)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLExportDatabase(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                         void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport)
      .ptr("pDXLWriteFunc", pDXLWriteFunc)
      .handle("hDB", hDB)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLExportACL(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                    void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport)
      .ptr("pDXLWriteFunc", pDXLWriteFunc)
      .handle("hDB", hDB)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLExportIDTable(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                        DHANDLE hIDTable, void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport)
      .ptr("pDXLWriteFunc", pDXLWriteFunc)
      .handle("hDB", hDB)
      .handle("hIDTable", hIDTable)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

BOOL DXLExportWasErrorLogged(DXLEXPORTHANDLE hDXLExport) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport);
  call.begin();
  // FALSE also after an export that failed: the refusal is reported by status alone and leaves no
  // error log to fetch.
  return FALSE;
}

STATUS DXLCreateImporter(DXLIMPORTHANDLE* prethDXLImport) {
  Call call(__func__);
  call.ptr("prethDXLImport", prethDXLImport);
  if (prethDXLImport != nullptr) *prethDXLImport = 0;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

void DXLDeleteImporter(DXLIMPORTHANDLE hDXLImport) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport);
  call.begin();
}

STATUS DXLGetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                              void* retPropValue) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport).arg("prop", prop).ptr("retPropValue", retPropValue);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLSetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                              void* propValue) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport).arg("prop", prop).ptr("propValue", propValue);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS DXLImport(DXLIMPORTHANDLE hDXLImport, XML_READ_FUNCTION pDXLReaderFunc, DHANDLE hDB,
                 void* pImAction) {
  Call call(__func__);
  // The reader callback is never invoked, so the caller's input stream is not consumed and the
  // database is not touched.
  call.handle("hDXLImport", hDXLImport)
      .ptr("pDXLReaderFunc", pDXLReaderFunc)
      .handle("hDB", hDB)
      .ptr("pImAction", pImAction);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

BOOL DXLImportWasErrorLogged(DXLIMPORTHANDLE hDXLImport) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport);
  call.begin();
  return FALSE;
}

// ---- HTML conversion (html.cpp) --------------------------------------------------------
// The engine does not start and no converter is ever handed out.

STATUS HTMLProcessInitialize(void) {
  // Callers normally start the engine before anything else, so this status is where they learn
  // that HTML conversion is unavailable.
  Call call(__func__);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

void HTMLProcessTerminate(void) {
  Call call(__func__);
  call.begin();
}

STATUS HTMLCreateConverter(HTMLHANDLE* phHTML) {
  Call call(__func__);
  call.ptr("phHTML", phHTML);
  if (phHTML != nullptr) *phHTML = 0;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLDestroyConverter(HTMLHANDLE hHTML) {
  Call call(__func__);
  call.handle("hHTML", hHTML);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLSetHTMLOptions(HTMLHANDLE hHTML, const char* const* optionList) {
  Call call(__func__);
  // The option list is recorded by address only; its strings are not walked.
  call.handle("hHTML", hHTML).ptr("optionList", optionList);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLGetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void* pProperty) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("PropertyType", PropertyType).ptr("pProperty", pProperty);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLSetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void* pProperty) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("PropertyType", PropertyType).ptr("pProperty", pProperty);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLConvertNote(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, DWORD NumArgs,
                       HTMLAPI_URLArg* pArgs) {
  Call call(__func__);
  // NumArgs is recorded as given, without reading that many entries from pArgs, so the two need
  // not agree.
  call.handle("hHTML", hHTML)
      .handle("hDB", hDB)
      .handle("hNote", hNote)
      .arg("NumArgs", NumArgs)
      .ptr("pArgs", pArgs);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLConvertItem(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, const char* pszItemName) {
  Call call(__func__);
  call.handle("hHTML", hHTML).handle("hDB", hDB).handle("hNote", hNote).text("pszItemName", pszItemName);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLConvertElement(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, const char* pszItemName,
                          DWORD ItemIndex, DWORD Offset) {
  Call call(__func__);
  call.handle("hHTML", hHTML)
      .handle("hDB", hDB)
      .handle("hNote", hNote)
      .text("pszItemName", pszItemName)
      .arg("ItemIndex", ItemIndex)
      .arg("Offset", Offset);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLGetText(HTMLHANDLE hHTML, DWORD StartingOffset, DWORD* pTextLength, char* pText) {
  Call call(__func__);
  // The length and the buffer are recorded as addresses, and nothing behind them is read.
  call.handle("hHTML", hHTML).arg("StartingOffset", StartingOffset).ptr("pTextLength", pTextLength).ptr("pText", pText);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLGetReference(HTMLHANDLE hHTML, DWORD Index, DHANDLE* phRef) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("Index", Index).ptr("phRef", phRef);
  if (phRef != nullptr) *phRef = NULLHANDLE;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLLockAndFixupReference(DHANDLE hRef, HTMLAPIReference** ppRef) {
  Call call(__func__);
  call.handle("hRef", hRef).ptr("ppRef", ppRef);
  // Nothing is locked, so the caller has nothing to unlock afterwards. The null pointer keeps it
  // from following a reference left from an earlier call.
  if (ppRef != nullptr) *ppRef = nullptr;
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}

STATUS HTMLSetReferenceText(HTMLHANDLE hHTML, DWORD Index, const char* pszRefText) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("Index", Index).text("pszRefText", pszRefText);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_SUPPORTED;
}
