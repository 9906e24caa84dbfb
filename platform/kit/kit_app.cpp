// platform/kit/kit_app.cpp - opening the kit, the event loop, resources.
#include "platform/kit/kit.h"
#include "platform/kit/kit_application.h"
#include "platform/kit/kit_qt.h"

#include "platform/kit/from_core.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QUiLoader>

#include <cstdlib>
#include <string>

namespace {

// Follows open and close only; the application object outlives GUI_CloseInterface, and the event
// functions test for that object, not for this flag.
bool g_opened = false;
// Holds the reason of the last failed kit_load_ui. A later load that succeeds does not clear it.
std::string g_last_error;

void note(const std::string &text)
{
    g_last_error = text;
}
std::string g_library;

QApplication *application()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    // A core application without widgets already exists, and Qt allows only one application
    // object, so the kit cannot open.
    if (QCoreApplication::instance())
        return nullptr;
    // A test run under a display server may ask for another platform than
    // the offscreen one its test registration sets.
    if (const char *platform = std::getenv("VPDM_KIT_PLATFORM"); platform && *platform)
        setenv("QT_QPA_PLATFORM", platform, 1);
    // Without a display (and no platform asked for) the kit stays closed and
    // the program runs without windows instead of ending in the toolkit.
    auto set = [](const char *name) {
        const char *v = std::getenv(name);
        return v && *v;
    };
    if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return nullptr;
    // Static, because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "vpdm";
    static char *argv[] = {name, nullptr};
    return kit_new_application(argc, argv);
}

// An entry of dir whose name equals want, exactly or else ignoring case.
QString find_entry(const QDir &dir, const QString &want)
{
    // The exact spelling wins even when another entry differs only in case; otherwise the first
    // match in listing order is taken.
    if (dir.exists(want))
        return dir.filePath(want);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry.compare(want, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

} // namespace

void GUI_OpenInterface(const char *library, const char *file)
{
    g_library = library ? library : "";
    (void)file;
    // A repeated call finds the application made before, so no second one is created.
    g_opened = application() != nullptr;
}

void GUI_CloseInterface()
{
    // Windows waiting for their end are destroyed while the kit still counts as open.
    GUI_KitSettle();
    g_opened = false;
}

std::string GUI_KitLastError()
{
    return g_last_error;
}

short GUI_KitOpened()
{
    return g_opened ? 1 : 0;
}

void GUI_MainLoop()
{
    if (QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->exec();
}

void GUI_EventUpdate()
{
    // Clicks and keys stay in the queue for a later pass, so an update in the middle of an
    // operation does not start handlers for new user input.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// Drops user input meant for any window but one.
class OnlyWindowInput : public QObject {
public:
    explicit OnlyWindowInput(QWidget *window) : window_(window) {}
    bool seen = false;
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel: {
            // Set before the window is compared, so input that is then dropped still makes
            // GUI_Win_ProcessUserEvents answer 1.
            seen = true;
            auto *w = qobject_cast<QWidget *>(receiver);
            return !(window_ && w && w->window() == window_);
        }
        default:
            // Painting, timers and other events that are not user input pass through untouched.
            return false;
        }
    }

private:
    QWidget *window_;
};

} // namespace

short GUI_Win_ProcessUserEvents(void *window)
{
    if (!QCoreApplication::instance())
        return 0;
    OnlyWindowInput only(kit_window(window));
    QCoreApplication::instance()->installEventFilter(&only);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The filter is a local object and serves this one pass; left installed, it would go on
    // judging input meant for later passes.
    QCoreApplication::instance()->removeEventFilter(&only);
    return only.seen ? 1 : 0;
}

void GUI_Win_ShowPrevious(void *window)
{
    KitWindow *win = kit_window(window);
    if (!win || QApplication::activeWindow() != win)
        return;
    std::vector<KitWindow *> open;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = dynamic_cast<KitWindow *>(top); w && w->isVisible())
            open.push_back(w);
    if (open.size() > 1) {
        KitWindow *previous = open[open.size() - 2];
        previous->raise();
        previous->activateWindow();
    }
}

std::string GUI_KitResourceRoot()
{
    // Read on each call, so a change of VPDM_DIR takes effect at the next lookup. Unset or empty
    // means the current folder.
    const char *dir = std::getenv("VPDM_DIR");
    std::string root = dir && *dir ? dir : ".";
    // root is never empty here, so back() is valid; "/opt/x" and "/opt/x/" both give
    // "/opt/x/resources".
    if (root.back() != '/')
        root += '/';
    return root + "resources";
}

std::string GUI_KitResourceFile(const char *file, const char *name, const char *const *extensions)
{
    if (!file || !*file || !name || !*name)
        return "";
    const QString folder = find_entry(QDir(QString::fromStdString(GUI_KitResourceRoot())), QString::fromUtf8(file));
    if (folder.isEmpty())
        return "";
    const QDir dir(folder);
    // The list ends with a null pointer and its order is the preference: the first extension with
    // a matching file wins.
    for (const char *const *ext = extensions; ext && *ext; ++ext) {
        const QString found = find_entry(dir, QString::fromUtf8(name) + QString::fromUtf8(*ext));
        // A folder that happens to carry the wanted name is passed over and the next extension is
        // tried.
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found.toStdString();
    }
    return "";
}

// Returns the top widget without a parent, so the caller owns it. On null the reason is kept for
// GUI_KitLastError.
QWidget *kit_load_ui(const char *file, const char *window)
{
    static const char *const kUi[] = {".ui", nullptr};
    const std::string path = GUI_KitResourceFile(file, window, kUi);
    if (path.empty()) {
        note(std::string("no window ") + file + "." + window + " under " + GUI_KitResourceRoot());
        return nullptr;
    }
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly)) {
        note("cannot read " + path);
        return nullptr;
    }
    QUiLoader loader;
    QWidget *top = loader.load(&in);
    if (!top) {
        note(path + ": " + loader.errorString().toStdString());
        return nullptr;
    }
    return top;
}

namespace {
// With both files present, the .png is used.
const char *const kIconExt[] = {".png", ".svg", nullptr};

// "file.NAME" split at its first dot.
bool split_icon(const char *name, std::string &file, std::string &icon)
{
    const std::string text = name ? name : "";
    const std::size_t dot = text.find('.');
    // Both parts must be non-empty: "browser", ".OPEN" and "browser." are refused, while
    // "browser.OPEN.BIG" gives "browser" and "OPEN.BIG".
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size())
        return false;
    file = text.substr(0, dot);
    icon = text.substr(dot + 1);
    return true;
}
} // namespace

// Tests only that the file exists. An unreadable picture also answers 1, though kit_icon then
// returns an empty icon.
short GUI_KitHasIcon(const char *name)
{
    std::string file, icon;
    if (!split_icon(name, file, icon))
        return 0;
    return GUI_KitResourceFile(file.c_str(), icon.c_str(), kIconExt).empty() ? 0 : 1;
}

// A malformed name or a missing file gives an empty icon silently; only a file that cannot be read
// as a picture is reported.
QIcon kit_icon(const char *name)
{
    std::string file, icon;
    if (!split_icon(name, file, icon))
        return {};
    const std::string path = GUI_KitResourceFile(file.c_str(), icon.c_str(), kIconExt);
    if (path.empty())
        return {};
    // A file that is no picture is reported: the icon stays empty.
    QImageReader reader(QString::fromStdString(path));
    if (!reader.canRead()) {
        mess_report("S-0320-GUI-ICON-WRONG_CLASS", "", 1, name);
        return {};
    }
    return QIcon(QString::fromStdString(path));
}

std::string GUI_FNameStripPath(const char *path)
{
    // "/a/b/part.ui" gives "part.ui"; null or a path ending in "/" gives "".
    return QFileInfo(QString::fromUtf8(path ? path : "")).fileName().toStdString();
}
