// adm_meta_dbtest.cpp - rows of metadata tables without a class: listed in
// key order, a changed row stored under its old key, a new row added, the
// selected rows deleted; tables outside the administered ones refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "db/session.h"
#include "methods/admin/adm_meta_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

// Runs the metadata-table methods against ZZ_DICTIONARY through a list and, for single rows, a
// details panel opened from it. SetUp stores two rows and builds the list; on_list calls a method
// on that list with the table named in the options, and listed turns the list's rows into one text
// to compare. The first test takes the same list through listing, showing, saving and deleting, so
// its steps depend on the rows and marks left by the steps before them and cannot be reordered.
// The second checks which tables and which users are refused.
class MetaRows : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        // A skip or fatal failure in the base SetUp merely returns from that function, so it has
        // to be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("DELETE FROM ZZ_DICTIONARY");
        // Inserted with B_KEY first, so a listing that begins with A_KEY proves the method sorts
        // by key and does not return insertion order.
        for (auto [k, v] : {std::pair{"B_KEY", "Bee"}, {"A_KEY", "Ay"}})
            exec(row("ZZ_DICTIONARY", {{"DICT_ENTRY", k}, {"TEXT", v}}));
        f_ = frame("ADM_ZZ_DICTIONARY_FRM");
        list_ = free_object(f_, "LBOX", 1, {{"DICT_ENTRY", KDT_STR_TYPE, 32}, {"TEXT", KDT_STR_TYPE, 80}});
    }
    std::string listed()
    {
        std::string out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list_); ++r) {
            MDscOwner d;
            EXPECT_EQ(FRM_Fro_UnloadEl(list_, r, &d.d), RC_OK);
            out += gen::text_value(d.d, "DICT_ENTRY") + "=" + gen::text_value(d.d, "TEXT") + " ";
        }
        return out;
    }
    [[nodiscard]] Rc on_list(Rc (*method)(MethCtx *, uint16_t), const char *options = "TABLE=ZZ_DICTIONARY")
    {
        MethCtx c = context(f_, list_, nullptr, options);
        return method(&c, 0);
    }
    FrmFrame *f_ = nullptr;
    FrmObject *list_ = nullptr;
};

TEST_F(MetaRows, RowsAreListedChangedAddedAndDeleted)
{
    ASSERT_EQ(on_list(ADM_MetaList), RC_OK);
    EXPECT_EQ(listed(), "A_KEY=Ay B_KEY=Bee ");

    // Details of the selected row, changed and stored under its old key.
    (void)FRM_SetRowMark(list_, 1, 1, 1);
    // The details frame is given this context's address, so it is a named local that lives as long
    // as the calls made on det.
    MethCtx opener = context(f_, list_, nullptr, "TABLE=ZZ_DICTIONARY");
    FrmFrame *det = frame("ADM_ZZ_DICTIONARY_DET", f_);
    FrmObject *panel = free_object(det, "PNL", 0, {{"DICT_ENTRY", KDT_STR_TYPE, 32}, {"TEXT", KDT_STR_TYPE, 80}});
    opened_from(det, &opener, list_);
    MethCtx show = context(det, panel, nullptr, "TABLE=ZZ_DICTIONARY");
    ASSERT_EQ(ADM_MetaShow(&show, 0), RC_OK);
    EXPECT_EQ(value(panel, "TEXT"), "Bee");
    set(panel, "DICT_ENTRY", "C_KEY");
    set(panel, "TEXT", "It's");
    // The panel now says C_KEY while the table still holds B_KEY, so the save must find the row by
    // the key it was shown with. The list is compared without a new ADM_MetaList, so the save has
    // to refresh the opener's row as well.
    ASSERT_EQ(ADM_MetaSave(&show, 0), RC_OK);
    EXPECT_EQ(listed(), "A_KEY=Ay C_KEY=It's ");

    // A new row; a second one under an existing key is refused.
    MethCtx add = context(det, panel, nullptr, "TABLE=ZZ_DICTIONARY,NEW");
    ASSERT_EQ(ADM_MetaShow(&add, 0), RC_OK);
    EXPECT_EQ(value(panel, "DICT_ENTRY"), "");
    set(panel, "DICT_ENTRY", "D_KEY");
    set(panel, "TEXT", "Dee");
    ASSERT_EQ(ADM_MetaSave(&add, 0), RC_OK);
    // The panel still holds D_KEY from the save just done, so the same call now meets an existing
    // key; the list must show D_KEY once.
    EXPECT_EQ(ADM_MetaSave(&add, 0), RC_FAILED);
    EXPECT_EQ(listed(), "A_KEY=Ay C_KEY=It's D_KEY=Dee ");

    (void)FRM_UnsetAllRowMarks(list_, 1);
    (void)FRM_SetRowMark(list_, 0, 1, 1);
    (void)FRM_SetRowMark(list_, 2, 1, 1);
    // Row 1 was marked for the details, so all marks are cleared first. Rows 0 and 2, A_KEY and
    // D_KEY, are then deleted, and the unmarked C_KEY between them stays.
    ASSERT_EQ(on_list(ADM_MetaDelete), RC_OK);
    EXPECT_EQ(listed(), "C_KEY=It's ");
    // Listing again reads the table, which shows that the rows are gone from there and not just
    // from the list.
    ASSERT_EQ(on_list(ADM_MetaList), RC_OK);
    EXPECT_EQ(listed(), "C_KEY=It's ");
}

TEST_F(MetaRows, OnlyTheAdministeredTablesAndAdministratorsAreServed)
{
    codes();
    for (const char *options : {"TABLE=USERS", "TABLE=ZZ_DICTIONARY; DROP TABLE USERS", ""})
        EXPECT_EQ(on_list(ADM_MetaList, options), RC_FAILED) << options;
    // One message for each of the three refused option texts; the earlier codes() call dropped
    // whatever was reported before them.
    EXPECT_EQ(codes().size(), 3u);
    ASSERT_EQ(on_list(ADM_MetaList), RC_OK);
    (void)FRM_SetRowMark(list_, 0, 1, 1);
    // The list is filled and a row marked while the user is still an administrator, so the delete
    // has a row to work on and is refused for the user alone.
    ASSERT_EQ(SetCurrentNoUser(), RC_OK);
    EXPECT_EQ(on_list(ADM_MetaDelete), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-2123-COMM-ADMIN_ONLY"});
    ASSERT_EQ(SetCurrentUser("ann", "P1"), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(list_), 2);
}

} // namespace
