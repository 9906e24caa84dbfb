// methods/frame/frm_methods.h - the frame methods: opening frames from the
// dictionary, the details frame of a class, modal replies, closing, the
// session's end, the class lists of the client's list frames, and the
// outside-library call.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Frm_DB_Open(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_DAT_Open(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_DB_OpenParam(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_Details(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_SetFldsMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_Close(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_ModalReturn(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_ReplyModalReturn(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_SetDfltObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_CopyCld(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Frm_IfWhereUsed(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_HELP_Quit(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_HelpDisplay(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_PRL_ByePirla(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CallExtDll(MethCtx *ctx, uint16_t group);
// The list frames: the target list gets the objects of its base class (or
// CLASS) through the query layer, with the user's query rights.
[[nodiscard]] Rc METH_ClassListLoad(MethCtx *ctx, uint16_t group);
// The details frame: the target panel gets the values of the row its
// invoking list had selected (else its current row).
[[nodiscard]] Rc METH_DetailsFromInvoker(MethCtx *ctx, uint16_t group);
