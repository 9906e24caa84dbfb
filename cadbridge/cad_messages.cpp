// cadbridge/cad_messages.cpp - where the bridge's texts for the user go: the
// messaging method the add-in chose (1 the API library's display or the
// add-in's error display, 2 the add-in's modal box, 3 the log file, 4 the
// message file), questions, the error-message text, error codes of the
// add-ins translated through "cadmsgs.txt", and the debug-log forms.
//
// Method 2's box belongs to the add-in: its texts go to the display
// callbacks as lines of 80 bytes; without a callback the text goes to
// standard error and a question is answered No.
//
// A failure of the messaging itself (no log file, a message file that cannot
// be opened, a message-file path too long) never ends the process: the
// method falls back to 1, the reason and the text are issued there, and the
// operation returns 3. Only CAD_Terminate, called by an add-in, ends it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

// A slot holds at most 79 characters, so its last byte is always a NUL.
constexpr int kLineLength = 80;

// The text as NUL-padded lines of 80 bytes: one per text line, longer lines
// cut into pieces of 79 characters.
std::vector<char> lines_of(std::string_view text)
{
    // "a\nb" gives two slots, 160 bytes, and a line of 100 characters gives pieces of 79 and 21. A
    // newline at the end adds no slot, and an empty text gives no lines at all.
    std::vector<char> out;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The body runs at least once so that an empty line within the text keeps a blank slot of
        // its own.
        do {
            std::string_view piece = line.substr(0, kLineLength - 1);
            line.remove_prefix(piece.size());
            const std::size_t at = out.size();
            out.resize(at + kLineLength, '\0');
            std::memcpy(out.data() + at, piece.data(), piece.size());
        } while (!line.empty());
    }
    return out;
}

// The add-in's modal box with an OK button.
void box(std::string_view text)
{
    State &s = state();
    if (s.error_display != nullptr) {
        std::vector<char> lines = lines_of(text);
        // The last argument is the size of the whole block in bytes, not the number of lines: 160
        // for two lines.
        s.error_display(lines.data(), kLineLength, static_cast<int>(lines.size()));
    } else {
        std::fprintf(stderr, "%.*s", static_cast<int>(text.size()), text.data());
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stderr);
    }
}

// The add-in's modal box with Yes, No and Cancel.
void question_box(std::string_view text, int32_t *answer)
{
    // The callback writes the answer itself; nothing here checks or changes what it leaves there.
    State &s = state();
    if (s.question_display != nullptr) {
        std::vector<char> lines = lines_of(text);
        s.question_display(lines.data(), kLineLength, static_cast<int>(lines.size()), answer);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    *answer = CAD_ANSWER_NO;
}

// The API library's buffer copied out whole; its line length in *line.
std::vector<char> api_buffer(short *line)
{
    // Both lengths start at 0, and an empty result means there are no messages. Callers that step
    // through the block by the line length must check that it is above 0.
    int32_t total = 0;
    *line = 0;
    PRL_MsgGetBufferLength(line, &total);
    std::vector<char> block;
    if (total > 0) {
        block.assign(static_cast<std::size_t>(total), '\0');
        PRL_MsgGetBuffer(block.data(), total, nullptr, nullptr);
    }
    return block;
}

// Hands the API library's buffer to a display callback: 0 when none is set.
template <class Show> int call_display(bool set, Show show)
{
    // The result tells whether a callback is set, not whether something was shown: an empty buffer
    // still gives 1, so the caller does not turn to the API library's own display.
    if (!set)
        return 0;
    short line = 0;
    std::vector<char> block = api_buffer(&line);
    if (!block.empty())
        show(block.data(), line, static_cast<int>(block.size()));
    return 1;
}

int call_error_display()
{
    State &s = state();
    return call_display(s.error_display != nullptr, s.error_display);
}

int call_question_display(int32_t *answer)
{
    State &s = state();
    // The lambda carries the answer pointer along, because call_display passes only the lines,
    // their length and the total.
    return call_display(s.question_display != nullptr, [&s, answer](const char *lines, int length, int total) {
        s.question_display(lines, length, total, answer);
    });
}

} // namespace

void warn(const char *text)
{
    CAD_WarnUser(text); // the messaging's own failure is logged and shown there
}

// No is the answer whenever the question was not really put: a failure, or the display switched
// off, where CAD_AskUser returns 1 without touching the answer.
int32_t ask_user(const std::string &question)
{
    int32_t answer = CAD_ANSWER_NO;
    return CAD_AskUser(question.c_str(), &answer) == 1 ? answer : CAD_ANSWER_NO;
}

void warn(const std::string &text)
{
    warn(text.c_str());
}

void clear_api_messages()
{
    if (api_has_messages())
        PRL_MsgClearIntBuffer();
}

bool api_has_messages()
{
    short line = 0;
    int32_t total = 0;
    PRL_MsgGetBufferLength(&line, &total);
    return total > 0;
}

void fall_back_to_default(const std::string &reason)
{
    State &s = state();
    // The method changes before the reason is issued. CAD_IssueMessage then writes to standard
    // output and cannot come back here through the same failing file.
    s.method = CAD_MSG_DEFAULT;
    // The reason is passed as an argument, since it may contain a path with percent signs that
    // must not be read as a format.
    debug("%s", reason.c_str());
    CAD_IssueMessage(reason.c_str());
}

// Gives the 3 that callers hand on. By then the method is the default, so a caller can issue its
// own text again without meeting the same failure.
Status messaging_failed(const std::string &reason)
{
    fall_back_to_default(reason);
    return 3;
}

// Only records the path; the file is first opened when a text is written. A null or overlong path
// leaves the recorded one in place, and only the overlong one is reported and changes the method.
bool set_msg_file(const char *path)
{
    if (path == nullptr)
        return false;
    if (std::strlen(path) > kMaxPath) {
        char reason[512];
        // At most 300 characters of the path are printed, so that the end of the message still
        // fits the buffer.
        std::snprintf(reason, sizeof reason,
                      "Error ! The full path name of file %.300s is too long.\n The lenght must be less than %d.\n",
                      path, 260);
        fall_back_to_default(reason);
        return false;
    }
    state().msg_file = path;
    return true;
}

} // namespace cad

using cad::debug;

CADBRIDGE_EXPORT int CAD_GetMessagingMethod(void) { return cad::state().method; }

CADBRIDGE_EXPORT int CAD_SetMessagingMethod(int method)
{
    // 0 changes nothing and so serves to ask for the method in force.
    if (method != 0)
        cad::state().method = method;
    return cad::state().method;
}

CADBRIDGE_EXPORT FILE *CAD_SetLogFile(const char *path)
{
    if (path == nullptr)
        return nullptr;
    // The new file is opened before the old one is closed, so a failure keeps the current log in
    // use. The file stays the bridge's: the caller may write to it but must not close it.
    FILE *f = std::fopen(path, "w");
    if (f == nullptr)
        return nullptr;
    cad::State &s = cad::state();
    if (s.log_file != nullptr)
        std::fclose(s.log_file);
    s.log_file = f;
    return f;
}

CADBRIDGE_EXPORT FILE *CAD_GetLogFile(void) { return cad::state().log_file; }

CADBRIDGE_EXPORT const char *CAD_MsgFile(const char *path)
{
    if (path != nullptr)
        cad::set_msg_file(path); // a path too long is reported there and changes nothing
    // The pointer goes into the stored string and is good only until the path is set again.
    return cad::state().msg_file.c_str();
}

CADBRIDGE_EXPORT const char *CAD_SetMsgFile(const char *path) { return CAD_MsgFile(path); }
CADBRIDGE_EXPORT const char *CAD_GetMsgFile(void) { return CAD_MsgFile(nullptr); }

CADBRIDGE_EXPORT Status CAD_StartMessaging(int method, const char *path)
{
    // The method is stored first because messaging_failed may have to set it back to the default;
    // stored afterwards, it would undo that fallback. The path matters only for the two file
    // methods.
    cad::state().method = method;
    if (method == CAD_MSG_LOG_FILE && CAD_SetLogFile(path) == nullptr)
        return cad::messaging_failed("Error ! Unable to open log file \n");
    if (method == CAD_MSG_MSG_FILE && !cad::set_msg_file(path))
        return 3;
    return 1;
}

CADBRIDGE_EXPORT void CAD_StopMessaging(void)
{
    cad::State &s = cad::state();
    if (s.method == CAD_MSG_LOG_FILE && s.log_file != nullptr) {
        std::fclose(s.log_file);
        // The null handle keeps a second stop from closing the file twice, and lets the next text
        // for the log notice that there is no file and fall back.
        s.log_file = nullptr;
    }
}

CADBRIDGE_EXPORT Status CAD_WriteToMsgFile(const char *text)
{
    cad::State &s = cad::state();
    // The file is opened and closed for each text. Without msg_append each text replaces the one
    // before it. A path that was never set counts as a file that cannot be opened.
    FILE *f = s.msg_file.empty() ? nullptr : std::fopen(s.msg_file.c_str(), s.msg_append ? "a" : "w");
    if (f == nullptr)
        return cad::messaging_failed("Error ! Unable to open msg file \n");
    std::fputs(cad::cstr(text), f);
    std::fclose(f);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_OpenMsgFile(FILE **file)
{
    // The name is relative, so the file is created, or emptied, in the current directory. The
    // caller closes it.
    if (file == nullptr)
        return 0;
    *file = std::fopen("message_from_pirla", "w");
    return *file != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_WarnUser(const char *text)
{
    cad::State &s = cad::state();
    // With the display switched off a text counts as delivered, and it is not traced either.
    if (s.display == 0 || text == nullptr)
        return 1;
    debug("%s", text);
    switch (s.method) {
    case CAD_MSG_LOG_FILE:
        if (s.log_file == nullptr) {
            // messaging_failed has made the default the method, so the second warn shows the text
            // there. The caller still gets 3, although the user has seen it.
            const Status rc = cad::messaging_failed("Error ! Unable to open log file \n");
            cad::warn(text);
            return rc;
        }
        std::fputs(text, s.log_file);
        // Flushed at once so that the log is complete up to this text even if the process ends
        // abruptly.
        std::fflush(s.log_file);
        return 1;
    case CAD_MSG_MSG_FILE:
        // A failed write has already switched to the default method, so this warn does not try the
        // file again.
        if (CAD_WriteToMsgFile(text) != 1) {
            cad::warn(text);
            return 3;
        }
        return 1;
    case CAD_MSG_WINDOW:
        cad::box(text);
        return 1;
    default:
        break;
    }
    // Cleared first so that only this text is shown. The text goes through the API library's
    // buffer because both the callback and PRL_MsgDisplay take it from there.
    PRL_MsgClearIntBuffer();
    const int put = PRL_MsgPutIntoBuffer(text);
    if (put != 1)
        return put;
    if (cad::call_error_display() == 0)
        PRL_MsgDisplay();
    return 1;
}

CADBRIDGE_EXPORT Status CAD_AskUser(const char *question, int32_t *answer)
{
    cad::State &s = cad::state();
    // The answer stays untouched here although the result is 1, so the caller must set it
    // beforehand.
    if (s.display == 0 || question == nullptr)
        return 1;
    if (answer == nullptr) {
        debug("CAD_AskUser: no answer given\n");
        return 3;
    }
    // Only the modal box has its own way to ask. The log-file and message-file methods also go
    // through the API library below, since a file cannot answer.
    if (s.method == CAD_MSG_WINDOW) {
        cad::question_box(question, answer);
        return 1;
    }
    PRL_MsgClearIntBuffer();
    const int put = PRL_MsgPutIntoBuffer(question);
    if (put != 1)
        return put;
    if (cad::call_question_display(answer) == 0)
        PRL_MsgCommonQuestion(answer); // a question it cannot ask keeps the caller's answer
    return 1;
}

CADBRIDGE_EXPORT void CAD_MsgDisplayEx(int method)
{
    cad::State &s = cad::state();
    if (s.display == 0)
        return;
    short line = 0;
    // The messages are copied out first, because warn with the default method clears the API
    // library's buffer.
    std::vector<char> block = cad::api_buffer(&line);
    // A line length of 0 would keep the loop below from ever moving on.
    if (!block.empty() && line > 0) {
        constexpr std::size_t kLimit = 4096;
        if (block.size() > kLimit)
            block.resize(kLimit);
        std::string joined;
        for (std::size_t at = 0; at < block.size(); at += static_cast<std::size_t>(line)) {
            // The last slot may be short: with lines of 80 bytes, a block cut at 4096 holds 51
            // whole slots and one of 16 bytes.
            const std::size_t n = std::min(static_cast<std::size_t>(line), block.size() - at);
            const std::string_view slot(block.data() + at, n);
            const std::string text(slot.substr(0, slot.find('\0')));
            // The extra 1 is the newline; a line that would pass the limit is left out whole.
            if (joined.size() + text.size() + 1 > kLimit)
                break;
            joined += text + "\n";
        }
        cad::warn(joined.c_str());
        // The messages go out by the current method and, when another one was asked for, a second
        // time by that one. The method is changed only for that call and then put back.
        if (method != s.method) {
            const int previous = s.method;
            s.method = method;
            cad::warn(joined.c_str());
            s.method = previous;
        }
    }
    // Without this the same messages would turn up again at the next display.
    PRL_MsgClearIntBuffer();
}

CADBRIDGE_EXPORT void CAD_MsgDisplay(void) { CAD_MsgDisplayEx(cad::state().method); }

CADBRIDGE_EXPORT const char *CAD_GetErrMsg(int32_t code)
{
    // The result is static so that the pointer outlives the call; the next call overwrites it.
    static std::string result;
    char formatted[16];
    // Code 7 becomes 0007, the form in which the beginning of a line is compared.
    std::snprintf(formatted, sizeof formatted, "%04d", code);
    FILE *f = nullptr;
    if (CAD_OpenErrMsgFile(&f) != 1) {
        result = std::string(formatted) + " Unable to translate error code\n";
        return result.c_str();
    }
    std::string line;
    bool long_line = false, found = false;
    // The first matching line wins and is returned whole, its code included. Lines flagged as too
    // long are passed over.
    while (!found && cad::read_line(f, line, long_line))
        found = !long_line && cad::starts_with(line, formatted);
    std::fclose(f);
    result = found ? line : std::string(formatted) + " Error code not found\n";
    return result.c_str();
}

CADBRIDGE_EXPORT const char *CAD_AddErrorMessage(const char *text)
{
    // Null only reads the text and one fixed text clears it. Anything else is appended and closed
    // with a newline, so that the next message starts on its own line. The pointer returned is
    // good until the text changes.
    std::string &e = cad::state().error_text;
    if (text == nullptr)
        return e.c_str();
    if (std::strcmp(text, "CLEAR ERROR MESSAGE") == 0) {
        e.clear();
        return e.c_str();
    }
    e += text;
    if (e.empty() || e.back() != '\n')
        e += '\n';
    return e.c_str();
}

CADBRIDGE_EXPORT const char *CAD_GetErrorMessage(void) { return CAD_AddErrorMessage(nullptr); }
CADBRIDGE_EXPORT const char *CAD_ClearErrorMessage(void) { return CAD_AddErrorMessage("CLEAR ERROR MESSAGE"); }

CADBRIDGE_EXPORT void CAD_IssueMessage(const char *text)
{
    if (text == nullptr)
        return;
    cad::State &s = cad::state();
    switch (s.method) {
    case CAD_MSG_DEFAULT:
        std::fputs(text, stdout);
        std::fflush(stdout);
        break;
    case CAD_MSG_WINDOW:
        // The box goes through CAD_WarnUser and so obeys the display switch, which the other
        // methods here do not look at.
        cad::warn(text);
        break;
    case CAD_MSG_LOG_FILE:
        if (s.log_file == nullptr) {
            // The fallback sets the default method, so the repeated call ends at standard output.
            cad::fall_back_to_default("Error ! Unable to open log file \n");
            CAD_IssueMessage(text);
            break;
        }
        std::fputs(text, s.log_file);
        std::fflush(s.log_file);
        break;
    case CAD_MSG_MSG_FILE:
        // The failed write has changed the method to the default, so this call does not repeat
        // itself.
        if (CAD_WriteToMsgFile(text) != 1)
            CAD_IssueMessage(text);
        break;
    // An unknown method writes nothing here, while CAD_WarnUser treats it like the default.
    default:
        break;
    }
}

CADBRIDGE_EXPORT void CAD_IssueErrorMessage(void) { CAD_IssueMessage(cad::state().error_text.c_str()); }

CADBRIDGE_EXPORT void CAD_Terminate(const char *text)
{
    CAD_AddErrorMessage(text != nullptr ? text : ""); // the whole text it gives back is issued next
    // The text is issued before messaging stops, while the log file is still open.
    CAD_IssueErrorMessage();
    CAD_StopMessaging();
    std::fflush(nullptr);
    std::exit(3);
}

CADBRIDGE_EXPORT CadErrorDisplay CAD_Set_ErrorDisplay(CadErrorDisplay routine)
{
    // Gives back the routine just set, not the earlier one. Null removes the callback.
    return cad::state().error_display = routine;
}

CADBRIDGE_EXPORT CadQuestionDisplay CAD_Set_QuestionDisplay(CadQuestionDisplay routine)
{
    return cad::state().question_display = routine;
}

CADBRIDGE_EXPORT CadTrackCallback CAD_SetCallBack(CadTrackCallback routine) { return cad::state().track = routine; }

CADBRIDGE_EXPORT void PutMessage(const char *text, int32_t warning)
{
    // Goes to the debug log only; the user sees nothing.
    debug("%s (%s)\n", cad::cstr(text), warning != 0 ? "WARNING" : "ERROR");
}

CADBRIDGE_EXPORT void GetMessageFromBuffer(void)
{
    short line = 0;
    std::vector<char> block = cad::api_buffer(&line);
    // With lines of 80 bytes this leaves 12 whole slots and one of 39 bytes.
    if (block.size() > 999)
        block.resize(999);
    if (block.empty() || line <= 0) {
        // An empty buffer still leaves one empty error entry in the log.
        PutMessage("", 0);
    } else {
        for (std::size_t at = 0; at < block.size(); at += static_cast<std::size_t>(line)) {
            const std::size_t n = std::min(static_cast<std::size_t>(line), block.size() - at);
            const std::string_view slot(block.data() + at, n);
            // A full slot need not end in a NUL, so its text is copied into a string before it is
            // passed on as a C string.
            PutMessage(std::string(slot.substr(0, slot.find('\0'))).c_str(), 0);
        }
    }
    PRL_MsgClearIntBuffer();
}

CADBRIDGE_EXPORT Status update_disp_msg(DispMsgBuffer *buffer, const char *text)
{
    if (buffer == nullptr || buffer->blocks <= 0 || buffer->text == nullptr) {
        debug("update_disp_msg: Uninitiated buffer\n");
        return 3;
    }
    // Only the room is looked after; adding the text is left to the caller. One block takes 1023
    // characters and the NUL, so a total of 1024 already makes it grow.
    const std::size_t used = std::strlen(buffer->text) + std::strlen(cad::cstr(text));
    if (used >= static_cast<std::size_t>(buffer->blocks) * 1024) {
        // The text must come from malloc or realloc, and it may move, so the caller reads
        // buffer->text again afterwards. When no memory is left the old block and its count stay
        // valid.
        void *grown = std::realloc(buffer->text, static_cast<std::size_t>(buffer->blocks + 1) * 1024);
        if (grown == nullptr)
            return 3;
        buffer->text = static_cast<char *>(grown);
        ++buffer->blocks;
    }
    return 1;
}
