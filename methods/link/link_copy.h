// methods/link/link_copy.h - copying the links of one object to another object of
// the same class (a new revision keeping its documents, datasets, children).
//
// Script name      routine (trace) name
// CopyLinks        METH_Lnk_CopyLinks
//
// Options: OBJ_NAME (required: the copy panel of the calling frame; the
// first half of its fields, by field order, holds the old object's key, the
// second half the new object's, each field by its attribute name);
// RETURN_CODE (required; "1" adds a row per copied link to the invoking
// context's list); ADD_FLD ("NAME=VALUE ..." further selection values);
// LNK_CL, TRG, SRC.
//
// In effectivity mode (EFFE_MODE in the client data of the frame the
// invoking context belongs to) a copy whose position the new object already
// holds gets the next number (methods/link/link_effnum.h).
//
// Invariants: the source links are read completely before the first copy;
// all copies are made in one transaction that the method ends itself; each
// copy runs under a savepoint, so a link that already exists for the new
// object (a duplicate) undoes only itself and counts as copied; any other
// failure rolls the whole call back and is reported (3). ZZ_OWNER of a copy
// is 0.
//
// Results: 1, 3 (reported).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_CopyLinks(MethCtx *ctx, uint16_t group);
