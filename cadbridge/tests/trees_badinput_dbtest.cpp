// trees_badinput_dbtest.cpp - bad input to the exports of descendant lists,
// order state, permissions, locks, copies, renames, vault state, dataset
// names and the listing through cadhost (also under the sanitizers): NULL
// records, chains and texts, keys of more than 256 characters, records whose
// texts run past their fields ("@full"), unknown operations: each gives its
// result and nothing is stored, locked or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// Runs a table of calls with bad arguments in one cadhost session and compares each printed result
// with the one expected beside it. The fixture first stores one document and one dataset, so the
// calls have real keys to miss or damage. The test builds a script from the table, strips the
// messages from the output and pairs results with cases by position. It then reads the tables back
// over a connection of its own and looks through the session folder for files.
class CadTreesBadInput : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r : objtest::base_class_rows({"DATASET_LOCK"}))
            exec(r);
        // The rows must be committed before the disconnect, or other connections would not see
        // them.
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        // Document A/A and dataset DS1/1 are the valid keys in the table below. No row links the
        // two. The closing checks expect exactly these rows, so a change here has to be made there
        // too.
        seed_rows({{"DOC", Row{{"DOC_KEY", "A"}, {"REVISION", "A"}, {"DOC_NAME", "nA"}, {"STATUS", "0"},
                               {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
                   {"DATASET", Row{{"DSET_KEY", "DS1"}, {"REVISION", "1"}, {"DSET_NAME", "a.tcp"}, {"FORMAT", "1"}}}});
    }
    // Opens and closes a connection for each query, so it must not be called while the test holds
    // one. Each row comes back as one text with its columns joined by "|", such as "A|A|nA".
    std::vector<std::string> rows(const std::string &sql)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        std::vector<std::string> out = testrows::select_rows(sql);
        (void)trans_disconnect();
        return out;
    }
};

TEST_F(CadTreesBadInput, EachCallGivesItsResultAndStoresNothing)
{
    // The second text is what a "@full" field looks like when a chain is printed back: 257 letters
    // F.
    const std::string long_key(300, 'K'), full(257, 'F');
    const std::string wrk = work_ + "/wrk";
    std::filesystem::create_directories(wrk);
    // Not every bad argument is expected to fail: unlocking a dataset by the 300-character key
    // gives 1. Output arguments are checked along with the code. For example, rem_duplication on
    // A/A, @full/A, A/A gives 3 and the chain still holds both A/A records, so a refused chain
    // keeps its duplicate.
    const struct {
        std::string call, result;
    } cases[] = {
        // Descendant lists.
        {"CAD_FindDescendantChildren NULL A 4", "CAD_FindDescendantChildren -> 3 untouched"},
        {"CAD_FindDescendantChildren A A 9", "CAD_FindDescendantChildren -> 3 untouched"},
        {"CAD_FindDescendantChildren @full A 4", "CAD_FindDescendantChildren -> 3 untouched"},
        {"CAD_FindDescendantChildren A @full 5", "CAD_FindDescendantChildren -> 3 untouched"},
        {"CAD_FindDescendantChildren " + long_key + " A 4", "CAD_FindDescendantChildren -> 5 chain"},
        {"doc_in_list NULL A A/A", "doc_in_list -> 0 chain A/A"},
        {"doc_in_list A A NULL", "doc_in_list -> 0 chain"},
        {"doc_in_list @full A A/A", "doc_in_list -> 0 chain A/A"},
        {"doc_in_list A A A/A,@full/A", "doc_in_list -> 0 chain A/A " + full + "/A"},
        {"rem_duplication NULL", "rem_duplication -> 1 chain"},
        {"rem_duplication A/A,@full/A,A/A", "rem_duplication -> 3 chain A/A " + full + "/A A/A"},
        {"rem_noncad_docs A/A,@full/A TCF", "rem_noncad_docs -> 3 chain A/A " + full + "/A"},
        {"rem_noncad_docs A/A,B/A NULL", "rem_noncad_docs -> 3 chain A/A B/A"},
        // Order state, permissions.
        {"CAD_IsDocUnderEO NULL A", "CAD_IsDocUnderEO -> 5 flag 0"},
        {"CAD_IsDocUnderEO " + long_key + " A", "CAD_IsDocUnderEO -> 5 flag 0"},
        {"CAD_GetDocEOPermission NULL A ann", "CAD_GetDocEOPermission -> 5 permission 0 held 0"},
        {"CAD_GetDocEOPermission A A " + long_key, "CAD_GetDocEOPermission -> 1 permission 1 held 0"},
        {"CAD_GetUserType NULL P1", "CAD_GetUserType -> 5 type 0"},
        {"CAD_GetUserType ann " + long_key, "CAD_GetUserType -> 5 type 0"},
        {"CAD_CheckUserPermission NULL ann 1", "CAD_CheckUserPermission -> 3"},
        {"CAD_CheckUserPermission A/A/P1 ann 77", "CAD_CheckUserPermission -> 3"},
        {"CAD_CheckUserPermission A/A/@full ann 1", "CAD_CheckUserPermission -> 3"},
        {"CAD_CheckUndoPermission NULL A DOC ann", "CAD_CheckUndoPermission -> 3"},
        {"CAD_CheckUndoPermission " + long_key + " A DOC ann", "CAD_CheckUndoPermission -> 3"},
        // Locks.
        {"CAD_LockDataset NULL NULL 1 ann 1", "CAD_LockDataset -> 3"},
        {"CAD_LockDataset NULL DS1 NULL ann 1", "CAD_LockDataset -> 3"},
        {"CAD_LockDataset NULL " + long_key + " 1 ann 1", "CAD_LockDataset -> 3"},
        {"CAD_LockDataset NULL DS1 1 " + long_key + " 1", "CAD_LockDataset -> 3"},
        {"CAD_GetLockUser DS1 1 NULL", "CAD_GetLockUser -> 3 NULL"},
        {"CAD_GetLockUser " + long_key + " 1 -", "CAD_GetLockUser -> 5 \"\""},
        {"CAD_CheckLockStatus DS1 1 NULL", "CAD_CheckLockStatus -> 3 NULL"},
        {"CAD_UnlockDataset NULL 1 ann 1", "CAD_UnlockDataset -> 3 \"ann\""},
        {"CAD_UnlockDataset DS1 1 NULL 1", "CAD_UnlockDataset -> 1 \"\""},
        {"CAD_UnlockDataset " + long_key + " 1 ann 1", "CAD_UnlockDataset -> 1 \"ann\""},
        {"CAD_UnlockUserDatasets NULL 1", "CAD_UnlockUserDatasets -> 5"},
        {"CAD_UnlockUserDatasets " + long_key + " 1", "CAD_UnlockUserDatasets -> 3"},
        // Copies.
        {"CAD_CopyDoc NULL A \"\" \"\" 257 10", "CAD_CopyDoc -> 5 \"\" \"\""},
        {"CAD_CopyDoc " + long_key + " A \"\" \"\" 257 10", "CAD_CopyDoc -> 5 \"\" \"\""},
        {"CAD_CopyDoc A A \"\" \"\" 0 10", "CAD_CopyDoc -> 3 \"\" \"\""},
        {"CAD_CopyDoc A A \"\" \"\" 257 -1", "CAD_CopyDoc -> 3 \"\" \"\""},
        {"CAD_CopyItem NULL A \"\" \"\" 257 10", "CAD_CopyItem -> 5 \"\" \"\""},
        {"CAD_CopyDset NULL 1 \"\" \"\" 257", "CAD_CopyDset -> 5 \"\""},
        {"CAD_CopyDset DS1 1 \"\" " + long_key + " 257", "CAD_CopyDset -> 3 \"DS-000000\""},
        {"CAD_CopyDset DS1 1 \"\" \"\" -5", "CAD_CopyDset -> 3 \"\""},
        {"CAD_CopyFromVault NULL 1 W1", "CAD_CopyFromVault -> 5"},
        {"CAD_CopyFromVault DS1 1 NULL", "CAD_CopyFromVault -> 5"},
        {"CAD_CopyFromVault DS1 1 " + long_key, "CAD_CopyFromVault -> 5"},
        // Renames, vault state, names and paths.
        {"CAD_RenameDoc NULL A x", "CAD_RenameDoc -> 5"},
        {"CAD_RenameDoc A A NULL", "CAD_RenameDoc -> 3"},
        {"CAD_RenameDoc A A " + long_key, "CAD_RenameDoc -> 3"},
        {"CAD_RenameDset DS1 1 " + long_key, "CAD_RenameDset -> 3"},
        {"CAD_RenameItem NULL A x", "CAD_RenameItem -> 5"},
        {"CAD_DocInVault @full A 7", "CAD_DocInVault -> 1"},
        {"CAD_DocInVault A @full 7", "CAD_DocInVault -> 1"},
        {"CAD_ItemInVault " + long_key + " A 7", "CAD_ItemInVault -> 1"},
        {"CAD_CheckDsetName " + long_key + ".prt", "CAD_CheckDsetName -> 3"},
        {"CAD_GetDSetFullPathName NULL 1 - 256", "CAD_GetDSetFullPathName -> 3 \"~\""},
        {"CAD_GetDSetFullPathName DS1 1 - 0", "CAD_GetDSetFullPathName -> 3 \"\""},
        {"CAD_GetDSetFullPathName DS1 1 - -4", "CAD_GetDSetFullPathName -> 3 \"\""},
        {"CAD_GetDSetFullPathName " + long_key + " 1 - 256", "CAD_GetDSetFullPathName -> 3 \"~\""},
        // The listing.
        {"CAD_List NULL A A open ann P1", "CAD_List -> 3"},
        {"CAD_List TC NULL A open ann P1", "CAD_List -> 3"},
        {"CAD_List TC A A NULL ann P1", "CAD_List -> 1"},
        {"CAD_List TC " + long_key + " A open ann P1", "CAD_List -> 5"},
        {"CAD_List TC A A open " + long_key + " P1", "CAD_List -> 1"},
        {"CAD_ListVendor TC A A open ann " + long_key, "CAD_ListVendor -> 1"},
        {"CAD_CheckFileAccess NULL 1", "CAD_CheckFileAccess -> 5 flag -1"},
        {"CAD_CheckFileAccess " + long_key + " 1", "CAD_CheckFileAccess -> 5 flag -1"},
    };
    // The connect comes first because the cases run in its session. It prints a result line of its
    // own, while the "@env" lines print none; the count below relies on both.
    std::vector<std::string> script = {"CAD_Connect ann annpw P1 TC 0 0 app", "@env VPDM_NETNODE HOSTA",
                                       "@env VPDM_WRK_DIR " + wrk};
    // The calls share one session, so a lock or copy left by one case could change the result of a
    // later one.
    for (const auto &c : cases)
        script.push_back(c.call);
    const Lines out = lines(script);
    // The results in the order of the calls (messages and track events between them).
    Lines results;
    // rfind with position 0 tests for a prefix. Any other kind of line, such as a question, stays
    // in and shows up as a wrong count.
    for (const std::string &l : out)
        if (l.rfind("error-display ", 0) != 0 && l.rfind("track ", 0) != 0)
            results.push_back(l);
    // Fatal, since front() and erase() on an empty vector are undefined.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front(), "CAD_Connect -> 1");
    // With the connect line gone, results[i] belongs to cases[i].
    results.erase(results.begin());
    // Has to stop the test on a mismatch: one surplus line would make the loop read past the end
    // of the table, and a missing one would shift every later pair.
    ASSERT_EQ(results.size(), std::size(cases)) << testing::PrintToString(out);
    // A wrong result does not end the loop, so one run reports all of them. The call is cut to 80
    // characters because some hold a 300-character key.
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], cases[i].result) << cases[i].call.substr(0, 80);
    // Nothing was stored, locked or listed.
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, DOC_NAME FROM DOC"), std::vector<std::string>{"A|A|nA"});
    // A copy that went through would add a row here, and a rename would change the name.
    EXPECT_EQ(rows("SELECT DSET_KEY, REVISION, DSET_NAME FROM DATASET"), std::vector<std::string>{"DS1|1|a.tcp"});
    // The fixture adds no item, so a row from the CAD_CopyItem case would be counted. COUNT(*)
    // returns a row even for an empty table, hence "0" and not an empty list.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DATASET_LOCK"), std::vector<std::string>{"0"});
    // The iterator throws on a missing folder, and the calls need not have created this one.
    if (std::filesystem::exists(wrk + "/Session")) {
        // Folders at any depth are accepted; only a regular file counts as something written.
        for (const auto &e : std::filesystem::recursive_directory_iterator(wrk + "/Session"))
            EXPECT_FALSE(e.is_regular_file()) << e.path();
    }
}

} // namespace
