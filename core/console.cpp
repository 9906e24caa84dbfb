// core/console.cpp - the console display set and the option menu.
//
// No state of its own beyond the two streams; console_attended decides
// between waiting for the user and logging to "out_file.log".
#include "core/console.h"
#include "core/result.h"
#include "core/privfile.h"

#include "core/settings.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Null stands for the standard stream, looked up at each use, so passing nulls to
// console_set_streams restores stdin and stdout.
FILE *g_in = nullptr;
FILE *g_out = nullptr;

FILE *in_stream()
{
    return g_in ? g_in : stdin;
}
FILE *out_stream()
{
    return g_out ? g_out : stdout;
}

bool attended()
{
    return settings_get()->console_attended != 0;
}

// One input line without its newline; false at end of input.
bool read_line(std::string *line)
{
    line->clear();
    int c;
    bool any = false;
    // c is an int so that EOF stays distinct from a 0xFF byte. A last line without a newline still
    // counts as read, and an empty line returns true with empty text.
    while ((c = std::fgetc(in_stream())) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        *line += static_cast<char>(c);
    }
    return any;
}

// Leading and trailing blanks removed, inner runs of blanks cut to one.
std::string squeeze(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // Testing out for empty drops the leading blanks, and a tab becomes a space: "\t 1  2
            // " gives "1 2".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The record that separates messages in a block of lines is shown as an
// empty line.
bool is_separator(const MessLine line)
{
    return std::strncmp(line, "SYSTEM_MESSAGE", MESS_LINE_LEN) == 0;
}

void print_lines(const MessLine *lines, int count)
{
    console_print_lines(out_stream(), lines, count);
}

// Both codes are negative, so they cannot collide with a letter, which ask_letter returns as 0 to
// 255.
constexpr int kNobody = -1;   // nobody is at the console
constexpr int kNoAnswer = -2; // end of input or an empty line

// Shows the prompt and reads an answer: its first letter, upper-cased, or
// kNoAnswer; kNobody (after ending the prompt's line) when nobody is at the
// console.
int ask_letter(FILE *out, const char *prompt)
{
    std::fputs(prompt, out);
    std::fflush(out);
    if (!attended()) {
        std::fputc('\n', out);
        return kNobody;
    }
    std::string answer;
    if (!read_line(&answer) || answer.empty())
        return kNoAnswer;
    // Without the unsigned cast a 0xFF byte could turn into -1 and be taken for kNobody. The
    // answer is not squeezed, so a leading blank counts as its first letter and the question is
    // asked again.
    const unsigned char c = static_cast<unsigned char>(answer[0]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

} // namespace

void console_print_lines(FILE *out, const MessLine *lines, int count)
{
    std::fputs("\n\n", out);
    // The precision bounds the read of a line that fills its record without a NUL.
    for (int i = 0; i < count; ++i)
        std::fprintf(out, "%.*s\n", MESS_LINE_LEN - 1, is_separator(lines[i]) ? "" : lines[i]);
}

void console_set_streams(FILE *in, FILE *out)
{
    g_in = in;
    g_out = out;
}

Rc uif_mess_proj(const char *text)
{
    std::fprintf(out_stream(), "\n\n%s\n", text ? text : "");
    std::fflush(out_stream());
    return RC_OK;
}

Rc uif_display_error(const MessLine *lines, int count)
{
    FILE *out = out_stream();
    print_lines(lines, count);
    std::fputs("                                      HIT RETURN", out);
    std::fflush(out);
    if (attended()) {
        // The pause waits for a person at a terminal; piped input holds the
        // answers to the questions that follow, so nothing is read from it.
        std::string answer;
        const int fd = ::fileno(in_stream());
        // At a terminal the user's Enter has already ended the prompt's line. In the other cases,
        // including a stream without a descriptor, the newline is written here.
        if (fd < 0 || !::isatty(fd) || !read_line(&answer))
            std::fputc('\n', out);
        return RC_FAILED;
    }
    // When the log cannot be opened it is skipped and the display still finishes. Both paths
    // return RC_FAILED, so the result does not tell whether the log was written.
    if (FILE *log = private_fopen("out_file.log", "a")) {
        for (int i = 0; i < count; ++i)
            std::fprintf(log, "%.*s\n", MESS_LINE_LEN - 1, is_separator(lines[i]) ? "" : lines[i]);
        std::fputc('\n', log);
        std::fclose(log);
    }
    std::fputc('\n', out);
    std::fflush(out);
    return RC_FAILED;
}

Rc uif_display_not(const MessLine *lines, int count)
{
    print_lines(lines, count);
    std::fflush(out_stream());
    return RC_OK;
}

Rc uif_display_qst(const MessLine *lines, int count)
{
    FILE *out = out_stream();
    print_lines(lines, count);
    for (;;) {
        const int letter = ask_letter(out, "Please answer yes or no (y/n) : ");
        // End of input has to leave the loop here, because asking again would repeat the prompt
        // forever. Only an unknown letter asks again.
        if (letter == kNobody || letter == kNoAnswer)
            return RC_FAILED;
        if (letter == 'Y')
            return RC_OK;
        if (letter == 'N')
            return RC_FAILED;
    }
}

Rc uif_display_qst_reply(void *, int *reply, const MessLine *lines, int count)
{
    FILE *out = out_stream();
    print_lines(lines, count);
    for (;;) {
        const int letter = ask_letter(out, "Please answer yes, no or cancel (y/n/c) : ");
        // *reply is left untouched here although RC_OK is returned, so the caller must set it
        // beforehand to the answer wanted for unattended runs.
        if (letter == kNobody)
            return RC_OK;
        // Stays -1 for an unknown letter, which repeats the question.
        int value = -1;
        if (letter == kNoAnswer || letter == 'C')
            value = MESS_REPLY_CANCEL;
        else if (letter == 'Y')
            value = MESS_REPLY_YES;
        else if (letter == 'N')
            value = MESS_REPLY_NO;
        if (value >= 0) {
            if (reply)
                *reply = value;
            return RC_OK;
        }
    }
}

Rc uif_mess_proj_pause(const char *text)
{
    MessLine line = {};
    // The zeroed record and the limit of MESS_LINE_LEN - 1 keep a NUL at the end; longer text is
    // cut.
    std::strncpy(line, text ? text : "", MESS_LINE_LEN - 1);
    return uif_display_error(&line, 1);
}

Rc uif_display_err_string(const char *text)
{
    return uif_mess_proj_pause(text);
}

void uif_get_focus() {}

void uif_set_console_display()
{
    // The two single-text error hooks also end in uif_display_error, so they pause or log by the
    // same setting.
    display_error_int = uif_display_error;
    display_err_string = uif_display_err_string;
    display_not_int = uif_display_not;
    display_qst_int = uif_display_qst;
    display_qst_reply_int1 = uif_display_qst_reply;
    get_focus_int = uif_get_focus;
    mess_proj = uif_mess_proj;
    mess_proj_pause = uif_mess_proj_pause;
}

bool console_present()
{
    // F_GETFD fails on a closed descriptor. Output redirected to a file still counts as a console,
    // and a stream set by console_set_streams is not considered.
    return ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

long getoption(const char *const *texts, const char *title)
{
    FILE *out = out_stream();
    // n includes the heading, so the valid choices run from 1 to n - 1.
    long n = 0;
    while (texts && texts[n])
        ++n;
    // Centres the menu on the screen: 6 texts give 8, hence 7 empty lines above and below. From 19
    // texts on, no empty lines are written.
    const long spacing = (22 - n) / 2;
    std::fprintf(out, "                                      %s\n", title ? title : "");
    for (long i = 0; i < spacing - 1; ++i)
        std::fputc('\n', out);
    std::fprintf(out, "             %s\n", n > 0 ? texts[0] : "");
    std::fputs("             ==========================\n", out);
    for (long i = 1; i < n; ++i)
        std::fprintf(out, "             %ld) %s\n", i, texts[i]);
    std::fputs("             q) QUIT\n\n", out);
    for (long i = 0; i < spacing - 1; ++i)
        std::fputc('\n', out);
    long choice = 0;
    for (;;) {
        std::fputs("      Type the menu item number (or \"q\") and Enter:  ", out);
        std::fflush(out);
        std::string line;
        if (!read_line(&line)) {
            choice = 0; // end of input quits
            break;
        }
        const std::string answer = squeeze(line);
        if (answer == "q" || answer == "Q") {
            choice = 0;
            break;
        }
        char *end = nullptr;
        const long v = answer.empty() ? 0 : std::strtol(answer.c_str(), &end, 10);
        // The whole answer must be a number: "2x" and "1 2" stop strtol before the NUL and are
        // refused. The empty test comes first because end is still null then. An overflowing
        // number saturates and fails the upper limit.
        if (!answer.empty() && *end == '\0' && v >= 1 && v <= n - 1) {
            choice = v;
            break;
        }
        std::fprintf(out, "Error in Your response. You can enter only number from 1 to %ld or \"q\"\n", n - 1);
    }
    std::fputc('\n', out);
    std::fflush(out);
    return choice;
}

void console_prompt(const char *prompt, const char *default_answer, char *out, std::size_t size)
{
    // Returns before prompting, so no input is consumed when there is nowhere to put the answer.
    if (!out || size == 0)
        return;
    std::fputs(prompt ? prompt : "", out_stream());
    std::fflush(out_stream());
    std::string line;
    // The result can be ignored because read_line clears the line first: end of input leaves it
    // empty and the default is taken.
    read_line(&line);
    const std::string answer = squeeze(line);
    const std::string &chosen = answer.empty() ? std::string(default_answer ? default_answer : "") : answer;
    std::snprintf(out, size, "%s", chosen.c_str());
}
