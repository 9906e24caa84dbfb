// cadbridge/cad_reflists.cpp - the reference lists that add-ins fill their
// forms from (users, areas, storages, projects, engineers, item defaults,
// units), conversions between value ids and their descriptions, and the
// bill-of-material history check.
//
// A list query belongs to the caller when the result is 1.
#include <initializer_list>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_reflists.h"

using cad::debug;

namespace {

constexpr const char *kDeletedValue = "**DELETED**";

// Runs a list query over a class: the attributes selected, at most one
// equality condition; commit sign and type resolution on.
Status list_query(const char *class_name, std::initializer_list<const char *> attributes, ApiQueryHandle *query,
                  const char *condition_attr = nullptr, const char *condition_value = nullptr)
{
    if (query == nullptr)
        return 0;
    std::vector<CadField> fields;
    for (const char *a : attributes)
        fields.push_back({a, nullptr});
    fields.push_back({nullptr, nullptr});
    const CadCondition conditions[] = {{"", condition_attr, "=", cad::cstr(condition_value)},
                                       {nullptr, nullptr, nullptr, nullptr}};
    CadControlRecord control{};
    control.commit_sign_flg = 1;
    control.resolve_UDtp = 1;
    char empty_name[1] = "", empty_title[1] = "";
    control.file_name_str = empty_name;
    control.query_title_str = empty_title;
    return CAD_ExecuteQueryByData(fields.data(), class_name, nullptr,
                                  condition_attr != nullptr ? conditions : conditions + 1, nullptr, &control, query);
}

// An attribute of a row, at most 259 characters, trailing blanks removed.
bool row_text(ApiDescrHandle row, const char *name, std::string &out)
{
    char buf[cad::kMaxPath + 1] = "";
    short needed = 0;
    if (PRL_DescrGetAttr(row, name, buf, sizeof buf, &needed) != 1)
        return false;
    out = cad::rtrim(buf);
    return true;
}

// The key of the first row of a list whose description is the given one:
// 1 found, 5 none, else the list's result.
Status key_by_description(Status (*list)(ApiQueryHandle *), const char *key_attr, const std::string &description,
                          std::string &key)
{
    ApiQueryHandle q = nullptr;
    Status rc = list(&q);
    int32_t rows = 0;
    if (rc == 1)
        rc = PRL_QueryGetCount(q, &rows);
    if (rc == 1) {
        rc = 5;
        for (int32_t i = 0; i < rows && rc == 5; ++i) {
            ApiDescrHandle row = PRL_GoNum(q, i);
            std::string text;
            if (row != nullptr && row_text(row, "DESCRIPTION", text) && text == description &&
                row_text(row, key_attr, key))
                rc = 1;
        }
    }
    PRL_QueryClose(&q);
    return rc;
}

// A value id's description (at most 255 characters, trailing blanks
// removed); the API library's result.
int resolve(const char *class_name, const char *attribute, const char *value_id, std::string &out)
{
    char buf[cad::kField] = "";
    short needed = 0;
    const int rc = PRL_ResolveUDtype(class_name, attribute, value_id, sizeof buf, &needed, buf);
    out = rc == 1 ? cad::rtrim(buf) : std::string();
    return rc;
}

} // namespace

namespace cad {

bool value_of_type(const char *class_name, const char *attribute, const char *value_id, std::string &out)
{
    return resolve(class_name, attribute, value_id, out) == 1 && out != kDeletedValue;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_GetUsers(ApiQueryHandle *query) { return list_query("users", {"USER_NAME"}, query); }

CADBRIDGE_EXPORT Status CAD_GetAreas(ApiQueryHandle *query, const char *value)
{
    return list_query("AREA", {"AREA_KEY", "IS_REL_AREA", "AREA_NAME"}, query, "IS_REL_AREA", value);
}

CADBRIDGE_EXPORT Status CAD_GetStorages(ApiQueryHandle *query)
{
    return list_query("STORTREE", {"STORAGE_ID"}, query);
}

CADBRIDGE_EXPORT Status CAD_GetProjects(ApiQueryHandle *query)
{
    return list_query("VESK_PROJECTS", {"PROJECT", "DESCRIPTION"}, query);
}

CADBRIDGE_EXPORT Status CAD_GetEngineers(ApiQueryHandle *query)
{
    return list_query("ZXENG801", {"ENGINEER", "DESCRIPTION"}, query);
}

CADBRIDGE_EXPORT Status CAD_GetUserDefinedDefaultData(ApiQueryHandle *query)
{
    return list_query("ZXGRP802",
                      {"ITEM_TYPE", "ITEM_GROUP", "PRODUCT_TYPE", "SELECTION_CODE", "SIGNAL_CODE", "BOM_UNIT",
                       "UNIT_SET", "UNIT_OF_MEASURE", "ORDER_POLICY"},
                      query);
}

CADBRIDGE_EXPORT Status CAD_GetUnitMeasure(ApiQueryHandle *query)
{
    return list_query("ZXUNS812", {"UNIT_SET", "UNIT_OF_MEASURE"}, query);
}

// Projects and engineers are found by their description (trailing blanks
// ignored, case kept): no row carrying it gives 5 with the output empty.
// Other attributes go through their user-defined type.
CADBRIDGE_EXPORT Status CAD_ConvertAttributeToValueid(const char *class_name, const char *attribute,
                                                      const char *description, char *value_id)
{
    if (class_name == nullptr || attribute == nullptr || description == nullptr || value_id == nullptr)
        return 3;
    *value_id = '\0';
    const std::string cls = class_name, attr = attribute;
    std::string key;
    Status rc = 0;
    if ((cls == "VESK_PROJECTS" && attr == "PROJECT") || (cls == "ZXENG801" && attr == "ENGINEER")) {
        rc = key_by_description(cls == "ZXENG801" ? CAD_GetEngineers : CAD_GetProjects, attribute,
                                cad::rtrim(description), key);
    } else {
        char buf[cad::kField] = "";
        short needed = 0;
        rc = PRL_GetUDtypeID(class_name, attribute, description, sizeof buf, &needed, buf);
        key = buf;
    }
    if (rc == 1 && !cad::copy_out(key, value_id, static_cast<int>(cad::kField)))
        rc = 3; // a value id that does not fit the caller's 256 bytes is refused
    debug("CAD_ConvertAttributeToValueid  Exit: Status(%d), valueid(%s)\n", rc, value_id);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_ConvertValueidToAttr(const char *class_name, const char *attribute, const char *value_id,
                                                 char *description)
{
    if (description == nullptr)
        return 3;
    *description = '\0';
    std::string text;
    const int rc = resolve(class_name, attribute, value_id, text);
    if (rc == 1)
        cad::put_field(description, cad::kField, text);
    debug("CAD_ConvertValueidToAttr  Exit: Status(%d), attr_str(%s)\n", rc, description);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_ConvertValueidToDocAppFormatType(const char *value_id, char *description)
{
    if (description == nullptr)
        return 0;
    *description = '\0';
    std::string text;
    if (!cad::value_of_type("DOC", "APP_FORMAT_TYPE", value_id, text))
        return 0;
    cad::put_field(description, cad::kField, text);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_ConvertValueidToDocType(const char *value_id, char *description)
{
    return CAD_ConvertValueidToDocAppFormatType(value_id, description);
}

CADBRIDGE_EXPORT Status CAD_IsInBomHistory(const char *item_key, const char *item_revision, const char *project)
{
    CadField fields[] = {{"TO_PROJECT", nullptr}, {nullptr, nullptr}};
    const CadCondition conditions[] = {{"", "item_key", "=", cad::cstr(item_key)},
                                       {"AND ", "revision", "=", cad::cstr(item_revision)},
                                       {"AND ", "to_project", "=", cad::cstr(project)},
                                       {nullptr, nullptr, nullptr, nullptr}};
    ApiQueryHandle q = nullptr;
    // The query takes "*" and "?" as wildcards: a pattern names no item
    // revision or project, so another one's transfer never answers for it.
    const bool exact =
        cad::exact_key(cad::cstr(item_key), cad::cstr(item_revision)) && cad::exact_value(cad::cstr(project));
    const Status rc =
        exact ? CAD_ExecuteQueryByData(fields, "BOM_HISTORY", nullptr, conditions, nullptr, nullptr, &q) : 5;
    PRL_QueryClose(&q);
    debug("CAD_IsInBomHistory  Exit: %s\n", rc == 1 ? "TRUE" : "FALSE");
    return rc == 1 ? 1 : 0;
}
