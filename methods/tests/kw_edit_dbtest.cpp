// kw_edit_dbtest.cpp - keyword frames: the keyword class chosen (with or
// without the all-classes row), an extra condition of the list taken only
// from the method's option text with its references bound, and a keyword
// shown and renamed without its class changing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/kw_edit_meth.h"
#include "methods/admin/kw_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

// Drives the keyword methods from choosing a class, through filling the list, to renaming a
// keyword in a details frame. answer_udtp replaces the dialog that picks a value: it records what
// it was asked in this struct and returns the value the test put there. The choice is kept in the
// frame's cld under the name UDTP, where KWRD_FillList finds the class to list; tests that don't
// need the dialog put it there themselves.
struct UdtpAnswer {
    // The value -1 means that the dialog was not called, as answer_udtp stores 0 or more.
    int32_t preset_rows = -1;
    std::string type;
    int16_t value = 0;
};
// The dialog hook is a plain function without a context argument, so it and the tests share this
// one object.
UdtpAnswer &udtp_answer()
{
    static UdtpAnswer a;
    return a;
}

[[nodiscard]] Rc answer_udtp(const char *, const char *, const char *type, const char *, const char *, Array *preset,
                             const short *, short, MDscEl **out)
{
    udtp_answer().type = type;
    // A null array counts as no rows, so the tests do not tell it from an empty one.
    udtp_answer().preset_rows = preset != nullptr ? preset->row_count : 0;
    (void)MDscAddEl(out, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &udtp_answer().value);
    (void)MDscAddEl(out, 1, "VALUE", KDT_STR_TYPE, 8, 0, "Metals");
    return RC_OK;
}

class KeywordEdit : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The class rows of KEY_GLOSS are seeded along with the keywords below, as the methods
        // look up its attributes.
        seed(objtest::base_class_rows({"KEY_GLOSS"}));
        int id = 10;
        // Class 1 gets two keywords and class 2 one, so a filled list shows which class was used.
        // The ids run from 11 to 13.
        for (auto [kw, cls] : {std::pair{"steel", "1"}, {"bolt", "1"}, {"red", "2"}})
            exec(row("KEY_GLOSS",
                     {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"KEYWORD", kw}, {"KEYWORD_CLASS", cls}}));
        f_ = frame("KW_LIST");
        list_ = object(f_, "KW_LBOX", 1, "KEY_GLOSS", {"KEYWORD", "KEYWORD_CLASS"});
        saved_ = kw_udtp_dialog();
        kw_udtp_dialog() = &answer_udtp;
    }
    void TearDown() override
    {
        kw_udtp_dialog() = saved_;
        AdmFrames::TearDown();
    }
    // Joins the keywords in list order, each followed by a blank, so both a wrong row and a wrong
    // order show up.
    std::string listed()
    {
        std::string out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list_); ++r) {
            MDscOwner d;
            EXPECT_EQ(FRM_Fro_UnloadEl(list_, r, &d.d), RC_OK);
            out += gen::text_value(d.d, "KEYWORD") + " ";
        }
        return out;
    }
    void entity(const char *name, std::initializer_list<std::pair<const char *, const char *>> values)
    {
        MDscOwner d;
        for (auto [n, v] : values)
            ASSERT_EQ(MDscAddEl(&d.d, 1, n, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        // release() gives the descriptor away to the client data, so the local owner does not free
        // it as well.
        ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, d.release(), name), RC_OK);
    }
    KwUdtpDialog saved_ = nullptr;
    FrmFrame *f_ = nullptr;
    FrmObject *list_ = nullptr;
};

TEST_F(KeywordEdit, TheClassIsChosenFromTheKeywordClassType)
{
    MethCtx ctx = context(f_, list_, "KEY_GLOSS");
    // KEYWORD_CLASS must refer to a user-defined type.
    EXPECT_EQ(KWRD_SelectClass(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0021-INV_KEYWORD_CLASS"});
    exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'STATUS' WHERE CLASS_ID = 'KEY_GLOSS' AND ATTR_NAME = "
         "'KEYWORD_CLASS'");
    // The class was already used by the first call, so buffered data is dropped for the changed
    // UDTP_REFERENCE to be read.
    free_buffers();
    struct Case {
        // The extra row is offered by default and with FULL=1; only FULL=0 leaves it out.
        const char *options;
        int32_t preset_rows;
    } cases[] = {{"", 1}, {"FULL=1", 1}, {"FULL=0", 0}};
    for (const Case &c : cases) {
        // Reset for each case, so that an answer from the case before cannot pass for a new call.
        udtp_answer() = {-1, "", 2};
        MethCtx one = context(f_, list_, "KEY_GLOSS", c.options);
        ASSERT_EQ(KWRD_SelectClass(&one, 0), RC_OK) << c.options;
        EXPECT_EQ(udtp_answer().type, "STATUS");
        EXPECT_EQ(udtp_answer().preset_rows, c.preset_rows) << c.options;
    }
    DataObj *u = SetGetAddressByName(f_->cld, "UDTP");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(gen::text_value(ObjGetMDsc(u), "VALUE_ID"), "2");
    // Value 2 was chosen last, so only "red" is listed, and the chosen text "Metals" becomes the
    // title of the column named by FRM_FLD.
    MethCtx fill = context(f_, list_, "KEY_GLOSS", "FRM_FLD=KEYWORD");
    ASSERT_EQ(KWRD_FillList(&fill, 0), RC_OK);
    EXPECT_EQ(listed(), "red ");
    EXPECT_STREQ(list_->fields[0].title, "Metals");
}

TEST_F(KeywordEdit, AnExtraConditionComesOnlyFromTheOptionTextWithBoundValues)
{
    // Chooses class 1 without the dialog, in the form the list method reads it.
    MDscOwner chosen;
    const int16_t one = 1;
    ASSERT_EQ(MDscAddEl(&chosen.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, chosen.release(), "UDTP"), RC_OK);
    // The second word holds quotes and an OR. As a bound value it is just a keyword that no row
    // has, so both rows of class 1 stay; pasted into the statement it would change the condition.
    struct Case {
        const char *skip, *expected;
    } cases[] = {{"bolt", "steel "}, {"x' OR 'a'='a", "bolt steel "}};
    for (const Case &c : cases) {
        entity("SKIP", {{"WORD", c.skip}});
        MethCtx ctx = context(f_, list_, "KEY_GLOSS", "ADD_COND=KW.KEYWORD <> &CLD.SKIP.WORD");
        ASSERT_EQ(KWRD_FillList(&ctx, 0), RC_OK) << c.skip;
        EXPECT_EQ(listed(), c.expected) << c.skip;
    }
    // The same condition put into PARAM (which panels can write) is refused.
    entity("PARAM", {{"ADD_COND", "1=1"}});
    MethCtx from_param = context(f_, list_, "KEY_GLOSS");
    // Empties the messages collected so far, so the check below sees only those of the refused
    // call.
    codes();
    EXPECT_EQ(KWRD_FillList(&from_param, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3131-COMM-SQL_NOT_FROM_OPTIONS"});
    // The refused call leaves the rows of the last successful fill in place.
    EXPECT_EQ(listed(), "bolt steel ");
}

TEST_F(KeywordEdit, AKeywordIsShownAndRenamedButKeepsItsClass)
{
    MDscOwner chosen;
    const int16_t one = 1;
    ASSERT_EQ(MDscAddEl(&chosen.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &one), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, chosen.release(), "UDTP"), RC_OK);
    MethCtx fill = context(f_, list_, "KEY_GLOSS");
    ASSERT_EQ(KWRD_FillList(&fill, 0), RC_OK);
    int32_t id = 0;
    // Rows come sorted by keyword, bolt then steel, so steel is row 1 although it was inserted
    // first.
    ASSERT_EQ(FRM_GetRowID(list_, 1, &id), RC_OK); // steel
    // Stands for the list call that opened the details frame: one row id, with position 0 pointing
    // at it. Both are locals, which is why the base TearDown clears invocation_ctx before it frees
    // the frame.
    MethCtx opener = context(f_, list_, "KEY_GLOSS");
    opener.row_ids = &id;
    opener.row_count = 1;
    opener.position = 0;

    FrmFrame *det = frame("KW_DETAILS", f_);
    FrmObject *panel = object(det, "KW_PNL", 0, "KEY_GLOSS", {"KEYWORD", "KEYWORD_CLASS"});
    opened_from(det, &opener, list_);
    MDscOwner mode;
    const int16_t update = 1;
    ASSERT_EQ(MDscAddEl(&mode.d, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &update), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(det->cld, mode.release(), "ACCESS_MODE"), RC_OK);
    MethCtx ctx = context(det, panel, "KEY_GLOSS", "CLOSE=1");
    EXPECT_EQ(KWRD_Update(&ctx, 0), RC_FAILED); // nothing shown yet
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0022-KEYW_UPD_ERROR"});
    ASSERT_EQ(KWRD_Display(&ctx, 0), RC_OK);
    EXPECT_EQ(value(panel, "KEYWORD"), "steel");
    // Field 1 is KEYWORD_CLASS; object() made it accessible with 1, and the display closes it.
    EXPECT_EQ(panel->fields[1].access, 0);

    set(panel, "KEYWORD", "iron");
    set(panel, "KEYWORD_CLASS", "2");
    // The panel now holds class 2, written past the closed field, yet only the new keyword may be
    // stored.
    ASSERT_EQ(KWRD_Update(&ctx, 0), RC_OK);
    EXPECT_EQ(GEN_LastClose().reply, 1);
    // The opening list shows the new name before it is filled again.
    EXPECT_EQ(listed(), "bolt iron ");
    ASSERT_EQ(KWRD_FillList(&fill, 0), RC_OK); // class 1 still holds it
    EXPECT_EQ(listed(), "bolt iron ");
}

} // namespace
