// refdes_dbtest.cpp - reference designators of an item structure link
// through cadhost: creation with ranges of one and without number, updates
// found without regard to case, a missing designator that saves nothing,
// texts that are no numbers, and the flat variants' sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_classes.h"

namespace {

using Lines = std::vector<std::string>;

// Every test starts from the same link and ends with the stored designators, read through the
// bridge itself. The last query matters most after refused calls, since it shows whether part of a
// list was saved.
class CadRefDes : public cadtest::CadDbTestWithClasses {
protected:
    CadRefDes() : CadDbTestWithClasses({"REF_DES_DEF"}) {}
    // The parent P (A) with the child C at find number 10.
    static Lines with_link(const Lines &calls)
    {
        // The items are created with lower-case keys but linked as P and C, which works because
        // the keys are stored in upper case. The @show line picks the columns that later queries
        // print and yields no output line of its own.
        Lines script{"CAD_AddNewItem p a \"\" NULL 1", "CAD_AddNewItem c a \"\" NULL 1",
                     "CAD_LinkItemPs P A C 1 10 1",
                     "@show DESIGNATION_KEY,DESIGNATION_SIDE,DESIGNATION_LOAD,QUANTITY"};
        script.insert(script.end(), calls.begin(), calls.end());
        return script;
    }
    // Sorting by DESIGNATION_KEY keeps the expected rows in a fixed order, whatever order they
    // were created in.
    static constexpr const char *kRows = "CAD_ExecuteQueryByData DESIGNATION_KEY,DESIGNATION_SIDE,DESIGNATION_LOAD,"
                                         "QUANTITY ref_des_def NULL \"|PARENT_ITEM|=|P\" DESIGNATION_KEY NULL -";
    // Returns only the results of the test's own calls. The first three lines belong to the two
    // items and the link made by with_link(), so a change in the number of setup calls there must
    // be matched here.
    Lines run(const Lines &calls)
    {
        Lines out = connected(with_link(calls));
        // A fatal assertion cannot be used in a function that returns a value, so the size is
        // tested again below. With fewer than three lines the whole output is returned, which
        // avoids stepping past its end and shows what went wrong in the setup.
        EXPECT_GE(out.size(), 3u);
        return out.size() >= 3 ? Lines(out.begin() + 3, out.end()) : out;
    }
};

// An entry holds letters, number, side, load and quantity, and semicolons separate entries:
// "R|13|1|1|2.5" is stored as R13 with 1, 1 and 2.5. Blank values become 0, as J shows. Deleting
// needs only letters and number. The last query still has R13 at 2.5 instead of 7, which proves
// that the failed update saved nothing.
TEST_F(CadRefDes, CreateUpdateAndDeleteDesignatorsOfALink)
{
    EXPECT_EQ(run({"CAD_IsReferenceDesignation P A C",
                   "CAD_CreateReferenceDesignation P A C 10 \"R|12|0|1|1;R|13|1|1|2.5;J||||\" 1",
                   kRows,
                   "CAD_IsReferenceDesignation P A C",
                   "CAD_UpdateReferenceDesignation P A C 10 \"r|12|1|0|3\" 1",
                   kRows,
                   // R99 is missing: R13's change is not saved either.
                   "CAD_UpdateReferenceDesignation P A C 10 \"R|13|0|0|7;R|99|0|0|1\" 1",
                   "CAD_DeleteReferenceDesignation P A C 10 \"R|12;J\" 1",
                   kRows}),
              (Lines{"CAD_IsReferenceDesignation -> 5", "CAD_CreateReferenceDesignation -> 1",
                     // An empty number is the designator alone; each entry a range of one.
                     "CAD_ExecuteQueryByData -> 1 rows 3 [J|0|0|0] [R12|0|1|1] [R13|1|1|2.5]",
                     "CAD_IsReferenceDesignation -> 1", "CAD_UpdateReferenceDesignation -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [J|0|0|0] [R12|1|0|3] [R13|1|1|2.5]",
                     "error-display 80 160: \"Error ! Reference Designation R99 was not found.\" \"\"",
                     "CAD_UpdateReferenceDesignation -> 5", "CAD_DeleteReferenceDesignation -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [R13|1|1|2.5]"}));
}

// A list is taken as a whole: R1 and R3 are valid but are not stored, because a later entry in the
// same list is bad. Digits alone do not make a number acceptable, as 70000 gets the same message
// as "x2". An update gives the same link message whether the child X is not linked or the link to
// C has no designators.
TEST_F(CadRefDes, BadEntriesAndLinksChangeNothing)
{
    EXPECT_EQ(run({"CAD_CreateReferenceDesignation P A C 10 \"R|1|0|1|1;R|x2|0|1|1\" 1",
                   "CAD_CreateReferenceDesignation P A C 10 \"R|70000|0|1|1\" 1",
                   "CAD_CreateReferenceDesignation P A C 10 \"R|3|0|1|1;||0|1|1\" 1",
                   "CAD_CreateReferenceDesignation P A C 10 NULL 1",
                   "CAD_UpdateReferenceDesignation P A C 10 \"R|1|0|1|1\" 1",
                   "CAD_UpdateReferenceDesignation P A X 10 \"R|1|0|1|1\" 1",
                   kRows}),
              (Lines{"error-display 80 160: \"Error ! Reference Designation Rx2 holds a value that is no number.\" "
                     "\"\"",
                     "CAD_CreateReferenceDesignation -> 3",
                     "error-display 80 160: \"Error ! Reference Designation R70000 holds a value that is no "
                     "number.\" \"\"",
                     "CAD_CreateReferenceDesignation -> 3",
                     "error-display 80 160: \"Error ! A Reference Designation has neither letters nor number.\" \"\"",
                     "CAD_CreateReferenceDesignation -> 3",
                     // Nothing to add on a link without designators.
                     "CAD_CreateReferenceDesignation -> 5",
                     "error-display 80 160: \"Error ! Unable to retrieve the Parent-Child item link.\" \"\"",
                     "CAD_UpdateReferenceDesignation -> 5",
                     "error-display 80 160: \"Error ! Unable to retrieve the Parent-Child item link.\" \"\"",
                     "CAD_UpdateReferenceDesignation -> 5", "CAD_ExecuteQueryByData -> 5 rows 0"}));
}

TEST_F(CadRefDes, DesignatorsLongerThanTheirColumnAreRefused)
{
    // The valid R1 comes first in the list, so the test also notices if it is saved before the
    // overlong second entry fails.
    const Lines out = run({"CAD_CreateReferenceDesignation P A C 10 \"R|1|0|1|1;" + std::string(300, 'R') + "|2|0|1|1\" 1",
                           kRows});
    // This one is fatal because the checks below index three lines: the displayed error, the
    // result of the creation and the query.
    ASSERT_EQ(out.size(), 3u) << testing::PrintToString(out);
    EXPECT_TRUE(out[0].starts_with("error-display")) << out[0];
    // Any result except success will do, and for the error only the start of its line is compared.
    EXPECT_NE(out[1], "CAD_CreateReferenceDesignation -> 1");
    // No rows at all means that R1 was not kept either.
    EXPECT_EQ(out[2], "CAD_ExecuteQueryByData -> 5 rows 0");
}

// The numbers after the find number 10 are position and count. Earlier positions return 1 but only
// collect, so the first query finds no rows and the second, after position 3 of 3, finds three.
// Position 4 of 3 also returns 1, yet its R9 is never stored. Going from 1 to 3 in the deletion
// returns 0, and position 2 can no longer resume it, so all three rows remain. The update of two
// entries then changes R1 and R2 and leaves R3 alone.
TEST_F(CadRefDes, FlatSequencesMakeOneCallAtTheirLastPosition)
{
    // No designators at all: the position lies beyond them and is ignored.
    EXPECT_EQ(run({"CAD_CreateReferenceDesignationVB P A C 10 1 0 R 1 0 1 1 1",
                   "CAD_CreateReferenceDesignationVB P A C 10 1 3 R 1 0 1 1 1",
                   "CAD_CreateReferenceDesignationVB P A C 10 2 3 R 2 0 1 1 1",
                   "CAD_CreateReferenceDesignationVB P A C 10 4 3 R 9 0 1 1 1",
                   kRows,
                   "CAD_CreateReferenceDesignationVB P A C 10 3 3 R 3 0 1 1 1",
                   kRows,
                   // A sequence that skips a position is dropped.
                   "CAD_DeleteReferenceDesignationVB P A C 10 1 3 R 1 1",
                   "CAD_DeleteReferenceDesignationVB P A C 10 3 3 R 3 1",
                   "CAD_DeleteReferenceDesignationVB P A C 10 2 3 R 2 1",
                   "CAD_UpdateReferenceDesignationVB P A C 10 1 2 R 1 1 1 4 1",
                   "CAD_UpdateReferenceDesignationVB P A C 10 2 2 R 2 1 1 5 1",
                   kRows}),
              (Lines{"CAD_CreateReferenceDesignationVB -> 1", "CAD_CreateReferenceDesignationVB -> 1",
                     "CAD_CreateReferenceDesignationVB -> 1", "CAD_CreateReferenceDesignationVB -> 1",
                     "CAD_ExecuteQueryByData -> 5 rows 0",
                     "CAD_CreateReferenceDesignationVB -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [R1|0|1|1] [R2|0|1|1] [R3|0|1|1]",
                     "CAD_DeleteReferenceDesignationVB -> 1", "CAD_DeleteReferenceDesignationVB -> 0",
                     "CAD_DeleteReferenceDesignationVB -> 0", "CAD_UpdateReferenceDesignationVB -> 1",
                     "CAD_UpdateReferenceDesignationVB -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [R1|1|1|4] [R2|1|1|5] [R3|0|1|1]"}));
}

} // namespace
