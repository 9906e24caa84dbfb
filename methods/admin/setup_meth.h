// methods/admin/setup_meth.h - the setup frame's methods: the preferences of one
// project and user loaded into the frame and saved back from it.
//
// The frame's panel has one field per general preference (fields named
// "TIT_...", "ZZ_..." and DB_ZZ_ID are not preferences); a preference with
// per-class values has a list "<name>_LBOX" with the columns CLASS_ID and
// VALUE_ID. FillSetup leaves PROJECT_ID and USER_NAME in the frame's PARAM
// entity (as values, never pasted into option text), where SaveContempInfo
// finds them. Rows are read and replaced through setup_meth_db.h.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script method "FillSetup".
[[nodiscard]] Rc METH_FillSetup(MethCtx *ctx, uint16_t group);
// Script method "CopySetup": the setup rows (table DB_CL) of the object
// selected in the list this frame was opened from copied onto the object of
// the target panel, keyed by the class's first identifier.
[[nodiscard]] Rc METH_CopySetup(MethCtx *ctx, uint16_t group);
// Script method "SaveContempInfo".
[[nodiscard]] Rc METH_SETUP_SaveContenpInfo(MethCtx *ctx, uint16_t group);
