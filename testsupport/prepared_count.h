// prepared_count.h - how many statements the PostgreSQL server keeps prepared
// for this connection whose text meets a condition: a test's proof that a
// text reached the server once.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/esql/esql.h"

namespace preparedtest {

// A whole-number figure over the pg_prepared_statements rows under `where`
// (a condition on its columns, e.g. "statement LIKE 'SELECT ...%'"); -1 when
// the select fails, which the test reports.
inline int32_t prepared_figure(const std::string &figure, const std::string &where)
{
    int32_t count = -1;
    int16_t ind = 0;
    EsqlVar var{};
    var.sqltype = ESQL_INT;
    var.sqllen = 4;
    var.sqldata = reinterpret_cast<char *>(&count);
    var.sqlind = &ind;
    EsqlSqlda out{1, &var};
    const std::string text = "SELECT " + figure + " FROM pg_prepared_statements WHERE " + where;
    EXPECT_EQ(esql_execute_text(text.c_str(), nullptr, &out), 0) << esql_ca()->sqlerrm;
    return count;
}

// The count of those rows.
inline int32_t prepared_count(const std::string &where)
{
    return prepared_figure("COUNT(*)", where);
}

// How many times the server has run those statements (each run is planned
// once, generic or custom): the proof that an open took the rows read
// ahead with its statement's first run instead of running it again.
inline int32_t prepared_runs(const std::string &where)
{
    return prepared_figure("CAST(COALESCE(SUM(generic_plans + custom_plans), 0) AS INTEGER)", where);
}

} // namespace preparedtest
