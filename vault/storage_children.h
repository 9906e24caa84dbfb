// vault/storage_children.h - the level of the storage tree that the storage
// frame shows: the places whose parent is the place in the parent panel.
//
// Script name     routine (trace) name
// StorChildLoad   METH_StorageChildren
//
// The list STORTREE_CHILD (else the target) gets the STORTREE rows whose
// PARENT_ID equals the STORAGE_ID of the panel STORTREE_PARENT (blank at
// the top level), ordered by STORAGE_ID; the identifier reaches SQL as a
// bound value. State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;

[[nodiscard]] Rc METH_StorageChildren(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc STOR_RegisterChildMethods();
