// product/asbuilt_replace.h - the as-built methods that put another item or
// unit into a node: a deviation to any item, a prescribed alternative, and
// the choice of a free unit's serial number.
//
// Script name      routine (trace) name
// BuiltDeviation   BUILT_Deviation    the selected node's item replaced by any item
// BuiltAlternate   BUILT_Alternate    ... by one of the prescribed item's alternatives
// SelectFreeSer    BUILT_SelectFreeSer a built unit's serial number into SERIAL_NO
//
// The node is the selected node of the browser (the method's target), or
// the node a node frame's panel shows; its tree's effective date comes from
// the tree's root row. The prescribed item
// of a node is its ALTERNATE_ITEM, or its CHILD_ITEM, which is then kept in
// ALTERNATE_ITEM before the first replacement.
//
// Invariants: a replacement always chooses an item, whatever the as-built
// class, so a node's item is never blanked; the re-keyed values are written
// back to the node as the single update writes them; each replacement is one
// unit of work (commit on 1, rollback otherwise), the prescribed-item and
// DEV writes included. SelectFreeSer writes nothing to the database.
// State: the chooser hook (built_chooser), which tests may answer.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"
#include "methods/select/sellist.h"

struct Array;
struct MDscEl;
struct MethCtx;

// The choose-from-list dialog the methods ask with (DCOM_Uif_SlctFromList
// unless a test answers in its place): a hook of its own, of the selection
// methods' dialog type.
using BuiltChooser = SelDialog;
BuiltChooser &built_chooser();

[[nodiscard]] Rc BUILT_Deviation(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_Alternate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_SelectFreeSer(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc BUILT_RegisterReplaceMethods();
