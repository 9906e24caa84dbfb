// bench/query_meth_bench.cpp - a query by data from a query frame into the
// list that opened it, against the same select run raw on the engine.
//
// A class QB_ITEM (ITEM_NO, QTY) with 100,000 rows; the query frame's
// condition row ITEM_NO = "N-000*" finds 1,000 of them.
//   BM_<Engine>QueryByData      QBDExecQuery: the statement built from the
//                               QUERY entity and the condition row, its rows
//                               loaded into the list (replace mode).
//   BM_<Engine>QueryByData_Ref  SELECT DISTINCT ITEM_NO, QTY ... LIKE 'N-000%'
//                               through the engine's cursor, every row fetched.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh starts a
// private cluster); the databases are dropped at exit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_db.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_params.h"
#include "methods/query/query_meth.h"
#include "platform/esql/esql.h"

namespace {

// kFound follows from the key format. Keys are N- and six digits, so the prefix N-000 leaves three
// digits open and matches N-000000 to N-000999, which is 1000 rows. Whoever changes the format or
// the prefix has to change kFound too, because both loops treat any other count as an error.
constexpr int kRows = 100000;
constexpr int kFound = 1000;

// Prints the statement with the engine's message when it fails. The bool result lets generate
// chain its calls with &&, so the first failure stops the rest.
bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// Fills one engine's database; pg selects the SQL dialect. The schema has to be created first,
// because the class and its attributes are inserted into the catalogue tables.
bool generate(bool pg)
{
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    // Both generators include their upper bound, hence the minus one: x runs from 0 to 99999 and
    // gives 100000 rows.
    const std::string last = std::to_string(kRows - 1);
    // One statement makes all rows inside the engine instead of sending them singly. The two
    // dialects must yield equal data: x = 42 gives ZZ_ID 43, DB_ZZ_ID 1, ITEM_NO N-000042 and QTY
    // 42 in both, since lpad to six places and %06d agree here.
    const std::string gen = pg
        ? "INSERT INTO QB_ITEM SELECT x + 1, 1, 'N-' || lpad(x::text, 6, '0'), x FROM generate_series(0, " + last +
            ") AS g(x)"
        : "INSERT INTO QB_ITEM WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < " + last +
            ") SELECT x + 1, 1, printf('N-%06d', x), x FROM c";
    bool ok = exec("INSERT INTO ZZ_CLASS_CTLG VALUES ('QB_ITEM', '', 0, 0)") &&
        exec("INSERT INTO ZZ_CLASS_ATTR VALUES ('QB_ITEM', 'ITEM_NO', ' ', ' ', 0, 0, 1, 20, 0, ' ', ' ', ' ', "
             "0, 0, 0, 0, 0, 0, 1, 0)") &&
        exec("INSERT INTO ZZ_CLASS_ATTR VALUES ('QB_ITEM', 'QTY', ' ', ' ', 0, 0, 6, 4, 0, ' ', ' ', ' ', 0, "
             "0, 0, 0, 0, 0, 2, 0)") &&
        exec("CREATE TABLE QB_ITEM (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, "
             "ITEM_NO CHAR(20) NOT NULL, QTY DECIMAL(10,0) NOT NULL)") &&
        exec(gen);
    // The statements above went straight to esql, so the transaction layer is told by hand that
    // there are changes before trans_commit is called. If one of them failed, the commit is
    // skipped.
    FSQL_SetTransState(TRANS_CHANGES);
    return ok && trans_commit() == RC_OK;
}

// VPDM_USER_DIR is set between start and make_engines because it needs the folder in x. It
// replaces a value from the caller's environment, so the run works with its own folder.
benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "qbdbench");
        setenv("VPDM_USER_DIR", x.folder.c_str(), 1);
        benchdb::make_engines(x, "qbdbench", generate);
    });
}

bool use(benchmark::State &state, bool pg)
{
    // Called for its effect alone: the databases must be set up before an engine can be chosen.
    fixture();
    return benchdb::use(state, pg);
}

// The list frame, the query frame opened from it and its condition row.
struct Frames {
    // The members point at each other: fields to their owner, objects to their frame, contexts to
    // frames and targets. A Frames must therefore stay where it was built, as a copy would still
    // point into the first one.
    FrmFrame list_frame{}, query_frame{};
    FrmObject list{}, query_objects[2]{};
    // conds and radio are names for the two entries of query_objects, which is the array that
    // query_frame receives as its object list.
    FrmObject &conds = query_objects[0];
    FrmObject &radio = query_objects[1];
    FrmField radio_fields[2]{};
    FrmField list_fields[2]{}, cond_fields[6]{};
    MethCtx opener{}, ctx{};

    Frames()
    {
        std::snprintf(list_frame.FRM_ID, sizeof list_frame.FRM_ID, "QB_LIST");
        std::snprintf(query_frame.FRM_ID, sizeof query_frame.FRM_ID, "QBD_FRAME");
        list_frame.cld = SetCreate("CLD");
        query_frame.cld = SetCreate("CLD");
        // The second text is the length in bytes: 20 characters of ITEM_NO and the terminator make
        // 21, and a 32-bit QTY takes 4.
        const char *lf[2][2] = {{"ITEM_NO", "21"}, {"QTY", "4"}};
        for (int i = 0; i < 2; ++i) {
            FrmField &f = list_fields[i];
            std::snprintf(f.id, sizeof f.id, "%s", lf[i][0]);
            std::snprintf(f.name, sizeof f.name, "%s", lf[i][0]);
            std::snprintf(f.cls, sizeof f.cls, "QB_ITEM");
            f.data_type = i == 0 ? DataType::Str : DataType::Long;
            f.data_length = static_cast<short>(std::atoi(lf[i][1]));
            f.owner = &list;
        }
        std::snprintf(list.id, sizeof list.id, "QB_LBOX");
        std::snprintf(list.base_class, sizeof list.base_class, "QB_ITEM");
        list.kind = FRM_KIND_TABLE;
        // Twice the expected count leaves room above kFound, so surplus rows would show up as a
        // wrong count instead of being cut off at exactly 1000.
        list.max_rows = 2 * kFound;
        list.frame = &list_frame;
        list.fields = list_fields;
        list.field_count = 2;
        // VALUE_ID, at index 5, is the only number; the others are texts of 41 bytes. The
        // condition row built at the end of the constructor uses the same names, types and
        // lengths.
        const char *cf[6] = {"ALIAS", "ATTR_NAME", "OPERATION", "SPEC_DIVIDERS", "VALUE", "VALUE_ID"};
        for (int i = 0; i < 6; ++i) {
            FrmField &f = cond_fields[i];
            std::snprintf(f.id, sizeof f.id, "%s", cf[i]);
            std::snprintf(f.name, sizeof f.name, "%s", cf[i]);
            f.data_type = i == 5 ? DataType::Short : DataType::Str;
            f.data_length = i == 5 ? 2 : 41;
            f.owner = &conds;
        }
        std::snprintf(conds.id, sizeof conds.id, "QUERY_LBOX");
        conds.kind = FRM_KIND_TABLE;
        conds.max_rows = 10;
        conds.frame = &query_frame;
        conds.fields = cond_fields;
        conds.field_count = 6;
        list_frame.objects = &list;
        list_frame.object_count = 1;
        // The mode panel with no button chosen: every run replaces the list.
        std::snprintf(radio.id, sizeof radio.id, "QUERY_RADIO_PNL");
        radio.kind = FRM_KIND_RADIO_PANEL;
        radio.frame = &query_frame;
        const char *rb[2] = {"RBUT_APPEND", "RBUT_INTRSCTN"};
        for (int i = 0; i < 2; ++i) {
            std::snprintf(radio_fields[i].id, sizeof radio_fields[i].id, "%s", rb[i]);
            radio_fields[i].data_type = DataType::Short;
            radio_fields[i].data_length = 2;
            radio_fields[i].owner = &radio;
        }
        radio.fields = radio_fields;
        radio.field_count = 2;
        query_frame.objects = query_objects;
        query_frame.object_count = 2;
        (void)FRM_CreateInternObject(&list_frame, &list);
        (void)FRM_CreateInternObject(&query_frame, &conds);
        (void)FRM_CreateInternObject(&query_frame, &radio);
        // opener stands for the call that opened the query frame from the list. The frame keeps
        // it, together with the list, as its invoker, and that is the link from the query's own
        // context ctx to the list that receives the rows.
        opener.frame = &list_frame;
        opener.target = &list;
        opener.class_name = "QB_ITEM";
        opener.options = "TITLE=QbItems,TRG_CL=QB_ITEM";
        opener.cld = list_frame.cld;
        query_frame.invocation_ctx = &opener;
        query_frame.invoking_obj = &list;
        ctx.frame = &query_frame;
        ctx.target = &conds;
        ctx.class_name = "QBD_QB_ITEM";
        ctx.options = "QTYPE=QBD";
        ctx.cld = query_frame.cld;
        ctx.position = -1;
        MDscEl *row = nullptr;
        const short zero = 0;
        const int32_t id = 1;
        (void)MDscAddEl(&row, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &id);
        // The star is the wildcard of the condition row; the reference writes the same search as
        // LIKE 'N-000%'.
        const char *values[5][2] = {
            {"ALIAS", ""}, {"ATTR_NAME", "ITEM_NO"}, {"OPERATION", "="}, {"SPEC_DIVIDERS", ""}, {"VALUE", "N-000*"}};
        for (auto &v : values)
            (void)MDscAddEl(&row, 1, v[0], KDT_STR_TYPE, 41, 0, v[1]);
        (void)MDscAddEl(&row, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &zero);
        (void)ArrayAddRow(frm_array_of(&conds), row, 0);
        MDscFree(row, 1);
    }
    ~Frames()
    {
        // The arrays are reached through the objects, so they are released before the sets of
        // internal objects.
        ArrayMDscToBase(frm_array_of(&list));
        ArrayMDscToBase(frm_array_of(&conds));
        SetFree(list_frame.internal_objects, 1);
        SetFree(query_frame.internal_objects, 1);
        // The contexts hold the same cld pointers as the frames, so freeing them through the
        // frames is enough.
        SetFree(list_frame.cld, 1);
        SetFree(query_frame.cld, 1);
    }
};

void query(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    Frames fr;
    // Preparation happens once, before the loop, and stays out of the measured time.
    if (QUER_QBD_PrepareQuery(&fr.ctx, 0) != RC_OK) {
        state.SkipWithError("prepare failed");
        return;
    }
    for (auto _ : state) {
        // The row count is read only after a successful run. Since each run replaces the list, the
        // count is 1000 every time; rows left over from the run before would be noticed here.
        if (QUER_QBD_ExecQuery(&fr.ctx, 0) != RC_OK || frm_array_of(&fr.list)->row_count != kFound) {
            state.SkipWithError("wrong row count");
            break;
        }
        // Both benchmarks commit in every iteration, so the pair carries the same transaction
        // cost.
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
    }
    state.counters["rows"] = kFound;
}

void query_ref(benchmark::State &state, bool pg)
{
    if (!use(state, pg))
        return;
    struct Row {
        char no[21];
        int32_t qty;
    } row{};
    for (auto _ : state) {
        // The select list and the cursor are set up anew in each iteration, so their cost is
        // measured as well.
        SelListEl sel[3] = {};
        sql_list_name(sel[0], "QB_ITEM", "ITEM_NO");
        sql_list_name(sel[1], "QB_ITEM", "QTY");
        SqlCursor *cursor = nullptr;
        // If the cursor does not open, rows stays 0 and the check below reports it.
        int rows = 0;
        if (open_cursor_flexible("SELECT DISTINCT QB_ITEM.ITEM_NO, QB_ITEM.QTY FROM QB_ITEM QB_ITEM "
                                 "WHERE QB_ITEM.ITEM_NO LIKE 'N-000%'",
                                 sel, nullptr, 1, &cursor) == RC_OK) {
            // Every fetch goes into the same row, so nothing is stored: the reference measures
            // reading alone, without loading a list.
            while (exec_fetch(&row, 0, cursor) == RC_OK)
                ++rows;
            close_cursor(&cursor);
        }
        benchmark::DoNotOptimize(row);
        if (rows != kFound) {
            state.SkipWithError("wrong row count");
            break;
        }
        if (trans_commit() != RC_OK)
            state.SkipWithError("commit failed");
    }
    state.counters["rows"] = kFound;
}

// The four wrappers only fix the engine flag, which puts the engine into the benchmark's name
// instead of an argument.
void BM_SqliteQueryByData(benchmark::State &s)
{
    query(s, false);
}
void BM_SqliteQueryByData_Ref(benchmark::State &s)
{
    query_ref(s, false);
}
void BM_PgQueryByData(benchmark::State &s)
{
    query(s, true);
}
void BM_PgQueryByData_Ref(benchmark::State &s)
{
    query_ref(s, true);
}

} // namespace

// Real time is used because PostgreSQL does its work in a server process, which the CPU time of
// this process would miss. The SQLite pair uses the same clock so that the figures compare.
BENCHMARK(BM_SqliteQueryByData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteQueryByData_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgQueryByData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PgQueryByData_Ref)->Unit(benchmark::kMillisecond)->UseRealTime();
