// ID files and keys through the exported API: key-file contexts and the ID in use, the
// vault (fetch, password reset), IDs kept in profile notes, and what a call records.
#include <notesapi/kfm.h>
#include <notesapi/nsf.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store_support.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

const std::string kAnn = "CN=Ann Lee/O=Velkora";
const std::string kBo = "CN=Bo Chen/O=Velkora";
constexpr STATUS kInjected = 0x4321;

// A file that cannot be opened gives an empty string, not an error, so comparisons should follow a
// call that is known to have written the file.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing file gives 0, so a comparison with 0600 also proves that the file exists.
unsigned modeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

std::string userInUse() {
  // The starting text differs from any user name in these tests, so a call that reports success
  // without writing would be noticed.
  char name[MAXUSERNAME + 1] = "unwritten";
  EXPECT_EQ(SECKFMGetUserName(name), NOERROR);
  return name;
}

// A started runtime whose settings make the vault and the key derivation cheap, a working
// directory for ID files, and an empty vault database. Every handle and context must be
// given back.
class KeyFileTest : public StoreTest {
 protected:
  // The order matters: the directory must exist before notes.ini is written, the settings must be
  // on disk before the runtime starts and reads them, and the vault can be created only once the
  // runtime is up.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kfm_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    StoreTest::SetUp();
    // Each test has its own vault name, so what one test deposits cannot be found by another.
    vault_ = "tests/vault-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".nsf";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // NotesInitExtended opens it.
    std::ofstream(dir_ / "notes.ini") << "StandinIdFileIterations=3\n"
                                      << "StandinIdVault=" << vault_ << "\n"
                                      << "KeyFilename=" << (dir_ / "default.id").string() << "\n";
    // The argument that begins with "=" names the settings file. Both texts are kept in strings
    // because argv needs writable characters that outlive the call.
    std::string program = "kfm_test", arg = "=" + (dir_ / "notes.ini").string();
    char* argv[] = {program.data(), arg.data()};
    ASSERT_EQ(NotesInitExtended(2, argv), NOERROR);
    ASSERT_EQ(NSFDbCreate(vault_.c_str(), 0, TRUE), NOERROR);
  }
  void TearDown() override {
    // Deleting needs the runtime, so it comes before NotesTerm. The result is ignored because one
    // test deletes the vault itself.
    NSFDbDelete(vault_.c_str());
    NotesTerm();
    StoreTest::TearDown();
    fs::remove_all(dir_);
  }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  // Returns the full path, so the result can be passed on to the calls that open or attach the
  // file.
  std::string makeId(const char* name, const std::string& user, const char* password) {
    EXPECT_EQ(StandinMakeIdFile(path(name).c_str(), user.c_str(), password), NOERROR);
    return path(name);
  }

  // A profile note of the name and user in the test's database, with `idFile` attached
  // (none when null).
  void saveProfile(const char* profile, const std::string& user, const char* idFile) {
    DHANDLE note = NULLHANDLE;
    ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
    // Item lengths are passed without the terminator.
    EXPECT_EQ(NSFItemSetText(note, "$ProfileName", profile, static_cast<WORD>(std::strlen(profile))), NOERROR);
    // For an empty user the item is left out altogether, which is how a profile shared by all
    // users is stored.
    if (!user.empty()) {
      EXPECT_EQ(NSFItemSetText(note, "$ProfileUser", user.c_str(), static_cast<WORD>(user.size())), NOERROR);
    }
    if (idFile != nullptr) {
      EXPECT_EQ(NSFNoteAttachFile(note, nullptr, 0, idFile, nullptr, 0), NOERROR);
    }
    // The note reaches the database only with this update; closing it without one would lose the
    // items and the attachment.
    EXPECT_EQ(NSFNoteUpdate(note, 0), NOERROR);
    EXPECT_EQ(NSFNoteClose(note), NOERROR);
  }

  // The reserved arguments are fixed here, so a test states just the profile, user, password and
  // output path. An empty output path is passed on as "" and not as null.
  STATUS extract(const char* profile, const std::string& user, const char* password, const std::string& out) {
    return SECExtractIdFileFromDB(db_, profile, static_cast<WORD>(std::strlen(profile)), user.c_str(),
                                  static_cast<WORD>(user.size()), password, out.c_str(), 0, nullptr);
  }

  fs::path dir_;
  std::string vault_;
};

// Each code is this family's alone: its text is its own, not another family's.
TEST(KeyFileStatus, EachCodeLoadsItsOwnText) {
  // The codes are looked up without a started runtime, hence a plain TEST. A code that clashed
  // with another family's would load that family's text and fail the comparison.
  const std::pair<STATUS, const char*> codes[] = {
      {ERR_WRONG_PASSWORD, "The password does not open this ID file"},
      {ERR_IDFILE_CORRUPT, "The ID file is damaged, truncated or not an ID file"},
      {ERR_ID_NOT_IN_VAULT, "The ID vault holds no ID of that user"},
      {ERR_NO_ID_ATTACHED, "The note carries no ID file"},
      {ERR_CRYPTO_FAILED, "The key store's cryptography failed"},
  };
  for (const auto& [code, text] : codes) {
    char buffer[512];
    // The length is one less than the buffer, so the terminator always has room.
    OSLoadString(nullptr, code, buffer, 511);
    EXPECT_STREQ(buffer, text) << std::hex << code;
  }
}

TEST_F(KeyFileTest, TheNewestOpenContextIsTheIdInUse) {
  const std::string ann = makeId("ann.id", kAnn, "ann pw");
  const std::string bo = makeId("bo.id", kBo, "bo pw");
  EXPECT_EQ(modeOf(ann), 0600u);
  // With no context open, the runtime answers with its built-in user; the same name must return
  // once both contexts are closed.
  EXPECT_EQ(userInUse(), "CN=Stand In/O=Velkora");

  KFHANDLE a = nullptr, b = nullptr;
  ASSERT_EQ(SECKFMOpen(&a, ann.c_str(), "ann pw", 0, 0, nullptr), NOERROR);
  EXPECT_EQ(userInUse(), kAnn);
  ASSERT_EQ(SECKFMOpen(&b, bo.c_str(), "bo pw", 0, 0, nullptr), NOERROR);
  EXPECT_EQ(userInUse(), kBo);
  EXPECT_EQ(openCount("keyfile"), 2);
  // Pointer-sized: the value needs more than 32 bits, and its low half names nothing.
  EXPECT_GT(reinterpret_cast<uintptr_t>(a), uintptr_t{0xFFFFFFFF});
  // Keeps only the low 32 bits, as a caller that stores the handle in a 32-bit integer would. Such
  // a value must be refused, not matched to the context it was cut from.
  KFHANDLE cut = reinterpret_cast<KFHANDLE>(reinterpret_cast<uintptr_t>(a) & 0xFFFFFFFF);
  EXPECT_EQ(SECKFMClose(&cut, 0, 0, nullptr), ERR_INVALID_HANDLE);

  // Closing sets b to null, so the old value has to be saved first in order to try a second close
  // with it.
  KFHANDLE copyOfB = b;
  ASSERT_EQ(SECKFMClose(&b, 0, 0, nullptr), NOERROR);
  EXPECT_EQ(b, nullptr) << "the closed context is cleared";
  // With the newest context gone, the ID in use falls back to the one opened before it.
  EXPECT_EQ(userInUse(), kAnn);
  EXPECT_EQ(SECKFMClose(&copyOfB, 0, 0, nullptr), ERR_INVALID_HANDLE) << "closed twice";
  ASSERT_EQ(SECKFMClose(&a, 0, 0, nullptr), NOERROR);
  EXPECT_EQ(userInUse(), "CN=Stand In/O=Velkora");
  EXPECT_EQ(openCount("keyfile"), 0);
  EXPECT_EQ(SECKFMGetUserName(nullptr), ERR_INVALID_ARGUMENT);
}

TEST_F(KeyFileTest, OpenAnswersWhatTheFileAndPasswordAre) {
  const std::string ann = makeId("ann.id", kAnn, "right");
  const std::string full = slurp(ann);
  std::ofstream(path("cut.id"), std::ios::binary) << full.substr(0, full.size() - 1);
  std::string flipped = full;
  // In the layout that idfile_test.cpp checks, the name starts at byte 48, and this one has 20
  // characters, so byte 60 lies inside the user name.
  flipped[60] = static_cast<char>(flipped[60] ^ 0x01);
  std::ofstream(path("flipped.id"), std::ios::binary) << flipped;
  // SetUp only names this file in the settings; it has to be created here for the two cases
  // without a file name to succeed.
  makeId("default.id", kBo, "default pw");  // the setting KeyFilename
  // An ID sealed with the empty password must open with it, while the same empty password is
  // refused for an ID that has a real one.
  makeId("empty.id", kBo, "");

  struct Case {
    const char* what;
    const char* file;
    const char* password;
    STATUS expected;
  };
  // The cases hold plain character pointers, so these strings must stay alive for as long as the
  // table is used.
  const std::string cut = path("cut.id"), flip = path("flipped.id"), none = path("none.id"),
                    empty = path("empty.id");
  const Case cases[] = {
      {"right password", ann.c_str(), "right", NOERROR},
      {"wrong password", ann.c_str(), "wrong", ERR_WRONG_PASSWORD},
      {"empty for a real password", ann.c_str(), "", ERR_WRONG_PASSWORD},
      {"empty password", empty.c_str(), "", NOERROR},
      {"null file name: KeyFilename", nullptr, "default pw", NOERROR},
      {"empty file name: KeyFilename", "", "default pw", NOERROR},
      {"truncated", cut.c_str(), "right", ERR_IDFILE_CORRUPT},
      {"flipped byte", flip.c_str(), "right", ERR_IDFILE_CORRUPT},
      {"missing", none.c_str(), "right", ERR_FILE_NOT_FOUND},
      {"null password", ann.c_str(), nullptr, ERR_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    // A value that is neither null nor an open context. Success must replace it, or the close
    // below fails; a refusal must leave it exactly as it is.
    KFHANDLE h = reinterpret_cast<KFHANDLE>(uintptr_t{0x5EED});
    EXPECT_EQ(SECKFMOpen(&h, c.file, c.password, 0, 0, nullptr), c.expected) << c.what;
    if (c.expected == NOERROR) {
      EXPECT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR) << c.what;
    } else {
      EXPECT_EQ(h, reinterpret_cast<KFHANDLE>(uintptr_t{0x5EED})) << c.what << ": nothing written";
    }
  }
  EXPECT_EQ(SECKFMOpen(nullptr, ann.c_str(), "right", 0, 0, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(SECKFMClose(nullptr, 0, 0, nullptr), ERR_INVALID_ARGUMENT);
}

TEST_F(KeyFileTest, VaultFetchResetAndProfileExtractRoundTrip) {
  const std::string deposited = makeId("ann.id", kAnn, "first");
  // A deposit checks the password first. The refused attempt must not stop the right one that
  // follows.
  ASSERT_EQ(StandinIdVaultDeposit(deposited.c_str(), "wrong"), ERR_WRONG_PASSWORD);
  ASSERT_EQ(StandinIdVaultDeposit(deposited.c_str(), "first"), NOERROR);

  // Fetch: the vault's copy lands in the file, for its owner only, with a context.
  KFHANDLE h = nullptr;
  ASSERT_EQ(SECidfGet(kAnn.c_str(), "first", path("fetched.id").c_str(), &h, nullptr, 0, 0, nullptr), NOERROR);
  // The vault hands back the deposited bytes unchanged. It does not seal the ID again, which would
  // give a different file through a new salt and nonce.
  EXPECT_EQ(slurp(path("fetched.id")), slurp(deposited));
  EXPECT_EQ(modeOf(path("fetched.id")), 0600u);
  EXPECT_EQ(userInUse(), kAnn);
  ASSERT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR);
  // Names compare without regard to case; without a path nothing is written.
  ASSERT_EQ(SECidfGet("cn=ann lee/o=velkora", "first", nullptr, nullptr, "Vault/Velkora", 0, 0, nullptr), NOERROR);
  // User names ignore case but passwords do not: "First" differs from "first" in one letter and is
  // refused, leaving neither a file nor a context.
  EXPECT_EQ(SECidfGet(kAnn.c_str(), "First", path("refused.id").c_str(), &h, nullptr, 0, 0, nullptr),
            ERR_WRONG_PASSWORD);
  EXPECT_FALSE(fs::exists(path("refused.id")));
  EXPECT_EQ(h, nullptr);

  // Reset: the old password stops working, the new one fetches the same identity.
  ASSERT_EQ(SECidvResetUserPassword("", kAnn.c_str(), "second", 3, 0, nullptr), NOERROR);
  EXPECT_EQ(SECidfGet(kAnn.c_str(), "first", path("old.id").c_str(), nullptr, nullptr, 0, 0, nullptr),
            ERR_WRONG_PASSWORD);
  ASSERT_EQ(SECidfGet(kAnn.c_str(), "second", path("reset.id").c_str(), nullptr, nullptr, 0, 0, nullptr),
            NOERROR);
  // The identity is the same but the file is not, because the reset seals the key again under the
  // new password.
  EXPECT_NE(slurp(path("reset.id")), slurp(deposited));
  // The fetched file is tried on its own, outside the vault, to show that the new password is part
  // of the file and not just of the vault's records.
  EXPECT_EQ(SECKFMOpen(&h, path("reset.id").c_str(), "first", 0, 0, nullptr), ERR_WRONG_PASSWORD);
  ASSERT_EQ(SECKFMOpen(&h, path("reset.id").c_str(), "second", 0, 0, nullptr), NOERROR);
  EXPECT_EQ(userInUse(), kAnn);
  ASSERT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR);
  // The user's own old file still opens with the old password: only the vault copy moved.
  ASSERT_EQ(SECKFMOpen(&h, deposited.c_str(), "first", 0, 0, nullptr), NOERROR);
  ASSERT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR);

  // The vault note keeps the download count.
  DHANDLE vault = NULLHANDLE, note = NULLHANDLE;
  ASSERT_EQ(NSFDbOpen(vault_.c_str(), &vault), NOERROR);
  // The ID is written out: SetUp creates the vault empty, and the deposit's note is the first one
  // in it. Storing anything ahead of the deposit would change this number.
  ASSERT_EQ(NSFNoteOpen(vault, 4, 0, &note), NOERROR);
  EXPECT_EQ(itemText(note, "IDVaultDownloads"), "3");
  EXPECT_EQ(itemText(note, "IDVaultUser"), kAnn);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(NSFDbClose(vault), NOERROR);

  // Extract: the reset ID kept in a profile note comes out with the new password only.
  saveProfile("IdStore", kAnn, path("reset.id").c_str());
  // A profile that names its user but has no attachment, so that this case can be told apart from
  // a missing profile below.
  saveProfile("IdStore", kBo, nullptr);
  EXPECT_EQ(extract("IdStore", kAnn, "first", path("x1.id")), ERR_WRONG_PASSWORD);
  EXPECT_FALSE(fs::exists(path("x1.id")));
  // The profile name is given in lower case here and still matches "IdStore".
  ASSERT_EQ(extract("idstore", kAnn, "second", path("x2.id")), NOERROR);
  // Extraction copies the attachment byte for byte after checking the password; nothing is sealed
  // again.
  EXPECT_EQ(slurp(path("x2.id")), slurp(path("reset.id")));
  EXPECT_EQ(modeOf(path("x2.id")), 0600u);
  // Three different reasons in a row: the profile exists without a file, the user has no profile,
  // and no profile has that name. The first has a status of its own, the other two share one.
  EXPECT_EQ(extract("IdStore", kBo, "second", path("x3.id")), ERR_NO_ID_ATTACHED);
  EXPECT_EQ(extract("IdStore", "CN=Nobody/O=Velkora", "second", path("x3.id")), ERR_NOTE_NOT_FOUND);
  EXPECT_EQ(extract("Other", kAnn, "second", path("x3.id")), ERR_NOTE_NOT_FOUND);
  EXPECT_EQ(extract("IdStore", kAnn, "second", ""), ERR_INVALID_ARGUMENT);
  // A profile without a user is named by an empty one.
  saveProfile("Shared", "", path("reset.id").c_str());
  EXPECT_EQ(extract("Shared", "", "second", path("x4.id")), NOERROR);
  // A named user does not fall back to the profile without a user; the match on the user must be
  // exact in this respect too.
  EXPECT_EQ(extract("Shared", kAnn, "second", path("x5.id")), ERR_NOTE_NOT_FOUND);
  // Called directly, because the helper always passes the test's own database. The 7 is the length
  // of "IdStore".
  EXPECT_EQ(SECExtractIdFileFromDB(0x80000000 | 0x7FFFFFF0, "IdStore", 7, kAnn.c_str(),
                                   static_cast<WORD>(kAnn.size()), "second", path("x3.id").c_str(), 0, nullptr),
            ERR_INVALID_HANDLE);
  // The refused extractions above share this one output path, so a single check shows that none of
  // them created it.
  EXPECT_FALSE(fs::exists(path("x3.id")));
}

TEST_F(KeyFileTest, VaultAnswersForWhatItDoesNotHold) {
  EXPECT_EQ(SECidfGet(kBo.c_str(), "pw", nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_ID_NOT_IN_VAULT);
  EXPECT_EQ(SECidvResetUserPassword("", kBo.c_str(), "pw", 0, 0, nullptr), ERR_ID_NOT_IN_VAULT);
  // An empty name is a valid question with the answer "not held", while the null name in the next
  // line is refused as an argument.
  EXPECT_EQ(SECidvResetUserPassword("", "", "pw", 0, 0, nullptr), ERR_ID_NOT_IN_VAULT);
  EXPECT_EQ(SECidfGet(nullptr, "pw", nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(SECidfGet(kBo.c_str(), nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_INVALID_ARGUMENT);

  // A note that names the user but was not deposited (no escrow) is no vault entry.
  const std::string bo = makeId("bo.id", kBo, "pw");
  DHANDLE vault = NULLHANDLE, note = NULLHANDLE;
  ASSERT_EQ(NSFDbOpen(vault_.c_str(), &vault), NOERROR);
  // Built by hand with the same user item and attachment that an entry would have, so the missing
  // escrow is the only thing that keeps it from counting.
  ASSERT_EQ(NSFNoteCreate(vault, &note), NOERROR);
  EXPECT_EQ(NSFItemSetText(note, "IDVaultUser", kBo.c_str(), static_cast<WORD>(kBo.size())), NOERROR);
  EXPECT_EQ(NSFNoteAttachFile(note, nullptr, 0, bo.c_str(), nullptr, 0), NOERROR);
  EXPECT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(NSFDbClose(vault), NOERROR);
  EXPECT_EQ(SECidfGet(kBo.c_str(), "pw", nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_ID_NOT_IN_VAULT);

  // The database was closed above, so it can be deleted. From then on the answer must change from
  // "no such user" to "no such file", which tells a missing vault from a missing ID.
  ASSERT_EQ(NSFDbDelete(vault_.c_str()), NOERROR);
  EXPECT_EQ(SECidfGet(kBo.c_str(), "pw", nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(StandinIdVaultDeposit(bo.c_str(), "pw"), ERR_FILE_NOT_FOUND);
}

TEST_F(KeyFileTest, PasswordsNeverReachTheRecord) {
  // The passwords in this test share one prefix, so a single search of the record finds any of
  // them.
  const std::string ann = makeId("ann.id", kAnn, "hunter2-open");
  ASSERT_EQ(StandinIdVaultDeposit(ann.c_str(), "hunter2-open"), NOERROR);
  saveProfile("IdStore", kAnn, ann.c_str());
  // Recording starts after the setup calls, so the exact text expected for SECKFMOpen holds only
  // the two opens made below.
  StandinRecord(TRUE);
  KFHANDLE h = nullptr;
  ASSERT_EQ(SECKFMOpen(&h, ann.c_str(), "hunter2-open", 7, 0, nullptr), NOERROR);
  ASSERT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR);
  EXPECT_EQ(SECKFMOpen(&h, ann.c_str(), nullptr, 0, 0, nullptr), ERR_INVALID_ARGUMENT);
  // A refused password is hidden as well; a mistyped one can be close to the real one.
  EXPECT_EQ(SECidfGet(kAnn.c_str(), "hunter2-wrong", nullptr, nullptr, nullptr, 0, 0, nullptr), ERR_WRONG_PASSWORD);
  ASSERT_EQ(SECidvResetUserPassword("", kAnn.c_str(), "hunter2-new", 0, 0, nullptr), NOERROR);
  // The old password still works after the reset, because the profile note carries its own copy of
  // the file as it was before.
  ASSERT_EQ(extract("IdStore", kAnn, "hunter2-open", path("out.id")), NOERROR);
  StandinRecord(FALSE);

  const std::string all = calls();
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  // The whole record of both opens, in call order. The refused one is there too, and its null
  // password is shown as null: the record tells "none given" from "given but hidden".
  EXPECT_EQ(calls("SECKFMOpen"),
            "SECKFMOpen phKFC=ptr pIDFileName=\"" + ann + "\" pPassword=\"***\" dwFlags=7 dwReservedFlags=0 pReserved=null\n"
            "SECKFMOpen phKFC=ptr pIDFileName=\"" + ann + "\" pPassword=null dwFlags=0 dwReservedFlags=0 pReserved=null\n");
  // These calls carry a password among other arguments. The surrounding spaces in the search make
  // sure that the mask is the complete value of the argument.
  for (const char* f : {"SECidfGet", "SECidvResetUserPassword", "SECExtractIdFileFromDB"})
    EXPECT_NE(calls(f).find(" pPassword=\"***\" "), std::string::npos) << f;
}

TEST_F(KeyFileTest, InjectedFaultsAnswerBeforeAnythingHappens) {
  const std::string ann = makeId("ann.id", kAnn, "pw");
  ASSERT_EQ(StandinIdVaultDeposit(ann.c_str(), "pw"), NOERROR);
  saveProfile("IdStore", kAnn, ann.c_str());
  KFHANDLE h = nullptr;
  // A real context is opened before any fault is set, so the close below would succeed and clear h
  // if the fault did not stop it.
  ASSERT_EQ(SECKFMOpen(&h, ann.c_str(), "pw", 0, 0, nullptr), NOERROR);
  const KFHANDLE open = h;
  char name[MAXUSERNAME + 1] = "untouched";

  struct Case {
    const char* function;
    std::function<STATUS()> call;
  };
  // Each call is one that would succeed and leave a trace without the fault: a new handle, a
  // cleared handle, a written name, a file or a new password. The checks after the loop look for
  // those traces.
  const Case cases[] = {
      {"SECKFMOpen", [&] { return SECKFMOpen(&h, ann.c_str(), "pw", 0, 0, nullptr); }},
      {"SECKFMClose", [&] { return SECKFMClose(&h, 0, 0, nullptr); }},
      {"SECKFMGetUserName", [&] { return SECKFMGetUserName(name); }},
      {"SECidfGet", [&] { return SECidfGet(kAnn.c_str(), "pw", path("f.id").c_str(), &h, nullptr, 0, 0, nullptr); }},
      {"SECidvResetUserPassword", [&] { return SECidvResetUserPassword("", kAnn.c_str(), "new", 0, 0, nullptr); }},
      {"SECExtractIdFileFromDB", [&] { return extract("IdStore", kAnn, "pw", path("e.id")); }},
  };
  for (const Case& c : cases) {
    // Armed directly before its call and for that call alone; the fetch and the close at the end
    // use the same functions again and must work.
    StandinFail(c.function, 1, kInjected);
    EXPECT_EQ(c.call(), kInjected) << c.function;
  }
  // One comparison covers three calls: neither the open nor the fetch replaced the handle, and the
  // close did not clear it.
  EXPECT_EQ(h, open);
  EXPECT_STREQ(name, "untouched");
  EXPECT_FALSE(fs::exists(path("f.id")));
  EXPECT_FALSE(fs::exists(path("e.id")));
  // Still exactly the one context from before the loop, so no refused call opened another behind
  // the caller's back.
  EXPECT_EQ(openCount("keyfile"), 1);
  // The reset was refused: the old password still fetches.
  EXPECT_EQ(SECidfGet(kAnn.c_str(), "pw", nullptr, nullptr, nullptr, 0, 0, nullptr), NOERROR);
  ASSERT_EQ(SECKFMClose(&h, 0, 0, nullptr), NOERROR);
}

}  // namespace
}  // namespace standin_test
