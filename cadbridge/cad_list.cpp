// cadbridge/cad_list.cpp - listing a document tree into the CAD session:
// the dataset files of a start document and of its descendants are copied
// into the session directory, files of vault documents fetched through the
// user's work area, which is left as it was.
//
// A work-area file that lies where a vault file is fetched is set aside
// under a name made by mkstemp in the work-area folder (never through a
// link) and renamed back afterwards, also when the fetch fails. A dataset
// name is joined to a folder only when it is a plain file name.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unistd.h>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

const char *const kNotAllowed = "The operation is not allowed.\n";

std::string join(const std::string &folder, const char *name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != cad::kSep)
        path += cad::kSep;
    return path + name;
}

bool exists_no_follow(const std::string &path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

void set_writable(const std::string &path, bool writable)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    mode_t mode = st.st_mode & 07777;
    mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
    cad::change_mode(path.c_str(), mode);
}

void remove_file(const std::string &path)
{
    if (::unlink(path.c_str()) != 0)
        cad::debug("Unable to delete file (%s)\n", path.c_str());
}

Status show(const std::string &text, Status rc)
{
    cad::debug("%s", text.c_str());
    cad::warn(text);
    return rc;
}

std::string copy_message(const std::string &source, const std::string &target)
{
    return "Error ! Unable to copy file (" + source + ") to file (" + target + ").\n";
}

// A work-area file set aside while the vault version takes its place.
class Backup : NonCopyable {
public:
    Backup() = default;
    ~Backup() { restore(); }

    // Moves the work-area file aside; 1, or 3 with the message shown.
    Status take(const std::string &work_file)
    {
        std::string folder = work_file.substr(0, work_file.rfind(cad::kSep) + 1);
        std::string pattern = folder + ".vpdmcad.XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return show(copy_message(work_file, "temporary file"), 3);
        ::close(fd);
        cad::track_event(8, work_file.c_str(), pattern.c_str());
        if (::rename(work_file.c_str(), pattern.c_str()) != 0) {
            cad::remove_work_file(pattern);
            return show(copy_message(work_file, pattern), 3);
        }
        cad::track_event(9, work_file.c_str(), "");
        work_ = work_file;
        temp_ = pattern;
        return 1;
    }
    bool taken() const { return !temp_.empty(); }

    // Puts the set-aside file back under its own name; 1, or 3 shown.
    Status restore()
    {
        if (temp_.empty())
            return 1;
        if (exists_no_follow(work_)) {
            set_writable(work_, true);
            remove_file(work_);
        }
        cad::track_event(8, temp_.c_str(), work_.c_str());
        Status rc = 1;
        if (::rename(temp_.c_str(), work_.c_str()) != 0)
            rc = show(copy_message(temp_, work_), 3);
        temp_.clear();
        return rc;
    }

private:
    std::string work_;
    std::string temp_;
};

struct ListCall {
    const char *vendor = nullptr;
    const char *user = nullptr;
    const char *project = nullptr;
    bool map_file = false;
    bool vendor_only = false;
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    std::string session;
    std::string work_key;
    std::string work_path;
    std::unordered_map<std::string, std::string> area_paths; // areas met in this listing
};

Status work_area(ListCall &call)
{
    if (!call.work_path.empty())
        return 1;
    char key[cad::kField + 1] = {};
    if (CAD_GetWorkArea(call.user, call.project, key, sizeof key) != 1)
        return show("Error ! Unable to determine the working area of (" + std::string(cad::cstr(call.user)) +
                        ") for project (" + cad::cstr(call.project) + ").\n" + kNotAllowed,
                    3);
    char path[cad::kField + 1] = {};
    Status rc = CAD_GetAreaNameByKey(key, path);
    if (rc != 1)
        return show("Error ! Unable to determine the full path of the (" + std::string(key) + ") area.\n" +
                        kNotAllowed,
                    rc);
    call.work_key = key;
    call.work_path = path;
    return 1;
}

Status copy_to_session(const std::string &source, const std::string &destination)
{
    if (CAD_ComparePaths(source.c_str(), destination.c_str()) == 1)
        return 1;
    cad::track_event(8, source.c_str(), destination.c_str());
    // The session's copy replaces its earlier one whole (written beside it,
    // renamed over it); it is not synced: the source stays, and a listing
    // interrupted by a crash is listed again.
    struct stat st{};
    if (::lstat(destination.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        cad::change_mode(destination.c_str(), 0600);
    std::string tmp;
    bool ok = cad::copy_to_temp(source.c_str(), destination.c_str(), tmp, false) &&
        ::rename(tmp.c_str(), destination.c_str()) == 0;
    if (!ok && !tmp.empty())
        cad::remove_work_file(tmp);
    if (!ok)
        return show(copy_message(source, destination), 0);
    return 1;
}

Status list_dataset(ListCall &call, const CadDocRecord &doc, const CadDsetRecord &dset)
{
    if (call.vendor_only && CAD_IsNeutralFormat(dset.format, call.formats) == 1)
        return 1;
    if (!cad::plain_file_name(dset.dset_name))
        return show("Error ! The name of dataset (" + std::string(dset.dset_key) +
                        ") is no plain file name.\n" + kNotAllowed,
                    3);
    std::string destination = join(call.session, dset.dset_name);
    if (CAD_DocInVault(doc) == 1) {
        Status rc = work_area(call);
        if (rc != 1)
            return rc;
        std::string work_file = join(call.work_path, dset.dset_name);
        cad::track_event(2, work_file.c_str(), "");
        Backup backup;
        if (exists_no_follow(work_file) && (rc = backup.take(work_file)) != 1)
            return rc;
        cad::track_event(10, dset.dset_name, "");
        rc = CAD_CopyFromVault(dset.dset_key, dset.dset_generation, call.work_key.c_str());
        if (rc != 1)
            return rc; // the backup goes back as it leaves
        set_writable(work_file, false);
        rc = copy_to_session(work_file, destination);
        if (backup.taken()) {
            cad::track_event(9, work_file.c_str(), "");
            Status back = backup.restore();
            if (rc == 1)
                rc = back;
        } else {
            set_writable(work_file, true);
            cad::track_event(9, work_file.c_str(), "");
            remove_file(work_file);
        }
        if (rc != 1)
            return rc;
    } else {
        cad::track_event(2, dset.dset_name, "");
        short flag = 0;
        Status rc = CAD_CheckFileAccess(dset.dset_key, dset.dset_generation, &flag);
        if (rc != 1)
            return rc;
        std::string source = join(dset.area_path, dset.dset_name);
        if (!exists_no_follow(source)) {
            cad::warn("Error ! The file (" + source + ") is not accessible.\n");
            cad::debug("\nFile %s does not exist.", source.c_str());
        }
        rc = copy_to_session(source, destination);
        if (rc != 1)
            return rc;
    }
    if (!call.map_file)
        return 1;
    cad::track_event(11, dset.dset_name, "");
    return CAD_UpdateMapFile(call.vendor, dset.dset_name, dset.dset_key, dset.dset_generation);
}

Status list_documents(ListCall &call, CadDocRecord *chain)
{
    Status rc = 1;
    for (CadDocRecord *doc = chain; doc != nullptr; doc = doc->parent_links) {
        rc = cad::doc_areas(doc, &call.area_paths);
        if (rc != 1) {
            cad::debug("loclist: error in  get_doc_areas (%s)\n", doc->key);
            return rc;
        }
        for (int32_t i = 0; i < doc->dset_count && rc == 1; ++i)
            rc = list_dataset(call, *doc, doc->dset_links[i]);
        CAD_FreeDocDsetLinks(doc);
        if (rc != 1)
            return rc;
    }
    return rc;
}

Status list_doc_tree(const char *vendor, CadDocRecord *start, const char *operation, const char *user,
                     const char *project, bool vendor_only)
{
    cad::debug("CAD_List Entry: operation (%s)\n", cad::cstr(operation));
    // No CAD system or a start record whose texts run past their fields:
    // nothing is listed, made or written.
    if (start == nullptr || vendor == nullptr || *vendor == '\0' || !cad::doc_record_terminated(*start))
        return 3;
    ListCall call;
    call.vendor = vendor;
    call.user = user;
    call.project = project;
    call.vendor_only = vendor_only;
    char dir[cad::kMaxPath + 1] = {};
    Status rc = CAD_GetSessionDir(vendor, dir, sizeof dir);
    if (rc != 1)
        return rc;
    call.session = dir;
    if (::mkdir(dir, 0700) != 0 && errno != EEXIST)
        cad::warn(std::string("Warning ! Unable to create the directory (") + dir + ").\n");
    char value[cad::kField] = {};
    call.map_file = CAD_GetEnvFromInitFile(vendor, "MAP_FILE_USAGE", value) == 1 && !cad::equal_nocase(value, "N");
    bool have_formats = false;
    if (vendor_only) {
        rc = CAD_AllocDsetFormats(vendor, &call.formats);
        have_formats = rc == 1;
        if (rc == 1)
            rc = CAD_GetDsetFormats(vendor, call.formats);
    }
    CadDocRecord *chain = nullptr;
    if (rc == 1) {
        rc = CAD_FindDescendantChildren(start, &chain, 8);
        if (rc != 1)
            cad::debug("error in find descendant_son (%s)\n", start->key);
        else
            rc = list_documents(call, chain);
    }
    if (chain != nullptr)
        CAD_FreeDescendantChildren(chain);
    if (have_formats)
        CAD_FreeDsetFormats(call.formats);
    cad::debug("CAD_List Exit: return code (%d)\n", rc);
    cad::track_event(14, "Open", "");
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_List(const char *vendor, CadDocRecord *start, const char *operation, const char *user,
                                 const char *project)
{
    return list_doc_tree(vendor, start, operation, user, project, false);
}

CADBRIDGE_EXPORT Status CAD_ListVendor(const char *vendor, CadDocRecord *start, const char *operation,
                                       const char *user, const char *project)
{
    return list_doc_tree(vendor, start, operation, user, project, true);
}

CADBRIDGE_EXPORT Status CAD_CheckFileAccess(const char *key, const char *revision, short *flag)
{
    cad::Scope scope("CAD_CheckFileAccess");
    if (flag == nullptr)
        return scope.exit(3);
    cad::ObjectQuery q;
    int rc = q.run("DATASET", {{"DSET_KEY", cad::cstr(key)}, {"REVISION", cad::cstr(revision)}});
    if (rc != 1)
        return scope.exit(rc);
    rc = PRL_FileAccessCheck(q.first(), 4, flag);
    if (rc != 1)
        CAD_MsgDisplay();
    return scope.exit(rc);
}
