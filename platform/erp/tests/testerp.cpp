// testerp.cpp - the export library the tests load in place of the ERP's.
//
// Its ERP lives in the SQLite file named by "VPDM_TEST_ERP_DB" (made on
// first use):
//   company(name)                       the ERP's company ("C1" when empty)
//   script(id, func, result, kind, text) answers given once each, in id
//                                       order, before anything else; func
//                                       "*init*" answers initialize_vesk_interface
//   deliver(id, func, fields)           records the functions named "read..."
//                                       hand out, one per call, in id order;
//                                       fields are "NAME=VALUE" lines; none
//                                       left: 5
//   received(rec, func, field, value)   every record the suite passed in, as
//                                       it came (before the answer)
//   known(func, field)                  when a function has rows here, a record
//                                       field it does not list is refused
//   events(id, what)                    "init" and "end" calls
// Every other function accepts the record and answers 1.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/erp/vpdm_exp.h"
#include "core/result.h"

namespace {

// Plays the ERP for tests: each exported call opens the SQLite file for its own duration, so state
// passes from one call to the next only through the tables. Records from both the single and the
// array entry point go through run_one, which logs the record, checks its fields, looks for a
// scripted answer and only then falls back to what the function's name prefix selects. Answers
// with a text or an error kind leave through fail, which writes them into the caller's record. The
// order of those steps decides which table rows a call uses up.
struct Db {
    sqlite3 *db = nullptr;
    Db()
    {
        const char *path = std::getenv("VPDM_TEST_ERP_DB");
        if (!path || sqlite3_open(path, &db) != SQLITE_OK)
            return;
        // Waits up to 30 seconds for a lock held by another connection, such as a test filling the
        // tables, and has to be set before the first statement runs.
        sqlite3_busy_timeout(db, 30000);
        // Runs at every entry point call; IF NOT EXISTS keeps the rows a test has already put in.
        exec("CREATE TABLE IF NOT EXISTS company(name TEXT);"
             "CREATE TABLE IF NOT EXISTS script(id INTEGER PRIMARY KEY, func TEXT, result INT, kind INT, text TEXT);"
             "CREATE TABLE IF NOT EXISTS deliver(id INTEGER PRIMARY KEY, func TEXT, fields TEXT);"
             "CREATE TABLE IF NOT EXISTS received(rec INT, func TEXT, field TEXT, value TEXT);"
             "CREATE TABLE IF NOT EXISTS known(func TEXT, field TEXT);"
             "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, what TEXT);");
    }
    ~Db()
    {
        if (db)
            sqlite3_close(db);
    }
    bool ok() const { return db != nullptr; }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Runs a statement with text binds; the first row's columns as texts.
    std::vector<std::string> row(const char *sql, const std::vector<std::string> &binds, long long *rowid = nullptr)
    {
        std::vector<std::string> out;
        sqlite3_stmt *st = nullptr;
        // An empty vector therefore means either no row or a statement that did not prepare.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return out;
        // SQLite numbers parameters from 1, so binds[0] becomes ?1.
        for (size_t i = 0; i < binds.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), binds[i].c_str(), -1, SQLITE_TRANSIENT);
        // One step is enough: it completes an INSERT or DELETE, and gives a SELECT its first row.
        // NULL columns come back as "".
        if (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *t = sqlite3_column_text(st, c);
                out.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
            }
        }
        sqlite3_finalize(st);
        if (rowid)
            *rowid = sqlite3_last_insert_rowid(db);
        return out;
    }
};

// Names match exactly, case included, and the first of two equal names wins. A null record gives
// nullptr, which put accepts.
VpdmExpField *field(VpdmExpRecord *rec, const char *name)
{
    for (int i = 0; rec && i < rec->count; ++i)
        if (rec->fields[i].name && std::strcmp(rec->fields[i].name, name) == 0)
            return &rec->fields[i];
    return nullptr;
}

void put(VpdmExpField *f, const std::string &value)
{
    if (!f || !f->value)
        return;
    // Cuts to the capacity; the terminator still fits because the buffer has one byte more. With
    // capacity 3, "C1000" becomes "C10" and the terminator lands at index 3.
    const size_t n = std::min(value.size(), static_cast<size_t>(f->capacity < 0 ? 0 : f->capacity));
    std::memcpy(f->value, value.data(), n);
    f->value[n] = '\0';
}

// Also carries scripted successes, so result may be 1. The text is dropped when the record has no
// RETURN_CODE field.
int fail(VpdmExpRecord *rec, long *kind, long kind_value, const std::string &text, int result)
{
    put(field(rec, "RETURN_CODE"), text);
    if (kind)
        *kind = kind_value;
    return result;
}

void record_call(Db &db, const char *func, VpdmExpRecord *rec)
{
    // Takes the write lock before MAX(rec) is read, so that two processes cannot draw the same
    // number. If the highest is 4, all fields of this record are stored under 5.
    db.exec("BEGIN IMMEDIATE");
    const std::vector<std::string> next = db.row("SELECT COALESCE(MAX(rec), 0) + 1 FROM received", {});
    const std::string id = next.empty() ? "1" : next[0];
    for (int i = 0; rec && i < rec->count; ++i)
        db.row("INSERT INTO received VALUES (?1, ?2, ?3, ?4)",
               {id, func, rec->fields[i].name ? rec->fields[i].name : "",
                rec->fields[i].value ? rec->fields[i].value : ""});
    // A call without fields still leaves one row, so a test can see that it happened.
    if (!rec || rec->count == 0)
        db.row("INSERT INTO received VALUES (?1, ?2, '', '')", {id, func});
    db.exec("COMMIT");
}

// The first script row of a function, taken off the script.
bool scripted(Db &db, const char *func, int &result, long &kind, std::string &text)
{
    const std::vector<std::string> r =
        db.row("SELECT id, result, kind, text FROM script WHERE func = ?1 ORDER BY id LIMIT 1", {func});
    if (r.size() < 4)
        return false;
    // Removing the row makes the next call of the function get the following answer.
    db.row("DELETE FROM script WHERE id = ?1", {r[0]});
    result = std::atoi(r[1].c_str());
    kind = std::atol(r[2].c_str());
    text = r[3];
    return true;
}

int run_one(Db &db, const char *func, VpdmExpRecord *rec, long *kind)
{
    // Comes first so that refused records are logged too, with the values they had before any
    // answer overwrote them.
    record_call(db, func, rec);
    // A refusal returns before the script is read, so a scripted answer stays for the next call.
    if (!db.row("SELECT 1 FROM known WHERE func = ?1 LIMIT 1", {func}).empty())
        for (int i = 0; rec && i < rec->count; ++i)
            if (db.row("SELECT 1 FROM known WHERE func = ?1 AND field = ?2", {func, rec->fields[i].name}).empty())
                return fail(rec, kind, 2, std::string("unknown field ") + rec->fields[i].name, 3);
    int result = 1;
    long k = 0;
    std::string text;
    // A scripted answer to a "read..." function leaves its deliver rows untouched.
    if (scripted(db, func, result, k, text))
        return fail(rec, kind, k, text, result);
    if (std::strncmp(func, "company", 7) == 0) {
        const std::vector<std::string> c = db.row("SELECT name FROM company LIMIT 1", {});
        VpdmExpField *f = field(rec, "COMPANY");
        if (!f)
            return fail(rec, kind, 2, "no field COMPANY", 3);
        put(f, c.empty() ? std::string("C1") : c[0]);
        return 1;
    }
    if (std::strncmp(func, "read", 4) == 0) {
        const std::vector<std::string> d =
            db.row("SELECT id, fields FROM deliver WHERE func = ?1 ORDER BY id LIMIT 1", {func});
        if (d.size() < 2)
            return 5;
        // The delivery is used up even if a line below names an unknown field; fields filled
        // before that line keep their new values.
        db.row("DELETE FROM deliver WHERE id = ?1", {d[0]});
        size_t at = 0;
        const std::string &all = d[1];
        // For "A=1\nB=2" (7 characters) the lines start at 0 and 4, then at becomes 8 and the loop
        // ends. An empty text is one line without "=", which is skipped.
        while (at <= all.size()) {
            size_t end = all.find('\n', at);
            if (end == std::string::npos)
                end = all.size();
            const std::string line = all.substr(at, end - at);
            at = end + 1;
            // Only the first "=" splits, so "TEXT=a=b" puts "a=b" into TEXT.
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            VpdmExpField *f = field(rec, line.substr(0, eq).c_str());
            if (!f)
                return fail(rec, kind, 2, "unknown field " + line.substr(0, eq), 3);
            put(f, line.substr(eq + 1));
        }
        return 1;
    }
    return 1;
}

} // namespace

extern "C" {

#ifndef TESTERP_NO_INIT
__attribute__((visibility("default"))) int initialize_vesk_interface(void)
{
    Db db;
    if (!db.ok())
        return 3;
    db.row("INSERT INTO events(what) VALUES ('init')", {});
    int result = 1;
    long kind = 0;
    std::string text;
    // Without a scripted row result stays 1; the scripted kind and text have nowhere to go here.
    scripted(db, "*init*", result, kind, text);
    return result;
}
#endif

__attribute__((visibility("default"))) int end_vesk_interface(void)
{
    Db db;
    if (db.ok())
        db.row("INSERT INTO events(what) VALUES ('end')", {});
    return 1;
}

__attribute__((visibility("default"))) int generic_func(const char *function, const char *library,
                                                        VpdmExpRecord *record, long *error_kind)
{
    (void)library;
    Db db;
    if (!db.ok())
        return fail(record, error_kind, 1, "the test ERP database cannot be opened", 3);
    return run_one(db, function ? function : "", record, error_kind);
}

__attribute__((visibility("default"))) int arr_generic_func(const char *function, const char *library,
                                                            VpdmExpRecords *records, long *error_kind)
{
    (void)library;
    Db db;
    if (!db.ok())
        return 3;
    int result = 1;
    // Stops at the first result other than 1, so later rows are neither logged nor filled. With
    // two deliveries left and three rows, two are filled and the result is 5. No rows at all gives
    // 1.
    for (int i = 0; records && i < records->count && result == 1; ++i)
        result = run_one(db, function ? function : "", &records->rows[i], error_kind);
    // Reads the caller's *error_kind, which run_one leaves alone when nothing is left to deliver;
    // a 0 becomes 2 for any result but 1, including 5.
    if (result != 1 && records && records->count > 0 && error_kind && *error_kind == 0)
        *error_kind = 2;
    return result;
}

} // extern "C"
