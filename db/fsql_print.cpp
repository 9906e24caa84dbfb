// db/fsql_print.cpp - statement file and descriptor-area dumps.
#include "db/fsql_print.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "core/unaligned.h"
#include "core/privfile.h"

namespace {

// The statement file, opened at the first statement printed, and the path
// it was opened (or failed to open) under.
FILE *g_statement_file = nullptr;
// Remembers that opening g_statement_path failed, so that statement_file does not try again at
// each statement; a changed path clears it.
bool g_statement_file_failed = false;
// Compared with the current path at each statement to notice a change of folder or process.
std::string g_statement_path;

// The print switches as last read from the environment.
struct PrintSwitches {
    // While false, the two switches below are stale and fsql_print_wanted reads the environment
    // before it uses them.
    bool read = false;
    bool all = false;
    bool select = false;
};
PrintSwitches g_switches;

// One pass over the environment for both names.
PrintSwitches read_switches()
{
    constexpr char kPrefix[] = "SQL_PRINT_";
    // sizeof counts the terminating null as well, hence the minus one: 10 characters to compare
    // and skip.
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    PrintSwitches s;
    s.read = true;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char *e = *entry;
        // The first two characters are tested in place, so unrelated variables are passed over
        // without a call.
        if (e[0] != 'S' || e[1] != 'Q' || std::strncmp(e, kPrefix, kPrefixLength) != 0)
            continue;
        const char *rest = e + kPrefixLength;
        // The '=' belongs to the comparison, so a longer name such as SQL_PRINT_ALLX does not
        // match. The value is not looked at: "SQL_PRINT_ALL=0" or an empty value switches printing
        // on too.
        if (std::strncmp(rest, "ALL=", 4) == 0)
            s.all = true;
        else if (std::strncmp(rest, "SEL=", 4) == 0)
            s.select = true;
    }
    return s;
}

// Builds the path anew on each call, since both the folder and, after a fork, the process number
// can change. The same path returns the open file, or null again after a failed opening; a new
// path closes the old file first.
FILE *statement_file()
{
    std::string path = fsql_statement_file_path();
    if (path == g_statement_path && (g_statement_file != nullptr || g_statement_file_failed))
        return g_statement_file;
    // A new work folder: the statements go to the file in it from now on.
    if (g_statement_file != nullptr)
        std::fclose(g_statement_file);
    g_statement_file_failed = false;
    g_statement_path = path;
    // Never through a link planted under the name: its target would be cut.
    g_statement_file = private_fopen(path.c_str(), "w");
    if (g_statement_file == nullptr)
        g_statement_file_failed = true;
    return g_statement_file;
}

// The text that stands for one bound value in the statement file, in single quotes. The name is
// tested before the data, so a secret column shows the stars even when its value is null.
std::string value_form(const EsqlVar &v)
{
    if (fsql_is_secret_column(v.sqlname))
        return "'*****'";
    if (v.sqldata == nullptr)
        return "''";
    char buf[64];
    // Types 2 and 4 are read as integers and 3 as floating point, with sqllen choosing the width.
    // The values are fetched by unaligned_load because a data pointer need not be aligned for its
    // type.
    switch (v.sqltype) {
    case 2:
    case 4:
        if (v.sqllen == 2) {
            std::snprintf(buf, sizeof buf, "'%d'", unaligned_load<int16_t>(v.sqldata));
        } else {
            std::snprintf(buf, sizeof buf, "'%ld'", static_cast<long>(unaligned_load<int32_t>(v.sqldata)));
        }
        return buf;
    case 3:
        if (v.sqllen == 8) {
            std::snprintf(buf, sizeof buf, "'%lf'", unaligned_load<double>(v.sqldata));
        } else {
            std::snprintf(buf, sizeof buf, "'%f'", static_cast<double>(unaligned_load<float>(v.sqldata)));
        }
        return buf;
    default: {
        std::string quoted(1, '\'');
        // Reads up to the first null byte but at most sqllen + 1 bytes, so a text without a
        // terminator still ends: length 5 reads no more than 6. A negative length counts as 0.
        quoted.append(v.sqldata, strnlen(v.sqldata, static_cast<size_t>(v.sqllen > 0 ? v.sqllen : 0) + 1));
        quoted += '\'';
        return quoted;
    }
    }
}

} // namespace

bool fsql_print_wanted(bool select)
{
    if (!g_switches.read)
        g_switches = read_switches();
    return g_switches.all || (select && g_switches.select);
}

// Clearing the read mark is what makes the change count: the next fsql_print_wanted takes both
// switches from the environment again.
void fsql_set_print_switch(const char *name, const char *value)
{
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
    g_switches.read = false;
}

void fsql_forget_print_switches()
{
    g_switches.read = false;
}

// Looks for the fragments anywhere in the name and in any case, so "user_pwd" is secret as well. A
// null name is not. Both the statement file and the dumps rely on this test for masking.
bool fsql_is_secret_column(const char *name)
{
    if (name == nullptr)
        return false;
    std::string upper;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (const char *p = name; *p; ++p)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return upper.find("PASSW") != std::string::npos || upper.find("PASSWD") != std::string::npos ||
        upper.find("PWD") != std::string::npos;
}

// Folder "/tmp/w" and process 42 give "/tmp/w/42-sql.log"; an unset or empty folder gives
// "./42-sql.log". The slash is added only when missing.
std::string fsql_statement_file_path()
{
    const char *dir = std::getenv("VPDM_WRK_DIR");
    std::string path = dir != nullptr && *dir ? dir : ".";
    if (path.back() != '/')
        path += '/';
    return path + std::to_string(static_cast<long>(::getpid())) + "-sql.log";
}

// Does not look at the print switches itself; fsql_print_wanted is the test for that. Values are
// taken in order: "a = ? and b = ?" with 7 and x is written as "a = '7' and b = 'x'".
void print_query(const char *text, const SQLDA *in)
{
    FILE *f = statement_file();
    if (f == nullptr || text == nullptr)
        return;
    std::string out;
    int column = 0;
    for (const char *p = text; *p; ++p) {
        // Once the values are used up, or without an input area, a '?' is copied as it stands.
        if (*p == '?' && in != nullptr && column < in->sqld) {
            out += value_form(in->sqlvar[column++]);
        } else {
            out += *p;
        }
    }
    std::fprintf(f, "%s;\n", out.c_str());
    // Flushed per statement, so the last one is in the file even if the process dies while running
    // it.
    std::fflush(f);
}

void FSQL_PrintSQLDA(const SQLDA *s, FILE *stream)
{
    FILE *f = stream != nullptr ? stream : stdout;
    std::fprintf(f, "-----------------------  SQLDA  ------------------------\n");
    if (s == nullptr) {
        std::fprintf(f, "SQLDA = NULL\n");
        return;
    }
    std::fprintf(f, "number of attributes: current=%d    max=%d\n", s->sqld, s->sqld);
    for (int i = 0; i < s->sqld; ++i) {
        const EsqlVar &v = s->sqlvar[i];
        std::fprintf(f, "#%2d  %32s   %3d   %3d   null_v(address)=%08lx", i, v.sqlname != nullptr ? v.sqlname : "",
                     v.sqltype, static_cast<int>(v.sqllen),
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v.sqlind)));
        // The indicator's address is printed in any case, its value only when there is one to
        // read.
        if (v.sqlind != nullptr)
            std::fprintf(f, "  null_v(value)=%d", *v.sqlind);
        std::fprintf(f, "\n");
        // Flushed before the data is touched, so that the column's name and addresses are out
        // already if reading through a bad pointer ends the process.
        std::fflush(f);
        if (v.sqldata == nullptr) {
            std::fprintf(f, "   address: NULL\n");
            std::fflush(f);
            continue;
        }
        std::fprintf(f, "   address: %lx   data = |",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v.sqldata)));
        if (fsql_is_secret_column(v.sqlname)) {
            std::fprintf(f, "*****");
        } else {
            switch (v.sqltype) {
            case 2:
            case 4:
                if (v.sqllen == 2)
                    std::fprintf(f, "%d", unaligned_load<int16_t>(v.sqldata));
                else
                    std::fprintf(f, "%ld", static_cast<long>(unaligned_load<int32_t>(v.sqldata)));
                break;
            case 3:
                if (v.sqllen == 8)
                    std::fprintf(f, "%lf", unaligned_load<double>(v.sqldata));
                else
                    std::fprintf(f, "%f", static_cast<double>(unaligned_load<float>(v.sqldata)));
                break;
            // The data starts with a two-byte count followed by that many bytes, shown as count
            // and hex: count 2 with bytes 0a and ff prints "2 - 0aff".
            case 13: {
                int16_t n = unaligned_load<int16_t>(v.sqldata);
                // The count comes from the data itself, so it is capped at the column's length to
                // keep the loop within it; a negative count prints no bytes.
                if (n > v.sqllen)
                    n = static_cast<int16_t>(v.sqllen);
                std::fprintf(f, "%d - ", n);
                for (int k = 0; k < n; ++k)
                    std::fprintf(f, "%02x", static_cast<unsigned char>(v.sqldata[2 + k]));
                break;
            }
            default:
                // The precision bounds the output as in value_form, since the text may have no
                // terminator.
                std::fprintf(f, "%.*s",
                             static_cast<int>(strnlen(v.sqldata, static_cast<size_t>(v.sqllen > 0 ? v.sqllen : 0) + 1)),
                             v.sqldata);
            }
        }
        std::fprintf(f, "|\n");
        std::fflush(f);
    }
}

// Lets FSQL_PrintSQLDA write into a memory stream, so the text matches the printed dump; when the
// stream cannot be opened the result is empty.
std::string fsql_sqlda_dump(const SQLDA *s)
{
    char *buf = nullptr;
    size_t size = 0;
    FILE *f = ::open_memstream(&buf, &size);
    if (f == nullptr)
        return "";
    FSQL_PrintSQLDA(s, f);
    // The stream must be closed before buf and size are used: they are brought up to date only by
    // a flush or close. The buffer then belongs to this function, which frees it after copying.
    std::fclose(f);
    std::string out(buf != nullptr ? buf : "", size);
    std::free(buf);
    return out;
}
