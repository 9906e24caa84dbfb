// methods/query/query_cond.h - the user's steps in a query frame that the query
// methods leave to the frame: a condition row added to the condition list
// (the attribute chosen in the attribute list, operator, value and divider
// typed in the condition panel) or the selected ones removed, and the file chosen for a saved query handed
// to the query frame as its FILE entity.
//
// Invariants: a condition row names an attribute of the attribute list and
// one of the six operators; nothing typed reaches a statement text here (the
// query builder binds VALUE); a refused row leaves the list as it was.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "gui/frame.h"
#include "meta/methods/meth_ctx.h"

// QueryAddCond: target the condition list; options ATTR_LBOX (default: the
// calling frame's attribute list, its list other than the condition list
// with the fields ATTR_NAME and ATTR_EXT_NAME) and COND_PNL (default
// "QUERY_COND_PNL") of the calling frame. Results 1, 3 (reported).
[[nodiscard]] Rc QUER_AddCondition(MethCtx *ctx, uint16_t group);
// QueryFileChoice: the calling frame's panel (target) DIRECTORY and FILE
// become the FILE entity of the frame it was opened from. 1, 3 (reported).
[[nodiscard]] Rc QUER_FileChoice(MethCtx *ctx, uint16_t group);

// The titles of the condition rows (ATTR_EXT_NAME) from the rows of the same
// attribute and alias in the frame's attribute list (found as QueryAddCond
// finds it), as the
// rows of a saved query come back without them or with old ones; a row whose
// attribute is not listed shows its column name. 1, 3.
[[nodiscard]] Rc QUER_ConditionTitles(FrmFrame *frame, FrmObject *conds);

// QueryDelCond: the selected rows of the condition list (target) removed;
// the row that is first then joins nothing, so a leading AND or OR of its
// divider goes (NOT and parentheses stay). 1, 3 (reported).
[[nodiscard]] Rc QUER_DelCondition(MethCtx *ctx, uint16_t group);
// The first row of a condition list without a leading AND or OR. 1, 3.
[[nodiscard]] Rc QUER_DropFirstJoin(FrmObject *conds);

// Registers QueryAddCond, QueryFileChoice and QueryDelCond.
[[nodiscard]] Rc QCND_RegisterMethods();
