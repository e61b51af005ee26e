// Agents: the command language run for real, where the output goes, the document
// context, the selection, the time limit, disabled and deleted agents, pointer-sized
// handles and what the leak accounting sees.
#include <notesapi/agents.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "store_support.h"

using namespace standin_test;

namespace {

// Hands StandinLog to readText as a callback taking a buffer and its size, so that a test can
// compare the log as one string.
std::string capturedLog() {
  return readText([](char* b, size_t n) { return StandinLog(b, n); });
}

// An agent note and handles to it, a run context among them; everything is given back
// by the destructor.
class AgentTest : public StoreTest {
 protected:
  // The context goes before the agent it was made for, and both before StoreTest ends. A null
  // member means there is nothing to give back; a test that destroys one of them itself has to set
  // the member to nullptr, or it would be given back twice here.
  void TearDown() override {
    if (context_ != nullptr) AgentDestroyRunContext(context_);
    if (agent_ != nullptr) AgentClose(agent_);
    StoreTest::TearDown();
  }

  // Stores a filter note titled "Nightly", the name that later shows up in the log lines. With
  // `enabled` null the item is left out altogether, which is a different case from an item holding
  // "0".
  NOTEID saveAgent(const char* script, const char* enabled = nullptr) {
    std::vector<std::pair<const char*, const char*>> items = {{AGENT_ITEM_TITLE, "Nightly"},
                                                              {AGENT_ITEM_SCRIPT, script}};
    if (enabled != nullptr) items.emplace_back(AGENT_ITEM_ENABLED, enabled);
    return saveNote(items, NOTE_CLASS_FILTER);
  }

  // Opens a new agent with a context whose output goes to `redirect`.
  void open(const char* script, WORD redirect = AGENT_REDIR_MEMORY) {
    // A failed ASSERT returns from open() only. The calling test carries on with agent_ or
    // context_ possibly still null, so the first failure reported is the one to look at.
    ASSERT_EQ(AgentOpen(db_, saveAgent(script), &agent_), NOERROR);
    ASSERT_EQ(AgentCreateRunContext(agent_, nullptr, 0, &context_), NOERROR);
    ASSERT_EQ(AgentRedirectStdout(context_, redirect), NOERROR);
  }

  // The run's output in memory; "<none>" when the query wrote nothing.
  std::string output() {
    DHANDLE h = 0xDEADBEEF;
    DWORD size = 0xDEADBEEF;
    AgentQueryStdoutBuffer(context_, &h, &size);
    if (h == 0xDEADBEEF && size == 0xDEADBEEF) return "<none>";
    const char* bytes = static_cast<const char*>(OSLockObject(h));
    EXPECT_NE(bytes, nullptr);
    // The length comes from the query and not from a terminator. If the lock failed, the string is
    // empty, because building it from a null pointer would be undefined.
    std::string out(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0);
    OSUnlockObject(h);
    return out;
  }

  HAGENT agent_ = nullptr;
  HAGENTCTX context_ = nullptr;
};

// One script with the status AgentRun has to return and the output that has to be left afterwards.
// The status may be a number the script chose itself with `fail`.
struct ScriptCase {
  const char* name;
  const char* script;
  STATUS status;
  const char* output;  // in memory; "<none>" when the run wrote nothing
};

// GoogleTest finds this overload by name and prints the case name in its messages; without it a
// struct is shown as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// AgentTest is already a fixture, so the parameter is mixed in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScriptTest : public AgentTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptTest, RunsAndKeepsWhatWasWritten) {
  const ScriptCase& c = GetParam();
  open(c.script);
  // The status is an EXPECT so that the output is compared after a failed run as well: "print
  // before", "fail 1234" has to return 1234 and still leave "before\n".
  EXPECT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), c.status);
  EXPECT_EQ(output(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Language, ScriptTest,
    ::testing::Values(
        ScriptCase{"prints", "print Hello, world\nprint\nprint  indented", NOERROR,
                   "Hello, world\n\n indented\n"},
        ScriptCase{"skipsCommentsAndBlankLines", "# first\n\n   \n\tprint x\t\r\n#print y", NOERROR,
                   "x\n"},
        ScriptCase{"failKeepsTheOutputBeforeIt", "print before\nfail 1234\nprint after", 1234,
                   "before\n"},
        ScriptCase{"failInHex", "fail 0x3E2B", 0x3E2B, "<none>"},
        ScriptCase{"anEmptyScriptWritesNothing", "", NOERROR, "<none>"},
        ScriptCase{"selectionWithoutATable", "selection", NOERROR, "<none>"},
        ScriptCase{"sleepsBriefly", "sleep 10\nprint woke", NOERROR, "woke\n"},
        // A bad line anywhere stops the run before its first command.
        ScriptCase{"unknownCommand", "print a\nshout b", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"commandsAreLowerCase", "PRINT a", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"setWithoutItem", "set", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"selectionWithArgument", "selection all", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"sleepNotANumber", "sleep soon", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"sleepNegative", "sleep -5", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"failZero", "fail 0", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"failTooLarge", "fail 65536", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"failTrailingJunk", "fail 12x", ERR_AGENT_SCRIPT, "<none>"},
        ScriptCase{"setWithoutDocument", "print a\nset Status done", ERR_AGENT_NO_DOCUMENT,
                   "a\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST_F(AgentTest, ATextListScriptRunsEntryByEntry) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  WORD cls = NOTE_CLASS_FILTER;
  NSFNoteSetInfo(note, NOTE_FIELD_CLASS, &cls);
  std::string list;
  // A text list is a WORD count, one WORD length per entry, then the texts with neither separators
  // nor terminators. Here that is 2, 7, 7 and 14 characters, 20 bytes in all; the lengths must be
  // changed together with the texts.
  const WORD count = 2, one = 7, two = 7;
  list.append(reinterpret_cast<const char*>(&count), 2);
  list.append(reinterpret_cast<const char*>(&one), 2);
  list.append(reinterpret_cast<const char*>(&two), 2);
  list += "print 1print 2";
  // 12 is the length of the item name and has to match AGENT_ITEM_SCRIPT. The value length covers
  // the count and length words as well as the texts.
  ASSERT_EQ(NSFItemAppend(note, 0, AGENT_ITEM_SCRIPT, 12, TYPE_TEXT_LIST, list.data(),
                          static_cast<DWORD>(list.size())),
            NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  // The ID is read after the update, when the note is stored and AgentOpen can find it by that ID.
  NOTEID id = 0;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  ASSERT_EQ(AgentOpen(db_, id, &agent_), NOERROR);
  ASSERT_EQ(AgentCreateRunContext(agent_, nullptr, 0, &context_), NOERROR);
  ASSERT_EQ(AgentRedirectStdout(context_, AGENT_REDIR_MEMORY), NOERROR);
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  // Two output lines show that the entries are separate commands. Run together they would be one
  // print command writing "1print 2".
  EXPECT_EQ(output(), "1\n2\n");
}

TEST_F(AgentTest, OutputGoesToTheLogOrNowhere) {
  open("print one\nprint two", AGENT_REDIR_LOG);
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  // In the log each printed line is prefixed with "Agent ", the title from saveAgent and a colon.
  // The memory buffer, checked next, gets nothing from such a run.
  EXPECT_EQ(capturedLog(), "Agent Nightly: one\nAgent Nightly: two\n");
  EXPECT_EQ(output(), "<none>");

  // Clears the log of the first run, so that the empty log below speaks for the second run alone.
  // The agent and its context stay open and are used again.
  StandinReset();
  ASSERT_EQ(AgentRedirectStdout(context_, AGENT_REDIR_NONE), NOERROR);
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  EXPECT_EQ(capturedLog(), "");
  EXPECT_EQ(output(), "<none>");
  // Neither run may have allocated an output block, as neither was redirected to memory.
  EXPECT_EQ(openCount("memory"), 0);

  EXPECT_EQ(AgentRedirectStdout(context_, 3), ERR_INVALID_ARGUMENT);
}

TEST_F(AgentTest, WithoutARedirectionOutputIsDropped) {
  ASSERT_EQ(AgentOpen(db_, saveAgent("print x"), &agent_), NOERROR);
  // No AgentRedirectStdout follows, so the run uses what a new context starts with: output reaches
  // neither memory nor the log, and the run still succeeds.
  ASSERT_EQ(AgentCreateRunContext(agent_, nullptr, 0, &context_), NOERROR);
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  EXPECT_EQ(output(), "<none>");
  EXPECT_EQ(capturedLog(), "");
}

TEST_F(AgentTest, SetWritesToTheDocumentContext) {
  // The first word after `set` names the item and the rest of the line is its value, spaces
  // included. A name alone makes an empty item, and of two lines for one item the later wins, so
  // Status ends as "twice over".
  open("set Status done\nset Empty\nset Status twice over");
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  // The item exists before the run, so `set` has to replace a value here and not just add one.
  ASSERT_EQ(NSFItemSetText(note, "Status", "new", 3), NOERROR);
  ASSERT_EQ(AgentSetDocumentContext(context_, note), NOERROR);
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  EXPECT_EQ(itemText(note, "Status"), "twice over");
  // With every result pointer null the call only asks whether the item exists.
  EXPECT_EQ(NSFItemInfo(note, "Empty", 5, nullptr, nullptr, nullptr, nullptr), NOERROR);
  WORD type = 0;
  ASSERT_EQ(NSFItemInfo(note, "Status", 6, nullptr, &type, nullptr, nullptr), NOERROR);
  EXPECT_EQ(type, TYPE_TEXT);

  // A closed document is refused when set, and at run time when closed afterwards.
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(AgentSetDocumentContext(context_, note), ERR_INVALID_HANDLE);
  // The refused call above did not clear the context: it still holds the handle set before the
  // close, hence an invalid handle and not a missing document.
  EXPECT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), ERR_INVALID_HANDLE);
  // NULLHANDLE is accepted and takes the document away, which turns the next run's error into
  // ERR_AGENT_NO_DOCUMENT.
  EXPECT_EQ(AgentSetDocumentContext(context_, NULLHANDLE), NOERROR);
  EXPECT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), ERR_AGENT_NO_DOCUMENT);
}

TEST_F(AgentTest, SelectionPrintsTheTablesIds) {
  open("print [\nselection\nprint ]");
  DHANDLE table;
  ASSERT_EQ(IDCreateTable(0, &table), NOERROR);
  // The IDs go in unsorted and come out ascending. 0x80000008 must be treated as unsigned: it
  // prints as 2147483656 and comes last, where a signed value would be negative and come first.
  for (NOTEID id : {12u, 4u, 0x80000008u}) ASSERT_EQ(IDInsert(table, id, nullptr), NOERROR);
  ASSERT_EQ(AgentRun(agent_, context_, table, 0), NOERROR);
  EXPECT_EQ(output(), "[\n4\n12\n2147483656\n]\n");
  ASSERT_EQ(IDDestroyTable(table), NOERROR);
  EXPECT_EQ(AgentRun(agent_, context_, table, 0), ERR_INVALID_HANDLE) << "a destroyed table";
}

TEST_F(AgentTest, ALongSleepRunsIntoTheTimeLimit) {
  open("print before\nsleep 60000\nprint after");
  // The limit is in seconds, so the run has to end after about one second in the middle of a sleep
  // of 60000 milliseconds.
  ASSERT_EQ(AgentSetTimeExecutionLimit(context_, 1), NOERROR);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), ERR_AGENT_TIMEOUT);
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower bound leaves 50 ms for clock and timer granularity. The upper one is generous for a
  // slow machine yet far below the 60 seconds of the sleep, so it still proves that the sleep was
  // cut short.
  EXPECT_GE(took, std::chrono::milliseconds(950));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(output(), "before\n");
}

TEST_F(AgentTest, DisabledAgentsDoNotRun) {
  // Blanks around the 0 do not matter: " 0 " disables an agent just as "0" does.
  for (const char* flag : {"0", " 0 "}) {
    // Local handles are used because the fixture can give back only one agent and one context, so
    // each round closes its own.
    HAGENT agent;
    ASSERT_EQ(AgentOpen(db_, saveAgent("print x", flag), &agent), NOERROR);
    EXPECT_EQ(AgentIsEnabled(agent), FALSE);
    HAGENTCTX context;
    ASSERT_EQ(AgentCreateRunContext(agent, nullptr, 0, &context), NOERROR);
    // A disabled agent can still be opened and given a context; the refusal comes when it is run.
    EXPECT_EQ(AgentRun(agent, context, NULLHANDLE, 0), ERR_AGENT_DISABLED);
    AgentDestroyRunContext(context);
    AgentClose(agent);
  }
  for (const char* flag : {"1", "yes"}) {
    HAGENT agent;
    ASSERT_EQ(AgentOpen(db_, saveAgent("print x", flag), &agent), NOERROR);
    EXPECT_EQ(AgentIsEnabled(agent), TRUE) << flag;
    AgentClose(agent);
  }
  open("print x");
  EXPECT_EQ(AgentIsEnabled(agent_), TRUE) << "enabled without the item";
}

TEST_F(AgentTest, ADeletedAgentAnswersTheDeletionStatus) {
  const NOTEID id = saveAgent("print x");
  ASSERT_EQ(AgentOpen(db_, id, &agent_), NOERROR);
  ASSERT_EQ(AgentCreateRunContext(agent_, nullptr, 0, &context_), NOERROR);
  ASSERT_EQ(AgentDelete(agent_), NOERROR);
  // Deleting the note leaves the agent handle open. Calls on it answer ERR_NOTE_DELETED and not
  // ERR_INVALID_HANDLE, and TearDown still has to close it.
  EXPECT_EQ(AgentDelete(agent_), ERR_NOTE_DELETED);
  EXPECT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), ERR_NOTE_DELETED);
  // A marker that is neither null nor a real handle, so that an output set to null on failure
  // would be noticed too. It is only compared, never used as a handle.
  HAGENT again = reinterpret_cast<HAGENT>(uintptr_t{1});
  EXPECT_EQ(AgentOpen(db_, id, &again), ERR_NOTE_DELETED);
  EXPECT_EQ(again, reinterpret_cast<HAGENT>(uintptr_t{1})) << "nothing written on failure";
  // The store sees a stub, as after NSFNoteDeleteExtended.
  EXPECT_EQ(NSFDbGetNoteInfo(db_, id, nullptr, nullptr, nullptr), ERR_NOTE_DELETED);
}

TEST_F(AgentTest, OnlyAgentNotesOpen) {
  HAGENT agent = nullptr;
  EXPECT_EQ(AgentOpen(db_, saveNote({{"Subject", "x"}}), &agent), ERR_NOT_AN_AGENT);
  EXPECT_EQ(AgentOpen(db_, 0x400, &agent), ERR_NOTE_NOT_FOUND);
  EXPECT_EQ(AgentOpen(0x80000000u | 0x7FFFFFF0u, 4, &agent), ERR_INVALID_HANDLE);
  // The note itself is a proper agent, so the null result pointer is the sole reason for the
  // refusal.
  EXPECT_EQ(AgentOpen(db_, saveAgent("print x"), nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(agent, nullptr);
}

TEST_F(AgentTest, HandlesArePointerSizedAndCutOnesAreInvalid) {
  open("print x");
  for (const void* h : {static_cast<const void*>(agent_), static_cast<const void*>(context_)}) {
    const uint64_t v = reinterpret_cast<uintptr_t>(h);
    // Both halves of a handle need set bits for the checks below. With the upper half zero,
    // cutting would change nothing; with bit 31 clear, sign extension would give the same value as
    // cutting.
    EXPECT_NE(v >> 32, 0u);
    EXPECT_NE(v & 0x80000000u, 0u);
  }
  // Keeps the low 32 bits, as storing the handle in a 32-bit integer would: 0x180000001 becomes
  // 0x80000001.
  const auto cut = [](auto h) {
    return reinterpret_cast<decltype(h)>(reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu);
  };
  // Imitates a handle that passed through a signed 32-bit integer. The step from int32_t to
  // int64_t copies bit 31 upwards, so 0x180000001 becomes 0xFFFFFFFF80000001.
  const auto signExtended = [](auto h) {
    return reinterpret_cast<decltype(h)>(
        static_cast<uintptr_t>(static_cast<int64_t>(static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)))));
  };
  EXPECT_EQ(AgentRun(cut(agent_), context_, NULLHANDLE, 0), ERR_INVALID_HANDLE);
  EXPECT_EQ(AgentRun(agent_, signExtended(context_), NULLHANDLE, 0), ERR_INVALID_HANDLE);
  EXPECT_EQ(AgentIsEnabled(cut(agent_)), FALSE);
  EXPECT_EQ(AgentSetTimeExecutionLimit(cut(context_), 1), ERR_INVALID_HANDLE);
  // context_ is passed as the result on purpose: the failing call must leave it alone, or TearDown
  // would lose the real context.
  EXPECT_EQ(AgentCreateRunContext(signExtended(agent_), nullptr, 0, &context_), ERR_INVALID_HANDLE);
  AgentClose(cut(agent_));  // names nothing: the agent stays open
  EXPECT_EQ(openCount("agent"), 1);
  EXPECT_EQ(openCount("agentcontext"), 1);
}

TEST_F(AgentTest, TheOutputBufferBelongsToTheContext) {
  open("print x");
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  DHANDLE first = 0;
  DWORD size = 0;
  AgentQueryStdoutBuffer(context_, &first, &size);
  // "x" and its newline make 2 bytes; no terminator is counted.
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(openCount("memory"), 1);
  // The next run replaces it; the first block is gone.
  ASSERT_EQ(AgentRun(agent_, context_, NULLHANDLE, 0), NOERROR);
  DHANDLE second = 0;
  AgentQueryStdoutBuffer(context_, &second, nullptr);
  // The new block must not reuse the handle just freed, or a caller keeping the old one would read
  // the new output without noticing.
  EXPECT_NE(second, first);
  EXPECT_EQ(OSLockObject(first), nullptr);
  EXPECT_EQ(openCount("memory"), 1);
  AgentDestroyRunContext(context_);
  // Keeps TearDown from destroying the context a second time.
  context_ = nullptr;
  EXPECT_EQ(OSLockObject(second), nullptr) << "freed with its context";
  EXPECT_EQ(openCount("memory"), 0);
  EXPECT_EQ(openCount("agentcontext"), 0);
}

TEST_F(AgentTest, AContextRunsOnlyItsOwnAgent) {
  open("print x");
  HAGENT other;
  ASSERT_EQ(AgentOpen(db_, saveAgent("print y"), &other), NOERROR);
  // Both handles are valid by themselves and only their pairing is wrong, hence
  // ERR_INVALID_ARGUMENT and not ERR_INVALID_HANDLE.
  EXPECT_EQ(AgentRun(other, context_, NULLHANDLE, 0), ERR_INVALID_ARGUMENT);
  AgentClose(other);
}

TEST_F(AgentTest, CallsAreRecordedWithWholeHandlesAndFailOnRequest) {
  open("print x");
  StandinRecord(TRUE);
  StandinFail("AgentRun", 1, 0xC3EC);
  // The selection handle names no table made here, yet the injected status is what comes back,
  // unchanged.
  EXPECT_EQ(AgentRun(agent_, context_, 0x80000005u, 7), 0xC3EC);
  EXPECT_EQ(output(), "<none>") << "a refused run does nothing";
  const std::string line = calls("AgentRun");
  // Agent and context handles are recorded in decimal at full pointer width, so a cut handle would
  // show in the line. The selection, a 32-bit handle, is recorded in hex.
  EXPECT_EQ(line, "AgentRun hAgent=" + std::to_string(reinterpret_cast<uintptr_t>(agent_)) +
                      " hContext=" + std::to_string(reinterpret_cast<uintptr_t>(context_)) +
                      " hSelection=0x80000005 dwCtrlFlags=7\n");
}

}  // namespace
