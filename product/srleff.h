// product/srleff.h - serial effectivity of part-list links: ranges of serial
// numbers of an end item saved, updated, deleted and shown, the end-item
// list and its choice, a range frame filled from the selected link, one
// range copied onto many new links, and the field checks of the serial and
// mass-update frames.
//
// Script name      routine (trace) name
// EFFESerSave      EFFE_SerSaveEffe         save a new range
// EFFESerUpdt      EFFE_SerUpdtEffe         update a range
// EFFESerDele      EFFE_SerDeleEffe         delete the range of a panel
// EFFEDsplSer      EFFE_DispalySerialLbox   one list row per matching range
// EFFEIntEndItm    EFFE_InitEndItemFrm      the end-item list
// EFFEEndIOk       EFFE_EndItemOk           the chosen end item into a panel
// EFFEFillRng      EFFE_FillRngValues       a range frame from the selected link
// EFFESvRngAll     EFFE_SaveRngAll          the saved range onto new links
// EFFEChkNewChild  EFFE_CheckNewChild       ask before a child is added twice
// EFFEMassChkRang  EFFE_MassCheckRange      date range of a mass update
// ChangePartQuant  METH_ChangePartQuatity   part-list quantity from a date
// ChkFindNumber    METH_ChkFindNumber       find number of the target panel
// CheckPositive    METH_Chk_Positive        a positive whole number
//
// A range is a row of SRL_EFFCT_<suffix>: the part-list link key
// (PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO), END_ITEM and the
// inclusive range SERIAL_FROM .. SERIAL_THRU. Ranges are kept per end item:
// a link may hold ranges of several end items, and the unique index keeps one
// range from being stored twice for one link and end item.
//
// Invariants: a range is stored or changed only with a serialised end item
// (a range without one is refused with E-1022-COMM-NOTSERIALIZED_ENDITM and
// nothing is written); ends of digits only compare as numbers, ends of other
// texts byte-wise, a range of one of each is not checked; every typed value
// reaches SQL as a bound value. Nothing here commits: the method engine ends
// the transaction.
//
// Results: 1, 3 (reported, or silent for a frame object of the wrong kind),
// 5 (a required option absent).
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct MethCtx;
struct MDscEl;

// 1 when the first ITEM row of the key has SERIALIZED 1, 3 when it has not,
// 5 when there is none. Reports nothing.
[[nodiscard]] short EFFE_CheckSerialized(const char *end_item);

[[nodiscard]] Rc EFFE_SerSaveEffe(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_SerUpdtEffe(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_SerDeleEffe(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_DispalySerialLbox(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_InitEndItemFrm(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_EndItemOk(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_FillRngValues(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_SaveRngAll(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_CheckNewChild(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_MassCheckRange(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ChangePartQuatity(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ChkFindNumber(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Chk_Positive(MethCtx *ctx, uint16_t group);
