// cadbridge/cad_eofile.cpp - the file of a dataset held by an engineering
// order replaced by a file the CAD program saved: through the user's work
// area into the dataset's own place, key, revision and file mode kept.
//
// The dataset never stays without its file: the old file is fetched aside
// into the work area first and put back when the new one cannot be copied
// in. The mode read first is set back on every path. The work area is kept
// per user and project of one session: another log-in in the process, or
// the same user's next session, finds it again.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

using cad::debug;

namespace {

struct WorkAreaCache {
    std::string user, project, key, path;
};

WorkAreaCache &cache()
{
    static WorkAreaCache c;
    return c;
}

// The work area of the session's user in its project, found once for them.
Status work_area(std::string &key, std::string &path)
{
    WorkAreaCache &c = cache();
    const std::string user = CAD_GetUser(), project = CAD_GetProject_ID();
    if (c.user != user || c.project != project || c.key.empty() || c.path.empty()) {
        c = WorkAreaCache{};
        char area[cad::kField + 1] = "";
        Status rc = CAD_GetWorkArea(user.c_str(), project.c_str(), area, sizeof area);
        if (rc != 1) {
            cad::warn("Error ! Unable to get default AREA for user (" + user + "). \nSaving refused.\n");
            return rc;
        }
        char folder[cad::kField + 1] = "";
        rc = CAD_GetAreaNameByKey(area, folder);
        if (rc != 1) {
            cad::warn("Error ! Unable to get full path for default AREA for user (" + user + "). \nSaving refused.\n");
            return rc;
        }
        c = WorkAreaCache{user, project, area, folder};
    } else {
        debug("CAD_UpdateEOFile Info: work area (%s) of (%s %s) kept\n", c.key.c_str(), user.c_str(), project.c_str());
    }
    key = c.key;
    path = c.path;
    return 1;
}

} // namespace

void cad::forget_eo_work_area() { cache() = WorkAreaCache{}; }

namespace {

// The dataset's file mode, set back when the scope ends.
class ModeKept : NonCopyable {
public:
    ModeKept(ApiDescrHandle dataset, int mode) : dataset_(dataset), mode_(mode) {}
    // Nothing is left to report to once the scope ends: the API library
    // keeps its own message of a failure.
    ~ModeKept() { PRL_FileSetMode(dataset_, mode_); }

private:
    ApiDescrHandle dataset_;
    int mode_;
};

// A local file removed when the scope ends.
struct LocalFile {
    std::string path;
    ~LocalFile()
    {
        if (!path.empty())
            cad::remove_work_file(path);
    }
};

Status replace_file(const char *saved, const char *key, const char *revision)
{
    const std::string_view full = cad::text_of(saved);
    const std::size_t slash = full.rfind(cad::kSep);
    const std::string name(slash == std::string_view::npos ? full : full.substr(slash + 1));
    if (!cad::plain_file_name(name) || full.size() > cad::kMaxPath) {
        debug("CAD_UpdateEOFile Error: no file name in (%s)\n", cad::cstr(saved));
        return 3;
    }
    if (key == nullptr || revision == nullptr || std::strlen(key) >= cad::kField ||
        std::strlen(revision) >= cad::kField)
        return 3;
    cad::OwnedDescr dataset;
    int rc = PRL_DescrAddAttr(&dataset.h, "DSET_KEY", key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&dataset.h, "REVISION", revision);
    if (rc != 1)
        return rc;
    int mode = 0;
    if (PRL_FileGetMode(dataset.h, &mode) != 1) {
        debug("CAD_UpdateEOFile Error: the mode of (%s %s) cannot be read\n", key, revision);
        return 3;
    }
    ModeKept kept(dataset.h, mode);
    if ((mode & 0x80) == 0) {
        if (PRL_FileSetMode(dataset.h, mode | 0x80) != 1)
            return 3;
    } else {
        debug("CAD_UpdateEOFile Info: the file has write access already\n");
    }
    cad::ObjectQuery row;
    rc = row.run("DATASET", {{"DSET_KEY", key}, {"REVISION", revision}});
    if (rc != 1)
        return rc;
    std::string area_key, area_path;
    if ((rc = work_area(area_key, area_path)) != 1)
        return rc;
    const std::string target = area_path + (area_path.empty() || area_path.back() != cad::kSep ? "/" : "") + name;
    if (CAD_OsCopyFile(saved, target.c_str()) != 1)
        return 3;
    // The file as it is now, aside in the work area until the new one is in.
    LocalFile aside;
    {
        std::string tmpl = area_path + "/.vpdm_eo_XXXXXX";
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0)
            return 3;
        ::close(fd);
        aside.path = tmpl;
    }
    PRL_MsgClearIntBuffer();
    if ((rc = PRL_FileGetLocal(aside.path.c_str(), dataset.h, 1)) != 1) {
        CAD_MsgDisplay();
        return rc;
    }
    if ((rc = PRL_FileRemove(dataset.h)) != 1) {
        CAD_MsgDisplay();
        return rc;
    }
    cad::OwnedDescr source;
    rc = PRL_DescrCopy(&source.h, row.first());
    if (rc == 1)
        rc = PRL_DescrSetAttr(source.h, "AREA_KEY", area_key.c_str());
    PRL_MsgClearIntBuffer();
    if (rc == 1)
        rc = PRL_FileCopy(dataset.h, source.h, 0);
    if (rc != 1) {
        CAD_MsgDisplay();
        if (PRL_FilePutFromLocal(aside.path.c_str(), dataset.h, 1) != 1) {
            debug("CAD_UpdateEOFile Error: the earlier file of (%s %s) is kept as (%s)\n", key, revision,
                  aside.path.c_str());
            aside.path.clear();
            CAD_MsgDisplay();
        }
        return rc;
    }
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_UpdateEOFile(const char *saved, const char *key, const char *revision)
{
    const cad::Scope scope("CAD_UpdateEOFile");
    debug("CAD_UpdateEOFile Input: file(%s) dset(%s %s)\n", cad::cstr(saved), cad::cstr(key), cad::cstr(revision));
    return scope.exit(replace_file(saved, key, revision));
}
