// undo_dbtest.cpp - undo of a check-out of a document with a dataset in a
// release area served by vdserver: the tables and files come back to what
// they were before the check-out, dataset files are removed only once the
// commit succeeded, and the undo of a check-in follows the key's history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "db/setup.h"
#include "vault/cocommon.h"
#include "vault/tests/checkout_fixture.h"
#include "vault/undo.h"
#include "vault/undolist.h"

namespace {

using namespace cotest;

class Undo : public CheckOutDb {
protected:
    void set_mode(const char *name, short value, const char *cls)
    {
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, cls), RC_OK);
    }
    // Item I revision A, released, linked to document A revision A.
    void seed_item()
    {
        put("ITEM",
            {{"ZZ_ID", seeded(401)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I"},
             {"REVISION", "A"},
             {"STATUS", "7"},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", "401"},
             {"PROJECT_ID", "P1"}});
        put("ITEM_DOC",
            {{"ZZ_ID", seeded(501)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I"},
             {"ITEM_REVISION", "A"},
             {"DOC_KEY", "A"},
             {"DOC_REVISION", "A"}});
    }
    // A source list of ITEM rows (key, revision, ZZ_UPDATE_ROW), all selected.
    Array *item_rows(const std::vector<std::vector<const char *>> &rows)
    {
        MDscOwner d;
        const int16_t one = 1;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const auto &r : rows) {
            (void)co::set_text(d.d, "ITEM_KEY", r[0]);
            (void)co::set_text(d.d, "REVISION", r[1]);
            (void)co::set_short(d.d, "ZZ_UPDATE_ROW", static_cast<short>(std::atoi(r[2])));
            EXPECT_EQ(ArrayAddRow(a, d.d, 0), RC_OK);
        }
        return a;
    }
    // The class, key and revision of every row of an undo list.
    static std::vector<std::string> names(Array *list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->row_count; ++i) {
            MDscOwner r;
            EXPECT_EQ(co::row_copy(list, i, r), RC_OK);
            out.push_back(co::text(r.d, "CLASS") + "|" + co::text(r.d, "KEY") + "|" + co::text(r.d, "VER"));
        }
        return out;
    }
    // Every row of the tables a check-out writes, without identities.
    std::map<std::string, std::vector<std::string>> tables()
    {
        std::map<std::string, std::vector<std::string>> out;
        out["DOC"] = query("SELECT DOC_KEY, REVISION, PREV_REVISION, STATUS, DATE_EFF_THRU FROM DOC ORDER BY 1, 2");
        out["DATASET"] =
            query("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY, ORIG_AREA_KEY FROM DATASET ORDER BY 1, 2");
        out["DOC_DATASET"] =
            query("SELECT DOC_KEY, REVISION, DSET_KEY, DSET_REVISION FROM DOC_DATASET ORDER BY 1, 2, 3");
        for (const char *t : {"DOC_PS", "EO_DOC"})
            out[t] = query(std::string("SELECT COUNT(*) FROM ") + t);
        return out;
    }
    // Every file under the areas, with its contents.
    std::map<std::string, std::string> files()
    {
        std::map<std::string, std::string> out;
        for (const std::string &top : {root_, rel_})
            for (const auto &e : fs::recursive_directory_iterator(top))
                if (e.is_regular_file())
                    out[e.path().string()] = read_file(e.path().string());
        return out;
    }
    // An undo list in the standard layout with one row per (class, key, rev).
    Array *undo_list(const std::vector<std::vector<const char *>> &rows)
    {
        MDscOwner d;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "CLASS", KDT_STR_TYPE, 32, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "KEY", KDT_STR_TYPE, 38, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "VER", KDT_STR_TYPE, 6, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DESCR", KDT_STR_TYPE, 60, 0, nullptr), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const auto &r : rows) {
            (void)co::set_text(d.d, "CLASS", r[0]);
            (void)co::set_text(d.d, "KEY", r[1]);
            (void)co::set_text(d.d, "VER", r[2]);
            EXPECT_EQ(ArrayAddRow(a, d.d, 0), RC_OK);
        }
        return a;
    }
    [[nodiscard]] Rc undo_out(const std::vector<std::vector<const char *>> &rows)
    {
        Array *list = undo_list(rows);
        const Rc rc = OBJECT_UndoCheckOut(list, TRANS_END_NO_ROLLBACK);
        ArrayFree(list, 1);
        return rc;
    }
    [[nodiscard]] Rc undo_in(const char *key, const char *rev)
    {
        MDscOwner id;
        EXPECT_EQ(MDscAddEl(id.out(), 1, "DOC_KEY", KDT_STR_TYPE, 38, 0, key), RC_OK);
        EXPECT_EQ(MDscAddEl(id.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
        return OBJECT_UndoCheckIn("DOC", id.d);
    }
};

TEST_F(Undo, UndoOfACheckOutRestoresTablesAndFiles)
{
    // The new dataset revision the check-out makes is not DS1's only one, so
    // it goes at the undo, with its file in the working area.
    const auto before_rows = tables();
    const auto before_files = files();

    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    ASSERT_NE(tables(), before_rows);
    ASSERT_NE(files(), before_files);

    // A rolled-back undo changes nothing, files included.
    const auto checked_out_rows = tables();
    const auto checked_out_files = files();
    ASSERT_EQ(undo_out({{"DOC", "A", "B"}}), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_TRUE(fs::exists(path("w1", "a.dwg"))) << "a file went before the commit";
    ASSERT_EQ(FRB_EndTransaction(false), RC_OK);
    EXPECT_EQ(tables(), checked_out_rows);
    EXPECT_EQ(files(), checked_out_files);

    ASSERT_EQ(undo_out({{"DOC", "A", "B"}}), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(FRB_EndTransaction(true), RC_OK);
    const auto after_rows = tables();
    for (const auto &[table, rows] : before_rows)
        EXPECT_EQ(after_rows.at(table), rows) << table;
    EXPECT_EQ(files(), before_files);
    // The history outlives the deleted revision: its check-out and its undo.
    EXPECT_EQ(query("SELECT REVISION_FROM, REVISION_TO, CHECK_TYPE FROM CHECK_DOC ORDER BY CHECK_TYPE"),
              (std::vector<std::string>{"A|B|1", "A|B|2"}));

    // The last event of the key was the undo of a check-out: no check-in to undo.
    EXPECT_EQ(undo_in("A", "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9173-AUTH-WAS_UNDER_CHANGE"});
    EXPECT_EQ(query("SELECT STATUS FROM DOC WHERE DOC_KEY = 'A'"), (std::vector<std::string>{"7"}));
}

TEST_F(Undo, TheOnlyDatasetRevisionStaysAndBadListsFail)
{
    // Document M's revision in work carried the first and only revision of
    // DS9: no document uses it after the undo, yet its row and file stay.
    doc(110, "M", "A", 8, 0);
    doc(111, "M", "B", 0, 0, "A");
    dataset_row(210, "DS9", "001", "m.dwg", "W1");
    link(310, "M", "B", "DS9", "001");
    write_file(path("w1", "m.dwg"), "only drawing");
    ASSERT_EQ(undo_out({{"DOC", "M", "B"}}), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(FRB_EndTransaction(true), RC_OK);
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'M'"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(query("SELECT DSET_KEY, REVISION FROM DATASET WHERE DSET_KEY = 'DS9'"),
              (std::vector<std::string>{"DS9|001"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM DOC_DATASET WHERE DSET_KEY = 'DS9'"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(read_file(path("w1", "m.dwg")), "only drawing");

    struct Case {
        const char *what, *key, *rev;
        Rc rc;
    } cases[] = {
        {"no new revision", "A", "Z", RC_NOT_FOUND},
        {"no previous revision", "N", "B", RC_NOT_FOUND},
    };
    doc(112, "N", "B", 0, 0, "A");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(undo_out({{"DOC", c.key, c.rev}}), c.rc);
        (void)FRB_EndTransaction(false);
    }
    Array *empty = undo_list({});
    EXPECT_EQ(OBJECT_UndoCheckOut(empty, TRANS_END_NO_ROLLBACK), RC_OK);
    ArrayFree(empty, 1);
    EXPECT_EQ(OBJECT_UndoCheckOut(nullptr, TRANS_END_NO_ROLLBACK), RC_FAILED);
    (void)FRB_EndTransaction(false);
}

TEST_F(Undo, UndoOfACheckInPutsTheRevisionBackInWork)
{
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK);
    ASSERT_EQ(finish(true), RC_OK);
    start_run();
    ASSERT_EQ(check_in("A", "B"), RC_OK);
    ASSERT_EQ(finish(true), RC_OK);
    ASSERT_FALSE(fs::exists(path("w1", "a.dwg")));

    // Revision A took no part in the last check-in.
    EXPECT_EQ(undo_in("A", "A"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9172-AUTH-LAST_RELEASED"});

    ASSERT_EQ(undo_in("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY 1"),
              (std::vector<std::string>{"A|8", "B|0"}));
    EXPECT_EQ(query("SELECT REVISION, AREA_KEY FROM DATASET ORDER BY 1"),
              (std::vector<std::string>{"001|VREL", "002|W1"}));
    EXPECT_EQ(read_file(path("w1", "a.dwg")), "released drawing");
    EXPECT_FALSE(fs::exists(rel_ + "a.dwg.2"));
    EXPECT_EQ(query("SELECT REVISION_FROM, REVISION_TO FROM CHECK_DOC WHERE CHECK_TYPE = 5"),
              (std::vector<std::string>{"B|B"}));

    // Checked in again, the cycle goes on.
    start_run();
    ASSERT_EQ(check_in("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY 1"),
              (std::vector<std::string>{"A|7", "B|7"}));
}

TEST_F(Undo, TheListFollowsCascadedCheckOutsAndTheVerificationKeepsThemTogether)
{
    seed_item();
    set_mode("ITEM_DOCS", 3, "ITEM");
    set_mode("DOC_ITEMS", 3, "DOC");
    // The item's check-out cascades to its document.
    start_run();
    Array *items = item_rows({{"I", "A", "0"}});
    short not_filled = 0;
    ASSERT_EQ(OBJECT_CheckOut(set_, "ITEM", items, nullptr, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK), RC_OK)
        << ::testing::PrintToString(codes());
    ArrayFree(items, 1);
    ASSERT_EQ(finish(true), RC_OK);
    ASSERT_EQ(query("SELECT ITEM_KEY, ITEM_REVISION, DOC_REVISION FROM ITEM_DOC ORDER BY 2"),
              (std::vector<std::string>{"I|A|A", "I|B|B"}));

    // The same item twice and a deleted row: one row; the simple mode stops there.
    struct Case {
        const char *what;
        int mode;
        std::vector<std::string> rows;
    } cases[] = {
        {"simple", UNDO_SIMPLE, {"ITEM|I|B"}},
        {"complete", UNDO_COMPLETE, {"ITEM|I|B", "DOC|A|B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Array *source = item_rows({{"I", "B", "0"}, {"I", "B", "0"}, {"I", "A", "3"}});
        Array *list = undo_list({});
        int mode = c.mode;
        short ask = 1;
        EXPECT_EQ(OBJECT_UndoList("ITEM", source, &mode, &ask, 1, list, nullptr), RC_OK)
            << ::testing::PrintToString(codes());
        EXPECT_EQ(names(list), c.rows);
        ArrayFree(source, 1);
        ArrayFree(list, 1);
    }

    // The item alone would leave its document's new revision behind: it moves.
    Array *checked = undo_list({{"ITEM", "I", "B"}});
    Array *other = undo_list({});
    short checked_refresh = 0, other_refresh = 0;
    EXPECT_EQ(OBJECT_UndoVerifyLinks(checked, other, &checked_refresh, &other_refresh), RC_OK);
    EXPECT_EQ(names(checked), std::vector<std::string>{});
    EXPECT_EQ(names(other), std::vector<std::string>{"ITEM|I|B"});
    EXPECT_EQ(checked_refresh + other_refresh, 2);
    ArrayFree(checked, 1);
    ArrayFree(other, 1);

    // Together they stay, and their undo restores both keys.
    checked = undo_list({{"ITEM", "I", "B"}, {"DOC", "A", "B"}});
    other = undo_list({});
    checked_refresh = other_refresh = 0;
    EXPECT_EQ(OBJECT_UndoVerifyLinks(checked, other, &checked_refresh, &other_refresh), RC_OK);
    EXPECT_EQ(names(other), std::vector<std::string>{});
    EXPECT_EQ(checked_refresh, 0);
    ASSERT_EQ(OBJECT_UndoCheckOut(checked, TRANS_END_NO_ROLLBACK), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(FRB_EndTransaction(true), RC_OK);
    ArrayFree(checked, 1);
    ArrayFree(other, 1);
    EXPECT_EQ(query("SELECT ITEM_KEY, REVISION, STATUS FROM ITEM"), (std::vector<std::string>{"I|A|7"}));
    EXPECT_EQ(query("SELECT DOC_KEY, REVISION, STATUS FROM DOC"), (std::vector<std::string>{"A|A|7"}));
    EXPECT_EQ(query("SELECT ITEM_REVISION, DOC_REVISION FROM ITEM_DOC"), (std::vector<std::string>{"A|A"}));
}

TEST_F(Undo, AClassWithoutRevisionsCannotEnterTheList)
{
    Array *source = undo_list({{"PROJECT", "P1", ""}});
    Array *list = undo_list({});
    int mode = UNDO_SIMPLE;
    short ask = 1;
    EXPECT_EQ(OBJECT_UndoList("PROJECT", source, &mode, &ask, 0, list, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1020-VERS-NO_MECHANISEM"});
    EXPECT_EQ(list->row_count, 0);
    ArrayFree(source, 1);
    ArrayFree(list, 1);
}

} // namespace

namespace {

using namespace cotest;

class UndoStructure : public Undo {};

// A structure link names its child by key: the child checked out along with
// its parent is found again as the key's revision in work, through the link
// classes of the stored tree types (the setup's own link class when none is
// stored), and both checks-out are undone together.
TEST_F(UndoStructure, TheChildCheckedOutAlongIsUndoneWithItsParent)
{
    for (const auto &[id, key] : std::vector<std::pair<int, const char *>>{{401, "I"}, {402, "J"}})
        put("ITEM",
            {{"ZZ_ID", seeded(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", "A"},
             {"STATUS", "7"},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", std::to_string(id)},
             {"PROJECT_ID", "P1"}});
    put("ITEM_PS_DEF",
        {{"ZZ_ID", seeded(701)},
         {"DB_ZZ_ID", "1"},
         {"PARENT_ITEM", "I"},
         {"PARENT_REVISION", "A"},
         {"CHILD_ITEM", "J"},
         {"FIND_NO", "10"},
         {"QUANTITY", "1"}});
    set_mode("ITEM_CHILDREN", 3, "ITEM");
    start_run();
    Array *items = item_rows({{"I", "A", "0"}});
    short not_filled = 0;
    ASSERT_EQ(OBJECT_CheckOut(set_, "ITEM", items, nullptr, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK), RC_OK)
        << ::testing::PrintToString(codes());
    ArrayFree(items, 1);
    ASSERT_EQ(finish(true), RC_OK);
    ASSERT_EQ(query("SELECT ITEM_KEY, REVISION, STATUS FROM ITEM ORDER BY 1, 2"),
              (std::vector<std::string>{"I|A|8", "I|B|0", "J|A|8", "J|B|0"}));

    struct Case {
        const char *tree_type; // the stored tree type's suffix, "" none
        std::vector<std::string> rows;
    } cases[] = {
        {"", {"ITEM|I|B", "ITEM|J|B"}},
        {"DEF", {"ITEM|I|B", "ITEM|J|B"}},
        {"ALT", {"ITEM|I|B"}}, // its link class is another structure
    };
    bool stored = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tree_type);
        if (stored)
            exec("DELETE FROM TREE_TYPE");
        if ((stored = *c.tree_type != '\0'))
            put("TREE_TYPE", {{"ZZ_ID", seeded(801)}, {"DB_ZZ_ID", "1"}, {"SUFFIX", c.tree_type}, {"TYPE_TITLE", "t"}});
        Array *source = item_rows({{"I", "B", "0"}});
        Array *list = undo_list({});
        int mode = UNDO_COMPLETE;
        short ask = 1;
        EXPECT_EQ(OBJECT_UndoList("ITEM", source, &mode, &ask, 1, list, nullptr), RC_OK);
        codes();
        EXPECT_EQ(names(list), c.rows);
        ArrayFree(source, 1);
        if (c.rows.size() == 2) {
            ASSERT_EQ(OBJECT_UndoCheckOut(list, TRANS_END_NO_ROLLBACK), RC_OK) << ::testing::PrintToString(codes());
            ASSERT_EQ(FRB_EndTransaction(false), RC_OK);
        }
        ArrayFree(list, 1);
    }
    Array *list = undo_list({{"ITEM", "I", "B"}, {"ITEM", "J", "B"}});
    ASSERT_EQ(OBJECT_UndoCheckOut(list, TRANS_END_NO_ROLLBACK), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(FRB_EndTransaction(true), RC_OK);
    ArrayFree(list, 1);
    EXPECT_EQ(query("SELECT ITEM_KEY, REVISION, STATUS FROM ITEM ORDER BY 1, 2"),
              (std::vector<std::string>{"I|A|7", "J|A|7"}));
    EXPECT_EQ(query("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM FROM ITEM_PS_DEF"),
              std::vector<std::string>{"I|A|J"});
}

} // namespace
