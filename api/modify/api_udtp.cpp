// api/modify/api_udtp.cpp - the values of user-defined types as results: all values
// of an attribute's type or of a named type, the values of given ids, the
// values a dependent type allows for a source value; and the update of a
// type's values from a result. The values are read through the type cache
// under the owner "-1".
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/modify/api_modf.h"
#include "api/api_query.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_sqlda.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "tools/erp_lookup.h"

using api::bad_param;

namespace {

constexpr const char *kOwner = "-1";

// The value layout (VALUE_ID, SHORT_DESCR) or the record layout (and
// TYPE_CODE, ORDER_NO, TYPE_NAME), types and lengths of the cached rows.
[[nodiscard]] Rc make_layout(bool record, MDscEl *&layout)
{
    const MDscEl *cached = UDTP_GetLayout();
    const char *names[] = {"VALUE_ID", "SHORT_DESCR", "TYPE_CODE", "ORDER_NO"};
    for (int i = 0; i < (record ? 4 : 2); ++i) {
        short at = -1;
        if (MDscFindValue(cached, names[i], &at) == nullptr && at < 0)
            return RC_FAILED;
        if (at < 0 || MDscAddEl(&layout, 1, names[i], cached[at].type, cached[at].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    if (record && MDscAddEl(&layout, 1, "TYPE_NAME", KDT_STR_TYPE, 33, 0, nullptr) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// Appends one cached value to the result.
[[nodiscard]] Rc append_value(Array *result, const MDscEl *value, const std::string &type_name)
{
    MDscOwner row;
    for (short i = 0; result->descr[i].name != nullptr; ++i) {
        const MDscEl &el = result->descr[i];
        const void *v =
            std::strcmp(el.name, "TYPE_NAME") == 0 ? type_name.c_str() : MDscFindValue(value, el.name, nullptr);
        if (MDscAddEl(&row.d, 1, el.name, el.type, el.length, 0, v) != RC_OK)
            return RC_FAILED;
    }
    return ArrayAddRow(result, row.d, 0) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc value_count(const std::string &type, short *count)
{
    *count = 0;
    // A type the cache cannot load counts as a type without values.
    if (UDTP_GetAccess(type.c_str(), kOwner, 0, nullptr, count) != RC_OK)
        *count = 0;
    return RC_OK;
}

// Every value of a type into a new result: 1 with at least one row, else the
// last failure (5 for a type without values).
[[nodiscard]] Rc all_values(const std::string &type, bool record, ArrayOwner &result)
{
    short count = 0;
    Rc rc = value_count(type, &count);
    if (rc != RC_OK)
        return rc;
    MDscEl *layout = nullptr;
    if (make_layout(record, layout) != RC_OK || ArrayCreateAdv(&result.a, layout, 1, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    rc = RC_NOT_FOUND;
    for (short n = 0; n < count; ++n) {
        MDscOwner value;
        rc = UDTP_GetMDscByNo(type.c_str(), kOwner, 0, n, &value.d);
        if (rc != RC_OK)
            continue;
        rc = append_value(result.a, value.d, type);
        if (rc != RC_OK)
            return rc;
    }
    return result.a->row_count > 0 ? RC_OK : rc;
}

// The class and attribute checks; *type gets the attribute's type.
[[nodiscard]] Rc attribute_type(const char *fn, const char *cls, const char *attr, std::string *type)
{
    if (cls == nullptr || attr == nullptr || std::strlen(cls) > 32 || std::strlen(attr) > 32)
        return bad_param(fn);
    if (FSQL_TableExists(cls) != RC_OK) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, cls);
        return RC_FAILED;
    }
    ClassAttr *a = nullptr;
    if (is_class_attribute(cls, attr) != RC_OK || get_attr_descriptor(cls, attr, &a, 0) != RC_OK || a == nullptr) {
        mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaQuery, 2, attr, cls);
        return RC_FAILED;
    }
    *type = str_rtrimmed(a->UDTP_REFERENCE);
    short count = 0;
    if (type->empty() || value_count(*type, &count) != RC_OK || count == 0) {
        mess_report("E-0229-COMM-UDTYPE_IS_ABSENT", api::kAreaQuery, 1, attr);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc attribute_values(const char *fn, const char *cls, const char *attr, ApiQueryHandle *handle, bool record)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (handle == nullptr)
        return bad_param(fn);
    *handle = nullptr;
    std::string type;
    if (attribute_type(fn, cls, attr, &type) != RC_OK)
        return RC_FAILED;
    ArrayOwner result;
    const Rc rc = all_values(type, record, result);
    if (rc != RC_OK)
        return rc;
    if (DAPI_QueryHandleRegistr(result.a, cls, 0) != RC_OK)
        return RC_FAILED;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetUDTPDescrAndValueId(const char *cls, const char *attr, ApiQueryHandle *handle)
{
    return rc_number(attribute_values("PRL_GetUDTPDescrAndValueId", cls, attr, handle, false));
}

VPDMAPI_EXPORT int PRL_GetUDTPRecords(const char *cls, const char *attr, ApiQueryHandle *handle)
{
    return rc_number(attribute_values("PRL_GetUDTPRecords", cls, attr, handle, true));
}

VPDMAPI_EXPORT int PRL_GetUDTPRecordsByTypeName(const char *type_name, ApiQueryHandle *handle)
{
    const char *fn = "PRL_GetUDTPRecordsByTypeName";
    if (api::need_session() != RC_OK)
        return 3;
    if (handle != nullptr)
        *handle = nullptr;
    if (type_name == nullptr || handle == nullptr || std::strlen(type_name) > 32)
        return rc_number(bad_param(fn));
    const std::string type = str_rtrimmed(type_name);
    ArrayOwner result;
    Rc rc = all_values(type, true, result);
    UDTP_FrameFree(kOwner);
    if ((rc != RC_OK && rc != RC_NOT_FOUND) || result.a == nullptr)
        return rc_number(rc == RC_NOT_FOUND ? RC_FAILED : rc);
    if (DAPI_QueryHandleRegistr(result.a, type.c_str(), 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}

VPDMAPI_EXPORT int PRL_UDTP_SelectiveArrayByValueIds(const char *type_name, const short *ids, int32_t count,
                                                     ApiQueryHandle *handle)
{
    const char *fn = "PRL_UDTP_SelectiveArrayByValueIds";
    if (api::need_session() != RC_OK)
        return 3;
    if (handle != nullptr)
        *handle = nullptr;
    if (type_name == nullptr || handle == nullptr || (ids == nullptr && count > 0) || count < 0 ||
        std::strlen(type_name) > 32)
        return rc_number(bad_param(fn));
    const std::string type = str_rtrimmed(type_name);
    short values = 0;
    Rc rc = value_count(type, &values);
    if (rc != RC_OK)
        return rc_number(rc);
    if (values == 0)
        return 1;
    ArrayOwner result;
    MDscEl *layout = nullptr;
    if (make_layout(false, layout) != RC_OK || ArrayCreateAdv(&result.a, layout, 1, 1, nullptr, 0, 0) != RC_OK)
        return 3;
    rc = RC_NOT_FOUND;
    for (int32_t i = 0; i < count; ++i) {
        MDscOwner value;
        short position = 0;
        rc = UDTP_GetMDscById(type.c_str(), kOwner, 0, ids[i], &value.d, &position);
        if (rc != RC_OK)
            continue;
        rc = append_value(result.a, value.d, type);
        if (rc != RC_OK)
            return rc_number(rc);
    }
    if (result.a->row_count == 0)
        return rc_number(rc);
    if (DAPI_QueryHandleRegistr(result.a, "ZZ_UDCDTYPE", 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}

namespace {

// The value descriptor of a dependent look-up: TYPE_NAME and VALUE_ID.
bool holds_value(const MDscEl *d)
{
    bool name = false, id = false;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i) {
        name = name || std::strcmp(d[i].name, "TYPE_NAME") == 0;
        id = id || std::strcmp(d[i].name, "VALUE_ID") == 0;
    }
    return name && id;
}

// A class whose table must exist. 1, or 3 after S-0222.
[[nodiscard]] Rc table_known(const char *cls)
{
    if (FSQL_TableExists(cls) == RC_OK)
        return RC_OK;
    mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, cls);
    return RC_FAILED;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetSpecUDTPDescrAndValueId(const char *second_cls, ApiDescrHandle value, const char *cls,
                                                  const char *attr, ApiQueryHandle *handle)
{
    const char *fn = "PRL_GetSpecUDTPDescrAndValueId";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    if (handle != nullptr)
        *handle = nullptr;
    const MDscEl *v = reinterpret_cast<const MDscEl *>(value);
    if (v == nullptr || handle == nullptr)
        return rc_number(bad_param(fn));
    if (!holds_value(v))
        return rc_number(mess_report("E-0301-COMM", api::kAreaPirla, 1, fn));
    if (second_cls == nullptr || cls == nullptr || attr == nullptr || std::strlen(second_cls) > 32)
        return rc_number(bad_param(fn));
    if (table_known(cls) != RC_OK || table_known(second_cls) != RC_OK || table_known("ZZ_UDTYPE_COMB") != RC_OK)
        return rc_number(RC_FAILED);
    std::string type;
    if (attribute_type(fn, cls, attr, &type) != RC_OK)
        return rc_number(RC_FAILED);
    char *code_text = nullptr;
    Rc rc = UDTP_GetTypeCodeByNameAndValueID(v, &code_text);
    const std::string code = code_text != nullptr ? str_rtrimmed(code_text) : "";
    delete[] code_text;
    if (rc != RC_OK)
        return rc_number(rc);
    char comb[21] = "", source[21] = "", target[21] = "";
    if (!UDTP_DependenceExists(type.c_str(), cls, comb, source, target))
        return rc_number(RC_FAILED);
    const char *const *targets = nullptr;
    short count = 0;
    rc = UDTP_CombGetTargets(comb, source, code.c_str(), target, &targets, &count);
    if (rc != RC_OK)
        return rc_number(rc);
    std::vector<short> ids;
    for (short i = 0; i < count; ++i) {
        MDscOwner found;
        if (UDTP_GetMDscByCode(type.c_str(), targets[i], &found.d) != RC_OK)
            continue;
        short at = -1;
        const void *id = MDscFindValue(found.d, "VALUE_ID", &at);
        if (id != nullptr && at >= 0 && found.d[at].type == KDT_SHORT_TYPE)
            ids.push_back(*static_cast<const int16_t *>(id));
    }
    return PRL_UDTP_SelectiveArrayByValueIds(type.c_str(), ids.data(), static_cast<int32_t>(ids.size()), handle);
}

VPDMAPI_EXPORT int PRL_UpdateUDtypeTable(const char *type_name, ApiQueryHandle rows, short mode)
{
    const char *fn = "PRL_UpdateUDtypeTable";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    Array *a = reinterpret_cast<Array *>(rows);
    if (type_name == nullptr || *type_name == '\0' || std::strlen(type_name) > 32 || mode < 0 || mode > 4 ||
        (a != nullptr && !api::registry_knows_result(a, nullptr)))
        return rc_number(bad_param(fn));
    const std::string type = str_rtrimmed(type_name);
    const int32_t bound_row = a != nullptr ? a->cur_index : -1;
    if (bound_row >= 0)
        ArrayMDscToBase(a);
    bool by_id = false;
    for (short i = 0; a != nullptr && a->descr != nullptr && a->descr[i].name != nullptr; ++i)
        by_id = by_id || std::strcmp(a->descr[i].name, "VALUE_ID") == 0;
    const Rc rc = by_id ? DCOM_UpdateInternalUDtypeTable(type.c_str(), a) : DCOM_UpdateUDtypeTable(type.c_str(), a);
    if (bound_row >= 0 && bound_row < a->row_count)
        array_bind_row(a, bound_row);
    return rc_number(api::end_call(rc, mode));
}
