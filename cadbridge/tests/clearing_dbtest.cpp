// clearing_dbtest.cpp - the clearing of an item's structure children through
// cadhost: a deletion that the database refuses does not stop the walk, and
// the walk reports it instead of the later successes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"
#include "cadbridge/tests/refused_rows.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;

class CadClearing : public CadDbTest {};

TEST_F(CadClearing, ItemChildrenWalkOnAndReturnTheFirstFailure)
{
    std::vector<std::pair<const char *, std::map<std::string, std::string>>> links;
    for (const char *child : {"C1", "C2", "C3"})
        links.push_back({"ITEM_PS_DEF", {{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                         {"FIND_NO", std::string(child + 1)}, {"QUANTITY", "1"},
                                         {"AS_REQUIRED", "0"}}});
    seed_rows(links);
    cadtest::refuse_rows(*db_, "ITEM_PS_DEF", "DELETE", "RTRIM(ROW.CHILD_ITEM) = 'C2'");
    const Lines out = connected({"CAD_DeleteAllItemChildren P A 1", "@show CHILD_ITEM,FIND_NO",
                                 "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO item_ps_def NULL \"|PARENT_ITEM|=|P\" "
                                 "CHILD_ITEM NULL -"});
    ASSERT_EQ(out.size(), 3u) << testing::PrintToString(out);
    // The refusal is shown at once; the walk goes on to C3 and returns the
    // refused deletion's result (the library's code for a database error).
    EXPECT_TRUE(out[0].starts_with("error-display")) << out[0];
    EXPECT_EQ(out[1], "CAD_DeleteAllItemChildren -> 0");
    EXPECT_EQ(out[2], "CAD_ExecuteQueryByData -> 1 rows 1 [C2|2]");
}

} // namespace
