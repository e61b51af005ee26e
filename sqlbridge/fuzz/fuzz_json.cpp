// libFuzzer target for the JSON scanner. The input is a path of one to three steps, then
// the text. Each step runs on the window the previous one left, over exact-size heap
// copies of text and keys, so any read outside them is reported; the result must equal
// the plain state machine's.
//
// Input: byte 0 picks the number of steps (1 + b % 3). Each step is one byte: with the
// high bit set an element index (the low 7 bits, signed); else a key of (b % 8) bytes that
// follow. The rest is the JSON text.

#include "Json.h"
#include "ReferenceScanner.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct PathStep {
    std::unique_ptr<char[]> key;  // null: element mode
    uint64_t keylen = 0;
};

void same(const sqlbridge::JsonParser& fast, const sqlbridge::JsonParser& plain) {
    if (fast.error != plain.error || fast.length != plain.length ||
        (fast.length != 0 && fast.value != plain.value) || (fast.error != nullptr && fast.errorpos != plain.errorpos))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t at = 0;
    const int steps = 1 + data[at++] % 3;
    std::vector<PathStep> path;
    for (int s = 0; s < steps && at < size; ++s) {
        const uint8_t b = data[at++];
        PathStep step;
        if (b & 0x80) {
            step.keylen = static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b << 1) >> 1)));
        } else {
            const size_t len = std::min<size_t>(b % 8, size - at);
            step.key.reset(new char[len]);  // non-null even when empty: an empty key is a key
            std::memcpy(step.key.get(), data + at, len);
            step.keylen = len;
            at += len;
        }
        path.push_back(std::move(step));
    }
    const size_t n = size - at;
    std::unique_ptr<char[]> text(new char[n]);
    std::memcpy(text.get(), data + at, n);

    sqlbridge::JsonParser fast(text.get(), n), plain(text.get(), n);
    for (const PathStep& step : path) {
        fast._extract(step.key.get(), step.keylen);
        sqlbridge::reference::extract(plain, step.key.get(), step.keylen);
        same(fast, plain);
        if (fast.error != nullptr) break;
        volatile double sink = fast.getNumber();  // reads the window only
        (void)sink;
        (void)fast.getBoolean();
    }
    return 0;
}
