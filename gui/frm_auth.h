// gui/frm_auth.h - the user's right to an action on what a frame object shows.
//
// Each element (a table's rows, a panel's one object) is checked as the
// object of its frame object's base class, known by the key of the class's
// first identifier; a refusal is reported by the authorisation check.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

struct MDscEl;

// 1 when every element passes; else the first failing check's result. For
// the class "DATASET" and action 200 the document holding each dataset is
// checked too.
[[nodiscard]] Rc FRM_MDscAuthChk(FrmObject *object, short action);

// Whether the document holding a dataset (DSET_KEY and REVISION in the
// descriptor) passes action 200: 1, or the check's result; 5 when no
// document holds the dataset (a refusal); 3 without message when the
// descriptor lacks the dataset's key.
[[nodiscard]] Rc CheckDocAuth(const MDscEl *dataset);
