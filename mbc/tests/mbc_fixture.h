// mbc_fixture.h - the check-out fixture with the mass-change classes, the
// site attributes ITEM.MBC_ID and MBC.COMPLETED_DATE, a find-number mask
// that counts in tens ("?0": 40 follows 30) and helpers that store items,
// part-list links, designators and changes with their rules as rows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "db/session.h"
#include "meta/methods/meth_auth.h"
#include "vault/rollback.h"
#include "vault/tests/checkout_fixture.h"
#include "vault/vaultset.h"
#include "mbc/mbc_perform.h"
#include "mbc/mbc_state.h"

namespace mbctest {

using namespace cotest;

// One rule of a change: its number, order, action, operator and quantity,
// its objects (OBJECT_ID, OBJ_NEW_OLD, REPLACEMENT) and affected parents.
struct RuleSpec {
    // Written as POSITION_NUMBER into the rule's row, its object rows and its affected-parent
    // rows, and with an R before it as RULE_ID: "1" gives RULE_ID "R1".
    std::string pos;
    int order;
    int action;
    int op;
    double quantity;
    // Each tuple becomes one MBC_RULES_OBJS row. The two numbers are stored as given, and the
    // first text should be the OBJECT_ID of a logical object of the same change.
    std::vector<std::tuple<std::string, int, int>> objects;
    // OBJECT_IDs of logical objects, not item keys. rule() stores them all with OBJECT_CLASS ITEM,
    // so a parent of another class needs a row of its own.
    std::vector<std::string> parents;
    // These last two have defaults so that a braced rule can stop after the parents, as in {"1",
    // 1, 1, 0, 1, {}, {}}.
    int on_refs = 0;
    std::string ref_class = " ";
};

// Base of the mass-change database tests. SetUp describes the classes and adds the site columns,
// the helpers then store rows directly, and perform() runs the changes on them. The helpers share
// one id counter, and the run settings live outside the fixture in mbc_state(), so TearDown has to
// reset them.
class MbcDb : public CheckOutDb {
protected:
    // Whether the item class has the site attribute MBC_ID (the change mark).
    virtual bool item_marks() const { return true; }

    void SetUp() override
    {
        CheckOutDb::SetUp();
        // A failed ASSERT or a skip in the base SetUp only leaves that function, so it must be
        // asked for here before the database is used. Derived fixtures repeat the same test after
        // calling this one.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = base_class_rows(
            {"MBC", "MBC_RULES", "MBC_OBJECTS", "MBC_RULES_OBJS", "RULE_AFFC_OBJS", "OBJECTS_KEYS", "MBC_NEW_OBJECT",
             "MBC_PROJECT", "REF_DES_DEF", "ALTR_LCL_DEF", "ITEM_PROJECT", "EO_RT_TOOL_PRM"});
        // A derived fixture can answer false to test an item class without the change mark. Only
        // the description is left out then: the column itself is added below in either case.
        if (item_marks())
            rows.push_back(insert_of("ZZ_CLASS_ATTR", site_attr("ITEM", "MBC_ID", "1", "30", "90")));
        rows.push_back(insert_of("ZZ_CLASS_ATTR", site_attr("MBC", "COMPLETED_DATE", "11", "4", "90")));
        // Starts from the standard find-number mask and replaces just its id and pattern, so the
        // other columns keep values that suit a find-number mask.
        std::map<std::string, std::string> mask = testrows::find_no_mask_row();
        mask["ZZ_ID"] = "8999001";
        mask["MASK"] = "?0";
        rows.push_back(row("ZZ_MASK", mask));
        seed(rows);
        // The site's own columns (no row is stored yet).
        for (const char *alter : {"ALTER TABLE ITEM ADD COLUMN MBC_ID CHAR(30) DEFAULT ' ' NOT NULL",
                                  "ALTER TABLE MBC ADD COLUMN COMPLETED_DATE DECIMAL(10) DEFAULT 0 NOT NULL"}) {
            // The statement goes straight to esql_execute_immediate, so the transaction state is
            // set by hand first; wipe() does the same.
            FSQL_SetTransState(TRANS_CHANGES);
            const int32_t rc = esql_execute_immediate(alter);
            // 100 is SQL's "no row" code and counts as success here. Any other code ends SetUp, as
            // later rows could not be stored without the column.
            ASSERT_TRUE(rc == 0 || rc == 100) << alter << ": " << rc << " " << esql_ca()->sqlerrm;
            commit();
        }
        // Comes after the seeding and the ALTERs, so a test begins without run settings. The
        // codes() result is dropped on purpose: the call is made for its effect, not for the list.
        free_buffers();
        mbc_state().settings.clear();
        codes();
    }
    void TearDown() override
    {
        // Replaces the whole run state, not just the settings, because it outlives the fixture and
        // would otherwise carry over into the next test of the same process.
        mbc_state() = MbcRunState{};
        CheckOutDb::TearDown();
    }
    // Completes an attribute description with neutral values; the caller gives what differs. The
    // length must agree with the column added in SetUp: MBC_ID has 30 here and CHAR(30) there.
    static std::map<std::string, std::string> site_attr(const char *cls, const char *attr, const char *type,
                                                        const char *len, const char *no)
    {
        return {{"CLASS_ID", cls},           {"ATTR_NAME", attr},    {"CLASS_REFERENCE", " "}, {"ATTR_REFERENCE", " "},
                {"ATTR_REF_GROUP", "0"},     {"ATTR_REF_TYPE", "0"}, {"ATTR_TYPE", type},      {"VALUE_LEN", len},
                {"AFTER_POINT", "0"},        {"ATTR_EXT_NAME", " "}, {"INHERITED_FROM", " "},  {"UDTP_REFERENCE", " "},
                {"ORDERED_BY_DEFAULT", "0"}, {"DSPLY_BY_DFLT", "3"}, {"TITLE_LANGUAGE", "0"},  {"TITLE_JUST", "0"},
                {"DATA_LANGUAGE", "0"},      {"DATA_JUST", "0"},     {"ATTR_NO", no},          {"MANDATORY", "0"}};
    }
    // Counts up before use, so the first id of a test is 8000001. Each test has a new fixture
    // object and starts there again.
    std::string next_id() { return std::to_string(8000000 + ++ids_); }

    // Takes two ids, one for ZZ_ID and one for ZZ_SYSTIME: the first item of a test gets 8000001
    // and 8000002. The default mark is a blank, meaning no change is named. PROJECT_ID is the
    // project that as_user() makes current.
    void item(const char *key, const char *rev = "A", int status = 7, const char *mark = " ")
    {
        put("ITEM",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"STATUS", std::to_string(status)},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", next_id()},
             {"PROJECT_ID", "P1"},
             {"MBC_ID", mark}});
    }
    void ps(const char *parent, const char *child, const char *find_no, double quantity, const char *rev = "A")
    {
        // find_no fills both FIND_NO and POSITION, so a test can tell from links() whether a
        // change moved one without the other. std::to_string writes six decimals, so a quantity of
        // 2 is sent as 2.000000.
        put("ITEM_PS_DEF",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", parent},
             {"PARENT_REVISION", rev},
             {"CHILD_ITEM", child},
             {"FIND_NO", find_no},
             {"POSITION", find_no},
             {"QUANTITY", std::to_string(quantity)},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"}});
    }
    void designator(const char *parent, const char *child, const char *find_no, const char *key, int load = 0,
                    int side = 0)
    {
        // The parent revision is fixed to A, so this matches a link stored by ps() with its
        // default revision and the same parent, child and find number. Each call adds one
        // designator of quantity 1.
        put("REF_DES_DEF",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", parent},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", child},
             {"FIND_NO", find_no},
             {"DESIGNATION_KEY", key},
             {"DESIGNATION_LOAD", std::to_string(load)},
             {"DESIGNATION_SIDE", std::to_string(side)},
             {"QUANTITY", "1"}});
    }
    // A logical object of the change with its key rows (ORDER_NO 1, 2, ...,
    // then the positions given with their own ORDER_NO).
    void logical(const std::string &change, const std::string &id, const char *cls,
                 const std::vector<std::string> &keys, const std::vector<std::pair<int, std::string>> &positions = {})
    {
        put("MBC_OBJECTS",
            {{"ZZ_ID", next_id()}, {"DB_ZZ_ID", "1"}, {"MBC_ID", change}, {"OBJECT_CLASS", cls}, {"OBJECT_ID", id}});
        // Keys are numbered from 1 in the order given: {"P1", "A"} for an ITEM stores P1 as
        // ORDER_NO 1 and A as ORDER_NO 2. They must therefore follow the order of the class's own
        // key attributes, item key before revision.
        int n = 0;
        for (const std::string &k : keys)
            key_row(id, k, ++n);
        // Positions keep the caller's ORDER_NO, so choose numbers beyond the last key: after two
        // keys, 1 and 2 are taken.
        for (const auto &[order, k] : positions)
            key_row(id, k, order);
    }
    void key_row(const std::string &id, const std::string &value, int order)
    {
        // The row carries neither change nor class. It belongs to its logical object by OBJECT_ID
        // alone, so ids should differ between the changes of a test.
        put("OBJECTS_KEYS",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"OBJECT_ID", id},
             {"CLASS_KEY", value},
             {"ORDER_NO", std::to_string(order)}});
    }
    void change(const std::string &id, int status = 1)
    {
        put("MBC",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"MBC_ID", id},
             {"DESCRIPTION", "change"},
             {"EFFC_FROM_DATE", "-2147483647"},
             {"EFFC_TO_DATE", "-2147483647"},
             {"MBC_STATUS", std::to_string(status)},
             {"CREATE_DATE", "20200101"},
             {"AUTHOR", "ann"}});
    }
    // The change and the logical objects named in the rule are not stored here; change() and
    // logical() do that. A rule with empty lists, as the other tests use, yields a single
    // MBC_RULES row.
    void rule(const std::string &change_id, const RuleSpec &r)
    {
        put("MBC_RULES",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"MBC_ID", change_id},
             {"POSITION_NUMBER", r.pos},
             {"RULE_LINK_TYPE", "101"},
             {"RULE_ID", "R" + r.pos},
             {"RULE_DESCRIPT", "rule"},
             {"RULE_ORDER_NO", std::to_string(r.order)},
             {"RULE_EFF_FROM", "-2147483647"},
             {"RULE_EFF_TO", "-2147483647"},
             {"RULE_CLASS", "ITEM"},
             {"ACTION_TYPE", std::to_string(r.action)},
             {"OPERATOR_TYPE", std::to_string(r.op)},
             {"RULE_ON_REFS", std::to_string(r.on_refs)},
             {"OBJ_SIGN", "0"},
             {"QUANTITY", std::to_string(r.quantity)},
             {"RULE_STATUS", "1"},
             {"REFERENCE_CLASS", r.ref_class},
             {"TRG_OF_LINK", " "}});
        // Object and parent rows repeat MBC_ID, POSITION_NUMBER and the link type 101 of the
        // rule's row. The three together refer to the rule, so changing one of them in one place
        // only would detach these rows.
        for (const auto &[obj, new_old, repl] : r.objects)
            put("MBC_RULES_OBJS",
                {{"ZZ_ID", next_id()},
                 {"DB_ZZ_ID", "1"},
                 {"MBC_ID", change_id},
                 {"POSITION_NUMBER", r.pos},
                 {"RULE_LINK_TYPE", "101"},
                 {"OBJECT_ID", obj},
                 {"OBJ_NEW_OLD", std::to_string(new_old)},
                 {"REPLACEMENT", std::to_string(repl)}});
        for (const std::string &p : r.parents)
            put("RULE_AFFC_OBJS",
                {{"ZZ_ID", next_id()},
                 {"DB_ZZ_ID", "1"},
                 {"MBC_ID", change_id},
                 {"POSITION_NUMBER", r.pos},
                 {"RULE_LINK_TYPE", "101"},
                 {"OBJECT_CLASS", "ITEM"},
                 {"OBJECT_ID", p}});
    }
    void choose(short top_commit, short top_rulevalid = 0)
    {
        // Assigns a new map, so settings made earlier under other names are gone. Call it before
        // perform(), which does not touch the settings itself.
        mbc_state().settings = {{"TOP_COMMIT", top_commit}, {"TOP_RULEVALID", top_rulevalid}};
    }
    // Performs the changes as the run method does: its vault sets, one
    // perform loop, one commit or rollback. The loop's result.
    [[nodiscard]] Rc perform(const std::vector<std::string> &changes, short interactive = 0)
    {
        // One record serves both as the array's layout and as the buffer refilled for each change.
        // The checks in this method are EXPECTs because ASSERT cannot be used in a function that
        // returns a value; a failed step is reported and the run goes on.
        MDscOwner layout;
        // 31 is the 30 characters of MBC_ID plus the terminating null.
        EXPECT_EQ(MDscAddEl(layout.out(), 1, "MBC_ID", KDT_STR_TYPE, 31, 0, ""), RC_OK);
        Array *rows = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&rows, layout.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const std::string &c : changes) {
            EXPECT_EQ(MDscSetValue(layout.d, "MBC_ID", 0, c.c_str()), RC_OK);
            EXPECT_EQ(ArrayAddRow(rows, layout.d, 0), RC_OK);
        }
        char **members = nullptr, **classes = nullptr;
        EXPECT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, 4), RC_OK);
        // Both sets are made from the same four default members and flags. The names may be freed
        // only after the second set has been made from them.
        const short kinds[4] = {1, 1, 1, 0}, key_only[4] = {0, 0, 0, 0};
        Set *set = nullptr, *fresh = nullptr;
        EXPECT_EQ(VAULT_InitProcess("MBC_SET", 4, kinds, key_only, members, classes, &set), RC_OK);
        EXPECT_EQ(VAULT_InitProcess("NEW_MBC_SET", 4, kinds, key_only, members, classes, &fresh), RC_OK);
        VAULT_SET_FreeDefaultNames(members, classes);
        // The result is kept until the transaction has ended: RC_OK commits, anything else rolls
        // back. Queries made after perform() thus see either the finished change or the rows as
        // they were before it. The sets and the array are released last.
        const Rc rc = MBC_Perform(set, fresh, "MBC", rows, interactive, 2);
        (void)FRB_EndTransaction(rc == RC_OK);
        SetFree(set, 1);
        SetFree(fresh, 1);
        ArrayFree(rows, 1);
        return rc;
    }
    std::vector<std::string> links(const char *parent, const char *rev)
    {
        // Returns the links of one parent revision only. The fixed order lets a test compare the
        // whole list with an expected one.
        return query(std::string("SELECT CHILD_ITEM, FIND_NO, QUANTITY, POSITION FROM ITEM_PS_DEF WHERE "
                                 "PARENT_ITEM = '") +
                     parent + "' AND PARENT_REVISION = '" + rev + "' ORDER BY FIND_NO");
    }
    std::vector<std::string> revisions(const char *key)
    {
        return query(std::string("SELECT REVISION, STATUS FROM ITEM WHERE ITEM_KEY = '") + key + "' ORDER BY REVISION");
    }
    std::vector<std::string> statuses(const char *change_id)
    {
        return query(std::string("SELECT POSITION_NUMBER, RULE_STATUS FROM MBC_RULES WHERE MBC_ID = '") + change_id +
                     "' ORDER BY POSITION_NUMBER");
    }
    std::string mbc_status(const char *change_id)
    {
        auto r = query(std::string("SELECT MBC_STATUS FROM MBC WHERE MBC_ID = '") + change_id + "'");
        // An empty text means that no such change is stored, so a test can tell a missing change
        // from one in an unexpected status.
        return r.empty() ? "" : r.front();
    }
    // A user of the given type, password "pw".
    void add_user(const char *name, const char *type)
    {
        put("USERS",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"USER_NAME", name},
             {"MAX_TYPE", type},
             {"PASSWORD", "pw"},
             {"FULL_NAME", "F"}});
    }
    // An engineering order of P1 in the given status whose mass-change step
    // (WkFl_TOP, step S1 of route R) names the change.
    void order_with_change(const char *eo, const char *status, const char *change)
    {
        // The order and its tool parameter are tied by EO_ID. The change is merely named in
        // PRM_VALUE, so store it separately with change(), which cannot be called in here as the
        // parameter hides it.
        put("EO", {{"ZZ_ID", next_id()}, {"DB_ZZ_ID", "1"}, {"EO_ID", eo}, {"STATUS", status}, {"PROJECT_ID", "P1"}});
        put("EO_RT_TOOL_PRM",
            {{"ZZ_ID", next_id()},
             {"DB_ZZ_ID", "1"},
             {"EO_ID", eo},
             {"ROUTE_ID", "R"},
             {"STEP_ID", "S1"},
             {"TOOL_KEY", "WkFl_TOP"},
             {"PRM_IDX", "1"},
             {"PRM_VALUE", change}});
    }
    void as_user(const char *user)
    {
        // A failure leaves this helper only, not the calling test, and the project is then not
        // set.
        ASSERT_EQ(SetCurrentUser(user, ""), RC_OK);
        ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
    }
    // Deletes every row of the table (an empty table is no failure).
    void wipe(const char *table)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        // The commit that follows makes the deletion lasting, so a rollback in a later perform()
        // does not bring the rows back. It also commits whatever was pending before the call.
        const int32_t rc = esql_execute_immediate((std::string("DELETE FROM ") + table).c_str());
        EXPECT_TRUE(rc == 0 || rc == 100) << table;
        commit();
    }
    // Number of ids handed out so far; next_id() alone changes it.
    int ids_ = 0;
};

} // namespace mbctest
