// meta/query/from_gui.h - what the query services use of the frames layer
// above: the frame-object record (its fields with class, alias and attribute,
// and its BASE_CLASS), its internal Array and the rows' identifiers. Every include of gui/ from this folder goes through
// here, so the upward edge is visible in one place.
#pragma once

#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"

// The stop panel of long selects (the dialog services' "STOP_OPER_FRAME"):
// open with a dictionary key as title, show a percentage, close, and the
// process-wide stop-query flag that its stop button sets. The dialog
// services fill these when they are linked; while a hook is null the select
// shows no panel and is never asked to stop.
struct DqurStopPanel {
    short (*open)(const char *title_key);
    short (*show)(short percent);
    short (*close)();
    void (*set_stop)(short flag);
    short (*get_stop)();
};
extern DqurStopPanel dqur_stop_panel;
