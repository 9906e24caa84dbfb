// gui/kit/kit_print_meth.cpp - the print methods of frame objects (see kit_print_meth.h).
#include "gui/kit/kit_print_meth.h"

#include "core/mess.h"
#include "gui/frame.h"
#include "gui/kit/kit_print.h"
#include "meta/methods/meth_table.h"

short METH_PrintWgt(MethCtx *ctx, uint16_t)
{
    if (ctx == nullptr || ctx->target == nullptr)
        return 1;
    FrmObject *o = ctx->target;
    if (o->kind == FRM_KIND_TOOL_BAR || o->kind == FRM_KIND_POPUP_MENU) {
        mess_report("S-0500-COMM-INV_OBJTYPE", "Print", 1, o->id);
        return 1;
    }
    GUI_PrintSetTitle(ctx->options != nullptr ? ctx->options : "");
    if (o->widget != nullptr)
        GUI_PrintWgt(o->widget);
    GUI_PrintSetTitle(nullptr);
    return 1;
}

short METH_PrinterSetUp(MethCtx *, uint16_t)
{
    return GUI_PrinterSetUp();
}

void GUI_Print_RegisterMethods()
{
    METH_RegisterHandler("PrintWgt", METH_PrintWgt);
    METH_RegisterHandler("PrinterSetUp", METH_PrinterSetUp);
}
