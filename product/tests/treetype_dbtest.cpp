// treetype_dbtest.cpp - tree types created as copies of the default type
// (tables, metadata, rows) and dropped again; the guards that keep a bad
// suffix or a mismatched title from creating or dropping anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "meta/methods/meth_ctx.h"
#include "platform/esql/esql.h"
#include "product/tests/tree_fixture.h"
#include "product/treetype.h"
#include "testsupport/table_rows.h"

namespace {

using namespace treetest;

const char *const kTables = "'ITEM_PS SRL_EFFCT ALTR_LCL TAG_PS REF_DES UNIT_EFFE'";
const std::vector<std::string> kBases = {"ITEM_PS", "SRL_EFFCT", "ALTR_LCL", "TAG_PS", "REF_DES", "UNIT_EFFE"};

class TreeTypeDb : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = [] {
            std::set<std::string> s = seeded_classes();
            for (const std::string &b : kBases)
                s.insert(b + "_DEF");
            s.insert("TREE_TYPE");
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(
            insert_row("TREE_TYPE", {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"SUFFIX", "DEF"}, {"TYPE_TITLE", "Default"}}));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        codes();
    }

    Rc run(Rc (*method)(MethCtx *, uint16_t), const std::string &options)
    {
        MethCtx ctx{};
        ctx.class_name = "TREE_TYPE";
        ctx.options = options.c_str();
        ctx.position = -1;
        const Rc rc = method(&ctx, 0);
        if (FSQL_GetTransState() != TRANS_IDLE)
            (void)trans_rollback();
        reset_caches();
        return rc;
    }
    [[nodiscard]] Rc create(const std::string &suffix, const std::string &title, const std::string &extra = "")
    {
        return run(&TREE_CreateTreeType,
                   std::string("TREE_TYPE_TABLES=") + kTables + ",BASE_TYPE_SUFFIX=DEF,NEW_TYPE_SUFFIX=" + suffix +
                       ",NEW_TYPE_TITLE=" + title + extra);
    }
    Rc drop(const std::string &options)
    {
        return run(&TREE_DeleteTreeType, std::string("TREE_TYPE_TABLES=") + kTables + "," + options);
    }

    static bool exists(const std::string &table)
    {
        bool e = false;
        EXPECT_EQ(esql_table_exists(table.c_str(), &e), 0);
        return e;
    }
    // The first column of a query's rows, trailing blanks cut.
    static std::vector<std::string> rows(const std::string &select)
    {
        std::vector<std::string> out = testrows::esql_rows(select, 1);
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
    static long count(const std::string &sql)
    {
        const std::vector<std::string> r = rows(sql);
        return r.size() == 1 ? std::stol(r[0]) : -1;
    }
    // The tables, catalogue rows and attribute rows of the suffix's classes.
    std::vector<long> footprint(const std::string &suffix)
    {
        long tables = 0;
        for (const std::string &b : kBases)
            tables += exists(b + "_" + suffix) ? 1 : 0;
        return {tables,
                count("SELECT count(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID LIKE '%\\_" + suffix + "' ESCAPE '\\'"),
                count("SELECT count(*) FROM ZZ_CLASS_ATTR WHERE CLASS_ID LIKE '%\\_" + suffix + "' ESCAPE '\\'")};
    }
};

TEST_F(TreeTypeDb, ANewTypeCopiesTablesMetadataAndRowsAndIsDroppedWhole)
{
    const std::vector<long> def = footprint("DEF");
    ASSERT_EQ(def[0], 6);
    ASSERT_EQ(create("SEC", "Second", ",COPY_INFO=1"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(footprint("SEC"), def);
    EXPECT_EQ(count("SELECT count(*) FROM ITEM_PS_SEC"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM TREE_TYPE WHERE SUFFIX='SEC' AND TYPE_TITLE='Second'"), 1);

    ASSERT_EQ(drop("TYPE_TITLE=Second,TYPE_SUFFIX=SEC"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(footprint("SEC"), (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(count("SELECT count(*) FROM TREE_TYPE"), 1);
    EXPECT_EQ(footprint("DEF"), def);
    EXPECT_EQ(count("SELECT count(*) FROM ITEM_PS_DEF"), 5);
}

TEST_F(TreeTypeDb, WithoutCopyTheNewTablesAreEmpty)
{
    ASSERT_EQ(create("SEC", "Second"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(count("SELECT count(*) FROM ITEM_PS_SEC"), 0);
}

// A listed class that references another listed one is made once, as a
// referencing class of that one, and the type is dropped whole again.
TEST_F(TreeTypeDb, AListedClassThatReferencesAnotherIsMadeOnce)
{
    exec("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE='ITEM_PS_DEF', ATTR_REFERENCE='FIND_NO', ATTR_REF_TYPE=1 "
         "WHERE CLASS_ID='SRL_EFFCT_DEF' AND ATTR_NAME='FIND_NO'");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    reset_caches();
    const std::vector<long> def = footprint("DEF");
    ASSERT_EQ(create("SEC", "Second", ",COPY_INFO=1"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(footprint("SEC"), def);
    EXPECT_EQ(count("SELECT count(*) FROM ITEM_PS_SEC"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM ZZ_CLASS_ATTR WHERE CLASS_ID='SRL_EFFCT_SEC' AND "
                    "CLASS_REFERENCE='ITEM_PS_SEC'"),
              1);
    ASSERT_EQ(drop("TYPE_TITLE=Second,TYPE_SUFFIX=SEC"), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(footprint("SEC"), (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(footprint("DEF"), def);
}

TEST_F(TreeTypeDb, AFailedCreationLeavesNothingOfTheNewType)
{
    ASSERT_EQ(create("SEC", "Second"), RC_OK);
    const std::vector<long> sec = footprint("SEC");
    codes();
    const struct {
        const char *suffix, *title, *code;
        std::vector<long> left; // footprint of the suffix afterwards
    } cases[] = {
        // The title is taken: the insert fails after the tables were made.
        {"THI", "Second", "N-0204-TRANS-NO_ADD", {0, 0, 0}},
        // The suffix is taken: the other type's tables stay as they were.
        {"SEC", "Third", "N-0204-TRANS-NO_ADD", sec},
        // A suffix that could change the DDL never reaches it.
        {"X;Y", "Third", "S-0020-INVALID_VALUE", {0, 0, 0}},
        {"ABCD", "Third", "S-0020-INVALID_VALUE", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(create(c.suffix, c.title), RC_FAILED) << c.suffix;
        const std::vector<std::string> got = codes();
        EXPECT_NE(std::find(got.begin(), got.end(), c.code), got.end()) << c.suffix;
        if (tree_valid_suffix(c.suffix)) {
            EXPECT_EQ(footprint(c.suffix), c.left) << c.suffix;
        }
    }
    EXPECT_EQ(count("SELECT count(*) FROM TREE_TYPE"), 2);
}

TEST_F(TreeTypeDb, ADropNeedsTheTitleAndSuffixOfOneTypeAndAnotherTypeLeft)
{
    const std::vector<long> def = footprint("DEF");
    // The last tree type stays.
    EXPECT_EQ(drop("TYPE_TITLE=Default,TYPE_SUFFIX=DEF"), RC_FAILED);
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"N-0208-TRANS-DELETE_TREE_TYPE", "E-2007-TREE_TYPE-ERROR",
                                        "N-0206-TRANS-NO_DELETE"}));
    ASSERT_EQ(create("SEC", "Second"), RC_OK);
    codes();
    const struct {
        const char *options;
        Rc rc;
        const char *code;
    } cases[] = {
        {"TYPE_TITLE=Second", RC_NOT_FOUND, "N-0206-TRANS-NO_DELETE"},
        // The title names another type than the suffix.
        {"TYPE_TITLE=Second,TYPE_SUFFIX=DEF", RC_FAILED, "S-0003-TRANS-ATTNOTFOUND"},
        {"TYPE_TITLE=Nobody,TYPE_SUFFIX=SEC", RC_FAILED, "S-0003-TRANS-ATTNOTFOUND"},
        {"TYPE_TITLE=Second,TYPE_SUFFIX='S;'", RC_FAILED, "S-0020-INVALID_VALUE"},
        {"TYPE_SUFFIX=SEC", RC_FAILED, "E-0129-COMM-WRONG_METH_OPTION"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(drop(c.options), c.rc) << c.options;
        const std::vector<std::string> got = codes();
        EXPECT_NE(std::find(got.begin(), got.end(), c.code), got.end()) << c.options;
    }
    EXPECT_EQ(footprint("DEF"), def);
    EXPECT_EQ(footprint("SEC"), def);
    EXPECT_EQ(count("SELECT count(*) FROM TREE_TYPE"), 2);
}

TEST_F(TreeTypeDb, ChangePrivilegeFollowsTheSetupValue)
{
    EXPECT_EQ(run(&TREE_CheckChangePriv, ""), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    for (const auto &[value, rc] : {std::pair{"1", RC_OK}, std::pair{"0", RC_FAILED}}) {
        exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME='TREE_TYPE_CHANGE'");
        exec(insert_row("SYS_CONFIG",
                        {{"ZZ_ID", "77"},
                         {"DB_ZZ_ID", "1"},
                         {"CLASS_ID", "*"},
                         {"PREF_NAME", "TREE_TYPE_CHANGE"},
                         {"PREF_VALUE", value}}));
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(trans_commit(), RC_OK);
        reset_caches();
        EXPECT_EQ(run(&TREE_CheckChangePriv, ""), rc) << value;
    }
}

} // namespace
