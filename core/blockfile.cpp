// blockfile.cpp - block interface files and the application interface file name.
#include "core/blockfile.h"

#include "core/convert.h"
#include "core/mess.h"
#include "core/private_check.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "core/types.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writer state: the name of the open file (empty when none) and the file.
std::string g_name;
std::FILE *g_file = nullptr;

bool open_for_writing(const char *name, bool created_by_us)
{
    // A new name is created exclusively. A name that exists (a generated one,
    // or one the caller reserved with the temporary-name helpers) is used only
    // when it is a plain file of our own, never through a symbolic link.
    int fd = -1;
    if (!created_by_us)
        fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && (created_by_us || errno == EEXIST)) {
        fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (fd >= 0 &&
            (::fstat(fd, &st) != 0 ||
             private_fault(st, PrivateKind::File, PrivateCheck::Kind | PrivateCheck::Owner) != nullptr ||
             st.st_nlink != 1)) {
            ::close(fd);
            fd = -1;
            errno = EEXIST;
        }
        if (fd >= 0 && (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0)) {
            int err = errno;
            ::close(fd);
            fd = -1;
            errno = err;
        }
    }
    if (fd < 0) {
        mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, name, std::strerror(errno));
        return false;
    }
    g_file = ::fdopen(fd, "wb");
    if (!g_file) {
        ::close(fd);
        mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, name, std::strerror(errno));
        return false;
    }
    return true;
}

Rc put_line(const char *text)
{
    if (!g_file && !FBAS_OpenTaskRunIntrf(nullptr))
        return RC_FAILED;
    if (std::fputs(text, g_file) < 0 || std::fputc('\n', g_file) == EOF) {
        int err = errno;
        std::clearerr(g_file);
        errno = 0;
        return mess_report("E-3056-COMM-ERR_RETURNED", "File functions", 3, "PRL_fputs", g_name.c_str(),
                           std::strerror(err));
    }
    return RC_OK;
}

} // namespace

const char *FBAS_OpenTaskRunIntrf(const char *name)
{
    TraceScope trace("FBAS_OpenTaskRunIntrf");
    if (!g_name.empty()) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_OpenTaskRunIntrf");
        return nullptr;
    }
    char generated[TMPNAME_MAX];
    bool created = false;
    if (name && *name) {
        if (std::strlen(name) > static_cast<size_t>(INTRF_NAME_MAX)) {
            mess_report("E-0207-COMM-FILE-ERROPEN", "File functions", 2, name, std::strerror(ENAMETOOLONG));
            return nullptr;
        }
    } else {
        name = FBAS_tmpnamProcUnique(generated);
        if (!name)
            return nullptr;
        created = true;
    }
    if (!open_for_writing(name, created)) {
        if (created)
            ::unlink(name);
        return nullptr;
    }
    g_name = name;
    return g_name.c_str();
}

Rc FBAS_PutToTaskRunIntrf(char *text)
{
    TraceScope trace("FBAS_PutToTaskRunIntrf", TRACE_LEVEL_LIB);
    if (!text)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_PutToTaskRunIntrf");
    if (!g_file && !FBAS_OpenTaskRunIntrf(nullptr))
        return RC_FAILED;
    str_rtrim(text);
    return put_line(text);
}

namespace {

// The value as a line of at most 4096 characters; empty values give "".
Rc put_value(const void *value, short type, short precision, const char *name)
{
    std::vector<char> text(4097, '\0');
    if (value && !IfEmpty(type, value)) {
        short status = 0;
        if (FBAS_Conv_Value(value, type, 0, precision, text.data(), KDT_STR_TYPE, 4097, &status) != RC_OK)
            return mess_report("E-0221-COMM-INVCONVERSION", "File functions", 2, type_display_name(type), name);
    }
    str_rtrim(text.data());
    return put_line(text.data());
}

} // namespace

Rc FBAS_PutKDTTypeToTaskRunIntrf(const void *value, short type, short precision)
{
    TraceScope trace("FBAS_PutKDTTypeToTaskRunIntrf", TRACE_LEVEL_LIB);
    if (!value)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_PutKDTTypeToTaskRunIntrf");
    return put_value(value, type, precision, "");
}

Rc FBAS_PutMDscToRTIntrf(const char *header, const MDscEl *descr)
{
    TraceScope trace("FBAS_PutMDscToRTIntrf", TRACE_LEVEL_LIB);
    if (!descr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_PutMDscToRTIntrf");
    if (header) {
        std::string line = header;
        str_rtrim(line);
        if (put_line(line.c_str()) != RC_OK)
            return RC_FAILED;
    }
    for (short i = 0; descr[i].name; ++i)
        if (put_value(descr[i].value, descr[i].type, static_cast<short>(mdsc_precision(descr[i])), descr[i].name) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

Rc FBAS_PutPasswordToTaskRunIntrf(const char *password)
{
    TraceScope trace("FBAS_PutPasswordToTaskRunIntrf", TRACE_LEVEL_LIB);
    if (!password)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_PutPasswordToTaskRunIntrf");
    char buffer[INTRF_PASSWORD_BUFFER] = {};
    std::snprintf(buffer, sizeof buffer, "%s", password);
    Rc rc = pswd_scramble(buffer, sizeof buffer) ? put_line(buffer) : RC_FAILED;
    std::memset(buffer, 0, sizeof buffer);
    return rc;
}

std::string FBAS_PasswordFromTaskRunIntrf(const char *line)
{
    char buffer[INTRF_PASSWORD_BUFFER] = {};
    if (line)
        std::snprintf(buffer, sizeof buffer, "%s", line);
    if (!pswd_unscramble(buffer, sizeof buffer))
        buffer[0] = '\0'; // no key: reported, and no password
    str_rtrim(buffer);
    std::string password = buffer;
    std::memset(buffer, 0, sizeof buffer);
    return password;
}

Rc FBAS_CloseTaskRunIntrf()
{
    TraceScope trace("FBAS_CloseTaskRunIntrf");
    Rc rc = RC_OK;
    if (g_file && std::fclose(g_file) != 0)
        rc = mess_report("E-3056-COMM-ERR_RETURNED", "File functions", 3, "fclose", g_name.c_str(),
                         std::strerror(errno));
    g_file = nullptr;
    g_name.clear();
    return rc;
}

const char *FBAS_GetTaskRunIntrf()
{
    return g_name.empty() ? nullptr : g_name.c_str();
}

Rc FBAS_ReadTaskRunIntrf(const char *path, std::vector<IntrfBlock> *blocks)
{
    TraceScope trace("FBAS_ReadTaskRunIntrf");
    if (!path || !blocks)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FBAS_ReadTaskRunIntrf");
    blocks->clear();
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return RC_NOT_FOUND;
    // The file carries a password: it goes as soon as it is open.
    ::unlink(path);
    Rc rc = RC_OK;
    bool in_block = false;
    std::string line;
    for (;;) {
        line.clear();
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n')
            line += static_cast<char>(c);
        if (c == EOF && line.empty())
            break;
        if (line.size() > static_cast<size_t>(INTRF_LINE_MAX)) {
            rc = mess_report("E-0227-COMM-TOO_LONG_RECORD", "File functions", 1, path);
            break;
        }
        if (!in_block) {
            if (line.compare(0, 3, INTRF_BLOCK_HEAD) == 0) {
                blocks->push_back({line.substr(3), {}});
                in_block = true;
            }
            continue;
        }
        std::string trimmed = line;
        str_rtrim(trimmed);
        if (trimmed == INTRF_BLOCK_END)
            in_block = false;
        else
            blocks->back().lines.push_back(line);
    }
    std::fclose(f);
    if (rc == RC_OK && in_block)
        rc = mess_report("E-3056-COMM-ERR_RETURNED", "File functions", 3, "FBAS_ReadTaskRunIntrf", path,
                         "a block has no end line");
    return rc;
}

char *get_intrf_name(char *name)
{
    TraceScope trace("get_intrf_name");
    if (!name)
        return nullptr;
    ProcSettings *s = settings_get();
    std::string result;
    if (s->unique_intrf_file == 1) {
        if (!s->intrf_file_name) {
            char generated[TMPNAME_MAX];
            if (!FBAS_tmpnamProcUnique(generated)) {
                name[0] = '\0';
                return name;
            }
            s->intrf_file_name = static_cast<char *>(std::malloc(std::strlen(generated) + 1));
            if (!s->intrf_file_name) {
                mess_report("S-0200-COMM-NOMEMORY", "");
                name[0] = '\0';
                return name;
            }
            std::strcpy(s->intrf_file_name, generated);
        }
        result = std::string(s->intrf_file_name).substr(0, INTRF_NAME_MAX);
    } else if (const char *env = std::getenv("VPDM_APPLIC_FILE")) {
        result = std::string(env).substr(0, INTRF_NAME_MAX - 1);
    } else if (const char *wrk = std::getenv("VPDM_WRK_DIR")) {
        std::string dir = wrk;
        const size_t room = INTRF_NAME_MAX - 1 - std::strlen(INTRF_DEFAULT_NAME);
        dir = dir.substr(0, room);
        result = dir + "/" + INTRF_DEFAULT_NAME;
    } else {
        result = INTRF_DEFAULT_NAME;
    }
    str_rtrim(result);
    std::snprintf(name, INTRF_NAME_MAX + 1, "%s", result.c_str());
    return name;
}

void remove_interface_file()
{
    char name[INTRF_NAME_MAX + 1];
    get_intrf_name(name);
    if (name[0])
        ::unlink(name);
}
