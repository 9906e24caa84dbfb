// vault/storage.h - the storage tree (STORTREE) walked level by level in one
// frame, the chain of storage places down to a given one, and the field
// methods of the location frames (LOCATION).
//
// Script name      routine (trace) name
// StorNextLev      METH_StorageNextLevel
// StorPrevLev      METH_StoragePreviousLevel
// InitStLocBox     METH_StorageLocation
// CheckID          METH_Check_Id
// InitStDsetId     METH_StorageFillDsetId
// LOCRFullName     LOCR_FullName
// LOCRRefrLocID    LOCR_RefrLocID
// LOCRSetItem      LOCR_SetItem
// LOCRInitTitle    LOCR_InitTitle
//
// The storage frame holds STORTREE_ANCEST (the ancestors, a stack),
// STORTREE_PARENT (the parent of the level shown) and STORTREE_CHILD (the
// level). The children query takes the PARAM option add_cond, which is the
// fixed text STOR_CHILD_COND; the parent's identifier travels beside it as the
// PARAM element STOR_PARENT_ID and reaches SQL as a bound value only.
//
// Invariants: a walk up the parent chain stops where the chain comes back to
// a place already met (W-3096-STOR-LOOP); a composed location identifier that
// does not fit LOCATION_ID is refused (E-1035-LOC-ID_TOO_LONG), never cut.
// State: none of their own; the frame's three objects and PARAM.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

struct FrmObject;
struct MDscEl;
struct MethCtx;

// The condition the storage children list takes as add_cond.
inline constexpr const char *STOR_CHILD_COND = "PARENT_ID = &CLD.PARAM.STOR_PARENT_ID";

// Makes row (null: the top level) the parent shown in the panel and merges
// add_cond and STOR_PARENT_ID into the client data's PARAM. 1 or 3.
[[nodiscard]] Rc S_SetParentData(MethCtx *ctx, const MDscEl *row, FrmObject *panel);
// Appends the storage place id and, before it, its ancestors (top-most
// first) to list. An empty id does nothing. 1; the lookup's code when a place
// has no row (nothing appended); 3 for a cycle (reported, nothing appended).
[[nodiscard]] Rc S_AddLocationsAndParents(FrmObject *list, const std::string &id);

[[nodiscard]] Rc LOCR_FullName(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc STOR_RegisterMethods();
