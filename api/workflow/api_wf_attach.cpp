// api/workflow/api_wf_attach.cpp - an engineering order's package through the
// library: documents, items and comment datasets attached to the order and
// to single steps, with or without the order's lock; a locked document of a
// running order has its datasets copied into the order's area (protected)
// and back to work when it leaves; datasets linked to and unlinked from
// documents with their files following the lock.
//
// The attach and detach exports leave the transaction to the caller;
// PRL_lnk_doc_dset and PRL_unl_doc_dset commit or roll back themselves.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "api/workflow/api_wf_common.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/session.h"
#include "workflow/eo/eo_attach.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

namespace api {
// The link row to the document revision (api_docdel.cpp).
Rc unlink_doc(const char *link, const MDscEl *descr, short mode);
} // namespace api

using api::NamedText;
using api::text_descr;
using apiwf::attr;

namespace {

using Texts = std::vector<NamedText>;

// The values of the caller's descriptor that name columns of the table.
Texts columns_of(const char *table, const Texts &values)
{
    Texts out;
    for (const NamedText &t : values)
        if (api::class_attr(table, t.name) != nullptr && t.name != "ZZ_ID" && t.name != "DB_ZZ_ID")
            out.push_back(t);
    return out;
}

std::string key_column(const std::string &eo_table)
{
    return eo_table == "EO_DOC" ? "DOC_KEY" : "ITEM_KEY";
}

// The step's type is user or tool.
bool IsToolOrUserStep(const MDscEl *d)
{
    short type = 0;
    if (GUI_Graph_ChkStepType(attr(d, "ROUTE_ID").c_str(), attr(d, "EO_ID").c_str(), attr(d, "STEP_ID").c_str(),
                              &type) != RC_OK)
        return false;
    return type == 1 || type == 5;
}

// Objects may still be added at the step.
bool IsStepBeforeProcessing(const MDscEl *d)
{
    short allowed = 0;
    if (GUI_Graph_ChkStepBeforeProc(attr(d, "ROUTE_ID").c_str(), attr(d, "EO_ID").c_str(), attr(d, "STEP_ID").c_str(),
                                    &allowed) != RC_OK)
        return false;
    return allowed != 0;
}

// The member's package row of this order exists with LOCK_TYPE 0.
bool IsEntityLockedByEO(const MDscEl *d, const std::string &eo_table)
{
    const std::string key = key_column(eo_table);
    ArrayOwner rows;
    const Rc rc = wf::select("SELECT LOCK_TYPE FROM " + eo_table + " WHERE EO_ID=&1 AND " + key + "=&2 AND REVISION=&3",
                             {{eo_table.c_str(), "EO_ID", attr(d, "EO_ID")},
                              {eo_table.c_str(), key.c_str(), attr(d, key.c_str())},
                              {eo_table.c_str(), "REVISION", attr(d, "REVISION")}},
                             rows);
    return rc == RC_OK && wf::cell_number(rows.a, 0, 0) == 0;
}

// The order that holds the member (its own row's EO_ID), "" when none.
std::string S_GetHoldingEO(const MDscEl *d, const std::string &cls)
{
    const std::string key = cls == "DOC" ? "DOC_KEY" : "ITEM_KEY";
    ArrayOwner rows;
    const Rc rc = wf::select(
        "SELECT EO_ID FROM " + cls + " WHERE " + key + "=&1 AND REVISION=&2",
        {{cls.c_str(), key.c_str(), attr(d, key.c_str())}, {cls.c_str(), "REVISION", attr(d, "REVISION")}}, rows);
    return rc == RC_OK ? wf::cell(rows.a, 0, 0) : std::string();
}

bool S_IsInAnyEO(const MDscEl *d, const std::string &eo_table)
{
    const std::string key = key_column(eo_table);
    bool found = false;
    const Rc rc = wf::exists(
        "SELECT EO_ID FROM " + eo_table + " WHERE " + key + "=&1 AND REVISION=&2",
        {{eo_table.c_str(), key.c_str(), attr(d, key.c_str())}, {eo_table.c_str(), "REVISION", attr(d, "REVISION")}},
        &found);
    return rc == RC_OK && found;
}

// The member's own EO_ID: the order's id, or empty.
[[nodiscard]] Rc S_Update_Entity_Class(const MDscEl *d, const std::string &cls, const std::string &value)
{
    const std::string key = cls == "DOC" ? "DOC_KEY" : "ITEM_KEY";
    if (value.size() > 30)
        return api::too_long("EO_ID", 30);
    const Rc rc = wf::update(cls.c_str(), {{key.c_str(), attr(d, key.c_str())}, {"REVISION", attr(d, "REVISION")}},
                             {{"EO_ID", value.empty() ? std::string(" ") : value}});
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The document's datasets into the order's area (direction 0) or back to
// their work areas (1). Files are copied; a dataset's row switches only
// when the order locks the document.
[[nodiscard]] Rc S_Copy_DataSets(const MDscEl *doc, const std::string &eo, int direction)
{
    if (direction == 0) {
        const short no_switch = IsEntityLockedByEO(doc, "EO_DOC") ? 0 : 1;
        return DCOM_WRKF_FileMoveToPreRel(doc, eo.c_str(), "DOC_DATASET", no_switch, nullptr);
    }
    return DCOM_WRKF_FileMoveFromPreRel(doc, eo.c_str(), "DOC_DATASET", nullptr);
}

// The row inserted through the library's insertion path (keys, defaults,
// checks) in the open transaction; a failure rolls it back. Link rows carry
// no project link of their own.
[[nodiscard]] Rc insert_row(const char *table, const Texts &values)
{
    MDscOwner row(text_descr(values));
    if (row.d == nullptr)
        return RC_FAILED;
    MDscOwner written;
    return api::insert_resolve(table, row.d, 0, 0, written.out());
}

// Row of the table with the values: RC_DUPLICATE when its main identifier
// names one already, else inserted.
[[nodiscard]] Rc S_add_link(const char *table, const Texts &values)
{
    Texts key;
    for (const std::string &k : api::main_keys(table))
        for (const NamedText &t : values)
            if (t.name == k)
                key.push_back(t);
    api::OwnedDescr where;
    Rc rc = api::typed_descr(table, key, &where.d);
    long n = 0;
    if (rc == RC_OK)
        rc = api::count_rows(table, where.d, &n);
    if (rc != RC_OK)
        return rc;
    if (n > 0)
        return RC_DUPLICATE;
    return insert_row(table, values);
}

[[nodiscard]] Rc lnk_eo_step_entity(const char *export_name, const char *eo_table, const char *step_table,
                                    const char *cls, ApiDescrHandle handle, short lock, bool copy_datasets,
                                    bool step_level)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const MDscEl *d = api::as_mdsc(handle);
    const std::string key = key_column(eo_table);
    if (step_level ? !apiwf::S_CheckApiDescr(export_name, d, {"EO_ID", "ROUTE_ID", "STEP_ID", "REVISION"})
                   : !apiwf::S_CheckApiDescr(export_name, d, {"EO_ID", "ROUTE_ID", "REVISION"}))
        return RC_FAILED;
    if (!apiwf::S_CheckApiDescr(export_name, d, {key.c_str()}))
        return RC_FAILED;
    Texts values = apiwf::values_of(d);
    values.erase(std::remove_if(values.begin(), values.end(), [](const NamedText &t) { return t.name == "LOCK_TYPE"; }),
                 values.end());
    values.push_back({"LOCK_TYPE", lock != 0 ? "0" : "1"});
    const Texts eo_row = columns_of(eo_table, values);
    const Texts step_row = columns_of(step_table, values);
    if (apiwf::check_values(eo_table, eo_row) != RC_OK || apiwf::check_values(step_table, step_row) != RC_OK)
        return RC_FAILED;
    if (step_level) {
        if (!IsToolOrUserStep(d)) {
            mess_report("W-0523-WRKF-STEP_TYPE_WRONG", api::kAreaPirla, 1, attr(d, "STEP_ID").c_str());
            return RC_FAILED;
        }
        if (!IsStepBeforeProcessing(d)) {
            mess_report("W-0525-WRKF-NO_ADD_OBJ_BEFORE", api::kAreaPirla, 1, "S_lnk_eo_step_entity");
            return RC_FAILED;
        }
    }
    Rc rc = S_add_link(eo_table, eo_row);
    if (step_level && rc == RC_DUPLICATE)
        rc = S_add_link(step_table, step_row);
    else if (step_level && rc == RC_OK)
        rc = S_add_link(step_table, step_row);
    if (rc == RC_DUPLICATE) {
        mess_report("S-0402-TRANS-DUPLICATEDKEY", api::kAreaPirla, 2, eo_table, "in attachment");
        return RC_DUPLICATE;
    }
    if (rc != RC_OK)
        return rc;
    const std::string eo = attr(d, "EO_ID");
    if (IsEntityLockedByEO(d, eo_table) && apiwf::S_EoIsRunning(eo)) {
        rc = S_Update_Entity_Class(d, cls, eo);
        if (rc == RC_OK && copy_datasets)
            rc = S_Copy_DataSets(d, eo, 0);
    }
    return rc;
}

// Deletes the rows of the table with the values, through the library's
// delete by attributes (the transaction left open).
[[nodiscard]] Rc delete_rows(const char *table, const Texts &values)
{
    MDscOwner where(text_descr(values));
    if (where.d == nullptr)
        return RC_FAILED;
    return rc_from_number(PRL_DelObjByAttrib(table, api::as_handle(where.d), 1, 0));
}

[[nodiscard]] Rc unl_eo_entity(const char *export_name, const char *eo_table, const char *step_table, const char *cls,
                               ApiDescrHandle handle, bool document)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const MDscEl *d = api::as_mdsc(handle);
    const std::string key = key_column(eo_table);
    if (!apiwf::S_CheckApiDescr(export_name, d, {"EO_ID", key.c_str(), "REVISION"}))
        return RC_FAILED;
    const Texts member{{"EO_ID", attr(d, "EO_ID")}, {key, attr(d, key.c_str())}, {"REVISION", attr(d, "REVISION")}};
    if (apiwf::check_values(eo_table, member) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    // Only this order's hold is released: a member another order locks
    // keeps its files and its hold when it leaves this order's package.
    const std::string holder = S_GetHoldingEO(d, cls);
    if (!holder.empty() && holder == attr(d, "EO_ID")) {
        if (document)
            rc = S_Copy_DataSets(d, holder, 1);
        if (rc == RC_OK)
            rc = S_Update_Entity_Class(d, cls, "");
    }
    if (rc == RC_OK)
        rc = delete_rows(step_table, member);
    if (rc == RC_OK || rc == RC_NOT_FOUND)
        rc = delete_rows(eo_table, member);
    return rc;
}

// The step-level detach removes the member's row of the named step only.
[[nodiscard]] Rc unl_eo_step(const char *export_name, const char *step_table, const char *key, ApiDescrHandle handle)
{
    const MDscEl *d = apiwf::descr_call(export_name, handle, {"EO_ID", "ROUTE_ID", "STEP_ID", key, "REVISION"});
    if (d == nullptr)
        return RC_FAILED;
    const Texts row{{"EO_ID", attr(d, "EO_ID")},
                    {"ROUTE_ID", attr(d, "ROUTE_ID")},
                    {"STEP_ID", attr(d, "STEP_ID")},
                    {key, attr(d, key)},
                    {"REVISION", attr(d, "REVISION")}};
    if (apiwf::check_values(step_table, row) != RC_OK)
        return RC_FAILED;
    if (!IsStepBeforeProcessing(d)) {
        mess_report("W-0525-WRKF-NO_ADD_OBJ_BEFORE", api::kAreaPirla, 1, "S_lnk_eo_step_entity");
        return RC_FAILED;
    }
    return delete_rows(step_table, row);
}

[[nodiscard]] Rc copy_datasets(const char *export_name, ApiDescrHandle handle, int direction, bool must_be_held)
{
    const MDscEl *d = apiwf::descr_call(export_name, handle, {"DOC_KEY", "REVISION"});
    if (d == nullptr)
        return RC_FAILED;
    const std::string holder = S_GetHoldingEO(d, "DOC");
    if (holder.empty()) {
        if (!must_be_held)
            return RC_OK;
        mess_report("E-0416-API-NO_DATASETS_TO_COPY", api::kAreaPirla, 1, export_name);
        return RC_FAILED;
    }
    MDscOwner doc(text_descr({{"DOC_KEY", attr(d, "DOC_KEY")}, {"REVISION", attr(d, "REVISION")}, {"EO_ID", holder}}));
    if (doc.d == nullptr)
        return RC_FAILED;
    return S_Copy_DataSets(doc.d, holder, direction);
}

[[nodiscard]] Rc end_own(Rc rc)
{
    if (rc == RC_OK) {
        return rc_from_number(PRL_CommitDB());
    }
    apiwf::rollback_db_after_failure(); // the failure is the result; the rollback's own is secondary
    return rc;
}

} // namespace

VPDMAPI_EXPORT int PRL_lnk_eo_doc(ApiDescrHandle descr, short lock)
{
    return rc_number(lnk_eo_step_entity("PRL_lnk_eo_doc", "EO_DOC", "EO_RT_STP_DOC", "DOC", descr, lock, true, false));
}

VPDMAPI_EXPORT int PRL_lnk_eo_item(ApiDescrHandle descr, short lock)
{
    return rc_number(
        lnk_eo_step_entity("PRL_lnk_eo_item", "EO_ITEM", "EO_RT_STP_ITEM", "ITEM", descr, lock, false, false));
}

VPDMAPI_EXPORT int PRL_lnk_eo_step_doc(ApiDescrHandle descr, short lock)
{
    return rc_number(
        lnk_eo_step_entity("PRL_lnk_eo_step_doc", "EO_DOC", "EO_RT_STP_DOC", "DOC", descr, lock, true, true));
}

VPDMAPI_EXPORT int PRL_lnk_eo_step_item(ApiDescrHandle descr, short lock)
{
    return rc_number(
        lnk_eo_step_entity("PRL_lnk_eo_step_item", "EO_ITEM", "EO_RT_STP_ITEM", "ITEM", descr, lock, false, true));
}

VPDMAPI_EXPORT int PRL_unl_eo_doc(ApiDescrHandle descr)
{
    return rc_number(unl_eo_entity("PRL_unl_eo_doc", "EO_DOC", "EO_RT_STP_DOC", "DOC", descr, true));
}

VPDMAPI_EXPORT int PRL_unl_eo_item(ApiDescrHandle descr)
{
    return rc_number(unl_eo_entity("PRL_unl_eo_item", "EO_ITEM", "EO_RT_STP_ITEM", "ITEM", descr, false));
}

VPDMAPI_EXPORT int PRL_unl_eo_step_doc(ApiDescrHandle descr)
{
    return rc_number(unl_eo_step("PRL_unl_eo_step_doc", "EO_RT_STP_DOC", "DOC_KEY", descr));
}

VPDMAPI_EXPORT int PRL_unl_eo_step_item(ApiDescrHandle descr)
{
    return rc_number(unl_eo_step("PRL_unl_eo_step_item", "EO_RT_STP_ITEM", "ITEM_KEY", descr));
}

VPDMAPI_EXPORT int PRL_lnk_eo_comment(ApiDescrHandle handle)
{
    const char *fn = "PRL_lnk_eo_comment";
    const MDscEl *d = apiwf::descr_call(fn, handle, {"EO_ID", "ROUTE_ID", "DSET_KEY", "REVISION"});
    if (d == nullptr)
        return rc_number(RC_FAILED);
    Texts values = columns_of("EO_EXT_CMNT", apiwf::values_of(d));
    MDscOwner now;
    Rc rc = DCOM_WRKF_Fill_DateTime(nullptr, "COMMENT_DATE", "COMMENT_TIME", now.out());
    if (rc != RC_OK)
        return rc_number(rc);
    for (const NamedText &t : apiwf::values_of(now.d))
        values.push_back(t);
    const char *user = GetCurrentUser();
    values.push_back({"USER_NAME", user != nullptr ? str_rtrimmed(user) : std::string()});
    // The comment time is kept as hours and minutes.
    for (NamedText &t : values)
        if (t.name == "COMMENT_TIME" && !t.value.empty() &&
            t.value.find_first_not_of("0123456789") == std::string::npos)
            t.value = std::to_string(std::stol(t.value) / 100);
    if (apiwf::check_values("EO_EXT_CMNT", values) != RC_OK)
        return rc_number(RC_FAILED);
    rc = S_add_link("EO_EXT_CMNT", values);
    if (rc != RC_OK)
        return rc_number(rc);
    const std::string eo = attr(d, "EO_ID");
    if (!apiwf::S_EoIsRunning(eo))
        return rc_number(RC_OK);
    MDscOwner id(text_descr({{"DSET_KEY", attr(d, "DSET_KEY")}, {"REVISION", attr(d, "REVISION")}}));
    Array *surplus = nullptr;
    short kind = 0;
    rc = DCOM_WRKF_CmntMoveToPreRel(id.d, eo.c_str(), &kind, &surplus);
    ArrayOwner list(surplus);
    if (rc == RC_OK)
        rc = DCOM_WRKF_FilesDelete(list.a);
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_unl_eo_comment(ApiDescrHandle handle)
{
    const char *fn = "PRL_unl_eo_comment";
    const MDscEl *d = apiwf::descr_call(fn, handle, {"EO_ID", "DSET_KEY", "REVISION"});
    if (d == nullptr)
        return rc_number(RC_FAILED);
    const Texts dset{{"DSET_KEY", attr(d, "DSET_KEY")}, {"REVISION", attr(d, "REVISION")}};
    Texts cmnt = dset;
    cmnt.push_back({"EO_ID", attr(d, "EO_ID")});
    if (apiwf::check_values("EO_EXT_CMNT", cmnt) != RC_OK)
        return rc_number(RC_FAILED);
    Rc rc = delete_rows("EO_EXT_CMNT", cmnt);
    if (rc == RC_OK)
        rc = delete_rows("DATASET", dset);
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_lnk_doc_dset(ApiDescrHandle handle)
{
    const char *fn = "PRL_lnk_doc_dset";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (handle == nullptr)
        return rc_number(api::bad_param(fn));
    Rc rc = insert_row("DOC_DATASET", apiwf::values_of(api::as_mdsc(handle)));
    if (rc == RC_OK && apiwf::S_DescrHasAttrs(api::as_mdsc(handle), {"DOC_KEY", "REVISION"}))
        rc = copy_datasets(fn, handle, 0, false);
    return rc_number(end_own(rc));
}

VPDMAPI_EXPORT int PRL_unl_doc_dset(ApiDescrHandle handle)
{
    const char *fn = "PRL_unl_doc_dset";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (handle == nullptr)
        return rc_number(api::bad_param(fn));
    Rc rc = RC_OK;
    if (apiwf::S_DescrHasAttrs(api::as_mdsc(handle), {"DOC_KEY", "REVISION"}) &&
        S_IsInAnyEO(api::as_mdsc(handle), "EO_DOC") && !S_GetHoldingEO(api::as_mdsc(handle), "DOC").empty())
        rc = copy_datasets("PRL_Copy_Datasets_To_Work", handle, 1, true);
    if (rc == RC_OK)
        rc = api::unlink_doc("DOC_DATASET", api::as_mdsc(handle), 0);
    return rc_number(end_own(rc));
}

VPDMAPI_EXPORT int PRL_Copy_Datasets_To_PreRel(ApiDescrHandle descr)
{
    return rc_number(copy_datasets("PRL_Copy_Datasets_To_PreRel", descr, 0, true));
}

VPDMAPI_EXPORT int PRL_Copy_Datasets_To_Work(ApiDescrHandle descr)
{
    return rc_number(copy_datasets("PRL_Copy_Datasets_To_Work", descr, 1, true));
}

VPDMAPI_EXPORT int LPDM_lnk_object_to_all_steps(const char *eo_in, const char *cls_in, const char **key,
                                                const char **revision)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const std::string eo = eo_in != nullptr ? str_rtrimmed(eo_in) : std::string();
    const std::string cls = cls_in != nullptr ? str_uppered(str_rtrimmed(cls_in)) : std::string();
    if (eo.empty() || cls.empty() || (cls != "DOC" && cls != "ITEM")) {
        mess_report("S-0208-COMM-INVPARAM", api::kAreaVpdm, 1, "attach_object_to_all_steps");
        return rc_number(RC_FAILED);
    }
    const bool one = key != nullptr && revision != nullptr && *key != nullptr && *revision != nullptr;
    if (one) {
        const std::string table = "EO_" + cls, column = cls + "_KEY";
        bool found = false;
        const Rc rc = wf::exists("SELECT EO_ID FROM " + table + " WHERE EO_ID=&1 AND " + column + "=&2 AND REVISION=&3",
                                 {{table.c_str(), "EO_ID", eo},
                                  {table.c_str(), column.c_str(), str_rtrimmed(*key)},
                                  {table.c_str(), "REVISION", str_rtrimmed(*revision)}},
                                 &found);
        if (rc != RC_OK)
            return rc_number(rc);
        if (!found) {
            mess_report("E-0419-WF-API-ATTACH_ALL", api::kAreaPirla);
            return rc_number(RC_NOT_FOUND);
        }
        const char *keys[] = {*key, nullptr};
        const char *revs[] = {*revision, nullptr};
        return rc_number(AttachAllObjectsToAllSteps(eo.c_str(), cls.c_str(), keys, revs));
    }
    return rc_number(AttachAllObjectsToAllSteps(eo.c_str(), cls.c_str(), nullptr, nullptr));
}
