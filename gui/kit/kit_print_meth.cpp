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

namespace {

// PrintBrow and PrintMap: the frame's tree browser or route map, found under its window.
short print_part(MethCtx *ctx, int (*print)(void *window), bool keep_options)
{
    if (ctx == nullptr || ctx->target == nullptr)
        return 1;
    FrmObject *o = ctx->target;
    if (o->kind == FRM_KIND_TOOL_BAR || o->kind == FRM_KIND_POPUP_MENU) {
        mess_report("S-0500-COMM-INV_OBJTYPE", "Print", 1, o->id);
        return 1;
    }
    if (keep_options)
        GUI_PrintSetTitle(ctx->options != nullptr ? ctx->options : "");
    if (ctx->frame != nullptr && ctx->frame->window != nullptr)
        print(ctx->frame->window);
    if (keep_options)
        GUI_PrintSetTitle(nullptr);
    return 1;
}

} // namespace

short METH_PrintBrow(MethCtx *ctx, uint16_t)
{
    return print_part(ctx, GUI_PrintBrow, true);
}

short METH_PrintMap(MethCtx *ctx, uint16_t)
{
    return print_part(ctx, GUI_PrintMap, false);
}

short METH_PrinterSetUp(MethCtx *, uint16_t)
{
    return GUI_PrinterSetUp();
}

void GUI_Print_RegisterMethods()
{
    METH_RegisterHandler("PrintWgt", METH_PrintWgt);
    METH_RegisterHandler("PrinterSetUp", METH_PrinterSetUp);
    METH_RegisterHandler("PrintBrow", METH_PrintBrow);
    METH_RegisterHandler("PrintMap", METH_PrintMap);
}
