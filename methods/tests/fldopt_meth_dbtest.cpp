// fldopt_meth_dbtest.cpp - the field rules of item panels: the words of an
// option text, and the whole-panel check with its defaults, intervals and
// if-then rules reporting the broken rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "methods/rules/fldopt_meth.h"
#include "methods/rules/fldopt_rules.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;

// Covers field rules at two levels: cutting the value of a keyword out of an option text, and
// METH_CheckFldOptions applying the rules stored in ZZ_MAPPING to an ITEM panel. The panel tests
// write rules as table rows, set field values, run the check and then look at the return code, the
// messages and the defaults filled in. Loaded rules are kept until FLDO_FreeRules, so they must be
// freed before changed rows can take effect.
TEST(FieldRuleText, ValuesEndAtTheNextKeyword)
{
    // Keywords are found inside words too: MODIFIED contains IF, so the value of DEFAULT ends
    // after MOD.
    struct Case {
        const char *text, *keyword;
        bool found;
        const char *value;
    } cases[] = {
        {"DEFAULT = 12", "DEFAULT", true, "12"},
        {"IF A > 1 THEN B == 2 DEFAULT 7", "THEN", true, "B == 2"},
        {"IF A > 1 THEN B == 2 DEFAULT 7", "DEFAULT", true, "7"},
        {"DEFAULT MODIFIED", "DEFAULT", true, "MOD"}, // a keyword inside a value ends it
        {"COMBINATION=ITEM_COMB MAIN", "COMBINATION", true, "ITEM_COMB MAIN"},
        {"THEN X", "DEFAULT", false, ""},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected result, so a call that leaves the flag unset is
        // noticed.
        bool found = !c.found;
        EXPECT_EQ(FLDO_ValueAfter(c.text, c.keyword, &found), c.value) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
    bool found = false;
    EXPECT_EQ(FLDO_IfCondition("IF A > 1 THEN B == 2", &found), "A > 1");
    EXPECT_TRUE(found);
    // An IF that comes after THEN does not count. found is still true from the call before, so it
    // has to be cleared by this one.
    FLDO_IfCondition("THEN B IF A", &found);
    EXPECT_FALSE(found);
}

class FieldRules : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FLDO_FreeRules();
        f_ = frame("ITEM_DTL");
        panel_ = object(f_, "PNL", 0, "ITEM", {"ITEM_KEY", "ITEM_NAME", "AUTHOR", "COST"});
    }
    void TearDown() override
    {
        FLDO_FreeRules();
        FramesDb::TearDown();
    }
    // A rule with used 0 differs in two columns, IS_USED and VESK_TABLE, so the test does not tell
    // which of them keeps it from being loaded.
    void rule(const char *field, const char *option, double min = 0, double max = 0, int used = 1)
    {
        exec(row("ZZ_MAPPING",
                 {{"PIRLA_FIELD", field},
                  {"VESK_FIELD", field},
                  {"PIRLA_TABLE", "ITEM"},
                  {"VESK_TABLE", used ? "ERP" : "ERP_OLD"},
                  {"OPTION_STR", option},
                  {"MIN_VALUE", std::to_string(min)},
                  {"MAX_VALUE", std::to_string(max)},
                  {"IS_USED", std::to_string(used)}}));
    }
    [[nodiscard]] Rc check(const char *cls = "ITEM")
    {
        MethCtx c = context(f_, panel_, cls);
        return METH_CheckFldOptions(&c, 0);
    }
    FrmFrame *f_ = nullptr;
    FrmObject *panel_ = nullptr;
};

TEST_F(FieldRules, WholePanelCheckReportsTheBrokenRule)
{
    struct Case {
        const char *name;
        const char *cost;
        const char *key_rule;
        Rc rc;
        std::vector<std::string> codes;
    } cases[] = {
        {"all rules kept", "50", "IF 1 == 2 THEN 2 == 3", RC_OK, {}},
        {"above the interval", "150", " ", RC_FAILED, {"E-4-VESK_ZUV"}},
        {"an empty number counts as 0", "", " ", RC_FAILED, {"E-4-VESK_ZUV"}},
        {"if holds, then does not", "50", "IF 1 == 1 THEN 2 == 3", RC_FAILED, {"E-6-VESK_ZUV"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FLDO_FreeRules();
        // The loop runs over references into the array, so comparing addresses picks out the first
        // case, which has no earlier rows to delete.
        if (&c != &cases[0])
            exec("DELETE FROM ZZ_MAPPING");
        // With 10 to 100 allowed, 50 passes and 150 is too high; an empty cost counts as 0, which
        // lies below 10 and gives the same code.
        rule("COST", " ", 10, 100);
        rule("ITEM_KEY", c.key_rule);
        rule("AUTHOR", "DEFAULT ITEM_KEY");
        rule("ITEM_NAME", "DEFAULT Unnamed");
        rule("ITEM_NAME", "DEFAULT never used", 0, 0, 0); // not in use: not loaded
        (void)FRM_Pnl_ClearAll(panel_, 0);
        set(panel_, "ITEM_KEY", "K-1");
        if (*c.cost)
            set(panel_, "COST", c.cost);
        EXPECT_EQ(check(), c.rc);
        EXPECT_EQ(codes(), c.codes);
        // A default that names a field takes that field's value, here K-1. It is filled in the
        // last case too, although this rule was written after the failing ITEM_KEY rule, so the
        // walk does not follow the order of writing.
        EXPECT_EQ(value(panel_, "AUTHOR"), "K-1"); // rules before the failing one ran
    }
    EXPECT_EQ(value(panel_, "ITEM_NAME"), ""); // the if-then rule stopped the walk before it
}

TEST_F(FieldRules, DefaultsFillOnlyEmptyFieldsAndOtherClassesHaveNoRules)
{
    rule("AUTHOR", "DEFAULT ITEM_KEY");
    rule("ITEM_NAME", "DEFAULT Unnamed");
    rule("COST", " ", 10, 100);
    set(panel_, "ITEM_KEY", "K-1");
    set(panel_, "AUTHOR", "ann");
    set(panel_, "COST", "20");
    ASSERT_EQ(check(), RC_OK);
    EXPECT_EQ(value(panel_, "AUTHOR"), "ann");
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Unnamed");
    set(panel_, "COST", "500");
    // A cost of 500 breaks the interval, but that rule is stored for ITEM and is not applied when
    // the context's class is PROJECT.
    EXPECT_EQ(check("PROJECT"), RC_OK);
}

} // namespace
