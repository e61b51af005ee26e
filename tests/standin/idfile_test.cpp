// The ID file format on its own: sealing and opening, what a damaged file answers, the
// vault's escrow, and the files it reads and writes.
#include "idfile.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace idfile = standin::idfile;
namespace fs = std::filesystem;

// An iteration count inside the accepted range; seal refuses 0 and anything above kMaxIterations.
// The tests derive keys many times, so a large count here would slow them down without checking
// more.
constexpr uint32_t kRounds = 2;  // the format does not care; the tests stay fast

// A new key pair is generated on each call, even for the same name, and several tests rely on that
// to get two IDs that differ in nothing but their keys.
idfile::Identity identity(const std::string& name = "CN=Ann Lee/O=Velkora") {
  idfile::Identity id;
  EXPECT_EQ(idfile::generate(name, id), NOERROR);
  return id;
}

// A failed seal is reported here but does not stop the test, which then goes on with whatever the
// file string holds.
std::string sealed(const idfile::Identity& id, const char* password) {
  std::string file;
  EXPECT_EQ(idfile::seal(id, password, kRounds, file), NOERROR);
  return file;
}

// The file with its trailing digest made to match again: what a forger who knows the
// layout would produce.
std::string redigested(std::string file) {
  // The digest covers everything before the last 32 bytes. The input must hold at least 32 bytes,
  // or this unsigned subtraction wraps around; the callers pass complete files with bytes changed
  // but none added or removed.
  const size_t body = file.size() - 32;
  unsigned char digest[32];
  unsigned int n = 0;
  EVP_Digest(file.data(), body, digest, &n, EVP_sha256(), nullptr);
  file.replace(body, 32, reinterpret_cast<const char*>(digest), 32);
  return file;
}

TEST(IdFile, OpensWithItsPasswordOnly) {
  const idfile::Identity id = identity();
  const std::string file = sealed(id, "s3cret pass");
  // The parts in order: a 48-byte header, the user name, the public key, the sealed private key, a
  // 16-byte tag and a 32-byte digest. The name here has 20 bytes, so the file has 180. Offsets
  // used in later tests come from this layout.
  EXPECT_EQ(file.size(), 48 + id.userName.size() + 32 + 32 + 16 + 32);
  EXPECT_EQ(file.find("s3cret"), std::string::npos);

  idfile::Identity opened;
  ASSERT_EQ(idfile::open(file, "s3cret pass", opened), NOERROR);
  EXPECT_EQ(opened.userName, id.userName);
  EXPECT_EQ(opened.publicKey, id.publicKey);
  // The size is asserted before memcmp reads kKeySize bytes from the opened key.
  ASSERT_EQ(opened.privateKey.size(), idfile::kKeySize);
  EXPECT_EQ(std::memcmp(opened.privateKey.data(), id.privateKey.data(), idfile::kKeySize), 0);

  // Near misses: one character short, one trailing space, one letter in another case, and nothing
  // at all. A password that was trimmed, case-folded or cut before use would let one of them
  // through.
  for (const char* wrong : {"s3cret pas", "s3cret pass ", "S3cret pass", ""}) {
    idfile::Identity none;
    EXPECT_EQ(idfile::open(file, wrong, none), ERR_WRONG_PASSWORD) << '"' << wrong << '"';
    // A refused open leaves the caller's identity as it was, so no name leaks out of a file whose
    // password was wrong.
    EXPECT_TRUE(none.userName.empty());
  }
}

TEST(IdFile, EmptyPasswordIsAPasswordLikeAnyOther) {
  const std::string file = sealed(identity(), "");
  idfile::Identity opened;
  EXPECT_EQ(idfile::open(file, "", opened), NOERROR);
  EXPECT_EQ(idfile::open(file, "x", opened), ERR_WRONG_PASSWORD);
  // Null means that no password was given, which is a caller's error; the empty string is a real
  // password and takes the normal path.
  EXPECT_EQ(idfile::open(file, nullptr, opened), ERR_INVALID_ARGUMENT);
}

TEST(IdFile, EachSealIsFresh) {
  const idfile::Identity id = identity();
  EXPECT_NE(sealed(id, "pw"), sealed(id, "pw"));  // new salt and nonce every time
  idfile::Identity other = identity();
  // The name plays no part in making the key: two IDs of one name still differ.
  EXPECT_NE(other.publicKey, id.publicKey);
}

TEST(IdFile, EveryTruncationAndEveryFlippedBitIsCorrupt) {
  const std::string file = sealed(identity(), "pw");
  idfile::Identity out;
  // The lengths run from the empty file up to one byte short of the whole. The short ones end
  // inside the header, so open must check the size before it reads any field.
  for (size_t n = 0; n < file.size(); ++n)
    EXPECT_EQ(idfile::open(file.substr(0, n), "pw", out), ERR_IDFILE_CORRUPT) << "cut at " << n;
  // One byte too many is damage as well: the length must match exactly, not just be large enough.
  EXPECT_EQ(idfile::open(file + '\0', "pw", out), ERR_IDFILE_CORRUPT);
  for (size_t i = 0; i < file.size(); ++i) {
    // The lowest and the highest bit stand for the whole byte. The password is right throughout,
    // so the answer shows that damage is reported as damage and not as a wrong password.
    for (int bit : {0, 7}) {
      std::string damaged = file;
      damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
      EXPECT_EQ(idfile::open(damaged, "pw", out), ERR_IDFILE_CORRUPT) << "byte " << i << " bit " << bit;
    }
  }
  // One identity is passed to all the refused opens above, so this single check covers them all.
  EXPECT_TRUE(out.userName.empty());
}

TEST(IdFile, ForgedDigestStillFailsTheTag) {
  // The name, the public key and the header are bound to the sealed key: changing any of
  // them behind a recomputed digest never yields a key.
  const std::string file = sealed(identity("CN=Ann/O=V"), "pw");
  struct Case {
    const char* what;
    size_t at;
  };
  // Offsets for a 10-byte name: the name fills 48 to 57, the public key 58 to 89, the sealed key
  // 90 to 121 and the tag 122 to 137. Thus 48 + 10 + 3 = 61 falls inside the public key, and 48 +
  // 10 + 64 + 2 = 124 inside the tag.
  for (Case c : {Case{"salt", 12}, Case{"nonce", 30}, Case{"user name", 48},
                 Case{"public key", 48 + 10 + 3}, Case{"sealed key", 48 + 10 + 32 + 1},
                 Case{"tag", 48 + 10 + 64 + 2}}) {
    std::string forged = file;
    forged[c.at] = static_cast<char>(forged[c.at] ^ 0x20);
    idfile::Identity out;
    // With the digest matching again, the tag is what fails. A wrong password makes the tag fail
    // too, so both cases share one answer.
    EXPECT_EQ(idfile::open(redigested(forged), "pw", out), ERR_WRONG_PASSWORD) << c.what;
  }
}

TEST(IdFile, HeaderFieldsOutOfRangeAreCorrupt) {
  const std::string file = sealed(identity("CN=Ann/O=V"), "pw");
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;
  };
  // Numbers are stored low byte first, so 81 96 98 00 reads as 0x00989681. Values containing a
  // zero byte are built with an explicit length, because a plain literal would end at that byte.
  // Name length 11 is one more than the name has, and key lengths 33 and 31 lie on either side of
  // the required 32.
  const Case cases[] = {
      {"magic", 0, "XKID"},
      {"version", 4, std::string("\x02\x00", 2)},
      {"key derivation", 6, "\x02"},
      {"cipher", 7, std::string(1, '\0')},
      {"no iterations", 8, std::string(4, '\0')},
      {"too many iterations", 8, std::string("\x81\x96\x98\x00", 4)},  // 10,000,001
      {"name length 0", 40, std::string(2, '\0')},
      {"name length past the end", 40, std::string("\x0B\x00", 2)},
      {"public key length", 42, std::string("\x21\x00", 2)},
      {"sealed key length", 44, std::string("\x1F\x00", 2)},
      {"reserved", 46, std::string("\x01\x00", 2)},
  };
  for (const Case& c : cases) {
    std::string bad = file;
    bad.replace(c.at, c.bytes.size(), c.bytes);
    idfile::Identity out;
    // The digest is recomputed so that the field check itself has to refuse the file. Without
    // that, the digest mismatch would give the same answer and the case would prove nothing about
    // the field.
    EXPECT_EQ(idfile::open(redigested(bad), "pw", out), ERR_IDFILE_CORRUPT) << c.what;
    std::string name;
    // Reading just the name needs no password, yet it applies the same header checks as open.
    EXPECT_EQ(idfile::userNameOf(redigested(bad), name), ERR_IDFILE_CORRUPT) << c.what;
  }
  std::string name;
  ASSERT_EQ(idfile::userNameOf(file, name), NOERROR);
  EXPECT_EQ(name, "CN=Ann/O=V");
}

TEST(IdFile, KeyPairThatDoesNotMatchIsCorrupt) {
  // Sealed with the right password around another ID's public key: the file opens, but
  // its private key does not make its public key, so it is not trusted.
  idfile::Identity id = identity();
  // The second ID has the same name, so the public key is the one thing that does not fit. The
  // seal covers the swapped key and its tag is correct; only comparing the key pair after
  // decryption can find this.
  id.publicKey = identity().publicKey;
  idfile::Identity out;
  EXPECT_EQ(idfile::open(sealed(id, "pw"), "pw", out), ERR_IDFILE_CORRUPT);
}

TEST(IdFile, SealRefusesWhatItCannotStore) {
  idfile::Identity id = identity();
  std::string file;
  EXPECT_EQ(idfile::seal(id, nullptr, kRounds, file), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(idfile::seal(id, "pw", 0, file), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(idfile::seal(id, "pw", idfile::kMaxIterations + 1, file), ERR_INVALID_ARGUMENT);
  // None of the three refusals above may have written to the output.
  EXPECT_TRUE(file.empty());
  idfile::Identity none;
  EXPECT_EQ(idfile::generate("", none), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(idfile::generate(std::string(MAXUSERNAME + 1, 'n'), none), ERR_INVALID_ARGUMENT);
  // The longest allowed name must survive the whole round trip, which pins the limit from both
  // sides: MAXUSERNAME is accepted and one more is refused.
  ASSERT_EQ(idfile::generate(std::string(MAXUSERNAME, 'n'), none), NOERROR);
  idfile::Identity back;
  EXPECT_EQ(idfile::open(sealed(none, "pw"), "pw", back), NOERROR);
  EXPECT_EQ(back.userName.size(), size_t{MAXUSERNAME});
}

TEST(IdFile, EscrowGivesTheKeyBackForItsUserOnly) {
  const idfile::Identity id = identity("CN=Bo/O=V");
  std::string blob;
  ASSERT_EQ(idfile::escrow(id, blob), NOERROR);
  idfile::Identity back;
  ASSERT_EQ(idfile::unescrow(blob, "CN=Bo/O=V", back), NOERROR);
  EXPECT_EQ(back.publicKey, id.publicKey);
  EXPECT_EQ(std::memcmp(back.privateKey.data(), id.privateKey.data(), idfile::kKeySize), 0);

  idfile::Identity none;
  // The blob is tied to the user name it was made for; asking for it under another name looks the
  // same as damage.
  EXPECT_EQ(idfile::unescrow(blob, "CN=Al/O=V", none), ERR_IDFILE_CORRUPT);
  // Dropping the first byte shifts all that follow, so this covers both a short blob and misplaced
  // fields.
  EXPECT_EQ(idfile::unescrow(blob.substr(1), "CN=Bo/O=V", none), ERR_IDFILE_CORRUPT);
  std::string flipped = blob;
  flipped[20] = static_cast<char>(flipped[20] ^ 1);
  EXPECT_EQ(idfile::unescrow(flipped, "CN=Bo/O=V", none), ERR_IDFILE_CORRUPT);
}

class IdFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process ID and test name keep parallel runs apart. The directory is still removed first,
    // since a killed run may have left one behind under a process ID that is in use again.
    dir_ = fs::temp_directory_path() /
           ("idfile_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Permissions come back first, because a directory its owner may not write to cannot be
    // emptied.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(IdFiles, WrittenForItsOwnerOnlyAndReplacedWhole) {
  // The old content is longer than the new and readable by all, so a write in place that kept the
  // old tail or the old mode would show up below.
  const std::string path = (dir_ / "user.id").string();
  { std::ofstream(path) << "an older, longer file that was readable by everyone"; }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  // The zero byte in the middle proves that the length of the string counts, not a terminator; the
  // same 8 bytes must come back.
  ASSERT_EQ(idfile::writePrivateFile(path.c_str(), std::string("ID\0bytes", 8)), NOERROR);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string back;
  ASSERT_EQ(idfile::readFile(path.c_str(), back), NOERROR);
  EXPECT_EQ(back, std::string("ID\0bytes", 8));
  // One entry means that no temporary file is left beside the finished one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IdFiles, FailuresLeaveNothingBehind) {
  EXPECT_EQ(idfile::writePrivateFile((dir_ / "missing" / "user.id").c_str(), "x"), ERR_FILE_WRITE);
  EXPECT_EQ(idfile::writePrivateFile(dir_.c_str(), "x"), ERR_FILE_WRITE);  // a directory
  EXPECT_EQ(idfile::writePrivateFile(nullptr, "x"), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);

  // Each refused read below must leave this value alone, as the last line checks.
  std::string data = "kept";
  EXPECT_EQ(idfile::readFile((dir_ / "none.id").c_str(), data), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(idfile::readFile(dir_.c_str(), data), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(idfile::readFile("", data), ERR_FILE_NOT_FOUND);
  // One byte above the limit. A file that exists but is too large is answered as corrupt, not as
  // missing.
  const std::string big = (dir_ / "big.id").string();
  { std::ofstream(big) << std::string(idfile::kMaxFileSize + 1, 'x'); }
  EXPECT_EQ(idfile::readFile(big.c_str(), data), ERR_IDFILE_CORRUPT);
  EXPECT_EQ(data, "kept");
}

}  // namespace
