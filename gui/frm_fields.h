// gui/frm_fields.h - the fields and events of a frame being loaded.
//
// Fields come from the field rows placed on each frame object (a plain row
// makes one field, possibly bound to a class attribute; a "*" or "@" row makes
// ZZ_ID, DB_ZZ_ID and one field per attribute of the object's class) and get
// their run-time defaults. Events come in three passes (frame, objects,
// fields); within a part, rows specific to the frame replace the generic rows
// of their event type.
#pragma once

#include "core/result.h"
#include "gui/frame.h"
#include "gui/frm_rows.h"

#include <vector>

struct MDscEl;

[[nodiscard]] Rc FRM_FieldsLoad(FrmFrame *frame, const char *primary, const char *secondary, const char *target_obj_id,
                                const char *class_name, MDscEl *field_descr, short default_display, short *generated,
                                const std::vector<FrmFieldRow> *given_rows, short trans_mode);
[[nodiscard]] Rc FRM_FieldsAdd(FrmFrame *frame, const char *target_obj_id, const char *class_name, MDscEl *field_descr,
                               short default_display, const std::vector<FrmFieldRow> &rows, short trans_mode);
[[nodiscard]] Rc S_FRM_EventsLoad(FrmFrame *frame, const char *primary, const char *secondary, short *added,
                                  short trans_mode);
// Adds or (replace != 0) overwrites the event of the same type of the object
// or field; with replace 1 a missing event is not added.
[[nodiscard]] Rc FRM_FrameAddEvent(FrmObject *object, FrmField *field, const FrmEvent &event, short replace);
void FRM_FrameAllEventsFree(FrmFrame *frame);
// Whether an attribute holds a password (the attribute PASSWORD of any class).
// A field a frame generates for one ("*", "@") is invisible: a stored
// password, in any form, is never shown, listed or printed, nor its length;
// only fields a frame names for it take one typed in (hidden).
[[nodiscard]] bool FRM_IsPasswordAttr(const char *attr);
void S_FRM_SetMode(FrmFrame *frame, FrmFrame *parent);
