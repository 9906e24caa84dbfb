// methods/field/fld_db_meth.h - field values from the database: the largest value
// of a column (optionally plus one) and whether rows exist.
//
// The condition WHERE is read as equality tests joined by AND
// (COLUMN = 'text' or COLUMN = number, a column optionally prefixed by the
// ALIAS); every column must be an attribute of the class, and every value
// reaches the statement as a bound value. Any other condition text is
// refused (E-0129-COMM-WRONG_METH_OPTION): text from options or from PARAM,
// which panels write, never becomes SQL text.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_GenFldByMax(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_GEN_DBCount(MethCtx *ctx, uint16_t group);
