// session_fixture.h - a scratch database with the whole schema and class
// metadata for the session's tables (USERS, USER_PROJECT, PROJECT,
// BASE_CONFIG), made from the schema catalogue: every column but the system
// ones becomes an attribute; identifiers: USERS by USER_NAME, USER_PROJECT
// by USER_NAME + PROJECT_ID, PROJECT by PROJECT_ID.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_sqlda.h"
#include "db/schema_catalog.h"
#include "db/schema_create.h"
#include "db/setup.h"
#include "testsupport/fsql_fixture.h"
#include "gui/currobj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"

namespace sessiontest {

// A fixed-width field without its trailing blanks.
inline std::string trimmed(const char *text)
{
    return str_rtrimmed(text);
}

// Builds the statements but runs none of them. They come in a fixed order: one class row, one
// attribute row for each column that is not a system column, one identifier row, then one row per
// key. cls must name a table of the schema catalogue, because the found table is used directly.
inline std::vector<std::string> class_rows(const char *cls, int ident, const std::vector<const char *> &keys)
{
    std::vector<std::string> rows;
    char buf[512];
    std::snprintf(buf, sizeof buf, "INSERT INTO ZZ_CLASS_CTLG VALUES ('%s', '%s', 1, 0)", cls, cls);
    rows.push_back(buf);
    const SchemaTable *t = SCHEMA_FindTable(cls);
    // Counts only the columns that are kept, so attribute numbers run 1, 2, 3 without gaps where
    // system columns were skipped.
    int no = 0;
    for (const SchemaColumn &c : t->columns) {
        std::string name = c.name;
        if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "ZZ_COUNTER")
            continue;
        // Type 1 with the catalogue's length stands for every column type not tested below. The
        // three numeric types replace both values: a Decimal10 column, for example, is written
        // with type 6 and length 4, whatever its catalogue length. The comma keeps both
        // assignments under the one if.
        int type = 1, len = c.length;
        if (c.type == SchemaType::Decimal5)
            type = 3, len = 2;
        if (c.type == SchemaType::Decimal10)
            type = 6, len = 4;
        if (c.type == SchemaType::Double)
            type = 10, len = 8;
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO ZZ_CLASS_ATTR VALUES ('%s', '%s', ' ', ' ', 0, 0, %d, %d, 0, ' ', ' ', ' ', 0, 0, "
                      "0, 0, 0, 0, %d, 0)",
                      cls, c.name, type, len, ++no);
        rows.push_back(buf);
    }
    // ident links this row to the key rows below, so each class needs its own number; SetUp hands
    // out 1001 to 1004.
    std::snprintf(buf, sizeof buf, "INSERT INTO ZZ_IDENTIFIERS VALUES (%d, 1, '%s', ' ', 0)", ident, cls);
    rows.push_back(buf);
    // Keys are numbered from 1 in the order given: USER_NAME, PROJECT_ID become 1 and 2.
    int seq = 0;
    for (const char *k : keys) {
        std::snprintf(buf, sizeof buf, "INSERT INTO ZZ_KEYS_IN_ID VALUES (%d, %d, '%s')", ident, ++seq, k);
        rows.push_back(buf);
    }
    return rows;
}

class SessionDbTest : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The message files follow this test's work folder (messages collected
        // in a transaction must wait there, not be shown at once).
        mess_free();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // The tables must exist before the metadata rows can be inserted.
        ASSERT_EQ(SCHEMA_CreateAll(1), RC_OK);
        std::vector<std::string> rows;
        for (auto &r : class_rows("USERS", 1001, {"USER_NAME"}))
            rows.push_back(r);
        for (auto &r : class_rows("USER_PROJECT", 1002, {"USER_NAME", "PROJECT_ID"}))
            rows.push_back(r);
        for (auto &r : class_rows("PROJECT", 1003, {"PROJECT_ID"}))
            rows.push_back(r);
        // BASE_CONFIG needs all three columns to identify a row: project, user and preference
        // name.
        for (auto &r : class_rows("BASE_CONFIG", 1004, {"PROJECT_ID", "USER_NAME", "PREF_NAME"}))
            rows.push_back(r);
        for (const std::string &row : rows)
            exec(row);
        // Committed so that a rollback inside a test cannot take the metadata away.
        commit_all();
        reset_caches();
        codes();
    }
    void TearDown() override
    {
        // The base TearDown comes last, the reverse of SetUp, so everything built on top of it is
        // released first.
        STUP_Free();
        FRM_CurrObjFreeGlobal();
        reset_caches();
        FsqlDbTest::TearDown();
    }
    void reset_caches()
    {
        free_buffers();
        UDTP_FreeAll();
        FSQL_FreeAllDescriptions();
    }
    // The ASSERT leaves only this function: after a failed statement the caller carries on with
    // its next one, though the test is already marked as failed.
    void exec(const std::string &sql)
    {
        // The statement goes straight to the SQL layer, so the open transaction is recorded by
        // hand. codes() relies on this state to see that there is something to commit.
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << " " << esql_ca()->sqlerrm;
    }
    void commit_all() { ASSERT_EQ(trans_commit(), RC_OK); }
    // Commits an open transaction before reading the codes, since messages collected in a
    // transaction wait there. Pending rows therefore become permanent, and a later rollback no
    // longer removes them.
    std::vector<std::string> codes()
    {
        if (FSQL_GetTransState() != TRANS_IDLE) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        return FsqlDbTest::codes();
    }
    // Shared by all the add functions and raised before use, so the first row gets 101 and no two
    // rows of a test share an id, even across tables.
    int next_id_ = 100;
    // Leaves the row uncommitted until commit_all() or codes() is called. The texts are placed
    // between quotes as they are, so they must not contain a single quote; the same holds for the
    // other add functions.
    void add_user(const char *name, int max_type, const char *password = "pw")
    {
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            "INSERT INTO USERS (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, PROJECT_ID, USER_NAME, MAX_TYPE, CLASSIFICATION, "
            "HOST_NAME, OS_LOGIN_NAME, PASSWORD, FULL_NAME, POSITION, PLANT_NAME, DEPARTMENT_NAME, PHONE, "
            "E_MAIL) VALUES (%d, 1, 0, ' ', '%s', %d, 0, ' ', ' ', '%s', 'Full Name', ' ', ' ', ' ', ' ', ' ')",
            ++next_id_, name, max_type, password);
        exec(buf);
    }
    void add_user_project(const char *user, const char *project, int type)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO USER_PROJECT VALUES (%d, 1, 0, '%s', '%s', %d)", ++next_id_, user,
                      project, type);
        exec(buf);
    }
    void add_project(const char *id, const char *name)
    {
        char buf[512];
        // The insert goes by column position and takes the name before the id, the opposite of the
        // parameter order.
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO PROJECT VALUES (%d, 1, 0, '%s', '%s', ' ', ' ', 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', "
                      "' ')",
                      ++next_id_, name, id);
        exec(buf);
    }
    // A setup row: table BASE_CONFIG (project, user), PROJ_CONFIG (project) or a site table.
    void add_setup(const char *table, const char *project, const char *user, const char *name, const char *value,
                   const char *cls = " ")
    {
        char buf[512];
        // Copied to a std::string so that == compares the text and not the pointers.
        std::string t = table;
        // Arguments without a place in the chosen table are ignored: PROJ_CONFIG drops user, and a
        // site table drops both project and user. Only one branch runs, so one id is used per
        // call.
        if (t == "BASE_CONFIG")
            std::snprintf(buf, sizeof buf, "INSERT INTO BASE_CONFIG VALUES (%d, 1, 0, '%s', '%s', '%s', '%s', '%s')",
                          ++next_id_, project, user, cls, name, value);
        else if (t == "PROJ_CONFIG")
            std::snprintf(buf, sizeof buf, "INSERT INTO PROJ_CONFIG VALUES (%d, 1, 0, '%s', '%s', '%s', '%s')",
                          ++next_id_, project, cls, name, value);
        else
            std::snprintf(buf, sizeof buf, "INSERT INTO %s VALUES (%d, 1, 0, '%s', '%s', '%s')", table, ++next_id_, cls,
                          name, value);
        exec(buf);
    }
};

} // namespace sessiontest
