// links_dbtest.cpp - links, project authorisation, the clearing of
// structure children and the item of a document, through cadhost: one item
// link per document revision and item key, only the CAD system's children
// cleared by the CAD variant, creation from the defaults' main path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;

class CadLinks : public CadDbTest {};

TEST_F(CadLinks, DocumentsLinkToOneRevisionOfAnItem)
{
    EXPECT_EQ(connected({
                  "CAD_AddDefaultDoc \"\" \"\" \"\" \"\" 1",
                  "CAD_AddNewDoc d1 a \"\" \"\" NULL 1",
                  "CAD_AddNewItem i1 a \"\" NULL 1",
                  "CAD_AddNewItem i1 b \"\" NULL 1",
                  "CAD_LinkDocToItem D1 A I1 A 1",
                  "CAD_LinkDocToItem D1 A I1 A 1",
                  "CAD_LinkDocToItem D1 A I1 B 1",
                  "CAD_UnlinkDocItem D1 A I1 A 1",
                  "CAD_LinkDocToItem D1 A I1 B 1",
                  "CAD_AuthorizeDocToProject D1 P1 1",
                  "CAD_AddDoc2NewItem D1 A \"\" i3 a NULL 1",
                  "CAD_AddDoc2NewItem D1 A NAME1 i2 a NULL 1",
                  "CAD_AddDoc2NewItem D1 A NAME1 i1 c NULL 1",
                  "CAD_DeleteAllItemChildren I1 A 1",
              }),
              (Lines{"CAD_AddDefaultDoc -> 1 \"DOC-000000\" \"A\" \"DOC-000000\" \"1\"",
                     "CAD_AddNewDoc -> 1 \"D1\" \"A\" \"D1\" \"1\"", "CAD_AddNewItem -> 1 \"I1\" \"A\" \"I1\"",
                     "CAD_AddNewItem -> 1 \"I1\" \"B\" \"I1\"", "CAD_LinkDocToItem -> 1", "CAD_LinkDocToItem -> 3",
                     "CAD_LinkDocToItem -> 3", "CAD_UnlinkDocItem -> 1", "CAD_LinkDocToItem -> 1",
                     // A new document is in the current project already.
                     "error-display 80 240: \"S-0402-TRANS-DUPLICATEDKEY  Dynamic Transactions\" \"An object of "
                     "DOC_PROJECT with this key already exists. DOC_KEY:D1 PROJECT_ID:P1\" \"\"",
                     "CAD_AuthorizeDocToProject -> 4",
                     "error-display 80 160: \"Error ! Document name was not supplied.\" \"\"",
                     "CAD_AddDoc2NewItem -> 3 \"i3\" \"a\"",
                     // Another item key: the document is linked to both.
                     "CAD_AddDoc2NewItem -> 1 \"I2\" \"A\"",
                     // A new revision of an item the document is linked to
                     // already: the item stays, the link is refused.
                     "CAD_AddDoc2NewItem -> 3 \"I1\" \"C\"", "CAD_DeleteAllItemChildren -> 5"}));
}

TEST_F(CadLinks, ClearingChildrenOfTheCadSystemKeepsTheOthers)
{
    cadtest::write_text(install_ + "/CAD_FT.ini", "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\n[DOC TYPES]\n"
                                         "tcp=TC_PART\n[NEUTRAL FORMATS]\n[OTHER FORMATS]\n");
    EXPECT_EQ(connected({
                  "CAD_AddNewDoc d1 a \"\" 1 NULL 1",
                  "CAD_AddNewDoc d2 a \"\" 2 NULL 1",
                  "CAD_AddNewDoc d4 a \"\" 1 NULL 1",
                  "CAD_LinkDocToChild D1 A D2 A 1",
                  "CAD_LinkDocToChild D1 A D4 A 1",
                  "CAD_AllocDocAppFormatTypes FT -",
                  "CAD_GetDocAppFormatTypeRecords FT",
                  "CAD_UnlinkCADDocChildren D1 A 1",
                  "CAD_UnlinkDocPs D1 A D2 A 1",
                  "CAD_LinkDocToChild D1 A D4 A 1",
                  "CAD_DeleteAllDocChildren D1 A 1",
                  "CAD_LinkDocToChild D1 A D4 A 1",
              }),
              (Lines{"CAD_AddNewDoc -> 1 \"D1\" \"A\" \"D1\" \"1\"", "CAD_AddNewDoc -> 1 \"D2\" \"A\" \"D2\" \"2\"",
                     "CAD_AddNewDoc -> 1 \"D4\" \"A\" \"D4\" \"1\"", "CAD_LinkDocToChild -> 1",
                     "CAD_LinkDocToChild -> 1", "CAD_AllocDocAppFormatTypes -> 1 count 1",
                     "CAD_GetDocAppFormatTypeRecords -> 1 count 1 tcp=TC_PART:1",
                     "CAD_UnlinkCADDocChildren -> 1", "CAD_UnlinkDocPs -> 1", "CAD_LinkDocToChild -> 1",
                     "CAD_DeleteAllDocChildren -> 1", "CAD_LinkDocToChild -> 1"}));
}

} // namespace
