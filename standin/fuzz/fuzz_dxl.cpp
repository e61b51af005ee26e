// libFuzzer target of the DXL importer: any bytes pulled through a read routine in pieces
// of a size the input chooses. The import must answer a status (an error always logged),
// never crash or leave a handle open; and whatever it stored must export, import into a
// fresh database and export again to the same XML, sequence numbers restarted.
#include <notesapi/dxl.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>
#include <notesapi/standin_control.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at;
  size_t step;
};

DWORD supply(BYTE* buffer, DWORD room, void* context) {
  auto* in = static_cast<Input*>(context);
  const size_t n = std::min({static_cast<size_t>(room), in->step, in->size - in->at});
  std::memcpy(buffer, in->data + in->at, n);
  in->at += n;
  return static_cast<DWORD>(n);
}

void collect(const BYTE* buffer, DWORD length, void* context) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(buffer), length);
}

DHANDLE freshDatabase(const char* path) {
  check(NSFDbCreate(path, 0, TRUE) == NOERROR);
  DHANDLE db = NULLHANDLE;
  check(NSFDbOpen(path, &db) == NOERROR);
  return db;
}

void dropDatabase(DHANDLE db, const char* path) {
  check(NSFDbClose(db) == NOERROR);
  check(NSFDbDelete(path) == NOERROR);
}

std::string exportOf(DHANDLE db) {
  DXLEXPORTHANDLE ex = 0;
  check(DXLCreateExporter(&ex) == NOERROR);
  std::string xml;
  check(DXLExportDatabase(ex, collect, db, &xml) == NOERROR);
  DXLDeleteExporter(ex);
  return xml;
}

// The export a fresh import of `xml` gives back: every note there is new, at sequence 1,
// where the first import may have replaced a note and moved its sequence on. The note tags
// are the exporter's own ('<' in a text is always escaped).
std::string asFreshlyImported(std::string xml) {
  const std::string tag = "<note ", sequence = " sequence=\"";
  for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
    const size_t s = xml.find(sequence, at);
    if (s == std::string::npos || s > xml.find('>', at)) continue;
    const size_t digits = s + sequence.size();
    xml.replace(digits, xml.find('"', digits) - digits, "1");
  }
  return xml;
}

// The import's status; the importer's log must say whether it failed.
STATUS importInto(DHANDLE db, const uint8_t* data, size_t size, size_t step, DWORD action) {
  DXLIMPORTHANDLE im = 0;
  check(DXLCreateImporter(&im) == NOERROR);
  check(DXLSetImporterProperty(im, iDxlImportNoteAction, &action) == NOERROR);
  Input in{data, size, 0, step};
  const STATUS s = DXLImport(im, supply, db, &in);
  check((DXLImportWasErrorLogged(im) != FALSE) == (s != NOERROR));
  DXLDeleteImporter(im);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = NotesInit() == NOERROR;
  check(started);
  if (size < 1) return 0;
  // The first byte: the piece size (1 to 64, or everything at once) and the note action.
  const size_t step = data[0] % 65 == 0 ? size : data[0] % 65;
  const DWORD action = 1 + data[0] % 3;
  DHANDLE a = freshDatabase("fuzz/dxl-a.nsf");
  const STATUS s = importInto(a, data + 1, size - 1, step, action);
  check(s == NOERROR || s == ERR_DXL_IMPORT);
  const std::string first = exportOf(a);
  DHANDLE b = freshDatabase("fuzz/dxl-b.nsf");
  check(importInto(b, reinterpret_cast<const uint8_t*>(first.data()), first.size(), 4096,
                   DXLIMPORT_CREATE) == NOERROR);
  check(exportOf(b) == asFreshlyImported(first));
  dropDatabase(b, "fuzz/dxl-b.nsf");
  dropDatabase(a, "fuzz/dxl-a.nsf");
  char open[256];
  check(StandinOpenHandles(open, sizeof open) == 0);
  return 0;
}
