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

#include <string>

struct Array;
struct DataObj;
struct FrmObject;
struct MethCtx;

[[nodiscard]] Rc METH_MBC_Perform(MethCtx *ctx, uint16_t group);

// The run's steps.
// The container of the changes of class cls: a named current object of
// that name in the calling frame (TOOL_FRAME: the step's tool frame), its
// invoking frames or the global set; else the frame object (FRM_OBJ, else
// the context's target), which must be of the class. *source: that frame
// object (null for a named current object). 1; 3 when there is none.
[[nodiscard]] Rc MBC_GetMBCObject(MethCtx *ctx, const std::string &cls, DataObj **changes, FrmObject **source);
// 1 when MBC_INTERACTIVE is present, else 0.
[[nodiscard]] short MBC_GetTrnsIntrSign(MethCtx *ctx);
// An Array of changes copied without the row service fields, keeping the
// selected rows (MBC_SELECTED_PAR "No": every row) and never a row marked
// deleted; *copy stays null for an Entity (performed as it is). 1 or 3.
[[nodiscard]] Rc MBC_PrepareObject(MethCtx *ctx, DataObj *changes, Array **copy);
// The performed rows written back into the frame object's rows of the same
// change (an Entity into its one row). 1 or the write's failure.
[[nodiscard]] Rc TOP_RefreshObject(FrmObject *list, const std::string &cls, DataObj *performed);
