// meth_ctx.h - the method context and the handler convention.
//
// A method context is a plain record that its caller owns (usually on the
// stack, zero-filled before use) and passes by address to the method engine
// (meta/methods/meth_exec.h) and from there to handlers. The engine changes
// in the caller's record only the target frame object and, in nested runs,
// the position and row-id count; option text and class name are borrowed.
//
// Row-id count: 0 not yet collected (an outermost run, which owns the
// transaction), -1 no rows (a panel, or nothing selected in a group run),
// n > 0 the ids of the selected rows.
#pragma once

#include "core/result.h"

#include <cstdint>

struct Set;
struct FrmFrame;
struct FrmObject;
struct FrmField;

struct MethCtx {
    char method_id[16];     // METHOD_ID to run, at most 15 characters
    const char *class_name; // class the method applies to, or null
    FrmFrame *frame;        // calling frame
    FrmObject *target;      // target frame object (panel, list ...)
    FrmObject *list_obj;    // list frame object the event came from
    FrmField *field;        // field the event came from
    const char *options;    // option text, borrowed
    Set *cld;               // client data of the calling frame
    int32_t *row_ids;       // ZZ_ROW_ID of the selected rows
    short row_count;
    short position; // index into row_ids, -1 when none
};

// Result = handler(context, group flag): 0 for one row or a panel, the
// method's GROUP_SIGN for a whole selection, 1 for built-in runs.
using MethHandler = Rc (*)(MethCtx *ctx, uint16_t group);
