// product/asbuilt_panel.h - the end-item panel of the as-built screens kept
// for the methods that build, check and delete units.
//
// Script name      routine (trace) name
// BuiltKeepPanel   BUILT_KeepPanel   the panel's values as the client data's AS_BUILT_PRNT
//
// The entity keeps the panel's fields in the panel's order (service fields
// left out), which is the element order the as-built methods read by
// position: PROJECT_ID, ITEM_KEY, REVISION, SERIAL_NO, LOT_NO or
// EFFECTIVE_DATE, then the rest. An older entity of that name is replaced.
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;

[[nodiscard]] Rc BUILT_KeepPanel(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc BUILT_RegisterPanelMethods();
