// workflow/eo_methods/eo_cmnt_meth.h - the script methods that move comment datasets of
// an engineering order (EO) into its area and back: WRKFCmntToPre and
// WRKFCmntFromPre.
//
// The link options (LNK_CL, TRG, SRC) name the link class between the order
// and its comment datasets; the order is the current object of the source
// class in the calling frame or the frames it was opened from. Each method
// records the surplus file copies of its moves in the client data's
// "DELETED_FILES" for WRKFDelArrFiles, which the event chain runs after the
// method engine has committed. A failed method records nothing: the rows
// are rolled back, and every file they name stays where it is.
//
// WRKFCmntToPre on a list works from the current position to the last
// selected row; a row refused (by the object rights of the link class or
// because its dataset is not in an ordinary area) is unselected and the
// others go on; the moved rows become the selection. On an insert panel it
// moves the dataset of "INSERT_OBJ" into the area of the frame's current
// order. WRKFCmntFromPre works on lists only; a refusal ends it.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_WRKF_CmntToPre(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_CmntFromPre(MethCtx *ctx, uint16_t group);
