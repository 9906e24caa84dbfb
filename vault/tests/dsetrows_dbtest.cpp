// dsetrows_dbtest.cpp - new dataset rows written with their files, and the
// dataset question that picks which ones are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "vault/dsetrows.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"

namespace {

using namespace vaulttest;

// The scripted answers to the dataset question. g_asked is both the index of the next reply and
// the number of questions put so far, so a test sets both before each call; a stale g_asked would
// start in the middle of the new script.
std::vector<int> g_replies;
int g_asked = 0;
Rc answer(void *, int *reply, const MessLine *, int)
{
    *reply = g_replies.at(static_cast<std::size_t>(g_asked++));
    return RC_OK;
}

class DsetRows : public VaultDb {
protected:
    void TearDown() override
    {
        // The hook is a global and would outlive the test, leaving later ones with scripted
        // answers.
        display_qst_reply_int1 = nullptr;
        FRB_SetFree();
        ArrayFree(rows_, 1);
        ArrayFree(sources_, 1);
        VaultDb::TearDown();
    }
    // Builds revision 2 in the target area and revision 1 in the source area, and appends them to
    // rows_ and sources_ at the same position, so that row i of one belongs to row i of the other.
    // The first call also creates both arrays. A failed ASSERT leaves only this helper, not the
    // calling test.
    void add(const char *key, const char *name, const char *from_area, const char *to_area, const char *storage = " ")
    {
        Dsc to(dataset(key, "2", name, to_area)), from(dataset(key, "1", name, from_area, storage));
        for (auto [array, row] : {std::pair{&rows_, to.d}, std::pair{&sources_, from.d}}) {
            if (!*array) {
                ASSERT_EQ(ArrayCreateAdv(array, row, 0, 1, nullptr, 0, 0), RC_OK);
            }
            ASSERT_EQ(ArrayAddRow(*array, row, 0), RC_OK);
        }
    }
    long datasets(const char *key) { return count("DATASET", strings({{"DSET_KEY", key}}, 15)); }
    Array *rows_ = nullptr, *sources_ = nullptr;
};

TEST_F(DsetRows, CopiedRowsCarryTheirFilesAndAreJournalled)
{
    write_file(path("w1", "A.DWG"), "a");
    write_file(path("w1", "B.DWG"), "b");
    add("A", "A.DWG", "W1", "W2");
    add("B", "B.DWG", "W1", "W2");
    add("S", "S.DWG", "W1", "W2", "ST1"); // a storage's dataset: row only
    const short marks[] = {0, 1, 0};      // B is skipped
    FSQL_SetTransState(TRANS_CHANGES);
    // A non-zero mark skips the row at that position. TRANS_END_NO_ROLLBACK leaves the undo to the
    // FRB_EndTransaction(false) below.
    ASSERT_EQ(ArrayInsertToDBbyPos(rows_, sources_, "DATASET", FRB_MODE_COPY, nullptr, nullptr, TRANS_END_NO_ROLLBACK,
                                   marks, 0),
              RC_OK);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "a");
    EXPECT_EQ(read_file(path("w2", "B.DWG")), "<missing>");
    EXPECT_EQ(datasets("A"), 1);
    EXPECT_EQ(datasets("B"), 0);
    EXPECT_EQ(datasets("S"), 1);
    // The caller fails: rows and files go back together.
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    EXPECT_EQ(datasets("A"), 0);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "<missing>");
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "a");
}

TEST_F(DsetRows, AnsweringNoThenAllSkipsOnlyTheFirstRow)
{
    for (const char *k : {"A", "B", "C"})
        add(k, "X.DWG", "W1", "W2");
    // Two replies serve three rows: NO marks A as 1, ALL settles B with 0 and C too, without a
    // third question.
    g_replies = {MESS_REPLY_NO, MESS_REPLY_ALL};
    g_asked = 0;
    display_qst_reply_int1 = answer;
    // The 9s are neither mark value, so an entry the call failed to write would show.
    short marks[3] = {9, 9, 9};
    EXPECT_EQ(VAULT_AskDatasets(rows_, "DOC", 0, marks), RC_OK);
    EXPECT_EQ(g_asked, 2);
    EXPECT_EQ(std::vector<short>(marks, marks + 3), (std::vector<short>{1, 0, 0}));
    // Row A is accepted, then CANCEL at row B fails the whole call; the marks are not looked at
    // after that.
    g_replies = {MESS_REPLY_YES, MESS_REPLY_CANCEL};
    g_asked = 0;
    EXPECT_EQ(VAULT_AskDatasets(rows_, "DOC", 0, marks), RC_FAILED);
}

} // namespace
