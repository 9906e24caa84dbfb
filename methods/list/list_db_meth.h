// methods/list/list_db_meth.h - list methods that read the database: a panel or
// every row of a list refreshed from its stored object, and the find number
// of a new part-list row.
//
// Handlers of the method engine (table A); results 1 done, 3 failed, 5 an
// option the method needs is absent. They read only; changed rows keep their
// update mark for the frame's own save.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// FRM_OBJ (common rule) and CLASS (required, else 5): every identifier
// attribute of CLASS must be a field of the frame object
// (S-0259-COMM-IDENT_IS_ABSENT otherwise, nothing changes). A panel, or each
// row of a list in turn, takes the values of the object with its identifier;
// found rows are marked updated; a row whose object is gone keeps its values.
[[nodiscard]] Rc METH_Fro_SetFieldDBValue(MethCtx *ctx, uint16_t group);
// The current row of the target frame object (a panel: its values) asks for
// the find number of a new link of its class (MBC_Get_FindNo); what it gives
// goes into that row.
[[nodiscard]] Rc METH_Fro_FillFindNo(MethCtx *ctx, uint16_t group);
