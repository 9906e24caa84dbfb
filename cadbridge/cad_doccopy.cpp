// cadbridge/cad_doccopy.cpp - the copy of one document into a new document
// of a new item: the document row as a new object named after the item, its
// link to the item, its child-document links, and every dataset as a new
// dataset in the user's work area with a copy of its file under the new
// name. Every insertion runs in the caller's transaction end mode; nothing
// is committed or rolled back here.
//
// Files: a dataset name is used as a local file name only when it is a plain
// one. The file of a vault document is fetched into the work area; a
// work-area file of the same name is set aside under a mkstemp name in the
// work-area folder first and put back under its own name on every path.
// Every failure of that fetch is reported and ends the copy before a dataset
// row is written. The source dataset's row is read again for its copy only
// after such a fetch; the new datasets take the new document's format type
// from the document copy, which keeps the source's.
#include "cadbridge/cad_doccopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_defaults.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;
using cad::DocFormatType;

std::string join(const std::string &folder, const std::string &name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != cad::kSep)
        path += cad::kSep;
    return path + name;
}

// The format type name of a document's APP_FORMAT_TYPE.
DocFormatType format_type_of(const char *key, const char *revision)
{
    char value[cad::kField + 1] = "", text[cad::kField] = "";
    if (CAD_GetDocAttr(key, revision, "APP_FORMAT_TYPE", sizeof value, value) != 1 ||
        CAD_ConvertValueidToDocAppFormatType(cad::rtrim(value).c_str(), text) != 1)
        return {};
    return {true, text};
}

bool se_type(const std::string &type_name) { return type_name.compare(0, 2, "SE") == 0; }

// Shows a failure of the file step and gives its code.
int file_failure(const std::string &text, int rc)
{
    debug("%s", text.c_str());
    cad::warn(text);
    return rc;
}

std::string move_message(const std::string &source, const std::string &target)
{
    return "Error ! Unable to move file (" + source + ") to file (" + target + ").\n";
}

// A work-area file set aside while a vault file is fetched to its place; put
// back under its own name when it goes, whatever lies there then.
class SetAside : NonCopyable {
public:
    SetAside() = default;
    ~SetAside() { put_back(); } // a failure is shown there

    // 1, or 3 shown.
    int take(const std::string &path)
    {
        std::string pattern = path.substr(0, path.rfind(cad::kSep) + 1) + ".vpdmcad.XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return file_failure(move_message(path, pattern), 3);
        ::close(fd);
        if (::rename(path.c_str(), pattern.c_str()) != 0) {
            cad::remove_work_file(pattern);
            return file_failure(move_message(path, pattern), 3);
        }
        path_ = path;
        temp_ = pattern;
        return 1;
    }
    // 1, or 3 shown (the file then keeps its temporary name).
    int put_back()
    {
        if (temp_.empty())
            return 1;
        struct stat st{};
        if (::lstat(path_.c_str(), &st) == 0)
            cad::remove_work_file(path_);
        const std::string temp = std::move(temp_);
        temp_.clear();
        if (::rename(temp.c_str(), path_.c_str()) != 0)
            return file_failure(move_message(temp, path_), 3);
        return 1;
    }

private:
    std::string path_, temp_;
};

// The dataset's vault file fetched into the work area (at work_file) and
// moved to target; 1, or the failing step's code with its message shown.
int fetch_from_vault(const char *dset_key, const char *dset_revision, const std::string &area_key,
                     const std::string &work_file, const std::string &target)
{
    SetAside aside;
    const bool existed = CAD_OsFileExists(work_file.c_str()) == 1;
    if (existed) {
        const int rc = aside.take(work_file);
        if (rc != 1)
            return rc;
    }
    // A failed step leaves nothing of the fetch at the work-area file's place.
    auto failed = [&](const std::string &text, int rc) {
        if (!existed)
            cad::remove_work_file(work_file);
        return file_failure(text, rc);
    };
    const int rc = CAD_CopyFromVault(dset_key, dset_revision, area_key.c_str());
    if (rc != 1)
        return failed("Error ! Unable to copy the file of dataset (" + std::string(dset_key) + ") from the vault.\n",
                      rc);
    if (CAD_OsMoveFile(work_file.c_str(), target.c_str()) != 1)
        return failed(move_message(work_file, target), 3);
    return aside.put_back();
}

// The files copied unsynced under a BatchedFileSync.
std::optional<cad::FileBatch> &unsynced()
{
    static std::optional<cad::FileBatch> batch;
    return batch;
}

// A dataset's file copied to target (replacing it through a temporary
// file): synced at once, or left to the batch that is open.
bool copy_dataset_file(const char *source, const std::string &target)
{
    if (!unsynced())
        return CAD_OsCopyFile(source, target.c_str()) == 1;
    std::string tmp;
    bool ok = cad::copy_to_temp(source, target.c_str(), tmp, false);
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    debug("CAD_OsCopyFile (%s) -> (%s): %s\n", source, target.c_str(), ok ? "copied" : std::strerror(errno));
    if (!ok) {
        if (!tmp.empty())
            cad::remove_work_file(tmp);
        return false;
    }
    unsynced()->add_folder(target.substr(0, target.rfind(cad::kSep) + 1));
    return unsynced()->add(target);
}

// Sets an attribute of a copy; a failure is only traced.
void set_attr(ApiDescrHandle copy, const char *name, const std::string &value)
{
    if (PRL_DescrSetAttr(copy, name, value.c_str()) != 1)
        debug("Unable to set (%s) of the copy\n", name);
}

// A copy of a row, reset, under a new key and revision: 1, or the result of
// the call that failed.
int keyed_copy(ApiDescrHandle row, const char *key_attr, const char *key, const std::string &revision,
               cad::OwnedDescr &copy)
{
    int rc = cad::copy_row(row, &copy.h);
    if (rc == 1)
        rc = PRL_DescrReset(copy.h);
    if (rc == 1)
        rc = PRL_DescrSetAttr(copy.h, key_attr, key);
    if (rc == 1)
        rc = PRL_DescrSetAttr(copy.h, "REVISION", revision.c_str());
    return rc;
}

const char *const kDocExit = "CAD_CopyItemDocDs_ByDocKey Exit : return code (%d)\n";
const char *const kDsetTrace = "CAD_Copy_Link_DSETS_By_DSETKey";

} // namespace

namespace cad {

BatchedFileSync::BatchedFileSync() : outermost_(!unsynced())
{
    if (outermost_)
        unsynced().emplace();
}

BatchedFileSync::~BatchedFileSync()
{
    if (!outermost_)
        return;
    sync(); // a failure is logged there
    unsynced().reset();
}

bool BatchedFileSync::sync()
{
    if (unsynced()->sync())
        return true;
    debug("Error ! Unable to sync the files copied into the work area.\n");
    return false;
}

int copy_row(ApiDescrHandle row, ApiDescrHandle *copy)
{
    int rc = PRL_DescrCopy(copy, row);
    for (const char *system : {"ZZ_ID", "DB_ZZ_ID", "ZZ_COUNTER"}) {
        short length = 0;
        if (rc == 1 && PRL_DescrGetAttrLen(*copy, system, &length) == 1)
            rc = PRL_DescrDelAttr(copy, system);
    }
    return rc;
}

std::string copy_name(const std::string &source, const std::string &new_key)
{
    const std::size_t dot = source.rfind('.');
    return dot == std::string::npos ? new_key : new_key + source.substr(dot);
}

} // namespace cad

Status CAD_CopyItemDocDs_ByDocKey(const char *doc_key, const char *doc_revision, const char *item_key,
                                  const char *item_revision, short mode)
{
    auto leave = [](int rc) {
        debug(kDocExit, rc);
        return rc;
    };
    auto descr_failed = [&leave](int rc) {
        debug("CAD_CopyItemDocDs_ByDocKey Error : Desciptor copy failed.\n");
        return leave(rc);
    };
    char key[cad::kField + 1] = "";
    int rc = SysIDGener("DOC", "DOC_KEY", key);
    if (rc == 1 && key[0] == '\0')
        rc = 3;
    std::string revision;
    if (rc == 1)
        rc = cad::first_revision_of("DOC", revision);
    if (rc != 1)
        return descr_failed(rc);
    cad::ObjectQuery source;
    rc = source.run("DOC", {{"DOC_KEY", cad::cstr(doc_key)}, {"REVISION", cad::cstr(doc_revision)}});
    std::string status, source_name;
    if (rc == 1)
        rc = cad::read_attr(source.first(), "STATUS", status, 128);
    if (rc == 1)
        rc = cad::read_attr(source.first(), "DOC_NAME", source_name);
    cad::OwnedDescr copy;
    if (rc == 1)
        rc = keyed_copy(source.first(), "DOC_KEY", key, revision, copy);
    if (rc != 1)
        return descr_failed(rc);
    set_attr(copy.h, "PREV_REVISION", "");
    set_attr(copy.h, "CREATE_DATE", GetSysDate());
    set_attr(copy.h, "STATUS", "0");
    set_attr(copy.h, "EO_ID", "");
    // The copy keeps the source's APP_FORMAT_TYPE: its datasets are named
    // by this type too.
    const DocFormatType type = format_type_of(doc_key, doc_revision);
    if (type.known) {
        set_attr(copy.h, "DOC_NAME", se_type(type.name) ? cad::copy_name(source_name, item_key) : item_key);
        set_attr(copy.h, "DATE_APPROVAL", "");
    }
    rc = PRL_InsertObj("DOC", copy.h, mode);
    PRL_DescrFree(&copy.h);
    if (rc != 1) {
        debug("CAD_CopyItemDocDs_ByDocKey Error : Insertion of target document failed.\n");
        return leave(rc);
    }
    rc = CAD_LinkDocToItem(key, revision.c_str(), item_key, item_revision, mode);
    if (rc != 1)
        return rc;
    rc = CAD_CopyDOCLinksToNewDoc(doc_key, doc_revision, key, revision.c_str(), item_key, item_revision, mode);
    if (rc != 1)
        return rc;
    cad::ObjectQuery dsets;
    rc = dsets.run("DOC_DATASET", {{"DOC_KEY", cad::cstr(doc_key)}, {"REVISION", cad::cstr(doc_revision)}});
    if (rc == 5)
        return 1;
    if (rc != 1)
        return leave(rc);
    for (int32_t i = 0, n = dsets.count(); i < n; ++i) {
        std::string dset_key, dset_revision;
        rc = cad::read_attr(dsets.row(i), "DSET_KEY", dset_key);
        if (rc == 1)
            rc = cad::read_attr(dsets.row(i), "DSET_REVISION", dset_revision);
        if (rc != 1)
            return leave(rc);
        rc = CAD_Copy_Link_DSETS_By_DSETKey(dset_key.c_str(), dset_revision.c_str(), key, revision.c_str(),
                                            item_key, status.c_str(), mode, &type);
        if (rc != 1)
            return rc;
    }
    return 1;
}

Status CAD_CopyDOCLinksToNewDoc(const char *doc_key, const char *doc_revision, const char *new_key,
                                const char *new_revision, const char *, const char *, short mode)
{
    debug("CAD_CopyDOCLinksToNewDoc Entry.\n");
    cad::ObjectQuery links;
    int rc = links.run("DOC_PS", {{"DOC_KEY", cad::cstr(doc_key)}, {"REVISION", cad::cstr(doc_revision)}});
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    for (int32_t i = 0, n = links.count(); i < n && rc == 1; ++i) {
        ApiDescrHandle copy = nullptr;
        rc = CAD_CopyDescriptor("DOC_PS", links.row(i), &copy);
        if (rc != 1) {
            debug("CAD_CopyDOCLinksToNewDoc Exit : Desciptor copy failed.\n");
            return rc;
        }
        rc = PRL_DescrSetAttr(copy, "DOC_KEY", cad::cstr(new_key));
        if (rc == 1)
            rc = PRL_DescrSetAttr(copy, "REVISION", cad::cstr(new_revision));
        if (rc == 1)
            rc = PRL_InsertObj("DOC_PS", copy, mode);
        if (rc == 4)
            rc = 1;
        PRL_DescrFree(&copy);
    }
    debug("CAD_CopyDOCLinksToNewDoc Exit : return code (%d)\n", rc);
    return rc;
}

Status CAD_Copy_Link_DSETS_By_DSETKey(const char *dset_key, const char *dset_revision, const char *new_doc_key,
                                      const char *new_doc_revision, const char *item_key, const char *doc_status,
                                      short mode, const DocFormatType *new_doc_type)
{
    debug("%s Entry\nDSetKey=%s\nDSetRevision=%s\n", kDsetTrace, cad::cstr(dset_key), cad::cstr(dset_revision));
    const cad::Values source_values{{"DSET_KEY", cad::cstr(dset_key)}, {"REVISION", cad::cstr(dset_revision)}};
    std::string name;
    cad::ObjectQuery first_read;
    {
        int rc = first_read.run("DATASET", source_values);
        if (rc == 1)
            rc = cad::read_attr(first_read.first(), "DSET_NAME", name, 256);
        if (rc != 1) {
            debug("%s Error: unable to determine the dataset name for %s\n", kDsetTrace, cad::cstr(dset_key));
            return rc;
        }
    }
    std::string new_name = cad::copy_name(name, cad::cstr(item_key));
    if (!cad::plain_file_name(name) || !cad::plain_file_name(new_name)) {
        cad::warn("Error ! The name of dataset (" + std::string(cad::cstr(dset_key)) +
                  ") is no plain file name.\nThe operation is not allowed.\n");
        return 3;
    }
    char new_key[cad::kField + 1] = "";
    int rc = SysIDGener("DATASET", "DSET_KEY", new_key);
    if (rc != 1 || new_key[0] == '\0') {
        cad::warn("Error ! Unable to generate dataset key.\n");
        debug("%s Error : Unable to generate dataset key.\n", kDsetTrace);
        return 3;
    }
    std::string new_revision;
    if (cad::first_revision_of("DATASET", new_revision) != 1) {
        cad::warn("Error ! Unable to generate dataset generation.\n");
        debug("%s Error : Unable to generate dataset revision.\n", kDsetTrace);
        return 3;
    }
    auto area_failure = [](const char *format, int code) {
        char text[2 * cad::kField];
        std::snprintf(text, sizeof text, format, CAD_GetUser());
        cad::warn(text);
        debug("%s", text);
        debug("%s Exit : %d\n", kDsetTrace, code);
        return code;
    };
    char area_key[cad::kField + 1] = "", area_path[cad::kField + 1] = "";
    rc = CAD_GetWorkArea(CAD_GetUser(), CAD_GetProject_ID(), area_key, sizeof area_key);
    if (rc != 1)
        return area_failure("Error ! Unable to get default AREA for user (%s). \nSaving refused.\n", rc);
    rc = CAD_GetAreaNameByKey(area_key, area_path);
    if (rc != 1)
        return area_failure("Error ! Unable to get full path for default AREA for user (%s). \nSaving refused.\n",
                            rc);
    // Every dataset of the new item is named after its key: a name that a
    // file of the work area holds already (an earlier dataset of the same
    // copy with the same extension) is counted on, never overwritten.
    for (int n = 1; CAD_OsFileExists(join(area_path, new_name).c_str()) == 1; ++n)
        new_name = cad::copy_name(name, std::string(cad::cstr(item_key)) + "_" + std::to_string(n));
    const std::string work_file = join(area_path, name), target = join(area_path, new_name);
    const int status = std::atoi(cad::cstr(doc_status));
    const bool in_vault = status == 7 || status == 8;
    if (in_vault) {
        rc = fetch_from_vault(dset_key, dset_revision, area_key, work_file, target);
        if (rc != 1)
            return rc;
    } else {
        // The path of the source's file from the row read first.
        char full[cad::kField + 1] = "";
        CadDsetRecord source_dset{};
        cad::put_field(source_dset.dset_key, sizeof source_dset.dset_key, cad::cstr(dset_key));
        cad::put_field(source_dset.dset_generation, sizeof source_dset.dset_generation, cad::cstr(dset_revision));
        rc = cad::dset_record_of(first_read.first(), source_dset);
        if (rc == 1)
            rc = cad::dset_full_path(source_dset, full, sizeof full);
        if (rc != 1) {
            debug("CAD_GetDSetFullPathName Error: unable to determine full path name for %s\n", cad::cstr(dset_key));
            return rc;
        }
        if (!copy_dataset_file(full, target))
            return 0;
    }
    // The row is read again after a vault fetch; a file copied between
    // areas leaves the first read as it was.
    cad::ObjectQuery second_read;
    ApiDescrHandle source_row = first_read.first();
    if (in_vault) {
        rc = second_read.run("DATASET", source_values);
        if (rc != 1) {
            debug(rc == 5 ? "%s Error : Source data set was not found.\n"
                          : "%s Error : Retrieval of source dataset failed.\n",
                  kDsetTrace);
            return rc;
        }
        source_row = second_read.first();
    }
    cad::OwnedDescr copy;
    rc = keyed_copy(source_row, "DSET_KEY", new_key, new_revision, copy);
    if (rc != 1) {
        debug("%s Error : Desciptor copy failed.\n", kDsetTrace);
        return rc;
    }
    set_attr(copy.h, "DSET_NAME", new_name);
    set_attr(copy.h, "ORIG_AREA_KEY", "");
    set_attr(copy.h, "AREA_KEY", area_key);
    const DocFormatType type = new_doc_type != nullptr ? *new_doc_type : format_type_of(new_doc_key, new_doc_revision);
    if (type.known && se_type(type.name))
        set_attr(copy.h, "DESCRIPTION", new_name);
    rc = PRL_InsertObj("DATASET", copy.h, mode);
    PRL_DescrFree(&copy.h);
    if (rc != 1) {
        debug("%s Error : Insertion of target dataset failed.\n", kDsetTrace);
        return rc;
    }
    rc = CAD_LinkDocToDSet(new_doc_key, new_doc_revision, new_key, new_revision.c_str(), mode);
    debug("%s Exit: return code (%d)\n", kDsetTrace, rc);
    return rc;
}
