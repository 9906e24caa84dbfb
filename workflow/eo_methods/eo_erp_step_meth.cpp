// workflow/eo_methods/eo_erp_step_meth.cpp - the ERP tool steps (see the header).
#include "workflow/eo_methods/eo_erp_step_meth.h"

#include <string>

#include "core/mess.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/setup.h"
#include "mbc/mbc_tool.h"
#include "meta/methods/meth_table.h"
#include "tools/erp_gateway.h"
#include "workflow/eo_methods/eo_erp_extract.h"
#include "workflow/router/wf_worker_link.h"

namespace {

// Provides two route tools that end in the same choice: transfer the step's items in this process
// when the options ask for it, otherwise start the external gateway for the worker's current step.
// The second tool puts the mass change of METH_WkFl_TOP in front of that choice.
constexpr const char *kArea = "WkFl_ExtrToVESK";

// Starts the gateway for the worker's current step; the start's result.
Rc start_step_gateway()
{
    const WkFlStepKey *key = WkFl_CurrentStep();
    // The gateway is addressed through the worker's step, not through the method context, so
    // without a current order there is nothing to start it on.
    if (key == nullptr || str_rtrimmed(key->eo.c_str()).empty())
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "no current step");
    char log[256] = {};
    // The file name is required because it goes out as -F; a blank one is treated like a missing
    // one.
    if (STUP_GetValue("LOGFNAME", log, KDT_STR_TYPE, sizeof log - 1, nullptr) != RC_OK ||
        str_rtrimmed(log).empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "WkFl_ExtrToVESK", "LOGFNAME");
    const std::string options = "-E=\"" + str_rtrimmed(key->eo.c_str()) + "\",-S=\"" +
        str_rtrimmed(key->step.c_str()) + "\",-F=\"" + str_rtrimmed(log) + "\"";
    return DCOM_ExParamUpdateERP(DCOM_GatewaySessionOptions(options.c_str()).c_str(), nullptr);
}

Rc METH_WkFl_ExtrToVESK(MethCtx *ctx, uint16_t)
{
    return DCOM_StepExtractAsked(ctx) ? DCOM_StepExtract(ctx, "WkFl_ExtrToVESK") : start_step_gateway();
}

Rc METH_WkFl_TOP_ToVESK(MethCtx *ctx, uint16_t group)
{
    // The transfer follows only a successful mass change; otherwise that failure is returned and
    // nothing is sent.
    Rc rc = METH_WkFl_TOP(ctx, group);
    if (rc == RC_OK)
        rc = DCOM_StepExtractAsked(ctx) ? DCOM_StepExtract(ctx, "WkFl_TOP_ToVESK") : start_step_gateway();
    return rc;
}

const MethTable eo_erp_methods[] = {
    {"WkFl_ExtrToVESK", meth_address(&METH_WkFl_ExtrToVESK)},
    {"WkFl_TOP_ToVESK", meth_address(&METH_WkFl_TOP_ToVESK)},
};

} // namespace

Rc EOERP_RegisterMethods()
{
    return meth_register_rows(eo_erp_methods);
}
