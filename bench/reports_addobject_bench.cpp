// bench/reports_addobject_bench.cpp - the Add Object dialog's search
// against the same select run raw through esql.
//
// 100,000 items in two projects (ITEM and ITEM_PROJECT) on each engine.
// BM_AddObjectSearch/<engine>: the search "P*" in one project into a
// drop-down list (at most its first 1000 rows, "key - name" entries);
// its _Ref runs the same select with the same bound values through an esql
// cursor and adds the same entries to a QComboBox. The PostgreSQL runs need
// PGHOST/PGPORT and are skipped without them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_at_end.h"
#include "platform/esql/esql.h"
#include "reports/connect_db.h"
#include "reports/mainwindow/add_object.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"

namespace {

constexpr int kItems = 100000;

// pg_name stays empty when no PostgreSQL host or port is set. connected names the database in use
// now and is empty when there is none.
struct Fixture {
    std::string folder, sqlite_name, pg_name;
    bool sqlite_ok = false, pg_ok = false;
    std::string connected;
};

// Creates the database, fills it and disconnects again, returning 0 on success. The benchmarks
// connect later through use().
int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return esql_status();
    // All 200,000 inserts share one transaction, which spares a commit per row.
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE ITEM (ITEM_KEY CHAR(38) NOT NULL, REVISION CHAR(6) NOT NULL, "
                           "ITEM_NAME CHAR(60) NOT NULL)");
    esql_execute_immediate("CREATE TABLE ITEM_PROJECT (ITEM_KEY CHAR(38) NOT NULL, PROJECT_ID CHAR(15) NOT NULL)");
    EsqlId *item = esql_lookup("item", ESQL_FOR_STATEMENT);
    esql_prepare(item, "INSERT INTO ITEM VALUES (?, 'A', ?)");
    EsqlId *link = esql_lookup("link", ESQL_FOR_STATEMENT);
    esql_prepare(link, "INSERT INTO ITEM_PROJECT VALUES (?, ?)");
    char key[39], text[61], project[16];
    // The variables hold the buffers' addresses, so writing new text into key, text and project is
    // enough to change what the next execute sends. Each length is the column's width plus one for
    // the closing zero.
    EsqlVar item_vars[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 61, text, nullptr, nullptr}};
    EsqlVar link_vars[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 16, project, nullptr, nullptr}};
    EsqlSqlda item_in{2, item_vars}, link_in{2, link_vars};
    for (int i = 0; i < kItems; ++i) {
        // Item 10 becomes Q000010 in PA and item 11 becomes P000011 in PB. Of the 50,000 items in
        // PA, 10,000 start with Q, so "P*" matches 40,000, far more than the 1000 rows taken.
        std::snprintf(key, sizeof key, "%c%06d", i % 10 == 0 ? 'Q' : 'P', i);
        std::snprintf(text, sizeof text, "Item number %06d", i);
        std::snprintf(project, sizeof project, "%s", i % 2 == 0 ? "PA" : "PB");
        if (esql_execute(item, &item_in, nullptr) != 0 || esql_execute(link, &link_in, nullptr) != 0)
            return esql_status();
    }
    esql_free(item);
    esql_free(link);
    const int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        char pattern[] = "/tmp/vpdm-rwaddbench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        x.sqlite_name = x.folder + "/bench.db";
        x.sqlite_ok = fill(x.sqlite_name) == 0;
        if (std::getenv("PGPORT") || std::getenv("PGHOST")) {
            const char *host = std::getenv("PGHOST");
            // The process id keeps runs at the same time apart. The part after "@" is the host and
            // stays empty when only PGPORT is set.
            x.pg_name = "vpdm_rwaddbench_" + std::to_string(getpid()) + "@" + (host ? host : "");
            x.pg_ok = fill(x.pg_name) == 0;
        }
        // The handler calls fixture(), so it may run only once this initializer has returned.
        benchworld::at_end([] {
            Fixture &fx = fixture();
            // Disconnect before the drop, since PostgreSQL won't drop a database that still has a
            // session.
            if (!fx.connected.empty())
                esql_disconnect();
            if (fx.pg_ok)
                esql_drop_database(fx.pg_name.c_str());
            std::error_code ec;
            if (fx.folder != "/tmp")
                std::filesystem::remove_all(fx.folder, ec);
        });
        return x;
    }();
    return f;
}

// Makes the chosen engine the connected one. On false the benchmark has already been marked as
// skipped, and the caller must return without entering its loop.
bool use(benchmark::State &state, bool pg)
{
    static int argc = 1;
    static char name[] = "bench_reports_addobject";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    Fixture &f = fixture();
    const std::string &db = pg ? f.pg_name : f.sqlite_name;
    if (!(pg ? f.pg_ok : f.sqlite_ok)) {
        state.SkipWithError("no database");
        return false;
    }
    // Runs on the same engine keep their connection; only a change of engine reconnects.
    if (f.connected != db) {
        if (!f.connected.empty())
            esql_disconnect();
        // Cleared before the attempt, so that after a failed connect the next call doesn't
        // disconnect a session that isn't there.
        f.connected.clear();
        if (esql_connect(db.c_str()) != 0) {
            state.SkipWithError("cannot connect");
            return false;
        }
        f.connected = db;
    }
    rw().ZuvConnection = true;
    rw().ZuvWildcard = "%";
    return true;
}

// Lets the search logic fill a combo box through the list interface. It doesn't own the widget,
// which must outlive it.
class ComboList final : public RwListView {
public:
    explicit ComboList(QComboBox *c) : c_(c) {}
    void clear() override { c_->clear(); }
    int count() const override { return c_->count(); }
    void add(const std::string &text) override { c_->addItem(QString::fromStdString(text)); }
    std::string text(int i) const override { return c_->itemText(i).toStdString(); }
    // An entry without a stored number gives 0, as an empty QVariant converts to that.
    int32_t data(int i) const override { return c_->itemData(i).toInt(); }
    void set_data(int i, int32_t d) override { c_->setItemData(i, d); }
    // -1 when no entry is selected.
    int selected() const override { return c_->currentIndex(); }
    void select(int i) override { c_->setCurrentIndex(i); }

private:
    QComboBox *c_;
};

void BM_AddObjectSearch(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    QComboBox combo;
    ComboList list(&combo);
    RwCodeTable codes;
    for (auto _ : state) {
        // The query text is built within the timed loop here, while the raw version builds it once
        // before its loop.
        const auto query = mdlAddObject::SearchQuery(0, "PA", "P*", "");
        (void)mdlAddObject::FillFromQuery(&codes, &list, query, true);
        benchmark::DoNotOptimize(combo.count());
    }
}

void BM_AddObjectSearch_Ref(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    QComboBox combo;
    const auto query = mdlAddObject::SearchQuery(0, "PA", "P*", "");
    for (auto _ : state) {
        combo.clear();
        EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
        esql_prepare(st, query.sql.c_str());
        EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
        esql_declare(cur, st);
        // The values follow the order of the markers in the select, project first and pattern
        // second. They are copied because the variables need writable char pointers that stay
        // valid while the cursor is opened.
        std::string project = query.values[0], pattern = query.values[1];
        EsqlVar in_vars[2] = {{ESQL_CHAR, static_cast<int32_t>(project.size() + 1), project.data(), nullptr, nullptr},
                              {ESQL_CHAR, static_cast<int32_t>(pattern.size() + 1), pattern.data(), nullptr, nullptr}};
        EsqlSqlda in{2, in_vars};
        esql_open(cur, &in);
        char key[39], text[61];
        EsqlVar vars[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 61, text, nullptr, nullptr}};
        EsqlSqlda out{2, vars};
        // The count is tested before the fetch, so no 1001st row is read. CHAR values can arrive
        // padded with blanks, hence the trimming to entries like "P000002 - Item number 000002".
        for (int n = 0; n < 1000 && esql_fetch(cur, &out) == 0; ++n)
            combo.addItem(QString::fromUtf8(key).trimmed() + " - " + QString::fromUtf8(text).trimmed());
        // The cursor is closed before the statement it was declared on is freed.
        esql_close(cur);
        esql_free(st);
        combo.setCurrentIndex(0);
        benchmark::DoNotOptimize(combo.count());
    }
}

} // namespace

// Argument 0 runs on SQLite and 1 on PostgreSQL; the name shows up in the results as pg:0 and
// pg:1.
BENCHMARK(BM_AddObjectSearch)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddObjectSearch_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
