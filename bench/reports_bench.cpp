// bench/reports_bench.cpp - the reports program's list filling and its
// start-up loads against the same selects done raw through esql.
//
// A ZZ_UDCDTYPE of 20,000 type values (10,000 of them of the type "LIST")
// on each engine. BM_FillSelectLists/<engine>: FillSelectLists of the
// 10,000 values into a QListWidget; its _Ref runs the same select through
// esql and adds each row to a QListWidget in one loop. BM_StartupLoads:
// the look-up sets of the start-up (combo lists, type values, class date
// attributes); its _Ref runs the same selects raw into plain maps. The
// PostgreSQL runs need PGHOST/PGPORT and are skipped without them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/rw_bench_app.h"
#include "bench/rw_bench_db.h"
#include "platform/esql/esql.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace {

// The first 10,000 values are of type LIST and the rest of type OTHER, so the list select has to
// leave out half of the table.
constexpr int kTypeValues = 20000;
// The raw loop binds its output by position, text first and number second, so the order of these
// columns must not change.
constexpr const char *kListSql = "SELECT SHORT_DESCR, VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'LIST'";

// Makes one engine's database and leaves it disconnected, with 0 as the result on success. It is
// handed to rwbench::databases as a callback.
int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return esql_status();
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE ZZ_UDCDTYPE (TYPE_NAME CHAR(18) NOT NULL, VALUE_ID DECIMAL(5,0) NOT NULL, "
                           "ORDER_NO DECIMAL(5,0) NOT NULL, SHORT_DESCR CHAR(60) NOT NULL, TYPE_CODE CHAR(6) NOT NULL)");
    esql_execute_immediate("CREATE TABLE ZZ_CLASS_ATTR (CLASS_ID CHAR(32) NOT NULL, ATTR_NAME CHAR(32) NOT NULL, "
                           "ATTR_TYPE DECIMAL(5,0) NOT NULL, ATTR_EXT_NAME CHAR(15) NOT NULL)");
    esql_execute_immediate("CREATE TABLE ZZ_DICTIONARY (DICT_ENTRY CHAR(15) NOT NULL, TEXT CHAR(63) NOT NULL)");
    EsqlId *st = esql_lookup("fill", ESQL_FOR_STATEMENT);
    esql_prepare(st, "INSERT INTO ZZ_UDCDTYPE VALUES (?, ?, ?, ?, ?)");
    int32_t id = 0;
    char type[19], text[61], code[7];
    // id is bound twice, so VALUE_ID and ORDER_NO get the same number in each row.
    EsqlVar vars[5] = {{ESQL_CHAR, 19, type, nullptr, nullptr},
                       {ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr},
                       {ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr},
                       {ESQL_CHAR, 61, text, nullptr, nullptr},
                       {ESQL_CHAR, 7, code, nullptr, nullptr}};
    EsqlSqlda in{5, vars};
    for (int i = 0; i < kTypeValues; ++i) {
        // The numbers restart with the second type: i = 10005 gives type OTHER, number 5, text
        // "Value number 10005" and code C10005. A type and number together are therefore unique.
        id = i % 10000;
        std::snprintf(type, sizeof type, "%s", i < 10000 ? "LIST" : "OTHER");
        std::snprintf(text, sizeof text, "Value number %05d", i);
        std::snprintf(code, sizeof code, "C%05d", i % 100000);
        if (esql_execute(st, &in, nullptr) != 0)
            return esql_status();
    }
    esql_free(st);
    // Forty date attributes with one dictionary entry each, joined through the names D0 to D39.
    // Their ATTR_TYPE of 11 is the value the start-up select filters on.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        esql_execute_immediate(("INSERT INTO ZZ_DICTIONARY VALUES ('D" + n + "', 'Date " + n + "')").c_str());
        esql_execute_immediate(("INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'DATE_" + n + "', 11, 'D" + n + "')").c_str());
    }
    const int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

// The databases and the global report database for the combo lists.
bool use(benchmark::State &state, bool pg)
{
    // Called ahead of every rwbench::use, so that each benchmark also works when it is the only
    // one run.
    rwbench::databases("rwbench", fill, rwbench::open_global_report_db);
    return rwbench::use(state, pg);
}

// A QListWidget as the reports logic sees a list.
class WidgetList final : public RwListView {
public:
    // Only borrows the widget, which must outlive this object. In the benchmarks the widgets are
    // declared first and so are destroyed last.
    explicit WidgetList(QListWidget *w) : w_(w) {}
    void clear() override { w_->clear(); }
    int count() const override { return w_->count(); }
    void add(const std::string &text) override { w_->addItem(QString::fromStdString(text)); }
    // i must lie between 0 and count() - 1, because QListWidget::item returns null outside that
    // range. The same holds for data and set_data.
    std::string text(int i) const override { return w_->item(i)->text().toStdString(); }
    // The value's number travels with the entry under Qt::UserRole; an entry without one gives 0.
    int32_t data(int i) const override { return w_->item(i)->data(Qt::UserRole).toInt(); }
    void set_data(int i, int32_t d) override { w_->item(i)->setData(Qt::UserRole, d); }
    // -1 while no row is current.
    int selected() const override { return w_->currentRow(); }
    void select(int i) override { w_->setCurrentRow(i); }

private:
    QListWidget *w_;
};

void BM_FillSelectLists(benchmark::State &state)
{
    // The application object has to exist before the first widget is made.
    rwbench::app();
    if (!use(state, state.range(0) == 1))
        return;
    QListWidget available, chosen;
    WidgetList a(&available), c(&chosen);
    for (auto _ : state) {
        // The one text in braces is the value already chosen; the raw loop puts that same text
        // into its second list.
        mdlConnectDbUtil::FillSelectLists(&a, &c, {"Value number 00005"}, 1, 0, -1, kListSql, true, "");
        benchmark::DoNotOptimize(available.count());
    }
    // The 10,000 are the LIST rows read in each pass, not the 20,000 of the whole table.
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_FillSelectLists_Ref(benchmark::State &state)
{
    rwbench::app();
    if (!use(state, state.range(0) == 1))
        return;
    QListWidget available, chosen;
    for (auto _ : state) {
        // Both lists are emptied at the start of a pass, so removing the previous pass's entries
        // is part of the measured time.
        available.clear();
        chosen.clear();
        EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
        esql_prepare(st, kListSql);
        EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
        esql_declare(cur, st);
        esql_open(cur, nullptr);
        // 60 characters of SHORT_DESCR and the closing zero.
        char text[61];
        int32_t id = 0;
        EsqlVar vars[2] = {{ESQL_CHAR, 61, text, nullptr, nullptr},
                           {ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr}};
        EsqlSqlda out{2, vars};
        while (esql_fetch(cur, &out) == 0) {
            // Exactly one row matches, so each pass puts 9,999 entries into available and one into
            // chosen.
            QListWidget &target = std::strcmp(text, "Value number 00005") == 0 ? chosen : available;
            // Constructing the item with a list as its parent adds it there and hands over
            // ownership, so clear() deletes it later.
            auto *item = new QListWidgetItem(QString::fromUtf8(text), &target);
            item->setData(Qt::UserRole, id);
        }
        esql_close(cur);
        esql_free(st);
        benchmark::DoNotOptimize(available.count());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_StartupLoads(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    for (auto _ : state) {
        // && stops at the first load that fails, so a pass covers all three only while each one
        // succeeds.
        const bool ok = mdlAccesDbUtil::LoadComboLists() && mdlAccesDbUtil::LoadUdcTypes() && mdlAccesDbUtil::LoadClassAttrs();
        benchmark::DoNotOptimize(ok);
    }
}

void BM_StartupLoads_Ref(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    for (auto _ : state) {
        // Declared inside the loop, so every pass fills empty containers and also pays for
        // destroying them.
        std::map<std::string, std::pair<std::string, std::string>> types;
        std::map<int, std::string> attrs;
        RwRows combos;
        (void)rw().GlobalDb->query("SELECT * FROM T02_ComboLists_CL WHERE T02_ComboLists_CL.CL_Hide=0"
                                   " ORDER BY CL_MainID, CL_SubID",
                                   {}, &combos);
        EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
        esql_prepare(st, "SELECT TYPE_NAME,VALUE_ID,ORDER_NO,SHORT_DESCR,TYPE_CODE FROM ZZ_UDCDTYPE ORDER BY TYPE_NAME,VALUE_ID");
        EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
        esql_declare(cur, st);
        esql_open(cur, nullptr);
        char type[19], text[61], code[7];
        int32_t id = 0, order = 0;
        EsqlVar vars[5] = {{ESQL_CHAR, 19, type, nullptr, nullptr},
                           {ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr},
                           {ESQL_INT, 4, reinterpret_cast<char *>(&order), nullptr, nullptr},
                           {ESQL_CHAR, 61, text, nullptr, nullptr},
                           {ESQL_CHAR, 7, code, nullptr, nullptr}};
        EsqlSqlda out{5, vars};
        // The key joins type and number, as in "LIST5". Numbers repeat only between the two types,
        // so all 20,000 rows keep an entry of their own.
        while (esql_fetch(cur, &out) == 0)
            types[std::string(type) + std::to_string(id)] = {text, code};
        esql_close(cur);
        // The cursor is closed by now, so the same statement and cursor are prepared and declared
        // again for the second select.
        esql_prepare(st, "SELECT ZZ_CLASS_ATTR.ATTR_NAME, ZZ_DICTIONARY.TEXT, ZZ_CLASS_ATTR.ATTR_TYPE, ZZ_CLASS_ATTR.CLASS_ID"
                         " FROM ZZ_CLASS_ATTR, ZZ_DICTIONARY WHERE ((ZZ_CLASS_ATTR.ATTR_EXT_NAME = ZZ_DICTIONARY.DICT_ENTRY)"
                         " AND (ZZ_CLASS_ATTR.ATTR_TYPE=11)) ORDER BY ZZ_DICTIONARY.TEXT");
        esql_declare(cur, st);
        esql_open(cur, nullptr);
        // One byte more than the columns' 32, 63 and 32 characters, for the closing zero.
        char name[33], dict[64], klass[33];
        // The variables stand in the order of the select's columns. order is reused to receive
        // ATTR_TYPE, which isn't kept.
        EsqlVar avars[4] = {{ESQL_CHAR, 33, name, nullptr, nullptr},
                            {ESQL_CHAR, 64, dict, nullptr, nullptr},
                            {ESQL_INT, 4, reinterpret_cast<char *>(&order), nullptr, nullptr},
                            {ESQL_CHAR, 33, klass, nullptr, nullptr}};
        EsqlSqlda aout{4, avars};
        // Keys count from 1 in the order of the dictionary text. That is text order, so "Date 10"
        // gets a lower key than "Date 2".
        int n = 0;
        while (esql_fetch(cur, &aout) == 0)
            attrs[++n] = dict;
        esql_close(cur);
        esql_free(st);
        // The sum depends on all three containers, which keeps the compiler from dropping the work
        // that filled them.
        benchmark::DoNotOptimize(types.size() + attrs.size() + combos.size());
    }
}

} // namespace

// Each benchmark and its raw counterpart run with the same two arguments, 0 for SQLite and 1 for
// PostgreSQL, so their results can be compared engine by engine.
BENCHMARK(BM_FillSelectLists)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSelectLists_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupLoads)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupLoads_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
