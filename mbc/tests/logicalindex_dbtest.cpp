// logicalindex_dbtest.cpp - logical objects made through one index
// (mbc/mbc_logical.h) for parents of several classes, one after the other:
// each new object and its key rows hold its own class, key values and
// orders, whatever the index made before it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "db/objdesc.h"
#include "mbc/mbc_logical.h"
#include "mbc/mbc_util.h"
#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

class LogicalIndexDb : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        change("C");
        rule("C", {"1", 1, 1, 0, 1, {}, {}});
        commit();
    }
    static MDscOwner where(const char *name, const std::string &value)
    {
        MDscOwner w;
        EXPECT_EQ(mbc::add_text(w, name, value, 31), RC_OK);
        return w;
    }
};

TEST_F(LogicalIndexDb, EachObjectMadeThroughOneIndexHoldsItsOwnClassAndKeys)
{
    mbc::Rows rules;
    ASSERT_EQ(mbc::select_rows("MBC_RULES", where("MBC_ID", "C").d, rules, 2), RC_OK);
    const struct {
        const char *cls;
        std::vector<std::pair<const char *, const char *>> keys;
    } parents[] = {{"ITEM", {{"ITEM_KEY", "P1"}, {"REVISION", "A"}}},
                   {"PROJECT", {{"PROJECT_ID", "J1"}}},
                   {"ITEM", {{"ITEM_KEY", "P2"}, {"REVISION", "B"}}},
                   {"PROJECT", {{"PROJECT_ID", "J2"}}}};
    LogicalIndex index;
    std::vector<std::string> ids;
    for (const auto &p : parents) {
        MDscOwner ident;
        for (const auto &[name, value] : p.keys)
            ASSERT_EQ(mbc::add_text(ident, name, value, 39), RC_OK);
        mbc::Row row;
        ASSERT_EQ(S_TOP_CheckForLogicalObj("RULE_AFFC_OBJS", rules.front().get(), p.cls, ident.d, row, 1, &index),
                  RC_OK)
            << p.cls;
        ASSERT_TRUE(row);
        EXPECT_EQ(mbc::text(row.get(), "MBC_ID"), "C");
        EXPECT_EQ(mbc::text(row.get(), "OBJECT_CLASS"), p.cls);
        const std::string id = mbc::text(row.get(), "OBJECT_ID");
        for (const std::string &before : ids)
            EXPECT_NE(id, before);
        ids.push_back(id);

        mbc::Rows logical;
        ASSERT_EQ(mbc::select_rows("MBC_OBJECTS", where("OBJECT_ID", id).d, logical, 2), RC_OK);
        ASSERT_EQ(logical.size(), 1u);
        EXPECT_EQ(mbc::text(logical.front().get(), "MBC_ID"), "C");
        EXPECT_EQ(mbc::text(logical.front().get(), "OBJECT_CLASS"), p.cls);
        mbc::Rows keys;
        ASSERT_EQ(mbc::select_rows("OBJECTS_KEYS", where("OBJECT_ID", id).d, keys, 2), RC_OK);
        std::map<short, std::string> by_order;
        for (const mbc::Row &k : keys)
            by_order[mbc::get_short(k.get(), "ORDER_NO", 0)] = mbc::text(k.get(), "CLASS_KEY");
        std::map<short, std::string> want;
        short order = 0;
        for (const auto &[name, value] : p.keys)
            want[++order] = value;
        EXPECT_EQ(by_order, want) << p.cls << ' ' << id;
    }
}

// The text key of a real object comes the same through an index that keeps
// the class's identifier (keys of that very layout read as they are, any
// other copied into it) as without one, for keys of either shape.
TEST_F(LogicalIndexDb, AKeyThroughAnIndexIsTheKeyWithoutOne)
{
    const struct {
        const char *cls;
        std::vector<std::pair<const char *, const char *>> keys; // "" left empty
    } cases[] = {{"ITEM", {{"ITEM_KEY", "P1"}, {"REVISION", "A"}}},
                 {"ITEM", {{"ITEM_KEY", "P1"}, {"REVISION", ""}}},
                 {"ITEM", {{"ITEM_KEY", ""}, {"REVISION", "B"}}},
                 {"ITEM", {{"ITEM_KEY", "P 2  "}, {"REVISION", " A"}}},
                 {"PROJECT", {{"PROJECT_ID", "J1"}}},
                 {"PROJECT", {{"PROJECT_ID", ""}}}};
    LogicalIndex index;
    for (const auto &c : cases) {
        // In the identifier's own layout.
        MDscOwner own;
        void *block = nullptr;
        ASSERT_EQ(MDscCreateIdentObj(own.out(), 0, 1, &block, c.cls, 0), RC_OK);
        MDscSetEmptyAll(own.d);
        for (const auto &[name, value] : c.keys) {
            if (*value != '\0') {
                ASSERT_EQ(mbc::set_text(own.d, name, value), RC_OK) << name;
            }
        }
        // By name, in the other order, with an attribute the identifier lacks.
        MDscOwner named;
        for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) {
            if (*k->second != '\0') {
                ASSERT_EQ(mbc::add_text(named, k->first, k->second, 39), RC_OK);
            }
        }
        ASSERT_EQ(mbc::add_text(named, "FIND_NO", "10", 9), RC_OK);

        const std::string without = TOP_LogicalKey(c.cls, own.d);
        ASSERT_FALSE(without.empty()) << c.cls;
        EXPECT_EQ(TOP_LogicalKey(c.cls, named.d), without) << c.cls;
        for (int round = 0; round < 2; ++round) { // the first keeps the layout, the second reads by it
            EXPECT_EQ(TOP_LogicalKey(c.cls, own.d, &index), without) << c.cls << ' ' << round;
            EXPECT_EQ(TOP_LogicalKey(c.cls, named.d, &index), without) << c.cls << ' ' << round;
        }
    }
}

} // namespace
