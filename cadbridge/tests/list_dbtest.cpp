// list_dbtest.cpp - listing a document tree into the CAD session through
// cadhost: an assembly in the work area with a part and a neutral-format
// dataset is copied into the session directory of "TC" with one map line a
// file and its tracking events; CAD_ListVendor leaves the neutral file out;
// "MAP_FILE_USAGE" "n" writes no map line; a dataset name that is no plain
// file name is refused before anything is written; a failing vault fetch puts
// the work-area file of its name back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Fixture for listing one document into a session directory. SetUp seeds a small document tree and
// puts plain files behind its datasets; list() then runs one host script for one key, and the
// tests compare both the printed lines and the files on disk. Document A has the child B, X
// carries a dataset name that climbs out of its directory, and R has status 7 and no file in the
// work area.
class CadList : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp only leaves that function, so it is checked
        // again here; going on would seed rows without a working database.
        if (IsSkipped() || HasFatalFailure())
            return;
        area_ = work_ + "/w1";
        wrk_ = work_ + "/wrk";
        fs::create_directories(area_);
        fs::create_directories(wrk_);
        auto doc = [](const char *key) {
            return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("n") + key},
                                        {"STATUS", "0"}, {"DATE_EFF_FROM", "20000101"},
                                        {"DATE_EFF_THRU", "2147483647"}}};
        };
        // The area is fixed to W1, whose AREA_NAME is area_, so a dataset named part.tcp is
        // expected at area_/part.tcp.
        auto dset = [](const char *key, const char *name, const char *format) {
            return std::pair{"DATASET", Row{{"DSET_KEY", key}, {"REVISION", "1"}, {"DSET_NAME", name},
                                            {"FORMAT", format}, {"AREA_KEY", "W1"}}};
        };
        auto has = [](const char *doc_key, const char *dset_key) {
            return std::pair{"DOC_DATASET", Row{{"DOC_KEY", doc_key}, {"REVISION", "A"}, {"DSET_KEY", dset_key},
                                                {"DSET_REVISION", "1"}}};
        };
        // The AREA row needs area_ to be set already. Its node HOSTA is the one list() puts in
        // VPDM_NETNODE, and the WORKING_AREA preference points at the same W1. B has two datasets,
        // part.tcp in format 1 and part.stp in format 12, so one document shows the difference
        // between the two list calls.
        seed_rows({{"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area_},
                                {"IS_REL_AREA", "0"}}},
                   {"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                                       {"PREF_NAME", "WORKING_AREA"}, {"PREF_VALUE", "W1"}}},
                   {"DOC", Row{{"DOC_KEY", "R"}, {"REVISION", "A"}, {"DOC_NAME", "nR"}, {"STATUS", "7"},
                               {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
                   dset("DR", "rel.tcp", "1"), has("R", "DR"),
                   doc("A"), doc("B"), doc("X"),
                   {"DOC_PS", Row{{"DOC_KEY", "A"}, {"REVISION", "A"}, {"DOC_KEY1", "B"}, {"REVISION1", "A"}}},
                   dset("DA", "asm.tca", "2"), dset("DB", "part.tcp", "1"), dset("DN", "part.stp", "12"),
                   dset("DX", "../x", "1"), has("A", "DA"), has("B", "DB"), has("B", "DN"), has("X", "DX")});
        // Each file holds its own name, so a copy can be told from any other file. rel.tcp is not
        // written: the test that needs it supplies its own bytes.
        for (const char *name : {"asm.tca", "part.tcp", "part.stp", "x"})
            write_text(area_ + "/" + name, std::string("content of ") + name);
    }
    // Runs one list call for the given key in revision A and returns the printed lines. The two
    // environment settings must come before the call, which depends on them for its node and
    // directories. The result line of the call comes last, so tests look at out.back().
    Lines list(const std::string &call, const std::string &key)
    {
        return connected({"@env VPDM_NETNODE HOSTA", "@env VPDM_WRK_DIR " + wrk_,
                          call + " TC " + key + " A open ann P1"});
    }
    std::string session() const { return wrk_ + "/Session/TC/"; }
    std::string area_;
    std::string wrk_;
};

// Compares whole lines, so a tracking event with an extra or changed argument does not count as
// found.
bool has_line(const Lines &out, const std::string &line)
{
    return std::find(out.begin(), out.end(), line) != out.end();
}

TEST_F(CadList, CopiesTheTreeIntoTheSessionWithMapLinesAndEvents)
{
    const Lines out = list("CAD_List", "A");
    // back() on an empty vector is undefined, so an empty output has to end the test here.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_List -> 1") << testing::PrintToString(out);
    // part.tcp and part.stp belong to B, so finding them shows that the listing of A went down to
    // its child. The track 8 line holds both full paths, first the work-area file and then its
    // copy in the session.
    for (const char *name : {"asm.tca", "part.tcp", "part.stp"}) {
        EXPECT_EQ(read_text(session() + name), std::string("content of ") + name);
        EXPECT_TRUE(has_line(out, "track 2 \"" + std::string(name) + "\" \"\"")) << name;
        EXPECT_TRUE(has_line(out, "track 8 \"" + area_ + "/" + name + "\" \"" + session() + name + "\"")) << name;
        EXPECT_TRUE(has_line(out, "track 11 \"" + std::string(name) + "\" \"\"")) << name;
    }
    EXPECT_TRUE(has_line(out, "track 14 \"Open\" \"\"")) << testing::PrintToString(out);
    // The work area is as it was.
    EXPECT_EQ(read_text(area_ + "/part.tcp"), "content of part.tcp");
}

TEST_F(CadList, VendorListingLeavesNeutralFilesOut)
{
    const Lines out = list("CAD_ListVendor", "A");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_ListVendor -> 1") << testing::PrintToString(out);
    EXPECT_TRUE(fs::exists(session() + "part.tcp"));
    EXPECT_FALSE(fs::exists(session() + "part.stp"));
}

TEST_F(CadList, MapFileSwitchedOffWritesNoMapLine)
{
    std::string ini = read_text(install_ + "/CAD_TC.ini");
    const auto at = ini.find("MAP_FILE_USAGE=Y");
    ASSERT_NE(at, std::string::npos);
    // 16 is the length of "MAP_FILE_USAGE=Y", and the new text is just as long, so the rest of the
    // file keeps its place. The check above is needed because replace() throws when given npos.
    ini.replace(at, 16, "MAP_FILE_USAGE=n");
    write_text(install_ + "/CAD_TC.ini", ini);
    const Lines out = list("CAD_List", "A");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_List -> 1") << testing::PrintToString(out);
    // rfind with start 0 returns 0 only for a line that begins with the text, so this fails on a
    // track 11 event for whatever file.
    for (const std::string &l : out)
        EXPECT_NE(l.rfind("track 11 ", 0), 0u) << l;
    EXPECT_TRUE(fs::exists(session() + "part.tcp"));
}

TEST_F(CadList, DatasetNameOutsideTheSessionIsRefused)
{
    const Lines out = list("CAD_List", "X");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_List -> 3") << testing::PrintToString(out);
    EXPECT_TRUE(has_line(out, "track 14 \"Open\" \"\"")) << testing::PrintToString(out);
    // The session directory is wrk_/Session/TC/, so "../x" would have landed at wrk_/Session/x.
    EXPECT_FALSE(fs::exists(wrk_ + "/Session/x"));
    bool message = false;
    for (const std::string &l : out)
        message = message || l.find("(DX) is no plain file name") != std::string::npos;
    EXPECT_TRUE(message) << testing::PrintToString(out);
}

TEST_F(CadList, FailingVaultFetchPutsTheWorkAreaFileBack)
{
    // No vault holds the released dataset: the fetch fails after the work-area
    // file of its name was set aside.
    write_text(area_ + "/rel.tcp", std::string("own\0bytes", 9));
    const Lines out = list("CAD_List", "R");
    ASSERT_FALSE(out.empty());
    // Only success is ruled out; the exact failure code is left open.
    EXPECT_NE(out.back(), "CAD_List -> 1") << testing::PrintToString(out);
    EXPECT_TRUE(has_line(out, "track 10 \"rel.tcp\" \"\"")) << testing::PrintToString(out);
    EXPECT_TRUE(has_line(out, "track 14 \"Open\" \"\"")) << testing::PrintToString(out);
    // The length 9 is given because the text holds a null byte: without it the string would end
    // after "own", and a file cut short there would pass.
    EXPECT_EQ(read_text(area_ + "/rel.tcp"), std::string("own\0bytes", 9));
    EXPECT_FALSE(fs::exists(session() + "rel.tcp"));
    // The full listing shows that no set-aside copy stays behind under another name and that no
    // other file was lost. It is sorted because directory_iterator promises no order.
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(area_))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"asm.tca", "part.stp", "part.tcp", "rel.tcp", "x"}));
}

} // namespace
