// What other parts of the library take from the character-set family (nls.cpp).
#ifndef STANDIN_SRC_NLS_INTERNAL_H
#define STANDIN_SRC_NLS_INTERNAL_H

#include <notesapi/types.h>

#include <cstddef>
#include <string>

namespace standin {

// OSTranslate between the native character set and LMBCS (toLmbcs: native to LMBCS):
// the bytes written, at most outLength, cut between two characters.
WORD translateNative(bool toLmbcs, const char* in, WORD inLength, char* out, WORD outLength);

// The length of the longest prefix of an LMBCS text that fits `room` bytes and ends
// between two characters.
size_t lmbcsPrefix(const std::string& text, size_t room);

// The ICU name of the native character set (setting StandinNativeCharset, default UTF-8).
std::string nativeConverter();

}  // namespace standin

#endif
