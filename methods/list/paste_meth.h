// methods/list/paste_meth.h - cut, copy and paste of frame rows through the
// cut-and-paste buffer, and moving selected rows up and down.
//
// Two buffers: the process-wide one (the settings' cut_buffer) and, with the
// option CAP=LOCAL, the calling frame's own one. A buffer holds nothing, an
// Array of copied rows or the Entity of a panel, and owns it. Nothing here
// reaches the database. Handlers of table A; results 1, 3 and 5.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Fro_CutSelected(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_CopySelected(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_CopyAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_PasteBefore(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_PasteAfter(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_MoveUp(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_MoveDown(MethCtx *ctx, uint16_t group);
// FIELDS_NAMES (required, else 5): attributes of CLASS_ID (else the target's
// class) copied from buffer row i into row i of the target list (TO); an
// empty target first gets as many empty rows as the buffer holds; differing
// row counts give 3 and change nothing.
[[nodiscard]] Rc METH_Fro_PasteByColumns(MethCtx *ctx, uint16_t group);
Rc METH_Fro_ClearCAP(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fro_CheckCAPEmpty(MethCtx *ctx, uint16_t group);
// Not named by any method row: 1 when the buffer's columns and the target's
// are the same set of names (or the buffer is empty), 3 otherwise.
[[nodiscard]] Rc METH_Fro_CheckPasteTheSame(MethCtx *ctx, uint16_t group);
