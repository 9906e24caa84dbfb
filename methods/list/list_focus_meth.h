// methods/list/list_focus_meth.h - list methods that move the cursor and the
// keyboard focus: in-place editing of a cell, the find frame, focus into a
// field or a list, all field checks at once, and clearing the unit lists of
// a part-list frame's opener.
//
// Handlers of the method engine (table A); results 1 done, 3 failed or "no".
// Frame-object messages carry the frame object's id. None of them touches
// the database.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The unit and serial list of the invoking frame (the calling frame when it
// has none): "UNIT_SERIE_LBOX" of a frame whose id holds "PART_LIST_AAD",
// "XUNIT_RNG_LBOX" of one holding "PART_LIST_TRY"; 3 for any other frame.
[[nodiscard]] Rc METH_Fro_ClearAllParent(MethCtx *ctx, uint16_t group);
// In-place editing of the target list's cursor cell (row 1, column 1 when it
// has none). FRM_FLD: the field that gets the focus first. FLD names the
// column of the first selected row holding an attribute name; its class is
// the column named by CLASS or the method's class; a text attribute's length
// limits the editor. E-0600/E-0601 for no or no rows, E-0500 without a
// widget, E-0353-COMM-INVLD_OPTN without a class.
[[nodiscard]] Rc METH_Fro_EditCell(MethCtx *ctx, uint16_t group);
// Opens "GENERIC_FIND_FRM" over the target list: FIND_ATTRIBUTES gets the
// title (ATTR_NAME) and number (ATTR_NO) of the column under the cursor.
// E-0605-GUI-NOT-LBOX-HANDLE for a target that is no list.
[[nodiscard]] Rc METH_Fro_Find(MethCtx *ctx, uint16_t group);
// In-place editing of the cursor cell of FRM_OBJ (option or PARAM; default
// the target); 1 without action for an unknown frame object.
[[nodiscard]] Rc METH_LBoxEditCell(MethCtx *ctx, uint16_t group);
// Closes the calling find frame with the reply code of the option text (a
// short; none is 0). The list searched keeps no find state of this frame.
[[nodiscard]] Rc METH_Frm_FindClose(MethCtx *ctx, uint16_t group);
// Keyboard focus to FRM_FLD (option text) of the target frame object.
[[nodiscard]] Rc METH_Fro_FldGainFocus(MethCtx *ctx, uint16_t group);
// Keyboard focus into the target list at its cursor cell.
[[nodiscard]] Rc METH_Fro_GoFocus(MethCtx *ctx, uint16_t group);
// Runs the commit events (type 5) of every field of the target frame object
// in field order; the first result other than 1 ends the walk.
[[nodiscard]] Rc METH_Fro_CheckValidData(MethCtx *ctx, uint16_t group);
