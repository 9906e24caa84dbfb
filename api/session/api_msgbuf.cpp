// api/session/api_msgbuf.cpp - the message buffer of the API library: callers read
// the collected messages as lines of 80 bytes, show them, ask with them,
// add texts and catalogue messages of their own, and choose which message
// classes the current reporting level collects and shows.
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "core/mess.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"

namespace {

constexpr int kLine = MESS_LINE_LEN;

bool connected()
{
    return prl_sess_connected(0) == RC_OK;
}

// The lines of the current level in a new block; empty when none.
std::vector<char> current_lines()
{
    std::vector<char> lines;
    char *buf = nullptr;
    long length = 0;
    if (MESS_GetBuffer(&buf, 0, &length) == RC_OK && buf != nullptr && length > 0)
        lines.assign(buf, buf + length);
    S_MESS_FreeBuffer(&buf);
    return lines;
}

const MessBufferLevel *current_level()
{
    const ProcSettings *s = settings_get();
    if (s->buffer_top == s->buffer_bottom)
        return nullptr;
    return &s->buffer_levels[s->buffer_top];
}

// Clears the current level without opening the buffer file where closing the
// level and opening a new one with its classes would leave the file as it is:
// the file is there, and a level below holds the lines before this one's, or
// the file is empty already (the new bottom level would empty it). The level
// keeps its classes and starts again where it started. False: not so, the
// caller closes and reopens the level.
bool clear_in_place()
{
    ProcSettings *s = settings_get();
    if (s->buffer_top == s->buffer_bottom)
        return false;
    struct stat st {};
    if (::stat(mess_buffer_path().c_str(), &st) != 0)
        return false;
    MessBufferLevel &level = s->buffer_levels[s->buffer_top];
    const short below = static_cast<short>((s->buffer_top + MESS_BUFFER_LEVELS - 1) % MESS_BUFFER_LEVELS);
    if (below != s->buffer_bottom) {
        const MessBufferLevel &outer = s->buffer_levels[below];
        level.start = outer.start + outer.length;
    } else if (st.st_size == 0) {
        level.start = 0;
    } else {
        return false;
    }
    level.length = 0;
    return true;
}

void classes_of(int mode, bool shown, char *out)
{
    const struct {
        char letter;
        int show, buf;
    } classes[] = {{'S', MESS_SHOW_S, MESS_BUF_S},
                   {'E', MESS_SHOW_E, MESS_BUF_E},
                   {'W', MESS_SHOW_W, MESS_BUF_W},
                   {'I', MESS_SHOW_I, MESS_BUF_I}};
    int n = 0;
    for (const auto &c : classes)
        if (mode & (shown ? c.show : c.buf))
            out[n++] = c.letter;
    out[n] = '\0';
}

// Lays a text out in lines of 80 bytes: words are not split unless one word
// fills a whole line, a newline ends a line, the 80th byte of every line is
// a NUL, and the end is padded with NULs to whole lines.
class LineLayout {
public:
    std::vector<char> run(const char *text)
    {
        for (const char *p = text;; ++p) {
            const char c = *p;
            if (c == '\0') {
                write_word();
                out_.push_back('\0');
                break;
            }
            if (c == ' ' || c == '\t')
                blank(c);
            else if (c == '\n')
                newline();
            else
                other(c);
        }
        out_.resize((out_.size() + kLine - 1) / kLine * kLine, '\0');
        return std::move(out_);
    }

private:
    void write_word()
    {
        out_.insert(out_.end(), word_.begin(), word_.end());
        word_.clear();
    }
    void new_line()
    {
        line_start_ = out_.size();
        blank_on_line_ = false;
    }
    void fill_line()
    {
        out_.resize(line_start_ + kLine, '\0');
        new_line();
    }
    void blank(char c)
    {
        write_word();
        if (col_ == kLine) {
            out_.push_back('\0');
            new_line();
            col_ = 1;
        }
        out_.push_back(c);
        ++col_;
        blank_on_line_ = true;
        blank_end_ = out_.size();
    }
    void newline()
    {
        write_word();
        fill_line();
        col_ = 1;
    }
    void other(char c)
    {
        if (col_ == kLine) {
            if (blank_on_line_) {
                out_.resize(blank_end_);
                fill_line();
                col_ = static_cast<int>(word_.size()) + 1;
            } else {
                write_word();
                out_.push_back('\0');
                new_line();
                col_ = 1;
            }
        }
        word_.push_back(c);
        ++col_;
    }

    std::vector<char> out_;
    std::string word_;
    std::size_t line_start_ = 0;
    std::size_t blank_end_ = 0;
    bool blank_on_line_ = false;
    int col_ = 1;
};

} // namespace

VPDMAPI_EXPORT void PRL_MsgGetBuffer(char *buffer, int32_t size, short *entry_length, int32_t *total)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    if (entry_length != nullptr)
        *entry_length = 0;
    if (total != nullptr)
        *total = 0;
    if (!connected())
        return;
    const std::vector<char> lines = current_lines();
    if (entry_length != nullptr)
        *entry_length = kLine;
    if (total != nullptr)
        *total = static_cast<int32_t>(lines.size());
    if (buffer != nullptr && size > 0 && !lines.empty())
        std::memcpy(buffer, lines.data(), std::min(lines.size(), static_cast<std::size_t>(size)));
}

VPDMAPI_EXPORT void PRL_MsgGetBufferLength(short *entry_length, int32_t *total)
{
    PRL_MsgGetBuffer(nullptr, 0, entry_length, total);
}

VPDMAPI_EXPORT void PRL_MsgDisplay(void)
{
    if (!connected())
        return;
    const std::vector<char> lines = current_lines();
    if (!lines.empty() && display_error_int != nullptr)
        (void)display_error_int(reinterpret_cast<const MessLine *>(lines.data()),
                                static_cast<int>(lines.size() / kLine));
    const short state = FSQL_GetTransState();
    FSQL_SetTransState(TRANS_IDLE);
    mess_show_trans_messages();
    FSQL_SetTransState(state);
}

VPDMAPI_EXPORT int PRL_MsgBeginReportingMode(const char *collected, const char *shown)
{
    if (!connected())
        return 0;
    return MESS_SetBuffering(collected, shown) == RC_OK ? 1 : 3;
}

VPDMAPI_EXPORT void PRL_MsgEndReportingMode(void)
{
    if (connected())
        mess_leave_buffering();
}

VPDMAPI_EXPORT void PRL_MsgGetReportingMode(char *collected, char *shown)
{
    if (!connected())
        return;
    const MessBufferLevel *level = current_level();
    const int mode = level != nullptr ? level->mode : 0;
    char c[5], s[5];
    classes_of(mode, false, c);
    classes_of(mode, true, s);
    if (collected != nullptr)
        std::memcpy(collected, c, std::strlen(c) + 1);
    if (shown != nullptr)
        std::memcpy(shown, s, std::strlen(s) + 1);
}

VPDMAPI_EXPORT int PRL_MsgSetReportingMode(const char *collected, const char *shown)
{
    if (!connected())
        return 0;
    return MESS_ChangeBuffering(collected, shown) == RC_OK ? 1 : 3;
}

VPDMAPI_EXPORT void PRL_MsgSwitchToBuffering(void)
{
    if (!connected())
        return;
    mess_leave_buffering();
    mess_buffer("SEWI", "");
}

VPDMAPI_EXPORT void PRL_MsgSwitchToUnBuffering(void)
{
    if (!connected())
        return;
    mess_leave_buffering();
    mess_buffer("", "SEWI");
}

VPDMAPI_EXPORT void PRL_MsgClearIntBuffer(void)
{
    if (!connected())
        return;
    const MessBufferLevel *level = current_level();
    if (level == nullptr || clear_in_place())
        return;
    char c[5], s[5];
    classes_of(level->mode, false, c);
    classes_of(level->mode, true, s);
    mess_leave_buffering();
    mess_buffer(c, s);
}

VPDMAPI_EXPORT int PRL_MsgPutIntoBuffer(const char *text)
{
    if (!connected())
        return 0;
    if (text == nullptr)
        return rc_number(api::bad_param("PRL_MsgPutIntoBuffer"));
    if (current_level() == nullptr)
        return 3;
    const std::vector<char> lines = LineLayout().run(text);
    return MESS_PutMessageToBuffer(reinterpret_cast<const MessLine *>(lines.data()),
                                   static_cast<int>(lines.size() / kLine)) == RC_OK
        ? 1
        : 3;
}

VPDMAPI_EXPORT void PRL_MsgPutDefined(const char *code, const char *a1, const char *a2, const char *a3, const char *a4,
                                      const char *a5)
{
    if (!connected())
        return;
    const char *args[] = {a1, a2, a3, a4, a5};
    int argc = 0;
    bool gap = false;
    for (const char *a : args) {
        if (a == nullptr)
            gap = true;
        else if (gap)
            argc = -1;
        else if (argc >= 0)
            ++argc;
    }
    if (code == nullptr || argc < 0) {
        api::bad_param("PRL_MsgPutDefined");
        return;
    }
    mess_report(code, "VPDM API USER", argc, a1, a2, a3, a4, a5);
}

VPDMAPI_EXPORT void PRL_MsgSetNotifyFlag(short flag)
{
    if (connected())
        settings_get()->notifications_on = flag;
}

VPDMAPI_EXPORT short PRL_MsgGetNotifyFlag(void)
{
    if (!connected())
        return 3;
    return settings_get()->notifications_on;
}

VPDMAPI_EXPORT int PRL_MsgCommonQuestion(int32_t *answer)
{
    if (!connected())
        return 0;
    if (answer == nullptr)
        return rc_number(api::bad_param("PRL_MsgCommonQuestion"));
    const std::vector<char> lines = current_lines();
    if (lines.empty())
        return 3;
    int reply = MESS_REPLY_CANCEL;
    Rc rc = RC_FAILED;
    if (display_qst_reply_int1 != nullptr)
        rc = display_qst_reply_int1(nullptr, &reply, reinterpret_cast<const MessLine *>(lines.data()),
                                    static_cast<int>(lines.size() / kLine));
    *answer = reply;
    return rc_number(rc);
}
