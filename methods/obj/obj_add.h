// methods/obj/obj_add.h - adding objects of any class from an add frame.
//
// Script name        routine (trace) name
// InitAddObject      METH_Obj_InitAdd
// InsertObjectDB     METH_Obj_InsertDB
// MaskCancel         METH_Obj_CancelUnusedMask
// MaskEventCancel    METH_Obj_CancelEventUnusedMask
//
// InitAddObject fills the target frame object's current row for a new object
// of its class: references to the current objects, ZZ_COUNTER 0, the class's
// method defaults, the revision fields of a revisioned class, keys generated
// from the class's masks (kept in the client data as MSK_LIST_NAMES,
// MSK_SYS_VALUES and MSK_OLD_VALUES) and the fields that the frame's
// configuration conditions read made read-only (UNCH_FLDS).
//
// COBJ_Aux_InsertDB stores the object, links it to the invoking object
// (LNK_CL, INVK_LNK; LOC_LOC places a location under its parent), ends the
// transaction, gives back the generated keys the stored object does not use
// (all of them after a failure), shows the new object in the invoking list
// and prepares the frame for the next object by DEFAULT_OPTION_SIGN. Every
// link and the key give-back share the insert's transaction: with NO_COMMIT
// nothing is committed here. A frame whose stored defaults contradict its
// unchangeable fields, or a list target that cannot take the next object,
// is refused before anything is stored.
//
// Results: 1; 2 (the frame closed with reply 0); 3 (reported); 4 duplicate
// key; another code of the object store. Messages in the areas "Method ADD",
// "Methods", "TRNS".
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct Array;
struct MDscEl;

[[nodiscard]] Rc METH_Obj_InitAdd(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_InsertDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_CancelUnusedMask(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Obj_CancelEventUnusedMask(MethCtx *ctx, uint16_t group);

// The insert without the final display and close.
[[nodiscard]] Rc COBJ_Aux_InsertDB(MethCtx *ctx);
// The INVK_LNK link insert; on success *link (may be null) gets a copy of the
// inserted link object, which the caller frees.
[[nodiscard]] Rc S_AddLinkByInvkMthd(MethCtx *ctx, const MDscEl *object, MDscEl **link);
// Closes the calling frame with reply 1 unless the option CLOSE is "0".
void COBJ_Aux_CloseFrm(MethCtx *ctx);

// The three mask entities into the client data (taking all three over; the
// pointers are cleared) and back (borrowed from the client data; *list null
// and 1 when nothing was generated; S-0249-COMM-PROGRAM_ERROR and 3 when the
// list is there without its values).
[[nodiscard]] Rc add_msk_to_client_data(Set *cld, Array **list, MDscEl **sys_values, MDscEl **old_values,
                                        short replace);
[[nodiscard]] Rc get_msk_from_client_data(Set *cld, Array **list, MDscEl **sys_values, MDscEl **old_values);
// Gives back the generated keys that saved (null: every key) does not hold.
Rc gen_give_back_keys(Set *cld, const MDscEl *saved, short commit);
// The class's method defaults copied into the fields they give a value (a
// value that cannot be copied leaves its field as it was); whether the class
// has defaults.
bool copy_class_defaults(MDscEl *fields, const char *cls);
// The same after the insert's own result is decided: a key that cannot go
// back (reported there) stays used.
void gen_return_unused_keys(Set *cld, const MDscEl *saved, short commit);
