// gui/kit/gui_nfy.cpp - the notify handlers of frame widgets: widget events
// to the frame's event rows, typed and chosen values into the panel's
// Entity, the active object and field, tool-bar tooltips.
//
// Every handler starts from the widget's client data and does its own work
// only while the frame is alive; otherwise the kit's default handling runs.
// Two process-wide flags: one tooltip at a time, and the text-commit retry
// flag (after a failed commit the next leave of that field passes without a
// commit).
#include "gui/kit/gui_kit_qt.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/dates.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/udtp.h"
#include "platform/kit/kit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <vector>

namespace {

bool g_tooltip = false;
// The text edit whose commit failed last; its next leave passes without a
// commit (a leave of another field clears the flag and commits as usual).
QPointer<QObject> g_retry;
// The last mouse action on a field widget: button (1 left, 2 middle, 3
// right) and whether it was a double click.
int g_mouse_button = 1;
bool g_mouse_double = false;
// Set by a mouse press, taken by the activation that follows it; an
// activation without one (keyboard, program) counts as a single left click.
bool g_mouse_pending = false;

void note_mouse_action(void *detail)
{
    auto *event = static_cast<QMouseEvent *>(detail);
    if (!event)
        return;
    g_mouse_button = event->button() == Qt::RightButton ? 3 : event->button() == Qt::MiddleButton ? 2 : 1;
    g_mouse_double = event->type() == QEvent::MouseButtonDblClick;
    g_mouse_pending = g_mouse_button == 1;
}

void take_mouse_action()
{
    if (!g_mouse_pending) {
        g_mouse_button = 1;
        g_mouse_double = false;
    }
    g_mouse_pending = false;
}

// The window record of the widget's window, when alive.
GuiWinClientData *window_cd_of(QWidget *w)
{
    return w ? kit_window_cd(w->window()) : nullptr;
}

// Records the object and field that took the focus.
void record_active(QWidget *w, GuiWgtClientData *cd)
{
    GuiWinClientData *win = window_cd_of(w);
    if (!win || !cd)
        return;
    QWidget *parent = w->parentWidget();
    if (parent && parent != w->window() && parent != kit_container(w->window()))
        win->list_obj = cd->object;
    win->field = cd->field;
}

// Runs a field's event under the wait cursor of its window: whether one was
// bound (its method reports its own failure).
short run_field_event(GuiWgtClientData *cd, int32_t type)
{
    QPointer<QWidget> window = qw(cd->frame->window);
    if (window)
        window->setCursor(Qt::WaitCursor);
    const short found = gui_field_events(cd, type);
    if (window)
        window->unsetCursor();
    return found;
}

// Commits the kit text edit that holds the keyboard focus, if any.
void commit_focused_edit()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && kit_is_text_edit(focus) && !qobject_cast<QComboBox *>(focus) && kit_field_cd(focus))
        (void)GUI_TEd_CommitValue(focus);
}

Entity *entity_of(GuiWgtClientData *cd)
{
    return cd && cd->object ? frm_entity_of(cd->object) : nullptr;
}

// A one-element copy of element n of descr (with its value), or null.
MDscEl *save_element(const MDscEl *descr, short n)
{
    const char *names[] = {descr[n].name};
    const short types[] = {descr[n].type};
    const short lengths[] = {descr[n].length};
    MDscEl *copy = nullptr;
    void *block = nullptr;
    if (MDscCreate(&copy, 0, 0, &block, 1, names, types, lengths) != RC_OK)
        return nullptr;
    if (descr[n].value)
        (void)MDscSetValueN(copy, 0, 0, descr[n].value);
    return copy;
}

void restore_element(MDscEl *descr, short n, const MDscEl *copy)
{
    if (copy)
        (void)MDscSetValueN(descr, n, 0, copy[0].value);
}

bool in_tool_bar(GuiWgtClientData *cd)
{
    return cd && cd->object && cd->object->kind == FRM_KIND_TOOL_BAR;
}

QWidget *tool_bar_child(GuiWgtClientData *cd, const char *name)
{
    QWidget *holder = kit_container(qw(cd->object->widget));
    return holder ? holder->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

// The import button's tooltip tells when data was last imported: the later
// of the setup value and the database's own row (a later database value
// makes the cached types and setup values stale, so they are dropped).
void append_import_date(std::string &text)
{
    char key_text[81] = "";
    if (DICT_GetAccess("IbutImport", key_text, sizeof key_text, 0) != RC_OK || kit_rtrim(key_text) != text)
        return;
    char generic[81] = "";
    if (DICT_GetAccess("GenImportDate", generic, sizeof generic, 0) != RC_OK)
        generic[0] = '\0';
    std::string added;
    char setup[40] = "";
    if (STUP_GetValue("LAST_UPDATE", setup, KDT_STR_TYPE, 33, "*") != RC_OK)
        return;
    SelListEl sel[2] = {};
    std::snprintf(sel[0].table, sizeof sel[0].table, "SYS_CONFIG");
    std::snprintf(sel[0].column, sizeof sel[0].column, "PREF_VALUE");
    char row[128] = "";
    short count = 0;
    const Rc rc =
        FSQL_select_to_buffer("SELECT PREF_VALUE FROM SYS_CONFIG WHERE PREF_NAME = 'LAST_UPDATE' AND CLASS_ID='*'", sel,
                              nullptr, row, &count, 0, 1);
    if (rc == RC_OK && count == 1) {
        const std::string stored = kit_rtrim(row);
        const std::string kept = kit_rtrim(setup);
        int32_t stored_stamp = 0, kept_stamp = 0;
        const bool stored_ok = TSTAMP_ToInternal(stored.c_str(), &stored_stamp) == RC_OK;
        const bool kept_ok = TSTAMP_ToInternal(kept.c_str(), &kept_stamp) == RC_OK;
        if (stored_ok && kept_ok && stored_stamp > kept_stamp) {
            UDTP_FreeAll();
            STUP_Free();
            added = stored;
        } else {
            added = kept_ok ? kept : kit_rtrim(generic);
        }
    } else {
        added = kit_rtrim(generic);
    }
    if (!added.empty())
        text += " " + added;
    if (text.size() > 80)
        text.resize(80);
}

void show_tip(GuiWgtClientData *cd, QWidget *button)
{
    if (!qw(cd->object->widget)) {
        mess_report("S-0323-GUI-PANEL-WRONG_CLASS", "", 1, cd->object->id);
        return;
    }
    auto *tip = qobject_cast<QLabel *>(tool_bar_child(cd, "qt_kit_tip"));
    if (!tip) {
        mess_report("S-0324-GUI-TAREA-WRONG_CLASS", "");
        return;
    }
    std::string title = kit_rtrim(cd->field->title);
    append_import_date(title);
    char text[81];
    std::snprintf(text, sizeof text, "%s", title.c_str());
    if (cd->field->title_language == 1)
        FBAS_ConvHeb(text);
    kit_apply_gr_attr(tip, cd->field->tit_gr_attr);
    tip->setText(QString::fromUtf8(text));
    const QSize size = tip->fontMetrics().size(0, tip->text());
    tip->setGeometry(button->x(), button->y() + button->height() + 3, size.width() + 8, size.height() + 3);
    tip->raise();
    tip->show();
    if (QWidget *hover = tool_bar_child(cd, "qt_kit_hover")) {
        hover->setGeometry(cd->field->data_x, cd->field->data_y, cd->field->data_x_size, cd->field->data_y_size);
        hover->show();
        button->raise();
    }
}

void hide_tip(GuiWgtClientData *cd)
{
    for (const char *name : {"qt_kit_tip", "qt_kit_hover"})
        if (QWidget *w = tool_bar_child(cd, name))
            w->hide();
}

} // namespace

Rc GUI_Meth_CallByMouse(void *widget, short *found)
{
    *found = 0;
    if (g_mouse_button == 2)
        return RC_OK;
    int32_t type;
    if (g_mouse_button == 1)
        type = g_mouse_double ? FRM_EV_ACTIVATE : FRM_EV_SELECT;
    else if (g_mouse_button == 3)
        type = FRM_EV_RIGHT_CLICK;
    else
        return RC_OK;
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    if (!cd)
        return RC_OK;
    QPointer<QWidget> window = qw(cd->frame->window);
    if (window)
        window->setCursor(Qt::WaitCursor);
    const Rc rc = GUI_Meth_CallByFldHandle(widget, type, found);
    if (window)
        window->unsetCursor();
    return rc;
}

namespace {

// The mouse events of a widget's notification: the methods report their own
// failures, and the notification goes on either way. Whether one was bound.
short run_mouse_events(void *widget)
{
    short found = 0;
    (void)GUI_Meth_CallByMouse(widget, &found);
    return found;
}

} // namespace

// ---- the frame window ---------------------------------------------------------

short GUI_Win_Nfy(void *widget, int code, void *detail)
{
    GuiWinClientData *cd = kit_window_cd(qo(widget));
    FrmFrame *frame = cd ? cd->frame : nullptr;
    switch (code) {
    case GUI_NFY_WIN_KEY: {
        auto *event = static_cast<QKeyEvent *>(detail);
        if (!frame || !event)
            return 0;
        if (event->key() == Qt::Key_F1) {
            (void)GUI_HELP_Command(widget);
            return 1;
        }
        if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_I) {
            gui_command("LoadInfoFrm", frame);
            return 1;
        }
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Escape ends a frame's window as its close box does (never the
        // session's root frame).
        if (plain && event->key() == Qt::Key_Escape && frame != FRM_GetRootFrame()) {
            kit_end_window(widget);
            return 1;
        }
        // Return presses the window's default button, when it has one shown.
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            if (QWidget *window = kit_window(widget))
                for (QPushButton *b : window->findChildren<QPushButton *>())
                    if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                        b->click();
                        return 1;
                    }
            return 0;
        }
        if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_E &&
            kit_name(kit_window(widget) ? kit_window(widget)->container() : nullptr) == "MBAR_1:WINABOUT") {
            gui_command("LoadEasterEgg", frame);
            return 1;
        }
        return 0;
    }
    case GUI_NFY_WIN_DESTROY:
        if (!frame)
            return 0;
        // Members first: the child frames end before this frame's cancel event.
        // While the window ends, a close asked by the cancel event frees nothing.
        kit_frame_ending(frame, true);
        GUI_Win_EndChildFrames(frame);
        if (!frame->closed)
            gui_cancel_event(frame);
        kit_frame_ending(frame, false);
        GUI_Win_Destroy(widget);
        return 1;
    case GUI_NFY_MENU_COMMAND:
        if (!frame)
            return 0;
        kit_browser_sync(widget);
        if (GuiNfyHandler chosen = frm_nfy_handler(frame, FRM_NFY_MBAR_CHOSEN))
            chosen(widget, code, detail);
        return 1;
    case GUI_NFY_SYS_CLOSE:
        if (!frame)
            return 0;
        {
            const bool root = frame == FRM_GetRootFrame();
            kit_end_window(widget);
            if (!root)
                MESS_GetFocus();
        }
        return 1;
    default:
        return 0;
    }
}

short GUI_MBar_ChosenNfy(void *window, int, void *detail)
{
    auto *action = static_cast<QAction *>(detail);
    if (!action)
        return 1;
    QPointer<QAction> item(action);
    commit_focused_edit();
    if (!item)
        return 1;
    GuiWgtClientData *cd = kit_field_cd(item);
    if (!cd)
        return 1;
    QPointer<QWidget> win = qw(window);
    if (win)
        win->setCursor(Qt::WaitCursor);
    if (cd->field->kind == FRM_FLD_CHECK_MENU_ITEM || cd->field->kind == FRM_FLD_RADIO_MENU_ITEM)
        GUI_Menu_SetChecked(cd->field, cd->field->data_widget, 1);
    gui_field_events(cd, FRM_EV_SELECT);
    if (win)
        win->unsetCursor();
    return 1;
}

short GUI_MBar_Nfy(void *, int, void *)
{
    return 0;
}

short GUI_Menu_Nfy(void *, int, void *)
{
    return 0;
}

// ---- buttons -------------------------------------------------------------------

short GUI_Tit_Nfy(void *, int, void *)
{
    return 0;
}
short GUI_IArea_Nfy(void *, int, void *)
{
    return 0;
}

short GUI_IBut_Nfy(void *widget, int code, void *detail)
{
    QWidget *button = qw(widget);
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    switch (code) {
    case GUI_NFY_INIT:
        g_tooltip = false;
        return 0;
    case GUI_NFY_ENTER:
        if (in_tool_bar(cd) && !g_tooltip && kit_rtrim(cd->field->title) != "") {
            g_tooltip = true;
            show_tip(cd, button);
        }
        return 0;
    case GUI_NFY_LEAVE:
        if (in_tool_bar(cd)) {
            g_tooltip = false;
            hide_tip(cd);
        }
        return 0;
    case GUI_NFY_MOUSE: {
        note_mouse_action(detail);
        if (cd && g_mouse_button != 1) {
            // Other buttons do not activate the button: their events run here.
            return run_mouse_events(widget) ? 1 : 0;
        }
        return 0;
    }
    case GUI_NFY_ACTIVATE: {
        if (!cd)
            return 0;
        kit_browser_sync(cd->object ? cd->object->widget : nullptr);
        commit_focused_edit();
        cd = kit_field_cd(qo(widget));
        if (!cd)
            return 1;
        if (cd->field->kind == FRM_FLD_TEXT_EDIT)
            record_active(button, cd);
        // In a tool bar the pressed frame shows while the button's event runs.
        QPointer<QWidget> pressed;
        if (in_tool_bar(cd)) {
            g_tooltip = false;
            hide_tip(cd);
            if ((pressed = tool_bar_child(cd, "qt_kit_pressed"))) {
                pressed->setGeometry(cd->field->data_x, cd->field->data_y, cd->field->data_x_size,
                                     cd->field->data_y_size);
                pressed->show();
            }
        }
        take_mouse_action();
        run_mouse_events(widget);
        if (pressed)
            pressed->hide();
        return 1;
    }
    case GUI_NFY_ENABLED:
    case GUI_NFY_DISABLED:
        if (in_tool_bar(cd) && cd->field->icon[0]) {
            std::string name = kit_rtrim(cd->field->icon);
            if (code == GUI_NFY_DISABLED && GUI_KitHasIcon((name + "_G").c_str()))
                name += "_G";
            if (auto *b = qobject_cast<QAbstractButton *>(button)) {
                b->setIcon(kit_icon(name.c_str()));
                b->setProperty("kitIcon", QString::fromStdString(name));
                b->update();
            }
        }
        return 0;
    default:
        return 0;
    }
}

short GUI_TBut_Nfy(void *widget, int code, void *)
{
    QWidget *button = qw(widget);
    if (code == GUI_NFY_ENABLED || code == GUI_NFY_DISABLED) {
        if (button)
            button->update();
        return 0;
    }
    if (code != GUI_NFY_ACTIVATE)
        return 0;
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    if (!cd)
        return 0;
    QPointer<QWidget> alive(button);
    if (!button->hasFocus())
        button->setFocus(Qt::MouseFocusReason);
    commit_focused_edit();
    cd = alive ? kit_field_cd(qo(widget)) : nullptr;
    if (!cd)
        return 1;
    if (GuiWinClientData *win = window_cd_of(button)) {
        QWidget *panel = button->parentWidget();
        if (win->list_obj && panel && panel != button->window())
            panel->setFocus(Qt::OtherFocusReason);
        if (win->field)
            button->setFocus(Qt::OtherFocusReason);
    }
    const short found = run_field_event(cd, FRM_EV_SELECT);
    if (!found && alive)
        alive->setFocus(Qt::OtherFocusReason);
    return found ? 1 : 0;
}

short GUI_CheckBut_Nfy(void *widget, int code, void *detail)
{
    if (code == GUI_NFY_MOUSE)
        note_mouse_action(detail);
    if (code != GUI_NFY_ACTIVATE)
        return 0;
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    auto *button = qobject_cast<QAbstractButton *>(qw(widget));
    if (!cd || !button)
        return 0;
    if (Entity *entity = entity_of(cd); entity && entity->descr) {
        kit_store_state(entity->descr, cd->field->id, button->isChecked() ? 1 : 0);
    }
    take_mouse_action();
    run_mouse_events(widget);
    return 0;
}

short GUI_RBut_Nfy(void *widget, int code, void *)
{
    if (code != GUI_NFY_ACTIVATE)
        return 0;
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    if (!cd)
        return 0;
    Entity *entity = entity_of(cd);
    if (entity && entity->descr) {
        mdsc_set_empty(entity->descr);
        kit_store_state(entity->descr, cd->field->id, 1);
    }
    // One radio button of the panel is chosen.
    for (short i = 0; i < cd->object->field_count; ++i)
        if (auto *b = qobject_cast<QAbstractButton *>(qw(cd->object->fields[i].data_widget)))
            b->setChecked(&cd->object->fields[i] == cd->field);
    return 0;
}

// ---- text edits -------------------------------------------------------------------

Rc GUI_TEd_CommitValue(void *edit)
{
    QWidget *w = qw(edit);
    GuiWgtClientData *cd = w ? kit_field_cd(w) : nullptr;
    if (!cd || !cd->field || !cd->object || !cd->frame)
        return RC_FAILED;
    Entity *entity = entity_of(cd);
    short n = -1;
    if (!entity || !entity->descr || (MDscFindValue(entity->descr, cd->field->id, &n), n < 0))
        return RC_FAILED;
    const std::string shown = frm_field_text(cd->frame, cd->field, entity->descr[n].value, 2000);
    MDscEl *saved = save_element(entity->descr, n);
    std::string typed = kit_edit_text(w).toStdString();
    std::vector<char> text(typed.begin(), typed.end());
    text.push_back('\0');
    Rc rc = FRM_GetFldStr2MDsc(cd->frame, cd->field, text.data(), entity->descr);
    if (rc == RC_OK) {
        QPointer<QWidget> alive(w);
        FrmField *field = cd->field;
        FrmFrame *frame = cd->frame;
        short found = 0;
        rc = GUI_Meth_CallByFldCD(cd, FRM_EV_VALIDATE, &found);
        if (rc == RC_FAILED && kit_frame_alive(frame)) {
            restore_element(entity->descr, n, saved);
            if (alive)
                (void)GUI_TEd_ShowValue(alive, shown.c_str(), field->data_language);
        }
    } else {
        // The conversion's messages are shown now, not at the end of the
        // transaction.
        const short state = FSQL_GetTransState();
        FSQL_SetTransState(TRANS_IDLE);
        FSQL_SetTransState(state);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    MDscFree(saved, 1);
    return rc;
}

short GUI_TEd_Nfy(void *widget, int code, void *detail)
{
    QWidget *edit = qw(widget);
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    if (!cd || !edit)
        return 0;
    switch (code) {
    case GUI_NFY_KEY:
        if (cd->field->data_language == 1)
            return GUI_TEd_RTLKeyNfy(widget, detail);
        return 0;
    case GUI_NFY_FOCUS_IN:
        record_active(edit, cd);
        return 0;
    case GUI_NFY_FOCUS_OUT:
    case GUI_NFY_CONFIRM:
    case GUI_NFY_COMMIT: {
        if (g_retry) {
            const bool same = g_retry == qo(widget);
            g_retry = nullptr;
            if (same)
                return 0;
        }
        if (GUI_TEd_CommitValue(widget) != RC_FAILED)
            return 0;
        g_retry = qo(widget);
        if (code == GUI_NFY_FOCUS_OUT) {
            // The input stays in the field that failed.
            QPointer<QWidget> back(edit);
            QTimer::singleShot(0, edit, [back]() {
                if (back)
                    back->setFocus(Qt::OtherFocusReason);
            });
        }
        return 1;
    }
    default:
        return 0;
    }
}

// ---- combo boxes ---------------------------------------------------------------------

namespace {

// Stores a text as the combo box field's value (a type value by its text or
// number) and runs the field's check; the value before stays when it fails.
Rc commit_text(GuiWgtClientData *cd, Entity *entity, short n, const std::string &now)
{
    MDscEl &el = entity->descr[n];
    const std::string was =
        el.value && data_type_of(el.type) == DataType::Str ? kit_rtrim(static_cast<const char *>(el.value)) : "";
    if (data_type_of(el.type) == DataType::Str && now == was)
        return RC_OK;
    MDscEl *saved = save_element(entity->descr, n);
    std::vector<char> text(now.begin(), now.end());
    text.push_back('\0');
    Rc rc = FRM_GetFldStr2MDsc(cd->frame, cd->field, text.data(), entity->descr);
    if (rc == RC_OK) {
        short found = 0;
        FrmFrame *frame = cd->frame;
        rc = GUI_Meth_CallByFldCD(cd, FRM_EV_VALIDATE, &found);
        if (rc == RC_FAILED && kit_frame_alive(frame))
            restore_element(entity->descr, n, saved);
    }
    MDscFree(saved, 1);
    return rc;
}

// The typed text of a combo box whose entries do not hold it: a value of
// the field's type given by its number.
Rc commit_typed(QComboBox *combo)
{
    GuiWgtClientData *cd = kit_field_cd(combo);
    Entity *entity = cd ? entity_of(cd) : nullptr;
    short n = -1;
    if (!entity || !entity->descr || !cd->field->ref || (MDscFindValue(entity->descr, cd->field->id, &n), n < 0))
        return RC_FAILED;
    return commit_text(cd, entity, n, combo->lineEdit()->text().trimmed().toStdString());
}

// The text typed into a combo box, taken as a click on the entry that shows
// it would take it (Return, or leaving the box): an entry's text, or a
// value of the field's type given by its number.
void take_typed(QComboBox *combo, void *widget)
{
    if (!combo->lineEdit() || combo->lineEdit()->text().trimmed().isEmpty())
        return;
    const int at = combo->findText(combo->lineEdit()->text());
    if (at < 0) {
        (void)commit_typed(combo);
        return;
    }
    {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(at);
    }
    (void)GUI_CBox_CommitValue(widget);
}

} // namespace

Rc GUI_CBox_CommitValue(void *handle)
{
    auto *combo = qobject_cast<QComboBox *>(qw(handle));
    GuiWgtClientData *cd = combo ? kit_field_cd(combo) : nullptr;
    if (!cd)
        return RC_FAILED;
    Entity *entity = entity_of(cd);
    short n = -1;
    if (!entity || !entity->descr || (MDscFindValue(entity->descr, cd->field->id, &n), n < 0))
        return RC_FAILED;
    const int row = combo->currentIndex();
    if (row < 0)
        return RC_OK;
    MDscEl &el = entity->descr[n];
    const void *fresh = nullptr;
    bool changed = false;
    if (Array *codes = cd->field->values1) {
        if (row >= codes->row_count)
            return RC_FAILED;
        fresh = ArrayGetValue(codes, row, 0);
        short now = 0, was = 0;
        if (fresh)
            std::memcpy(&now, fresh, sizeof now);
        if (el.value)
            std::memcpy(&was, el.value, sizeof was);
        changed = !el.value || was != now;
    } else if (Array *texts = cd->field->values2) {
        if (row >= texts->row_count)
            return RC_FAILED;
        fresh = ArrayGetValue(texts, row, 0);
        const std::string now = kit_rtrim(static_cast<const char *>(fresh));
        const std::string was = el.value ? kit_rtrim(static_cast<const char *>(el.value)) : "";
        changed = !el.value || now != was;
    } else {
        // No value lists: the entry's text is the value.
        return commit_text(cd, entity, n, combo->itemText(row).toStdString());
    }
    if (!changed)
        return RC_OK;
    MDscEl *saved = save_element(entity->descr, n);
    (void)MDscSetValueN(entity->descr, n, 0, fresh);
    short found = 0;
    FrmFrame *frame = cd->frame;
    const Rc rc = GUI_Meth_CallByFldCD(cd, FRM_EV_VALIDATE, &found);
    if (rc == RC_FAILED && kit_frame_alive(frame))
        restore_element(entity->descr, n, saved);
    MDscFree(saved, 1);
    return rc;
}

short GUI_CBox_Nfy(void *widget, int code, void *detail)
{
    auto *combo = qobject_cast<QComboBox *>(qw(widget));
    GuiWgtClientData *cd = kit_field_cd(qo(widget));
    if (!combo || !cd)
        return 0;
    switch (code) {
    case GUI_NFY_INIT:
        kit_apply_gr_attr(combo, cd->field->data_gr_attr);
        return 0;
    case GUI_NFY_KEY: {
        // Type-ahead, after the key took effect: the first entry that begins
        // with the typed text becomes current (none: the current one stays).
        auto *event = static_cast<QKeyEvent *>(detail);
        // Return takes the entry typed as a click on it would: the offer of
        // the type-ahead below is only shown, never stored by itself.
        if (event && combo->lineEdit() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            take_typed(combo, widget);
            return 0;
        }
        if (!event || !combo->lineEdit() ||
            !(event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || !event->text().isEmpty()))
            return 0;
        QPointer<QComboBox> alive(combo);
        QTimer::singleShot(0, combo, [alive]() {
            if (!alive || !alive->lineEdit())
                return;
            const QString typed = alive->lineEdit()->text();
            if (typed.isEmpty())
                return;
            for (int i = 0; i < alive->count(); ++i)
                if (alive->itemText(i).startsWith(typed)) {
                    const QSignalBlocker quiet(alive);
                    alive->setCurrentIndex(i);
                    alive->setEditText(typed);
                    break;
                }
        });
        return 0;
    }
    case GUI_NFY_FOCUS_IN: {
        if (cd->field->kind == FRM_FLD_COMBO_BOX)
            record_active(combo, cd);
        short found = 0;
        (void)GUI_Meth_CallByFldHandle(widget, FRM_EV_SELECT, &found);
        return 0;
    }
    case GUI_NFY_POPUP: {
        auto *editor = qobject_cast<QLineEdit *>(static_cast<QObject *>(detail));
        if (!editor)
            return 0;
        kit_apply_gr_attr(editor, cd->field->data_gr_attr);
        editor->setAlignment(kit_alignment(GUI_GetJust(cd->field->data_just)));
        if (const std::optional<int> max = kit_edit_max_length(cd->field))
            editor->setMaxLength(*max);
        return 0;
    }
    case GUI_NFY_CHOSEN:
        (void)GUI_CBox_CommitValue(widget);
        return 0;
    case GUI_NFY_FOCUS_OUT: {
        // Leaving the box takes what was typed into it; its own list
        // opening takes the focus only for a while.
        auto *event = static_cast<QFocusEvent *>(detail);
        if (event == nullptr || event->reason() != Qt::PopupFocusReason)
            take_typed(combo, widget);
        return 0;
    }
    case GUI_NFY_DROPDOWN:
        if (cd->field->kind == FRM_FLD_COMBO_BOX)
            record_active(combo, cd);
        return 0;
    default:
        return 0;
    }
}
