// itemsvc_badinput_dbtest.cpp - bad input of the item services through
// cadhost: null records, arrays and outputs and keys over 256 characters get
// 3 and leave the database as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Sends one script of calls through the shared fixture and compares the whole output; the class
// adds no state and the test seeds no rows.
class CadItemServicesBadInput : public cadtest::CadDbTest {};

TEST_F(CadItemServicesBadInput, NullsAndLongKeysAreRefused)
{
    // At 300 characters the key is 44 over the limit of 256. It is all upper case, so the echo
    // expected below holds even where a service folds keys to upper case.
    const std::string long_key(300, 'K');
    // The two queries must stay last: they look for item and document rows that the refused calls
    // before them might have left.
    const Lines out = connected({
        "CAD_GetPSLinksItem NULL",
        "CAD_GetCadGeometryCount TC P A C 10 NULL",
        "CAD_GetCadGeometry TC P A C 10 NULL",
        "CAD_UpdCadGeometry TC P A C 10 NULL 2 1",
        "CAD_CopyItemDocDataset NULL A - -",
        "CAD_CopyItemDocDataset " + long_key + " A - -",
        "CAD_CopyItemDocDataset_ByDocKey " + long_key + " A 2",
        "CAD_GenDocTree NULL A n NULL NULL 1 W1 P1 0 1 2 prt asm",
        "CAD_GenDocTree " + long_key + " A n NULL NULL 1 W1 P1 0 1 2 prt asm",
        "CAD_GetPartList P A C NULL",
        "CAD_GetPartListCount P A NULL",
        "CAD_GetPartInfo P A C NULL",
        "@show ITEM_KEY",
        "CAD_ExecuteQueryByData ITEM_KEY item NULL \"\" ITEM_KEY NULL -",
        "@show DOC_KEY",
        "CAD_ExecuteQueryByData DOC_KEY doc NULL \"\" DOC_KEY NULL -",
    });
    // Results match by position, and the @show lines print none: 16 script lines give 14 results.
    // Equality is exact, so an error-display line before any refusal would also fail the test.
    EXPECT_EQ(out, (Lines{"CAD_GetPSLinksItem -> 3 -99", "CAD_GetCadGeometryCount -> 3 -99",
                          "CAD_GetCadGeometry -> 3", "CAD_UpdCadGeometry -> 3",
                          "CAD_CopyItemDocDataset -> 3 \"\" \"A\" \"~\" \"~\"",
                          "CAD_CopyItemDocDataset -> 3 \"" + long_key + "\" \"A\" \"~\" \"~\"",
                          "CAD_CopyItemDocDataset_ByDocKey -> 3", "CAD_GenDocTree -> 3", "CAD_GenDocTree -> 3",
                          "CAD_GetPartList -> 3 rows 0 none", "CAD_GetPartListCount -> 3 -99",
                          "CAD_GetPartInfo -> 3 [||||||||||]", "CAD_ExecuteQueryByData -> 5 rows 0",
                          "CAD_ExecuteQueryByData -> 5 rows 0"}));
}

} // namespace
