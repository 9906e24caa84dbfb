// rw_rows_test.cpp - finding a result's values by column name.
#include "reports/rw_rows.h"

#include <gtest/gtest.h>

namespace {

// Checks column lookup and value access on one small result that holds the awkward shapes: two
// names differing only in case, a column with an empty name, a null, and a second row with two
// values for six columns. Each test builds its own copy.
RwRows sample()
{
    RwRows r;
    r.columns = {"ITEM_KEY", "Item_Name", "item_name", "M/B", "QTY", ""};
    r.rows = {{"K1", "first", "second", "M", std::nullopt, "blank"}, {"K2", "third"}};
    return r;
}

} // namespace

TEST(RwRowsTest, ColumnsAreFoundByNameSpeltAsStoredFirstThenIgnoringCase)
{
    const RwRows r = sample();
    // "ITEM_NAME" has no exact match, so the first column equal without case, 1, wins over 2; -1
    // means not found.
    const struct {
        const char *name;
        int index;
    } cases[] = {
        {"ITEM_KEY", 0}, {"item_key", 0}, {"Item_Key", 0}, {"Item_Name", 1}, {"item_name", 2}, {"ITEM_NAME", 1},
        {"m/b", 3},      {"QTY", 4},      {"", 5},         {"ITEM", -1},     {"ITEM_KEYS", -1}, {"QTX", -1},
        // Only ASCII letters fold: '[' is not '{', '@' is not '`'.
        {"QT[", -1},     {"@TY", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(r.column(c.name), c.index) << c.name;
    EXPECT_EQ(r.column(std::string("qty")), 4);
}

TEST(RwRowsTest, ValuesByNameAreNullForNullsAbsentColumnsAndShortRows)
{
    const RwRows r = sample();
    EXPECT_EQ(rw_text(r.at(0, "item_key")), "K1");
    EXPECT_EQ(rw_text(r.at(0, "item_name")), "second");
    EXPECT_EQ(rw_text(r.at(1, "ITEM_NAME")), "third");
    EXPECT_FALSE(r.at(0, "QTY").has_value());
    EXPECT_FALSE(r.at(0, "NOPE").has_value());
    EXPECT_FALSE(r.at(1, "M/B").has_value()); // the row is shorter than the columns
    // Only rows 0 and 1 exist.
    EXPECT_FALSE(r.at(2, "ITEM_KEY").has_value());
}
