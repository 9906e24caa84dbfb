// tools/tool_frame_meth.cpp - the tool frame methods (see tool_frame_meth.h).
#include "tools/tool_frame_meth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/entity.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesig.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_kit.h"
#include "meta/frmkinds.h"
#include "meta/methods/meth_ctx.h"
#include "meta/objects/dsetareas.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"

namespace {

// Lets the window kit (when there is one) forget the frame's resources.
void detach(FrmFrame *frame)
{
    if (frm_kit().frm_detach_res != nullptr)
        frm_kit().frm_detach_res(frame);
}

// The invocation context comes first; the caller context serves when the former is missing or has
// no frame. Null in gives null out, so calls can be chained for LEVEL 2 without a check in
// between.
FrmFrame *opener(FrmFrame *frame)
{
    if (frame == nullptr)
        return nullptr;
    if (frame->invocation_ctx != nullptr && frame->invocation_ctx->frame != nullptr)
        return frame->invocation_ctx->frame;
    return frame->caller_ctx != nullptr ? frame->caller_ctx->frame : nullptr;
}

// The tool frame object of the context's LEVEL.
[[nodiscard]] Rc level_fro(MethCtx *ctx, FrmObject **out)
{
    // The copy changes the calling frame and keeps the target. So with FRM_OBJ the tool frame is
    // looked for among the children of the LEVEL frame, while without it the result is the
    // method's own target at whatever level.
    MethCtx base{};
    if (tool_level_ctx(ctx, base) != RC_OK)
        return RC_FAILED;
    short whole = 0;
    return TOOL_GetToolFro(&base, out, &whole);
}

// Goes by the entity that TOOL_LoadToolFrame adds, not by the frame id, because the option
// TOOL_FRAME can give a tool frame another id than the default.
bool is_tool_frame(FrmFrame *f)
{
    return f != nullptr && f->cld != nullptr && SetGetAddressByName(f->cld, "TOOL_FRAME") != nullptr;
}

} // namespace

Rc tool_level_ctx(MethCtx *ctx, MethCtx &out)
{
    if (ctx == nullptr)
        return RC_FAILED;
    std::string level;
    if (tool_option(ctx, "LEVEL", ToolOpt::Both, level) == RC_FAILED)
        return RC_FAILED;
    level = tool_squeeze(level);
    // A member-by-member copy: row ids, client data and target stay shared with ctx, and the frame
    // is the one member that is changed. What a method adds to the client data through the copy is
    // therefore seen in the original.
    out = *ctx;
    FrmFrame *base = ctx->frame;
    if (level == "1" || level == "2") {
        base = opener(base);
        if (level == "2")
            base = opener(base);
    }
    // The chain of openers ended too early, for example LEVEL 2 from a frame whose opener was
    // itself opened by none.
    if (base == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Tools");
    out.frame = base;
    return RC_OK;
}

Rc TOOL_CloseFramesTrack(MethCtx *ctx)
{
    TraceScope trace("TOOL_CloseFramesTrack");
    DataObj *track = FRM_CurrObjGet(nullptr, "STRT_FRM", 0);
    if (track == nullptr)
        return RC_OK;
    // Anything but an entity with a descriptor leaves the id empty and ends in the program error
    // below, with the track left in place.
    const void *value = track->kind == OBJ_ENTITY && static_cast<Entity *>(track)->descr != nullptr
        ? MDscFindValue(static_cast<Entity *>(track)->descr, "STRT_FRM", nullptr)
        : nullptr;
    const std::string id = value != nullptr ? str_rtrimmed(static_cast<const char *>(value)) : "";
    if (id.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Tools");
    // The id has been copied by now, so the value inside the track is no longer needed. Freeing it
    // here uses the track up: whatever happens below, a second call finds none and returns RC_OK.
    FRM_CurrObjFree(nullptr, "STRT_FRM");
    // The track names its start frame by address; it is used only once it is
    // found among the open frames.
    char *end = nullptr;
    const unsigned long long address = std::strtoull(id.c_str(), &end, 16);
    // Zero comes from a zero address and also from text that does not start as a hexadecimal
    // number; in both cases nothing is closed.
    if (address == 0)
        return RC_OK;
    FrmFrame *start = nullptr;
    FrmFrame *root = FRM_GetRootFrame();
    for (FrmFrame *f = ctx != nullptr ? ctx->frame : nullptr; f != nullptr && start == nullptr; f = f->parent) {
        char text[32] = {};
        FRM_ConvFrmToObjID(f, text);
        // Compared as numbers rather than as texts, so upper or lower case and leading zeros in
        // the stored id make no difference.
        if (std::strtoull(text, nullptr, 16) == address)
            start = f;
    }
    short found = 0;
    if (start == nullptr && root != nullptr) {
        // Not on the caller's chain: it must at least still be open.
        FrmFrame *probe = reinterpret_cast<FrmFrame *>(static_cast<uintptr_t>(address));
        FRM_TreeContains(root, probe, &found);
        if (found != 1)
            return mess_report("S-0249-COMM-PROGRAM_ERROR", "Tools");
        return RC_OK; // not on the chain above the calling frame: nothing closes
    }
    // Reached with start still null only when there is no root frame, as the branch above returns
    // in every other case.
    if (start == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Tools");
    if (ctx == nullptr || start == ctx->frame)
        return RC_OK;
    // Closes from the calling frame upwards and stops below the start frame, which stays open.
    // With A as start, B its child and C the calling frame below B, C goes first and then B. The
    // parent is read before the close, since the frame may be gone afterwards.
    for (FrmFrame *f = ctx->frame; f != nullptr && f != start;) {
        FrmFrame *up = f->parent;
        frm_close_window(f, 1); // a frame that will not close stays; the rest still close
        f = up;
    }
    return RC_OK;
}

void tool_close_frames_track(MethCtx *ctx)
{
    (void)TOOL_CloseFramesTrack(ctx);
}

Rc ToolLoadFrame(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("ToolLoadFrame");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    DataObj *cndt = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "CNDT") : nullptr;
    const bool conditions = cndt != nullptr && cndt->kind == OBJ_ARRAY && static_cast<Array *>(cndt)->row_count > 0;
    MethCtx copy = *ctx;
    // With conditions set and a call for group 0, the tool frame sees just the current row. At
    // position 3 the copy points to the fourth row id, with a count of 1 and position 0. A
    // negative position is taken as the first row. The caller's own context keeps its full range.
    if (conditions && group == 0 && ctx->row_ids != nullptr && ctx->row_count > 0) {
        copy.row_ids = ctx->row_ids + (ctx->position > 0 ? ctx->position : 0);
        copy.row_count = 1;
        copy.position = 0;
    }
    return TOOL_LoadToolFrame(&copy, ctx->frame, ctx->target) != nullptr ? RC_OK : RC_FAILED;
}

Rc ToolGetFroElNum(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ToolGetFroElNum");
    FrmObject *o = nullptr;
    if (level_fro(ctx, &o) != RC_OK || ctx->cld == nullptr)
        return RC_FAILED;
    int32_t count = FRM_Fro_GetElNum(o);
    SetDelElByName(ctx->cld, "EL_NUM"); // an earlier count goes; absent is fine
    MDscEl *d = nullptr;
    // Ownership moves up step by step: the descriptor belongs to the entity once that is made, and
    // the entity to the client data once it is added. Each failure branch therefore frees only the
    // outermost piece still held here.
    if (MDscAddEl(&d, 1, "EL_NUM", KDT_LONG_TYPE, 4, 0, &count) != RC_OK)
        return RC_FAILED;
    Entity *e = EntityCreate("EL_NUM", &d, 1);
    if (e == nullptr) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    if (SetAddEl(ctx->cld, e, 1) != RC_OK) {
        EntityFree(e, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

// With FRM_OBJ given, the tool frame may first be opened and run just to reach the object; without
// it the context's target is cleared.
Rc TOOL_ClearObj(MethCtx *ctx, uint16_t)
{
    FrmObject *o = nullptr;
    if (level_fro(ctx, &o) != RC_OK)
        return RC_FAILED;
    return FRM_Fro_ClearAll(o, 1);
}

Rc ToolSelectAll(MethCtx *ctx, uint16_t)
{
    FrmObject *o = nullptr;
    if (level_fro(ctx, &o) != RC_OK)
        return RC_FAILED;
    return FRM_Fro_SelectAll(o, 1);
}

// Writes the designation of the object from which the frame was opened into a field of the target
// panel. The object is the first row id of the invocation context, looked up in that context's
// list.
Rc TOOL_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOL_InitTitle");
    if (ctx == nullptr || ctx->frame == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    std::string field;
    if (tool_option(ctx, "DSGN_FLD", ToolOpt::Both, field) == RC_FAILED)
        return RC_FAILED;
    field = tool_squeeze(field);
    if (field.empty())
        field = "DSGN_FLD";
    // The title needs the context that opened this frame, not the one of this call, because the
    // list and the chosen row live there.
    MethCtx *opened = ctx->frame->invocation_ctx;
    if (opened == nullptr || opened->target == nullptr || opened->row_ids == nullptr || opened->row_count < 1)
        return RC_FAILED;
    FrmObject *list = opened->target;
    int32_t row = -1;
    // A row id is not a position, so the list is searched for it. The first match ends the loop,
    // and a row whose id cannot be read is skipped. The row may be missing if the list has changed
    // since the frame was opened.
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list) && row < 0; ++r) {
        int32_t id = 0;
        if (FRM_GetRowID(list, r, &id) == RC_OK && id == opened->row_ids[0])
            row = r;
    }
    if (row < 0)
        return mess_report("E-0233-COMM-NO_CURR_ROW", "Tools");
    if (Array *a = frm_array_of(list); a != nullptr)
        array_go_to_row(a, row); // row lies in the list
    MDscOwner values;
    void *block = nullptr;
    if (FRM_MDscCopyClFromRow(values.out(), 0, &block, list, list->base_class, 0, row) != RC_OK)
        return RC_FAILED;
    char *made = nullptr;
    if (ETRN_ObjectDesignation(str_rtrimmed(list->base_class).c_str(), nullptr, nullptr, values.d, 0, &made) != RC_OK)
        return RC_FAILED;
    // Holds 80 characters and the terminator; a longer designation is cut. A null result gives an
    // empty title.
    char text[81] = {};
    std::snprintf(text, sizeof text, "%s", made != nullptr ? made : "");
    std::free(made);
    // Checked apart from the setting below so that a wrong DSGN_FLD option is reported with the
    // field's name.
    if (FRM_GetFldByID(field.c_str(), ctx->target) == nullptr)
        return mess_report("E-0132-COMM-FIELD_NOT_DEFINED", "Tools", 1, field.c_str());
    return FRM_Pnl_SetValueByID(field.c_str(), ctx->target, text, 1);
}

Rc TOOLPrepAreas(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOLPrepAreas");
    std::string areas_id, act;
    if (tool_option(ctx, "FRM_OBJ", ToolOpt::Both, areas_id) == RC_FAILED ||
        tool_option(ctx, "ACT_OBJ", ToolOpt::Both, act) == RC_FAILED)
        return RC_FAILED;
    areas_id = str_uppered(tool_squeeze(areas_id));
    act = str_uppered(tool_squeeze(act));
    if (areas_id.empty())
        areas_id = "TOOL_AREA_NND_LBOX";
    FrmObject *found = nullptr;
    // FRM_OBJ does two jobs here. level_fro uses it to find the tool frame, and its value is also
    // the id of the areas list. When it is blank, level_fro gives the target, and the default list
    // is looked for in the target's own frame.
    if (level_fro(ctx, &found) != RC_OK || found->frame == nullptr)
        return RC_FAILED;
    FrmObject *areas = FRM_GetObjByID(areas_id.c_str(), found->frame);
    FrmObject *dsets = act.empty() ? ctx->target : FRM_GetObjByID(act.c_str(), found->frame);
    if (areas == nullptr || dsets == nullptr)
        return RC_FAILED;
    return DCOM_PrepareDsetAreas(areas, dsets, 2);
}

// Closes either the tool frames directly below the calling frame or, with EVERYWHERE, the default
// ones in the whole tree. In both cases the conditions and the frames track go as well.
Rc TOOLFree(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOLFree");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string name;
    const Rc named = tool_option(ctx, "TOOL_FRAME", ToolOpt::Both, name);
    if (named == RC_FAILED)
        return RC_FAILED;
    // Brought to upper case and 32 characters, as TOOL_LoadToolFrame does, so the same option text
    // finds the frame it opened.
    name = str_uppered(str_rtrimmed(name.c_str())).substr(0, 32);
    short everywhere = 0;
    // Presence alone counts, so EVERYWHERE with the value 0 switches it on too. PARAM is not
    // consulted for it.
    if (tool_flag(ctx, "EVERYWHERE", ToolOpt::Own, &everywhere) == RC_FAILED)
        return RC_FAILED;
    Rc rc = RC_OK;
    // This branch searches for the default id from the root and does not use the TOOL_FRAME
    // option.
    if (everywhere == 1) {
        FrmFrame *last = nullptr;
        for (;;) {
            FrmFrame *found = nullptr;
            short result = 0;
            FRM_TreeFindByName(FRM_GetRootFrame(), &found, "DFLT_TOOL_FRAME", &result);
            if (result != 1 || found == nullptr)
                break;
            if (found == last) {
                // It did not leave the tree: stop rather than try for ever.
                rc = mess_report("S-0249-COMM-PROGRAM_ERROR", "TOOLFree");
                break;
            }
            last = found;
            // A frame without a window is freed at once (the result then says
            // 3); one with a window goes when the window ends.
            frm_close_window(found, 1);
        }
    } else if (ctx->frame != nullptr) {
        for (FrmFrame *child = ctx->frame->first_child; child != nullptr;) {
            // The sibling is read before the close, which may take the child out of the list. With
            // a blank name every marked child is closed; unmarked children stay even when their id
            // matches.
            FrmFrame *next = child->next_sibling;
            if (is_tool_frame(child) && (name.empty() || str_rtrimmed(child->FRM_ID) == name)) {
                detach(child);
                FRM_Close(child);
            }
            child = next;
        }
    }
    // Otherwise a later ToolLoadFrame with this client data would still narrow its rows to the
    // current one.
    if (ctx->cld != nullptr)
        SetDelElByName(ctx->cld, "CNDT"); // absent is fine
    // Runs even when the loop above gave up; the earlier error is then the one returned.
    const Rc track = TOOL_CloseFramesTrack(ctx);
    return rc == RC_OK ? track : rc;
}
