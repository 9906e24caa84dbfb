// bench/catalogue_bench.cpp - the item catalogue and the document tree
// against their rows read raw and written in one transaction.
//
// BM_ItemCatalogue/<engine>: 100,000 items, each linked to the projects P1
// and P2, keywords on a tenth; BuildItemCatalogue with both projects chosen
// through Authorized Objects (200,000 rows), no optional column. Its _Ref runs the same query
// raw through esql and inserts one row per result row in one transaction.
// BM_ItemCatalogueKeywords/<engine>: the same with the keyword column chosen
// (the keywords read by key in parts, one text per item).
// BM_DocTree/<engine>: 10,000 documents over five levels (ten children per
// parent below a root); BuildDocTree with 5 levels. Its _Ref is one WITH
// RECURSIVE select over DOC_PS writing the same rows. Target: at most 2x.
// The PostgreSQL runs need PGHOST/PGPORT and are skipped without them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/rw_bench_db.h"
#include "platform/esql/esql.h"
#include "reports/catalogues/catalogue_common.h"
#include "reports/catalogues/doc_tree.h"
#include "reports/catalogues/item_catalogue.h"
#include "reports/panel_view.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace {

constexpr int kItems = 100000;
constexpr int kDocs = 10000;

int32_t run(EsqlId *st, EsqlSqlda *in)
{
    return esql_execute(st, in, nullptr);
}

int32_t fill(const std::string &name)
{
    if (esql_create_database(name.c_str()) != 0 || esql_connect(name.c_str()) != 0)
        return esql_status();
    esql_begin_work();
    esql_execute_immediate("CREATE TABLE ITEM (ITEM_KEY CHAR(38), REVISION CHAR(6), ZZ_SYSTIME CHAR(15), STATUS "
                           "DECIMAL(5,0), ITEM_NAME CHAR(60), ITEM_TYPE DECIMAL(5,0), CREATE_DATE DECIMAL(10,0), "
                           "DATE_APPROVAL DECIMAL(10,0), DATE_EFF_FROM DECIMAL(10,0), DATE_EFF_THRU DECIMAL(10,0), "
                           "COST FLOAT, AUTHOR CHAR(20), CLASSIFICATION DECIMAL(5,0), SEARCH_KEY1 CHAR(30), "
                           "SEARCH_KEY2 CHAR(30))");
    esql_execute_immediate("CREATE TABLE ITEM_PROJECT (ITEM_KEY CHAR(38), PROJECT_ID CHAR(15), ZZ_OWNER DECIMAL(5,0))");
    esql_execute_immediate("CREATE TABLE ITEM_KEYWORD (ITEM_KEY CHAR(38), KEYWORD CHAR(40))");
    esql_execute_immediate("CREATE TABLE KEY_GLOSS (KEYWORD CHAR(40), KEYWORD_CLASS DECIMAL(5,0))");
    esql_execute_immediate("CREATE TABLE DOC (DOC_KEY CHAR(38), REVISION CHAR(6), ZZ_SYSTIME CHAR(15), STATUS "
                           "DECIMAL(5,0), DOC_NAME CHAR(60), DOC_TYPE DECIMAL(5,0), CREATE_DATE DECIMAL(10,0), "
                           "DATE_APPROVAL DECIMAL(10,0), DATE_EFF_FROM DECIMAL(10,0), DATE_EFF_THRU DECIMAL(10,0), "
                           "STRING1 CHAR(32), AUTHOR CHAR(20), CLASSIFICATION DECIMAL(5,0))");
    esql_execute_immediate("CREATE TABLE DOC_PS (DOC_KEY CHAR(38), REVISION CHAR(6), DOC_KEY1 CHAR(38), REVISION1 "
                           "CHAR(6))");
    esql_execute_immediate("CREATE INDEX ITEM_IDX ON ITEM (ITEM_KEY, REVISION)");
    esql_execute_immediate("CREATE INDEX IP_IDX ON ITEM_PROJECT (ITEM_KEY)");
    esql_execute_immediate("CREATE INDEX DOC_IDX ON DOC (DOC_KEY, REVISION)");
    esql_execute_immediate("CREATE INDEX PS_IDX ON DOC_PS (DOC_KEY, REVISION)");
    esql_execute_immediate("INSERT INTO KEY_GLOSS VALUES ('kw', 1)");
    EsqlId *item = esql_lookup("fill_item", ESQL_FOR_STATEMENT);
    EsqlId *project = esql_lookup("fill_project", ESQL_FOR_STATEMENT);
    EsqlId *keyword = esql_lookup("fill_keyword", ESQL_FOR_STATEMENT);
    EsqlId *doc = esql_lookup("fill_doc", ESQL_FOR_STATEMENT);
    EsqlId *link = esql_lookup("fill_link", ESQL_FOR_STATEMENT);
    esql_prepare(item, "INSERT INTO ITEM VALUES (?, '1', '200101010000', 1, ?, 1, 20240101, 20240201, 20000101, "
                       "2147483647, 5, 'ann', 0, 'SK', 'SK2')");
    esql_prepare(project, "INSERT INTO ITEM_PROJECT VALUES (?, ?, ?)");
    esql_prepare(keyword, "INSERT INTO ITEM_KEYWORD VALUES (?, 'kw')");
    esql_prepare(doc, "INSERT INTO DOC VALUES (?, '1', '200101010000', 1, ?, 4, 20240101, 20240201, 20000101, "
                      "2147483647, 'S', 'ann', 0)");
    esql_prepare(link, "INSERT INTO DOC_PS VALUES (?, '1', ?, '1')");
    char key[39], text[61], owner[2], child[39];
    EsqlVar two[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 61, text, nullptr, nullptr}};
    EsqlVar three[3] = {{ESQL_CHAR, 39, key, nullptr, nullptr},
                        {ESQL_CHAR, 61, text, nullptr, nullptr},
                        {ESQL_CHAR, 2, owner, nullptr, nullptr}};
    EsqlVar pair[2] = {{ESQL_CHAR, 39, key, nullptr, nullptr}, {ESQL_CHAR, 39, child, nullptr, nullptr}};
    EsqlSqlda two_in{2, two}, one_in{1, two}, three_in{3, three}, pair_in{2, pair};
    for (int i = 0; i < kItems; ++i) {
        std::snprintf(key, sizeof key, "I%06d", i);
        std::snprintf(text, sizeof text, "Item %06d", i);
        if (run(item, &two_in) != 0)
            return esql_status();
        for (const char *p : {"P1", "P2"}) {
            std::snprintf(text, sizeof text, "%s", p);
            std::snprintf(owner, sizeof owner, "%d", p[1] == '1' ? 1 : 0);
            if (run(project, &three_in) != 0)
                return esql_status();
        }
        if (i % 10 == 0 && run(keyword, &one_in) != 0)
            return esql_status();
    }
    // Document n's children are 10n+1 .. 10n+10: five levels below D0.
    for (int i = 0; i < kDocs; ++i) {
        std::snprintf(key, sizeof key, "D%05d", i);
        std::snprintf(text, sizeof text, "Document %05d", i);
        if (run(doc, &two_in) != 0)
            return esql_status();
        if (i > 0) {
            std::snprintf(child, sizeof child, "D%05d", i);
            std::snprintf(key, sizeof key, "D%05d", (i - 1) / 10);
            if (run(link, &pair_in) != 0)
                return esql_status();
        }
    }
    for (EsqlId *st : {item, project, keyword, doc, link})
        esql_free(st);
    const int32_t rc = esql_commit_work();
    esql_disconnect();
    return rc;
}

bool g_keyword_column = false;

bool use(benchmark::State &state, bool pg)
{
    rwbench::databases("catbench", fill, [](const std::string &folder) {
        const std::string report = folder + "/REPORT";
        if (!rw_make_report_dbs(report, std::string(VPDM_BENCH_SOURCE_DIR) + "/data/reports"))
            return false;
        rw().GlobalDbPath = report + "/GlobalDB/PR_ZuvReport_DB.MDB";
        rw().LocalDbPath = report + "/LOCALDB/PR_ZuvReportLoc_DB.MDB";
        rw().IntfUserName = "bench";
        rw().UserType = 7;
        rw().AuthorizedObjects = true;
        return mdlAccesDbUtil::OpenGlobalDb() && mdlAccesDbUtil::OpenLocalDb();
    });
    RwSelection projects;
    projects.entries = {{"P1", 0}, {"P2", 0}};
    projects.count = 2;
    // No optional column: the keywords are not read.
    rw_set_catalogue_criteria_source([projects](RwCatalogue, RwCriterion c) {
        RwSelection other;
        other.all = c != RwCriterion::Columns;
        other.none = c == RwCriterion::Columns;
        other.count = other.none ? -1 : 0;
        if (c == RwCriterion::Columns && g_keyword_column) {
            other.none = false;
            other.entries = {{"Keywords", 8}};
            other.count = 1;
        }
        return c == RwCriterion::Projects ? projects : other;
    });
    return rwbench::use(state, pg);
}

RwMemoryPanelView item_view()
{
    RwMemoryPanelView v;
    v.set("cmbSetupItemCL(1).data", "1");
    v.set("cmbSetupItemCL(3).data", "-9998");
    v.set("txtSetupItemCL(13)", "2024-01-01");
    v.set("txtSetupItemCL(14)", "2024-12-31");
    return v;
}

// Runs a select through esql, each row's first columns to the statement.
void raw_into(sqlite3 *db, const std::string &select, const std::vector<std::string> &values, int columns,
              sqlite3_stmt *insert)
{
    EsqlId *st = esql_lookup("ref_st", ESQL_FOR_STATEMENT);
    esql_prepare(st, select.c_str());
    EsqlId *cur = esql_lookup("ref_cur", ESQL_FOR_CURSOR);
    esql_declare(cur, st);
    std::vector<std::vector<char>> in_buffers(values.size());
    std::vector<EsqlVar> in_vars;
    for (std::size_t i = 0; i < values.size(); ++i) {
        in_buffers[i].assign(values[i].begin(), values[i].end());
        in_buffers[i].push_back('\0');
        in_vars.push_back(EsqlVar{ESQL_CHAR, static_cast<int32_t>(in_buffers[i].size()), in_buffers[i].data(), nullptr,
                                  nullptr});
    }
    EsqlSqlda in{static_cast<int16_t>(in_vars.size()), in_vars.data()};
    esql_open(cur, values.empty() ? nullptr : &in);
    char buffers[16][64];
    std::vector<EsqlVar> vars;
    for (int c = 0; c < columns; ++c)
        vars.push_back(EsqlVar{ESQL_CHAR, 64, buffers[c], nullptr, nullptr});
    EsqlSqlda out{static_cast<int16_t>(columns), vars.data(), false};
    while (esql_fetch(cur, &out) == 0) {
        for (int c = 0; c < columns; ++c)
            sqlite3_bind_text(insert, c + 1, buffers[c], -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    esql_close(cur);
    esql_free(st);
    (void)db;
}

void BM_ItemCatalogue(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    RwMemoryPanelView v = item_view();
    for (auto _ : state) {
        const bool ok = mdlCrystalItem::BuildItemCatalogue(v) && mdlCrystalItem::SetItemCatalogueSort(1);
        if (!ok)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kItems * 2);
}

void BM_ItemCatalogueKeywords(benchmark::State &state)
{
    g_keyword_column = true;
    BM_ItemCatalogue(state);
    g_keyword_column = false;
}

void BM_ItemCatalogue_Ref(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    RwMemoryPanelView v = item_view();
    RwCatalogueQuery q;
    std::string select, order_by;
    if (!mdlCrystalItem::ComposeItemCatalogueQuery(v, &q, &select, &order_by)) {
        state.SkipWithError("no query");
        return;
    }
    const std::string sql = q.sql("SELECT ITEM.ITEM_KEY, ITEM.REVISION, ITEM.ITEM_NAME, ITEM.STATUS, ITEM.AUTHOR, "
                                  "ITEM_PROJECT.PROJECT_ID, ITEM.COST, ITEM.SEARCH_KEY1, ITEM.SEARCH_KEY2, "
                                  "ITEM.CREATE_DATE",
                                  order_by);
    sqlite3 *db = rw().LocalDb->handle();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN; DELETE FROM R05_ItemCatalogue;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO R05_ItemCatalogue (ITEM_KEY, REVISION, Item_Name, STATUS, AUTHOR, "
                               "PROJECT_ID, COST, Search_Key1, Search_Key2, DATE_APPROVAL_CREATE) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        raw_into(db, sql, q.values(), 10, insert);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kItems * 2);
}

void BM_DocTree(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    RwMemoryPanelView v;
    for (auto _ : state) {
        const bool ok = mdlCrystalDocTree::BuildDocTree(v, "5", "D00000", "1", 0) && mdlCrystalDocTree::SetDocTreeQuery(0);
        if (!ok)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kDocs);
}

void BM_DocTree_Ref(benchmark::State &state)
{
    if (!use(state, state.range(0) == 1))
        return;
    const std::string sql =
        "WITH RECURSIVE T (LVL, DOC_KEY, REVISION) AS (SELECT 0, DOC_KEY, REVISION FROM DOC WHERE DOC_KEY = "
        "'D00000' AND REVISION = '1' UNION ALL SELECT T.LVL + 1, DOC_PS.DOC_KEY1, DOC_PS.REVISION1 FROM T, DOC_PS "
        "WHERE DOC_PS.DOC_KEY = T.DOC_KEY AND DOC_PS.REVISION = T.REVISION AND T.LVL < 5) SELECT T.LVL, "
        "DOC.DOC_KEY, DOC.REVISION, DOC.DOC_NAME, DOC.STATUS, DOC.CREATE_DATE, DOC.STRING1 FROM T, DOC WHERE "
        "DOC.DOC_KEY = T.DOC_KEY AND DOC.REVISION = T.REVISION";
    sqlite3 *db = rw().LocalDb->handle();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN; DELETE FROM R08_DocTree;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO R08_DocTree (LEVEL, DOC_KEY, REVISION, DOC_NAME, STATUS, "
                               "DATE_APPROVAL_CREATE, string1) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        raw_into(db, sql, {}, 7, insert);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kDocs);
}

} // namespace

BENCHMARK(BM_ItemCatalogue)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemCatalogueKeywords)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemCatalogue_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocTree)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocTree_Ref)->Arg(0)->Arg(1)->ArgName("pg")->Unit(benchmark::kMillisecond);
