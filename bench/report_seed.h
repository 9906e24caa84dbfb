// bench/report_seed.h - what the report builders' benchmarks share: rows of
// product tables put in through esql with every column not named at its
// empty marker, and the user's report databases made and opened in the
// scratch folder.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_db.h"
#include "db/schema_catalog.h"
#include "platform/esql/esql.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

namespace reportseed {

// Rows of one product table: the named columns get their values, every
// other column its empty marker (blank text, 0).
class Inserter {
public:
    explicit Inserter(const char *table) : table_(SCHEMA_FindTable(table))
    {
        std::string names, marks;
        for (const SchemaColumn &c : table_->columns) {
            names += (names.empty() ? "" : ", ") + std::string(c.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        statement_ = esql_lookup((std::string("bench_") + table).c_str(), ESQL_FOR_STATEMENT);
        ok_ = esql_prepare(statement_, ("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")")
                                           .c_str()) == 0;
    }
    ~Inserter() { esql_free(statement_); }
    bool add(const std::map<std::string, std::string> &values)
    {
        std::vector<std::string> texts;
        for (const SchemaColumn &c : table_->columns) {
            const auto it = values.find(c.name);
            texts.push_back(it != values.end()                ? it->second
                            : c.type == SchemaType::Char     ? " "
                            : c.type == SchemaType::DateTime ? "2001-01-01 00:00:00"
                                                             : "0");
        }
        std::vector<EsqlVar> vars;
        for (std::string &v : texts)
            vars.push_back(EsqlVar{ESQL_CHAR, static_cast<int32_t>(v.size() + 1), v.data(), nullptr, nullptr});
        EsqlSqlda in{static_cast<int16_t>(vars.size()), vars.data(), false};
        return ok_ && esql_execute(statement_, &in, nullptr) == 0;
    }

private:
    const SchemaTable *table_;
    EsqlId *statement_ = nullptr;
    bool ok_ = false;
};

// The user's report databases in folder + "/REPORT", made and opened once.
inline bool open_report_dbs(const std::string &folder, const std::string &data)
{
    static const bool ok = [&] {
        const std::string report = folder + "/REPORT";
        if (!rw_make_report_dbs(report, data))
            return false;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        rw().GlobalDbPath = report + "/GlobalDB/PR_ZuvReport_DB.MDB";
        rw().LocalDbPath = report + "/LOCALDB/PR_ZuvReportLoc_DB.MDB";
        rw().IntfUserName = "bench";
        const bool open = mdlAccesDbUtil::OpenGlobalDb() && mdlAccesDbUtil::OpenLocalDb();
        std::atexit([] { mdlAccesDbUtil::CloseAll(); });
        return open;
    }();
    return ok;
}

// Connects the engine of state.range(0) with the report databases open.
inline bool use_engine(benchmark::State &state, bool reportDbs)
{
    if (!reportDbs) {
        state.SkipWithError("no local report database");
        return false;
    }
    if (!benchdb::use(state, state.range(0) == 1))
        return false;
    rw().ZuvConnection = true;
    return true;
}

// Rows of a local work table.
inline long table_rows(const char *table)
{
    RwRows rows;
    rw().LocalDb->query(std::string("SELECT count(*) FROM ") + table, {}, &rows);
    return rows.empty() ? 0 : std::atol(rw_text(rows.rows[0][0]).c_str());
}

} // namespace reportseed
