// workflow/router/wf_context.cpp - the packet's context for the methods the router
// runs, and the method that sets a context parameter.
#include "workflow/router/wf_context.h"
#include "workflow/router/wf_context_rows.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_expr.h"
#include "meta/methods/meth_table.h"
#include "workflow/router/wf_branch.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/router/wf_context_meth.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_worker_link.h"

namespace {

// Publishes the router's current packet to the methods it runs and lets a script method set one
// context parameter. WFR_LoadContext replaces the entity "WKFL_CTXT" in the workflow frame's
// client data, then refills one table of parameter rows that is shared by the packets of the
// process. METH_WkFl_SetCtxtPrm writes to EO_CONTEXT for the current step and does not touch those
// loaded rows itself. WFCX_RegisterMethods makes the script methods known by name.
Rc add_text(MDscOwner &d, const char *name, const std::string &value)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str());
}

// found is kept apart from the value because an option may be present and empty, which the empty
// text alone could not show.
std::string option(MethCtx *ctx, const char *name, bool &found)
{
    std::string value;
    found = ctx->options != nullptr && WFB_Option(ctx->options, name, value);
    return value;
}

// The value of an expression of the calculator over the method's context as
// a text: a text as it is, any other value converted to at most 20
// characters; nothing gives an empty text. 1, or the calculator's failure
// (reported).
[[nodiscard]] Rc expression_text(MethCtx *ctx, const std::string &expression, std::string &value)
{
    value.clear();
    MDscOwner result;
    const Rc rc = ECOM_Expression(ctx, expression.c_str(), &result.d);
    if (rc != RC_OK)
        return rc;
    short at = -1;
    const void *v = MDscFindValue(result.d, "RESULT", &at);
    // at stays -1 when the calculator left no RESULT. That and an empty result both count as
    // success with an empty text.
    if (at < 0 || v == nullptr || MDscIfEmptyEl(result.d, at) == 1)
        return RC_OK;
    const MDscEl &el = result.d[at];
    if (el.type == KDT_STR_TYPE) {
        value = static_cast<const char *>(v);
        return RC_OK;
    }
    // 20 characters and the terminator. Only values that are not text pass through this buffer, so
    // a text result may be longer.
    char text[21] = {};
    short status = 0;
    if (FBAS_Conv_Value(v, el.type, el.length, static_cast<short>(mdsc_precision(el)), text, KDT_STR_TYPE,
                        static_cast<short>(sizeof text), &status) != RC_OK)
        return mess_report("E-0228-COMM-ERR_IN_EXPRESSION", "WKFL CNTXT", 1, expression.c_str());
    value = wf::trim(text);
    return RC_OK;
}

} // namespace

// The workflow frame, its parameter object and its client data must all be in place first.
// Otherwise the load fails before anything is changed.
Rc WFR_LoadContext(const EoPacket &p)
{
    FrmFrame *frame = WkFl_ContextFrame();
    FrmObject *params = WkFl_ContextObject();
    if (frame == nullptr || params == nullptr || frame->cld == nullptr)
        return RC_FAILED;
    MDscOwner d;
    char code[16], status[16];
    std::snprintf(code, sizeof code, "%d", p.return_code);
    std::snprintf(status, sizeof status, "%d", to_stored(p.eo_status));
    Rc rc = RC_OK;
    for (auto [name, value] : {std::pair<const char *, std::string>{"EO_ID", p.eo},
                               {"ROUTE_ID", p.route},
                               {"STEP_ID", p.step},
                               {"INSTR_ID", p.instr},
                               {"THREAD_ID", p.thread},
                               {"NEXT_INSTR_ID", p.next_instr},
                               {"RETURN_CODE", code},
                               {"PROJECT_ID", p.project},
                               {"STATUS", status}})
        if (rc == RC_OK)
            rc = add_text(d, name, value);
    if (rc != RC_OK)
        return rc;
    // The old context goes only when the new values are complete, so a failure up to here leaves
    // it readable. After this line a failure leaves no context at all.
    SetDelElByName(frame->cld, "WKFL_CTXT"); // the previous packet's, if any
    // The Entity owns the values too: a later packet's load frees them with it.
    Entity *entity = EntityCreate("WKFL_CTXT", &d.d, 1);
    if (entity == nullptr || SetAddEl(frame->cld, entity, 1) != RC_OK) {
        // An entity the set did not take still belongs to this function and has to be freed here.
        if (entity != nullptr)
            EntityFree(entity, 1);
        return RC_FAILED;
    }
    // The parameters of the thread and of the whole EO: rows that the method
    // engine's references read, in a table of the process's lifetime.
    static Array *rows = nullptr;
    // The layout is built on the first load only. The lengths include the terminator, so 256 holds
    // a value of 255 characters. After a failed creation the pointer is null again and the next
    // load retries.
    if (rows == nullptr) {
        MDscOwner layout;
        for (auto [name, length] :
             {std::pair{"PARAM_NAME", 31}, std::pair{"THREAD_ID", 11}, std::pair{"PARAM_VALUE", 256}})
            if (MDscAddEl(&layout.d, 1, name, KDT_STR_TYPE, static_cast<short>(length), 0, "") != RC_OK)
                return RC_FAILED;
        if (ArrayCreateAdv(&rows, layout.d, 0, 1, nullptr, 0, 0) != RC_OK) {
            rows = nullptr;
            return RC_FAILED;
        }
    }
    // The object only points at the table, which the static variable keeps, so the same rows serve
    // each packet in turn.
    params->internal = rows;
    // Rows of the previous packet must go, or its parameters would be read as this one's. The
    // break prevents an endless loop when a row cannot be deleted.
    while (ArraySize(rows) > 0)
        if (ArrayDeleteN(rows, 0) != RC_OK)
            break;
    return WFR_AddContextRows("EO_CONTEXT", {"PARAM_NAME", "THREAD_ID", "PARAM_VALUE"}, p.eo, p.route, p.thread, rows);
}

Rc METH_WkFl_SetCtxtPrm(MethCtx *ctx, uint16_t)
{
    bool has_value = false, has_name = false, has_thread = false;
    const std::string expression = option(ctx, "VALUE", has_value);
    // Tested before anything else, so a call without VALUE changes nothing and needs neither NAME
    // nor a current step.
    if (!has_value)
        return RC_NOT_FOUND;
    std::string value;
    // The expression is computed before NAME is checked. When both are wrong, the calculator's
    // failure is the one returned.
    Rc rc = expression_text(ctx, expression, value);
    if (rc != RC_OK)
        return rc;
    const std::string name = wf::trim(option(ctx, "NAME", has_name).c_str());
    if (!has_name || name.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "WKFL Router", 2, ctx->method_id, "NAME");
    std::string thread = wf::trim(option(ctx, "THREAD_ID", has_thread).c_str());
    const WkFlStepKey *step = WkFl_CurrentStep();
    if (step == nullptr)
        return mess_report("S-0258-COMM-INV_INTER_OBJ", "WKFL CNTXT", 2, "Array", "Entity");
    // The option goes first, then the current step's thread, then the whole EO. With no option and
    // a step in thread "T1" the parameter belongs to "T1".
    if (thread.empty())
        thread = step->thread.empty() ? "EO_GLOBAL" : step->thread;
    const wf::Fields key = {
        {"EO_ID", step->eo}, {"ROUTE_ID", step->route}, {"THREAD_ID", thread}, {"PARAM_NAME", name}};
    rc = wf::update("EO_CONTEXT", key, {{"PARAM_VALUE", value}});
    // STEP_ID and INSTR_ID are stored only with a new row. A later update changes the value alone,
    // so they keep naming the step that created the parameter.
    if (rc == RC_NOT_FOUND)
        rc = wf::insert("EO_CONTEXT",
                        {{"EO_ID", step->eo},
                         {"ROUTE_ID", step->route},
                         {"THREAD_ID", thread},
                         {"STEP_ID", step->step},
                         {"INSTR_ID", step->instr},
                         {"PARAM_NAME", name},
                         {"PARAM_VALUE", value}});
    return rc;
}

Rc WFCX_RegisterMethods()
{
    // The names are those the methods are registered under, and a method without a row here is not
    // registered by this function.
    static const MethTable methods[] = {
        {"WkFl_SetCtxtPrm", meth_address(&METH_WkFl_SetCtxtPrm)},
        {"WkFl_LoadCLD", meth_address(&METH_WkFl_LoadCLD)},
        {"WkFl_LoadEoCtxt", meth_address(&METH_WkFl_LoadEoCtxt)},
        {"LoadPrmtrToCld", meth_address(&METH_LoadPrmtrToCld)},
        {"ValidateArea", meth_address(&METH_ValidateArea)},
        {"WkFl_GotoLine", meth_address(&METH_WkFl_GotoLine)},
        {"SetExcptnDstntn", meth_address(&METH_SetExcptnDstntn)},
    };
    return meth_register_rows(methods);
}
