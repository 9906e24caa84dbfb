// platform/kit/kit_menu.cpp - menu bars of windows and the modal run of
// popup menus.
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"

#include <QAction>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>

namespace {

// The last popup run and the item chosen in it (GUI thread only).
QPointer<QMenu> g_last_menu;
QPointer<QAction> g_last_choice;

QMenu *menu_of(void *handle)
{
    return qobject_cast<QMenu *>(static_cast<QObject *>(handle));
}

} // namespace

void *MBAR_Create()
{
    return new QMenuBar;
}

void *WIN_GetMenuBar(void *window)
{
    KitWindow *win = kit_window(window);
    // QMainWindow::menuBar() would make one: only a bar the window has counts.
    return win ? qobject_cast<QMenuBar *>(win->menuWidget()) : nullptr;
}

Rc WIN_SetMenuBar(void *window, void *menu_bar)
{
    KitWindow *win = kit_window(window);
    auto *bar = qobject_cast<QMenuBar *>(static_cast<QObject *>(menu_bar));
    if (!win || !bar)
        return RC_FAILED;
    win->setMenuBar(bar);
    return RC_OK;
}

Rc MENU_OpenProcess(void *handle)
{
    QMenu *menu = menu_of(handle);
    if (!menu)
        return RC_FAILED;
    g_last_menu = menu;
    g_last_choice = nullptr;
    QEventLoop loop;
    auto on_trigger = QObject::connect(menu, &QMenu::triggered, menu, [](QAction *a) { g_last_choice = a; });
    auto on_hide = QObject::connect(menu, &QMenu::aboutToHide, menu, [&loop]() { loop.quit(); });
    kit_popup_enter();
    menu->popup(QCursor::pos() + QPoint(2, 2));
    kit_run_popup_hook(menu);
    if (menu->isVisible())
        loop.exec();
    kit_popup_leave();
    QObject::disconnect(on_trigger);
    QObject::disconnect(on_hide);
    return RC_OK;
}

short MENU_HasChoice(void *handle)
{
    // Compared by address only: the menu may have gone during its run.
    return handle && static_cast<QObject *>(g_last_menu.data()) == static_cast<QObject *>(handle) && g_last_choice
               ? 1
               : 0;
}

void *MENU_GetChoice(void *handle)
{
    return MENU_HasChoice(handle) == 1 ? g_last_choice.data() : nullptr;
}
