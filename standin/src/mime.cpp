// MIME: a note's body converted between composite records and one text/plain MIME part,
// the multipart test of a part, and the media-type table of the system.
//
// Text crosses as UTF-8 in MIME and as LMBCS in composite records (ICU converts, and
// refuses what does not convert); base64 is OpenSSL's.
#include "composite.h"
#include "nsf_store.h"

#include <notesapi/mime.h>

#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

std::string lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // above 127 become where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  // Must be settled first: text made of blanks only has no first or last character to cut at.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// ---- Character sets ----

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first character it cannot convert, both ways.
Converter strict(const char* name) {
  // Null when ICU cannot open a converter of that name; recode then reports failure.
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &err));
  if (U_FAILURE(err)) return nullptr;
  // ICU would otherwise put a substitute in place of a bad character and report success, so lost
  // text would go unnoticed.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// False when `in` holds something that has no form in the other character set.
bool recode(const char* from, const char* to, const std::string& in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  Converter source = strict(from);
  Converter target = strict(to);
  if (!source || !target) return false;
  UErrorCode err = U_ZERO_ERROR;
  // One unit per input byte, plus one for a terminator. Should a result ever need more, ICU
  // reports an overflow, which counts as failure below.
  std::vector<UChar> units(in.size() + 1);
  const int32_t n = ucnv_toUChars(source.get(), units.data(), static_cast<int32_t>(units.size()),
                                  in.data(), static_cast<int32_t>(in.size()), &err);
  if (U_FAILURE(err)) return false;
  // Sized for the worst case of the target character set, then cut to the bytes really written.
  out.resize(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(n, ucnv_getMaxCharSize(target.get()))));
  // Starts the second step without a warning the first may have left.
  err = U_ZERO_ERROR;
  const int32_t m = ucnv_fromUChars(target.get(), out.data(), static_cast<int32_t>(out.size()),
                                    units.data(), n, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(m));
  return true;
}

// ---- Base64 (OpenSSL), in lines of 76 characters ----

std::string encodeBase64(const std::string& in, const std::string& lineBreak) {
  // 57 is a multiple of 3, so a full line encodes to 57 / 3 * 4 = 76 characters without padding;
  // padding can then occur only at the end of the last line.
  constexpr size_t kChunk = 57;  // 76 characters of output
  std::string out;
  // EVP_EncodeBlock also writes a terminating zero, so a full line takes 77 bytes.
  unsigned char line[80];
  for (size_t at = 0; at < in.size(); at += kChunk) {
    const size_t n = std::min(kChunk, in.size() - at);
    const int written =
        EVP_EncodeBlock(line, reinterpret_cast<const unsigned char*>(in.data() + at), static_cast<int>(n));
    out.append(reinterpret_cast<const char*>(line), static_cast<size_t>(written));
    // Follows the last line too. 100 bytes give a line of 76 characters and one of 60, each with
    // its break; empty input gives nothing at all.
    out += lineBreak;
  }
  return out;
}

bool decodeBase64(const std::string& in, std::string& out) {
  // The streaming decoder is used because it skips the line breaks that encodeBase64 puts in.
  std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> ctx(EVP_ENCODE_CTX_new(),
                                                                   EVP_ENCODE_CTX_free);
  if (!ctx) return false;
  EVP_DecodeInit(ctx.get());
  // Four characters decode to at most three bytes; the extra three cover an incomplete last group.
  // The string is cut to the real length at the end.
  out.assign(in.size() / 4 * 3 + 3, '\0');
  int n = 0;
  int total = 0;
  // Only a negative result is an error: 0 tells that the end of the data was seen, and 1 that more
  // could follow.
  if (EVP_DecodeUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) < 0)
    return false;
  total = n;
  // Fails when characters of an unfinished group are left over, so truncated input is not taken
  // for a whole text.
  if (EVP_DecodeFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &n) < 0)
    return false;
  out.resize(static_cast<size_t>(total + n));
  return true;
}

// ---- Headers ----

// The value of the header `name` (lower case) among the header lines, continuation lines
// joined; "" when absent. Only `headers` is read.
std::string headerValue(const std::string& headers, const char* name) {
  // Lines are first joined into whole fields and searched afterwards, since a value is complete
  // only once its continuation lines are known.
  std::vector<std::string> fields;
  std::istringstream lines(headers);
  for (std::string line; std::getline(lines, line);) {
    // getline splits at the line feed, so CRLF headers leave a carriage return that would keep the
    // blank line from being seen as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;  // the end of the headers
    // The leading blank stays and separates the joined pieces. A blank at the start of the very
    // first line has nothing to continue and begins a field.
    if ((line[0] == ' ' || line[0] == '\t') && !fields.empty())
      fields.back() += line;
    else
      fields.push_back(line);
  }
  for (const std::string& field : fields) {
    const size_t colon = field.find(':');
    // The first match wins, and only the first colon divides name from value, so a value may
    // contain colons. A header with an empty value cannot be told from an absent one.
    if (colon != std::string::npos && lower(trim(field.substr(0, colon))) == name)
      return trim(field.substr(colon + 1));
  }
  return "";
}

// "text/plain; charset=UTF-8" -> "text/plain"
std::string mediaType(const std::string& contentType) {
  // Without a semicolon, find gives npos and substr keeps the whole text.
  return lower(trim(contentType.substr(0, contentType.find(';'))));
}

// A parameter's value, unquoted, or "".
std::string parameter(const std::string& contentType, const char* name) {
  // Starts at the first semicolon, so the media type itself is never taken for a parameter. For
  // `text/plain; charset="UTF-8"` the item is ` charset="UTF-8"` and the answer UTF-8.
  size_t at = contentType.find(';');
  while (at != std::string::npos) {
    const size_t next = contentType.find(';', at + 1);
    const std::string item = contentType.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && lower(trim(item.substr(0, eq))) == name) {
      std::string value = trim(item.substr(eq + 1));
      // The size test keeps a single quote character from counting as both the opening and the
      // closing one.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return value;
    }
    at = next;
  }
  return "";
}

// ---- Rich text <-> text ----

// The text of composite records: paragraphs joined by line feeds, links as their target,
// other records dropped. Each paragraph is converted whole, so a character split over
// two text records survives.
STATUS compositeToUtf8(const std::string& records, std::string& utf8) {
  // Begins with one paragraph so that text standing before the first paragraph record has a place
  // to go.
  std::vector<std::string> paragraphs(1);
  bool started = false;
  STATUS s = walkRecords(
      reinterpret_cast<const BYTE*>(records.data()), records.size(), [&](const CompositeRecord& r) {
        const char* bytes = reinterpret_cast<const char*>(r.address);
        if (r.type == CDSIG_PARAGRAPH) {
          // A paragraph record at the very start describes the paragraph already there. Paragraph,
          // "a", paragraph, "b" therefore gives "a" and "b" with no empty line in front.
          if (started) paragraphs.emplace_back();
        } else if (r.type == CDSIG_TEXT) {
          // Checked before the subtraction below, which needs at least the fixed part to be
          // present.
          if (r.length < kTextFixed) return ERR_CD_SHORT_RECORD;
          paragraphs.back().append(bytes + kTextFixed, r.length - kTextFixed);
        } else if (r.type == CDSIG_LINK) {
          if (r.length < kLinkFixed) return ERR_CD_SHORT_RECORD;
          // The word at offset 8 is the length of the target, which follows the fixed part; it is
          // compared with what the record has left before those bytes are read.
          const WORD target = readWord(r.address + 8);
          if (target > r.length - kLinkFixed) return ERR_CD_OVERRUN;
          paragraphs.back().append(bytes + kLinkFixed, target);
        }
        started = true;
        return NOERROR;
      });
  if (s != NOERROR) return s;
  utf8.clear();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    std::string converted;
    if (!recode("LMBCS-1", "UTF-8", paragraphs[i], converted)) return ERR_MIME_UNSUPPORTED;
    // A separator, not a terminator: nothing follows the last paragraph, which is what
    // utf8ToComposite expects on the way back.
    if (i != 0) utf8 += '\n';
    utf8 += converted;
  }
  return NOERROR;
}

// One paragraph per line (CRLF, CR and LF all end one).
bool utf8ToComposite(const std::string& utf8, std::string& records) {
  records.clear();
  std::string line;
  // Turns the collected line into a paragraph record and a text record. An empty line passes
  // through as well, so blank lines keep their paragraph.
  auto flush = [&]() {
    std::string lmbcs;
    if (!recode("UTF-8", "LMBCS-1", line, lmbcs)) return false;
    putParagraph(records);
    putText(records, lmbcs);
    line.clear();
    return true;
  };
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Comparing single bytes is enough in UTF-8, where no part of a multi-byte character has the
    // value of CR or LF.
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      if (!flush()) return false;
    } else {
      line += c;
    }
  }
  // The last line has no break behind it and still needs its paragraph. "a\n" gives two, the
  // second empty, and an empty text gives one; compositeToUtf8 turns both back into the same text.
  return flush();
}

std::string withBreaks(const std::string& text, const std::string& lineBreak) {
  // compositeToUtf8 already separates paragraphs with a line feed, so only another kind of break
  // needs work.
  if (lineBreak == "\n") return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += lineBreak; else out += c;
  }
  return out;
}

// ---- The conversion on an open note (under the store mutex) ----

std::vector<size_t> bodies(const store::OpenNote& n, WORD type) {
  // Positions come out in ascending order. toMime joins the records in that order, and
  // replaceItems takes the first as the place for the new item.
  std::vector<size_t> out;
  for (size_t i = 0; i < n.items.size(); ++i)
    if (n.items[i].item.type == type &&
        store::sameName(n.items[i].item.name, MIME_ITEM_BODY, std::strlen(MIME_ITEM_BODY)))
      out.push_back(i);
  return out;
}

// Replaces the items at `indexes` (ascending) and every item named `drop` by `item`,
// placed where the first of them stood; false when there is no memory for it.
bool replaceItems(store::OpenNote& n, const std::vector<size_t>& indexes, const char* drop,
                  store::Item item) {
  // Requires at least one index; both callers return earlier when bodies finds none.
  size_t position = indexes.front();
  // Runs backwards so that taking out an item does not shift the ones still to be visited.
  for (size_t i = n.items.size(); i-- > 0;) {
    const bool dropped = std::find(indexes.begin(), indexes.end(), i) != indexes.end() ||
                         store::sameName(n.items[i].item.name, drop, std::strlen(drop));
    if (!dropped) continue;
    store::retireItem(n, i);
    // Keeps the target in step with items dropped in front of it. With bodies at 3 and 5 and a
    // `drop` item at 1, position stays 3 for the first two and becomes 2 after the third.
    if (i < position) --position;
  }
  return store::addItem(n, std::move(item), std::min(position, n.items.size()));
}

// Converts the bodies completely before it touches the note, so text that cannot be converted or
// is too large leaves the items as they were.
STATUS toMime(store::OpenNote& n, bool canonical) {
  const std::vector<size_t> found = bodies(n, TYPE_COMPOSITE);
  if (found.empty()) return ERR_ITEM_NOT_FOUND;
  std::string records;
  // Rich text can be spread over several items of the same name; their records are read as one
  // stream.
  for (size_t i : found) records += n.items[i].item.data;
  std::string text;
  if (STATUS s = compositeToUtf8(records, text)) return s;
  const std::string lineBreak = canonical ? "\r\n" : "\n";
  // The empty line that ends the headers is part of this string and so counts in wHeadersLen.
  const std::string headers = "Content-Type: text/plain; charset=UTF-8" + lineBreak +
                              "Content-Transfer-Encoding: base64" + lineBreak + lineBreak;
  // Line breaks are changed before encoding, so the canonical form also holds for the decoded text
  // and not just for the base64 lines.
  const std::string body = encodeBase64(withBreaks(text, lineBreak), lineBreak);
  // Both lengths are stored in WORD fields. With CRLF the headers take 78 bytes and each 57 bytes
  // of text another 78, so about 47,800 bytes of text are the most that fit.
  if (headers.size() + body.size() > 0xFFFF) return ERR_MIME_PART_TOO_LARGE;

  // Zeroed, so wBoundaryLen is 0 and the headers follow the structure directly.
  MIME_PART part{};
  part.wVersion = MIME_PART_VERSION;
  part.dwFlags = MIME_PART_HAS_HEADERS;
  part.cPartType = MIME_PART_BODY;
  // Counts headers and body but not the structure itself, which is how toComposite reads it.
  part.wByteCount = static_cast<WORD>(headers.size() + body.size());
  part.wHeadersLen = static_cast<WORD>(headers.size());
  std::string value(reinterpret_cast<const char*>(&part), sizeof part);
  value += headers;
  value += body;

  // Read before replaceItems retires the item it comes from. The new body inherits the flags of
  // the first old one.
  const WORD flags = n.items[found.front()].item.flags;
  // Dropping an existing version item along with the bodies leaves exactly one after the addition
  // below.
  if (!replaceItems(n, found, MIME_ITEM_VERSION,
                    store::Item{MIME_ITEM_BODY, flags, TYPE_MIME_PART, std::move(value)}))
    return ERR_INSUFFICIENT_MEMORY;
  const store::Item version{MIME_ITEM_VERSION, ITEM_SUMMARY, TYPE_TEXT, "1.0"};
  return store::addItem(n, version, n.items.size()) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
}

// Reverses toMime for a single text/plain part. What it cannot represent is refused before the
// note changes.
STATUS toComposite(store::OpenNote& n) {
  const std::vector<size_t> found = bodies(n, TYPE_MIME_PART);
  if (found.empty()) return ERR_ITEM_NOT_FOUND;
  if (found.size() != 1) return ERR_MIME_UNSUPPORTED;  // several parts: a multipart body
  const std::string& value = n.items[found.front()].item.data;
  MIME_PART part;
  // The structure is copied out only when it is there in full; the copy also avoids reading it at
  // an unaligned address.
  if (value.size() < sizeof part) return ERR_MIME_UNSUPPORTED;
  std::memcpy(&part, value.data(), sizeof part);
  const size_t available = value.size() - sizeof part;
  // Makes the substr calls below fit the value: the declared bytes must be present, and boundary
  // and headers must lie within them. The sum is taken in size_t so that two large WORD values do
  // not wrap.
  if (part.wByteCount > available ||
      static_cast<size_t>(part.wBoundaryLen) + part.wHeadersLen > part.wByteCount)
    return ERR_MIME_UNSUPPORTED;
  const std::string headers = value.substr(sizeof part + part.wBoundaryLen, part.wHeadersLen);
  // After the structure come boundary, headers and body. The body is what wByteCount leaves over,
  // and bytes beyond that count are ignored.
  const std::string encoded = value.substr(sizeof part + part.wBoundaryLen + part.wHeadersLen,
                                           part.wByteCount - part.wBoundaryLen - part.wHeadersLen);

  const std::string contentType = headerValue(headers, "content-type");
  // A missing content type passes as text/plain, the default in MIME.
  if (!contentType.empty() && mediaType(contentType) != "text/plain") return ERR_MIME_UNSUPPORTED;
  const std::string charset = lower(parameter(contentType, "charset"));
  // US-ASCII is a subset of UTF-8, so both, and a missing charset, can go through the same
  // conversion.
  if (!charset.empty() && charset != "utf-8" && charset != "us-ascii") return ERR_MIME_UNSUPPORTED;
  const std::string encoding = lower(headerValue(headers, "content-transfer-encoding"));
  std::string text;
  if (encoding == "base64") {
    if (!decodeBase64(encoded, text)) return ERR_MIME_UNSUPPORTED;
  } else if (encoding.empty() || encoding == "7bit" || encoding == "8bit" || encoding == "binary") {
    text = encoded;
  } else {
    return ERR_MIME_UNSUPPORTED;
  }
  std::string records;
  if (!utf8ToComposite(text, records)) return ERR_MIME_UNSUPPORTED;
  // Must precede replaceItems, which retires the item that the flags, and the reference `value`,
  // belong to.
  const WORD flags = n.items[found.front()].item.flags;
  // The version item goes with the MIME part and no new one is added, since the body is rich text
  // again.
  return replaceItems(n, found, MIME_ITEM_VERSION,
                      store::Item{MIME_ITEM_BODY, flags, TYPE_COMPOSITE, std::move(records)})
             ? NOERROR
             : ERR_INSUFFICIENT_MEMORY;
}

// ---- Media types ----

struct MediaType {
  std::string type;     // lower case
  std::string subtype;  // lower case
  std::vector<std::string> extensions;  // lower case, in the file's order
};

// The table of the file, read once per file name for the life of the process.
const std::vector<MediaType>& mediaTypes() {
  static std::mutex mutex;
  // Never deleted, so the references handed out stay valid until the process ends.
  static auto* tables = new std::map<std::string, std::vector<MediaType>>();
  // The path is looked up on each call and serves as the key: a changed setting selects or loads
  // another table, while the old one stays.
  const std::string path = store::setting("MimeTypesFile", "/etc/mime.types");
  std::lock_guard<std::mutex> lock(mutex);
  auto it = tables->find(path);
  if (it != tables->end()) return it->second;
  // The entry exists before the file is opened, so a file that cannot be read leaves an empty
  // table that is not tried again. References into a std::map survive later insertions.
  std::vector<MediaType>& table = (*tables)[path];
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // For "text/plain txt text # note" the comment goes first, then the words give type text,
    // subtype plain and the extensions txt and text.
    line = trim(line.substr(0, line.find('#')));
    std::istringstream words(line);
    std::string full;
    if (!(words >> full)) continue;
    const size_t slash = full.find('/');
    // Lines whose first word is not of the form type/subtype are skipped without failing the rest.
    if (slash == std::string::npos) continue;
    MediaType t{lower(full.substr(0, slash)), lower(full.substr(slash + 1)), {}};
    for (std::string ext; words >> ext;) t.extensions.push_back(lower(ext));
    table.push_back(std::move(t));
  }
  return table;
}

// The description is derived from the extension alone: "pdf" gives "PDF file".
std::string describe(const std::string& extension) {
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper + " file";
}

// The answer and a terminator, or "" when it does not fit whole: never a cut type.
void answer(char* buffer, WORD size, const std::string& text) {
  // A buffer of size zero cannot even take the terminator, so it is left untouched.
  if (buffer == nullptr || size == 0) return;
  // The size includes the terminator: "plain" needs 6 bytes, and a buffer of 5 receives an empty
  // string.
  if (text.size() + 1 > size) {
    buffer[0] = '\0';
    return;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

}  // namespace
}  // namespace standin

// Runs one of the two conversions inside withNote. bIsMIME tells what the note holds now, and
// bCanonical matters only on the way to MIME.
STATUS MIMEConvertCDParts(DHANDLE hNote, BOOL bCanonical, BOOL bIsMIME, CCHANDLE hCC) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("bCanonical", bCanonical).arg("bIsMIME", bIsMIME).ptr("hCC", hCC);
  if (STATUS s = call.begin()) return s;
  // Conversion settings are refused, not ignored, so a caller does not believe they took effect.
  if (hCC != nullptr) return ERR_CC_NOT_SUPPORTED;
  return store::withNote(hNote, [&](store::OpenNote& n) {
    return bIsMIME ? standin::toComposite(n) : standin::toMime(n, bCanonical != FALSE);
  });
}

BOOL MIMEEntityIsMultiPart(PMIMEENTITY pEntity) {
  Call call(__func__);
  call.ptr("pEntity", pEntity);
  if (call.begin()) return FALSE;
  if (pEntity == nullptr) return FALSE;
  MIME_PART part;
  std::memcpy(&part, pEntity, sizeof part);
  // The headers start behind the structure and the boundary text, whose length may be zero.
  const char* headers = reinterpret_cast<const char*>(pEntity) + sizeof part + part.wBoundaryLen;
  const std::string contentType =
      standin::headerValue(std::string(headers, part.wHeadersLen), "content-type");
  // Tests only the prefix, so mixed, alternative and other subtypes all count. Without a content
  // type the media type is empty and the answer FALSE.
  return standin::mediaType(contentType).rfind("multipart/", 0) == 0 ? TRUE : FALSE;
}

void MimeGetTypeInfoFromExt(const char* ext, char* typeBuf, WORD typeBufLen, char* subtypeBuf,
                            WORD subtypeBufLen, char* descrBuf, WORD descrBufLen) {
  Call call(__func__);
  call.text("ext", ext)
      .ptr("typeBuf", typeBuf).arg("typeBufLen", typeBufLen)
      .ptr("subtypeBuf", subtypeBuf).arg("subtypeBufLen", subtypeBufLen)
      .ptr("descrBuf", descrBuf).arg("descrBufLen", descrBufLen);
  // Leaves the buffers as they were, unlike a failed lookup, which empties them.
  if (call.begin()) return;
  std::string wanted = ext != nullptr ? standin::lower(ext) : "";
  // Accepts the extension with or without its dot and in either case: ".TXT" and "txt" are looked
  // up alike.
  if (!wanted.empty() && wanted[0] == '.') wanted.erase(0, 1);
  const standin::MediaType* found = nullptr;
  if (!wanted.empty()) {
    for (const standin::MediaType& t : standin::mediaTypes()) {
      // The first line of the table that lists the extension decides, so the order of the file
      // matters when several do.
      if (std::find(t.extensions.begin(), t.extensions.end(), wanted) != t.extensions.end()) {
        found = &t;
        break;
      }
    }
  }
  // Each buffer is judged by itself: a type that does not fit is emptied while the subtype may
  // still be delivered.
  standin::answer(typeBuf, typeBufLen, found ? found->type : "");
  standin::answer(subtypeBuf, subtypeBufLen, found ? found->subtype : "");
  standin::answer(descrBuf, descrBufLen, found ? standin::describe(wanted) : "");
}

void MimeGetExtFromTypeInfo(const char* type, const char* subtype, char* extBuf, WORD extBufLen,
                            char* descrBuf, WORD descrBufLen) {
  Call call(__func__);
  call.text("type", type)
      .text("subtype", subtype)
      .ptr("extBuf", extBuf).arg("extBufLen", extBufLen)
      .ptr("descrBuf", descrBuf).arg("descrBufLen", descrBufLen);
  if (call.begin()) return;
  std::string extension;
  if (type != nullptr && subtype != nullptr) {
    const std::string wantedType = standin::lower(type);
    const std::string wantedSubtype = standin::lower(subtype);
    for (const standin::MediaType& t : standin::mediaTypes()) {
      // Lines without extensions are passed over, so a later line for the same type can still
      // supply one.
      if (t.type == wantedType && t.subtype == wantedSubtype && !t.extensions.empty()) {
        // The first extension in the file's order is taken as the usual one for the type.
        extension = t.extensions.front();
        break;
      }
    }
  }
  // Null arguments and unknown types both arrive here with an empty extension, and both buffers
  // then receive an empty string.
  standin::answer(extBuf, extBufLen, extension);
  standin::answer(descrBuf, descrBufLen, extension.empty() ? "" : standin::describe(extension));
}
