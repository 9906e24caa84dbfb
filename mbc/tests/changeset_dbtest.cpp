// changeset_dbtest.cpp - the real objects of a change's logical objects put
// into a vault set (missing ones passed over, refused ones offered to be
// passed over, new revisions of the run marked), and one STATUS given to
// every object of a vault set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mess.h"
#include "core/result.h"
#include "mbc/mbc_collect.h"
#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

class ChangeSet : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        item("P");
        item("Y");
        item("QQ", "A", 0); // still in work
        change("C");
        logical("C", "OBJ-P", "ITEM", {"P", "A"});
        logical("C", "OBJ-Y", "ITEM", {"Y", "A"});
        logical("C", "OBJ-QQ", "ITEM", {"QQ", "A"});
        logical("C", "OBJ-GONE", "ITEM", {"GONE", "A"}); // no such item
        rule("C", {"1", 10, 1, 4, 0, {{"OBJ-Y", 1, 0}}, {"OBJ-P"}});
        ASSERT_EQ(VAULT_MakeDefaultSet("MBC_SET", VaultSetMembers::WithoutDataset, &vset_), RC_OK);
        mbc_state().change_class = "MBC";
    }
    void TearDown() override
    {
        display_qst_int = nullptr;
        Set_Auth_Req(1);
        if (vset_)
            SetFree(vset_, 1);
        MbcDb::TearDown();
    }
    [[nodiscard]] Rc register_change(short drop_rule_objects)
    {
        MDscOwner row;
        EXPECT_EQ(MDscAddEl(row.out(), 1, "MBC_ID", KDT_STR_TYPE, 31, 0, "C"), RC_OK);
        return MBC_GetAffectedObjectsToSet("MBC", row.d, vset_, drop_rule_objects, 2);
    }
    // The ITEM rows of the set: key and VAULT_STATUS.
    std::vector<std::string> items()
    {
        mbc::Rows rows;
        EXPECT_EQ(MBC_SetRows(vset_, "ITEM", rows), RC_OK);
        std::vector<std::string> out;
        for (const mbc::Row &r : rows)
            out.push_back(mbc::text(r.get(), "ITEM_KEY") + "|" +
                          std::to_string(mbc::get_short(r.get(), "VAULT_STATUS", -9)));
        std::sort(out.begin(), out.end());
        return out;
    }
    Set *vset_ = nullptr;
};

TEST_F(ChangeSet, EveryExistingObjectOfTheChangeIsRegisteredOrOnlyThoseNoRuleNames)
{
    ASSERT_EQ(register_change(0), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(items(), (std::vector<std::string>{"P|0", "QQ|0", "Y|0"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});
    ASSERT_EQ(MBC_ClearMBCSet(vset_, 1), RC_OK);
    // Y is the rule's object; P is only an affected parent.
    ASSERT_EQ(register_change(1), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(items(), (std::vector<std::string>{"P|0", "QQ|0"}));
}

TEST_F(ChangeSet, AnObjectWithItsNewRevisionInTheRunIsRegisteredAsDone)
{
    mbc::Rows y;
    MDscOwner key;
    ASSERT_EQ(MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 39, 0, "Y"), RC_OK);
    ASSERT_EQ(mbc::select_rows("ITEM", key.d, y, 2), RC_OK);
    mbc_state().new_revisions[mbc_object_key("ITEM", y.front().get())] = mbc::copy_of(y.front().get());
    ASSERT_EQ(register_change(0), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(items(), (std::vector<std::string>{"P|0", "QQ|0", "Y|1"}));
}

// Action 105 refuses the item QQ, the only one in work.
TEST_F(ChangeSet, ARefusedObjectIsPassedOverOnYesAndEndsTheCallOnNo)
{
    put("ZZ_ACTION_AUTH",
        {{"ACTION", "105"}, {"CLASS_ID", "ITEM"}, {"ALIAS_LIST", " "}, {"AUTH_COND", "ITEM.STATUS == 7"}});
    free_buffers();
    Set_Auth_Req(1);
    static std::vector<std::string> asked;
    static Rc answer;
    asked.clear();
    display_qst_int = [](const MessLine *lines, int count) {
        for (int i = 0; i < count; ++i)
            asked.emplace_back(lines[i]);
        return answer;
    };
    answer = RC_OK;
    ASSERT_EQ(register_change(0), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(items(), (std::vector<std::string>{"P|0", "Y|0"}));
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(::testing::PrintToString(asked).find("QQ"), std::string::npos) << ::testing::PrintToString(asked);

    ASSERT_EQ(MBC_ClearMBCSet(vset_, 1), RC_OK);
    answer = RC_FAILED;
    EXPECT_EQ(register_change(0), RC_FAILED);
}

TEST_F(ChangeSet, EveryObjectOfTheSetGetsTheStatusStoredAndInItsRow)
{
    ASSERT_EQ(register_change(0), RC_OK) << ::testing::PrintToString(codes());
    // The EO element holds no order: nothing to change there.
    ASSERT_EQ(MBC_SetAffectedObjectsStatuses(vset_, 8, 2), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT ITEM_KEY, STATUS FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"P|8", "QQ|8", "Y|8"}));
    mbc::Rows rows;
    ASSERT_EQ(MBC_SetRows(vset_, "ITEM", rows), RC_OK);
    for (const mbc::Row &r : rows)
        EXPECT_EQ(mbc::get_short(r.get(), "STATUS", -1), 8) << mbc::text(r.get(), "ITEM_KEY");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ChangeSet, StatusesNeedASetWithElementsAndRowsWithStatusAndIdentifier)
{
    Set *empty = SetCreate("EMPTY");
    EXPECT_EQ(MBC_SetAffectedObjectsStatuses(empty, 8, 2), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-5003-MBC-OBJECTS_MISMATCH"});
    SetFree(empty, 1);

    // An element whose rows hold the key but no STATUS.
    MDscOwner layout;
    ASSERT_EQ(MDscAddEl(layout.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 39, 0, "P"), RC_OK);
    ASSERT_EQ(MDscAddEl(layout.out(), 1, "REVISION", KDT_STR_TYPE, 7, 0, "A"), RC_OK);
    Array *a = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&a, layout.d, 0, 1, nullptr, 0, 0), RC_OK);
    ASSERT_EQ(ArrayAddRow(a, layout.d, 0), RC_OK);
    EXPECT_EQ(MBC_UpdateElementsStatus(a, "ITEM", 8, 2), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0259-COMM-IDENT_IS_ABSENT"});
    ArrayFree(a, 1);

    // A row whose object is no longer stored.
    ASSERT_EQ(register_change(0), RC_OK);
    exec("DELETE FROM ITEM WHERE ITEM_KEY = 'QQ'");
    EXPECT_EQ(MBC_SetAffectedObjectsStatuses(vset_, 8, 2), RC_NOT_FOUND);
}

} // namespace
