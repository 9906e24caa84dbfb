// kit_tree_guitest.cpp - the tree browser over a small parts structure given
// by a node loader: load depth, drilling, finding, updating, dropping, and a
// structure that contains itself.
#include "core/result.h"
#include "gui/kit/kit_tree.h"
#include "platform/kit/tests/kit_app.h"

#include "gui/kit/tests/kit_frames.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the kind tag before the cast and gives null for a null pointer or another kind of object,
// so the caller needs one test only.
Entity *entity_cast(DataObj *obj)
{
    return obj != nullptr && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

// Parent part -> its children.
std::map<std::string, std::vector<std::string>> &structure()
{
    // Shared by the loader and all tests of this file. Tests change it, so each one sets it anew
    // before drawing.
    static std::map<std::string, std::vector<std::string>> s;
    return s;
}
// Counts the calls of load_children, so that a test can check how often the browser asked.
int g_loader_calls = 0;

[[nodiscard]] Rc load_children(FrmObject *object, MDscEl *values, char *text, short *lines, char *link, char *icon,
                               short last_level, Array **children)
{
    // Counted before the early return, so a node on the last level is counted as well.
    ++g_loader_calls;
    (void)GUI_Brow_GetNodeText(object, values, text, lines, link, icon);
    *children = nullptr;
    // On the last level only the node's own text is wanted; the children stay null.
    if (last_level)
        return RC_OK;
    // Copied out because the part is the key looked up below. The values must contain PART, as a
    // null pointer could not become a string.
    const std::string part = static_cast<const char *>(MDscFindValue(values, "PART", nullptr));
    const char *names[] = {"PART", "QTY"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
    short lengths[] = {10, 2};
    MDscEl *row = nullptr;
    void *block = nullptr;
    (void)MDscCreate(&row, 0, 1, &block, 2, names, types, lengths);
    Array *out = nullptr;
    (void)ArrayCreateAdv(&out, row, 0, 0, nullptr, 0, 0);
    short qty = 1;
    // Asking for a part without an entry adds an empty one, so a leaf gives an array with no rows
    // and not a null pointer. The same row is filled again for each child, which works because the
    // array holds the values, not the row.
    for (const std::string &child : structure()[part]) {
        (void)MDscSetValueN(row, 0, 0, child.c_str());
        (void)MDscSetValueN(row, 1, 0, &qty);
        (void)ArrayAddRow(out, row, 0);
        // Children are numbered from 1 by position, so ENGINE has quantity 2 under CAR.
        ++qty;
    }
    // Only the pattern row is released here; the array goes to the caller through children.
    MDscFree(row, 1);
    *children = out;
    return RC_OK;
}

// Builds by hand a frame with one browser object and the fields PART and QTY, with the part CAR as
// the root of the tree. The browser itself is set up and drawn by each test.
class TreeBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        g_loader_calls = 0;
        // Undoes what an earlier test added, such as the cycle. The tree is CAR with BODY and
        // ENGINE, ENGINE with PISTON and VALVE, and PISTON with RING.
        structure() = {{"CAR", {"BODY", "ENGINE"}}, {"ENGINE", {"PISTON", "VALVE"}}, {"PISTON", {"RING"}}};
        window_ = new QWidget;
        window_->resize(600, 400);
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "TREE_TEST");
        frame_->window = window_;
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, "BROWSER");
        o.kind = FRM_KIND_BROWSER_2;
        o.frame = frame_;
        o.x_size = 580;
        o.y_size = 380;
        // Room for exactly two fields; add_field does not check the limit, so a third call needs a
        // larger allocation.
        o.fields = static_cast<FrmField *>(std::calloc(2, sizeof(FrmField)));
        // The visibility decides where a value appears: PART with 2 goes into the node text, QTY
        // with 1 does not.
        add_field(o, "PART", KDT_STR_TYPE, 10, 2, "ITEM");
        add_field(o, "QTY", KDT_SHORT_TYPE, 2, 1, "PS");
        // Creates the entity whose description holds the root node's values, so the root part can
        // only be set after this call.
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, &o));
        (void)MDscSetValue(frm_entity_of(&o)->descr, "PART", 0, "CAR");
    }
    void TearDown() override
    {
        // Deleting the window also deletes the browser widget inside it. Both pointers are cleared
        // before the frame is freed, so that neither is used again.
        delete window_;
        frame_->window = nullptr;
        frame_->objects[0].widget = nullptr;
        (void)FRM_Free(0, frame_, 1);
    }
    static void add_field(FrmObject &o, const char *id, short type, short length, int32_t visibility, const char *cls)
    {
        FrmField &f = o.fields[o.field_count++];
        std::strcpy(f.id, id);
        std::strcpy(f.name, id);
        std::strcpy(f.cls, cls);
        f.data_type = data_type_of(type);
        f.data_length = length;
        f.vis_length = length;
        f.visibility = visibility;
        f.owner = &o;
    }
    FrmObject *browser() { return &frame_->objects[0]; }
    // The node texts from top to bottom; nodes hidden by drilling are not among them.
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (int i = 0; i < GUI_Brow_NodeCount(browser()); ++i)
            out.emplace_back(GUI_Brow_NodeText(browser(), i));
        return out;
    }
    // A description with PART alone, used to search for a node or to give it new values. The
    // caller frees it with MDscFree.
    MDscEl *part(const char *name)
    {
        const char *names[] = {"PART"};
        short types[] = {KDT_STR_TYPE};
        short lengths[] = {10};
        MDscEl *d = nullptr;
        void *block = nullptr;
        (void)MDscCreate(&d, 0, 1, &block, 1, names, types, lengths);
        (void)MDscSetValueN(d, 0, 0, name);
        return d;
    }
    QWidget *window_ = nullptr;
    FrmFrame *frame_ = nullptr;
};

TEST_F(TreeBrowser, LoadsToTheDepthAndDrillsOnDemand)
{
    ASSERT_EQ(RC_OK, GUI_Brow_BeforeInitSet(frame_, browser()));
    ASSERT_EQ(RC_OK, GUI_Brow_AfterInitSet(frame_, browser()));
    window_->show();
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame_, browser(), 2, load_children));
    // Level count 2: the root and its children; the children are not asked for theirs.
    EXPECT_EQ((std::vector<std::string>{"CAR", "BODY", "ENGINE"}), texts());
    // The link text comes from the link class's fields.
    MDscEl *engine = part("ENGINE");
    // Finding a node also selects it, and the drill that follows works on the selected node.
    ASSERT_EQ(RC_OK, GUI_Brow_FindNode(browser(), nullptr, engine));
    ASSERT_EQ(RC_OK, GUI_Brow_DrilSubtree(browser()));
    EXPECT_EQ((std::vector<std::string>{"CAR", "BODY", "ENGINE", "PISTON", "VALVE"}), texts());
    ASSERT_EQ(RC_OK, GUI_Brow_DrilSubtree(browser())); // the second drill hides them again
    EXPECT_EQ(3, GUI_Brow_NodeCount(browser()));
    // Level count 1: the root alone, its loader asked for no children.
    g_loader_calls = 0;
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame_, browser(), 1, load_children));
    EXPECT_EQ((std::vector<std::string>{"CAR"}), texts());
    // Even with no children wanted the loader is called once, for the text of the root.
    EXPECT_EQ(1, g_loader_calls);
    // Without a limit the whole structure loads.
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame_, browser(), 0, load_children));
    // Depth first: RING comes directly below PISTON, before PISTON's sibling VALVE.
    EXPECT_EQ((std::vector<std::string>{"CAR", "BODY", "ENGINE", "PISTON", "RING", "VALVE"}), texts());
    kit_test_screenshot(window_, "tree_browser");

    // The selected node, its parent, and the list up to the root.
    ASSERT_EQ(RC_OK, GUI_Brow_FindNode(browser(), nullptr, engine));
    MDscEl *values = nullptr;
    ASSERT_EQ(RC_OK, GUI_Brow_GetParentSlctNode(browser(), &values));
    EXPECT_STREQ("CAR", static_cast<const char *>(MDscFindValue(values, "PART", nullptr)));
    // The parent's values were handed over to the test, which has to free them, as it does with
    // the chain below.
    MDscFree(values, 1);
    Array *chain = nullptr;
    MDscEl *ring = part("RING");
    ASSERT_EQ(RC_OK, GUI_Brow_FindNode(browser(), nullptr, ring));
    MDscFree(ring, 1);
    ASSERT_EQ(RC_OK, GUI_Brow_ParentList(browser(), &chain));
    // RING, PISTON, ENGINE and CAR: the list includes both the selected node and the root.
    EXPECT_EQ(4, chain->row_count);
    ArrayFree(chain, 1);
    MDscEl *missing = part("WHEEL");
    EXPECT_EQ(RC_NOT_FOUND, GUI_Brow_FindNode(browser(), nullptr, missing));
    MDscFree(missing, 1);
    MDscFree(engine, 1);
}

TEST_F(TreeBrowser, ADataCycleStopsAtTheRepeatedNodeWithAMessage)
{
    // Set before drawing, because the loader reads the structure while the tree is built.
    structure()["RING"] = {"ENGINE"}; // the ring "contains" the engine again
    ASSERT_EQ(RC_OK, GUI_Brow_BeforeInitSet(frame_, browser()));
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame_, browser(), 0, load_children));
    // The repeated ENGINE is still shown once, below RING, but gets no children; loading then goes
    // on with VALVE.
    EXPECT_EQ((std::vector<std::string>{"CAR", "BODY", "ENGINE", "PISTON", "RING", "ENGINE", "VALVE"}), texts());
    EXPECT_EQ((std::vector<std::string>{"E-0525-GUI-BROW_NODE_CYCLE"}), reported_codes());
    // The tree has seven nodes, so a small bound is enough to show that the loading did not run
    // round the ring.
    EXPECT_LT(g_loader_calls, 10);
}

TEST_F(TreeBrowser, UpdateFindValueDeleteAndDrop)
{
    ASSERT_EQ(RC_OK, GUI_Brow_BeforeInitSet(frame_, browser()));
    structure()["BODY"] = {"RING"};
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame_, browser(), 0, load_children));
    // RING appears twice: under BODY and under PISTON.
    Array *rings = nullptr;
    MDscEl *ring = part("RING");
    ASSERT_EQ(RC_OK, GUI_Brow_FindValue(&rings, browser(), ring));
    // The search collects every match, whereas GUI_Brow_FindNode stops at one.
    EXPECT_EQ(2, rings->row_count);
    ArrayFree(rings, 1);
    // Values naming an element the nodes lack.
    MDscEl *other = nullptr;
    {
        const char *names[] = {"COLOUR"};
        short types[] = {KDT_STR_TYPE};
        short lengths[] = {5};
        void *block = nullptr;
        (void)MDscCreate(&other, 0, 1, &block, 1, names, types, lengths);
    }
    // An element the nodes do not have is a failure, unlike a value that merely does not occur,
    // which gives RC_NOT_FOUND.
    EXPECT_EQ(RC_FAILED, GUI_Brow_FindNode(browser(), nullptr, other));
    MDscFree(other, 1);

    ASSERT_EQ(RC_OK, GUI_Brow_FindNode(browser(), nullptr, ring));
    MDscEl *renamed = part("RING2");
    ASSERT_EQ(RC_OK, GUI_Brow_UpdSelectedNode(browser(), renamed));
    // The search had taken the first RING from the top, the one under BODY, which is at index 2
    // after CAR and BODY.
    EXPECT_EQ("RING2", texts()[2]);
    MDscFree(renamed, 1);
    ASSERT_EQ(RC_OK, GUI_Brow_DelNode(browser()));
    // The deletion leaves no node selected, so both this check and the request for the selected
    // node fail.
    EXPECT_EQ(RC_FAILED, GUI_Brow_CheckSelectedNode(browser()));
    MDscEl *none = nullptr;
    EXPECT_EQ(RC_FAILED, GUI_Brow_GetSelectedNode(browser(), &none));
    // Two calls failed but only one message was reported, so one of them fails silently.
    EXPECT_EQ((std::vector<std::string>{"E-0520-GUI-BROW_SELECT_NODE"}), reported_codes());

    // A drop on another node stores both in the client data; on itself nothing.
    EXPECT_EQ(RC_OK, GUI_Brow_DragDrop(browser(), 2, 2));
    // The client data may not exist yet when nothing was ever stored, hence the null test before
    // the lookup.
    EXPECT_EQ(nullptr, frame_->cld != nullptr ? SetGetAddressByName(frame_->cld, "DRAG") : nullptr);
    // RING2 is gone, so index 3 is PISTON and index 0 is CAR: the first index is the dragged node,
    // the second the target.
    ASSERT_EQ(RC_OK, GUI_Brow_DragDrop(browser(), 3, 0));
    auto *dragged = entity_cast(SetGetAddressByName(frame_->cld, "DRAG"));
    auto *target = entity_cast(SetGetAddressByName(frame_->cld, "DROP"));
    ASSERT_NE(nullptr, dragged);
    ASSERT_NE(nullptr, target);
    EXPECT_STREQ("CAR", static_cast<const char *>(MDscFindValue(target->descr, "PART", nullptr)));
    EXPECT_EQ(nullptr, MDscFindValue(dragged->descr, "ZZ_UPDATE_ROW", nullptr));
    MDscFree(ring, 1);
}

TEST_F(TreeBrowser, NodeTextStopsGrowingButCountsEveryLine)
{
    FrmObject *o = browser();
    // Raised from 1 to 2 so that QTY joins PART in the node text, one line for each field.
    o->fields[1].visibility = 2;
    char text[200], link[200], icon[48];
    short lines = 0;
    Entity *e = frm_entity_of(o);
    const short qty = 7;
    (void)MDscSetValue(e->descr, "QTY", 0, &qty);
    ASSERT_EQ(RC_OK, GUI_Brow_GetNodeText(o, e->descr, text, &lines, link, icon));
    EXPECT_STREQ("CAR\n7", text);
    EXPECT_EQ(2, lines);
    // The icon name is "prlicon." followed by the class of the PART field.
    EXPECT_STREQ("prlicon.ITEM", icon);
    // A browser object without node fields: set-up gives 3 and keeps the widget.
    o->fields[0].visibility = 0;
    o->fields[1].visibility = 0;
    EXPECT_EQ(RC_FAILED, GUI_Brow_BeforeInitSet(frame_, o));
    EXPECT_NE(nullptr, GUI_Brow_Widget(o));
}

// A browser frame object of a window built from the frame records: the
// browser of the resource window "browser" becomes ours and loads its tree.
TEST(TreeWindow, TheBrowserOfAResourceWindowLoadsItsTree)
{
    // This test has no fixture, so it does the settings, messages and tree data itself.
    settings_init();
    (void)mess_init(std::getenv("VPDM_DIR"));
    // Created before the frame and alive to the end, as it is needed to settle the windows after
    // the frame is terminated.
    KitDriver ui;
    structure() = {{"CAR", {"BODY", "ENGINE"}}};
    kittest::FieldDef part{"PART", 4, "Part", KDT_STR_TYPE, 10};
    kittest::ObjectDef object{"BROWSER", 9, {part}, 0, 0, 640, 480, 1, "browser.WIN_1:BROWSER.GEN_PNL_4:BROWS_PANEL"};
    kittest::FrameDef def{"TREE_WINDOW", {object}, 0, "Structure", 1, "browser.WIN_1:BROWSER"};
    FrmFrame *frame = kittest::make_frame(def);
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0)) << ::testing::PrintToString(reported_codes());
    // The object is looked up by its id only after the frame was processed, when the browser of
    // the resource window has been replaced.
    FrmObject *o = FRM_GetObjByID("BROWSER", frame);
    ASSERT_NE(nullptr, GUI_Brow_Widget(o));
    (void)MDscSetValue(frm_entity_of(o)->descr, "PART", 0, "CAR");
    ASSERT_EQ(RC_OK, GUI_Brow_Draw(frame, o, 0, load_children));
    EXPECT_EQ(3, GUI_Brow_NodeCount(o));
    // Index 2 is the last of the three nodes CAR, BODY and ENGINE.
    EXPECT_STREQ("ENGINE", GUI_Brow_NodeText(o, 2));
    kit_test_screenshot(static_cast<QWidget *>(frame->window), "tree_browser_window");
    (void)FRM_Frm_WinTerminate(frame);
    // The frame leaves the list of open frames only once pending events have run, so the root is
    // checked after this.
    ui.settle();
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
}

} // namespace
