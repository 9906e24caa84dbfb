// product/listpick.h - choosers of the list frames of the structure and
// life-cycle screens: a value of a field's user-defined type added to a
// list, and an attribute of a class chosen into a row.
//
// Script name   routine (trace) name
// AddUDTp       METH_AddUdtpToList
// GetClsAttr    METH_GetAttr
//
// Invariants: a value already in the list is not added again; the attributes
// offered are the class's own, never ZZ_* nor DB_ZZ_ID; a cancelled chooser
// changes nothing.
// State: the chooser hooks (listpick_dialogs), which tests may answer.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

struct Array;
struct MDscEl;
struct MethCtx;

struct ListPickDialogs {
    // The choose-from-list dialog (DCOM_Uif_SlctFromList).
    Array *(*from_list)(const char *frame_id, const char *list_id, int32_t select_mode, Array *preset, MDscEl *layout,
                        MDscEl *hide, MDscEl *titles, const char *class_name, short load, const char *title_field,
                        const char *title, const char *extra_condition, MethCtx *ctx, short empty_row, short *result);
    // The user-defined type value chooser (DCOM_Uif_SlctUDTpFromList).
    Rc (*udtp)(const char *frame_id, const char *list_id, const char *type_name, const char *title_field,
               const char *title, Array *preset, const short *excluded, short excluded_count, MDscEl **out);
};
ListPickDialogs &listpick_dialogs();

[[nodiscard]] Rc METH_AddUdtpToList(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_GetAttr(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc LIST_RegisterPickMethods();
