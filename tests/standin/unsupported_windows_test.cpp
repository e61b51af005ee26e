// The Windows build of the stand-in without ICU, OpenSSL and libxml2: the functions of the families
// it leaves out answer ERR_NOT_SUPPORTED with their out-parameters zeroed, yet are
// recorded and take injected faults like every other function; the helpers other
// families lean on are reduced (UTC as the local zone, ASCII as the native set).
#include "support.h"

#include <notesapi/dxl.h>
#include <notesapi/html.h>
#include <notesapi/kfm.h>
#include <notesapi/mime.h>
#include <notesapi/nls.h>
#include <notesapi/timedate.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace standin_test;

// One table drives two tests, so each entry has to stand being called several times; the lambdas
// therefore set up their junk afresh on every call.
struct Unsupported {
  const char* function;
  std::function<STATUS()> call;  // zero-check included: answers 1 when an output was left as it was
};

// Not zero, so a text buffer filled with it cannot pass for an empty string.
constexpr char kJunk = '\x5A';

// Out-parameters start as junk, so a call that forgets to clear one is caught.
const Unsupported kUnsupported[] = {
    {"NLS_load_charset",
     [] {
       // A made-up non-null pointer that is only compared and not followed. The handle entries
       // below use the same pattern with 0x1234 or 0x5A5A.
       NLS_PINFO info = reinterpret_cast<NLS_PINFO>(0x1234);
       STATUS s = NLS_load_charset(NLS_CS_UTF8, &info);
       return info != nullptr ? STATUS{1} : s;
     }},
    {"NLS_unload_charset", [] { return NLS_unload_charset(nullptr); }},
    {"NLS_translate",
     [] {
       BYTE out[8];
       WORD size = sizeof out;
       STATUS s = NLS_translate(reinterpret_cast<const BYTE*>("abc"), 3, out, &size, 0, nullptr);
       // A leftover output replaces the status with 1, which is neither of the statuses the tests
       // expect, so one comparison checks both result and clearing. The size must drop from 8 to
       // 0; the bytes of `out` are not looked at.
       return size != 0 ? STATUS{1} : s;
     }},
    {"ConvertTIMEDATEToText",
     [] {
       TIMEDATE td{};
       // Gives the call a properly filled value, so that the refusal does not stem from its input.
       TimeConstant(TIMEDATE_MINIMUM, &td);
       char text[32];
       std::memset(text, kJunk, sizeof text);
       WORD length = 99;
       STATUS s = ConvertTIMEDATEToText(nullptr, nullptr, &td, text, sizeof text, &length);
       // The text must be empty by its first byte and the length 0; either one left as it was
       // fails the entry.
       return text[0] != '\0' || length != 0 ? STATUS{1} : s;
     }},
    {"ConvertTextToTIMEDATE",
     [] {
       char text[] = "2025-03-30 14:05:09";
       char* p = text;
       TIMEDATE td{{0xFFFFFFFFu, 0xFFFFFFFFu}};
       // The length leaves out the terminator, 19 bytes here. Only the two words of the value are
       // checked afterwards, not where `p` points.
       STATUS s = ConvertTextToTIMEDATE(nullptr, nullptr, &p, sizeof text - 1, &td);
       return td.Innards[0] != 0 || td.Innards[1] != 0 ? STATUS{1} : s;
     }},
    {"MIMEConvertCDParts", [] { return MIMEConvertCDParts(0, TRUE, TRUE, nullptr); }},
    {"SECKFMOpen",
     [] {
       KFHANDLE h = reinterpret_cast<KFHANDLE>(0x1234);
       STATUS s = SECKFMOpen(&h, "user.id", "secret", 0, 0, nullptr);
       return h != nullptr ? STATUS{1} : s;
     }},
    {"SECKFMClose",
     [] {
       // Already null, so there is nothing to detect and the status alone is the result.
       KFHANDLE h = nullptr;
       return SECKFMClose(&h, 0, 0, nullptr);
     }},
    {"SECKFMGetUserName",
     [] {
       char name[64];
       std::memset(name, kJunk, sizeof name);
       STATUS s = SECKFMGetUserName(name);
       return name[0] != '\0' ? STATUS{1} : s;
     }},
    {"SECidfGet",
     [] {
       KFHANDLE h = reinterpret_cast<KFHANDLE>(0x1234);
       STATUS s = SECidfGet("CN=Ann/O=Velkora", "secret", "ann.id", &h, nullptr, 0, 0, nullptr);
       return h != nullptr ? STATUS{1} : s;
     }},
    {"SECidvResetUserPassword",
     [] { return SECidvResetUserPassword(nullptr, "CN=Ann/O=Velkora", "new", 1, 0, nullptr); }},
    {"SECExtractIdFileFromDB",
     [] { return SECExtractIdFileFromDB(0, "p", 1, "u", 1, "secret", "out.id", 0, nullptr); }},
    {"DXLCreateExporter",
     [] {
       DXLEXPORTHANDLE h = 0x5A5A;
       STATUS s = DXLCreateExporter(&h);
       return h != 0 ? STATUS{1} : s;
     }},
    {"DXLGetExporterProperty",
     [] {
       // Starts at zero, so clearing would not show; this entry checks only the status. The handle
       // is an invented number, as no exporter can be created here to supply a real one.
       DWORD v = 0;
       return DXLGetExporterProperty(0x80000001, eDxlExportResultLog, &v);
     }},
    {"DXLSetExporterProperty",
     [] {
       DWORD v = 1;
       return DXLSetExporterProperty(0x80000001, eDxlExportResultLog, &v);
     }},
    {"DXLExportNote", [] { return DXLExportNote(0x80000001, nullptr, 0x80000002, nullptr); }},
    {"DXLExportDatabase", [] { return DXLExportDatabase(0x80000001, nullptr, 0x80000002, nullptr); }},
    {"DXLExportACL", [] { return DXLExportACL(0x80000001, nullptr, 0x80000002, nullptr); }},
    {"DXLExportIDTable",
     [] { return DXLExportIDTable(0x80000001, nullptr, 0x80000002, 0x80000003, nullptr); }},
    {"DXLCreateImporter",
     [] {
       DXLIMPORTHANDLE h = 0x5A5A;
       STATUS s = DXLCreateImporter(&h);
       return h != 0 ? STATUS{1} : s;
     }},
    {"DXLGetImporterProperty",
     [] {
       DWORD v = 0;
       return DXLGetImporterProperty(0x80000001, iDxlImportResultLog, &v);
     }},
    {"DXLSetImporterProperty",
     [] {
       DWORD v = 1;
       return DXLSetImporterProperty(0x80000001, iDxlImportResultLog, &v);
     }},
    {"DXLImport", [] { return DXLImport(0x80000001, nullptr, 0x80000002, nullptr); }},
    {"HTMLProcessInitialize", [] { return HTMLProcessInitialize(); }},
    {"HTMLCreateConverter",
     [] {
       HTMLHANDLE h = 0x5A5A;
       STATUS s = HTMLCreateConverter(&h);
       return h != 0 ? STATUS{1} : s;
     }},
    {"HTMLDestroyConverter", [] { return HTMLDestroyConverter(0x80000001); }},
    {"HTMLSetHTMLOptions",
     [] {
       // The list ends with a null pointer, which marks its end in place of a count.
       const char* options[] = {"FieldChoiceSeparator=;", nullptr};
       return HTMLSetHTMLOptions(0x80000001, options);
     }},
    {"HTMLGetProperty",
     [] {
       DWORD v = 0;
       return HTMLGetProperty(0x80000001, 0, &v);
     }},
    {"HTMLSetProperty",
     [] {
       DWORD v = 0;
       return HTMLSetProperty(0x80000001, 0, &v);
     }},
    {"HTMLConvertNote", [] { return HTMLConvertNote(0x80000001, 0x80000002, 0x80000003, 0, nullptr); }},
    {"HTMLConvertItem", [] { return HTMLConvertItem(0x80000001, 0x80000002, 0x80000003, "Body"); }},
    {"HTMLConvertElement",
     [] { return HTMLConvertElement(0x80000001, 0x80000002, 0x80000003, "Body", 0, 0); }},
    {"HTMLGetText",
     [] {
       // Length and text are not checked afterwards, only the status.
       DWORD length = 4;
       char text[4];
       return HTMLGetText(0x80000001, 0, &length, text);
     }},
    {"HTMLGetReference",
     [] {
       DHANDLE h = 0x5A5A;
       STATUS s = HTMLGetReference(0x80000001, 0, &h);
       return h != NULLHANDLE ? STATUS{1} : s;
     }},
    {"HTMLLockAndFixupReference",
     [] {
       // The out-parameter is itself a pointer, so the junk address has to be replaced by null.
       HTMLAPIReference* ref = reinterpret_cast<HTMLAPIReference*>(0x1234);
       STATUS s = HTMLLockAndFixupReference(0x80000001, &ref);
       return ref != nullptr ? STATUS{1} : s;
     }},
    {"HTMLSetReferenceText", [] { return HTMLSetReferenceText(0x80000001, 0, "x"); }},
};

class UnsupportedTest : public Started {};

// Each entry answers its call's status only if the outputs it checks were cleared. A trace with
// the function's name tells which entry failed, since the comparison sits in a loop.
TEST_F(UnsupportedTest, EachAnswersNotSupportedWithItsOutputsCleared) {
  for (const auto& u : kUnsupported) {
    SCOPED_TRACE(u.function);
    EXPECT_EQ(u.call(), ERR_NOT_SUPPORTED);
  }
  EXPECT_EQ(StandinMakeIdFile("ann.id", "CN=Ann/O=Velkora", "secret"), ERR_NOT_SUPPORTED);
  EXPECT_EQ(StandinIdVaultDeposit("ann.id", "secret"), ERR_NOT_SUPPORTED);
}

// The same lambdas run under an injected fault, so entries that check outputs demand that these
// are cleared on that path too; otherwise they would answer 1 instead of the injected status.
TEST_F(UnsupportedTest, EachIsRecordedAndTakesInjectedFaults) {
  // Switched on before the loop, as the counts and the look into the record below depend on it.
  StandinRecord(TRUE);
  for (const auto& u : kUnsupported) {
    SCOPED_TRACE(u.function);
    // Counting from the current value makes the check independent of earlier calls. The faulted
    // call counts as well as the ordinary one, hence plus two.
    const size_t before = StandinCallCount(u.function);
    StandinFail(u.function, 1, ERR_INSUFFICIENT_MEMORY);
    EXPECT_EQ(u.call(), ERR_INSUFFICIENT_MEMORY);
    EXPECT_EQ(u.call(), ERR_NOT_SUPPORTED);  // the fault was for one call only
    EXPECT_EQ(StandinCallCount(u.function), before + 2);
  }
  // Passwords stay out of the record here too.
  EXPECT_EQ(calls("SECKFMOpen").find("secret"), std::string::npos);
}

// These functions return no status that could say "not supported", so they answer with null, FALSE
// or empty texts.
TEST_F(UnsupportedTest, OthersAnswerTheirNeutralValue) {
  EXPECT_EQ(OSGetLMBCSCLS(), nullptr);
  EXPECT_EQ(OSGetNativeCLS(), nullptr);
  EXPECT_FALSE(MIMEEntityIsMultiPart(nullptr));
  EXPECT_FALSE(DXLExportWasErrorLogged(0x80000001));
  EXPECT_FALSE(DXLImportWasErrorLogged(0x80000001));
  DXLDeleteExporter(0x80000001);  // unknown handles: nothing to do, nothing to crash on
  DXLDeleteImporter(0x80000001);
  HTMLProcessTerminate();
  char type[16], subtype[16], descr[16], ext[16];
  std::memset(type, kJunk, sizeof type);
  std::memset(subtype, kJunk, sizeof subtype);
  std::memset(descr, kJunk, sizeof descr);
  std::memset(ext, kJunk, sizeof ext);
  MimeGetTypeInfoFromExt("txt", type, sizeof type, subtype, sizeof subtype, descr, sizeof descr);
  // Joined, the three are empty only if each one is, so a single comparison covers them all.
  EXPECT_EQ(std::string(type) + std::string(subtype) + std::string(descr), "");
  // Filled with junk again because the call before has emptied it; without this the next check
  // could not tell whether the second call clears it.
  std::memset(descr, kJunk, sizeof descr);
  MimeGetExtFromTypeInfo("text", "plain", ext, sizeof ext, descr, sizeof descr);
  EXPECT_EQ(std::string(ext) + std::string(descr), "");
}

TEST_F(UnsupportedTest, NotSupportedHasItsOwnText) {
  char text[128];
  // The answer is a length, and the string is built from it rather than from a terminator.
  WORD n = OSLoadString(nullptr, ERR_NOT_SUPPORTED, text, sizeof text - 1);
  EXPECT_EQ(std::string(text, n), "This function is not supported on this platform");
}

// ---- Reduced helpers ----------------------------------------------------------------------

TEST_F(UnsupportedTest, NativeCharacterSetIsAscii) {
  // `mode` gives the direction and `room` the bytes offered for the output; `out` is what must
  // come back, empty when the input is refused as a whole.
  struct Case {
    WORD mode;
    std::string in;
    WORD room;
    std::string out;
  };
  // The control byte 0x01 travels as the pair 0x0F and '!', its code plus 0x20. With room for 2,
  // "a" fits but the pair would need bytes 2 and 3, so it is dropped whole. A character outside
  // ASCII empties the entire result, the readable "caf" included, in both directions.
  const Case cases[] = {
      {OS_TRANSLATE_NATIVE_TO_LMBCS, "plain text", 32, "plain text"},
      {OS_TRANSLATE_NATIVE_TO_LMBCS, "a\x01z", 32, "a\x0F!z"},  // a control behind its group byte
      {OS_TRANSLATE_NATIVE_TO_LMBCS, "a\x01z", 2, "a"},         // never half a character
      {OS_TRANSLATE_NATIVE_TO_LMBCS, "caf\xC3\xA9", 32, ""},    // outside ASCII: nothing
      {OS_TRANSLATE_LMBCS_TO_NATIVE, "a\x0F!z", 32, "a\x01z"},
      {OS_TRANSLATE_LMBCS_TO_NATIVE, "abcdef", 4, "abcd"},
      {OS_TRANSLATE_LMBCS_TO_NATIVE, "caf\x10\x82", 32, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    char out[64];
    // Junk behind the result keeps a wrong count from going unnoticed, since the string is cut by
    // the returned length.
    std::memset(out, kJunk, sizeof out);
    WORD n = OSTranslate(c.mode, c.in.data(), static_cast<WORD>(c.in.size()), out, c.room);
    EXPECT_EQ(std::string(out, n), c.out);
  }
}

TEST_F(UnsupportedTest, EnvironmentValueIsCutBetweenCharacters) {
  StandinSetSetting("Greeting", "ab\x0F!cd");
  char value[8];
  // The limit does not include the terminator. With 3 the group byte alone would still fit, so the
  // value stops at "ab"; with 4 the whole pair fits and the terminator takes a fifth byte. A
  // shortened value still answers TRUE.
  ASSERT_TRUE(OSGetEnvironmentString("Greeting", value, 3));
  EXPECT_STREQ(value, "ab");  // not the group byte without its character
  ASSERT_TRUE(OSGetEnvironmentString("Greeting", value, 4));
  EXPECT_STREQ(value, "ab\x0F!");
}

TEST_F(UnsupportedTest, LocalZoneIsUtcWhateverTheSetting) {
  // New York is behind UTC all year, so a zone of 0 shows in any season that the setting had no
  // effect.
  StandinSetSetting("StandinTimeZone", "America/New_York");
  // Junk that differs from the expected zeros, so outputs left unwritten fail the checks.
  int zone = 99, dst = 99;
  OSCurrentTimeZone(&zone, &dst);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(dst, 0);
  const std::string log = readText([](char* b, size_t n) { return StandinLog(b, n); });
  // The setting is not dropped silently: the log must name the zone that was refused.
  EXPECT_NE(log.find("\"America/New_York\" is not supported"), std::string::npos) << log;
}

}  // namespace
