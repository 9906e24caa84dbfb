// gui/kit/gui_winops.cpp - window operations on frames: detaching a frame's
// widgets, focus on a field, moving child windows to a rebuilt frame, the
// end of a frame's window, and right-to-left typing.
//
// Right-to-left typing keeps one process-wide language marker: 'z' for
// English, 0xE6 for Hebrew (the letter the "z" key types in the Hebrew code
// page, U+05D6). Each key asks for the marker's keyboard layout ("00000409"
// English, "0000040d" Hebrew); on this platform the desktop owns keyboard
// layouts, so the layout asked for is kept for the tests and nothing more.
#include "core/result.h"
#include "gui/kit/gui_kit_qt.h"
#include "gui/kit/kit_lbox.h"

#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_objreg.h"
#include "platform/kit/kit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <cstdlib>
#include <utility>

namespace {

// This marker is process-wide, not per field, so a switch made while typing in one field holds for
// the next. It only ever holds 'z' or kHebrewMarker: every write goes through other() or
// GUI_RTLSetMarker.
unsigned char g_marker = 'z';
// Points at a string literal, so it is replaced by assignment and never freed.
const char *g_layout = "00000409";
constexpr unsigned char kHebrewMarker = 0xE6;
constexpr char16_t kHebrewZayin = 0x05D6;

// The keys right-to-left typing handles itself, by their Qt keys.
constexpr std::pair<int, int> kEditKeys[] = {{Qt::Key_Delete, GUI_KEY_DELETE}, {Qt::Key_Backspace, GUI_KEY_BACKSPACE},
                                             {Qt::Key_Return, GUI_KEY_RETURN}, {Qt::Key_Enter, GUI_KEY_ENTER},
                                             {Qt::Key_Home, GUI_KEY_HOME},     {Qt::Key_End, GUI_KEY_END},
                                             {Qt::Key_Left, GUI_KEY_LEFT},     {Qt::Key_Right, GUI_KEY_RIGHT},
                                             {Qt::Key_Up, GUI_KEY_UP},         {Qt::Key_Down, GUI_KEY_DOWN}};

const char *layout_of(unsigned char marker)
{
    return marker == 'z' ? "00000409" : "0000040d";
}
unsigned char other(unsigned char marker)
{
    return marker == 'z' ? kHebrewMarker : 'z';
}

// A menu's actions carry client data of their own, so detaching the menu alone would leave theirs
// behind. For an object that is no QMenu the cast gives null and nothing happens.
void detach_menu(QObject *menu)
{
    if (auto *m = qobject_cast<QMenu *>(menu))
        for (QAction *a : m->actions())
            kit_detach_client_data(a);
}

} // namespace

// Works from the inside out: field widgets, then the object's own widget, then the window. It
// reads the widget pointers in the records, so it must run before kit_forget_widgets clears them.
void GUI_Frm_DetachRes(FrmFrame *frame)
{
    if (!frame)
        return;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        for (short j = 0; j < o.field_count; ++j) {
            FrmField &f = o.fields[j];
            for (void *w : {f.data_widget, f.title_widget, f.icon_widget})
                if (w)
                    kit_detach_client_data(qo(w));
        }
        // An object may use the frame's window as its widget; that one is left to the single
        // detach after the loop.
        if (o.widget && o.widget != frame->window) {
            // Only tables are asked for a list box, whose records are detached before the widget's
            // own client data.
            if (KitListBox *box = o.kind == FRM_KIND_TABLE ? kit_lbox_of(o.widget) : nullptr)
                box->detach_records();
            detach_menu(qo(o.widget));
            kit_detach_client_data(qo(o.widget));
        }
    }
    if (frame->window)
        kit_detach_client_data(qo(frame->window));
    kit_frame_remove(frame);
}

void GUI_Win_EndChildFrames(FrmFrame *frame)
{
    // Takes the first child anew on each pass, because ending a child changes the chain. A null
    // frame gives a null child and ends the loop at once.
    while (FrmFrame *child = frame ? frame->first_child : nullptr) {
        if (child->window && kit_frame_alive(child)) {
            KitWindow *w = kit_window(child->window);
            // A window that is already dying or has a loop set is not deleted from here. The loop
            // then stops, and this child and the ones after it stay linked to the frame.
            if (w && !w->dying && !w->loop)
                delete w; // its own end frees the child
            else
                break;
        } else {
            // Without a live window nothing else would free the child, so the steps of
            // GUI_Win_Destroy are done here by hand: unregister, detach, drop the window pointer,
            // close.
            frm_unregister(child);
            GUI_Frm_DetachRes(child);
            child->window = nullptr;
            FRM_Close(child);
        }
        // Only the pointer values are compared, since the child may be freed by now. Without this
        // test a child that stays first in the chain would be tried for ever.
        if (frame->first_child == child)
            break; // the child could not go; the frame stays whole
    }
}

// Frees the records of a frame whose window ends: its child frames go first
// (a frame is never freed while a child lives), then its registrations, then
// the frame itself.
void GUI_Win_Destroy(void *window)
{
    GuiWinClientData *cd = kit_window_cd(qo(window));
    FrmFrame *frame = cd ? cd->frame : nullptr;
    if (!frame)
        return;
    GUI_Win_EndChildFrames(frame);
    frm_unregister(frame);
    GUI_Frm_DetachRes(frame);
    // Comes after the detach, which still needs the widget pointers, and before FRM_Close, which
    // may have to leave the frame in being.
    kit_forget_widgets(frame);
    FRM_Close(frame);
}

void kit_forget_widgets(FrmFrame *frame)
{
    // The records keep no pointer to a widget that goes (a frame that cannot
    // be freed yet stays usable without its window).
    frame->window = nullptr;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        o.widget = nullptr;
        for (short j = 0; j < o.field_count; ++j)
            o.fields[j].data_widget = o.fields[j].title_widget = o.fields[j].icon_widget = nullptr;
    }
}

// Panels and browsers give the focus to the field's own widget, a table to its list as a whole.
// Other kinds report RC_OK without moving the focus; a missing widget gives RC_FAILED.
Rc GUI_FldGainFocus(FrmField *field, FrmObject *object)
{
    if (!field || !object)
        return RC_FAILED;
    switch (object->kind) {
    case FRM_KIND_PANEL:
    case FRM_KIND_BROWSER:
    case FRM_KIND_BROWSER_2: {
        QWidget *w = qw(field->data_widget);
        if (!w)
            return RC_FAILED;
        w->setFocus(Qt::OtherFocusReason);
        return RC_OK;
    }
    case FRM_KIND_TABLE: {
        QWidget *list = qw(object->widget);
        if (!list)
            return RC_FAILED;
        list->setFocus(Qt::OtherFocusReason);
        const FrmKitHooks &kit = frm_kit();
        // The hook is optional, and its result does not change the outcome: the focus has already
        // been set.
        if (kit.lbox_show_cur)
            (void)kit.lbox_show_cur(list);
        GUI_EventUpdate();
        return RC_OK;
    }
    default:
        return RC_OK;
    }
}

void GUI_ReplaceFrame(FrmFrame *old_frame, FrmFrame *new_frame)
{
    QWidget *from = qw(old_frame ? old_frame->window : nullptr);
    QWidget *to = qw(new_frame ? new_frame->window : nullptr);
    if (!from || !to)
        return;
    for (QObject *child : from->children())
        if (auto *w = dynamic_cast<KitWindow *>(child)) {
            // setParent hides a widget and may change its place, so geometry and visibility are
            // read before it and put back after.
            const QRect geometry = w->geometry();
            const bool shown = w->isVisible();
            // Qt::Window keeps the child a window of its own; without it the child would be
            // embedded in the new parent's area.
            w->setParent(to, w->windowFlags() | Qt::Window);
            w->setGeometry(geometry);
            w->setVisible(shown);
        }
    GuiAbsFrame place;
    // The new window takes over the old one's place only when that place could be read.
    if (WIN_QueryAbsFrame(from, &place) == RC_OK)
        (void)WIN_SetAbsFrame(to, place);
}

uintptr_t GUI_FrmToMSWhWnd(FrmFrame *frame)
{
    QWidget *window = qw(frame ? frame->window : nullptr);
    // In Qt, winId() creates the native window if there is none yet, so this query can have that
    // effect. 0 means the frame has no window.
    return window ? static_cast<uintptr_t>(window->winId()) : 0;
}

unsigned char GUI_RTLMarker()
{
    return g_marker;
}
void GUI_RTLSetMarker(unsigned char marker)
{
    // Any value other than 'z' is stored as the Hebrew marker. The layout is not touched here; the
    // next key in GUI_TEd_RTLKey derives it from the marker.
    g_marker = marker == 'z' ? 'z' : kHebrewMarker;
}
const char *GUI_RTLLayout()
{
    return g_layout;
}

// Returns 1 when the key is dealt with here, including keys refused with a beep, and 0 when it is
// left to the caller. A handle that is not a QLineEdit gives 0.
short GUI_TEd_RTLKey(void *handle, int key, int modifiers, const char *typed)
{
    auto *edit = qobject_cast<QLineEdit *>(qw(handle));
    if (!edit)
        return 0;
    g_layout = layout_of(g_marker);
    const int p = edit->cursorPosition();
    const QString text = edit->text();
    switch (key) {
    case GUI_KEY_CHAR: {
        const QString chars = QString::fromUtf8(typed ? typed : "");
        if (modifiers == GUI_MOD_CTRL) {
            // The switching key depends on the current marker: Ctrl with "z" while it is English,
            // Ctrl with zayin while it is Hebrew. Other characters typed with Ctrl alone are
            // swallowed without changing the text.
            const bool is_marker =
                g_marker == 'z' ? chars == "z" : (chars.size() == 1 && chars[0] == QChar(kHebrewZayin));
            if (is_marker) {
                g_marker = other(g_marker);
                g_layout = layout_of(g_marker);
                edit->setCursorPosition(0);
            }
            return 1;
        }
        // A full field still accepts typing over a selection, because the selected text is removed
        // first.
        if (edit->maxLength() != 0 && text.size() >= edit->maxLength() && !edit->hasSelectedText()) {
            QApplication::beep();
            return 1;
        }
        int at = p;
        QString result = text;
        // Typed text replaces the selection. With "abcd", "bc" selected and "x" typed, at is 1,
        // the rest is "ad", the result "axd" and the cursor ends at 2.
        if (edit->hasSelectedText()) {
            at = edit->selectionStart();
            result.remove(at, static_cast<int>(edit->selectedText().size()));
        }
        result.insert(at, chars);
        edit->setText(result);
        // setText moves the cursor to the end, so it is placed explicitly behind the inserted
        // characters.
        edit->setCursorPosition(at + static_cast<int>(chars.size()));
        return 1;
    }
    case GUI_KEY_DELETE:
    case GUI_KEY_BACKSPACE: {
        if (edit->hasSelectedText()) {
            const int at = edit->selectionStart();
            QString result = text;
            result.remove(at, static_cast<int>(edit->selectedText().size()));
            edit->setText(result);
            edit->setCursorPosition(at);
            return 1;
        }
        if (text.size() > 511 || (key == GUI_KEY_BACKSPACE && p == 0) || (key == GUI_KEY_DELETE && p >= text.size())) {
            QApplication::beep();
            return 1;
        }
        QString result = text;
        // With "abc" and the cursor at 1, Delete removes "b" and leaves the cursor at 1, while
        // Backspace removes "a" and moves it to 0.
        result.remove(key == GUI_KEY_DELETE ? p : p - 1, 1);
        edit->setText(result);
        edit->setCursorPosition(key == GUI_KEY_DELETE ? p : p - 1);
        return 1;
    }
    case GUI_KEY_RETURN:
    case GUI_KEY_ENTER:
        kit_notify(edit, GUI_NFY_COMMIT, nullptr);
        return 1;
    case GUI_KEY_HOME:
    case GUI_KEY_END:
        // Either modifier is enough here. The marker flips but the result is still 0, and g_layout
        // follows only at the next key.
        if (modifiers & (GUI_MOD_CTRL | GUI_MOD_SHIFT)) {
            edit->setCursorPosition(0);
            g_marker = other(g_marker);
        }
        return 0;
    case GUI_KEY_LEFT:
    case GUI_KEY_RIGHT:
    case GUI_KEY_UP:
    case GUI_KEY_DOWN:
        // Alt with an arrow key flips the marker in the same way; plain arrows change nothing
        // here.
        if (modifiers & GUI_MOD_ALT) {
            edit->setCursorPosition(0);
            g_marker = other(g_marker);
        }
        return 0;
    default:
        return 0;
    }
}

// Translates a Qt key event into the kit's key code, modifier bits and UTF-8 text for
// GUI_TEd_RTLKey. The pointer must really be a QKeyEvent, as the cast from void cannot check it.
short GUI_TEd_RTLKeyNfy(void *edit, void *key_event)
{
    auto *event = static_cast<QKeyEvent *>(key_event);
    if (!event)
        return 0;
    int modifiers = 0;
    if (event->modifiers() & Qt::ControlModifier)
        modifiers |= GUI_MOD_CTRL;
    if (event->modifiers() & Qt::ShiftModifier)
        modifiers |= GUI_MOD_SHIFT;
    if (event->modifiers() & Qt::AltModifier)
        modifiers |= GUI_MOD_ALT;
    int key = 0;
    for (const auto &[qt_key, edit_key] : kEditKeys)
        if (event->key() == qt_key)
            key = edit_key;
    QString typed = event->text();
    // For example, Ctrl+Z arrives with a control character as its text; it becomes "z" here,
    // passes the printable test below and can switch the marker.
    if (modifiers & GUI_MOD_CTRL) {
        // Ctrl turns letters into control characters: the key names the letter.
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            typed = QString(QChar('a' + (event->key() - Qt::Key_A)));
        else if (event->key() == 0x05D6)
            typed = QString(QChar(kHebrewZayin));
    }
    // Keys found in kEditKeys keep their code even if they carry text; only the remaining
    // printable ones count as characters.
    if (key == 0 && !typed.isEmpty() && typed[0].isPrint())
        key = GUI_KEY_CHAR;
    if (key == 0)
        return 0;
    // The byte array is a named local so that the pointer passed on stays valid throughout the
    // call.
    const QByteArray bytes = typed.toUtf8();
    return GUI_TEd_RTLKey(edit, key, modifiers, bytes.constData());
}

// A route map's internal graph: per node two counts and three owned lists.
struct GraphNode {
    // list1 and list2 are freed only when this count is positive.
    int count1;
    // Governs list3 alone, in the same way.
    int count2;
    void *list1;
    void *list2;
    void *list3;
};

// The array and its lists must come from malloc or its relatives, as std::free releases them.
// Lists go before the array that holds their pointers; a null array is accepted, and a count of 0
// frees just the array.
void S_free_internal_graph(void *nodes, int count)
{
    auto *node = static_cast<GraphNode *>(nodes);
    for (int i = 0; node && i < count; ++i) {
        if (node[i].count1 > 0) {
            std::free(node[i].list1);
            std::free(node[i].list2);
        }
        if (node[i].count2 > 0)
            std::free(node[i].list3);
    }
    std::free(nodes);
}
