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

[[nodiscard]] Rc TOP_CreateObjectsSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_LoadObjectToSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_LoadSetObjects(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_CleanUpSetObject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_ClearObjectOfSet(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_LoadExistObjects(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_SelectDueToPrevObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_CreateLogicalObjects(MethCtx *ctx, uint16_t group);
