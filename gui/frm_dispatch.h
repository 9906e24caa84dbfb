// gui/frm_dispatch.h - from frame events to methods.
//
// An event of a frame, frame object or field runs the first of its event
// rows of that type whose condition holds (an unknown condition counts as
// false). The method context is filled from the frame records and handed to
// the method engine: METH_CallBuiltIn for built-in rows, METH_Execute for
// the others. The dispatcher keeps no state and reports nothing itself,
// except for a list table whose selection cannot be read before a run.
//
// The kit layer hangs a client-data record on every widget it builds for a
// frame and hands it back through the kit hook `wgt_client_data`:
//   - a field widget (and a menu item) carries a GuiWgtClientData;
//   - a frame object's panel or menu bar carries a GuiObjClientData, whose
//     one pointer leads to the (frame object, frame) pair;
//   - the frame's window carries a GuiWinClientData: the frame, the list that
//     last took the focus and the current field.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

// Event types (EVENT_TYPE, FRM_EV_*): meta/frmkinds.h.

// Client data of a field widget.
struct GuiWgtClientData {
    FrmField *field;
    FrmObject *object;
    FrmFrame *frame;
    void *reserved; // null
};

// The (frame object, frame) pair of a frame object's widget.
struct GuiObjPair {
    FrmObject *object;
    FrmFrame *frame;
};
struct GuiObjClientData {
    GuiObjPair *pair;
};

// Client data of a frame's window.
struct GuiWinClientData {
    FrmFrame *frame;
    FrmObject *list_obj; // the list that last took the focus, or null
    FrmField *field;     // the current field, or null
};

// Runs the first row (from index on, of the type of the row at index) whose
// condition holds. 1 when none holds.
[[nodiscard]] Rc GUI_Meth_CallMethod(FrmEvent *events, short count, short index, FrmFrame *frame, FrmObject *object);
// Marks the selected rows of every list table of the frame, then runs as
// GUI_Meth_CallMethod.
Rc GUI_Meth_PerformMethod(FrmFrame *frame, FrmObject *object, FrmEvent *events, short count, short index);
// The events of a field or a frame object for one event type, from the
// records (the frame object's frame is the calling frame); found tells
// whether a row of that type exists. 1 when none.
[[nodiscard]] Rc GUI_Meth_CallByField(FrmField *field, int32_t event_type, short *found);
[[nodiscard]] Rc GUI_Meth_CallByObject(FrmObject *object, int32_t event_type, short *found);
// The same from a widget's client data (null: found 0, result 1).
Rc GUI_Meth_CallByFldCD(GuiWgtClientData *data, int32_t event_type, short *found);
[[nodiscard]] Rc GUI_Meth_CallByObjCD(GuiObjPair *data, int32_t event_type, short *found);
// The same from a widget: no widget 3; a widget without client data 1.
// Frame objects of kinds 0, 1, 8 and 9 only; other kinds give 1.
Rc GUI_Meth_CallByFldHandle(void *widget, int32_t event_type, short *found);
[[nodiscard]] Rc GUI_Meth_CallByObjHandle(void *widget, FrmObjKind object_kind, int32_t event_type, short *found);
// The frame's own events of a type (open, cancel ...).
Rc GUI_Meth_CallByFrame(FrmFrame *frame, int32_t event_type, short *found);
// Runs the cancel rows of a frame that is not closed: 1 (the method's own
// result is not passed on); a closed frame or one without cancel rows: 3.
Rc GUI_Meth_CallCancelEvent(FrmFrame *frame);
// Runs a method by name for a frame (built_in 1: a table-A handler).
Rc GUI_CallMethod(const char *method, FrmFrame *frame, short built_in);

// The same for a notification or a command that goes on whatever the method
// gives (the methods report their own failures).
// GUI_Meth_CallByFldCD: whether a row of that type exists.
short gui_field_events(GuiWgtClientData *data, int32_t event_type);
void gui_cancel_event(FrmFrame *frame);                  // GUI_Meth_CallCancelEvent
void gui_command(const char *method, FrmFrame *frame);   // GUI_CallMethod, not built in

// Copies the kit's selection of every list table (kind 1) of the frame into
// the ZZ_SEL_MARK row marks of its Array, in order, stopping at the first
// failure; a list without widget gives 3. A frame without window has no kit
// selection: its row marks are the selection, and it gives 1.
[[nodiscard]] Rc GUI_Frm_MarkAllSelected(FrmFrame *frame);
// One list table: clears every mark, marks each selected list row and puts
// the list's cursor back.
[[nodiscard]] Rc GUI_LBox_MarkAllSelected(FrmObject *object);
