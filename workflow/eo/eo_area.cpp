// workflow/eo/eo_area.cpp - the EO area, the initiation checks and the package locks.
#include "workflow/eo/eo_area.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "meta/methods/meth_auth.h"
#include "meta/objects/objsvc.h"
#include "vault/dsetfile.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kInit = "Init EO";
constexpr const char *kArea = "Workflow";
constexpr std::size_t kPathMax = 256;

std::string setup_text(const char *name, const char *cls, short width)
{
    char value[300] = {};
    if (STUP_GetValue(name, value, KDT_STR_TYPE, width, cls) != RC_OK)
        return "";
    return wf::trim(value);
}

[[nodiscard]] Rc area_descr(const std::string &key, MDscOwner &out)
{
    return wf::record("AREA", {{"AREA_KEY", key}}, out);
}

// 1 when the area's folder exists; 0 when not or unreadable (quiet).
bool area_folder_exists(const std::string &key)
{
    MDscOwner a;
    if (area_descr(key, a) != RC_OK)
        return false;
    short exists = 0;
    return ECOM_MDscAreaCheckExist(a.d, &exists, 0, OPEN_FLEXIBLE, 1) == RC_OK && exists == 1;
}

bool row_exists(const char *cls, const wf::Fields &key)
{
    MDscOwner row;
    return wf::read_first(cls, key, row) == RC_OK;
}

// Steps 1 to 3 of the initiation checks: the pre-release area.
bool controlled_area_ok()
{
    const std::string pre = setup_text("PRE_RELEASE_AREA", "PROJ_CONFIG", 50);
    if (pre.empty()) {
        mess_report("E-0035-WF-PROGRESS", kInit, 1, "Controlled area");
        return false;
    }
    MDscOwner row;
    if (wf::read_first("AREA", {{"AREA_KEY", pre}}, row) != RC_OK)
        return false;
    if (!area_folder_exists(pre)) {
        mess_report("E-0036-WF-PROGRESS", kInit, 1, "Controlled area");
        return false;
    }
    const std::string host = wf::value_text(row.d, "NETNODE_KEY");
    const std::string here = wf::trim(GetCurrentHost());
    if (host != here && !row_exists("AREA_NETNODE", {{"AREA_KEY", pre}, {"NETNODE_KEY", here}}))
        return false;
    return true;
}

// Steps 5 and 6: the released area and the workflow host.
bool release_and_host_ok()
{
    const std::string rel = setup_text("RELEASE_AREA", "PROJ_CONFIG", 31);
    if (rel.empty()) {
        mess_report("E-0035-WF-PROGRESS", kInit, 1, "Released area");
        return false;
    }
    if (!row_exists("AREA", {{"AREA_KEY", rel}}))
        return false;
    if (!area_folder_exists(rel)) {
        mess_report("E-0036-WF-PROGRESS", kInit, 1, "Released area");
        return false;
    }
    const std::string host = setup_text("DEFAULT_WFD_HOST", "PROJ_CONFIG", 16);
    if (host.empty()) {
        mess_report("E-0035-WF-PROGRESS", kInit, 1, "Workflow Daemon Host");
        return false;
    }
    return row_exists("NETNODE", {{"NETNODE_KEY", host}});
}

[[nodiscard]] Rc working_area_ok()
{
    std::string work;
    const char *project = GetCurrentProject();
    const Rc rc = wf::default_working_area(project, work);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    if (work.empty())
        return mess_report("E-0303-SETUP-AREA", "");
    if (!row_exists("AREA", {{"AREA_KEY", work}}))
        return mess_report("E-4015-UNKNOWN_WORK_AREA", "", 1, work.c_str());
    if (!area_folder_exists(work))
        return mess_report("E-0036-WF-PROGRESS", kInit, 1, "Working area for user *");
    return RC_OK;
}

[[nodiscard]] Rc tool_steps_ok(const std::string &eo)
{
    ArrayOwner steps;
    Rc rc =
        wf::select("SELECT DISTINCT STEP_ID, TOOL_KEY FROM EO_RT_TOOL_PRM WHERE EO_ID=&1 AND TOOL_KEY<>&2 "
                   "ORDER BY STEP_ID, TOOL_KEY",
                   {{"EO_RT_TOOL_PRM", "EO_ID", eo}, {"EO_RT_TOOL_PRM", "TOOL_KEY", std::string("WkFl_TOP")}}, steps);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < steps.a->row_count; ++i) {
        const std::string step = wf::cell(steps.a, i, 0), tool = wf::cell(steps.a, i, 1);
        if (tool == "WkFl_EoCpyFiles" || tool == "WkFl_EoMvFiles")
            continue;
        bool found = false;
        rc = wf::exists("SELECT EO_ID FROM EO_RT_STP_ITEM WHERE EO_ID=&1 AND STEP_ID=&2",
                        {{"EO_RT_STP_ITEM", "EO_ID", eo}, {"EO_RT_STP_ITEM", "STEP_ID", step}}, &found);
        if (rc == RC_OK && !found && tool != "WkFl_ExtrToVESK")
            rc = wf::exists("SELECT EO_ID FROM EO_RT_STP_DOC WHERE EO_ID=&1 AND STEP_ID=&2",
                            {{"EO_RT_STP_DOC", "EO_ID", eo}, {"EO_RT_STP_DOC", "STEP_ID", step}}, &found);
        if (rc != RC_OK)
            return rc;
        if (!found)
            return mess_report("E-0039-WF-PROGRESS", kInit, 1, step.c_str());
    }
    return RC_OK;
}

// The EO area's folder: the base folder without trailing blanks, the EO id
// and a separator; E-1036 when longer than a path may be, E-0034 when it
// would not lie strictly inside the base folder.
[[nodiscard]] Rc eo_folder(const std::string &base, const std::string &eo, std::string &out)
{
    std::string dir = wf::trim(base.c_str());
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    out = dir + "/" + eo + "/";
    if (out.size() > kPathMax)
        return mess_report("E-1036-COMM_STR_TOO_LONG", kArea, 1, wf::trim(base.c_str()).c_str());
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(dir).lexically_normal();
    const fs::path child = (parent / eo).lexically_normal();
    if (dir.empty() || !wf::eo_id_path_safe(eo) || child.parent_path() != parent || child.filename() != eo)
        return wf::check_eo_id_path("");
    return RC_OK;
}

} // namespace

namespace wf {

bool eo_id_path_safe(const std::string &eo)
{
    if (eo.empty() || eo == "." || eo == "..")
        return false;
    return eo.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

Rc check_eo_id_path(const std::string &eo)
{
    if (eo_id_path_safe(eo))
        return RC_OK;
    return mess_report("E-0034-WF-BAD_EO_ID", kArea, 1, eo.c_str());
}

Rc default_working_area(const char *project, std::string &area)
{
    area.clear();
    const std::string p = trim(project);
    ArrayOwner rows;
    for (const std::string &proj : {p, std::string("*")}) {
        if (proj.empty())
            continue;
        const Rc rc = select("SELECT PREF_VALUE FROM BASE_CONFIG WHERE PROJECT_ID=&1 AND USER_NAME=&2 AND "
                             "PREF_NAME=&3",
                             {{"BASE_CONFIG", "PROJECT_ID", proj},
                              {"BASE_CONFIG", "USER_NAME", std::string("*")},
                              {"BASE_CONFIG", "PREF_NAME", std::string("WORKING_AREA")}},
                             rows);
        if (rc == RC_OK) {
            area = cell(rows.a, 0, 0);
            return RC_OK;
        }
        if (rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_NOT_FOUND;
}

} // namespace wf

Rc ValidationOnInitiateEO(const char *eo)
{
    const std::string e = wf::eo_text(eo);
    const bool controlled = controlled_area_ok();
    if (!controlled)
        mess_report("E-0037-WF-PROGRESS", kInit);
    if (!controlled || !release_and_host_ok()) {
        mess_report("E-0038-WF-PROGRESS", kInit);
        return RC_FAILED;
    }
    const Rc rc = working_area_ok();
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
    return tool_steps_ok(e) == RC_OK ? RC_OK : RC_FAILED;
}

Rc DCOM_WRKF_CreateEODir(const char *eo)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    Rc rc = ValidationOnInitiateEO(e.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string pre = setup_text("PRE_RELEASE_AREA", nullptr, 31);
    MDscOwner pre_row;
    rc = wf::read_first("AREA", {{"AREA_KEY", pre}}, pre_row);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? mess_report("E-4014-UNKNOWN_DEST_AREA", kArea, 1, pre.c_str()) : rc;
    std::string folder;
    if (eo_folder(wf::value_text(pre_row.d, "AREA_NAME"), e, folder) != RC_OK)
        return RC_FAILED;
    ArrayOwner links;
    rc = wf::read_rows("AREA_NETNODE", {{"AREA_KEY", pre}}, links);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    std::vector<std::pair<std::string, std::string>> link_rows;
    if (rc == RC_OK) {
        const short host_at = wf::field_index(links.a, "NETNODE_KEY"), name_at = wf::field_index(links.a, "AREA_NAME");
        for (int32_t i = 0; i < links.a->row_count; ++i) {
            std::string linked;
            if (eo_folder(wf::cell(links.a, i, name_at), e, linked) != RC_OK)
                return RC_FAILED;
            link_rows.emplace_back(wf::cell(links.a, i, host_at), linked);
        }
    }
    const int32_t kind = static_cast<int32_t>(store::el_long(pre_row.d, "IS_REL_AREA", 0));
    rc = wf::insert("AREA",
                    {{"AREA_KEY", e},
                     {"NETNODE_KEY", wf::value_text(pre_row.d, "NETNODE_KEY")},
                     {"AREA_NAME", folder},
                     {"DESCRIPTION", wf::value_text(pre_row.d, "DESCRIPTION")},
                     {"IS_REL_AREA", kind}},
                    0);
    if (rc == RC_DUPLICATE) // the EO area exists already
        rc = RC_OK;
    for (std::size_t i = 0; rc == RC_OK && i < link_rows.size(); ++i) {
        rc = wf::insert("AREA_NETNODE",
                        {{"AREA_KEY", e}, {"NETNODE_KEY", link_rows[i].first}, {"AREA_NAME", link_rows[i].second}}, 0);
        if (rc == RC_DUPLICATE)
            rc = RC_OK;
    }
    if (rc != RC_OK)
        return rc;
    MDscOwner area;
    if (area_descr(e, area) != RC_OK)
        return RC_FAILED;
    short existed = 0;
    return ECOM_MDscCreateDir(area.d, &existed, OPEN_FLEXIBLE, 0);
}

Rc DCOM_WRKF_DeleteEODir(const char *eo, short keep_row)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    // The folder must be the EO's own, directly below the pre-release folder.
    MDscOwner row, pre_row;
    Rc rc = wf::read_first("AREA", {{"AREA_KEY", e}}, row);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? mess_report("E-4014-UNKNOWN_DEST_AREA", kArea, 1, e.c_str()) : rc;
    const std::string pre = setup_text("PRE_RELEASE_AREA", nullptr, 31);
    std::string expected;
    namespace fs = std::filesystem;
    if (pre.empty() || wf::read_first("AREA", {{"AREA_KEY", pre}}, pre_row) != RC_OK ||
        eo_folder(wf::value_text(pre_row.d, "AREA_NAME"), e, expected) != RC_OK ||
        fs::path(wf::value_text(row.d, "AREA_NAME")).lexically_normal() != fs::path(expected).lexically_normal())
        return wf::check_eo_id_path("");
    MDscOwner area;
    if (area_descr(e, area) != RC_OK)
        return RC_FAILED;
    rc = ECOM_MDscDeleteDir(area.d, 0, 1, OPEN_FLEXIBLE, 0);
    if (rc != RC_OK || keep_row != 0)
        return rc;
    return wf::remove("AREA", {{"AREA_KEY", e}});
}

Rc DCOM_WRKF_CheckObjLock(const char *eo, const char *package_class, const char *object_class)
{
    const std::string e = wf::eo_text(eo);
    ArrayOwner rows;
    const Rc read = wf::read_rows(package_class, {{"EO_ID", e}, {"LOCK_TYPE", 0}}, rows);
    return wf::each_row(read, rows, [&](int32_t i) -> Rc {
        MDscOwner row, ident;
        void *block = nullptr;
        if (ArrayCopyFromRow(rows.a, i, row.out(), 0, 0) != RC_OK ||
            MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, object_class, 0) != RC_OK)
            return RC_FAILED;
        DescrBuilder(ident.d).copy(row.d, 0);
        char buf[64] = {};
        char *locker = buf;
        const Rc rc = DCOM_CheckLockObj(object_class, ident.d, &locker);
        const std::string by = locker != nullptr ? wf::trim(locker) : "";
        if (locker != nullptr && locker != buf)
            std::free(locker);
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        if (!by.empty()) {
            const std::string what = store::designation(object_class, ident.d);
            return mess_report("W-0529-WFKF-LOCK-OBJ", kArea, 2, what.c_str(), by.c_str());
        }
        return RC_OK;
    });
}

Rc DCOM_WRKF_CreateUpdEoMDsc(MDscEl **ident, MDscEl **value, const char *cls, const char *eo)
{
    void *block = nullptr;
    if (ident != nullptr && MDscCreateIdentObj(ident, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    if (value == nullptr)
        return RC_OK;
    MDscOwner v;
    const Rc rc = wf::record(cls, {{"EO_ID", wf::eo_text(eo)}}, v);
    if (rc != RC_OK)
        return rc;
    *value = v.release();
    return RC_OK;
}

Rc DCOM_WRKF_upd_eo_id_all(const char *package_class, const char *object_class, const char *eo, MDscEl *ident,
                           MDscEl *value)
{
    ArrayOwner rows;
    Rc rc = wf::read_rows(package_class, {{"EO_ID", wf::eo_text(eo)}, {"LOCK_TYPE", 0}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        MDscOwner row;
        if (ArrayCopyFromRow(rows.a, i, row.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        DescrBuilder(ident).copy(row.d, 0);
        AuthChecksOff off;
        rc = ETRN_UpdateObj(object_class, 0, ident, value, 2, TRANS_END_NO_ROLLBACK, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
