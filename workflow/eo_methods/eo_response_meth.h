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

#include "core/result.h"

[[nodiscard]] Rc EORS_RegisterMethods();
