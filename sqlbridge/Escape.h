// The body of an SQL string literal, shared by NescapeSqlString and its fuzz target.
#pragma once

#include <sqlite3.h>

namespace sqlbridge {

// `text` with each ' doubled, so that '<answer>' reads back as exactly `text` and ends
// where it should. Escaped whole: a cut between the two quotes of a doubled pair would
// leave a live quote. Free with sqlite3_free; null when SQLite has no memory.
inline char* escapeSqlString(const char* text) { return sqlite3_mprintf("%q", text); }

}  // namespace sqlbridge
