// methods/link/link_addattr.h - the attribute form of a candidate frame: new
// links made one candidate at a time, each with attribute values of its own.
//
// Script name      routine (trace) name
// LNKAddAttrIni    METH_Lnk_AddAttrIni
// LNKInsertToDB    METH_Lnk_InsertToDB
// LNKSkipTarget    METH_Lnk_SkipTarget
//
// The form's invoking context is the candidate frame's method: its list is
// the candidate list and its position the current candidate; the candidate
// frame was opened from the link frame's list (the receiving list).
// LNKAddAttrIni prepares the form for the current candidate: the source and
// the candidate shown read-only, the link's references filled and
// read-only, DATE_EFF_THRU at the open end; what stays the same for every
// candidate is kept as LNK_UNCH_ATTR. LNKInsertToDB stores the form's link
// values as ATTR_VALUES of the candidate frame (for a following insert of
// all remaining candidates), inserts the link (the generic insert, IN_FRM 0),
// adds it to the receiving list, takes the candidate out of the candidate
// list (unless NO_ADD_COND), and goes on to the next selected candidate;
// LNKSkipTarget goes on without inserting. After the last candidate the form
// closes (LNKSkipTarget then ends with 300).
//
// Invariants: a failing insert leaves the form on the same candidate with
// the values entered and nothing moved on; the next candidate's form starts
// from the unchanged values, the open end and the class's stored defaults,
// never from the previous link's values.
//
// Results: 1, 300 where said, 3 (reported), the insert's own result.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_AddAttrIni(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_InsertToDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_SkipTarget(MethCtx *ctx, uint16_t group);
