/* Configure-time check of the SQLite that sqlbridge links: exits 0 and prints its
   version when everything the bridge relies on is there, else names what is missing. */
#include <sqlite3.h>
#include <stdio.h>

/* sqlite3_exec runs the statements in the string in turn and stops at the first failure, whose
   message sqlite3_errmsg(db) then gives the caller; with no callback, result rows are dropped. */
static int sqlOk(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, NULL, NULL, NULL) == SQLITE_OK;
}

int main(void) {
    int missing = 0;
    sqlite3* db = NULL;
    /* Both 0 (single-thread) and 2 (multi-thread) count as missing here. */
    if (sqlite3_threadsafe() != 1) {
        printf("not built thread-safe in serialized mode (SQLITE_THREADSAFE=1); ");
        missing = 1;
    }
    if (!sqlite3_compileoption_used("ENABLE_COLUMN_METADATA")) {
        printf("no column metadata (SQLITE_ENABLE_COLUMN_METADATA); ");
        missing = 1;
    }
    /* Asked for by name because the MATCH below cannot tell: sqlOk ignores rows, so a query read
       with the plain syntax could find nothing and still succeed. */
    if (!sqlite3_compileoption_used("ENABLE_FTS3_PARENTHESIS")) {
        printf("no FTS3 parenthesis syntax (SQLITE_ENABLE_FTS3_PARENTHESIS); ");
        missing = 1;
    }
    /* The remaining probes need a connection, so this failure ends the run at once. */
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        printf("cannot open an in-memory database\n");
        return 1;
    }
    if (!sqlOk(db, "CREATE VIRTUAL TABLE f3 USING fts3(a); CREATE VIRTUAL TABLE f4 USING fts4(a, b);"
                   "INSERT INTO f4 VALUES ('one two', 'three');"
                   "SELECT matchinfo(f4) FROM f4 WHERE f4 MATCH '(one OR six) AND three';")) {
        printf("no FTS3/FTS4 with the parenthesis syntax: %s; ", sqlite3_errmsg(db));
        missing = 1;
    }
    if (!sqlOk(db, "SELECT json_extract('{\"a\":1}', '$.a');")) {
        printf("no JSON functions: %s; ", sqlite3_errmsg(db));
        missing = 1;
    }
    sqlite3_close(db);
    if (!missing) printf("SQLite %s: serialized, column metadata, FTS3/FTS4 with parentheses, JSON", sqlite3_libversion());
    return missing;
}
