// objects_dbtest.cpp - creation from attribute pairs and full-object records
// through cadhost: mandatory defaults written back into the pair, foreign
// pairs ignored, STORAGE_ID always empty, classes that cannot be created
// refused with nothing inserted, the flat variant's sequence, records shaped
// from the catalogue, filled by lines and inserted without counters or a
// previous revision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Each test hands a script of bridge calls to connected() and compares the lines that come back,
// where a displayed error stands before the result of the call that raised it. A return value
// alone does not prove what was stored, so the tests then read the tables with rows().
class CadObjects : public cadtest::CadServicesTest {
protected:
    // The catalogue is changed here for the whole fixture, without adding a class. Tests that
    // create an ITEM with an empty name depend on the default "Unnamed" set here, and the
    // incremented next_id_ gives that default its own row id.
    void SetUp() override
    {
        CadServicesTest::SetUp();
        // A skip or fatal failure in the base SetUp() only leaves that function, so it has to be
        // checked again here. Otherwise the catalogue statements would run on a fixture that is
        // not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // ITEM_NAME is mandatory at this site, with a default.
        add_classes({}, {"UPDATE ZZ_CLASS_ATTR SET MANDATORY = 1 WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_NAME'",
                         testrows::insert_row("ZZ_DFLT_VALS", {{"ZZ_ID", std::to_string(++next_id_)},
                                                               {"DB_ZZ_ID", "1"},
                                                               {"CLASS_ID", "ITEM"},
                                                               {"ATTR_NAME", "ITEM_NAME"},
                                                               {"INHERITED", "0"},
                                                               {"VALUE", "Unnamed"}})});
    }
};

// An empty value counts as missing: "ITEM_NAME=" comes back to the caller as "Unnamed". The
// unknown NOPE neither fails the call nor leaves the pairs. The refused calls return 3 and hand
// their pairs back unchanged.
TEST_F(CadObjects, PairsAreCheckedAgainstTheCatalogue)
{
    EXPECT_EQ(connected({
                  "CAD_AddNewObj ITEM ITEM_KEY=I1,REVISION=A,ITEM_NAME=,NOPE=x 1",
                  "CAD_AddNewObj DATASET DSET_KEY=S1,REVISION=1,DSET_NAME=s1.prt,STORAGE_ID=vault9 1",
                  "CAD_AddNewObj PROJECT PROJECT_ID=P9 1",
                  "CAD_AddNewObj \"\" ITEM_KEY=I2 1",
                  "CAD_AddNewObj ITEM NULL 1",
              }),
              (Lines{"CAD_AddNewObj -> 1 ITEM_KEY=\"I1\" REVISION=\"A\" ITEM_NAME=\"Unnamed\" NOPE=\"x\"",
                     "CAD_AddNewObj -> 1 DSET_KEY=\"S1\" REVISION=\"1\" DSET_NAME=\"s1.prt\" STORAGE_ID=\"vault9\"",
                     "error-display 80 160: \"Error ! Objects of class (PROJECT) cannot be created.\" \"\"",
                     "CAD_AddNewObj -> 3 PROJECT_ID=\"P9\"",
                     "error-display 80 160: \"Error ! Table name was not suplied.\" \"\"",
                     "CAD_AddNewObj -> 3 ITEM_KEY=\"I2\"",
                     // No pairs: an empty descriptor, which the API library refuses.
                     "error-display 80 480: \"S-0208-COMM-INVPARAM  PIRLA API\" \"Invalid parameter in PRL_InsertObj.\" "
                     "\"S-0604-API-INV-HANDLE  VPDM API\" \"The handle is not valid here: it is empty, already freed, or "
                     "belongs to a query\" \" result.\" \"\"",
                     "CAD_AddNewObj -> 3"}));
    // The single row shows that neither the call without a class name, which carried I2, nor the
    // one without pairs inserted anything.
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM"), (Lines{"I1|Unnamed"}));
    // The caller's pair still reads "vault9" after the call, so only the stored row reveals that
    // STORAGE_ID was left empty.
    EXPECT_EQ(rows("SELECT DSET_KEY, STORAGE_ID FROM DATASET"), (Lines{"S1|"}));
    EXPECT_EQ(rows("SELECT PROJECT_ID FROM PROJECT WHERE PROJECT_ID = 'P9'"), Lines{});
}

// The two numbers after the class are the position of a pair and the number of pairs. A sequence
// must open with position 1, so the first call, at 2 of 3, returns 0. Position 4 of 3 also returns
// 0 but leaves the collected pairs alone, because position 3 still completes the object.
// Completion ends the sequence, which is why repeating position 3 returns 0.
TEST_F(CadObjects, FlatVariantCreatesOnTheLastPairOnly)
{
    EXPECT_EQ(connected({
                  "CAD_AddNewObjVB ITEM 2 3 REVISION A 1",
                  "CAD_AddNewObjVB ITEM 1 3 ITEM_KEY V1 1",
                  "CAD_AddNewObjVB ITEM 2 3 REVISION A 1",
                  "CAD_AddNewObjVB ITEM 4 3 REVISION A 1",
                  "CAD_AddNewObjVB ITEM 3 3 ITEM_NAME \"\" 1",
                  "CAD_AddNewObjVB ITEM 3 3 ITEM_NAME x 1",
              }),
              (Lines{"CAD_AddNewObjVB -> 0", "CAD_AddNewObjVB -> 1", "CAD_AddNewObjVB -> 1", "CAD_AddNewObjVB -> 0",
                     "CAD_AddNewObjVB -> 1", "CAD_AddNewObjVB -> 0"}));
    // One row means that positions 1 and 2 only collected their pairs. The empty ITEM_NAME sent
    // last received the mandatory default, just as in the call that takes all pairs at once.
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME FROM ITEM"), (Lines{"V1|A|Unnamed"}));
}

TEST_F(CadObjects, FixedCreatorsTakeTheirTextsInOrder)
{
    EXPECT_EQ(connected({"CAD_AddDSet S2 1 s2.prt \"\" \"\" \"\" P1 \"\" vault7",
                         "CAD_AddDoc d-9 a \"\" \"\" \"\" 0 Drawing",
                         "CAD_AddItem i-9 A \"\" \"\" \"\" 0 Shaft"}),
              (Lines{"CAD_AddDSet -> 1", "CAD_AddDoc -> 1 \"D-9\" \"A\"", "CAD_AddItem -> 1"}));
    // Unlike creation from pairs, this creator does store the storage id it is given, here
    // "vault7".
    EXPECT_EQ(rows("SELECT DSET_KEY, DSET_NAME, STORAGE_ID FROM DATASET"), (Lines{"S2|s2.prt|vault7"}));
    // CAD_AddDoc also returns the key and revision to its caller in upper case, so "d-9" and "a"
    // have to match the stored "D-9" and "A".
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, DOC_NAME FROM DOC"), (Lines{"D-9|A|Drawing"}));
    // The bridge passes the item key as given; the API library upper-cases keys.
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM"), (Lines{"I-9|Shaft"}));
}

// One record goes through its whole life: allocated, filled, inserted, read again and freed. The
// order matters, since the read after CAD_FreeFullObj must return 3 with an empty text. Freeing is
// also accepted after a failed allocation and for NULL, so a caller can free without checking
// first.
TEST_F(CadObjects, FullRecordsFollowTheCatalogue)
{
    // The name is 61 characters long. The line is 1000 characters, 10 for "ITEM_NAME=" and 990 for
    // the value. Both must be refused and leave the earlier value in place.
    const std::string long_name(61, 'n'), long_line = "ITEM_NAME=" + std::string(990, 'x');
    // A line is split at its first equals sign, so "ITEM_NAME=Bolt=M6" gives the value "Bolt=M6".
    // Attribute names are matched with regard to case: "item_name" is refused like the unknown
    // NOPE. PREV_REVISION can be filled, but reads back empty once CAD_AddFullObj has run, so the
    // insert changes the caller's record too.
    EXPECT_EQ(connected({
                  "CAD_AllocFullObj ITEM rec",
                  "CAD_GetObjAttribute ITEM_KEY rec -",
                  "CAD_FillFullObj ITEM_KEY=F1 rec",
                  "CAD_FillFullObj REVISION=B rec",
                  "CAD_FillFullObj ITEM_NAME=Bolt=M6 rec",
                  "CAD_FillFullObj item_name=x rec",
                  "CAD_FillFullObj NOPE=x rec",
                  "CAD_AddObjAttribute ITEM_NAME=" + long_name + " rec",
                  "CAD_FillFullObj \"" + long_line + "\" rec",
                  "CAD_FillFullObj PREV_REVISION=A rec",
                  "CAD_FillFullObj ZZ_SYSTIME=20990101 rec",
                  "CAD_GetObjAttribute ITEM_NAME rec -",
                  "CAD_GetObjAttribute NOPE rec -",
                  "CAD_AddFullObj ITEM 1",
                  "CAD_GetObjAttribute PREV_REVISION rec -",
                  "CAD_FillFullObj ITEM_NAME=x NULL",
                  "CAD_GetObjAttribute ITEM_NAME NULL -",
                  "CAD_FreeFullObj rec",
                  "CAD_GetObjAttribute ITEM_NAME rec -",
                  "CAD_AllocFullObj NOPE rec",
                  "CAD_FreeFullObj rec",
                  "CAD_AllocFullObj ITEM NULL",
                  "CAD_FreeFullObj NULL",
              }),
              (Lines{"CAD_AllocFullObj -> 1 count 57", "CAD_GetObjAttribute -> 1 \"\"", "CAD_FillFullObj -> 1",
                     "CAD_FillFullObj -> 1", "CAD_FillFullObj -> 1", "CAD_FillFullObj -> 3", "CAD_FillFullObj -> 3",
                     "CAD_AddObjAttribute -> 3", "CAD_FillFullObj -> 3", "CAD_FillFullObj -> 1",
                     "CAD_FillFullObj -> 1", "CAD_GetObjAttribute -> 1 \"Bolt=M6\"", "CAD_GetObjAttribute -> 3 \"\"",
                     "CAD_AddFullObj -> 1", "CAD_GetObjAttribute -> 1 \"\"", "CAD_FillFullObj -> 3", "CAD_GetObjAttribute -> 3 \"\"",
                     "CAD_FreeFullObj -> done", "CAD_GetObjAttribute -> 3 \"\"", "CAD_AllocFullObj -> 3 count 0",
                     "CAD_FreeFullObj -> done", "CAD_AllocFullObj -> 3 count 0", "CAD_FreeFullObj -> done"}));
    // The name is still "Bolt=M6" after four refused attempts to change it or to add NOPE, and the
    // previous revision "A" did not reach the table.
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME, PREV_REVISION FROM ITEM"), (Lines{"F1|B|Bolt=M6|"}));
}

} // namespace
