// methods/link/link_detail.h - the detail forms around links: a key-entry form
// for any class, the hand-over of a shown object as the next link frame's
// source, and the checks of the item-firm link (vendor and manufacturer
// catalogue numbers).
//
// Script name      routine (trace) name
// FillIdentField   METH_Lnk_FillIdentField
// PassDetails      METH_Lnk_PassDetails
// CheckFirmId      METH_Lnk_CheckFirmId
// CheckVendCatNum  METH_Lnk_CheckVendCatNum
// CheckMnfCatNum   METH_Lnk_CheckMnfCatNum
//
// FillIdentField turns the first fields of the target into the keys of the
// main identifier of CLASS (own option, else the invoking context's; default
// the invoking context's class; more than five keys: S-0262, 3, nothing
// changed). PassDetails merges the key of the object in the target panel
// into LNKD_OBJ of the invoking context's client data. CheckFirmId needs a
// vendor or a manufacturer (E-0316, 5) and refuses a vendor catalogue number
// already recorded for the item and vendor (S-0402, 3); CheckVendCatNum and
// CheckMnfCatNum refuse a catalogue number that any item already has with
// that vendor / manufacturer (E-9012, 3).
//
// Invariants: values reach the selects as bound values only; a duplicate
// check never counts the link the form is editing (the row of the form's
// ZZ_ID and DB_ZZ_ID), so a link saved without a change passes.
//
// Results: 1, 3 (reported), 5 where said.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_FillIdentField(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_PassDetails(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_CheckFirmId(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_CheckVendCatNum(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_CheckMnfCatNum(MethCtx *ctx, uint16_t group);
