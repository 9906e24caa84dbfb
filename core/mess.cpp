// core/mess.cpp - the message reporter, the display operations and the hooks.
//
// mess_report lays a message out from the error catalogue and sends it to the
// transfer file (shown at the end of the transaction) and/or the current
// buffering level, and logs S codes (every code with "VPDM_DEBUG" = Y/y).
#include "core/mess.h"
#include "core/result.h"

#include "core/console.h"
#include "core/errlog.h"
#include "core/mess_internal.h"
#include "core/settings.h"
#include "core/trace.h"

#include <cstdlib>
#include <cstring>
#include <string>

Rc (*display_error_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_err_string)(const char *text) = nullptr;
Rc (*display_not_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_qst_int)(const MessLine *lines, int count) = nullptr;
Rc (*display_qst_reply_int1)(void *parent, int *reply, const MessLine *lines, int count) = nullptr;
void (*get_focus_int)() = nullptr;
Rc (*mess_proj)(const char *text) = nullptr;
Rc (*mess_proj_pause)(const char *text) = nullptr;

void mess_proj_text(const char *text)
{
    if (mess_proj != nullptr)
        (void)mess_proj(text); // a text shown, or not: the caller goes on
}

void mess_pause_text(const char *text)
{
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
        if (mess_load_catalogue((folder + f.file).c_str(), &cat.entries, &cat.direction) != RC_OK) {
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
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Notification, code ? code : "", area, MESS_LIMIT_SHORT, 1,
                                   make_args(argc, a1, a2, a3, a4, nullptr), lines);
    if (display_not_int)
        (void)display_not_int(lines, count);
}

Rc display_question(const char *code, const char *area, int argc, const char *a1, const char *a2, const char *a3,
                    const char *a4)
{
    MessLine lines[MESS_MAX_LINES];
    const int count = mess_lay_out(MessKind::Question, code ? code : "", area, MESS_LIMIT_LONG, 0,
                                   make_args(argc, a1, a2, a3, a4, nullptr), lines);
    return display_qst_int ? display_qst_int(lines, count) : RC_FAILED;
}

Rc display_question_reply(void *parent, int *reply, const char *code, const char *area, int argc, const char *a1,
                          const char *a2, const char *a3, const char *a4, const char *a5)
{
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
