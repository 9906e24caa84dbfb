// gui/kit/kit_print_meth.h - the print methods of frame objects, registered
// with the kit's other handlers (GUI_Print_RegisterMethods).
//
// "PrintWgt" prints the target frame object's widget (a list prints every
// row of its Array) with the saved printer setup; the option text is the
// page heading's title while it prints. Tool bars and popup menus are
// refused with S-0500-COMM-INV_OBJTYPE. Always 1, also when nothing was
// printed. "PrintBrow" and "PrintMap" print the frame's tree browser and
// route map in the same way (PrintMap without a title). "PrinterSetUp" runs
// the set-up dialog and saves the setup.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_PrintWgt(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_PrintBrow(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_PrintMap(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_PrinterSetUp(MethCtx *ctx, uint16_t group);
void GUI_Print_RegisterMethods();
