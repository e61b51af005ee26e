// The bridge runtime against a hand-made JNI environment: what a real VM cannot show
// (how often a method is looked up, the order of JNI calls around a pending exception,
// what goes to standard output) and, under valgrind, that a failed open leaks nothing.

#include "FakeJni.h"

#include "JNIUtils.h"
#include "SQLite.h"
#include "com_velkora_sqlite_SQLiteImpl.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>

namespace sqlbridge {
namespace {

// SQLite's allocator, which the bridge also takes its own buffers from, for the life of
// this object, refusing every allocation while `refusing` is set. SQLite is shut down and
// started again around the swap, since only then may the allocator change: no connection
// may be open.
class RefusingSqliteAllocator {
public:
    static inline bool refusing = false;

    RefusingSqliteAllocator() {
        sqlite3_shutdown();
        EXPECT_EQ(sqlite3_config(SQLITE_CONFIG_GETMALLOC, &real_), SQLITE_OK);
        sqlite3_mem_methods methods = real_;
        methods.xMalloc = [](int n) { return refusing ? nullptr : real_.xMalloc(n); };
        methods.xRealloc = [](void* p, int n) { return refusing ? nullptr : real_.xRealloc(p, n); };
        EXPECT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &methods), SQLITE_OK);
        EXPECT_EQ(sqlite3_initialize(), SQLITE_OK);
    }
    ~RefusingSqliteAllocator() {
        refusing = false;
        sqlite3_shutdown();
        EXPECT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &real_), SQLITE_OK);
        EXPECT_EQ(sqlite3_initialize(), SQLITE_OK);
    }
    RefusingSqliteAllocator(const RefusingSqliteAllocator&) = delete;
    RefusingSqliteAllocator& operator=(const RefusingSqliteAllocator&) = delete;

private:
    static inline sqlite3_mem_methods real_{};
};

class Runtime : public testing::Test {
protected:
    void SetUp() override {
        JNIUtils::m_createException = JNIUtils::m_println = JNIUtils::m_print = JNIUtils::m_flush = nullptr;
        JNIUtils::m_addObjectToList = JNIUtils::m_addIntToList = JNIUtils::m_addLongToList = nullptr;
        JNIUtils::jniClass = nullptr;
        JNIUtils::globalVM = nullptr;  // the previous test's fake VM is gone
    }

    bool initlib(int runtime) { return Java_com_velkora_sqlite_SQLiteImpl_initlib(jvm.env(), nullptr, runtime); }

    jlong openMemory() {
        jlong db = Java_com_velkora_sqlite_SQLiteImpl_open(jvm.env(), nullptr, jvm.string(":memory:"));
        EXPECT_NE(db, 0);
        return db;
    }

    jlong prepare(jlong db, const std::string& sql) {
        return Java_com_velkora_sqlite_SQLiteImpl_prepare(jvm.env(), nullptr, db, jvm.string(sql));
    }

    void closeDb(jlong db) { Java_com_velkora_sqlite_SQLiteImpl_close(jvm.env(), nullptr, db); }

    fakejni::Jvm jvm;
};

TEST_F(Runtime, RuntimeFourLooksTheMethodUpOnEveryCall) {
    for (const auto& [runtime, expected] : {std::pair{4, 3}, std::pair{0, 1}, std::pair{3, 1}}) {
        SetUp();
        jvm.lookups.clear();
        ASSERT_TRUE(initlib(runtime));
        const jlong db = openMemory();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(prepare(db, "SELECT * FROM nowhere"), 0);
            jvm.pending = nullptr;  // Java would have caught it
        }
        EXPECT_EQ(jvm.lookups["createException"], expected) << "runtime " << runtime;
        EXPECT_EQ(jvm.thrown.size() % 3, 0u);
        closeDb(db);
    }
    EXPECT_EQ(jvm.misuse, 0);
}

// SQLiteImpl.latin1, which makes long ASCII strings, is optional: a Java class without it
// leaves no NoSuchMethodError behind for the JNI calls that follow in initlib.
TEST_F(Runtime, InitlibWithoutTheStringFactoryLeavesNothingPending) {
    jvm.missingMethod = "latin1";
    ASSERT_TRUE(initlib(0));
    EXPECT_EQ(jvm.lookups["latin1"], 1);
    EXPECT_EQ(jvm.pending, nullptr);
    EXPECT_EQ(jvm.misuse, 0);
    jvm.missingMethod.clear();
}

TEST_F(Runtime, SqliteErrorReplacesPendingExceptionWithoutMisuse) {
    ASSERT_TRUE(initlib(0));
    const jlong db = openMemory();
    const size_t logged = jvm.javaCalls.size();
    jvm.printlnThrows = true;  // the log line raises inside prepare; the SQLite error must win
    EXPECT_EQ(prepare(db, "SELECT * FROM nowhere"), 0);
    ASSERT_NE(jvm.pending, nullptr);
    EXPECT_EQ(jvm.pending->utf8, "no such table: nowhere");
    EXPECT_EQ(jvm.javaCalls.size(), logged + 2);  // _println, then createException
    EXPECT_EQ(jvm.javaCalls.back(), "createException:no such table: nowhere");
    EXPECT_EQ(jvm.misuse, 0);

    // An exception already pending is cleared before anything else is called.
    auto& stale = jvm.objects.emplace_back(fakejni::Object{"exception", "stale", {}});
    jvm.pending = &stale;
    JNIUtils::throwex(jvm.env(), "fresh");
    EXPECT_EQ(jvm.pending->utf8, "fresh");
    EXPECT_EQ(jvm.misuse, 0);
    jvm.pending = nullptr;
    jvm.printlnThrows = false;
    closeDb(db);
    EXPECT_EQ(jvm.utfCharsHeld, 0);
}

// initlib turns SQLite's memory statistics off (every allocation would take a global
// mutex for them): with connections open and rows stored, SQLite counts nothing.
TEST_F(Runtime, InitlibTurnsMemoryStatisticsOff) {
    ASSERT_TRUE(initlib(0));
    const jlong db = openMemory();
    auto* handle = reinterpret_cast<sqlite3*>(db);
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE t(x); INSERT INTO t VALUES (randomblob(100000))", nullptr, nullptr,
                           nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_memory_used(), 0);
    closeDb(db);
}

TEST_F(Runtime, ErrorLogSendsTheMessageAlone) {
    ASSERT_TRUE(initlib(0));
    errorLogCallback(nullptr, SQLITE_WARNING, "disk nearly full");
    ASSERT_FALSE(jvm.javaCalls.empty());
    EXPECT_EQ(jvm.javaCalls.back(), "_println:disk nearly full");

    const size_t calls = jvm.javaCalls.size();
    auto& stale = jvm.objects.emplace_back(fakejni::Object{"exception", "pending", {}});
    jvm.pending = &stale;
    errorLogCallback(nullptr, SQLITE_ERROR, "dropped while an exception is pending");
    EXPECT_EQ(jvm.pending, &stale);
    jvm.pending = nullptr;
    jvm.attached = false;
    errorLogCallback(nullptr, SQLITE_ERROR, "dropped on a thread outside the VM");
    jvm.attached = true;
    jvm.printlnThrows = true;
    errorLogCallback(nullptr, SQLITE_ERROR, "raises in Java");
    EXPECT_EQ(jvm.pending, nullptr) << "nothing the log raised stays pending";
    EXPECT_EQ(jvm.javaCalls.size(), calls + 1);
    EXPECT_EQ(jvm.misuse, 0);
}

TEST_F(Runtime, FailedOpenRaisesAndClosesTheHandle) {
    ASSERT_TRUE(initlib(0));
    // valgrind (the _valgrind run of this binary) reports the handle if it is not closed.
    const jlong db = Java_com_velkora_sqlite_SQLiteImpl_open(jvm.env(), nullptr,
                                                             jvm.string("/nonexistent-dir/sub/x.db"));
    EXPECT_EQ(db, 0);
    ASSERT_NE(jvm.pending, nullptr);
    EXPECT_EQ(jvm.pending->utf8, "unable to open database file");
    jvm.pending = nullptr;
    EXPECT_EQ(jvm.utfCharsHeld, 0);
    EXPECT_EQ(jvm.misuse, 0);
}

TEST_F(Runtime, MissingClassAndMethodPrintRunTogether) {
    testing::internal::CaptureStdout();
    jvm.classPresent = false;
    EXPECT_FALSE(initlib(0));
    ASSERT_NE(jvm.pending, nullptr) << "FindClass's error stays pending";
    jvm.pending = nullptr;
    jvm.classPresent = true;
    ASSERT_TRUE(initlib(0));
    jvm.missingMethod = "createException";
    JNIUtils::throwex(jvm.env(), "lost");
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Cannot load class:com/velkora/jni/JNIUtils"
                   "Cannot load method:createException, class: (Ljava/lang/String;)Ljava/lang/Object;");
    ASSERT_NE(jvm.pending, nullptr);
    EXPECT_EQ(jvm.pending->utf8, "NoSuchMethodError: createException") << "the lookup's error, not a null Throw";
    EXPECT_TRUE(jvm.thrown.empty());
    jvm.pending = nullptr;
    // Not cached after a failure: the next call looks again.
    jvm.missingMethod.clear();
    JNIUtils::throwex(jvm.env(), "found");
    EXPECT_EQ(jvm.lookups["createException"], 2);
    EXPECT_EQ(jvm.thrown, std::vector<std::string>{"found"});
    jvm.pending = nullptr;
}

// Memory that the bridge cannot get for itself is raised as OutOfMemoryError, named after
// what failed, from the class that initlib bound: nothing is looked up while memory is
// short, nothing else is raised, and what the call held is given back.
TEST_F(Runtime, OwnAllocationFailuresRaiseOutOfMemoryError) {
    ASSERT_TRUE(initlib(0));
    RefusingSqliteAllocator allocator;
    // Not ASCII and longer than decode's stack buffer: jsonByKey copies it to the heap.
    const std::string value = "\"\xc3\xa9" + std::string(600, 'x') + "\"";
    struct Case {
        const char* name;
        std::function<jobject()> call;
        std::string answer;  // while memory is there
        std::string message;
    };
    const Case cases[] = {
        {"NescapeSqlString, its escaped copy refused",
         [&] { return Java_com_velkora_sqlite_SQLiteImpl_NescapeSqlString(jvm.env(), nullptr, jvm.string("O'Brien")); },
         "O''Brien", "NescapeSqlString"},
        {"jsonByKey, the value's copy refused",
         [&] {
             return Java_com_velkora_sqlite_SQLiteImpl_jsonByKey(jvm.env(), nullptr, jvm.string("{\"a\":" + value + "}"),
                                                                 jvm.string("a"));
         },
         value, "modified UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const jobject answer = c.call();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(reinterpret_cast<fakejni::Object*>(answer)->utf8, c.answer);
        ASSERT_EQ(jvm.pending, nullptr);

        const int lookups = jvm.classLookups["java/lang/OutOfMemoryError"];
        RefusingSqliteAllocator::refusing = true;
        const jobject refused = c.call();
        RefusingSqliteAllocator::refusing = false;
        EXPECT_EQ(refused, nullptr);
        ASSERT_NE(jvm.pending, nullptr);
        EXPECT_EQ(jvm.pending->utf8, c.message);
        EXPECT_EQ(jvm.thrownNew, std::vector<std::string>{"java/lang/OutOfMemoryError: " + c.message});
        EXPECT_EQ(jvm.classLookups["java/lang/OutOfMemoryError"], lookups) << "a class looked up at the throw";
        jvm.pending = nullptr;
        jvm.thrownNew.clear();
    }
    EXPECT_EQ(jvm.utfCharsHeld, 0);
    EXPECT_EQ(jvm.misuse, 0);
}

TEST_F(Runtime, PrintErrorCutsAt511Bytes) {
    const std::string longText(600, 'x');
    testing::internal::CaptureStdout();
    printError("A", nullptr, longText.c_str(), "never reached");
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "A" + std::string(510, 'x'));
}

TEST_F(Runtime, Utf16HoldersCopyAndGiveBack) {
    const std::u16string units = u"a\u00e9\U0001F600";
    jstring s = jvm.string("", units);
    {
        JStringUTF16 h(jvm.env(), s);
        const jchar* copy = h.getNullTerminatedString();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(jstrlen(copy), units.size());
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(copy)), units);
        EXPECT_EQ(h.getNullTerminatedString(), copy) << "made once";
        EXPECT_NE(h.getCharArray(), nullptr);
        EXPECT_EQ(jvm.charsHeld, 1);
    }
    EXPECT_EQ(jvm.charsHeld, 0);
    {
        JStringUTF16C h(jvm.env(), s);
        ASSERT_NE(h.getCharArray(), nullptr);
        const jchar* copy = h.getNullTerminatedString();  // from the critical characters
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(copy)), units);
    }
    EXPECT_EQ(jvm.charsHeld, 0);
    JStringUTF16 none(jvm.env(), nullptr);
    EXPECT_EQ(none.getCharArray(), nullptr);
    EXPECT_EQ(none.getNullTerminatedString(), nullptr);
    JStringUTF16C noneC(jvm.env(), nullptr);
    EXPECT_EQ(noneC.getCharArray(), nullptr);
    EXPECT_EQ(noneC.getNullTerminatedString(), nullptr);
    const jchar empty[] = {0};
    EXPECT_EQ(jstrlen(empty), 0u);
    EXPECT_EQ(jvm.misuse, 0);
}

}  // namespace
}  // namespace sqlbridge
