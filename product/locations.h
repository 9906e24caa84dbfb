// product/locations.h - the location tree methods that work on browser
// nodes and list rows: preparing the add and the delete of a location, and
// the list of places an object is located in (its location, that
// location's parent, and so on up to a top location).
//
// Script name       routine (trace) name
// TREELocInitAdd    TREE_LocInitAdd    add under the node selected in a browser (node read back first)
// LOCRLocInitAdd    LOCR_LocInitAdd    add under the selected node or list row
// LOCRLocInitDel    LOCR_LocInitDel    remember the parent of the location to delete
// LOCRWhereLoc      LOCR_WhereLoc      where the object selected in the opener's list is located
// LOCRBrwWhereLoc   LOCR_BrwWhereLoc   the same for the node selected in a browser
// LOCRBrwInitTitl   LOCR_BrwInitTitl   title field from the selected node's LOCATION_ID
//
// The parent location is stored among the calling frame's current objects
// under the opener's class name (LOCATION), holding LOCATION_ID, which
// LOCRFullName and LOCRRefrLocID (vault/storage.h) read back. The links
// between locations are read with the link options (LNK_CL, TRG, PRN) of
// the frame's opener context (DCOM_load_children).
//
// Invariants: the parent's identifier is taken by name (LOCATION_ID), never
// by position; a walk up the parents stops where the chain comes back to a
// location already listed (W-3097-LOC-LOOP); an object already shown by
// another frame brings that frame forward and the method ends with 2.
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;

[[nodiscard]] Rc LOCR_LocInitAdd(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc LOCR_LocInitDel(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc LOCR_WhereLoc(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc LOCR_RegisterMethods();
