// testsupport/kit/kit_driver.cpp - the test driver of frame windows.
#include "testsupport/kit/kit_driver.h"

#include "gui/frm_desc.h"
#include "gui/kit/gui_kit.h"
#include "gui/kit/kit_lbox.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

// A dialog that the driver cannot answer (a message box, a question, a file
// dialog) would hold a test in its loop until the test's time-out: it fails
// the test at once, with what it says, and is sent away.
class UnexpectedDialogs : public QObject {
protected:
    // Installed on the application, so it sees the events of every object. It acts only on the
    // Show of a modal top-level QDialog and returns false in every case, so the dialog still opens
    // normally.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *dialog = event->type() == QEvent::Show ? qobject_cast<QDialog *>(object) : nullptr;
        if (dialog == nullptr || !dialog->isWindow() || !dialog->isModal())
            return false;
        QPointer<QDialog> alive(dialog);
        // The check waits for the event loop: at the Show event the dialog's own loop is not yet
        // running, and reject() would come too early. By the time it runs the dialog may be gone
        // or hidden again, which is why it is held by a QPointer and tested first.
        QTimer::singleShot(0, dialog, [alive]() {
            if (!alive || !alive->isVisible())
                return;
            std::string says;
            for (const QListWidget *list : alive->findChildren<QListWidget *>())
                for (int i = 0; list->isVisible() && i < list->count(); ++i)
                    says += " " + list->item(i)->text().toStdString();
            for (const QLabel *label : alive->findChildren<QLabel *>())
                if (label->isVisible())
                    says += " " + label->text().toStdString();
            ADD_FAILURE() << "unexpected modal window \"" << alive->windowTitle().toStdString() << "\" ("
                          << alive->objectName().toStdString() << "):" << says;
            // Ends the dialog's loop with the rejected result, so the code under test carries on
            // as if the user had cancelled.
            alive->reject();
        });
        return false;
    }
};

// The modal and popup queues are filled by answer_modal() and answer_popup() and emptied from the
// front by the two hooks, one entry for each run.
struct KitDriver::State {
    UnexpectedDialogs unexpected;
    std::deque<std::function<void(FrmFrame *)>> modal;
    std::deque<std::string> popup;
    // A QPointer, because the clicked widget may be destroyed with its window before focused()
    // asks for it; it then reads as null.
    QPointer<QWidget> clicked; // the widget last clicked
};

namespace {

// The client data is read as a window's only when its kind says so; for a window of another kind,
// or one without client data, the result is null.
FrmFrame *frame_of_window(QWidget *window)
{
    auto *cd = static_cast<GuiWinClientData *>(kit_client_data(window));
    return cd && kit_client_data_kind(window) == KIT_CD_WINDOW ? cd->frame : nullptr;
}

// Delivers press and release straight to the widget and synchronously, whether or not it has the
// focus. keys() and key_press() differ: they look for the focused widget.
void send_key(QWidget *w, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

KitListBox *list_box(FrmFrame *frame, const char *object_id)
{
    FrmObject *o = frame ? FRM_GetObjByID(object_id, frame) : nullptr;
    return o ? kit_lbox_of(o->widget) : nullptr;
}

QPoint row_point(KitListBox *box, int row)
{
    // Scrolling comes first because visualRect() depends on the scroll position. The point is in
    // viewport coordinates, so callers must send the click to box->viewport(), not to the box.
    const QModelIndex at = box->model()->index(row, 0);
    box->scrollTo(at);
    return box->visualRect(at).center();
}

} // namespace

// A menu entry as a person reads it: without its mnemonic mark and the
// key shown beside it.
static std::string label_of(const QAction *a)
{
    // For example "&Open\tCtrl+O" is cut at the tab to "&Open" and then becomes "Open". Labels
    // given to menu() and answer_popup() must be written in this form.
    QString text = a->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    return text.remove(QLatin1Char('&')).toStdString();
}

KitDriver::KitDriver() : state_(new State)
{
    GUI_KitInstall();
    if (qApp != nullptr)
        qApp->installEventFilter(&state_->unexpected);
    // Both hooks capture this, so they must be cleared before the driver goes. With no answer
    // queued the hook leaves the window alone.
    kit_set_modal_hook([this](QWidget *window) {
        if (state_->modal.empty())
            return;
        // Taken off the queue before it runs: a modal window opened from inside this answer gets
        // the next entry, not the same one again.
        auto answer = std::move(state_->modal.front());
        state_->modal.pop_front();
        QPointer<QWidget> w(window);
        // The hook returns first and the answer runs from the window's own event loop, so it can
        // press buttons that end that loop. With the window as the timer's context, nothing runs
        // if the window is destroyed earlier.
        QTimer::singleShot(0, window, [answer = std::move(answer), w]() {
            if (w)
                answer(frame_of_window(w));
        });
    });
    kit_set_popup_hook([this](QWidget *menu) {
        if (state_->popup.empty())
            return;
        const std::string label = state_->popup.front();
        state_->popup.pop_front();
        auto *m = qobject_cast<QMenu *>(menu);
        QPointer<QMenu> alive(m);
        QTimer::singleShot(0, menu, [alive, label]() {
            if (!alive)
                return;
            for (QAction *a : alive->actions())
                if (!a->isSeparator() && label_of(a) == label && a->isEnabled()) {
                    // The signal is emitted on the menu and not through a->trigger(), so handlers
                    // connected to the menu's triggered() are reached, but those on the action's
                    // own signal are not.
                    emit alive->triggered(a);
                    break;
                }
            // Hidden even when no entry matched or the match was disabled; otherwise the menu's
            // loop would keep the test waiting.
            alive->hide();
        });
    });
}

// The order matters. The hooks go first, so that windows opened while settling take no answers;
// the dialog filter stays on during settle() to catch late dialogs; and the state is deleted last
// because the filter object is part of it. Answers still queued are dropped without a failure, so
// a test that cares checks pending_answers().
KitDriver::~KitDriver()
{
    kit_set_modal_hook(nullptr);
    kit_set_popup_hook(nullptr);
    settle();
    if (qApp != nullptr)
        qApp->removeEventFilter(&state_->unexpected);
    GUI_KitUninstall();
    delete state_;
}

FrmField *KitDriver::field(FrmFrame *frame, const char *object_id, const char *field_id) const
{
    FrmObject *o = frame ? FRM_GetObjByID(object_id, frame) : nullptr;
    return o ? FRM_GetFldByID(field_id, o) : nullptr;
}

// Null when the frame, object or field is not found or the field has no widget. The methods built
// on this then do nothing, so a mistyped id shows only in the test's later checks.
QWidget *KitDriver::widget(FrmFrame *frame, const char *object_id, const char *field_id) const
{
    FrmField *f = field(frame, object_id, field_id);
    return f ? dynamic_cast<QWidget *>(static_cast<QObject *>(f->data_widget)) : nullptr;
}

void KitDriver::type_only(FrmFrame *frame, const char *object_id, const char *field_id, const std::string &text) const
{
    QWidget *w = widget(frame, object_id, field_id);
    if (!w)
        return;
    // Only the event is sent; the application's focus does not move. The text is then set through
    // the widget's setter, so no key events occur and a QLineEdit does not emit textEdited().
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
    const QString value = QString::fromStdString(text);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(value);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(value);
}

void KitDriver::type(FrmFrame *frame, const char *object_id, const char *field_id, const std::string &text) const
{
    type_only(frame, object_id, field_id, text);
    // Committed as on leaving the field: a Return would also press the
    // window's default button.
    leave(frame, object_id, field_id);
}

// The counterpart of the focus-in event in type_only(). The Tab reason matters: a QLineEdit does
// not treat losing the focus to a popup or another window as the end of editing.
void KitDriver::leave(FrmFrame *frame, const char *object_id, const char *field_id) const
{
    if (QWidget *w = widget(frame, object_id, field_id)) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
}

void KitDriver::key(FrmFrame *frame, const char *object_id, const char *field_id, int qt_key, int qt_modifiers,
                    const std::string &text) const
{
    if (QWidget *w = widget(frame, object_id, field_id))
        send_key(w, qt_key, Qt::KeyboardModifiers(qt_modifiers), QString::fromStdString(text));
}

void KitDriver::press(FrmFrame *frame, const char *object_id, const char *field_id) const
{
    // click() does nothing on a disabled button and toggles a checkable one. It returns only after
    // the handlers have run, so if they open a modal window, its answer must be queued before this
    // call.
    if (auto *b = qobject_cast<QAbstractButton *>(widget(frame, object_id, field_id)))
        b->click();
}

void KitDriver::click(FrmFrame *frame, const char *object_id, const char *field_id) const
{
    if (QWidget *w = widget(frame, object_id, field_id)) {
        state_->clicked = w;
        // The window a person clicks into is the active one.
        if (!w->window()->isActiveWindow()) {
            QApplication::setActiveWindow(w->window());
            // Lets the activation take effect before the mouse event, so that the click can move
            // the focus within an active window.
            QApplication::processEvents();
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
}

QWidget *KitDriver::focused() const
{
    // Keys go to the focused widget of the modal window when one runs, else
    // of the window clicked last (made active first: offscreen, no window
    // becomes active by itself).
    QWidget *window = QApplication::activeModalWidget();
    // The window is looked up from the clicked widget, but the keys go to whatever has the focus
    // in it now, which may be another field after a Tab.
    if (window == nullptr && state_->clicked)
        window = state_->clicked->window();
    if (window == nullptr)
        return QApplication::focusWidget();
    if (!window->isActiveWindow()) {
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    return window->focusWidget();
}

void KitDriver::keys(const std::string &text) const
{
    // The target is looked up once for the whole text: if a character moves the focus, the rest
    // still goes to the first widget. key_press() looks it up anew on each call.
    if (QWidget *w = focused())
        QTest::keyClicks(w, QString::fromStdString(text));
}

void KitDriver::key_press(int qt_key, int qt_modifiers) const
{
    if (QWidget *w = focused())
        QTest::keyClick(w, static_cast<Qt::Key>(qt_key), Qt::KeyboardModifiers(qt_modifiers));
}

void KitDriver::click_and_type(FrmFrame *frame, const char *object_id, const char *field_id,
                               const std::string &text) const
{
    // The click must come first, since the three key steps go to the focused widget. With an empty
    // text nothing is typed over the selection, so the old content stays.
    click(frame, object_id, field_id);
    key_press(Qt::Key_A, Qt::ControlModifier); // what the field held is replaced
    keys(text);
    key_press(Qt::Key_Tab);
}

void KitDriver::click_row(FrmFrame *frame, const char *object_id, int row, int qt_modifiers) const
{
    if (KitListBox *box = list_box(frame, object_id)) {
        if (!box->window()->isActiveWindow()) {
            QApplication::setActiveWindow(box->window());
            QApplication::processEvents();
        }
        // Recorded so that later keys() and key_press() calls go to this list's window.
        state_->clicked = box;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(qt_modifiers), row_point(box, row));
    }
}

void KitDriver::double_click_row(FrmFrame *frame, const char *object_id, int row) const
{
    if (KitListBox *box = list_box(frame, object_id)) {
        if (!box->window()->isActiveWindow()) {
            QApplication::setActiveWindow(box->window());
            QApplication::processEvents();
        }
        state_->clicked = box;
        // As the window system gives it: press, release, the second press
        // as a double-click, release.
        const QPoint at = row_point(box, row);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at);
    }
}

void KitDriver::right_click_row(FrmFrame *frame, const char *object_id, int row) const
{
    // Unlike the left clicks, this neither activates the window nor records the list as clicked,
    // so later keys still go where they went before. Queue the popup's answer first, as the menu
    // may run inside this click.
    if (KitListBox *box = list_box(frame, object_id))
        QTest::mouseClick(box->viewport(), Qt::RightButton, {}, row_point(box, row));
}

void KitDriver::click_title(FrmFrame *frame, const char *object_id, int column) const
{
    if (KitListBox *box = list_box(frame, object_id)) {
        QHeaderView *header = box->horizontalHeader();
        // The middle of the title, corrected for horizontal scrolling: a column starting at 120
        // and 80 wide is clicked at x = 160.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
}

void KitDriver::choose(FrmFrame *frame, const char *object_id, const char *field_id, int index) const
{
    if (auto *c = qobject_cast<QComboBox *>(widget(frame, object_id, field_id))) {
        c->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, so
        // it is sent by hand. It is also sent when the index was already current, as when a user
        // picks the same entry again.
        emit c->activated(index);
    }
}

bool KitDriver::menu(FrmFrame *frame, const std::vector<std::string> &labels) const
{
    auto *window = frame ? kit_window(frame->window) : nullptr;
    QMenuBar *bar = window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
    if (!bar || labels.empty())
        return false;
    // Each round searches one level and then replaces the list with the entries of the submenu
    // found. For {"File", "Open"} round 0 finds "File" in the bar and steps into it, and round 1
    // triggers "Open". A missing or disabled entry at any level, or a middle one without a
    // submenu, gives false and triggers nothing. If labels repeat within a level, the last one is
    // taken.
    QList<QAction *> actions = bar->actions();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QAction *hit = nullptr;
        for (QAction *a : actions)
            if (label_of(a) == labels[i])
                hit = a;
        if (!hit || !hit->isEnabled())
            return false;
        if (i + 1 == labels.size()) {
            hit->trigger();
            return true;
        }
        if (!hit->menu())
            return false;
        actions = hit->menu()->actions();
    }
    return false;
}

namespace {

// Searches depth first in menu order. An entry with a submenu is only descended into and is never
// itself the result.
QAction *action_of_field(const QList<QAction *> &actions, const char *field_id)
{
    for (QAction *a : actions) {
        if (a->menu() != nullptr) {
            if (QAction *hit = action_of_field(a->menu()->actions(), field_id))
                return hit;
            continue;
        }
        // The property holds the address of the entry's FrmField as an integer; entries without
        // it, such as separators, are passed over.
        const QVariant v = a->property("vpdmField");
        auto *f = v.isValid() ? reinterpret_cast<FrmField *>(v.value<quintptr>()) : nullptr;
        if (f != nullptr && std::strcmp(f->id, field_id) == 0)
            return a;
    }
    return nullptr;
}

} // namespace

bool KitDriver::act(FrmFrame *frame, const char *field_id) const
{
    auto *window = frame ? kit_window(frame->window) : nullptr;
    QMenuBar *bar = window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
    QAction *hit = bar ? action_of_field(bar->actions(), field_id) : nullptr;
    // A disabled entry gives false just like a missing one, so the result alone does not tell them
    // apart.
    if (hit == nullptr || !hit->isEnabled())
        return false;
    hit->trigger();
    return true;
}

void KitDriver::close(FrmFrame *frame) const
{
    // close() sends the window a close event, which its handler may refuse, so the window can
    // still be open afterwards.
    if (auto *w = frame ? kit_window(frame->window) : nullptr)
        w->close();
}

void KitDriver::answer_modal(std::function<void(FrmFrame *)> answer)
{
    // The function runs later, from the modal window's loop, so whatever it captures by reference
    // must live until then.
    state_->modal.push_back(std::move(answer));
}
void KitDriver::answer_popup(const std::string &label)
{
    // Popups have a queue of their own: the order between a popup answer and a modal answer is not
    // kept.
    state_->popup.push_back(label);
}
std::size_t KitDriver::pending_answers() const
{
    // An answer stops counting when a hook takes it, shortly before it runs.
    return state_->modal.size() + state_->popup.size();
}

void KitDriver::settle() const
{
    GUI_KitSettle();
}

bool KitDriver::shoot(FrmFrame *frame, const std::string &folder, const std::string &name) const
{
    auto *w = frame ? kit_window(frame->window) : nullptr;
    if (!w || folder.empty())
        return false;
    QDir().mkpath(QString::fromStdString(folder));
    // Shown and given a round of events first, so that the layout is done before grab() renders
    // the window. An existing picture of the same name is overwritten.
    w->show();
    QApplication::processEvents();
    return w->grab().save(QString::fromStdString(folder + "/" + name + ".png"));
}

// Under the leak checker: the font library keeps its caches for the life of
// the process.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its fixed name, hence the C linkage, and ignores leaks
    // whose stack matches the pattern.
    return "leak:libfontconfig\n";
}
