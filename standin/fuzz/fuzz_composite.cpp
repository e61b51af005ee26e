// libFuzzer target of the composite walk: any bytes as the records of a value. The walk
// must stay inside the input (the sanitizer sees every read; libFuzzer's copy is exactly
// the input's size), hand out only records that lie whole inside it, always move on, and
// answer success or one of its three statuses. Then the same bytes as text go through the
// writers and must walk back to exactly that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "composite.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t records = 0;
  const BYTE* previous = nullptr;
  const STATUS s = standin::walkRecords(data, size, [&](const standin::CompositeRecord& r) {
    check(r.address >= data && r.length >= r.header && r.length <= size &&
          static_cast<size_t>(r.address - data) <= size - r.length);
    check(previous == nullptr || r.address > previous);
    previous = r.address;
    ++records;
    return NOERROR;
  });
  check(s == NOERROR || s == ERR_CD_TRUNCATED_HEADER || s == ERR_CD_SHORT_RECORD ||
        s == ERR_CD_OVERRUN);
  check(records <= size / 2);

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string written;
  standin::putParagraph(written);
  standin::putText(written, text);
  std::string back;
  const STATUS t = standin::walkRecords(
      reinterpret_cast<const BYTE*>(written.data()), written.size(), [&](const standin::CompositeRecord& r) {
        if (r.type == CDSIG_TEXT)
          back.append(reinterpret_cast<const char*>(r.address) + standin::kTextFixed,
                      r.length - standin::kTextFixed);
        return NOERROR;
      });
  check(t == NOERROR && back == text && written.size() % 2 == 0);
  return 0;
}
