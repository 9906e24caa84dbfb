// methods/obj/obj_update.h - showing one object in a details frame and storing
// the user's changes.
//
// Script name     routine (trace) name
// InitDisplay     METH_Obj_InitDisplay
// SingleUpdate    METH_Obj_SingleUpdate
// MassUpdate      METH_Obj_MassUpdate
// FrmReg          METH_Obj_InitReg
//
// InitDisplay loads the object of the invoking row (or the object its row
// refers to, CLASS_REF / TRG_CLS, or the key given in the invoking options)
// into the details panel; in COPY mode it starts a new object with fresh
// keys from the masks. SingleUpdate writes the panel's fields of the class
// back (the counter check of the object store refuses a concurrent change)
// and into the invoking row; MassUpdate writes the filled fields into every
// selected object. A generic update never writes PASSWORD: only the password
// change sets it.
//
// Results: 1; 2 (another frame shows the object); 3 (reported); 5 (the
// object is gone). Messages in the areas "TRNS", "Method UPDATE",
// "Method DELETE".
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Obj_InitDisplay(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_SingleUpdate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_MassUpdate(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_InitReg(MethCtx *ctx, uint16_t group);
