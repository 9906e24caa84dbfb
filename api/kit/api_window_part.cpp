// api/kit/api_window_part.cpp - the window part of the API library
// (libvpdmapi_kit.so): starts the toolkit (or takes the host's own
// application) and hands out its windows (api/api_window.h). The message
// window of a reported message is the kit's (gui/kit/kit_msgwin.h); the
// other windows are the part's own (api/kit/window_dialogs.h).
#include "api/api_window.h"

#include "api/kit/window_dialogs.h"
#include "gui/kit/kit_msgwin.h"
#include "platform/kit/kit_application.h"

#include <QApplication>

namespace {

// The host's QApplication, or a new one; none when the host runs a Qt
// application without windows.
int open_part()
{
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr ? 1 : 0;
    static int argc = 1;
    static char name[] = "vpdmapi";
    static char *argv[] = {name, nullptr};
    kit_new_application(argc, argv); // lives as long as the process: a toolkit is never unloaded
    return 1;
}

void close_part()
{
    apiwin::close_windows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void show_message(const ApiWindowLine *lines, int count)
{
    GUI_Msg_Show(lines, count);
}

const ApiWindowPart kPart = {
    kApiWindowVersion, open_part,         close_part,   show_message, apiwin::show_text,
    apiwin::notify,    apiwin::ask,       apiwin::ask_reply, apiwin::focus,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const ApiWindowPart *vpdmapi_window_part()
{
    return &kPart;
}
