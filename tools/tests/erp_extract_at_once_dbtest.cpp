// erp_extract_at_once_dbtest.cpp - the table mode's run at once against the
// item-by-item road on one structure: both must leave the same rows (their
// identities in the same order), the same marks, the same result and the
// same messages.
//
//   A (0010) -> B (0010) -> E                       list: A, then C again
//     (0020) -> C (0010) -> S                       targets "STANDARD" and P2
//     (0030) -> D   link expired, not sent          S shared below B and C
//     (0040) -> X   an ERP item: not sent, its link is
//   B (0020) -> S (0010) -> P  no part list of its own
//                 (0020) -> Q  revision A released, B in work
//   B (0030) -> T   to order: the blank project alone
//
// Before the run: the log row of A for P2 (failed, an old date) and the link
// row of B 0010 for the blank project are there already.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_arraysel.h"
#include "tools/erp_extract.h"
#include "tools/erp_extract_run.h"
#include "tools/tests/erp_fixture.h"

namespace {

using namespace erptest;
using erp::erp_extract_at_once_enable;
using erp::erp_extract_at_once_runs;

const std::string kTargets = std::string("STANDARD") + ERP_PROJECT_SEPARATOR + "P2";

class ErpAtOnce : public ErpDb {
protected:
    void SetUp() override
    {
        ErpDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *k : {"A", "B", "C", "D", "E", "S", "T", "Q"})
            item(k);
        item("X", {{"IN_HOUSE", "1"}});
        item("P", {{"ITEM_TYPE", "1"}});
        exec("UPDATE ITEM SET ORDER_POLICY = 1 WHERE ITEM_KEY = 'T'");
        put("ITEM",
            {{"ITEM_KEY", "Q"},
             {"REVISION", "B"},
             {"STATUS", "0"},
             {"ITEM_NAME", "Item Q in work"},
             {"DATE_EFF_FROM", "20000101"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ITEM_TYPE", "0"},
             {"ORDER_POLICY", "0"}});
        link("A", "B", "0010");
        link("A", "C", "0020");
        link("A", "D", "0030", "20010101");
        link("A", "X", "0040");
        link("B", "E", "0010");
        link("B", "S", "0020");
        link("B", "T", "0030");
        link("C", "S", "0010");
        link("S", "P", "0010");
        link("S", "Q", "0020");
        put("BOM_HISTORY",
            {{"ITEM_KEY", "A"},
             {"REVISION", "A"},
             {"TO_PROJECT", "P2"},
             {"CHECKED_DATE", "19990101"},
             {"CHECKED_TIME", "1200"},
             {"TRANS_BY", "old"},
             {"ITEM_STATUS", "3"},
             {"BOM_STATUS", "3"}});
        put("ZXDPR520",
            {{"PARENT_ITEM", "B"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", "E"},
             {"CHILD_REVISION", "A"},
             {"FIND_NO", "0010"},
             {"PROJECT", " "}});
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    void link(const char *parent, const char *child, const char *find, const char *thru = "2147483647")
    {
        put("ITEM_PS_DEF",
            {{"PARENT_ITEM", parent},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", child},
             {"FIND_NO", find},
             {"QUANTITY", "2"},
             {"DATE_EFF_FROM", "20000101"},
             {"DATE_EFF_THRU", thru}});
    }

public:
    // What a run leaves, read before the caller ends the transaction (rows()
    // would end it); the new rows' identities by their order among the run's.
    struct Outcome {
        Rc rc = RC_DB_ERROR;
        std::vector<std::string> rows, messages;
    };

protected:
    Outcome run(bool at_once, const std::vector<std::string> &keys)
    {
        const char *tables[] = {
            "SELECT * FROM ZXDPR410 ORDER BY ZZ_ID", "SELECT * FROM ZXDPR520 ORDER BY ZZ_ID",
            ("SELECT ZZ_ID, DB_ZZ_ID, ITEM_KEY, REVISION, CHECKED_DATE, TO_PROJECT, TRANS_BY, ITEM_STATUS, "
             "BOM_STATUS FROM BOM_HISTORY ORDER BY ZZ_ID")};
        std::set<long> before;
        for (const char *t : tables)
            for (const std::string &r : testrows::select_rows(t))
                before.insert(std::stol(r.substr(0, r.find('|'))));
        erp_extract_at_once_enable(at_once);
        message_lines().clear();
        std::string in;
        for (const std::string &k : keys)
            in += (in.empty() ? "'" : ", '") + k + "'";
        Array *a = nullptr;
        EXPECT_EQ(ArraySelect(("SELECT ITEM_KEY, REVISION FROM ITEM WHERE REVISION = 'A' AND ITEM_KEY IN (" + in +
                               ") ORDER BY ITEM_KEY")
                                  .c_str(),
                              nullptr, OPEN_FLEXIBLE, &a, 0, 16, 0, nullptr, 0),
                  RC_OK);
        ArrayOwner own(a);
        Outcome out;
        out.rc = DCOM_Extract_Exec(a, 0, kTargets.c_str(), 0, 2, "ITEM_PS_DEF", nullptr, 0);
        erp_extract_at_once_enable(true);
        std::vector<std::pair<long, std::string>> fresh;
        for (const char *t : tables) {
            for (const std::string &r : testrows::select_rows(t)) {
                const long id = std::stol(r.substr(0, r.find('|')));
                if (before.count(id)) {
                    out.rows.push_back(r);
                    continue;
                }
                fresh.emplace_back(id, r.substr(r.find('|')));
            }
        }
        // By their order of drawing: the numbers between need not follow each
        // other (PostgreSQL hands rows identities from blocks drawn ahead).
        std::set<long> drawn;
        for (const auto &entry : fresh)
            drawn.insert(entry.first);
        for (const auto &[id, rest] : fresh)
            out.rows.push_back("+" + std::to_string(std::distance(drawn.begin(), drawn.find(id))) + rest);
        for (const std::string &r :
             testrows::select_rows("SELECT ITEM_KEY, REVISION, TRANS_VESK FROM ITEM ORDER BY ITEM_KEY, REVISION"))
            out.rows.push_back(r);
        (void)trans_rollback(); // the next run starts from the same rows
        out.messages = shown(); // the notifications of the run and its messages
        return out;
    }
};

std::string lines(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &l : v)
        out += l + "\n";
    return out;
}

void expect_same(const ErpAtOnce::Outcome &at_once, const ErpAtOnce::Outcome &by_item)
{
    EXPECT_EQ(at_once.rc, by_item.rc);
    EXPECT_EQ(lines(at_once.rows), lines(by_item.rows));
    EXPECT_EQ(lines(at_once.messages), lines(by_item.messages));
}

TEST_F(ErpAtOnce, LeavesWhatTheItemRoadLeaves)
{
    const long carried = erp_extract_at_once_runs();
    const Outcome by_item = run(false, {"A", "C"});
    EXPECT_EQ(erp_extract_at_once_runs(), carried);
    const Outcome at_once = run(true, {"A", "C"});
    EXPECT_EQ(erp_extract_at_once_runs(), carried + 1) << "the run went item by item";
    EXPECT_EQ(by_item.rc, RC_OK);
    expect_same(at_once, by_item);
    EXPECT_NE(std::find(by_item.messages.begin(), by_item.messages.end(), "N-2000-VESK_INTERFACE  Extract"),
              by_item.messages.end())
        << lines(by_item.messages);
    // The structure's marks: the expired link's item and the ERP item stay unsent.
    for (const std::string &r : by_item.rows)
        if (r == "D|A|2" || r == "X|A|2" || r == "Q|B|2")
            ADD_FAILURE() << r;
}

TEST_F(ErpAtOnce, LevelsAndTheSharedLeavesAgreeToo)
{
    // One level: the list's items and their links, none of the children.
    for (const std::vector<std::string> &keys : {std::vector<std::string>{"S"}, std::vector<std::string>{"B", "C"}}) {
        const Outcome by_item = run(false, keys);
        const Outcome at_once = run(true, keys);
        SCOPED_TRACE(keys.front());
        expect_same(at_once, by_item);
    }
}

TEST_F(ErpAtOnce, OwningProjectsWithASetupOfTheirOwnAgreeToo)
{
    // P1, which owns every item, takes the effectivity mode of "*" as its own.
    const std::vector<std::string> mode =
        rows("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = '*' AND PREF_NAME = 'EFFE_MODE'");
    ASSERT_EQ(mode.size(), 1u);
    put("PROJ_CONFIG", {{"PROJECT_ID", "P1"}, {"CLASS_ID", "*"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", mode[0]}});
    ASSERT_EQ(trans_commit(), RC_OK);
    STUP_Free();
    const long carried = erp_extract_at_once_runs();
    const Outcome by_item = run(false, {"A", "C"});
    const Outcome at_once = run(true, {"A", "C"});
    EXPECT_EQ(erp_extract_at_once_runs(), carried + 1);
    expect_same(at_once, by_item);
}

TEST_F(ErpAtOnce, ItemsSideBySideAreMarkedAsTheItemRoadMarksThem)
{
    // The last items of the table, one after the other: no other item lies
    // between their identities (the run marks the span they fill).
    for (const char *k : {"K1", "K2", "K3"})
        item(k);
    link("K1", "K2", "0010");
    link("K1", "K3", "0020");
    ASSERT_EQ(trans_commit(), RC_OK);
    const long carried = erp_extract_at_once_runs();
    const Outcome by_item = run(false, {"K1"});
    const Outcome at_once = run(true, {"K1"});
    EXPECT_EQ(erp_extract_at_once_runs(), carried + 1);
    expect_same(at_once, by_item);
    for (const char *mark : {"K1|A|2", "K2|A|2", "K3|A|2"})
        EXPECT_NE(std::find(at_once.rows.begin(), at_once.rows.end(), mark), at_once.rows.end()) << mark;
    for (const std::string &r : at_once.rows)
        if (r == "A|A|2" || r == "E|A|2")
            ADD_FAILURE() << r;
}

} // namespace
