// cadbridge/cad_partlist.cpp - the bill of material of an item revision one
// structure link (ITEM_PS_DEF, parent revision to child item) at a time:
// the links to a child, the number of links of a parent, the part
// information of a link as a part list shows it, and updates of a link's
// quantity, as-required mark, disposition and find number.
//
// The API library's message buffer is emptied before each query or write,
// and its messages are shown when one fails (the find-number update only
// returns its result).
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

int shown(int rc)
{
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

// A query of a class by equal values whose handle goes to the caller.
int query_out(const cad::Values &values, ApiQueryHandle *query, ApiDescrHandle *first)
{
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, "QUERY_CLASS", "ITEM_PS_DEF");
    for (const auto &[name, value] : values)
        if (rc == 1)
            rc = PRL_DescrAddAttr(&d, name, value.c_str());
    PRL_MsgClearIntBuffer();
    if (rc == 1)
        rc = PRL_get_objects(d, query, first);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

// An attribute of a row cut to the field's characters.
void text_field(ApiDescrHandle row, const char *name, char *field, std::size_t size)
{
    std::string text;
    text = cad::attr_text(row, name);
    cad::put_field(field, size, text);
}

// A value id of a row turned into the text of its value (into a field of
// 257 bytes); the conversion's result.
int value_field(ApiDescrHandle row, const char *class_name, const char *name, char *field)
{
    std::string value_id;
    value_id = cad::attr_text(row, name);
    char text[cad::kField] = "";
    const int rc = CAD_ConvertValueidToAttr(class_name, name, value_id.c_str(), text);
    cad::put_field(field, cad::kField + 1, text);
    return rc;
}

// The same where the caller has no use for the conversion's result: a value
// id that cannot be turned into its text leaves the field empty.
void value_text(ApiDescrHandle row, const char *class_name, const char *name, char *field)
{
    if (value_field(row, class_name, name, field) != 1)
        field[0] = '\0';
}

// A descriptor of those of the values that are given (absent ones are
// left out).
ApiDescrHandle given_values(std::initializer_list<std::pair<const char *, const char *>> values, int &rc)
{
    ApiDescrHandle d = nullptr;
    rc = 1;
    for (const auto &[name, value] : values)
        if (rc == 1 && value != nullptr)
            rc = PRL_DescrAddAttr(&d, name, value);
    return d;
}

// A link's values changed, the link named by the values given; the update
// refuses names that do not match exactly one link.
int update_link(std::initializer_list<std::pair<const char *, const char *>> link_names,
                std::initializer_list<std::pair<const char *, const char *>> new_values, short mode)
{
    int rc = 1;
    ApiDescrHandle names = given_values(link_names, rc);
    ApiDescrHandle values = nullptr;
    if (rc == 1)
        values = given_values(new_values, rc);
    if (rc == 1)
        rc = PRL_UpdateFindNo(names, values, mode);
    if (names != nullptr)
        PRL_DescrFree(&names);
    if (values != nullptr)
        PRL_DescrFree(&values);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetPartList(const char *parent_key, const char *parent_revision, const char *child_key,
                                        ApiQueryHandle *query, ApiDescrHandle *first)
{
    if (query == nullptr || first == nullptr)
        return 3;
    return shown(query_out({{"PARENT_ITEM", cad::cstr(parent_key)},
                            {"PARENT_REVISION", cad::cstr(parent_revision)},
                            {"CHILD_ITEM", cad::cstr(child_key)}},
                           query, first));
}

CADBRIDGE_EXPORT Status CAD_GetPartListCount(const char *parent_key, const char *parent_revision, int32_t *count)
{
    if (count == nullptr)
        return 3;
    ApiQueryHandle query = nullptr;
    ApiDescrHandle first = nullptr;
    int rc = query_out({{"PARENT_ITEM", cad::cstr(parent_key)}, {"PARENT_REVISION", cad::cstr(parent_revision)}},
                       &query, &first);
    if (rc == 1)
        rc = PRL_QueryGetCount(query, count);
    PRL_QueryClose(&query);
    return shown(rc);
}

CADBRIDGE_EXPORT Status CAD_GetPartInfo(const char *parent_key, const char *parent_revision, const char *child_key,
                                        ApiDescrHandle *row, CadPartInfo *info)
{
    if (row == nullptr || *row == nullptr || info == nullptr || child_key == nullptr)
        return 3;
    text_field(*row, "FIND_NO", info->find_no, sizeof info->find_no);
    text_field(*row, "QUANTITY", info->quantity, sizeof info->quantity);
    value_text(*row, "ITEM_PS_DEF", "AS_REQUIRED", info->as_required);
    text_field(*row, "DISPOSITION", info->disposition, sizeof info->disposition);
    char effective[cad::kField] = "";
    const bool has_effective = CAD_GetItemEffectiveRevision(child_key, effective) == 1;
    cad::put_field(info->effectivity, sizeof info->effectivity, has_effective ? "" : "No");
    cad::put_field(info->child_key, sizeof info->child_key, child_key);
    cad::Values values{{"ITEM_KEY", child_key}};
    if (has_effective)
        values.push_back({"REVISION", cad::rtrim(effective)});
    int rc = 1;
    {
        PRL_MsgClearIntBuffer();
        cad::ObjectQuery item;
        rc = item.run("ITEM", values);
        if (rc == 1) {
            text_field(item.first(), "ITEM_NAME", info->item_name, sizeof info->item_name);
            value_text(item.first(), "ITEM", "UNIT_OF_MEASURE", info->unit_of_measure);
            value_text(item.first(), "ITEM", "IN_HOUSE", info->in_house);
            rc = value_field(item.first(), "ITEM", "ITEM_TYPE", info->item_type);
        }
    }
    if (rc != 1)
        return shown(rc);
    PRL_MsgClearIntBuffer();
    rc = CAD_IsReferenceDesignation(parent_key, parent_revision, child_key);
    if (rc != 1 && rc != 5)
        return shown(rc);
    cad::put_field(info->ref_designations, sizeof info->ref_designations, rc == 1 ? "Exist" : "Not Exist");
    return 1;
}

// The link's identity includes its find number: named by parent, revision
// and child alone, the one link between them is updated (several: refused).
CADBRIDGE_EXPORT Status CAD_SetPartInfo(const char *parent_key, const char *parent_revision, const char *child_key,
                                        const char *quantity, const char *as_required, const char *disposition,
                                        short mode)
{
    PRL_MsgClearIntBuffer();
    return shown(update_link({{"PARENT_ITEM", cad::cstr(parent_key)},
                              {"PARENT_REVISION", cad::cstr(parent_revision)},
                              {"CHILD_ITEM", cad::cstr(child_key)}},
                             {{"QUANTITY", cad::cstr(quantity)},
                              {"AS_REQUIRED", cad::cstr(as_required)},
                              {"DISPOSITION", cad::cstr(disposition)}},
                             mode));
}

CADBRIDGE_EXPORT Status CAD_SetPartInfoFindNo(const char *parent_key, const char *parent_revision,
                                              const char *child_key, const char *find_no, const char *new_find_no,
                                              const char *quantity, const char *as_required, const char *disposition,
                                              short mode)
{
    return update_link({{"PARENT_ITEM", parent_key},
                        {"PARENT_REVISION", parent_revision},
                        {"CHILD_ITEM", child_key},
                        {"FIND_NO", find_no}},
                       {{"FIND_NO", new_find_no},
                        {"QUANTITY", quantity},
                        {"AS_REQUIRED", as_required},
                        {"DISPOSITION", disposition}},
                       mode);
}
