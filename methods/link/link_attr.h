// methods/link/link_attr.h - the forms of a link frame that show and change the
// attributes of existing links, change them on many links at once, and add
// a link whose members are typed in.
//
// Script name      routine (trace) name
// LNKDsplAttrIni   METH_Lnk_DsplAttrIni
// LNKMassUpdIni    METH_Lnk_MassUpdIni
// LNKMassUpdate    METH_Lnk_MassUpdate
// MltLnkAddInit    METH_Lnk_MltLnkAddInit
// MltLnkAdd        METH_Lnk_MltLnkAdd
//
// The form's invoking context belongs to the link frame; its target is the
// link frame's list. LNKDsplAttrIni reads the link of the list's current row
// into the form's link fields, registers it as shown (2 when another frame
// shows it) and makes the member fields read-only (every field outside
// update mode, ACCESS_MODE 1). LNKMassUpdIni prepares a form whose filled
// link fields LNKMassUpdate writes into the link of every selected row
// (DB_UPD=0: only the list rows), then runs the closing step. MltLnkAddInit
// and MltLnkAdd: a link typed in whole, inserted by the generic insert,
// added to the link frame's list.
//
// Invariants: a mass update writes only the form's filled non-key link
// fields and reaches only links whose key comes from the current source
// object and a selected row; each row's update is committed on its own, a
// row gone meanwhile is skipped with W-0203-COMM-ALREADY_DEL_ROW.
//
// Results: 1, 2 where said, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_DsplAttrIni(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_MassUpdIni(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_MassUpdate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_MltLnkAddInit(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_MltLnkAdd(MethCtx *ctx, uint16_t group);
