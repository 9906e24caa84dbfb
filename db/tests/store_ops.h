// store_ops.h - short ways for the object store's tests to make items,
// structure links and symmetric relations through the store itself.
#pragma once

#include <cstdlib>
#include <string>

#include "core/result.h"
#include "db/objins.h"
#include "db/tests/store_fixture.h"

namespace storetest {

// Fills the test tables through ETRN_InsertObj, each insert ending with TRANS_END_COMMIT, and
// reads them back with plain selects. Links name their two items by number and revision, while
// relations name them by ZZ_ID, so both items must be stored before add_relation looks them up.
class StoreOpsTest : public StoreDbTest {
protected:
    [[nodiscard]] Rc add_item(const char *no, const char *rev = "A", const char *cls = "ST_ITEM")
    {
        // NOTE is mandatory for an item, so it always gets a value.
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", rev}, {"NOTE", "n"}}));
        return ETRN_InsertObj(cls, o.d, 0, TRANS_END_COMMIT, 1, 1, 0);
    }
    [[nodiscard]] Rc add_link(const char *parent, const char *child, double qty = 1.0)
    {
        // Both revisions are fixed at A: after add_item("M1", "B"), a link from M1 still names M1
        // revision A.
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        // EXPECT_EQ, since ASSERT_EQ returns void and cannot stand in a function returning Rc.
        EXPECT_EQ(MDscAddEl(&o.d, 1, "QTY", KDT_DOUBLE_TYPE, 8, 0, &qty), RC_OK);
        return ETRN_InsertObj("ST_BOM", o.d, 0, TRANS_END_COMMIT, 1, 1, 0);
    }
    int32_t item_id(const char *no)
    {
        // Matches the number alone, so the id is definite only while the item has one revision.
        std::vector<std::string> r = rows(std::string("SELECT ZZ_ID FROM ST_ITEM_IX WHERE ITEM_NO = '") + no + "'", 1);
        return r.empty() ? 0 : std::atoi(r[0].c_str());
    }
    // The identity columns of a relation from object a to object b, both on
    // database 1.
    static void relation_ids(MDscOwner &d, int32_t a, int32_t b)
    {
        int16_t db = 1;
        (void)MDscAddEl(&d.d, 1, "A_ID", KDT_OBJECT_ID_TYPE, 4, 0, &a);
        (void)MDscAddEl(&d.d, 1, "DB_A_ID", KDT_DB_ID_TYPE, 2, 0, &db);
        (void)MDscAddEl(&d.d, 1, "B_ID", KDT_OBJECT_ID_TYPE, 4, 0, &b);
        (void)MDscAddEl(&d.d, 1, "DB_B_ID", KDT_DB_ID_TYPE, 2, 0, &db);
    }
    [[nodiscard]] Rc add_relation(const char *a, const char *b)
    {
        MDscOwner link;
        // An unknown number arrives here as id 0 and is passed on unchecked.
        relation_ids(link, item_id(a), item_id(b));
        (void)MDscAddEl(&link.d, 1, "KIND", KDT_STR_TYPE, 8, 0, "alt");
        return ETRN_InsertObj("ST_REL", link.d, 0, TRANS_END_COMMIT, 1, 1, 0);
    }
    // A key descriptor ITEM_NO + REV.
    static MDscEl *item_key(const char *no, const char *rev = "A") { return strings({{"ITEM_NO", no}, {"REV", rev}}); }
    std::vector<std::string> links()
    {
        // Each row is one string such as "P1|C1"; the sort keeps comparisons with fixed lists
        // stable.
        return rows("SELECT PARENT_NO, CHILD_NO FROM ST_BOM ORDER BY PARENT_NO, CHILD_NO", 2);
    }
    std::vector<std::string> items() { return rows("SELECT ITEM_NO FROM ST_ITEM_IX ORDER BY ITEM_NO", 1); }
    bool has_code(const std::vector<std::string> &got, const char *code) { return has(got, code); }
};

} // namespace storetest
