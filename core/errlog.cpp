// core/errlog.cpp - writing entries and trail lines to the error log.
//
// Nothing keeps the log open: every entry and trail line opens it for
// appending, writes and closes, after errlog_path() has rotated it when it
// reached ERRLOG_ROTATE_SIZE. A failed open is shown through mess_proj_pause,
// never reported, so the log machinery cannot recurse into itself.
#include "core/errlog.h"
#include "core/privfile.h"

#include "core/mess.h"
#include "core/settings.h"
#include "core/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

namespace {

short g_sql_log_flag = 1;

const char *const kStars = "*********************************************";
const char *const kDashes = "---------------------------------------------";

std::string log_stem()
{
    std::string stem;
    if (const char *wrk = std::getenv("VPDM_WRK_DIR")) {
        stem = wrk;
        if (!stem.empty() && stem.back() != '/')
            stem += '/';
    }
    return stem + "pirlaerr";
}

void show_open_failure(const std::string &path, int err)
{
    char first[MESS_LINE_LEN] = {};
    mess_format("E-0207-COMM-FILE-ERROPEN", "errlog", first, 1, path.c_str());
    std::string text = first;
    text += '\n';
    text += std::strerror(err);
    if (mess_proj_pause)
        mess_pause_text(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

FILE *open_log(std::string *path)
{
    *path = errlog_path_string();
    FILE *f = private_fopen(path->c_str(), "a");
    if (!f)
        show_open_failure(*path, errno);
    return f;
}

} // namespace

std::string errlog_path_string()
{
    const std::string stem = log_stem();
    const std::string path = stem + ".log";
    ProcSettings *s = settings_get();
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_size >= ERRLOG_ROTATE_SIZE && s->log_rotating == 0) {
        s->log_rotating = 1;
        const std::string backup = stem + ".bak";
        // rename() replaces an older backup in one step; failures leave the log growing.
        std::rename(path.c_str(), backup.c_str());
        s->log_rotating = 0;
    }
    return path;
}

void errlog_path(char *path)
{
    const std::string p = errlog_path_string();
    std::snprintf(path, ERRLOG_PATH_LEN, "%s", p.c_str());
}

void errlog_put_entry(FILE *file, const char *text)
{
    std::fprintf(file, "%s\n", kStars);
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (now != static_cast<std::time_t>(-1) && ::localtime_r(&now, &local)) {
        char when[64];
        if (std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", &local) > 0)
            std::fprintf(file, "%s\n", when);
    }
    std::fprintf(file, "%s\n", kStars);
    std::fprintf(file, "%s\n", text ? text : "");
    std::fprintf(file, "%s\n", kDashes);
    std::fputs(trace_listing().c_str(), file);
}

int errlog_write(const char *text)
{
    std::string path;
    FILE *f = open_log(&path);
    if (!f)
        return EOF;
    errlog_put_entry(f, text);
    return std::fclose(f);
}

void errlog_write_sql(const char *statement, const char *descriptor_dump)
{
    std::string path;
    FILE *f = open_log(&path);
    if (!f)
        return;
    errlog_put_entry(f, statement);
    if (descriptor_dump)
        std::fputs(descriptor_dump, f);
    std::fclose(f);
}

void errlog_append_line(const std::string &line)
{
    std::string path;
    FILE *f = open_log(&path);
    if (!f)
        return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

short get_sql_log_flag()
{
    return g_sql_log_flag;
}

void set_sql_log_flag(short value)
{
    g_sql_log_flag = value;
}
