// methods/admin/kw_edit_meth.h - keyword frames: the keyword class chosen, one
// keyword shown and its text changed, and the link options for attaching
// keywords to an object.
//
// The chosen class is the client-data entity "UDTP" (VALUE_ID, a short, of
// the keyword-class type; -1 for all classes, and VALUE). KWRDUpdate changes
// only KEYWORD of the keyword shown; its class stays as stored.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct Array;
struct MDscEl;

// The user-type choice dialog (by default DCOM_Uif_SlctUDTpFromList),
// reachable so that programs without windows and tests can answer it.
using KwUdtpDialog = Rc (*)(const char *frame_id, const char *list_id, const char *type_name, const char *title_field,
                            const char *title, Array *preset, const short *excluded, short excluded_count,
                            MDscEl **out);
KwUdtpDialog &kw_udtp_dialog();

// Script methods "KWRDSelClass", "KWRDDisplay", "KWRDUpdate", "KWRDSetClsAl".
[[nodiscard]] Rc KWRD_SelectClass(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc KWRD_Display(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc KWRD_Update(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc KWRD_SetClsAndAls(MethCtx *ctx, uint16_t group);
