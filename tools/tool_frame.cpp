// tools/tool_frame.cpp - the tool frame kept open beside a frame (see tool_frame.h).
#include "tools/tool_frame.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "core/mess.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_run.h"
#include "methods/common/gen_util.h"
#include "methods/from_tools.h"
#include "vault/from_tools.h"

// Keeps at most one open child frame per id in use under a given frame, and resolves the frame
// object that the tool methods work on. TOOL_GetToolFro goes through TOOL_LoadToolFrame when
// FRM_OBJ has a value, so asking for an object by id can open and run a whole frame. Without
// FRM_OBJ the context's target is the answer and no frame is looked up or opened.
FrmFrame *TOOL_LoadToolFrame(MethCtx *ctx, FrmFrame *frame, FrmObject *fro)
{
    TraceScope trace("TOOL_LoadToolFrame");
    if (ctx == nullptr || frame == nullptr)
        return nullptr;
    std::string id = str_uppered(gen::option_value(ctx, "TOOL_FRAME", 2));
    if (id.empty())
        id = "DFLT_TOOL_FRAME";
    id = id.substr(0, 32);
    // A child already open is returned as it stands, without being run again. One marked closed
    // may still be linked here and is passed over, so a new frame is opened in its place.
    for (FrmFrame *child = frame->first_child; child != nullptr; child = child->next_sibling)
        if (child->closed == 0 && str_rtrimmed(child->FRM_ID) == id)
            return child;
    FrmFrame *tool = FRM_Frm_ReadDB(id.c_str(), ctx, 1, frame, fro, nullptr, 1);
    if (tool == nullptr) {
        mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", "Tools", 1, id.c_str());
        return nullptr;
    }
    tool->modal = 0;
    // This entity is the mark by which TOOLFree later recognises a tool frame, whatever its id.
    // The set takes the entity over on success; after a failed add it is still owned here and must
    // be freed.
    if (tool->cld != nullptr && SetGetAddressByName(tool->cld, "TOOL_FRAME") == nullptr) {
        MDsc none = nullptr;
        if (Entity *e = EntityCreate("TOOL_FRAME", &none, 1); e != nullptr && SetAddEl(tool->cld, e, 1) != RC_OK)
            EntityFree(e, 1);
    }
    // Without a window kit (a worker process) the frame is filled, not shown.
    const short show = frm_kit().frame_ld_set != nullptr ? 1 : 0;
    short reply = 1;
    if (FRM_Frm_Processing(tool, &reply, show, 1) != RC_OK)
        return nullptr;
    return tool;
}

Rc TOOL_GetToolFro(MethCtx *ctx, FrmObject **out, short *whole)
{
    TraceScope trace("TOOL_GetToolFro");
    if (ctx == nullptr || out == nullptr)
        return RC_FAILED;
    *out = nullptr;
    const std::string id = gen::option_value(ctx, "FRM_OBJ", 2);
    if (id.empty()) {
        // Written in this branch alone, so a caller that passes whole must set it to 0 beforehand.
        if (whole != nullptr)
            *whole = 1;
        *out = ctx->target;
        return *out != nullptr ? RC_OK : RC_FAILED;
    }
    FrmFrame *tool = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
    if (tool == nullptr)
        return RC_FAILED;
    FrmLookupQuiet quiet;
    *out = FRM_GetObjByID(id.substr(0, 32).c_str(), tool);
    return *out != nullptr ? RC_OK : RC_FAILED;
}
