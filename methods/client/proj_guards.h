// methods/client/proj_guards.h - guards of the project maintenance frame: fields of
// a project that may no longer change once objects belong to it.
//
// LnkEffModeCng: the target's field EFFE_MODE becomes read-only when the
// current project has items (ITEM_PROJECT rows). PoolProjCng: the target's
// field POOL_PROJ becomes read-only, without its choice list, when the
// project it names has items, documents or folders. Project ids are compared
// as bound values. Results 1, 3 (reported by the database layer).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_LnkEffModeCng(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_PoolProjCng(MethCtx *ctx, uint16_t group);

// Registers LnkEffModeCng and PoolProjCng.
[[nodiscard]] Rc PGRD_RegisterMethods();
