// Composite (rich-text) records as stored: the bounded walk that EnumCompositeBuffer and
// the MIME conversion share, and the writers of the stand-in's own record types. Header
// only, with no state, so the fuzz target builds it alone.
#ifndef STANDIN_SRC_COMPOSITE_H
#define STANDIN_SRC_COMPOSITE_H

#include <notesapi/errors.h>
#include <notesapi/richtext.h>

#include <cstddef>
#include <string>

namespace standin {

// Little-endian fields of the on-disk form.
inline WORD readWord(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline DWORD readDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
         static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}
inline void putWord(std::string& out, WORD v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
inline void putDword(std::string& out, DWORD v) {
  putWord(out, static_cast<WORD>(v & 0xFFFF));
  putWord(out, static_cast<WORD>(v >> 16));
}

struct CompositeRecord {
  const BYTE* address;  // the record's first byte (its header)
  WORD type;            // as the walk's routine receives it (see richtext.h)
  DWORD length;         // with the header, without the pad byte
  WORD header;          // 2, 4 or 6
};

// Calls visit(const CompositeRecord&) for each record in the `size` bytes at `data` (the
// records of a value, after its type word) and answers the first non-zero answer, or a
// status for the first record that does not fit: ERR_CD_TRUNCATED_HEADER,
// ERR_CD_SHORT_RECORD (so a length of 0 can never stall the walk) or ERR_CD_OVERRUN.
// Nothing is read outside [data, data + size).
template <class Visit>
STATUS walkRecords(const BYTE* data, size_t size, Visit&& visit) {
  size_t at = 0;
  while (at < size) {
    const BYTE* r = data + at;
    const size_t left = size - at;
    if (left < 2) return ERR_CD_TRUNCATED_HEADER;
    CompositeRecord record{r, 0, 0, 0};
    switch (r[1]) {
      case CD_MARKER_WORD:
        record.header = 4;
        if (left < record.header) return ERR_CD_TRUNCATED_HEADER;
        record.type = readWord(r);
        record.length = readWord(r + 2);
        break;
      case CD_MARKER_LONG:
        record.header = 6;
        if (left < record.header) return ERR_CD_TRUNCATED_HEADER;
        record.type = readWord(r);
        record.length = readDword(r + 2);
        break;
      default:
        record.header = 2;
        record.type = r[0];
        record.length = r[1];
        break;
    }
    if (record.length < record.header) return ERR_CD_SHORT_RECORD;
    if (record.length > left) return ERR_CD_OVERRUN;
    if (STATUS s = visit(static_cast<const CompositeRecord&>(record))) return s;
    // The pad byte of an odd record; a last odd record may end the value without it.
    at += record.length + (record.length & 1);
  }
  return NOERROR;
}

// ---- Writers of the stand-in's records, each padded to an even length ----

constexpr size_t kTextFixed = 8;   // WSIG and FONTID
constexpr size_t kLinkFixed = 10;  // LSIG, Flags and TargetLength on disk
constexpr size_t kMaxTextRun = 0xFFFF - kTextFixed;

inline void pad(std::string& out, size_t length) {
  if (length & 1) out += '\0';
}

inline void putParagraph(std::string& out) {
  out += static_cast<char>(CDSIG_PARAGRAPH);
  out += static_cast<char>(sizeof(CDPARAGRAPH));
}

// One CDTEXT per kMaxTextRun bytes; a reader joins the runs of a paragraph again, so a
// cut inside a character does no harm.
inline void putText(std::string& out, const std::string& text) {
  for (size_t at = 0; at < text.size(); at += kMaxTextRun) {
    const std::string run = text.substr(at, kMaxTextRun);
    putWord(out, CDSIG_TEXT);
    putWord(out, static_cast<WORD>(kTextFixed + run.size()));
    putDword(out, 0);  // FONTID: the default font
    out += run;
    pad(out, kTextFixed + run.size());
  }
}

inline void putLink(std::string& out, const std::string& target) {
  const size_t length = kLinkFixed + target.size();
  putWord(out, CDSIG_LINK);
  putDword(out, static_cast<DWORD>(length));
  putWord(out, 0);  // Flags
  putWord(out, static_cast<WORD>(target.size()));
  out += target;
  pad(out, length);
}

}  // namespace standin

#endif
