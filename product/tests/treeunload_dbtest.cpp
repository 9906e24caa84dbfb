// treeunload_dbtest.cpp - a structure written to a tool interface file: the
// whole file against its golden copy, depth limits, empty fields, deleted
// type values, a structure that contains itself, and values that would forge
// lines of the file.
//
// VPDM_UPDATE_GOLDEN=1 rewrites the golden file from the current output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/tmpname.h"
#include "product/tests/tree_fixture.h"
#include "product/treeunload.h"

namespace {

using namespace treetest;

class TreeUnloadDb : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("UPDATE ITEM SET ITEM_TYPE=1 WHERE ITEM_KEY='A'");
        ASSERT_EQ(trans_commit(), RC_OK);
        char name[TMPNAME_MAX];
        ASSERT_NE(FBAS_tmpnam(name), nullptr);
        path_ = name;
    }
    void TearDown() override
    {
        std::remove(path_.c_str());
        TreeDbTest::TearDown();
    }
    struct Options {
        short depth = -1;
        short mask = 1; // released revisions
        short via_temp = 0;
        short empty_fields = 0;
        const char *revision = "A";
    };
    [[nodiscard]] Rc unload(const Options &o)
    {
        MDscOwner root;
        (void)MDscAddEl(&root.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        if (o.revision)
            (void)MDscAddEl(&root.d, 1, "REVISION", KDT_STR_TYPE, 6, 0, o.revision);
        TreeRelation relation{"RELATION", "Main tree"};
        return DCOM_Tools_UnloadTreeToIntrf(root.d, "ITEM", "ITEM_PS_DEF", nullptr, "M1", "M2", nullptr, nullptr,
                                            o.mask, o.via_temp, 20260101, o.depth, &relation, path_.c_str(), 0, 48, 1,
                                            o.empty_fields, nullptr);
    }
    std::string file() const
    {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // ITEM_KEY lines in file order (the parent keys included).
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        std::istringstream in(file());
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("ITEM_KEY=", 0) == 0)
                out.push_back(line.substr(9));
        return out;
    }
    std::string path_;
};

TEST_F(TreeUnloadDb, TheFileMatchesItsGoldenCopy)
{
    const short layout = FLST_GetFileFormat();
    // Appended to what the file holds, in both ways of writing it.
    for (short via_temp : {0, 1}) {
        SCOPED_TRACE(via_temp);
        std::remove(path_.c_str());
        {
            std::ofstream(path_) << "BEFORE=1\n";
        }
        Options o;
        o.via_temp = via_temp;
        ASSERT_EQ(unload(o), RC_OK);
        EXPECT_EQ(FLST_GetFileFormat(), layout);
        const std::string golden =
            std::string(std::getenv("VPDM_SOURCE_DIR")) + "/product/tests/data/tree_unload.golden";
        if (std::getenv("VPDM_UPDATE_GOLDEN"))
            std::ofstream(golden) << file().substr(std::string("BEFORE=1\n").size());
        std::ifstream in(golden);
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(file(), "BEFORE=1\n" + expected.str());
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(TreeUnloadDb, DepthPruningAndEmptyFields)
{
    struct Case {
        const char *what;
        Options options;
        std::vector<std::string> keys; // parent keys precede their children
    } cases[] = {
        {"one level: the root and its children", {1, 1, 0, 0, "A"}, {"A", "A", "B", "A", "C"}},
        {"nothing at depth 0", {0, 1, 0, 0, "A"}, {}},
        {"B's active revision at any status has no children",
         {-1, 255, 0, 0, "A"},
         {"A", "A", "B", "A", "C", "C", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path_.c_str());
        ASSERT_EQ(unload(c.options), RC_OK);
        EXPECT_EQ(keys(), c.keys);
    }
    // Empty attributes become NAME= lines only with the empty-fields flag.
    for (short flag : {0, 1}) {
        std::remove(path_.c_str());
        Options o;
        o.depth = 1;
        o.empty_fields = flag;
        ASSERT_EQ(unload(o), RC_OK);
        EXPECT_EQ(file().find("\nAUTHOR=\n") != std::string::npos, flag == 1) << file();
    }
    // A bad depth and a key without its revision are refused.
    Options bad;
    bad.depth = -2;
    EXPECT_EQ(unload(bad), RC_FAILED);
    Options no_rev;
    no_rev.revision = nullptr;
    EXPECT_EQ(unload(no_rev), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0259-COMM-IDENT_IS_ABSENT"}));
}

TEST_F(TreeUnloadDb, DeletedTypeValuesLoopsAndLineBreaks)
{
    // A type value the type no longer holds.
    exec("UPDATE ITEM SET ITEM_TYPE=42 WHERE ITEM_KEY='C'");
    // C uses A: the structure contains itself.
    link("C", "A", "A", "0030", 1);
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(unload(Options{}), RC_OK);
    EXPECT_NE(file().find("ITEM_KEY=C\nREVISION=A\nDATE_APPROVAL="), std::string::npos);
    EXPECT_NE(file().find("ITEM_TYPE=42\nITEM_TYPE_CODE=*DEL*\nITEM_TYPE_SDSC=*DEL*\n"), std::string::npos);
    // Children come in the default order of the item class (by key).
    EXPECT_EQ(keys(), (std::vector<std::string>{"A", "A", "B", "A", "C", "B", "D", "B", "E", "C", "A", "C", "D"}));
    EXPECT_EQ(codes(), (std::vector<std::string>{"W-3095-COMM-TREE_LOOP"}));

    // A value with a line end would forge a record: the unload stops.
    exec("DELETE FROM ITEM_PS_DEF WHERE CHILD_ITEM='A'");
    exec(std::string("UPDATE ITEM SET ITEM_NAME='X' || ") + (is_pg() ? "CHR(10)" : "CHAR(10)") +
         " || '^*^CMD_ACT' WHERE ITEM_KEY='D'");
    ASSERT_EQ(trans_commit(), RC_OK);
    std::remove(path_.c_str());
    EXPECT_EQ(unload(Options{}), RC_FAILED);
    EXPECT_EQ(file().find("^*^CMD_ACT"), std::string::npos);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0264-COMM-LINE_BREAK_IN_VALUE"}));
}

} // namespace
