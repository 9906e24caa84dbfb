// treecheck_dbtest.cpp - item and document trees checked against the
// parent's effectivity window, the guard of the all-levels descent, and the
// fixed-width document validity report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "product/tests/tree_fixture.h"
#include "product/treecheck.h"

namespace {

using treetest::TreeDbTest;

// Builds small item and document structures in the scratch database, runs the integrity check on
// their root and compares the findings as short strings. check() is the common path for
// OBJECT_CheckIntegrity: it builds the key, runs the check and flattens the result array. The
// validity report is tested apart from it, by reading the written file back. Messages are checked
// separately through codes(), since a finding is not itself a message.
class TreeCheck : public TreeDbTest {
protected:
    void doc(const std::string &key, const std::string &rev, int status, int32_t from, int32_t thru,
             const std::string &name)
    {
        exec(treetest::insert_row("DOC",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", key},
                                   {"REVISION", rev},
                                   {"STATUS", std::to_string(status)},
                                   {"DOC_NAME", name},
                                   {"DATE_EFF_FROM", std::to_string(from)},
                                   {"DATE_EFF_THRU", std::to_string(thru)}}));
    }
    // Unlike an item link, a document link names the child's revision too, so it can go on
    // pointing at an old one.
    void doc_link(const std::string &parent, const std::string &rev, const std::string &child,
                  const std::string &child_rev)
    {
        exec(treetest::insert_row("DOC_PS",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", parent},
                                   {"REVISION", rev},
                                   {"DOC_KEY1", child},
                                   {"REVISION1", child_rev}}));
    }
    // "code key/revision" per finding, in result order.
    std::vector<std::string> check(const char *cls, const std::string &key, const std::string &rev, int checks,
                                   short relations = 8)
    {
        // The root is described by its key and revision; the name of the key column depends on the
        // class.
        MDscEl *object = nullptr;
        (void)MDscAddEl(&object, 1, std::string(cls) == "DOC" ? "DOC_KEY" : "ITEM_KEY", KDT_STR_TYPE, 38, 0,
                        key.c_str());
        (void)MDscAddEl(&object, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev.c_str());
        Array *result = nullptr;
        EXPECT_EQ(OBJECT_CheckIntegrity(object, cls, checks, relations, result), RC_OK);
        MDscFree(object, 1);
        std::vector<std::string> out;
        // column() gives one entry per row, so the three lists have the same length and one index
        // serves all of them.
        const auto codes = column(result, "ERROR_CODE"), keys = column(result, "CHILD_KEY"),
                   revs = column(result, "CHILD_REVISION");
        for (size_t i = 0; i < codes.size(); ++i) {
            char hex[16];
            // The code arrives as decimal text and is shown in hex: code 8 for revision B of item
            // B becomes "0x08 B/B".
            std::snprintf(hex, sizeof hex, "0x%02x", std::atoi(codes[i].c_str()));
            out.push_back(std::string(hex) + " " + keys[i] + "/" + revs[i]);
        }
        // The strings have been copied out by now, so the array can go.
        free_array(result);
        return out;
    }
};

// Adds up to 0x0d2. Left out are 0x001, which descends all levels, 0x008, which takes in related
// documents, and the document checks 0x004, 0x020 and 0x100.
constexpr int kAllItemChecks = 0x002 | 0x010 | 0x040 | 0x080;

TEST_F(TreeCheck, ChildrenAreCheckedAgainstTheParentWindow)
{
    const int32_t forever = KDT_DATE_FOREVER;
    item("P", "A");
    // K: a gap between its two released revisions inside the window
    item("K", "1", 7, "20000101000000", 20000101, 20300101);
    // K/1 ends at 20300101 and K/2 starts at 20310101. The year between them is reported as 0x04
    // on the later revision.
    item("K", "2", 7, "20000102000000", 20310101, forever);
    // L: starts after the window's start
    item("L", "1", 7, "20000101000000", 20400101, forever);
    // M: ended long ago
    item("M", "1", 7, "20000101000000", 20000101, 20100101);
    // N: two undefined revisions at once; O: obsolete
    item("N", "1", 0, "20000101000000", 20000101, forever);
    // With two undefined revisions, both are reported as 0x18, which is 0x08 and 0x10 together.
    // Item B has a single undefined revision and gets 0x08 alone.
    item("N", "2", 0, "20000102000000", 20000101, forever);
    exec("UPDATE ITEM SET GENERIC = 1 WHERE ITEM_KEY = 'B' AND REVISION = 'A'");
    link("P", "A", "K", "0010", 1);
    link("P", "A", "L", "0020", 1);
    link("P", "A", "M", "0030", 1);
    link("P", "A", "N", "0040", 1);
    link("P", "A", "B", "0050", 1);

    struct Case {
        const char *what;
        int checks;
        std::vector<std::string> findings;
    };
    // Findings are listed by child key and not by find number: B comes first although its link is
    // 0050. M is reported without a revision, as none of its revisions is valid, and this shows up
    // whichever checks are asked for.
    const std::vector<Case> cases = {
        {"every item check",
         kAllItemChecks,
         {"0x20 B/A", "0x08 B/B", "0x04 K/2", "0x02 L/1", "0x80 M/", "0x18 N/1", "0x18 N/2"}},
        {"only gaps", 0x002, {"0x04 K/2", "0x02 L/1", "0x80 M/"}},
        {"nothing asked for: no valid revision is still reported", 0x200, {"0x80 M/"}},
        {"document checks do not apply to items", 0x004 | 0x020 | 0x100, {"0x80 M/"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check("ITEM", "P", "A", c.checks), c.findings);
    }
    // The findings are in the result alone; no message is reported for them.
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(TreeCheck, AllLevelsDescendsOnceThroughAStructureThatContainsItself)
{
    // The seed: A -> B (whose revision B is undefined) and C; B/A -> D, E.
    EXPECT_EQ(check("ITEM", "A", "A", 0x001 | 0x040), (std::vector<std::string>{"0x08 B/B"}));
    item("Q", "A");
    // S is undefined, so it yields a finding of its own, and the loop back to Q must not yield it
    // a second time.
    item("S", "A", 0);
    link("Q", "A", "S", "0010", 1);
    link("S", "A", "Q", "0010", 1);
    EXPECT_EQ(check("ITEM", "Q", "A", 0x001 | 0x040), (std::vector<std::string>{"0x08 S/A"}));
    // Exactly one warning for both checks. D hangs under both B and C in the seed, and that does
    // not count as a loop.
    EXPECT_EQ(codes(), std::vector<std::string>{"W-3095-COMM-TREE_LOOP"});
}

TEST_F(TreeCheck, RelatedDocumentsAreCheckedOnlyWhenAskedFor)
{
    const int32_t forever = KDT_DATE_FOREVER;
    const int16_t links_in = 0;
    ASSERT_EQ(STUP_SetValue("CHILD_LINKS_IN", &links_in, KDT_SHORT_TYPE, 2, "DOC"), RC_OK);
    doc("X", "A", 7, 20000101, forever, "Assembly drawing");
    doc("Y", "A", 7, 20000101, forever, "Part drawing");
    // A later released revision of Y, while the link below still names revision A. This is what
    // the check reports as 0x40 on Y/A.
    doc("Y", "B", 7, 20200101, forever, "Part drawing, second");
    doc_link("X", "A", "Y", "A");
    exec(treetest::insert_row("ITEM_DOC",
                              {{"ZZ_ID", std::to_string(++next_id_)},
                               {"DB_ZZ_ID", "1"},
                               {"ITEM_KEY", "C"},
                               {"ITEM_REVISION", "A"},
                               {"DOC_KEY", "X"},
                               {"DOC_REVISION", "A"}}));
    // Both calls ask for the same check. Only the relations differ: 8 gives no finding, 0x2 leads
    // from item C through document X to Y.
    EXPECT_EQ(check("ITEM", "C", "A", 0x008, 8), std::vector<std::string>{});
    EXPECT_EQ(check("ITEM", "C", "A", 0x008, 0x2), std::vector<std::string>{"0x40 Y/A"});
    // This global must be back at 0 once the check has returned, or later checks would start from
    // a changed state.
    EXPECT_EQ(IntgChk_CollectRelated, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(TreeCheck, TheValidityReportListsLaterChildRevisionsInFixedColumns)
{
    const int32_t forever = KDT_DATE_FOREVER;
    // The slash in the key cannot stand in a file name; the file is expected as
    // Doc-X_1-Validity.log, while the report text keeps X/1.
    doc("X/1", "A", 7, 20000101, forever, "Assembly drawing");
    doc("Y", "A", 7, 20000101, forever, "Part drawing with a description longer than forty characters");
    doc("Y", "B", 7, 20200101, forever, "Part drawing, second");
    // Z has no later revision, so the expected report has no line for it.
    doc("Z", "A", 7, 20000101, forever, "Up to date");
    doc_link("X/1", "A", "Y", "A");
    doc_link("X/1", "A", "Z", "A");

    const int16_t links_in = 0;
    ASSERT_EQ(STUP_SetValue("CHILD_LINKS_IN", &links_in, KDT_SHORT_TYPE, 2, "DOC"), RC_OK);
    char *report = nullptr;
    // The percent sign must come out unchanged in the report's root line, which shows that the
    // description is not used as a format.
    ASSERT_EQ(DCHK_DocValidity("X/1", "A", "Root 100% done", &report), RC_OK);
    ASSERT_NE(report, nullptr);
    // Copied first, because the returned name belongs to the caller and is freed on the next line.
    const std::string path = report;
    std::free(report);
    EXPECT_EQ(path, work_ + "/Doc-X_1-Validity.log");
    char date[32] = "";
    DATE_ToExternal(20200101, date);
    // The expected date goes through the same conversion as 20200101 would in the report, then is
    // trimmed and padded to the 12 characters of the last column.
    std::string found = str_rtrimmed(date);
    found.resize(12, ' ');
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The whole text is compared, so widths count as well: Y's description is cut after 40
    // characters, in the middle of "than".
    EXPECT_EQ(text.str(),
              "Acronyms:\n CLV    - Child's Latest Version\n CLVFD  - Child's Latest Version's From-Date\n\n"
              "Root: X/1 - Root 100% done Version A\n\n"
              " Parent Doc         | Parent Version| Child Doc          | Child's Description                    "
              "| CLV   | CLVFD      \n"
              "--------------------+---------------+--------------------+----------------------------------------"
              "+-------+------------\n"
              "X/1                 |A              |Y                   |Part drawing with a description longer t"
              "|B      |" +
                  found + "\n");

    // Nothing later: no file, and the name stays unset.
    char *none = nullptr;
    // Y/B has no child links, so there is nothing to list.
    EXPECT_EQ(DCHK_DocValidity("Y", "B", "", &none), RC_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
