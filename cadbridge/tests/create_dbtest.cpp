// create_dbtest.cpp - default descriptors and creation from defaults through
// cadhost: the bridge's own values over the catalogue defaults, generated
// keys and first revisions, upper-cased keys, attribute lists (documents
// take only attributes with defaults, items every one), the working-area
// refusal of a dataset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;

// Adds nothing to the base fixture. The tests below seed no rows of their own, so the counts, the
// user ann and the project P1 they expect rest on what CadDbTest sets up.
class CadCreate : public CadDbTest {};

// The key passed in decides the name as well: "K1  " comes back without its trailing blanks and
// fills DOC_NAME, while an empty key is replaced by DOC-000000, which then fills DOC_NAME too.
TEST_F(CadCreate, DefaultsTakeTheBridgesValuesOverTheCatalogue)
{
    // Each @show picks the attributes printed by the calls after it and gives no line itself, so
    // six calls and one error display make seven lines. An unknown attribute (NOPE) blanks only
    // its own entry and the call still returns 1; an empty class name fails the whole call with 3.
    EXPECT_EQ(connected({
                  "@show DOC_KEY,REVISION,DOC_NAME,STATUS,AUTHOR,DATE_EFF_THRU,APP_FORMAT_TYPE",
                  "CAD_GetDefaultDoc \"K1  \" \"A \"",
                  "CAD_GetDefaultDoc \"\" A",
                  "@show ITEM_KEY,BOM_UNIT,SEARCH_KEY2,ITEM_NAME,STATUS",
                  "CAD_GetDefaultItem I1 A",
                  "@show DSET_KEY,STATUS,AUTHOR",
                  "CAD_GetDefaultDset S1 1",
                  "CAD_GetDefaultAttr DOC APP_FORMAT_TYPE,NOPE,STATUS",
                  "CAD_GetDefaultAttr \"\" STATUS",
              }),
              (Lines{"CAD_GetDefaultDoc -> 1 count 32 \"K1\" \"A\" DOC_KEY=\"K1\" REVISION=\"A\" DOC_NAME=\"K1\" "
                     "STATUS=\"0\" AUTHOR=\"ann\" DATE_EFF_THRU=\"FOREVER\" APP_FORMAT_TYPE=\"1\"",
                     "CAD_GetDefaultDoc -> 1 count 32 \"DOC-000000\" \"A\" DOC_KEY=\"DOC-000000\" REVISION=\"A\" "
                     "DOC_NAME=\"DOC-000000\" STATUS=\"0\" AUTHOR=\"ann\" DATE_EFF_THRU=\"FOREVER\" APP_FORMAT_TYPE=\"1\"",
                     "CAD_GetDefaultItem -> 1 count 57 \"I1\" \"A\" ITEM_KEY=\"I1\" BOM_UNIT=\"1\" SEARCH_KEY2=\"I1\" "
                     "ITEM_NAME=\"I1\" STATUS=\"0\"",
                     "CAD_GetDefaultDset -> 1 count 25 \"S1\" \"1\" DSET_KEY=\"S1\" STATUS absent AUTHOR absent",
                     "CAD_GetDefaultAttr -> 1 \"APP_FORMAT_TYPE\"=\"1\" \"\"=\"~\" \"STATUS\"=\"0\"",
                     "error-display 80 160: \"Error ! Table name was not suplied.\" \"\"",
                     "CAD_GetDefaultAttr -> 3 \"STATUS\"=\"~\""}));
}

// Checks only what the calls return, without reading the stored rows back.
TEST_F(CadCreate, CreationUpperCasesKeysAndTakesListsByClass)
{
    // The refused dataset call shows its error before its result line, and still hands back the
    // upper-cased key S-1 along with code 5.
    EXPECT_EQ(connected({
                  "CAD_AddNewItem ab-1 a \"\" STRING1=x,STRING2= 1",
                  "CAD_AddNewDoc d-1 a \"\" \"\" STRING1=x 1",
                  "CAD_AddDefaultDset s-1 1 \"\" \"\" \"\" \"\" \"\" 1",
              }),
              (Lines{"CAD_AddNewItem -> 1 \"AB-1\" \"A\" \"AB-1\"",
                     "CAD_AddNewDoc -> 1 \"D-1\" \"A\" \"D-1\" \"1\"",
                     "error-display 80 240: \"Error ! Unable to determine the working area of (ann) for project (P1).\" "
                     "\"The operation is not allowed.\" \"\"",
                     "CAD_AddDefaultDset -> 5 \"S-1\" \"1\" \"S-1\" \"\" \"0\" \"P1\""}));
}

} // namespace
