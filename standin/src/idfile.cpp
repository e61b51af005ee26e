// The ID file format and its cryptography (layout in idfile.h). Nothing here is
// hand-made: the key derivation, the cipher, the digest, the key pair and the random
// bytes are OpenSSL's; this file only lays bytes out and checks them.
#include "idfile.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace standin {
namespace idfile {
namespace {

// A char array without a terminating zero, so sizeof kMagic is exactly the 4 bytes that seal
// writes and parse compares.
constexpr char kMagic[4] = {'V', 'K', 'I', 'D'};
constexpr WORD kVersion = 1;
constexpr BYTE kKdfPbkdf2Sha256 = 1;
constexpr BYTE kCipherAes256Gcm = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kDigestSize = 32;
constexpr size_t kHeaderSize = 48;
constexpr size_t kCipherKeySize = 32;

// Offsets of the header's fields.
constexpr size_t kAtVersion = 4, kAtKdf = 6, kAtCipher = 7, kAtIterations = 8, kAtSalt = 12,
                 kAtNonce = 28, kAtNameLength = 40, kAtPublicLength = 42, kAtSealedLength = 44,
                 kAtReserved = 46;
// 28 + 12 = 40: widening the nonce without moving the fields after it stops the build here.
static_assert(kAtNonce + kNonceSize == kAtNameLength, "the lengths follow the nonce");
static_assert(kAtReserved + 2 == kHeaderSize, "the header ends with the reserved word");

// The vault's escrow: nonce, sealed seed, tag; the AAD names what it belongs to.
constexpr char kEscrowLabel[] = "VKID escrow 1:";
// 12 + 32 + 16 = 60 bytes. The user name is not stored in the blob, so unescrow has to be given it
// again.
constexpr size_t kEscrowSize = kNonceSize + kKeySize + kTagSize;

// Deleters for the unique_ptr aliases below, so each early return frees its OpenSSL object;
// unique_ptr does not call them for a null pointer.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Low byte first whatever the machine's byte order: 0x0120 is appended as 0x20, 0x01.
void putWord(std::string& out, WORD v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void putDword(std::string& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The caller must have checked that at + 1 is inside `in`; nothing is checked here. Each char goes
// through BYTE first, because a signed char of 0x80 or above would otherwise extend its sign over
// the other byte.
WORD getWord(std::string_view in, size_t at) {
  return static_cast<WORD>(static_cast<BYTE>(in[at]) | static_cast<BYTE>(in[at + 1]) << 8);
}
DWORD getDword(std::string_view in, size_t at) {
  DWORD v = 0;
  // Runs from the highest byte down, so the byte at `at` ends up lowest: 10 27 00 00 (hex) gives
  // 0x2710, which is 10000.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<BYTE>(in[at + static_cast<size_t>(i)]);
  return v;
}
const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Takes the length from the view, so zero bytes inside the data are hashed like others. `out` is
// meaningful only when this returns true.
bool sha256(std::string_view data, unsigned char out[kDigestSize]) {
  unsigned int n = 0;
  return EVP_Digest(data.data(), data.size(), out, &n, EVP_sha256(), nullptr) == 1 &&
         n == kDigestSize;
}

// The cipher key for a password: PBKDF2-HMAC-SHA256 over the salt.
bool deriveKey(const char* password, const unsigned char* salt, uint32_t iterations, Secret& key) {
  key = Secret(kCipherKeySize);
  if (!key.ok()) return false;
  // The password ends at its first zero byte, and an empty one is simply a length of 0. The cast
  // of `iterations` to int keeps its value because seal and parse both hold it to kMaxIterations,
  // well inside an int.
  return PKCS5_PBKDF2_HMAC(password, static_cast<int>(std::strlen(password)), salt,
                           static_cast<int>(kSaltSize), static_cast<int>(iterations), EVP_sha256(),
                           static_cast<int>(key.size()), key.data()) == 1;
}

// AES-256-GCM over `plain` (kKeySize bytes) into `sealed` and `tag`.
bool gcmSeal(const Secret& key, const unsigned char* nonce, std::string_view aad,
             const Secret& plain, unsigned char* sealed, unsigned char* tag) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int n = 0, last = 0;
  // The order of the chain matters: the cipher is chosen first, then the nonce length, and only
  // then are key and nonce loaded. The update with a null output feeds the AAD, which GCM needs
  // before any plaintext, and the tag can be read only after the final call. The first failing
  // step ends the chain, leaving `sealed` and `tag` not to be used.
  return ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
         EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
         EVP_EncryptUpdate(ctx.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) == 1 &&
         EVP_EncryptUpdate(ctx.get(), sealed, &n, plain.data(), static_cast<int>(plain.size())) == 1 &&
         EVP_EncryptFinal_ex(ctx.get(), sealed + n, &last) == 1 && n + last == static_cast<int>(plain.size()) &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
}

// Keeps a tag mismatch apart from a failing library call, because callers translate the two
// differently: open reads TagFailed as a wrong password, unescrow as a corrupt blob.
enum class Opened { Ok, TagFailed, CryptoFailed };

// The inverse of gcmSeal: `plain` receives kKeySize bytes only when the tag holds.
Opened gcmOpen(const Secret& key, const unsigned char* nonce, std::string_view aad,
               const unsigned char* sealed, const unsigned char* tag, Secret& plain) {
  // Decryption goes into a local Secret, since GCM hands out plaintext before the tag has been
  // checked. If the check fails, the destructor wipes these bytes and `plain` stays as it was.
  Secret out(kKeySize);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int n = 0, last = 0;
  const bool ready =
      out.ok() && ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &n, bytes(aad), static_cast<int>(aad.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), out.data(), &n, sealed, static_cast<int>(kKeySize)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          const_cast<unsigned char*>(tag)) == 1;
  if (!ready) return Opened::CryptoFailed;
  // Everything up to here succeeded, so a failure of this call is taken to be the tag: the key,
  // nonce, AAD or sealed bytes differ from those used for sealing.
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &last) != 1) return Opened::TagFailed;
  plain = std::move(out);
  return Opened::Ok;
}

// The public key that belongs to a private seed.
bool publicKeyOf(const Secret& seed, std::string& publicKey) {
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
  size_t n = kKeySize;
  unsigned char out[kKeySize];
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), out, &n) != 1 || n != kKeySize) return false;
  publicKey.assign(reinterpret_cast<const char*>(out), n);
  return true;
}

// The parts of a file that passed every structural check and its digest.
struct Parsed {
  uint32_t iterations = 0;
  // This pointer, the others and the views below point into the buffer given to parse and own
  // nothing, so that buffer must outlive the Parsed.
  const unsigned char* salt = nullptr;
  const unsigned char* nonce = nullptr;
  std::string_view userName;
  std::string_view publicKey;
  std::string_view aad;  // every byte before the sealed key
  const unsigned char* sealed = nullptr;
  const unsigned char* tag = nullptr;
};

STATUS parse(std::string_view file, Parsed& out) {
  // The lower bound must come first: it makes the fixed-offset header reads below stay inside the
  // file.
  if (file.size() < kHeaderSize || file.size() > kMaxFileSize) return ERR_IDFILE_CORRUPT;
  // An unknown version or algorithm, or a reserved word that is not zero, is refused rather than
  // ignored, so a file using any of them cannot be misread as this layout.
  if (std::memcmp(file.data(), kMagic, sizeof kMagic) != 0 || getWord(file, kAtVersion) != kVersion ||
      static_cast<BYTE>(file[kAtKdf]) != kKdfPbkdf2Sha256 ||
      static_cast<BYTE>(file[kAtCipher]) != kCipherAes256Gcm || getWord(file, kAtReserved) != 0)
    return ERR_IDFILE_CORRUPT;
  const uint32_t iterations = getDword(file, kAtIterations);
  const size_t nameLength = getWord(file, kAtNameLength);
  // Both key lengths must be exactly kKeySize, so the name is the only part of varying length. The
  // cap on iterations also bounds how long a file can keep deriveKey busy.
  if (iterations == 0 || iterations > kMaxIterations || nameLength == 0 || nameLength > MAXUSERNAME ||
      getWord(file, kAtPublicLength) != kKeySize || getWord(file, kAtSealedLength) != kKeySize)
    return ERR_IDFILE_CORRUPT;
  // For a 10-byte name, sealedAt is 48 + 10 + 32 = 90 and digestAt is 90 + 32 + 16 = 138, so the
  // file must be 170 bytes long.
  const size_t sealedAt = kHeaderSize + nameLength + kKeySize;
  const size_t digestAt = sealedAt + kKeySize + kTagSize;
  // An exact match, so both truncated files and trailing bytes are refused, and each offset used
  // from here on is known to be in range.
  if (file.size() != digestAt + kDigestSize) return ERR_IDFILE_CORRUPT;
  unsigned char digest[kDigestSize];
  if (!sha256(file.substr(0, digestAt), digest)) return ERR_CRYPTO_FAILED;
  if (CRYPTO_memcmp(digest, file.data() + digestAt, kDigestSize) != 0) return ERR_IDFILE_CORRUPT;

  // `out` is filled only after the last check, so a failed parse leaves it untouched.
  out.iterations = iterations;
  out.salt = bytes(file) + kAtSalt;
  out.nonce = bytes(file) + kAtNonce;
  out.userName = file.substr(kHeaderSize, nameLength);
  out.publicKey = file.substr(kHeaderSize + nameLength, kKeySize);
  // Header, name and public key: the same bytes seal had in its buffer when it called gcmSeal. The
  // two must agree or the tag never holds.
  out.aad = file.substr(0, sealedAt);
  out.sealed = bytes(file) + sealedAt;
  out.tag = out.sealed + kKeySize;
  return NOERROR;
}

// The key the vault seals escrows with: random, made once per process, never written out.
const unsigned char* vaultKey() {
  static unsigned char key[kCipherKeySize];
  static bool made = false;
  static std::once_flag once;
  // call_once makes concurrent first callers wait for one key. A failed RAND_bytes is remembered
  // as well: the lambda returns normally, so it is not run again and each later call gives null.
  std::call_once(once, [] { made = RAND_bytes(key, sizeof key) == 1; });
  return made ? key : nullptr;
}

// The label is a fixed prefix and the name runs to the end, so different names give different AAD.
// A blob sealed for one user therefore fails its tag when opened under another's name.
std::string escrowAad(std::string_view userName) {
  std::string aad(kEscrowLabel);
  aad += userName;
  return aad;
}

}  // namespace

// A size of 0 allocates nothing and is not a failure. When the allocation fails, size_ stays 0 and
// ok() turns false, so callers check ok() before writing through data().
Secret::Secret(size_t size)
    : data_(size > 0 ? static_cast<unsigned char*>(std::calloc(size, 1)) : nullptr),
      size_(data_ != nullptr ? size : 0),
      failed_(size > 0 && data_ == nullptr) {}

Secret::~Secret() { release(); }

// The source is left empty and ok, so the buffer has one owner and is wiped and freed once.
Secret::Secret(Secret&& other) noexcept
    : data_(other.data_), size_(other.size_), failed_(other.failed_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.failed_ = false;
}

Secret& Secret::operator=(Secret&& other) noexcept {
  // Without this test a self-move would wipe and free the very buffer it is meant to keep.
  if (this != &other) {
    release();
    data_ = other.data_;
    size_ = other.size_;
    failed_ = other.failed_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.failed_ = false;
  }
  return *this;
}

void Secret::release() {
  if (data_ != nullptr) {
    // Must run before free and while size_ still holds the length. OPENSSL_cleanse is used because
    // a plain memset just before free may be optimised away.
    OPENSSL_cleanse(data_, size_);
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  failed_ = false;
}

STATUS generate(std::string_view userName, Identity& out) {
  if (userName.empty() || userName.size() > MAXUSERNAME) return ERR_INVALID_ARGUMENT;
  EVP_PKEY* raw = nullptr;
  Pkey key;
  {
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
      return ERR_CRYPTO_FAILED;
    // `key` takes ownership of the generated pair, which outlives the context that is freed at the
    // end of this block.
    key.reset(raw);
  }
  Secret seed(kKeySize);
  // `n` goes in as the buffer's capacity and comes back as the length written, hence the check
  // against kKeySize.
  size_t n = seed.size();
  if (!seed.ok() || EVP_PKEY_get_raw_private_key(key.get(), seed.data(), &n) != 1 || n != kKeySize)
    return ERR_CRYPTO_FAILED;
  std::string publicKey;
  if (!publicKeyOf(seed, publicKey)) return ERR_CRYPTO_FAILED;
  out.userName.assign(userName);
  out.publicKey = std::move(publicKey);
  out.privateKey = std::move(seed);
  return NOERROR;
}

STATUS seal(const Identity& id, const char* password, uint32_t iterations, std::string& file) {
  // These are the limits parse enforces, so a file sealed here is not refused later for its
  // iteration count or its lengths.
  if (password == nullptr || iterations == 0 || iterations > kMaxIterations ||
      id.userName.empty() || id.userName.size() > MAXUSERNAME || id.publicKey.size() != kKeySize ||
      id.privateKey.size() != kKeySize)
    return ERR_INVALID_ARGUMENT;
  // Fresh for each call, so sealing the same identity twice under one password gives different
  // files and does not use a key and nonce pair again.
  unsigned char salt[kSaltSize], nonce[kNonceSize];
  if (RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(nonce, sizeof nonce) != 1)
    return ERR_CRYPTO_FAILED;
  Secret key;
  if (!deriveKey(password, salt, iterations, key)) return ERR_CRYPTO_FAILED;

  std::string out(kMagic, sizeof kMagic);
  putWord(out, kVersion);
  out += static_cast<char>(kKdfPbkdf2Sha256);
  out += static_cast<char>(kCipherAes256Gcm);
  putDword(out, iterations);
  out.append(reinterpret_cast<const char*>(salt), sizeof salt);
  out.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
  putWord(out, static_cast<WORD>(id.userName.size()));
  putWord(out, static_cast<WORD>(kKeySize));
  putWord(out, static_cast<WORD>(kKeySize));
  // The header is complete here at 48 bytes: 4 + 2 + 1 + 1 + 4 + 16 + 12 + 2 + 2 + 2 + 2. The
  // appends must keep the order of the kAt offsets, since parse reads by offset.
  putWord(out, 0);
  out += id.userName;
  out += id.publicKey;
  unsigned char sealed[kKeySize], tag[kTagSize];
  // `out` itself is the AAD, so it must hold everything before the sealed key and nothing more at
  // this point; sealed key and tag are appended only afterwards.
  if (!gcmSeal(key, nonce, out, id.privateKey, sealed, tag)) return ERR_CRYPTO_FAILED;
  out.append(reinterpret_cast<const char*>(sealed), sizeof sealed);
  out.append(reinterpret_cast<const char*>(tag), sizeof tag);
  unsigned char digest[kDigestSize];
  // Computed last because it covers the sealed key and the tag as well.
  if (!sha256(out, digest)) return ERR_CRYPTO_FAILED;
  out.append(reinterpret_cast<const char*>(digest), sizeof digest);
  file = std::move(out);
  return NOERROR;
}

STATUS open(std::string_view file, const char* password, Identity& out) {
  if (password == nullptr) return ERR_INVALID_ARGUMENT;
  Parsed p;
  // Any status other than zero is returned as it is; this relies on NOERROR being 0. Parsing comes
  // before the key derivation, so a damaged file is refused without spending its iterations.
  if (STATUS s = parse(file, p)) return s;
  Secret key;
  if (!deriveKey(password, p.salt, p.iterations, key)) return ERR_CRYPTO_FAILED;
  Secret seed;
  switch (gcmOpen(key, p.nonce, p.aad, p.sealed, p.tag, seed)) {
    case Opened::Ok: break;
    // parse has already matched the digest, so accidental damage is ruled out and the password is
    // what remains.
    case Opened::TagFailed: return ERR_WRONG_PASSWORD;
    case Opened::CryptoFailed: return ERR_CRYPTO_FAILED;
  }
  // A seed that does not make the stored public key: sealed by someone who knew the
  // password but not the key pair. The file cannot be trusted.
  std::string publicKey;
  if (!publicKeyOf(seed, publicKey)) return ERR_CRYPTO_FAILED;
  if (publicKey != p.publicKey) return ERR_IDFILE_CORRUPT;
  out.userName.assign(p.userName);
  out.publicKey = std::move(publicKey);
  out.privateKey = std::move(seed);
  return NOERROR;
}

// Runs the full parse, digest included, so a damaged file gives an error here and not a garbled
// name.
STATUS userNameOf(std::string_view file, std::string& userName) {
  Parsed p;
  if (STATUS s = parse(file, p)) return s;
  userName.assign(p.userName);
  return NOERROR;
}

STATUS escrow(const Identity& id, std::string& blob) {
  const unsigned char* vault = vaultKey();
  if (vault == nullptr || id.privateKey.size() != kKeySize) return ERR_CRYPTO_FAILED;
  Secret key(kCipherKeySize);
  if (!key.ok()) return ERR_INSUFFICIENT_MEMORY;
  // gcmSeal takes its key as a Secret, so the vault's key is copied into one; the copy is wiped on
  // return while the static original stays for the next call.
  std::memcpy(key.data(), vault, kCipherKeySize);
  unsigned char out[kEscrowSize];
  // `out` is filled in place: nonce at 0, sealed seed at 12, tag at 44. The temporary string from
  // escrowAad lives until the whole condition has been evaluated, so the view passed to gcmSeal
  // stays valid.
  if (RAND_bytes(out, kNonceSize) != 1 ||
      !gcmSeal(key, out, escrowAad(id.userName), id.privateKey, out + kNonceSize,
               out + kNonceSize + kKeySize))
    return ERR_CRYPTO_FAILED;
  blob.assign(reinterpret_cast<const char*>(out), sizeof out);
  return NOERROR;
}

STATUS unescrow(std::string_view blob, std::string_view userName, Identity& out) {
  const unsigned char* vault = vaultKey();
  if (vault == nullptr) return ERR_CRYPTO_FAILED;
  // Must precede the gcmOpen call, which reads at fixed offsets up to byte 60 without knowing the
  // blob's length.
  if (blob.size() != kEscrowSize) return ERR_IDFILE_CORRUPT;
  Secret key(kCipherKeySize);
  if (!key.ok()) return ERR_INSUFFICIENT_MEMORY;
  std::memcpy(key.data(), vault, kCipherKeySize);
  Secret seed;
  const unsigned char* b = bytes(blob);
  switch (gcmOpen(key, b, escrowAad(userName), b + kNonceSize, b + kNonceSize + kKeySize, seed)) {
    case Opened::Ok: break;
    // No password is involved here, so a tag mismatch means an altered blob, another user's name,
    // or a blob sealed by another process with its own vault key.
    case Opened::TagFailed: return ERR_IDFILE_CORRUPT;
    case Opened::CryptoFailed: return ERR_CRYPTO_FAILED;
  }
  std::string publicKey;
  if (!publicKeyOf(seed, publicKey)) return ERR_CRYPTO_FAILED;
  out.userName.assign(userName);
  out.publicKey = std::move(publicKey);
  out.privateKey = std::move(seed);
  return NOERROR;
}

STATUS readFile(const char* path, std::string& data) {
  if (path == nullptr || *path == '\0') return ERR_FILE_NOT_FOUND;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "rb"), std::fclose);
  if (!f) return ERR_FILE_NOT_FOUND;
  // One byte more than allowed, so an oversized file shows itself: 4096 bytes read is accepted,
  // 4097 is refused, and the rest of a huge file is never loaded.
  std::string out(kMaxFileSize + 1, '\0');
  const size_t n = std::fread(out.data(), 1, out.size(), f.get());
  if (std::ferror(f.get())) return ERR_FILE_NOT_FOUND;  // a directory, say
  if (n > kMaxFileSize) return ERR_IDFILE_CORRUPT;
  out.resize(n);
  data = std::move(out);
  return NOERROR;
}

STATUS writePrivateFile(const char* path, std::string_view data) {
  if (path == nullptr || *path == '\0') return ERR_INVALID_ARGUMENT;
  // mkstemp creates the file with mode 0600; the rename puts it in place whole, so a
  // reader never sees half a file and a failure leaves the old one untouched.
  std::string temp = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return ERR_FILE_WRITE;
  size_t done = 0;
  // Sets the mode explicitly, so it does not depend on the process's umask.
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // write may accept only part of the data: of 170 bytes it may take 100, and the next round then
  // sends the remaining 70. An interrupted call is retried, while a return of 0 counts as failure
  // so that the loop cannot spin. Empty data skips the loop and yields an empty file.
  while (ok && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // close stands first in the expression so that the descriptor is released even after a failed
  // write; its own error also prevents the rename.
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path) == 0;
  // Covers a failed rename as well, when the temporary file still exists under its own name.
  if (!ok) unlink(temp.c_str());
  return ok ? NOERROR : ERR_FILE_WRITE;
}

}  // namespace idfile
}  // namespace standin
