// item_db.h - a scratch database with the whole schema and the base metadata
// of the item, document and project classes, their key masks and user-defined types (revisions
// start at "A"), the project P1 and the current user "ann" (type 7) in P1.
//
// Rows are added with put(): every column the test does not name gets its
// empty value (0, blank, the epoch for time stamps).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"
#include "testsupport/table_rows.h"

namespace itemtest {

using namespace objtest;

class ItemDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = base_class_rows(
            {"ITEM", "DOC", "PROJECT", "ITEM_PROJECT", "DOC_PROJECT", "USERS", "USER_PROJECT", "ITEM_DOC"});
        int id = 100;
        for (auto &r : read_dat("zz_mask.dat")) {
            if (r["KEY_NAME"] == "REVISION")
                r["CURRENT_KEY"] = "A";
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(row("ZZ_MASK", std::map<std::string, std::string>(r.begin(), r.end())));
        }
        for (auto &r : read_dat("zz_mask_serv.dat"))
            rows.push_back(insert_of("ZZ_MASK_SERV", r));
        for (auto &r : read_dat("zz_udcdtype.dat"))
            rows.push_back(insert_of("ZZ_UDCDTYPE", r));
        rows.push_back(
            row("PROJECT", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}, {"PROJECT_NAME", "p"}}));
        rows.push_back(row("USERS", {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"}, {"MAX_TYPE", "7"}}));
        seed(rows);
        ASSERT_EQ(SetCurrentUser("ann", "P1"), RC_OK);
        ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
    }
    void TearDown() override
    {
        STUP_Free();
        SeededDb::TearDown();
    }

    // An INSERT of a whole row of table: named columns take the given texts.
    static std::string row(const char *table, const std::map<std::string, std::string> &values)
    {
        return testrows::insert_row(table, values);
    }
    // The rows a select yields, columns joined by "|", trailing blanks cut.
    std::vector<std::string> rows(const std::string &select)
    {
        std::vector<std::string> out = testrows::select_rows(select);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
    // Whether a code beginning with prefix is among got.
    static bool has(const std::vector<std::string> &got, const char *prefix)
    {
        for (const std::string &g : got)
            if (g.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    void put(const char *table, const std::map<std::string, std::string> &values) { exec(row(table, values)); }
    // A stored revision of an item.
    void item(int id, const char *key, const char *rev, int status = 0, int created = 20200101, int approved = 0,
              int from = 0, int thru = 2147483647)
    {
        put("ITEM",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"STATUS", std::to_string(status)},
             {"CREATE_DATE", std::to_string(created)},
             {"DATE_APPROVAL", std::to_string(approved)},
             {"DATE_EFF_FROM", std::to_string(from)},
             {"DATE_EFF_THRU", std::to_string(thru)},
             {"ZZ_SYSTIME", std::to_string(id)}});
    }
    void set_setup(const char *name, short value, const char *cls = "ITEM")
    {
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, cls), RC_OK) << name;
    }
};

} // namespace itemtest
