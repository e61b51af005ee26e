// jsonval against SQLite's json_extract on the same generated documents, beside the
// floor: a custom function that only answers the document's length.
//
//   json_bench [rows] [rounds]
//
// Prints rows per second of thread CPU time for each query (best of the rounds, the
// queries interleaved) and the ratios.

#include "Functions.h"
#include "Json.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

void doclen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// About 400 bytes: 13 top-level members, a nested object with an array, two arrays.
std::string makeDoc(std::mt19937& rng, int id) {
    std::uniform_int_distribution<int> n(0, 99999), small(0, 9);
    const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    auto word = [&] { return std::string(words[small(rng) % 8]); };
    std::string d = "{\"id\":" + std::to_string(id);
    d += ",\"name\":\"" + word() + " " + word() + " " + std::to_string(n(rng)) + "\"";
    d += ",\"email\":\"" + word() + "." + word() + "@example.com\"";
    d += ",\"active\":" + std::string(small(rng) % 2 ? "true" : "false");
    d += ",\"score\":" + std::to_string(n(rng) / 100.0).substr(0, 7);
    d += ",\"tags\":[\"" + word() + "\",\"" + word() + "\",\"" + word() + "\"]";
    d += ",\"address\":{\"street\":\"" + std::to_string(n(rng)) + " " + word() + " Street\",\"city\":\"" + word() +
         "ville\",\"zip\":\"" + std::to_string(10000 + n(rng) % 89999) + "\",\"geo\":[" +
         std::to_string(n(rng) / 1000.0).substr(0, 6) + "," + std::to_string(-n(rng) / 1000.0).substr(0, 7) + "]}";
    d += ",\"created\":\"2026-12-" + std::to_string(10 + small(rng)) + "T08:00:00Z\"";
    d += ",\"notes\":\"" + word() + " " + word() + " " + word() + " " + word() + " " + word() + " " + word() +
         " with a \\\"quoted\\\" part\"";
    d += ",\"counts\":[" + std::to_string(n(rng)) + "," + std::to_string(n(rng)) + "," + std::to_string(n(rng)) + "]";
    d += ",\"level\":" + std::to_string(small(rng));
    d += ",\"ratio\":0." + std::to_string(n(rng));
    d += ",\"status\":\"" + word() + "\"}";
    return d;
}

std::string only;

// CPU time of this thread: on a shared machine wall time measures the neighbours too.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double bestRowsPerSecond(sqlite3* db, const std::string& sql, int rounds, long long rows) {
    if (!only.empty() && sql.find(only) == std::string::npos) return 1;
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = threadSeconds();
        check(sqlite3_step(s), db, sql.c_str());
        const long long counted = sqlite3_column_int64(s, 0);
        const double t1 = threadSeconds();
        check(sqlite3_reset(s), db, sql.c_str());
        if (counted != rows) {
            std::fprintf(stderr, "%s: %lld of %lld rows answered a value\n", sql.c_str(), counted, rows);
            std::exit(1);
        }
        best = std::max(best, rows / (t1 - t0));
    }
    sqlite3_finalize(s);
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const long long rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    only = argc > 3 ? argv[3] : "";  // run only the queries that contain this text (profiling)
    sqlite3* db = nullptr;
    check(sqlite3_open(":memory:", &db), db, "open");
    sqlbridge::init_sqlite_custom(db);
    sqlite3_create_function(db, "doclen", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, doclen, nullptr, nullptr);
    check(sqlite3_exec(db, "CREATE TABLE docs(doc TEXT)", nullptr, nullptr, nullptr), db, "create");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO docs VALUES (?)", -1, &ins, nullptr), db, "insert");
    std::mt19937 rng(42);
    long long bytes = 0;
    for (long long i = 0; i < rows; ++i) {
        const std::string d = makeDoc(rng, static_cast<int>(i));
        bytes += static_cast<long long>(d.size());
        sqlite3_bind_text(ins, 1, d.c_str(), static_cast<int>(d.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");

    std::printf("SQLite %s, %lld documents, %.0f bytes on average, rows/s of thread CPU time, best of %d interleaved rounds, "
                "jsonval's %s scan\n",
                sqlite3_libversion(), rows, static_cast<double>(bytes) / rows, rounds, sqlbridge::jsonScanKind());
    struct Path { const char* name; const char* jsonval; const char* extract; } paths[] = {
        {"first key", "jsonval(doc,'id')", "json_extract(doc,'$.id')"},
        {"last key", "jsonval(doc,'status')", "json_extract(doc,'$.status')"},
        {"nested path with index", "jsonval(doc,'address','geo',1)", "json_extract(doc,'$.address.geo[1]')"},
    };
    // Rounds interleave the queries, so a busy moment on a shared machine slows them alike.
    // Each round's jsonval and json_extract run back to back; the median of those paired
    // ratios is the figure least moved by the machine's other load, beside the ratio of
    // the best rounds.
    double floor = 0, jv[3] = {0, 0, 0}, je[3] = {0, 0, 0};
    std::vector<double> paired[3];
    for (int r = 0; r < rounds; ++r) {
        floor = std::max(floor, bestRowsPerSecond(db, "SELECT count(doclen(doc)) FROM docs", 1, rows));
        for (int k = 0; k < 3; ++k) {
            const double v = bestRowsPerSecond(db, std::string("SELECT count(") + paths[k].jsonval + ") FROM docs", 1, rows);
            const double e = bestRowsPerSecond(db, std::string("SELECT count(") + paths[k].extract + ") FROM docs", 1, rows);
            jv[k] = std::max(jv[k], v);
            je[k] = std::max(je[k], e);
            paired[k].push_back(v / e);
        }
    }
    std::printf("%-34s %12.0f rows/s\n", "floor: doclen(doc)", floor);
    std::printf("%-24s %14s %14s %10s %14s %14s %22s\n", "path", "jsonval rows/s", "json_extract", "jv/je", "jv cost/floor",
                "je cost/floor", "paired: median (range)");
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& p = paired[k];
        std::sort(p.begin(), p.end());
        const double median = p.size() % 2 ? p[p.size() / 2] : (p[p.size() / 2 - 1] + p[p.size() / 2]) / 2;
        std::printf("%-24s %14.0f %14.0f %9.2fx %14.2f %14.2f %8.2fx (%.2f-%.2f)\n", paths[k].name, jv[k], je[k],
                    jv[k] / je[k], floor / jv[k], floor / je[k], median, p.front(), p.back());
    }
    sqlite3_close(db);
    return 0;
}
