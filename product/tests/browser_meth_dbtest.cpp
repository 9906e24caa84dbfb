// browser_meth_dbtest.cpp - the structure browser's methods on frames without
// windows: an update from a node's details (the password never written, the
// list row and the identity-keyed case), the where-used options of the
// browser, the level count handed from the level frame to a redraw, and the
// parent of the root node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_arraysel.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_copy.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "product/browser_meth.h"
#include "product/children.h"
#include "product/treefuncs.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/frame_objects.h"

namespace {

using namespace treetest;

// One field of a test object. The length comes before the type here, so a plain string field needs
// just an id and a length. An empty class means that the field belongs to none.
struct Attr {
    const char *id;
    short length;
    short type = KDT_STR_TYPE;
    const char *cls = "";
};

// A frame without window with room for a few objects.
FrmFrame *new_frame(const char *id)
{
    auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    // The id is cut to the size of the field, so a long name cannot run past it.
    std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
    // Four places; no frame in these tests needs more than two.
    f->objects = static_cast<FrmObject *>(std::calloc(4, sizeof(FrmObject)));
    // Each frame gets its own client data, so a test can tell into which frame's set a method has
    // written.
    f->cld = SetCreate("CLD");
    return f;
}

// The frame was opened by a method with these options running in opener on invoking.
void opened_from(FrmFrame *frame, FrmFrame *opener, FrmObject *invoking, const char *options, const char *cls)
{
    // The context is local to this function; the frame gets its own description of the call from
    // METH_CopyMethDescr. A frame that already has one must have it freed first, as the level test
    // does.
    MethCtx ctx{};
    ctx.frame = opener;
    ctx.target = invoking;
    ctx.options = options;
    ctx.class_name = cls;
    // A null opener is allowed and then brings no client data.
    ctx.cld = opener != nullptr ? opener->cld : nullptr;
    (void)METH_CopyMethDescr(&ctx, &frame->invocation_ctx);
    frame->invoking_obj = invoking;
}

// Adds an object to the frame and builds its internal part. The reference points into the frame's
// own array, so it is good for as long as the frame is.
FrmObject &object(FrmFrame *f, const char *id, std::initializer_list<Attr> fields, testframe::Shape shape)
{
    FrmObject &o = testframe::fill_object<Attr>(f, id, fields, shape);
    // The function returns a value, so a fatal assertion cannot be used here.
    EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
    return o;
}

// Keeps the frames of a test and frees them at its end, so a test may stop at any assertion
// without cleaning up.
class BrowserDb : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        // The seeded classes plus USERS, put together once on the first call. The set is static
        // because a reference to it is returned.
        static std::set<std::string> c = [] {
            std::set<std::string> s = seeded_classes();
            s.insert("USERS");
            return s;
        }();
        return c;
    }
    void TearDown() override
    {
        for (FrmFrame *f : frames_)
            (void)FRM_Free(0, f, 1);
        // The hooks are shared by the whole program. Putting the defaults back keeps a drawing
        // function installed by one test from being called in the next.
        frm_kit() = FrmKitHooks{};
        TreeDbTest::TearDown();
    }
    FrmFrame *frame(const char *id)
    {
        frames_.push_back(new_frame(id));
        return frames_.back();
    }
    std::string users_value(const char *column)
    {
        ArrayOwner rows;
        std::string sql = std::string("SELECT ") + column + " FROM USERS WHERE USER_NAME='ann'";
        EXPECT_EQ(ArraySelect(sql.c_str(), nullptr, OPEN_FLEXIBLE, &rows.a, 0, 4, 0, nullptr, 4), RC_OK);
        auto values = column_of(rows.a, column);
        EXPECT_EQ(trans_commit(), RC_OK);
        return values.empty() ? "<none>" : values.front();
    }
    static std::vector<std::string> column_of(Array *a, const char *name) { return TreeDbTest::column(a, name); }
    std::vector<FrmFrame *> frames_;
};

// A user list, the browser opened from it, and the user's details opened on a node.
struct UserFrames {
    // The frames form a chain: the list opened the browser, and the browser opened the details.
    FrmFrame *list_frm, *browser, *details;
    FrmObject *list, *tree, *panel;
};

// Builds that chain for one case. The last two arguments affect the details panel alone: the
// access to its identifier fields, and whether it carries the object's identity.
UserFrames user_frames(BrowserDb &, FrmFrame *list_frm, FrmFrame *browser, FrmFrame *details, short ident_access,
                       bool with_ids)
{
    UserFrames u{list_frm, browser, details, nullptr, nullptr, nullptr};
    u.list = &object(list_frm, "USERS_LIST",
                     {{"USER_NAME", 20, KDT_STR_TYPE, "USERS"}, {"FULL_NAME", 40, KDT_STR_TYPE, "USERS"}},
                     {FRM_KIND_TABLE, 100, 0, "USERS"});
    MDscEl *row = nullptr;
    (void)MDscAddEl(&row, 1, "USER_NAME", KDT_STR_TYPE, 20, 0, "ann");
    (void)MDscAddEl(&row, 1, "FULL_NAME", KDT_STR_TYPE, 40, 0, "Ann Old");
    EXPECT_EQ(FRM_Tbl_AddRow(u.list, row, 0, 0, 0), RC_OK);
    // The row is freed right after it was added, so later reads of the list rely on what the table
    // holds itself.
    MDscFree(row, 1);
    u.tree = &object(browser, "BROWSER_PNL", {{"USER_NAME", 20, KDT_STR_TYPE, "USERS"}},
                     {FRM_KIND_BROWSER_2, 0, 0, "USERS"});
    browser->dflt_activ_obj = u.tree;
    // This and the call for the details below record who opened whom. An update made in the
    // details can find its way back to the list only through these two links.
    opened_from(browser, list_frm, u.list, "FRAME=BROWSER,LNK_CL=X,FUNCTION=TREELoadChild", "USERS");
    // With ZZ_ID and DB_ZZ_ID on the panel the user can be found by identity; without them just
    // USER_NAME remains.
    if (with_ids)
        u.panel = &object(details, "USERS_PNL",
                          {{"ZZ_ID", 4, KDT_LONG_TYPE, "USERS"},
                           {"DB_ZZ_ID", 2, KDT_SHORT_TYPE, "USERS"},
                           {"USER_NAME", 20, KDT_STR_TYPE, "USERS"},
                           {"PASSWORD", 44, KDT_STR_TYPE, "USERS"},
                           {"FULL_NAME", 40, KDT_STR_TYPE, "USERS"}},
                          {FRM_KIND_PANEL, 0, ident_access, "USERS"});
    else
        u.panel = &object(details, "USERS_PNL",
                          {{"USER_NAME", 20, KDT_STR_TYPE, "USERS"},
                           {"PASSWORD", 44, KDT_STR_TYPE, "USERS"},
                           {"FULL_NAME", 40, KDT_STR_TYPE, "USERS"}},
                          {FRM_KIND_PANEL, 0, ident_access, "USERS"});
    details->dflt_activ_obj = u.panel;
    opened_from(details, browser, u.tree, "CLASS=USERS", "USERS");
    return u;
}

TEST_F(BrowserDb, AnUpdateFromANodesDetailsNeverWritesThePassword)
{
    // The identity 77 in database 1 is the one typed into the panel below, and the full name
    // equals the one in the list row, so any later difference comes from the update.
    exec(insert_row("USERS",
                    {{"ZZ_ID", "77"},
                     {"DB_ZZ_ID", "1"},
                     {"USER_NAME", "ann"},
                     {"PASSWORD", "STORED-FORM"},
                     {"FULL_NAME", "Ann Old"}}));
    ASSERT_EQ(trans_commit(), RC_OK);
    struct Case {
        const char *what;
        bool with_ids;
        short ident_access;
        const char *user;       // typed into USER_NAME
        const char *list_after; // FULL_NAME of the list row
        const char *stored_user;
    } cases[] = {
        {"by the identifier: the list row follows", false, 0, "ann", "Ann New", "ann"},
        // Editable identifier fields and the identity on the panel: the object
        // is found by its identity, its name may change, the list is left alone.
        {"by the identity with an editable identifier", true, 1, "ann", "Ann Old", "ann"},
    };
    // The number goes into the names of the list and details frames, because the frames of earlier
    // rounds live until TearDown. The first round uses 1, the second 2, and the part after the
    // loop 3.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string suffix = std::to_string(++n);
        UserFrames u = user_frames(*this, frame(("USERS_LIST_FRM" + suffix).c_str()), frame("BROWSER"),
                                   frame(("USERS_DETAILS" + suffix).c_str()), c.ident_access, c.with_ids);
        if (c.with_ids) {
            // The variables have the width of the fields, four bytes for ZZ_ID and two for
            // DB_ZZ_ID, since the values are passed by address.
            const int32_t id = 77;
            const short db = 1;
            (void)FRM_Pnl_SetValueByID("ZZ_ID", u.panel, &id, 0);
            (void)FRM_Pnl_SetValueByID("DB_ZZ_ID", u.panel, &db, 0);
        }
        (void)FRM_Pnl_SetValueByID("USER_NAME", u.panel, c.user, 0);
        (void)FRM_Pnl_SetValueByID("PASSWORD", u.panel, "typed-or-shown", 0);
        (void)FRM_Pnl_SetValueByID("FULL_NAME", u.panel, "Ann New", 0);
        MethCtx ctx{};
        ctx.frame = u.details;
        ctx.target = u.panel;
        ctx.cld = u.details->cld;
        ctx.class_name = "USERS";
        ctx.options = "CLOSE=0";
        EXPECT_EQ(BROW_SingleUpdate(&ctx, 0), RC_OK);
        EXPECT_EQ(codes(), std::vector<std::string>{});
        // The panel holds a different password text, and FULL_NAME below does change. Together
        // these show that the update ran and left this one column out.
        EXPECT_EQ(users_value("PASSWORD"), "STORED-FORM");
        EXPECT_EQ(users_value("FULL_NAME"), "Ann New");
        // The list in memory is checked apart from the database. Found by name, the row changes to
        // "Ann New"; found by identity, it keeps "Ann Old" although the database has the new name.
        EXPECT_EQ(column_of(frm_array_of(u.list), "FULL_NAME"), std::vector<std::string>{c.list_after});
        // Puts the old name back, so the next round starts from the same state and the check at
        // the end of the test can show that nothing was written.
        exec("UPDATE USERS SET FULL_NAME='Ann Old' WHERE USER_NAME='ann'");
        ASSERT_EQ(trans_commit(), RC_OK);
    }

    // Without the identifier among its fields the panel cannot be stored.
    UserFrames u = user_frames(*this, frame("USERS_LIST_FRM3"), frame("BROWSER"), frame("USERS_DETAILS3"), 0, false);
    // Index 0 is USER_NAME only because this panel was built without the identity fields; with
    // them it would be ZZ_ID.
    u.panel->fields[0].cls[0] = '\0'; // USER_NAME no longer of the class
    (void)FRM_Pnl_SetValueByID("FULL_NAME", u.panel, "Nobody", 0);
    MethCtx ctx{};
    ctx.frame = u.details;
    ctx.target = u.panel;
    ctx.class_name = "USERS";
    ctx.options = "CLOSE=0";
    EXPECT_EQ(BROW_SingleUpdate(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0259-COMM-IDENT_IS_ABSENT"});
    // The refusal has to come before any write, so the name is still the one restored in the loop.
    EXPECT_EQ(users_value("FULL_NAME"), "Ann Old");
}

// The where-used frame swaps the members of the part list: the "children"
// of a node are the items whose structure holds it.
TEST_F(BrowserDb, WhereUsedOptionsLoadTheParentsOfANode)
{
    FrmFrame *opener = frame("ITEM_LIST_FRM");
    FrmFrame *browser = frame("BROWSER");
    FrmObject &tree = object(browser, "BROWSER_PNL",
                             {{"ITEM_KEY", 38, KDT_STR_TYPE, "ITEM"},
                              {"REVISION", 6, KDT_STR_TYPE, "ITEM"},
                              {"FIND_NO", 10, KDT_STR_TYPE, "ITEM_PS_DEF"},
                              {"QUANTITY", 8, KDT_DOUBLE_TYPE, "ITEM_PS_DEF"}},
                             {FRM_KIND_BROWSER_2, 0, 0, "ITEM"});
    // The two options TRG=M1 and PRN=M2 are what turn the part list round. They reach the loader
    // only through this invocation context, since the call below passes no options.
    opened_from(browser, opener, nullptr, "LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild,TRG=M1,PRN=M2,SORT_BY_FN", "ITEM");
    // The node whose parents are wanted, with the same four fields as the browser object. It comes
    // from no link, so its find number is empty and its quantity has no value.
    MDscEl *d = nullptr;
    (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "D");
    (void)MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
    (void)MDscAddEl(&d, 1, "FIND_NO", KDT_STR_TYPE, 10, 0, "");
    (void)MDscAddEl(&d, 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
    MDscOwner node(d);
    Array *parents = nullptr;
    EXPECT_EQ(DCOM_load_children(&tree, node.d, &parents), RC_OK);
    ASSERT_NE(parents, nullptr);
    std::vector<std::string> got;
    auto keys = column_of(parents, "ITEM_KEY"), revs = column_of(parents, "REVISION"),
         qty = column_of(parents, "QUANTITY");
    for (size_t i = 0; i < keys.size(); ++i)
        got.push_back(keys[i] + "/" + revs[i] + " x" + qty[i]);
    // The rows are sorted here, so the order in which the loader returns them is not part of the
    // check.
    std::sort(got.begin(), got.end());
    // The keys are those of the parents, while the quantity belongs to the link: four of D in B
    // and five of D in C.
    EXPECT_EQ(got, (std::vector<std::string>{"B/A x4", "C/A x5"}));
    // The loader's result belongs to the caller.
    free_array(parents);
    EXPECT_TRUE(codes().empty());
}

// Holds what the drawing hook was last told: -1 means not called yet, -2 called without a loader,
// any other value the level count.
short g_drawn_levels = -1;
// Takes the place of the real drawing, so a test without windows can see the level count that
// would have been drawn.
[[nodiscard]] Rc record_draw(FrmFrame *, FrmObject *, short levels, FrmBrowLoader loader)
{
    g_drawn_levels = loader != nullptr ? levels : -2;
    return RC_OK;
}

TEST_F(BrowserDb, TheLevelFrameHandsItsCountToTheRedraw)
{
    // The options name the loader as text. It has to be registered before a redraw can turn
    // TREELoadChild into a function.
    ASSERT_EQ(DCOM_RegisterTreeFunctions(), RC_OK);
    frm_kit().brow_draw = record_draw;
    FrmFrame *opener = frame("ITEM_LIST_FRM");
    FrmFrame *browser = frame("BROWSER");
    FrmObject &tree =
        object(browser, "BROWSER_PNL", {{"ITEM_KEY", 38, KDT_STR_TYPE, "ITEM"}}, {FRM_KIND_BROWSER_2, 0, 0, "ITEM"});
    // The object in which the redraw shows the level count; it is read at the end of that step.
    object(browser, "LEVEL_TIT_OBJ", {{"LVL_VALUE", 10}}, {});
    browser->dflt_activ_obj = &tree;
    MethCtx draw{};
    draw.frame = browser;
    draw.target = &tree;

    // The method that opened the browser lacks both options: each is named.
    opened_from(browser, opener, nullptr, "CLASS=ITEM", "ITEM");
    EXPECT_EQ(BROW_BrowserDraw(&draw, 0), RC_FAILED);
    // Two messages, one for LNK_CL and one for FUNCTION: the check does not stop at the first
    // missing option.
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION", "E-0129-COMM-WRONG_METH_OPTION"}));
    // Frees the description of the first opening before the next call stores a new one in the same
    // pointer.
    METH_FreeMethDescr(&browser->invocation_ctx);
    opened_from(browser, opener, nullptr, "LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild", "ITEM");

    // A level count that is not a short.
    MDscEl *bad = nullptr;
    (void)MDscAddEl(&bad, 1, "VALUE_LEVEL", KDT_STR_TYPE, 4, 0, "2");
    (void)ECOM_AddEntToClientData(opener->cld, bad, "VALUE_LEVEL");
    // The value "2" was stored as a string of length 4. It is refused for its type and not
    // converted, although it reads as a number.
    EXPECT_EQ(BROW_BrowserDraw(&draw, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3122-COMM-INV_CLIENT_DATA"});

    // The level frame, opened from the browser, saves 3 into the browser's
    // client data and closes; the redraw takes it.
    FrmFrame *level = frame("LEVEL_FRM");
    FrmObject &pnl = object(level, "LEVEL_PNL", {{"VALUE_LEVEL", 2, KDT_SHORT_TYPE}}, {});
    opened_from(level, browser, &tree, " ", "ITEM");
    // A short, to match the field of length 2; this is the type the redraw accepts.
    const short three = 3;
    (void)FRM_Pnl_SetValueByID("VALUE_LEVEL", &pnl, &three, 0);
    MethCtx save{};
    save.frame = level;
    save.target = &pnl;
    save.options = " ";
    // The level frame was opened from the browser, so its invocation context carries the browser's
    // client data, and the count is saved there and not in the level frame's own set.
    EXPECT_EQ(LVL_SaveLevel(&save, 0), RC_OK);
    // No window is closed in a test; the request to close is recorded, with its frame and its
    // reply.
    EXPECT_EQ(GEN_LastClose().frame, level);
    EXPECT_EQ(GEN_LastClose().reply, 1);
    EXPECT_EQ(BROW_BrowserDraw(&draw, 0), RC_OK);
    // The 3 has travelled from the panel through the browser's client data to the drawing hook.
    // The object beside the tree shows it as text.
    EXPECT_EQ(g_drawn_levels, 3);
    EXPECT_STREQ(static_cast<const char *>(FRM_Pnl_GetValueByID("LVL_VALUE", FRM_GetObjByID("LEVEL_TIT_OBJ", browser))),
                 "3");
    EXPECT_TRUE(codes().empty());

    // At the root there is no parent to make current; outside a browser
    // chain there is no browser to ask.
    frm_kit().brow_parent_of_selected = [](FrmObject *, MDscEl **) -> Rc {
        return mess_report("E-0524-GUI-BROW_PARENT_NODE", "Browser");
    };
    MethCtx parent{};
    parent.frame = browser;
    parent.target = &tree;
    parent.class_name = "ITEM";
    EXPECT_EQ(BROW_SetPrntNode(&parent, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0524-GUI-BROW_PARENT_NODE"});
    MethCtx outside{};
    // This frame was never opened by a method and so has no invocation context. The level frame
    // tried next was opened from the browser, so the same check succeeds.
    outside.frame = opener;
    EXPECT_EQ(METH_IfBrowsInvk(&outside, 0), RC_FAILED);
    outside.frame = level;
    EXPECT_EQ(METH_IfBrowsInvk(&outside, 0), RC_OK);
    EXPECT_EQ(BROW_DrawSubtree(&outside, 0), RC_FAILED); // no kit
}

// The browser opens on exactly one selected row, with its options, after a
// confirmed level frame; an as-built parent needs its serial number.
TEST_F(BrowserDb, OpeningNeedsOneRowItsOptionsAndAConfirmedLevelFrame)
{
    FrmFrame *list_frm = frame("ITEM_LIST_FRM");
    FrmObject &list =
        object(list_frm, "ITEM_LIST", {{"ITEM_KEY", 38, KDT_STR_TYPE, "ITEM"}, {"REVISION", 6, KDT_STR_TYPE, "ITEM"}},
               {FRM_KIND_TABLE, 100, 0, "ITEM"});
    for (const char *key : {"A", "B"}) {
        MDscEl *row = nullptr;
        (void)MDscAddEl(&row, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, key);
        (void)MDscAddEl(&row, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        ASSERT_EQ(FRM_Tbl_AddRow(&list, row, 0, 0, 0), RC_OK);
        MDscFree(row, 1);
    }
    struct Case {
        const char *what;
        int selected;
        const char *options;
        Rc result;
        std::vector<std::string> codes; // none: whatever the frame loader says
    } cases[] = {
        {"two rows",
         2,
         "FRAME=BROWSER,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild",
         RC_FAILED,
         {"E-3120-COMM-MUST_ONE_SELECTED"}},
        {"every missing option named",
         1,
         "CLASS=ITEM",
         RC_FAILED,
         {"E-0129-COMM-WRONG_METH_OPTION", "E-0129-COMM-WRONG_METH_OPTION", "E-0129-COMM-WRONG_METH_OPTION"}},
        {"no level count confirmed", 1, "FRAME=BROWSER,LNK_CL=ITEM_PS_DEF,FUNCTION=TREELoadChild", RC_REFUSED, {}},
    };
    // The cases share one list frame, so each one has to leave no browser behind for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both rows are set in each round, which also clears the marks of the round before. With 2
        // selected both are marked; with 1 only the first is.
        for (int r = 0; r < 2; ++r)
            (void)FRM_SetRowMark(&list, r, 1, r < c.selected ? 1 : 0);
        MethCtx ctx{};
        ctx.frame = list_frm;
        ctx.target = &list;
        ctx.cld = list_frm->cld;
        ctx.class_name = "ITEM";
        ctx.options = c.options;
        // The last case has one row and complete options, so it gets past both checks and ends at
        // the level frame. Its result is RC_REFUSED, which callers can tell from the RC_FAILED of
        // a wrong call.
        EXPECT_EQ(METH_Frm_BrowOpenDraw(&ctx, 1), c.result);
        const std::vector<std::string> got = codes();
        if (!c.codes.empty()) {
            EXPECT_EQ(got, c.codes);
        }
        EXPECT_EQ(FRM_GetRootFrame(), nullptr); // no browser
    }

    // An as-built parent without a serial number stays in its frame.
    FrmFrame *parent = frame("AS_BUILT_PRNT_FRM");
    // No value is ever put into this panel, so the serial number is empty in both calls below.
    FrmObject &pnl = object(parent, "BUILT_PNL", {{"SERIAL_NO", 20}, {"CHILD_ITEM", 38}}, {});
    opened_from(parent, list_frm, &list, " ", "AS_BUILT");
    MethCtx set{};
    set.frame = parent;
    set.target = &pnl;
    set.options = " ";
    // The record of the last close is shared by the tests. It is emptied first, so that a null
    // frame after the refused call really means that nothing was closed.
    GEN_LastClose() = GenLastClose{};
    EXPECT_EQ(BUILT_SaveLevel(&set, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1028-SERIAL-NOT-FOUND"});
    EXPECT_EQ(GEN_LastClose().frame, nullptr);
    // With this option the same panel, still without a serial number, is accepted and the frame
    // closes.
    set.options = "TRANSF";
    EXPECT_EQ(BUILT_SaveLevel(&set, 0), RC_OK);
    EXPECT_EQ(GEN_LastClose().frame, parent);
    // The parent is kept in the client data of the frame that opened this one, where it can still
    // be found after the close.
    DataObj *kept = SetGetAddressByName(list_frm->cld, "AS_BUILT_PRNT");
    EXPECT_NE(kept, nullptr);
}

// The designation of the browser class's current object goes into PARAM.
TEST_F(BrowserDb, TheLinkTitleNamesTheCurrentObject)
{
    FrmFrame *browser = frame("BROWSER");
    FrmFrame *links = frame("LINK_FRM");
    // The option naming the describing attribute belongs to the call that opened the frame; the
    // method's own options below hold nothing but a blank.
    opened_from(links, browser, nullptr, "DESCR_NAME=ITEM_NAME", "ITEM");
    MethCtx ctx{};
    ctx.frame = links;
    ctx.options = " ";
    // The class is known from the opening call, but no object of it is current yet, so there is
    // nothing to name.
    EXPECT_EQ(BROW_SetLnkTit(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3052-COMM-NO_CURR_OBJ_CLASS"});

    MDscEl *item = nullptr;
    (void)MDscAddEl(&item, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "B");
    (void)MDscAddEl(&item, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
    Entity *e = EntityCreate("ITEM", &item, 1);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(FRM_CurrObjSet(links, "ITEM", e), RC_OK);
    // The entity is released before the title is asked for, so the title has to come from what the
    // frame keeps as its current object.
    ObjFree(e, 1);
    EXPECT_EQ(BROW_SetLnkTit(&ctx, 0), RC_OK);
    EXPECT_TRUE(codes().empty());
    // The result is handed on in the client data of the link frame itself, not in the browser's.
    Entity *param = static_cast<Entity *>(SetGetAddressByName(links->cld, "PARAM"));
    ASSERT_NE(param, nullptr);
    const void *title = MDscFindValue(param->descr, "OBJ_DSGN", nullptr);
    ASSERT_NE(title, nullptr);
    // Just the item's name is looked for, so the rest of the designation may change without
    // breaking this test.
    EXPECT_NE(std::string(static_cast<const char *>(title)).find("Item B"), std::string::npos)
        << static_cast<const char *>(title);
}

} // namespace
