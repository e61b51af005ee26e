// Names of views and folders: what a name is must not change on the way to Domino.
#pragma once

#include <jni.h>

#include "runtime/lmbcs.h"
#include "runtime/status.h"

namespace nsfbridge {

// A view or folder name as LMBCS with its WORD length. Refused before Domino is called,
// with IllegalArgumentException pending and ok() false: a name of more than 65535 bytes
// (a cut name is another name) and one with an embedded U+0000 (Domino would stop at the
// zero and look up, create or rename another name).
//
//   DesignNameArg folder(env, name);
//   if (!folder.ok()) return 0;  // exception pending
class DesignNameArg : public CountedLmbcsArg {
 public:
  DesignNameArg(JNIEnv* env, jstring string) : CountedLmbcsArg(env, string) {
    if (ok() && convertedLength() != length()) {
      throwJavaException(env, "java/lang/IllegalArgumentException",
                         "a view or folder name cannot contain U+0000");
      refuse();
    }
  }
};

}  // namespace nsfbridge
