// methods/link/link_actrev.h - the revisions of the listed objects that are in
// effect at a date.
//
// Script name      routine (trace) name
// GetLinkActRev    METH_Lnk_GetLinkActRev
//
// Each row of a link frame's list (the target, or with UP the invoking
// context's list) is replaced by the revision of its target object whose
// effectivity range holds DATE (DATE_EFF_FROM not after it, DATE_EFF_THRU
// after it; the latest ZZ_SYSTIME among them); a field CHILD_ITEM_EFF gets
// 1 for a replaced row and 0 for a row that keeps its values. DATE: a date
// text or FOREVER; blank, absent or unreadable means today.
//
// Invariants: the condition is built over the target member's own class and
// the first key of its main identifier other than REVISION (items, documents
// and any other revisioned class alike); rows are matched by that key in
// memory, one query for the whole list. Nothing is written to the database.
//
// A group method. Results: 1, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_GetLinkActRev(MethCtx *ctx, uint16_t group);
