// copylinks_dbtest.cpp - links of a checked-out object by their copy modes:
// copied to the new revision, re-pointed when both ends are checked out in
// one run, cascaded to the linked object, the targets of key-only links, and
// the walk over related documents on a cyclic structure.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

#include "core/convert.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "meta/catalogue/catalogue.h"
#include "vault/cocommon.h"
#include "vault/linktargets.h"
#include "vault/relateddocs.h"
#include "vault/tests/checkout_fixture.h"

namespace {

using namespace cotest;

class CopyLinks : public CheckOutDb {
protected:
    void SetUp() override
    {
        CheckOutDb::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here; otherwise the seeding below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        item(401, "I", "A", 7);
        put("ITEM_DOC",
            {{"ZZ_ID", "501"},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I"},
             {"ITEM_REVISION", "A"},
             {"DOC_KEY", "A"},
             {"DOC_REVISION", "A"}});
    }
    // Seeds one item revision. The id serves as ZZ_SYSTIME too, so a row with a higher id also
    // carries the later system time. The statuses used by the tests are 7 for released, 8 for
    // under change and 0 for in work.
    void item(int id, const char *key, const char *rev, int status)
    {
        put("ITEM",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"STATUS", std::to_string(status)},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", std::to_string(id)},
             {"PROJECT_ID", "P1"}});
    }
    // Checks out one object, given by key and revision, through a one-row selection array. Any
    // class other than ITEM gets DOC_KEY as its key attribute, so the helper serves ITEM and DOC
    // only. An engineering order is optional. The helper returns a value, which rules out the
    // ASSERT macros, so a failed step is recorded and the call goes on.
    Rc run(const char *cls, const char *key, const char *rev, const char *eo = nullptr)
    {
        MDscOwner d;
        const char *key_attr = std::string(cls) == "ITEM" ? "ITEM_KEY" : "DOC_KEY";
        const int16_t one = 1;
        // The row is marked as selected, with a two-byte short to match the declared type and
        // length.
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, key_attr, KDT_STR_TYPE, 38, 0, key), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        EXPECT_EQ(ArrayAddRow(a, d.d, 0), RC_OK);
        short not_filled = 0;
        const Rc rc = OBJECT_CheckOut(set_, cls, a, eo, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK);
        // The result is already held in rc, so the array is freed on success and on failure alike.
        ArrayFree(a, 1);
        return rc;
    }
    // Reads the whole ITEM_DOC table. The sort does not include ITEM_KEY, so the row order is only
    // fixed while a single item has links; the test with a second item queries by key instead.
    std::vector<std::string> item_docs()
    {
        return query("SELECT ITEM_KEY, ITEM_REVISION, DOC_KEY, DOC_REVISION FROM ITEM_DOC ORDER BY ITEM_REVISION, "
                     "DOC_REVISION");
    }
    // Stores a copy mode as a setup value, for one class or, with a null class, without one. A
    // failed ASSERT here leaves only this helper and not the calling test.
    void set_mode(const char *name, short value, const char *cls)
    {
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, cls), RC_OK);
    }
};

// No mode is set, so this shows the default for ITEM_DOCS, which is 1. The item goes from A to B
// and its link is duplicated, while document A still has its single revision with status 7.
TEST_F(CopyLinks, CopyModeOneCopiesTheLinkToTheNewRevisionAndLeavesTheOtherEnd)
{
    start_run();
    ASSERT_EQ(run("ITEM", "I", "A"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(item_docs(), (std::vector<std::string>{"I|A|A|A", "I|B|A|A"}));
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A'"), (std::vector<std::string>{"A|7"}));
    // The check-out itself is recorded as one row that names the old and the new revision.
    EXPECT_EQ(query("SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO, CHECK_TYPE FROM CHECK_ITEM"),
              (std::vector<std::string>{"I|A|B|1"}));
    (void)finish(true);
}

// The document goes first, so its revision B exists when the item's link is copied. The new link
// therefore joins B to B, where the item alone would have given "I|B|A|A"; the old link stays
// between the A revisions.
TEST_F(CopyLinks, BothEndsCheckedOutInOneRunAreLinkedBetweenTheirNewRevisions)
{
    start_run();
    ASSERT_EQ(run("DOC", "A", "A"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(run("ITEM", "I", "A"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(item_docs(), (std::vector<std::string>{"I|A|A|A", "I|B|A|B"}));
    (void)finish(true);
}

TEST_F(CopyLinks, CascadeChecksOutTheLinkedDocumentWithItsDataset)
{
    // Mode 3 has to be in place before the run, as the item's check-out reads it to decide whether
    // to follow the link.
    set_mode("ITEM_DOCS", 3, "ITEM");
    start_run();
    ASSERT_EQ(run("ITEM", "I", "A"), RC_OK) << ::testing::PrintToString(codes());
    // The document was never selected, yet it is treated like one that was: the old revision moves
    // from 7 to 8 and a new one in work appears.
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8", "B|0"}));
    EXPECT_EQ(item_docs(), (std::vector<std::string>{"I|A|A|A", "I|B|A|B"}));
    // The dataset follows its document: 001 stays in the release area and a second revision, 002,
    // is placed in the work area.
    EXPECT_EQ(query("SELECT REVISION, AREA_KEY FROM DATASET ORDER BY REVISION"),
              (std::vector<std::string>{"001|VREL", "002|W1"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM CHECK_DOC"), (std::vector<std::string>{"1"}));
    // The new set has the pairs of the selected item only; the cascade's go to its class.
    Array *docs = static_cast<Array *>(SetGetAddressByName(new_set_, "VAULT_DOC"));
    // The next line reads through the pointer, so a missing entry has to end the test here.
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->row_count, 2);
    (void)finish(true);
}

// Covers a selection passed as an entity instead of an array, and a link class that joins two
// objects of the same class. The run() helper does not fit, as it knows no folder key.
TEST_F(CopyLinks, AFolderIsCheckedOutWithItsSubfolderLinks)
{
    for (const char *key : {"F", "G"})
        put("FOLDER",
            {{"ZZ_ID", key[0] == 'F' ? "7000801" : "7000802"},
             {"DB_ZZ_ID", "1"},
             {"FOLDER_KEY", key},
             {"REVISION", "A"},
             {"STATUS", "7"},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", "1"}});
    put("FOLDER_PS",
        {{"ZZ_ID", "7000803"},
         {"DB_ZZ_ID", "1"},
         {"FOLDER_KEY", "F"},
         {"REVISION", "A"},
         {"FOLDER_KEY1", "G"},
         {"REVISION1", "A"}});
    start_run();
    MDscOwner d;
    const int16_t one = 1;
    ASSERT_EQ(MDscAddEl(d.out(), 1, "FOLDER_KEY", KDT_STR_TYPE, 30, 0, "F"), RC_OK);
    ASSERT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
    (void)one;
    Entity *e = EntityCreate("F", &d.d, 1);
    // The entity holds the record from here on, so the owner gives it up; ObjFree() below releases
    // it, and two owners would free it twice.
    d.release();
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // it.
    short not_filled = 9;
    EXPECT_EQ(OBJECT_CheckOut(set_, "FOLDER", e, nullptr, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK), RC_OK)
        << ::testing::PrintToString(codes());
    EXPECT_EQ(not_filled, 0);
    ObjFree(e, 1);
    // Only the parent end of the link moves. G was not checked out, so the copy for F revision B
    // still points to G revision A.
    EXPECT_EQ(query("SELECT FOLDER_KEY, REVISION, FOLDER_KEY1, REVISION1 FROM FOLDER_PS ORDER BY REVISION"),
              (std::vector<std::string>{"F|A|G|A", "F|B|G|A"}));
    EXPECT_EQ(query("SELECT REVISION_FROM, REVISION_TO FROM CHECK_FOLDER"), (std::vector<std::string>{"A|B"}));
    (void)finish(true);
}

// Part-list links carry CHILD_ITEM without a revision, so the revision of the target must be
// worked out from the statuses of the child's rows. The three children cover the choices: C has
// just one revision, V has a released one that wins over a newer one in work, and W has nothing
// released, so B wins over A.
TEST_F(CopyLinks, KeyOnlyTargetsResolveToTheActiveRevision)
{
    item(402, "C", "A", 8); // its only revision is under change
    item(403, "V", "A", 7); // released, older than the revision in work
    item(404, "V", "B", 0);
    item(405, "W", "A", 0); // only revisions in work: the newest
    item(406, "W", "B", 0);
    struct Case {
        // Here rev is the revision expected for the child, while id and find become the ZZ_ID and
        // FIND_NO of the link row.
        const char *child, *rev, *id, *find;
    } cases[] = {{"C", "A", "601", "1"}, {"V", "A", "602", "2"}, {"W", "B", "603", "3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.child);
        put("ITEM_PS_DEF",
            {{"ZZ_ID", c.id},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", "I"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", c.child},
             {"FIND_NO", c.find},
             {"QUANTITY", "1"}});
        co::ArrayHold links, targets;
        // Selecting by child leaves exactly the link just added, so the target list can be checked
        // as a single row.
        MDscOwner where;
        ASSERT_EQ(MDscAddEl(where.out(), 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, c.child), RC_OK);
        ASSERT_EQ(co::select_equal("ITEM_PS_DEF", where.d, nullptr, &links.a, TRANS_END_NO_ROLLBACK), RC_OK);
        // Starts at 0, so the 1 expected below must come from the call, which reports that the
        // links name their target by key alone.
        short key_only = 0;
        ASSERT_EQ(GetArrayOfTargets(links.a, "ITEM_PS_DEF", "M2", 0, nullptr, &targets.a, 1, &key_only, nullptr,
                                    TRANS_END_NO_ROLLBACK),
                  RC_OK);
        EXPECT_EQ(key_only, 1);
        ASSERT_EQ(targets.rows(), 1);
        MDscOwner t;
        ASSERT_EQ(co::row_copy(targets.a, 0, t), RC_OK);
        EXPECT_EQ(co::text(t.d, "REVISION"), c.rev);
        // A resolved target comes back marked as selected, in the same attribute run() fills for a
        // check-out.
        EXPECT_EQ(co::get_short(t.d, "ZZ_SEL_MARK", 0), 1);
    }
}

// Uses enough links that the targets cannot be in the right order by chance: target row i must
// belong to link row i, however the lookup is divided up.
TEST_F(CopyLinks, BatchedTargetsKeepTheLinkRowOrder)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 250; ++i) {
        // Since 37 and 250 share no factor, i * 37 % 250 takes each value from 0 to 249 once, in
        // scattered order: i = 0 gives Q1000, i = 1 gives Q1037 and i = 7 gives Q1009, as 259 -
        // 250 = 9. Rising identities thus do not go with rising keys.
        const std::string ds = "Q" + std::to_string(1000 + (i * 37) % 250);
        rows.push_back(row("DATASET",
                           {{"ZZ_ID", std::to_string(7100000 + i)},
                            {"DB_ZZ_ID", "1"},
                            {"DSET_KEY", ds},
                            {"REVISION", "001"},
                            {"DSET_NAME", "q.dwg"},
                            {"AREA_KEY", "W1"}}));
        rows.push_back(row("DOC_DATASET",
                           {{"ZZ_ID", std::to_string(7200000 + i)},
                            {"DB_ZZ_ID", "1"},
                            {"DOC_KEY", "A"},
                            {"REVISION", "A"},
                            {"DSET_KEY", ds},
                            {"DSET_REVISION", "001"}}));
    }
    // All 500 rows are collected first and handed over in one call.
    seed(rows);
    co::ArrayHold links, targets;
    MDscOwner where;
    ASSERT_EQ(MDscAddEl(where.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "A"), RC_OK);
    ASSERT_EQ(co::select_equal("DOC_DATASET", where.d, nullptr, &links.a, TRANS_END_NO_ROLLBACK), RC_OK);
    // The 250 links seeded above plus the one document A has from the fixture.
    ASSERT_EQ(links.rows(), 251);
    ASSERT_EQ(GetArrayOfTargets(links.a, "DOC_DATASET", "M2", 0, nullptr, &targets.a, 0, nullptr, nullptr,
                                TRANS_END_NO_ROLLBACK),
              RC_OK);
    ASSERT_EQ(targets.rows(), 251);
    // Compares by position, not as sets, because callers pair a link with its target by row index.
    for (int32_t i = 0; i < 251; ++i) {
        MDscOwner l, t;
        ASSERT_EQ(co::row_copy(links.a, i, l), RC_OK);
        ASSERT_EQ(co::row_copy(targets.a, i, t), RC_OK);
        EXPECT_EQ(co::text(t.d, "DSET_KEY"), co::text(l.d, "DSET_KEY")) << i;
    }
    // A link row whose target is gone fails the list.
    exec("DELETE FROM DATASET WHERE DSET_KEY = 'Q1100'");
    // The link array was read before the delete and still names Q1100, the key made for i = 50, so
    // the gap lies well inside the list. The call must then fail as a whole, leaving the output
    // null with no partial list.
    co::ArrayHold none;
    EXPECT_EQ(GetArrayOfTargets(links.a, "DOC_DATASET", "M2", 0, nullptr, &none.a, 0, nullptr, nullptr,
                                TRANS_END_NO_ROLLBACK),
              RC_FAILED);
    EXPECT_EQ(none.a, nullptr);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0205-COMM-CURRROWNOTDEFINED"});
}

TEST_F(CopyLinks, PruningKeepsTheNewestRevisionOfEachKey)
{
    item(402, "C", "A", 7);
    item(403, "C", "B", 7);
    item(404, "D", "A", 7);
    co::ArrayHold rows;
    // A null condition selects every item in the table.
    ASSERT_EQ(co::select_equal("ITEM", nullptr, nullptr, &rows.a, TRANS_END_NO_ROLLBACK), RC_OK);
    ASSERT_EQ(PruneArrayOfTargets("ITEM", rows.a), RC_OK);
    std::vector<std::string> kept;
    // Pruning works on the array in place, so the row count has to be read after it.
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner r;
        ASSERT_EQ(co::row_copy(rows.a, i, r), RC_OK);
        kept.push_back(co::text(r.d, "ITEM_KEY") + co::text(r.d, "REVISION"));
    }
    // The order of the remaining rows is not part of what is tested, so they are sorted before the
    // comparison.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"CB", "DA", "IA"}));
}

// Document A uses C and C uses A again. Starting from A, the walk must end when it returns to A,
// report the cycle as a warning and still succeed, with C's file copied to the work directory.
TEST_F(CopyLinks, RelatedDocumentsOfACyclicStructureAreCopiedOnce)
{
    doc(102, "C", "A", 7, 1);
    dataset_row(202, "DSC", "001", "c.dwg", "VREL");
    link(302, "C", "A", "DSC", "001");
    // In the release area the file name has the suffix ".1"; the copy in the work directory is
    // expected under the plain dataset name, c.dwg.
    write_file(rel_ + "c.dwg.1", "related");
    put("DOC_PS",
        {{"ZZ_ID", "701"},
         {"DB_ZZ_ID", "1"},
         {"DOC_KEY", "A"},
         {"REVISION", "A"},
         {"DOC_KEY1", "C"},
         {"REVISION1", "A"}});
    put("DOC_PS",
        {{"ZZ_ID", "702"},
         {"DB_ZZ_ID", "1"},
         {"DOC_KEY", "C"},
         {"REVISION", "A"},
         {"DOC_KEY1", "A"},
         {"REVISION1", "A"}});
    set_mode("RELATED_FILE", 5, "0");
    set_mode("RELATED_FILE", 5, "1");
    MDscOwner a;
    ASSERT_EQ(MDscAddEl(a.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "A"), RC_OK);
    ASSERT_EQ(MDscAddEl(a.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
    // There is no start_run() in this test, so the transaction state is set directly before the
    // walk, and the transaction is ended by hand further down.
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(FindRelatedDocs(a.d, "M2", nullptr, TRANS_END_NO_ROLLBACK, 0), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0101-VAULT-RELATED_CYCLE"});
    EXPECT_EQ(read_file(path("w1", "c.dwg")), "related");
    // The copy is journalled: a failing run takes it back.
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    EXPECT_FALSE(fs::exists(path("w1", "c.dwg")));
}

// Part-list links name their child by key only: copy mode 1 copies them all
// at once. Every value travels but the parent's revision, the identity (new
// ones, drawn in the order of the old rows' identities) and ZZ_COUNTER (0),
// whether the old identities follow each other, leave gaps or come from two
// databases.
TEST_F(CopyLinks, PartListLinksAreCopiedWholeWithNewIdentitiesInTheirOrder)
{
    // The ids belong to C3, C1 and C2 in that order, so the order of insertion never matches the
    // order of identities. In the last case C3 and C1 share ZZ_ID 601 and DB_ZZ_ID decides: C1 has
    // 1 and comes first. In the third, C1 comes first with 601 although its database number is
    // higher.
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> ids; // ZZ_ID, DB_ZZ_ID of C3, C1, C2
        const char *first;                    // the child copied with the lowest new identity
    };
    const std::vector<Case> cases = {
        {"consecutive", {{603, 1}, {601, 1}, {602, 1}}, "C1|"},
        {"with a gap", {{609, 1}, {601, 1}, {605, 1}}, "C1|"},
        {"two databases", {{602, 1}, {601, 2}, {603, 1}}, "C1|"},
        {"one identity in two databases", {{601, 2}, {601, 1}, {602, 1}}, "C1|"},
    };
    // Exactly the columns that must arrive unchanged. The parent's revision, the identity and
    // ZZ_COUNTER are left out, since they differ between the old and the new row.
    const std::string values = "CHILD_ITEM, FIND_NO, QUANTITY, AS_REQUIRED, DISPOSITION, DATE_EFF_FROM, "
                               "DATE_EFF_THRU, NOTE_FN1, NOTE_FN2, POSITION, EXTRA_INFO";
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A parent of its own for each case.
        const std::string parent = "P" + std::to_string(++n);
        item(410 + n, parent.c_str(), "A", 7);
        // Sorting by identity makes a comparison of two revisions check the order of the new
        // identities along with the values.
        const auto links = [&](const char *rev) {
            return query("SELECT " + values + " FROM ITEM_PS_DEF WHERE PARENT_ITEM = '" + parent +
                         "' AND PARENT_REVISION = '" + rev + "' ORDER BY ZZ_ID, DB_ZZ_ID");
        };
        // Seeds one old link. The case number shifts the identity, so 601 becomes 701 in the first
        // case and 801 in the second, and the cases stay apart. NOTE_FN2 is not given a value, so
        // the comparison covers a column left unset too.
        const auto link = [&](std::pair<int, int> id, const char *child, const char *find_no, const char *quantity,
                              const char *note, const char *counter) {
            put("ITEM_PS_DEF",
                {{"ZZ_ID", seeded(id.first + 100 * n)},
                 {"DB_ZZ_ID", std::to_string(id.second)},
                 {"ZZ_COUNTER", counter},
                 {"PARENT_ITEM", parent},
                 {"PARENT_REVISION", "A"},
                 {"CHILD_ITEM", child},
                 {"FIND_NO", find_no},
                 {"QUANTITY", quantity},
                 {"AS_REQUIRED", "1"},
                 {"DISPOSITION", "keep"},
                 {"DATE_EFF_FROM", "20200105"},
                 {"DATE_EFF_THRU", "20991231"},
                 {"NOTE_FN1", note},
                 {"POSITION", find_no},
                 {"EXTRA_INFO", "2"}});
        };
        // Two of the three counters are not 0, so the 0 expected in the copies cannot simply have
        // been carried over. The fractional quantities would show a value cut or rounded on the
        // way.
        link(c.ids[0], "C3", "30", "1.5", "N3", "2");
        link(c.ids[1], "C1", "10", "2", "N1", "0");
        link(c.ids[2], "C2", "20", "0.25", "N2", "5");
        start_run();
        ASSERT_EQ(run("ITEM", parent.c_str(), "A"), RC_OK) << ::testing::PrintToString(codes());
        // Equal lists mean equal values in the same identity order, for example C1, C2, C3 on both
        // sides.
        EXPECT_EQ(links("B"), links("A"));
        EXPECT_EQ(links("B").front().substr(0, 3), c.first);
        const std::string fresh = " FROM ITEM_PS_DEF WHERE PARENT_ITEM = '" + parent + "' AND PARENT_REVISION = 'B'";
        // DISTINCT folds the three copies into one row only if all have counter 0 and database 1,
        // including the copy of a link that came from database 2.
        EXPECT_EQ(query("SELECT DISTINCT ZZ_COUNTER, DB_ZZ_ID" + fresh), (std::vector<std::string>{"0|1"}));
        // Three separate identities were drawn, all below 7000000.
        EXPECT_EQ(query("SELECT COUNT(DISTINCT ZZ_ID)" + fresh + " AND ZZ_ID < 7000000"),
                  (std::vector<std::string>{"3"}));
        // Copying must leave the old revision's links in place.
        EXPECT_EQ(links("A").size(), 3u);
        (void)finish(true);
    }
}

// A link the new revision holds already is kept as it is, the others are
// copied beside it.
TEST_F(CopyLinks, ALinkTheNewRevisionHoldsAlreadyIsKeptAndTheOthersCopied)
{
    int id = 610;
    for (const auto &[rev, child, quantity] :
         {std::tuple{"A", "C1", "1"}, std::tuple{"A", "C2", "1"}, std::tuple{"B", "C1", "9"}})
        put("ITEM_PS_DEF",
            {{"ZZ_ID", seeded(++id)},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", "I"},
             {"PARENT_REVISION", rev},
             {"CHILD_ITEM", child},
             {"FIND_NO", std::string(child) == "C1" ? "10" : "20"},
             {"QUANTITY", quantity}});
    start_run();
    ASSERT_EQ(run("ITEM", "I", "A"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_REVISION = 'B' ORDER BY "
                    "CHILD_ITEM"),
              (std::vector<std::string>{"C1|10|9", "C2|20|1"}));
    (void)finish(true);
}

// The link classes of an item after its part list: whether the item is a
// child in another part list (a parent checked out before it in the run has
// its link re-pointed) and whether it is on an engineering order (the run's
// order moves to the new revision) are answered for each class as the item
// has them, with or without documents and children, whichever come first.
TEST_F(CopyLinks, TheLinkClassesAfterThePartListSeeTheItemsOwnLinks)
{
    // The flags say what is seeded around the item: a document link, its own part list, a place as
    // child in another part list, and a row on order E1.
    struct Case {
        const char *what;
        bool doc, children, parent, order;
    };
    const std::vector<Case> cases = {
        {"nothing but children", false, true, false, false},
        {"on an order", false, true, false, true},
        {"a child elsewhere", false, true, true, false},
        {"a child elsewhere on an order", false, true, true, true},
        {"on an order without children", false, false, false, true},
        {"with a document, on an order", true, true, true, true},
    };
    put("EO", {{"ZZ_ID", seeded(700)}, {"DB_ZZ_ID", "1"}, {"EO_ID", "E1"}});
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string j = "J" + std::to_string(++n), pa = "PA" + std::to_string(n);
        // Each case gets a block of 20 numbers, 820 for the first and 840 for the second, and uses
        // at most base to base + 6, so the cases cannot collide in the shared tables.
        const int base = 800 + 20 * n;
        item(base, j.c_str(), "A", 7);
        if (c.doc)
            put("ITEM_DOC",
                {{"ZZ_ID", seeded(base + 1)},
                 {"DB_ZZ_ID", "1"},
                 {"ITEM_KEY", j},
                 {"ITEM_REVISION", "A"},
                 {"DOC_KEY", "A"},
                 {"DOC_REVISION", "A"}});
        // Adds a part-list link at parent revision A; the child is given by key without a
        // revision.
        const auto part = [&](int id, const std::string &parent, const std::string &child, const char *find_no) {
            put("ITEM_PS_DEF",
                {{"ZZ_ID", seeded(id)},
                 {"DB_ZZ_ID", "1"},
                 {"PARENT_ITEM", parent},
                 {"PARENT_REVISION", "A"},
                 {"CHILD_ITEM", child},
                 {"FIND_NO", find_no},
                 {"QUANTITY", "1"}});
        };
        if (c.children) {
            part(base + 2, j, "C1", "10");
            part(base + 3, j, "C2", "20");
        }
        if (c.parent) {
            item(base + 4, pa.c_str(), "A", 7);
            part(base + 5, pa, j, "10");
        }
        if (c.order)
            put("EO_ITEM",
                {{"ZZ_ID", seeded(base + 6)}, {"DB_ZZ_ID", "1"}, {"EO_ID", "E1"}, {"ITEM_KEY", j}, {"REVISION", "A"}});
        // The identity of the link at the parent's new revision. It is read once after the
        // parent's check-out and again after the item's, to tell a link made anew from one left
        // alone.
        const std::string id_of_parent_link =
            "SELECT ZZ_ID FROM ITEM_PS_DEF WHERE PARENT_ITEM = '" + pa + "' AND PARENT_REVISION = 'B'";
        start_run();
        std::vector<std::string> copied_parent_link;
        if (c.parent) {
            // The parent has to go first: only then does its revision B already hold a link to the
            // item when the item itself is checked out in the same run.
            ASSERT_EQ(run("ITEM", pa.c_str(), "A", "E1"), RC_OK) << ::testing::PrintToString(codes());
            copied_parent_link = query(id_of_parent_link);
            ASSERT_EQ(copied_parent_link.size(), 1u);
        }
        // The order is passed in every case, even where the item is not on it; the EO_ITEM check
        // below then expects no row at all.
        ASSERT_EQ(run("ITEM", j.c_str(), "A", "E1"), RC_OK) << ::testing::PrintToString(codes());
        const std::string children = "SELECT CHILD_ITEM, FIND_NO FROM ITEM_PS_DEF WHERE PARENT_ITEM = '" + j +
            "' AND PARENT_REVISION = '%' ORDER BY CHILD_ITEM";
        // Fills the revision into the query text in place of the percent sign, which is a mere
        // placeholder here and not a LIKE pattern.
        const auto of = [&](const char *rev) {
            std::string q = children;
            q.replace(q.find('%'), 1, rev);
            return query(q);
        };
        EXPECT_EQ(of("B"), of("A"));
        // Without children both lists are empty and the comparison above would hold by itself, so
        // the count is checked as well.
        EXPECT_EQ(of("B").size(), c.children ? 2u : 0u);
        EXPECT_EQ(query("SELECT ITEM_REVISION FROM ITEM_DOC WHERE ITEM_KEY = '" + j + "' ORDER BY ITEM_REVISION"),
                  c.doc ? (std::vector<std::string>{"A", "B"}) : std::vector<std::string>{});
        EXPECT_EQ(query("SELECT REVISION FROM EO_ITEM WHERE ITEM_KEY = '" + j + "' ORDER BY REVISION"),
                  c.order ? (std::vector<std::string>{"A", "B"}) : std::vector<std::string>{});
        if (c.parent) {
            // The parent's new revision holds the link still, made again
            // for the item's own check-out (its child is named by key).
            EXPECT_EQ(query("SELECT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM = '" + pa + "' ORDER BY "
                            "PARENT_REVISION"),
                      (std::vector<std::string>{j, j}));
            // The row count alone cannot tell whether the link was replaced; a changed ZZ_ID can.
            EXPECT_NE(query(id_of_parent_link), copied_parent_link);
        }
        (void)finish(true);
    }
}

} // namespace

namespace {

using namespace cotest;

// Adds direct reading of the copy-link setup to the fixture, so that tests can compare what a
// class's check-out or check-in would work with before and after a change.
class CopyLinkSetup : public CopyLinks {
protected:
    // The copy-link setup of a class, a row as LINK_TYPE|ALIAS_IN_LINK|SETUP_VALUE.
    std::vector<std::string> setup(const char *cls, short checkout, Rc expect = RC_OK)
    {
        std::vector<std::string> out;
        Array *a = nullptr;
        EXPECT_EQ(Vault_SetUp_ObjectCopyLinks(cls, 0, checkout, &a, TRANS_END_NO_ROLLBACK), expect);
        for (int32_t i = 0; a && i < a->row_count; ++i) {
            MDscOwner r;
            EXPECT_EQ(co::row_copy(a, i, r), RC_OK);
            out.push_back(co::text(r.d, "LINK_TYPE") + "|" + co::text(r.d, "ALIAS_IN_LINK") + "|" +
                          std::to_string(co::get_short(r.d, "SETUP_VALUE", -1)));
        }
        if (a) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
        return out;
    }
    // Gives the expected list after a mode change: works on its own copy of the rows and replaces
    // the value of those that start with the prefix. With "ITEM_DOCS|M1" and 3, "ITEM_DOCS|M1|1"
    // becomes "ITEM_DOCS|M1|3". The added bar keeps a longer alias beginning with M1 from
    // matching.
    static std::vector<std::string> with(std::vector<std::string> rows, const std::string &prefix, short value)
    {
        for (std::string &r : rows)
            if (r.rfind(prefix + "|", 0) == 0)
                r = prefix + "|" + std::to_string(value);
        return rows;
    }
};

// The setup a class's check-outs and check-ins read is the one a fresh read
// gives after each change of what it is read from: a setup value set or
// deleted (for the class, for check-out or check-in only), the link cache
// dropped after a definition was added; a value that cannot be read fails
// every call with its message.
TEST_F(CopyLinkSetup, TheSetupFollowsItsSetupValuesAndTheLinkCache)
{
    // These first readings are the baseline that the later steps are compared with, so they must
    // be taken before any value is set.
    const std::vector<std::string> out = setup("ITEM", 1), in = setup("ITEM", 0);
    ASSERT_EQ(out.size(), 4u);
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(out[0], "ITEM_DOCS|M1|1");
    EXPECT_EQ(in[0], "ITEM_DOCS|M1|0");
    EXPECT_EQ(setup("ITEM", 1), out);
    const std::vector<std::string> doc = setup("DOC", 1);

    // ITEM_DOCS set for ITEM must reach the check-out setup of that class alone: its check-in
    // setup and the setup of DOC stay at their baselines. ITEM_DOCS_IN below is the counterpart
    // for check-in.
    set_mode("ITEM_DOCS", 3, "ITEM");
    EXPECT_EQ(setup("ITEM", 1), with(out, "ITEM_DOCS|M1", 3));
    EXPECT_EQ(setup("ITEM", 0), in);
    EXPECT_EQ(setup("DOC", 1), doc);
    set_mode("ITEM_DOCS_IN", 2, "ITEM");
    EXPECT_EQ(setup("ITEM", 0), with(in, "ITEM_DOCS|M1", 2));
    ASSERT_EQ(STUP_DelValue("ITEM_DOCS", "ITEM"), RC_OK);
    EXPECT_EQ(setup("ITEM", 1), out);
    // ITEM's own value was deleted just above, so the value set without a class now shows through.
    // It is then set back to 1, which gives the baseline again.
    set_mode("ITEM_DOCS", 0, nullptr);
    EXPECT_EQ(setup("ITEM", 1), with(out, "ITEM_DOCS|M1", 0));
    set_mode("ITEM_DOCS", 1, nullptr);
    EXPECT_EQ(setup("ITEM", 1), out);

    // The link cache is the process's until it is dropped, and the setup with it.
    put("IDENT_LINKS",
        {{"ZZ_ID", seeded(990)},
         {"DB_ZZ_ID", "1"},
         {"ZZ_COUNTER", "0"},
         {"CLASS_ID", "ITEM"},
         {"LINK_TYPE", "ITEM_DOCS"},
         {"LINK_CLASS", "ITEM_DOC"},
         {"ALIAS_IN_LINK", "M2"}});
    // The new definition is in the table but not yet in the link cache, so the setup must still be
    // the old one with four rows.
    EXPECT_EQ(setup("ITEM", 1), out);
    FreeLinksArr();
    std::vector<std::string> grown = setup("ITEM", 1);
    ASSERT_EQ(grown.size(), 5u);
    // Searched for by content, as the position of the added row is not fixed by the test.
    EXPECT_NE(std::find(grown.begin(), grown.end(), "ITEM_DOCS|M2|1"), grown.end());

    (void)codes();
    // A text that cannot be converted to a number. One unreadable value must fail the whole setup,
    // not just drop its own row.
    ASSERT_EQ(STUP_SetValue("ITEM_ORDERS", "not a number", KDT_STR_TYPE, 31, "ITEM"), RC_OK);
    // The second round shows that a failed read is not remembered as a result: the call fails
    // again and reports its message again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(setup("ITEM", 1, RC_FAILED).empty());
        EXPECT_EQ(codes(), (std::vector<std::string>{"E-0107-COMM-IMPOSSIBLE_CONVERSION"}));
    }
    ASSERT_EQ(STUP_DelValue("ITEM_ORDERS", "ITEM"), RC_OK);
    // Once the bad value is gone the setup is readable without dropping the link cache, and the
    // definition added earlier is still there.
    EXPECT_EQ(setup("ITEM", 1).size(), 5u);
}

// A change of the copy mode between two check-outs of one process is taken
// by the second: the first copies the item's document link, the second
// checks the document out with it.
TEST_F(CopyLinkSetup, ACopyModeChangedBetweenTwoRunsIsTakenByTheSecond)
{
    // A second item linked to the same document, so that each run has an item of its own whose
    // link leads to document A.
    item(402, "J", "A", 7);
    put("ITEM_DOC",
        {{"ZZ_ID", "502"},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "J"},
         {"ITEM_REVISION", "A"},
         {"DOC_KEY", "A"},
         {"DOC_REVISION", "A"}});
    start_run();
    ASSERT_EQ(run("ITEM", "I", "A"), RC_OK) << ::testing::PrintToString(codes());
    // Ends the first run completely; the second must start in the same process with whatever the
    // first has left in memory.
    ASSERT_EQ(finish(true), RC_OK);
    // Under mode 1 the document is untouched and still released, which leaves it free for the
    // second run to check out.
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A'"), (std::vector<std::string>{"A|7"}));

    set_mode("ITEM_DOCS", 3, "ITEM");
    start_run();
    ASSERT_EQ(run("ITEM", "J", "A"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8", "B|0"}));
    // Item J's new link points to document revision B, which the cascade has just created; item
    // I's links are left out by the key.
    EXPECT_EQ(query("SELECT ITEM_KEY, ITEM_REVISION, DOC_KEY, DOC_REVISION FROM ITEM_DOC WHERE ITEM_KEY = 'J' ORDER "
                    "BY ITEM_REVISION, DOC_REVISION"),
              (std::vector<std::string>{"J|A|A|A", "J|B|A|B"}));
}

} // namespace

namespace {

// A record of the given attributes, each a text.
MDscOwner record_of(std::initializer_list<const char *> names)
{
    MDscOwner d;
    for (const char *n : names)
        EXPECT_EQ(MDscAddEl(d.out(), 1, n, KDT_STR_TYPE, 32, 0, "K"), RC_OK);
    return d;
}

// Whether a record holds the class's main identifier follows the class
// metadata: the same answer as long as the metadata stands, a new one after
// the identifier's keys changed and the metadata was discarded, each class
// apart; a class without an identifier is never held.
TEST_F(CopyLinks, TheIdentifierCheckFollowsTheClassMetadata)
{
    const MDscOwner both = record_of({"ITEM_KEY", "REVISION"}), key_only = record_of({"ITEM_KEY"});
    const MDscOwner doc = record_of({"DOC_KEY", "REVISION"});
    // The second pass repeats the questions with the classes interleaved, so an answer kept for
    // one class must not be given for another.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(co::holds_ident("ITEM", both.d));
        EXPECT_FALSE(co::holds_ident("ITEM", key_only.d));
        EXPECT_TRUE(co::holds_ident("DOC", doc.d));
        // Sharing REVISION is not enough: the record has ITEM_KEY where DOC needs DOC_KEY.
        EXPECT_FALSE(co::holds_ident("DOC", both.d));
        EXPECT_FALSE(co::holds_ident("NO_SUCH_CLASS", both.d));
    }
    // Each as IDENTIFIER_ID|SEQU_NO.
    const std::vector<std::string> keys =
        query("SELECT K.IDENTIFIER_ID, K.SEQU_NO FROM ZZ_KEYS_IN_ID K, ZZ_IDENTIFIERS I WHERE K.IDENTIFIER_ID = "
              "I.IDENTIFIER_ID AND I.CLASS_ID = 'ITEM' AND K.ATTR_NAME = 'REVISION'");
    ASSERT_FALSE(keys.empty());
    // The part before the bar is the identifier: "12|2" would give 12. Only ITEM's identifiers are
    // touched, so DOC must keep its answers.
    for (const std::string &k : keys)
        exec("DELETE FROM ZZ_KEYS_IN_ID WHERE ATTR_NAME = 'REVISION' AND IDENTIFIER_ID = " + k.substr(0, k.find('|')));
    EXPECT_FALSE(co::holds_ident("ITEM", key_only.d)); // the catalogue's buffers stand
    // Discards the buffered metadata. From here on ITEM's identifier consists of ITEM_KEY alone,
    // so the record without a revision is enough.
    free_buffers();
    EXPECT_TRUE(co::holds_ident("ITEM", key_only.d));
    EXPECT_TRUE(co::holds_ident("ITEM", both.d));
    EXPECT_TRUE(co::holds_ident("DOC", doc.d));
    EXPECT_FALSE(co::holds_ident("DOC", key_only.d));
    // Puts each row back with its old sequence number, the part after the bar. The buffers must be
    // discarded once more afterwards, or the shortened identifier would stay in force.
    for (const std::string &k : keys)
        exec("INSERT INTO ZZ_KEYS_IN_ID VALUES (" + k.substr(0, k.find('|')) + ", " + k.substr(k.find('|') + 1) +
             ", 'REVISION')");
    free_buffers();
    EXPECT_FALSE(co::holds_ident("ITEM", key_only.d));
    EXPECT_TRUE(co::holds_ident("ITEM", both.d));
}

} // namespace
