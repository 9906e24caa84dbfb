// seeded_db.h - the object fixture with the steps the area, class and
// project-tree tests share: statements run and committed as the test's own
// data, counted rows, and whether a table exists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "testsupport/obj_fixture.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/metarec.h"
#include "platform/esql/esql.h"

namespace objtest {

class SeededDb : public ObjDbTest {
protected:
    // Runs the statements in order and commits them, then drops the cached
    // metadata; a statement that fails is a fatal failure of the test.
    void seed(const std::vector<std::string> &rows)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &r : rows)
            ASSERT_EQ(esql_execute_immediate(r.c_str()), 0) << r;
        commit();
        free_buffers();
    }
    // One statement, committed (the cached metadata stays).
    void exec(const std::string &text)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(text.c_str()), 0) << text;
        commit();
    }
    // The number of rows of table that match where (freed here).
    long count(const char *table, MDscEl *where)
    {
        Dsc w(where);
        long n = -1;
        EXPECT_EQ(META_GetCount(table, w, &n, 2, 2), RC_OK);
        return n;
    }
    bool exists(const char *table)
    {
        bool e = false;
        EXPECT_EQ(esql_table_exists(table, &e), 0);
        return e;
    }
};

} // namespace objtest
