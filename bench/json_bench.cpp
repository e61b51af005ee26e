// jsonval against SQLite's json_extract, beside the floor (a custom function that only
// answers the document's length): on generated documents, then on real ones cut into rows
// (tweets indented and compact, GitHub events, plugins, ticketing performances, numbers).
//
//   json_bench [rows] [rounds] [only]
//
// Prints rows per second of thread CPU time for each query (best of the rounds, the
// queries interleaved) and the ratios. Below each table, the pieces of jsonval's cost timed in the same
// rounds: every block's masks with no walk (the bound of a step that reaches the end), and
// on the generated table the SQL function's own calls with nothing scanned. The real tables hold about rows * 80 bytes each,
// from the directory JSON_BENCH_DATA (the build's default, or the environment's).

#include "Functions.h"
#include "Json.h"

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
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

// The pieces of jsonval's cost, each an SQL function over the same document. The mode
// (the function's user data) says what it does beyond jsonval's calls on its arguments
// (the document's type, length and text; the key's, when given):
//   Masks, MasksSpace - every block classified as the step does (its stop masks, then the
//                       white-space masks too), no walk: the least a step that must reach
//                       every block costs; answers the folded masks;
//   Call              - nothing: answers the document's second and third bytes as a copied
//                       text, as jsonval answers a short string value;
//   CallFirstBlock    - the same with the first block classified.
enum class Piece { Masks, MasksSpace, Call, CallFirstBlock };

void piece(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const Piece mode = *static_cast<const Piece*>(sqlite3_user_data(ctx));
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_error(ctx, "JSON document is not a string", -1);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (text == nullptr || bytes < 3) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT &&
        (sqlite3_value_bytes(argv[1]) < 0 || sqlite3_value_text(argv[1]) == nullptr)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const auto n = static_cast<uint64_t>(bytes);
    switch (mode) {
    case Piece::Masks:
    case Piece::MasksSpace:
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(
                                      sqlbridge::jsonClassifyOnly(text, n, ~uint64_t{0}, mode == Piece::MasksSpace)));
        return;
    case Piece::CallFirstBlock:
        if (sqlbridge::jsonClassifyOnly(text, n, 1, false) == 0) {  // never: the tail's bits past the end are set
            sqlite3_result_null(ctx);
            return;
        }
        [[fallthrough]];
    case Piece::Call:
        sqlite3_result_text64(ctx, text + 1, 2, SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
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

// Rows/s of one pass of the query over its table; the query counts the rows with a value,
// answered through *counted.
double rowsPerSecond(sqlite3* db, const std::string& sql, long long rows, long long* counted) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db, sql.c_str());
    const double t0 = threadSeconds();
    check(sqlite3_step(s), db, sql.c_str());
    *counted = sqlite3_column_int64(s, 0);
    const double t1 = threadSeconds();
    sqlite3_finalize(s);
    return rows / (t1 - t0);
}

struct Path {
    const char* name;
    std::string jsonval, extract;
};

// A query timed beside the floor in every round: a piece of jsonval's cost.
struct PieceRow {
    const char* name;
    std::string expr;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs the floor and each path's jsonval and json_extract over one table, the queries
// interleaved round by round, and prints the table's lines. Every path must answer the same
// number of values through both functions (all rows when allRows), so that both did the
// same work.
//
// The pieces run after the floor in each round. The first piece is the bound: every block
// classified with no walk, which a scan that must reach the document's end cannot beat. Each
// path's line below the table gives both functions' time per byte and its multiple of the
// bound's (medians of the rounds), and the bound's time over json_extract's: the most that
// jv/je could be with the scanner at the bound, walk included.
void runTable(sqlite3* db, const std::string& table, long long rows, double bytesPerRow, int rounds,
              const std::vector<Path>& paths, bool allRows, const std::vector<PieceRow>& pieces) {
    auto query = [&](const std::string& expr) { return "SELECT count(" + expr + ") FROM " + table; };
    auto wanted = [&](const std::string& expr) { return only.empty() || query(expr).find(only) != std::string::npos; };
    // Rounds interleave the queries, so a busy moment on a shared machine slows them alike.
    // Each round's jsonval and json_extract run back to back; the median of those paired
    // ratios is the figure least moved by the machine's other load, beside the ratio of
    // the best rounds.
    const size_t k = paths.size();
    double floor = 0;
    std::vector<double> jv(k, 0), je(k, 0);
    std::vector<std::vector<double>> paired(k), jvRounds(k);
    std::vector<double> floorRounds;
    std::vector<std::vector<double>> pieceRounds(pieces.size()), jeRounds(k);
    for (int r = 0; r < rounds; ++r) {
        long long counted = 0;
        const double f = rowsPerSecond(db, query("doclen(doc)"), rows, &counted);
        floor = std::max(floor, f);
        floorRounds.push_back(f);
        for (size_t j = 0; j < pieces.size(); ++j) {
            pieceRounds[j].push_back(rowsPerSecond(db, query(pieces[j].expr), rows, &counted));
            if (counted != rows) {
                std::fprintf(stderr, "%s, %s: %lld values of %lld rows\n", table.c_str(), pieces[j].name, counted, rows);
                std::exit(1);
            }
        }
        for (size_t i = 0; i < k; ++i) {
            if (!wanted(paths[i].jsonval) && !wanted(paths[i].extract)) continue;
            long long cv = 0, ce = 0;
            const double v = rowsPerSecond(db, query(paths[i].jsonval), rows, &cv);
            const double e = rowsPerSecond(db, query(paths[i].extract), rows, &ce);
            if (cv != ce || cv == 0 || (allRows && cv != rows)) {
                std::fprintf(stderr, "%s, %s: jsonval answered %lld values, json_extract %lld, of %lld rows\n",
                             table.c_str(), paths[i].name, cv, ce, rows);
                std::exit(1);
            }
            jv[i] = std::max(jv[i], v);
            je[i] = std::max(je[i], e);
            paired[i].push_back(v / e);
            jvRounds[i].push_back(v);
            jeRounds[i].push_back(e);
        }
    }
    std::printf("%-34s %12.0f rows/s\n", "floor: doclen(doc)", floor);
    std::printf("%-24s %14s %14s %10s %14s %14s %22s %16s\n", "path", "jsonval rows/s", "json_extract", "jv/je",
                "jv cost/floor", "je cost/floor", "paired: median (range)", "jv/floor median");
    for (size_t i = 0; i < k; ++i) {
        if (paired[i].empty()) continue;
        std::vector<double>& p = paired[i];
        std::sort(p.begin(), p.end());
        // Per round, the floor's time over jsonval's: the cost that the figure beside it
        // (best rounds) gives, less moved by a single lucky round.
        std::vector<double> costs;
        for (size_t r = 0; r < jvRounds[i].size(); ++r) costs.push_back(floorRounds[r] / jvRounds[i][r]);
        std::printf("%-24s %14.0f %14.0f %9.2fx %14.2f %14.2f %8.2fx (%.2f-%.2f) %16.2f\n", paths[i].name, jv[i], je[i],
                    jv[i] / je[i], floor / jv[i], floor / je[i], median(p), p.front(), p.back(), median(costs));
    }
    if (pieces.empty()) return;
    // ns per byte of a query's time (the whole call, floor included) at rows/s `rate`.
    auto perByte = [&](double rate) { return 1e9 / rate / bytesPerRow; };
    std::printf("%-44s %12s %12s %10s %10s %10s\n", "piece (medians of the rounds)", "rows/s", "ns/row", "ns/byte",
                "cost/floor", "x bound");
    auto line = [&](const char* name, const std::vector<double>& rates) {
        std::vector<double> costs, overBound;
        for (size_t r = 0; r < rates.size(); ++r) {
            costs.push_back(floorRounds[r] / rates[r]);
            overBound.push_back(pieceRounds[0][r] / rates[r]);
        }
        const double m = median(rates);
        std::printf("%-44s %12.0f %12.1f %10.3f %10.2f %10.2f\n", name, m, 1e9 / m, perByte(m), median(costs),
                    median(overBound));
    };
    line("floor: doclen(doc)", floorRounds);
    for (size_t j = 0; j < pieces.size(); ++j) line(pieces[j].name, pieceRounds[j]);
    for (size_t i = 0; i < k; ++i) {
        if (jvRounds[i].empty()) continue;
        line((std::string(paths[i].name) + ": jsonval").c_str(), jvRounds[i]);
        line((std::string(paths[i].name) + ": json_extract").c_str(), jeRounds[i]);
    }
}

std::string readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    std::string s;
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, got);
    std::fclose(f);
    return s;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The direct members of a container as the text writes them, byte for byte, white space
// inside them included: the key (with its quotes; empty in an array) and the value.
struct Member {
    std::string key, value;
};

std::vector<Member> members(const std::string& c) {
    std::vector<Member> out;
    int depth = 0;
    bool inString = false;
    size_t start = std::string::npos;
    std::string key;
    auto token = [&](size_t end) {
        while (end > start && isSpace(c[end - 1])) --end;
        std::string t = c.substr(start, end - start);
        start = std::string::npos;
        return t;
    };
    for (size_t i = 0; i < c.size(); ++i) {
        const char ch = c[i];
        if (inString) {
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
            continue;
        }
        if (depth == 1 && start == std::string::npos && !isSpace(ch) && ch != ',' && ch != ':' && ch != ']' &&
            ch != '}')
            start = i;
        if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            ++depth;
        } else if ((ch == '}' || ch == ']') && --depth == 0) {
            if (start != std::string::npos) out.push_back({key, token(i)});
            break;
        } else if (depth == 1 && ch == ':') {
            key = token(i);
        } else if (depth == 1 && ch == ',') {
            out.push_back({key, token(i)});
            key.clear();
        }
    }
    return out;
}

// The value at a path of keys.
std::string at(std::string c, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        std::string found;
        for (Member& m : members(c))
            if (m.key == std::string("\"") + key + "\"") found = std::move(m.value);
        if (found.empty()) {
            std::fprintf(stderr, "no member %s\n", key);
            std::exit(1);
        }
        c = std::move(found);
    }
    return c;
}

// Fills a table with the pieces, repeated in order until it holds about `bytes` bytes.
long long fill(sqlite3* db, const std::string& table, const std::vector<std::string>& pieces, long long bytes,
               long long* total) {
    check(sqlite3_exec(db, ("CREATE TABLE " + table + "(doc TEXT)").c_str(), nullptr, nullptr, nullptr), db, "create");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db, ("INSERT INTO " + table + " VALUES (?)").c_str(), -1, &ins, nullptr), db, "insert");
    long long rows = 0;
    *total = 0;
    do {
        for (const std::string& d : pieces) {
            sqlite3_bind_text(ins, 1, d.data(), static_cast<int>(d.size()), SQLITE_STATIC);
            check(sqlite3_step(ins), db, "insert");
            sqlite3_reset(ins);
            ++rows;
            *total += static_cast<long long>(d.size());
        }
    } while (*total < bytes);
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    const long long rows = argc > 1 ? std::atoll(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    only = argc > 3 ? argv[3] : "";  // run only the queries that contain this text (profiling)
    const char* dataDir = std::getenv("JSON_BENCH_DATA");
    const std::string data = dataDir != nullptr ? dataDir : JSON_BENCH_DATA;
    sqlite3* db = nullptr;
    check(sqlite3_open(":memory:", &db), db, "open");
    sqlbridge::init_sqlite_custom(db);
    sqlite3_create_function(db, "doclen", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, doclen, nullptr, nullptr);
    static Piece modes[] = {Piece::Masks, Piece::MasksSpace, Piece::Call, Piece::CallFirstBlock};
    const char* pieceNames[] = {"masks", "masks_space", "callonly", "callfirstblock"};
    for (int j = 0; j < 4; ++j)
        sqlite3_create_function(db, pieceNames[j], -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &modes[j], piece, nullptr,
                                nullptr);
    const std::vector<PieceRow> maskPieces = {{"bound: every block's stop masks, no walk", "masks(doc)"},
                                              {"  the same with the white-space masks", "masks_space(doc)"}};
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

    std::printf("SQLite %s, rows/s of thread CPU time, best of %d interleaved rounds, jsonval's %s scan\n",
                sqlite3_libversion(), rounds, sqlbridge::jsonScanKind());
    std::printf("\n-- generated documents: %lld rows, %.0f bytes on average\n", rows, static_cast<double>(bytes) / rows);
    std::vector<PieceRow> generatedPieces = maskPieces;
    generatedPieces.insert(generatedPieces.end(),
                           {{"jsonval(doc) IS NULL: no step", "jsonval(doc) IS NULL"},
                            {"the calls on doc and key, a 2-byte text", "callonly(doc,'id')"},
                            {"  the same with the first block's masks", "callfirstblock(doc,'id')"}});
    runTable(db, "docs", rows, static_cast<double>(bytes) / rows, rounds,
             {{"first key", "jsonval(doc,'id')", "json_extract(doc,'$.id')"},
              {"last key", "jsonval(doc,'status')", "json_extract(doc,'$.status')"},
              {"nested path with index", "jsonval(doc,'address','geo',1)", "json_extract(doc,'$.address.geo[1]')"}},
             true, generatedPieces);

    // The real documents, cut into rows as their files hold them, repeated up to about the
    // generated table's volume / 5 each.
    struct Real {
        const char* title;
        const char* table;
        std::vector<std::string> pieces;
        std::vector<Path> paths;
        bool allRows;  // every path answers a value in every row
    };
    auto values = [](const std::vector<Member>& ms) {
        std::vector<std::string> v;
        for (const Member& m : ms) v.push_back(m.value);
        return v;
    };
    auto keyPaths = [](const char* early, const char* last, const char* nestedName, const char* nestedJv,
                       const char* nestedJe) {
        return std::vector<Path>{
            {"early key", std::string("jsonval(doc,'") + early + "')", std::string("json_extract(doc,'$.") + early + "')"},
            {"last key", std::string("jsonval(doc,'") + last + "')", std::string("json_extract(doc,'$.") + last + "')"},
            {nestedName, nestedJv, nestedJe}};
    };
    const std::string twitter = readFile(data + "/twitter.json"), twitterEscaped = readFile(data + "/twitterescaped.json"),
                      events = readFile(data + "/github_events.json"), plugins = readFile(data + "/update-center.json"),
                      citm = readFile(data + "/citm_catalog.json"), numbers = readFile(data + "/numbers.json");
    if (twitter.empty() || twitterEscaped.empty() || events.empty() || plugins.empty() || citm.empty() ||
        numbers.empty()) {
        std::printf("\n(no real documents in %s: set JSON_BENCH_DATA)\n", data.c_str());
        sqlite3_close(db);
        return 0;
    }
    // The numbers array in rows of 100, as the file separates them.
    std::vector<std::string> numberRows;
    {
        const std::vector<Member> all = members(numbers);
        for (size_t k = 0; k + 100 <= all.size(); k += 100) {
            std::string row = "[";
            for (size_t j = k; j < k + 100; ++j) row += (j > k ? "," : "") + all[j].value;
            numberRows.push_back(row + "]");
        }
    }
    const char* tweetUserJv = "jsonval(doc,'user','screen_name')";
    const char* tweetUserJe = "json_extract(doc,'$.user.screen_name')";
    std::vector<Real> reals = {
        {"tweets, indented (twitter.json, statuses; 23 members, the last wanted)", "tweets",
         values(members(at(twitter, {"statuses"}))),
         keyPaths("created_at", "lang", "nested: user.screen_name", tweetUserJv, tweetUserJe), true},
        {"tweets, compact, non-ASCII escaped (twitterescaped.json, statuses)", "tweets_compact",
         values(members(at(twitterEscaped, {"statuses"}))),
         keyPaths("created_at", "lang", "nested: user.screen_name", tweetUserJv, tweetUserJe), true},
        {"GitHub events, indented (github_events.json)", "events", values(members(events)),
         keyPaths("type", "id", "nested: repo.name", "jsonval(doc,'repo','name')", "json_extract(doc,'$.repo.name')"),
         true},
        {"plugins, compact (update-center.json, plugins)", "plugins", values(members(at(plugins, {"plugins"}))),
         keyPaths("buildDate", "wiki", "nested: developers[0].name", "jsonval(doc,'developers',0,'name')",
                  "json_extract(doc,'$.developers[0].name')"),
         false},
        {"performances, indented (citm_catalog.json, performances)", "performances",
         values(members(at(citm, {"performances"}))),
         keyPaths("eventId", "venueCode", "nested: prices[0].amount", "jsonval(doc,'prices',0,'amount')",
                  "json_extract(doc,'$.prices[0].amount')"),
         true},
        {"numbers, 100 to a row (numbers.json)", "numbers", numberRows,
         {{"early: element 0", "jsonval(doc,0)", "json_extract(doc,'$[0]')"},
          {"last: element 99", "jsonval(doc,99)", "json_extract(doc,'$[99]')"}},
         true},
    };
    for (const Real& r : reals) {
        long long total = 0;
        const long long n = fill(db, r.table, r.pieces, bytes / 5, &total);
        std::printf("\n-- %s: %zu pieces, %lld rows, %.0f bytes on average\n", r.title, r.pieces.size(), n,
                    static_cast<double>(total) / n);
        runTable(db, r.table, n, static_cast<double>(total) / n, rounds, r.paths, r.allRows, maskPieces);
    }
    sqlite3_close(db);
    return 0;
}
