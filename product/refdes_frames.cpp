// product/refdes_frames.cpp - opening the designator and find frames.
#include "product/refdes_frames.h"

#include <string>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/methods/meth_ctx.h"
#include "meta/objects/classadm.h"
#include "product/refdes.h"
#include "product/tree_query.h"

namespace {

constexpr const char *kArea = "REFERENCE DESIGNATION";

// A required option of the context (its text, then PARAM); an absent one is
// reported. 1 or 3.
[[nodiscard]] Rc required(const MethCtx *ctx, const char *method, const char *name, std::string &out,
                          const char *area = kArea)
{
    if (ctx != nullptr && tree_option(ctx, name, out) == RC_OK) {
        str_rtrim(out);
        return RC_OK;
    }
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", area, 2, method, name);
}

// The frame to open and the designator class: FRAME and RF_DSGN of the
// method, TYPE_SUFFIX of the context that opened the calling frame.
[[nodiscard]] Rc frame_and_class(const MethCtx *ctx, const char *method, std::string &frame, std::string &cls)
{
    std::string base, suffix;
    Rc rc = required(ctx, method, "FRAME", frame, "Reference Designation");
    if (rc == RC_OK)
        rc = required(ctx, method, "RF_DSGN", base);
    const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    if (rc == RC_OK)
        rc = required(opener, method, "TYPE_SUFFIX", suffix);
    if (rc != RC_OK)
        return rc;
    return RD_DesignatorClass(base, suffix, cls);
}

// Loads the frame of the method's options for its designator class; the
// loader reports a frame it cannot load.
[[nodiscard]] Rc load(MethCtx *ctx, const char *method, FrmFrame *&f)
{
    std::string frame, cls;
    const Rc rc = frame_and_class(ctx, method, frame, cls);
    if (rc != RC_OK)
        return rc;
    f = FRM_Frm_ReadDB(frame.c_str(), ctx, 1, ctx->frame, ctx->target, cls.c_str(), 1);
    return f != nullptr ? RC_OK : RC_FAILED;
}

} // namespace

static Rc RD_LoadFrm(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_LoadFrm");
    FrmFrame *f = nullptr;
    const Rc rc = load(ctx, "RDLoadFrm", f);
    if (rc != RC_OK)
        return rc;
    short reply = 1;
    return FRM_Frm_Processing(f, &reply, 1, 1);
}

Rc RD_FindLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_FindLoad");
    FrmObject *list = ctx->target;
    if (list == nullptr)
        return mess_report("E-0600-FRM-FRO-NULL", "");
    Array *rows = frm_array_of(list);
    if (rows == nullptr || rows->row_count == 0)
        return mess_report("E-0601-FRM-FRO-EMPTY", "", 1, list->id);
    FrmFrame *f = nullptr;
    const Rc rc = load(ctx, "RDFindLoad", f);
    if (rc != RC_OK)
        return rc;
    FrmObject *title = FRM_GetObjByID("FIND_TITLE", f);
    FrmObject *attrs = FRM_GetObjByID("FIND_RD_ATTR", f);
    if (title == nullptr || attrs == nullptr) {
        frm_close_window(f, 0);
        return RC_FAILED;
    }
    frm_show_value("DESGN_KEY", attrs, "Designation Key", 0);
    if (ctx->frame != nullptr && ctx->frame->modal == 1)
        f->modal = 1;
    short reply = 1;
    return FRM_Frm_Processing(f, &reply, 1, 1);
}

const MethTable refdes_frames_method_table[] = {
    {"RDLoadFrm", meth_address(&RD_LoadFrm)},
    {"RDFindLoad", meth_address(&RD_FindLoad)},
};

Rc RD_RegisterFrameMethods()
{
    return meth_register_rows(refdes_frames_method_table);
}
