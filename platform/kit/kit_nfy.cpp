// platform/kit/kit_nfy.cpp - Qt events and signals of a widget to its notify
// handler, by role.
#include "platform/kit/kit_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <utility>

namespace {

constexpr const char *kHandler = "vpdmNfy";
int g_depth = 0;
int g_popups = 0;
KitHook g_modal_hook;
KitHook g_popup_hook;

struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
};

// The notifications that stand for an event whatever the object's state.
constexpr std::pair<QEvent::Type, int> kEventCodes[] = {{QEvent::FocusIn, GUI_NFY_FOCUS_IN},
                                                        {QEvent::FocusOut, GUI_NFY_FOCUS_OUT},
                                                        {QEvent::Enter, GUI_NFY_ENTER},
                                                        {QEvent::Leave, GUI_NFY_LEAVE},
                                                        {QEvent::MouseButtonPress, GUI_NFY_MOUSE},
                                                        {QEvent::MouseButtonDblClick, GUI_NFY_MOUSE},
                                                        {QEvent::ChildAdded, GUI_NFY_POPUP}};

// The notification an event of the object stands for; -1 for none.
int event_code(QObject *watched, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return dynamic_cast<KitWindow *>(watched) != nullptr ? GUI_NFY_WIN_KEY : GUI_NFY_KEY;
    case QEvent::EnabledChange:
        if (auto *w = qobject_cast<QWidget *>(watched))
            return w->isEnabled() ? GUI_NFY_ENABLED : GUI_NFY_DISABLED;
        return -1;
    default:
        for (const auto &[type, code] : kEventCodes)
            if (event->type() == type)
                return code;
        return -1;
    }
}

// Turns the events of one object into notifications.
class NfyFilter : public QObject {
public:
    explicit NfyFilter(QObject *owner) : QObject(owner) { setObjectName("qt_vpdm_nfy"); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        const int code = event_code(watched, event);
        if (code == GUI_NFY_POPUP) {
            // Only a combo box's new editor is of interest.
            auto *combo = qobject_cast<QComboBox *>(watched);
            auto *child = static_cast<QChildEvent *>(event)->child();
            if (!combo || !qobject_cast<QLineEdit *>(child))
                return false;
            return kit_notify(watched, code, child) == 1;
        }
        if (code < 0)
            return false;
        return kit_notify(watched, code, event) == 1;
    }
};

NfyFilter *filter_of(QObject *object)
{
    for (QObject *child : object->children())
        if (auto *f = dynamic_cast<NfyFilter *>(child))
            return f;
    return nullptr;
}

// The signals that stand for kit notifications.
void connect_signals(QObject *object)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [button]() { kit_notify(button, GUI_NFY_ACTIVATE, nullptr); });
    }
    if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        QObject::connect(edit, &QLineEdit::returnPressed, edit,
                         [edit]() { kit_notify(edit, GUI_NFY_CONFIRM, nullptr); });
    }
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo](int index) {
            int chosen = index;
            kit_notify(combo, GUI_NFY_CHOSEN, &chosen);
        });
    }
}

} // namespace

void kit_set_notify(QObject *object, GuiNfyHandler handler)
{
    if (!object)
        return;
    const bool first = !object->property(kHandler).isValid();
    object->setProperty(kHandler, QVariant::fromValue(reinterpret_cast<quintptr>(handler)));
    if (!first)
        return;
    if (!filter_of(object))
        object->installEventFilter(new NfyFilter(object));
    connect_signals(object);
    // A kit window reports its own end from its destructor; other objects
    // through destroyed (only their client data is left to free, and the
    // holder does that).
    kit_notify(object, GUI_NFY_INIT, nullptr);
}

GuiNfyHandler kit_notify_of(const QObject *object)
{
    if (!object)
        return nullptr;
    const QVariant v = object->property(kHandler);
    return v.isValid() ? reinterpret_cast<GuiNfyHandler>(v.value<quintptr>()) : nullptr;
}

short kit_notify(QObject *object, int code, void *detail)
{
    GuiNfyHandler handler = kit_notify_of(object);
    if (!handler)
        return 0;
    DepthGuard guard;
    return handler(object, code, detail);
}

int kit_dispatch_depth()
{
    return g_depth;
}

void kit_popup_enter()
{
    ++g_popups;
}
void kit_popup_leave()
{
    --g_popups;
}

void kit_route_menu_command(QAction *action, QWidget *window)
{
    // Items of a popup menu are run by the popup's opener, not the window.
    if (!action || !window || g_popups > 0)
        return;
    kit_notify(window, GUI_NFY_MENU_COMMAND, action);
}

void kit_set_modal_hook(KitHook hook)
{
    g_modal_hook = std::move(hook);
}
void kit_set_popup_hook(KitHook hook)
{
    g_popup_hook = std::move(hook);
}

void kit_run_modal_hook(QWidget *window)
{
    if (g_modal_hook)
        g_modal_hook(window);
}

void kit_run_popup_hook(QWidget *menu)
{
    if (g_popup_hook)
        g_popup_hook(menu);
}
