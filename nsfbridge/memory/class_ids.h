// Method and field IDs of the reference and structure classes, cached by their
// initNative methods during class initialisation and read by the holders.
#pragma once

#include <jni.h>

namespace nsfbridge {

struct RefClassIds {
  jmethodID get = nullptr;
  jmethodID set = nullptr;
};

extern RefClassIds byteRefIds;   // BaseByteRef: ()B, (B)V
extern RefClassIds shortRefIds;  // BaseShortRef: ()S, (S)V
extern RefClassIds intRefIds;    // BaseIntRef: ()I, (I)V
extern RefClassIds longRefIds;   // BaseLongRef: ()J, (J)V
extern jfieldID baseStructData;  // BaseStruct.data: J

}  // namespace nsfbridge
