// mbc/mbc_method.h - the script method "MBC_Perform": performs the changes
// selected on a frame (or the change a workflow tool step names) in one run
// that ends its own transaction: one commit when every change was performed,
// one rollback otherwise (commits the process setting TOP_COMMIT asked for
// earlier stay).
//
// Options: MBC_CLASS_NAME (the change class, default MBC), TOOL_FRAME (the
// changes are looked for in the step's tool frame), FRM_OBJ (the frame object
// holding them), REFRESH_OBJ (the performed rows written back), MBC_INTERACTIVE
// (questions and the process settings dialog may be shown), MBC_SELECTED_PAR
// ("No": every row, else the selected ones; a row marked deleted never).
#pragma once

#include <cstdint>

#include "core/result.h"

struct MethCtx;

[[nodiscard]] Rc METH_MBC_Perform(MethCtx *ctx, uint16_t group);
