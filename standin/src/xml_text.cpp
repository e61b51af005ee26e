// LMBCS and UTF-8, base64, and libxml2's set-up for the DXL and HTML families.
#include "xml_text.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <mutex>
#include <vector>

namespace standin {
namespace {

// Lets unique_ptr own the converter, so that the thread_local below closes it when its thread
// ends.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU converters are not thread-safe: one per thread.
UConverter* lmbcsConverter() {
  thread_local std::unique_ptr<UConverter, ConverterCloser> converter;
  // A failed open leaves the pointer null, so the next call on this thread tries again.
  if (!converter) {
    UErrorCode error = U_ZERO_ERROR;
    converter.reset(ucnv_open("LMBCS-1", &error));
    if (U_FAILURE(error)) converter.reset();
  }
  // Drops any state an earlier conversion left behind, such as one that stopped on an error
  // halfway. The reset does not touch the callbacks set by the functions below.
  if (converter) ucnv_reset(converter.get());
  return converter.get();
}

// Printable ASCII and the three XML white-space controls are the same bytes in LMBCS and
// UTF-8, and need no conversion.
bool plainAscii(const std::string& text) {
  // unsigned char makes bytes from 0x80 up compare as large values. Empty text counts as plain.
  for (unsigned char c : text)
    if (c >= 0x7F || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  return true;
}

bool toUtf16(const std::string& lmbcs, std::vector<UChar>& units) {
  UConverter* cnv = lmbcsConverter();
  if (cnv == nullptr) return false;
  UErrorCode error = U_ZERO_ERROR;
  // By default ICU puts a substitution character in place of bad input. The stop callback turns
  // that into an error, so damaged text is not changed silently.
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  // One LMBCS byte gives at most one unit; the extra one is for the terminating NUL.
  units.resize(lmbcs.size() + 1);
  const int32_t n = ucnv_toUChars(cnv, units.data(), static_cast<int32_t>(units.size()),
                                  lmbcs.data(), static_cast<int32_t>(lmbcs.size()), &error);
  if (U_FAILURE(error)) return false;
  units.resize(static_cast<size_t>(n));
  return true;
}

}  // namespace

bool lmbcsToUtf8(const std::string& lmbcs, std::string& utf8) {
  if (plainAscii(lmbcs)) {
    utf8 = lmbcs;
    return true;
  }
  std::vector<UChar> units;
  if (!toUtf16(lmbcs, units)) return false;
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  // A first pass without a buffer only measures. ICU reports the length together with an overflow
  // error, which is expected here, and error must be cleared afterwards because ICU functions do
  // nothing when entered with a failure. A single U+00E9 measures 2 bytes.
  u_strToUTF8(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()), &error);
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
  error = U_ZERO_ERROR;
  utf8.assign(static_cast<size_t>(length), '\0');
  u_strToUTF8(utf8.data(), length, &length, units.data(), static_cast<int32_t>(units.size()),
              &error);
  return U_SUCCESS(error) || error == U_STRING_NOT_TERMINATED_WARNING;
}

bool utf8ToLmbcs(const std::string& utf8, std::string& lmbcs) {
  if (plainAscii(utf8)) {
    lmbcs = utf8;
    return true;
  }
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  // Measures first, as above. Malformed UTF-8 already fails here.
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &error);
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return false;
  std::vector<UChar> units(static_cast<size_t>(length) + 1);
  error = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &error);
  if (U_FAILURE(error)) return false;
  UConverter* cnv = lmbcsConverter();
  if (cnv == nullptr) return false;
  error = U_ZERO_ERROR;
  // With the stop callback, a character LMBCS cannot express makes the call fail instead of being
  // replaced.
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  // An LMBCS character takes at most 3 bytes per UTF-16 unit.
  lmbcs.assign(static_cast<size_t>(length) * 3 + 4, '\0');
  const int32_t n = ucnv_fromUChars(cnv, lmbcs.data(), static_cast<int32_t>(lmbcs.size()),
                                    units.data(), length, &error);
  if (U_FAILURE(error)) return false;
  lmbcs.resize(static_cast<size_t>(n));
  return true;
}

bool xmlSafeText(const std::string& lmbcs, std::string& utf8) {
  if (plainAscii(lmbcs)) {
    utf8 = lmbcs;
    return true;
  }
  if (!lmbcsToUtf8(lmbcs, utf8)) return false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
    if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE)
      return false;
  }
  std::string back;
  // Different LMBCS bytes can stand for the same characters, and then the way back yields ICU's
  // choice of bytes. Comparing with the input catches this.
  return utf8ToLmbcs(utf8, back) && back == lmbcs;
}

std::string toBase64(const std::string& bytes) {
  // Each started group of 3 bytes gives 4 characters, and EVP_EncodeBlock adds a NUL: 5 bytes need
  // 8 + 1, and the resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

bool fromBase64(const std::string& text, std::string& bytes) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') clean += c;
  if (clean.size() % 4 != 0) return false;
  bytes.assign(clean.size() / 4 * 3 + 1, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts the padding as zero bytes.
  size_t length = static_cast<size_t>(n);
  // Each padding sign takes one byte off: "TQ==" decodes to 3 bytes, of which 1 remains.
  if (!clean.empty() && clean.back() == '=') --length;
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') --length;
  bytes.resize(length);
  return true;
}

namespace {
void quiet(void*, const char*, ...) {}
}  // namespace

void xmlReady() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  // libxml2 keeps its error output per thread.
  thread_local bool silenced = false;
  // The flag is per thread like the handler itself, so every thread that uses libxml2 has to call
  // xmlReady, not just the first one.
  if (!silenced) {
    xmlSetGenericErrorFunc(nullptr, quiet);
    silenced = true;
  }
}

}  // namespace standin
