// core/mess.cpp - the message reporter, the display operations and the hooks.
//
// mess_report lays a message out from the error catalogue and sends it to the
// transfer file (shown at the end of the transaction) and/or the current
// buffering level, and logs S codes (every code with "VPDM_DEBUG" = Y/y).
#include "core/mess.h"
#include "core/result.h"

#include "core/console.h"
#include "core/errlog.h"
#include "core/mess_hold.h"
#include "core/mess_internal.h"
#include "core/settings.h"
#include "core/trace.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

Rc (*display_error_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_err_string)(const char *text) = nullptr;
Rc (*display_not_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_qst_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_qst_reply_int1)(void *parent, int *reply, const MessLine *lines, int count) = nullptr;
void (*get_focus_int)() = nullptr;
Rc (*mess_proj)(const char *text) = nullptr;
Rc (*mess_proj_pause)(const char *text) = nullptr;

namespace {

// A message recorded while a hold is open, with its texts copied.
struct HeldMessage {
    enum Kind { Report, Notification, Proj, Pause } kind = Report;
    std::string code, area;
    int argc = 0;
    std::string args[5];
    bool given[5] = {};
};

struct MessHold {
    bool open = false;
    int level = 0; // the buffering level the hold began at
    bool (*before_question)() = nullptr;
    std::vector<HeldMessage> held;
};
MessHold g_hold;

// Whether a message is held: a hold is open and no buffering level was
// entered since it began (a level of the caller's own takes its messages).
bool holding_now()
{
    return g_hold.open && settings_get()->buffer_top == g_hold.level;
}

void hold(HeldMessage::Kind kind, const char *code, const char *area, int argc,
          std::initializer_list<const char *> args)
{
    HeldMessage m;
    m.kind = kind;
    m.code = code ? code : "";
    m.area = area ? area : "";
    m.argc = argc;
    int i = 0;
    for (const char *a : args) {
        if (a) {
            m.args[i] = a;
            m.given[i] = true;
        }
        ++i;
    }
    g_hold.held.push_back(std::move(m));
}

// Whether a question may be asked now; false leaves it unasked.
bool question_allowed()
{
    if (!g_hold.open || !g_hold.before_question)
        return true;
    return g_hold.before_question();
}

} // namespace

void mess_hold_begin(bool (*before_question)())
{
    g_hold = MessHold{};
    g_hold.open = true;
    g_hold.level = settings_get()->buffer_top;
    g_hold.before_question = before_question;
}

void mess_hold_end(bool give_out)
{
    if (!g_hold.open)
        return;
    std::vector<HeldMessage> held = std::move(g_hold.held);
    g_hold = MessHold{};
    if (!give_out)
        return;
    for (const HeldMessage &m : held) {
        const char *a[5];
        for (int i = 0; i < 5; ++i)
            a[i] = m.given[i] ? m.args[i].c_str() : nullptr;
        switch (m.kind) {
        case HeldMessage::Report:
            (void)mess_report(m.code.c_str(), m.area.c_str(), m.argc, a[0], a[1], a[2], a[3], a[4]);
            break;
        case HeldMessage::Notification:
            display_notification(m.code.c_str(), m.area.c_str(), m.argc, a[0], a[1], a[2], a[3]);
            break;
        case HeldMessage::Proj:
            mess_proj_text(m.code.c_str());
            break;
        case HeldMessage::Pause:
            mess_pause_text(m.code.c_str());
            break;
        }
    }
}

bool mess_holding()
{
    return g_hold.open;
}

void mess_proj_text(const char *text)
{
    if (holding_now() && mess_proj != nullptr)
        return hold(HeldMessage::Proj, text, nullptr, 0, {});
    if (mess_proj != nullptr)
        (void)mess_proj(text); // a text shown, or not: the caller goes on
}

void mess_pause_text(const char *text)
{
    if (holding_now() && mess_proj_pause != nullptr)
        return hold(HeldMessage::Pause, text, nullptr, 0, {});
    if (mess_proj_pause != nullptr)
        (void)mess_proj_pause(text); // a text shown, or not: the caller goes on
}

namespace {

MessArgs make_args(int argc, const char *a1, const char *a2, const char *a3, const char *a4, const char *a5)
{
    MessArgs args;
    args.count = argc;
    args.values[0] = a1;
    args.values[1] = a2;
    args.values[2] = a3;
    args.values[3] = a4;
    args.values[4] = a5;
    return args;
}

// Shown and buffered bits of a class letter; 0 for N, Q and anything else.
void class_bits(char letter, int *shown, int *buffered)
{
    switch (letter) {
    case 'S':
        *shown = MESS_SHOW_S;
        *buffered = MESS_BUF_S;
        return;
    case 'E':
        *shown = MESS_SHOW_E;
        *buffered = MESS_BUF_E;
        return;
    case 'W':
        *shown = MESS_SHOW_W;
        *buffered = MESS_BUF_W;
        return;
    case 'I':
        *shown = MESS_SHOW_I;
        *buffered = MESS_BUF_I;
        return;
    default:
        *shown = 0;
        *buffered = 0;
        return;
    }
}

bool debug_logs_everything()
{
    const char *v = std::getenv("VPDM_DEBUG");
    return v && (std::strcmp(v, "Y") == 0 || std::strcmp(v, "y") == 0);
}

} // namespace

Rc mess_init(const char *install_dir)
{
    TraceScope trace("mess_init");
    if (mess_loaded())
        return RC_OK;
    mess_files_init();

    std::string folder;
    if (const char *m = std::getenv("VPDM_MESSAGES"); m && *m) {
        folder = m;
    } else {
        folder = install_dir ? install_dir : "";
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folder += "messages";
    }
    // A program that installed its own display set keeps it; every process
    // with a console otherwise gets the console set.
    if (!display_error_int && console_present())
        uif_set_console_display();
    if (folder.back() != '/')
        folder += '/';

    const struct {
        const char *file;
        MessKind kind;
    } files[] = {
        {"notific.txt", MessKind::Notification}, {"errors.txt", MessKind::Error}, {"question.txt", MessKind::Question}};
    for (const auto &f : files) {
        MessCatalogue &cat = mess_catalogue(f.kind);
        if (mess_hold_catalogue((folder + f.file).c_str(), cat) != RC_OK) {
            mess_free();
            return RC_FAILED;
        }
    }
    mess_set_loaded(true);
    return RC_OK;
}

void mess_init_or_codes(const char *install_dir)
{
    (void)mess_init(install_dir); // 3: the catalogues stay unloaded
}

Reported mess_report(const char *code, const char *area, int argc, const char *a1, const char *a2, const char *a3,
                     const char *a4, const char *a5)
{
    if (!code)
        code = "";
    if (holding_now()) {
        hold(HeldMessage::Report, code, area, argc, {a1, a2, a3, a4, a5});
        return {};
    }
    MessLine lines[MESS_MAX_LINES];
    const int count =
        mess_lay_out(MessKind::Error, code, area, MESS_LIMIT_LONG, 1, make_args(argc, a1, a2, a3, a4, a5), lines);

    const ProcSettings *s = settings_get();
    const bool buffering = s->buffer_top != s->buffer_bottom;
    int shown_bit = 0, buffered_bit = 0;
    class_bits(code[0], &shown_bit, &buffered_bit);
    const int mode = buffering ? s->buffer_levels[s->buffer_top].mode : 0;

    if (!buffering || shown_bit == 0 || (mode & shown_bit))
        S_MESS_CheckTransDisplayError(lines, count);
    if (buffering && buffered_bit != 0 && (mode & buffered_bit))
        (void)S_MESS_PutMessageToBuffer(lines, count);
    if (code[0] == 'S' || debug_logs_everything())
        errlog_write(lines[0]);
    return {};
}

void display_notification(const char *code, const char *area, int argc, const char *a1, const char *a2, const char *a3,
                          const char *a4)
{
    if (settings_get()->notifications_on != 1)
        return;
    if (holding_now())
        return hold(HeldMessage::Notification, code, area, argc, {a1, a2, a3, a4});
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Notification, code ? code : "", area, MESS_LIMIT_SHORT, 1,
                                   make_args(argc, a1, a2, a3, a4, nullptr), lines);
    if (display_not_int)
        (void)display_not_int(lines, count);
}

Rc display_question(const char *code, const char *area, int argc, const char *a1, const char *a2, const char *a3,
                    const char *a4)
{
    if (!question_allowed())
        return RC_FAILED;
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Question, code ? code : "", area, MESS_LIMIT_LONG, 0,
                                   make_args(argc, a1, a2, a3, a4, nullptr), lines);
    return display_qst_int ? display_qst_int(lines, count) : RC_FAILED;
}

Rc display_question_reply(void *parent, int *reply, const char *code, const char *area, int argc, const char *a1,
                          const char *a2, const char *a3, const char *a4, const char *a5)
{
    if (!question_allowed()) {
        if (reply)
            *reply = MESS_REPLY_CANCEL;
        return RC_FAILED;
    }
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Question, code ? code : "", area, MESS_LIMIT_SHORT, 0,
                                   make_args(argc, a1, a2, a3, a4, a5), lines);
    return display_qst_reply_int1 ? display_qst_reply_int1(parent, reply, lines, count) : RC_DB_ERROR;
}

void mess_format(const char *code, const char *area, char *out, int argc, const char *a1, const char *a2,
                 const char *a3, const char *a4)
{
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Error, code ? code : "", area, MESS_LIMIT_SHORT, 1,
                                   make_args(argc, a1, a2, a3, a4, nullptr), lines);
    std::memcpy(out, count > 1 ? lines[1] : lines[0], MESS_LINE_LEN);
}

void mess_layout(const char *code, const char *area, MessLine *lines, short *count, int argc, const char *a1,
                 const char *a2, const char *a3, const char *a4)
{
    const int n = mess_lay_out(MessKind::Error, code ? code : "", area, MESS_LIMIT_SHORT, 1,
                               make_args(argc, a1, a2, a3, a4, nullptr), lines);
    if (count)
        *count = static_cast<short>(n);
}

void mess_write_to_file(const char *path, const char *code, const char *area, int argc, const char *a1, const char *a2,
                        const char *a3, const char *a4, const char *a5)
{
    MessLine lines[MESS_MAX_LINES];
    bool found = false;
    const int count = mess_lay_out(MessKind::Error, code ? code : "", area, MESS_LIMIT_LONG, 1,
                                   make_args(argc, a1, a2, a3, a4, a5), lines, &found);
    if (!found || !path)
        return;
    FILE *f = std::fopen(path, "ab");
    if (!f)
        return;
    std::fwrite(lines, MESS_LINE_LEN, static_cast<std::size_t>(count), f);
    std::fclose(f);
}

void MESS_GetFocus()
{
    if (get_focus_int)
        get_focus_int();
}
