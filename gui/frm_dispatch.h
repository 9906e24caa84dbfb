// gui/frm_dispatch.h - from frame events to methods.
//
// An event of a frame, frame object or field runs the first of its event
// rows of that type whose condition holds (an unknown condition counts as
// false). The method context is filled from the frame records and handed to
// the method engine: METH_CallBuiltIn for built-in rows, METH_Execute for
// the others. The dispatcher keeps no state and reports nothing itself.
#pragma once

#include "gui/frame.h"

// Event types (EVENT_TYPE).
constexpr int32_t FRM_EV_ACTIVATE = 0;
constexpr int32_t FRM_EV_SELECT = 2;
constexpr int32_t FRM_EV_RIGHT_CLICK = 3;
constexpr int32_t FRM_EV_VALIDATE = 5;
constexpr int32_t FRM_EV_OPEN = 6;
constexpr int32_t FRM_EV_CANCEL = 7;
constexpr int32_t FRM_EV_DROP = 8;
constexpr int32_t FRM_EV_SELECTION = 9;

// The focus a frame window records: the list that last took the focus and
// the current field (set by the kit layer; empty without a window).
struct FrmFocus {
    FrmObject *list_obj;
    FrmField *field;
};
// Hook through which the kit layer tells the focus of a frame's window.
extern void (*frm_dispatch_focus)(FrmFrame *frame, FrmFocus *focus);

// Runs the first row (from index on, of the type of the row at index) whose
// condition holds. 1 when none holds.
short GUI_Meth_CallMethod(FrmEvent *events, short count, short index, FrmFrame *frame, FrmObject *object);
short GUI_Meth_PerformMethod(FrmFrame *frame, FrmObject *object, FrmEvent *events, short count, short index);
// The events of a field or a frame object for one event type; found tells
// whether a row of that type exists. 1 when none.
short GUI_Meth_CallByField(FrmField *field, int32_t event_type, short *found);
short GUI_Meth_CallByObject(FrmObject *object, int32_t event_type, short *found);
// The frame's own events of a type (open, cancel ...).
short GUI_Meth_CallByFrame(FrmFrame *frame, int32_t event_type, short *found);
// Runs the cancel rows of a frame that is not closed: 1 (the method's own
// result is not passed on); a closed frame or one without cancel rows: 3.
short GUI_Meth_CallCancelEvent(FrmFrame *frame);
// Runs a method by name for a frame (built_in 1: a table-A handler).
short GUI_CallMethod(const char *method, FrmFrame *frame, short built_in);
