// DXL export and import over the document store, through libxml2: its text writer for
// export (the XML goes to the caller's writer routine in pieces of a fixed size) and its
// streaming reader for import (the XML is pulled from the caller's reader routine and
// each note is stored as soon as its element closes). The XML form is the stand-in's own
// (docs/standin.md, "DXL export and import").
#include "nsf_store.h"
#include "xml_text.h"

#include <notesapi/dxl.h>
#include <notesapi/standin_control.h>

#include <libxml/xmlIO.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

// Upper bound that DXLSetExporterProperty accepts. PieceSink holds an unfinished piece in memory,
// so this also bounds what stays buffered between writes.
constexpr DWORD kMaxPieceSize = 16u * 1024u * 1024u;
// Counted in bytes of the converted LMBCS name, not in characters of the XML attribute.
constexpr size_t kMaxItemName = 255;

// Both kinds log what went wrong; the log is replaced at the start of each call.
struct Exporter {
  // Leaves out the unid, noteid and sequence attributes. A note exported this way has no UNID to
  // match on, so an import gives it a fresh identity.
  bool omitNoteInfo = false;
  // Read once when an export starts. The setter keeps it between 1 and kMaxPieceSize.
  DWORD pieceSize = DXL_PIECE_SIZE_DEFAULT;
  // Holds one line per note that an ID table names but the database lacks. If it is not empty at
  // the end, the export answers ERR_DXL_EXPORT although the output was delivered.
  std::string log;
  // Claimed by InCall for one export. The property setter refuses to change anything while it is
  // set.
  std::atomic<bool> busy{false};
};

struct Importer {
  // Decides what commit() does with a note whose UNID the database already has.
  DWORD noteAction = DXLIMPORT_CREATE;
  std::vector<NOTEID> imported;  // created or replaced by the last import
  std::string log;
  std::atomic<bool> busy{false};
};

using ExporterPtr = std::shared_ptr<Exporter>;
using ImporterPtr = std::shared_ptr<Importer>;

// The table is allocated on first use and never deleted, so a call arriving while static
// destructors run still finds it alive.
HandleTable<ExporterPtr>& exporters() {
  static auto* table = new HandleTable<ExporterPtr>("dxlexporter");
  return *table;
}

HandleTable<ImporterPtr>& importers() {
  static auto* table = new HandleTable<ImporterPtr>("dxlimporter");
  return *table;
}

// Copies the shared pointer out of the table, so the object outlives a delete of its handle during
// the call, for instance from inside a writer routine. The answer is empty when the handle is not
// found.
template <class T>
std::shared_ptr<T> lookup(HandleTable<std::shared_ptr<T>>& table, DHANDLE h) {
  std::shared_ptr<T> found;
  table.with(h, [&](std::shared_ptr<T>& p) { found = p; });
  return found;
}

// Marks an exporter or importer as in a call for the length of one; a writer or reader
// routine that calls back into the same one is refused rather than let it change the
// state under the running call.
template <class T>
class InCall {
 public:
  explicit InCall(std::shared_ptr<T> p) : p_(std::move(p)) {
    bool idle = false;
    // The exchange succeeds for one caller at a time. The loser drops its pointer, so ok() is
    // false and its destructor leaves the winner's flag alone.
    if (!p_->busy.compare_exchange_strong(idle, true)) p_.reset();
  }
  ~InCall() {
    if (p_) p_->busy = false;
  }
  bool ok() const { return p_ != nullptr; }
  T* operator->() const { return p_.get(); }
  T& get() const { return *p_; }

 private:
  std::shared_ptr<T> p_;
};

// Always eight digits, padded with zeros, because parseHex32 reads fixed offsets. The buffer is
// those eight plus the terminator.
std::string hex32(DWORD v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// 32 digits: the file half, then the note half, each with Innards[1] ahead of Innards[0].
// ImportRun::note() reads the four words back at offsets 0, 8, 16 and 24, so the two must change
// together.
std::string unidText(const TIMEDATE& file, const TIMEDATE& note) {
  return hex32(file.Innards[1]) + hex32(file.Innards[0]) + hex32(note.Innards[1]) +
         hex32(note.Innards[0]);
}

// Reads exactly eight digits of either case starting at `at`. `out` is written only on success.
bool parseHex32(const std::string& text, size_t at, DWORD& out) {
  if (at + 8 > text.size()) return false;
  DWORD v = 0;
  for (size_t i = at; i < at + 8; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    // Each digit shifts the earlier ones up by four bits: for "0000001F" the value is 1 after the
    // seventh digit and (1 << 4) | 15 = 31 after the last.
    v = (v << 4) | static_cast<DWORD>(d);
  }
  out = v;
  return true;
}

// ---------------------------------------------------------------------------------------
// Export.

// Collects libxml2's output and hands it to the writer routine in pieces of exactly
// pieceSize bytes (the last one shorter). The routine runs with no lock held.
class PieceSink {
 public:
  PieceSink(XML_WRITE_FUNCTION routine, void* action, DWORD pieceSize)
      : routine_(routine), action_(action), pieceSize_(pieceSize) {}

  // libxml2's output callback. With a piece size of 4, 3 bytes pending and 7 arriving, the 10
  // bytes go out as two pieces of 4, and 2 bytes stay for the next write.
  static int write(void* context, const char* data, int length) {
    auto* self = static_cast<PieceSink*>(context);
    self->pending_.append(data, static_cast<size_t>(length));
    size_t at = 0;
    while (self->pending_.size() - at >= self->pieceSize_) {
      self->emit(self->pending_.data() + at, self->pieceSize_);
      at += self->pieceSize_;
    }
    // Sent bytes are removed once after the loop, so the pointers passed to emit() stay valid
    // while it runs and the remainder moves only once.
    self->pending_.erase(0, at);
    return length;
  }
  // The sink belongs to runExport, so there is nothing to release here. The last short piece is
  // left to finish().
  static int close(void*) { return 0; }

  // Sends the remainder as the last piece. It must run after libxml2 has flushed, or bytes still
  // in libxml2's buffer would arrive after the short piece.
  void finish() {
    if (!pending_.empty()) emit(pending_.data(), pending_.size());
    pending_.clear();
  }

 private:
  // `data` points into pending_, which changes after the call, so the routine must copy what it
  // wants to keep.
  void emit(const char* data, size_t n) {
    routine_(reinterpret_cast<const BYTE*>(data), static_cast<DWORD>(n), action_);
  }
  XML_WRITE_FUNCTION routine_;
  void* action_;
  size_t pieceSize_;
  std::string pending_;
};

// A text writer over a PieceSink; every write answers whether libxml2 took it.
class XmlOut {
 public:
  // ok_ turns true only when the document start has been written. After a failure writer_ may be
  // null, so callers test ok() before writing.
  explicit XmlOut(PieceSink& sink) {
    xmlReady();
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(PieceSink::write, PieceSink::close, &sink, nullptr);
    if (out == nullptr) return;
    writer_ = xmlNewTextWriter(out);  // owns `out` from here on
    if (writer_ == nullptr) {
      // No writer exists to own the buffer, so it is closed here.
      xmlOutputBufferClose(out);
      return;
    }
    // The indentation adds white space between elements. The import loops pass over it, as they
    // act on element and text nodes and not on white-space nodes.
    xmlTextWriterSetIndent(writer_, 1);
    xmlTextWriterSetIndentString(writer_, BAD_CAST "  ");
    ok_ = xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr) >= 0;
  }
  ~XmlOut() {
    // Freeing the writer also closes its output buffer, which can still write into the sink. The
    // sink must therefore outlive this object.
    if (writer_ != nullptr) xmlFreeTextWriter(writer_);
  }
  // A copy would free the same writer twice.
  XmlOut(const XmlOut&) = delete;
  XmlOut& operator=(const XmlOut&) = delete;

  bool ok() const { return ok_; }
  void start(const char* name) { check(xmlTextWriterStartElement(writer_, BAD_CAST name)); }
  void end() { check(xmlTextWriterEndElement(writer_)); }
  void attr(const char* name, const std::string& value) {
    check(xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST value.c_str()));
  }
  void text(const std::string& value) {
    // With nothing written, the element closes as an empty tag, which ImportRun::content() reads
    // back as an empty string.
    if (!value.empty()) check(xmlTextWriterWriteString(writer_, BAD_CAST value.c_str()));
  }
  // Ends the document and flushes libxml2's buffer into the sink.
  bool finish() {
    check(xmlTextWriterEndDocument(writer_));
    check(xmlTextWriterFlush(writer_));
    return ok_;
  }

 private:
  // A failure sticks: later successes do not clear it. That lets the write functions ignore single
  // results and leave the verdict to finish().
  void check(int result) {
    if (ok_ && result < 0) ok_ = false;
  }
  xmlTextWriterPtr writer_ = nullptr;
  bool ok_ = false;
};

// An LMBCS text as element content: UTF-8 when XML carries it unchanged, else base64.
void writeText(XmlOut& out, const char* element, const std::string& lmbcs) {
  std::string utf8;
  out.start(element);
  if (xmlSafeText(lmbcs, utf8)) {
    out.text(utf8);
  } else {
    // The attribute has to be written before any text, since text closes the start tag.
    out.attr("encoding", "base64");
    out.text(toBase64(lmbcs));
  }
  out.end();
}

// The form for types without an element of their own and for values whose bytes do not fit their
// type. The type number and the exact bytes are kept, so readValue() can restore both.
void writeRaw(XmlOut& out, WORD type, const std::string& data) {
  out.start("raw");
  out.attr("type", std::to_string(type));
  out.text(toBase64(data));
  out.end();
}

void writeItem(XmlOut& out, const store::Item& item) {
  out.start("item");
  std::string name;
  // A name that XML cannot carry unchanged goes out as base64 of its LMBCS bytes, under another
  // attribute so that the reader knows which conversion to apply.
  if (xmlSafeText(item.name, name) && !name.empty())
    out.attr("name", name);
  else
    out.attr("name64", toBase64(item.name));
  if (item.flags != 0) out.attr("flags", std::to_string(item.flags));
  switch (item.type) {
    case TYPE_TEXT:
      writeText(out, "text", item.data);
      break;
    case TYPE_TEXT_LIST: {
      std::vector<std::string> entries;
      // Bytes that do not parse as a list are kept as a raw value instead of being dropped or
      // failing the export.
      if (!store::parseTextList(item.data, entries)) {
        writeRaw(out, item.type, item.data);
        break;
      }
      out.start("textlist");
      for (const auto& e : entries) writeText(out, "text", e);
      out.end();
      break;
    }
    case TYPE_NUMBER: {
      double v;
      // The size is checked before the copy below, which always takes the full width of a double.
      // The date-time case does the same.
      if (item.data.size() != sizeof v) {
        writeRaw(out, item.type, item.data);
        break;
      }
      std::memcpy(&v, item.data.data(), sizeof v);
      out.start("number");
      if (std::isfinite(v)) {
        char buf[64];
        // to_chars writes no terminator, so r.ptr marks the end of the text. It also ignores the
        // locale, as from_chars does on import.
        auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest that reads back equal
        out.text(std::string(buf, r.ptr));
      } else {  // NaN payloads and the infinities keep their exact bits
        out.attr("encoding", "base64");
        out.text(toBase64(item.data));
      }
      out.end();
      break;
    }
    case TYPE_TIME: {
      if (item.data.size() != sizeof(TIMEDATE)) {
        writeRaw(out, item.type, item.data);
        break;
      }
      TIMEDATE t;
      std::memcpy(&t, item.data.data(), sizeof t);
      out.start("datetime");
      // Sixteen digits, Innards[1] first, the order in which readValue() parses them.
      out.text(hex32(t.Innards[1]) + hex32(t.Innards[0]));
      out.end();
      break;
    }
    default:
      writeRaw(out, item.type, item.data);
  }
  out.end();
}

// Of these attributes the import reads class and unid. The noteid and sequence values are not
// taken over.
void writeNote(XmlOut& out, const store::Note& note, bool omitNoteInfo) {
  out.start("note");
  out.attr("class", std::to_string(note.noteClass));
  if (!omitNoteInfo) {
    out.attr("unid", unidText(note.oid.File, note.oid.Note));
    out.attr("noteid", std::to_string(note.id));
    out.attr("sequence", std::to_string(note.oid.Sequence));
  }
  for (const auto& item : note.items) writeItem(out, item);
  out.end();
}

// Two digits for each byte of the mask, in array order, so the text has a fixed length and leading
// zeros are kept.
std::string privilegesText(const ACL_PRIVILEGES& p) {
  std::string s;
  for (BYTE b : p.BitMask) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", b);
    s += buf;
  }
  return s;
}

// An import accepts an <acl> root but skips its content, so importing this output leaves the
// database's ACL as it is.
void writeAcl(XmlOut& out, const AclList& acl) {
  out.start("acl");
  out.attr("flags", std::to_string(acl.flags));
  std::string utf8;
  if (!acl.adminServer.empty() && xmlSafeText(acl.adminServer, utf8)) out.attr("adminserver", utf8);
  for (size_t i = 0; i < acl.privNames.size(); ++i) {
    // The number written is the slot's index, so unused slots can be left out: with names only in
    // slots 0 and 2, the elements carry the numbers 0 and 2.
    if (acl.privNames[i].empty()) continue;
    out.start("privilege");
    out.attr("number", std::to_string(i));
    if (xmlSafeText(acl.privNames[i], utf8)) out.attr("name", utf8);
    out.end();
  }
  for (const auto& e : acl.entries) {
    out.start("entry");
    if (xmlSafeText(e.name, utf8))
      out.attr("name", utf8);
    else
      out.attr("name64", toBase64(e.name));
    out.attr("level", std::to_string(e.level));
    out.attr("flags", std::to_string(e.flags));
    out.attr("privileges", privilegesText(e.privileges));
    out.end();
  }
  out.end();
}

// What an export call writes, told as a root element and a body. `body` copies each
// piece it needs out of the store under the store mutex and writes it after releasing it.
template <class Body>
STATUS runExport(DHANDLE hExporter, XML_WRITE_FUNCTION routine, void* action, Body&& body) {
  ExporterPtr found = lookup(exporters(), hExporter);
  if (!found) return ERR_INVALID_HANDLE;
  if (routine == nullptr) return ERR_INVALID_ARGUMENT;
  InCall<Exporter> exporter(found);
  if (!exporter.ok()) return ERR_DXL_BUSY;
  // Cleared only after the exporter has been claimed. A nested call that is refused as busy must
  // not wipe the log of the running one.
  exporter->log.clear();
  PieceSink sink(routine, action, exporter->pieceSize);
  STATUS s = NOERROR;
  {
    // This scope destroys the writer before sink.finish() runs, so nothing from libxml2 can follow
    // the last piece.
    XmlOut out(sink);
    if (!out.ok()) return ERR_INSUFFICIENT_MEMORY;
    s = body(out, exporter.get());
    // Returning here skips sink.finish(). Pieces already delivered cannot be taken back, but the
    // remainder is not sent as if the document were complete.
    if (s != NOERROR) return s;
    if (!out.finish()) return ERR_INSUFFICIENT_MEMORY;
  }
  sink.finish();
  // Missing notes do not stop an export. The caller gets the whole document first and then the
  // error status, with the details in the log.
  return exporter->log.empty() ? NOERROR : ERR_DXL_EXPORT;
}

// ---------------------------------------------------------------------------------------
// Import.

// The reader routine behind libxml2's input: it fills libxml2's own buffer. An answer
// beyond the buffer is refused as an input error, never trusted.
struct Source {
  XML_READ_FUNCTION routine;
  void* action;
  // Set when the routine's answer was refused. It replaces libxml2's own message, which would only
  // tell of a failed read.
  std::string problem;

  static int read(void* context, char* buffer, int length) {
    auto* self = static_cast<Source*>(context);
    if (length <= 0) return 0;
    const DWORD n = self->routine(reinterpret_cast<BYTE*>(buffer), static_cast<DWORD>(length),
                                  self->action);
    // Returning the count would make libxml2 read past the end of its buffer. -1 stops the parse
    // instead.
    if (n > static_cast<DWORD>(length)) {
      self->problem = "the reader answered " + std::to_string(n) + " bytes for a buffer of " +
                      std::to_string(length);
      return -1;
    }
    return static_cast<int>(n);
  }
  static int close(void*) { return 0; }
};

// A pull parser in which each method starts with the reader on an element's start and, on success,
// leaves it on that element's end, or on the same node if the element is empty. False means stop,
// and callers pass it straight up. An object serves one run.
class ImportRun {
 public:
  ImportRun(Importer& importer, DHANDLE hDB, Source& source)
      : importer_(importer), hDB_(hDB), source_(source) {}

  STATUS run() {
    xmlReady();
    // No network, no entity substitution, no DTD loading or defaulted attributes.
    reader_ = xmlReaderForIO(Source::read, Source::close, &source_, nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (reader_ == nullptr) {  // nothing that starts a document
      logAt(1, 0, source_.problem.empty() ? "no document" : source_.problem);
      return ERR_DXL_IMPORT;
    }
    xmlTextReaderSetStructuredErrorHandler(reader_, onError, this);
    const bool ok = document();
    xmlFreeTextReader(reader_);
    reader_ = nullptr;
    if (ok) return NOERROR;
    // next() answers false at the end of input without logging, so a run that stopped there gets
    // its message here. The reader is already freed; libxml2's position queries accept null and
    // answer 0.
    if (importer_.log.empty()) fail("the document ends early");
    // A failure of the store comes back with its own status, so the caller can tell it from a
    // fault in the document.
    return storeStatus_ != NOERROR ? storeStatus_ : ERR_DXL_IMPORT;
  }

 private:
  // libxml2 may report several errors for one cause. The first is kept, and a problem noted by
  // Source takes the place of the message.
  static void onError(void* context, xmlErrorPtr error) {
    auto* self = static_cast<ImportRun*>(context);
    if (error == nullptr || !self->importer_.log.empty()) return;
    std::string message = error->message != nullptr ? error->message : "XML error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (!self->source_.problem.empty()) message = self->source_.problem;
    // libxml2 keeps the column of a parser error in int2.
    self->logAt(error->line, error->int2, message);
  }

  void logAt(int line, int column, const std::string& message) {
    if (!importer_.log.empty()) return;  // the first error is the cause
    importer_.log = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  }

  // A parse failure is told at the parser's position; a note that does not fit the form at
  // the line of the element the reader stands on (the parser may have read ahead).
  bool fail(const std::string& message) {
    // A refused read wins over any message, because whatever the parser complains about next
    // follows from it. fail() always answers false, so callers can return its result directly.
    if (!source_.problem.empty()) {
      logAt(xmlTextReaderGetParserLineNumber(reader_), xmlTextReaderGetParserColumnNumber(reader_),
            source_.problem);
      return false;
    }
    xmlNodePtr node = xmlTextReaderCurrentNode(reader_);
    // The node's own line is used because the parser may already be further on. A node carries no
    // column, so that message has only the line.
    const long line = node != nullptr ? xmlGetLineNo(node) : -1;
    if (line > 0) {
      if (importer_.log.empty()) importer_.log = "line " + std::to_string(line) + ": " + message;
      return false;
    }
    logAt(xmlTextReaderGetParserLineNumber(reader_), xmlTextReaderGetParserColumnNumber(reader_),
          message);
    return false;
  }

  // The next node; false at the end of input or after an error.
  bool next() {
    const int r = xmlTextReaderRead(reader_);
    // By now onError has normally logged the exact cause, and logging keeps the first message, so
    // this text is a fallback.
    if (r < 0) return fail("the XML is not well-formed");
    if (r == 0) return false;
    // Tested here because the whole import moves through next(), so a DOCTYPE is refused whatever
    // it declares.
    if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_DOCUMENT_TYPE)
      return fail("a DOCTYPE is not accepted");
    return true;
  }

  int type() { return xmlTextReaderNodeType(reader_); }
  // The local name drops a namespace prefix, so <x:note> is handled like <note>.
  std::string name() {
    const xmlChar* n = xmlTextReaderConstLocalName(reader_);
    return n != nullptr ? reinterpret_cast<const char*>(n) : "";
  }
  // libxml2 returns an allocated copy that must be freed. When the attribute is absent, `value`
  // keeps its old content, so callers must look at the result first.
  bool attribute(const char* key, std::string& value) {
    xmlChar* v = xmlTextReaderGetAttribute(reader_, BAD_CAST key);
    if (v == nullptr) return false;
    value = reinterpret_cast<const char*>(v);
    xmlFree(v);
    return true;
  }
  // <a/> yields no end-element node, while <a></a> does. Every loop over children must ask this
  // before calling next(), or it would take the parent's end for its own.
  bool empty() { return xmlTextReaderIsEmptyElement(reader_) == 1; }

  // Past the element the reader stands on, its content included.
  bool skip() {
    if (empty()) return true;
    const int depth = xmlTextReaderDepth(reader_);
    while (next()) {
      // Nested elements end at a greater depth, so only the matching end stops the loop: skipping
      // an element at depth 1 passes over ends at depth 2 and below.
      if (type() == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader_) == depth) return true;
    }
    return false;
  }

  bool document() {
    while (next()) {
      if (type() != XML_READER_TYPE_ELEMENT) continue;
      const std::string root = name();
      if (root == "note") {
        if (!note()) return false;
      } else if (root == "database") {
        if (!database()) return false;
      } else if (root == "acl") {
        // The output of DXLExportACL is accepted as a document but changes nothing.
        if (!skip()) return false;
      } else {
        return fail("unknown root element <" + root + ">");
      }
      // Only comments, processing instructions and white space may follow the root.
      while (next()) {
        if (type() == XML_READER_TYPE_ELEMENT) return fail("a second root element");
      }
      // next() answers false both at the end and after an error, and the log tells which. Notes
      // stored before an error in the tail stay stored although the import then fails.
      return importer_.log.empty();
    }
    return fail("no root element");
  }

  bool database() {
    if (empty()) return true;
    while (next()) {
      // note() and skip() consume the ends of the children, so an end seen here is that of the
      // database element.
      if (type() == XML_READER_TYPE_END_ELEMENT) return true;
      if (type() != XML_READER_TYPE_ELEMENT) continue;
      if (name() == "note") {
        if (!note()) return false;
      } else if (!skip()) {
        return false;
      }
    }
    return false;
  }

  // The whole text must be one decimal number that fits a DWORD. "12x" is refused because parsing
  // stops at the x, before the end.
  static bool number(const std::string& text, DWORD& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
  }

  bool note() {
    store::Note n;
    std::string value;
    if (attribute("class", value)) {
      DWORD c;
      // The class is stored in a WORD, so a larger number is refused instead of being cut: 65537
      // would otherwise become 1.
      if (!number(value, c) || c == 0 || c > 0xFFFF) return fail("bad note class \"" + value + "\"");
      n.noteClass = static_cast<WORD>(c);
    }
    bool hasUnid = false;
    if (attribute("unid", value)) {
      // The length is checked first, since parseHex32 looks at its own eight digits and would not
      // notice a longer text.
      if (value.size() != 32 || !parseHex32(value, 0, n.oid.File.Innards[1]) ||
          !parseHex32(value, 8, n.oid.File.Innards[0]) ||
          !parseHex32(value, 16, n.oid.Note.Innards[1]) ||
          !parseHex32(value, 24, n.oid.Note.Innards[0]))
        return fail("bad UNID \"" + value + "\"");
      hasUnid = true;
    }
    if (!empty()) {
      while (true) {
        if (!next()) return false;
        if (type() == XML_READER_TYPE_END_ELEMENT) break;
        if (type() != XML_READER_TYPE_ELEMENT) continue;
        // Unknown children of a note are passed over with their content. Inside an item, by
        // contrast, an unknown element is an error.
        if (name() != "item") {
          if (!skip()) return false;
          continue;
        }
        store::Item item;
        if (!readItem(item)) return false;
        n.items.push_back(std::move(item));
      }
    }
    // Reached only after the note's end has been read, so an error in any item leaves that whole
    // note unstored.
    return commit(n, hasUnid);
  }

  bool readItem(store::Item& item) {
    std::string value;
    // `name` is UTF-8 and needs converting; `name64` already holds LMBCS bytes. When both are
    // present, `name` is used.
    if (attribute("name", value)) {
      if (!utf8ToLmbcs(value, item.name)) return fail("the item name does not convert");
    } else if (attribute("name64", value)) {
      if (!fromBase64(value, item.name)) return fail("bad base64 in an item name");
    }
    if (item.name.empty()) return fail("an item without a name");
    if (item.name.size() > kMaxItemName) return fail("an item name of more than 255 bytes");
    if (attribute("flags", value)) {
      DWORD f;
      if (!number(value, f) || f > 0xFFFF) return fail("bad item flags \"" + value + "\"");
      item.flags = static_cast<WORD>(f);
    }
    if (empty()) return fail("an item without a value");
    bool haveValue = false;
    while (true) {
      if (!next()) return false;
      if (type() == XML_READER_TYPE_END_ELEMENT) break;
      // Indentation arrives as white-space nodes, so these two types mean real text that belongs
      // to no value.
      if (type() == XML_READER_TYPE_TEXT || type() == XML_READER_TYPE_CDATA)
        return fail("text outside a value element");
      if (type() != XML_READER_TYPE_ELEMENT) continue;
      if (haveValue) return fail("an item with two values");
      if (!readValue(item)) return false;
      haveValue = true;
    }
    // Catches <item></item>, or an item holding nothing but comments. The form <item/> was refused
    // before the loop.
    if (!haveValue) return fail("an item without a value");
    return true;
  }

  // The text content of the element the reader stands on; nested elements are errors.
  bool content(std::string& out) {
    out.clear();
    if (empty()) return true;
    while (next()) {
      // One text can arrive in several nodes, for example when a comment or a CDATA section splits
      // it, so the pieces are joined: "a<!-- -->b" gives "ab".
      switch (type()) {
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
          const xmlChar* v = xmlTextReaderConstValue(reader_);
          if (v != nullptr) out += reinterpret_cast<const char*>(v);
          break;
        }
        case XML_READER_TYPE_END_ELEMENT:
          return true;
        case XML_READER_TYPE_ELEMENT:
          return fail("an element inside a value");
        default:
          break;
      }
    }
    return false;
  }

  // A <text> element's LMBCS bytes.
  bool textValue(std::string& lmbcs) {
    std::string encoding;
    // Only the exact word base64 switches the decoding. With any other encoding value the content
    // is read as plain text.
    const bool base64 = attribute("encoding", encoding) && encoding == "base64";
    std::string text;
    if (!content(text)) return false;
    if (base64) return fromBase64(text, lmbcs) || fail("bad base64 in a text value");
    return utf8ToLmbcs(text, lmbcs) || fail("a text value that does not convert");
  }

  bool readValue(store::Item& item) {
    const std::string kind = name();
    if (kind == "text") {
      item.type = TYPE_TEXT;
      return textValue(item.data);
    }
    if (kind == "textlist") {
      item.type = TYPE_TEXT_LIST;
      std::vector<std::string> entries;
      // An empty <textlist/> skips the loop and becomes a list with no entries, which is a valid
      // value.
      if (!empty()) {
        while (true) {
          if (!next()) return false;
          if (type() == XML_READER_TYPE_END_ELEMENT) break;
          if (type() == XML_READER_TYPE_TEXT || type() == XML_READER_TYPE_CDATA)
            return fail("text outside a list entry");
          if (type() != XML_READER_TYPE_ELEMENT) continue;
          if (name() != "text") return fail("a list entry that is not <text>");
          std::string entry;
          if (!textValue(entry)) return false;
          // An entry's length and the number of entries must each fit in 16 bits, so both stop at
          // 65535. The entry count is tested before adding, hence >=.
          if (entry.size() > 0xFFFF || entries.size() >= 0xFFFF) return fail("a text list too large");
          entries.push_back(std::move(entry));
        }
      }
      item.data = store::textListValue(entries);
      // A second limit on the finished value as a whole: 65535 * 4 = 262140 bytes.
      if (item.data.size() > 0xFFFF * 4) return fail("a text list too large");
      return true;
    }
    if (kind == "number") {
      item.type = TYPE_NUMBER;
      std::string encoding;
      const bool base64 = attribute("encoding", encoding) && encoding == "base64";
      std::string text;
      if (!content(text)) return false;
      if (base64) {
        // The eight bytes are taken as they are. This is how NaN payloads and infinities come
        // back, since the decimal form below refuses them.
        if (!fromBase64(text, item.data) || item.data.size() != 8) return fail("bad base64 number");
        return true;
      }
      double v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // from_chars also accepts "inf" and "nan", so finiteness needs its own test. Comparing r.ptr
      // with the end refuses trailing characters, white space included.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return fail("bad number \"" + text + "\"");
      // Items hold the double's bytes in memory order, which is what writeItem copies out again.
      item.data.assign(reinterpret_cast<const char*>(&v), sizeof v);
      return true;
    }
    if (kind == "datetime") {
      item.type = TYPE_TIME;
      std::string text;
      if (!content(text)) return false;
      TIMEDATE t;
      if (text.size() != 16 || !parseHex32(text, 0, t.Innards[1]) || !parseHex32(text, 8, t.Innards[0]))
        return fail("bad date-time \"" + text + "\"");
      item.data.assign(reinterpret_cast<const char*>(&t), sizeof t);
      return true;
    }
    if (kind == "raw") {
      std::string typeText;
      DWORD t;
      // The type goes into a WORD, so a missing, non-numeric or larger number is refused before
      // the cast.
      if (!attribute("type", typeText) || !number(typeText, t) || t > 0xFFFF)
        return fail("a raw value without a valid type");
      item.type = static_cast<WORD>(t);
      std::string text;
      if (!content(text)) return false;
      return fromBase64(text, item.data) || fail("bad base64 in a raw value");
    }
    return fail("unknown value element <" + kind + ">");
  }

  // Stores one note by the importer's rule, at once: a later error does not undo it.
  bool commit(store::Note& n, bool hasUnid) {
    STATUS s = store::withDatabase(hDB_, [&](store::Database& db) {
      store::Note* existing = nullptr;
      // Without a UNID in the document there is nothing to match, so the note is always created,
      // whatever the action.
      if (hasUnid) {
        for (auto& [id, stored] : db.state.notes)
          if (std::memcmp(&stored.oid.File, &n.oid.File, sizeof(DBID)) == 0 &&
              std::memcmp(&stored.oid.Note, &n.oid.Note, sizeof(TIMEDATE)) == 0) {
            existing = &stored;
            break;
          }
      }
      const DWORD action = importer_.noteAction;
      // An ignored note counts as success but is not added to `imported`, so the result table
      // leaves it out.
      if (existing != nullptr && action == DXLIMPORT_IGNORE) return NOERROR;
      if (existing != nullptr && action == DXLIMPORT_REPLACE_ELSE_CREATE) {
        // Replacing keeps the stored note's ID, added time, parent and sequence, while class and
        // items come wholly from the document. Items missing from the document are therefore gone
        // afterwards.
        n.id = existing->id;
        n.added = existing->added;
        n.parent = existing->parent;
        n.oid.Sequence = existing->oid.Sequence;
      } else {
        // A given UNID is kept as long as no note has it. Under DXLIMPORT_CREATE, importing one
        // document twice into an empty database keeps the UNID the first time and makes a new one
        // the second time.
        if (!hasUnid || existing != nullptr) {  // a fresh identity
          n.oid.File = db.replica.ID;
          n.oid.Note = clockTick();
        }
        n.id = 0;
        n.oid.Sequence = 0;
      }
      // The order matters: a new note goes in with ID 0, and the next line files it under the ID
      // it has after this call.
      store::stampUpdate(db, n);
      db.state.notes[n.id] = n;
      importer_.imported.push_back(n.id);
      return NOERROR;
    });
    if (s != NOERROR) {
      // Set before failing, so that run() returns this status and not ERR_DXL_IMPORT.
      storeStatus_ = s;
      return fail("the note could not be stored");
    }
    return true;
  }

  Importer& importer_;
  DHANDLE hDB_;
  Source& source_;
  xmlTextReaderPtr reader_ = nullptr;
  STATUS storeStatus_ = NOERROR;
};

// A copy of `text` and its terminator as a new memory handle for the caller, 0 for an
// empty text.
STATUS logHandle(const std::string& text, DHANDLE* out) {
  if (text.empty()) {
    *out = NULLHANDLE;
    return NOERROR;
  }
  DHANDLE h = memoryCopy(text.c_str(), text.size() + 1);
  // `*out` is left untouched when the copy cannot be allocated.
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *out = h;
  return NOERROR;
}

}  // namespace
}  // namespace standin

using standin::ExporterPtr;
using standin::ImporterPtr;

// ---- Exporters ----

STATUS DXLCreateExporter(DXLEXPORTHANDLE* prethDXLExport) {
  Call call(__func__);
  call.ptr("prethDXLExport", prethDXLExport);
  // The arguments are handed to `call` before begin(). A nonzero status from begin() is the
  // function's answer, ahead of any check of the arguments.
  if (STATUS s = call.begin()) return s;
  if (prethDXLExport == nullptr) return ERR_INVALID_ARGUMENT;
  *prethDXLExport = standin::exporters().add(std::make_shared<standin::Exporter>());
  return NOERROR;
}

void DXLDeleteExporter(DXLEXPORTHANDLE hDXLExport) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport);
  // There is no status to return, so a nonzero answer from begin() simply means nothing is
  // deleted.
  if (call.begin()) return;
  // This drops the table's reference. An export still running holds its own, so it finishes
  // normally and the exporter goes away after it.
  standin::exporters().take(hDXLExport);
}

STATUS DXLGetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                              void* retPropValue) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).arg("prop", prop).ptr("retPropValue", retPropValue);
  if (STATUS s = call.begin()) return s;
  ExporterPtr e = standin::lookup(standin::exporters(), hDXLExport);
  if (!e) return ERR_INVALID_HANDLE;
  // The property is checked before the pointer, so an unknown property is reported as such even
  // with a null pointer. It also leaves the log as the one case for `default` below.
  if (prop != eDxlExportOmitNoteInfo && prop != eDxlExportPieceSize && prop != eDxlExportResultLog)
    return ERR_DXL_PROPERTY;
  if (retPropValue == nullptr) return ERR_INVALID_ARGUMENT;
  switch (prop) {
    case eDxlExportOmitNoteInfo:
      *static_cast<BOOL*>(retPropValue) = e->omitNoteInfo ? TRUE : FALSE;
      return NOERROR;
    case eDxlExportPieceSize:
      *static_cast<DWORD*>(retPropValue) = e->pieceSize;
      return NOERROR;
    default:
      return standin::logHandle(e->log, static_cast<DHANDLE*>(retPropValue));
  }
}

STATUS DXLSetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                              void* propValue) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).arg("prop", prop).ptr("propValue", propValue);
  if (STATUS s = call.begin()) return s;
  ExporterPtr e = standin::lookup(standin::exporters(), hDXLExport);
  if (!e) return ERR_INVALID_HANDLE;
  // Tested before the general check, so a known but read-only property gets a different status
  // from an unknown one.
  if (prop == eDxlExportResultLog) return ERR_PROPERTY_READ_ONLY;
  if (prop != eDxlExportOmitNoteInfo && prop != eDxlExportPieceSize) return ERR_DXL_PROPERTY;
  if (propValue == nullptr) return ERR_INVALID_ARGUMENT;
  // Keeps a writer routine from changing the settings of the export that is calling it.
  if (e->busy) return ERR_DXL_BUSY;
  if (prop == eDxlExportOmitNoteInfo) {
    // Only the low byte of the BOOL counts: 0x100 reads as false and 0x101 as true.
    e->omitNoteInfo = (*static_cast<const BOOL*>(propValue) & 0xFF) != 0;
    return NOERROR;
  }
  const DWORD size = *static_cast<const DWORD*>(propValue);
  // Zero must be refused: the loop in PieceSink::write would never advance and never end.
  if (size == 0 || size > standin::kMaxPieceSize) return ERR_INVALID_ARGUMENT;
  e->pieceSize = size;
  return NOERROR;
}

STATUS DXLExportNote(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hNote,
                     void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).ptr("pDXLWriteFunc", pDXLWriteFunc).handle("hNote", hNote)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  store::Note copy;
  STATUS s = store::withNote(hNote, [&](store::OpenNote& n) {
    copy = n.header;
    // The items come from the open note's own list, so those copied with the header are dropped
    // first.
    copy.items.clear();
    for (const auto& open : n.items) copy.items.push_back(open.item);
  });
  if (s != NOERROR) return s;
  return standin::runExport(hDXLExport, pDXLWriteFunc, pExAction,
                            [&](standin::XmlOut& out, standin::Exporter& e) {
                              standin::writeNote(out, copy, e.omitNoteInfo);
                              return NOERROR;
                            });
}

namespace {

// The notes named, each copied under the store mutex just before it is written. IDs of
// notes that are missing or deleted go to the exporter's log.
STATUS exportNotes(DHANDLE hDB, const std::vector<NOTEID>& ids, bool logMissing,
                   standin::XmlOut& out, standin::Exporter& e) {
  out.start("database");
  for (NOTEID id : ids) {
    store::Note copy;
    bool found = false;
    // Each note is fetched in its own store call, so the mutex is free while the writer routine
    // runs. A note deleted since the IDs were listed is treated as missing.
    STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
      const store::Note* n = store::findNote(db, id);
      if (n == nullptr || n->deleted) return;
      copy = *n;
      found = true;
    });
    // If the database can no longer be reached partway, the export ends with that status.
    if (s != NOERROR) return s;
    if (found) {
      standin::writeNote(out, copy, e.omitNoteInfo);
    } else if (logMissing) {
      if (!e.log.empty()) e.log += '\n';
      e.log += "note " + std::to_string(id) + " is not in the database";
    }
  }
  out.end();
  return NOERROR;
}

}  // namespace

STATUS DXLExportDatabase(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                         void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).ptr("pDXLWriteFunc", pDXLWriteFunc).handle("hDB", hDB)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  std::vector<NOTEID> ids;
  // The IDs are fixed at this point: notes added while the export runs are not included, and those
  // deleted meanwhile are left out without a log entry.
  STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    for (const auto& [id, n] : db.state.notes)
      if (!n.deleted) ids.push_back(id);
  });
  if (s != NOERROR) return s;
  return standin::runExport(hDXLExport, pDXLWriteFunc, pExAction,
                            [&](standin::XmlOut& out, standin::Exporter& e) {
                              return exportNotes(hDB, ids, false, out, e);
                            });
}

STATUS DXLExportACL(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                    void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).ptr("pDXLWriteFunc", pDXLWriteFunc).handle("hDB", hDB)
      .ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  standin::AclList acl;
  // The ACL is copied whole, so the XML shows a single state even if the ACL changes while the
  // routine runs.
  STATUS s = store::withDatabase(hDB, [&](store::Database& db) { acl = db.state.acl; });
  if (s != NOERROR) return s;
  return standin::runExport(hDXLExport, pDXLWriteFunc, pExAction,
                            [&](standin::XmlOut& out, standin::Exporter&) {
                              standin::writeAcl(out, acl);
                              return NOERROR;
                            });
}

STATUS DXLExportIDTable(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc, DHANDLE hDB,
                        DHANDLE hIDTable, void* pExAction) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport).ptr("pDXLWriteFunc", pDXLWriteFunc).handle("hDB", hDB)
      .handle("hIDTable", hIDTable).ptr("pExAction", pExAction);
  if (STATUS s = call.begin()) return s;
  // The call without a buffer asks for the count. The largest size_t marks a bad handle and must
  // be caught before it is used as a vector size.
  const size_t count = StandinIdTable(hIDTable, nullptr, 0);
  if (count == static_cast<size_t>(-1)) return ERR_INVALID_HANDLE;
  std::vector<NOTEID> ids(count);
  // The table may change between the two calls. If the first counted 5 and the second answers 3,
  // three IDs are kept; if it answers 8, the five that fit are kept.
  ids.resize(std::min(count, StandinIdTable(hIDTable, ids.data(), ids.size())));
  // An empty ID table would never touch the database in exportNotes(), so a bad handle has to be
  // found here.
  if (!store::database(hDB)) return ERR_INVALID_HANDLE;
  return standin::runExport(hDXLExport, pDXLWriteFunc, pExAction,
                            [&](standin::XmlOut& out, standin::Exporter& e) {
                              return exportNotes(hDB, ids, true, out, e);
                            });
}

BOOL DXLExportWasErrorLogged(DXLEXPORTHANDLE hDXLExport) {
  Call call(__func__);
  call.handle("hDXLExport", hDXLExport);
  if (call.begin()) return FALSE;
  ExporterPtr e = standin::lookup(standin::exporters(), hDXLExport);
  // An unknown handle answers FALSE, the same as an empty log.
  return e && !e->log.empty() ? TRUE : FALSE;
}

// ---- Importers ----

STATUS DXLCreateImporter(DXLIMPORTHANDLE* prethDXLImport) {
  Call call(__func__);
  call.ptr("prethDXLImport", prethDXLImport);
  if (STATUS s = call.begin()) return s;
  if (prethDXLImport == nullptr) return ERR_INVALID_ARGUMENT;
  *prethDXLImport = standin::importers().add(std::make_shared<standin::Importer>());
  return NOERROR;
}

void DXLDeleteImporter(DXLIMPORTHANDLE hDXLImport) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport);
  if (call.begin()) return;
  standin::importers().take(hDXLImport);
}

STATUS DXLGetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                              void* retPropValue) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport).arg("prop", prop).ptr("retPropValue", retPropValue);
  if (STATUS s = call.begin()) return s;
  ImporterPtr i = standin::lookup(standin::importers(), hDXLImport);
  if (!i) return ERR_INVALID_HANDLE;
  if (prop != iDxlImportNoteAction && prop != iDxlImportResultTable && prop != iDxlImportResultLog)
    return ERR_DXL_PROPERTY;
  if (retPropValue == nullptr) return ERR_INVALID_ARGUMENT;
  switch (prop) {
    case iDxlImportNoteAction:
      *static_cast<DWORD*>(retPropValue) = i->noteAction;
      return NOERROR;
    case iDxlImportResultTable: {
      // Each query builds a new table from the IDs that the last import stored, so a later import
      // does not change one handed out earlier.
      DHANDLE table = standin::idTableNew(i->imported);
      if (table == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
      *static_cast<DHANDLE*>(retPropValue) = table;
      return NOERROR;
    }
    default:
      return standin::logHandle(i->log, static_cast<DHANDLE*>(retPropValue));
  }
}

STATUS DXLSetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                              void* propValue) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport).arg("prop", prop).ptr("propValue", propValue);
  if (STATUS s = call.begin()) return s;
  ImporterPtr i = standin::lookup(standin::importers(), hDXLImport);
  if (!i) return ERR_INVALID_HANDLE;
  if (prop == iDxlImportResultTable || prop == iDxlImportResultLog) return ERR_PROPERTY_READ_ONLY;
  if (prop != iDxlImportNoteAction) return ERR_DXL_PROPERTY;
  if (propValue == nullptr) return ERR_INVALID_ARGUMENT;
  if (i->busy) return ERR_DXL_BUSY;
  const DWORD action = *static_cast<const DWORD*>(propValue);
  // The range test relies on these two constants being the lowest and highest of the actions.
  if (action < DXLIMPORT_CREATE || action > DXLIMPORT_REPLACE_ELSE_CREATE) return ERR_INVALID_ARGUMENT;
  i->noteAction = action;
  return NOERROR;
}

STATUS DXLImport(DXLIMPORTHANDLE hDXLImport, XML_READ_FUNCTION pDXLReaderFunc, DHANDLE hDB,
                 void* pImAction) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport).ptr("pDXLReaderFunc", pDXLReaderFunc).handle("hDB", hDB)
      .ptr("pImAction", pImAction);
  if (STATUS s = call.begin()) return s;
  ImporterPtr found = standin::lookup(standin::importers(), hDXLImport);
  if (!found) return ERR_INVALID_HANDLE;
  if (pDXLReaderFunc == nullptr) return ERR_INVALID_ARGUMENT;
  // Checked up front because a document without notes would never reach the database.
  if (!store::database(hDB)) return ERR_INVALID_HANDLE;
  standin::InCall<standin::Importer> importer(found);
  if (!importer.ok()) return ERR_DXL_BUSY;
  // The old results are cleared only once every check has passed, so a refused call leaves the
  // last import's log and table readable.
  importer->log.clear();
  importer->imported.clear();
  // The parser keeps a pointer to this object, so it is declared before the run and outlives it.
  standin::Source source{pDXLReaderFunc, pImAction, {}};
  standin::ImportRun run(importer.get(), hDB, source);
  return run.run();
}

BOOL DXLImportWasErrorLogged(DXLIMPORTHANDLE hDXLImport) {
  Call call(__func__);
  call.handle("hDXLImport", hDXLImport);
  if (call.begin()) return FALSE;
  ImporterPtr i = standin::lookup(standin::importers(), hDXLImport);
  return i && !i->log.empty() ? TRUE : FALSE;
}
