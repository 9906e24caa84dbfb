// api/modify/api_update.cpp - one stored object changed or deleted through the
// object store: its key (the system identifiers, else the whole main
// identifier), the existence check, the guards of areas holding datasets and
// of changes with rules or an open engineering order, and the delete of every
// object whose attributes match.
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objupd.h"
#include "mbc/mbc_marks.h"
#include "product/revmech.h"

using api::bad_param;
using api::kAreaPirla;
using api::kAreaVpdm;
using api::NamedText;

namespace {

using Owned = api::OwnedDescr;

bool has_name(const std::vector<NamedText> &v, const std::string &name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return true;
    return false;
}

const NamedText *named(const std::vector<NamedText> &v, const std::string &name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return &t;
    return nullptr;
}

// The key texts of one object: ZZ_ID and DB_ZZ_ID when both are given, else
// the main identifier, which must be complete (S-0427).
Rc key_texts(const std::string &cls, const std::vector<NamedText> &v, std::vector<NamedText> *key, bool report = true)
{
    key->clear();
    if (has_name(v, "ZZ_ID") && has_name(v, "DB_ZZ_ID")) {
        key->push_back(*named(v, "ZZ_ID"));
        key->push_back(*named(v, "DB_ZZ_ID"));
        return RC_OK;
    }
    const std::vector<std::string> keys = api::main_keys(cls);
    for (const std::string &k : keys) {
        const NamedText *t = named(v, k);
        if (t == nullptr) {
            if (report)
                mess_report("S-0427-TRANS-NO_COMPLETE_OBJ_ID", kAreaVpdm);
            return RC_FAILED;
        }
        key->push_back(*t);
    }
    if (keys.empty()) {
        if (report)
            mess_report("S-0427-TRANS-NO_COMPLETE_OBJ_ID", kAreaVpdm);
        return RC_FAILED;
    }
    return RC_OK;
}

// The change's MBC_ID from its key (read by its identity when not given).
Rc change_id(const std::vector<NamedText> &key, MDscEl *typed_key, std::string *id)
{
    if (const NamedText *t = named(key, "MBC_ID")) {
        *id = str_rtrimmed(t->value.c_str());
        return RC_OK;
    }
    std::vector<std::vector<NamedText>> rows;
    const Rc rc = api::select_rows("MBC", typed_key, &rows, 1);
    if (rc != RC_OK)
        return rc;
    if (!rows.empty())
        if (const NamedText *t = named(rows.front(), "MBC_ID"))
            *id = str_rtrimmed(t->value.c_str());
    return RC_OK;
}

// A change with rules, or named by a mass-change step of an open engineering
// order, is not deleted.
Rc change_guard(const std::vector<NamedText> &key, MDscEl *typed_key)
{
    std::string id;
    Rc rc = change_id(key, typed_key, &id);
    if (rc != RC_OK)
        return rc;
    Owned where;
    if (MDscAddEl(&where.d, 1, "MBC_ID", KDT_STR_TYPE, static_cast<short>(std::max<std::size_t>(id.size(), 1)), 0,
                  id.c_str()) != RC_OK)
        return RC_FAILED;
    long rules = 0;
    if ((rc = api::count_rows("MBC_RULES", where.d, &rules)) != RC_OK)
        return rc;
    if (rules > 0) {
        mess_report("E-9192-RULES-ATTACHED", "");
        return RC_FAILED;
    }
    std::string eo;
    if ((rc = MBC_GetRelatedEo(id.c_str(), &eo, 1)) != RC_OK)
        return rc;
    if (!eo.empty()) {
        mess_report("E-9193-BP-ATTACHED", "", 1, str_rtrimmed(eo.c_str()).c_str());
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

namespace api {

Rc DAPI_Modf_GetIdMDsc(const char *cls, const MDscEl *descr, MDscEl **key)
{
    *key = nullptr;
    std::vector<NamedText> k;
    const Rc rc = key_texts(cls, texts_of(descr), &k);
    if (rc != RC_OK)
        return rc;
    return typed_descr(cls, k, key);
}

Rc DAPI_Modf_ValidateDBObjUniq(const char *cls_in, const MDscEl *key, short mode)
{
    if (const Rc start = modify_start(cls_in != nullptr && key != nullptr, mode, "DAPI_Modf_ValidateDBObjUniq"); start != RC_OK)
        return start;
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    long n = 0;
    Rc rc = count_rows(cls, key, &n);
    if (rc == RC_OK && n == 0)
        rc = RC_NOT_FOUND;
    return end_call(rc, mode == 4 ? 0 : mode);
}

Rc delete_one(const char *cls_in, const MDscEl *descr, short ref_mode, short mode)
{
    if (const Rc start = modify_start(cls_in != nullptr && descr != nullptr, mode, "DAPI_Modf_DelObj"); start != RC_OK)
        return start;
    if (ref_mode < 0 || ref_mode > 2)
        ref_mode = 0;
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    if (known_class(cls, kAreaPirla) != RC_OK)
        return RC_FAILED;
    std::vector<NamedText> k;
    Rc rc = key_texts(cls, texts_of(descr), &k);
    Owned key;
    if (rc == RC_OK)
        rc = typed_descr(cls, k, &key.d);
    if (rc != RC_OK)
        return rc;
    rc = DAPI_Modf_ValidateDBObjUniq(cls.c_str(), key.d, 2);
    if (rc == RC_OK && cls == "MBC")
        rc = change_guard(k, key.d);
    if (rc == RC_OK)
        rc = ETRN_DeleteObj(cls.c_str(), 0, key.d, ref_mode, 2, 0);
    return end_call(rc, mode == 4 ? 0 : mode);
}

Rc update_one(const char *cls_in, const MDscEl *descr, short propagate, short mode)
{
    if (const Rc start = modify_start(cls_in != nullptr && descr != nullptr, mode, "DAPI_Modf_UpdateObj"); start != RC_OK)
        return start;
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    if (known_class(cls, kAreaPirla) != RC_OK)
        return RC_FAILED;
    const std::vector<NamedText> given = texts_of(descr);
    if (check_lengths(cls, given) != RC_OK)
        return RC_FAILED;
    // Values: what the class has of the caller's attributes.
    std::vector<NamedText> values, key;
    for (const NamedText &t : given)
        if (class_attr(cls, t.name) != nullptr && !has_name(values, t.name))
            values.push_back(t);
    if (cls == "AREA") {
        // An area that holds datasets is not changed here. An area named by
        // its identity pair is looked up for its AREA_KEY first.
        std::vector<NamedText> area_key;
        if (key_texts(cls, values, &area_key, false) == RC_OK && has_name(area_key, "ZZ_ID")) {
            Owned by_id;
            std::vector<std::vector<NamedText>> found;
            if (typed_descr(cls, area_key, &by_id.d) != RC_OK || select_rows(cls, by_id.d, &found, 1) != RC_OK)
                return RC_FAILED;
            area_key.clear();
            if (!found.empty())
                if (const NamedText *k = named(found.front(), "AREA_KEY"); k != nullptr)
                    area_key.push_back(*k);
        }
        if (!area_key.empty()) {
            Owned where;
            long n = 0;
            if (typed_descr("DATASET", area_key, &where.d) == RC_OK && count_rows("DATASET", where.d, &n) == RC_OK &&
                n > 0) {
                mess_report("W-0021-AUTH-NOAUTH-AREA", kAreaPirla);
                return RC_FAILED;
            }
        }
    }
    std::vector<std::string> key_names = {"DB_ZZ_ID", "ZZ_ID"};
    for (const std::string &k : main_keys(cls))
        key_names.push_back(k);
    for (const std::string &k : key_names)
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i].name == k) {
                key.push_back(values[i]);
                values.erase(values.begin() + static_cast<long>(i));
                break;
            }
    std::vector<NamedText> check;
    if (key_texts(cls, key, &check) != RC_OK)
        return RC_FAILED;
    bool empty_value = false;
    for (const NamedText &t : values)
        if (t.value.empty()) {
            mess_report("E-0404-COMM-INV_ATTR_VALUE", "API", 2, t.name.c_str(), "");
            empty_value = true;
        }
    if (empty_value)
        return RC_FAILED;
    if (values.empty()) {
        mess_report("E-0413-API-EMPTY_UPDATE", "API");
        return RC_FAILED;
    }
    Owned k, v;
    Rc rc = typed_descr(cls, key, &k.d);
    if (rc == RC_OK)
        rc = typed_descr(cls, values, &v.d);
    if (rc == RC_OK)
        rc = ETRN_UpdateObj(cls.c_str(), 0, k.d, v.d, propagate, 2, 1);
    return end_call(rc, mode == 4 ? 0 : mode);
}

} // namespace api

VPDMAPI_EXPORT int PRL_DelObjByAttrib(const char *cls_in, ApiDescrHandle handle, short ref_switch, short mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    const MDscEl *descr = api::as_mdsc(handle);
    if (cls_in == nullptr || str_rtrimmed(cls_in).empty() || descr == nullptr || !api::valid_mode(mode))
        return rc_number(bad_param("PRL_DelObjByAttrib"));
    const std::string cls = str_uppered(str_rtrimmed(cls_in));
    if (api::known_class(cls, kAreaPirla) != RC_OK)
        return 3;
    const std::vector<NamedText> given = api::texts_of(descr);
    Owned cond;
    Rc rc = api::typed_descr(cls, given, &cond.d);
    if (rc != RC_OK)
        return rc_number(rc);
    long n = 0;
    if ((rc = api::count_rows(cls, cond.d, &n)) != RC_OK)
        return rc_number(api::end_call(rc, mode == 4 ? 0 : mode));
    if (n == 0)
        return rc_number(api::end_call(RC_OK, mode));
    // The only revision of an object goes with the object as a whole.
    short mech = 0;
    if (has_name(given, "REVISION") && DVRS_REV_IfRevMechClass(cls.c_str(), &mech) == RC_OK && mech != 0) {
        std::vector<NamedText> rest;
        for (const NamedText &t : given)
            if (t.name != "REVISION")
                rest.push_back(t);
        Owned others;
        long revisions = 0;
        if (!rest.empty() && api::typed_descr(cls, rest, &others.d) == RC_OK &&
            api::count_rows(cls, others.d, &revisions) == RC_OK && revisions == 1) {
            MDscFree(cond.d, 1);
            cond.d = others.d;
            others.d = nullptr;
        }
    }
    rc = ETRN_DeleteGroup(cls.c_str(), 0, cond.d, ref_switch != 0 ? 2 : 0, 2, 0, 1);
    return rc_number(api::end_call(rc, mode == 4 ? 0 : mode, true));
}
