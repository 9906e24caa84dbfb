// whereused_dbtest.cpp - where-used browser nodes: the link classes an object
// is used through, the users below a link class (newest revision only unless
// the link names it), and the tree-type naming of "_DEF" link classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/set.h"
#include "gui/frame.h"
#include "gui/frm_kit.h"
#include "product/tests/tree_fixture.h"
#include "product/whereused.h"

namespace {

using namespace treetest;

// Runs LoadImpact on hand-made where-used nodes and checks the child rows it returns, then checks
// how DCOM_TreeTypeLinkClass renames link classes. A test stores the object above its node in
// g_parent_node; parent_hook, installed in the widget kit by SetUp, hands a copy of it to the
// loader. load() turns the resulting Array into short strings, so each expectation is a plain
// list. The link-class rows and BASE_TYPE_SUFFIX must be in place before a load, which is why
// SetUp writes both.
MDscEl *g_parent_node = nullptr;

[[nodiscard]] Rc parent_hook(void *, MDscEl **out)
{
    // Null stands for a node without an object above it; the loader is expected to turn this into
    // RC_FAILED with E-0524-GUI-BROW_PARENT_NODE.
    if (!g_parent_node)
        return RC_NOT_FOUND;
    // The layout is created first and the values copied second, so the loader gets a descriptor of
    // its own and the test keeps its node.
    return MDscCreateMDsc(out, 0, 1, nullptr, g_parent_node) == RC_OK && MDscCopyValues(*out, g_parent_node, 0) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

// One layout serves both kinds of node: an object node leaves lnk, trg and src empty, a link-class
// node leaves key and rev empty. The caller owns the result; the tests put it in an MDscOwner.
MDscEl *node(const char *cls, const char *lnk, const char *trg, const char *src, const char *key, const char *rev)
{
    MDscEl *d = nullptr;
    (void)MDscAddEl(&d, 1, "CLASS_ID", KDT_STR_TYPE, 32, 0, cls);
    (void)MDscAddEl(&d, 1, "LNK_CL", KDT_STR_TYPE, 32, 0, lnk);
    (void)MDscAddEl(&d, 1, "TRG", KDT_STR_TYPE, 3, 0, trg);
    (void)MDscAddEl(&d, 1, "SRC", KDT_STR_TYPE, 3, 0, src);
    (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, key);
    (void)MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
    return d;
}

class WhereUsedDb : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // TRG is the member holding the users to be found, SRC the member holding the object
        // itself: parents are M1 of ITEM_PS_DEF, reached from the child in M2.
        imp("ITEM", "IMP_PARENTS", "ITEM_PS_DEF", "M1", "M2");
        imp("ITEM", "IMP_DOCS", "ITEM_DOC", "M2", "M1");
        link("B", "B", "D", "0010", 4); // the new revision of B uses D too
        ASSERT_EQ(trans_commit(), RC_OK);
        const char suffix[] = "DEF";
        // Without this value even an object node fails to load: the last test deletes it and gets
        // RC_NOT_FOUND.
        ASSERT_EQ(STUP_SetValue("BASE_TYPE_SUFFIX", suffix, KDT_STR_TYPE, 6, nullptr), RC_OK);
        frame_.cld = SetCreate("CLD");
        browser_.frame = &frame_;
        browser_.widget = &frame_; // any widget: the kit hook answers for it
        frm_kit().brow_get_parent_selected_node = parent_hook;
    }
    void TearDown() override
    {
        frm_kit().brow_get_parent_selected_node = nullptr;
        SetFree(frame_.cld, 1);
        // The nodes belong to owners local to a test body, which is over by now, so the pointer
        // must not reach the next test.
        g_parent_node = nullptr;
        TreeDbTest::TearDown();
    }
    void imp(const char *base, const char *id, const char *lnk, const char *trg, const char *src)
    {
        exec(insert_row("IMP_LNK_CL",
                        {{"ZZ_ID", std::to_string(++next_id_)},
                         {"DB_ZZ_ID", "1"},
                         {"BASE_CLASS", base},
                         {"CLASS_ID", id},
                         {"LNK_CL", lnk},
                         {"TRG", trg},
                         {"SRC", src}}));
    }
    // A link-class row becomes "IMP_PARENTS ITEM_PS_DEF"; an object row, which has a key, becomes
    // "ITEM ITEM_PS_DEF B/A". The return code is checked with EXPECT, so the rows are still read
    // and freed after a mismatch.
    std::vector<std::string> load(MDscEl *n, Rc expected = RC_OK)
    {
        Array *children = nullptr;
        char text[200], second[200], icon[33];
        short count = 0;
        EXPECT_EQ(LoadImpact(&browser_, n, text, &count, second, icon, 0, &children), expected);
        std::vector<std::string> out;
        auto cls = column(children, "CLASS_ID"), lnk = column(children, "LNK_CL"), key = column(children, "ITEM_KEY"),
             rev = column(children, "REVISION");
        for (size_t i = 0; i < cls.size(); ++i)
            out.push_back(cls[i] + " " + lnk[i] + (key[i].empty() ? "" : " " + key[i] + "/" + rev[i]));
        free_array(children);
        return out;
    }
    FrmFrame frame_{};
    FrmObject browser_{};
};

TEST_F(WhereUsedDb, AnObjectShowsTheLinkClassesItIsUsedThrough)
{
    struct Case {
        const char *what;
        const char *cls;
        const char *key;
        std::vector<std::string> children;
    } cases[] = {
        {"used in structures, in no document link", "ITEM", "D", {"IMP_PARENTS ITEM_PS_DEF"}},
        {"the top item is used nowhere", "ITEM", "A", {}},
        {"a class without where-used rows", "DOC", "D", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MDscOwner n(node(c.cls, "", "", "", c.key, "A"));
        EXPECT_EQ(load(n.d), c.children);
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(WhereUsedDb, UsersBelowALinkClassNode)
{
    // Through the parent member, which names the parent's revision: every
    // revision that uses D.
    MDscOwner d(node("ITEM", "", "", "", "D", "A"));
    // Only borrowed: d has to outlive the load that follows.
    g_parent_node = d.d;
    MDscOwner parents(node("IMP_PARENTS", "ITEM_PS_DEF", "M1", "M2", "", ""));
    auto users = load(parents.d);
    // Sorting keeps the comparison independent of the order in which the rows were fetched.
    std::sort(users.begin(), users.end());
    // B/B is here only because SetUp links the new revision of B to D.
    EXPECT_EQ(users,
              (std::vector<std::string>{"ITEM ITEM_PS_DEF B/A", "ITEM ITEM_PS_DEF B/B", "ITEM ITEM_PS_DEF C/A"}));

    // Through the child member, which names no revision: only the newest
    // revision of each.
    MDscOwner a(node("ITEM", "", "", "", "A", "A"));
    g_parent_node = a.d;
    // SetUp inserts no IMP_CHILDREN row; the node itself carries the link class and both members.
    MDscOwner children(node("IMP_CHILDREN", "ITEM_PS_DEF", "M2", "M1", "", ""));
    users = load(children.d);
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<std::string>{"ITEM ITEM_PS_DEF B/B", "ITEM ITEM_PS_DEF C/A"}));
    EXPECT_TRUE(codes().empty());

    // A link-class node at the root has no object above it.
    g_parent_node = nullptr;
    EXPECT_EQ(load(parents.d, RC_FAILED), std::vector<std::string>{});
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0524-GUI-BROW_PARENT_NODE"}));
}

TEST_F(WhereUsedDb, DefLinkClassesFollowTheBaseTreeType)
{
    char out[40];
    ASSERT_EQ(DCOM_TreeTypeLinkClass("ITEM_PS_DEF", out, sizeof out), RC_OK);
    EXPECT_STREQ(out, "ITEM_PS_DEF");
    const char alt[] = "ALT";
    ASSERT_EQ(STUP_SetValue("BASE_TYPE_SUFFIX", alt, KDT_STR_TYPE, 6, nullptr), RC_OK);
    // Only the suffix is swapped: ITEM_PS_DEF becomes ITEM_PS_ALT, while ITEM_DOC, which does not
    // end in _DEF, comes back unchanged.
    ASSERT_EQ(DCOM_TreeTypeLinkClass("ITEM_PS_DEF", out, sizeof out), RC_OK);
    EXPECT_STREQ(out, "ITEM_PS_ALT");
    ASSERT_EQ(DCOM_TreeTypeLinkClass("ITEM_DOC", out, sizeof out), RC_OK);
    EXPECT_STREQ(out, "ITEM_DOC");
    ASSERT_EQ(STUP_DelValue("BASE_TYPE_SUFFIX", nullptr), RC_OK);
    EXPECT_EQ(DCOM_TreeTypeLinkClass("ITEM_PS_DEF", out, sizeof out), RC_NOT_FOUND);
    // The object node then ends its load with 5.
    MDscOwner d(node("ITEM", "", "", "", "D", "A"));
    EXPECT_EQ(load(d.d, RC_NOT_FOUND), std::vector<std::string>{});
}

} // namespace
