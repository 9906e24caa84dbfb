// meth_services_dbtest.cpp - the common method services on a scratch
// database with the whole schema: link classes, copies into another class,
// the active-revision condition, emptying tables, obsolete marking, the
// structure validity check, active revisions and the session tests.
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/objdesc.h"
#include "db/schema_ddl.h"
#include "db/session.h"
#include "db/tests/session_fixture.h"
#include "gui/frame.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_services.h"
#include "meta/methods/meth_services_item.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using sessiontest::class_rows;
using sessiontest::SessionDbTest;

// Fixture for the method services. It describes three classes to the metadata, ITEM, ITEM_PS_DEF
// and CHECK_ITEM, and offers helpers that build rows from the schema, so a test names just the
// columns it cares about. Helpers do not commit; a test calls commit_all() once its rows are in.
class MethServices : public SessionDbTest {
protected:
    void SetUp() override
    {
        SessionDbTest::SetUp();
        // A skip or fatal failure in the base SetUp just returns from that function, so it has to
        // be tested here before any SQL is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows;
        // class_rows gives SQL statements that describe a class; the braces hold the columns that
        // form its key. They are collected first and executed together below.
        for (auto &r : class_rows("ITEM", 1, {"ITEM_KEY", "REVISION"}))
            rows.push_back(r);
        for (auto &r : class_rows("ITEM_PS_DEF", 12, {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"}))
            rows.push_back(r);
        for (auto &r : class_rows("CHECK_ITEM", 34,
                                  {"ITEM_KEY_FROM", "REVISION_FROM", "ITEM_KEY_TO", "REVISION_TO", "CHECKED_BY",
                                   "CHECKED_DATE", "CHECKED_TIME", "CHECK_TYPE"}))
            rows.push_back(r);
        for (const std::string &row : rows)
            exec(row);
        add_setup("SYS_CONFIG", "", "", "CONSIST_MODE", "1"); // no effectivity repairs here
        commit_all();
        // The class rows were written behind the metadata caches, so the caches are dropped after
        // the commit to have them read anew.
        reset_caches();
        // Reading the codes also clears them. The result is dropped so that the tests, which
        // compare the exact list, start from an empty one.
        codes();
    }
    void TearDown() override
    {
        if (saved_path_)
            std::free(saved_path_);
        SessionDbTest::TearDown();
    }
    // A row of a schema table: the given columns, blanks and zeros elsewhere.
    void insert(const char *table, const std::map<std::string, std::string> &values)
    {
        // The statement is built from the schema's column list, not from the map, so each column
        // gets a value and NOT NULL columns are satisfied. Values are pasted in as SQL literals:
        // text must come with its quotes, as q() gives it, and numbers without.
        const SchemaTable *t = SCHEMA_FindTable(table);
        ASSERT_NE(t, nullptr) << table;
        std::string columns, list;
        for (const SchemaColumn &c : t->columns) {
            const auto it = values.find(c.name);
            // The given value wins; otherwise a Char column gets one blank and other types get 0.
            std::string v = it != values.end() ? it->second : c.type == SchemaType::Char ? "' '" : "0";
            // A row without an explicit ZZ_ID takes the next number of the counter, so rows made
            // by one test do not share an id. A test that must recognise its row passes its own,
            // as the copy test does with 7.
            if (std::string(c.name) == "ZZ_ID" && it == values.end())
                v = std::to_string(++next_id_);
            if (std::string(c.name) == "DB_ZZ_ID" && it == values.end())
                v = "1";
            columns += (columns.empty() ? "" : ", ") + std::string(c.name);
            list += (list.empty() ? "" : ", ") + v;
        }
        exec(std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + list + ")");
    }
    // The defaults make an item valid from 2020 to 2099. status and generic drive the checks
    // below: status 0 reads as undefined, generic 1 as obsolete. systime decides which of several
    // matching revisions is the newest.
    void item(const char *key, const char *rev, int status, int generic, int from = 20200101, int thru = 20991231,
              const char *systime = "2024", const char *name = "an item", int signal = 0)
    {
        insert("ITEM",
               {{"ITEM_KEY", q(key)},
                {"REVISION", q(rev)},
                {"STATUS", std::to_string(status)},
                {"GENERIC", std::to_string(generic)},
                {"SIGNAL_CODE", std::to_string(signal)},
                {"ITEM_NAME", q(name)},
                {"DATE_EFF_FROM", std::to_string(from)},
                {"DATE_EFF_THRU", std::to_string(thru)},
                {"ZZ_SYSTIME", q(systime)}});
    }
    // The link names the child by key alone, without a revision, so the validity check has to find
    // the child's active revision itself.
    void child(const char *parent, const char *rev, const char *child_key, const char *find_no)
    {
        insert("ITEM_PS_DEF",
               {{"PARENT_ITEM", q(parent)},
                {"PARENT_REVISION", q(rev)},
                {"CHILD_ITEM", q(child_key)},
                {"FIND_NO", q(find_no)}});
    }
    static std::string q(const char *text) { return std::string("'") + text + "'"; }
    // Rows of a table, counted through the SQL layer (this session's view).
    int count(const char *table, const std::string &where)
    {
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + where;
        SelListEl sel[2] = {};
        sql_list_name(sel[0], FSQL_CONST_NAME, "I4");
        int32_t value = -1;
        short rows = 0;
        // A failed select or a row count other than 1 gives -1, which no expected count can equal,
        // so an SQL error cannot pass for an empty table.
        if (FSQL_select_to_buffer_flexible(sql.c_str(), sel, nullptr, &value, &rows, 0, 1) != RC_OK || rows != 1)
            return -1;
        return value;
    }
    char *saved_path_ = nullptr;
};

TEST_F(MethServices, ObsoleteMarkingTogglesEveryRevisionAndIsRecorded)
{
    // K1 has two revisions whose windows meet at 20230101, to show that marking one revision
    // changes both. K2 is the control row that must stay as it is.
    item("K1", "A", 7, 0, 20200101, 20230101);
    item("K1", "B", 7, 0, 20230101, 20991231);
    item("K2", "A", 7, 0);
    // The signal code is found in two steps: OBSOLETE_SIGNAL_CODE names the type code OBS, and the
    // UNCH_SIG_CODE row with OBS holds 5, the value expected in SIGNAL_CODE. The NEW row with 4
    // shows that the type code picks the row.
    insert("ZZ_UDCDTYPE", {{"TYPE_NAME", "'OBSOLETE_SIGNAL_CODE'"}, {"VALUE_ID", "0"}, {"TYPE_CODE", "'OBS'"}});
    insert("ZZ_UDCDTYPE", {{"TYPE_NAME", "'UNCH_SIG_CODE'"}, {"VALUE_ID", "4"}, {"TYPE_CODE", "'NEW'"}});
    insert("ZZ_UDCDTYPE", {{"TYPE_NAME", "'UNCH_SIG_CODE'"}, {"VALUE_ID", "5"}, {"TYPE_CODE", "'OBS'"}});
    commit_all();
    const short auth_before = Chk_Auth_Req();

    ASSERT_EQ(DCOM_ObsoleteItem("K1", "A"), RC_OK);
    EXPECT_EQ(count("ITEM", "ITEM_KEY = 'K1' AND GENERIC = 1 AND SIGNAL_CODE = 5"), 2);
    EXPECT_EQ(count("ITEM", "ITEM_KEY = 'K2' AND GENERIC = 0"), 1);
    // Both revisions change, but the record is written for the revision named in the call.
    // CHECK_TYPE is 3 for marking and 4, further down, for taking the mark back.
    EXPECT_EQ(count("CHECK_ITEM", "ITEM_KEY_FROM = 'K1' AND REVISION_TO = 'A' AND CHECK_TYPE = 3"), 1);

    // Marking an obsolete item again makes it valid again.
    ASSERT_EQ(DCOM_ObsoleteItem("K1", "B"), RC_OK);
    EXPECT_EQ(count("ITEM", "ITEM_KEY = 'K1' AND GENERIC = 0 AND SIGNAL_CODE = 0"), 2);
    EXPECT_EQ(count("CHECK_ITEM", "ITEM_KEY_FROM = 'K1' AND REVISION_FROM = 'B' AND CHECK_TYPE = 4"), 1);
    // The authorisation switch must read as before after success and after failure alike, hence
    // the same comparison after the K9 call.
    EXPECT_EQ(Chk_Auth_Req(), auth_before);
    EXPECT_TRUE(codes().empty());

    EXPECT_EQ(DCOM_ObsoleteItem("K9", "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0112-COMM-NOT_FOUND"});
    EXPECT_EQ(count("CHECK_ITEM", "ITEM_KEY_FROM = 'K9'"), 0);
    EXPECT_EQ(Chk_Auth_Req(), auth_before);

    // A rule that refuses action 15 leaves the item as it was.
    insert("ZZ_ACTION_AUTH", {{"ACTION", "15"}, {"CLASS_ID", "'ITEM'"}, {"AUTH_COND", "'1 == 0'"}});
    commit_all();
    // Rules may already be cached from the calls above, so they are dropped after the commit; then
    // the switch is turned on so that the new rule is consulted.
    METH_AUTH_FreeAll();
    Set_Auth_Req(1);
    EXPECT_EQ(DCOM_ObsoleteItem("K2", "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    EXPECT_EQ(count("ITEM", "ITEM_KEY = 'K2' AND GENERIC = 0"), 1);
    EXPECT_EQ(Chk_Auth_Req(), 1);
    // Puts back the switch and drops the cached refusal, so that neither carries over into later
    // work.
    Set_Auth_Req(auth_before);
    METH_AUTH_FreeAll();
}

TEST_F(MethServices, ValidityCheckWritesEachProblemItemOnce)
{
    // The four items cover the possible results: TOP has no problem, OBS is obsolete, UND has
    // status 0, and BOTH is both. UND hangs under TOP and under OBS, and OBS is linked twice, yet
    // each may appear in the report once.
    item("TOP", "A", 7, 0, 20240101, 20991231);
    item("OBS", "A", 7, 1, 20200101, 20991231, "2024", "obsolete part");
    item("UND", "A", 0, 0, 20200101, 20991231, "2024", "undefined part");
    item("BOTH", "A", 0, 1, 20200101, 20991231, "2024", "both");
    child("TOP", "A", "OBS", "1");
    child("TOP", "A", "OBS", "2"); // the same child twice
    child("TOP", "A", "UND", "3");
    child("OBS", "A", "UND", "1");
    child("OBS", "A", "BOTH", "2");
    commit_all();

    char *path = nullptr;
    ASSERT_EQ(DCOM_CheckValidation("TOP", "A", &path), RC_OK);
    ASSERT_NE(path, nullptr);
    // The caller owns the returned path. Handing it to the fixture lets TearDown free it even when
    // an ASSERT below leaves the test early.
    saved_path_ = path;
    EXPECT_EQ(std::string(path), work_ + "/ValidationCheck.log");
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::string dashes30(30, '-'), dashes40(40, '-'), dashes20(20, '-');
    // Header, dashes cut to the columns, then each problem item once (the
    // order of children within a level is the database's).
    char header[128], rule[128], obsolete[128], undefined[128], both[128];
    // Width and precision are equal, so a column is both padded and cut to its size. A line has 30
    // + 1 + 40 + 1 + 20 = 92 characters, which fits the 128-byte buffers; "Obsolete & Undefined"
    // fills its 20 exactly.
    const char *format = "%-30.30s|%-40.40s|%-20.20s";
    std::snprintf(header, sizeof header, format, "Item Key", "Description", "Problem");
    std::snprintf(rule, sizeof rule, "%s|%s|%s", dashes30.c_str(), dashes40.c_str(), dashes20.c_str());
    std::snprintf(obsolete, sizeof obsolete, format, "OBS", "obsolete part", "Obsolete");
    std::snprintf(undefined, sizeof undefined, format, "UND", "undefined part", "Undefined");
    std::snprintf(both, sizeof both, format, "BOTH", "both", "Obsolete & Undefined");
    // Two heading lines plus OBS, UND and BOTH make five. This is an ASSERT because the indexing
    // below relies on it.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], rule);
    EXPECT_EQ(lines[2], obsolete); // the parent before its children
    std::vector<std::string> below(lines.begin() + 3, lines.end());
    // Sorting removes the dependence on database order; BOTH sorts before UND, which is the order
    // of the expected list.
    std::sort(below.begin(), below.end());
    EXPECT_EQ(below, (std::vector<std::string>{both, undefined}));
    EXPECT_TRUE(codes().empty());

    // A clean structure leaves no report; a child without an active
    // revision stops the check.
    item("OK", "A", 7, 0);
    // Status 5 does not count as active, so GONE exists as an item but has no active revision. It
    // is linked to OK after the first check has passed.
    item("GONE", "A", 5, 0);
    child("OK", "A", "TOP2", "1");
    item("TOP2", "A", 7, 0);
    commit_all();
    char *none = nullptr;
    EXPECT_EQ(DCOM_CheckValidation("OK", "A", &none), RC_OK);
    EXPECT_EQ(none, nullptr);
    child("OK", "A", "GONE", "2");
    commit_all();
    EXPECT_EQ(DCOM_CheckValidation("OK", "A", &none), RC_FAILED);
    // The failed check must leave the output pointer null, so there is no path to free.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1031-COMM-NO-REVISION"});
}

TEST_F(MethServices, ActiveRevisionPrefersReleasedRowsInTheWindow)
{
    // Revisions 1 and 2 are released (status 7 and 8) with adjoining windows. Revision 3 has the
    // newest ZZ_SYSTIME of the rows valid today but status 0, so it may win just where no released
    // row fits.
    item("P", "1", 7, 0, 20240101, 20250101, "2024");
    item("P", "2", 8, 0, 20250101, 20991231, "2025");
    item("P", "3", 0, 0, 20100101, 20991231, "2026");
    item("P", "4", 7, 0, 20300101, 20300101, "2027"); // empty window
    item("Q", "1", 0, 0, 20100101, 20991231, "2020");
    item("Q", "2", 0, 0, 20100101, 20991231, "2021");
    item("R", "1", 5, 0);
    commit_all();
    // For 20240601 to 20250601 both revision 1 (2024) and revision 2 (2025) fit, and 2 wins. For
    // 20231201 to 20240201 revision 1 is not yet valid at the start but begins on 20240101, inside
    // the range. R has status 5 and is not found; the last key contains quotes and must be treated
    // as plain text that matches no item.
    const struct {
        const char *key;
        int from, thru;
        const char *revision;
    } cases[] = {
        {"P", 20240601, 20240701, "1"},                                     // valid at the start date
        {"P", 20231201, 20240201, "1"},                                     // starts inside the window
        {"P", 20240601, 20250601, "2"},                                     // two rows: the newest ZZ_SYSTIME wins
        {"P", 20260101, 20260201, "2"},     {"P", 20110101, 20110201, "3"}, // no released row: status 0
        {"Q", 20240101, 20240201, "2"},                                     // newest ZZ_SYSTIME first
        {"R", 20240101, 20240201, nullptr}, {"P' OR '1'='1", 20240101, 20240201, nullptr},
    };
    for (const auto &c : cases) {
        char *revision = nullptr;
        const Rc rc = DCBOM_GetActiveRev(c.key, c.from, c.thru, &revision);
        if (c.revision) {
            ASSERT_EQ(rc, RC_OK) << c.key << " " << c.from;
            EXPECT_STREQ(revision, c.revision) << c.key << " " << c.from;
        } else {
            EXPECT_EQ(rc, RC_NOT_FOUND) << c.key;
            EXPECT_EQ(revision, nullptr);
        }
        // The caller owns the revision; in the not-found cases it is null, which free accepts.
        std::free(revision);
    }
    // Finding no revision is told by the return code alone and reports nothing.
    EXPECT_TRUE(codes().empty());
}

TEST_F(MethServices, TruncateEmptiesTheTableAndRefusesAnythingButAName)
{
    item("T1", "A", 7, 0);
    item("T2", "A", 7, 0);
    commit_all();
    EXPECT_EQ(DCOM_Truncate_Table("ITEM; DELETE FROM USERS"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0002-TRNS-DYNSYNTAX"});
    // The refusal must come before any SQL is run, so both rows are still there.
    EXPECT_EQ(count("ITEM", "1 = 1"), 2);
    EXPECT_EQ(DCOM_Truncate_Table("ITEM"), RC_OK);
    EXPECT_EQ(count("ITEM", "1 = 1"), 0);
    EXPECT_EQ(DCOM_Truncate_Table("ITEM"), RC_OK); // nothing to delete
    EXPECT_EQ(DCOM_Truncate_Table("NO_SUCH_TABLE"), RC_FAILED);
    // Counts the codes since the last reading: the two successful calls add none, the unknown
    // table one.
    EXPECT_EQ(codes().size(), 1u);
}

TEST_F(MethServices, ActiveRevisionConditionIsAppendedToTheCallersText)
{
    MDscEl *item_descr = nullptr;
    ASSERT_EQ(MDscCreateDBObj(&item_descr, 0, 0, nullptr, 0, "ITEM"), RC_OK);
    // The buffer comes from malloc because the call may have to enlarge it and hand back another
    // one through text. Eight bytes hold "X " but not the condition, so this case forces the
    // growth.
    char *text = static_cast<char *>(std::malloc(8));
    std::snprintf(text, 8, "X ");
    int32_t size = 8;
    ASSERT_EQ(DCOM_REV_CondForActiveVers(item_descr, "ITEM", 20240105, 1, &text, &size), RC_OK);
    // The old text stays in front. The result ends with two parentheses still open and a trailing
    // blank, so further terms can be added to the subselect before it is closed.
    EXPECT_STREQ(text,
                 "X SPEC_COND=(TRG.ZZ_SYSTIME=(select MAX(STM.ZZ_SYSTIME) from ITEM STM                 where "
                 "STM.ITEM_KEY=TRG.ITEM_KEY AND STM.REVISION=TRG.REVISION AND STM.DATE_EFF_FROM <= 20240105 AND "
                 "STM.DATE_EFF_THRU > 20240105 ");
    // The size comes back as a multiple of 100 and must exceed the text length, which leaves room
    // for the terminating zero.
    EXPECT_EQ(size % 100, 0);
    EXPECT_GT(size, static_cast<int32_t>(std::strlen(text)));
    std::free(text);
    // A null buffer with size 0 is also a valid start; the call then allocates the text itself.
    text = nullptr;
    size = 0;
    // Without dates of effect in the descriptor and without the revision match.
    ASSERT_EQ(DCOM_REV_CondForActiveVers(nullptr, "ITEM", 20240105, 0, &text, &size), RC_OK);
    EXPECT_STREQ(text,
                 "SPEC_COND=(TRG.ZZ_SYSTIME=(select MAX(STM.ZZ_SYSTIME) from ITEM STM                 where "
                 "STM.ITEM_KEY=TRG.ITEM_KEY ");
    std::free(text);
    text = nullptr;
    EXPECT_EQ(DCOM_REV_CondForActiveVers(item_descr, "USERS", 0, 1, &text, &size), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3054-COMM-OBLIG_ATTR"});
    std::free(text);
    MDscFree(item_descr, 1);
}

TEST_F(MethServices, CopyIntoAnotherClassGivesTheCopyItsOwnIdentity)
{
    // CHECK_ITEM rows copied into a second class over a table of the same shape.
    const SchemaTable *t = SCHEMA_FindTable("CHECK_ITEM");
    std::string ddl = SCHEMA_CreateTableText(*t);
    // Replaces the first occurrence of the 10-letter table name in the CREATE TABLE text, so the
    // new table has the same columns.
    ddl.replace(ddl.find("CHECK_ITEM"), 10, "CHECK_COPY");
    exec(ddl);
    for (std::string row : class_rows("CHECK_ITEM", 35, {"ITEM_KEY_FROM"})) {
        // Matching the name with its quotes changes the class name as a value and nothing else.
        // The loop ends because the replacement does not contain the text searched for.
        for (size_t at; (at = row.find("'CHECK_ITEM'")) != std::string::npos;)
            row.replace(at, 12, "'CHECK_COPY'");
        // The identifier rows are left out here and written by hand below, where the key consists
        // of ITEM_KEY_FROM alone.
        if (row.find("INSERT INTO ZZ_IDENTIFIERS") == std::string::npos &&
            row.find("ZZ_KEYS_IN_ID") == std::string::npos)
            exec(row);
    }
    exec("INSERT INTO ZZ_IDENTIFIERS VALUES (35, 1, 'CHECK_COPY', ' ', 0)");
    exec("INSERT INTO ZZ_KEYS_IN_ID VALUES (35, 1, 'ITEM_KEY_FROM')");
    // The fixed ZZ_ID 7 lets the check below tell the source from the copy, which must have
    // received an id of its own.
    insert("CHECK_ITEM", {{"ZZ_ID", "7"}, {"ITEM_KEY_FROM", "'K1'"}, {"REVISION_FROM", "'A'"}, {"CHECK_TYPE", "3"}});
    commit_all();
    reset_caches();

    MDscEl *key = nullptr;
    ASSERT_EQ(MDscCreateIdentObj(&key, 0, 1, nullptr, "CHECK_ITEM", 0), RC_OK);
    // The key of CHECK_ITEM has eight columns and all are set, as text even for dates. The blanks
    // and zeros match what insert() stored in the columns it was not given.
    const std::map<std::string, const char *> key_values = {
        {"ITEM_KEY_FROM", "K1"}, {"REVISION_FROM", "A"}, {"ITEM_KEY_TO", " "},  {"REVISION_TO", " "},
        {"CHECKED_BY", " "},     {"CHECKED_DATE", "0"},  {"CHECKED_TIME", "0"}, {"CHECK_TYPE", "3"}};
    for (const auto &[name, value] : key_values)
        ASSERT_EQ(MDscSetValueType(key, name.c_str(), KDT_STR_TYPE, 0, value), RC_OK) << name;
    // The class names differ in case alone, which shows that they are compared without regard to
    // it.
    EXPECT_EQ(DCOM_Gen_CopyDB(key, "check_item", "CHECK_ITEM", 1), RC_OK); // the same class: nothing
    EXPECT_EQ(count("CHECK_COPY", "1 = 1"), 0);
    ASSERT_EQ(DCOM_Gen_CopyDB(key, "CHECK_COPY", "CHECK_ITEM", 1), RC_OK);
    EXPECT_EQ(count("CHECK_COPY", "ITEM_KEY_FROM = 'K1' AND REVISION_FROM = 'A' AND CHECK_TYPE = 3 AND zz_id <> 7"), 1);
    // No source row has the key K9, so the copy must not succeed and the target keeps its one row.
    ASSERT_EQ(MDscSetValueType(key, "ITEM_KEY_FROM", KDT_STR_TYPE, 0, "K9"), RC_OK);
    EXPECT_NE(DCOM_Gen_CopyDB(key, "CHECK_COPY", "CHECK_ITEM", 1), RC_OK);
    EXPECT_EQ(count("CHECK_COPY", "1 = 1"), 1);
    MDscFree(key, 1);
    codes();
}

TEST_F(MethServices, SessionTests)
{
    add_user("ann", 3);
    add_user("WF_DEMON", 7);
    commit_all();
    ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
    EXPECT_EQ(ECOM_CheckInteractive(), 1);
    // Each setting is changed alone and put back before the next, so a 0 can be traced to that
    // setting.
    settings_get()->interactive = 0;
    EXPECT_EQ(ECOM_CheckInteractive(), 0);
    settings_get()->interactive = 1;
    settings_get()->unattended = 1;
    EXPECT_EQ(ECOM_CheckInteractive(), 0);
    settings_get()->unattended = 0;
    EXPECT_EQ(ECOM_CheckInteractive(), 1);
    ASSERT_EQ(SetCurrentUser("WF_DEMON", ""), RC_OK);
    // Both settings are back to their interactive values here, so the 0 comes from the user.
    EXPECT_EQ(ECOM_CheckInteractive(), 0);

    FrmObject browser{}, list{};
    // The trailing blanks must not matter, while BROWSER_2 must fail: the template name is
    // compared whole, not by its beginning.
    std::snprintf(browser.templ_id, sizeof browser.templ_id, "BROWSER   ");
    std::snprintf(list.templ_id, sizeof list.templ_id, "BROWSER_2");
    EXPECT_EQ(ECOM_GEN_FrmBrow(&browser), RC_OK);
    EXPECT_EQ(ECOM_GEN_FrmBrow(&list), RC_FAILED);
    EXPECT_EQ(ECOM_GEN_FrmBrow(nullptr), RC_FAILED);

    const struct {
        const char *path, *expected;
    } paths[] = {{"/tmp/work", "/tmp/work/"}, {"/tmp/work/", "/tmp/work/"}, {"C:\\work", "C:\\work\\"}};
    for (const auto &p : paths) {
        // The separator is added in place, so the buffer needs a spare byte. A path that already
        // ends in one stays unchanged, and a path written with backslashes gets a backslash.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", p.path);
        ECOM_AddDirSeparator(buf);
        EXPECT_STREQ(buf, p.expected);
    }
    codes();
}

} // namespace
