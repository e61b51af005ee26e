// libFuzzer target for the ID file reader: any bytes, read as an ID file and opened with a
// fixed password. The digest is made to match before opening, so the fuzzer gets past it
// into the header checks, the key derivation and the cipher; inputs that ask for more
// than a few rounds are only parsed, so that each run stays in microseconds.
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "idfile.h"

namespace {

constexpr size_t kDigestSize = 32;
constexpr uint32_t kMaxFuzzRounds = 16;

uint32_t roundsOf(const std::string& file) {
  if (file.size() < 12) return 0;
  uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<uint8_t>(file[8 + static_cast<size_t>(i)]);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace idfile = standin::idfile;
  std::string file(reinterpret_cast<const char*>(data), size);
  std::string name;
  idfile::Identity id;
  // As given: almost always a digest mismatch, which must be answered, never crash.
  (void)idfile::userNameOf(file, name);
  if (roundsOf(file) <= kMaxFuzzRounds) (void)idfile::open(file, "pw", id);

  if (file.size() < kDigestSize) return 0;
  unsigned char digest[kDigestSize];
  unsigned int n = 0;
  const size_t body = file.size() - kDigestSize;
  if (EVP_Digest(file.data(), body, digest, &n, EVP_sha256(), nullptr) != 1) std::abort();
  file.replace(body, kDigestSize, reinterpret_cast<const char*>(digest), kDigestSize);
  const STATUS parsed = idfile::userNameOf(file, name);
  if (parsed == NOERROR && (name.empty() || name.size() > MAXUSERNAME)) std::abort();
  if (roundsOf(file) > kMaxFuzzRounds) return 0;
  const STATUS opened = idfile::open(file, "pw", id);
  // Opening must agree with parsing, and give a whole identity when it succeeds.
  if (opened == NOERROR && (parsed != NOERROR || id.userName != name ||
                            id.publicKey.size() != idfile::kKeySize ||
                            id.privateKey.size() != idfile::kKeySize))
    std::abort();
  if (parsed != NOERROR && opened != parsed) std::abort();
  return 0;
}
