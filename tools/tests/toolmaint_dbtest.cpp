// toolmaint_dbtest.cpp - host registration, the system check, the format
// filter, the tool's procedures saved with its command, and freeing
// the tool frames of the whole tree.
#include "core/entity.h"
#include "core/osinfo.h"
#include "core/result.h"
#include "gui/frm_load.h"
#include "meta/methods/meth_subst.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_hostos.h"
#include "tools/tool_specmaint.h"
#include "tools/tests/toolrun_fixture.h"

namespace {

using namespace toolrun;
using ToolMaint = ToolRunDb;

std::string param(Set *cld, const char *name)
{
    DataObj *o = SetGetAddressByName(cld, "PARAM");
    if (o == nullptr || o->kind != OBJ_ENTITY)
        return "<none>";
    const void *v = MDscFindValue(static_cast<Entity *>(o)->descr, name, nullptr);
    return v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "<none>";
}

TEST_F(ToolMaint, HostRegistrationAddsEachRowOnce)
{
    ASSERT_EQ(TOOL_InsHostOS(nullptr, 0), RC_OK);
    const auto os = testrows::select_rows("SELECT OS_ID, OS_TYPE FROM OS ORDER BY OS_ID");
    const auto host = testrows::select_rows("SELECT NETNODE_KEY, OS_ID FROM NETNODE_OS");
    FBAS_OSDescription d{};
    ASSERT_EQ(FBAS_GetOS(&d), RC_OK);
    const std::string type = str_rtrimmed(d.platform);
    EXPECT_NE(std::find(os.begin(), os.end(), "Windows NT|Windows NT"), os.end());
    EXPECT_NE(std::find(os.begin(), os.end(), "UNIX AIX|UNIX AIX"), os.end());
    EXPECT_NE(std::find(os.begin(), os.end(), type + "|" + type), os.end());
    EXPECT_EQ(host, std::vector<std::string>{"HOSTA|" + str_rtrimmed(d.full)});
    // A second start adds nothing.
    MethCtx ctx{};
    EXPECT_EQ(TOOL_InsHostOS(&ctx, 1), RC_OK);
    EXPECT_EQ(testrows::select_rows("SELECT OS_ID, OS_TYPE FROM OS ORDER BY OS_ID"), os);
    EXPECT_EQ(testrows::select_rows("SELECT NETNODE_KEY, OS_ID FROM NETNODE_OS"), host);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ToolMaint, SystemCheckComparesTheGivenLevels)
{
    const struct {
        const char *options;
        Rc rc;
    } cases[] = {
        {"OSTYPE=UNIX_xx", RC_OK},
        {"OSTYPE=unix_xx ", RC_OK},
        {"OSTYPE=WindowsNT_xx", RC_FAILED},
        {"OSPLATF=UNIX_xx", RC_OK},
        {"OSTYPE=UNIX_xx,OSVER=WindowsNT_4_0", RC_FAILED},
        {"OSTYPE=", RC_FAILED},
        {"", RC_OK},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run("ChckOSPlatform", c.options), c.rc) << c.options;
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ToolMaint, TheFormatFilterHoldsEachFormatOnceInFirstSeenOrder)
{
    released(601, "D1", "a.txt", 7);
    released(602, "D2", "b.txt", 3);
    released(603, "D3", "c.txt", 7);
    ASSERT_EQ(run("ToolAddCond", "NOTOOL_FRAME"), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(param(cld_, "ADD_COND"), "FORMAT=7 OR FORMAT=3");
    EXPECT_EQ(param(cld_, "FORMAT"), "<none>");
    ASSERT_EQ(run("ToolAddCond", "NOTOOL_FRAME,SELECTED,EXCLUSIVE", row_ids({1, 2})), RC_OK);
    EXPECT_EQ(param(cld_, "ADD_COND"), "FORMAT=3");
    EXPECT_EQ(param(cld_, "FORMAT"), "3");
    // ToolExecute takes the filter away again.
    tool("ECHO");
    spec({"ECHO", 3, bin("vpdmecho") + " &DSET"});
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids({1})), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(param(cld_, "ADD_COND"), "<none>");
    // Nothing to look at.
    (void)FRM_Fro_ClearAll(list_, 0);
    EXPECT_EQ(run("ToolAddCond", "NOTOOL_FRAME"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0202-COMM-TAG_NOT_SELECTED"});
}

TEST_F(ToolMaint, TheToolKeepsItsProceduresWhenTheCommandIsRefused)
{
    tool("ECHO");
    spec({"ECHO", 3, "x"});
    // A details panel of a command that is not stored.
    FrmObject &o = frame_->objects[frame_->object_count++];
    std::snprintf(o.id, sizeof o.id, "%s", "SPEC_PNL");
    std::snprintf(o.base_class, sizeof o.base_class, "TOOL_FORMAT");
    o.kind = FRM_KIND_PANEL;
    o.frame = frame_;
    const char *names[] = {"TOOL_KEY", "FORMAT", "EXECUTABLE", "PRE_API_PROC", "POST_API_PROC"};
    o.fields = static_cast<FrmField *>(std::calloc(std::size(names), sizeof(FrmField)));
    for (const char *n : names) {
        FrmField &f = o.fields[o.field_count++];
        std::snprintf(f.id, sizeof f.id, "%s", n);
        std::snprintf(f.name, sizeof f.name, "%s", n);
        std::snprintf(f.cls, sizeof f.cls, "TOOL_FORMAT");
        f.data_type = std::string(n) == "FORMAT" ? DataType::Short : DataType::Str;
        f.data_length = std::string(n) == "FORMAT" ? 2 : 63;
        f.visibility = 2;
        f.owner = &o;
    }
    ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    MDscOwner d;
    const short format = 9;
    (void)MDscAddEl(d.out(), 1, "TOOL_KEY", KDT_STR_TYPE, 63, 0, "ECHO");
    (void)MDscAddEl(d.out(), 1, "FORMAT", KDT_SHORT_TYPE, 2, 0, &format);
    (void)MDscAddEl(d.out(), 1, "EXECUTABLE", KDT_STR_TYPE, 63, 0, "y");
    (void)MDscAddEl(d.out(), 1, "PRE_API_PROC", KDT_STR_TYPE, 63, 0, "B");
    (void)MDscAddEl(d.out(), 1, "POST_API_PROC", KDT_STR_TYPE, 63, 0, "A");
    ASSERT_EQ(FRM_Pnl_SetValueByMDsc(&o, d.d, 1, nullptr, 0), RC_OK);
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "TOOL_UpdSpec");
    ctx.frame = frame_;
    ctx.target = &o;
    ctx.cld = cld_;
    ctx.row_count = -1;
    ctx.position = -1;
    EXPECT_NE(TOOL_UpdSpec(&ctx, 0), RC_OK);
    codes();
    EXPECT_EQ(testrows::select_rows("SELECT PRE_API_PROC, POST_API_PROC FROM TOOL WHERE TOOL_KEY = 'ECHO'"),
              std::vector<std::string>{"|"});
    // The procedures alone follow the panel.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(METH_UpdPrePostProc(&ctx), RC_OK);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(testrows::select_rows("SELECT PRE_API_PROC, POST_API_PROC FROM TOOL WHERE TOOL_KEY = 'ECHO'"),
              std::vector<std::string>{"B|A"});
    EXPECT_EQ(run("TOOL_MUpdSpec", ""), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-6021-METH-ONLY_ONE_EL"});
}

TEST_F(ToolMaint, FreeingEverywhereClosesEveryDefaultToolFrame)
{
    auto frame = [](const char *id) {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        return f;
    };
    FrmFrame *root = frame("ROOT");
    FrmFrame *dialog = frame("DIALOG");
    FrmFrame *other = frame("OTHER");
    ASSERT_EQ(FRM_AddTree(root, 1, nullptr), RC_OK);
    ASSERT_EQ(FRM_AddTree(dialog, 1, root), RC_OK);
    ASSERT_EQ(FRM_AddTree(frame("DFLT_TOOL_FRAME"), 1, root), RC_OK);
    ASSERT_EQ(FRM_AddTree(frame("DFLT_TOOL_FRAME"), 1, dialog), RC_OK);
    ASSERT_EQ(FRM_AddTree(other, 1, dialog), RC_OK);
    MethCtx ctx{};
    ctx.frame = dialog;
    ctx.options = "EVERYWHERE,TOOL_FRAME=OTHER";
    ctx.cld = cld_;
    ctx.row_count = -1;
    EXPECT_EQ(TOOLFree(&ctx, 1), RC_OK) << testing::PrintToString(codes());
    FrmFrame *left = nullptr;
    short found = 0;
    FRM_TreeFindByName(root, &left, "DFLT_TOOL_FRAME", &found);
    EXPECT_NE(found, 1);
    EXPECT_EQ(dialog->first_child, other);
    EXPECT_EQ(root->first_child, dialog);
    FRM_Close(other);
    FRM_Close(dialog);
    FRM_Close(root);
    FRM_SetRootFrame(nullptr);
}

} // namespace

namespace {

using namespace toolrun;
using ToolFrames = ToolRunDb;

TEST_F(ToolFrames, OnlyTheRowsWhoseFormatTheToolSupportsAreListedByName)
{
    tool("ECHO");
    spec({"ECHO", 3, "x"});
    spec({"ECHO", 5, "y"});
    released(601, "D1", "c.txt", 3);
    released(602, "D2", "b.txt", 4);
    released(603, "D3", "a.txt", 5);
    // The target: a second list of the same layout.
    FrmObject &o = frame_->objects[frame_->object_count++];
    o = *list_;
    std::snprintf(o.id, sizeof o.id, "%s", "SUPPORTED");
    o.internal = nullptr;
    o.fields = static_cast<FrmField *>(std::calloc(static_cast<size_t>(list_->field_count), sizeof(FrmField)));
    for (short f = 0; f < list_->field_count; ++f) {
        o.fields[f] = list_->fields[f];
        o.fields[f].owner = &o;
    }
    ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "IntrsctToolFro");
    ctx.frame = frame_;
    ctx.target = &o;
    ctx.options = "TOOL_KEY=ECHO,FRM_OBJ= ";
    ctx.cld = cld_;
    ctx.row_count = -1;
    ctx.position = -1;
    // FRM_OBJ blank: the target itself is the tool frame's list, which is empty.
    EXPECT_EQ(METH_FindFunctionAddress("IntrsctToolFro")(&ctx, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(&o), 0);
    // The dataset list as the tool frame's list of the calling frame.
    std::strcpy(frame_->FRM_ID, "DFLT_TOOL_FRAME");
    FrmFrame *caller = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(caller->FRM_ID, "CALLER");
    caller->cld = SetCreate("CALLER");
    frame_->parent = caller;
    caller->first_child = frame_;
    ctx.frame = caller;
    ctx.options = "TOOL_KEY=ECHO,FRM_OBJ=TOOL_DSET_LBOX";
    EXPECT_EQ(METH_FindFunctionAddress("IntrsctToolFro")(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(FRM_Fro_GetElNum(&o), 2);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(&o, "DSET_NAME", 0))), "a.txt");
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(&o, "DSET_NAME", 1))), "c.txt");
    caller->first_child = nullptr;
    frame_->parent = nullptr;
    SetFree(caller->cld, 1);
    std::free(caller);
}

} // namespace

namespace {

using namespace toolrun;
using ToolTrack = ToolRunDb;

TEST_F(ToolTrack, TheFramesOpenedSinceTheStartFrameAreClosed)
{
    auto frame = [](const char *id) {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        return f;
    };
    FrmFrame *start = frame("START"), *middle = frame("MIDDLE"), *last = frame("LAST");
    ASSERT_EQ(FRM_AddTree(start, 1, nullptr), RC_OK);
    ASSERT_EQ(FRM_AddTree(middle, 1, start), RC_OK);
    ASSERT_EQ(FRM_AddTree(last, 1, middle), RC_OK);
    MethCtx ctx{};
    ctx.frame = start;
    ctx.cld = cld_;
    char *out = nullptr;
    ASSERT_EQ(ECOM_PrmSubstitution(&ctx, nullptr, nullptr, nullptr, nullptr, "&STRT_FRM", &out, 0), RC_OK);
    std::free(out);
    ctx.frame = last;
    EXPECT_EQ(TOOL_CloseFramesTrack(&ctx), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(start->first_child, nullptr);
    // The track is gone: a second close does nothing.
    EXPECT_EQ(TOOL_CloseFramesTrack(&ctx), RC_OK);

    // A start frame that is no longer open is reported and nothing closes.
    FrmFrame *child = frame("CHILD");
    ASSERT_EQ(FRM_AddTree(child, 1, start), RC_OK);
    FrmFrame *gone = frame("GONE");
    ctx.frame = gone;
    ASSERT_EQ(ECOM_PrmSubstitution(&ctx, nullptr, nullptr, nullptr, nullptr, "&STRT_FRM", &out, 0), RC_OK);
    std::free(out);
    ctx.frame = child;
    EXPECT_EQ(TOOL_CloseFramesTrack(&ctx), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
    EXPECT_EQ(start->first_child, child);
    std::free(gone);
    FRM_Close(child);
    FRM_Close(start);
    FRM_SetRootFrame(nullptr);
}

} // namespace
