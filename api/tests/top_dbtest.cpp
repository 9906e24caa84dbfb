// top_dbtest.cpp - the mass-change exports on stored structures: rules
// stored with their objects, affected parents and position keys, read back,
// changed, reordered and deleted; a change performed through the library;
// and the refusals that store nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/prl_session.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace mbctest;

using Values = std::vector<std::pair<std::string, std::string>>;

// Drives the mass-change calls on stored structures and checks the rows they leave in the rule,
// object and key tables. A test fills parents_ with the affected parents, builds a rule with
// rule_of and stores it with insert, which keeps the rule the library hands back in stored_. That
// descriptor can be passed on to an update or a delete. tables() gives a snapshot for proving that
// a refused call changed nothing, and codes() reads and empties the messages, so it is called
// after each step whose messages matter.
class TopApi : public MbcDb {
protected:
    // P/A has Y at find numbers 10 and 20 and Z at 30; Q/A has Y at 10.
    // Change C has rules at positions 1, 2 and 5 (orders 1, 2, 5) and a
    // logical object of Y/A.
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item("P");
        item("Q");
        for (const char *k : {"Y", "Z", "X"})
            item(k);
        ps("P", "Y", "10", 1);
        ps("P", "Y", "20", 3);
        ps("P", "Z", "30", 1);
        ps("Q", "Y", "10", 1);
        change("C");
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        // The gap after position 2 matters: a new rule gets position, order and id 6, one above
        // the highest, where counting the three rules would give 4.
        for (const auto &[pos, order] : std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", 2}, {"5", 5}})
            rule("C", {pos, order, 1, 0, 1, {{"OBJ-Y", 1, 0}}, {}});
        commit();
        // The session is marked connected and logged in by hand, because the library calls expect
        // a session and no login is made here.
        settings_get()->db_connected = 1;
        prl_sess_set_logged_in(1);
        // Drops the messages left by the setup, so that each test starts with an empty list.
        codes();
    }
    void TearDown() override
    {
        // The handles are closed before the session ends, and the base fixture goes last.
        for (ApiQueryHandle *h : {&parents_, &result_})
            PRL_QueryClose(h);
        if (stored_ != nullptr)
            PRL_DescrFree(&stored_);
        apitest::end_session();
        MbcDb::TearDown();
    }
    // The first added attribute creates the descriptor, as d starts out null. The caller owns it
    // and has to free it.
    static ApiDescrHandle descr(const Values &values)
    {
        ApiDescrHandle d = nullptr;
        for (const auto &[n, v] : values)
            EXPECT_EQ(PRL_DescrAddAttr(&d, n.c_str(), v.c_str()), 1) << n;
        return d;
    }
    // The affected parents as rows of a result.
    void parents(const std::vector<Values> &rows)
    {
        // Each call replaces the former list. The first added row creates the result, and every
        // row's descriptor can be freed once it has been added.
        PRL_QueryClose(&parents_);
        for (const Values &r : rows) {
            ApiDescrHandle d = descr(r);
            ASSERT_EQ(PRL_QueryAddRow(&parents_, d), 1);
            PRL_DescrFree(&d);
        }
    }
    // Holds exactly the six values a rule cannot do without; leaving out any one of them gets the
    // rule refused. Action "2" also needs a replacing object, which the caller adds.
    static Values rule_of(const std::string &key, const std::string &action = "1")
    {
        return {{"MBC_ID", "C"},        {"ACTION_TYPE", action}, {"OPERATOR_TYPE", "0"},
                {"RULE_CLASS", "ITEM"}, {"ITEM_KEY", key},       {"REVISION", "A"}};
    }
    Rc insert(const Values &rule, short mode = 1)
    {
        ApiDescrHandle d = descr(rule);
        // The rule handed out by an earlier insert is freed first, as the call below writes a new
        // one into the same member.
        if (stored_ != nullptr)
            PRL_DescrFree(&stored_);
        const int rc = PRL_TOP_InsertRule(d, parents_, &stored_, mode);
        PRL_DescrFree(&d);
        // Turns the library's number into the internal code, so that 1 compares as RC_OK and 3 as
        // RC_FAILED.
        return rc_from_number(rc);
    }
    std::string got(ApiDescrHandle d, const char *name)
    {
        char buf[128] = {};
        short needed = 0;
        EXPECT_EQ(PRL_DescrGetAttr(d, name, buf, sizeof buf, &needed), 1) << name;
        std::string s = buf;
        // Cuts trailing blanks. For an empty or all-blank value the search gives npos, and npos +
        // 1 is 0, so the whole text is erased.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Puts the rows of all queries into one list. Every query has a fixed order, so two snapshots
    // are equal when the selected columns are. The ITEM rows are included for their MBC_ID, the
    // mark a change leaves on its affected parents.
    std::vector<std::string> tables()
    {
        std::vector<std::string> all;
        for (const char *t :
             {"SELECT MBC_ID, POSITION_NUMBER, RULE_ID, RULE_ORDER_NO FROM MBC_RULES ORDER BY 2",
              "SELECT POSITION_NUMBER, OBJECT_ID, REPLACEMENT, OBJ_NEW_OLD FROM MBC_RULES_OBJS ORDER BY "
              "1, 2",
              "SELECT POSITION_NUMBER, OBJECT_ID FROM RULE_AFFC_OBJS ORDER BY 1, 2",
              "SELECT OBJECT_CLASS, OBJECT_ID FROM MBC_OBJECTS ORDER BY 2",
              "SELECT OBJECT_ID, CLASS_KEY, ORDER_NO FROM OBJECTS_KEYS ORDER BY 1, 3",
              "SELECT ITEM_KEY, MBC_ID FROM ITEM ORDER BY 1"})
            for (const std::string &r : query(t))
                all.push_back(r);
        return all;
    }
    // Gives the first affected object of the rule at this position, or an empty string when there
    // is none. The query has no order, so use it only for rules with a single parent.
    std::string affected_id(const char *pos)
    {
        auto r = query(std::string("SELECT OBJECT_ID FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '") + pos + "'");
        return r.empty() ? "" : r.front();
    }
    // The list passed to the library as affected parents; the order test also uses it for a list
    // of rules.
    ApiQueryHandle parents_ = nullptr;
    ApiQueryHandle result_ = nullptr;
    ApiDescrHandle stored_ = nullptr;
};

TEST_F(TopApi, InsertRuleFillsDefaultsAndFileFindNumbersInTheirBand)
{
    // Three rows for the same parent make one affected object with three position keys.
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "10"}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "20"}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "30"}}});
    Values r = rule_of("Y");
    // The link type and reference class given here do not survive: the stored row has 101 and
    // ALTR_LCL_DEF instead of 7 and REF_DES_DEF.
    r.push_back({"RULE_LINK_TYPE", "7"});
    r.push_back({"REFERENCE_CLASS", "REF_DES_DEF"});
    ASSERT_EQ(insert(r), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT POSITION_NUMBER, RULE_ORDER_NO, RULE_ID, RULE_LINK_TYPE, REFERENCE_CLASS, RULE_ON_REFS, "
                    "RULE_STATUS FROM MBC_RULES WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"6|6|6|101|ALTR_LCL_DEF|0|1"}));
    // The change's logical object of Y is reused: still one for Y.
    EXPECT_EQ(query("SELECT OBJECT_ID FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"OBJ-Y"}));
    const std::string p = affected_id("6");
    ASSERT_FALSE(p.empty());
    // Orders 1 and 2 hold the object's own key and revision. Find numbers start at 1000, so they
    // cannot be taken for key parts.
    EXPECT_EQ(query("SELECT CLASS_KEY, ORDER_NO FROM OBJECTS_KEYS WHERE OBJECT_ID = '" + p + "' ORDER BY ORDER_NO"),
              (std::vector<std::string>{"P|1", "A|2", "10|1000", "20|1001", "30|1002"}));
    // The affected parent is marked with the change that now holds it.
    EXPECT_EQ(query("SELECT MBC_ID FROM ITEM WHERE ITEM_KEY = 'P'"), (std::vector<std::string>{"C"}));
    EXPECT_EQ(got(stored_, "ITEM_KEY"), "Y");
    EXPECT_EQ(got(stored_, "RULE_ID"), "6");
}

TEST_F(TopApi, FindNumbersAndDesignationKeysOfOneCallKeepTheirOwnBands)
{
    // Every row has both columns, since the rows of one result share their names; an empty value
    // means the row names no such position.
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "10"}, {"DESIGNATION_KEY", ""}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", ""}, {"DESIGNATION_KEY", "R1"}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "20"}, {"DESIGNATION_KEY", ""}},
             {{"ITEM_KEY", "Q"}, {"REVISION", "A"}, {"FIND_NO", ""}, {"DESIGNATION_KEY", "R2"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK) << ::testing::PrintToString(codes());
    // Find numbers count from 1000 and designation keys from 2000. Each count runs through the
    // whole call and not per parent, so Q's R2 follows P's R1 at 2001.
    EXPECT_EQ(query("SELECT CLASS_KEY, ORDER_NO FROM OBJECTS_KEYS WHERE ORDER_NO >= 1000 ORDER BY ORDER_NO"),
              (std::vector<std::string>{"10|1000", "20|1001", "R1|2000", "R2|2001"}));
    // Four rows, but only P and Q as parents.
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS"), (std::vector<std::string>{"2"}));
}

TEST_F(TopApi, AParentNamedAgainAfterAnotherKeepsItsOneAffectedObject)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "10"}},
             {{"ITEM_KEY", "Q"}, {"REVISION", "A"}, {"FIND_NO", "10"}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "20"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"2"}));
    // Finds a parent's object by its key at order 1, because the object id is made by the library
    // and not known here.
    const auto keys_of = [&](const char *parent) {
        return query(std::string("SELECT CLASS_KEY, ORDER_NO FROM OBJECTS_KEYS WHERE OBJECT_ID IN (SELECT OBJECT_ID "
                                 "FROM OBJECTS_KEYS WHERE ORDER_NO = 1 AND CLASS_KEY = '") +
                     parent + "') ORDER BY ORDER_NO");
    };
    // Positions are numbered by row across all parents: P's 10 gets 1000, Q's 10 gets 1001 and P's
    // 20, coming last, gets 1002. P's second row adds to its first object instead of making
    // another.
    EXPECT_EQ(keys_of("P"), (std::vector<std::string>{"P|1", "A|2", "10|1000", "20|1002"}));
    EXPECT_EQ(keys_of("Q"), (std::vector<std::string>{"Q|1", "A|2", "10|1001"}));
}

// Parents named in every way a row may name them, each rule stored, then
// stored again by an update and deleted: the affected objects, their keys,
// the marks, the handed-out rule and the messages; a call with a parent that
// is not stored (wherever it comes) stores nothing and says nothing.
TEST_F(TopApi, ARulesParentsAreStoredOnceEachAndAMissingOneStoresNothing)
{
    using Row = Values;
    // These rows name a parent by its own key alone, so no position keys are stored for them.
    const Row p{{"ITEM_KEY", "P"}, {"REVISION", "A"}}, q{{"ITEM_KEY", "Q"}, {"REVISION", "A"}};
    // Rows of part-list links (the rows of one result share their names).
    const auto link = [](const char *parent, const char *find_no) {
        return Row{{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "Y"}, {"FIND_NO", find_no}};
    };
    const Row missing{{"ITEM_KEY", "NOPE"}, {"REVISION", "A"}}, other_rev{{"ITEM_KEY", "P"}, {"REVISION", "B"}};
    const struct {
        const char *what;
        std::vector<Row> rows;
        // The affected parents' keys (ORDER_NO 1, 2 and positions) in their
        // stored order; empty: refused with 3.
        std::vector<std::string> keys;
    } cases[] = {
        {"one", {p}, {"P|1", "A|2"}},
        {"two", {p, q}, {"P|1", "A|2", "Q|1", "A|2"}},
        {"twice in a row", {p, p}, {"P|1", "A|2"}},
        {"again after another", {p, q, p}, {"P|1", "A|2", "Q|1", "A|2"}},
        {"part-list link rows", {link("P", "10"), link("Q", "10")}, {"P|1", "A|2", "10|1000", "Q|1", "A|2", "10|1001"}},
        {"link rows of one parent", {link("P", "10"), link("P", "20")}, {"P|1", "A|2", "10|1000", "20|1001"}},
        {"a link row's parent missing", {link("P", "10"), link("NOPE", "10")}, {}},
        {"missing first", {missing, p, q}, {}},
        {"missing in the middle", {p, missing, q}, {}},
        {"missing last", {p, q, missing}, {}},
        {"another revision", {q, other_rev}, {}},
    };
    // Sorted by object id first, so the expected lists also show that the parents' objects are
    // stored in the order in which the parents were first named.
    const auto affected_keys = [&] {
        return query("SELECT K.CLASS_KEY, K.ORDER_NO FROM RULE_AFFC_OBJS A, OBJECTS_KEYS K WHERE A.POSITION_NUMBER = "
                     "'6' AND K.OBJECT_ID = A.OBJECT_ID ORDER BY A.OBJECT_ID, K.ORDER_NO");
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, because the marks on P and Q stay behind from the cases
        // before.
        const auto before = tables();
        parents(c.rows);
        const Rc rc = insert(rule_of("Y"));
        // Read straight after the insert, before the checks below make calls that could add
        // messages of their own.
        const std::vector<std::string> said = codes();
        if (c.keys.empty()) {
            EXPECT_EQ(rc, RC_FAILED);
            // A parent that is not stored is refused silently, unlike a rule object that is not
            // stored, which has a code.
            EXPECT_EQ(said, std::vector<std::string>{});
            EXPECT_EQ(tables(), before);
            continue;
        }
        ASSERT_EQ(rc, RC_OK) << ::testing::PrintToString(said);
        EXPECT_EQ(said, std::vector<std::string>{});
        EXPECT_EQ(affected_keys(), c.keys);
        EXPECT_EQ(got(stored_, "RULE_ID"), "6");
        EXPECT_EQ(got(stored_, "ITEM_KEY"), "Y");
        // The change's logical object of Y is the rule's.
        EXPECT_EQ(query("SELECT OBJECT_ID FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6'"),
                  (std::vector<std::string>{"OBJ-Y"}));
        EXPECT_EQ(query("SELECT MBC_ID FROM ITEM WHERE ITEM_KEY = 'P'"), (std::vector<std::string>{"C"}));
        // Stored again by an update: the same parents and keys.
        ApiDescrHandle again = nullptr;
        // The handed-out rule is valid input as it stands. The update must keep id 6 and neither
        // double nor lose the parents.
        ASSERT_EQ(PRL_TOP_UpdateRule(stored_, parents_, &again, 1), 1) << ::testing::PrintToString(codes());
        EXPECT_EQ(got(again, "RULE_ID"), "6");
        PRL_DescrFree(&again);
        EXPECT_EQ(affected_keys(), c.keys);
        ASSERT_EQ(PRL_TOP_DeleteRule(stored_, 1), 1) << ::testing::PrintToString(codes());
        EXPECT_EQ(codes(), std::vector<std::string>{});
        // Only the marks stay (the change keeps other rules).
        std::vector<std::string> now = tables(), was = before;
        // Comparing from position 0 tests for a prefix. The ITEM rows of P and Q are taken out of
        // both snapshots because their marks may differ; everything else must be as before the
        // case.
        std::erase_if(now, [](const std::string &r) { return r.rfind("P|", 0) == 0 || r.rfind("Q|", 0) == 0; });
        std::erase_if(was, [](const std::string &r) { return r.rfind("P|", 0) == 0 || r.rfind("Q|", 0) == 0; });
        EXPECT_EQ(now, was);
    }
}

// A parent's existence is asked anew on every call: between calls of the
// same rule one parent is removed, then added and rolled back, then stored
// again and the call made by another user; each call stores the rule with
// all its parents or, for a parent not stored, nothing and says nothing.
TEST_F(TopApi, EachCallFindsTheParentsAsTheyAreThen)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}, {{"ITEM_KEY", "X"}, {"REVISION", "A"}}});
    // Deleting the rule again frees position 6, so the lambda can run several times with the same
    // numbers. An ASSERT inside it leaves only the lambda, not the test.
    const auto stored_then_deleted = [&] {
        ASSERT_EQ(insert(rule_of("Y")), RC_OK) << ::testing::PrintToString(codes());
        EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"),
                  (std::vector<std::string>{"2"}));
        ASSERT_EQ(PRL_TOP_DeleteRule(stored_, 1), 1) << ::testing::PrintToString(codes());
        EXPECT_EQ(codes(), std::vector<std::string>{});
    };
    const auto refused = [&] {
        const auto before = tables();
        EXPECT_EQ(insert(rule_of("Y")), RC_FAILED);
        EXPECT_EQ(codes(), std::vector<std::string>{});
        EXPECT_EQ(tables(), before);
    };
    stored_then_deleted();
    // X was found by the call just before, so an answer remembered from then would wrongly accept
    // it now.
    exec("DELETE FROM ITEM WHERE ITEM_KEY = 'X'");
    commit();
    refused();
    // The transaction state is set by hand and the row goes in through a direct statement. The
    // rollback then takes X away again, and the next call must not find it.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate(row("ITEM", {{"ZZ_ID", next_id()},
                                                  {"DB_ZZ_ID", "1"},
                                                  {"ITEM_KEY", "X"},
                                                  {"REVISION", "A"},
                                                  {"STATUS", "7"},
                                                  {"PROJECT_ID", "P1"}})
                                         .c_str()),
              0);
    EXPECT_EQ(trans_rollback(), RC_OK);
    refused();
    // Now X is stored for good, and the refusals before must not be remembered either.
    item("X");
    commit();
    stored_then_deleted();
    // The user changes within the same process, so nothing kept for the former user may get in the
    // way.
    as_user("bob");
    stored_then_deleted();
}

TEST_F(TopApi, MoreFindNumbersThanTheirBandHoldsAreRefusedAndNothingIsStored)
{
    std::vector<Values> rows;
    // The band runs from 1000 to 1999 and holds 1000 numbers. The 1001st, find number 1010, would
    // get 2000, the first order of the designation keys.
    for (int i = 0; i < 1001; ++i)
        rows.push_back({{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", std::to_string(10 + i)}});
    parents(rows);
    const auto before = tables();
    EXPECT_EQ(insert(rule_of("Y")), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-6018-TOP-TOO_MANY_POSITIONS"}));
    EXPECT_EQ(tables(), before);
}

// Each case starts from a good rule and changes one thing, so the code can come from that alone.
// All cases share one snapshot, as none of them may store anything.
TEST_F(TopApi, BadRuleDescriptorsAreRefusedWithTheirCodeAndStoreNothing)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    const auto before = tables();
    struct Case {
        const char *drop;
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> codes;
    };
    // The 31-character id is too long for its column. Action 2 without a replacement lacks a
    // parameter, and with one that is neither stored nor announced as new it is refused like an
    // unknown rule object.
    const std::vector<Case> cases = {
        {"MBC_ID", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"ACTION_TYPE", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"OPERATOR_TYPE", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"RULE_CLASS", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"REVISION", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"ITEM_KEY", {}, {"S-0411-TRANS-MNDT_FLD_IS_EMPTY"}},
        {"", {{"ITEM_KEY", "NOPE"}}, {"E-6016-TOP-OBJECT_NOT_EXIST"}},
        {"", {{"RULE_ID", std::string(31, 'R')}}, {"S-0218-COMM-TOO_LONG_STRING"}},
        {"", {{"ACTION_TYPE", "2"}}, {"E-5004-MBC-RULE_PARAM_MISSING"}},
        {"",
         {{"ACTION_TYPE", "2"}, {"REPLACEMENT_ID", "NEW"}, {"REPLACEMENT_REVISION", "A"}},
         {"E-6016-TOP-OBJECT_NOT_EXIST"}},
    };
    for (const Case &c : cases) {
        Values r;
        // An empty drop matches no attribute name, so such cases keep the whole rule.
        for (auto &v : rule_of("Y"))
            if (v.first != c.drop)
                r.push_back(v);
        for (const auto &[n, v] : c.set) {
            const std::string &name = n; // clang 14 does not capture structured bindings
            // A value already in the rule is replaced in place; adding it again would name the
            // attribute twice.
            auto at = std::find_if(r.begin(), r.end(), [&](auto &x) { return x.first == name; });
            if (at != r.end())
                at->second = v;
            else
                r.push_back({n, v});
        }
        EXPECT_EQ(insert(r), RC_FAILED) << c.drop << " " << ::testing::PrintToString(c.set);
        EXPECT_EQ(codes(), c.codes) << c.drop;
        EXPECT_EQ(tables(), before) << c.drop;
    }
    // No parents at all, and no descriptor.
    PRL_QueryClose(&parents_);
    EXPECT_EQ(insert(rule_of("Y")), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-6017-TOP-AFO_NOT_FOUND"}));
    // The null rule is reported and not the parents, which are still null here too.
    EXPECT_EQ(PRL_TOP_InsertRule(nullptr, parents_, &stored_, 1), 3);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0208-COMM-INVPARAM"}));
    EXPECT_EQ(tables(), before);
}

TEST_F(TopApi, AReplaceRuleWithANewReplacingObjectIsReadBackAndTakenBackUnchanged)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}, {{"ITEM_KEY", "Q"}, {"REVISION", "A"}}});
    Values r = rule_of("Y", "2");
    r.push_back({"REPLACEMENT_ID", "NEWY"});
    r.push_back({"REPLACEMENT_REVISION", "A"});
    // Announces NEWY as an object yet to be made. Without this value the rule would be refused, as
    // no such item is stored.
    r.push_back({"REPLACEMENT_NEW_OLD", "1"});
    ASSERT_EQ(insert(r), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(got(stored_, "REPLACEMENT_ID"), "NEWY");
    // The rule has two objects: its own Y with REPLACEMENT 0 and the replacing NEWY with 1, stored
    // with 1 and 2 as OBJ_NEW_OLD.
    EXPECT_EQ(query("SELECT REPLACEMENT, OBJ_NEW_OLD FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '6' ORDER BY 1"),
              (std::vector<std::string>{"0|1", "1|2"}));
    ApiDescrHandle c = descr({{"MBC_ID", "C"}});
    ASSERT_EQ(PRL_TOP_GetTopRules(c, &result_), 1);
    PRL_DescrFree(&c);
    int32_t n = 0;
    ASSERT_EQ(PRL_QueryGetCount(result_, &n), 1);
    // Three rules from SetUp and the one just stored.
    ASSERT_EQ(n, 4);
    // Every row carries the replacing object's columns, empty when none.
    ApiDescrHandle first = PRL_GoFirst(result_);
    EXPECT_EQ(got(first, "REPLACEMENT_ID"), "");
    ApiDescrHandle last = PRL_GoLast(result_);
    EXPECT_EQ(got(last, "RULE_ID"), "6");
    // Covers the rule's columns, so a value lost or defaulted between reading and writing back
    // would show.
    const std::string columns =
        "SELECT MBC_ID, POSITION_NUMBER, RULE_LINK_TYPE, RULE_ID, RULE_DESCRIPT, RULE_ORDER_NO, "
        "RULE_EFF_FROM, RULE_EFF_TO, RULE_CLASS, ACTION_TYPE, OPERATOR_TYPE, RULE_ON_REFS, "
        "OBJ_SIGN, QUANTITY, RULE_STATUS, REFERENCE_CLASS, TRG_OF_LINK FROM MBC_RULES ORDER BY 2";
    const auto rules_before = query(columns);
    // OBJECT_ID is left out: the objects' roles must stay the same, while their ids are not
    // compared.
    const auto objects_before =
        query("SELECT POSITION_NUMBER, REPLACEMENT, OBJ_NEW_OLD FROM MBC_RULES_OBJS ORDER BY 1, 2");
    ApiDescrHandle again = nullptr;
    // The row that was read goes back unchanged as the update's input.
    ASSERT_EQ(PRL_TOP_UpdateRule(last, parents_, &again, 1), 1) << ::testing::PrintToString(codes());
    PRL_DescrFree(&again);
    EXPECT_EQ(query(columns), rules_before);
    EXPECT_EQ(query("SELECT POSITION_NUMBER, REPLACEMENT, OBJ_NEW_OLD FROM MBC_RULES_OBJS ORDER BY 1, 2"),
              objects_before);
    EXPECT_EQ(query("SELECT COUNT(*) FROM RULE_AFFC_OBJS WHERE POSITION_NUMBER = '6'"),
              (std::vector<std::string>{"2"}));
}

TEST_F(TopApi, AnUpdateWhoseInsertFailsKeepsTheOldRule)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK);
    const auto before = tables();
    // Names the existing rule 6 but an item that is not stored. The old rule must survive whole,
    // with its objects, keys and parents. The null in place of the handed-out rule is accepted.
    ApiDescrHandle d = descr({{"MBC_ID", "C"},
                              {"RULE_ID", "6"},
                              {"ACTION_TYPE", "1"},
                              {"OPERATOR_TYPE", "0"},
                              {"RULE_CLASS", "ITEM"},
                              {"ITEM_KEY", "NOPE"},
                              {"REVISION", "A"}});
    EXPECT_EQ(PRL_TOP_UpdateRule(d, parents_, nullptr, 1), 3);
    PRL_DescrFree(&d);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-6016-TOP-OBJECT_NOT_EXIST"}));
    EXPECT_EQ(tables(), before);
}

TEST_F(TopApi, DeletingRulesKeepsSharedObjectsAndTheLastClearsTheMarks)
{
    // The rules' objects go before the rules they belong to. With no rules left, numbering starts
    // at 1, so the two inserts below get ids 1 and 2, while OBJ-Y stays and is used by both.
    wipe("MBC_RULES_OBJS");
    wipe("MBC_RULES");
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK) << ::testing::PrintToString(codes());
    parents({{{"ITEM_KEY", "Q"}, {"REVISION", "A"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK);
    EXPECT_EQ(query("SELECT ITEM_KEY, MBC_ID FROM ITEM WHERE ITEM_KEY IN ('P', 'Q') ORDER BY 1"),
              (std::vector<std::string>{"P|C", "Q|C"}));
    // Read now, to check after the first delete that Q's object was not touched.
    const std::string q = affected_id("2");
    ApiDescrHandle one = descr({{"MBC_ID", "C"}, {"RULE_ID", "1"}});
    ASSERT_EQ(PRL_TOP_DeleteRule(one, 1), 1) << ::testing::PrintToString(codes());
    PRL_DescrFree(&one);
    // Y's logical object is still rule 2's; Q's is untouched; P's went.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS WHERE OBJECT_ID = 'OBJ-Y'"), (std::vector<std::string>{"1"}));
    // There were three objects: OBJ-Y and the affected objects of P and Q. Deleting rule 1 takes
    // only P's.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM OBJECTS_KEYS WHERE OBJECT_ID = '" + q + "'"),
              (std::vector<std::string>{"2"}));
    ApiDescrHandle two = descr({{"MBC_ID", "C"}, {"RULE_ID", "2"}});
    ASSERT_EQ(PRL_TOP_DeleteRule(two, 1), 1);
    EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'Q' AND MBC_ID = 'C'"),
              (std::vector<std::string>{"0"}));
    // No rule uses OBJ-Y any more, so it goes with the last rule, and the keys go with their
    // objects.
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_OBJECTS"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM OBJECTS_KEYS"), (std::vector<std::string>{"0"}));
    // The rule no longer exists, so a second delete answers 5.
    EXPECT_EQ(PRL_TOP_DeleteRule(two, 1), 5);
    PRL_DescrFree(&two);
}

TEST_F(TopApi, DeletingAnAffectedObjectLeavesARulesOwnObject)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK);
    // Rule 7 names P as its object (reusing no affected parent's logical object).
    parents({{{"ITEM_KEY", "Q"}, {"REVISION", "A"}}});
    // P now has two roles in the change: affected parent of rule 6 and object of rule 7. The
    // delete below may end only the first.
    ASSERT_EQ(insert(rule_of("P")), RC_OK);
    ApiDescrHandle p = descr({{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"MBC_ID", "C"}});
    // The descriptor names the real item and the change, not a rule, and the affected object is
    // removed from rule 6 without rule 6 being named.
    ASSERT_EQ(PRL_TOP_DeleteAffectedObject("ITEM", p, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(affected_id("6"), "");
    EXPECT_EQ(query("SELECT COUNT(*) FROM MBC_RULES_OBJS WHERE POSITION_NUMBER = '7'"),
              (std::vector<std::string>{"1"}));
    ApiDescrHandle rule7 = descr({{"MBC_ID", "C"}, {"RULE_ID", "7"}});
    ApiDescrHandle read = nullptr;
    ASSERT_EQ(PRL_TOP_GetRuleObjects(rule7, &read), 1);
    EXPECT_EQ(got(read, "ITEM_KEY"), "P");
    PRL_DescrFree(&read);
    PRL_DescrFree(&rule7);
    // The mark belongs to the affected role, so it goes although rule 7 still names P.
    EXPECT_EQ(query("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'P' AND MBC_ID = 'C'"),
              (std::vector<std::string>{"0"}));
    // Not (any longer) an affected object of the change.
    EXPECT_EQ(PRL_TOP_DeleteAffectedObject("ITEM", p, 1), 3);
    PRL_DescrFree(&p);
}

TEST_F(TopApi, AffectedObjectsOfARuleAndOfAChange)
{
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "10"}},
             {{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"FIND_NO", "20"}},
             {{"ITEM_KEY", "Q"}, {"REVISION", "A"}, {"FIND_NO", "10"}}});
    ASSERT_EQ(insert(rule_of("Y")), RC_OK);
    ApiDescrHandle r = descr({{"MBC_ID", "C"}, {"RULE_ID", "6"}});
    // Called with 1, this gives one row for each position: P/10, P/20 and Q/10.
    ASSERT_EQ(PRL_TOP_GetExistingAffectedRuleObjects(r, &result_, 1), 1);
    PRL_DescrFree(&r);
    int32_t n = 0;
    ASSERT_EQ(PRL_QueryGetCount(result_, &n), 1);
    EXPECT_EQ(n, 3);
    PRL_QueryClose(&result_);
    // Called with 0, this gives one row for each object, so P appears once, with its first find
    // number. The former result is closed first because the handle is used again.
    ASSERT_EQ(PRL_TOP_GetMBCAffectedObjects("C", "ITEM", &result_, 0), 1);
    ASSERT_EQ(PRL_QueryGetCount(result_, &n), 1);
    ASSERT_EQ(n, 2);
    ApiDescrHandle first = PRL_GoFirst(result_);
    EXPECT_EQ(got(first, "ITEM_KEY") + "/" + got(first, "FIND_NO"), "P/10");
    PRL_QueryClose(&result_);
    EXPECT_EQ(PRL_TOP_GetMBCAffectedObjects("", "ITEM", &result_, 0), 3);
}

TEST_F(TopApi, ChangeRuleOrderSwapsAndMultipleRenumbers)
{
    ApiDescrHandle a = descr({{"MBC_ID", "C"}, {"RULE_ID", "R1"}});
    ApiDescrHandle b = descr({{"MBC_ID", "C"}, {"RULE_ID", "R5"}});
    ASSERT_EQ(PRL_TOP_ChangeRuleOrder(a, b, 1), 1) << ::testing::PrintToString(codes());
    // R1 had order 1 and R5 had 5, and they change places. R2 is not named and keeps 2.
    EXPECT_EQ(query("SELECT RULE_ID, RULE_ORDER_NO FROM MBC_RULES ORDER BY RULE_ID"),
              (std::vector<std::string>{"R1|5", "R2|2", "R5|1"}));
    PRL_DescrFree(&a);
    PRL_DescrFree(&b);
    // The sequence of the rows is the new order: R5, R1, R2 become 1, 2, 3, which also closes the
    // gap up to 5.
    for (const char *id : {"R5", "R1", "R2"}) {
        ApiDescrHandle d = descr({{"MBC_ID", "C"}, {"RULE_ID", id}});
        ASSERT_EQ(PRL_QueryAddRow(&parents_, d), 1);
        PRL_DescrFree(&d);
    }
    ASSERT_EQ(PRL_TOP_ChangeRuleOrderMultiple(parents_, 1), 1);
    EXPECT_EQ(query("SELECT RULE_ID, RULE_ORDER_NO FROM MBC_RULES ORDER BY RULE_ID"),
              (std::vector<std::string>{"R1|2", "R2|3", "R5|1"}));
}

TEST_F(TopApi, PerformRePointsTheLinksAndAnUnknownChangeGivesFive)
{
    wipe("MBC_RULES_OBJS");
    wipe("MBC_RULES");
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    Values r = rule_of("Y", "2");
    r.push_back({"OPERATOR_TYPE", "4"});
    r.push_back({"QUANTITY", "2"});
    r.push_back({"REPLACEMENT_ID", "X"});
    r.push_back({"REPLACEMENT_REVISION", "A"});
    // Removes the first OPERATOR_TYPE, the "0" from rule_of, so that only the "4" added above is
    // left.
    r.erase(std::find_if(r.begin(), r.end(), [](auto &v) { return v.first == "OPERATOR_TYPE"; }));
    ASSERT_EQ(insert(r), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(PRL_TOP_Perform("C", 1), 1) << ::testing::PrintToString(codes());
    // Performing the rule makes revision B of P. Both links to Y now lead to X with quantity 2,
    // where they had 1 and 3; the link to Z is copied unchanged.
    EXPECT_EQ(links("P", "B"), (std::vector<std::string>{"X|10|2|10", "X|20|2|20", "Z|30|1|30"}));
    EXPECT_EQ(mbc_status("C"), "5");
    // An unknown change gives 5 and no message, so the only code read below is that of the null
    // change.
    EXPECT_EQ(PRL_TOP_Perform("NOPE", 1), 5);
    EXPECT_EQ(PRL_TOP_Perform(nullptr, 1), 3);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0208-COMM-INVPARAM"}));
}

// The workflow service performing an order's change through the library:
// the history rows of the new revisions name the change's order.
TEST_F(TopApi, PerformWritesTheChangesOrderIntoTheHistory)
{
    // The user and the order with its change must be stored before the perform call, which looks
    // the order up from the change.
    add_user("WF_DEMON", "7");
    order_with_change("EO-1", "1", "C");
    commit();
    wipe("MBC_RULES_OBJS");
    wipe("MBC_RULES");
    parents({{{"ITEM_KEY", "P"}, {"REVISION", "A"}}});
    Values r = rule_of("Y", "2");
    r.push_back({"REPLACEMENT_ID", "X"});
    r.push_back({"REPLACEMENT_REVISION", "A"});
    ASSERT_EQ(insert(r), RC_OK) << ::testing::PrintToString(codes());
    // The rule is stored as the ordinary user; only performing the change is done as the service.
    as_user("WF_DEMON");
    ASSERT_EQ(PRL_TOP_Perform("C", 1), 1) << ::testing::PrintToString(codes());
    const std::vector<std::string> history =
        query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO, EO_ID FROM CHECK_ITEM ORDER BY ITEM_KEY_FROM");
    // Without this check the loop below would pass on an empty history.
    ASSERT_FALSE(history.empty());
    for (const std::string &row : history)
        EXPECT_EQ(row.substr(row.rfind('|') + 1), "EO-1") << row;
}

TEST_F(TopApi, ALogicalObjectIsMadeForARealObjectsKeysAndHandedOut)
{
    ApiDescrHandle keys = descr({{"ITEM_KEY", "X"}, {"REVISION", "A"}});
    ApiDescrHandle row = nullptr;
    // The new object's row comes back through the fifth argument and has to be freed by the
    // caller.
    ASSERT_EQ(TOP_CreateNewLogical("C", keys, "ITEM", 0, &row, 0, 1), 1) << ::testing::PrintToString(codes());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(got(row, "MBC_ID"), "C");
    EXPECT_EQ(got(row, "OBJECT_CLASS"), "ITEM");
    // The id is made by the library, so it is taken from the returned row to find the keys.
    const std::string id = got(row, "OBJECT_ID");
    EXPECT_EQ(query("SELECT CLASS_KEY, ORDER_NO FROM OBJECTS_KEYS WHERE OBJECT_ID = '" + id + "' ORDER BY 2"),
              (std::vector<std::string>{"X|1", "A|2"}));
    PRL_DescrFree(&row);

    // Refusals store nothing.
    const std::vector<std::string> before = tables();
    // The change and the place for the returned row are both mandatory. Both refusals leave row
    // null, as it was after being freed.
    EXPECT_EQ(TOP_CreateNewLogical(nullptr, keys, "ITEM", 0, &row, 0, 1), 3);
    EXPECT_EQ(TOP_CreateNewLogical("C", keys, "ITEM", 0, nullptr, 0, 1), 3);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR", "S-0249-COMM-PROGRAM_ERROR"}));
    EXPECT_EQ(tables(), before);
    PRL_DescrFree(&keys);
}

} // namespace
