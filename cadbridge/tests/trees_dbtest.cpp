// trees_dbtest.cpp - descendant walks, locks, order state and dataset names
// through cadhost: a tree A with children B and C, each with child D, walked
// once per document and ending with the start; a cycle refused; locks only
// for the session's user, once per revision; a second user of a step may
// edit; the dataset-name form of the initial revision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

class CadTrees : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r : objtest::base_class_rows({"DATASET_LOCK", "EO_RT_CUR_STP", "EO_RT_USR_STP"}))
            exec(r);
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        auto doc = [](const char *key, const char *eo = "") {
            return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("n") + key},
                                        {"STATUS", "0"}, {"EO_ID", eo}, {"DATE_EFF_FROM", "20000101"},
                                        {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto link = [](const char *parent, const char *child) {
            return std::pair{"DOC_PS", Row{{"DOC_KEY", parent}, {"REVISION", "A"}, {"DOC_KEY1", child}, {"REVISION1", "A"}}};
        };
        seed_rows({doc("A"), doc("B"), doc("C"), doc("D"), doc("X"), doc("Y"), doc("E1", "EO1"), doc("E2", "EO2"),
                   link("A", "B"), link("A", "C"), link("B", "D"), link("C", "D"), link("X", "Y"), link("Y", "X"),
                   {"EO_RT_CUR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"PSTATE", "1"}, {"STATUS", "1"}}},
                   {"EO_RT_USR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"USER_NAME", "admin"}, {"ROUTE_ID", "R1"}, {"EDIT_PERMISSION", "0"}}},
                   {"EO_RT_USR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"USER_NAME", "ann"}, {"ROUTE_ID", "R2"}, {"EDIT_PERMISSION", "0"}}}});
    }
};

TEST_F(CadTrees, WalksEachDocumentOnceAndRefusesACycle)
{
    Lines out = connected({
        "CAD_FindDescendantChildren A A 4",
        "CAD_FindDescendantChildren A A 8",
        "CAD_FindDescendantChildren A A 5",
        "CAD_FindDescendantChildren X A 0",
        "doc_in_list D B D/A,A/A",
        "rem_duplication D/A,B/A,D/A,A/A",
        "CAD_FreeDescendantChildren NULL",
    });
    // The base data describes no logical links yet: the listing reports that.
    std::erase_if(out, [](const std::string &l) { return l.find("INV_LINK_CLASS") != std::string::npos; });
    ASSERT_EQ(out.size(), 8u) << testing::PrintToString(out);
    EXPECT_EQ(out[0], "CAD_FindDescendantChildren -> 1 chain D/A C/A B/A A/A");
    EXPECT_EQ(out[1], "CAD_FindDescendantChildren -> 1 chain D/A C/A B/A A/A");
    EXPECT_EQ(out[2], "CAD_FindDescendantChildren -> 3 untouched");
    EXPECT_NE(out[3].find("(X) contains itself"), std::string::npos) << out[3];
    EXPECT_EQ(out[4].rfind("CAD_FindDescendantChildren -> 3 chain", 0), 0u) << out[4];
    EXPECT_EQ(out[5], "doc_in_list -> 1 chain D/A A/A");
    EXPECT_EQ(out[6], "rem_duplication -> 1 chain D/A B/A A/A");
    EXPECT_EQ(out[7], "CAD_FreeDescendantChildren -> 0");
}

TEST_F(CadTrees, LocksAreTheSessionUsersOncePerRevision)
{
    EXPECT_EQ(connected({
                  "CAD_LockDataset NULL K1 1 ann 1",
                  "CAD_LockDataset NULL K1 1 ann 1",
                  "CAD_LockDataset 7 K2 1 ann 1",
                  "CAD_LockDataset NULL K3 1 admin 1",
                  "CAD_CheckLockStatus K1 1 -",
                  "CAD_CheckLockStatus K3 1 -",
                  "CAD_UnlockUserDatasets admin 1",
                  "CAD_UnlockDataset K1 1 \"ann  \" 1",
                  "CAD_GetLockUser K1 1 -",
                  "CAD_UnlockUserDatasets ann 1",
              }),
              (Lines{"CAD_LockDataset -> 1", "CAD_LockDataset -> 1", "CAD_LockDataset -> 1", "CAD_LockDataset -> 3",
                     "CAD_CheckLockStatus -> 1 \"ann\"", "CAD_CheckLockStatus -> 1 \"UNLOCKED\"",
                     "CAD_UnlockUserDatasets -> 3", "CAD_UnlockDataset -> 1 \"ann\"", "CAD_GetLockUser -> 5 \"\"",
                     "CAD_UnlockUserDatasets -> 5"}));
}

TEST_F(CadTrees, OrderStateUserTypesAndNames)
{
    EXPECT_EQ(connected({
                  "CAD_IsDocUnderEO E1 A",
                  "CAD_GetDocEOPermission E1 A ann",
                  "CAD_GetDocEOPermission E2 A ann",
                  "CAD_GetDocEOPermission A A ann",
                  "CAD_GetUserType ann P1",
                  "CAD_GetUserType admin NOPRJ",
                  "CAD_CheckUserPermission A/A/P1 ann 0",
                  "CAD_CheckUserPermission A/A/P1 ann 4",
                  "CAD_CheckUserPermission A/A/P1 ann 5",
                  "CAD_DocInVault \"\" A 7",
                  "CAD_DocInVault K A 8",
                  "CAD_DocInVault K A -99",
                  "CAD_CopyDoc NONE A \"\" \"\" 257 10",
              }),
              (Lines{"CAD_IsDocUnderEO -> 1 flag 1", "CAD_GetDocEOPermission -> 1 permission 1 held 1",
                     "CAD_GetDocEOPermission -> 5 permission 0 held 1", "CAD_GetDocEOPermission -> 1 permission 1 held 0",
                     "CAD_GetUserType -> 1 type 3", "CAD_GetUserType -> 1 type 7",
                     "error-display 80 400: \"Error ! Operation (CHECK_IN) refused! The user is not authorized to "
                     "perform it \" \"on the following Descendant documents\" \"\" \":A  P1\" \"\"",
                     "CAD_CheckUserPermission -> 3", "CAD_CheckUserPermission -> 1", "CAD_CheckUserPermission -> 3",
                     "CAD_DocInVault -> 5", "CAD_DocInVault -> 1", "CAD_DocInVault -> 5",
                     "CAD_CopyDoc -> 5 \"\" \"\""}));
}

} // namespace
