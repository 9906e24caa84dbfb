// trees_dbtest.cpp - descendant walks, locks, order state and dataset names
// through cadhost: a tree A with children B and C, each with child D, walked
// once per document and ending with the start; a cycle refused; locks only
// for the session's user, once per revision; a second user of a step may
// edit; undo only of one's own check-out; renames; copies as new objects; the dataset-name form of the initial revision
// and full dataset paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// Gives every test the same seeded documents, links and order steps. A test adds rows with
// seed_rows, then hands a script of calls to connected and compares the lines that come back. A
// call that raises an error message adds a line ahead of its result, so line indexes can run past
// call indexes.
class CadTrees : public CadDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because connect_text_ and the database helpers used below
        // belong to it.
        CadDbTest::SetUp();
        // A skip or a fatal assertion inside the base SetUp ends only that function, so it has to
        // be asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        // The lock test and the two order-step inserts below rely on these three classes, so their
        // rows have to be in place before seed_rows runs.
        for (const std::string &r : objtest::base_class_rows({"DATASET_LOCK", "EO_RT_CUR_STP", "EO_RT_USR_STP"}))
            exec(r);
        // Committed before the disconnect, so that the rows do not depend on what happens to an
        // open transaction when the connection closes.
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        // Builds a DOC row at revision A with STATUS 0; doc("A") is named "nA". Without a second
        // argument EO_ID is stored empty, which the tests use as a document under no order. The
        // pair decays to a const char* and a Row, so it mixes with the literal rows in one
        // seed_rows list.
        auto doc = [](const char *key, const char *eo = "") {
            return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("n") + key},
                                        {"STATUS", "0"}, {"EO_ID", eo}, {"DATE_EFF_FROM", "20000101"},
                                        {"DATE_EFF_THRU", "2147483647"}}};
        };
        // Makes the second document a child of the first, both at revision A.
        auto link = [](const char *parent, const char *child) {
            return std::pair{"DOC_PS", Row{{"DOC_KEY", parent}, {"REVISION", "A"}, {"DOC_KEY1", child}, {"REVISION1", "A"}}};
        };
        // A, B, C and D form a diamond in which D is reached twice; X and Y contain each other.
        // E1's order EO1 has a current step S1 shared by admin and ann, while E2's order EO2 gets
        // no step rows. Ann's row comes second, so a lookup that looked only at admin's row would
        // miss her.
        seed_rows({doc("A"), doc("B"), doc("C"), doc("D"), doc("X"), doc("Y"), doc("E1", "EO1"), doc("E2", "EO2"),
                   link("A", "B"), link("A", "C"), link("B", "D"), link("C", "D"), link("X", "Y"), link("Y", "X"),
                   {"EO_RT_CUR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"PSTATE", "1"}, {"STATUS", "1"}}},
                   {"EO_RT_USR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"USER_NAME", "admin"}, {"ROUTE_ID", "R1"}, {"EDIT_PERMISSION", "0"}}},
                   {"EO_RT_USR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"USER_NAME", "ann"}, {"ROUTE_ID", "R2"}, {"EDIT_PERMISSION", "0"}}}});
    }
};

TEST_F(CadTrees, WalksEachDocumentOnceAndRefusesACycle)
{
    // X stands outside the diamond, so its cycle cannot disturb the three walks from A.
    const Lines out = connected({
        "CAD_FindDescendantChildren A A 4",
        "CAD_FindDescendantChildren A A 8",
        "CAD_FindDescendantChildren A A 5",
        "CAD_FindDescendantChildren X A 0",
        "doc_in_list D B D/A,A/A",
        "rem_duplication D/A,B/A,D/A,A/A",
        "CAD_FreeDescendantChildren NULL",
    });
    // Seven calls give eight lines because the refused cycle prints its message first. The
    // assertion is fatal since the lines are indexed below.
    ASSERT_EQ(out.size(), 8u) << testing::PrintToString(out);
    // Descendants come before their parents: D, reached through both B and C, appears once and
    // ahead of both, and the start A closes the chain.
    EXPECT_EQ(out[0], "CAD_FindDescendantChildren -> 1 chain D/A C/A B/A A/A");
    // Option 8 also follows logical links, but none are seeded here, so the chain equals that of
    // option 4.
    EXPECT_EQ(out[1], "CAD_FindDescendantChildren -> 1 chain D/A C/A B/A A/A");
    // An option that is refused leaves the caller's list as it was.
    EXPECT_EQ(out[2], "CAD_FindDescendantChildren -> 3 untouched");
    EXPECT_NE(out[3].find("(X) contains itself"), std::string::npos) << out[3];
    // rfind with position 0 is a prefix test: the result code is fixed, while the chain left after
    // the refusal is not.
    EXPECT_EQ(out[4].rfind("CAD_FindDescendantChildren -> 3 chain", 0), 0u) << out[4];
    // The revision asked for is B while the list holds D/A; the call returns 1 and the list keeps
    // its content and order.
    EXPECT_EQ(out[5], "doc_in_list -> 1 chain D/A A/A");
    // The first occurrence is kept: of D, B, D, A the second D goes. Keeping the last one instead
    // would give B, D, A.
    EXPECT_EQ(out[6], "rem_duplication -> 1 chain D/A B/A A/A");
    EXPECT_EQ(out[7], "CAD_FreeDescendantChildren -> 0");
}

// A listing follows the logical links of every document of the tree, a leaf
// (the part of an assembly with its drawing) as well, and walks the linked
// document's own children; links both ways between a drawing and its part
// are no cycle for it.
TEST_F(CadTrees, AListingTakesTheLogicalLinksOfLeavesToo)
{
    const auto doc = [](const char *key) {
        return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("n") + key},
                                    {"STATUS", "0"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}};
    };
    // L and M join the seeded diamond without any link; the script creates the links itself, so
    // they must precede the walks.
    seed_rows({doc("L"), doc("M")});
    const Lines out = connected({"CAD_LinkLogical L A D A 1", "CAD_LinkLogical D A L A 1",
                                 "CAD_LinkHierarchy L A M A 1", "CAD_FindDescendantChildren A A 8",
                                 "CAD_FindDescendantChildren A A 0"});
    // With option 8 the walk goes from D over the logical link to L and on to L's child M, giving
    // M, L, D ahead of the rest. The link from L back to D is not reported as a cycle. Option 0 on
    // the same data ignores logical links and yields the plain diamond.
    EXPECT_EQ(out, (Lines{"CAD_LinkLogical -> 1", "CAD_LinkLogical -> 1", "CAD_LinkHierarchy -> 1",
                          "CAD_FindDescendantChildren -> 1 chain M/A L/A D/A C/A B/A A/A",
                          "CAD_FindDescendantChildren -> 1 chain D/A C/A B/A A/A"}));
}

TEST_F(CadTrees, LocksAreTheSessionUsersOncePerRevision)
{
    // The calls build on each other. Locking K1 again succeeds without stacking: one unlock frees
    // it, and it accepts "ann" with trailing blanks. The refused lock for admin leaves K3
    // unlocked. The two queries report a free dataset differently: CAD_CheckLockStatus returns 1
    // with "UNLOCKED", CAD_GetLockUser returns 5 with an empty name.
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
    // Ann may edit E1 through her row of step S1, although its EDIT_PERMISSION is 0. E2 has an
    // order but no step, so the answer is 5 without permission; A has no order and is free to
    // edit. Of the refused operations, 0 shows a message and 5 returns 3 silently. For the same K
    // and A, CAD_DocInVault gives 1 with 8 and 5 with -99, so the last argument decides.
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

TEST_F(CadTrees, DatasetNameFormAndFullPath)
{
    const std::string area = work_ + "/w1";
    std::filesystem::create_directories(area);
    // DS1 and DS3 carry the same file name and differ in their area: W1 is a work area on HOSTA,
    // V1 a release area on another node. DS2 lies in W1 too, but its name climbs out of the
    // folder.
    seed_rows({{"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area}, {"IS_REL_AREA", "0"}}},
               {"DATASET", Row{{"DSET_KEY", "DS1"}, {"REVISION", "1"}, {"DSET_NAME", "a.tcp"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}}},
               {"DATASET", Row{{"DSET_KEY", "DS2"}, {"REVISION", "1"}, {"DSET_NAME", "../a.tcp"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}}},
               {"AREA", Row{{"AREA_KEY", "V1"}, {"NETNODE_KEY", "VAULT"}, {"AREA_NAME", "/vault"}, {"IS_REL_AREA", "1"}}},
               {"DATASET", Row{{"DSET_KEY", "DS3"}, {"REVISION", "1"}, {"DSET_NAME", "a.tcp"}, {"FORMAT", "1"},
                               {"AREA_KEY", "V1"}}}});
    const std::string path = area + "/a.tcp";
    // The buffer size counts the terminating null: a path of 20 characters needs 21 bytes, and 20
    // must be refused.
    const std::string fits = std::to_string(path.size() + 1), short_one = std::to_string(path.size());
    // The node is set first because W1 belongs to HOSTA. That command prints no line.
    const Lines out = connected({
        "@env VPDM_NETNODE HOSTA",
        "CAD_CheckDsetName bracket_A.prt",
        "CAD_CheckDsetName bracket_A",
        "CAD_CheckDsetName bracket_A.x_B",
        "CAD_CheckDsetName bracket_a.prt",
        "CAD_CheckDsetName bracket_B.prt",
        "CAD_CheckDsetName bracket.prt",
        "CAD_CheckDsetName a.b_A",
        "CAD_CheckDsetName NULL",
        "CAD_GetDSetFullPathName DS1 1 - " + fits,
        "CAD_GetDSetFullPathName DS1 1 - " + short_one,
        "CAD_GetDSetFullPathName NONE 1 - " + fits,
        "CAD_GetDSetFullPathName DS1 1 NULL " + fits,
        "CAD_GetDSetFullPathName DS2 1 - 512",
        "CAD_GetDSetFullPathName DS3 1 - 512",
    });
    // Capped at the real size, so that too little output fails as a comparison instead of moving
    // an iterator past the end.
    const Lines head(out.begin(), out.begin() + std::min<std::size_t>(out.size(), 12));
    // The revision suffix is looked for before the extension: "bracket_A.x_B" passes on
    // "bracket_A", while "a.b_A" fails because its stem is just "a". Lower case, another letter
    // and a missing suffix are refused alike.
    EXPECT_EQ(head, (Lines{"CAD_CheckDsetName -> 1", "CAD_CheckDsetName -> 1", "CAD_CheckDsetName -> 1",
                           "CAD_CheckDsetName -> 3", "CAD_CheckDsetName -> 3", "CAD_CheckDsetName -> 3",
                           "CAD_CheckDsetName -> 3", "CAD_CheckDsetName -> 3",
                           "CAD_GetDSetFullPathName -> 1 \"" + path + "\"", "CAD_GetDSetFullPathName -> 3 \"~\"",
                           "CAD_GetDSetFullPathName -> 3 \"~\"", "CAD_GetDSetFullPathName -> 3 NULL"}))
        << testing::PrintToString(out);
    // A stored name that is no plain file name never reaches a path.
    ASSERT_EQ(out.size(), 15u) << testing::PrintToString(out);
    EXPECT_NE(out[12].find("(DS2) is no plain file name"), std::string::npos) << out[12];
    EXPECT_EQ(out[13], "CAD_GetDSetFullPathName -> 3 \"~\"");
    // A dataset of a release area has no folder here, whatever the buffer.
    EXPECT_EQ(out[14], "CAD_GetDSetFullPathName -> 3 \"~\"");
    const std::string log = cadtest::read_text(work_ + "/VPDMCAD.log");
    // Searching backwards finds the entry of the DS3 call, so the checks below do not pick up
    // messages of earlier calls, such as the one with the short buffer.
    const std::size_t last = log.rfind("CAD_GetDSetFullPathName Entry: Dataset (DS3 1)");
    // Fatal, because substr would throw if the entry were missing.
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_NE(log.find("CAD_GetDSetFullPathName Error: Unable to get dataset's area name.", last), std::string::npos)
        << log.substr(last);
    EXPECT_EQ(log.find("not long enough", last), std::string::npos) << log.substr(last);
}

TEST_F(CadTrees, CopiesAreNewObjects)
{
    // The source has every field set that the copy must drop, so an attribute carried over by
    // mistake would show up as a non-empty value.
    seed_rows({{"DOC", Row{{"DOC_KEY", "R"}, {"REVISION", "C"}, {"DOC_NAME", "released"}, {"STATUS", "7"},
                           {"EO_ID", "EO1"}, {"DATE_APPROVAL", "20200101"}, {"PREV_REVISION", "B"},
                           {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"},
                           {"CREATE_DATE", "20000101"}, {"UPDATE_DATE", "20200101"}, {"APP_FORMAT_TYPE", "2"}}},
               {"DATASET", Row{{"DSET_KEY", "DS9"}, {"REVISION", "003"}, {"DSET_NAME", "r.tcp"}, {"FORMAT", "1"},
                               {"STATUS", "7"}, {"EO_ID", "EO1"}}}});
    // An empty key asks for a generated one. The attribute reads name DOC-000000 literally, so the
    // first copy must be the first to draw a key. That key has 10 characters and needs 11 bytes: a
    // size of 10 leaves the cut "DOC-00000" and returns 3. A revision size of 1 holds only the
    // terminator. A missing source returns 5 and leaves the given keys in place.
    const Lines out = connected({
        "CAD_CopyDoc R C \"\" \"\" 257 10",
        "CAD_GetDocAttr DOC-000000 A STATUS 10 -",
        "CAD_GetDocAttr DOC-000000 A EO_ID 10 -",
        "CAD_GetDocAttr DOC-000000 A DATE_APPROVAL 10 -",
        "CAD_GetDocAttr DOC-000000 A PREV_REVISION 10 -",
        "CAD_GetDocAttr DOC-000000 A DOC_NAME 10 -",
        "CAD_CopyDoc R C \"\" \"\" 10 10",
        "CAD_CopyDoc R C R2 \"\" 257 1",
        "CAD_CopyDset DS9 003 \"\" \"\" 257",
        "CAD_CopyDset NONE 003 D2 \"\" 257",
        "CAD_CopyItem NONE A I2 B 257 10",
    });
    // A released source gives an object in work: STATUS 0, no order, approval or previous revision;
    // a key or revision buffer one byte short refuses the copy.
    EXPECT_EQ(out, (Lines{"CAD_CopyDoc -> 1 \"DOC-000000\" \"A\"", "CAD_GetDocAttr -> 1 \"0\"", "CAD_GetDocAttr -> 1 \"\"",
                          "CAD_GetDocAttr -> 1 \"\"", "CAD_GetDocAttr -> 1 \"\"", "CAD_GetDocAttr -> 1 \"released\"",
                          "CAD_CopyDoc -> 3 \"DOC-00000\" \"\"", "CAD_CopyDoc -> 3 \"R2\" \"\"",
                          "CAD_CopyDset -> 1 \"DS-000000\"", "CAD_CopyDset -> 5 \"D2\"", "CAD_CopyItem -> 5 \"I2\" \"B\""}));
}

TEST_F(CadTrees, UndoPermissionAndRenames)
{
    // Records that a user checked out revision A of a document as revision B of the same key.
    auto checked = [](const char *key, const char *by) {
        return std::pair{"CHECK_DOC", Row{{"DOC_KEY_FROM", key}, {"REVISION_FROM", "A"}, {"DOC_KEY_TO", key},
                                          {"REVISION_TO", "B"}, {"CHECK_TYPE", "1"}, {"CHECKED_BY", by}}};
    };
    // A is checked out by ann, B by admin and C by nobody, which gives the undo check its three
    // different answers.
    seed_rows({checked("A", "ann"), checked("B", "admin"),
               {"DATASET", Row{{"DSET_KEY", "DR"}, {"REVISION", "1"}, {"DSET_NAME", "r.tcp"}, {"FORMAT", "1"}}}});
    // A dataset's new name must be a plain file name: anything else is
    // refused with a message and the stored name stays.
    const Lines names = connected({"CAD_RenameDset DR 1 ../r.tcp", "CAD_RenameDSet DR 1 sub/r.tcp",
                                   "CAD_RenameDset DR 1 ..", "@show DSET_NAME",
                                   "CAD_ExecuteQueryByData DSET_NAME dataset NULL \"\" DSET_NAME NULL -",
                                   "CAD_RenameDset DR 1 s.tcp"});
    // Each of the three refused renames prints a message and a result; the query and the last
    // rename add one line each, and @show prints none.
    ASSERT_EQ(names.size(), 8u) << testing::PrintToString(names);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_NE(names[i].find("(DR) is no plain file name"), std::string::npos) << names[i];
        // Only the line's ending is compared, since the script spells the call both CAD_RenameDset
        // and CAD_RenameDSet.
        EXPECT_EQ(names[i + 1].rfind(" -> 3"), names[i + 1].size() - 5) << names[i + 1];
    }
    // The query runs between the refused renames and the valid one, so it still has to see the
    // seeded name.
    EXPECT_EQ(names[6], "CAD_ExecuteQueryByData -> 1 rows 1 [r.tcp]");
    EXPECT_EQ(names[7], "CAD_RenameDset -> 1");
    // Someone else's check-out gives 3 and none at all gives 5. A pattern gives 3 even where it
    // would match ann's own check-out of A. For user types a pattern likewise finds no user:
    // "adm?n" yields type 0, not admin's 7. The document's name is read back after the rename to
    // show that it was stored.
    EXPECT_EQ(connected({
                  "CAD_CheckUndoPermission ann DOC A B",
                  "CAD_CheckUndoPermission ann DOC B B",
                  "CAD_CheckUndoPermission ann DOC C B",
                  "CAD_CheckUndoPermission ann \"\" A B",
                  // Patterns match the check-outs of other objects and users.
                  "CAD_CheckUndoPermission ann DOC * B",
                  "CAD_CheckUndoPermission ann DOC A ?",
                  "CAD_GetUserMaxType admin",
                  "CAD_GetUserMaxType adm?n",
                  "CAD_GetUserType adm* NOPRJ",
                  "CAD_RenameDoc A A renamed",
                  "CAD_GetDocAttr A A DOC_NAME 20 -",
                  "CAD_RenameDoc NONE A renamed",
              }),
              (Lines{"CAD_CheckUndoPermission -> 1", "CAD_CheckUndoPermission -> 3", "CAD_CheckUndoPermission -> 5",
                     "CAD_CheckUndoPermission -> 3", "CAD_CheckUndoPermission -> 3", "CAD_CheckUndoPermission -> 3",
                     "CAD_GetUserMaxType -> done type 7", "CAD_GetUserMaxType -> done type 0", "CAD_GetUserType -> 5 type 0",
                     "CAD_RenameDoc -> 1", "CAD_GetDocAttr -> 1 \"renamed\"",
                     "CAD_RenameDoc -> 5"}));
}

} // namespace
