// partlist_dbtest.cpp - part lists through cadhost: counts (a parent
// without links leaves the count alone), the part information of a link
// (values as their texts, a child without effective revision marked "No",
// reference designators), updates of a link, and the find-number update that
// refuses names matching several links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// The tests share one small structure: the parent P, revision A, with four links to three
// children. Each child stands for one case: C1 has a reference designator, C2 is not yet in
// effect, and C3 is linked twice.
class CadPartList : public cadtest::CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // The base SetUp() can skip or fail and still return here, and seeding would then work on
        // a database that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // REF_DES_DEF has to be added before seed_rows(), which puts a row into it.
        add_classes({"REF_DES_DEF"});
        // Only key, name and start date vary. The end date 2147483647 is the largest signed 32-bit
        // value and leaves the revision open-ended, so the start date alone decides whether it is
        // in effect.
        auto item = [](const char *key, const char *name, const char *from) {
            return std::pair{"ITEM", Row{{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", name}, {"STATUS", "7"},
                                         {"ITEM_TYPE", "1"}, {"UNIT_OF_MEASURE", "1"}, {"IN_HOUSE", "1"},
                                         {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto link = [](const char *child, const char *find_no) {
            return std::pair{"ITEM_PS_DEF", Row{{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                                {"FIND_NO", find_no}, {"QUANTITY", "2"}, {"AS_REQUIRED", "0"},
                                                {"DISPOSITION", "keep"}, {"DATE_EFF_FROM", "20000101"},
                                                {"DATE_EFF_THRU", "2147483647"}}};
        };
        // C2 starts at 20990101, which gives it a revision but no effective one. C3 has find
        // numbers 30 and 40, so parent and child alone do not identify a link.
        seed_rows({item("P", "Frame", "20000101"), item("C1", "Bolt", "20000101"), item("C2", "Nut", "20990101"),
                   item("C3", "Pin", "20000101"), link("C1", "10"), link("C2", "20"), link("C3", "30"),
                   link("C3", "40"),
                   {"REF_DES_DEF", Row{{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C1"},
                                       {"FIND_NO", "10"}, {"REF_DES", "R1"}}}});
    }
};

// The update of C1 runs before its information is read, so quantity 5 and "use up" come from that
// call, while C2 still shows the seeded 2 and "keep". C1 as a parent has no links: the call
// returns 5 and the count keeps its earlier -99. The last field tells whether the link has a
// reference designator.
TEST_F(CadPartList, CountsAndPartInformation)
{
    EXPECT_EQ(connected({"CAD_GetPartListCount P A -", "CAD_GetPartListCount C1 A -",
                         "CAD_SetPartInfo P A C1 5 1 \"use up\" 1", "CAD_GetPartList P A C1 -",
                         "CAD_GetPartInfo P A C1 0", "CAD_GetPartList P A C2 -", "CAD_GetPartInfo P A C2 0",
                         "CAD_GetPartInfo P A C2 NULL", "CAD_SetPartInfo P A C3 9 0 x 1"}),
              (Lines{"CAD_GetPartListCount -> 1 4", "CAD_GetPartListCount -> 5 -99", "CAD_SetPartInfo -> 1",
                     "CAD_GetPartList -> 1 rows 1 first",
                     "CAD_GetPartInfo -> 1 [C1||Bolt|10|5|Millimetre||Assembly||use up|Exist]",
                     "CAD_GetPartList -> 1 rows 1 first",
                     // No revision of C2 is in effect yet.
                     "CAD_GetPartInfo -> 1 [C2|No|Nut|20|2|Millimetre||Assembly||keep|Not Exist]",
                     "CAD_GetPartInfo -> 3 [||||||||||]",
                     // Two links from P to C3: neither is changed.
                     "error-display 80 240: \"E-2112-API-NOT_UNIQUE  VPDM API\" \"More than one object matches the "
                     "given values.\" \"\"",
                     "CAD_SetPartInfo -> 3"}));
}

// The first number is the find number to look for, the next the new one, then the quantity.
// Without the first, C3 matches two links and is refused with 3, while the unknown C9 gives 5. A
// call that names link 40 but no new value is refused as well.
TEST_F(CadPartList, FindNumberUpdateNamesExactlyOneLink)
{
    // The closing query shows that 30 became 35 with quantity 7 and that link 40 kept its quantity
    // 2, so none of the refused calls wrote anything.
    EXPECT_EQ(connected({"CAD_SetPartInfoFindNo P A C3 NULL 35 NULL NULL NULL 1",
                         "CAD_SetPartInfoFindNo P A C3 30 35 7 NULL NULL 1",
                         "CAD_SetPartInfoFindNo P A C9 NULL 35 NULL NULL NULL 1",
                         "CAD_SetPartInfoFindNo NULL NULL NULL NULL 35 NULL NULL NULL 1",
                         "CAD_SetPartInfoFindNo P A C3 40 NULL NULL NULL NULL 1",
                         "@show CHILD_ITEM,FIND_NO,QUANTITY",
                         "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO,QUANTITY item_ps_def NULL \"|CHILD_ITEM|=|C3\" "
                         "FIND_NO NULL -"}),
              (Lines{"CAD_SetPartInfoFindNo -> 3", "CAD_SetPartInfoFindNo -> 1", "CAD_SetPartInfoFindNo -> 5",
                     "CAD_SetPartInfoFindNo -> 3", "CAD_SetPartInfoFindNo -> 3",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [C3|35|7] [C3|40|2]"}));
}

} // namespace
