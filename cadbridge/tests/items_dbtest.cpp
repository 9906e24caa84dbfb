// items_dbtest.cpp - item structure positions and item queries through
// cadhost: new positions effective without end, find numbers over every
// revision of the parent (texts that are no number count 0), the generator
// without a mask, part counts of shared sub-assemblies and of a structure
// that holds its own parent, the title block of a dataset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;

class CadItems : public CadDbTest {};

TEST_F(CadItems, PositionsCarryFindNumbersOverEveryRevision)
{
    const Lines out = connected({
        "CAD_AddNewItem p a \"\" NULL 1",
        "CAD_AddNewItem p b \"\" NULL 1",
        "CAD_AddNewItem c1 a \"\" NULL 1",
        "CAD_AddNewItem c2 a \"\" NULL 1",
        "CAD_AddNewItem c3 a \"\" NULL 1",
        "CAD_AddNewItem c4 a \"\" NULL 1",
        "CAD_LinkItemPs P A C1 1 10 1",
        "link_item_ps P A C2 2 9 1",
        "CAD_LinkItemPs P B C3 1 20 1",
        "CAD_LinkItemPs P B C4 1 A1 1",
        // An item under itself, or under its own child, is no position.
        "CAD_LinkItemPs P B P 1 30 1",
        "CAD_LinkItemPs C1 A P 1 10 1",
        "@show CHILD_ITEM,FIND_NO,POSITION,QUANTITY,DATE_EFF_THRU,AS_REQUIRED",
        "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO,POSITION,QUANTITY,DATE_EFF_THRU,AS_REQUIRED item_ps_def NULL "
        "\"|PARENT_ITEM|=|P\" CHILD_ITEM NULL -",
        "CAD_GetItemLargestFindNo P -",
        "get_item_largest_find_no C1 -",
        "CAD_GetItemsLinkFindNo P A C1 -",
        "get_items_link_find_no P B C4 -",
        "CAD_GetItemsLinkFindNo P A C3 -",
        // Patterns name no item: the find numbers of what they match are not theirs.
        "CAD_GetItemLargestFindNo ? -",
        "CAD_GetItemsLinkFindNo P * C1 -",
        "CAD_GetItemsLinkFindNo P A C? -",
        "CAD_GetFindNoGener P A C5 -",
    });
    const std::string loop = "error-display 80 240: \"S-0408-TRANS-LINKLOOP  Dynamic Transactions\" \"The link of "
                             "ITEM_PS_DEF would close a loop.\" \"\"";
    ASSERT_GT(out.size(), 6u);
    EXPECT_EQ(Lines(out.begin() + 6, out.end()),
              (Lines{"CAD_LinkItemPs -> 1", "link_item_ps -> 1", "CAD_LinkItemPs -> 1", "CAD_LinkItemPs -> 1",
                     loop, "CAD_LinkItemPs -> 3", loop, "CAD_LinkItemPs -> 3",
                     "CAD_ExecuteQueryByData -> 1 rows 4 [C1|10|10|1|FOREVER|0] [C2|9|9|2|FOREVER|0] "
                     "[C3|20|20|1|FOREVER|0] [C4|A1|A1|1|FOREVER|0]",
                     // The links of both revisions of the parent take part.
                     "CAD_GetItemLargestFindNo -> 1 20", "get_item_largest_find_no -> 1 0",
                     "CAD_GetItemsLinkFindNo -> 1 10", "get_items_link_find_no -> 1 0",
                     "CAD_GetItemsLinkFindNo -> 5 0", "CAD_GetItemLargestFindNo -> 1 0",
                     "CAD_GetItemsLinkFindNo -> 5 0", "CAD_GetItemsLinkFindNo -> 5 0",
                     "error-display 80 240: \"W-1013-COMM-FINDNOMASK  \" \"No key mask applies to ITEM_PS_DEF "
                     "FIND_NO.\" \"\"",
                     "CAD_GetFindNoGener -> 3 \"\""}));
}

TEST_F(CadItems, PartCountsMultiplyQuantitiesAndRefuseCycles)
{
    const Lines out = connected({
        "CAD_AddNewItem a a \"\" NULL 1",
        "CAD_AddNewItem s a \"\" NULL 1",
        "CAD_AddNewItem p1 a \"\" NULL 1",
        "CAD_AddNewItem p2 a \"\" NULL 1",
        "CAD_AddNewItem p3 a \"\" NULL 1",
        "CAD_LinkItemPs A A S 2 10 1",
        "CAD_LinkItemPs S A P1 1 10 1",
        "CAD_LinkItemPs S A P2 1 20 1",
        "CAD_LinkItemPs S A P3 1.5 30 1",
        "CAD_GetPartCount A A -",
        "CAD_GetPartCount P1 A -",
        "CAD_GetPartCount NOPE A -",
        "CAD_ParentOfItem A A S",
        "CAD_ParentOfItem A B S",
        "CAD_GetItemName S A -",
        "CAD_AddNewDoc d1 a first \"\" NULL 1",
        "CAD_AddNewDoc d2 a second \"\" NULL 1",
        "CAD_LinkDocToItem D1 A S A 1",
        "CAD_LinkDocToItem D2 A S A 1",
        "CAD_GetItemDocWithName S A second - -",
        "CAD_GetItemDocWithName S A other - -",
        "CAD_GetItemDocWithName P1 A first - -",
    });
    // 1 + 2 x (1 + 1 + 1 + 1): a quantity of 1.5 counts 1.
    ASSERT_GT(out.size(), 9u);
    EXPECT_EQ(Lines(out.begin() + 9, out.end()),
              (Lines{"CAD_GetPartCount -> 1 9", "CAD_GetPartCount -> 1 1", "CAD_GetPartCount -> 5 0",
                     "CAD_ParentOfItem -> 1", "CAD_ParentOfItem -> 5", "CAD_GetItemName -> 1 \"S\"",
                     "CAD_AddNewDoc -> 1 \"D1\" \"A\" \"first\" \"1\"",
                     "CAD_AddNewDoc -> 1 \"D2\" \"A\" \"second\" \"1\"", "CAD_LinkDocToItem -> 1",
                     "CAD_LinkDocToItem -> 1", "CAD_GetItemDocWithName -> 1 \"D2\" \"A\"",
                     "CAD_GetItemDocWithName -> 5 \"D2\" \"A\"", "CAD_GetItemDocWithName -> 5 \"\" \"\""}));
    // A structure stored elsewhere that holds its own parent.
    seed_rows({{"ITEM_PS_DEF", {{"PARENT_ITEM", "P3"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "A"},
                                {"FIND_NO", "10"}, {"POSITION", "10"}, {"QUANTITY", "1"},
                                {"AS_REQUIRED", "0"}}}});
    EXPECT_EQ(connected({"CAD_GetPartCount A A -", "CAD_GetPartCount P2 A -"}),
              (Lines{"error-display 80 240: \"Error ! The item (A,A) contains itself in its product structure.\" "
                     "\"The operation is not allowed.\" \"\"",
                     "CAD_GetPartCount -> 3 -1", "CAD_GetPartCount -> 1 1"}));
}

// More children than one query of keys takes: every one counted, and a
// child with no revision in force ends the count as its look-up does.
TEST_F(CadItems, PartCountOfAWideStructure)
{
    using Row = std::map<std::string, std::string>;
    std::vector<std::pair<const char *, Row>> rows;
    auto item = [](const std::string &key, const char *from) {
        return std::pair{"ITEM", Row{{"ITEM_KEY", key}, {"REVISION", "A"}, {"STATUS", "7"}, {"DATE_EFF_FROM", from},
                                     {"DATE_EFF_THRU", "2147483647"}}};
    };
    auto link = [](const char *parent, const std::string &child, int find) {
        return std::pair{"ITEM_PS_DEF", Row{{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                            {"FIND_NO", std::to_string(find)}, {"QUANTITY", "2"},
                                            {"AS_REQUIRED", "0"}}};
    };
    rows.push_back(item("W", "20000101"));
    rows.push_back(item("V", "20000101"));
    for (int i = 0; i < 120; ++i) {
        rows.push_back(item("C" + std::to_string(i), "20000101"));
        rows.push_back(link("W", "C" + std::to_string(i), i + 1));
        rows.push_back(link("V", "C" + std::to_string(i), i + 1));
    }
    // Not in force before the year 9999.
    rows.push_back(item("LATE", "99990101"));
    rows.push_back(link("V", "LATE", 200));
    seed_rows(rows);
    const Lines out = connected({"CAD_GetPartCount W A -", "CAD_GetPartCount V A -"});
    ASSERT_EQ(out.size(), 3u) << testing::PrintToString(out);
    EXPECT_EQ(out[0], "CAD_GetPartCount -> 1 241");
    EXPECT_NE(out[1].find("E-2110-API-NO_CUR_REVISION"), std::string::npos) << out[1];
    EXPECT_EQ(out[2], "CAD_GetPartCount -> 3 -1");
}

TEST_F(CadItems, TitleBlockResolvesTheDatasetsValues)
{
    // Page sizes are a type of their own; title types and scales have none here.
    ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
    exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'PAGE_SIZE' WHERE CLASS_ID = 'DATASET' AND ATTR_NAME = "
         "'PAGE_SIZE'");
    exec(objtest::insert_of("ZZ_UDCDTYPE", {{"ZZ_COUNTER", "0"}, {"TYPE_NAME", "PAGE_SIZE"}, {"VALUE_ID", "2"},
                                            {"ORDER_NO", "1"}, {"TYPE_CODE", "A3"}, {"SHORT_DESCR", "A3 sheet"}}));
    commit_all();
    reset_caches();
    (void)trans_disconnect();
    seed_rows({{"DATASET", {{"DSET_KEY", "S1"}, {"REVISION", "1"}, {"DSET_NAME", "s1.drw"}, {"PAGE_SIZE", "2"},
                            {"PAGE_NO", "4"}}}});
    EXPECT_EQ(connected({"CAD_GetDsetTitleBlock S1 1 - - - -", "CAD_GetDsetTitleBlock S9 1 - - - -"}),
              (Lines{"CAD_GetDsetTitleBlock -> 1 \"\" \"\" \"A3 sheet\" \"4\"",
                     "CAD_GetDsetTitleBlock -> 5 \"\" \"\" \"\" \"\""}));
}

} // namespace
