// methods/obj/obj_delete.h - deleting objects of any class.
//
// Script name      routine (trace) name
// DeleteObjDB      METH_Obj_DeleteDB
// DelObjQuestion   METH_Obj_DelObjQuestion
// DelObjGoNext     METH_Obj_DelObjGoNext
//
// DeleteObjDB deletes the object the calling frame shows (a panel, or the
// current row of a list) with its link to the invoking object, and removes
// it from the invoking list; with ALL_REV every revision goes. The question
// walk (DelObjQuestion, DelObjGoNext, both group methods) goes through the
// rows selected in the invoking list: the position lives in the invoking
// context. References from other objects follow the class's DELETE_SIGN
// (unset: the user is asked). No delete ends the transaction itself; the
// method engine does. DEL_BASE_CONF removes the preference rows of the
// deleted user, found by the object's USER_NAME.
//
// Results: 1, 3 (reported). Messages in the areas "Method DELETE", "Storage".
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;

[[nodiscard]] Rc METH_Obj_DeleteDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_DelObjQuestion(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_DelObjGoNext(MethCtx *ctx, uint16_t group);

// The REQUIRED_FIELD test of DelObjGoNext: the object's value of the named
// attribute must not be empty (W-0108-EMPTY_STORAGE_ID, 3).
[[nodiscard]] Rc S_Req_Field_Check(MethCtx *ctx, const MDscEl *object);
