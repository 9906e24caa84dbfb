// core/mess.h - coded messages, their catalogues and the display hooks.
//
// A caller names a message code ("E-0207-COMM-FILE-ERROPEN"), an area text and
// up to five argument texts. The code is looked up in one of three catalogues
// ("notific.txt", "errors.txt", "question.txt"), "??n" / "?!n" placeholders are
// replaced by the arguments, and the text is laid out in line slots of 80
// bytes (slot 0 is the header: code, two blanks, area). The lines reach a
// display only through the eight hook variables below, which every program
// sets at start-up (core/console.h has the console set).
//
// The one way to fail in the suite: a function reports its own failure once,
//
//     return mess_report("E-3056-COMM-ERR_RETURNED", "open", 3, path, ...);
//
// (mess_report gives RC_FAILED, which a caller that only reports may drop) and
// its callers pass RC_FAILED upward without reporting again.
//
// Reported errors are collected in a per-process transfer file and shown
// together when the transaction ends (MESS_DisplayTransMessages). Nested
// buffering levels may keep chosen classes (S, E, W, I) in a buffer file.
// S codes, and every code when "VPDM_DEBUG" is "Y"/"y", also go to the error
// log (core/errlog.h).
//
// Process-global and single-threaded.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

constexpr int MESS_LINE_LEN = 80;  // bytes per line slot (79 characters and NUL)
constexpr int MESS_MAX_LINES = 50; // slots per message, header included
constexpr int MESS_CODE_LEN = 34;
constexpr int MESS_TEXT_LEN = 499;

typedef char MessLine[MESS_LINE_LEN];

// Reply values of display_qst_reply_int1.
enum MessReply {
    MESS_REPLY_YES = 0,
    MESS_REPLY_ALL = 1,
    MESS_REPLY_NO = 2,
    MESS_REPLY_CANCEL = 3,
    MESS_REPLY_CONTINUE = 4
};

// Buffering mode bits per class.
constexpr int MESS_SHOW_S = 2, MESS_BUF_S = 1;
constexpr int MESS_SHOW_E = 8, MESS_BUF_E = 4;
constexpr int MESS_SHOW_W = 32, MESS_BUF_W = 16;
constexpr int MESS_SHOW_I = 128, MESS_BUF_I = 64;

// The display hooks; NULL at load.
extern Rc (*display_error_int)(const MessLine *lines, int count);
extern Rc (*display_err_string)(const char *text);
extern Rc (*display_not_int)(const MessLine *lines, int count);
extern Rc (*display_qst_int)(const MessLine *lines, int count); // 1 yes, 3 no
extern Rc (*display_qst_reply_int1)(void *parent, int *reply, const MessLine *lines, int count);
extern void (*get_focus_int)();
extern Rc (*mess_proj)(const char *text);
extern Rc (*mess_proj_pause)(const char *text);
// A text shown through mess_proj (mess_proj_pause), when that hook is set:
// for a caller that goes on whatever the display answers.
void mess_proj_text(const char *text);
void mess_pause_text(const char *text);

// Loads the three catalogues once per process from "VPDM_MESSAGES", else
// <install_dir>/messages; fixes the buffer-file name and removes stale transfer
// and buffer files; installs the console display set when there is a console
// and no display set has been installed yet.
// 1, or 3 (the catalogues stay unloaded, so a later call tries again).
Rc mess_init(const char *install_dir);
// The same where a program goes on without the catalogues: its messages then
// show their codes.
void mess_init_or_codes(const char *install_dir);
void mess_free();
bool mess_loaded();

struct MessEntry {
    std::string code;
    std::string text;
};
// Reads one catalogue file into table (replacing its contents). 1 or 3 (reported).
Rc mess_load_catalogue(const char *path, std::vector<MessEntry> *table, char *direction);

// Reports a message from the error catalogue. Gives RC_FAILED.
Reported mess_report(const char *code, const char *area, int argc = 0, const char *a1 = nullptr,
                     const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr,
                     const char *a5 = nullptr);

// Shows a notification (only while settings notifications_on is 1).
void display_notification(const char *code, const char *area, int argc = 0, const char *a1 = nullptr,
                          const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr);
// Asks a question; returns what display_qst_int answers (1 yes, 3 no).
Rc display_question(const char *code, const char *area, int argc = 0, const char *a1 = nullptr,
                    const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr);
// Asks a question with several replies; the hook writes the reply (MessReply).
Rc display_question_reply(void *parent, int *reply, const char *code, const char *area, int argc = 0,
                          const char *a1 = nullptr, const char *a2 = nullptr, const char *a3 = nullptr,
                          const char *a4 = nullptr, const char *a5 = nullptr);
// First text line of the message (at most 79 characters) into out (>= 80 bytes).
void mess_format(const char *code, const char *area, char *out, int argc = 0, const char *a1 = nullptr,
                 const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr);
// Header and laid-out text into the caller's MESS_MAX_LINES slots.
void mess_layout(const char *code, const char *area, MessLine *lines, short *count, int argc = 0,
                 const char *a1 = nullptr, const char *a2 = nullptr, const char *a3 = nullptr,
                 const char *a4 = nullptr);
// Appends the message's line slots to a file.
void mess_write_to_file(const char *path, const char *code, const char *area, int argc = 0, const char *a1 = nullptr,
                        const char *a2 = nullptr, const char *a3 = nullptr, const char *a4 = nullptr,
                        const char *a5 = nullptr);

// Buffering levels. Classes are texts of class letters, e.g. "IWES".
Rc MESS_SetBuffering(const char *buffer_classes, const char *show_classes);
Rc MESS_ChangeBuffering(const char *buffer_classes, const char *show_classes);
Rc MESS_PutMessageToBuffer(const MessLine *lines, int count);
Rc MESS_ExitBuffering();
// *buf NULL: a buffer is allocated (free it with S_MESS_FreeBuffer).
Rc MESS_GetBuffer(char **buf, long size, long *length);
Rc MESS_DisplayBuffer();
Rc MESS_GetTransMessages(char **buf, long size, long *length);
Rc MESS_DisplayTransMessages();
// The same displays and the level's end where nothing is left to decide on
// the result (nothing to show, no level left is no failure of the caller).
void mess_show_trans_messages();
void mess_show_buffer();
void mess_leave_buffering();
// A new buffering level where a level that cannot be made (its file not
// writable) only leaves the messages shown one by one. Only for a level that
// outlives its caller's scope (the API library's switches); a level held for
// a scope is a MessLevel (core/mess_level.h), which never leaves a level it
// did not enter.
void mess_buffer(const char *buffer_classes, const char *show_classes);
int S_MESS_CheckTransDisplayError(const MessLine *lines, int count);
void S_MESS_FreeBuffer(char **buf);
void MESS_GetFocus();

// The work directory of the message files: "VPDM_WRK_DIR" when that names an
// existing directory, else the current one ("" is returned then).
std::string mess_work_dir();
// Paths of this process's transfer and buffer files.
std::string mess_transfer_path();
std::string mess_buffer_path();
