// session_dbtest.cpp - current user, project and database, and the setup
// values with their precedence, on a scratch database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/sqllists.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_describe.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "db/session.h"
#include "db/setup.h"
#include "db/tests/session_fixture.h"
#include "testsupport/prepared_count.h"
#include "testsupport/table_rows.h"

namespace {

using sessiontest::SessionDbTest;
using sessiontest::trimmed;

class SessionTest : public SessionDbTest {
protected:
    void SetUp() override
    {
        SessionDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_user("ann", 3);
        add_user("boss", 7);
        add_user_project("ann", "P1", 2);
        add_project("P1", "First project");
        commit_all();
    }
};

TEST_F(SessionTest, CurrentUserAndItsType)
{
    struct Case {
        const char *user, *project;
        Rc rc;
        int16_t type;
        const char *name;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"ann", "", RC_OK, 3, "ann", {}},
        {"ann", "P1  ", RC_OK, 2, "ann", {}},
        {"ann", "   ", RC_OK, 3, "ann", {}},
        // no row for the project: no rights, whatever the type before
        {"ann", "P2", RC_NOT_FOUND, -1, "ann", {}},
        // the highest type works in every project
        {"boss", "P2", RC_OK, 7, "boss", {}},
        // an unknown name never inherits the previous identity
        {"nobody", "", RC_NOT_FOUND, -1, "", {"E-0206-COMM-USER-LOGIN"}},
        {"", "", RC_NOT_FOUND, -1, "", {"E-0206-COMM-USER-LOGIN"}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetCurrentUser("boss", ""), RC_OK); // a previous user of the highest type
        EXPECT_EQ(SetCurrentUser(c.user, c.project), c.rc) << c.user << "/" << c.project;
        EXPECT_EQ(*GetCurrentUserType(), c.type) << c.user << "/" << c.project;
        EXPECT_EQ(trimmed(GetCurrentUser()), c.name);
        EXPECT_EQ(codes(), c.codes) << c.user;
    }
    ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
    EXPECT_EQ(trimmed(GetCurrentPassword()), "pw");
    DataObj *db = FRM_CurrObjGet(nullptr, "DB", -1);
    ASSERT_NE(db, nullptr);
    auto *id = static_cast<int16_t *>(MDscFindValue(static_cast<Entity *>(db)->descr, "DB_ID", nullptr));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*id, FSQL_GetDB_ID());
}

TEST_F(SessionTest, StartupIdentityEndsWithTheLogIn)
{
    ASSERT_EQ(SetCurrentStartupUser(), RC_OK);
    EXPECT_EQ(*GetCurrentUserType(), 7);
    EXPECT_EQ(trimmed(GetCurrentUser()), "");
    EXPECT_EQ(SetCurrentUser("nobody", ""), RC_NOT_FOUND);
    EXPECT_EQ(*GetCurrentUserType(), -1);
    codes();
}

TEST_F(SessionTest, CurrentProject)
{
    ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
    EXPECT_EQ(trimmed(GetCurrentProject()), "P1");
    Entity *e = static_cast<Entity *>(FRM_CurrObjGet(nullptr, "PROJECT", -1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(trimmed(static_cast<char *>(MDscFindValue(e->descr, "PROJECT_NAME", nullptr))), "First project");

    EXPECT_EQ(SetCurrentProject("PX"), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0112-COMM-NOT_FOUND"});
    EXPECT_EQ(trimmed(GetCurrentProject()), "");

    ASSERT_EQ(SetCurrentProject(""), RC_OK);
    e = static_cast<Entity *>(FRM_CurrObjGet(nullptr, "PROJECT", -1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(MDscCount(e->descr), 1);
    EXPECT_EQ(trimmed(GetCurrentProject()), "");
}

class SetupTest : public SessionTest {
protected:
    std::string value(const char *name, const char *cls = nullptr)
    {
        char out[64] = {};
        Rc rc = STUP_GetValue(name, out, KDT_STR_TYPE, 32, cls);
        return rc == RC_OK ? trimmed(out) : "rc" + std::to_string(rc_number(rc));
    }
    void login(const char *user, const char *project)
    {
        (void)SetCurrentUser(user, project);
        (void)SetCurrentProject(project);
        codes();
    }
};

TEST_F(SetupTest, PrecedenceOfTheSetupTables)
{
    add_setup("BASE_CONFIG", "P1", "ann", "A", "p1-ann");
    add_setup("BASE_CONFIG", "*", "ann", "B", "any-ann");
    add_setup("BASE_CONFIG", "P1", "*", "C", "p1-any");
    add_setup("BASE_CONFIG", "*", "*", "D", "any-any");
    add_setup("PROJ_CONFIG", "P1", "", "E", "proj-p1");
    add_setup("PROJ_CONFIG", "*", "", "F", "proj-any");
    add_setup("SYS_CONFIG", "", "", "G", "sys");
    add_setup("CBOM_CONFIG", "", "", "G", "cbom");
    add_setup("SYS_CONFIG", "", "", "H", "sys");
    add_setup("PROJ_CONFIG", "P1", "", "H", "proj");
    add_project("P2", "Second project");
    add_user_project("ann", "P2", 1);
    commit_all();

    struct Case {
        const char *user, *project;
        std::vector<std::pair<const char *, const char *>> expect;
    };
    const Case cases[] = {
        // the first BASE_CONFIG try with rows wins; PROJ_CONFIG alike
        {"ann", "P1", {{"A", "p1-ann"}, {"B", "rc5"}, {"C", "rc5"}, {"E", "proj-p1"}, {"F", "rc5"}}},
        // no rows for (P2, ann): ("*", ann) is used, (P2, "*") is not read
        {"ann", "P2", {{"A", "rc5"}, {"B", "any-ann"}, {"C", "rc5"}, {"E", "rc5"}, {"F", "proj-any"}}},
        {"boss", "P1", {{"C", "p1-any"}, {"D", "rc5"}}},
        {"boss", "", {{"B", "rc5"}, {"D", "any-any"}, {"F", "proj-any"}}},
        // a session without rights reads only the rows for everybody
        {"nobody", "P1", {{"A", "rc5"}, {"D", "any-any"}, {"E", "rc5"}, {"F", "proj-any"}}},
        // later tables override earlier ones
        {"ann", "P1", {{"G", "cbom"}, {"H", "sys"}}},
    };
    for (const Case &c : cases) {
        login(c.user, c.project);
        for (const auto &[name, expected] : c.expect)
            EXPECT_EQ(value(name), expected) << c.user << "/" << c.project << " " << name;
    }
}

// A try whose rows carry no name stores nothing and so yields to the next.
TEST_F(SetupTest, RowsWithoutANameLeaveTheTryToTheNextOne)
{
    add_setup("BASE_CONFIG", "P1", "ann", " ", "blank");
    add_setup("BASE_CONFIG", "*", "ann", "B", "any-ann");
    add_setup("BASE_CONFIG", "*", "*", "D", "any-any");
    add_setup("PROJ_CONFIG", "P1", "", " ", "blank");
    add_setup("PROJ_CONFIG", "*", "", "F", "proj-any");
    add_setup("SYS_CONFIG", "", "", "g", "first"); // the same name once cut and upper-cased
    add_setup("SYS_CONFIG", "", "", "G", "second");
    commit_all();
    login("ann", "P1");
    EXPECT_EQ(value("B"), "any-ann");
    EXPECT_EQ(value("D"), "rc5");
    EXPECT_EQ(value("F"), "proj-any");
    EXPECT_EQ(value("G"), "second"); // a table's rows stored in their order
}

// A setup table that is missing fails the load where it is read: what the
// tables before it hold is kept.
TEST_F(SetupTest, AMissingSetupTableKeepsTheValuesReadBeforeIt)
{
    add_setup("BASE_CONFIG", "P1", "ann", "A", "p1-ann");
    add_setup("SYS_CONFIG", "", "", "G", "sys");
    exec("DROP TABLE CBOM_CONFIG");
    commit_all();
    reset_caches();
    login("ann", "P1");
    EXPECT_NE(STUP_LoadValues(), RC_OK);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(value("A"), "p1-ann");
    EXPECT_EQ(value("G"), "sys");
}

TEST_F(SetupTest, ClassValuesHideGeneralOnesForTheirClassOnly)
{
    add_setup("SYS_CONFIG", "", "", "MODE", "general");
    add_setup("CBOM_CONFIG", "", "", "MODE", "item", "ITEM");
    add_setup("SYS_CONFIG", "", "", "N", "10");
    add_setup("SYS_CONFIG", "", "", "BAD", "abc");
    commit_all();
    login("ann", "");
    EXPECT_EQ(value("MODE", "ITEM"), "item");
    EXPECT_EQ(value("mode  ", "item "), "item");
    EXPECT_EQ(value("MODE", "DOCUMENT"), "general");
    EXPECT_EQ(value("MODE"), "general");
    EXPECT_EQ(value("MODE", ""), "general");
    EXPECT_EQ(value("MODE", "*"), "general");

    int16_t n = 0;
    ASSERT_EQ(STUP_GetValue("N", &n, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(n, 10);
    EXPECT_NE(STUP_GetValue("BAD", &n, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0107-COMM-IMPOSSIBLE_CONVERSION"});

    // deleting through a class that does not hold the value leaves the general one
    EXPECT_EQ(STUP_DelValue("MODE", "DOCUMENT"), RC_NOT_FOUND);
    EXPECT_EQ(value("MODE"), "general");
    EXPECT_EQ(STUP_DelValue("MODE", "ITEM"), RC_OK);
    EXPECT_EQ(value("MODE", "ITEM"), "general");
    EXPECT_EQ(STUP_DelValue("MODE", nullptr), RC_OK);
    EXPECT_EQ(value("MODE"), "rc5");

    // set values live for the rest of the store; an existing element keeps its type
    int16_t seven = 7;
    ASSERT_EQ(STUP_SetValue("N", &seven, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(value("N"), "7");
    MDscEl el{};
    ASSERT_EQ(STUP_GetMDsc("N", &el, nullptr), RC_OK);
    EXPECT_EQ(el.type, KDT_STR_TYPE);
    ASSERT_EQ(STUP_SetValue("NEW", &seven, KDT_SHORT_TYPE, 2, "ITEM"), RC_OK);
    ASSERT_EQ(STUP_GetMDsc("NEW", &el, "ITEM"), RC_OK);
    EXPECT_EQ(el.type, KDT_SHORT_TYPE);
    EXPECT_EQ(STUP_GetMDsc("NEW", &el, nullptr), RC_NOT_FOUND);
}

// The SQL layer's log switch is asked once per row: every change of the
// store must reach its next answer.
TEST_F(SetupTest, TheLogSwitchFollowsEveryChangeOfTheStore)
{
    add_setup("SYS_CONFIG", "", "", "UPD_TRNS_LOG", "1");
    commit_all();
    login("ann", "");
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 1);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 1);
    int16_t two = 2;
    ASSERT_EQ(STUP_SetValue("UPD_TRNS_LOG", &two, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 2);
    // a class value leaves the general answer as it was
    int16_t three = 3;
    ASSERT_EQ(STUP_SetValue("UPD_TRNS_LOG", &three, KDT_SHORT_TYPE, 2, "ITEM"), RC_OK);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 2);
    ASSERT_EQ(STUP_DelValue("UPD_TRNS_LOG", nullptr), RC_OK);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 0);
    STUP_Free();
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 1);
    ASSERT_EQ(STUP_DelValue("UPD_TRNS_LOG", nullptr), RC_OK);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 0);
    ASSERT_EQ(STUP_SetValue("UPD_TRNS_LOG", &two, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(FSQL_GetUpdTrnsLog(), 2);
    EXPECT_TRUE(codes().empty());
}

TEST_F(SetupTest, FreeReloadsForTheCurrentUser)
{
    add_setup("BASE_CONFIG", "*", "ann", "WHO", "ann");
    add_setup("BASE_CONFIG", "*", "boss", "WHO", "boss");
    commit_all();
    login("ann", "");
    EXPECT_EQ(value("WHO"), "ann");
    add_setup("BASE_CONFIG", "*", "ann", "LATE", "x");
    commit_all();
    EXPECT_EQ(value("LATE"), "rc5"); // answered from memory
    STUP_Free();
    EXPECT_EQ(value("LATE"), "x");
    login("boss", "");
    EXPECT_EQ(value("WHO"), "boss");
    EXPECT_EQ(GetCurrLinkEffMode(), -1);
}

TEST_F(SetupTest, DateTemplateFromTheLocaleSetupAndTodayFromTheServer)
{
    add_setup("SYS_CONFIG", "", "", "LOCALE", "2");
    add_setup("SYS_CONFIG", "", "", "SEPERATOR", "/");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNCH_DATE', 1, 1, 'E', 'dd mm yy')");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNCH_DATE', 2, 2, 'U', 'mm dd yyyy')");
    commit_all();
    login("ann", "");
    settings_get()->date_template[0] = '\0';
    ASSERT_EQ(init_date_mask(), RC_OK);
    EXPECT_STREQ(settings_get()->date_template, "MM/DD/YYYY");
    int32_t today = DATE_Current();
    EXPECT_GT(today, 20200101);
    EXPECT_EQ(today, DATE_Locale()) << "the server and this host share a clock here";
}

// The log-in reads the setup values' select ahead with the database number's,
// on a connection of its own where no statement is kept yet: the values are
// those of the plain load, the select reaches the server once, and a load for
// other values than those read ahead runs its own select.
TEST_F(SetupTest, TheLogInReadsTheSetupValuesAheadWithTheDatabaseNumber)
{
    add_setup("BASE_CONFIG", "*", "ann", "WHO", "ann");
    add_setup("BASE_CONFIG", "*", "boss", "WHO", "boss");
    add_setup("BASE_CONFIG", "*", "*", "ALL", "any-any");
    add_setup("PROJ_CONFIG", "*", "", "PROJ", "proj-any");
    add_setup("SYS_CONFIG", "", "", "SYS", "sys");
    commit_all();
    const char *names[] = {"WHO", "ALL", "PROJ", "SYS", "NONE"};
    auto answers = [&] {
        std::string all;
        for (const char *name : names)
            all += value(name) + ";";
        return all;
    };
    login("ann", "");
    const std::string plain_ann = answers();
    const short db_id = FSQL_GetDB_ID();
    login("boss", "");
    const std::string plain_boss = answers();
    ASSERT_EQ(plain_ann, "ann;rc5;proj-any;sys;rc5;"); // (*, ann) has rows: (*, *) is not read
    ASSERT_EQ(plain_boss, "boss;rc5;proj-any;sys;rc5;");

    auto fresh_connection = [&] {
        STUP_Free();
        reset_caches();
        ASSERT_EQ(RC_OK, trans_disconnect());
        ASSERT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
        FSQL_DescribeTables({"ZZ_MAX_ID", "BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG"});
        fsql_forget_db_id();
    };
    auto prepared_loads = [] {
        return preparedtest::prepared_count("statement LIKE 'SELECT PREF_NAME, PREF_VALUE, CLASS_ID, ZZ_ID, 1 FROM %'");
    };

    fresh_connection();
    size_t given = 0;
    STUP_WithLoadSelect([&](const std::vector<FsqlReadAheadSelect> &selects) { given = selects.size(); });
    EXPECT_EQ(given, 1u); // the tables are described: the load goes in one select
    login("ann", "");
    EXPECT_EQ(answers(), plain_ann);
    EXPECT_EQ(FSQL_GetDB_ID(), db_id);
    if (is_pg()) {
        EXPECT_EQ(prepared_loads(), 1); // the read-ahead's text is the load's
    }
    STUP_WithLoadSelect([&](const std::vector<FsqlReadAheadSelect> &selects) { given = selects.size(); });
    EXPECT_EQ(given, 0u); // loaded already: nothing to read

    // Read ahead for ann, loaded for boss: the load binds other values and
    // reads boss's rows itself.
    fresh_connection();
    (void)SetCurrentUser("ann", "");
    (void)SetCurrentUser("boss", "");
    (void)SetCurrentProject("");
    codes();
    EXPECT_EQ(answers(), plain_boss);
    EXPECT_EQ(FSQL_GetDB_ID(), db_id);
    EXPECT_TRUE(codes().empty());
}


// A program's next selects, given before its log-in, go with the log-in's
// reads after its clean-up write: on PostgreSQL each reaches the server once
// there and its open gives the plain rows; an open for another user than the
// one read ahead runs its own select; a select the server refuses leaves the
// log-in as it is and its open fails as it fails without. SQLite reads
// nothing ahead and never asks for them.
TEST_F(SetupTest, TheLogInReadsAProgramsNextSelectsAheadWithItsOwn)
{
    add_setup("BASE_CONFIG", "*", "ann", "WHO", "ann");
    add_user_project("boss", "P1", 5);
    commit_all();
    const std::string by_user = "SELECT USER_TYPE FROM USER_PROJECT WHERE USER_NAME=&1";
    const std::string refused = "SELECT NO_SUCH_COLUMN FROM USER_PROJECT WHERE USER_NAME=&1";
    // A select's value, owned by it.
    struct Values {
        char user[64] = {};
        QueryDescrEl list[2] = {};
        explicit Values(const char *name)
        {
            std::snprintf(user, sizeof user, "%s", name);
            sql_list_name(list[0], "USER_PROJECT", "USER_NAME");
            list[0].value = user;
        }
    };
    struct Read {
        Rc rc = RC_OK;
        int16_t type = -1;
        short n = 0;
        std::vector<std::string> codes;
        bool operator==(const Read &o) const { return rc == o.rc && type == o.type && n == o.n && codes == o.codes; }
    };
    auto open = [&](const std::string &text, const char *user) {
        const Values values(user);
        SelListEl sel[2] = {};
        sql_list_name(sel[0], "USER_PROJECT", "USER_TYPE");
        Read r;
        r.rc = FSQL_select_to_buffer(text.c_str(), sel, values.list, &r.type, &r.n, 0, 1);
        r.codes = codes();
        return r;
    };
    auto fresh_connection = [&] {
        STUP_Free();
        reset_caches();
        ASSERT_EQ(RC_OK, trans_disconnect());
        ASSERT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
        FSQL_DescribeTables({"ZZ_MAX_ID", "BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG", "USER_PROJECT"});
        fsql_forget_db_id();
    };
    auto runs = [](const std::string &text) {
        return preparedtest::prepared_runs("statement LIKE '" + text.substr(0, text.find('=')) + "%'");
    };

    fresh_connection();
    login("ann", "");
    const short db_id = FSQL_GetDB_ID();
    const std::string who = value("WHO");
    const Read plain_ann = open(by_user, "ann"), plain_refused = open(refused, "ann");
    ASSERT_EQ(plain_ann.type, 2);
    ASSERT_EQ(plain_ann.n, 1);
    ASSERT_NE(plain_refused.rc, RC_OK);

    struct Case {
        const char *name;
        const std::string &text;
        const char *ahead_for; // the user the select is read ahead for
        const Read &plain;     // what the open of ann gives without
        // Its runs on PostgreSQL once opened: one where the open took the
        // rows read ahead, two where it ran its own select after them.
        int runs;
    } const cases[] = {
        {"the values opened", by_user, "ann", plain_ann, 1},
        {"another user", by_user, "boss", plain_ann, 2},
        {"refused by the server", refused, "ann", plain_refused, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh_connection();
        bool asked = false;
        SESS_SetReadAfterLogIn([&] {
            asked = true;
            auto values = std::make_shared<const Values>(c.ahead_for);
            return std::vector<FsqlReadAheadSelect>{{c.text, values->list, values}};
        });
        (void)SetCurrentUser("ann", "");
        SESS_SetReadAfterLogIn(nullptr);
        (void)SetCurrentProject("");
        EXPECT_EQ(asked, is_pg());
        // Opened first (the fixture's look at the messages commits): its
        // messages are those of the log-in, none, and its own.
        EXPECT_EQ(open(c.text, "ann"), c.plain);
        EXPECT_EQ(FSQL_GetDB_ID(), db_id);
        EXPECT_EQ(value("WHO"), who);
        if (is_pg() && c.runs > 0) {
            EXPECT_EQ(runs(c.text), c.runs);
        }
    }
}

// A log-in whose database number is still to be read sends its clean-up
// first and its own reads behind it: each user and project gives what the
// log-in gives with the number read already (the user, the rights, the
// messages of a failed log-in, the number and the setup values). On
// PostgreSQL the user's select reaches the server once; the setup values'
// select goes ahead for the user as named, with rights, and a log-in without
// rights runs its own after it.
TEST_F(SetupTest, TheLogInReadsTheUserAheadWithItsCleanUp)
{
    add_setup("BASE_CONFIG", "*", "ann", "WHO", "ann");
    add_setup("BASE_CONFIG", "P1", "ann", "WHO", "ann-P1");
    add_setup("BASE_CONFIG", "*", "*", "WHO", "anyone");
    add_user("locked", -1);
    commit_all();
    struct LogIn {
        Rc rc = RC_FAILED;
        int16_t type = 0;
        std::string name, password, who;
        short db_id = -1;
        std::vector<std::string> codes;
        bool operator==(const LogIn &o) const
        {
            return rc == o.rc && type == o.type && name == o.name && password == o.password && who == o.who &&
                db_id == o.db_id && codes == o.codes;
        }
    };
    auto log_in = [&](const char *user, const char *project, bool number_known, bool rights = true) {
        STUP_Free();
        reset_caches();
        EXPECT_EQ(RC_OK, trans_disconnect());
        EXPECT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
        FSQL_DescribeTables({"ZZ_MAX_ID", "BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG", "USER_PROJECT"});
        fsql_forget_db_id();
        if (number_known)
            (void)FSQL_GetDB_ID();
        LogIn l;
        l.rc = SetCurrentUser(user, project);
        l.type = *GetCurrentUserType();
        l.name = trimmed(GetCurrentUser());
        l.password = trimmed(GetCurrentPassword());
        l.db_id = FSQL_GetDB_ID();
        l.who = value("WHO");
        if (is_pg() && !number_known) {
            EXPECT_EQ(preparedtest::prepared_runs("statement LIKE 'SELECT ZZ_ID, %FROM USERS WHERE %'"), 1);
            EXPECT_EQ(preparedtest::prepared_runs("statement LIKE 'SELECT PREF_NAME, PREF_VALUE, CLASS_ID, ZZ_ID, 1 "
                                                  "FROM %'"),
                      rights ? 1 : 2);
        }
        l.codes = codes(); // commits
        return l;
    };
    const struct {
        const char *user, *project;
        bool rights;
    } cases[] = {{"ann", "", true},     {"ann", "P1", true},   {"ann", "P2", false}, {"boss", "P2", true},
                 {"locked", "", false}, {"nobody", "", false}, {"", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.project);
        const LogIn plain = log_in(c.user, c.project, true);
        EXPECT_EQ(log_in(c.user, c.project, false, c.rights), plain);
    }
    // The cases reach what they should: a user with rights, one without and
    // an unknown one.
    EXPECT_EQ(log_in("ann", "", true).who, "ann");
    EXPECT_EQ(log_in("locked", "", true).who, "anyone");
    EXPECT_EQ(log_in("nobody", "", true).codes, std::vector<std::string>{"E-0206-COMM-USER-LOGIN"});
}

// The log-in's clean-up of the identity rows above the database's own goes
// with its reads after it: it leaves what FSQL_GetDB_ID's clean-up on its
// own leaves (the rows gone, or kept where the server refuses to delete
// them), no message, and a transaction that goes on; on PostgreSQL the
// setup values' select still reaches the server once.
TEST_F(SetupTest, TheLogInsCleanUpLeavesWhatItsOwnRunLeaves)
{
    add_setup("BASE_CONFIG", "*", "ann", "WHO", "ann");
    commit_all();
    exec("CREATE TABLE ZZ_KEEP (ID INTEGER NOT NULL REFERENCES ZZ_MAX_ID (MAX_OBJECT_ID))");
    commit_all();
    struct Outcome {
        short db_id = -1;
        int32_t above = -1; // rows above the database's own
        Rc next = RC_FAILED; // a new identity drawn after it
        std::vector<std::string> codes;
        bool operator==(const Outcome &o) const
        {
            return db_id == o.db_id && above == o.above && next == o.next && codes == o.codes;
        }
    };
    auto outcome = [&](bool refused, bool log_in) {
        Outcome o;
        for (const char *text : {"DELETE FROM ZZ_KEEP", "DELETE FROM ZZ_MAX_ID WHERE MAX_OBJECT_ID > 1"}) {
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(text);
            EXPECT_TRUE(rc == 0 || rc == 100) << text << " " << esql_ca()->sqlerrm;
        }
        exec("INSERT INTO ZZ_MAX_ID VALUES (5, -1)");
        exec("INSERT INTO ZZ_MAX_ID VALUES (6, -1)");
        if (refused)
            exec("INSERT INTO ZZ_KEEP VALUES (6)"); // where the server enforces the reference
        commit_all();
        STUP_Free();
        reset_caches();
        EXPECT_EQ(RC_OK, trans_disconnect());
        EXPECT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
        FSQL_DescribeTables({"ZZ_MAX_ID", "BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG"});
        fsql_forget_db_id();
        if (log_in) {
            EXPECT_EQ(SetCurrentUser("ann", ""), RC_OK);
            EXPECT_EQ(value("WHO"), "ann");
            if (is_pg()) {
                EXPECT_EQ(preparedtest::prepared_runs("statement LIKE 'SELECT PREF_NAME, PREF_VALUE, CLASS_ID, "
                                                      "ZZ_ID, 1 FROM %'"),
                          1);
            }
        }
        o.db_id = FSQL_GetDB_ID();
        o.above = testrows::count_of("SELECT COUNT(*) FROM ZZ_MAX_ID WHERE MAX_OBJECT_ID > 1");
        ObjectId id{};
        o.next = FSQL_NewObjID(&id);
        o.codes = codes(); // commits
        return o;
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "a clean-up the server refuses" : "a clean-up");
        const Outcome plain = outcome(refused, false);
        EXPECT_EQ(plain.above, refused && is_pg() ? 2 : 0);
        EXPECT_EQ(plain.next, RC_OK);
        EXPECT_TRUE(plain.codes.empty());
        EXPECT_EQ(outcome(refused, true), plain);
    }
}

} // namespace
