// mask_meth_dbtest.cpp - the identifier mask details frame: the alphabet of
// a mask's sets, and the test that shows successive keys until the mask
// changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/result.h"
#include "methods/admin/mask_meth.h"
#include "methods/tests/adm_frames.h"

namespace {

TEST(MaskAlphabet, SetsWithWildcardsTakeTheFullAlphabet)
{
    const std::string full = "0..9A..Za..z", up = "0..9A..Z";
    std::string many;
    for (int i = 0; i < 10; ++i)
        many += "[?]";
    struct Case {
        const char *mask;
        bool upper;
        std::string expected;
    } cases[] = {
        {"PN-[*]X[?]", false, "[" + full + "][" + full + "]"},
        {"PN-[*]X[?]", true, "[" + up + "][" + up + "]"},
        {"AB/[*/]", false, full},  // the only "[" is escaped
        {"", false, full},         // empty mask
        {"ABC", true, up},         // fixed letters only
        {"[A]", false, "[]"},      // a set without a wildcard keeps its brackets
        {many.c_str(), false, ""}, // filled below: cut at 100 characters
    };
    for (Case &c : cases) {
        if (c.mask == many.c_str()) {
            // Each set takes 14 characters; the eighth alphabet no longer fits.
            std::string e;
            for (int i = 0; i < 7; ++i)
                e += "[" + full + "]";
            e += "[]";
            e += "[]";
            e += "[]";
            c.expected = e.substr(0, 100);
        }
        const std::string got = MASK_AlphabetOf(c.mask, c.upper);
        EXPECT_EQ(got, c.expected) << c.mask;
        EXPECT_LE(got.size(), 100u) << c.mask;
    }
}

class MaskTest : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        f_ = frame("MASK_DTL");
        panel_ = free_object(f_, "MASK_PNL", 0,
                             {{"MASK_ID"},
                              {"CLASS_NAME"},
                              {"KEY_NAME"},
                              {"MASK"},
                              {"ALP_MASK"},
                              {"MIN_MASK"},
                              {"MAX_MASK"},
                              {"CURRENT_KEY"},
                              {"USER_MAX_MASK"},
                              {"TEST_MASK"}});
        for (auto [field, value] : {std::pair{"MASK_ID", "T1"},
                                    {"CLASS_NAME", "ITEM"},
                                    {"KEY_NAME", "ITEM_KEY"},
                                    {"MASK", "PN-??"},
                                    {"ALP_MASK", "0..9"},
                                    {"CURRENT_KEY", "PN-07"}})
            set(panel_, field, value);
    }
    std::string test()
    {
        MethCtx c = context(f_, panel_, "ZZ_MASK", "DSP_TEST=1");
        const Rc rc = DES_GEN_TestMask(&c, 0);
        return rc == RC_OK ? value(panel_, "TEST_MASK")
                           : "rc " + std::to_string(rc_number(rc)) + ::testing::PrintToString(codes());
    }
    FrmFrame *f_ = nullptr;
    FrmObject *panel_ = nullptr;
};

TEST_F(MaskTest, RepeatedTestsShowSuccessiveKeysUntilTheMaskChanges)
{
    EXPECT_EQ(test(), "PN-08");
    EXPECT_EQ(test(), "PN-09");
    EXPECT_EQ(test(), "PN-10");
    set(panel_, "CURRENT_KEY", "PN-41"); // a changed mask starts again from its current key
    EXPECT_EQ(test(), "PN-42");
    EXPECT_EQ(test(), "PN-43");
}

TEST_F(MaskTest, MaskWithoutIdOrWithBadAlphabetIsRefused)
{
    set(panel_, "ALP_MASK", "A..Z"); // the current key no longer fits the mask
    EXPECT_EQ(test().substr(0, 4), "rc 3");
    set(panel_, "ALP_MASK", "0..9");
    set(panel_, "MASK_ID", "");
    EXPECT_EQ(test(), "rc 3{ \"E-0012-TRANS-MNDT_FLD_IS_EMPTY\" }");
    EXPECT_EQ(value(panel_, "TEST_MASK"), "");
}

TEST_F(MaskTest, AlphabetIsFilledFromTheMask)
{
    set(panel_, "MASK", "PN-[?]");
    MethCtx c = context(f_, panel_, "ZZ_MASK", "UPPER");
    ASSERT_EQ(DES_GEN_FullAlp(&c, 0), RC_OK);
    EXPECT_EQ(value(panel_, "ALP_MASK"), "[0..9A..Z]");
}

} // namespace
