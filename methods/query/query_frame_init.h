// methods/query/query_frame_init.h - the query frame's open and field events: the
// title field QUERY_TIT from the query's TITLE (a dictionary key, its "&"
// references resolved with the opening context), the attribute list of a
// query by data (every attribute of TRG_CL but the "ZZ_" ones and DB_ZZ_ID),
// and the value choice of the current condition row, merged into PARAM for
// the method that follows (a user-defined type's values or the attribute's
// values through ListFromClass).
//
// Only class metadata (class and attribute names checked as identifiers)
// enters the merged option text. Results 1, 3, 5 as every handler.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc QUER_TitleInit(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_QBD_AttrLboxInit(MethCtx *ctx, uint16_t group);
// The attributes of every member class of the link class (and of the link
// itself, ZZ_OWNER kept), under their basic aliases LNK, M1 ...
[[nodiscard]] Rc QUER_QBL_AttrLboxInit(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_QBL_GetUDType(MethCtx *ctx, uint16_t group);
