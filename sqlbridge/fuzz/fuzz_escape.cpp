// libFuzzer target of the SQL string escape: for any text (as a Java string reaches it,
// modified UTF-8 without a zero byte, or any other bytes), SQLite parsing
// SELECT '<escaped>', 7 must read one literal holding exactly the text, then the 7: the
// literal can neither end early nor let text run on as SQL.
#include "Escape.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

sqlite3* connection() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    check(sqlite3_open(":memory:", &d) == SQLITE_OK);
    return d;
  }();
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  char* escaped = sqlbridge::escapeSqlString(text.c_str());
  check(escaped != nullptr);
  const std::string sql = "SELECT '" + std::string(escaped) + "', 7";
  sqlite3_free(escaped);

  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  check(sqlite3_prepare_v2(connection(), sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, &tail) ==
        SQLITE_OK);
  check(stmt != nullptr && tail == sql.c_str() + sql.size());  // one statement, all of it
  check(sqlite3_column_count(stmt) == 2);
  check(sqlite3_step(stmt) == SQLITE_ROW);
  check(sqlite3_column_type(stmt, 0) == SQLITE_TEXT);
  const auto* got = sqlite3_column_text(stmt, 0);
  const int bytes = sqlite3_column_bytes(stmt, 0);
  check(static_cast<size_t>(bytes) == text.size() && std::memcmp(got, text.data(), text.size()) == 0);
  check(sqlite3_column_int(stmt, 1) == 7);
  check(sqlite3_step(stmt) == SQLITE_DONE);
  sqlite3_finalize(stmt);
  return 0;
}
