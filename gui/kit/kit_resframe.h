// gui/kit/kit_resframe.h - frame records made from a window designed
// whole in a resource file ("file.WINDOW", a Qt Designer file): the window
// exists first and keeps every widget's place and look; the records follow
// it so that the frame runs like one from the metadata.
//
// Ids come from the widgets' kit names: the part after the first colon
// ("WIN_1:DBNAME" gives "DBNAME"). A direct child of the window becomes a
// frame object by its exact class: a list (table or list view) kind 1 with
// one field "LBOX<i>" per column; a menu bar kind 4 (empty); a label,
// button, tool button or text edit an empty panel (kind 7) of that one
// field; a panel (plain widget, frame or group box) kind 8, a scroll area
// kind 9, either a tool bar (kind 10) when its own name begins with
// "ToolBar". Fields of a panel: labels (title areas, or icon areas when
// they show a picture), push and check buttons (text buttons), tool buttons
// (icon buttons) and every text edit; a title area "$X$" and a text edit
// "$X" form one field "$X", in either order. Other widgets are passed over.
//
// Failures free the frame and give none: "E-0510-GUI-WIN_LOAD_FAILURE",
// "E-0515-GUI-WRONG_OBJ_TYPE", "E-0514-GUI-WRONG_FLD_TYPE",
// "E-0512-GUI-NO_BALANCE", "S-0200-COMM-NOMEMORY". Over-long ids and paths
// are cut with "W-1100-GUI-NAME_TOO_LONG" / "W-1101-GUI-RES_TOO_LONG".
#pragma once

#include "core/result.h"
#include "gui/frame.h"

FrmFrame *GUI_FixFrameLdSet(const char *resource, const char *window, short tree_flag, FrmFrame *invoking_frame,
                            FrmObject *invoking_obj);
// The frame runtime's hook form: 1 with the frame in *out, else 3.
[[nodiscard]] Rc GUI_FixFrameLdSetHook(const char *resource, const char *window, short add_to_tree, FrmFrame *parent,
                                       FrmObject *invoking_obj, FrmFrame **out);
