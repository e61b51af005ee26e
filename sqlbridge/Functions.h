// The bridge's own SQL functions, registered on every connection that open makes.
#pragma once

#include <sqlite3.h>

namespace sqlbridge {

// Registers rank and jsonval on the connection; answers the result of the second.
int init_sqlite_custom(sqlite3* db);

// rank(matchinfo, weight...): relevance of a full-text row from matchinfo's default blob.
void rankfunc(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// jsonval(document, step...): the scalar at a path of keys and indexes, or NULL.
void json_val_func(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace sqlbridge
