// Text between the store (LMBCS) and XML (UTF-8), shared by the DXL exporter and importer
// and the HTML converter (xml_text.cpp), and libxml2's one-time set-up.
#ifndef STANDIN_SRC_XML_TEXT_H
#define STANDIN_SRC_XML_TEXT_H

#include <string>

namespace standin {

// LMBCS to UTF-8 through ICU; false when the bytes are not LMBCS that converts cleanly.
bool lmbcsToUtf8(const std::string& lmbcs, std::string& utf8);
// UTF-8 to LMBCS; false for bytes that are not UTF-8.
bool utf8ToLmbcs(const std::string& utf8, std::string& lmbcs);
// The UTF-8 form of an LMBCS text when XML 1.0 can carry it and reading it back gives the
// same bytes: no C0 control other than tab, line feed and carriage return, no U+FFFE or
// U+FFFF, and a conversion that round-trips. False otherwise (the caller writes base64).
bool xmlSafeText(const std::string& lmbcs, std::string& utf8);

// Base64 without line breaks (OpenSSL's codec); decoding ignores whitespace and answers
// false for anything else that is not base64.
std::string toBase64(const std::string& bytes);
bool fromBase64(const std::string& text, std::string& bytes);

// libxml2's global set-up, once per process, with its generic error output silenced (every
// parser here has an error handler of its own).
void xmlReady();

}  // namespace standin

#endif
