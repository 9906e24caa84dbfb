// api/api_window.h - the window part of the API library: the windows of the
// GUI display routines in a shared object of their own ("libvpdmapi_kit.so",
// beside libvpdmapi.so) that the library loads only when a display routine
// needs a window and a display is present. A host without a display (a
// worker, a Java VM) never loads a GUI library.
//
// The part and the library meet only through the plain C record below: the
// part is handed message lines and texts and gives back answers and reply
// codes; it needs nothing of the shared code base, so the library exports
// nothing for it beyond its own C names (the display hook variables among
// them). What a routine's result means to the hooks (1 or 3, the message
// buffer of a message for later) is decided in the library.
#pragma once

extern "C" {

// One message line: 80 bytes holding a terminated text (core/mess.h).
typedef char ApiWindowLine[80];

// The window part's routines, handed out by its one entry point.
struct ApiWindowPart {
    int version; // kApiWindowVersion
    // Starts the toolkit (or takes the host's own application); 1 when
    // windows can be shown.
    int (*open)(void);
    void (*close)(void);
    // The modal message window of a reported message (by the kind of its
    // first code: error, warning or plain message).
    void (*show_message)(const ApiWindowLine *lines, int count);
    // The modal window of a message text ("MESS_ERRORS").
    void (*show_text)(const char *text);
    // The notification window beside the work: its list replaced by the
    // lines, brought forward; 1 when shown.
    int (*notify)(const ApiWindowLine *lines, int count);
    // A modal question: 1 when confirmed, 0 otherwise.
    int (*ask)(const ApiWindowLine *lines, int count);
    // A modal question with the replies the frame id names (its words before
    // "_QUESTION_FRM": YES, ALL, NO, CANCEL, CONTINUE; Yes, No and Cancel by
    // default): 1 with *reply set (0 YES, 1 ALL, 2 NO, 3 CANCEL, 4
    // CONTINUE), 0 when the window was closed without a reply.
    int (*ask_reply)(const char *frame_id, int *reply, const ApiWindowLine *lines, int count);
    // When the notification window is the active one and other windows are
    // open, the one before it comes forward.
    void (*focus)(void);
};

// The entry point of the part (looked up by name).
const ApiWindowPart *vpdmapi_window_part(void);
}

inline constexpr int kApiWindowVersion = 2;
inline constexpr const char *kApiWindowFile = "libvpdmapi_kit.so";
inline constexpr const char *kApiWindowEntry = "vpdmapi_window_part";

namespace api {

// The library's side (api/session/api_window.cpp). The part with its windows ready,
// loaded on first need; null without a display or when it cannot be had.
// A GUI toolkit is never unloaded.
const ApiWindowPart *window_part();
// The part when it is already open; never loads it.
const ApiWindowPart *open_window_part();

} // namespace api
