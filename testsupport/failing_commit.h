// failing_commit.h - leaves pending work whose commit fails: two equal rows
// under a unique key checked only at commit. Only PostgreSQL defers the check;
// a test skips on the other engine.
#pragma once

#include <gtest/gtest.h>

#include "core/result.h"
#include "db/fsql_cursor.h"
#include "platform/esql/esql.h"

namespace committest {

// Creates the table once (committed) and inserts the pair (pending).
inline void pend_failing_commit()
{
    ASSERT_EQ(
        RC_OK,
        FSQL_exec_immediately(
            "CREATE TABLE IF NOT EXISTS ZZ_DEFER_UNIQUE (X INTEGER UNIQUE DEFERRABLE INITIALLY DEFERRED)", nullptr));
    ASSERT_EQ(0, esql_commit_work());
    ASSERT_EQ(0, esql_begin_work());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(RC_OK, FSQL_exec_immediately("INSERT INTO ZZ_DEFER_UNIQUE VALUES (1)", nullptr));
}

} // namespace committest
