// mbc/mbc_objsets.h - the object set of the rule frames: a vault set in the
// client data (default name "TOP_OBJECTS_SET", elements VAULT_DOC,
// VAULT_ITEM and VAULT_FOLDER) into which the user loads objects from lists,
// which lists show and which is emptied, and whose objects become the
// logical objects of a change or a rule (the logical-object array).
//
// Results: 1, 3 (reported where a message exists), 5 (a required option is
// missing, an object is not stored).
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_TOP_CreateSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_LoadObjToSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_LoadSetObjs(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_CleanSetObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_ClearSetObject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_RuleExistObjs(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_SelPrevObjs(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_CreateLogicals(MethCtx *ctx, uint16_t group);
