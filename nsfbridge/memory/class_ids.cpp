/*
 * Defines the shared JNI ID slots, which start null until initialisation.
 */
#include "memory/class_ids.h"

namespace nsfbridge {

RefClassIds byteRefIds;
RefClassIds shortRefIds;
RefClassIds intRefIds;
RefClassIds longRefIds;
jfieldID baseStructData = nullptr;

}  // namespace nsfbridge
