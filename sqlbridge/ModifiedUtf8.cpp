#include "ModifiedUtf8.h"

#include "JNIUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sqlbridge::mutf8 {

namespace {

struct SqliteFree {
    void operator()(void* p) const { sqlite3_free(p); }
};

// Units taken from the VM per GetStringRegion call: the buffer lives on the stack.
constexpr jsize kChunk = 512;

// Four UTF-16 units, all in 1..127, narrowed to four bytes; false when any is not.
inline bool narrowAscii4(const jchar* in, char* out) {
    uint64_t x;
    std::memcpy(&x, in, 8);
    constexpr uint64_t ones = 0x0001000100010001ULL, high = 0x8000800080008000ULL;
    if ((x & 0xFF80FF80FF80FF80ULL) != 0 || ((x - ones) & ~x & high) != 0) return false;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFULL;
    const auto four = static_cast<uint32_t>(x);
    std::memcpy(out, &four, 4);
    return true;
}

// Eight units, all in 1..127, narrowed to eight bytes; false when any is not.
inline bool narrowAscii8(const jchar* in, char* out) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i zero = _mm_setzero_si128();
    const __m128i high = _mm_and_si128(x, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const __m128i bad = _mm_or_si128(_mm_cmpeq_epi16(x, zero), _mm_xor_si128(_mm_cmpeq_epi16(high, zero),
                                                                               _mm_set1_epi32(-1)));
    if (_mm_movemask_epi8(bad) != 0) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(x, x));
    return true;
#else
    return narrowAscii4(in, out) && narrowAscii4(in + 4, out + 4);
#endif
}

// Each unit on its own, as the VM does: U+0000 as C0 80, surrogates as 3 bytes each.
inline size_t encodeUnit(jchar u, char* out) {
    if (u >= 0x01 && u <= 0x7F) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u <= 0x7FF) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

// Length of the leading run of bytes in 1..127.
inline size_t asciiPrefix(const char* s, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Taken as signed, a byte from 128 up is negative; a NUL is equal to zero.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, zero), _mm_cmpeq_epi8(x, zero)));
        if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(stops)));
    }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, s + i, 8);
        const uint64_t stops = (x | ((x - ones) & ~x)) & high;  // byte >= 128 or byte == 0
        if (stops != 0) return i + (static_cast<size_t>(__builtin_ctzll(stops)) >> 3);
    }
#endif
    while (i < n && static_cast<unsigned char>(s[i]) - 1u < 0x7Fu) ++i;
    return i;
}

// From this many ASCII bytes on, a byte array handed to the Java method
// SQLiteImpl.latin1(byte[], int) makes the string faster than NewStringUTF, whose per-byte
// decoding grows with the length (measurements in docs/sqlbridge.md). The Latin-1 string it
// makes is the one NewStringUTF makes of ASCII.
constexpr jsize kByteArrayRoute = 200;
// Set once by initlib (through init), read afterwards.
jclass factoryClass = nullptr;
jmethodID latin1 = nullptr;  // static String latin1(byte[] ascii, int length)

// One byte array, reused for text up to its size: latin1 only copies from it, and
// a fresh array per string (allocated and zeroed through the JNI) cost 11-17% of a row read
// of an integer and 400 characters. A thread takes it by exchanging the slot with null and
// puts it back the same way; a thread that finds the slot empty makes one of its own, and
// an array displaced when putting back is released, so one stays. Held for the library's
// life, as the class is.
constexpr jsize kReusedArrayBytes = 4096;
std::atomic<jbyteArray> reusedArray{nullptr};

// The Latin-1 string of len (>= 1) ASCII bytes; null with an exception pending on failure.
jstring asciiString(JNIEnv* env, const char* s, jsize len) {
    jbyteArray array = nullptr;
    bool pooled = false;
    if (len <= kReusedArrayBytes) {
        array = reusedArray.exchange(nullptr, std::memory_order_acquire);
        if (array == nullptr) {
            jbyteArray local = env->NewByteArray(kReusedArrayBytes);
            if (local == nullptr) return nullptr;  // OutOfMemoryError pending
            array = static_cast<jbyteArray>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        }
        pooled = array != nullptr;
    }
    if (!pooled) {
        // Longer text, or no global reference to be had: an array for this string alone. Its
        // local reference goes when the native returns; deleting it here cost more than it
        // saves.
        array = env->NewByteArray(len);
        if (array == nullptr) return nullptr;
    }
    env->SetByteArrayRegion(array, 0, len, reinterpret_cast<const jbyte*>(s));
    jvalue args[2];
    args[0].l = array;
    args[1].i = len;
    // A static call: a constructor through NewObjectA, which first allocates the string in
    // the VM, was slower by 90-200 ns per 400-byte row (docs/sqlbridge.md).
    const auto string = static_cast<jstring>(env->CallStaticObjectMethodA(factoryClass, latin1, args));
    if (pooled) {
        // Allowed with an exception pending, should latin1 have raised.
        jbyteArray displaced = reusedArray.exchange(array, std::memory_order_release);
        if (displaced != nullptr) env->DeleteGlobalRef(displaced);
    }
    return string;
}

}  // namespace

char* encode(JNIEnv* env, jstring str, size_t* bytes) {
    const jsize units = env->GetStringLength(str);
    // Sized for ASCII, one byte a unit: small enough for the allocator's fast path (a
    // worst-case buffer of 3 bytes a unit was not, and cost 50 ns per 400-character bind).
    // The first unit that needs more grows it once, to the worst case of the rest.
    size_t capacity = static_cast<size_t>(units) + 1;
    auto* out = static_cast<char*>(sqlite3_malloc64(capacity));
    if (out == nullptr) return nullptr;
    jchar buf[kChunk];
    size_t w = 0;
    for (jsize off = 0; off < units; off += kChunk) {
        const jsize k = std::min(kChunk, units - off);
        env->GetStringRegion(str, off, k, buf);
        jsize j = 0;
        while (j < k) {
            if (j + 8 <= k && narrowAscii8(buf + j, out + w)) {
                j += 8;
                w += 8;
            } else if (j + 4 <= k && narrowAscii4(buf + j, out + w)) {
                j += 4;
                w += 4;
            } else {
                const jchar u = buf[j];
                if (u < 0x01 || u > 0x7F) {
                    const size_t need = w + 3 * static_cast<size_t>(units - off - j) + 1;
                    if (need > capacity) {
                        auto* grown = static_cast<char*>(sqlite3_realloc64(out, need));
                        if (grown == nullptr) {
                            sqlite3_free(out);
                            return nullptr;
                        }
                        out = grown;
                        capacity = need;
                    }
                }
                w += encodeUnit(u, out + w);
                ++j;
            }
        }
    }
    out[w] = '\0';
    *bytes = w;
    return out;
}

jstring decode(JNIEnv* env, const char* s, size_t n, bool terminated) {
    if (n == 0) return env->NewStringUTF("");  // s may be null then
    const size_t ascii = asciiPrefix(s, n);
    if (ascii == n || s[ascii] == '\0') {
        // All ASCII up to the end or up to a NUL, where NewStringUTF would stop too.
        const auto len = static_cast<jsize>(ascii);
        if (latin1 != nullptr && len >= kByteArrayRoute) return asciiString(env, s, len);
        if (ascii < n) return env->NewStringUTF(s);
    }
    // Other bytes decode as the VM decodes them, malformed ones included.
    if (terminated) return env->NewStringUTF(s);
    char stackBuf[512];
    std::unique_ptr<char, SqliteFree> heapBuf;
    char* copy = stackBuf;
    if (n >= sizeof stackBuf) {
        // From SQLite's allocator, like encode's buffers: the bridge's own memory has one source.
        heapBuf.reset(static_cast<char*>(sqlite3_malloc64(n + 1)));
        if (!heapBuf) {
            JNIUtils::throwOutOfMemory(env, "modified UTF-8 text");
            return nullptr;
        }
        copy = heapBuf.get();
    }
    std::memcpy(copy, s, n);
    copy[n] = '\0';
    return env->NewStringUTF(copy);
}

bool init(JNIEnv* env, jclass owner) {
    if (latin1 != nullptr) return true;
    // Optional: without it every string is made by NewStringUTF.
    jmethodID method = env->GetStaticMethodID(owner, "latin1", "([BI)Ljava/lang/String;");
    if (method == nullptr) {
        env->ExceptionClear();
        return false;
    }
    factoryClass = static_cast<jclass>(env->NewGlobalRef(owner));
    if (factoryClass == nullptr) return false;
    latin1 = method;
    return true;
}

}  // namespace sqlbridge::mutf8
