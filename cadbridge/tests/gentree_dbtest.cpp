// gentree_dbtest.cpp - documents generated for an item structure through
// cadhost: an item under two parents gets one document linked under both,
// dataset names taken by stored datasets are counted up, the lower-case
// switch, a second call that only links, and a call after a rolled-back
// level that generates again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

class CadGenTree : public cadtest::CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed_rows({{"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", work_},
                                {"IS_REL_AREA", "0"}}}});
    }
    static std::string item(const char *key, const std::string &name)
    {
        return std::string("CAD_AddNewItem ") + key + " a " + name + " NULL 1";
    }
    // The call for an item of revision A as the top of a tree, format 1 in
    // area W1, part type 1 and assembly type 2.
    static std::string gen(const std::string &key, const std::string &name, int lower, const char *part_ext = "prt",
                           const char *asm_ext = "asm")
    {
        return "CAD_GenDocTree " + key + " A " + name + " NULL NULL 1 W1 P1 " + std::to_string(lower) + " 1 2 " +
               part_ext + " " + asm_ext;
    }
    // What is stored: documents by name and type, datasets, the links.
    static Lines stored()
    {
        return {"@show DOC_KEY,DOC_NAME,APP_FORMAT_TYPE",
                "CAD_ExecuteQueryByData DOC_KEY,DOC_NAME,APP_FORMAT_TYPE doc NULL \"\" DOC_KEY NULL -",
                "@show DSET_NAME,FORMAT,AREA_KEY",
                "CAD_ExecuteQueryByData DSET_NAME,FORMAT,AREA_KEY dataset NULL \"\" DSET_NAME NULL -",
                "@show ITEM_KEY,DOC_KEY",
                "CAD_ExecuteQueryByData ITEM_KEY,DOC_KEY item_doc NULL \"\" ITEM_KEY NULL -",
                "@show DOC_KEY,DOC_KEY1",
                "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"};
    }
    static Lines with(Lines script, const Lines &more)
    {
        script.insert(script.end(), more.begin(), more.end());
        return script;
    }
};

TEST_F(CadGenTree, SharedItemsGetOneDocumentAndTakenNamesCountUp)
{
    seed_rows({{"DATASET", Row{{"DSET_KEY", "OLD"}, {"REVISION", "1"}, {"DSET_NAME", "Bolt.prt"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}}}});
    const Lines out = connected(with(
        {item("frame", "Frame"), item("arm", "Arm"), item("base", "Base"), item("bolt", "Bolt"),
         item("nut", "Bolt"), item("pin", "Pin.PRT"), "CAD_LinkItemPs FRAME A ARM 1 10 1",
         "CAD_LinkItemPs FRAME A BASE 1 20 1", "CAD_LinkItemPs ARM A BOLT 1 10 1", "CAD_LinkItemPs BASE A BOLT 2 10 1",
         "CAD_LinkItemPs BASE A NUT 1 20 1", "CAD_LinkItemPs BASE A PIN 1 30 1", gen("FRAME", "Frame", 0)},
        stored()));
    ASSERT_GT(out.size(), 12u);
    // Pin.PRT keeps its name as the document's; the dataset name is the
    // item name with the extension.
    EXPECT_EQ(Lines(out.begin() + 12, out.end()),
              (Lines{"CAD_GenDocTree -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 6 [DOC-000000|Frame.asm|TC_ASSEMBLY] "
                     "[DOC-000001|Arm.asm|TC_ASSEMBLY] [DOC-000002|Bolt.prt|TC_PART] [DOC-000003|Base.asm|TC_ASSEMBLY] "
                     "[DOC-000004|Bolt.prt|TC_PART] [DOC-000005|Pin.PRT|TC_PART]",
                     "CAD_ExecuteQueryByData -> 1 rows 7 [Arm.asm|TCF|W1] [Base.asm|TCF|W1] [Bolt.prt|TCF|W1] "
                     "[Bolt_1.prt|TCF|W1] [Bolt_2.prt|TCF|W1] [Frame.asm|TCF|W1] [Pin.PRT.prt|TCF|W1]",
                     "CAD_ExecuteQueryByData -> 1 rows 6 [ARM|DOC-000001] [BASE|DOC-000003] [BOLT|DOC-000002] "
                     "[FRAME|DOC-000000] [NUT|DOC-000004] [PIN|DOC-000005]",
                     // BOLT's one document under both ARM and BASE.
                     "CAD_ExecuteQueryByData -> 1 rows 6 [DOC-000000|DOC-000001] [DOC-000001|DOC-000002] "
                     "[DOC-000003|DOC-000002] [DOC-000000|DOC-000003] [DOC-000003|DOC-000004] "
                     "[DOC-000003|DOC-000005]"}));
}

TEST_F(CadGenTree, LowerCaseSecondCallsAndRolledBackLevels)
{
    // LONG's document name does not fit DOC_NAME: its level fails and TOP's
    // level rolls back; once renamed, a later call generates TOP again.
    const std::string long_name(58, 'L');
    const Lines out = connected(with(
        {item("frame", "Frame"), item("leg", "Leg"), "CAD_LinkItemPs FRAME A LEG 1 10 1", gen("FRAME", "Frame", 1, "PRT", "ASM"),
         gen("FRAME", "Frame", 1, "PRT", "ASM"), item("top", "Top"), item("long", long_name),
         "CAD_LinkItemPs TOP A LONG 1 10 1", gen("TOP", "Top", 0), "CAD_SetItemAttr LONG A ITEM_NAME Short 1",
         gen("TOP", "Top", 0)},
        stored()));
    ASSERT_GT(out.size(), 5u);
    EXPECT_EQ(Lines(out.begin() + 3, out.end()),
              (Lines{"CAD_GenDocTree -> 1", "CAD_GenDocTree -> 1", "CAD_AddNewItem -> 1 \"TOP\" \"A\" \"Top\"",
                     "CAD_AddNewItem -> 1 \"LONG\" \"A\" \"" + long_name + "\"", "CAD_LinkItemPs -> 1",
                     "error-display 80 240: \"S-0218-COMM-TOO_LONG_STRING  PIRLA API\" \"The text is too long: "
                     "DOC_NAME takes at most 60 characters.\" \"\"",
                     "CAD_GenDocTree -> 3", "CAD_SetItemAttr -> 1", "CAD_GenDocTree -> 1",
                     // The second call for FRAME made nothing; TOP was made again.
                     "CAD_ExecuteQueryByData -> 1 rows 4 [DOC-000000|frame.asm|TC_ASSEMBLY] "
                     "[DOC-000001|leg.prt|TC_PART] [DOC-000002|Top.asm|TC_ASSEMBLY] [DOC-000003|Short.prt|TC_PART]",
                     "CAD_ExecuteQueryByData -> 1 rows 4 [Short.prt|TCF|W1] [Top.asm|TCF|W1] [frame.asm|TCF|W1] "
                     "[leg.prt|TCF|W1]",
                     "CAD_ExecuteQueryByData -> 1 rows 4 [FRAME|DOC-000000] [LEG|DOC-000001] [LONG|DOC-000003] "
                     "[TOP|DOC-000002]",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [DOC-000000|DOC-000001] [DOC-000002|DOC-000003]"}));
}

TEST_F(CadGenTree, TakenNamesCountTheirNumberUpAndAnEmptyExtensionAddsNothing)
{
    // The number after the last "_" is counted up as a number: leading
    // zeros go; a name ending in "_" gets 1; other text after it gets "_1".
    auto stored_dset = [](const char *name) {
        return std::pair{"DATASET", Row{{"DSET_KEY", std::string("S-") + name}, {"REVISION", "1"}, {"DSET_NAME", name},
                                        {"FORMAT", "1"}, {"AREA_KEY", "W1"}}};
    };
    seed_rows({stored_dset("Nut_007.prt"), stored_dset("Nut_8.prt"), stored_dset("Cap_.prt"),
               stored_dset("Pin_00.prt"), stored_dset("Rod_x.prt"), stored_dset("Gear_99.prt")});
    const Lines out = connected(with({item("nut", "Nut_007"), gen("NUT", "Nut_007", 0), item("cap", "Cap_"),
                                      gen("CAP", "Cap_", 0), item("pin", "Pin_00"), gen("PIN", "Pin_00", 0),
                                      item("rod", "Rod_x"), gen("ROD", "Rod_x", 0), item("gear", "Gear_99"),
                                      gen("GEAR", "Gear_99", 0), item("plain", "Plain"),
                                      gen("PLAIN", "Plain", 0, "\"\"", "\"\"")},
                                     {"@show DOC_NAME", "CAD_ExecuteQueryByData DOC_KEY,DOC_NAME doc NULL \"\" DOC_KEY NULL -",
                                      "@show DSET_NAME",
                                      "CAD_ExecuteQueryByData DSET_NAME dataset NULL \"\" DSET_NAME NULL -"}));
    ASSERT_EQ(out.size(), 14u);
    for (std::size_t i = 1; i < 12; i += 2)
        EXPECT_EQ(out[i], "CAD_GenDocTree -> 1") << i;
    EXPECT_EQ(out[12], "CAD_ExecuteQueryByData -> 1 rows 6 [Nut_007.prt] [Cap_.prt] [Pin_00.prt] [Rod_x.prt] "
                       "[Gear_99.prt] [Plain]");
    // Nut_8.prt is taken too, so Nut_9.prt.
    EXPECT_EQ(out[13], "CAD_ExecuteQueryByData -> 1 rows 12 [Cap_.prt] [Cap_1.prt] [Gear_100.prt] [Gear_99.prt] "
                       "[Nut_007.prt] [Nut_8.prt] [Nut_9.prt] [Pin_00.prt] [Pin_1.prt] [Plain] [Rod_x.prt] "
                       "[Rod_x_1.prt]");
}

} // namespace
