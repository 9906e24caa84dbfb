// core/mess_files.cpp - the message transfer file and the buffer file.
//
// Both files live in the work directory and belong to this process alone:
// "pirlamsg-<pid>.ert" collects reported messages until the transaction ends,
// "pirlamsg-<pid>.erb" holds the stretches of the buffering levels. mess_init
// removes files of these names left by an earlier process with the same id
// and those of processes that no longer run; the process removes its own at
// exit.
//
// Records are 80-byte line slots. A transfer-file message is one record
// "SYSTEM_MESSAGE" followed by the message's line slots. settings
// trans_msg_length is the transfer file's length (0: nothing waits; the next
// write creates the file afresh).
//
// Buffering levels: a ring of 60 in the settings record; buffer_top is the
// current level, buffer_top == buffer_bottom means none. At most 59 levels are
// kept: opening one more drops the oldest.
//
// A failed write to either file is written to the error log and the process
// goes on.
#include "core/errlog.h"
#include "core/noncopyable.h"
#include "core/result.h"
#include "core/fdwrite.h"
#include "core/from_db.h"
#include "core/mess.h"
#include "core/mess_internal.h"
#include "core/settings.h"
#include "core/trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_stem;   // path without extension, fixed once per process
pid_t g_stem_pid = 0; // the process g_stem was made for (a forked child makes its own)
bool g_in_transfer = false;

constexpr char kSystemMessage[] = "SYSTEM_MESSAGE";

std::string stem()
{
    if (g_stem.empty() || g_stem_pid != ::getpid()) {
        g_stem_pid = ::getpid();
        g_stem = mess_work_dir() + "pirlamsg-" + std::to_string(g_stem_pid);
    }
    return g_stem;
}

// Removes the message files of processes of this user that ended without
// removing their own (killed, crashed).
void remove_orphaned_files(const std::string &dir)
{
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const char *name = e->d_name;
        if (std::strncmp(name, "pirlamsg-", 9) != 0)
            continue;
        char *end = nullptr;
        const long pid = std::strtol(name + 9, &end, 10);
        if (pid <= 0 || end == name + 9 || (std::strcmp(end, ".ert") != 0 && std::strcmp(end, ".erb") != 0))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((dir + name).c_str());
    }
    ::closedir(d);
}

void remove_own_files()
{
    ::unlink(mess_transfer_path().c_str());
    ::unlink(mess_buffer_path().c_str());
}

// The removal at exit, registered once, before the first file is made:
// mess_init and every place that creates one of the files.
void register_removal()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(remove_own_files);
    }
}

void log_file_failure(const char *call, const std::string &path, int err)
{
    const std::string text = std::string("E-3056-COMM-ERR_RETURNED  ") + call + " " + path + ": " + std::strerror(err);
    errlog_write(text.c_str());
}

// RAII for a file descriptor.
struct Fd : NonCopyable {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int open_file(const std::string &path, int flags)
{
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Reads length bytes at offset into a buffer: *buf NULL allocates one of
// length bytes, else the caller's buffer of size bytes is filled; the part
// that could not be read is zero-filled. 1 or 3.
Rc read_stretch(const std::string &path, long offset, long length, char **buf, long size, long *out_len)
{
    Fd f(open_file(path, O_RDONLY));
    if (f.fd < 0)
        return RC_FAILED;
    long capacity = length;
    if (*buf == nullptr) {
        *buf = static_cast<char *>(std::malloc(static_cast<std::size_t>(std::max(length, 1L))));
        if (!*buf)
            return mess_report("S-0200-COMM-NOMEMORY", "MESS_GetBuffer", 0);
    } else {
        capacity = std::min(size, length);
    }
    std::memset(*buf, 0, static_cast<std::size_t>(capacity));
    long done = 0;
    while (done < capacity) {
        const ssize_t n = ::pread(f.fd, *buf + done, static_cast<std::size_t>(capacity - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    *out_len = length;
    return RC_OK;
}

MessBufferLevel *current_level()
{
    ProcSettings *s = settings_get();
    if (s->buffer_top == s->buffer_bottom)
        return nullptr;
    return &s->buffer_levels[s->buffer_top];
}

int mode_bits(const char *buffer_classes, const char *show_classes)
{
    const std::string buffered = buffer_classes ? buffer_classes : "";
    const std::string shown = show_classes ? show_classes : "";
    const struct {
        char letter;
        int show;
        int buf;
    } classes[] = {{'S', MESS_SHOW_S, MESS_BUF_S},
                   {'E', MESS_SHOW_E, MESS_BUF_E},
                   {'W', MESS_SHOW_W, MESS_BUF_W},
                   {'I', MESS_SHOW_I, MESS_BUF_I}};
    int mode = 0;
    for (const auto &c : classes) {
        const bool show = shown.find(c.letter) != std::string::npos;
        if (show)
            mode |= c.show;
        if (buffered.find(c.letter) != std::string::npos || !show)
            mode |= c.buf;
    }
    return mode;
}

} // namespace

void mess_show_now(const MessLine *lines, int count)
{
    if (display_error_int) {
        (void)display_error_int(lines, count);
        return;
    }
    // No display set installed yet: standard error is the last place left.
    for (int i = 0; i < count; ++i)
        if (std::strncmp(lines[i], "SYSTEM_MESSAGE", MESS_LINE_LEN) != 0)
            std::fprintf(stderr, "%.*s\n", MESS_LINE_LEN - 1, lines[i]);
}

std::string mess_work_dir()
{
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    struct stat st;
    if (!wrk || !*wrk || ::stat(wrk, &st) != 0 || !S_ISDIR(st.st_mode))
        return "";
    std::string dir = wrk;
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string mess_transfer_path()
{
    return stem() + ".ert";
}

std::string mess_buffer_path()
{
    return stem() + ".erb";
}

void mess_files_init()
{
    g_stem.clear();
    remove_own_files();
    remove_orphaned_files(mess_work_dir());
    settings_get()->trans_msg_length = 0;
    register_removal();
}

int S_MESS_CheckTransDisplayError(const MessLine *lines, int count)
{
    if (g_in_transfer)
        return 1;
    g_in_transfer = true;
    ProcSettings *s = settings_get();
    const std::string path = mess_transfer_path();
    const int flags = O_WRONLY | O_CREAT | (s->trans_msg_length > 0 ? O_APPEND : O_TRUNC);
    register_removal();
    Fd f(open_file(path, flags));
    if (f.fd < 0) {
        mess_show_now(lines, count);
        g_in_transfer = false;
        return 1;
    }
    MessLine record = {};
    std::memcpy(record, kSystemMessage, sizeof kSystemMessage);
    if (!fd_write_all(f.fd, record, MESS_LINE_LEN) ||
        !fd_write_all(f.fd, lines, static_cast<std::size_t>(count) * MESS_LINE_LEN))
        log_file_failure("write", path, errno);
    struct stat st;
    if (::fstat(f.fd, &st) == 0)
        s->trans_msg_length = static_cast<int>(st.st_size);
    g_in_transfer = false;
    return 1;
}

Rc MESS_SetBuffering(const char *buffer_classes, const char *show_classes)
{
    TraceScope trace("MESS_SetBuffering");
    ProcSettings *s = settings_get();
    const std::string path = mess_buffer_path();
    long start = 0;
    if (const MessBufferLevel *cur = current_level()) {
        start = cur->start + cur->length;
        Fd f(open_file(path, O_RDWR));
        if (f.fd < 0 || ::lseek(f.fd, start, SEEK_SET) != start)
            return RC_FAILED;
    } else {
        register_removal();
        Fd f(open_file(path, O_WRONLY | O_CREAT | O_TRUNC));
        if (f.fd < 0)
            return RC_FAILED;
    }
    s->buffer_top = static_cast<short>((s->buffer_top + 1) % MESS_BUFFER_LEVELS);
    if (s->buffer_top == s->buffer_bottom)
        s->buffer_bottom = static_cast<short>((s->buffer_bottom + 1) % MESS_BUFFER_LEVELS);
    MessBufferLevel &level = s->buffer_levels[s->buffer_top];
    level.mode = mode_bits(buffer_classes, show_classes);
    level.start = start;
    level.length = 0;
    return RC_OK;
}

Rc MESS_ChangeBuffering(const char *buffer_classes, const char *show_classes)
{
    MessBufferLevel *cur = current_level();
    if (!cur)
        return RC_FAILED;
    cur->mode = mode_bits(buffer_classes, show_classes);
    return RC_OK;
}

Rc S_MESS_PutMessageToBuffer(const MessLine *lines, int count)
{
    MessBufferLevel *cur = current_level();
    if (!cur)
        return RC_FAILED;
    const std::string path = mess_buffer_path();
    register_removal();
    Fd f(open_file(path, O_RDWR | O_CREAT));
    if (f.fd < 0)
        return RC_FAILED;
    const long end = cur->start + cur->length;
    if (::lseek(f.fd, end, SEEK_SET) != end ||
        !fd_write_all(f.fd, lines, static_cast<std::size_t>(count) * MESS_LINE_LEN)) {
        log_file_failure("write", path, errno);
        return RC_FAILED;
    }
    cur->length = ::lseek(f.fd, 0, SEEK_CUR) - cur->start;
    return RC_OK;
}

Rc MESS_PutMessageToBuffer(const MessLine *lines, int count)
{
    return S_MESS_PutMessageToBuffer(lines, count);
}

Rc MESS_ExitBuffering()
{
    ProcSettings *s = settings_get();
    if (s->buffer_top == s->buffer_bottom)
        return RC_FAILED;
    s->buffer_top = static_cast<short>((s->buffer_top + MESS_BUFFER_LEVELS - 1) % MESS_BUFFER_LEVELS);
    return RC_OK;
}

Rc MESS_GetBuffer(char **buf, long size, long *length)
{
    const MessBufferLevel *cur = current_level();
    if (!cur || cur->length == 0)
        return RC_FAILED;
    return read_stretch(mess_buffer_path(), cur->start, cur->length, buf, size, length);
}

Rc MESS_DisplayBuffer()
{
    char *buf = nullptr;
    long length = 0;
    const Rc rc = MESS_GetBuffer(&buf, 0, &length);
    if (rc != RC_OK)
        return rc;
    S_MESS_CheckTransDisplayError(reinterpret_cast<const MessLine *>(buf), static_cast<int>(length / MESS_LINE_LEN));
    S_MESS_FreeBuffer(&buf);
    return rc;
}

Rc MESS_GetTransMessages(char **buf, long size, long *length)
{
    const long total = settings_get()->trans_msg_length;
    if (total <= 0)
        return RC_FAILED;
    return read_stretch(mess_transfer_path(), 0, total, buf, size, length);
}

Rc MESS_DisplayTransMessages()
{
    if (from_db_trans_state && from_db_trans_state() != FROM_DB_TRANS_IDLE)
        return RC_OK;
    if (settings_get()->trans_msg_length <= 0)
        return RC_OK;
    char *buf = nullptr;
    long length = 0;
    const Rc rc = MESS_GetTransMessages(&buf, 0, &length);
    if (rc != RC_OK)
        return rc;
    settings_get()->trans_msg_length = 0;
    mess_show_now(reinterpret_cast<const MessLine *>(buf), static_cast<int>(length / MESS_LINE_LEN));
    S_MESS_FreeBuffer(&buf);
    return RC_OK;
}

void mess_show_trans_messages()
{
    (void)MESS_DisplayTransMessages(); // 3: the transfer file could not be read
}

void mess_show_buffer()
{
    (void)MESS_DisplayBuffer(); // 3: nothing buffered
}

void mess_leave_buffering()
{
    (void)MESS_ExitBuffering(); // 3: no level to leave
}

void mess_buffer(const char *buffer_classes, const char *show_classes)
{
    (void)MESS_SetBuffering(buffer_classes, show_classes); // 3: the buffer file cannot be opened
}

void S_MESS_FreeBuffer(char **buf)
{
    if (!buf)
        return;
    std::free(*buf);
    *buf = nullptr;
}
