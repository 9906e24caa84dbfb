// api/modify/api_objexp.cpp - the generic insert, update and delete exports and
// the per-class ones that fix their class and modes. A class C with a
// project link class C_PROJECT gets its link to the current project in the
// same transaction as the object.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_keptdescr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/keygen.h"
#include "db/objins.h"
#include "db/objins_run.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"

using api::bad_param;
using api::NamedText;

namespace api {

std::string project_link_class(const std::string &cls)
{
    // Kept, found or not, while the metadata entries it was read from stay.
    // The catalogue is asked first: a class that has no link class is the
    // usual case, not an error to report.
    static RsrcDerived<std::string> links(64);
    if (const std::string *found = links.find(cls))
        return *found;
    std::string link = cls + "_PROJECT";
    if (get_class(link.c_str(), nullptr) != RC_OK || class_plan(link)->attrs.empty())
        link.clear();
    return links.keep(cls, std::move(link));
}

Rc insert_and_link(const std::string &cls, const MDscEl *descr, const std::string &link, short mode, short check_udt,
                   MDscEl **copy_out)
{
    if (copy_out != nullptr)
        *copy_out = nullptr;
    if (!valid_mode(mode))
        return bad_param("PRL_InsertObj");
    // The current project is read once for the object's keys and its link.
    const char *current = GetCurrentProject();
    const std::string project = current != nullptr ? current : "";
    // The working copy is the caller's when asked for, else kept for the
    // next insert.
    MDscEl *copy = nullptr;
    KeptDescr kept;
    Rc rc = copy_out != nullptr ? insert_resolve(cls.c_str(), descr, 2, check_udt, &copy, &project)
                                : insert_resolve_kept(cls.c_str(), descr, 2, check_udt, &kept, &project);
    const MDscEl *written = copy_out != nullptr ? copy : kept.get();
    if (rc == RC_OK) {
        if (kept_main_keys(cls)->empty()) {
            rc = RC_NOT_FOUND;
        } else {
            // The written values that the link class has, the project and
            // the owner, typed for the link class.
            const std::shared_ptr<const ClassPlan> link_plan = class_plan(link);
            KeptDescr typed;
            rc = link_row_kept(link, link_plan, written, project, &typed);
            if (rc == RC_OK)
                rc = ETRN_InsertObj(link.c_str(), typed.get(), 0, 2, 0, 1, check_udt);
            // A link row refused or already there starts no other.
            if (rc != RC_OK)
                typed.discard();
            if (rc == RC_DUPLICATE)
                rc = RC_OK;
        }
    }
    if (copy_out != nullptr)
        *copy_out = copy;
    else
        MDscFree(copy, 1);
    return end_call(rc, mode == 4 ? 0 : mode);
}

Rc insert_checked(const char *cls_in, const MDscEl *descr, short mode, short check_udt)
{
    if (const Rc start = modify_start(cls_in != nullptr && descr != nullptr, mode, "PRL_InsertObj"); start != RC_OK)
        return start;
    const std::string cls = str_upper_trimmed(cls_in);
    if (cls == "EO")
        return insert_eo(descr, mode);
    if (cls == "ROUTE")
        return insert_route(descr, mode);
    if (known_class(cls, kAreaPirla) != RC_OK)
        return RC_FAILED;
    // The object and its link go in through ETRN_InsertObj alone: the call
    // is a run of inserts, and a host's inserts one call after another hand
    // on what each found free above its generated key.
    const StoreInsertRun run;
    const KeyGapCarry carry;
    const std::string link = project_link_class(cls);
    if (!link.empty())
        return insert_and_link(cls, descr, link, mode, check_udt, nullptr);
    return insert_obj(cls.c_str(), descr, mode, check_udt);
}

} // namespace api

VPDMAPI_EXPORT int PRL_InsertObjChkUDtp(const char *cls, ApiDescrHandle descr, short mode, short check_udt)
{
    return rc_number(api::insert_checked(cls, api::as_mdsc(descr), mode, check_udt != 0 ? 1 : 0));
}

VPDMAPI_EXPORT int PRL_InsertObj(const char *cls, ApiDescrHandle descr, short mode)
{
    return rc_number(api::insert_checked(cls, api::as_mdsc(descr), mode, 1));
}

VPDMAPI_EXPORT int PRL_UpdateObj(const char *cls, ApiDescrHandle descr, short mode)
{
    if (cls != nullptr && str_uppered(str_rtrimmed(cls)) == "EO")
        return rc_number(api::update_eo(api::as_mdsc(descr), mode));
    return rc_number(api::update_one(cls, api::as_mdsc(descr), 3, mode));
}

VPDMAPI_EXPORT int PRL_DeleteObj(const char *cls, ApiDescrHandle descr, short mode)
{
    return rc_number(api::delete_one(cls, api::as_mdsc(descr), 2, mode));
}

VPDMAPI_EXPORT int PRL_DeleteObjWithNoReferences(const char *cls, ApiDescrHandle descr)
{
    return rc_number(api::delete_one(cls, api::as_mdsc(descr), 0, 1));
}

VPDMAPI_EXPORT int PRL_DeleteObjWithNoReferences1(const char *cls, ApiDescrHandle descr, short mode)
{
    return rc_number(api::delete_one(cls, api::as_mdsc(descr), 0, mode));
}

VPDMAPI_EXPORT int PRL_DeleteObjByParameter(const char *cls, ApiDescrHandle descr, short ref_mode, short mode)
{
    return rc_number(api::delete_one(cls, api::as_mdsc(descr), ref_mode, mode));
}

VPDMAPI_EXPORT int PRL_DeleteObjBySetup(const char *cls, ApiDescrHandle descr, short mode)
{
    short ref_mode = 0;
    if (cls == nullptr || STUP_GetValue("DELETE_SIGN", &ref_mode, KDT_SHORT_TYPE, 2, cls) != RC_OK)
        ref_mode = 0;
    return rc_number(api::delete_one(cls, api::as_mdsc(descr), ref_mode, mode));
}

namespace {

Rc add_linked(const char *cls, ApiDescrHandle descr)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (descr == nullptr)
        return bad_param("PRL_InsertObj");
    const std::string link = std::string(cls) + "_PROJECT";
    return api::insert_and_link(cls, api::as_mdsc(descr), link, 1, 1, nullptr);
}

} // namespace

#define VPDM_INSERT_EXPORT(name, cls)                                                                                  \
    VPDMAPI_EXPORT int name(ApiDescrHandle descr)                                                                      \
    {                                                                                                                  \
        return rc_number(api::insert_checked(cls, api::as_mdsc(descr), 1, 1));                                         \
    }
#define VPDM_UPDATE_EXPORT(name, cls)                                                                                  \
    VPDMAPI_EXPORT int name(ApiDescrHandle descr)                                                                      \
    {                                                                                                                  \
        return rc_number(api::update_one(cls, api::as_mdsc(descr), 3, 1));                                             \
    }
#define VPDM_DELETE_EXPORT(name, cls, ref)                                                                             \
    VPDMAPI_EXPORT int name(ApiDescrHandle descr)                                                                      \
    {                                                                                                                  \
        return rc_number(api::delete_one(cls, api::as_mdsc(descr), ref, 1));                                           \
    }

VPDMAPI_EXPORT int PRL_add_item(ApiDescrHandle descr)
{
    return rc_number(add_linked("ITEM", descr));
}
VPDMAPI_EXPORT int PRL_add_doc(ApiDescrHandle descr)
{
    return rc_number(add_linked("DOC", descr));
}
VPDM_INSERT_EXPORT(PRL_add_dset, "DATASET")
VPDM_INSERT_EXPORT(PRL_add_area, "AREA")
VPDM_INSERT_EXPORT(PRL_lnk_dset_dset, "DSET_DSET")
VPDM_INSERT_EXPORT(PRL_lnk_doc_doc, "DOC_DOC")
VPDM_INSERT_EXPORT(PRL_lnk_doc_ps, "DOC_PS")
VPDM_INSERT_EXPORT(PRL_lnk_doc_item, "ITEM_DOC")
VPDM_INSERT_EXPORT(PRL_lnk_doc_keyword, "DOC_KEYWORD")
VPDM_INSERT_EXPORT(PRL_lnk_doc_location, "LOC_DOC")
VPDM_INSERT_EXPORT(PRL_lnk_doc_storage, "DOC_DATASET")
VPDM_INSERT_EXPORT(PRL_lnk_item_ps, "ITEM_PS_DEF")
VPDM_INSERT_EXPORT(PRL_lnk_item_keyword, "ITEM_KEYWORD")
VPDM_INSERT_EXPORT(PRL_lnk_item_location, "LOC_ITEM")
VPDM_INSERT_EXPORT(PRL_lnk_doc_project, "DOC_PROJECT")
VPDM_INSERT_EXPORT(PRL_lnk_item_project, "ITEM_PROJECT")
VPDM_UPDATE_EXPORT(PRL_upd_dset, "DATASET")
VPDM_UPDATE_EXPORT(PRL_upd_area, "AREA")
VPDM_UPDATE_EXPORT(PRL_upd_doc, "DOC")
VPDM_UPDATE_EXPORT(PRL_upd_item, "ITEM")
VPDM_UPDATE_EXPORT(PRL_upl_doc_dset, "DOC_DATASET")
VPDM_DELETE_EXPORT(PRL_del_dset, "DATASET", 0)
VPDM_DELETE_EXPORT(PRL_del_area, "AREA", 0)
VPDM_DELETE_EXPORT(PRL_del_item, "ITEM", 0)
VPDM_DELETE_EXPORT(PRL_unl_dset_dset, "DSET_DSET", 2)
VPDM_DELETE_EXPORT(PRL_unl_item_ps, "ITEM_PS_DEF", 2)
VPDM_DELETE_EXPORT(PRL_unl_item_keyword, "ITEM_KEYWORD", 2)
VPDM_DELETE_EXPORT(PRL_unl_item_location, "LOC_ITEM", 2)
