// cadbridge/cad_addobj.cpp - creating objects from attribute name and value
// pairs checked against the class catalogue (mandatory attributes given
// empty take the catalogue default), the flat variant that collects the
// pairs one call at a time, and the fixed-signature creators.
//
// Only documents, datasets and items are created; any other class is
// refused with 3 before anything is read or written.
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace {

using cad::debug;

// A descriptor and a catalogue query released on every path.
struct Work : NonCopyable {
    ApiDescrHandle d = nullptr;
    ApiQueryHandle attrs = nullptr;
    Work() { PRL_DescrInit(&d); }
    ~Work()
    {
        PRL_QueryClose(&attrs);
        if (d != nullptr)
            PRL_DescrFree(&d);
    }
};

bool creatable(std::string_view class_name)
{
    return class_name == "DOC" || class_name == "DATASET" || class_name == "ITEM";
}

const CadAttrPair *pair_named(const CadAttrPair *pairs, short count, const std::string &name)
{
    for (short p = 0; pairs != nullptr && p < count; ++p)
        if (pairs[p].name != nullptr && pairs[p].value != nullptr && name == pairs[p].name)
            return &pairs[p];
    return nullptr;
}

// The pairs collected by the flat variant; value copies have room for any
// attribute's value so that a mandatory default fits.
struct Sequence {
    bool open = false;
    short count = 0;
    std::vector<std::string> names;
    std::vector<std::vector<char>> values;
};

Sequence &sequence()
{
    static Sequence s;
    return s;
}

constexpr std::size_t kValueRoom = 4001; // the longest attribute value plus one

// Adds every non-empty value under its attribute name, in order.
int add_values(ApiDescrHandle &d, std::initializer_list<std::pair<const char *, const char *>> values)
{
    for (const auto &[name, value] : values) {
        if (value == nullptr || *value == '\0')
            continue;
        const int rc = PRL_DescrAddAttr(&d, name, value);
        if (rc != 1)
            return rc;
    }
    return 1;
}

// The site's fields INTEGER1 to INTEGER5 and STRING1 to STRING5 that hold a
// value.
int add_user_fields(ApiDescrHandle &d, const std::array<const char *, 5> &integers,
                    const std::array<const char *, 5> &strings)
{
    static constexpr const char *kIntegers[] = {"INTEGER1", "INTEGER2", "INTEGER3", "INTEGER4", "INTEGER5"};
    static constexpr const char *kStrings[] = {"STRING1", "STRING2", "STRING3", "STRING4", "STRING5"};
    int rc = 1;
    for (std::size_t i = 0; i < integers.size() && rc == 1; ++i)
        rc = add_values(d, {{kIntegers[i], integers[i]}});
    for (std::size_t i = 0; i < strings.size() && rc == 1; ++i)
        rc = add_values(d, {{kStrings[i], strings[i]}});
    return rc;
}

int create_fixed(int (*create)(ApiDescrHandle), const char *failure, ApiDescrHandle &d, int rc)
{
    if (rc == 1)
        rc = create(d);
    PRL_DescrFree(&d);
    if (rc != 1)
        debug("%s", failure);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_AddNewObj(const char *class_name, CadAttrPair *pairs, short count, short mode)
{
    if (class_name == nullptr || *class_name == '\0') {
        debug("CAD_AddNewObj Error: Table Name was not suplied ! \n");
        cad::warn("Error ! Table name was not suplied.\n");
        return 3;
    }
    if (!creatable(class_name)) {
        debug("CAD_AddNewObj Error: objects of class %s cannot be created\n", class_name);
        cad::warn(std::string("Error ! Objects of class (") + class_name + ") cannot be created.\n");
        return 3;
    }
    if (pairs == nullptr && count > 0)
        return 3;
    Work w;
    int32_t rows = 0;
    if (PRL_GetClassAttributes(class_name, &w.attrs) != 1 || PRL_QueryGetCount(w.attrs, &rows) != 1)
        return 3;
    short used = 0;
    for (int32_t i = 0; i < rows && used < count; ++i) {
        ApiDescrHandle row = PRL_GoNum(w.attrs, i);
        std::string name, mandatory, length;
        if (row == nullptr || cad::read_attr(row, "ATTR_NAME", name) != 1 ||
            cad::read_attr(row, "MANDATORY", mandatory) != 1 || cad::read_attr(row, "VALUE_LEN", length) != 1)
            return 3;
        const CadAttrPair *pair = pair_named(pairs, count, name);
        if (pair == nullptr)
            continue;
        if (std::atoi(mandatory.c_str()) != 0 && *pair->value == '\0') {
            std::string value;
            int rc = 1;
            if (!cad::catalogue_default(row, value, rc)) {
                if (rc != 1)
                    return 3;
                cad::warn("Error ! The attribute (" + name + ") is mandatory and was not givven a value.\n");
                return 3;
            }
            // The caller's buffer holds the attribute's length plus one.
            value.resize(std::min<std::size_t>(value.size(), std::max(0, std::atoi(length.c_str()))));
            std::memcpy(pair->value, value.c_str(), value.size() + 1);
        }
        ++used;
        const int rc = PRL_DescrAddAttr(&w.d, name.c_str(), name == "STORAGE_ID" ? "" : pair->value);
        if (rc != 1)
            return rc;
    }
    return cad::insert_shown(class_name, w.d, mode);
}

// A call outside a sequence (an index other than 1 with none open, an index
// outside 1 to count, another count than the sequence's) is refused with 0.
CADBRIDGE_EXPORT Status CAD_AddNewObjVB(const char *class_name, short index, short count, const char *name,
                                        const char *value, short mode)
{
    Sequence &s = sequence();
    if (index == 1) {
        s = Sequence{};
        if (count < 1)
            return 0;
        s.open = true;
        s.count = count;
        s.names.resize(static_cast<std::size_t>(count));
        s.values.resize(static_cast<std::size_t>(count));
    }
    if (!s.open || index < 1 || index > s.count || count != s.count || name == nullptr || value == nullptr) {
        debug("CAD_AddNewObjVB Error: pair %d of %d outside a sequence\n", index, count);
        return 0;
    }
    const std::size_t at = static_cast<std::size_t>(index - 1);
    s.names[at] = name;
    const std::string_view v = value;
    s.values[at].assign(std::max(v.size() + 1, kValueRoom), '\0');
    std::copy(v.begin(), v.end(), s.values[at].begin());
    if (index != s.count)
        return 1;
    Sequence done = std::move(s);
    s = Sequence{};
    std::vector<CadAttrPair> pairs;
    for (std::size_t i = 0; i < done.names.size(); ++i)
        pairs.push_back({done.names[i].data(), done.values[i].data()});
    return CAD_AddNewObj(class_name, pairs.data(), done.count, mode);
}

CADBRIDGE_EXPORT Status CAD_AddDoc(char *doc_key, char *revision, const char *date_approval, const char *create_date,
                                   const char *prev_revision, const char *status, const char *doc_name,
                                   const char *author, const char *doc_type, const char *date_eff_from,
                                   const char *date_eff_thru, const char *update_date, const char *classification,
                                   const char *app_format_type, const char *integer1, const char *integer2,
                                   const char *integer3, const char *integer4, const char *integer5,
                                   const char *string1, const char *string2, const char *string3,
                                   const char *string4, const char *string5)
{
    if (doc_key != nullptr)
        to_upper(doc_key);
    if (revision != nullptr)
        to_upper(revision);
    ApiDescrHandle d = nullptr;
    PRL_DescrInit(&d);
    int rc = add_values(d, {{"DOC_KEY", doc_key},
                                  {"REVISION", revision},
                                  {"DATE_APPROVAL", date_approval},
                                  {"CREATE_DATE", create_date},
                                  {"PREV_REVISION", prev_revision},
                                  {"STATUS", status},
                                  {"DOC_NAME", doc_name},
                                  {"AUTHOR", author},
                                  {"DOC_TYPE", doc_type},
                                  {"DATE_EFF_FROM", date_eff_from},
                                  {"DATE_EFF_THRU", date_eff_thru},
                                  {"UPDATE_DATE", update_date},
                                  {"CLASSIFICATION", classification},
                                  {"APP_FORMAT_TYPE", app_format_type}});
    if (rc == 1)
        rc = add_user_fields(d, {integer1, integer2, integer3, integer4, integer5},
                             {string1, string2, string3, string4, string5});
    return create_fixed(PRL_add_doc, "CAD_AddDoc Error: Unable to add doc\n", d, rc);
}

CADBRIDGE_EXPORT Status CAD_AddDSet(const char *dset_key, const char *revision, const char *dset_name,
                                    const char *area_key, const char *format, const char *title_type,
                                    const char *project_id, const char *description, const char *storage_id,
                                    const char *orig_area_key, const char *classification, const char *page_size,
                                    const char *page_no, const char *scale, const char *integer1,
                                    const char *integer2, const char *integer3, const char *integer4,
                                    const char *integer5, const char *string1, const char *string2,
                                    const char *string3, const char *string4, const char *string5)
{
    ApiDescrHandle d = nullptr;
    PRL_DescrInit(&d);
    int rc = add_values(d, {{"DSET_KEY", dset_key},
                            {"REVISION", revision},
                            {"DSET_NAME", dset_name},
                            {"AREA_KEY", area_key},
                            {"FORMAT", format},
                            {"TITLE_TYPE", title_type},
                            {"PROJECT_ID", project_id},
                            {"DESCRIPTION", description}});
    if (rc == 1) // always sent, also when empty
        rc = PRL_DescrAddAttr(&d, "STORAGE_ID", storage_id != nullptr ? storage_id : "");
    if (rc == 1)
        rc = add_values(d, {{"ORIG_AREA_KEY", orig_area_key},
                            {"CLASSIFICATION", classification},
                            {"PAGE_SIZE", page_size},
                            {"PAGE_NO", page_no},
                            {"SCALE", scale}});
    if (rc == 1)
        rc = add_user_fields(d, {integer1, integer2, integer3, integer4, integer5},
                             {string1, string2, string3, string4, string5});
    PRL_MsgClearIntBuffer();
    return create_fixed(PRL_add_dset, "CAD_AddDSet Error: Unable to add data set\n", d, rc);
}

CADBRIDGE_EXPORT Status CAD_AddItem(
    const char *item_key, const char *revision, const char *date_approval, const char *create_date,
    const char *prev_revision, const char *status, const char *item_name, const char *author, const char *standard,
    const char *serialized, const char *end_item_flg, const char *date_eff_from, const char *date_eff_thru,
    const char *cost, const char *currency, const char *generic, const char *in_house, const char *item_type,
    const char *item_group, const char *product_type, const char *selection_code, const char *signal_code,
    const char *bom_unit, const char *weight, const char *unit_set, const char *unit_of_measure,
    const char *order_policy, const char *eng_item_group, const char *vesk_size, const char *material,
    const char *search_key1, const char *search_key2, const char *eng_item_ref, const char *vesk_project,
    const char *engineer, const char *classification, const char *trans_vesk, const char *integer1,
    const char *integer2, const char *integer3, const char *integer4, const char *integer5, const char *string1,
    const char *string2, const char *string3, const char *string4, const char *string5)
{
    ApiDescrHandle d = nullptr;
    PRL_DescrInit(&d);
    int rc = add_values(d, {{"ITEM_KEY", item_key},
                                  {"REVISION", revision},
                                  {"DATE_APPROVAL", date_approval},
                                  {"CREATE_DATE", create_date},
                                  {"PREV_REVISION", prev_revision},
                                  {"STATUS", status},
                                  {"ITEM_NAME", item_name},
                                  {"AUTHOR", author},
                                  {"STANDARD", standard},
                                  {"SERIALIZED", serialized},
                                  {"END_ITEM_FLG", end_item_flg},
                                  {"DATE_EFF_FROM", date_eff_from},
                                  {"DATE_EFF_THRU", date_eff_thru},
                                  {"COST", cost},
                                  {"CURRENCY", currency},
                                  {"GENERIC", generic},
                                  {"IN_HOUSE", in_house},
                                  {"ITEM_TYPE", item_type},
                                  {"ITEM_GROUP", item_group},
                                  {"PRODUCT_TYPE", product_type},
                                  {"SELECTION_CODE", selection_code},
                                  {"SIGNAL_CODE", signal_code},
                                  {"BOM_UNIT", bom_unit},
                                  {"WEIGHT", weight},
                                  {"UNIT_SET", unit_set},
                                  {"UNIT_OF_MEASURE", unit_of_measure},
                                  {"ORDER_POLICY", order_policy},
                                  {"ENG_ITEM_GROUP", eng_item_group},
                                  {"VESK_SIZE", vesk_size},
                                  {"Material", material},
                                  {"SEARCH_KEY1", search_key1},
                                  {"SEARCH_KEY2", search_key2},
                                  {"Eng_Item_Ref", eng_item_ref},
                                  {"VESK_PROJECT", vesk_project},
                                  {"Engineer", engineer},
                                  {"CLASSIFICATION", classification},
                                  {"TRANS_VESK", trans_vesk}});
    if (rc == 1)
        rc = add_user_fields(d, {integer1, integer2, integer3, integer4, integer5},
                             {string1, string2, string3, string4, string5});
    return create_fixed(PRL_add_item, "CAD_AddItem Error: Unable to add item\n", d, rc);
}
