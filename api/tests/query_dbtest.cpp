// query_dbtest.cpp - queries of the API library: condition arrays and query
// structures, the query by data (wildcards, bound values, the statement
// display, revisions), join descriptions, the query by link with its record
// file, the server time and the change test, and their refusals.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/query/api_qtypes.h"
#include "api/tests/api_fixture.h"
#include "core/dates.h"
#include "core/result.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/catalogue/udtp.h"
#include "meta/query/qauth.h"
#include "product/treefile.h"
#include "testsupport/table_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

// Runs queries of the API against a test database and compares the rows, return values and message
// codes with expected ones. The fixture logs in, loads the class rows and builds a control set and
// a select set on ITEM; a test then inserts and commits rows, names fields and conditions, and
// runs a query into result_. A query returns 1 with rows, 5 when nothing matches and 3 when it is
// refused. Reading api_codes() empties the list, so tests call it before a step whose codes
// matter. The derived fixture adds a query structure and linked items for queries by condition.
class ApiQuery : public ApiDbTest {
public:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        // A fatal failure or a skip in the base set-up returns from that function alone, so it has
        // to be asked for here; otherwise log_in() would go on without a usable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        log_in();
        // The order is insert, commit, then drop what is cached. A class description cached before
        // these rows existed would otherwise answer the lookups of the queries.
        for (const std::string &r : objtest::base_class_rows({"ITEM", "ITEM_PS_DEF", "DOC", "DATASET", "DOC_DATASET"}))
            exec(r);
        commit_all();
        reset_caches();
        DQUR_FreeQueryRsrcAll();
        // The control set is a clone of the defaults, so flags changed by one test stay in its own
        // copy and do not reach the next test.
        ASSERT_EQ(PRL_CloneQBLDfltControlSet(&ctl_), 1);
        ASSERT_EQ(PRL_CreateQBLSelectSet(&set_), 1);
        ASSERT_EQ(Set_Slct_tableNameStr(set_, "ITEM"), 1);
        // Drops the codes left by the set-up, so that the first check of a test sees codes of its
        // own calls.
        api_codes();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so the handles may
        // still be null here. The query objects go before the base class takes down its part.
        PRL_QueryClose(&result_);
        PRL_FreeQBLCondArr(&conds_);
        PRL_FreeQBLSelectSet(&set_);
        PRL_FreeQBLControlSet(&ctl_);
        if (fields_ != nullptr)
            PRL_DescrFree(&fields_);
        DQUR_FreeQueryRsrcAll();
        ApiDbTest::TearDown();
    }
    // Inserts one ITEM row but does not commit; callers commit once after their last row. By
    // default the row is effective from 1990-01-01, written as the number 19900101, up to the
    // largest 32-bit integer, which leaves the end open.
    void item(const char *key, const char *rev, const char *systime = "20260101000000", int status = 0,
              long from = 19900101, long thru = 2147483647)
    {
        // The id comes from a counter that tests also use for their link rows, so each row
        // inserted through it gets a new ZZ_ID.
        exec(testrows::insert_row("ITEM",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"ITEM_KEY", key},
                                   {"REVISION", rev},
                                   {"ZZ_SYSTIME", systime},
                                   {"STATUS", std::to_string(status)},
                                   {"DATE_EFF_FROM", std::to_string(from)},
                                   {"DATE_EFF_THRU", std::to_string(thru)}}));
    }
    // Adds to fields_ instead of replacing it, so a second call in one test extends the list. A
    // failed assertion in here leaves this helper, while the calling test carries on.
    void select_fields(const std::vector<const char *> &names)
    {
        for (const char *n : names)
            ASSERT_EQ(PRL_DescrAddAttr(&fields_, n, ""), 1);
        ASSERT_EQ(Set_Slct_fieldsMdscAr(set_, fields_), 1);
    }
    // "KEY/REV" of every row of the result.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        int32_t n = 0;
        // No result and a failed count both give an empty list, so a query that found nothing can
        // be compared with an empty expectation without a special case.
        if (result_ == nullptr || PRL_QueryGetCount(result_, &n) != 1)
            return out;
        for (int32_t r = 0; r < n; ++r) {
            ApiDescrHandle row = PRL_GoNum(result_, r);
            char key[64] = "", rev[16] = "";
            short need = 0;
            PRL_DescrGetAttr(row, "ITEM_KEY", key, sizeof key, &need);
            PRL_DescrGetAttr(row, "REVISION", rev, sizeof rev, &need);
            out.push_back(sessiontest::trimmed(key) + "/" + sessiontest::trimmed(rev));
        }
        // A query without sort fields promises no order, so the keys are sorted and expectations
        // have to be sorted too. Tests about order must read the result in another way, such as
        // PRL_GoFirst and PRL_GoNext.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Appends a condition by inserting it at the index of the terminator, which moves back by one:
    // the first goes to 0, the second to 1. The array is created on the first call, so freeing
    // conds_ beforehand starts a new list.
    void condition(const char *divider, const char *attr, const char *op, const char *value)
    {
        if (conds_ == nullptr) {
            ASSERT_EQ(PRL_CreateQBLCondArr(&conds_), 1);
        }
        ASSERT_EQ(
            PRL_AddQBLCondArrElem(&conds_, static_cast<short>(api::cond_terminator(conds_)), divider, attr, op, value),
            1);
        // The add call takes the address of conds_ and can thus replace the array, so the select
        // set is given the current pointer after each addition.
        ASSERT_EQ(Set_Slct_condAr(set_, conds_), 1);
    }
    // A new select set on ITEM under the alias (free it with PRL_FreeQBLSelectSet).
    static QBLSelectSet *item_set(const char *alias)
    {
        QBLSelectSet *set = nullptr;
        // The ASSERT macros need a function that returns void. This one returns the set, so
        // failures are recorded with EXPECT and the pointer is handed back either way.
        EXPECT_EQ(PRL_CreateQBLSelectSet(&set), 1);
        EXPECT_EQ(Set_Slct_tableNameStr(set, "ITEM"), 1);
        EXPECT_EQ(Set_Slct_tableAliasStr(set, alias), 1);
        return set;
    }
    std::string buffer_text()
    {
        char *buf = nullptr;
        long length = 0;
        std::string text;
        // The buffer is a row of fixed-width lines, each MESS_LINE_LEN characters long. strnlen
        // stops at the terminator or at the full width, so a line that fills its slot does not run
        // into the next one.
        if (MESS_GetBuffer(&buf, 0, &length) == RC_OK)
            for (long at = 0; at < length; at += MESS_LINE_LEN)
                text += std::string(buf + at, strnlen(buf + at, MESS_LINE_LEN)) + "\n";
        // The text has been copied by now; buf must not be read after this call.
        S_MESS_FreeBuffer(&buf);
        clear_level();
        return text;
    }

public:
    // These members are public because the set-up functions of the refusal test receive a plain
    // ApiQuery reference. A test body belongs to a derived class and could not reach protected
    // members through such a reference.
    QBLControlSet *ctl_ = nullptr;
    QBLSelectSet *set_ = nullptr;
    QBLCondArr *conds_ = nullptr;
    ApiDescrHandle fields_ = nullptr;
    ApiQueryHandle result_ = nullptr;
};

// A condition array closes with an element whose divider is LAST_COND. Conditions may be inserted
// at its index but not behind it, and it can be neither deleted nor given a value.
TEST_F(ApiQuery, ConditionArraysKeepTheirTerminatorAndLimits)
{
    char buf[64] = "";
    ASSERT_EQ(PRL_CreateQBLCondArr(&conds_), 1);
    ASSERT_EQ(Get_QBLCond_divider(conds_, 0, buf), 1);
    EXPECT_STREQ(buf, "LAST_COND");
    api_codes();
    // In an empty array the terminator is at 0, so index 1 lies behind it. This refusal returns 3
    // without a code, unlike the refused setter further down.
    EXPECT_EQ(PRL_AddQBLCondArrElem(&conds_, 1, "AND ", "ITEM_KEY", "=", "X"), 3);
    EXPECT_TRUE(api_codes().empty());
    // The stored divider holds ten characters: "AND ( ) OR X" has twelve, and "AND ( ) OR" is what
    // remains.
    ASSERT_EQ(PRL_AddQBLCondArrElem(&conds_, 0, "AND ( ) OR X", "ITEM_KEY", "=", "first"), 1);
    ASSERT_EQ(Get_QBLCond_divider(conds_, 0, buf), 1);
    EXPECT_STREQ(buf, "AND ( ) OR");
    // Inserting at 0 pushes the earlier condition to 1, so the array now reads "second", "first",
    // terminator at 2.
    ASSERT_EQ(PRL_AddQBLCondArrElem(&conds_, 0, "", "REVISION", "<>", "second"), 1);
    ASSERT_EQ(Get_QBLCond_value(conds_, 1, buf), 1);
    EXPECT_STREQ(buf, "first");
    EXPECT_EQ(PRL_DelQBLCondArrElem(&conds_, 2), 3); // the terminator stays
    EXPECT_EQ(Set_QBLCond_value(conds_, 2, "x"), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));

    // The copy has its own elements: a value changed in it must not show in the array it was
    // cloned from.
    QBLCondArr *copy = nullptr;
    ASSERT_EQ(PRL_CloneQBLCondArr(&copy, conds_), 1);
    ASSERT_EQ(Set_QBLCond_value(copy, 0, "changed"), 1);
    ASSERT_EQ(Get_QBLCond_value(conds_, 0, buf), 1);
    EXPECT_STREQ(buf, "second");
    PRL_FreeQBLCondArr(&copy);

    // 1258 conditions at most: the next one leaves the array as it was.
    while (PRL_AddQBLCondArrElem(&conds_, 0, "OR ", "ITEM_KEY", "=", "v") == 1) {
    }
    // Two conditions were present, so the loop added 1256 more. Each went in at 0 and pushed
    // "first" one place back, from 1 to 1257, the last place before the terminator at 1258.
    EXPECT_EQ(api::cond_terminator(conds_), 1258);
    ASSERT_EQ(Get_QBLCond_value(conds_, 1257, buf), 1);
    EXPECT_STREQ(buf, "first");
}

TEST_F(ApiQuery, QueryStructuresDoubleQuotesAndRefuseAnEleventhSubQuery)
{
    SelectConditionArray *arr = nullptr;
    ASSERT_EQ(PRL_CreateSelectConditionArray(&arr), 1);
    // The second insert also goes to position 0, so O'Neil ends up in elems[1]. Quotes are doubled
    // when the value is stored: one becomes two, and a value of two quotes becomes four.
    ASSERT_EQ(PRL_AddConditionElement(&arr, 0, "", "TRG", "ITEM_NAME", "=", "O'Neil"), 1);
    ASSERT_EQ(PRL_AddConditionElement(&arr, 0, "( ", "TRG", "ITEM_KEY", "=", "''"), 1);
    EXPECT_STREQ(arr->elems[1].value, "O''Neil");
    EXPECT_STREQ(arr->elems[0].value, "''''");
    // This array counts its conditions and has no terminator element. With two present, deleting
    // the last one at index 1 is refused, as is an insert at 5, and the count stays at 2.
    EXPECT_EQ(PRL_DelConditionElement(&arr, 1), 3);
    EXPECT_EQ(PRL_AddConditionElement(&arr, 5, "", "TRG", "ITEM_KEY", "=", "x"), 3);
    EXPECT_EQ(arr->count, 2);

    QueryStructure *qs = nullptr;
    ASSERT_EQ(PRL_CreateQueryStructure(&qs), 1);
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(qs, arr), 1);
    for (int i = 0; i < 10; ++i) {
        QueryStructure *sub = nullptr;
        ASSERT_EQ(PRL_CreateQueryStructure(&sub), 1);
        // The accepted sub-queries are not freed one by one; the test frees their parent. The
        // eleventh is refused, remains with the caller and needs its own free call.
        ASSERT_EQ(PRL_SetQueryStructureExistQuery(qs, sub), 1);
    }
    QueryStructure *eleventh = nullptr;
    ASSERT_EQ(PRL_CreateQueryStructure(&eleventh), 1);
    api_codes();
    EXPECT_EQ(PRL_SetQueryStructureExistQuery(qs, eleventh), 3);
    EXPECT_EQ(PRL_SetQueryStructureNotExistQuery(qs, nullptr), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
    EXPECT_EQ(qs->exists_count, 10);
    PRL_FreeQueryStructure(&eleventh);
    PRL_FreeQueryStructure(&qs);
    // The condition array is still the caller's after it was set on the structure, so it is freed
    // separately.
    PRL_FreeSelectConditionArray(&arr);
    EXPECT_EQ(qs, nullptr);
}

TEST_F(ApiQuery, QueryByDataBindsWildcardValuesAndShowsThem)
{
    // The keys tell the patterns apart. A_B and AXB differ just in the character that LIKE would
    // read as a wildcard, so a value A_B sent through LIKE would wrongly find both.
    for (const char *k : {"AB1", "AB22", "A_B", "AXB", "AC", "B1"})
        item(k, "A");
    commit_all();
    select_fields({"ITEM_KEY", "REVISION"});
    ASSERT_EQ(Set_Ctrl_sql_report_flg(ctl_, 1), 1);
    struct Case {
        const char *op, *value;
        const char *shown_op; // in the displayed statement
        const char *bound;    // the value's description line
        std::vector<std::string> keys;
    } cases[] = {
        {"=", "AB*", "LIKE", "&1: Type STR.   'AB%'", {"AB1/A", "AB22/A"}},
        {"<>", "AB?", "NOT LIKE", "&1: Type STR.   'AB_'", {"A_B/A", "AB22/A", "AC/A", "AXB/A", "B1/A"}},
        {">", "AB*", ">", "&1: Type STR.   'AB%'", {"AB1/A", "AB22/A", "AC/A", "AXB/A", "B1/A", "A_B/A"}},
        {"=", "A_B", "=", "&1: Type STR.   'A_B'", {"A_B/A"}},
        {"=", "O'X", "=", "&1: Type STR.   'O'X'", {}},
    };
    // A star becomes % and a question mark becomes _. With "=" and "<>" the operator then turns
    // into LIKE or NOT LIKE; ">" stays as it is and compares with the text 'AB%', after which all
    // six keys sort. A_B contains neither wildcard character, so it keeps "=" and finds one row.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        PRL_FreeQBLCondArr(&conds_);
        ASSERT_EQ(PRL_CreateQBLCondArr(&conds_), 1);
        // The attribute name is accepted in lower case. Class names are stricter: the join test
        // below shows "doc" being refused.
        ASSERT_EQ(PRL_AddQBLCondArrElem(&conds_, 0, "", "item_key", c.op, c.value), 1);
        ASSERT_EQ(Set_Slct_condAr(set_, conds_), 1);
        // Closes the result of the previous case before result_ is overwritten, or its handle
        // would be lost.
        PRL_QueryClose(&result_);
        const int rc = PRL_QueryByData(set_, ctl_, &result_);
        std::vector<std::string> want = c.keys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(rc, want.empty() ? 5 : 1);
        EXPECT_EQ(rows(), want);
        const std::string shown = buffer_text();
        EXPECT_NE(shown.find("SQL Select Statement:"), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string(" ") + c.shown_op + " &1"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.bound), std::string::npos) << shown;
        // Splits the display at the heading of the value list, because the value may appear below
        // it but not in the statement itself. Were the heading missing, find would return npos and
        // the whole text would be searched.
        const std::string statement = shown.substr(0, shown.find("SQL Statement Values:"));
        EXPECT_EQ(statement.find(c.value), std::string::npos) << "values are bound, never written: " << shown;
        // Without an alias of its own the table appears under its class name, hence ITEM twice.
        EXPECT_NE(shown.find("FROM ITEM ITEM"), std::string::npos) << shown;
        if (want.empty()) {
            EXPECT_EQ(result_, nullptr);
        }
    }
}

TEST_F(ApiQuery, TypeWildcardsExpandIntoTheMatchingValues)
{
    // The third column is the value stored in the row, the fourth its place in the type's order,
    // and the last the text a pattern such as Rel* is matched against.
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 0, 1, 'W', 'In work')");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 7, 2, 'R', 'Released')");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 8, 3, 'C', 'Released, under change')");
    item("K1", "A", "1", 0);
    item("K2", "A", "1", 7);
    item("K3", "A", "1", 8);
    commit_all();
    // Type values may have been cached earlier, so they are dropped after the commit and read
    // again with the new rows.
    UDTP_FreeAll();
    select_fields({"ITEM_KEY", "REVISION"});
    ASSERT_EQ(PRL_CreateQBLCondArr(&conds_), 1);
    ASSERT_EQ(PRL_AddQBLCondArrElem(&conds_, 0, "", "ITEM_KEY", "=", "K*"), 1);
    ASSERT_EQ(PRL_AddQBLCondArrElem(&conds_, 1, "AND ", "STATUS", "=", "Rel*"), 1);
    ASSERT_EQ(Set_Slct_condAr(set_, conds_), 1);
    ASSERT_EQ(PRL_QueryByData(set_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(rows(), (std::vector<std::string>{"K2/A", "K3/A"}));
    QBLCondArr *now = nullptr;
    ASSERT_EQ(Get_Slct_condAr(set_, &now), 1);
    // The query rewrites the conditions of the select set. ITEM_KEY stays at 0, and STATUS = Rel*
    // becomes three elements: an opening one for value 7, an OR for value 8 and a closing bracket.
    // That puts the terminator at 4.
    EXPECT_EQ(api::cond_terminator(now), 4);
    char buf[64] = "";
    std::vector<std::string> dividers;
    for (short i = 1; i < 4; ++i) {
        ASSERT_EQ(Get_QBLCond_divider(now, i, buf), 1);
        dividers.push_back(buf);
    }
    EXPECT_EQ(dividers, (std::vector<std::string>{"AND ( ", "OR ", ") "}));
    // The expansion may have moved the array, so the fixture takes over the pointer the set holds
    // now; further edits and the final free must work on that one.
    conds_ = now;

    PRL_QueryClose(&result_);
    // Turns the expanded list back into two conditions: the OR element at 2 becomes the new
    // pattern, then 3 and 1 are deleted. Going from the back keeps index 1 valid. A pattern that
    // matches no type value gives 5, an empty answer, not a refusal.
    ASSERT_EQ(Set_QBLCond_value(conds_, 2, "Nothing*"), 1);
    ASSERT_EQ(Set_QBLCond_divider(conds_, 2, "AND "), 1);
    ASSERT_EQ(PRL_DelQBLCondArrElem(&conds_, 3), 1);
    ASSERT_EQ(PRL_DelQBLCondArrElem(&conds_, 1), 1);
    ASSERT_EQ(Set_Slct_condAr(set_, conds_), 1);
    EXPECT_EQ(PRL_QueryByData(set_, ctl_, &result_), 5);
    EXPECT_EQ(result_, nullptr);
}

TEST_F(ApiQuery, TypeValuesCompareByTheirOrder)
{
    // Value 5 comes after value 6 in the type's order.
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 5, 3, 'L', 'Late')");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 6, 1, 'E', 'Early')");
    item("K5", "A", "1", 5);
    item("K6", "A", "1", 6);
    commit_all();
    UDTP_FreeAll();
    select_fields({"ITEM_KEY", "REVISION"});
    struct Case {
        const char *op, *value;
        std::vector<std::string> want;
    } cases[] = {
        {">", "6", {"K5/A"}},
        {"<", "5", {"K6/A"}},
        {"<>", "5", {"K6/A"}},
        {"=", "6", {"K6/A"}},
        {">=", "Early", {"K5/A", "K6/A"}},
    };
    // As plain numbers, no row here would satisfy "> 6" or "< 5". By place in the order, value 6
    // is at 1 and value 5 at 3, so "> 6" finds K5 and "< 5" finds K6. The text Early stands for
    // value 6, so ">= Early" finds both.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.op) + c.value);
        PRL_FreeQBLCondArr(&conds_);
        condition("", "STATUS", c.op, c.value);
        PRL_QueryClose(&result_);
        ASSERT_EQ(PRL_QueryByData(set_, ctl_, &result_), 1) << join(api_codes());
        EXPECT_EQ(rows(), c.want);
    }
}

TEST_F(ApiQuery, RevisionConditionsPickRowsUnderTheSetsOwnAlias)
{
    // Dates are numbers in year, month, day form, so adding 100 moves the month by one and adding
    // 10 moves the day. The results need not be real calendar days, as they just have to compare
    // as earlier or later than today.
    const long today = DATE_Current();
    item("P1", "A", "20250101000000", 7, today - 100);
    item("P1", "B", "20260101000000", 0, today - 10);
    item("P2", "A", "20250101000000", 7, today + 100); // not yet effective
    commit_all();
    select_fields({"ITEM_KEY", "REVISION"});
    struct Case {
        const char *alias; // the set's alias ("" none)
        int active;
        int rev_control;
        std::vector<std::string> want;
    } cases[] = {
        {"", 1, 0, {"P1/B"}},
        {"I", 1, 0, {"P1/B"}},
        {"", 0, 3, {"P1/B"}},
        {"X", 0, 4, {"P1/B", "P2/A"}},
        {"", 0, 0, {"P1/A", "P1/B", "P2/A"}},
    };
    // The active flag and revision control 3 both give P1/B, the later of P1's two effective
    // revisions, and drop P2, which starts in the future. Revision control 4 keeps P2/A as well.
    // With neither set, all three rows come back.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " " + std::to_string(c.active) + " " + std::to_string(c.rev_control));
        if (*c.alias != '\0') {
            ASSERT_EQ(Set_Slct_tableAliasStr(set_, c.alias), 1);
        }
        Set_Ctrl_active_version_flg(ctl_, c.active);
        Set_Ctrl_rev_control(ctl_, c.rev_control);
        PRL_QueryClose(&result_);
        EXPECT_EQ(PRL_QueryByData(set_, ctl_, &result_), 1) << join(api_codes());
        EXPECT_EQ(rows(), c.want);
    }
    // The last case switched the active flag off, so it is switched on again before the date is
    // given. The unreadable date is reported by the query, which returns 3.
    Set_Ctrl_active_version_flg(ctl_, 1);
    Set_Ctrl_version_date(ctl_, "not a date");
    PRL_QueryClose(&result_);
    EXPECT_EQ(PRL_QueryByData(set_, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "E-0102-COMM-DATE_ERROR"));
}

TEST_F(ApiQuery, OnlyAdministratorsLeaveTheAuthorisationConditionOut)
{
    item("OPEN", "A", "1", 0);
    item("DONE", "A", "1", 7);
    // The stored condition names its columns through TRG, so the query can use it only when the
    // class itself runs under that alias; the loop checks this at its end.
    exec("INSERT INTO ZZ_QUERY_AUTH VALUES ('ITEM', ' ', 'TRG.STATUS = 7')");
    commit_all();
    // Drops query resources cached before the authorisation row existed, so that the row takes
    // effect.
    DQUR_FreeQueryRsrcAll();
    select_fields({"ITEM_KEY", "REVISION"});
    struct Case {
        const char *user, *password;
        int ignore, add;
        std::vector<std::string> want;
    } cases[] = {
        {"VPDM_GATEWAY", apitest::kGatewayPassword, 0, 1, {"DONE/A"}},
        {"VPDM_GATEWAY", apitest::kGatewayPassword, 1, 1, {"DONE/A", "OPEN/A"}},
        {"VPDM_GATEWAY", apitest::kGatewayPassword, 0, 0, {"DONE/A", "OPEN/A"}},
        {"ann", "annpw", 1, 1, {"DONE/A"}},
        {"ann", "annpw", 0, 0, {"DONE/A"}},
    };
    // For VPDM_GATEWAY either flag is enough to leave the condition out: ignore at 1, or add at 0.
    // For ann the same flags are accepted and have no effect: the query still returns 1 and shows
    // just the row with status 7.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.ignore) + std::to_string(c.add));
        // The result is closed while the session that made it still exists, before the logout.
        PRL_QueryClose(&result_);
        ASSERT_EQ(PRL_Logout(), RC_OK);
        ASSERT_EQ(PRL_Login(c.user, c.password, std::string(c.user) == "ann" ? "P1" : nullptr), RC_OK) << join(api_codes());
        Set_Ctrl_ignore_authorization_flg(ctl_, c.ignore);
        Set_Ctrl_add_auth_cond_flg(ctl_, c.add);
        ASSERT_EQ(PRL_QueryByData(set_, ctl_, &result_), 1) << join(api_codes());
        EXPECT_EQ(rows(), c.want);
        // A class with a query authorisation is queried under TRG.
        char alias[8] = "";
        int32_t need = 0;
        ASSERT_EQ(Get_Slct_tableAliasStr(set_, alias, sizeof alias, &need), 1);
        EXPECT_STREQ(alias, "TRG");
    }
}

TEST_F(ApiQuery, JoinDescriptionsFromStandardLinksAndLinkClasses)
{
    QBLSelectSet *doc = nullptr, *dset = nullptr;
    ASSERT_EQ(PRL_CreateQBLSelectSet(&doc), 1);
    ASSERT_EQ(PRL_CreateQBLSelectSet(&dset), 1);
    ASSERT_EQ(Set_Slct_tableNameStr(doc, "DOC"), 1);
    ASSERT_EQ(Set_Slct_tableNameStr(dset, "DATASET"), 1);
    QBLJoinSet *by_class = nullptr, *common = nullptr, *none = nullptr;
    // The link class with sides 1 and 2 and the standard link 18 describe the same join, so the
    // two results must agree in first alias and link description. Neither set has an alias, so the
    // class name is used for it.
    ASSERT_EQ(PRL_BuildJoinDescr("DOC_DATASET", 1, 2, doc, dset, &by_class), 1) << join(api_codes());
    ASSERT_EQ(PRL_BuildCommonJoinDescr(18, doc, dset, &common), 1);
    EXPECT_STREQ(by_class->first_alias, common->first_alias);
    EXPECT_STREQ(by_class->second_alias, "DATASET");
    EXPECT_EQ(MDscCompare(by_class->link_descr, common->link_descr, 0), 0);
    api_codes();
    // An unknown standard link fails without a code, whereas a side number of 0 is reported as a
    // bad parameter.
    EXPECT_EQ(PRL_BuildCommonJoinDescr(27, doc, dset, &none), 3);
    EXPECT_TRUE(api_codes().empty());
    EXPECT_EQ(PRL_BuildJoinDescr("DOC_DATASET", 0, 2, doc, dset, &none), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
    // Class names are matched with their case, so "doc" is not found. The right name is put back
    // afterwards because the builders below use the same set.
    ASSERT_EQ(Set_Slct_tableNameStr(doc, "doc"), 1);
    EXPECT_EQ(PRL_BuildJoinDescr("DOC_DATASET", 1, 2, doc, dset, &none), 3);
    EXPECT_TRUE(has(api_codes(), "E-0005-TRANS-REFERENCE_NOT_FOUND"));
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(Set_Slct_tableNameStr(doc, "DOC"), 1);

    // The builders under their own names: a caller's link class text is
    // copied, an unknown index without a link class fails silently, a side
    // may be left out, and a freed join set may be freed again.
    QBLJoinSet *named = nullptr, *one_side = nullptr;
    std::string link = "DOC_DATASET";
    ASSERT_EQ(DAPI_QueryBuildJoinDescription(link.c_str(), 1, 2, doc, dset, &named), 1) << join(api_codes());
    // The text is overwritten at the same length, which leaves it in the same memory. Had the join
    // set kept the caller's pointer, it would now read as a run of X.
    link.assign(link.size(), 'X');
    EXPECT_STREQ(named->link_class, "DOC_DATASET");
    EXPECT_EQ(MDscCompare(named->link_descr, common->link_descr, 0), 0);
    EXPECT_EQ(DAPI_QueryBuild_SQLJoin_Description(27, nullptr, 0, 0, doc, dset, &none), 3);
    EXPECT_TRUE(api_codes().empty());
    // An index of -1 goes with a link class given by name. With no second set its alias is empty
    // text, and the link description comes out with two entries.
    ASSERT_EQ(DAPI_QueryBuild_SQLJoin_Description(-1, "DOC_DATASET", 1, 0, doc, nullptr, &one_side), 1);
    EXPECT_STREQ(one_side->second_alias, "");
    EXPECT_EQ(MDscCount(one_side->link_descr), 2);
    for (QBLJoinSet **j : {&named, &one_side}) {
        DAPI_QueryFreeJoinDescription(j);
        EXPECT_EQ(*j, nullptr);
        DAPI_QueryFreeJoinDescription(j);
    }
    PRL_FreeQBLJoinSet(&by_class);
    PRL_FreeQBLJoinSet(&common);
    PRL_FreeQBLSelectSet(&doc);
    PRL_FreeQBLSelectSet(&dset);
}

TEST_F(ApiQuery, QueryByLinkFindsLinkedAndUnlinkedObjectsAndWritesRecords)
{
    item("PARENT", "A");
    item("CHILD", "A");
    item("LONER", "A");
    // One link row gives three roles: PARENT is linked as a parent, CHILD as a child, and LONER
    // not at all.
    exec(testrows::insert_row("ITEM_PS_DEF",
                              {{"ZZ_ID", "900"},
                               {"DB_ZZ_ID", "1"},
                               {"PARENT_ITEM", "PARENT"},
                               {"PARENT_REVISION", "A"},
                               {"CHILD_ITEM", "CHILD"},
                               {"FIND_NO", "10"}}));
    commit_all();
    select_fields({"ITEM_KEY", "REVISION"});
    // Both sides of the link are ITEM, so each needs an alias of its own to keep their columns
    // apart.
    ASSERT_EQ(Set_Slct_tableAliasStr(set_, "P"), 1);
    QBLSelectSet *child = item_set("C");
    QBLJoinSet *join_set = nullptr;
    // Standard link 7 takes the parent set first and the child set second. Link 8, used further
    // down, takes them the other way round.
    ASSERT_EQ(PRL_BuildCommonJoinDescr(7, set_, child, &join_set), 1) << join(api_codes());
    const std::string file =
        std::string(std::getenv("VPDM_WRK_DIR") ? std::getenv("VPDM_WRK_DIR") : ".") + "/qbl_records.txt";
    // Removes a file left by an earlier run, so that the text compared below comes from this
    // query.
    std::remove(file.c_str());
    ASSERT_EQ(Set_Ctrl_file_output_flg(ctl_, 1), 1);
    ASSERT_EQ(Set_Ctrl_file_name_str(ctl_, file.c_str()), 1);
    ASSERT_EQ(Set_Ctrl_query_title_str(ctl_, "PARENTS"), 1);
    // The rows come from set_, the third argument; the child set only has to be linked to them.
    // DAPI_QueryQBL takes the same parts in another order, with the wanted set first.
    ASSERT_EQ(PRL_QueryByLink(ctl_, child, set_, join_set, &result_), 1) << join(api_codes());
    EXPECT_EQ(rows(), std::vector<std::string>{"PARENT/A"});
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // A record is the title line, one NAME=VALUE line for each selected field, and an empty line
    // that ends it.
    EXPECT_EQ(text.str(), "RELATION=PARENTS\nITEM_KEY=PARENT\nREVISION=A\n\n");

    PRL_QueryClose(&result_);
    ASSERT_EQ(Set_Ctrl_file_output_flg(ctl_, 0), 1);
    // The same join now selects items without a matching link row as parent. CHILD is linked, but
    // as a child, so it comes back together with LONER.
    ASSERT_EQ(Set_Ctrl_not_link_flg(ctl_, 1), 1);
    ASSERT_EQ(PRL_QueryByLink(ctl_, child, set_, join_set, &result_), 1) << join(api_codes());
    EXPECT_EQ(rows(), (std::vector<std::string>{"CHILD/A", "LONER/A"}));
    PRL_FreeQBLJoinSet(&join_set);
    PRL_FreeQBLSelectSet(&child);
}

TEST_F(ApiQuery, ServerTimeAndChangeTest)
{
    char d[1] = {'x'}, t[1] = {'x'};
    int32_t dn = 0, tn = 0;
    // A buffer of one byte has room for the terminator alone. The call still succeeds, returns
    // empty texts and reports the sizes needed, terminator included: six clock digits make 7.
    ASSERT_EQ(PRL_Query_DateTime(d, 1, &dn, t, 1, &tn), 1);
    EXPECT_EQ(d[0], '\0');
    EXPECT_EQ(t[0], '\0');
    EXPECT_GT(dn, 1);
    EXPECT_EQ(tn, 7);
    // Whole: the day in its shown form, which reads back as a day and shows
    // the same again, and six digits of the clock.
    char day[32] = {}, clock[16] = {};
    ASSERT_EQ(PRL_Query_DateTime(day, sizeof day, &dn, clock, sizeof clock, &tn), 1);
    EXPECT_EQ(dn, static_cast<int32_t>(std::strlen(day)) + 1);
    EXPECT_EQ(tn, 7);
    int32_t internal = 0;
    ASSERT_EQ(DATE_ToInternal(day, &internal), RC_OK) << day;
    EXPECT_GT(internal, 19000101);
    char shown[32] = {};
    DATE_ToExternal(internal, shown);
    EXPECT_STREQ(shown, day);
    EXPECT_EQ(std::strspn(clock, "0123456789"), 6u) << clock;
    // The single log entry is for object 7/1 of ITEM at ten o'clock; the cases below ask whether
    // something changed after a given moment.
    exec("INSERT INTO ZZ_TRANS_LOG VALUES (7, 1, 1, 'ITEM', '2026-03-01 10:00:00', 'ann')");
    commit_all();
    struct Case {
        int32_t date, time;
        const char *cls;
        int32_t zz_id, db_zz_id;
        int changed;
    } cases[] = {
        {20260301, 95959, "ITEM", 0, 0, 1}, {20260301, 100000, "ITEM", 0, 0, 0}, {20260228, 0, "DOC", 0, 0, 0},
        {20260228, 0, "ITEM", 7, 1, 1},     {20260228, 0, "ITEM", 8, 0, 0},      {20260228, 0, "ITEM", 7, 2, 0},
    };
    // Times are numbers without leading zeros, so 95959 is one second before the entry and counts
    // as earlier. At exactly 100000 the answer is 0: the change must be later than the time given.
    // Ids of 0/0 ask about the whole class, while 7/2 fails because both parts of an id must
    // match.
    for (const Case &c : cases)
        EXPECT_EQ(PRL_Query_ChangeInObj(c.date, c.time, c.cls, c.zz_id, c.db_zz_id), c.changed)
            << c.date << " " << c.time << " " << c.cls << " " << c.zz_id << "/" << c.db_zz_id;
}

TEST_F(ApiQuery, BadQueriesAreRefusedBeforeAnyStatementRuns)
{
    struct Case {
        const char *what;
        // Puts one thing wrong into an otherwise valid query. It gets the fixture as a parameter,
        // so the table can be built once and the functions run later, inside the loop.
        std::function<void(ApiQuery &)> setup;
        int rc;
        const char *code;
    };
    const Case cases[] = {
        {"unknown class", [](ApiQuery &t) { Set_Slct_tableNameStr(t.set_, "NO_SUCH"); }, 3,
         "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
        {"attribute the class lacks",
         [](ApiQuery &t) {
             t.select_fields({"ITEM_KEY", "NOPE"});
         },
         3, "E-0125-COMM-WRONG_ATTR_NAME"},
        {"100 fields",
         [](ApiQuery &t) {
             for (int i = 0; i < 100; ++i)
                 PRL_DescrAddAttr(&t.fields_, ("F" + std::to_string(i)).c_str(), "");
             Set_Slct_fieldsMdscAr(t.set_, t.fields_);
         },
         3, "E-0406-TOO-MANY-FIELDS"},
        {"more sort fields than fields",
         [](ApiQuery &t) {
             t.select_fields({"ITEM_KEY"});
             // The query runs after this function has returned, so the descriptor must outlive it,
             // which a static does. The free call disposes of the one left from an earlier run in
             // the same process.
             static ApiDescrHandle sort = nullptr;
             PRL_DescrFree(&sort);
             PRL_DescrAddAttr(&sort, "ITEM_KEY", "");
             PRL_DescrAddAttr(&sort, "REVISION", "");
             Set_Slct_sortFieldsMdscAr(t.set_, sort);
         },
         3, "E-0403-API-TOO-MANY-SORT-FIELDS"},
        {"divider", [](ApiQuery &t) { t.condition("NOT ", "ITEM_KEY", "=", "x"); }, 3, "S-0601-API-INVALID-DIVIDER"},
        {"operator", [](ApiQuery &t) { t.condition("", "ITEM_KEY", "LIKE", "x"); }, 3, "S-0602-API-INVALID-OPERATOR"},
        {"value", [](ApiQuery &t) { t.condition("", "SERIALIZED", "=", "abc"); }, 3,
         "E-0107-COMM-IMPOSSIBLE_CONVERSION"},
        {"alias with a quote", [](ApiQuery &t) { Set_Slct_tableAliasStr(t.set_, "I'X"); }, 3,
         "E-0125-COMM-WRONG_TABLE_ALIAS"},
        {"alias of 33", [](ApiQuery &t) { Set_Slct_tableAliasStr(t.set_, std::string(33, 'A').c_str()); }, 3,
         "E-0125-COMM-WRONG_TABLE_ALIAS"},
        {"100 conditions",
         [](ApiQuery &t) {
             // The first condition has no divider and the rest are joined with OR. The array
             // itself could hold far more, up to 1258; it is the query that refuses a hundred.
             for (int i = 0; i < 100; ++i)
                 t.condition(i ? "OR " : "", "ITEM_KEY", "=", "x");
         },
         3, "S-0600-API-TOO_MANY_LINES"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new select set and empty field and condition lists, so the error of one
        // case cannot cause the refusal of the next.
        PRL_FreeQBLSelectSet(&set_);
        PRL_FreeQBLCondArr(&conds_);
        if (fields_ != nullptr)
            PRL_DescrFree(&fields_);
        ASSERT_EQ(PRL_CreateQBLSelectSet(&set_), 1);
        ASSERT_EQ(Set_Slct_tableNameStr(set_, "ITEM"), 1);
        c.setup(*this);
        // Codes left by the set-up step are dropped, so that the ones read below come from the
        // query.
        api_codes();
        // A non-null value that is no query handle. It shows that a refused query stores null in
        // the result itself and does not merely leave the old content; the value must not be used
        // as a handle.
        result_ = reinterpret_cast<ApiQueryHandle>(this);
        EXPECT_EQ(PRL_QueryByData(set_, ctl_, &result_), c.rc);
        EXPECT_EQ(result_, nullptr);
        // The codes are read once into a variable, because reading empties the list and both the
        // check and its failure message need them.
        const std::vector<std::string> got = api_codes();
        EXPECT_TRUE(has(got, c.code)) << join(got);
    }
    EXPECT_EQ(PRL_QueryByData(nullptr, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
}

// A descriptor of NAME=VALUE pairs (the caller frees it).
ApiDescrHandle pairs(const std::vector<std::pair<const char *, const char *>> &items)
{
    // The first added attribute creates the descriptor, so an empty list of pairs returns null.
    ApiDescrHandle d = nullptr;
    for (const auto &[name, value] : items)
        EXPECT_EQ(PRL_DescrAddAttr(&d, name, value), 1) << name;
    return d;
}

TEST_F(ApiQuery, TheEnginesUnderTheirOwnNamesAndALinkSortedByItsOwnAttribute)
{
    item("PARENT", "A");
    for (const char *child : {"ONE", "TWO", "THREE"})
        item(child, "A");
    // The find numbers run against both the insert order and the alphabet: TWO has 10, THREE 20
    // and ONE 30. A result in either of those orders would therefore fail the check.
    for (const auto &[child, find_no] : std::vector<std::pair<const char *, const char *>>{
             {"ONE", "30"}, {"TWO", "10"}, {"THREE", "20"}})
        exec(testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", std::to_string(++next_id_)},
                                                  {"DB_ZZ_ID", "1"},
                                                  {"PARENT_ITEM", "PARENT"},
                                                  {"PARENT_REVISION", "A"},
                                                  {"CHILD_ITEM", child},
                                                  {"FIND_NO", find_no}}));
    commit_all();
    select_fields({"ITEM_KEY", "REVISION"});
    ASSERT_EQ(DAPI_QueryQBD(set_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(rows().size(), 4u);
    PRL_QueryClose(&result_);
    condition("", "ITEM_KEY", "=", "NONE*");
    EXPECT_EQ(DAPI_QueryQBD(set_, ctl_, &result_), 5);
    EXPECT_EQ(result_, nullptr);
    // Takes the condition that matched nothing out again; left in place, it would also empty the
    // link query below.
    ASSERT_EQ(PRL_DelQBLCondArrElem(&conds_, 0), 1);
    ASSERT_EQ(Set_Slct_condAr(set_, conds_), 1);

    // The children, in the order of their link rows' find numbers.
    ASSERT_EQ(Set_Slct_tableAliasStr(set_, "C"), 1);
    QBLSelectSet *parent = item_set("P");
    QBLJoinSet *join_set = nullptr;
    ASSERT_EQ(DAPI_QueryBuildCommonJoinDescription(8, set_, parent, &join_set), 1) << join(api_codes());
    ApiDescrHandle link_fields = nullptr, sort = nullptr;
    // FIND_NO belongs to the link row, not to ITEM. Sorting by it works because the join set
    // selects it as a field of its own; the select set then names it as the sort field.
    ASSERT_EQ(PRL_DescrAddAttr(&link_fields, "FIND_NO", ""), 1);
    ASSERT_EQ(Set_Join_fieldsDescr(join_set, link_fields), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&sort, "FIND_NO", ""), 1);
    ASSERT_EQ(Set_Slct_sortFieldsMdscAr(set_, sort), 1);
    ASSERT_EQ(DAPI_QueryQBL(set_, join_set, parent, ctl_, &result_), 1) << join(api_codes());
    std::vector<std::string> keys;
    // Walks the rows in the order of the result, since rows() would sort the keys and hide what is
    // tested.
    for (ApiDescrHandle row = PRL_GoFirst(result_); row != nullptr; row = PRL_GoNext(result_)) {
        char key[64] = "";
        short need = 0;
        PRL_DescrGetAttr(row, "ITEM_KEY", key, sizeof key, &need);
        keys.push_back(sessiontest::trimmed(key));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"TWO", "THREE", "ONE"}));

    // Without the link's rows selected there is nothing of it to sort by.
    PRL_QueryClose(&result_);
    ASSERT_EQ(Set_Ctrl_not_link_flg(ctl_, 1), 1);
    EXPECT_EQ(DAPI_QueryQBL(set_, join_set, parent, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "E-0405-INVALID-SORT-FIELD"));
    // The join set is required: a null one is reported as a bad parameter.
    EXPECT_EQ(DAPI_QueryQBL(set_, nullptr, parent, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
    PRL_DescrFree(&sort);
    PRL_DescrFree(&link_fields);
    DAPI_QueryFreeJoinDescription(&join_set);
    PRL_FreeQBLSelectSet(&parent);
}

// Adds eleven items, K10 to K20, two link rows and an empty query structure to the base fixture.
// set() fills the structure part by part, PRL_QueryByCondition1 runs it, and column() reads one
// column of the result.
class ApiConditionQuery : public ApiQuery {
public:
    void SetUp() override
    {
        ApiQuery::SetUp();
        // The base SetUp may have returned early, which ends that call alone; without this check
        // the inserts would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 0; i < 11; ++i)
            item(("K" + std::to_string(10 + i)).c_str(), "A");
        // K10 becomes the parent of K11 and K12. The find number is the child's key without its
        // first letter, so K11 gets 11.
        for (const char *child : {"K11", "K12"})
            exec(testrows::insert_row("ITEM_PS_DEF",
                                      {{"ZZ_ID", std::to_string(++next_id_)},
                                       {"DB_ZZ_ID", "1"},
                                       {"PARENT_ITEM", "K10"},
                                       {"PARENT_REVISION", "A"},
                                       {"CHILD_ITEM", child},
                                       {"FIND_NO", child + 1}}));
        commit_all();
        ASSERT_EQ(PRL_CreateQueryStructure(&qs_), 1);
    }
    void TearDown() override
    {
        PRL_FreeQueryStructure(&qs_);
        ApiQuery::TearDown();
    }
    // Builds a descriptor, passes it to the setter and frees it at once, although the query runs
    // later; the structure therefore has to keep its own copy. A second call with the same setter
    // replaces the earlier value. Without an explicit structure, qs_ is filled.
    void set(int (*setter)(QueryStructure *, ApiDescrHandle),
             const std::vector<std::pair<const char *, const char *>> &items, QueryStructure *qs = nullptr)
    {
        ApiDescrHandle d = pairs(items);
        EXPECT_EQ(setter(qs != nullptr ? qs : qs_, d), 1);
        PRL_DescrFree(&d);
    }
    // The values of one column of the result, in order.
    std::vector<std::string> column(const char *name)
    {
        // Keeps the order and the duplicates of the result, unlike rows(), so it suits tests of
        // sorting and joins. A column is looked up by its label when the field was selected under
        // one.
        std::vector<std::string> out;
        int32_t n = 0;
        if (result_ == nullptr || PRL_QueryGetCount(result_, &n) != 1)
            return out;
        for (int32_t r = 0; r < n; ++r) {
            char buf[64] = "";
            short need = 0;
            EXPECT_EQ(PRL_DescrGetAttr(PRL_GoNum(result_, r), name, buf, sizeof buf, &need), 1) << name;
            out.push_back(sessiontest::trimmed(buf));
        }
        return out;
    }
    // A sub-query over the link rows (alias L) whose child is the outer
    // query's TRG; *arr receives its condition array (the caller frees both).
    QueryStructure *link_rows_of_trg(SelectConditionArray **arr)
    {
        QueryStructure *sub = nullptr;
        EXPECT_EQ(PRL_CreateQueryStructure(&sub), 1);
        set(PRL_SetQueryStructureTablesAliases, {{"L", "ITEM_PS_DEF"}}, sub);
        EXPECT_EQ(PRL_CreateSelectConditionArray(arr), 1);
        // A leading ~ marks the value as a column instead of text to compare with. TRG is not
        // among the tables of this sub-query, so it makes sense just inside a query that has that
        // alias.
        EXPECT_EQ(PRL_AddConditionElement(arr, 0, "", "L", "CHILD_ITEM", "=", "~TRG.ITEM_KEY"), 1);
        EXPECT_EQ(PRL_SetQueryStructureSelectConditions(sub, *arr), 1);
        return sub;
    }
    QueryStructure *qs_ = nullptr;
};

TEST_F(ApiConditionQuery, LabelsSortAndRowLimit)
{
    set(PRL_SetQueryStructureTablesAliases, {{"TRG", "ITEM"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", "KEY"}});
    set(PRL_SetQueryStructureOrderByFields, {{"TRG.REVISION", ""}});
    result_ = reinterpret_cast<ApiQueryHandle>(this);
    // A sort field must be one of the selected fields. REVISION exists in ITEM but is not selected
    // here, so the query is refused, and the made-up handle must be replaced by null.
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 3);
    EXPECT_EQ(result_, nullptr);
    EXPECT_TRUE(has(api_codes(), "E-0405-INVALID-SORT-FIELD"));

    set(PRL_SetQueryStructureOrderByFields, {{"TRG.ITEM_KEY", "DESC"}});
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << join(api_codes());
    const std::vector<std::string> keys = column("KEY");
    ASSERT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys.front(), "K20");
    EXPECT_EQ(keys.back(), "K10");

    PRL_QueryClose(&result_);
    // Eleven rows match, so a limit of ten cuts one off. The call still returns 1, with no sign in
    // the return value that rows are missing.
    Set_Ctrl_max_rows(ctl_, 10);
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(column("KEY").size(), 10u);
}

TEST_F(ApiConditionQuery, SubQueriesOuterLinksAndColumnComparisons)
{
    set(PRL_SetQueryStructureTablesAliases, {{"TRG", "ITEM"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", ""}});
    set(PRL_SetQueryStructureOrderByFields, {{"TRG.ITEM_KEY", ""}});
    SelectConditionArray *arr = nullptr;
    QueryStructure *sub = link_rows_of_trg(&arr);
    // The sub-query keeps those items for which a link row names them as child: K11 and K12 of the
    // eleven. It is not freed here, as the test frees the structure that received it.
    ASSERT_EQ(PRL_SetQueryStructureExistQuery(qs_, sub), 1);
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(column("ITEM_KEY"), (std::vector<std::string>{"K11", "K12"}));

    // A "~" value that is no column of the query is refused.
    PRL_QueryClose(&result_);
    // The single remaining condition cannot be deleted, so the array is freed and created anew to
    // get an empty one.
    ASSERT_EQ(PRL_DelConditionElement(&arr, 0), 3);
    PRL_FreeSelectConditionArray(&arr);
    ASSERT_EQ(PRL_CreateSelectConditionArray(&arr), 1);
    // The ~ promises a column, but the rest is not one. Such a value would go into the statement
    // as written and not as a bound value, so it has to be refused.
    ASSERT_EQ(PRL_AddConditionElement(&arr, 0, "", "TRG", "ITEM_KEY", "=", "~1 OR 1=1"), 1);
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(qs_, arr), 1);
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "S-0603-API-INVALID-VALUE"));
    PRL_FreeSelectConditionArray(&arr);
    // Passing null takes the conditions off the structure again.
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(qs_, nullptr), 1);

    // The parents' link rows, every item kept by the outer link.
    PRL_FreeQueryStructure(&qs_);
    ASSERT_EQ(PRL_CreateQueryStructure(&qs_), 1);
    set(PRL_SetQueryStructureTablesAliases, {{"TRG", "ITEM"}, {"L", "ITEM_PS_DEF"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", ""}, {"L.CHILD_ITEM", "CHILD"}});
    set(PRL_SetQueryStructureOrderByFields, {{"TRG.ITEM_KEY", ""}, {"L.CHILD_ITEM", ""}});
    set(PRL_SetQueryStructureLinks, {{"TRG.L", "1"}});
    // With the plain link, an item appears once for each link row it is the parent of. K10 has
    // two, the others none, so two rows come back.
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(column("CHILD"), (std::vector<std::string>{"K11", "K12"}));
    PRL_QueryClose(&result_);
    set(PRL_SetQueryStructureLinks, {{"TRG.L", "1*"}});
    // With the report switched on, buffer_text() in the next failure message can show the
    // statement.
    Set_Ctrl_sql_report_flg(ctl_, 1);
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << buffer_text();
    // The star makes the link an outer one: ten items without children appear once each and K10
    // appears twice, which gives 12.
    EXPECT_EQ(column("ITEM_KEY").size(), 12u);

    // Labels and aliases are names.
    PRL_QueryClose(&result_);
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", "K EY"}});
    // A label is written into the statement as a name, so one with a blank is refused, with the
    // same code as a bad table alias.
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "E-0125-COMM-WRONG_TABLE_ALIAS"));
    set(PRL_SetQueryStructureSelectFields, {{"TRG.NO_SUCH", ""}});
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "E-0125-COMM-WRONG_ATTR_NAME"));
    set(PRL_SetQueryStructureLinks, {{"TRG.X", "1"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", ""}});
    set(PRL_SetQueryStructureOrderByFields, {{"TRG.ITEM_KEY", ""}});
    // The link names X, which is no alias of this structure. Fields and order were put right
    // first, so the link is the one thing left to refuse.
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 3);
    EXPECT_TRUE(has(api_codes(), "S-0200-COMM-LinksMDsc"));
    EXPECT_EQ(result_, nullptr);
}

TEST_F(ApiConditionQuery, TypeWildcardsExpandInPlace)
{
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 7, 2, 'R', 'Released')");
    exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'STATUS', 8, 3, 'C', 'Released, under change')");
    exec("UPDATE ITEM SET STATUS = 7 WHERE ITEM_KEY = 'K15'");
    commit_all();
    UDTP_FreeAll();
    set(PRL_SetQueryStructureTablesAliases, {{"TRG", "ITEM"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", ""}});
    SelectConditionArray *arr = nullptr;
    ASSERT_EQ(PRL_CreateSelectConditionArray(&arr), 1);
    ASSERT_EQ(PRL_AddConditionElement(&arr, 0, "", "TRG", "ITEM_KEY", "=", "K1*"), 1);
    ASSERT_EQ(PRL_AddConditionElement(&arr, 1, "AND ", "TRG", "STATUS", "=", "Rel*"), 1);
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(qs_, arr), 1);
    Set_Ctrl_resolve_UDtp(ctl_, 2);
    ASSERT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 1) << join(api_codes());
    EXPECT_EQ(column("ITEM_KEY"), std::vector<std::string>{"K15"});
    // The expansion happens in the structure's own conditions: the two that were set have become
    // six once the type values are filled in.
    EXPECT_EQ(qs_->conds->count, 6);
    PRL_QueryClose(&result_);
    // Joined with AND, a pattern that matches no type value can be met by no row. The answer is 5
    // with a null result, and the query is not refused.
    ASSERT_EQ(PRL_AddConditionElement(&arr, 1, "AND ", "TRG", "STATUS", "=", "Nothing*"), 1);
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(qs_, arr), 1);
    EXPECT_EQ(PRL_QueryByCondition1(qs_, ctl_, &result_), 5) << join(api_codes());
    EXPECT_EQ(result_, nullptr);
    PRL_FreeSelectConditionArray(&arr);
}

TEST_F(ApiConditionQuery, TreeQueryWritesTheKeyFileWholeAndHandsBackTheRoots)
{
    // K10 -> K11, K12; K11 -> K13 -> K14.
    for (const auto &[parent, child] :
         std::vector<std::pair<const char *, const char *>>{{"K11", "K13"}, {"K13", "K14"}})
        exec(testrows::insert_row("ITEM_PS_DEF",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"PARENT_ITEM", parent},
                                   {"PARENT_REVISION", "A"},
                                   {"CHILD_ITEM", child},
                                   {"FIND_NO", "1"}}));
    commit_all();
    select_fields({"ITEM_KEY", "REVISION"});
    ASSERT_EQ(Set_Slct_tableAliasStr(set_, "P"), 1);
    // Restricts the parent set to K10, which makes it the single root. The tree then goes down
    // through the same parent-to-child link that joins the two sets.
    condition("", "ITEM_KEY", "=", "K10");
    QBLSelectSet *child = nullptr;
    ASSERT_EQ(PRL_CreateQBLSelectSet(&child), 1);
    ASSERT_EQ(Set_Slct_tableNameStr(child, "ITEM"), 1);
    ASSERT_EQ(Set_Slct_tableAliasStr(child, "C"), 1);
    QBLJoinSet *join_set = nullptr;
    ASSERT_EQ(PRL_BuildCommonJoinDescr(7, set_, child, &join_set), 1) << join(api_codes());

    const std::string dir = std::string(std::getenv("VPDM_WRK_DIR")) + "/tree";
    std::filesystem::create_directories(dir);
    // The key file XXX.txt is written to the current folder, so the test moves into a folder of
    // its own and remembers the way back. The check for leftover files relies on nothing else
    // being in there.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // A link planted under the key file's name is replaced, not written through.
    {
        std::ofstream victim("victim.txt");
        victim << "not the query's";
    }
    std::filesystem::create_symlink("victim.txt", "XXX.txt");
    struct Case {
        short levels;
        int32_t records; // root record and nodes
    } cases[] = {{1, 3}, {3, 5}};
    // One level gives K10 with K11 and K12, three records. Three levels add K13 below K11 and K14
    // below K13, five records. The result handle holds the root alone in both cases; the nodes go
    // to the file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levels);
        PRL_QueryClose(&result_);
        ASSERT_EQ(DAPI_QueryTree(set_, join_set, ctl_, c.levels, &result_), 1) << join(api_codes());
        EXPECT_EQ(rows(), std::vector<std::string>{"K10/A"});
        EXPECT_EQ(DCOM_TreeRecordCount(), c.records);
        EXPECT_GT(std::filesystem::file_size("XXX.txt"), 0u);
        // The key file must not be readable by other users.
        EXPECT_EQ(std::filesystem::status("XXX.txt").permissions() & std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
    }
    // Two processes running tree queries at once in the same folder: the key
    // file is always one whole tree.
    const auto whole = std::filesystem::file_size("XXX.txt");
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> env_text;
        for (char **e = environ; *e != nullptr; ++e)
            env_text.emplace_back(*e);
        env_text.push_back("VPDM_TREE_CHILD_DB=" + connect_text_);
        // The pointers refer to the strings in env_text, so that list has to be complete first:
        // adding to it later could move the strings. Both arrays end with a null pointer, as
        // posix_spawn expects.
        std::vector<char *> envp;
        for (std::string &e : env_text)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // Starts this same test program again. The link is resolved here, because in the new
        // process /proc/self would stand for that process.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=ApiTreeChild.*";
        char *argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        children.push_back(pid);
    }
    // Waiting is a separate loop, so both processes are started before the first wait and can
    // overlap.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(std::filesystem::file_size("XXX.txt"), whole);
    EXPECT_FALSE(std::filesystem::is_symlink("XXX.txt"));
    EXPECT_EQ(std::filesystem::file_size("victim.txt"), std::string("not the query's").size());
    int leftovers = 0;
    // Counts names other than the key file and the link's old target; a temporary file left by a
    // run would show up here.
    for (const auto &e : std::filesystem::directory_iterator("."))
        leftovers += e.path().filename() != "XXX.txt" && e.path().filename() != "victim.txt";
    EXPECT_EQ(leftovers, 0);
    std::filesystem::current_path(before);
    PRL_FreeQBLJoinSet(&join_set);
    PRL_FreeQBLSelectSet(&child);
}

// Run by the tree query test in two processes at once (skipped otherwise):
// tree queries of K10 to 3 levels, again and again, into the current folder.
TEST(ApiTreeChild, RunsTreeQueries)
{
    const char *db = std::getenv("VPDM_TREE_CHILD_DB");
    if (db == nullptr)
        GTEST_SKIP() << "started by the tree query test only";
    setenv("VPDM_HEADLESS", "1", 1);
    // This is a plain test without a fixture, so it connects, logs in and builds its sets itself.
    // They must match those of the tree test, which compares the file size with its own run.
    ASSERT_EQ(PRL_Connect(db, "tests"), RC_OK);
    ASSERT_EQ(PRL_Login("VPDM_GATEWAY", apitest::kGatewayPassword, nullptr), RC_OK);
    QBLSelectSet *set = nullptr, *child = nullptr;
    QBLControlSet *ctl = nullptr;
    QBLCondArr *conds = nullptr;
    ApiDescrHandle fields = nullptr;
    ASSERT_EQ(PRL_CreateQBLSelectSet(&set), 1);
    ASSERT_EQ(PRL_CreateQBLSelectSet(&child), 1);
    ASSERT_EQ(PRL_CloneQBLDfltControlSet(&ctl), 1);
    Set_Slct_tableNameStr(set, "ITEM");
    Set_Slct_tableAliasStr(set, "P");
    Set_Slct_tableNameStr(child, "ITEM");
    Set_Slct_tableAliasStr(child, "C");
    PRL_DescrAddAttr(&fields, "ITEM_KEY", "");
    PRL_DescrAddAttr(&fields, "REVISION", "");
    Set_Slct_fieldsMdscAr(set, fields);
    PRL_CreateQBLCondArr(&conds);
    PRL_AddQBLCondArrElem(&conds, 0, "", "ITEM_KEY", "=", "K10");
    Set_Slct_condAr(set, conds);
    QBLJoinSet *join_set = nullptr;
    ASSERT_EQ(PRL_BuildCommonJoinDescr(7, set, child, &join_set), 1);
    // Twenty runs make it likely that the two processes replace the key file at nearly the same
    // time, which a single run would seldom do.
    for (int i = 0; i < 20; ++i) {
        ApiQueryHandle roots = nullptr;
        ASSERT_EQ(DAPI_QueryTree(set, join_set, ctl, 3, &roots), 1);
        PRL_QueryClose(&roots);
    }
    PRL_FreeQBLJoinSet(&join_set);
    PRL_FreeQBLCondArr(&conds);
    PRL_DescrFree(&fields);
    PRL_FreeQBLSelectSet(&set);
    PRL_FreeQBLSelectSet(&child);
    PRL_FreeQBLControlSet(&ctl);
    PRL_Disconnect();
}

TEST_F(ApiConditionQuery, ASubQueryHandsOutItsStatementAndTheFirstFormDoesNothing)
{
    SelectConditionArray *arr = nullptr;
    QueryStructure *sub = link_rows_of_trg(&arr);
    // Describes the tables of the surrounding query, so that TRG, which the sub-query does not
    // have itself, can be resolved.
    ApiDescrHandle outer = pairs({{"TRG", "ITEM"}});
    char *text = nullptr;
    // With a text pointer and no result handle, the call hands out the statement. The caller
    // copies it and releases it with PRL_FreePrlStr.
    ASSERT_EQ(DAPI_QueryByCondition(sub, ctl_, outer, nullptr, &text), 1) << join(api_codes());
    ASSERT_NE(text, nullptr);
    const std::string statement = text;
    PRL_FreePrlStr(&text);
    // rfind with position 0 can match at the very start only, so this tests the beginning of the
    // statement.
    EXPECT_EQ(statement.rfind("SELECT 1 ", 0), 0u) << statement;
    EXPECT_NE(statement.find("ITEM_PS_DEF L"), std::string::npos) << statement;
    EXPECT_NE(statement.find("TRG.ITEM_KEY"), std::string::npos) << statement;

    // A value the statement would have to bind cannot travel in a text.
    ASSERT_EQ(PRL_AddConditionElement(&arr, 1, "AND ", "L", "FIND_NO", "=", "10"), 1);
    ASSERT_EQ(PRL_SetQueryStructureSelectConditions(sub, arr), 1);
    EXPECT_EQ(DAPI_QueryByCondition(sub, ctl_, outer, nullptr, &text), 3);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(has(api_codes(), "S-0249-COMM-PROGRAM_ERROR"));

    // At the top, the same as the three-argument form.
    set(PRL_SetQueryStructureTablesAliases, {{"TRG", "ITEM"}});
    set(PRL_SetQueryStructureSelectFields, {{"TRG.ITEM_KEY", ""}});
    ASSERT_EQ(DAPI_QueryByCondition(qs_, ctl_, nullptr, &result_, nullptr), 1) << join(api_codes());
    EXPECT_EQ(column("ITEM_KEY").size(), 11u);
    // With neither a result handle nor a text pointer there is nowhere to put an answer, and the
    // call is refused.
    EXPECT_EQ(DAPI_QueryByCondition(qs_, ctl_, nullptr, nullptr, nullptr), 3);
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
    // This form returns 1 and leaves no code even when all seven arguments are null, so its return
    // value says nothing about a query having run.
    EXPECT_EQ(PRL_QueryByCondition(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(api_codes().empty());
    PRL_DescrFree(&outer);
    PRL_FreeSelectConditionArray(&arr);
    // This sub-query was not attached to another structure, so the test has to free it itself.
    PRL_FreeQueryStructure(&sub);
}

} // namespace
