// cadbridge/cad_state.cpp - the bridge's process-wide state and the small
// text helpers its files share.
#include "cadbridge/cad_internal.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cad {

State &state()
{
    // Built on the first call, so code that runs during static initialisation can use it too.
    static State s;
    return s;
}

// size counts the ending NUL: a text of 7 characters needs a size of 8. On false nothing has been
// written, which copy_when_fits relies on.
bool copy_out(std::string_view text, char *out, int size)
{
    if (out == nullptr || size <= 0 || text.size() + 1 > static_cast<std::size_t>(size))
        return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

void remove_work_file(const std::string &path)
{
    // A file that is already gone counts as removed and is not logged.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        debug("Unable to remove the work file (%s): %s\n", path.c_str(), std::strerror(errno));
}

void remove_listed_file(const char *path)
{
    rem_one_file(path); // its result is in the debug log
}

void change_mode(const char *path, unsigned mode)
{
    if (::chmod(path, static_cast<mode_t>(mode)) != 0)
        debug("Unable to change the mode of (%s): %s\n", path, std::strerror(errno));
}

void change_mode(int fd, unsigned mode, const char *path)
{
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        debug("Unable to change the mode of (%s): %s\n", path, std::strerror(errno));
}

void make_folder(const char *path, unsigned mode)
{
    // A folder that already exists is accepted and keeps the mode it has; a missing parent folder
    // is not created, only logged.
    if (::mkdir(path, static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        debug("Unable to create the folder (%s): %s\n", path, std::strerror(errno));
}

void cut_version_num(char *name)
{
    rem_version_num(name); // a name refused keeps its text
}

std::string lock_holder(const char *key, const char *revision)
{
    // Empty text stands for every result but 1, so callers cannot tell a failed query from a key
    // without a holder.
    char holder[kField + 1] = "";
    return CAD_GetLockUser(key, revision, holder) == 1 ? std::string(holder) : std::string();
}

void copy_when_fits(std::string_view text, char *out, int size)
{
    copy_out(text, out, size); // too long: out keeps what it held
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of text, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool equal_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string rtrim(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

void trim_line_end(std::string &line)
{
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

// The line keeps its '\n', and a last line without one is still returned. An overlong line is read
// to its end and also returns true, so the next call starts on the following line; the caller must
// check long_line itself.
bool read_line(FILE *file, std::string &line, bool &long_line)
{
    line.clear();
    long_line = false;
    if (file == nullptr)
        return false;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int c;
    bool any = false;
    // The bridge runs on one thread: the stream need not lock per character.
    while ((c = getc_unlocked(file)) != EOF) {
        any = true;
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (!any)
        return false;
    // The limit is tested without the '\n', but a '\r' before it counts.
    std::string body = line;
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    long_line = body.size() > kMaxLine;
    if (long_line)
        debug("line of %zu characters skipped (at most %zu)\n", body.size(), kMaxLine);
    return true;
}

} // namespace cad
