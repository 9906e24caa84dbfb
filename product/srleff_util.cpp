// product/srleff_util.cpp - helpers of the serial-effectivity methods.
#include "product/srleff_util.h"

#include <cstdio>
#include <cstring>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/records.h"
#include "meta/methods/meth_ctx.h"
#include "product/effe_cond.h"
#include "product/effe_ctx.h"
#include "product/tree_util.h"
#include "product/treetype.h"
#include "core/mdsc_builder.h"

namespace srl {

// The suffix becomes part of a class name, which can't be passed as a bound value, so it is tested
// before use.
Rc check_suffix(const std::string &suffix)
{
    if (tree_valid_suffix(suffix))
        return RC_OK;
    return mess_report("S-0020-INVALID_VALUE", kArea, 2, suffix.c_str(), "TYPE_SUFFIX");
}

// Trailing blanks are cut before the test, as they would otherwise end up inside the class name.
// On failure cls is left unchanged.
Rc serial_class(const MethCtx *ctx, std::string &cls, const MethCtx **from)
{
    std::string suffix;
    if (effe::opt3(ctx, "TYPE_SUFFIX", suffix, from) != RC_OK)
        return RC_FAILED;
    suffix = effe::rtrim(suffix);
    if (check_suffix(suffix) != RC_OK)
        return RC_FAILED;
    cls = "SRL_EFFCT_" + suffix;
    return RC_OK;
}

// Accepts a null record. A missing element and an empty one both give "", so callers can't tell
// them apart here.
std::string value_text(const MDscEl *record, const char *name)
{
    short idx = -1;
    if (record)
        MDscFindValue(record, name, &idx);
    return idx >= 0 ? tree_value_text(record[idx]) : std::string();
}

// Fills an open end of a range; an end that already has a value is kept, and a record without the
// column is left alone.
void default_end(MDscEl *record, const char *name, const char *text)
{
    short idx = -1;
    MDscFindValue(record, name, &idx);
    if (idx >= 0 && value_text(record, name).empty())
        DescrBuilder(record).set_type_n(idx, KDT_STR_TYPE, 0, text);
}

Rc copy_range_values(MDscEl *record, const MDscEl *source)
{
    for (const char *name :
         {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO", "END_ITEM", "SERIAL_FROM", "SERIAL_THRU"}) {
        short s = -1, t = -1;
        MDscFindValue(source, name, &s);
        MDscFindValue(record, name, &t);
        // A column missing on either side, or without a value in the source, leaves the record's
        // own value standing. EFFE_SaveRngAll uses this to lay one object's range over another's.
        if (s < 0 || t < 0 || !source[s].value)
            continue;
        if (MDscSetValueTypeN(record, t, source[s].type, 0, source[s].value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

bool covers(const MDscEl *range, const std::string &serial)
{
    const std::string from = value_text(range, "SERIAL_FROM");
    const std::string thru = value_text(range, "SERIAL_THRU");
    const std::string s = effe::rtrim(serial);
    // All three texts must be digits only to compare as numbers. Serial 10 then lies in 9 to 100,
    // which a text comparison would deny, since "9" sorts after "10".
    if (EFFE_CheckNumeric(from.c_str()) && EFFE_CheckNumeric(thru.c_str()) && EFFE_CheckNumeric(s.c_str())) {
        const long long n = EFFE_Numeric(s.c_str());
        return EFFE_Numeric(from.c_str()) <= n && n <= EFFE_Numeric(thru.c_str());
    }
    // Text order goes byte by byte, so A10 lies within A1 to A2. Both ends belong to the range
    // here too.
    return std::strcmp(from.c_str(), s.c_str()) <= 0 && std::strcmp(s.c_str(), thru.c_str()) <= 0;
}

// Walks the range up to its unnamed end element and matches columns by name, so the list may have
// fewer columns or another order. A null range writes nothing.
void write_range(FrmObject *list, int32_t row, const MDscEl *range)
{
    Array *a = frm_array_of(list);
    for (short i = 0; range && range[i].name; ++i) {
        short idx = -1;
        ArrayFindValue(a, row, range[i].name, &idx);
        if (idx < 0)
            continue;
        const std::string text = tree_value_text(range[i]);
        const MDscEl &el = ArrayGetMDsc(a)[idx];
        // Values are handed over as text, so columns of other types keep what they have.
        if (type_is_text(el.type))
            (void)FRM_Tbl_SetValueByID(list, range[i].name, row, text.c_str(), 0);
    }
}

Rc bound_select(const std::string &sql, const std::vector<Bind> &binds, Array **rows)
{
    // One element more than there are values: the zeroed last one marks the end of the list.
    std::vector<QueryDescrEl> markers(binds.size() + 1);
    std::memset(markers.data(), 0, sizeof(QueryDescrEl) * markers.size());
    std::vector<std::string> values;
    // The markers point into these strings. Without the reserve, a growing vector would move them
    // and leave earlier markers pointing at freed memory.
    values.reserve(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        std::snprintf(markers[i].table, sizeof markers[i].table, "%s", binds[i].table.c_str());
        std::snprintf(markers[i].column, sizeof markers[i].column, "%s", binds[i].column.c_str());
        values.push_back(binds[i].value);
        markers[i].value = values.back().data();
    }
    return ArraySelect(sql.c_str(), markers.data(), OPEN_FLEXIBLE, rows, 0, 16, 0, nullptr, 0);
}

// The select runs before the list is cleared, so a failed select leaves the shown rows in place.
// No rows found is a success that empties the list.
Rc fill_list(FrmObject *list, const std::string &sql, const std::vector<Bind> &binds)
{
    ArrayOwner held;
    const Rc rc = bound_select(sql, binds, &held.a);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    Array *found = held.a;
    Rc result = FRM_Fro_ClearAll(list, 0) == RC_OK ? RC_OK : RC_FAILED;
    for (int32_t r = 0; found && r < found->row_count && result == RC_OK; ++r) {
        MDscOwner row;
        if (ArrayCopyFromRow(found, r, row.out(), 1, 1) != RC_OK)
            result = RC_FAILED;
        else
            result = FRM_Fro_AddEl(list, row.d, 0, 0, 0);
    }
    Array *a = frm_array_of(list);
    // Ids are given again from the first row to the last, also when adding stopped early, so the
    // rows that did get in can be addressed.
    if (a && a->row_count > 0)
        frm_give_row_ids(list, 0, a->row_count - 1);
    list->pending = 1;
    return result;
}

// Each key element is looked for in three places: the list row, the panel under the referenced
// attribute's name, then the panel under its own name. An element found in none goes into the key
// empty.
Rc link_pattern(FrmObject *list, int32_t row, FrmObject *panel, const std::string &link_class, const MDscEl *ident,
                const std::string &end_item, MDscOwner &key)
{
    for (short i = 0; ident && ident[i].name; ++i) {
        std::string value = effe::row_text(list, row, ident[i].name);
        if (value.empty()) {
            ClassAttr *attr = nullptr;
            std::string source = ident[i].name;
            if (get_attr_descriptor(link_class.c_str(), ident[i].name, &attr, 0) == RC_OK && attr &&
                !str_rtrimmed(attr->ATTR_REFERENCE).empty() && !str_rtrimmed(attr->CLASS_REFERENCE).empty())
                source = str_rtrimmed(attr->ATTR_REFERENCE);
            value = effe::panel_text(panel, source.c_str());
            if (value.empty() && source != ident[i].name)
                value = effe::panel_text(panel, ident[i].name);
        }
        // An identifier element without a length gets 38, the length END_ITEM has below.
        const short len = static_cast<short>(ident[i].length > 0 ? ident[i].length : 38);
        if (MDscAddEl(key.out(), 1, ident[i].name, KDT_STR_TYPE, len, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
    }
    if (!end_item.empty() && MDscAddEl(key.out(), 1, "END_ITEM", KDT_STR_TYPE, 38, 0, end_item.c_str()) != RC_OK)
        return RC_FAILED;
    // Without identifier elements and end item no key was built, which counts as a failure.
    return key.d ? RC_OK : RC_FAILED;
}

// Only whether a level supplies the option matters; its text is dropped.
bool end_item_option(const MethCtx *ctx, const char *name)
{
    const MethCtx *level[3];
    effe::levels(ctx, level);
    std::string value;
    if (effe::opt_in(level[2]->options, ctx->cld, name, value) == RC_OK)
        return true;
    // Skipped when this level is the method's own context, so that its options are not taken for
    // those of an invoking one.
    if (level[1] != ctx && effe::opt(level[1], name, value) == RC_OK)
        return true;
    return effe::opt_in(nullptr, level[2]->cld, name, value) == RC_OK;
}

} // namespace srl
