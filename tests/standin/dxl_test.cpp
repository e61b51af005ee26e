// DXL and HTML in the stand-in, through its C API: the XML form round-trips a database,
// export pieces have the size asked for, the importer refuses what is not its form, and
// the converter's text and references.
#include <notesapi/dxl.h>
#include <notesapi/html.h>
#include <notesapi/os.h>

#include <algorithm>
#include <string>

#include "store_support.h"

namespace standin_test {
namespace {

// What an export wrote: the joined text, and the length of each piece so that a test can check how
// it was divided.
struct Written {
  std::string text;
  std::vector<DWORD> pieces;
};

// The writer callback. `context` has to be the Written given to DXLExportDatabase; the bytes are
// copied at once, so nothing depends on the buffer after the call.
void collect(const BYTE* buffer, DWORD length, void* context) {
  auto* w = static_cast<Written*>(context);
  w->text.append(reinterpret_cast<const char*>(buffer), length);
  w->pieces.push_back(length);
}

// The input of one import and the position reached in it. `step` caps what a single call supplies,
// which lets a test split the XML at awkward places.
struct Reading {
  std::string text;
  size_t at = 0;
  DWORD step = 0xFFFFFFFF;
  DWORD lie = 0;  // answer this instead, once, when not 0
};

DWORD supply(BYTE* buffer, DWORD size, void* context) {
  auto* r = static_cast<Reading*>(context);
  if (r->lie != 0) return r->lie;
  // The least of the buffer size, the step and what is left. Ten bytes with a step of 3 are
  // supplied as 3, 3, 3 and 1; after that the answer is 0, the end of the input. The explicit
  // size_t is needed because the three values differ in type.
  const size_t n = std::min<size_t>({size, r->step, r->text.size() - r->at});
  std::memcpy(buffer, r->text.data() + r->at, n);
  r->at += n;
  return static_cast<DWORD>(n);
}

class DxlTest : public StoreTest {
 protected:
  // Exports with a new exporter and returns the XML. A `piece` of 0 leaves the exporter's own
  // piece size in place. The checks are EXPECTs because ASSERT cannot be used in a function that
  // returns a value.
  std::string exportDb(DHANDLE db, DWORD piece = 0, Written* out = nullptr) {
    DXLEXPORTHANDLE ex = 0;
    EXPECT_EQ(DXLCreateExporter(&ex), NOERROR);
    if (piece != 0) {
      EXPECT_EQ(DXLSetExporterProperty(ex, eDxlExportPieceSize, &piece), NOERROR);
    }
    Written w;
    EXPECT_EQ(DXLExportDatabase(ex, collect, db, &w), NOERROR);
    DXLDeleteExporter(ex);
    if (out != nullptr) *out = w;
    return w.text;
  }

  // The import's status and log.
  STATUS importText(const std::string& xml, std::string* log = nullptr, DWORD step = 0xFFFFFFFF) {
    DXLIMPORTHANDLE im = 0;
    EXPECT_EQ(DXLCreateImporter(&im), NOERROR);
    Reading r{xml, 0, step};
    STATUS s = DXLImport(im, supply, db_, &r);
    // Holds for every import made through this helper: an error is logged exactly when the status
    // is not NOERROR.
    EXPECT_EQ(DXLImportWasErrorLogged(im) != FALSE, s != NOERROR);
    if (log != nullptr) {
      DHANDLE h = NULLHANDLE;
      EXPECT_EQ(DXLGetImporterProperty(im, iDxlImportResultLog, &h), NOERROR);
      // Cleared first, so a null log handle gives the caller an empty string and not old text.
      log->clear();
      if (h != NULLHANDLE) {
        const DWORD size = OSMemGetSize(h);
        // The size of the block includes the closing zero byte, which is checked here and left out
        // of the copy below.
        EXPECT_EQ(static_cast<const char*>(OSLockObject(h))[size - 1], '\0');
        log->assign(static_cast<const char*>(OSLockObject(h)), size - 1);
        // OSLockObject was called twice above, once for the check and once for the copy, so two
        // unlocks are due before the block is freed. Freeing it is up to the caller of
        // DXLGetImporterProperty.
        OSUnlockObject(h);
        OSUnlockObject(h);
        OSMemFree(h);
      }
    }
    DXLDeleteImporter(im);
    return s;
  }
};

TEST_F(DxlTest, ADatabaseRoundTripsThroughItsXml) {
  // Characters that XML gives a meaning, the end marker of a CDATA section, and a CR before the
  // LF, which an XML parser would otherwise turn into a single LF.
  saveNote({{"Subject", "a < b & \"c\" ]]>"}, {"Body", "line\r\nnext"}});
  saveNote({{"Subject", "second"}});
  Written w;
  const std::string xml = exportDb(db_, 100, &w);
  // The last piece may be shorter and is left out. Writing i + 1 < size avoids the wrap-around
  // that size - 1 would have with no pieces at all.
  for (size_t i = 0; i + 1 < w.pieces.size(); ++i) EXPECT_EQ(w.pieces[i], 100u);
  EXPECT_NE(xml.find("&lt; b &amp;"), std::string::npos) << xml;
  EXPECT_NE(xml.find("&#13;"), std::string::npos) << "a CR survives parsing only as a reference";

  DHANDLE other = NULLHANDLE;
  ASSERT_EQ(NSFDbCreate("tests/dxl-copy.nsf", 0, TRUE), NOERROR);
  ASSERT_EQ(NSFDbOpen("tests/dxl-copy.nsf", &other), NOERROR);
  DXLIMPORTHANDLE im = 0;
  ASSERT_EQ(DXLCreateImporter(&im), NOERROR);
  // Three bytes at a time, so that tags and references such as &lt; are split between reads and
  // the importer has to join them.
  Reading r{xml, 0, 3};
  EXPECT_EQ(DXLImport(im, supply, other, &r), NOERROR);
  DXLDeleteImporter(im);
  // Exporting the copy gives the same XML: UNIDs, classes and items kept (note IDs are
  // the copy's own, here the same numbers).
  std::string again = exportDb(other);
  auto withoutSequence = [](std::string s) {
    // `sequence="` has 10 characters, so the search for the closing quote starts right after the
    // opening one. For sequence="7" at position 0 the quote is at 11 and 12 characters go. Each
    // pass removes one attribute, so the loop ends.
    for (size_t at; (at = s.find("sequence=\"")) != std::string::npos;) s.erase(at, s.find('"', at + 10) - at + 1);
    return s;
  };
  EXPECT_EQ(withoutSequence(xml), withoutSequence(again));
  EXPECT_EQ(NSFDbClose(other), NOERROR);
  EXPECT_EQ(NSFDbDelete("tests/dxl-copy.nsf"), NOERROR);
}

TEST_F(DxlTest, TheImporterRefusesWhatIsNotItsForm) {
  struct Case {
    const char* name;
    std::string xml;
    // A part of the message that has to appear in the import log, so each case is refused for its
    // own reason and not for some other.
    const char* logged;
  } cases[] = {
      {"doctype", "<!DOCTYPE database [<!ENTITY e \"x\">]><database/>", "DOCTYPE"},
      {"truncated", "<database><note><item name=\"A\"><text>x", "line 1"},
      {"bad number", "<database><note><item name=\"A\"><number>1e999</number></item></note></database>", "bad number"},
      {"bad unid", "<note unid=\"XYZ\"/>", "bad UNID"},
      {"unknown value", "<note><item name=\"A\"><blob/></item></note>", "unknown value"},
      {"nested", "<note><item name=\"A\"><text><b/></text></item></note>", "inside a value"},
      {"second root", "<note/><note/>", "line 1"},
  };
  for (const auto& c : cases) {
    std::string log;
    // The small step of 5 makes the importer recognise these errors across several reads.
    EXPECT_EQ(importText(c.xml, &log, 5), ERR_DXL_IMPORT) << c.name;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
  }
}

TEST_F(DxlTest, AReaderAnsweringMoreThanItsBufferIsAnInputError) {
  DXLIMPORTHANDLE im = 0;
  ASSERT_EQ(DXLCreateImporter(&im), NOERROR);
  // The reader claims 0x7FFFFFFF bytes without writing any. The importer has to compare the answer
  // with its buffer size before it uses it, or it would read far past the buffer.
  Reading r{"<database/>", 0, 0xFFFFFFFF, 0x7FFFFFFF};
  EXPECT_EQ(DXLImport(im, supply, db_, &r), ERR_DXL_IMPORT);
  DHANDLE h = NULLHANDLE;
  EXPECT_EQ(DXLGetImporterProperty(im, iDxlImportResultLog, &h), NOERROR);
  ASSERT_NE(h, NULLHANDLE);
  EXPECT_NE(std::string(static_cast<const char*>(OSLockObject(h))).find("for a buffer of"), std::string::npos);
  OSUnlockObject(h);
  OSMemFree(h);
  DXLDeleteImporter(im);
}

TEST_F(DxlTest, PropertiesAreCheckedAndCounted) {
  DXLEXPORTHANDLE ex = 0;
  ASSERT_EQ(DXLCreateExporter(&ex), NOERROR);
  EXPECT_EQ(openHandles()["dxlexporter"], 1);
  // The two values just outside the permitted range: zero, and one byte more than 16 MiB.
  DWORD zero = 0, big = 16u * 1024 * 1024 + 1;
  EXPECT_EQ(DXLSetExporterProperty(ex, eDxlExportPieceSize, &zero), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(DXLSetExporterProperty(ex, eDxlExportPieceSize, &big), ERR_INVALID_ARGUMENT);
  // An unknown property number has an error of its own, distinct from a bad value for a known
  // property.
  EXPECT_EQ(DXLGetExporterProperty(ex, 77, &zero), ERR_DXL_PROPERTY);
  EXPECT_EQ(DXLSetExporterProperty(ex, eDxlExportResultLog, &zero), ERR_PROPERTY_READ_ONLY);
  EXPECT_EQ(DXLGetExporterProperty(ex, eDxlExportPieceSize, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(DXLExportDatabase(ex, nullptr, db_, nullptr), ERR_INVALID_ARGUMENT);
  DXLDeleteExporter(ex);
  DXLDeleteExporter(ex);  // a second delete does nothing
  DWORD action = 4;
  DXLIMPORTHANDLE im = 0;
  ASSERT_EQ(DXLCreateImporter(&im), NOERROR);
  EXPECT_EQ(DXLSetImporterProperty(im, iDxlImportNoteAction, &action), ERR_INVALID_ARGUMENT);
  DXLDeleteImporter(im);
}

// Carries the exporter into its own writer callback. `inner` holds the result of the nested call;
// NOERROR means that none has been tried yet.
struct Reentry {
  DXLEXPORTHANDLE exporter;
  DHANDLE db;
  STATUS inner = NOERROR;
};

void reenter(const BYTE*, DWORD, void* context) {
  auto* r = static_cast<Reentry*>(context);
  DWORD size = 1;
  // Only the first piece tries the nested calls. Once `inner` holds an error, the later pieces of
  // the outer export pass through without another attempt.
  if (r->inner == NOERROR) {
    r->inner = DXLExportDatabase(r->exporter, reenter, r->db, r);
    // A nested export that succeeded is stored as 1, since NOERROR would read as not tried.
    if (r->inner == NOERROR) r->inner = 1;
    STATUS set = DXLSetExporterProperty(r->exporter, eDxlExportPieceSize, &size);
    // Changing a property must be refused as busy too. Any other answer replaces `inner` and makes
    // the test's final comparison fail.
    if (set != ERR_DXL_BUSY) r->inner = set;
  }
}

// A writer that calls back into its own exporter is refused, and the outer export goes on.
TEST_F(DxlTest, AWriterCannotReenterItsExporter) {
  saveNote({{"Subject", "x"}});
  Reentry r{0, db_};
  ASSERT_EQ(DXLCreateExporter(&r.exporter), NOERROR);
  EXPECT_EQ(DXLExportDatabase(r.exporter, reenter, db_, &r), NOERROR);
  EXPECT_EQ(r.inner, ERR_DXL_BUSY);
  DXLDeleteExporter(r.exporter);
}

TEST_F(DxlTest, ConvertersNeedTheEngineAndOwnTheirReferences) {
  HTMLHANDLE h = 0;
  EXPECT_EQ(HTMLCreateConverter(&h), ERR_HTML_NOT_INITIALIZED);
  ASSERT_EQ(HTMLProcessInitialize(), NOERROR);
  ASSERT_EQ(HTMLCreateConverter(&h), NOERROR);
  DHANDLE note = NULLHANDLE;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  // The tags are part of the item's plain text, so they have to come out escaped, while the
  // address in it becomes a link.
  const char* body = "<i>see http://a.test/#x</i>";
  ASSERT_EQ(NSFItemSetText(note, "Body", body, static_cast<WORD>(std::strlen(body))), NOERROR);
  // The item was stored as "Body"; finding it as "body" shows that the case of the name does not
  // matter.
  ASSERT_EQ(HTMLConvertItem(h, db_, note, "body"), NOERROR);
  DWORD length = 0;
  ASSERT_EQ(HTMLGetProperty(h, HTMLAPI_PROP_TEXTLENGTH, &length), NOERROR);
  std::string html(length, '\0');
  // Goes in as the room in the buffer and comes back as the number of bytes written.
  DWORD got = length;
  ASSERT_EQ(HTMLGetText(h, 0, &got, html.data()), NOERROR);
  EXPECT_EQ(got, length);
  EXPECT_NE(html.find("&lt;i&gt;see <a href=\"http://a.test/#x\">"), std::string::npos) << html;
  DHANDLE ref = NULLHANDLE;
  ASSERT_EQ(HTMLGetReference(h, 0, &ref), NOERROR);
  // The text holds one link, so index 0 is the only valid one.
  EXPECT_EQ(HTMLGetReference(h, 1, &ref), ERR_HTML_NO_REFERENCE);
  HTMLAPIReference* r = nullptr;
  ASSERT_EQ(HTMLLockAndFixupReference(ref, &r), NOERROR);
  EXPECT_STREQ(r->RefText, "http://a.test/#x");
  // The fragment is given without its #, while the reference text keeps it.
  EXPECT_STREQ(r->Fragment, "x");
  EXPECT_STREQ(r->Primary.Value.String, "http://a.test/#x");
  // Only the lock is given back. The reference block is not freed here, because it belongs to the
  // converter.
  OSUnlockObject(ref);
  HTMLProcessTerminate();  // a converter made inside lives on until destroyed
  EXPECT_EQ(openHandles()["htmlconverter"], 1);
  EXPECT_EQ(HTMLDestroyConverter(h), NOERROR);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

}  // namespace
}  // namespace standin_test
