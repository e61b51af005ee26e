// Operating-system services: settings read and written through the API, strict numbers,
// the value buffer's bounds, the directories, network paths that the store opens, and
// message strings of a loaded module.
#include "store_support.h"

#include <dlfcn.h>

#include <string>

using namespace standin_test;

namespace {

class EnvTest : public Started {};

TEST_F(EnvTest, NumbersAreReadStrictly) {
  struct Case {
    const char* value;
    LONG expected;
  } cases[] = {
      {"42", 42}, {"-1", -1}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", 0}, {"12abc", 0}, {"abc", 0}, {"", 0}, {" 5", 0}, {"5 ", 0}, {"0x10", 0},
      {"1.5", 0}, {"-", 0}, {"--1", 0},
  };
  for (const Case& c : cases) {
    OSSetEnvironmentVariable("Number", c.value);
    EXPECT_EQ(OSGetEnvironmentLong("Number"), c.expected) << '"' << c.value << '"';
  }
  EXPECT_EQ(OSGetEnvironmentLong("NoSuchSetting"), 0);
  EXPECT_EQ(OSGetEnvironmentLong(nullptr), 0);
  OSSetEnvironmentInt("Number", -12345);
  EXPECT_EQ(OSGetEnvironmentLong("NUMBER"), -12345);  // keys without regard to case
}

TEST_F(EnvTest, StringsAndTheirBuffer) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(OSGetEnvironmentString("Absent", buffer, 15));
  EXPECT_STREQ(buffer, "");

  OSSetEnvironmentVariable("Greeting", "hello");
  ASSERT_TRUE(OSGetEnvironmentString("greeting", buffer, 15));
  EXPECT_STREQ(buffer, "hello");
  // A value of exactly the given length: its terminator goes one past it.
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_TRUE(OSGetEnvironmentString("Greeting", buffer, 5));
  EXPECT_STREQ(buffer, "hello");
  // Longer values are cut between two characters, never inside one: "ab" and a
  // three-byte LMBCS character, given 4 bytes.
  OSSetEnvironmentVariable("Cut", "ab\x10\x93\xFA" "c");
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_TRUE(OSGetEnvironmentString("Cut", buffer, 4));
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(buffer[4], 'x');

  OSSetEnvironmentVariable("Greeting", nullptr);  // removes it
  EXPECT_FALSE(OSGetEnvironmentString("Greeting", buffer, 15));
  char missing[] = "unchanged";
  EXPECT_FALSE(OSGetEnvironmentString(nullptr, missing, 5));
  EXPECT_STREQ(missing, "");
}

TEST_F(EnvTest, RefusedCallsChangeNothing) {
  OSSetEnvironmentVariable("Kept", "1");
  StandinFail("OSSetEnvironmentVariable", 1, 0x4444);
  OSSetEnvironmentVariable("Kept", nullptr);
  StandinFail("OSSetEnvironmentInt", 1, 0x4444);
  OSSetEnvironmentInt("Kept", 2);
  EXPECT_EQ(OSGetEnvironmentLong("Kept"), 1);
  StandinFail("OSGetEnvironmentLong", 1, 0x4444);
  EXPECT_EQ(OSGetEnvironmentLong("Kept"), 0);
  char buffer[8] = "keep";
  StandinFail("OSGetEnvironmentString", 1, 0x4444);
  EXPECT_FALSE(OSGetEnvironmentString("Kept", buffer, 7));
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(EnvTest, Directories) {
  char path[MAXPATH];
  EXPECT_EQ(OSGetDataDirectory(path), std::strlen("/local/notesdata"));
  EXPECT_STREQ(path, "/local/notesdata");
  OSSetEnvironmentVariable("Directory", "/srv/notes/data//");
  EXPECT_EQ(OSGetDataDirectory(path), 15);
  EXPECT_STREQ(path, "/srv/notes/data");
  OSSetEnvironmentVariable("Directory", ("/" + std::string(MAXPATH, 'd')).c_str());
  EXPECT_EQ(OSGetDataDirectory(path), 0);  // would not fit: nothing but an empty text
  EXPECT_STREQ(path, "");
  OSSetEnvironmentVariable("Directory", nullptr);

  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&OSLoadString), &info), 0);
  std::string library = info.dli_fname;
#ifdef _WIN32
  const std::string dir = library.substr(0, library.find_last_of("\\/"));
#else
  const std::string dir = library.substr(0, library.rfind('/'));
#endif
  EXPECT_EQ(OSGetExecutableDirectory(path), dir.size());
  EXPECT_EQ(std::string(path), dir);
}

TEST_F(EnvTest, NetworkPaths) {
  struct Case {
    const char *port, *server, *file;
    STATUS status;
    const char* path;
  } cases[] = {
      {"TCPIP", "Srv/Velkora", "mail/box.nsf", NOERROR, "TCPIP!!!Srv/Velkora!!mail/box.nsf"},
      {nullptr, "Srv/Velkora", "mail/box.nsf", NOERROR, "Srv/Velkora!!mail/box.nsf"},
      {"", "Srv", "a.nsf", NOERROR, "Srv!!a.nsf"},
      {"TCPIP", nullptr, "a.nsf", NOERROR, "a.nsf"},
      {"TCPIP", "", "a.nsf", NOERROR, "a.nsf"},
      {nullptr, nullptr, "", NOERROR, ""},
      {"P", "S", nullptr, ERR_INVALID_ARGUMENT, "untouched"},
  };
  for (const Case& c : cases) {
    char path[MAXPATH] = "untouched";
    EXPECT_EQ(OSPathNetConstruct(c.port, c.server, c.file, path), c.status);
    EXPECT_STREQ(path, c.path);
  }
  // 255 bytes and a terminator fit; one more does not, and nothing is written.
  const std::string file(255 - 5, 'f');
  char path[MAXPATH] = "untouched";
  ASSERT_EQ(OSPathNetConstruct(nullptr, "S", file.c_str(), path), NOERROR);
  EXPECT_EQ(std::strlen(path), 253u);
  ASSERT_EQ(OSPathNetConstruct(nullptr, "Srv", file.c_str(), path), NOERROR);
  EXPECT_EQ(std::strlen(path), 255u);
  std::strcpy(path, "untouched");
  EXPECT_EQ(OSPathNetConstruct(nullptr, "Srvr", file.c_str(), path), ERR_PATH_TOO_LONG);
  EXPECT_STREQ(path, "untouched");
}

TEST_F(EnvTest, ModuleStrings) {
  HMODULE module = nullptr;
  ASSERT_EQ(OSLoadLibrary(STRING_MODULE, 0, &module, nullptr), NOERROR);
  char buffer[64];
  EXPECT_EQ(OSLoadString(module, 1, buffer, 63), 26);
  EXPECT_STREQ(buffer, "First string of the module");
  EXPECT_EQ(OSLoadString(module, 0xFFFF, buffer, 63), 16);  // the low 14 bits: 0x3FFF
  EXPECT_STREQ(buffer, "The highest code");
  EXPECT_EQ(OSLoadString(module, 2, buffer, 63), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(OSLoadString(module, 1, buffer, 5), 5);  // at most the length, then a terminator
  EXPECT_STREQ(buffer, "First");
  // The library's own table for no module; nothing from a module not loaded (any more).
  EXPECT_GT(OSLoadString(nullptr, 1, buffer, 63), 0);
  EXPECT_STREQ(buffer, "Unknown status 0x0001");
  OSFreeLibrary(module);
  EXPECT_EQ(OSLoadString(module, 1, buffer, 63), 0);
  EXPECT_STREQ(buffer, "");
  int notAModule = 0;
  EXPECT_EQ(OSLoadString(&notAModule, 1, buffer, 63), 0);
}

// A path built for a port and a server opens the database of the file part.
class NetPathStoreTest : public StoreTest {};

TEST_F(NetPathStoreTest, ConstructedPathOpensTheDatabase) {
  char path[MAXPATH];
  ASSERT_EQ(OSPathNetConstruct("TCPIP", "Srv/Velkora", path_.c_str(), path), NOERROR);
  DHANDLE db = NULLHANDLE;
  ASSERT_EQ(NSFDbOpen(path, &db), NOERROR) << path;
  char canonical[MAXPATH];
  ASSERT_EQ(NSFDbPathGet(db, canonical, nullptr), NOERROR);
  EXPECT_EQ(std::string(canonical), nativePath(path_));
  EXPECT_EQ(NSFDbClose(db), NOERROR);
}

}  // namespace
