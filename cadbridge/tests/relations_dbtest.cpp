// relations_dbtest.cpp - the relation lists of a document record through
// cadhost: one element per child in the revision effective for the parent
// whatever the order of its rows, children without an effective revision
// left out, a parent revision of the past resolving its children at its own
// date, parents, logical links, datasets, the release rules, a record
// whose key or revision runs past its field refused, and keys holding the
// query's wildcards, which have no links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// The bound is text because a Row maps strings to strings. Read as a number it exceeds any
// yyyymmdd date used here, 29990101 included, so a revision carrying it has no end.
constexpr const char *kForever = "2147483647";

// Every test of this fixture starts from the same small document graph, and the expected lines
// spell out its keys, revisions and names. Changing a seeded row therefore means tracing it
// through the lists below.
class CadRelations : public CadDbTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp returns from that function only, so it has
        // to be checked here; otherwise the seeding would run on a fixture that was never fully
        // set up.
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name is derived from the key, so "CB" becomes "name CB" and shows up in a list
        // element as CB/B/name CB.
        auto doc = [](const char *key, const char *rev, const char *from, const char *thru) {
            return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", rev}, {"DOC_NAME", std::string("name ") + key},
                                        {"STATUS", "7"}, {"APP_FORMAT_TYPE", "2"}, {"DATE_EFF_FROM", from},
                                        {"DATE_EFF_THRU", thru}}};
        };
        // The parent goes into DOC_KEY and REVISION, the child into DOC_KEY1 and REVISION1. DOC_PS
        // and DOC_DOC share these columns, so the table is a parameter.
        auto link = [](const char *table, const char *parent, const char *prev, const char *child, const char *crev) {
            return std::pair{table, Row{{"DOC_KEY", parent}, {"REVISION", prev}, {"DOC_KEY1", child}, {"REVISION1", crev}}};
        };
        // P's seven DOC_PS rows must shrink to three children. CB and CR are in effect as B since
        // 20100102, CA stays at A because its B starts in 29990101, and CN drops out because its
        // only revision starts then. P2 revision A ended on 20050101, when CX was still at A, so
        // CX/A is expected although CX/B is the current one.
        seed_rows({
            doc("P", "A", "20000101", kForever),
            doc("CB", "A", "20000101", "20100101"), doc("CB", "B", "20100102", kForever),
            doc("CR", "A", "20000101", "20100101"), doc("CR", "B", "20100102", kForever),
            doc("CA", "A", "20000101", kForever), doc("CA", "B", "29990101", kForever),
            doc("CN", "A", "29990101", kForever),
            doc("P2", "A", "20000101", "20050101"), doc("P2", "B", "20050102", kForever),
            doc("CX", "A", "20000101", "20050101"), doc("CX", "B", "20050102", kForever),
            // CB's rows come A then B, CR's B then A.
            link("DOC_PS", "P", "A", "CB", "A"), link("DOC_PS", "P", "A", "CB", "B"),
            link("DOC_PS", "P", "A", "CR", "B"), link("DOC_PS", "P", "A", "CR", "A"),
            link("DOC_PS", "P", "A", "CA", "A"), link("DOC_PS", "P", "A", "CA", "B"),
            link("DOC_PS", "P", "A", "CN", "A"),
            link("DOC_PS", "P2", "A", "CX", "A"), link("DOC_PS", "P2", "A", "CX", "B"),
            link("DOC_DOC", "P", "A", "CA", "A"),
        });
    }
};

// An existing parent without links gives 5 with count 0, while a document without datasets gives 1
// with count 0. The single DOC_DOC row runs from P to CA and is reported only when asked from CA,
// the DOC_KEY1 side.
TEST_F(CadRelations, ChildrenInTheRevisionEffectiveForTheParent)
{
    // Ten commands give eleven lines, because the message for CN precedes its result. Children are
    // expected in key order, CA, CB, CR, though their links were seeded as CB, CR, CA.
    EXPECT_EQ(lines({
                  "CAD_Connect ann annpw P1 TC 0 0 app",
                  "CAD_GetChildLinks P A",
                  "CAD_GetPSLinks P2 A",
                  "CAD_GetChildLinks CN A",
                  "CAD_GetParentLinks P A",
                  "CAD_GetParentLinks CB B",
                  "CAD_GetLogicalLinks P A",
                  "CAD_GetLogicalLinks CA A",
                  "CAD_GetDocDsets P A",
                  "CAD_GetDocDsets P \"\"",
              }),
              (Lines{"CAD_Connect -> 1",
                     "CAD_GetChildLinks -> 1 count 3 CA/A/name CA CB/B/name CB CR/B/name CR name=\"\"",
                     "CAD_GetPSLinks -> 1 count 1 CX/A/name CX name=\"\"",
                     "error-display 80 240: \"E-2110-API-NO_CUR_REVISION  API\" \"No revision of DOC CN is in effect at "
                     "that date.\" \"\"",
                     "CAD_GetChildLinks -> 3 count 0 name=\"\"",
                     "CAD_GetParentLinks -> 5 count 0 name=\"\"",
                     "CAD_GetParentLinks -> 1 count 1 P/A name=\"\"", "CAD_GetLogicalLinks -> 5 count 0 name=\"\"",
                     "CAD_GetLogicalLinks -> 1 count 1 P/A name=\"\"", "CAD_GetDocDsets -> 1 count 0",
                     "CAD_GetDocDsets -> 5 count -99"}));
}

// A key or revision holding the query's wildcards names no document: the
// lists are filled as for an unknown key, never with another document's links.
TEST_F(CadRelations, PatternsListNothing)
{
    // Taken as patterns, "P?" would reach P2 and "C?" would reach CA, CB and others. The count
    // tells the refusals apart: the parent and logical calls leave it at -99, where P without
    // parents gets 0 with the same result 5.
    EXPECT_EQ(lines({"CAD_Connect ann annpw P1 TC 0 0 app", "CAD_GetChildLinks \"P?\" A", "CAD_GetChildLinks P \"*\"",
                     "CAD_GetParentLinks \"C?\" A", "CAD_GetParentLinks CB \"?\"", "CAD_GetLogicalLinks \"P*\" A"}),
              (Lines{"CAD_Connect -> 1",
                     "error-display 80 240: \"E-2110-API-NO_CUR_REVISION  API\" \"No revision of DOC P? is in effect at "
                     "that date.\" \"\"",
                     "CAD_GetChildLinks -> 3 count 0 name=\"\"", "CAD_GetChildLinks -> 5 count 0 name=\"\"",
                     "CAD_GetParentLinks -> 5 count -99 name=\"\"", "CAD_GetParentLinks -> 5 count -99 name=\"\"",
                     "CAD_GetLogicalLinks -> 5 count -99 name=\"\""}));
}

// The first argument is the element count. With 0 the child list keeps its pointer; with 2 it
// becomes null and its count 0.
TEST_F(CadRelations, ReleasesFreeOnlyCountedListsAndTheItemListByItself)
{
    // Each command starts from a freshly filled record: the lists nulled by the third are set
    // again in the fourth. A NULL record changes nothing.
    EXPECT_EQ(lines({"CAD_FreeDocChildLinks 0", "CAD_FreeDocChildLinks 2", "CAD_FreeDocLinks 2",
                     "CAD_FreeDocItemLinks 2", "CAD_FreeDocLinks 2 NULL"}),
              (Lines{"CAD_FreeDocChildLinks -> done logical set:0 dset set:0 child set:0 parent set:0 item set",
                     "CAD_FreeDocChildLinks -> done logical set:2 dset set:2 child null:0 parent set:2 item set",
                     "CAD_FreeDocLinks -> done logical null:0 dset null:0 child null:0 parent null:0 item set",
                     "CAD_FreeDocItemLinks -> done logical set:2 dset set:2 child set:2 parent set:2 item null",
                     "CAD_FreeDocLinks -> done logical set:2 dset set:2 child set:2 parent set:2 item set"}));
}

// The result is 3, not the 5 of an unknown key, and no message is shown. A count still at -99
// proves that the call returned before writing to the list.
TEST_F(CadRelations, ARecordWhoseKeyOrRevisionRunsPastItsFieldIsRefusedUntouched)
{
    // The oversized value stands in for the key in some calls and for the revision in others; only
    // the dataset call is tried with both.
    EXPECT_EQ(lines({"CAD_Connect ann annpw P1 TC 0 0 app", "CAD_GetChildLinks @full A", "CAD_GetPSLinks P @full",
                     "CAD_GetParentLinks @full A", "CAD_GetLogicalLinks P @full", "CAD_GetDocDsets @full A",
                     "CAD_GetDocDsets P @full"}),
              (Lines{"CAD_Connect -> 1", "CAD_GetChildLinks -> 3 count -99 name=\"\"",
                     "CAD_GetPSLinks -> 3 count -99 name=\"\"", "CAD_GetParentLinks -> 3 count -99 name=\"\"",
                     "CAD_GetLogicalLinks -> 3 count -99 name=\"\"", "CAD_GetDocDsets -> 3 count -99",
                     "CAD_GetDocDsets -> 3 count -99"}));
}

} // namespace
