// heapCopy: what the ID-table time reaches Java in, and its answer when the heap is full.
#include "runtime/values.h"

#include <gtest/gtest.h>

#include <notesapi/structs.h>

#include <cstring>

namespace {

void* noRoom(size_t) { return nullptr; }

size_t asked = 0;
void* countingMalloc(size_t size) {
  asked = size;
  return std::malloc(size);
}

TEST(HeapCopy, CopiesTheValueIntoABlockJavaFrees) {
  const TIMEDATE time{{0x89ABCDEFu, 0x80123456u}};
  const jlong address = nsfbridge::heapCopy(time, countingMalloc);
  ASSERT_NE(address, 0);
  EXPECT_EQ(asked, sizeof(TIMEDATE));
  auto* copy = nsfbridge::at<TIMEDATE>(address);
  EXPECT_EQ(std::memcmp(copy, &time, sizeof time), 0);
  std::free(copy);  // as C.free does
}

TEST(HeapCopy, AnswersZeroWhenTheHeapHasNoRoom) {
  EXPECT_EQ(nsfbridge::heapCopy(TIMEDATE{}, noRoom), 0);
}

}  // namespace
