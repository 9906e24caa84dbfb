// api/session/api_hooks.cpp - the display routines the library exports for its hosts
// (the console set and the GUI set), the library's own set for a process
// without a display, and the hooks it installs on connect and gives back on
// disconnect.
//
// The eight hook variables themselves are the core's (core/mess.h); the
// version script exports them by name. The routines below carry the C names
// of the core's and the GUI's routines through assembler labels, so that the
// C++ routines of the shared code keep their own names.
//
// The GUI set opens no window and loads no GUI library until one of its
// routines needs a window while a display is present: then it loads the
// window part (api/api_window.h) once for the process. Without a display, or
// when the part cannot be loaded, the GUI set falls back to the library's set
// for a process without a display, which never reads standard input, never
// waits for a key and answers every question with no or cancel.
#include "api/api_common.h"
#include "api/api_window.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/mess.h"

namespace {

// ---- the set of a process without a display ---------------------------------------------

// What the library shows without a display goes to standard error: the
// host's diagnostics stream, never its terminal's input.
Rc plain_show(const MessLine *lines, int count)
{
    console_print_lines(stderr, lines, count);
    std::fflush(stderr);
    return RC_OK;
}

Rc plain_text(const char *text)
{
    std::fprintf(stderr, "\n\n%s\n", text != nullptr ? text : "");
    std::fflush(stderr);
    return RC_OK;
}

// Questions of a process without a display: nobody can answer them.
Rc answer_no(const MessLine *, int)
{
    return RC_FAILED;
}

Rc answer_cancel(void *, int *reply, const MessLine *, int)
{
    if (reply != nullptr)
        *reply = MESS_REPLY_CANCEL;
    return RC_OK;
}

void no_focus() {}

// ---- the GUI set ------------------------------------------------------------------------

// The window part's answers as the hooks give them.
Rc hook_result(int shown)
{
    return shown == 1 ? RC_OK : RC_FAILED;
}

Rc gui_error(const MessLine *lines, int count)
{
    const ApiWindowPart *w = api::window_part();
    if (w == nullptr)
        return plain_show(lines, count);
    w->show_message(lines, count);
    return RC_OK;
}
Rc gui_mess_errors(const char *text)
{
    const ApiWindowPart *w = api::window_part();
    if (w == nullptr)
        return plain_text(text);
    w->show_text(text != nullptr ? text : "");
    return RC_OK;
}
Rc gui_notification(const MessLine *lines, int count)
{
    const ApiWindowPart *w = api::window_part();
    return w != nullptr ? hook_result(w->notify(lines, count)) : plain_show(lines, count);
}
Rc gui_qst_reply(void *parent, int *reply, const MessLine *lines, int count)
{
    const ApiWindowPart *w = api::window_part();
    if (w == nullptr)
        return answer_cancel(parent, reply, lines, count);
    // The parent names the question frame, whose words give the replies.
    char frame_id[33] = "";
    if (parent != nullptr)
        std::snprintf(frame_id, sizeof frame_id, "%s", static_cast<const char *>(parent));
    return hook_result(w->ask_reply(frame_id, reply, lines, count));
}
Rc gui_question(const MessLine *lines, int count)
{
    const ApiWindowPart *w = api::window_part();
    return w != nullptr ? hook_result(w->ask(lines, count)) : answer_no(lines, count);
}
// Focus and the project message need no window: focus uses the part only
// when it is already open.
void gui_focus()
{
    if (const ApiWindowPart *w = api::open_window_part())
        w->focus();
}
Rc gui_mess_proj(const char *)
{
    return RC_OK;
}
// A message for later: into the message buffer, which is shown at once;
// when it cannot be buffered, straight to the message window.
Rc gui_mess_proj_pause(const char *text)
{
    if (api::headless())
        return plain_text(text);
    const std::string t = text != nullptr ? text : "";
    const std::size_t count = (t.size() + MESS_LINE_LEN - 1) / MESS_LINE_LEN;
    std::vector<std::array<char, MESS_LINE_LEN>> lines(count, std::array<char, MESS_LINE_LEN>{});
    for (std::size_t i = 0; i < count; ++i)
        t.copy(lines[i].data(), MESS_LINE_LEN - 1, i * MESS_LINE_LEN);
    const auto *block = reinterpret_cast<const MessLine *>(lines.data());
    if (MESS_PutMessageToBuffer(block, static_cast<int>(count)) == RC_OK)
        return MESS_DisplayBuffer();
    return gui_error(block, static_cast<int>(count));
}

// ---- the hooks on connect ---------------------------------------------------------------

// The eight hooks as one value.
struct Hooks {
    decltype(display_error_int) error = nullptr;
    decltype(display_err_string) err_string = nullptr;
    decltype(display_not_int) notification = nullptr;
    decltype(display_qst_int) question = nullptr;
    decltype(display_qst_reply_int1) qst_reply = nullptr;
    decltype(get_focus_int) focus = nullptr;
    decltype(mess_proj) proj = nullptr;
    decltype(mess_proj_pause) proj_pause = nullptr;
};

Hooks current_hooks()
{
    return {display_error_int, display_err_string, display_not_int, display_qst_int,
            display_qst_reply_int1, get_focus_int, mess_proj, mess_proj_pause};
}

void set_hooks(const Hooks &h)
{
    display_error_int = h.error;
    display_err_string = h.err_string;
    display_not_int = h.notification;
    display_qst_int = h.question;
    display_qst_reply_int1 = h.qst_reply;
    get_focus_int = h.focus;
    mess_proj = h.proj;
    mess_proj_pause = h.proj_pause;
}

// A hook the host left empty gets the library's routine.
template <typename F> void fill(F &hook, F own)
{
    if (hook == nullptr)
        hook = own;
}

// The host's own hooks while the library's are installed.
struct HostHooks {
    bool held = false;
    Hooks hooks;
};

HostHooks &host_hooks()
{
    static HostHooks saved;
    return saved;
}

} // namespace

// The console set.
extern "C" {
__attribute__((visibility("default"))) int api_uif_display_error(const MessLine *lines,
                                                                 int count) asm("uif_display_error");
__attribute__((visibility("default"))) int api_uif_display_err_string(const char *text) asm("uif_display_err_string");
__attribute__((visibility("default"))) int api_uif_display_not(const MessLine *lines, int count) asm("uif_display_not");
__attribute__((visibility("default"))) int api_uif_display_qst(const MessLine *lines, int count) asm("uif_display_qst");
__attribute__((visibility("default"))) int api_uif_display_qst_reply(void *parent, int *reply, const MessLine *lines,
                                                                     int count) asm("uif_display_qst_reply");
__attribute__((visibility("default"))) void api_uif_get_focus() asm("uif_get_focus");
__attribute__((visibility("default"))) int api_uif_mess_proj(const char *text) asm("uif_mess_proj");
__attribute__((visibility("default"))) int api_uif_mess_proj_pause(const char *text) asm("uif_mess_proj_pause");

// The GUI set; without a display (or without the window part) each falls back
// to the routine of a process without a display.
__attribute__((visibility("default"))) int api_gui_display_error(const MessLine *lines,
                                                                 int count) asm("DCOM_Uif_DisplayError");
__attribute__((visibility("default"))) int
api_gui_display_mess_errors(const char *text) asm("DCOM_Uif_DisplayMessErrors");
__attribute__((visibility("default"))) int api_gui_display_notification(const MessLine *lines,
                                                                        int count) asm("DCOM_Uif_DisplayNotification");
__attribute__((visibility("default"))) int api_gui_display_qst_reply(void *parent, int *reply, const MessLine *lines,
                                                                     int count) asm("DCOM_Uif_DisplayQstReply");
__attribute__((visibility("default"))) int api_gui_display_question(const MessLine *lines,
                                                                    int count) asm("DCOM_Uif_DisplayQuestion");
__attribute__((visibility("default"))) void api_gui_get_focus() asm("DCOM_Uif_GetFocus");
__attribute__((visibility("default"))) int api_gui_mess_proj(const char *text) asm("DCOM_Uif_MessProj");
__attribute__((visibility("default"))) int api_gui_mess_proj_pause(const char *text) asm("DCOM_Uif_MessProjPause");
}

int api_uif_display_error(const MessLine *lines, int count)
{
    return rc_number(uif_display_error(lines, count));
}
int api_uif_display_err_string(const char *text)
{
    return rc_number(uif_display_err_string(text));
}
int api_uif_display_not(const MessLine *lines, int count)
{
    return rc_number(uif_display_not(lines, count));
}
int api_uif_display_qst(const MessLine *lines, int count)
{
    return rc_number(uif_display_qst(lines, count));
}
int api_uif_display_qst_reply(void *parent, int *reply, const MessLine *lines, int count)
{
    return rc_number(uif_display_qst_reply(parent, reply, lines, count));
}
void api_uif_get_focus()
{
    uif_get_focus();
}
int api_uif_mess_proj(const char *text)
{
    return rc_number(uif_mess_proj(text));
}
int api_uif_mess_proj_pause(const char *text)
{
    return rc_number(uif_mess_proj_pause(text));
}

int api_gui_display_error(const MessLine *lines, int count)
{
    return rc_number(gui_error(lines, count));
}
int api_gui_display_mess_errors(const char *text)
{
    return rc_number(gui_mess_errors(text));
}
int api_gui_display_notification(const MessLine *lines, int count)
{
    return rc_number(gui_notification(lines, count));
}
int api_gui_display_qst_reply(void *parent, int *reply, const MessLine *lines, int count)
{
    return rc_number(gui_qst_reply(parent, reply, lines, count));
}
int api_gui_display_question(const MessLine *lines, int count)
{
    return rc_number(gui_question(lines, count));
}
void api_gui_get_focus()
{
    gui_focus();
}
int api_gui_mess_proj(const char *text)
{
    return rc_number(gui_mess_proj(text));
}
int api_gui_mess_proj_pause(const char *text)
{
    return rc_number(gui_mess_proj_pause(text));
}

namespace api {

void install_default_hooks()
{
    HostHooks &saved = host_hooks();
    if (!saved.held) {
        saved.hooks = current_hooks();
        saved.held = true;
    }
    if (headless()) {
        // No display: never a window, never the host's terminal.
        fill(display_error_int, plain_show);
        fill(display_err_string, plain_text);
        fill(display_not_int, plain_show);
        fill(display_qst_int, answer_no);
        fill(display_qst_reply_int1, answer_cancel);
        fill(get_focus_int, no_focus);
        fill(mess_proj, plain_text);
        fill(mess_proj_pause, plain_text);
        return;
    }
    // A display: the GUI set, which loads the window part when it first shows something.
    fill(display_error_int, gui_error);
    fill(display_err_string, gui_mess_errors);
    fill(display_not_int, gui_notification);
    fill(display_qst_int, gui_question);
    fill(display_qst_reply_int1, gui_qst_reply);
    fill(get_focus_int, gui_focus);
    fill(mess_proj, gui_mess_proj);
    fill(mess_proj_pause, gui_mess_proj_pause);
}

void restore_host_hooks()
{
    HostHooks &saved = host_hooks();
    if (!saved.held)
        return;
    set_hooks(saved.hooks);
    saved = HostHooks{};
}

void clear_hooks()
{
    set_hooks(Hooks{});
    host_hooks() = HostHooks{};
}

} // namespace api
