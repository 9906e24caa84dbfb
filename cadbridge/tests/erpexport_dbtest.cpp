// erpexport_dbtest.cpp - the export of an item structure to the ERP through
// cadhost: an item P with child C1, which has child C2, into the interface
// tables of this database; an unknown item transfers nothing; the flat
// variant exports on its last call only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CadErpExport : public cadtest::CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"BOM_HISTORY", "ZXDPR410", "ZXDPR520", "ZXDPR620", "ZXDPR761", "ZXLST761", "UNIT_EFFE_DEF"});
        auto item = [](const char *key) {
            return std::pair{"ITEM", Row{{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", "part"}, {"STATUS", "7"},
                                         {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto link = [](const char *parent, const char *child, const char *find_no) {
            return std::pair{"ITEM_PS_DEF",
                             Row{{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                 {"FIND_NO", find_no}, {"QUANTITY", "3"}, {"DATE_EFF_FROM", "20000101"},
                                 {"DATE_EFF_THRU", "2147483647"}}};
        };
        seed_rows({item("P"), item("C1"), item("C2"), link("P", "C1", "0010"), link("C1", "C2", "0020"),
                   {"PROJ_CONFIG", Row{{"PROJECT_ID", "*"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "0"}}}});
        unsetenv("VPDM_OLC");
    }
    // Today in the session's date form, quoted.
    std::string today() { return connected({"GetSysDate"}).at(0).substr(std::string("GetSysDate -> ").size()); }
};

TEST_F(CadErpExport, TheStructureGoesIntoTheInterfaceTables)
{
    const std::string date = today();
    const Lines out = connected({"CAD_ExportToVesk NOPE A " + date + " 0 NULL", "CAD_ExportToVesk P A " + date +
                                                                                    " 0 ITEM,DOC"});
    // An unknown item: the read's status (not found shows nothing).
    EXPECT_EQ(out, (Lines{"CAD_ExportToVesk -> 5", "CAD_ExportToVesk -> 1"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT FROM ZXDPR410 ORDER BY ITEM_KEY, PROJECT"),
              (Lines{"C1|DOC", "C1|ITEM", "C2|DOC", "C2|ITEM", "P|DOC", "P|ITEM"}));
    const Lines bom = rows("SELECT PARENT_ITEM, CHILD_ITEM, FIND_NO FROM ZXDPR520 WHERE PROJECT = 'ITEM'");
    for (const char *link : {"P|C1|0010", "C1|C2|0020"})
        EXPECT_NE(std::find(bom.begin(), bom.end(), link), bom.end()) << link << testing::PrintToString(bom);
}

TEST_F(CadErpExport, TheFlatVariantExportsOnItsLastCall)
{
    const std::string date = today();
    EXPECT_EQ(connected({"CAD_ExportToVeskVB P A " + date + " 0 ITEM 2 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 1 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 3 2"}),
              (Lines{"CAD_ExportToVeskVB -> 0", "CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR410"), (Lines{"0"}));
    EXPECT_EQ(connected({"CAD_ExportToVeskVB P A " + date + " 0 ITEM 1 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 2 2"}),
              (Lines{"CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 1"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ZXDPR410 WHERE PROJECT = 'ITEM' ORDER BY ITEM_KEY"),
              (Lines{"C1", "C2", "P"}));
}

} // namespace
