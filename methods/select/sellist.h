// methods/select/sellist.h - objects of a class chosen from a list dialog and
// written into the target frame object (SlctFromClass): into a panel (one
// row), or appended to, inserted into or overwriting rows of a list.
//
// A preparation function (option PRIVATE, the second method table) may give
// the dialog its rows, columns and a rename map (list column -> target
// field); a function named by POST sees the chosen rows first. The dialog is
// reached through sel_dialog() so that programs without windows (and tests)
// can answer it. Results 1, 3 (reported or cancelled), 5.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct Array;
struct MDscEl;

// The selection preparation record a preparation function fills.
struct PF_Descr {
    MDscEl *rename = nullptr;  // element name = target field, value = list column
    int write_mode = 0;        // 0 append, 1 insert before the current row, 2 overwrite it
    Array *rows = nullptr;     // rows to offer instead of a class query
    MDscEl *columns = nullptr; // the list's columns
    MDscEl *hidden = nullptr;  // columns not shown
    MDscEl *titles = nullptr;  // column -> dictionary key of its heading
    short load_by_class = 0;   // 1: fill the list from the class
};
void S_InitPF_Descr(PF_Descr *pf);
void S_FreePF_Descr(PF_Descr *pf);

using PrepFunction = Rc (*)(PF_Descr *pf, MethCtx *ctx);
using PostFunction = Rc (*)(Array *chosen, MethCtx *ctx);
// Registers preparation functions under their script names: every row is
// tried; RC_FAILED when any of them was refused.
[[nodiscard]] Rc sel_register_prep(std::initializer_list<std::pair<const char *, PrepFunction>> rows);

// The choose-from-list dialog (by default DCOM_Uif_SlctFromList).
using SelDialog = Array *(*)(const char *frame_id, const char *list_id, int32_t select_mode, Array *preset,
                             MDscEl *layout, MDscEl *hide, MDscEl *titles, const char *class_name, short load,
                             const char *title_field, const char *title, const char *extra_condition, MethCtx *ctx,
                             short empty_row, short *result);
SelDialog &sel_dialog();

[[nodiscard]] Rc METH_Slct_FromClass(MethCtx *ctx, uint16_t group);
// Values of chosen attributes of a class under the caller's field names
// (ATTR "A=F ..."); with several rows chosen the text values are joined
// with commas (an empty one reads "STANDARD"), a CNCT pair "A B" as A~B.
// ADD_COND only from the option text.
[[nodiscard]] Rc METH_SlctAttrFromClass(MethCtx *ctx, uint16_t group);
