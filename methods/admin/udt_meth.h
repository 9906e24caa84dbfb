// methods/admin/udt_meth.h - the script methods of the user-defined type frames:
// the type list (add or delete a type), the type values list (fill, move,
// show the default value, remember the selected value) and the value details
// frame (insert, add at a place, update, delete one value).
//
// The rows change through udt_meth_db.h, one transaction per change. A
// change the rows refuse (a duplicate, the default value) is reported there
// and ends the method with 3: the details frame stays open with the user's
// input. After every change the values list of the frame that opened the
// details frame is filled again from the type's rows.
//
// Frame objects: the values frame's header "UD_MAINTENANCE_HEADER" (field
// "DSGN_FLD", the type) and list "UDTYPE_LIST_LBOX" (columns named by the
// options UDVAL_ID, CODE, TRG_FLD: VALUE_ID, TYPE_CODE, VALUE); the details
// frame's title "UDTYPE_DTL_TIT" (field "MAIN_TITLE") and its target panel,
// whose first two fields hold the code and the description.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc UDTP_FillList(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_InitTitle(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_InitBar(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_InitDisplay(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_InsertDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_AddDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_UpdateDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_DeleteDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_MoveDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_Default(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_CheckSelRow(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_AddUdtp(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UDTP_DelUdtp(MethCtx *ctx, uint16_t group);
