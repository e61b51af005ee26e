// The two builds of OSTranslate's work, chosen by STANDIN_HAVE_ICU (standin/CMakeLists.txt).
// Both take what OSTranslate checked (non-null buffers, non-zero lengths) and answer the
// bytes written, whole characters only; 0 for a mode other than 20 and 23.
#ifndef STANDIN_SRC_TRANSLATE_H
#define STANDIN_SRC_TRANSLATE_H

#include <notesapi/types.h>

namespace standin {

// The whole of LMBCS, through ICU (translate_icu.cpp).
WORD translateLmbcs(WORD mode, const char* in, WORD inLength, char* out, WORD outLength);

// Builds without ICU: U+0000 to U+007F only, byte for byte as ICU writes them (controls
// other than tab, line feed, carriage return and U+0019 as 0x0F and the code plus 0x20).
// Any other character in the input is not supported: the call answers 0 and writes
// nothing (translate_ascii.cpp).
WORD translateAscii(WORD mode, const char* in, WORD inLength, char* out, WORD outLength);

}  // namespace standin

#endif
