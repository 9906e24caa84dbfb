// tools/toolframe.cpp - the tool frame of a tool step.
#include "tools/toolframe.h"

#include <cstring>
#include <string>

#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_kit.h"
#include "gui/frm_run.h"
#include "meta/methods/meth_ctx.h"
#include "methods/gen_method_util.h"

FrmFrame *TOOL_LoadToolFrame(MethCtx *ctx, FrmFrame *calling, FrmObject *target)
{
    TraceScope trace("TOOL_LoadToolFrame");
    std::string name;
    if (gmth::option(ctx, "TOOL_FRAME", 2, name) != 1 || gmth::rtrim(name).empty())
        name = "DFLT_TOOL_FRAME";
    name = gmth::rtrim(name);
    for (FrmFrame *f = calling ? calling->first_child : nullptr; f; f = f->next_sibling)
        if (!f->closed && str_rtrimmed(f->FRM_ID) == name)
            return f;
    FrmFrame *frame = FRM_Frm_ReadDB(name.c_str(), ctx, 1, calling, target, nullptr, 1);
    if (!frame) {
        mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", "Tools", 1, name.c_str());
        return nullptr;
    }
    frame->modal = 0;
    // Without a window kit (a worker process) the frame is filled, not shown.
    const short show = frm_kit().frame_ld_set ? 1 : 0;
    short reply = 1;
    if (FRM_Frm_Processing(frame, &reply, show, 1) != 1)
        return nullptr;
    return frame;
}
