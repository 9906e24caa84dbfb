// kw_meth_dbtest.cpp - keyword frames: the keywords of the chosen class (or
// of all classes) listed in order, a list without a chosen class left alone,
// and the class preset for a new keyword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_params.h"
#include "methods/admin/kw_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

// Fixture for keyword methods that run on a list frame. Three KEY_GLOSS rows in two classes are
// seeded, choose() writes the class into the client data of f_, and the methods are then called on
// contexts built over the frames.
class Keywords : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"KEY_GLOSS"}));
        int id = 10;
        // Stored out of alphabetical order, steel before bolt, so the expected "bolt steel "
        // cannot come from insertion order.
        for (auto [kw, cls] : {std::pair{"steel", "1"}, {"bolt", "1"}, {"red", "2"}})
            exec(row("KEY_GLOSS",
                     {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"KEYWORD", kw}, {"KEYWORD_CLASS", cls}}));
        f_ = frame("KW_LIST");
        list_ = free_object(f_, "KW_LBOX", 1, {{"KEYWORD", KDT_STR_TYPE, 40}, {"KEYWORD_CLASS", KDT_SHORT_TYPE, 2}});
        // Defaults outlive a single call, so they are cleared on both sides of a test to keep one
        // test's preset out of the next.
        DFLT_Free();
    }
    void TearDown() override
    {
        DFLT_Free();
        AdmFrames::TearDown();
    }
    // Ownership of the descriptor goes to the client data through release(). Repeated calls in one
    // test count on the latest value being the one read.
    void choose(int16_t value)
    {
        MDscOwner d;
        ASSERT_EQ(MDscAddEl(&d.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &value), RC_OK);
        ASSERT_EQ(ECOM_AddEntToClientData(f_->cld, d.release(), "UDTP"), RC_OK);
    }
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
    Rc fill()
    {
        MethCtx c = context(f_, list_, "KEY_GLOSS");
        return KWRD_FillList(&c, 0);
    }
    FrmFrame *f_ = nullptr;
    FrmObject *list_ = nullptr;
};

TEST_F(Keywords, KeywordsOfTheChosenClassAreListedInOrder)
{
    // No choose() has run yet, so the missing class is an error here, not a request for all
    // classes.
    EXPECT_EQ(fill(), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3122-COMM-INV_CLIENT_DATA"});
    choose(1);
    ASSERT_EQ(fill(), RC_OK);
    EXPECT_EQ(listed(), "bolt steel ");
    choose(-1); // all classes
    ASSERT_EQ(fill(), RC_OK);
    EXPECT_EQ(listed(), "bolt red steel ");
    // Class 7 has no keywords: the fill still succeeds and leaves none of the earlier rows behind.
    choose(7);
    ASSERT_EQ(fill(), RC_OK);
    EXPECT_EQ(listed(), "");
}

TEST_F(Keywords, NewKeywordTakesTheChosenClassOrNone)
{
    FrmFrame *add = frame("KW_ADD");
    MethCtx opener = context(f_, list_, "KEY_GLOSS");
    // choose() writes to f_, not to the add frame, so the class can reach the method only through
    // this opener link.
    opened_from(add, &opener, list_);
    MethCtx c = context(add, nullptr, "KEY_GLOSS");
    auto preset = [&] {
        MDscEl *d = nullptr;
        return DFLT_GetMDsc(&d, "KEY_GLOSS") == RC_OK ? gen::text_value(d, "KEYWORD_CLASS") : "<none>";
    };
    // Unlike the list fill, a missing class is accepted here and gives the preset "0".
    ASSERT_EQ(KWRD_SetClassToAdd(&c, 0), RC_OK);
    EXPECT_EQ(preset(), "0");
    choose(2);
    ASSERT_EQ(KWRD_SetClassToAdd(&c, 0), RC_OK);
    EXPECT_EQ(preset(), "2");
}

} // namespace
