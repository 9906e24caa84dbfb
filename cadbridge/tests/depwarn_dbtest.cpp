// depwarn_dbtest.cpp - the dependent-document warning through cadhost: a
// part P whose drawing DR is logically linked and has two datasets, and
// whose assembly AS uses it (the drawing links to the part: DOC_DOC DR to P); the lines of the related documents, their lock
// state and session column; the switch and the operation codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CadDependents : public cadtest::CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"DATASET_LOCK"});
        seed_rows({doc("P"), doc("DR"), doc("AS"), doc("R", "A", "7"), doc_link("DOC_DOC", "DR", "P"),
                   doc_link("DOC_PS", "AS", "P"), doc_link("DOC_DOC", "DR", "R"), dset("S1", "dr.drw"),
                   dset("S2", "dr.pdf"), dset("S3", "as.asm"), doc_dset("DR", "S1"), doc_dset("DR", "S2"),
                   doc_dset("AS", "S3"), lock("S2", "admin")});
        work_ = host_ + "/work";
        std::filesystem::create_directories(work_ + "/Session/TC");
        cadtest::write_text(work_ + "/Session/TC/dr.drw", "drawing");
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        unsetenv("VPDM_WARNINGS");
    }
    void TearDown() override
    {
        unsetenv("VPDM_WRK_DIR");
        unsetenv("VPDM_WARNINGS");
        CadServicesTest::TearDown();
    }
    std::string work_;
};

// The display shows the text in lines of 80 bytes.
TEST_F(CadDependents, LinkedAndParentDocumentsOutsideTheChainAreListed)
{
    const Lines out = connected({"CAD_ListDependentDocs TC P A 6 0", "CAD_ListDependentDocs TC P A 8 1"});
    ASSERT_EQ(out.size(), 4u) << testing::PrintToString(out);
    const std::string head = "\"You might perform the LOCK operation on the following related documents and \" "
                             "\"data sets:\" \"\" \" Doc ID     Rev  Doc Name            Data Set Name       Link Type "
                             "Locked By \" \"\" ";
    EXPECT_EQ(out[0], "error-display 80 720: " + head +
                          "\"DR          A    nDR                 dr.drw              LOGICAL   UNLOCKED  \" "
                          "\"DR          A    nDR                 dr.pdf              LOGICAL   admin     \" "
                          "\"AS          A    nAS                 as.asm              PARENT    UNLOCKED  \" \"\"");
    EXPECT_EQ(out[1], "CAD_ListDependentDocs -> 1");
    // The session column: the header ends with " In Session", each line with " YES" or " NO".
    EXPECT_NE(out[2].find("Locked By  \" \"In Session\""), std::string::npos) << out[2];
    EXPECT_NE(out[2].find("dr.drw              LOGICAL   UNLOCKED   \" \"YES\""), std::string::npos) << out[2];
    EXPECT_NE(out[2].find("dr.pdf              LOGICAL   admin      \" \"NO\""), std::string::npos) << out[2];
    EXPECT_EQ(out[3], "CAD_ListDependentDocs -> 1");
}

TEST_F(CadDependents, SwitchOperationAndChainDecideWhatIsShown)
{
    // A chain in status 7 has nothing to check in; operation 10 is refused;
    // a parent in the chain is not listed; no chain: nothing; a record whose
    // key runs past its field: refused unread.
    const Lines out = connected({"CAD_ListDependentDocs TC R A 0 0", "CAD_ListDependentDocs TC P A 10 0",
                                 "CAD_ListDependentDocs TC AS A 6 0", "CAD_ListDependentDocs TC NULL A 6 0",
                                 "CAD_ListDependentDocs TC @full A 6 0"});
    ASSERT_EQ(out.size(), 6u) << testing::PrintToString(out);
    EXPECT_EQ(out[0], "CAD_ListDependentDocs -> 1");
    EXPECT_EQ(out[1], "CAD_ListDependentDocs -> 3");
    EXPECT_NE(out[2].find("dr.pdf              LOGICAL"), std::string::npos) << out[2];
    EXPECT_EQ(out[2].find("PARENT"), std::string::npos) << out[2];
    EXPECT_EQ(out[3], "CAD_ListDependentDocs -> 1");
    EXPECT_EQ(out[4], "CAD_ListDependentDocs -> 1");
    EXPECT_EQ(out[5], "CAD_ListDependentDocs -> 3");
    for (const char *off : {"N", "y"}) {
        setenv("VPDM_WARNINGS", off, 1);
        EXPECT_EQ(connected({"CAD_ListDependentDocs TC P A 6 0", "CAD_ListDependentDocs TC P A 10 0"}),
                  (Lines{"CAD_ListDependentDocs -> 1", "CAD_ListDependentDocs -> 1"}))
            << off;
    }
    setenv("VPDM_WARNINGS", "Y", 1);
    const Lines on = connected({"CAD_ListDependentDocs TC P A 6 0"});
    ASSERT_EQ(on.size(), 2u);
    EXPECT_NE(on[0].find("LOGICAL"), std::string::npos);
}

} // namespace
