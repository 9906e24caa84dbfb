// gui/kit/kit_print_meth.cpp - the print methods of frame objects (see kit_print_meth.h).
#include "gui/kit/kit_print_meth.h"

#include "core/mess.h"
#include "core/result.h"
#include "gui/frame.h"
#include "gui/kit/kit_print.h"
#include "meta/methods/meth_table.h"

namespace {

// Prints the target's widget, or with whole_frame the part of the frame's
// window that print finds there; titled: the option text is the page
// heading's title while it prints.
[[nodiscard]] Rc print_with(MethCtx *ctx, bool whole_frame, int (*print)(void *widget), bool titled)
{
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_OK;
    FrmObject *o = ctx->target;
    if (o->kind == FRM_KIND_TOOL_BAR || o->kind == FRM_KIND_POPUP_MENU) {
        mess_report("S-0500-COMM-INV_OBJTYPE", "Print", 1, o->id);
        return RC_OK;
    }
    void *widget = whole_frame ? (ctx->frame != nullptr ? ctx->frame->window : nullptr) : o->widget;
    if (titled)
        GUI_PrintSetTitle(ctx->options != nullptr ? ctx->options : "");
    if (widget != nullptr)
        print(widget);
    if (titled)
        GUI_PrintSetTitle(nullptr);
    return RC_OK;
}

} // namespace

Rc METH_PrintWgt(MethCtx *ctx, uint16_t)
{
    return print_with(ctx, false, GUI_PrintWgt, true);
}

Rc METH_PrintBrow(MethCtx *ctx, uint16_t)
{
    return print_with(ctx, true, GUI_PrintBrow, true);
}

Rc METH_PrintMap(MethCtx *ctx, uint16_t)
{
    return print_with(ctx, true, GUI_PrintMap, false);
}

Rc METH_PrinterSetUp(MethCtx *, uint16_t)
{
    return GUI_PrinterSetUp();
}

void GUI_Print_RegisterMethods()
{
    meth_register("PrintWgt", METH_PrintWgt);
    meth_register("PrinterSetUp", METH_PrinterSetUp);
    meth_register("PrintBrow", METH_PrintBrow);
    meth_register("PrintMap", METH_PrintMap);
}
