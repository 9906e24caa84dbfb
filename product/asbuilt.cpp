// product/asbuilt.cpp - the as-built engine (see asbuilt.h).
#include "product/asbuilt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/metarec.h"
#include "product/revactive.h"
#include "product/tree_util.h"

namespace {

constexpr const char *kArea = "AS_BUILT";

// Selected rows, freed at the end of the scope.
struct Rows : ArrayOwner {
    // The array pointer stays null until a select fills it, so an unfilled set counts as 0 rows
    // and the loops over it do nothing.
    int32_t count() const { return a ? a->row_count : 0; }
};

// Notifications off for the scope; the saved switch is put back.
struct QuietScope {
    short saved;
    QuietScope() : saved(settings_get()->notifications_on) { settings_get()->notifications_on = 0; }
    ~QuietScope() { settings_get()->notifications_on = saved; }
    QuietScope(const QuietScope &) = delete;
    QuietScope &operator=(const QuietScope &) = delete;
};

// Rows of cls matching key (bound, exact), with the layout's columns and an
// optional condition built here from numbers only. 1 rows, 5 none, else 3.
Rc select_rows(const char *cls, const MDscEl *key, const MDscEl *layout, const std::string &condition, Rows &rows)
{
    // The key is copied into a descriptor of this function's own, so the caller's key is left as
    // it was. A null key, or one without elements, leaves k.d null.
    MDscOwner k;
    if (key != nullptr && key->name != nullptr) {
        if (MDscCreateMDsc(&k.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key) != RC_OK)
            return RC_FAILED;
        if (MDscCopyValues(k.d, key, 0) != RC_OK)
            return RC_FAILED;
    }
    const Rc rc = ETRN_SelectFromClassWithCond(cls, k.d, layout, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr, 0,
                                               nullptr, condition.c_str(), TRANS_END_NO_ROLLBACK);
    // Only success and "no rows" pass through as they are. Other codes are folded into RC_FAILED,
    // so callers have three outcomes to tell apart.
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

// The first row of cls matching key, with the layout's columns, as a new
// descriptor. 1, 5 none, else 3.
[[nodiscard]] Rc first_row(const char *cls, const MDscEl *key, const MDscEl *layout, MDscOwner &row)
{
    Rows rows;
    const Rc rc = select_rows(cls, key, layout, "", rows);
    if (rc != RC_OK)
        return rc;
    // The row has to be copied out, because the selected array is freed when rows goes out of
    // scope at this return.
    return tree_row_copy(rows.a, 0, &row.d);
}

// A descriptor of the class's attributes (with identity when asked), empty.
[[nodiscard]] Rc class_row(const char *cls, short with_identity, MDscOwner &row)
{
    return MDscCreateDBObj(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, with_identity, cls) == RC_OK ? RC_OK : RC_FAILED;
}

// A key of the given text elements, each with its value.
[[nodiscard]] Rc text_key(const std::vector<std::pair<std::string, std::string>> &elements, MDscOwner &key)
{
    // The element length counts the terminating zero, so "A10" is added with length 4. On a
    // failure the elements added so far stay in key, and its owner frees them.
    for (const auto &[name, value] : elements)
        if (MDscAddEl(&key.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) !=
            RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// Copies every element of source that target holds by name; an empty
// source text empties the target text.
[[nodiscard]] Rc copy_by_name(MDscEl *target, const MDscEl *source)
{
    for (const MDscEl *e = source; e && e->name; ++e) {
        // The index is preset to -1 and tested for a negative value afterwards. That is how this
        // code recognises an absent name, here and in the helpers below.
        short idx = -1;
        MDscFindValue(target, e->name, &idx);
        if (idx < 0)
            continue;
        // An empty source value only clears text targets. A numeric target keeps the value it had,
        // so a caller that needs it cleared must do so beforehand.
        if (e->value != nullptr && !IfEmpty(e->type, e->value)) {
            if (tree_copy_element(target, idx, *e) != RC_OK)
                return RC_FAILED;
        } else if (type_is_text(target[idx].type)) {
            if (MDscSetValueTypeN(target, idx, KDT_STR_TYPE, 0, "") != RC_OK)
                return RC_FAILED;
        }
    }
    return RC_OK;
}

// The reference rows of cls to ITEM, grouped: the first group is the parent
// pair, the last the child pair (attribute, ITEM attribute).
using Pair = std::vector<std::pair<std::string, std::string>>;
void item_pairs(const char *cls, Pair &parent, Pair &child)
{
    parent.clear();
    child.clear();
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    if (referenced_classes(cls, &refs, &count) == RC_OK) {
        std::vector<std::pair<int16_t, Pair>> groups;
        for (int16_t i = 0; i < count; ++i) {
            if (!tree_same_name(refs[i].CLASS_REFERENCE, "ITEM"))
                continue;
            // A new group starts whenever the group number differs from that of the previous ITEM
            // reference, so the rows of one group must come next to each other. Numbers 1, 1, 2, 2
            // give two groups of two attributes each.
            if (groups.empty() || groups.back().first != refs[i].ATTR_REF_GROUP)
                groups.push_back({refs[i].ATTR_REF_GROUP, {}});
            groups.back().second.push_back({str_rtrimmed(refs[i].ATTR_NAME), str_rtrimmed(refs[i].ATTR_REFERENCE)});
        }
        // With fewer than two groups nothing says which side is the parent, so both pairs stay
        // empty and take the fixed attribute names below.
        if (groups.size() >= 2) {
            parent = groups.front().second;
            child = groups.back().second;
        }
    }
    if (child.empty())
        child = {{"CHILD_ITEM", "ITEM_KEY"}, {"CHILD_REVISION", "REVISION"}};
    if (parent.empty())
        parent = {{"PARENT_ITEM", "ITEM_KEY"}, {"PARENT_REVISION", "REVISION"}};
}

std::string cut_text(const std::string &s)
{
    return str_rtrimmed(s.c_str());
}

} // namespace

// ---- helpers --------------------------------------------------------------

bool built_has(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0;
}

std::string built_text(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx < 0 ? std::string() : tree_value_text(d[idx]);
}

// Reads an element of whatever type as a number. Absent, empty and unconvertible values all give
// 0, so a caller that must tell a missing attribute from a stored 0 has to ask built_has first, as
// IfRootSer does.
double built_number(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    if (idx < 0 || d[idx].value == nullptr || IfEmpty(d[idx].type, d[idx].value))
        return 0;
    const MDscEl &el = d[idx];
    switch (data_type_of(el.type)) {
    case DataType::Short:
    case DataType::DbId: {
        int16_t v;
        // The bytes are copied out rather than read through a cast pointer, as a value inside a
        // descriptor's block need not be aligned for its type.
        std::memcpy(&v, el.value, sizeof v);
        return v;
    }
    case DataType::Long:
    case DataType::ObjectId:
    case DataType::Date: {
        int32_t v;
        std::memcpy(&v, el.value, sizeof v);
        return v;
    }
    case DataType::Double: {
        double v;
        std::memcpy(&v, el.value, sizeof v);
        return v;
    }
    default:
        break;
    }
    // The remaining types, text among them, go through the general conversion to double.
    double out = 0;
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, &out, KDT_DOUBLE_TYPE, 8, &status) != RC_OK)
        return 0;
    return out;
}

// An attribute the descriptor does not hold counts as success and nothing is written. The engine
// can thus set the same list of attributes on classes that differ in which of them they have.
Rc built_set_text(MDscEl *d, const char *name, const std::string &value)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    if (idx < 0)
        return RC_OK;
    return MDscSetValueTypeN(d, idx, KDT_STR_TYPE, 0, value.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

// Converts to the integer width of the target element before setting it. Fractions are cut toward
// zero, so 2.9 becomes 2 in a short or long element, and the value must fit that width. An absent
// attribute is skipped with RC_OK, as in built_set_text.
Rc built_set_number(MDscEl *d, const char *name, double value)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    if (idx < 0)
        return RC_OK;
    switch (data_type_of(d[idx].type)) {
    case DataType::Short:
    case DataType::DbId: {
        const int16_t v = static_cast<int16_t>(value);
        return MDscSetValueTypeN(d, idx, KDT_SHORT_TYPE, 0, &v) == RC_OK ? RC_OK : RC_FAILED;
    }
    case DataType::Long:
    case DataType::ObjectId:
    case DataType::Date: {
        const int32_t v = static_cast<int32_t>(value);
        return MDscSetValueTypeN(d, idx, d[idx].type, 0, &v) == RC_OK ? RC_OK : RC_FAILED;
    }
    default:
        return MDscSetValueTypeN(d, idx, KDT_DOUBLE_TYPE, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
    }
}

// Going through double loses nothing, since a double holds each 32-bit integer exactly. A row
// without the identity columns gives the empty identity 0/0.
ObjectId built_id_of(const MDscEl *row)
{
    ObjectId id{};
    id.ZZ_ID = static_cast<int32_t>(built_number(row, "ZZ_ID"));
    id.DB_ZZ_ID = static_cast<int16_t>(built_number(row, "DB_ZZ_ID"));
    return id;
}

bool built_id_empty(const ObjectId &id)
{
    return id.ZZ_ID == 0 && id.DB_ZZ_ID == 0;
}

// Hands a new descriptor to the caller, who must free it. The pointer in *out is overwritten
// without being freed, so it should hold nothing on entry; on failure it is left untouched.
Rc built_id_key(MDscEl **out, const ObjectId &id)
{
    MDscOwner key;
    if (MDscAddEl(&key.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id.ZZ_ID) != RC_OK ||
        MDscAddEl(&key.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &id.DB_ZZ_ID) != RC_OK)
        return RC_FAILED;
    *out = key.release();
    return RC_OK;
}

// Appends the link pair to the descriptor in *d, which may be null or already hold elements. The
// values are those of the parent, so the result used as a key selects the children of that node.
Rc built_add_parent_ref(MDscEl **d, const ObjectId &parent)
{
    return MDscAddEl(d, 1, "REF_TO_LINK", KDT_LONG_TYPE, 4, 0, &parent.ZZ_ID) == RC_OK &&
                   MDscAddEl(d, 1, "DB_REF_TO_LINK", KDT_SHORT_TYPE, 2, 0, &parent.DB_ZZ_ID) == RC_OK
               ? RC_OK
               : RC_FAILED;
}

// Works on a copy with its own values, so the caller's key keeps its revision. Anything out held
// before is released first.
Rc built_key_without_revision(const MDscEl *key, MDscOwner &out)
{
    out.reset();
    if (MDscCreateMDsc(&out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key) != RC_OK ||
        MDscCopyValues(out.d, key, 0) != RC_OK)
        return RC_FAILED;
    const char *rev[] = {"CHILD_REVISION"};
    DescrBuilder(out.d).remove(rev, 1); // a key without one stays as it is
    return RC_OK;
}

// Reads one node with all attributes of its class plus its identity. RC_NOT_FOUND is passed on
// separately from failure, because BUILT_GoUp and built_update_node treat a missing node
// differently from an error.
Rc built_read_node(const char *cls, const ObjectId &id, MDscEl **out)
{
    MDscOwner key, row;
    if (built_id_key(&key.d, id) != RC_OK || class_row(cls, 1, row) != RC_OK)
        return RC_FAILED;
    MDscOwner node;
    const Rc rc = first_row(cls, key.d, row.d, node);
    if (rc != RC_OK)
        return rc;
    *out = node.release();
    return RC_OK;
}

// Builds the identifying key of the class from the same-named values in row and asks for the
// identity of the object it names. Attributes that row lacks, or holds as null, stay as the key
// was created.
Rc built_id_by_ident(const char *cls, const MDscEl *row, ObjectId &id)
{
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    for (MDscEl *e = key.d; e && e->name; ++e) {
        short idx = -1;
        MDscFindValue(row, e->name, &idx);
        if (idx >= 0 && row[idx].value != nullptr &&
            tree_copy_element(key.d, static_cast<short>(e - key.d), row[idx]) != RC_OK)
            return RC_FAILED;
    }
    return ETRN_Rtrv_GetObjectID(cls, 1, key.d, &id, nullptr, TRANS_END_NO_ROLLBACK) == RC_OK ? RC_OK : RC_FAILED;
}

// Compares the given values with the stored row and writes only the differences. When nothing
// differs no update is issued and the result is RC_OK. Values whose names the class does not hold
// are ignored.
Rc built_update_node(const char *cls, const ObjectId &id, const MDscEl *values)
{
    MDscOwner stored, key, changed, link;
    Rc rc = built_read_node(cls, id, &stored.d);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    if (built_id_key(&key.d, id) != RC_OK)
        return RC_FAILED;
    for (const MDscEl *e = values; e && e->name; ++e) {
        // The identity selects the row and the counter belongs to the stored record, so values for
        // them coming from the caller are not taken over.
        if (!std::strcmp(e->name, "ZZ_ID") || !std::strcmp(e->name, "DB_ZZ_ID") || !std::strcmp(e->name, "ZZ_COUNTER"))
            continue;
        short at = -1;
        MDscFindValue(stored.d, e->name, &at);
        if (at < 0)
            continue;
        // The comparison is made on the text form, so the two sides may be of different types, and
        // equal text means no change.
        if (tree_value_text(stored.d[at]) == tree_value_text(*e))
            continue;
        const bool is_link = !std::strcmp(e->name, "REF_TO_LINK") || !std::strcmp(e->name, "DB_REF_TO_LINK");
        // The element takes the stored type and length, not those of the caller's value. It is
        // appended at the end, so its index below is the count less one: the third element added
        // is at index 2.
        if (MDscAddEl(is_link ? &link.d : &changed.d, 1, e->name, stored.d[at].type, stored.d[at].length, 0, nullptr) !=
            RC_OK)
            return RC_FAILED;
        MDscEl *target = is_link ? link.d : changed.d;
        if (tree_copy_element(target, static_cast<short>(MDscCount(target) - 1), *e) != RC_OK)
            return RC_FAILED;
    }
    if (changed.d != nullptr) {
        rc = ETRN_UpdateObj(cls, 1, key.d, changed.d, 1, TRANS_END_NO_ROLLBACK, 1);
        if (rc != RC_OK)
            return rc;
    }
    // The link pair names the parent node by identity; a root's pair is 0
    // and names no row, so it is written as it stands.
    if (link.d != nullptr) {
        rc = META_DB_UpdateRecord(cls, key.d, link.d, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// ---- engine ---------------------------------------------------------------

Rc BUILT_get_secondary_key(MDscEl **out, const char *cls)
{
    TraceScope trace("BUILT_get_secondary_key");
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    // Classes identified by a lot number use it as the last key part; the others use the effective
    // date.
    const char *fourth = built_has(ident.d, "LOT_NO") ? "LOT_NO" : "EFFECTIVE_DATE";
    MDscOwner key;
    // The order of this list is the order of the elements in the key. Each name must be among the
    // identifying attributes of the class, otherwise the absence is reported and no key is
    // returned.
    for (const char *name : {"CHILD_ITEM", "CHILD_REVISION", "SERIAL_NO", fourth}) {
        short idx = -1;
        MDscFindValue(ident.d, name, &idx);
        if (idx < 0)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea);
        if (MDscAddEl(&key.d, 1, name, ident.d[idx].type, ident.d[idx].length, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    // Values of their own, empty.
    MDscOwner filled;
    if (MDscCreateMDsc(&filled.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key.d) != RC_OK)
        return RC_FAILED;
    *out = filled.release();
    return RC_OK;
}

// A row is a root when both halves of its parent link are 0. The presence test comes first because
// built_number also gives 0 for an absent attribute, which would make a row selected without the
// link look like a root.
Rc IfRootSer(const MDscEl *row)
{
    if (!built_has(row, "REF_TO_LINK"))
        return RC_FAILED;
    return built_number(row, "REF_TO_LINK") == 0 && built_number(row, "DB_REF_TO_LINK") == 0 ? RC_OK : RC_FAILED;
}

// Answers a yes/no question about the ITEM revision that values refers to. Mode 0 asks whether
// STATUS is 0, mode 1 whether SERIALIZED is 1, and any other mode whether GENERIC is 1. RC_OK
// means yes, RC_FAILED means no or an error, and RC_NOT_FOUND that there is no such revision.
Rc BUILT_CheckStatus(const MDscEl *values, const char *cls, short mode)
{
    TraceScope trace("BUILT_CheckStatus");
    std::string item, revision;
    if (tree_same_name(cls, "ITEM")) {
        item = built_text(values, "ITEM_KEY");
        revision = built_text(values, "REVISION");
    } else {
        Pair parent, child;
        item_pairs(cls, parent, child);
        // The attributes that refer to ITEM can have other names from class to class, so the pair
        // from the catalogue tells which attribute carries the item and which the revision.
        for (const auto &[attr, target] : child) {
            if (target == "ITEM_KEY")
                item = built_text(values, attr.c_str());
            if (target == "REVISION")
                revision = built_text(values, attr.c_str());
        }
    }
    MDscOwner key, layout;
    if (text_key({{"ITEM_KEY", item}, {"REVISION", revision}}, key) != RC_OK)
        return RC_FAILED;
    const short zero = 0;
    // All three flags are selected whatever the mode is; the mode only decides which one is read
    // from the row.
    for (const char *name : {"STATUS", "SERIALIZED", "GENERIC"})
        if (MDscAddEl(&layout.d, 1, name, KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK)
            return RC_FAILED;
    MDscOwner row;
    const Rc rc = first_row("ITEM", key.d, layout.d, row);
    if (rc != RC_OK)
        return rc;
    const char *flag = mode == 0 ? "STATUS" : mode == 1 ? "SERIALIZED" : "GENERIC";
    const double v = built_number(row.d, flag);
    return (mode == 0 ? v == 0 : v == 1) ? RC_OK : RC_FAILED;
}

// A select that fails or finds nothing also gives false, so true is the only answer that proves
// something: a matching row with END_ITEM equal to 1.
bool BUILT_CheckEndItm(const MDscEl *key, const char *cls)
{
    TraceScope trace("BUILT_CheckEndItm");
    MDscOwner layout;
    const short zero = 0;
    if (MDscAddEl(&layout.d, 1, "END_ITEM", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK)
        return false;
    Rows rows;
    if (select_rows(cls, key, layout.d, "", rows) != RC_OK)
        return false;
    // Any matching row that is an end item answers (the rows come unordered).
    for (int32_t r = 0; r < rows.count(); ++r) {
        MDscOwner row;
        if (tree_row_copy(rows.a, r, &row.d) == RC_OK && built_number(row.d, "END_ITEM") == 1)
            return true;
    }
    return false;
}

Rc BUILT_CheckAltExist(const MDscEl *node, const BuiltClasses &classes)
{
    TraceScope trace("BUILT_CheckAltExist");
    std::string item = built_text(node, "ALTERNATE_ITEM");
    // A node that already carries an alternate is looked up by that alternate, otherwise by its
    // own child item.
    if (item.empty())
        item = built_text(node, "CHILD_ITEM");
    MDscOwner layout;
    if (MDscAddEl(&layout.d, 1, "ALTERNATE_ITEM", KDT_STR_TYPE, 38, 0, "") != RC_OK)
        return RC_FAILED;
    // This is the result when neither a global nor a local class is named.
    Rc rc = RC_NOT_FOUND;
    if (!classes.global.empty()) {
        MDscOwner key;
        if (text_key({{"ITEM_KEY", item}}, key) != RC_OK)
            return RC_FAILED;
        Rows rows;
        rc = select_rows(classes.global.c_str(), key.d, layout.d, "", rows);
    }
    // The local class is asked only when the global search gave no rows. Its key uses the
    // identifying attributes of the link class, so the answer depends on the node's place in the
    // structure and not on the item alone.
    if (rc != RC_OK && !classes.local.empty()) {
        MDscOwner key;
        if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, classes.link.c_str(), 0) !=
            RC_OK)
            return RC_FAILED;
        // CHILD_ITEM is set after the copy, because the copy brings in the node's own child item
        // and would overwrite the alternate chosen above.
        if (copy_by_name(key.d, node) != RC_OK || built_set_text(key.d, "CHILD_ITEM", item) != RC_OK)
            return RC_FAILED;
        Rows rows;
        rc = select_rows(classes.local.c_str(), key.d, layout.d, "", rows);
    }
    return rc;
}

// Serial numbers are compared as text, both limits included, after filling all three with zeros to
// one width. With width 5, 42 lies between 7 and 100 as 00007, 00042, 00100; unpadded, "42" would
// sort after "100". An empty limit becomes all zeros.
Rc BUILT_CheckRange(const char *serial, const char *from, const char *thru, short width)
{
    const std::string s = BUILT_shift_right(serial ? serial : "", width);
    const std::string f = BUILT_shift_right(from ? from : "", width);
    const std::string t = BUILT_shift_right(thru ? thru : "", width);
    return f <= s && s <= t ? RC_OK : RC_FAILED;
}

std::string BUILT_shift_right(const std::string &text, short width)
{
    // Trailing blanks go first, otherwise they would count toward the width. "42" followed by two
    // blanks becomes 00042 at width 5, while a text already as long as the width is not shortened.
    std::string t = cut_text(text);
    if (static_cast<short>(t.size()) < width)
        t.insert(0, static_cast<std::size_t>(width) - t.size(), '0');
    return t;
}

// Walks from the given node toward the root until it meets the end item of the effectivity row,
// then checks that node's serial number against the row's range. id is changed on the way and
// names the node where the walk ended. RC_REFUSED means the root was passed, or a loop met,
// without finding the end item.
Rc BUILT_GoUp(ObjectId &id, const char *cls, const MDscEl *effectivity)
{
    TraceScope trace("BUILT_GoUp");
    const std::string end_item = built_text(effectivity, "END_ITEM");
    std::set<std::pair<int32_t, int16_t>> seen;
    while (true) {
        // The link pair of a root is 0/0, so the step beyond a root arrives here.
        if (built_id_empty(id))
            return RC_REFUSED;
        if (!seen.insert({id.ZZ_ID, id.DB_ZZ_ID}).second)
            return RC_REFUSED; // a loop in the data
        MDscOwner node;
        const Rc rc = built_read_node(cls, id, &node.d);
        if (rc == RC_NOT_FOUND)
            return RC_NOT_FOUND;
        if (rc != RC_OK)
            return RC_FAILED;
        // The test comes before the step up, so the starting node can itself be the end item.
        if (built_text(node.d, "CHILD_ITEM") == end_item) {
            const std::string serial = built_text(node.d, "SERIAL_NO");
            // RC_NOT_FOUND is also the answer for an end item that has no serial number.
            // BUILT_CheckEffectivity acts on it by clearing the tree below that node.
            if (serial.empty())
                return RC_NOT_FOUND;
            // The padding width is the length of the SERIAL_NO element, with 30 used only when no
            // positive length is available.
            short width = 30;
            short idx = -1;
            MDscFindValue(node.d, "SERIAL_NO", &idx);
            if (idx >= 0 && node.d[idx].length > 0)
                width = node.d[idx].length;
            return BUILT_CheckRange(serial.c_str(), built_text(effectivity, "SERIAL_FROM").c_str(),
                                    built_text(effectivity, "SERIAL_THRU").c_str(), width);
        }
        id.ZZ_ID = static_cast<int32_t>(built_number(node.d, "REF_TO_LINK"));
        id.DB_ZZ_ID = static_cast<int16_t>(built_number(node.d, "DB_REF_TO_LINK"));
    }
}

// Decides whether a link applies below parent, from the serial effectivity rows of that link.
// RC_OK applies it, RC_FAILED leads the caller to leave it out, RC_NOT_FOUND reports an end item
// without serial number, and RC_REFUSED that no end item was found above. It also writes: the end
// item reached gets its END_ITEM flag set.
Rc BUILT_CheckEffectivity(const MDscEl *link_row, const BuiltClasses &classes, const ObjectId &parent)
{
    TraceScope trace("BUILT_CheckEffectivity");
    MDscOwner key, layout;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, classes.link.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (copy_by_name(key.d, link_row) != RC_OK)
        return RC_FAILED;
    if (class_row(classes.serial.c_str(), 1, layout) != RC_OK)
        return RC_FAILED;
    Rows rows;
    Rc rc = select_rows(classes.serial.c_str(), key.d, layout.d, "", rows);
    // A link without serial effectivity rows is not restricted and applies to every serial number.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    // Each walk starts again at the parent, so rows naming different end
    // items are each checked against their own end item. The rows are
    // alternatives: one in range applies the link; else an end item without
    // serial number, else one out of range, decides.
    auto weight = [](short r) { return r == 1 ? 4 : r == 5 ? 3 : r == 3 ? 2 : 1; };
    // RC_REFUSED has the lowest weight, so any row whose end item is found replaces it. The loop
    // ends early at the first row in range, as nothing outweighs that.
    Rc last = RC_REFUSED;
    ObjectId reached{};
    for (int32_t r = 0; r < rows.count() && last != RC_OK; ++r) {
        MDscOwner row;
        if (tree_row_copy(rows.a, r, &row.d) != RC_OK)
            return RC_FAILED;
        // BUILT_GoUp moves the identity it is given, so it works on a copy and parent is unchanged
        // for the next row.
        ObjectId walked = parent;
        Rc got = BUILT_GoUp(walked, classes.cls.c_str(), row.d);
        if (got != RC_OK && got != RC_REFUSED && got != RC_FAILED && got != RC_NOT_FOUND)
            return RC_FAILED;
        // The comparison is strict, so among rows of equal weight the first keeps its end item.
        // Results 3, 5, 3 have weights 2, 3, 2 and leave 5, with the node reached by the second
        // row.
        if (weight(rc_number(got)) > weight(rc_number(last))) {
            last = got;
            reached = walked;
        }
    }
    if (last == RC_REFUSED || built_id_empty(reached))
        return last;
    // The flag is stored on the node itself. AsBuilt_CopyItmPsTree later reads it through
    // BUILT_CheckEndItm to find the level at which an interrupted expansion may go on.
    MDscOwner id_key, flag;
    const short one = 1;
    if (built_id_key(&id_key.d, reached) != RC_OK || MDscAddEl(&flag.d, 1, "END_ITEM", KDT_SHORT_TYPE, 2, 0, &one) != RC_OK)
        return RC_FAILED;
    rc = ETRN_UpdateObj(classes.cls.c_str(), 1, id_key.d, flag.d, 1, TRANS_END_NO_ROLLBACK, 1);
    if (rc != RC_OK)
        return rc;
    // Without a serial number on the end item the effectivity below it cannot be decided, so the
    // nodes already built under it are removed. The end item itself stays, since the deletion
    // leaves out its starting node.
    if (last == RC_NOT_FOUND && Delete_as_built_tree(reached, classes.cls.c_str()) != RC_OK)
        return RC_FAILED;
    return last;
}

// Expands the structure below one stored node, depth first. On entry node must name the item
// revision to expand in PARENT_ITEM and PARENT_REVISION, and parent must be its stored identity,
// because the effectivity check reads upward from it. node then serves as the working row and its
// contents are overwritten.
Rc AsBuilt_CopyItmPsTree(MDscEl *node, const ObjectId &parent, const BuiltClasses &classes, int32_t date,
                         const char *mask_id, short levels)
{
    TraceScope trace("AsBuilt_CopyItmPsTree");
    // 0 means no limit. Otherwise the count includes the starting node's own level: 3 inserts
    // children and grandchildren, as the calls receive 3, 2 and 1 and the last returns here.
    if (levels != 0 && levels <= 1)
        return RC_OK;
    QuietScope quiet;
    const char *cls = classes.cls.c_str();

    // The links of the node's parent item revision in effect at the date.
    MDscOwner key, layout;
    // The parent item and revision must be taken before the loop, which empties node for each
    // link.
    if (text_key({{"PARENT_ITEM", built_text(node, "PARENT_ITEM")},
                  {"PARENT_REVISION", built_text(node, "PARENT_REVISION")}},
                 key) != RC_OK)
        return RC_FAILED;
    if (class_row(classes.link.c_str(), 1, layout) != RC_OK)
        return RC_FAILED;
    const std::string d = std::to_string(date);
    // The period includes its first day and excludes its last. At date 100 a link valid from 50 to
    // 100 is out and one from 100 to 200 is in, so periods that follow on from each other do not
    // both apply.
    const std::string cond =
        " AND " + classes.link + ".DATE_EFF_FROM <= " + d + " AND " + classes.link + ".DATE_EFF_THRU > " + d;
    Rows links;
    Rc rc = select_rows(classes.link.c_str(), key.d, layout.d, cond, links);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;

    bool stop = false;
    rc = RC_OK;
    for (int32_t l = 0; l < links.count() && rc == RC_OK && !stop; ++l) {
        MDscOwner link;
        if (tree_row_copy(links.a, l, &link.d) != RC_OK)
            return RC_FAILED;
        // Clearing the row keeps values of the previous link from staying in attributes that the
        // next link does not fill.
        if (MDscSetEmptyAll(node) < 0)
            return RC_FAILED;
        const Rc eff = BUILT_CheckEffectivity(link.d, classes, parent);
        // RC_LOCKED is the signal that an end item higher up has no serial number and its subtree
        // has been deleted. No node is inserted for this link, and the code travels up the
        // recursion until the caller that inserted the flagged end item takes it.
        if (eff == RC_NOT_FOUND) {
            stop = true;
            rc = RC_LOCKED;
        } else if (eff == RC_REFUSED) {
            rc = mess_report("E-1025-ENDITM-NOT-FOUND", kArea);
            break;
        } else if (eff == RC_FAILED) {
            // The link is out of range for this serial number; rc is still RC_OK, so the next link
            // is tried.
            continue;
        } else if (eff != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        const std::string child = built_text(link.d, "CHILD_ITEM");
        char *active = DVRS_REV_GetActiveRev("ITEM", child.c_str(), date, 1);
        if (active == nullptr) {
            rc = mess_report("E-1036-COMM-NO-SON-REVISION", "BUILT", 2, child.c_str(),
                             built_text(link.d, "PARENT_ITEM").c_str());
            break;
        }
        // The returned text is owned here, so it is copied and freed at once, ahead of the several
        // ways out below.
        const std::string revision = active;
        std::free(active);
        // Every value the link shares with the class, then the node's own.
        for (MDscEl *e = link.d; e && e->name; ++e) {
            // The identity and counter belong to the link row; the new node must not inherit them.
            if (!std::strcmp(e->name, "ZZ_ID") || !std::strcmp(e->name, "DB_ZZ_ID") ||
                !std::strcmp(e->name, "ZZ_COUNTER"))
                continue;
            short idx = -1;
            MDscFindValue(node, e->name, &idx);
            if (idx >= 0 && e->value != nullptr && tree_copy_element(node, idx, *e) != RC_OK)
                return RC_FAILED;
        }
        // These are set after the copy so that they win over values of the same name from the
        // link. The link pair ties the new row to its parent, which BUILT_GoUp and
        // Delete_as_built_tree both rely on.
        if (built_set_text(node, "CHILD_REVISION", revision) != RC_OK ||
            built_set_number(node, "REF_TO_LINK", parent.ZZ_ID) != RC_OK ||
            built_set_number(node, "DB_REF_TO_LINK", parent.DB_ZZ_ID) != RC_OK ||
            built_set_number(node, "EFFECTIVE_DATE", date) != RC_OK)
            return RC_FAILED;
        if (mask_id != nullptr && built_set_text(node, "MASK_ID", mask_id) != RC_OK)
            return RC_FAILED;
        // The three checks depend on the child item and revision in node, so they have to follow
        // the assignments above.
        const Rc generic = BUILT_CheckStatus(node, cls, 2);
        if (generic == RC_OK && built_set_number(node, "GENERIC", 1) != RC_OK)
            return RC_FAILED;
        if (!classes.global.empty() && BUILT_CheckAltExist(node, classes) == RC_OK &&
            built_set_number(node, "ALT_VAL", 1) != RC_OK)
            return RC_FAILED;
        // One link normally gives one node. A serialized item in class AS_BUILT gives one per
        // unit, so that units can carry serial numbers of their own: QUANTITY 3 becomes three rows
        // with ALT_QUANTITY 0, 1, 2 and QUANTITY 1 in each.
        int32_t units = 1;
        if (BUILT_CheckStatus(node, cls, 1) == RC_OK) {
            if (built_set_number(node, "SERIALIZED", 1) != RC_OK)
                return RC_FAILED;
            short q = -1;
            MDscFindValue(node, "QUANTITY", &q);
            if (q >= 0 && node[q].value != nullptr && !IfEmpty(node[q].type, node[q].value) &&
                std::strcmp(cls, "AS_BUILT") == 0) {
                const double quantity = built_number(node, "QUANTITY");
                // A quantity beyond the limit (or not a number) is a data
                // error: refused, never expanded into that many nodes.
                if (!(quantity <= BUILT_MAX_UNITS) || quantity < 0) {
                    const std::string limit = std::to_string(BUILT_MAX_UNITS);
                    rc = mess_report("E-1040-BUILT-TOO_MANY_UNITS", kArea, 3, child.c_str(),
                                     built_text(link.d, "FIND_NO").c_str(), limit.c_str());
                    break;
                }
                // A fraction is cut off, and a quantity of 0 inserts no node.
                units = static_cast<int32_t>(quantity);
            }
        }
        // A copy of the finished row is kept because the steps for one unit, including the
        // recursive call, overwrite node. It is put back after the unit so that the next one
        // starts from the same values.
        MDscOwner templ;
        if (MDscCreateMDsc(&templ.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, node) != RC_OK ||
            MDscCopyValues(templ.d, node, 0) != RC_OK)
            return RC_FAILED;
        for (int32_t j = 0; j < units && rc == RC_OK; ++j) {
            if (built_set_number(node, "ALT_QUANTITY", j) != RC_OK)
                return RC_FAILED;
            if (units != 1 && built_set_number(node, "QUANTITY", 1.0) != RC_OK)
                return RC_FAILED;
            const Rc ins = ETRN_InsertObj(cls, node, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0);
            if (ins != RC_OK) {
                rc = ins == RC_FAILED ? RC_FAILED : ins;
                break;
            }
            ObjectId id{};
            // The new row's identity is looked up from its identifying attributes while node still
            // holds them; the recursion needs it as the parent of the next level.
            if (built_id_by_ident(cls, node, id) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            // The node just inserted becomes the parent of the next level, whose call selects its
            // links by these two attributes.
            if (built_set_text(node, "PARENT_ITEM", built_text(node, "CHILD_ITEM")) != RC_OK ||
                built_set_text(node, "PARENT_REVISION", built_text(node, "CHILD_REVISION")) != RC_OK)
                return RC_FAILED;
            if (eff != RC_NOT_FOUND) {
                rc = AsBuilt_CopyItmPsTree(node, id, classes, date, mask_id, levels == 0 ? 0 : levels - 1);
                if (rc == RC_LOCKED) {
                    MDscOwner idk;
                    if (built_id_key(&idk.d, id) != RC_OK)
                        return RC_FAILED;
                    // An end item flagged by BUILT_CheckEffectivity is where the interruption
                    // ends: its lower levels stay empty and the remaining units and links go on.
                    // At other nodes, including those already deleted with the subtree, the signal
                    // passes further up.
                    if (BUILT_CheckEndItm(idk.d, cls)) {
                        stop = false;
                        rc = RC_OK;
                    } else {
                        stop = true;
                    }
                } else if (rc == RC_NOT_FOUND) {
                    rc = RC_OK;
                }
            }
            if ((rc == RC_OK || rc == RC_LOCKED) && MDscCopyValues(node, templ.d, 0) != RC_OK)
                return RC_FAILED;
        }
    }
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Deletes everything below the given node but not the node itself. The whole subtree is collected
// before the first deletion, since the children are found through the links of rows that must
// still exist.
Rc Delete_as_built_tree(const ObjectId &id, const char *cls)
{
    TraceScope trace("Delete_as_built_tree");
    QuietScope quiet;
    // Collected breadth first, deleted from the leaves up, each node once.
    std::vector<ObjectId> order;
    // The starting node counts as seen, so a loop leading back to it neither repeats the walk nor
    // puts it on the list for deletion.
    std::set<std::pair<int32_t, int16_t>> seen{{id.ZZ_ID, id.DB_ZZ_ID}};
    std::vector<ObjectId> level{id};
    // The zero identity only serves to name the two columns to select; it is not used as a
    // condition.
    MDscOwner layout;
    if (built_id_key(&layout.d, ObjectId{0, 0}) != RC_OK)
        return RC_FAILED;
    // The list grows while it is walked, so the loop goes by index and reads the size anew each
    // time; a push may move the elements and would invalidate iterators.
    for (std::size_t i = 0; i < level.size(); ++i) {
        MDscOwner key;
        if (built_add_parent_ref(&key.d, level[i]) != RC_OK)
            return RC_FAILED;
        Rows rows;
        const Rc rc = select_rows(cls, key.d, layout.d, "", rows);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return RC_FAILED;
        for (int32_t r = 0; r < rows.count(); ++r) {
            MDscOwner row;
            if (tree_row_copy(rows.a, r, &row.d) != RC_OK)
                return RC_FAILED;
            const ObjectId child = built_id_of(row.d);
            // An empty identity must not enter the list: used as a parent link, 0/0 matches the
            // roots of the class, and their trees would be collected for deletion as well.
            if (built_id_empty(child))
                return RC_FAILED;
            if (!seen.insert({child.ZZ_ID, child.DB_ZZ_ID}).second)
                continue;
            level.push_back(child);
            order.push_back(child);
        }
    }
    // Reverse order puts children before their parents. If 1 has children 2 and 3, and 2 has child
    // 4, the list is 2, 3, 4 and the deletions run 4, 3, 2.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        MDscOwner key;
        if (built_id_key(&key.d, *it) != RC_OK)
            return RC_FAILED;
        const Rc rc = ETRN_DeleteObj(cls, 1, key.d, 1, TRANS_END_NO_ROLLBACK, 0);
        // A node that is already gone is what the caller wants, so it does not stop the rest.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
    }
    return RC_OK;
}

// The key only serves to find a mask: the MASK_ID of the first matching row is read, and then the
// rows of the class carrying that mask are deleted, including those the key itself does not match.
// No match at all is a success.
Rc BUILT_DeleteMask(const MDscEl *key, const char *cls)
{
    TraceScope trace("BUILT_DeleteMask");
    MDscOwner layout;
    if (MDscAddEl(&layout.d, 1, "MASK_ID", KDT_STR_TYPE, 15, 0, "") != RC_OK)
        return RC_FAILED;
    MDscOwner row;
    Rc rc = first_row(cls, key, layout.d, row);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    MDscOwner cond;
    if (text_key({{"MASK_ID", built_text(row.d, "MASK_ID")}}, cond) != RC_OK)
        return RC_FAILED;
    rc = ETRN_DeleteGroup(cls, 1, cond.d, 2, TRANS_END_NO_ROLLBACK, 0, 1);
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
}

// With root_mode 0 the question is whether the key is still free, so found rows give RC_FAILED and
// no rows RC_OK. With any other mode the rows must exist, and RC_OK means that at least one of
// them is a root.
Rc BUILT_CheckSerExist(const MDscEl *key, const char *cls, short root_mode)
{
    TraceScope trace("BUILT_CheckSerExist");
    MDscOwner layout;
    // The layout must contain the link pair, because IfRootSer rejects a row without REF_TO_LINK.
    // The zeros are just initial values.
    if (built_add_parent_ref(&layout.d, ObjectId{0, 0}) != RC_OK)
        return RC_FAILED;
    Rows rows;
    const Rc rc = select_rows(cls, key, layout.d, "", rows);
    if (root_mode == 0)
        return rc == RC_OK ? RC_FAILED : rc == RC_NOT_FOUND ? RC_OK : rc;
    if (rc != RC_OK)
        return rc;
    // Root when any matching row is one: the rows come in no fixed order.
    for (int32_t r = 0; r < rows.count(); ++r) {
        MDscOwner row;
        if (tree_row_copy(rows.a, r, &row.d) != RC_OK)
            return RC_FAILED;
        if (IfRootSer(row.d) == RC_OK)
            return RC_OK;
    }
    return RC_FAILED;
}
