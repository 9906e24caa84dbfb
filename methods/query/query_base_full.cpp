// methods/query/query_base_full.cpp - a query by data into a list without a shown
// query frame (see query_base_full.h).
#include "methods/query/query_base_full.h"

#include <cstdio>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/query/query_meth.h"
#include "methods/query/rev_meth.h"

namespace {

constexpr const char *AREA = "Method QUERY";

// The query frame, freed with its client data whatever happens.
struct LoadedFrame {
    FrmFrame *f = nullptr;
    ~LoadedFrame()
    {
        if (f)
            frm_free_frame(1, f, 1);
    }
};

// The context's option text and target, put back at the end of the call.
struct Restore {
    MethCtx *ctx;
    const char *options;
    FrmObject *target;
    ~Restore()
    {
        ctx->options = options;
        ctx->target = target;
    }
};

} // namespace

Rc QUER_BaseClassFullList(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("QUER_BaseClassFullList");
    display_notification("N-0001-COMM-LOAD", AREA);
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    Restore restore{ctx, ctx->options, ctx->target};
    std::string id;
    if (gen::opt_text(ctx, "FRM_OBJ", id) == RC_OK && !gen::blank(id.c_str()) && ctx->frame)
        if (FrmObject *o = FRM_GetObjByID(str_rtrimmed(id.c_str()).c_str(), ctx->frame))
            ctx->target = o;
    FrmObject *list = ctx->target;
    if (!gen::is_list(list))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, list ? list->id : "");
    // TITLE is obligatory for a query; here it names nothing.
    const std::string options = restore.options && !gen::blank(restore.options)
        ? std::string(restore.options) + ",TITLE"
        : std::string("TITLE");
    ctx->options = options.c_str();

    LoadedFrame frame;
    frame.f = FRM_Frm_ReadDB("QBD_FRAME", ctx, 1, ctx->frame, list, nullptr, 0);
    if (!frame.f)
        return mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", AREA, 1, "QBD_FRAME");
    if (FrmObject *radio = FRM_GetObjByID("QUERY_RADIO_PNL", frame.f)) {
        const short one = 1;
        if (gen::opt_text(ctx, "INTERSECT", id) == RC_OK)
            frm_show_value("RBUT_INTRSCTN", radio, &one, 0);
        else if (gen::opt_text(ctx, "APPEND", id) == RC_OK)
            frm_show_value("RBUT_APPEND", radio, &one, 0);
    }
    // A context of the query frame without a condition list.
    MethCtx run{};
    std::snprintf(run.method_id, sizeof run.method_id, "%s", "BaseClassFull");
    run.frame = frame.f;
    run.cld = frame.f->cld;
    run.class_name = ctx->class_name;
    run.options = "";
    run.row_count = -1;
    run.position = -1;
    Rc rc = QUER_QBD_PrepareQuery(&run, 1);
    if (rc == RC_OK)
        rc = REV_ActRevCond(&run, 1);
    if (rc == RC_OK)
        rc = QUER_QBD_ExecQuery(&run, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

namespace {

const MethTable base_full_table[] = {
    {"BaseClassFull", meth_address(&QUER_BaseClassFullList)},
};

} // namespace

Rc QBFL_RegisterMethods()
{
    return meth_register_rows(base_full_table);
}
