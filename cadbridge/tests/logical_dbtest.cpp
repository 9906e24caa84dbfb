// logical_dbtest.cpp - logical and structure links between documents and the
// links a new document carries over, through cadhost: no structure link
// within one key, existing links (4) with and without messages, the
// fallback to a logical link unless a hierarchy is required, the project
// copy (all or none), item links, and the logical links of new revisions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"
#include "cadbridge/tests/refused_rows.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;

// Fixture whose documents are made by the calls of the host itself and not seeded as rows. Each
// script opens with the same five creations, and run() takes their result lines off again, so a
// test's expected lines begin with its own first call.
class CadLogical : public CadDbTest {
protected:
    // Documents D1 to D3 and N1 in revision A, D3 also in B.
    static Lines with_docs(const Lines &calls)
    {
        Lines script;
        for (const char *d : {"d1 a", "d2 a", "d3 a", "d3 b", "n1 a"})
            script.push_back(std::string("CAD_AddNewDoc ") + d + " \"\" \"\" NULL 1");
        script.insert(script.end(), calls.begin(), calls.end());
        return script;
    }
    // Drops the five creation lines, one for each document. When fewer lines came back, the whole
    // output is returned, as begin() + 5 would run past the end and the output is what shows the
    // reason. Lines starting with @ in a script print nothing, so they must not be counted when a
    // test works out its number of lines.
    Lines run(const Lines &calls)
    {
        Lines out = connected(with_docs(calls));
        EXPECT_GE(out.size(), 5u);
        return out.size() >= 5 ? Lines(out.begin() + 5, out.end()) : out;
    }
    // Reads the logical links. The @show line in force before it decides which columns are
    // printed: the same link appears as [D3] after "@show DOC_KEY1" and as [D1|A|D3|A] after all
    // four columns.
    static constexpr const char *kDocDocs = "CAD_ExecuteQueryByData DOC_KEY,REVISION,DOC_KEY1,REVISION1 doc_doc NULL "
                                            "NULL DOC_KEY,DOC_KEY1 NULL -";
};

TEST_F(CadLogical, StructureAndLogicalLinksOfTwoDocuments)
{
    // The order matters: the first link of each pair creates the row that the second one meets.
    // CAD_ParentOfDoc looks in one direction, so D1 over D2 gives 1 and D2 over D1 gives 5. The
    // last call asks for a structure link that exists and still gives 1, where CAD_LinkHierarchy
    // gives 4. In an error-display line the second number is 80 times the count of quoted strings,
    // four making 320, and a message may run on into the next string, here in the middle of
    // DOC_KEY1.
    EXPECT_EQ(run({"CAD_LinkHierarchy D3 A D3 B 1", "link_hierarchy D1 A D2 A 1", "CAD_LinkHierarchy D1 A D2 A 1",
                   "CAD_LinkLogical D1 A D3 A 1", "link_logical D1 A D3 A 1", "CAD_ParentOfDoc D1 A D2 A",
                   "CAD_ParentOfDoc D2 A D1 A", "CAD_LinkTwoDocs D1 A D2 A H"}),
              (Lines{"error-display 80 240: \"Warning ! Hierarchy link is not allowed for different revisions of the "
                     "same \" \"document.\" \"\"",
                     "CAD_LinkHierarchy -> 3", "link_hierarchy -> 1",
                     // An existing structure link is shown; an existing logical link is not.
                     "error-display 80 320: \"S-0402-TRANS-DUPLICATEDKEY  Dynamic Transactions\" \"An object of "
                     "DOC_PS with this key already exists. DOC_KEY:D1 REVISION:A DOC_KEY\" \"1:D2 REVISION1:A\" \"\"",
                     "CAD_LinkHierarchy -> 4", "CAD_LinkLogical -> 1", "link_logical -> 4", "CAD_ParentOfDoc -> 1",
                     "CAD_ParentOfDoc -> 5", "CAD_LinkTwoDocs -> 1"}));
}

TEST_F(CadLogical, NoStructureLinkWithinOneKeyHoweverItIsWritten)
{
    // The library stores keys trimmed and in capitals: these name D3 twice.
    const Lines out = run({"CAD_LinkHierarchy D3 A d3 B 1", "CAD_LinkHierarchy D3 A \"D3 \" B 1",
                           "CAD_LinkHierarchy \"d3  \" B D3 A 1", "@show DOC_KEY,REVISION,DOC_KEY1,REVISION1",
                           "CAD_ExecuteQueryByData DOC_KEY,REVISION,DOC_KEY1,REVISION1 doc_ps NULL NULL DOC_KEY NULL -"});
    // Three refused calls print a message and a result each, and the query adds the seventh line.
    ASSERT_EQ(out.size(), 7u) << testing::PrintToString(out);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_TRUE(out[i].starts_with("error-display 80 240: \"Warning ! Hierarchy link")) << out[i];
        EXPECT_EQ(out[i + 1], "CAD_LinkHierarchy -> 3");
    }
    // Result 5 with no rows shows that none of the three spellings slipped past the comparison
    // into DOC_PS.
    EXPECT_EQ(out[6], "CAD_ExecuteQueryByData -> 5 rows 0");
}

TEST_F(CadLogical, RefusedStructureLinkFallsBackUnlessAHierarchyIsRequired)
{
    // The database itself turns down the structure link to D3, so the call gets past its own
    // checks and fails only at the insert. RTRIM takes off trailing blanks before the key is
    // compared.
    cadtest::refuse_rows(*db_, "DOC_PS", "INSERT", "RTRIM(ROW.DOC_KEY1) = 'D3'");
    // The same pair is linked twice. With H the refusal is the answer and DOC_DOC stays empty;
    // with L the call gives 1 and leaves a logical link to D3. The final CAD_ParentOfDoc gives 5
    // because that link is not a structure link.
    const Lines out = run({"@show DOC_KEY1", "CAD_LinkTwoDocs D1 A D3 A H", kDocDocs, "CAD_LinkTwoDocs D1 A D3 A L", kDocDocs,
                           "CAD_ParentOfDoc D1 A D3 A"});
    // The first call prints a message and a result, and the other four calls one line each. Six
    // lines therefore also mean that the refusal behind the fallback is not shown to the user.
    ASSERT_EQ(out.size(), 6u) << testing::PrintToString(out);
    EXPECT_TRUE(out[0].starts_with("error-display")) << out[0];
    EXPECT_FALSE(out[1].starts_with("CAD_LinkTwoDocs -> 1")) << out[1];
    EXPECT_EQ(Lines(out.begin() + 2, out.end()),
              (Lines{"CAD_ExecuteQueryByData -> 5 rows 0", "CAD_LinkTwoDocs -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [D3]", "CAD_ParentOfDoc -> 5"}));
}

TEST_F(CadLogical, NewDocumentsCarryProjectsItemsAndLogicalLinksOver)
{
    seed_rows({{"PROJECT", {{"PROJECT_ID", "P2"}}}, {"PROJECT", {{"PROJECT_ID", "P3"}}}});
    // N1 was made in P1 and D1 is in P1, P2 and P3, so the project copy must get past the P1 row
    // that is already there and still give 1. The first item copy gives 5 as D1 has no items yet;
    // after two links the second copy brings I1 and I2 to D2. In the update list, "D3:A:B:1" leads
    // to the new row D3 B to D1 A, while D2 with flag 0 gets none.
    EXPECT_EQ(run({"CAD_AuthorizeDocToProject D1 P2 1", "CAD_AuthorizeDocToProject D1 P3 1", "AuthPrjCopy D1 A N1",
                   "@show PROJECT_ID",
                   "CAD_ExecuteQueryByData DOC_KEY,PROJECT_ID doc_project NULL \"|DOC_KEY|=|N1\" PROJECT_ID NULL -",
                   "CAD_ItemDocLinkCopy D1 A N1 A 1", "CAD_AddNewItem i1 a \"\" NULL 1",
                   "CAD_AddNewItem i2 a \"\" NULL 1", "CAD_LinkDocToItem D1 A I1 A 1",
                   "CAD_LinkDocToItem D1 A I2 A 1", "ItemDocLinkCopy D1 A D2 A 1", "@show ITEM_KEY",
                   "CAD_ExecuteQueryByData DOC_KEY,ITEM_KEY item_doc NULL \"|DOC_KEY|=|D2\" ITEM_KEY NULL -",
                   // D2 and D3 are linked by D1; only D3 takes part in the check-out.
                   "CAD_LinkLogical D1 A D2 A 1", "CAD_LinkLogical D1 A D3 A 1",
                   "CAD_UpdateLogicalLinks \"D2:A:B:0;D3:A:B:1\" 4 1",
                   "@show DOC_KEY,REVISION,DOC_KEY1,REVISION1", kDocDocs}),
              (Lines{"CAD_AuthorizeDocToProject -> 1", "CAD_AuthorizeDocToProject -> 1", "AuthPrjCopy -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [P1] [P2] [P3]", "CAD_ItemDocLinkCopy -> 5",
                     "CAD_AddNewItem -> 1 \"I1\" \"A\" \"I1\"", "CAD_AddNewItem -> 1 \"I2\" \"A\" \"I2\"",
                     "CAD_LinkDocToItem -> 1", "CAD_LinkDocToItem -> 1", "ItemDocLinkCopy -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [I1] [I2]", "CAD_LinkLogical -> 1", "CAD_LinkLogical -> 1",
                     "CAD_UpdateLogicalLinks -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [D1|A|D2|A] [D1|A|D3|A] [D3|B|D1|A]"}));
}

TEST_F(CadLogical, ProjectCopyMakesAllLinksOrNone)
{
    seed_rows({{"PROJECT", {{"PROJECT_ID", "P2"}}}, {"PROJECT", {{"PROJECT_ID", "P3"}}}});
    // Only N1 with P2 is refused, so D1 can still be authorised to P2, and the row for N1 with P3
    // would go in on its own. A copy that kept its successful part would show [P1] [P3] below.
    cadtest::refuse_rows(*db_, "DOC_PROJECT", "INSERT", "RTRIM(ROW.DOC_KEY) = 'N1' AND RTRIM(ROW.PROJECT_ID) = 'P2'");
    const Lines out = run({"CAD_AuthorizeDocToProject D1 P2 1", "CAD_AuthorizeDocToProject D1 P3 1",
                           "AuthPrjCopy D1 A N1", "@show PROJECT_ID",
                           "CAD_ExecuteQueryByData DOC_KEY,PROJECT_ID doc_project NULL \"|DOC_KEY|=|N1\" PROJECT_ID "
                           "NULL -"});
    ASSERT_EQ(out.size(), 5u) << testing::PrintToString(out);
    EXPECT_TRUE(out[2].starts_with("error-display")) << out[2];
    EXPECT_EQ(out[3], "AuthPrjCopy -> 3");
    // The new document keeps the project it was made in, and nothing else.
    EXPECT_EQ(out[4], "CAD_ExecuteQueryByData -> 1 rows 1 [P1]");
}

TEST_F(CadLogical, BadInputGivesItsResultAndWritesNothing)
{
    const std::string long_key(300, 'K');
    // An empty list of updates gives 1, as there is nothing to do; a missing key gives 3.
    const struct {
        std::string call, result;
    } cases[] = {
        {"CAD_LinkTwoDocs NULL A D1 A H", "CAD_LinkTwoDocs -> 3"},
        {"CAD_ItemDocLinkCopy NULL A D1 A 1", "CAD_ItemDocLinkCopy -> 3"},
        {"AuthPrjCopy NULL A D1", "AuthPrjCopy -> 3"},
        {"AuthPrjCopy D1 A NULL", "AuthPrjCopy -> 3"},
        {"CAD_UpdateLogicalLinks \"\" 4 1", "CAD_UpdateLogicalLinks -> 1"},
    };
    Lines calls, want;
    for (const auto &c : cases) {
        calls.push_back(c.call);
        want.push_back(c.result);
    }
    // Comparing the whole output also shows that these calls print no message, since an
    // error-display line would shift the lists apart. The next script goes through connected() and
    // not run(), because D1 is there already and run() would create the documents a second time.
    EXPECT_EQ(run(calls), want);
    // Keys longer than their columns: the library refuses, nothing is stored.
    const Lines out = connected({"CAD_LinkLogical " + long_key + " A D1 A 1", "CAD_LinkHierarchy D1 A " + long_key + " A 1",
                           "@show DOC_KEY", kDocDocs,
                           "CAD_ExecuteQueryByData DOC_KEY doc_ps NULL NULL DOC_KEY NULL -"});
    // Each refused link prints a message and a result, followed by the two queries. The 300
    // characters of the key are far above the 32 named in the message.
    ASSERT_EQ(out.size(), 6u) << testing::PrintToString(out);
    EXPECT_NE(out[0].find("DOC_KEY takes at most 32 characters"), std::string::npos) << out[0];
    EXPECT_NE(out[1], "CAD_LinkLogical -> 1");
    EXPECT_NE(out[3], "CAD_LinkHierarchy -> 1");
    EXPECT_EQ(Lines(out.begin() + 4, out.end()),
              (Lines{"CAD_ExecuteQueryByData -> 5 rows 0", "CAD_ExecuteQueryByData -> 5 rows 0"}));
}

// A source given as a pattern would copy the links of every document it
// matches; a record filled past its field would be read on into the next.
// Both are refused before anything is read or written.
TEST_F(CadLogical, PatternsAndOverlongRecordsCopyAndLinkNothing)
{
    seed_rows({{"PROJECT", {{"PROJECT_ID", "P2"}}}});
    // "D*" and "D?" fit D1, D2 and D3, so an unchecked pattern would find something to copy.
    // CAD_ParentOfDoc answers 5 and not 3, and since D1 really is above D2, a pattern that was
    // matched would show as 1.
    const struct {
        std::string call, result;
    } cases[] = {
        {"CAD_ItemDocLinkCopy D* A N1 A 1", "CAD_ItemDocLinkCopy -> 3"},
        {"CAD_ItemDocLinkCopy D1 ? N1 A 1", "CAD_ItemDocLinkCopy -> 3"},
        {"AuthPrjCopy D? A N1", "AuthPrjCopy -> 3"},
        {"AuthPrjCopy D1 * N1", "AuthPrjCopy -> 3"},
        {"CAD_ParentOfDoc D* A D2 A", "CAD_ParentOfDoc -> 5"},
        {"CAD_ParentOfDoc D1 A D2 *", "CAD_ParentOfDoc -> 5"},
        {"CAD_LinkTwoDocs @full A D3 A L", "CAD_LinkTwoDocs -> 3"},
        {"CAD_LinkTwoDocs D1 A D3 @full L", "CAD_LinkTwoDocs -> 3"},
        {"CAD_ItemDocLinkCopy D1 @full N1 A 1", "CAD_ItemDocLinkCopy -> 3"},
        {"CAD_ItemDocLinkCopy D1 A @full A 1", "CAD_ItemDocLinkCopy -> 3"},
        {"AuthPrjCopy @full A N1", "AuthPrjCopy -> 3"},
        // The bad record is the last: the first one's links are not made either.
        {"CAD_UpdateLogicalLinks \"D1:A:B:1;D2:A:@full:1\" 0 1", "CAD_UpdateLogicalLinks -> 3"},
    };
    // D1 gets an item, a second project, a structure link and a logical link first. Without them
    // the copies would have nothing to carry over and the final queries would prove nothing.
    Lines calls{"CAD_AddNewItem i1 a \"\" NULL 1", "CAD_LinkDocToItem D1 A I1 A 1", "CAD_AuthorizeDocToProject D1 P2 1",
                "CAD_LinkHierarchy D1 A D2 A 1", "CAD_LinkLogical D1 A D3 A 1"};
    Lines want{"CAD_AddNewItem -> 1 \"I1\" \"A\" \"I1\"", "CAD_LinkDocToItem -> 1", "CAD_AuthorizeDocToProject -> 1",
               "CAD_LinkHierarchy -> 1", "CAD_LinkLogical -> 1"};
    for (const auto &c : cases) {
        calls.push_back(c.call);
        want.push_back(c.result);
    }
    // N1 must have no item and only the P1 it was made in, and DOC_DOC only the link made by the
    // setup calls. A link from the first record of the failed update would appear as one more row.
    calls.insert(calls.end(),
                 {"@show ITEM_KEY", "CAD_ExecuteQueryByData DOC_KEY,ITEM_KEY item_doc NULL \"|DOC_KEY|=|N1\" ITEM_KEY NULL -",
                  "@show PROJECT_ID",
                  "CAD_ExecuteQueryByData DOC_KEY,PROJECT_ID doc_project NULL \"|DOC_KEY|=|N1\" PROJECT_ID NULL -",
                  "@show DOC_KEY,REVISION,DOC_KEY1,REVISION1", kDocDocs});
    want.insert(want.end(), {"CAD_ExecuteQueryByData -> 5 rows 0", "CAD_ExecuteQueryByData -> 1 rows 1 [P1]",
                             "CAD_ExecuteQueryByData -> 1 rows 1 [D1|A|D3|A]"});
    EXPECT_EQ(run(calls), want);
}

} // namespace
