// dflt_frame_dbtest.cpp - the default-values frames: panel values made the
// class's current defaults (FLDS never, CLOSE deciding the close), current
// and system defaults put into the panel, the class's last-used file
// written, listed and read back, a missing file reported, and the link ends
// of a link class hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/clsdflt_meth.h"
#include "methods/admin/dflt_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

// Moves default values between a panel, the class's current defaults held in memory, the stored
// system defaults, a row of the invoking list and a file. SetUp opens the DFLT_ITEM panel from an
// ITEM list and points both directory variables at a new temporary folder; run then calls a method
// on that panel. The file methods work on a FILE entity in the frame's client data:
// METH_DFLT_PutFileToCld puts it there and the following write or read removes it, so it must be
// put back before each use.
class DefaultFrames : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/dfltfXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
        setenv("VPDM_USER_DIR", dir_.c_str(), 1);
        // Current defaults live in process memory, so any left by an earlier test are dropped
        // before this one starts.
        DFLT_Free();
        list_frm_ = frame("ITEM_LIST");
        list_ = object(list_frm_, "ITEM_LBOX", 1, "ITEM", {"ITEM_KEY", "ITEM_NAME", "COST"});
        f_ = frame("DFLT_ITEM", list_frm_);
        panel_ = object(f_, "DFLT_PNL", 0, "ITEM", {"ITEM_KEY", "ITEM_NAME", "COST"});
        open("FLDS=ITEM_KEY");
    }
    void TearDown() override
    {
        DFLT_Free();
        unsetenv("VPDM_WRK_DIR");
        unsetenv("VPDM_USER_DIR");
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test. dir_ is still empty when SetUp stopped early, and then there is nothing to remove.
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
        AdmFrames::TearDown();
    }
    // The option text and the context are kept in members because the opened frame goes on
    // referring to them after this function returns.
    void open(const char *options)
    {
        options_ = options;
        opener_ = context(list_frm_, list_, "ITEM", options_.c_str());
        opened_from(f_, &opener_, list_);
    }
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options = "")
    {
        MethCtx c = context(f_, panel_, "ITEM", options);
        return method(&c, 0);
    }
    static std::string current(const char *attr)
    {
        MDscEl *d = nullptr;
        return DFLT_GetMDsc(&d, "ITEM") == RC_OK ? gen::text_value(d, attr) : "<none>";
    }
    bool has_file_entity() { return SetGetAddressByName(f_->cld, "FILE") != nullptr; }
    std::string options_, dir_;
    MethCtx opener_{};
    FrmFrame *list_frm_ = nullptr, *f_ = nullptr;
    FrmObject *list_ = nullptr, *panel_ = nullptr;
};

TEST_F(DefaultFrames, PanelValuesBecomeTheCurrentDefaults)
{
    set(panel_, "ITEM_KEY", "K-1");
    set(panel_, "ITEM_NAME", "Bolt");
    struct Case {
        const char *options;
        bool closed;
    } cases[] = {{"CLOSE=0", false}, {"", true}, {"CLOSE=1", true}};
    for (const Case &c : cases) {
        // The record of the last close outlasts a call, so it is emptied for each case. Leaving
        // CLOSE out has the same effect as CLOSE=1.
        GEN_LastClose() = {};
        ASSERT_EQ(run(METH_DFLT_SetCurrent, c.options), RC_OK) << c.options;
        EXPECT_EQ(GEN_LastClose().frame != nullptr, c.closed) << c.options;
    }
    EXPECT_EQ(current("ITEM_NAME"), "Bolt");
    EXPECT_EQ(current("ITEM_KEY"), ""); // FLDS of the opener: never a default

    set(panel_, "ITEM_NAME", "typed");
    set(panel_, "COST", "7");
    ASSERT_EQ(run(METH_DFLT_SetToFrame), RC_OK);
    // The typed name is overwritten by the current default saved above.
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Bolt");
    ASSERT_EQ(CLSD_Replace("ITEM", {{"COST", "5"}}), RC_OK);
    ASSERT_EQ(run(METH_DFLT_GetSystem), RC_OK);
    // Just the first character is compared, so the way the number is formatted after the 5 does
    // not matter; the panel held 7 before.
    EXPECT_EQ(value(panel_, "COST").substr(0, 1), "5");
    // The system defaults hold no ITEM_NAME, so the field is emptied rather than left with Bolt.
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "");

    // The row of the invoking list, as shown.
    add_row(list_, {{"ITEM_KEY", "K-9"}, {"ITEM_NAME", "Nut"}}, 1);
    ASSERT_EQ(run(METH_DFLT_GetPraCurrent), RC_OK);
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Nut");
    (void)FRM_Fro_ClearAll(list_, 0);
    codes();
    // With the list cleared there is no row left to take the values from.
    EXPECT_EQ(run(METH_DFLT_GetPraCurrent), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0247-COMM-NO_SELECTED"});
}

TEST_F(DefaultFrames, TheLastUsedFileIsWrittenListedAndReadBack)
{
    set(panel_, "ITEM_NAME", "Washer");
    ASSERT_EQ(run(METH_DFLT_PutFileToCld), RC_OK);
    ASSERT_TRUE(has_file_entity());
    ASSERT_EQ(run(METH_DFLT_WriteToFile), RC_OK);
    EXPECT_FALSE(has_file_entity());
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/last_ITEM.zuv"));
    Array *files = nullptr;
    ASSERT_EQ(DFLT_GetDfltFilesList(&files, "ITEM"), RC_OK);
    // The folder was created for this test, so the file just written is the one entry.
    EXPECT_EQ(files->row_count, 1);
    ArrayFree(files, 1);

    set(panel_, "ITEM_NAME", "changed");
    // The write removed the FILE entity, so the file has to be named again before it can be read.
    ASSERT_EQ(run(METH_DFLT_PutFileToCld), RC_OK);
    ASSERT_EQ(run(METH_DFLT_GetFromFile), RC_OK);
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Washer");
    EXPECT_FALSE(has_file_entity());

    // A file that is not there, and no file named at all.
    MDscOwner missing;
    ASSERT_EQ(MDscAddEl(&missing.d, 1, "DIRECTORY", KDT_STR_TYPE, static_cast<short>(dir_.size() + 1), 0,
                        dir_.c_str()), RC_OK);
    // The length includes the closing zero: gone.zuv has 8 characters, hence 9, just as the
    // directory is given size() + 1.
    ASSERT_EQ(MDscAddEl(&missing.d, 1, "FILE", KDT_STR_TYPE, 9, 0, "gone.zuv"), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, missing.release(), "FILE"), RC_OK);
    codes();
    // A failed read removes the FILE entity too. The next call therefore finds no file named and
    // ends with RC_FAILED and another message, not with RC_NOT_FOUND again.
    EXPECT_EQ(run(METH_DFLT_GetFromFile), RC_NOT_FOUND);
    EXPECT_FALSE(has_file_entity());
    EXPECT_EQ(run(METH_DFLT_GetFromFile), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0216-COMM-FILE_NOT_FOUND", "S-0225-COMM-FILE_NOT_DEFINED"}));
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Washer");
}

TEST_F(DefaultFrames, DisplayShowsTheDefaultsAndHidesTheEndsOfALink)
{
    MDscOwner d;
    ASSERT_EQ(MDscAddEl(&d.d, 1, "ITEM_NAME", KDT_STR_TYPE, 5, 0, "Pin"), RC_OK);
    // Sets the current defaults directly, so the display is tested without going through a panel
    // first.
    ASSERT_EQ(DFLT_SetFromMDsc(d.d, "ITEM"), RC_OK);
    ASSERT_EQ(run(METH_DFLT_Display, "CLASS=ITEM"), RC_OK);
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Pin");
    codes();
    EXPECT_EQ(run(METH_DFLT_Display, "CLASS=NO_SUCH"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0238-COMM-INV_CLASS_ID"});

    FrmFrame *link = frame("DFLT_LINK", list_frm_);
    // The two fields are the keys of the linked ITEM and DOC, and both must end up with visibility
    // 0.
    FrmObject *pnl = object(link, "LINK_PNL", 0, "ITEM_DOC", {"ITEM_KEY", "DOC_KEY"});
    MethCtx c = context(link, pnl, "ITEM_DOC", "CLASS=ITEM_DOC");
    ASSERT_EQ(METH_DFLT_Display(&c, 0), RC_OK);
    EXPECT_EQ(pnl->fields[0].visibility, 0);
    EXPECT_EQ(pnl->fields[1].visibility, 0);
}

} // namespace
