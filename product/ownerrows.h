// product/ownerrows.h - a list filled with the rows of its class that refer
// to one owner object: the lines of a life cycle, the part-list links of an
// item.
//
// Script name     routine (trace) name
// OwnerRowsLoad   LIST_OwnerRowsLoad
//
// The list's base class is the class of the rows; the owner class is the
// base class of the frame object the frame was opened from, and the owner is
// the calling frame's current object of that class (SetSelectCurr puts the
// opener's selected row there). The rows are those whose first reference to
// the owner class holds the owner's values (bound), ordered by ORDER_ID when
// the class has it. The list's former rows are replaced.
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;

[[nodiscard]] Rc LIST_OwnerRowsLoad(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc LIST_RegisterOwnerRowsMethods();
