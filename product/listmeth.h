// product/listmeth.h - methods of the list frames of the structure and
// life-cycle screens: the opener list's one selected row as the frame's
// current object, and the save of a life cycle's ordered lines.
//
// Script name     routine (trace) name
// SetSelectCurr   METH_SetSelectedAsCurr
// LifeSaveLink    LIFE_SaveLink
//
// Invariants: the lines of a life cycle are stored with ORDER_ID 0, 1, ...
// in list order and always under the owner's reference (a list row never
// moves a line to another owner); a failing line leaves the frame open and
// the method run's transaction decides what stays.
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

[[nodiscard]] Rc LIFE_RegisterMethods();
