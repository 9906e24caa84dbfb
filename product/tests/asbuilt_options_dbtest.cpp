// asbuilt_options_dbtest.cpp - a generic node of an as-built tree resolved
// to an option the user chooses, and the tree's option tag changed with its
// generic nodes resolved again.
//
// The fixture's product built as a tree from A at 2020-01-01, D generic:
//   A -0010- B -0010- D     tag rows: A->B under R gives T1, B->D under T1 gives T1D
//     -0020- C -0010- D     options of D: O1, O2 under "*", O2 alone under T1D
#include "core/result.h"
#include "product/asbuilt_options.h"
#include "product/tests/tree_fixture.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "product/asbuilt.h"
#include "product/asbuilt_methods.h"
#include "product/copybom_db.h"
#include "product/options_methods.h"
#include "testsupport/frame_objects.h"

namespace {

// The class options hold base names: TAG_PS together with TYPE_SUFFIX=DEF stands for TAG_PS_DEF,
// where SetUp puts the tag rows. GENERIC_OPTION is named in full.
const char *const kOptions = "BASE=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,TYPE_SUFFIX=DEF,"
                             "TAG_TREE=TAG_PS,GEN_OPTION_CLASS=GENERIC_OPTION";

// The hooks set in SetUp capture nothing and read these variables, so a test decides what the user
// selects, chooses and answers by assigning them before it runs a handler.
ObjectId g_selected{}, g_root{};
// Owned by this file: brow_root lends it to the caller, frees it at its next call, and TearDown
// frees the last one.
MDscEl *g_root_values = nullptr;
std::string g_choice;
Rc g_answer = RC_OK;

class AsBuiltOptions : public treetest::TreeDbTest {
protected:
    // Adds the tag and generic option classes to those of serial effectivity and alternates, since
    // the handlers here work on all five besides the seeded ones.
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = [] {
            std::set<std::string> s = treetest::seeded_classes();
            for (const char *x : {"SRL_EFFCT_DEF", "ALTR_LCL_DEF", "ALTR_GLOBAL", "GENERIC_OPTION", "TAG_PS_DEF"})
                s.insert(x);
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The data must be complete and committed before fill() at the end of this block, because
        // the tree is copied from it. The hooks and the frame come after that.
        exec("UPDATE ITEM SET GENERIC = 1 WHERE ITEM_KEY = 'D'");
        for (const char *k : {"O1", "O2"})
            item(k, "A");
        // The two rows form a chain: the tag R on A becomes T1 at B, and T1 becomes T1D at D. C
        // has no row, so no tag leads down to its D.
        for (const auto &[parent, child, ptag, stag] :
             {std::tuple{"A", "B", "R", "T1"}, std::tuple{"B", "D", "T1", "T1D"}})
            exec(treetest::insert_row("TAG_PS_DEF",
                                      {{"ZZ_ID", std::to_string(++next_id_)},
                                       {"DB_ZZ_ID", "1"},
                                       {"PARENT_ITEM", parent},
                                       {"PARENT_REVISION", "A"},
                                       {"CHILD_ITEM", child},
                                       {"FIND_NO", "0010"},
                                       {"PARENT_TAG", ptag},
                                       {"SON_TAG", stag}}));
        // Under "*" both options are open and the user has to choose; under T1D just O2 is left,
        // so the choice is settled.
        for (const auto &[tag, option] : {std::pair{"*", "O1"}, std::pair{"*", "O2"}, std::pair{"T1D", "O2"}})
            exec(treetest::insert_row("GENERIC_OPTION",
                                      {{"ZZ_ID", std::to_string(++next_id_)},
                                       {"DB_ZZ_ID", "1"},
                                       {"GENERIC_ITEM", "D"},
                                       {"OPTION_TAG", tag},
                                       {"ITEM_KEY", option}}));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
        codes();
        ASSERT_EQ(fill(), RC_OK) << testing::PrintToString(codes());

        display_qst_int = [](const MessLine *, int) { return g_answer; };
        // Makes a new descriptor from g_selected at each call and keeps no pointer to it, unlike
        // brow_root below, which hands out one that this file goes on owning.
        frm_kit().brow_get_selected_node = [](void *, MDscEl **out) -> Rc {
            MDscEl *d = nullptr;
            (void)MDscAddEl(&d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &g_selected.ZZ_ID);
            (void)MDscAddEl(&d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &g_selected.DB_ZZ_ID);
            *out = d;
            return RC_OK;
        };
        frm_kit().brow_root = [](FrmObject *, MDscEl **out) {
            MDscFree(g_root_values, 1);
            g_root_values = nullptr;
            (void)MDscAddEl(&g_root_values, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &g_root.ZZ_ID);
            (void)MDscAddEl(&g_root_values, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &g_root.DB_ZZ_ID);
            *out = g_root_values;
        };
        // Notes what was offered and gives back g_choice without checking that it is among the
        // choices, so a test has to compare offered_ itself.
        optn_ui().choose = [](const std::vector<std::string> &choices, const std::string &, std::string &chosen) {
            offered_ = choices;
            chosen = g_choice;
            return RC_OK;
        };
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "BROWSER");
        // Room for exactly two objects, TAG_PANEL and BROWS; a third would need a larger array.
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        FrmObject &panel =
            testframe::fill_object(frame_, "TAG_PANEL", {testframe::Field{"OPTION_TAG", KDT_STR_TYPE, 15}});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &panel), RC_OK);
        FrmObject &brows = testframe::fill_object(frame_, "BROWS", {testframe::Field{"CHILD_ITEM", KDT_STR_TYPE, 38}},
                                                  {.kind = FRM_KIND_BROWSER, .base_class = "AS_BUILT"});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &brows), RC_OK);
        // Comes last because the root can be looked up only once fill() has stored the tree.
        g_root = node("A", 0);
    }
    // The hooks are global and would outlive the test, so they are cleared even when SetUp stopped
    // early. g_root_values is set to null after it is freed, so the next test does not free it
    // again.
    void TearDown() override
    {
        display_qst_int = nullptr;
        frm_kit().brow_get_selected_node = nullptr;
        frm_kit().brow_root = nullptr;
        optn_ui() = OptnUi{};
        MDscFree(g_root_values, 1);
        g_root_values = nullptr;
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        TreeDbTest::TearDown();
    }
    // Builds the unit A/SN1 with no level limit. C is not serialised in this fixture, so each
    // position gives one node and node() can find it by item and parent.
    Rc fill()
    {
        Set *cld = SetCreate("CLD");
        MDscEl *panel = nullptr;
        const int32_t date = 20200101;
        const short levels = 0;
        (void)MDscAddEl(&panel, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, "");
        (void)MDscAddEl(&panel, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        (void)MDscAddEl(&panel, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        (void)MDscAddEl(&panel, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, "SN1");
        (void)MDscAddEl(&panel, 1, "LOT_NO", KDT_STR_TYPE, 30, 0, "");
        (void)MDscAddEl(&panel, 1, "EFFECTIVE_DATE", KDT_DATE_TYPE, 4, 0, &date);
        (void)MDscAddEl(&panel, 1, "MAX_LVL", KDT_SHORT_TYPE, 2, 0, &levels);
        EXPECT_EQ(ECOM_AddEntToClientData(cld, panel, "AS_BUILT_PRNT"), RC_OK);
        MethCtx ctx{};
        ctx.options = "CLASS=AS_BUILT,LNK_CL=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,"
                      "TYPE_SUFFIX=def";
        ctx.cld = cld;
        ctx.position = -1;
        const Rc rc = BUILT_FillAsBuiltTbl(&ctx, 0);
        SetFree(cld, 1);
        reset_caches();
        return rc;
    }
    // The node of an item below the node of a parent item (0: the root).
    static ObjectId node(const char *item, int32_t parent_id, const char *parent_item = nullptr)
    {
        std::vector<cbom::Row> rows;
        std::string sql = "SELECT N.ZZ_ID, N.DB_ZZ_ID FROM AS_BUILT N WHERE N.CHILD_ITEM = &1";
        // The order of binds is the order of the placeholders: the item is &1, and whichever
        // parent is added next is &2.
        std::vector<cbom::Bind> binds = {cbom::text_bind("AS_BUILT", "CHILD_ITEM", item)};
        // A parent item takes precedence and parent_id is then not used: node("D", 0, "B") finds
        // the D whose parent row is a B, while node("A", 0) finds the root.
        if (parent_item) {
            sql += " AND EXISTS (SELECT 1 FROM AS_BUILT P WHERE P.ZZ_ID = N.REF_TO_LINK AND P.CHILD_ITEM = &2)";
            binds.push_back(cbom::text_bind("AS_BUILT", "CHILD_ITEM", parent_item));
        } else {
            sql += " AND N.REF_TO_LINK = &2";
            binds.push_back(cbom::number_bind("AS_BUILT", "REF_TO_LINK", parent_id));
        }
        (void)cbom::select_rows(sql, binds, rows);
        // Stays zero when no row matches, which is why the tests compare ZZ_ID with 0 to see
        // whether a node exists.
        ObjectId id{};
        if (!rows.empty()) {
            id.ZZ_ID = cbom::number(rows[0].get(), "ZZ_ID");
            id.DB_ZZ_ID = static_cast<int16_t>(cbom::number(rows[0].get(), "DB_ZZ_ID"));
        }
        return id;
    }
    // A column name cannot be a bind value, so it is joined into the statement; callers pass fixed
    // names. The result is read by position, as the select has one column.
    static std::string value(const ObjectId &id, const char *column)
    {
        cbom::Row row;
        (void)cbom::select_row(std::string("SELECT ") + column + " FROM AS_BUILT WHERE ZZ_ID = &1",
                               {cbom::number_bind("AS_BUILT", "ZZ_ID", id.ZZ_ID)}, row);
        return cbom::text_at(row.get(), 0);
    }
    // Calls a handler on the browser object. field is given just for the tag change, which starts
    // from a field of the panel.
    Rc run(Rc (*handler)(MethCtx *, uint16_t), FrmField *field = nullptr)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = FRM_GetObjByID("BROWS", frame_);
        ctx.field = field;
        ctx.options = kOptions;
        ctx.position = -1;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = handler(&ctx, 0);
        reset_caches();
        return rc;
    }
    FrmFrame *frame_ = nullptr;
    // Static so that the choose hook, which captures nothing, can write to it. It keeps the last
    // list until choose is called again.
    static inline std::vector<std::string> offered_;
};

TEST_F(AsBuiltOptions, AGenericNodeTakesTheChosenOptionAndATagChangeResolvesTheTreeAgain)
{
    // The same generic item sits at two places, and the test follows both, since the tag rows
    // reach just the one below B.
    const ObjectId under_b = node("D", 0, "B"), under_c = node("D", 0, "C");
    ASSERT_NE(under_b.ZZ_ID, 0);
    ASSERT_NE(under_c.ZZ_ID, 0);
    ASSERT_NE(g_root.ZZ_ID, 0);

    // The tree has no tag: "*" is written to its root and its options offered.
    g_selected = under_b;
    g_choice = "O1";
    ASSERT_EQ(run(BUILT_Option), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(offered_, (std::vector<std::string>{"O1", "O2"}));
    EXPECT_EQ(value(g_root, "OPTION_TAG"), "*");
    // The node is looked up by its new item. ALTERNATE_ITEM still names the generic D, so the node
    // can be recognised as generic when the tag changes later.
    const ObjectId now_b = node("O1", 0, "B");
    ASSERT_NE(now_b.ZZ_ID, 0);
    EXPECT_EQ(value(now_b, "ALTERNATE_ITEM"), "D");

    // The tag R: below B the one option of T1D; below C no tag row, D stays.
    g_choice = "R";
    g_answer = RC_OK;
    FrmObject *panel = FRM_GetObjByID("TAG_PANEL", frame_);
    ASSERT_EQ(run(BUILT_ChangeTag, &panel->fields[0]), RC_OK) << testing::PrintToString(codes());
    // Choosing a tag goes through the same hook as choosing an option, so offered_ now holds tags:
    // R from the row of A and the star.
    EXPECT_EQ(offered_, (std::vector<std::string>{"R", "*"}));
    EXPECT_EQ(value(g_root, "OPTION_TAG"), "R");
    // With R on A, B gets T1 and D gets T1D, whose one option is O2, so the O1 chosen before is
    // replaced without a question about options.
    EXPECT_NE(node("O2", 0, "B").ZZ_ID, 0);
    EXPECT_NE(node("D", 0, "C").ZZ_ID, 0);

    // Refused: nothing changes.
    g_choice = "*";
    // The user picks another tag but answers no to the question, so the handler fails and the root
    // keeps R.
    g_answer = RC_FAILED;
    EXPECT_EQ(run(BUILT_ChangeTag, &panel->fields[0]), RC_FAILED);
    EXPECT_EQ(value(g_root, "OPTION_TAG"), "R");
}

} // namespace
