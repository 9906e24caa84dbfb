// product/asbuilt_panel.cpp - the end-item panel into the client data.
#include "product/asbuilt_panel.h"

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"

Rc BUILT_KeepPanel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_KeepPanel");
    FrmObject *panel = ctx->target;
    if (panel == nullptr || ctx->cld == nullptr)
        return RC_FAILED;
    MDscOwner full;
    if (FRM_Fro_UnloadEl(panel, 0, full.out()) != RC_OK || full.d == nullptr)
        return RC_FAILED;
    MDscEl *plain = nullptr;
    if (FRM_MDscCreateWithoutServ(&plain, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, full.d) != RC_OK ||
        MDscCopyValues(plain, full.d, 0) != RC_OK) {
        MDscFree(plain, 1);
        return RC_FAILED;
    }
    // The entity owns the descriptor from here on.
    return ECOM_AddEntToClientData(ctx->cld, plain, "AS_BUILT_PRNT");
}

const MethTable asbuilt_panel_method_table[] = {
    {"BuiltKeepPanel", meth_address(&BUILT_KeepPanel)},
};

Rc BUILT_RegisterPanelMethods()
{
    return meth_register_rows(asbuilt_panel_method_table);
}
