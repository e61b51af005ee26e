// The stand-in's ID file: a user name, an Ed25519 key pair and the private key sealed
// under a password, every primitive from OpenSSL. Pure functions over bytes and files,
// with no part of the runtime in them, so the fuzz target links this file alone.
//
// Layout (integers little-endian; the whole file is at most kMaxFileSize bytes):
//
//   0   "VKID"                  magic
//   4   WORD   version          1
//   6   BYTE   key derivation   1: PBKDF2-HMAC-SHA256
//   7   BYTE   cipher           1: AES-256-GCM
//   8   DWORD  iterations       1..kMaxIterations
//   12  BYTE[16] salt
//   28  BYTE[12] nonce
//   40  WORD   user name length 1..MAXUSERNAME
//   42  WORD   public key length   32
//   44  WORD   sealed key length   32
//   46  WORD   reserved         0
//   48  user name (LMBCS), public key, sealed private key
//       BYTE[16] GCM tag         over the sealed key, with every byte before it as AAD
//       BYTE[32] SHA-256 of every byte before it
//
// The digest tells a damaged file from a wrong password: a file whose digest holds but
// whose tag fails was opened with the wrong password (ERR_WRONG_PASSWORD); anything that
// does not parse or whose digest fails is ERR_IDFILE_CORRUPT.
#ifndef STANDIN_SRC_IDFILE_H
#define STANDIN_SRC_IDFILE_H

#include <notesapi/errors.h>
#include <notesapi/kfm.h>
#include <notesapi/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace standin {
namespace idfile {

constexpr uint32_t kMaxIterations = 10'000'000;
constexpr size_t kKeySize = 32;         // Ed25519 public key and private seed
constexpr size_t kMaxFileSize = 4096;   // far above any valid file; bounds every read

// Bytes that hold a secret (a private key, a derived key): wiped before their memory is
// given back. Move-only.
class Secret {
 public:
  Secret() = default;
  explicit Secret(size_t size);
  ~Secret();
  Secret(Secret&& other) noexcept;
  Secret& operator=(Secret&& other) noexcept;
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  // False when the memory could not be had.
  bool ok() const { return !failed_; }

 private:
  void release();
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
  bool failed_ = false;
};

// What an opened ID file holds.
struct Identity {
  std::string userName;   // LMBCS, 1..MAXUSERNAME bytes
  std::string publicKey;  // raw Ed25519, kKeySize bytes
  Secret privateKey;      // raw Ed25519 seed, kKeySize bytes
};

// A new identity of `userName` with a fresh key pair. ERR_INVALID_ARGUMENT for an empty
// name or one longer than MAXUSERNAME; ERR_CRYPTO_FAILED when OpenSSL fails.
STATUS generate(std::string_view userName, Identity& out);

// The ID file of `id` under `password` (never null; "" is a password too), with a fresh
// salt and nonce and `iterations` rounds of the key derivation (1..kMaxIterations).
STATUS seal(const Identity& id, const char* password, uint32_t iterations, std::string& file);

// Opens `file` with `password`: ERR_IDFILE_CORRUPT for anything that is not an intact ID
// file, ERR_WRONG_PASSWORD when the password does not open it. `out` is written only on
// success.
STATUS open(std::string_view file, const char* password, Identity& out);

// The user name of an intact ID file, without its password.
STATUS userNameOf(std::string_view file, std::string& userName);

// The private key sealed under the vault's key, which this process makes at first use
// and never lets out: the vault can re-seal a user's ID under a new password without the
// old one. `unescrow` answers the identity of `userName` back, ERR_IDFILE_CORRUPT for a
// blob that is not the vault's seal of that user.
STATUS escrow(const Identity& id, std::string& blob);
STATUS unescrow(std::string_view blob, std::string_view userName, Identity& out);

// Reads the file at `path`: ERR_FILE_NOT_FOUND when it cannot be read,
// ERR_IDFILE_CORRUPT when it is larger than any ID file.
STATUS readFile(const char* path, std::string& data);

// Writes `data` to `path` readable by its owner only (mode 0600), replacing any file
// there at once and whole: ERR_FILE_WRITE when that fails (nothing is left behind).
STATUS writePrivateFile(const char* path, std::string_view data);

}  // namespace idfile
}  // namespace standin

#endif
