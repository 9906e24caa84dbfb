// workflow/eo_methods/eo_todo_meth.h - the lists of the "My steps" frames: the user
// steps where an order now waits for the logged-in user (EOMyStepsLoad), and
// the documents or items attached to the step a frame was opened from
// (EOStepObjLoad, option CLASS: EO_RT_STP_DOC or EO_RT_STP_ITEM).
//
// Both only read; the list is filled anew on every run, its first row
// selected.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOTD_RegisterMethods();
