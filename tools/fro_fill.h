// tools/fro_fill.h - rows moved between the lists of tool frames and the
// target rows of a dataset file copy, and the search of an open frame by name
// that the tool methods use to find their frames.
//
// Frame options (own text): SRC_FRM / TRG_FRM name an open frame (absent: the
// calling frame; TRG_FRM "PFRM": the frame the calling frame was opened
// from); SRC_FRO / TRG_FRO a frame object of it (absent: the method's
// target; TRG_FRO "PDAFO" / "PAFO": the opening frame's default active
// object / the object the calling frame was opened from). A choice that
// fails is E-0353-COMM-INVLD_OPTN with the option's name.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct Array;
struct PF_Descr;

// 1 exactly one open frame (the tree from root, depth first) has the name
// (trailing blanks ignored), 5 none, 4 several (*out null), 3 no name or out.
[[nodiscard]] Rc TOOL_FindFrameByName(FrmFrame *root, const char *name, FrmFrame **out);

// MODE "APPEND" (rows added to the target, marked new; SEL_ROWS: only the
// source's selected rows) or "UPDATE" (row j onto row j; FLDS_NM copied
// too). Fields of SRC_CL_AL go to the fields of TRG_CL_AL by name.
[[nodiscard]] Rc FillTrgFrObySrc(MethCtx *ctx, uint16_t group);
// Every target row's dataset file name must be free in its area: the first
// taken one stops the check with 4 (E-3020-DSET-DUPDEFIN).
[[nodiscard]] Rc FCopyCheckTrg(MethCtx *ctx, uint16_t group);
// With FROM_TO "FCOPY" (PARAM): every target row gets a new key of the
// list's class, a file name no dataset uses, the working area and TRG_PERM
// ("RO" or "RW", default "RW"). "FMOVE" or no FROM_TO: nothing, 1.
[[nodiscard]] Rc FillFCopyToPart(MethCtx *ctx, uint16_t group);
// Second-table functions of the class-selection method: the chosen area into
// the current row's AREA_KEY; single-row replacement asked for.
[[nodiscard]] Rc LoadSelArea(Array *chosen, MethCtx *ctx);
[[nodiscard]] Rc SetReplResMode(PF_Descr *request, MethCtx *ctx);
