// cadbridge/cad_env.cpp - the places the bridge reads and writes: the
// environment's folders, the CAD init file and its "[ENVIRONMENTS]"
// section, the integration and session directories, the names of the files
// in them, their opening, and the line readers the file readers share.
//
// The session root is "Session" in "VPDM_WRK_DIR"; without that variable it
// is "Session" in TMPDIR (else /tmp), made 0700 and refused when it is not a
// directory of the calling user (another user could otherwise plant files
// that the CAD session then opens).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

// The headers that end the "[ENVIRONMENTS]" section in env_from_file. That header itself is left
// out, so a repeated one does not stop the search.
constexpr const char *kOtherSections[] = {"[DOC APP FORMAT TYPES]", "[DOC TYPES]", "[NEUTRAL FORMATS]",
                                          "[OTHER FORMATS]"};

// stat follows symbolic links, so a link to a directory counts as a folder here.
// private_session_root uses lstat because there it must not.
bool folder_exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns an empty string when the parts cannot be joined. The two extra bytes are for a separator
// and the terminator: "/tmp" and "Session" need 4 + 7 + 2 = 13.
std::string join(const std::string &folder, std::string_view name)
{
    std::string out(folder.size() + name.size() + 2, '\0');
    if (CAD_ConcatPathParts(out.data(), folder.c_str(), std::string(name).c_str(), static_cast<int>(out.size())) ==
        nullptr)
        return std::string();
    // Cuts the string to the text written. Without this the unused zero bytes would stay part of
    // it and end up in the middle of longer paths.
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Joins a folder of an environment variable (read with a size of 260) and a
// file name into out.
Status file_in_env_folder(const char *variable, const char *file, char *out, int size)
{
    char folder[260];
    // An unset variable and a folder too long for the buffer both give 0.
    if (CAD_GetEnvVar(variable, folder, sizeof folder) != 1)
        return 0;
    return CAD_ConcatPathParts(out, folder, file, size) != nullptr ? 1 : 0;
}

// The root of the session directories when "VPDM_WRK_DIR" is not set.
bool private_session_root(std::string &root)
{
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one, otherwise the root would become a relative
    // path.
    root = join(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", "Session");
    if (root.empty())
        return false;
    // The directory is created without asking first whether it exists. EEXIST is no failure yet,
    // since what is there is examined next.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        debug("CAD_GetSessionDir: Error! Enable to create a directory (%s).\n", root.c_str());
        return false;
    }
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link of that name fails the directory test
    // even when it leads to a directory of this user.
    if (::lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        debug("CAD_GetSessionDir: Error! The directory (%s) is not a directory of this user.\n", root.c_str());
        return false;
    }
    return true;
}

} // namespace

// A variable that is set but empty counts as found and gives an empty text. session_dir relies on
// this: an empty "VPDM_WRK_DIR" is an error there and does not lead to the TMPDIR root.
bool env_folder(const char *name, std::string &out)
{
    const char *v = std::getenv(name);
    if (v == nullptr)
        return false;
    out = v;
    return true;
}

// Gives the directory with a separator at its end: with "VPDM_WRK_DIR" as /w and vendor X1 it is
// /w/Session/X1/, and without a vendor /w/Session/. Only the root is created here, not the
// vendor's directory below it.
bool session_dir(const char *vendor, std::string &out)
{
    std::string root;
    if (env_folder("VPDM_WRK_DIR", root)) {
        char joined[261];
        if (root.empty() || CAD_ConcatPathParts(joined, root.c_str(), "Session", sizeof joined) == nullptr) {
            debug("CAD_GetSessionDir: the session root does not fit\n");
            return false;
        }
        root = joined;
        // A failed creation is logged, but the path is still returned. In this branch only an
        // empty or too long root makes the call fail.
        if (!folder_exists(root) && ::mkdir(root.c_str(), 0777) != 0)
            debug("CAD_GetSessionDir: Error! Enable to create a directory (%s).\n", root.c_str());
    } else if (!private_session_root(root)) {
        return false;
    }
    out = root + kSep;
    const std::string_view id = text_of(vendor);
    if (!id.empty())
        out.append(id).push_back(kSep);
    return true;
}

bool interface_file_name(const char *vendor, std::string &out)
{
    char path[520];
    if (CAD_GetInterfaceFileName(vendor, path, sizeof path) != 1)
        return false;
    out = path;
    return true;
}

// Opens the file only when it is a regular file of the calling user that nobody else may read or
// write. The first test that fails names the reason in the log. The caller closes the file.
FILE *open_private_file(const std::string &path)
{
    struct stat st {};
    const char *why = nullptr;
    // lstat is needed for the link test below, as stat would report the link's target. Any failure
    // of the call is logged as "missing".
    if (::lstat(path.c_str(), &st) != 0)
        why = "missing";
    else if (S_ISLNK(st.st_mode))
        why = "a symbolic link";
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (st.st_uid != ::geteuid())
        why = "owned by another user";
    else if ((st.st_mode & 066) != 0)
        why = "readable or writable by group or others";
    // The mask 066 covers the read and write bits of group and others: mode 0600 passes, 0640
    // leaves 040 and is refused. Execute bits are not looked at.
    if (why != nullptr) {
        debug("interface file %s not read: %s\n", path.c_str(), why);
        return nullptr;
    }
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        debug("interface file %s not read: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

} // namespace cad

using cad::debug;

// Returns 0 both for an unset variable and for a value that does not fit into size, so the caller
// cannot tell the two apart.
CADBRIDGE_EXPORT Status CAD_GetEnvVar(const char *name, char *out, int size)
{
    if (name == nullptr)
        return 0;
    const char *v = std::getenv(name);
    if (v == nullptr)
        return 0;
    return cad::copy_out(v, out, size) ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_GetZuvDir(char *out, int size) { return CAD_GetEnvVar("VPDM_DIR", out, size); }
CADBRIDGE_EXPORT Status CAD_GetZuvMessagesDir(char *out, int size) { return CAD_GetEnvVar("VPDM_MESSAGES", out, size); }
CADBRIDGE_EXPORT Status CAD_GetZuvWrkDir(char *out, int size) { return CAD_GetEnvVar("VPDM_WRK_DIR", out, size); }
CADBRIDGE_EXPORT Status CAD_GetZuvExeDir(char *out, int size) { return CAD_GetEnvVar("VPDM_EXE_DIR", out, size); }
CADBRIDGE_EXPORT Status CAD_GetZuvName(char *out, int size) { return CAD_GetEnvVar("VPDM_NAME", out, size); }

// Vendor X1 gives the name "CAD_X1.ini" in the "VPDM_DIR" folder. 3 means that the folder or the
// vendor is missing, 0 that the path does not fit.
CADBRIDGE_EXPORT Status CAD_GetInitFile(const char *vendor, char *out, int size)
{
    char folder[260];
    if (CAD_GetZuvDir(folder, sizeof folder) != 1 || vendor == nullptr)
        return 3;
    const std::string name = "CAD_" + std::string(vendor) + ".ini";
    return CAD_ConcatPathParts(out, folder, name.c_str(), size) != nullptr ? 1 : 0;
}

// The status is 1 whether or not the key was found, and out is left alone when it was not. Callers
// must empty out beforehand and look at the text, as env_from_file does. The line loses its
// newline character in the process.
CADBRIDGE_EXPORT Status CAD_ParseLine(char *line, const char *key, char *out)
{
    if (line == nullptr || key == nullptr || out == nullptr)
        return 1;
    CAD_TrimNewLineChar(line);
    // The key may stand anywhere in the line, and the value is all that follows it:
    // "CAD_INTEG_DIR=abc  " with the key "CAD_INTEG_DIR=" gives "abc".
    const char *at = std::strstr(line, key);
    if (at == nullptr)
        return 1;
    // The cut at kMaxLine bounds the copy below, so out needs room for that many characters and
    // the terminator.
    const std::string value = cad::rtrim(std::string_view(at + std::strlen(key)).substr(0, cad::kMaxLine));
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 1;
}

namespace cad {

// Compares only the beginning of the line and ignores case, so "[Doc Types] x" is a header as
// well.
bool is_section_header(std::string_view line)
{
    for (const char *h : {"[ENVIRONMENTS]", "[DOC APP FORMAT TYPES]", "[DOC TYPES]", "[NEUTRAL FORMATS]",
                          "[OTHER FORMATS]"})
        if (line.size() >= std::strlen(h) && equal_nocase(line.substr(0, std::strlen(h)), h))
            return true;
    return false;
}

// Returns 1 with the first value that is not empty, else 5 with out empty. A key with nothing
// behind its "=" does not end the search. Reading starts at the top of the file, wherever an
// earlier reader left it.
Status env_from_file(FILE *f, const char *key, char *out)
{
    *out = '\0';
    std::rewind(f);
    // The "=" belongs to the searched text, so that the key DIR does not match a line "DIRS=x".
    const std::string wanted = std::string(key) + "=";
    std::string line;
    bool long_line = false, in_section = false;
    while (read_line(f, line, long_line)) {
        if (long_line)
            continue;
        if (!in_section) {
            in_section = starts_with(line, "[ENVIRONMENTS]");
            continue;
        }
        bool other = false;
        for (const char *h : kOtherSections)
            other = other || starts_with(line, h);
        if (other)
            break;
        // Emptied anew for each line, because CAD_ParseLine does not touch it when the key is
        // absent and emptiness is the only sign of that.
        char value[kField] = "";
        CAD_ParseLine(line.data(), wanted.c_str(), value);
        if (*value != '\0') {
            std::memcpy(out, value, std::strlen(value) + 1);
            return 1;
        }
    }
    return 5;
}

// Returns null, with the reason logged, when the name cannot be formed or the file cannot be
// opened. Otherwise the caller owns the file and closes it.
FILE *open_init_file(const char *vendor)
{
    char path[261];
    if (CAD_GetInitFile(vendor, path, sizeof path) != 1) {
        debug("no init file for CAD system (%s)\n", cstr(vendor));
        return nullptr;
    }
    // vendor is not null from here on, since CAD_GetInitFile does not return 1 for a null vendor.
    // The message below may print it directly.
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        debug("unable to open the init file of CAD system (%s)\n", vendor);
    return f;
}

} // namespace cad

// out is emptied before the checks, so each failure leaves an empty text. 3 stands for bad
// arguments or an init file that did not open, 5 for a key without a value.
CADBRIDGE_EXPORT Status CAD_GetEnvFromInitFile(const char *vendor, const char *key, char *out)
{
    if (out != nullptr)
        *out = '\0';
    if (key == nullptr || out == nullptr || *key == '\0') {
        debug("CAD_GetEnvFromInitFile: no key or no output\n");
        return 3;
    }
    FILE *f = cad::open_init_file(vendor);
    if (f == nullptr)
        return 3;
    const Status rc = cad::env_from_file(f, key, out);
    std::fclose(f);
    return rc;
}

// Joins the "VPDM_DIR" folder and the vendor's "CAD_INTEG_DIR" entry: /opt/v and integ give
// /opt/v/integ. Only a missing vendor gives 3 and a warning; the other failures give 0.
CADBRIDGE_EXPORT Status CAD_GetIntegrationDir(const char *vendor, char *out, int size)
{
    if (vendor == nullptr || *vendor == '\0') {
        cad::warn("Error ! Undefined CAD system identifier.\nUnable to retrieve the integration directory.\n");
        return 3;
    }
    char folder[260], value[cad::kField];
    if (CAD_GetZuvDir(folder, sizeof folder) != 1 || CAD_GetEnvFromInitFile(vendor, "CAD_INTEG_DIR", value) != 1)
        return 0;
    const std::string dir = std::string(folder) + cad::kSep + value;
    return cad::copy_out(dir, out, size) ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_GetSessionDir(const char *vendor, char *out, int size)
{
    debug("CAD_GetSessionDir Input: cad_vendor_id=%s\n", cad::cstr(vendor));
    std::string dir;
    if (!cad::session_dir(vendor, dir))
        return 3;
    if (!cad::copy_out(dir, out, size)) {
        debug("The recieved session_dir length less then the actual session dir path\n");
        debug("Exit CAD_GetSessionDir (3)\n");
        return 3;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetErrMsgFileName(char *out, int size)
{
    return cad::file_in_env_folder("VPDM_MESSAGES", "cadmsgs.txt", out, size);
}

CADBRIDGE_EXPORT Status CAD_GetConfigFileName(char *out, int size)
{
    return cad::file_in_env_folder("VPDM_DIR", "veskpdm.cfg", out, size);
}

CADBRIDGE_EXPORT Status CAD_GetInterfaceFileName(const char *vendor, char *out, int size)
{
    char folder[260];
    if (CAD_GetIntegrationDir(vendor, folder, sizeof folder) != 1)
        return 0;
    return CAD_ConcatPathParts(out, folder, "cad_wrk.dat", size) != nullptr ? 1 : 0;
}

// The file must already exist: for a missing one the status is 3 although out holds the complete
// path.
CADBRIDGE_EXPORT Status CAD_GetStructRepFileName(const char *vendor, char *out, int size)
{
    char folder[260];
    if (CAD_GetSessionDir(vendor, folder, sizeof folder) != 1 ||
        CAD_ConcatPathParts(out, folder, "cad_struct.rep", size) == nullptr)
        return 0;
    if (CAD_OsFileExists(out) != 1) {
        cad::warn("Error ! The file (" + std::string(out) + ") is not accessible.\n");
        return 3;
    }
    return 1;
}

namespace {

// The callers form the name within the argument list. The body runs after all arguments are
// evaluated, so path is filled by the time it is read here.
Status open_for_reading(Status formed, const char *path, FILE **file)
{
    if (formed != 1)
        return 0;
    *file = std::fopen(path, "r");
    return *file != nullptr ? 1 : 0;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_OpenErrMsgFile(FILE **file)
{
    if (file == nullptr)
        return 0;
    char path[520];
    return open_for_reading(CAD_GetErrMsgFileName(path, sizeof path), path, file);
}

CADBRIDGE_EXPORT Status CAD_OpenConfigFile(FILE **file)
{
    if (file == nullptr)
        return 0;
    char path[520];
    return open_for_reading(CAD_GetConfigFileName(path, sizeof path), path, file);
}

// Goes through open_private_file, unlike the message and config files, so a file with the wrong
// owner or mode gives 0 just like a missing one.
CADBRIDGE_EXPORT Status CAD_OpenInterfaceFile(const char *vendor, FILE **file)
{
    std::string path;
    if (file == nullptr || !cad::interface_file_name(vendor, path))
        return 0;
    *file = cad::open_private_file(path);
    return *file != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_OpenStructRepFile(const char *vendor, FILE **file, const char *mode)
{
    if (file == nullptr || mode == nullptr)
        return 0;
    char path[520];
    // Since the name is only given out for an existing file, a mode such as "w" empties that file
    // but does not create a new one.
    if (CAD_GetStructRepFileName(vendor, path, sizeof path) != 1)
        return 0;
    *file = std::fopen(path, mode);
    return *file != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT void CAD_CloseFile(FILE *file)
{
    if (file != nullptr)
        std::fclose(file);
}

// Removes one character at most: "abc\n" becomes "abc", while "abc\r\n" keeps its "\r".
CADBRIDGE_EXPORT char *CAD_TrimNewLineChar(char *text)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t n = std::strlen(text);
    if (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        text[n - 1] = '\0';
    return text;
}

// Reads on from the current position without rewinding, so repeated calls deliver one matching
// line after another. The text behind the prefix is returned in out. Null means the end of the
// file or a text too long for out, and in the second case the line is already consumed.
CADBRIDGE_EXPORT char *CAD_GetLineBeginingWith(const char *prefix, FILE *file, char *out, int size)
{
    if (prefix == nullptr || file == nullptr || out == nullptr)
        return nullptr;
    std::string line;
    bool long_line = false;
    while (cad::read_line(file, line, long_line)) {
        if (long_line || !cad::starts_with(line, prefix))
            continue;
        cad::trim_line_end(line);
        return cad::copy_out(std::string_view(line).substr(std::strlen(prefix)), out, size) ? out : nullptr;
    }
    return nullptr;
}
