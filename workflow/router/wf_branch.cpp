// workflow/router/wf_branch.cpp - the branch to a labelled line and the exception
// step's hand-over to the responsible user.
#include "workflow/router/wf_branch.h"

#include <string>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "meta/methods/meth_ctx.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/route_rows.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_worker_link.h"
#include "core/mdsc_builder.h"

namespace {

// Moves a route thread's packet to a labelled line and hands an exception step to a responsible
// user. Both methods first find their step through step_of, then take their options through
// mandatory, and only then write with wf::update, so a bad option costs no write. The first
// failing code is returned at once. Nothing here commits or rolls back, so a failure between two
// writes relies on the caller to end the transaction.
constexpr const char *kFlowArea = "WKFL FLOWCHART";
constexpr const char *kExceptionArea = "WKFL EXCEPTION";
constexpr Rc kConditionFalse = rc_from_number(8);

Entity *context_of(MethCtx *ctx)
{
    DataObj *o = ctx != nullptr && ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "WKFL_CTXT") : nullptr;
    return o != nullptr && o->kind == OBJ_ENTITY ? static_cast<Entity *>(o) : nullptr;
}

// The step the method works for: the packet context, else the current step.
[[nodiscard]] bool step_of(MethCtx *ctx, WkFlStepKey &key)
{
    // The context entity wins over the current step. Once it exists there is no fallback: an empty
    // EO_ID in it gives false without a message.
    if (Entity *e = context_of(ctx)) {
        key.eo = wf::value_text(e->descr, "EO_ID");
        key.route = wf::value_text(e->descr, "ROUTE_ID");
        key.step = wf::value_text(e->descr, "STEP_ID");
        key.thread = wf::value_text(e->descr, "THREAD_ID");
        key.instr = wf::value_text(e->descr, "INSTR_ID");
        return !key.eo.empty();
    }
    if (const WkFlStepKey *current = WkFl_CurrentStep()) {
        key = *current;
        return true;
    }
    mess_report("S-0258-COMM-INV_INTER_OBJ", "WKFL CNTXT", 2, "Array", "Entity");
    return false;
}

// A value of blanks counts as missing, and a found value is handed back trimmed, so callers can
// use it as a key directly.
[[nodiscard]] Rc mandatory(MethCtx *ctx, const char *area, const char *name, std::string &value)
{
    if (ctx->options != nullptr && WFB_Option(ctx->options, name, value) && !wf::trim(value.c_str()).empty()) {
        value = wf::trim(value.c_str());
        return RC_OK;
    }
    return mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", area, 1, name);
}

} // namespace

Rc METH_WkFl_GotoLine(MethCtx *ctx, uint16_t)
{
    WkFlStepKey at;
    if (ctx == nullptr || !step_of(ctx, at))
        return RC_FAILED;
    std::string cond, label;
    Rc rc = mandatory(ctx, kFlowArea, "COND", cond);
    if (rc != RC_OK)
        return rc;
    double value = 0;
    if (!WFB_Condition(cond, at.eo, at.route, value))
        return kConditionFalse;
    // The cast drops the fraction: 0.5 becomes 0 and does not jump, while 2 or -1 does. A
    // comparison yields 1 or 0, so it passes through unchanged.
    if (static_cast<short>(value) == 0)
        return kConditionFalse;
    // LABEL_ID is looked at only once the condition holds, so a missing or unknown label stays
    // unreported while the condition is false.
    rc = mandatory(ctx, kFlowArea, "LABEL_ID", label);
    if (rc != RC_OK)
        return rc;
    MDscOwner label_row;
    rc = wf::read_first("EO_ROUTE_LABEL", {{"EO_ID", at.eo}, {"ROUTE_ID", at.route}, {"LABEL_ID", label}}, label_row);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-3108-WKFL-UNKNOWN_LABEL", kFlowArea, 3, at.eo.c_str(), at.route.c_str(), label.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string target_instr = wf::value_text(label_row.get(), "INSTR_ID");
    RouteLine line;
    // The target line is read before the first write, both to get its STEP_ID and to catch a label
    // that points at a line the route does not have.
    rc = wf::read_route_line(at.route.c_str(), at.eo.c_str(), target_instr, line);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-3109-WKFL-INVALID_LINE_NUMBER", kFlowArea, 3, at.eo.c_str(), at.route.c_str(),
                           target_instr.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string target_step = line.step;
    rc = wf::update("EO_ROUTE_LINE", {{"EO_ID", at.eo}, {"ROUTE_ID", at.route}, {"INSTR_ID", target_instr}},
                    {{"PREV_INSTR_ID", at.instr}});
    if (rc == RC_OK)
        rc = AWFD_UpdateEoRouteStep_ExitTimeStamp(at.eo, at.route, at.step);
    if (rc == RC_OK) {
        // PSTATE stays: the worker releases the packet when the method has ended.
        rc = wf::update("EO_RT_CUR_STP", {{"EO_ID", at.eo}, {"ROUTE_ID", at.route}, {"THREAD_ID", at.thread}},
                        {{"STEP_ID", target_step}, {"INSTR_ID", target_instr}});
        // The packet's own row must exist, so its absence is turned into a failure rather than
        // handed on as "not found".
        if (rc == RC_NOT_FOUND)
            rc = RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    // The entity is looked up again because the step may have come from WkFl_CurrentStep, and then
    // there is no context to move. Both values go over in one copy, after the table writes have
    // succeeded.
    if (Entity *e = context_of(ctx)) {
        MDscOwner moved;
        DescrBuilder(&moved.d).add("STEP_ID", KDT_STR_TYPE, static_cast<short>(target_step.size() + 1), 0,
                                   target_step.c_str()); // a failed copy leaves the context as it was
        DescrBuilder(&moved.d).add("INSTR_ID", KDT_STR_TYPE, static_cast<short>(target_instr.size() + 1), 0,
                                   target_instr.c_str());
        if (moved.d != nullptr && MDscCopyValues(e->descr, moved.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_SetExcptnDstntn(MethCtx *ctx, uint16_t)
{
    WkFlStepKey at;
    if (ctx == nullptr || !step_of(ctx, at))
        return RC_FAILED;
    MDscOwner eo;
    Rc rc = wf::read_first("EO", {{"EO_ID", at.eo}}, eo);
    // A missing EO is a failure here, unlike the missing user rows at the end, which are accepted.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    std::string target_eo, route, step;
    for (auto [name, value] :
         {std::pair{"EO_ID", &target_eo}, std::pair{"ROUTE_ID", &route}, std::pair{"STEP_ID", &step}}) {
        rc = mandatory(ctx, kExceptionArea, name, *value);
        if (rc != RC_OK)
            return rc;
    }
    // RESPONSIBLE comes from the EO the method works for, while the rows changed belong to the
    // EO_ID given as an option. The two may differ.
    const std::string responsible = wf::value_text(eo.get(), "RESPONSIBLE");
    if (responsible.empty())
        return RC_FAILED;
    rc = wf::update("EO_RT_USR_STP", {{"EO_ID", target_eo}, {"ROUTE_ID", route}, {"STEP_ID", step}},
                    {{"USER_NAME", responsible}});
    return rc == RC_NOT_FOUND ? RC_OK : rc; // no user rows: nothing to hand over
}
