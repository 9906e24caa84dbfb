// api/vault/api_dsetfile.cpp - the dataset file operations for outside programs:
// where a dataset's file lies, tests, modes, copies, moves and removals
// between areas and local folders, and an area's directory.
//
// Each export is a guarded call of the dataset file layer (vault/dsetfile.h,
// vault/areas.h), which reports its own failures. Writing into an area
// follows its type: a work area is written freely, a release area never
// (E-2000-AUTH-RELEASED), a pre-release area after the dataset
// authorisation for changing it. The operations here are not recorded for
// PRL_RollBackDB.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "meta/methods/meth_auth.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"

namespace {

constexpr std::size_t kFullPath = 261;
constexpr std::size_t kAreaPath = 257;
constexpr short kActionChange = 2;

bool holds(const MDscEl *dsc, const char *name)
{
    for (short i = 0; dsc != nullptr && dsc[i].name != nullptr; ++i)
        if (std::strcmp(dsc[i].name, name) == 0)
            return true;
    return false;
}

std::string value_of(const MDscEl *dsc, const char *name)
{
    for (short i = 0; dsc != nullptr && dsc[i].name != nullptr; ++i)
        if (std::strcmp(dsc[i].name, name) == 0)
            return str_rtrimmed(api::value_text(dsc[i]).c_str());
    return "";
}

// The dataset descriptor of an export: refused without DSET_KEY.
MDscEl *dataset_of(ApiDescrHandle h, const char *fn)
{
    MDscEl *d = api::as_mdsc(h);
    if (d == nullptr || !holds(d, "DSET_KEY")) {
        api::bad_param(fn);
        return nullptr;
    }
    return d;
}

// dataset_of once a session stands (null without one).
MDscEl *session_dataset(ApiDescrHandle h, const char *fn)
{
    return api::need_session() == RC_OK ? dataset_of(h, fn) : nullptr;
}

// The area descriptor of an export once a session stands; null without a
// session, or after S-0208 when it names no AREA_KEY.
const MDscEl *session_area(ApiDescrHandle h, const char *fn)
{
    if (api::need_session() != RC_OK)
        return nullptr;
    const MDscEl *a = api::as_mdsc(h);
    if (a == nullptr || !holds(a, "AREA_KEY")) {
        api::bad_param(fn);
        return nullptr;
    }
    return a;
}

// The area type of the dataset's area (0 work, 1 release, 2 pre-release).
[[nodiscard]] Rc area_kind(MDscEl *dset, short *kind)
{
    return ECOM_ResolveDSetFileName(dset, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kind, nullptr,
                                    nullptr, 0, 0);
}

// May the dataset's file be written? 1, or the refusal (reported, except
// for an unknown area type).
[[nodiscard]] Rc may_write(MDscEl *dset)
{
    short kind = -1;
    const Rc rc = area_kind(dset, &kind);
    if (rc != RC_OK)
        return rc;
    switch (kind) {
    case AREA_KIND_WORK:
        return RC_OK;
    case AREA_KIND_RELEASE:
        mess_report("E-2000-AUTH-RELEASED", api::kAreaPirla, 1, value_of(dset, "DSET_KEY").c_str());
        return RC_FAILED;
    case AREA_KIND_PRERELEASE:
        return DCOM_AUTH_ObjChk("DATASET", kActionChange, 0, dset, 1);
    default:
        return RC_FAILED;
    }
}

// Copies a layer's text into a caller's buffer of the agreed size.
void hand_out(const char *text, char *out, std::size_t size)
{
    if (out != nullptr)
        std::snprintf(out, size, "%s", text);
}

// The host's NETNODE key (as wide as its column) and where the area lies,
// into the caller's places when given.
void hand_out_host(const char *host, char *netnode_key, int link, short *location)
{
    short width = 0, type = 0;
    if (netnode_key != nullptr) {
        if (get_db_attribute_type("AREA", "NETNODE_KEY", &type, &width) != RC_OK || width <= 0)
            width = 30;
        hand_out(host, netnode_key, static_cast<std::size_t>(width) + 1);
    }
    if (location != nullptr)
        *location = static_cast<short>(link);
}

// A file from one dataset to another by op, once both handles name datasets
// and the target may be written.
Rc file_between(ApiDescrHandle target, ApiDescrHandle source, short replace, const char *fn,
                Rc (*op)(MDscEl *, MDscEl *, short, short, short))
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    MDscEl *t = dataset_of(target, fn);
    MDscEl *s = t != nullptr ? dataset_of(source, fn) : nullptr;
    if (s == nullptr)
        return RC_FAILED;
    const Rc rc = may_write(t);
    if (rc != RC_OK)
        return rc;
    return op(t, s, replace, 0, 0);
}

} // namespace

VPDMAPI_EXPORT int PRL_FileAccessCheck(ApiDescrHandle dataset, short mode, short *flag)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (flag == nullptr)
        return rc_number(api::bad_param("PRL_FileAccessCheck"));
    *flag = 0;
    MDscEl *d = dataset_of(dataset, "PRL_FileAccessCheck");
    if (d == nullptr)
        return 3;
    if (mode != 2)
        return rc_number(ECOM_MDscCheckFileAccess(d, mode, flag, 0, 0));
    short kind = -1;
    const Rc rc = area_kind(d, &kind);
    if (rc != RC_OK)
        return rc_number(rc);
    if (kind == AREA_KIND_WORK) {
        *flag = 1;
        return 1;
    }
    if (kind != AREA_KIND_PRERELEASE)
        return 3;
    const Rc auth = DCOM_AUTH_ObjChk("DATASET", kActionChange, 0, d, 1);
    if (auth == RC_OK)
        *flag = 1;
    return rc_number(auth);
}

VPDMAPI_EXPORT int PRL_FileExistCheck(ApiDescrHandle dataset, short *exists)
{
    MDscEl *d = session_dataset(dataset, "PRL_FileExistCheck");
    if (d == nullptr || exists == nullptr)
        return d == nullptr ? 3 : rc_number(api::bad_param("PRL_FileExistCheck"));
    return rc_number(ECOM_MDscFileExistCheck(d, exists, 0, 0));
}

VPDMAPI_EXPORT int PRL_FileGetMode(ApiDescrHandle dataset, int *mode)
{
    MDscEl *d = session_dataset(dataset, "PRL_FileGetMode");
    if (d == nullptr)
        return 3;
    int got = 0;
    const Rc rc = ECOM_MDscGetFileModeOwner(d, 0, 0, &got, 0, 0);
    if (rc == RC_OK && mode != nullptr)
        *mode = got;
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_FileSetMode(ApiDescrHandle dataset, int mode)
{
    MDscEl *d = session_dataset(dataset, "PRL_FileSetMode");
    if (d == nullptr)
        return 3;
    const Rc rc = may_write(d);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(ECOM_MDscChangeFileModeOwner(d, 0, 0, mode, 0, 0));
}

VPDMAPI_EXPORT int PRL_FileGetLocal(const char *local_path, ApiDescrHandle dataset, short replace)
{
    MDscEl *d = session_dataset(dataset, "PRL_FileGetLocal");
    if (d == nullptr)
        return 3;
    if (local_path == nullptr || *local_path == '\0')
        return rc_number(api::bad_param("PRL_FileGetLocal"));
    return rc_number(ECOM_MDscGetLocalFile(local_path, d, replace, 0, 0));
}

VPDMAPI_EXPORT int PRL_FilePutFromLocal(const char *local_path, ApiDescrHandle dataset, short replace)
{
    MDscEl *d = session_dataset(dataset, "PRL_FilePutFromLocal");
    if (d == nullptr)
        return 3;
    if (local_path == nullptr || *local_path == '\0')
        return rc_number(api::bad_param("PRL_FilePutFromLocal"));
    const Rc rc = may_write(d);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(ECOM_MDscPutFromLocalFile(local_path, d, replace, 0, 0));
}

VPDMAPI_EXPORT int PRL_FileCopy(ApiDescrHandle target, ApiDescrHandle source, short replace)
{
    return rc_number(file_between(target, source, replace, "PRL_FileCopy", ECOM_MDscCopyFile));
}

VPDMAPI_EXPORT int PRL_FileMove(ApiDescrHandle target, ApiDescrHandle source, short replace)
{
    return rc_number(file_between(target, source, replace, "PRL_FileMove", ECOM_MDscMoveFile));
}

VPDMAPI_EXPORT int PRL_FileRemove(ApiDescrHandle dataset)
{
    MDscEl *d = session_dataset(dataset, "PRL_FileRemove");
    if (d == nullptr)
        return 3;
    const Rc rc = may_write(d);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(ECOM_MDscRemoveFile(d, 0, 0));
}

VPDMAPI_EXPORT int PRL_CreateDir(ApiDescrHandle area, short *existed)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (existed != nullptr)
        *existed = 0;
    const MDscEl *a = api::as_mdsc(area);
    if (a == nullptr || !holds(a, "AREA_KEY"))
        return rc_number(api::bad_param("PRL_CreateDir"));
    short was = 0;
    const Rc rc = ECOM_MDscCreateDir(a, &was, 0, 0);
    if (existed != nullptr)
        *existed = was;
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_DeleteDir(ApiDescrHandle area)
{
    const MDscEl *a = session_area(area, "PRL_DeleteDir");
    if (a == nullptr)
        return 3;
    return rc_number(ECOM_MDscDeleteDir(a, 0, 0, 0, 0));
}

VPDMAPI_EXPORT int PRL_ResolveDSetFileName(ApiDescrHandle dataset, int *generation, char *full_path, char *area_path,
                                           char *host_full_path, char *host_area_path, char *dset_name,
                                           char *netnode_key, short *area_type, short *location)
{
    MDscEl *d = session_dataset(dataset, "PRL_ResolveDSetFileName");
    if (d == nullptr)
        return 3;
    char full[kFullPath] = {}, folder[kAreaPath] = {}, linked_full[kFullPath] = {}, linked_folder[kAreaPath] = {},
         name[kAreaPath] = {}, host[kAreaPath] = {};
    int link = 0;
    const Rc rc = ECOM_ResolveDSetFileName(d, generation, full, folder, linked_full, linked_folder, name, host,
                                           area_type, nullptr, &link, 0, 0);
    if (rc != RC_OK)
        return rc_number(rc);
    hand_out(full, full_path, kFullPath);
    hand_out(folder, area_path, kAreaPath);
    hand_out(linked_full, host_full_path, kFullPath);
    hand_out(linked_folder, host_area_path, kAreaPath);
    hand_out(name, dset_name, kAreaPath);
    hand_out_host(host, netnode_key, link, location);
    return 1;
}

VPDMAPI_EXPORT int PRL_ResolveAreaDetails(ApiDescrHandle area, char *area_path, char *host_path, char *netnode_key,
                                          short *area_type, short *location)
{
    const MDscEl *a = session_area(area, "PRL_ResolveAreaDetails");
    if (a == nullptr)
        return 3;
    char folder[kAreaPath] = {}, linked[kAreaPath] = {}, host[kAreaPath] = {};
    int link = 0;
    const Rc rc = ECOM_ResolveAreaDetails(a, folder, linked, host, area_type, nullptr, &link, 0, 0);
    if (rc != RC_OK)
        return rc_number(rc);
    hand_out(folder, area_path, kAreaPath);
    hand_out(linked, host_path, kAreaPath);
    hand_out_host(host, netnode_key, link, location);
    return 1;
}

VPDMAPI_EXPORT int PRL_FileCopy2Dir(const char *folder, const char *dset_key, const char *revision, short replace,
                                    short direction)
{
    if (api::need_session() != RC_OK)
        return 3;
    short type = 0, key_width = 0;
    if (get_db_attribute_type("DATASET", "DSET_KEY", &type, &key_width) != RC_OK || key_width <= 0)
        key_width = 15;
    if (folder == nullptr || *folder == '\0' || dset_key == nullptr || revision == nullptr ||
        std::strlen(dset_key) > static_cast<std::size_t>(key_width) || std::strlen(revision) > 6)
        return rc_number(api::bad_param("PRL_FileCopy2Dir"));
    MDscOwner d;
    if (MDscAddEl(d.out(), 1, "DSET_KEY", KDT_STR_TYPE, key_width, 0, dset_key) != RC_OK ||
        MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, revision) != RC_OK)
        return 3;
    if (direction == 1)
        return rc_number(ECOM_MDscCopyFile2Dir(folder, d.d, replace, 0, 0));
    return rc_number(ECOM_MDscCopyDir2File(folder, d.d, 0, 0, 0));
}
