// bench/reports_selectdialog_bench.cpp - the selection dialog on 10,000
// type values against filling two QListWidgets with the same strings.
//
// BM_SelectDialog/<engine>: FillSelectList opens the status dialog over
// 10,000 values of ZZ_UDCDTYPE, Add All moves them to the chosen list and
// OK takes the choice. Its _Ref selects the same rows through esql into one
// QListWidget and moves every entry into a second one. The PostgreSQL runs
// need PGHOST/PGPORT and are skipped without them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "bench/rw_bench_app.h"
#include "bench/rw_bench_db.h"
#include "platform/esql/esql.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/work_db.h"

namespace {

// Runs the same 10,000-row choice in two ways: through the dialog, where a hook presses the
// buttons, and through two bare list widgets. Both benchmarks start with use(), which hands fill()
// to the bench helpers as the builder of the table, so both read the same rows. A false return
// from use() makes a benchmark leave before it measures or sets the hook. Each benchmark reports
// 10,000 items per iteration, so their rates can be compared directly.
constexpr int kValues = 10000;
constexpr const char *kSql = "SELECT SHORT_DESCR, VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'UNCH_STATUS' "
                             "ORDER BY SHORT_DESCR";

int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return esql_status();
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE ZZ_UDCDTYPE (TYPE_NAME CHAR(18) NOT NULL, VALUE_ID DECIMAL(5,0) NOT NULL, "
                           "ORDER_NO DECIMAL(5,0) NOT NULL, SHORT_DESCR CHAR(60) NOT NULL, TYPE_CODE CHAR(6) NOT NULL)");
    EsqlId *st = esql_lookup("fill", ESQL_FOR_STATEMENT);
    esql_prepare(st, "INSERT INTO ZZ_UDCDTYPE VALUES ('UNCH_STATUS', ?, 1, ?, 'C')");
    int32_t id = 0;
    char text[61];
    // Bound by address: each execute sends what id and text hold at that moment, so the loop only
    // rewrites the two buffers. The order follows the question marks, VALUE_ID first. 61 is the
    // column's 60 characters plus the closing zero.
    EsqlVar vars[2] = {{ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr},
                       {ESQL_CHAR, 61, text, nullptr, nullptr}};
    EsqlSqlda in{2, vars};
    for (int i = 0; i < kValues; ++i) {
        id = i;
        // Padding to five digits makes text order equal number order: 9 becomes "Status number
        // 00009" and sorts before "Status number 00010".
        std::snprintf(text, sizeof text, "Status number %05d", i);
        if (esql_execute(st, &in, nullptr) != 0)
            return esql_status();
    }
    esql_free(st);
    const int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

bool use(benchmark::State &state, bool pg)
{
    rwbench::databases("rwselect", fill, rwbench::open_global_report_db);
    return rwbench::use(state, pg);
}

void BM_SelectDialog(benchmark::State &state)
{
    rwbench::app();
    if (!use(state, state.range(0) == 1))
        return;
    RwMemoryPanelView view;
    int chosen = 0;
    rw_set_select_dialog_hook([&chosen](frmSelectList &d) {
        d.AddAll();
        chosen = d.chosen()->count();
        d.OK();
    });
    for (auto _ : state) {
        rw_reset_criteria();
        frmStart::FillSelectList(view, "S_I");
        benchmark::DoNotOptimize(chosen);
    }
    // The hook holds a reference to the local chosen, so it must be gone before this function
    // returns.
    rw_set_select_dialog_hook({});
    // chosen starts at 0, so a hook that never ran is caught here too. The count tested is that of
    // the last iteration.
    if (chosen != kValues)
        state.SkipWithError("the dialog did not choose every value");
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_SelectDialog_Ref(benchmark::State &state)
{
    rwbench::app();
    if (!use(state, state.range(0) == 1))
        return;
    for (auto _ : state) {
        // Made inside the loop, so building and destroying the lists and their items is part of
        // the measured time.
        QListWidget available, chosen;
        available.setSortingEnabled(true);
        chosen.setSortingEnabled(true);
        EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
        esql_prepare(st, kSql);
        EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
        esql_declare(cur, st);
        esql_open(cur, nullptr);
        char text[61];
        int32_t id = 0;
        // The other way round from fill(): kSql returns SHORT_DESCR first, then VALUE_ID.
        EsqlVar vars[2] = {{ESQL_CHAR, 61, text, nullptr, nullptr},
                           {ESQL_INT, 4, reinterpret_cast<char *>(&id), nullptr, nullptr}};
        EsqlSqlda out{2, vars};
        while (esql_fetch(cur, &out) == 0) {
            // The parent argument inserts the item into available at once, at its sorted place.
            auto *item = new QListWidgetItem(QString::fromUtf8(text), &available);
            item->setData(Qt::UserRole, id);
        }
        esql_close(cur);
        esql_free(st);
        // takeItem gives up ownership and addItem hands the item to chosen, so each has one owner
        // throughout. Every take shortens available by one, which ends the loop.
        while (available.count() > 0)
            chosen.addItem(available.takeItem(0));
        benchmark::DoNotOptimize(chosen.count());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

} // namespace

// The argument reaches the function as range(0): 1 asks for PostgreSQL and shows in the report as
// pg:1.
BENCHMARK(BM_SelectDialog)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectDialog_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
