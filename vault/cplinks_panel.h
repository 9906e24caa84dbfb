// vault/cplinks_panel.h - the methods of the copy-links frames: a panel shows
// the object whose links are copied (its first half of fields) and the
// object that receives them (its second half), opened from a list of the
// class; a selection list chooses the object of one side.
//
// Script name       routine (trace) name
// CPLS_InitPanel    CPY_LNKS_InitPanel
// CldPrepareCopy    METH_CldPrepareToCopy
// OptionsToCLD      METH_OptionsToCLD
// RemoveElFromCLD   METH_RemoveElFromCLD
// FillCopyObj       METH_FillCopyLinksObj
// CopyLinkWhichSrc  METH_CopyLinkWhichSrc
// CondCloseFrm      METH_CondCloseFrm
//
// The panel's halves: with n fields, fields 1 to n/2 - 1 belong to the first
// object and n/2 + 1 to n - 1 to the second (fields 0 and n/2 are the
// buttons that choose them, counted from 0); the chooser opened from a field
// at a position (from 1) above n/2 fills the second half. In the panel's
// descriptor (its service element first) the second object's identifier
// values begin at element n/2 + 2 of its n elements.
//
// Invariants: the walk up the chain of opener contexts in search of the list
// keeps the frames it passed and stops at a repeat (W-0102-FRM-OPENER_CYCLE)
// or at the top of the chain (3), so it always ends. Option values reach
// the client data as named values (PARAM), never as statement text.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

// Registers the copy-links panel methods (table A).
[[nodiscard]] Rc CO_RegisterCopyLinksMethods();
