// geometry_dbtest.cpp - structure children of an item and the CAD geometry
// of a structure link through cadhost: children as item records, counts,
// reads into arrays of the wrong size, whole-list replacement and a failed
// insertion in the middle of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for the structure and geometry calls. It seeds no rows of its own: the items, links and
// entries are made by the scripts, so each test can be read from its script alone.
class CadGeometry : public cadtest::CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so this
        // one has to ask before going on. Otherwise add_classes would run on a set-up that was
        // never finished.
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"ITEM_PS_CADREF"});
    }
};

// Keys are entered in lower case and come back in upper case, while names keep their case. An item
// without children gives status 5 and count 0; a NULL or overlong argument gives 3 and -99, so a
// caller can tell the two apart.
TEST_F(CadGeometry, ChildrenComeAsItemRecords)
{
    const Lines out = connected({
        "CAD_AddNewItem p a parent NULL 1",
        "CAD_AddNewItem c1 a first NULL 1",
        "CAD_AddNewItem c2 a second NULL 1",
        "CAD_LinkItemPs P A C1 1 10 1",
        "CAD_LinkItemPs P A C2 2 20 1",
        "CAD_GetPSLinksItem P A",
        "CAD_GetPSLinksItem C1 A",
        "CAD_GetPSLinksItem NULL",
        // A key or revision running past its field is refused unread.
        "CAD_GetPSLinksItem @full A",
        "CAD_GetPSLinksItem P @full",
    });
    // This must stop the test and not just report: the next statement starts at out.begin() + 5,
    // which is invalid on a shorter vector. The five lines passed over belong to the calls that
    // create the items and links.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(Lines(out.begin() + 5, out.end()),
              (Lines{"CAD_GetPSLinksItem -> 1 2 [C1|first|A|0|0] [C2|second|A|0|0]", "CAD_GetPSLinksItem -> 5 0",
                     "CAD_GetPSLinksItem -> 3 -99", "CAD_GetPSLinksItem -> 3 -99", "CAD_GetPSLinksItem -> 3 -99"}));
}

// Two entries are stored first, so that a wildcard taken as a pattern would have something to hit.
TEST_F(CadGeometry, APatternNamesNoItemOrLink)
{
    // The query's wildcards would match item P and the link TC P A C 10.
    const Lines out = connected({
        "CAD_AddNewItem p a parent NULL 1",
        "CAD_AddNewItem c1 a first NULL 1",
        "CAD_LinkItemPs P A C1 1 10 1",
        "CAD_UpdCadGeometry TC P A C 10 \"1|one|1|Y|N|N|N|0|0;2|two|2|Y|N|N|N|0|0\" 1",
        "CAD_GetPSLinksItem P* A",
        "CAD_GetPSLinksItem P ?",
        "CAD_GetCadGeometryCount TC P* A C 10 -",
        "CAD_GetCadGeometryCount T? P A C 10 -",
        "CAD_GetCadGeometry TC P A * 10 2",
        "CAD_GetCadGeometry TC P A C 1? 0",
        "CAD_UpdCadGeometry TC P* A C 10 \"\" 1",
        "CAD_UpdCadGeometry TC P ? C 10 \"3|three|3|Y|N|N|N|0|0\" 1",
        "CAD_GetCadGeometry TC P A C 10 2",
    });
    ASSERT_EQ(out.size(), 13u);
    // Finding nothing is a success for the count call, but a read compares: asking for 2 where 0
    // are found gives 3 and blank records, asking for 0 gives 5. The last read shows both entries
    // intact, so the refused updates neither deleted them nor added entry three.
    EXPECT_EQ(Lines(out.begin() + 4, out.end()),
              (Lines{"CAD_GetPSLinksItem -> 5 0", "CAD_GetPSLinksItem -> 5 0", "CAD_GetCadGeometryCount -> 1 0",
                     "CAD_GetCadGeometryCount -> 1 0", "CAD_GetCadGeometry -> 3 [0|~|0|||||0|0] [0|~|0|||||0|0]",
                     "CAD_GetCadGeometry -> 5", "CAD_UpdCadGeometry -> 3", "CAD_UpdCadGeometry -> 3",
                     "CAD_GetCadGeometry -> 1 [1|one|1|Y|N|N|N|0|0] [2|two|2|Y|N|N|N|0|0]"}));
}

// An update replaces the whole list that one CAD system holds on one link: after entries 1 to 3, a
// call with 5 and 6 leaves just those two. A read must ask for exactly the stored number; asking
// for 2 of 3 gives status 3 and no partial list.
TEST_F(CadGeometry, EntriesAreCountedReadAndReplacedWhole)
{
    const Lines out = connected({
        "CAD_GetCadGeometryCount TC P A C 10 -",
        "CAD_GetCadGeometry TC P A C 10 0",
        "CAD_GetCadGeometry TC P A C 10 1",
        "CAD_UpdCadGeometry TC P A C 10 \"\" 1",
        "CAD_UpdCadGeometry TC P A C 10 \"1|line 1|12345|Y|N|N|Y|7|-8;2|arc|2|N|||||;3|circle|3|Y|Y|Y|Y|1|1\" 1",
        "CAD_GetCadGeometryCount TC P A C 10 -",
        "CAD_GetCadGeometryCount XX P A C 10 -",
        "CAD_GetCadGeometry TC P A C 10 2",
        "CAD_GetCadGeometry TC P A C 10 3",
        "CAD_UpdCadGeometry TC P A C 10 \"5|five|5|Y|N|N|N|0|0;6|six|6|N|N|N|N|0|0\" 1",
        "CAD_GetCadGeometry TC P A C 10 2",
        "CAD_UpdCadGeometry TC P A C 10 NULL 2 1",
        "CAD_UpdCadGeometry TC P A C 10 \"\" 1",
        "CAD_GetCadGeometryCount TC P A C 10 -",
    });
    // An empty list gives 5 when nothing was stored and 1 when there were entries to remove. That
    // is how the call after the refused NULL list shows that 5 and 6 were still there: it answers
    // 1. Empty number fields, as in arc, read back as 0.
    EXPECT_EQ(out, (Lines{"CAD_GetCadGeometryCount -> 1 0", "CAD_GetCadGeometry -> 5",
                          "CAD_GetCadGeometry -> 3 [0|~|0|||||0|0]", "CAD_UpdCadGeometry -> 5",
                          "CAD_UpdCadGeometry -> 1", "CAD_GetCadGeometryCount -> 1 3",
                          "CAD_GetCadGeometryCount -> 1 0", "CAD_GetCadGeometry -> 3 [0|~|0|||||0|0] [0|~|0|||||0|0]",
                          "CAD_GetCadGeometry -> 1 [1|line 1|12345|Y|N|N|Y|7|-8] [2|arc|2|N||||0|0] "
                          "[3|circle|3|Y|Y|Y|Y|1|1]",
                          "CAD_UpdCadGeometry -> 1",
                          "CAD_GetCadGeometry -> 1 [5|five|5|Y|N|N|N|0|0] [6|six|6|N|N|N|N|0|0]",
                          "CAD_UpdCadGeometry -> 3", "CAD_UpdCadGeometry -> 1", "CAD_GetCadGeometryCount -> 1 0"}));
}

// Insertion goes on after a failed entry, and a later success does not hide the failure: three is
// stored although the call answers 4.
TEST_F(CadGeometry, FailedInsertionInTheMiddleIsTheResult)
{
    // The second entry repeats the first's sequence number: a duplicate.
    const Lines out = connected({
        "CAD_UpdCadGeometry TC P A C 10 \"1|one|1|Y|N|N|N|0|0;1|again|1|Y|N|N|N|0|0;3|three|3|Y|N|N|N|0|0\" 1",
        "CAD_GetCadGeometry TC P A C 10 2",
        // Another CAD system on the same link shares the sequence numbers.
        "CAD_UpdCadGeometry XX P A C 10 \"3|other|1|Y|N|N|N|0|0;4|four|4|Y|N|N|N|0|0\" 1",
        "CAD_GetCadGeometry XX P A C 10 1",
        "CAD_GetCadGeometryCount TC P A C 10 -",
    });
    // Entry other collides with what TC stored, while four goes in. TC still counts 2 at the end,
    // because replacing the list of XX removes nothing that belongs to TC.
    EXPECT_EQ(out, (Lines{"CAD_UpdCadGeometry -> 4",
                          "CAD_GetCadGeometry -> 1 [1|one|1|Y|N|N|N|0|0] [3|three|3|Y|N|N|N|0|0]",
                          "CAD_UpdCadGeometry -> 4", "CAD_GetCadGeometry -> 1 [4|four|4|Y|N|N|N|0|0]",
                          "CAD_GetCadGeometryCount -> 1 2"}));
}

} // namespace
