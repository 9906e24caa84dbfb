// options_dbtest.cpp - tags along a structure path, the option sets of a
// generic item, the option method run from a browser path, and the tag
// deletion (with a tag set that leads back to itself).
//
// The fixture's product with D generic, and option items O1, O2, O3:
//   A/A -0010- B/A -0010- D (generic)
//       -0020- C/A -0010- D
#include "core/result.h"
#include "product/options.h"
#include "product/options_methods.h"
#include "product/tests/tree_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "testsupport/frame_objects.h"

namespace {

using optn::Path;

class Options : public treetest::TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = [] {
            std::set<std::string> s = treetest::seeded_classes();
            s.insert({"GENERIC_OPTION", "TAG_PS_DEF"});
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string dir = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/base/";
        for (const auto &[file, table] :
             {std::pair{"zz_mask.dat", "ZZ_MASK"}, std::pair{"zz_mask_serv.dat", "ZZ_MASK_SERV"}})
            for (const auto &row : read(dir + file))
                if (row.at("CLASS_NAME") == "GENERIC_OPTION")
                    exec(treetest::insert_row(table, row));
        exec("UPDATE ITEM SET GENERIC = 1 WHERE ITEM_KEY = 'D'");
        for (const char *k : {"O1", "O2", "O3"})
            item(k, "A");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
        codes();
    }
    void TearDown() override
    {
        frm_kit().brow_parent_list = nullptr;
        optn_ui() = OptnUi{};
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        TreeDbTest::TearDown();
    }
    void tag_row(const char *parent, const char *child, const char *find, const char *ptag, const char *stag)
    {
        exec(treetest::insert_row("TAG_PS_DEF",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"PARENT_ITEM", parent},
                                   {"PARENT_REVISION", "A"},
                                   {"CHILD_ITEM", child},
                                   {"FIND_NO", find},
                                   {"PARENT_TAG", ptag},
                                   {"SON_TAG", stag}}));
    }
    void option_row(const char *generic, const char *tag, const char *item)
    {
        exec(treetest::insert_row("GENERIC_OPTION",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"GENERIC_ITEM", generic},
                                   {"OPTION_TAG", tag},
                                   {"ITEM_KEY", item}}));
    }
    void commit_seed()
    {
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        codes();
    }
    static cbom::Row node(const char *key, const char *find, short generic = 0)
    {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 39, 0, key);
        (void)MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 7, 0, "A");
        (void)MDscAddEl(&d, 1, "FIND_NO", KDT_STR_TYPE, 5, 0, find);
        (void)MDscAddEl(&d, 1, "GENERIC", KDT_SHORT_TYPE, 2, 0, &generic);
        return cbom::Row(d);
    }
    // D below B below A (selected node first).
    static Path path_d()
    {
        Path p;
        p.push_back({node("D", "0010", 1), ""});
        p.push_back({node("B", "0010"), ""});
        p.push_back({node("A", ""), ""});
        return p;
    }
    static std::vector<std::string> tags(const Path &p)
    {
        std::vector<std::string> out;
        for (const auto &n : p)
            out.push_back(n.tag);
        return out;
    }
    std::set<std::string> options_of(const char *generic)
    {
        std::vector<cbom::Row> rows;
        std::set<std::string> out;
        if (cbom::select_rows("SELECT OPTION_TAG, ITEM_KEY FROM GENERIC_OPTION WHERE GENERIC_ITEM = &1",
                              {cbom::text_bind("GENERIC_OPTION", "GENERIC_ITEM", generic)}, rows) == RC_OK)
            for (const auto &r : rows)
                out.insert(cbom::text_at(r.get(), 0) + ":" + cbom::text_at(r.get(), 1));
        return out;
    }
    std::set<std::string> tag_rows()
    {
        std::vector<cbom::Row> rows;
        std::set<std::string> out;
        if (cbom::select_rows("SELECT PARENT_ITEM, CHILD_ITEM, PARENT_TAG, SON_TAG FROM TAG_PS_DEF", {}, rows) == RC_OK)
            for (const auto &r : rows)
                out.insert(cbom::text_at(r.get(), 0) + ">" + cbom::text_at(r.get(), 1) + ":" +
                           cbom::text_at(r.get(), 2) + ">" + cbom::text_at(r.get(), 3));
        return out;
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    optn::Classes cls_;
    FrmFrame *frame_ = nullptr;
};

TEST_F(Options, TagsFollowThePathAndFallBackToTheWildcardRow)
{
    tag_row("A", "B", "0010", "R", "T1");
    tag_row("B", "D", "0010", "T1", "T2");
    tag_row("B", "D", "0010", "*", "TS");
    commit_seed();
    struct Case {
        const char *root;
        std::vector<std::string> want; // D, B, A
        const char *effective;
    };
    for (const Case &c : {Case{"R", {"T2", "T1", "R"}, "T2"},
                          // No row of A->B under R2: B undefined, D looked up under "*".
                          Case{"R2", {"--", "--", "R2"}, "TS"}}) {
        Path p = path_d();
        p.back().tag = c.root;
        std::string t;
        ASSERT_EQ(optn::fill_all_tags(cls_, p, t), RC_OK);
        EXPECT_EQ(tags(p), c.want) << c.root;
        EXPECT_EQ(t, c.effective) << c.root;
    }
}

TEST_F(Options, ChoosingAtAnUndefinedNodeDrawsATagAndTagsThePathUpToTheRoot)
{
    Path p = path_d();
    std::vector<optn::Option> got;
    ASSERT_EQ(optn::get_available_option(cls_, p, "R", "", 20240101, got), RC_OK);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(tags(p), (std::vector<std::string>{"--", "--", "R"}));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(optn::update_option(cls_, p, {"O1", "O2"}), RC_OK);
    ASSERT_EQ(optn::update_tag(cls_, p), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    const std::string d = p[0].tag, b = p[1].tag;
    EXPECT_EQ(d.rfind("T", 0), 0u) << d;
    EXPECT_NE(b, d);
    EXPECT_EQ(options_of("D"), (std::set<std::string>{d + ":O1", d + ":O2"}));
    EXPECT_EQ(tag_rows(), (std::set<std::string>{"B>D:" + b + ">" + d, "A>B:R>" + b}));

    // The same node again: its set is found through the stored tags; a
    // changed set replaces it in place.
    Path again = path_d();
    ASSERT_EQ(optn::get_available_option(cls_, again, "R", "ITEM_NAME", 20240101, got), RC_OK);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].key, "O1");
    EXPECT_EQ(got[0].description, "Item O1");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(optn::update_option(cls_, again, {"O3"}), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(options_of("D"), (std::set<std::string>{d + ":O3"}));
}

TEST_F(Options, TheOptionMethodRunsOnTheBrowserPath)
{
    option_row("D", "*", "O1");
    option_row("D", "*", "O2");
    commit_seed();
    ASSERT_EQ(OPTN_RegisterMethods(), RC_OK);
    frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame_->FRM_ID, "BROWSER");
    frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
    FrmObject &panel = testframe::fill_object(frame_, "ROOT_PANEL", {testframe::Field{"TAG_VALUE", KDT_STR_TYPE, 15}});
    ASSERT_EQ(FRM_CreateInternObject(frame_, &panel), RC_OK);
    ASSERT_EQ(FRM_Fro_SetValueByID(obj("ROOT_PANEL"), "TAG_VALUE", "R", -1, 0), RC_OK);
    FrmObject &brows = testframe::fill_object(frame_, "BROWS", {testframe::Field{"ITEM_KEY", KDT_STR_TYPE, 38}});
    ASSERT_EQ(FRM_CreateInternObject(frame_, &brows), RC_OK);

    static Path *current = nullptr;
    frm_kit().brow_parent_list = [](FrmObject *, Array **out) -> Rc {
        Array *a = nullptr;
        if (ArrayCreateAdv(&a, (*current)[0].values.get(), 0, 0, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
        for (const auto &n : *current)
            (void)ArrayAddRow(a, n.values.get(), 0);
        *out = a;
        return RC_OK;
    };
    static std::vector<short> answer;
    static std::vector<std::string> shown;
    optn_ui().check_buttons = [](const std::vector<std::string> &labels, std::vector<short> &states,
                                 const std::string &) -> Rc {
        shown = labels;
        for (size_t i = 0; i < states.size() && i < answer.size(); ++i)
            states[i] = answer[i];
        return RC_OK;
    };
    struct Case {
        const char *what;
        bool generic;
        std::vector<short> answer;
        const char *code;     // reported, or ""
        size_t options_after; // rows of D
    };
    for (const Case &c : {Case{"not generic", false, {1, 0}, "E-0150-COMM-ITEM_NOT_GENERIC", 2},
                          Case{"nothing checked", true, {0, 0}, "E-3120-COMM-MUST_ONE_SELECTED", 2},
                          Case{"one checked", true, {0, 1}, "", 3}}) {
        Path p = path_d();
        if (!c.generic)
            p[0].values = node("B", "0010");
        current = &p;
        answer = c.answer;
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = obj("BROWS");
        ctx.options = "TAG_OBJ=ROOT_PANEL,TAG_FLD=TAG_VALUE,ITEM_TREE=ITEM_PS_DEF,TAG_TREE=TAG_PS_DEF,"
                      "GEN_OPTION_CLASS=GENERIC_OPTION";
        ctx.position = -1;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = METH_FindFunctionAddress("GetOption")(&ctx, 0);
        const auto got = codes();
        if (*c.code) {
            EXPECT_NE(std::find(got.begin(), got.end(), c.code), got.end()) << c.what;
        } else {
            EXPECT_EQ(rc, RC_OK) << c.what;
            EXPECT_TRUE(got.empty()) << c.what << testing::PrintToString(got);
        }
        EXPECT_EQ(options_of("D").size(), c.options_after) << c.what;
    }
    // Both stored options were offered, the "*" set checked: "O1" then "O2".
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 2), "O1");
    EXPECT_NE(shown[0].find("Item O1"), std::string::npos);
}

TEST_F(Options, SettingANodesTagReplacesWhatHungBelowItsOldTag)
{
    tag_row("A", "B", "0010", "R", "T1");
    tag_row("B", "D", "0010", "T1", "T2");
    tag_row("B", "E", "0020", "T5", "X");
    option_row("D", "T2", "O1");
    commit_seed();
    ASSERT_EQ(OPTN_RegisterMethods(), RC_OK);
    frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame_->FRM_ID, "BROWSER");
    frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
    FrmObject &panel = testframe::fill_object(frame_, "ROOT_PANEL", {testframe::Field{"TAG_VALUE", KDT_STR_TYPE, 15}});
    ASSERT_EQ(FRM_CreateInternObject(frame_, &panel), RC_OK);
    ASSERT_EQ(FRM_Fro_SetValueByID(obj("ROOT_PANEL"), "TAG_VALUE", "R", -1, 0), RC_OK);
    FrmObject &brows = testframe::fill_object(frame_, "BROWS", {testframe::Field{"ITEM_KEY", KDT_STR_TYPE, 38}});
    ASSERT_EQ(FRM_CreateInternObject(frame_, &brows), RC_OK);
    // B selected below A.
    static Path path;
    path.clear();
    path.push_back({node("B", "0010"), ""});
    path.push_back({node("A", ""), ""});
    frm_kit().brow_parent_list = [](FrmObject *, Array **out) -> Rc {
        Array *a = nullptr;
        if (ArrayCreateAdv(&a, path[0].values.get(), 0, 0, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
        for (const auto &n : path)
            (void)ArrayAddRow(a, n.values.get(), 0);
        *out = a;
        return RC_OK;
    };
    static std::vector<std::string> offered;
    optn_ui().choose = [](const std::vector<std::string> &choices, const std::string &, std::string &chosen) {
        offered = choices;
        chosen = "T5";
        return RC_OK;
    };
    MethCtx ctx{};
    ctx.frame = frame_;
    ctx.target = obj("BROWS");
    ctx.options = "TAG_OBJ=ROOT_PANEL,TAG_FLD=TAG_VALUE,ITEM_TREE=ITEM_PS_DEF,TAG_TREE=TAG_PS_DEF";
    ctx.position = -1;
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(METH_FindFunctionAddress("SetSubTag")(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(offered, (std::vector<std::string>{"T1", "T5"}));
    EXPECT_EQ(tag_rows(), (std::set<std::string>{"A>B:R>T5", "B>E:T5>X"}));
    EXPECT_TRUE(options_of("D").empty());
}

TEST_F(Options, DeletingATagDeletesBelowItButNotWhatIsStillUsed)
{
    // A:R -> B:T1 -> D:T2 with options under T2; "*" sets are kept.
    tag_row("A", "B", "0010", "R", "T1");
    tag_row("B", "D", "0010", "T1", "T2");
    tag_row("B", "E", "0020", "T1", "*X");
    option_row("D", "T2", "O1");
    option_row("E", "*X", "O2");
    commit_seed();
    FSQL_SetTransState(TRANS_CHANGES);
    // T1 is still the child tag of B (row A->B): nothing is deleted.
    EXPECT_EQ(optn::S_OPTN_RecursiveDelOpt(cls_, "T1", "B"), RC_REFUSED);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(tag_rows().size(), 3u);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(optn::S_OPTN_RecursiveDelOpt(cls_, "R", "A"), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_TRUE(tag_rows().empty());
    EXPECT_TRUE(options_of("D").empty());
    EXPECT_EQ(options_of("E"), (std::set<std::string>{"*X:O2"}));
}

// Tag rows that lead back to themselves without ever counting as used (as a
// store whose rows do not say so would give them): the walk stops.
struct CyclicStore : optn::TagStore {
    std::map<std::string, std::vector<optn::TagRow>> below; // item:tag -> rows
    int deleted = 0, option_sets = 0;
    [[nodiscard]] Rc used_as_child(const std::string &, const std::string &, bool &used) override
    {
        used = false;
        return RC_OK;
    }
    [[nodiscard]] Rc rows_below(const std::string &item, const std::string &tag,
                                std::vector<optn::TagRow> &rows) override
    {
        rows = below[item + ":" + tag];
        return RC_OK;
    }
    [[nodiscard]] Rc delete_row(const optn::TagRow &) override
    {
        ++deleted;
        return RC_OK;
    }
    [[nodiscard]] Rc delete_options(const std::string &, const std::string &) override
    {
        ++option_sets;
        return RC_OK;
    }
};

TEST_F(Options, ACyclicTagSetStopsWithItsWarning)
{
    CyclicStore store;
    auto row = [](const char *p, const char *pt, const char *c, const char *st) {
        optn::TagRow r;
        r.parent_item = p;
        r.parent_tag = pt;
        r.child_item = c;
        r.son_tag = st;
        return r;
    };
    store.below["A:T1"] = {row("A", "T1", "B", "T2"), row("A", "T1", "E", "T9")};
    store.below["B:T2"] = {row("B", "T2", "A", "T1")}; // back to the start
    EXPECT_EQ(optn::delete_tag(store, "T1", "A"), RC_OK);
    EXPECT_EQ(store.deleted, 3);
    EXPECT_EQ(store.option_sets, 1); // E:T9, the one leaf
    const auto got = codes();
    EXPECT_EQ(std::count(got.begin(), got.end(), "W-3097-OPTN-TAG_LOOP"), 1);
}

} // namespace
