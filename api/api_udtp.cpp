// api/api_udtp.cpp - the values of user-defined types as results: all values
// of an attribute's type or of a named type, and the values of given ids.
// The values are read through the type cache under the owner "-1".
#include <cstring>
#include <string>

#include "api/api_common.h"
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

using api::bad_param;

namespace {

constexpr const char *kOwner = "-1";

// The value layout (VALUE_ID, SHORT_DESCR) or the record layout (and
// TYPE_CODE, ORDER_NO, TYPE_NAME), types and lengths of the cached rows.
[[nodiscard]] short make_layout(bool record, MDscEl *&layout)
{
    const MDscEl *cached = UDTP_GetLayout();
    const char *names[] = {"VALUE_ID", "SHORT_DESCR", "TYPE_CODE", "ORDER_NO"};
    // The value layout is the first two names of the record layout, so the order of the names is
    // also the column order of the results.
    for (int i = 0; i < (record ? 4 : 2); ++i) {
        short at = -1;
        // The position decides whether a column exists, not the returned value pointer, which may
        // be null for a column that is there. Starting at -1 makes a missing name visible, and at
        // then indexes the cached type and length.
        if (MDscFindValue(cached, names[i], &at) == nullptr && at < 0)
            return RC_FAILED;
        if (at < 0 || MDscAddEl(&layout, 1, names[i], cached[at].type, cached[at].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    // 33 bytes take the 32 characters that the entry points accept for a type name, plus the
    // terminating zero.
    if (record && MDscAddEl(&layout, 1, "TYPE_NAME", KDT_STR_TYPE, 33, 0, nullptr) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// Appends one cached value to the result.
[[nodiscard]] short append_value(Array *result, const MDscEl *value, const std::string &type_name)
{
    MDscOwner row;
    // The row is built from the result's own descriptor, so its elements match the array in name,
    // order, type and length for either layout.
    for (short i = 0; result->descr[i].name != nullptr; ++i) {
        const MDscEl &el = result->descr[i];
        // TYPE_NAME is no column taken from the cached layout, so its value comes from the
        // argument; the other values are looked up by name in the cached value.
        const void *v =
            std::strcmp(el.name, "TYPE_NAME") == 0 ? type_name.c_str() : MDscFindValue(value, el.name, nullptr);
        if (MDscAddEl(&row.d, 1, el.name, el.type, el.length, 0, v) != RC_OK)
            return RC_FAILED;
    }
    return ArrayAddRow(result, row.d, 0) == 1 ? RC_OK : RC_FAILED;
}

[[nodiscard]] short value_count(const std::string &type, short *count)
{
    *count = 0;
    // A type the cache cannot load counts as a type without values.
    if (UDTP_GetAccess(type.c_str(), kOwner, 0, nullptr, count) != RC_OK)
        *count = 0;
    // The code is RC_OK on every path; what tells callers about an absent or empty type is a count
    // of 0.
    return RC_OK;
}

// Every value of a type into a new result: 1 with at least one row, else the
// last failure (5 for a type without values).
[[nodiscard]] short all_values(const std::string &type, bool record, ArrayOwner &result)
{
    short count = 0;
    short rc = value_count(type, &count);
    if (rc != RC_OK)
        return rc;
    MDscEl *layout = nullptr;
    // The array is created even when count is 0, so a caller can get RC_NOT_FOUND together with a
    // valid array of no rows. PRL_GetUDTPRecordsByTypeName relies on this.
    if (make_layout(record, layout) != RC_OK || ArrayCreateAdv(&result.a, layout, 1, 1, nullptr, 0, 0) != 1)
        return RC_FAILED;
    rc = RC_NOT_FOUND;
    for (short n = 0; n < count; ++n) {
        MDscOwner value;
        rc = UDTP_GetMDscByNo(type.c_str(), kOwner, 0, n, &value.d);
        // A value that cannot be read is skipped, and its code matters only if no row is gathered
        // at all. With three values of which the second fails, the result has two rows and the
        // function gives 1. A failed append, in contrast, ends the loop at once.
        if (rc != RC_OK)
            continue;
        rc = append_value(result.a, value.d, type);
        if (rc != RC_OK)
            return rc;
    }
    return result.a->row_count > 0 ? 1 : rc;
}

// The class and attribute checks; *type gets the attribute's type.
[[nodiscard]] short attribute_type(const char *fn, const char *cls, const char *attr, std::string *type)
{
    if (cls == nullptr || attr == nullptr || std::strlen(cls) > 32 || std::strlen(attr) > 32)
        return static_cast<short>(bad_param(fn));
    if (FSQL_TableExists(cls) != 1) {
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
    // An attribute without a type reference and one whose type has no values get the same message.
    // Past this check the type is known to have at least one value.
    if (type->empty() || value_count(*type, &count) != RC_OK || count == 0) {
        mess_report("E-0229-COMM-UDTYPE_IS_ABSENT", api::kAreaQuery, 1, attr);
        return RC_FAILED;
    }
    return RC_OK;
}

int attribute_values(const char *fn, const char *cls, const char *attr, ApiQueryHandle *handle, bool record)
{
    // The session check comes before the handle is touched: without a session the caller's handle
    // keeps its old value, while later failures leave it null.
    if (api::need_session() != 1)
        return 3;
    if (handle == nullptr)
        return bad_param(fn);
    *handle = nullptr;
    std::string type;
    if (attribute_type(fn, cls, attr, &type) != RC_OK)
        return 3;
    ArrayOwner result;
    const short rc = all_values(type, record, result);
    if (rc != RC_OK)
        return rc;
    // Registration comes before release(), so that the ArrayOwner still frees the array if
    // registering fails; after release() the handle is the way to it. Flags of 0 leave
    // kQueryResolveTypes unset, so value ids are not shown as texts.
    if (DAPI_QueryHandleRegistr(result.a, cls, 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetUDTPDescrAndValueId(const char *cls, const char *attr, ApiQueryHandle *handle)
{
    return attribute_values("PRL_GetUDTPDescrAndValueId", cls, attr, handle, false);
}

VPDMAPI_EXPORT int PRL_GetUDTPRecords(const char *cls, const char *attr, ApiQueryHandle *handle)
{
    return attribute_values("PRL_GetUDTPRecords", cls, attr, handle, true);
}

VPDMAPI_EXPORT int PRL_GetUDTPRecordsByTypeName(const char *type_name, ApiQueryHandle *handle)
{
    const char *fn = "PRL_GetUDTPRecordsByTypeName";
    if (api::need_session() != 1)
        return 3;
    // Cleared before the other parameters are checked, so a bad type name also leaves the caller
    // with a null handle.
    if (handle != nullptr)
        *handle = nullptr;
    if (type_name == nullptr || handle == nullptr || std::strlen(type_name) > 32)
        return bad_param(fn);
    const std::string type = str_rtrimmed(type_name);
    ArrayOwner result;
    short rc = all_values(type, true, result);
    // This stands before the test of rc so that it runs after a failure too. Nothing below reads a
    // cached value; only the result array is used from here on.
    UDTP_FrameFree(kOwner);
    // RC_NOT_FOUND with an array is let through: a type without values gives 1 and a registered
    // result of no rows, unlike the attribute routines, which refuse such a type.
    if ((rc != RC_OK && rc != RC_NOT_FOUND) || result.a == nullptr)
        return rc == RC_NOT_FOUND ? 3 : rc;
    if (DAPI_QueryHandleRegistr(result.a, type.c_str(), 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}

VPDMAPI_EXPORT int PRL_UDTP_SelectiveArrayByValueIds(const char *type_name, const short *ids, int32_t count,
                                                     ApiQueryHandle *handle)
{
    const char *fn = "PRL_UDTP_SelectiveArrayByValueIds";
    if (api::need_session() != 1)
        return 3;
    if (handle != nullptr)
        *handle = nullptr;
    // A null ids is accepted when count is 0; the loop below then never reads it.
    if (type_name == nullptr || handle == nullptr || (ids == nullptr && count > 0) || count < 0 ||
        std::strlen(type_name) > 32)
        return bad_param(fn);
    const std::string type = str_rtrimmed(type_name);
    short values = 0;
    short rc = value_count(type, &values);
    if (rc != RC_OK)
        return rc;
    // Here 1 comes back with a null handle, so callers must test the handle as well as the return
    // code.
    if (values == 0)
        return 1;
    ArrayOwner result;
    MDscEl *layout = nullptr;
    if (make_layout(false, layout) != RC_OK || ArrayCreateAdv(&result.a, layout, 1, 1, nullptr, 0, 0) != 1)
        return 3;
    rc = RC_NOT_FOUND;
    for (int32_t i = 0; i < count; ++i) {
        MDscOwner value;
        short position = 0;
        // Rows follow the order of ids, and an id given twice yields two rows. Ids that cannot be
        // read are skipped: if 1 exists and 99 does not, the ids 1 and 99 give one row and the
        // return code 1.
        rc = UDTP_GetMDscById(type.c_str(), kOwner, 0, ids[i], &value.d, &position);
        if (rc != RC_OK)
            continue;
        rc = append_value(result.a, value.d, type);
        if (rc != RC_OK)
            return rc;
    }
    // Without a row the code of the last lookup is returned, or RC_NOT_FOUND when count is 0, and
    // the handle stays null.
    if (result.a->row_count == 0)
        return rc;
    if (DAPI_QueryHandleRegistr(result.a, "ZZ_UDCDTYPE", 0) != RC_OK)
        return 3;
    *handle = reinterpret_cast<ApiQueryHandle>(result.release());
    return 1;
}
