// udtfix_dbtest.cpp - the type value fixer run as its users run it, with
// its input piped: the swap of the type's ids and of every column naming
// the type, the second run, the type without a value 0, and the refusals
// that roll back and change nothing.
#include <gtest/gtest.h>

#include <string>

#include "programs/udtfix/tests/udtfix_fixture.h"

namespace {

using udtfixtest::kSystemPassword;
using udtfixtest::UdtfixDbTest;

// Adds rows holding 0, 3 and a value outside the swap, so that a test can see both directions of
// the renumbering and what it leaves alone.
class Udtfix : public UdtfixDbTest {
protected:
    std::string db() const { return connect_text_; }
    void SetUp() override
    {
        UdtfixDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives I1=0, I2=3, I3=-999, I4=0. The type table uses -999 as a parking value during its
        // swap, so I3 shows that an item holding that number is not caught up in it.
        add_items({0, 3, -999, 0});
        // row_insert pastes the values in as SQL text, so strings bring their own quotes.
        run_sql({row_insert("PROJECT", {{"PROJECT_ID", "'PA'"}, {"INTEGER1", "3"}}),
                 row_insert("PROJECT", {{"PROJECT_ID", "'PB'"}, {"INTEGER1", "0"}})});
    }
};

TEST_F(Udtfix, TheChosenValueGetsIdZeroAndEveryColumnOfItsTypeFollows)
{
    const std::string before = units_state();
    std::string out;
    // The lines answer the prompts in order: database, password, field, value. The last, empty one
    // is the line read after the commit or rollback message.
    EXPECT_EQ(run_udtfix({db(), kSystemPassword, "unit_set", "general unit set", ""}, &out), 0) << out;
    EXPECT_TRUE(ends_with(out, "\nCommit performed.\n")) << out;
    EXPECT_NE(out.find("\nTable ZZ_UDCDTYPE updated successfully.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nTable ITEM updated successfully.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(kSystemPassword), std::string::npos);
    // KG goes 0 to -999 to 3 and the chosen value 3 to 0. In the columns 0 and 3 change places: I1
    // becomes 3, I2 becomes 0, and I3 keeps -999.
    const std::string after = "0|general unit set| 3|KG| / I1|3| I2|0| I3|-999| I4|3| / P1|3| PA|0| PB|3| / ";
    EXPECT_EQ(units_state(), after) << before;

    // Once more: already 0, nothing changes.
    out.clear();
    // The look-up returns id 0, which ends the run before any UPDATE.
    EXPECT_EQ(run_udtfix({db(), kSystemPassword, "UNIT_SET", "general unit set", ""}, &out), 1) << out;
    EXPECT_NE(out.find("\nThe Value_Id is already 0\n"), std::string::npos) << out;
    EXPECT_TRUE(ends_with(out, "\nRollback performed.\n")) << out;
    EXPECT_EQ(units_state(), after);
}

TEST_F(Udtfix, ATypeWithoutAValueZeroOnlyMovesTheChosenValue)
{
    run_sql({"DELETE FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'UNITS' AND VALUE_ID = 0"});
    std::string out;
    // Typed in lower case, stored in upper case: found by the second look-up.
    EXPECT_EQ(run_udtfix({db(), kSystemPassword, "Unit_Set", "GENERAL UNIT SET", ""}, &out), 1) << out;
    run_sql({"UPDATE ZZ_UDCDTYPE SET SHORT_DESCR = 'GENERAL UNIT SET' WHERE TYPE_NAME = 'UNITS'"});
    out.clear();
    EXPECT_EQ(run_udtfix({db(), kSystemPassword, "unit_set", "general unit set", ""}, &out), 0) << out;
    // With no KG row the parking UPDATE finds nothing and the step back from -999 is skipped. The
    // columns are still swapped in both directions, as I1 and I2 show.
    EXPECT_EQ(units_state(), "0|GENERAL UNIT SET| / I1|3| I2|0| I3|-999| I4|3| / P1|3| PA|0| PB|3| / ") << out;
}

TEST_F(Udtfix, RefusedRunsRollBackAndChangeNothing)
{
    const std::string before = units_state();
    // One character over the limits of 60 and 13; the check refuses only what is longer than the
    // limit.
    const std::string long_value(61, 'v'), long_password(14, 'p');
    // The cases stop at different stages: the width check, the log-in, the field list and the
    // value look-up.
    struct Case {
        std::vector<std::string> input;
        const char *message;
    } cases[] = {
        {{db(), kSystemPassword, "item_name", "general unit set", ""},
         "\nProgram handles only Fields imported from ERP\n"},
        {{db(), kSystemPassword, "unit_set", "no such unit", ""}, "\nThere is no such value\n"},
        {{db(), kSystemPassword, "unit_set", "", ""}, "\nThere is no such value\n"},
        {{db(), "wrong-pw", "unit_set", "general unit set", ""}, "E-0224-COMM-PASSWORD"},
        {{db(), kSystemPassword, "unit_set", long_value, ""}, "\nInput longer than 60 characters is refused.\n"},
        {{db(), long_password, "unit_set", "general unit set", ""}, "\nInput longer than 13 characters is refused.\n"},
        {{db(), kSystemPassword, "currency", "KG", ""}, "E-0229-COMM-UDTYPE_IS_ABSENT"},
    };
    for (const Case &c : cases) {
        // Must be fresh for each case, because run_udtfix appends to it.
        std::string out;
        EXPECT_EQ(run_udtfix(c.input, &out), 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.message << ": " << out;
        EXPECT_TRUE(ends_with(out, "\nRollback performed.\n")) << out;
        EXPECT_EQ(out.find("updated successfully"), std::string::npos) << out;
        // Comparing after each case also ensures that the next one starts from the same state.
        EXPECT_EQ(units_state(), before) << c.message;
    }
}

// Columns are updated in class order after ITEM's own field, so ITEM and PROJECT are already
// renumbered when USER_PROJECT fails.
TEST_F(Udtfix, AFailingColumnRollsTheTypeBackToo)
{
    // A class naming the type whose table lacks the column: the type
    // statements ran, the column statement fails, nothing stays.
    run_sql({"INSERT INTO ZZ_CLASS_ATTR VALUES ('USER_PROJECT', 'NO_COLUMN', ' ', ' ', 0, 0, 3, 2, 0, ' ', ' ', "
             "'UNITS', 0, 0, 0, 0, 0, 0, 98, 0)"});
    const std::string before = units_state();
    std::string out;
    EXPECT_EQ(run_udtfix({db(), kSystemPassword, "unit_set", "general unit set", ""}, &out), 1) << out;
    EXPECT_NE(out.find("\nTable ZZ_UDCDTYPE updated successfully.\n"), std::string::npos) << out;
    // The message names ITEM whichever column failed, and its spelling must match the program's
    // text exactly.
    EXPECT_NE(out.find("\nFaild to update table ITEM.\n"), std::string::npos) << out;
    EXPECT_TRUE(ends_with(out, "\nRollback performed.\n")) << out;
    EXPECT_EQ(units_state(), before);
}

} // namespace
