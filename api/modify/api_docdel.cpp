// api/modify/api_docdel.cpp - deleting documents: one revision, a document with
// all its revisions, and a link row to a document where a caller who names
// only the document means its revision active today.
#include <cstdlib>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/objdel.h"
#include "product/revactive.h"

using api::bad_param;
using api::kAreaPirla;
using api::NamedText;

namespace {

using Owned = api::OwnedDescr;

const NamedText *named(const std::vector<NamedText> &v, const char *name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return &t;
    return nullptr;
}

Rc delete_revision(const MDscEl *descr, short ref_mode, short mode, const char *name)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (descr == nullptr || !api::valid_mode(mode))
        return bad_param(name);
    if (ref_mode < 0 || ref_mode > 2)
        ref_mode = 0;
    const std::vector<NamedText> given = api::texts_of(descr);
    const NamedText *key = named(given, "DOC_KEY");
    const NamedText *rev = named(given, "REVISION");
    if (key != nullptr && rev != nullptr) {
        // Revisions that follow this one: more than one is worth a word.
        std::vector<NamedText> next = {*key, {"PREV_REVISION", rev->value}};
        Owned where;
        long n = 0;
        if (api::typed_descr("DOC", next, &where.d) == RC_OK && api::count_rows("DOC", where.d, &n) == RC_OK && n > 1)
            mess_report("E-0402-API-MORE-THEN-ONE-PREV-REV", kAreaPirla, 1, str_rtrimmed(rev->value.c_str()).c_str());
    }
    return api::delete_one("DOC", descr, ref_mode, mode);
}

} // namespace

namespace api {

Rc del_doc_revision(const MDscEl *descr, short ref_mode, short mode)
{
    return delete_revision(descr, ref_mode, mode, "DAPI_Modf_DelDocRevision");
}

Rc del_doc_all(const MDscEl *descr, short ref_mode, short mode)
{
    if (const Rc start = modify_start(descr != nullptr, mode, "DAPI_Modf_DelDocAllRevisions"); start != RC_OK)
        return start;
    const std::vector<NamedText> given = texts_of(descr);
    if (named(given, "DOC_KEY") == nullptr || named(given, "REVISION") != nullptr)
        return delete_revision(descr, ref_mode, mode, "DAPI_Modf_DelDocAllRevisions");
    if (ref_mode < 0 || ref_mode > 2)
        ref_mode = 0;
    Owned cond;
    Rc rc = typed_descr("DOC", given, &cond.d);
    if (rc != RC_OK)
        return rc;
    long n = 0;
    if ((rc = count_rows("DOC", cond.d, &n)) != RC_OK)
        return end_call(rc, mode == 4 ? 0 : mode);
    if (n == 0)
        return end_call(RC_OK, mode);
    rc = ETRN_DeleteGroup("DOC", 0, cond.d, ref_mode, 2, 0, 1);
    return end_call(rc, mode == 4 ? 0 : mode);
}

Rc unlink_doc(const char *link_in, const MDscEl *descr, short mode)
{
    if (const Rc start = modify_start(link_in != nullptr && descr != nullptr, mode, "DAPI_Modf_UnlinkDoc"); start != RC_OK)
        return start;
    const std::string link = str_uppered(str_rtrimmed(link_in));
    if (known_class(link, kAreaPirla) != RC_OK)
        return RC_FAILED;
    std::vector<NamedText> copy = texts_of(descr);
    const std::vector<std::string> keys = main_keys(link);
    const auto in_key = [&](const char *n) {
        for (const std::string &k : keys)
            if (k == n)
                return true;
        return false;
    };
    // The revision active today of a document named without one.
    const auto fill = [&](const char *rev_attr, const char *key_attr) {
        if (named(copy, rev_attr) != nullptr)
            return;
        const NamedText *key = named(copy, key_attr);
        if (key == nullptr)
            return;
        char *active = DVRS_REV_GetActiveRev("DOC", key->value.c_str(), DATE_Current(), 255);
        copy.push_back({rev_attr, active != nullptr ? std::string(active) : std::string()});
        std::free(active);
    };
    if (in_key("REVISION")) {
        fill("REVISION", "DOC_KEY");
        if (in_key("REVISION1"))
            fill("REVISION1", "DOC_KEY1");
    } else if (in_key("DOC_REVISION")) {
        fill("DOC_REVISION", "DOC_KEY");
    }
    Owned d;
    Rc rc = typed_descr(link, copy, &d.d);
    if (rc != RC_OK)
        return rc;
    return delete_one(link.c_str(), d.d, 2, mode);
}

} // namespace api

VPDMAPI_EXPORT int PRL_del_revision(ApiDescrHandle descr)
{
    return rc_number(api::del_doc_revision(api::as_mdsc(descr), 2, 1));
}

VPDMAPI_EXPORT int PRL_del_doc(ApiDescrHandle descr)
{
    return rc_number(api::del_doc_all(api::as_mdsc(descr), 2, 1));
}

#define VPDM_UNLINK_DOC_EXPORT(name, cls)                                                                              \
    VPDMAPI_EXPORT int name(ApiDescrHandle descr)                                                                      \
    {                                                                                                                  \
        return rc_number(api::unlink_doc(cls, api::as_mdsc(descr), 1));                                                \
    }

VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_doc, "DOC_DOC")
VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_ps, "DOC_PS")
VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_item, "ITEM_DOC")
VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_keyword, "DOC_KEYWORD")
VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_location, "LOC_DOC")
VPDM_UNLINK_DOC_EXPORT(PRL_unl_doc_storage, "DOC_DATASET")
