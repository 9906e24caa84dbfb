// methods/query/rev_pick.h - the revision pick of a list row: a frame listing every
// revision of the object chosen in the list it was opened from, its title
// naming that object, and the chosen revision put back into the list row.
//
// The source row: with MENU in the opening options, the first selected row
// of the opening list (none: E-0248-COMM-NO_SELECTED_ROWS); otherwise the row
// under its cursor. Revisions are found by the object's main identifier
// without REVISION, compared as bound values. Results 1, 3 (reported, or
// silently for a frame object that is not a list), 5.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// SlctRevInitFrm: the target list gets every revision of the source row's
// object (the method's class), numbered, the first one marked.
[[nodiscard]] Rc REV_SlctRevInitFrm(MethCtx *ctx, uint16_t group);
// SlctRevOkBut: the source row of the opening list is replaced by the whole
// object of the revision chosen (first selected) in the target list.
[[nodiscard]] Rc REV_SlctRevOkBut(MethCtx *ctx, uint16_t group);
// REVInitTit: the designation field (DSGN_FLD, default "DSGN_FLD") of the
// target shows the source row's object, OBJ_DSGN goes into PARAM as
// "For <class title>: <designation>", and the frame's title is set from the
// title options. Options TMPL (dictionary key of a name pattern), DESCR_NAME.
[[nodiscard]] Rc REV_InitTitle(MethCtx *ctx, uint16_t group);

// Registers SlctRevInitFrm, SlctRevOkBut and REVInitTit.
[[nodiscard]] Rc RPCK_RegisterMethods();
