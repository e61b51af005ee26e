// nsfwatch.dll as the server loads it: LoadLibrary, then MainEntryPoint, on the Windows
// stand-in. Operations on databases run the extension manager's handlers; the paths they
// announce are read back from the queue. FreeLibrary runs the DLL entry routine's detach,
// which withdraws the hooks.
#include <notesapi/addin.h>
#include <notesapi/em.h>
#include <notesapi/mq.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>
#include <notesapi/standin_control.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Declared by hand: the Windows headers' basic types clash with the API's.
extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
}

namespace {

std::string text(size_t (*read)(char*, size_t)) {
  char buffer[4096] = "";
  read(buffer, sizeof buffer);
  return buffer;
}

std::string canonicalPath(DHANDLE db) {
  char path[MAXPATH] = "";
  EXPECT_EQ(NSFDbPathGet(db, path, nullptr), NOERROR);
  return path;
}

std::vector<std::string> drain(MQHANDLE queue) {
  std::vector<std::string> out;
  char buffer[MAXPATH];
  WORD length = 0;
  while (MQGet(queue, buffer, sizeof buffer, 0, 0, &length) == NOERROR) out.emplace_back(buffer, length);
  return out;
}

TEST(WatcherDll, AnnouncesChangedDatabasesOnTheQueue) {
  ASSERT_EQ(NotesInit(), NOERROR);
  StandinReset();

  void* watcher = LoadLibraryA("nsfwatch.dll");
  ASSERT_NE(watcher, nullptr);
  // Only the two entry points leave the DLL.
  EXPECT_EQ(GetProcAddress(watcher, "RegisterRoutines"), nullptr);
  EXPECT_EQ(GetProcAddress(watcher, "gHandlerProc"), nullptr);
  auto mainEntry = reinterpret_cast<STATUS (*)()>(GetProcAddress(watcher, "MainEntryPoint"));
  ASSERT_NE(mainEntry, nullptr);
  ASSERT_NE(GetProcAddress(watcher, "EMHandlerProc"), nullptr);

  ASSERT_EQ(mainEntry(), NOERROR);
  EXPECT_EQ(text(StandinLog), "Velkora: EM Watcher loaded\n");
  EXPECT_EQ(text(StandinOpenHandles), "emregistration=9\nqueue=1\n");

  MQHANDLE reader = 0;
  ASSERT_EQ(MQOpen("com.velkora.dbwatcher", 0, &reader), NOERROR);
  const char* sourcePath = "windows road/source.nsf";
  const char* targetPath = "windows road/target.nsf";
  DHANDLE source = NULLHANDLE, target = NULLHANDLE, note = NULLHANDLE;
  ASSERT_EQ(NSFDbCreate(sourcePath, 0, TRUE), NOERROR);
  ASSERT_EQ(NSFDbCreate(targetPath, 0, TRUE), NOERROR);
  ASSERT_EQ(NSFDbOpen(sourcePath, &source), NOERROR);
  ASSERT_EQ(NSFDbOpen(targetPath, &target), NOERROR);

  // Each operation puts its database where the watcher looks for it: a note handle
  // first (102), the fifth argument (127), the first (229).
  ASSERT_EQ(NSFNoteCreate(source, &note), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NOTEID id = 0;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  ASSERT_EQ(NSFDbCopyNote(source, nullptr, nullptr, id, target, nullptr, nullptr, nullptr, nullptr),
            NOERROR);
  ASSERT_EQ(NSFDbSetOptions(target, 0, 0), NOERROR);
  StandinFail("NSFDbSetOptions", 1, ERR_INVALID_ARGUMENT);
  EXPECT_EQ(NSFDbSetOptions(source, 0, 0), ERR_INVALID_ARGUMENT) << "a failed operation is not announced";

  const std::string s = canonicalPath(source), t = canonicalPath(target);
  EXPECT_EQ(s, "windows road\\source.nsf") << "Windows separators";
  EXPECT_EQ(drain(reader), (std::vector<std::string>{s, t, t}));

  // Unloading detaches: the hooks are withdrawn and the watcher's queue handle closed.
  EXPECT_NE(FreeLibrary(watcher), 0);
  EXPECT_EQ(text(StandinOpenHandles), "database=2\nnote=1\nqueue=1\n") << "the reader's queue only";
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  EXPECT_TRUE(drain(reader).empty()) << "no handler after the detach";

  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(NSFDbClose(source), NOERROR);
  EXPECT_EQ(NSFDbClose(target), NOERROR);
  EXPECT_EQ(NSFDbDelete(sourcePath), NOERROR);
  EXPECT_EQ(NSFDbDelete(targetPath), NOERROR);
  EXPECT_EQ(MQClose(reader, 0), NOERROR);
  EXPECT_EQ(text(StandinOpenHandles), "");
  NotesTerm();
}

}  // namespace
