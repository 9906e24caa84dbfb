// methods/admin/mask_meth.h - the identifier mask details frame: the alphabet of a
// mask's variable positions and the test of a mask, which shows the keys it
// would generate one after another.
//
// The test keeps a copy of the panel's values (entity TEST_MASK of the
// frame's client data): pressing the test again with the same values shows
// the key after the one shown; any change of the mask starts again from its
// CURRENT_KEY. Nothing is stored: the mask row is saved by the generic
// object methods.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The alphabet text of a mask: for every set ("[...]") holding "*" or "?"
// the full alphabet ("0..9A..Za..z", with upper "0..9A..Z") between the
// set's brackets; "/" escapes the next character; at most 100 characters
// (a set whose alphabet no longer fits keeps only its brackets). An empty
// text gives the full alphabet.
std::string MASK_AlphabetOf(const std::string &mask, bool upper);

// Script methods "MskAlpFullSet" and "MskTest".
[[nodiscard]] Rc DES_GEN_FullAlp(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc DES_GEN_TestMask(MethCtx *ctx, uint16_t group);
