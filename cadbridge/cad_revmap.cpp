// cadbridge/cad_revmap.cpp - the revision map file "cad_rev.dat" of a CAD
// system's session directory: one line "name*key*revision" per dataset file,
// names compared ignoring case, at most one line per name when kept through
// CAD_UpdateMapFile (a changed entry moves to the end).
//
// The file is rewritten through a temporary file in the same folder renamed
// over it. Lines longer than 255 characters never match and are kept as they
// are; an entry that would make such a line, or whose name holds "*" or a
// line end, is refused and nothing is written.
//
// State: while a MapFileMemo lives, the first entry of each name as read
// from the file, kept while the file stays as read or as the bridge's own
// appends left it; any other write of the bridge drops it.
#include "cadbridge/cad_revmap.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cadbridge/cad_internal.h"

using cad::debug;

namespace {

struct MapLine {
    std::string name, key, revision;
    bool valid = false;
};

MapLine parse(const std::string &raw, bool long_line)
{
    MapLine m;
    std::string line = raw;
    cad::trim_line_end(line);
    const std::size_t star = line.find('*');
    if (long_line || star == std::string::npos)
        return m;
    m.valid = true;
    m.name = line.substr(0, star);
    const std::string rest = line.substr(star + 1);
    if (!rest.empty() && rest[0] == '*') {
        m.revision = rest.substr(1);
        return m;
    }
    const std::size_t second = rest.find('*');
    m.key = rest.substr(0, second);
    if (second != std::string::npos)
        m.revision = rest.substr(second + 1);
    return m;
}

bool map_path(const char *vendor, std::string &path)
{
    std::string dir;
    if (!cad::session_dir(vendor, dir))
        return false;
    path = dir + "cad_rev.dat";
    return true;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The map file as read while a MapFileMemo lives: the first entry of each
// name (lower-cased), kept while the file is as it was read or as the
// bridge's own appends left it (same inode, size and modification time).
struct MapIndex {
    std::string path;
    struct stat seen {};
    bool ends_with_line_end = true;
    std::unordered_map<std::string, std::pair<std::string, std::string>> first;
};

struct MapMemo {
    bool active = false;
    std::optional<MapIndex> index;
};

MapMemo &map_memo()
{
    static MapMemo memo;
    return memo;
}

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The memo's index of the file, read again when the file changed; null
// without a memo or when the file cannot be read.
const MapIndex *map_index(const std::string &path)
{
    MapMemo &memo = map_memo();
    if (!memo.active)
        return nullptr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        memo.index.reset();
        return nullptr;
    }
    if (memo.index && memo.index->path == path && same_file(memo.index->seen, st))
        return &*memo.index;
    memo.index.reset();
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return nullptr;
    MapIndex index;
    index.path = path;
    index.seen = st;
    std::string line;
    bool long_line = false;
    while (cad::read_line(f, line, long_line)) {
        index.ends_with_line_end = !line.empty() && line.back() == '\n';
        const MapLine m = parse(line, long_line);
        if (m.valid)
            index.first.emplace(lower(m.name), std::make_pair(m.key, m.revision));
    }
    std::fclose(f);
    memo.index = std::move(index);
    return &*memo.index;
}

// After the bridge appended a line to the file: the index takes it when it
// held the file as it was before, else it goes.
void index_appended(const std::string &path, const struct stat &before, const std::string &name,
                    const std::string &key, const std::string &revision)
{
    MapMemo &memo = map_memo();
    struct stat st {};
    if (!memo.index || memo.index->path != path || !same_file(memo.index->seen, before) ||
        !memo.index->ends_with_line_end || ::stat(path.c_str(), &st) != 0) {
        memo.index.reset();
        return;
    }
    memo.index->seen = st;
    memo.index->first.emplace(lower(name), std::make_pair(key, revision));
}

// 1 found, 5 not, 0 no file.
Status query(const std::string &path, std::string_view name, std::string *key, std::string *revision)
{
    if (const MapIndex *index = map_index(path)) {
        const auto hit = index->first.find(lower(name));
        if (hit == index->first.end())
            return 5;
        *key = hit->second.first;
        *revision = hit->second.second;
        return 1;
    }
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return 0;
    std::string line;
    bool long_line = false;
    Status rc = 5;
    while (rc == 5 && cad::read_line(f, line, long_line)) {
        // Only a line whose name part (up to its first "*") can match is parsed.
        const std::size_t star = line.find('*');
        if (long_line || star == std::string::npos || !cad::equal_nocase(std::string_view(line).substr(0, star), name))
            continue;
        const MapLine m = parse(line, long_line);
        if (m.valid && cad::equal_nocase(m.name, name)) {
            *key = m.key;
            *revision = m.revision;
            rc = 1;
        }
    }
    std::fclose(f);
    return rc;
}

// Writes the lines into a temporary file beside path and renames it over path.
bool replace(const std::string &path, const std::vector<std::string> &lines)
{
    map_memo().index.reset();
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    FILE *f = ::fdopen(fd, "w");
    if (f == nullptr) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    bool ok = true;
    for (const std::string &l : lines)
        ok = std::fputs(l.c_str(), f) >= 0 && ok;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

// 1 removed, 5 no line of the name (file untouched), 0 failure.
Status delete_name(const std::string &path, std::string_view name)
{
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return 0;
    std::vector<std::string> kept;
    std::string line;
    bool long_line = false, matched = false;
    while (cad::read_line(f, line, long_line)) {
        const MapLine m = parse(line, long_line);
        if (m.valid && cad::equal_nocase(m.name, name))
            matched = true;
        else
            kept.push_back(line);
    }
    std::fclose(f);
    if (!matched)
        return 5;
    return replace(path, kept) ? 1 : 0;
}

bool plain_field(const char *text) { return text != nullptr && std::strpbrk(text, "*\n\r") == nullptr; }

// The vendor's map file about to be made or removed: what is known of the
// old one is forgotten. False when the session has no folder.
bool fresh_map_path(const char *vendor, std::string &path)
{
    if (!map_path(vendor, path))
        return false;
    map_memo().index.reset();
    return true;
}

} // namespace

namespace cad {

MapFileMemo::MapFileMemo() : outermost_(!map_memo().active) { map_memo().active = true; }

MapFileMemo::~MapFileMemo()
{
    if (outermost_)
        map_memo() = MapMemo{};
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_CreateMapFile(const char *vendor)
{
    const cad::Scope scope("CAD_CreateMapFile");
    std::string path;
    if (!fresh_map_path(vendor, path))
        return scope.exit(0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return scope.exit(0);
    ::close(fd);
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_DeleteMapFile(const char *vendor)
{
    const cad::Scope scope("CAD_DeleteMapFile");
    std::string path;
    if (!fresh_map_path(vendor, path))
        return scope.exit(0);
    if (::unlink(path.c_str()) != 0) {
        debug("CAD_DeleteMapFile Error: Unable to delete map file\n");
        return scope.exit(0);
    }
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_QueryMapFile(const char *vendor, const char *dset_name, char *key, char *revision)
{
    const cad::Scope scope("CAD_QueryMapFile");
    std::string path, k, r;
    if (dset_name == nullptr || key == nullptr || revision == nullptr || !map_path(vendor, path))
        return scope.exit(0);
    const Status rc = query(path, dset_name, &k, &r);
    if (rc == 1) {
        std::memcpy(key, k.c_str(), k.size() + 1);
        std::memcpy(revision, r.c_str(), r.size() + 1);
    }
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_DeleteFromMapFile(const char *vendor, const char *dset_name)
{
    const cad::Scope scope("CAD_DeleteFromMapFile");
    std::string path;
    if (dset_name == nullptr || !map_path(vendor, path))
        return scope.exit(0);
    return scope.exit(delete_name(path, dset_name));
}

CADBRIDGE_EXPORT Status CAD_UpdateMapFile(const char *vendor, const char *dset_name, const char *key,
                                          const char *revision)
{
    const cad::Scope scope("CAD_UpdateMapFile");
    std::string path;
    if (!plain_field(dset_name) || !plain_field(key) || !plain_field(revision) ||
        std::strlen(dset_name) + std::strlen(key) + std::strlen(revision) + 2 > cad::kMaxLine ||
        !map_path(vendor, path))
        return scope.exit(0);
    if (CAD_OsFileExists(path.c_str()) == 1) {
        std::string k, r;
        const Status found = query(path, dset_name, &k, &r);
        if (found != 1 && found != 5)
            return scope.exit(found);
        if (found == 1 && cad::equal_nocase(k, key) && cad::equal_nocase(r, revision))
            return scope.exit(1);
        if (found == 1)
            delete_name(path, dset_name); // the new line is appended all the same
    }
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    FILE *f = std::fopen(path.c_str(), "a");
    if (f == nullptr)
        return scope.exit(0);
    const bool ok = std::fprintf(f, "%s*%s*%s\n", dset_name, key, revision) > 0;
    const bool closed = std::fclose(f) == 0;
    if (ok && closed && existed)
        index_appended(path, before, dset_name, key, revision);
    else
        map_memo().index.reset();
    return scope.exit(ok && closed ? 1 : 0);
}

CADBRIDGE_EXPORT Status CAD_EncodeDsetName(const char *name, const char *suffix, char *output)
{
    if (name == nullptr || suffix == nullptr || output == nullptr || std::strlen(name) > cad::kMaxPath)
        return 3;
    const std::string n = name;
    const std::size_t dot = n.rfind('.');
    const std::string encoded = dot == std::string::npos ? n + "_" + suffix
                                                         : n.substr(0, dot) + "_" + suffix + "." + n.substr(dot + 1);
    std::memcpy(output, encoded.c_str(), encoded.size() + 1);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_DecodeDsetName(char *, char *, char *) { return 1; }
