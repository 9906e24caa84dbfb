// workflow/eo_methods/eo_response_meth.h - the methods that record a user's answer on
// an engineering order's (EO) user step: CheckResponse, WRKFAddObjRspns,
// WRKFUpdObjRspns, WRKFUpdFieldsDB, WRKFSetStepText, WRKFDateToIntrn,
// WRKFAddHistory and ChkDBArrObjExst.
//
// None of them commits; a loop stops at its first failure and leaves the
// rows written before it to the method engine, which ends the transaction.
// Class and field names from options go through the class catalogue before
// they reach a statement.
#pragma once

#include <cstdint>

#include "core/result.h"

struct MethCtx;

[[nodiscard]] Rc METH_WRKF_CheckResponse(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_AddObjRspns(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_UpdObjRspns(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_UpdFieldsDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_SetStepText(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_DateToIntrn(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_WRKF_AddHistory(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ChkDBArrObjExst(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc EORS_RegisterMethods();
