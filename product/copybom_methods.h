// product/copybom_methods.h - the script methods of the copy-BOM frames:
// run the copy, propose the new root key, edit the manual target keys of the
// first-level children, and show or store the session's copy-BOM setup.
//
// The manual target keys live in the descriptor slot of the copy-BOM frame's
// object CBOM_MNL_ID; these methods own it (CBomManulIdSet replaces it).
// The setup methods change only the session's loaded setup values.
//
// Results: 1, 3 reported, or the failing call's code (5 for a missing option).
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_CopyBom(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CopyBomMask(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CopyBomManualIDInitFrm(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CopyBomManualIDSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CopyBomLoadSetup(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CopyBomUnloadSetup(MethCtx *ctx, uint16_t group);

// Puts the six methods into the method table.
[[nodiscard]] Rc CBOM_RegisterMethods();
