// workflow/eo_methods/eo_todo_meth.cpp - the lists of the "My steps" frames.
#include "workflow/eo_methods/eo_todo_meth.h"

#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/session.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/wf_db.h"

namespace {

// The rows replace the list's rows; the first comes selected.
[[nodiscard]] Rc show_rows(FrmObject *list, Array *rows)
{
    // A null rows array still gets this clearing, which is how EOStepObjLoad empties its list when
    // it finds no step to read for.
    if (FRM_Fro_ClearAll(list, 0) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; rows != nullptr && r < rows->row_count; ++r) {
        MDscOwner d;
        // A failure part-way returns at once, so the list then keeps the rows added before it and
        // no row is marked.
        if (ArrayCopyFromRow(rows, r, d.out(), 0, 0) != RC_OK || FRM_Fro_AddEl(list, d.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    Array *a = gen::array_of(list);
    if (a != nullptr && a->row_count > 0)
        frm_mark_row(list, 0, 1, 1); // a selection mark only
    if (list->widget != nullptr)
        frm_table_refresh_shown(list); // the rows stand; the window shows them at its next paint
    return RC_OK;
}

// The login name is bound as &1, so only that user's own rows of EO_RT_USR_STP can match.
Rc METH_EOMyStepsLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_EOMyStepsLoad");
    FrmObject *list = ctx->target;
    if (gen::array_of(list) == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", "Workflow");
    const std::string user = wf::trim(GetCurrentUser());
    ArrayOwner rows;
    // A step is the user's while an active packet waits at it for an answer.
    const Rc rc = wf::select(
        "SELECT U.EO_ID, U.ROUTE_ID, U.STEP_ID, U.USER_NAME, U.GROUP_NAME, U.GRP_ACTIVITY_FLAG, U.JUST_ARRIVED_FLAG, "
        "U.ACTIVITY_DESCR FROM EO_RT_USR_STP U WHERE U.USER_NAME=&1 AND EXISTS (SELECT C.EO_ID FROM EO_RT_CUR_STP C "
        "WHERE C.EO_ID=U.EO_ID AND C.ROUTE_ID=U.ROUTE_ID AND C.STEP_ID=U.STEP_ID AND C.STATUS=1 AND C.PSTATE=1) "
        "ORDER BY U.EO_ID, U.STEP_ID",
        {{"EO_RT_USR_STP", "USER_NAME", user}}, rows);
    // RC_NOT_FOUND is an ordinary answer here: it goes on to show_rows, which clears what an
    // earlier run left. Other failures return before the list is touched, so its old rows stay.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return show_rows(list, rows.a);
}

// Two rows are in play: the source frame's row supplies the three step keys, and the target list
// receives the rows of cls that match them.
Rc METH_EOStepObjLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_EOStepObjLoad");
    FrmObject *list = ctx->target;
    std::string cls;
    if (gen::array_of(list) == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", "Workflow");
    // Without a usable CLASS option the list's own base class decides what is read.
    if (eo_meth::opt(ctx, "CLASS", cls) != RC_OK || cls.empty())
        cls = wf::trim(list->base_class);
    // The step of the row the frame was opened from.
    FrmObject *source = gen::invoking_obj(ctx);
    MDscOwner step;
    const std::string from = source != nullptr ? wf::trim(source->base_class) : std::string();
    const char *from_cls = from.empty() ? nullptr : from.c_str();
    // A selected row wins over the current one. The reset between the attempts gives the second
    // copy an empty holder, whatever the first one left there. With no source, or no row of its
    // class, the list is emptied and the method still succeeds.
    if (source == nullptr ||
        (FRM_MDscCopyClFromSelectedRow(step.out(), MDSC_NAMES_EACH, nullptr, source, from_cls, 0, 0) != RC_OK &&
         (step.reset(), FRM_MDscCopyClFromCurrRow(step.out(), MDSC_NAMES_EACH, nullptr, source, from_cls, 0)) != RC_OK))
        return show_rows(list, nullptr);
    ArrayOwner rows;
    // All three keys are needed: the same STEP_ID may occur in other routes, and the same route
    // under other orders.
    const Rc rc = wf::read_rows(cls.c_str(),
                                {{"EO_ID", eo_meth::text(step.d, "EO_ID")},
                                 {"ROUTE_ID", eo_meth::text(step.d, "ROUTE_ID")},
                                 {"STEP_ID", eo_meth::text(step.d, "STEP_ID")}},
                                rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return show_rows(list, rows.a);
}

// The names here are the keys the methods are registered under, so a new list method needs a row
// in this table as well as its function.
const MethTable eo_todo_methods[] = {
    {"EOMyStepsLoad", meth_address(&METH_EOMyStepsLoad)},
    {"EOStepObjLoad", meth_address(&METH_EOStepObjLoad)},
};

} // namespace

Rc EOTD_RegisterMethods()
{
    return meth_register_rows(eo_todo_methods);
}
