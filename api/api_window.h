// api/api_window.h - the window part of the API library: the GUI display
// routines and the kit they open, in a shared object of their own
// ("libvpdmapi_kit.so", beside libvpdmapi.so) that the library loads only
// when a display routine needs a window and a display is present. A host
// without a display (a worker, a Java VM) never loads a GUI library.
//
// The part is built from api/kit/ with the window kit (Qt); it calls the
// shared code base inside libvpdmapi.so, which exports what the part needs
// of it (the generated list of api/CMakeLists.txt).
#pragma once

#include "core/mess.h"
#include "core/result.h"

// The window part's routines, handed out by its one entry point.
struct ApiWindowPart {
    int version; // kApiWindowVersion
    // Opens the kit with the resource library; 1 when it is open.
    short (*open)(const char *library, const char *file);
    void (*close)();
    Rc (*display_error)(const MessLine *lines, int count);
    Rc (*display_mess_errors)(const char *text);
    Rc (*display_notification)(const MessLine *lines, int count);
    Rc (*display_question)(const MessLine *lines, int count);
    Rc (*display_qst_reply)(void *frame_id, int *reply, const MessLine *lines, int count);
    void (*get_focus)();
    Rc (*mess_proj)(const char *text);
    Rc (*mess_proj_pause)(const char *text);
};

inline constexpr int kApiWindowVersion = 1;
inline constexpr const char *kApiWindowFile = "libvpdmapi_kit.so";
inline constexpr const char *kApiWindowEntry = "vpdmapi_window_part";

// The entry point of the part (C linkage, looked up by name).
extern "C" const ApiWindowPart *vpdmapi_window_part();
