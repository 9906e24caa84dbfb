// platform/kit/kit_qt.h - the kit's Qt side, for the code that builds and
// serves windows (the kit layer of gui/ and the widget packages on it).
//
// Windows: every frame window is a KitWindow (a QMainWindow). It carries the
// kit window mode (1 modal), runs modally in a nested event loop that ends
// with a reply, and sends its own destruction to its notify handler before
// its widgets go.
//
// Client data: a record hangs on a widget (or menu action) through a small
// holder object owned by that widget, so the record goes with the widget;
// detaching only cuts the link. kit_live_client_data counts the records alive.
//
// Notifications: kit_set_notify gives a widget a notify handler (gui/frm_nfy.h):
// Qt events and signals of the widget reach it with codes by role; a handler
// that returns 1 has handled the event. While a notification is being handled
// kit_dispatch_depth is above 0, and window ends are deferred to the event
// loop, so no widget is deleted under its own handler.
//
// Test hooks: the modal hook runs when a modal loop starts and the popup hook
// when a popup menu opens, so that a test driver can answer them.
#pragma once

#include "platform/kit/from_gui.h"

#include <QEventLoop>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class KitWindow : public QMainWindow {
public:
    // top: the top widget of a window template (null: an empty created window);
    // resource: its resource file name.
    explicit KitWindow(QWidget *top = nullptr, const std::string &resource = "");
    ~KitWindow() override;

    int mode = 0;         // 1 modal
    std::string resource; // resource file of a template window
    bool template_menu_bar = false;
    // Centred over its parent (or the screen) the first time it is shown.
    bool center_on_open = false;
    void open_once();

    // The widget that holds the window's child widgets.
    QWidget *container() const;
    // Modal run state.
    QEventLoop *loop = nullptr;
    short reply = 0;
    bool return_pending = false;
    bool dying = false;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The window of a handle, or null when it is not a kit window.
KitWindow *kit_window(void *handle);
// The widget whose children are a widget's kit children (a window's central
// widget, a scroll area's contents, else the widget itself).
QWidget *kit_container(QWidget *widget);
// A widget's kit children, in order.
std::vector<QWidget *> kit_children(QWidget *widget);
// A widget's kit name (see kit.h), or "".
std::string kit_name(const QWidget *widget);

// Loads resources/<file>/<window>.ui: the top widget, or null (why: GUI_KitLastError)
//.
QWidget *kit_load_ui(const char *file, const char *window);
// The icon of a resource name, null icon when missing; a file of that name
// that is no picture is reported ("S-0320-GUI-ICON-WRONG_CLASS").
QIcon kit_icon(const char *name);

// Client data.
enum KitCDKind { KIT_CD_WINDOW = 1, KIT_CD_OBJECT = 2, KIT_CD_FIELD = 3, KIT_CD_OTHER = 4 };
// Hangs a record on the object; the holder frees it with deleter when the
// object goes. A second call replaces (and frees) the first record.
void kit_attach_client_data(QObject *object, int kind, void *record, void (*deleter)(void *));
// The record, or null (none, or detached).
void *kit_client_data(const QObject *object);
int kit_client_data_kind(const QObject *object);
// Cuts the link (the record stays with its holder until the object goes).
void kit_detach_client_data(QObject *object);
long kit_live_client_data();

// Notifications.
void kit_set_notify(QObject *object, GuiNfyHandler handler);
GuiNfyHandler kit_notify_of(const QObject *object);
// Calls the object's handler (1 handled, 0 not, or no handler: 0).
short kit_notify(QObject *object, int code, void *detail);
int kit_dispatch_depth();
// A chosen menu action reaches its window's handler as a menu command, except
// while a popup menu runs (its opener runs the choice).
void kit_route_menu_command(QAction *action, QWidget *window);
void kit_popup_enter();
void kit_popup_leave();

// Test hooks.
using KitHook = std::function<void(QWidget *)>;
void kit_set_modal_hook(KitHook hook);
void kit_set_popup_hook(KitHook hook);
void kit_run_modal_hook(QWidget *window);
void kit_run_popup_hook(QWidget *menu);

// A font resource ("file.Family" or "file.Family-Size"); false when missing.
bool kit_font(const char *name, QFont *out);

// The Qt alignment of a kit justification value (bit 1 right, bit 128
// centred, otherwise left; bit 16 top, bit 32 bottom, otherwise centred).
Qt::Alignment kit_alignment(int kit_just);
// Draws text line by line (lines separated by newlines): line k in the
// rectangle moved down by k line heights and shortened by as much, each line
// cut to 199 characters; kit justification value as GUI_GetJust gives.
class QPainter;
void GUI_DrawMText(QPainter *painter, const QRect &rect, int kit_just, const char *text, int line_height);

// Windows alive (built and not yet destroyed).
long kit_live_windows();
