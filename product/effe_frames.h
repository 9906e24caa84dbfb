// product/effe_frames.h - the methods that set the effectivity frames up:
// the active revision of listed objects, the link's source object, the panel
// of the selected link, the tree-type field, dates, titles, client-data
// copies of a panel and the tree type's class names.
//
// Script name      routine (trace) name
// AddActiveRev     EFFE_AddActiveRev
// EFFESetObj       EFFE_SetCurObj
// EFFEInitPnl      EFFE_InitPanelFromArray   (a group method)
// EFFEInitTrTy     EFFE_InitTreeTypeFld
// EFFEInitDate     EFFE_InitForDate
// EFFEInitDisplay  METH_EFFE_InitDisplay
// EFFECpFrmCD      EFFE_InitValuesFromCD
// EFFECpToCD       EFFE_InitValuesToCD
// AltrItmID        EFFE_SetAltrItemClassID
// EFFEIniTit       EFFE_InitTitle
// EmptyVisFld      EFFE_EmptyVisibleFields
//
// They keep no state; what they leave lives in the frames (panel values,
// PARAM elements, current objects, client-data entities). Results 1, 3, 5.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc EFFE_AddActiveRev(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_SetCurObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitPanelFromArray(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitTreeTypeFld(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitForDate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_EFFE_InitDisplay(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitValuesFromCD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitValuesToCD(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_SetAltrItemClassID(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitTitle(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_EmptyVisibleFields(MethCtx *ctx, uint16_t group);
