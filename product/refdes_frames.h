// product/refdes_frames.h - the two methods of the part-list frame that open
// the reference-designator frames: the designator frame of a link and the
// find frame.
//
// Script name   routine (trace) name
// RDLoadFrm     RD_LoadFrm    the designator frame (FRAME) for the designator class
// RDFindLoad    RD_FindLoad   the find frame (FRAME, with FIND_TITLE and FIND_RD_ATTR)
//
// The designator class is RF_DSGN (own option) with the TYPE_SUFFIX of the
// context that opened the part-list frame. Both frames keep the method's
// context as their opener context, which the methods of those frames read
// (product/refdes.h).
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;

[[nodiscard]] Rc RD_FindLoad(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc RD_RegisterFrameMethods();
