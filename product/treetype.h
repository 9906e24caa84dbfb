// product/treetype.h - tree types: named variants of the product structure,
// each with its own copies of the link tables (a base name, "_" and the
// type's suffix), and the script methods that create, drop and show them.
//
// Script name            routine
// CreateTreeType         TREE_CreateTreeType
// DeleteTreeType         TREE_DeleteTreeType
// NewTreeType            TREE_NewTreeType
// RemTreeType            TREE_RemTreeType
// GetLinkClassBySuffix   TREE_GetLinkClassBySuffix
// GetTreeType            TREE_GetTreeType
// GetDefTreeType         TREE_GetDefTreeType
// CheckChangePriv        TREE_CheckChangePriv
//
// Options are read from the method's option text first, then from the PARAM
// entity of the client data (the dialog methods write it).
//
// Invariants: a suffix that names tables is one to three letters or digits
// and every class name built from it is a valid table name before any DDL
// runs; a tree type is dropped only when its TREE_TYPE row (found by title)
// carries that very suffix and its link classes are in the class catalogue;
// a failed creation removes only what the run itself created. The class
// routines commit their own work, so neither operation is one transaction.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

// 1 when text is a usable tree-type suffix (1 to 3 letters or digits).
bool tree_valid_suffix(const std::string &suffix);

[[nodiscard]] Rc TREE_CreateTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_DeleteTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_NewTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_RemTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_GetLinkClassBySuffix(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_GetTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_GetDefTreeType(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TREE_CheckChangePriv(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc TREE_RegisterMethods();
