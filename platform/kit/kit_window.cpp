// platform/kit/kit_window.cpp - kit windows, their modal runs and ends, and
// the widget tree walks (children, names, path names, look-ups).
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"

#include "platform/kit/from_core.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

long g_live_windows = 0;

Rc wrong_class()
{
    return mess_report("S-0327-GUI-WIN-WRONG_CLASS", "");
}

bool is_level(const QWidget *w)
{
    const QString name = w->property("kitName").isValid() ? w->property("kitName").toString() : w->objectName();
    return !name.isEmpty() && !name.startsWith("qt_");
}

} // namespace

KitWindow::KitWindow(QWidget *top, const std::string &resource_file) : resource(resource_file)
{
    ++g_live_windows;
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *loaded = qobject_cast<QMainWindow *>(top);
    if (loaded) {
        // A template main window gives its menu bar and its central widget.
        if (QWidget *bar = loaded->menuWidget()) {
            setMenuBar(qobject_cast<QMenuBar *>(bar));
            template_menu_bar = true;
        }
        QWidget *central = loaded->takeCentralWidget();
        if (!central)
            central = new QWidget;
        central->setProperty("kitName",
                             loaded->property("kitName").isValid() ? loaded->property("kitName")
                                                                   : QVariant(loaded->objectName()));
        setCentralWidget(central);
        resize(loaded->size());
        delete loaded;
    } else if (top) {
        const QSize size = top->size();
        setCentralWidget(top);
        resize(size);
    } else {
        auto *central = new QWidget;
        central->setObjectName("qt_kit_central");
        setCentralWidget(central);
    }
}

KitWindow::~KitWindow()
{
    dying = true;
    if (loop)
        loop->quit();
    // The frame hears of its window's end while every widget still exists.
    kit_notify(this, GUI_NFY_WIN_DESTROY, nullptr);
    --g_live_windows;
}

QWidget *KitWindow::container() const
{
    return centralWidget();
}

void KitWindow::open_once()
{
    if (!center_on_open)
        return;
    center_on_open = false;
    QRect area;
    if (QWidget *above = parentWidget() ? parentWidget()->window() : nullptr; above && above->isVisible())
        area = above->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void KitWindow::closeEvent(QCloseEvent *event)
{
    // The close box: the handler decides; by default the window ends.
    if (kit_notify(this, GUI_NFY_SYS_CLOSE, event) == 1) {
        event->ignore();
        return;
    }
    event->ignore();
    (void)GUI_Frm_Terminate(this);
}

KitWindow *kit_window(void *handle)
{
    return dynamic_cast<KitWindow *>(static_cast<QObject *>(handle));
}

long kit_live_windows()
{
    return g_live_windows;
}

QWidget *kit_container(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *win = dynamic_cast<KitWindow *>(widget))
        return win->container();
    if (auto *area = qobject_cast<QScrollArea *>(widget))
        return area->widget() ? area->widget() : widget;
    return widget;
}

std::vector<QWidget *> kit_children(QWidget *widget)
{
    std::vector<QWidget *> out;
    QWidget *holder = kit_container(widget);
    if (!holder)
        return out;
    // A window's children are those of its top widget (the template's top
    // widget, whose kit name is the window's level in path names).
    for (QObject *child : holder->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            out.push_back(w);
    return out;
}

std::string kit_name(const QWidget *widget)
{
    if (!widget || !is_level(widget))
        return "";
    const QVariant v = widget->property("kitName");
    return (v.isValid() ? v.toString() : widget->objectName()).toStdString();
}

GuiResourcePath GUI_WgtPathName(void *handle)
{
    auto *widget = dynamic_cast<QWidget *>(static_cast<QObject *>(handle));
    if (!widget)
        return "";
    std::vector<std::string> levels;
    KitWindow *window = nullptr;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if ((window = dynamic_cast<KitWindow *>(w)))
            break;
        // A scroll area's contents are no level of their own.
        if (QWidget *viewport = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(viewport->parentWidget()); area && area->widget() == w)
                continue;
        const std::string name = kit_name(w);
        if (!name.empty())
            levels.push_back(name);
    }
    std::string path = window ? window->resource : "";
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        path += "." + *it;
    if (path.size() > 64)
        path.resize(64);
    return path;
}

namespace {

// The last of parent's widgets (kit_children order) whose path name matches.
template <class Match>
void *last_widget_named(void *parent, Match matches)
{
    auto *widget = dynamic_cast<QWidget *>(static_cast<QObject *>(parent));
    if (!widget)
        return nullptr;
    const std::vector<QWidget *> children = kit_children(widget);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (matches(GUI_WgtPathName(*it)))
            return *it;
    return nullptr;
}

} // namespace

void *GUI_FindWgtRc(void *parent, const char *path)
{
    if (!path)
        return nullptr;
    return last_widget_named(parent, [path](const std::string &name) { return name == path; });
}

void *GUI_FindPartWgtRc(void *parent, const char *name)
{
    if (!name)
        return nullptr;
    return last_widget_named(parent, [name](const std::string &path) {
        const std::size_t colon = path.rfind(':');
        return colon != std::string::npos && path.compare(colon + 1, std::string::npos, name) == 0;
    });
}

Rc WIN_ModalProcess(void *handle, short *reply)
{
    KitWindow *win = kit_window(handle);
    if (!win || win->loop)
        return RC_FAILED;
    QPointer<KitWindow> alive(win);
    win->setWindowModality(Qt::ApplicationModal);
    win->open_once();
    win->show();
    win->raise();
    short got = 0;
    if (win->return_pending) {
        win->return_pending = false;
        got = win->reply;
    } else {
        QEventLoop loop;
        win->loop = &loop;
        win->reply = 0;
        kit_run_modal_hook(win);
        loop.exec(QEventLoop::DialogExec);
        if (alive) {
            win->loop = nullptr;
            got = win->reply;
        }
    }
    if (alive && !alive->dying)
        alive->hide();
    if (reply)
        *reply = got;
    return alive ? RC_OK : RC_NOT_FOUND;
}

Rc WIN_ModalReturn(void *handle, short reply)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return RC_FAILED;
    win->reply = reply;
    if (win->loop)
        win->loop->quit();
    else
        win->return_pending = true;
    return RC_OK;
}

Rc WIN_QueryAbsFrame(void *handle, GuiAbsFrame *frame)
{
    KitWindow *win = kit_window(handle);
    if (!win || !frame)
        return RC_FAILED;
    const QRect g = win->geometry();
    *frame = GuiAbsFrame{g.x(), g.y(), g.width(), g.height()};
    return RC_OK;
}

Rc WIN_SetAbsFrame(void *handle, const GuiAbsFrame &frame)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return RC_FAILED;
    win->setGeometry(frame.x, frame.y, frame.width, frame.height);
    return RC_OK;
}

Rc GUI_Frm_ModalProcess(void *handle, short *reply)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return wrong_class();
    if (win->mode != 1 || win->loop)
        return RC_FAILED;
    return WIN_ModalProcess(win, reply);
}

Rc GUI_Frm_ModalReturn(void *handle, short reply)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return wrong_class();
    if (win->mode != 1)
        return RC_FAILED;
    return WIN_ModalReturn(win, reply);
}

Rc GUI_Frm_Show(void *handle)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return wrong_class();
    if (win->mode == 1)
        return RC_FAILED;
    win->open_once();
    win->show();
    win->raise();
    win->activateWindow();
    return RC_OK;
}

Rc GUI_Frm_Terminate(void *handle)
{
    KitWindow *win = kit_window(handle);
    if (!win)
        return wrong_class();
    if (win->dying)
        return RC_OK;
    if (win->loop) {
        win->loop->quit();
        win->reply = 0;
    }
    win->hide();
    if (kit_dispatch_depth() > 0 || win->loop)
        win->deleteLater();
    else
        delete win;
    return RC_OK;
}

short GUI_Frm_InModalRun(void *handle)
{
    KitWindow *win = kit_window(handle);
    return win && win->loop ? 1 : 0;
}

int GUI_Frm_GetMode(void *handle)
{
    KitWindow *win = kit_window(handle);
    if (!win) {
        (void)wrong_class();
        return 0;
    }
    return win->mode;
}

void GUI_KitSettle()
{
    if (!QCoreApplication::instance())
        return;
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
