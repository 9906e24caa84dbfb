// gui/kit/gui_kit_qt.h - what the kit layer's files share on the Qt side.
#pragma once

#include "gui/kit/gui_kit.h"
#include "platform/kit/kit_qt.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

struct MDscEl;

// The handle as a widget / object (null when it is none).
inline QWidget *qw(void *handle)
{
    return dynamic_cast<QWidget *>(static_cast<QObject *>(handle));
}
inline QObject *qo(void *handle)
{
    return static_cast<QObject *>(handle);
}

// Records the live frames (the window builder adds, detaching removes).
void kit_frame_add(FrmFrame *frame);
void kit_frame_remove(FrmFrame *frame);
std::vector<FrmFrame *> kit_frames_alive();
// Clears the window and widget pointers of a frame's records.
void kit_forget_widgets(FrmFrame *frame);
// Frames whose window is ending (their cancel event runs, their records go).
void kit_frame_ending(const FrmFrame *frame, bool on);
[[nodiscard]] short kit_frame_is_ending(const FrmFrame *frame);

// Client data of a field widget, object widget or window, only while its
// frame is alive; null otherwise.
GuiWgtClientData *kit_field_cd(const QObject *object);
GuiObjPair *kit_object_pair(const QObject *object);
GuiWinClientData *kit_window_cd(const QObject *object);
// Hangs a new record on a widget.
void kit_attach_field_cd(QObject *object, FrmField *field, FrmObject *owner, FrmFrame *frame);
void kit_attach_object_cd(QObject *object, FrmObject *owner, FrmFrame *frame);
void kit_attach_window_cd(QObject *object, FrmFrame *frame);

// Texts: record text <-> Qt (UTF-8), trailing blanks cut.
QString kit_text(const char *text);
std::string kit_rtrim(const char *text);
// The title of a field as shown: right-to-left titles through the converter.
QString kit_field_title(const FrmField *field);
// The most characters a line edit of the field takes by its data type: the
// data length for Strings and Varchars, the visible length for Shorts, object
// identifiers, Longs and Floats; none for any other type.
std::optional<int> kit_edit_max_length(const FrmField *field);
// A frame built from its own geometry grows with its window (kit_fill.cpp):
// called once its objects have their widgets.
void kit_fill_layout(FrmFrame *frame);
// A window's end asked where nothing follows from its result (a window that
// is not one stays as it is).
void kit_end_window(void *window);
// The scroll extent of a scrolled panel fitted to its fields (GUI_SPanel_SetExt,
// which always gives 1).
void kit_fit_scroll_extent(FrmObject *object);
// A button's state stored as the field's Short value among the object's
// values (values without that field keep none).
void kit_store_state(MDscEl *values, const char *field_id, short state);
// A graphic attribute applied where the kit's look is the fallback: an
// unknown attribute leaves the widget as it is.
void kit_apply_gr_attr(void *widget, int32_t gr_attr_id);
// A resource box applied to a widget (a width or height below 1 leaves the
// widget as it is).
void kit_set_box(QWidget *widget, int x, int y, int w, int h);
// The text of a kit text edit, line edit, multi-line edit or combo box.
QString kit_edit_text(const QWidget *widget);
void kit_set_edit_text(QWidget *widget, const QString &text);
// Whether a widget is of the kit's text-edit family (line edits, multi-line
// edits, combo boxes) / its text-edit class itself.
bool kit_is_text_edit(const QWidget *widget);
bool kit_is_plain_text_edit(const QWidget *widget);
