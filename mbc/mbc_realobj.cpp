// mbc/mbc_realobj.cpp - real objects behind logical ones (see mbc_realobj.h).
#include "mbc/mbc_realobj.h"

#include <algorithm>
#include <set>

#include "core/convert.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"

namespace {

// RULE_AFFC_OBJS and MBC_OBJECTS rows both name their object by OBJECT_CLASS and OBJECT_ID, so
// TOP_GetRealObj can resolve a row of either table.
constexpr const char *kKeys = "OBJECTS_KEYS";
constexpr const char *kAffected = "RULE_AFFC_OBJS";
constexpr const char *kRuleObjects = "MBC_RULES_OBJS";
constexpr const char *kLogical = "MBC_OBJECTS";

// The key rows of a logical object in ascending ORDER_NO.
[[nodiscard]] Rc key_rows(const MDscEl *row, mbc::Rows &out)
{
    MDscOwner where;
    if (mbc::add_from(where, row, "OBJECT_ID") != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::select_rows(kKeys, where.d, out, 2);
    // A logical object without key rows cannot be resolved, so "not found" turns into a failure
    // here and callers never see an empty list with RC_OK.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    // TOP_GetRealObj pairs key row i with identifier element i by position, so this order decides
    // which value lands in which attribute. Rows with equal ORDER_NO stay as the select gave them.
    std::stable_sort(out.begin(), out.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "ORDER_NO", 0) < mbc::get_short(b.get(), "ORDER_NO", 0);
    });
    return RC_OK;
}

// The first identifier of cls with empty values.
[[nodiscard]] Rc ident_layout(const char *cls, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    if (MDscCreateIdentObj(out.out(), 0, 1, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // Identifier attributes that no key row fills later stay empty.
    MDscSetEmptyAll(out.d);
    return RC_OK;
}

// A copy of d with one more typed, empty element.
[[nodiscard]] Rc with_element(const MDscEl *d, const char *name, short type, short length, MDscOwner &out)
{
    // The layout is copied first and the values second; d itself stays unchanged, so a caller can
    // extend the same descriptor several times.
    if (mbc::layout_of(d, out) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(out.d, d, 0) != RC_OK)
        return RC_FAILED;
    return MDscAddEl(out.out(), 1, name, type, length, 0, nullptr) == RC_OK ? RC_OK : RC_FAILED;
}

// The type and length of an attribute of a class (fallback: text of len).
void attr_type(const char *cls, const char *attr, short &type, short &length, short fallback_length)
{
    MDscOwner d;
    // The defaults go in before the lookup, so a class or attribute that cannot be described still
    // yields a usable text type.
    type = KDT_STR_TYPE;
    length = fallback_length;
    if (mbc::attrs_of(cls, {attr}, nullptr, d) == RC_OK && d.d != nullptr && d.d[0].name != nullptr) {
        type = d.d[0].type;
        length = d.d[0].length;
    }
}

// Joins the identifier values into one string for duplicate checks. The separator after each value
// keeps ("AB", "C") and ("A", "BC") apart, and since value_text cuts trailing blanks, padded and
// unpadded values give the same key. A null identifier gives an empty string.
std::string ident_key(const MDscEl *ident)
{
    std::string key;
    for (short i = 0; ident != nullptr && ident[i].name != nullptr; ++i)
        key += mbc::value_text(ident[i]) + '\x1f';
    return key;
}

} // namespace

namespace mbc {

// A missing value and a failed conversion both come back as "", so the caller cannot tell them
// from an empty text.
std::string value_text(const MDscEl &e)
{
    if (e.value == nullptr)
        return "";
    std::string s;
    if (type_is_text(e.type)) {
        s = static_cast<const char *>(e.value);
    } else {
        char buf[64] = {};
        short status = 0;
        if (FBAS_Conv_Value(e.value, e.type, e.length, 0, buf, KDT_STR_TYPE, sizeof buf, &status) != RC_OK)
            return "";
        s = buf;
    }
    str_rtrim(s);
    return s;
}

} // namespace mbc

Rc TOP_GetRealObj(const MDscEl *row, mbc::Row &ident, std::string &real_class, short must_exist)
{
    // Cleared first, so after any failure ident is empty; real_class, however, may already be set
    // by then.
    ident.reset();
    if (!mbc::has(row, "OBJECT_CLASS") || !mbc::has(row, "OBJECT_ID"))
        return RC_FAILED;
    real_class = mbc::text(row, "OBJECT_CLASS");
    mbc::Rows keys;
    Rc rc = key_rows(row, keys);
    if (rc != RC_OK)
        return rc;
    MDscOwner id;
    if (ident_layout(real_class.c_str(), id) != RC_OK)
        return RC_FAILED;
    const short n = MDscCount(id.d);
    // Bounded by both counts: surplus key rows are ignored and missing ones leave their identifier
    // attributes empty.
    for (short i = 0; i < n && i < static_cast<short>(keys.size()); ++i) {
        // With a two-part identifier and key rows 1, 2, 1000, the first two fill it and the third
        // is not reached. With key rows 1, 1000, the find number sits at position 1 and must be
        // skipped, or it would become the second identifier value.
        if (mbc::get_short(keys[i].get(), "ORDER_NO", 0) >= mbc::kFindNoBand)
            continue;
        if (mbc::set_text(id.d, id.d[i].name, mbc::text(keys[i].get(), "CLASS_KEY").c_str()) != RC_OK)
            return RC_FAILED;
    }
    // The existence test costs a further database call and runs only for the exact value 1;
    // otherwise an identifier may come back for an object that is not stored.
    if (must_exist == 1) {
        int32_t count = 0;
        rc = test_object(real_class.c_str(), 0, id.d, 1, &count, 2);
        if (rc != RC_OK)
            return rc;
        if (count == 0) {
            const std::string first = id.d[0].name != nullptr ? mbc::value_text(id.d[0]) : "";
            return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", "TOP_OBJECTS", 2, first.c_str(), real_class.c_str());
        }
    }
    // Ownership of the descriptor passes from id to the caller's row.
    ident = mbc::Row(id.release());
    return RC_OK;
}

Rc S_TOP_GetRuleRealObjects(const char *real_class, const MDscEl *rule, mbc::Rows &out)
{
    out.clear();
    MDscOwner where;
    // Only the attributes the rule carries narrow the select, so a rule descriptor with fewer of
    // them matches the objects of more rules.
    for (const char *a : {"MBC_ID", "POSITION_NUMBER", "RULE_LINK_TYPE"})
        if (mbc::has(rule, a) && mbc::add_from(where, rule, a) != RC_OK)
            return RC_FAILED;
    mbc::Rows objects;
    Rc rc = mbc::select_rows(kRuleObjects, where.d, objects, 2);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    MDscOwner layout, tmp;
    if (ident_layout(real_class, layout) != RC_OK)
        return RC_FAILED;
    // The result layout grows by one role attribute per pass: the identifier, then REPLACEMENT,
    // then OBJ_NEW_OLD, each with the type the rule-object table gives it.
    for (const char *a : {"REPLACEMENT", "OBJ_NEW_OLD"}) {
        short type = KDT_SHORT_TYPE, length = 2;
        attr_type(kRuleObjects, a, type, length, 2);
        if (with_element(layout.d, a, type, length, tmp) != RC_OK)
            return RC_FAILED;
        layout = std::move(tmp);
    }
    for (const mbc::Row &o : objects) {
        MDscOwner lw;
        if (mbc::add_from(lw, o.get(), "MBC_ID") != RC_OK || mbc::add_from(lw, o.get(), "OBJECT_ID") != RC_OK)
            return RC_FAILED;
        mbc::Rows logical;
        rc = mbc::select_rows(kLogical, lw.d, logical, 2);
        // A rule object whose logical object is not stored is left out; it does not fail the whole
        // read.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (const mbc::Row &l : logical) {
            mbc::Row ident;
            std::string cls;
            // Only rows with OBJ_NEW_OLD 1 must exist as stored objects. A row without the
            // attribute counts as 0 and is not tested.
            rc = TOP_GetRealObj(l.get(), ident, cls, mbc::get_short(o.get(), "OBJ_NEW_OLD", 0) == 1 ? 1 : 0);
            if (rc != RC_OK)
                return rc;
            mbc::Row r = mbc::copy_of(layout.d);
            if (!r)
                return RC_FAILED;
            MDscSetEmptyAll(r.get());
            // The identifier values come from the resolved object, the two role values from the
            // rule-object row.
            if (!DescrBuilder(r.get()).copy(ident.get(), 0).copy(o.get(), 0).ok())
                return RC_FAILED;
            // Rows are added as they are resolved, so a later failure leaves the earlier ones in
            // out; the result code has to be checked before the rows are used.
            out.push_back(std::move(r));
        }
    }
    return RC_OK;
}

Rc S_TOP_GetAffectedObjsOfClass(const char *cls, const MDscEl *selection, mbc::Rows &out, short with_positions)
{
    out.clear();
    MDscOwner ident, by_find, by_designation;
    if (ident_layout(cls, ident) != RC_OK)
        return RC_FAILED;
    short type = KDT_STR_TYPE, length = 6;
    attr_type("REF_DES_DEF", "FIND_NO", type, length, 6);
    if (with_element(ident.d, "FIND_NO", type, length, by_find) != RC_OK)
        return RC_FAILED;
    attr_type("REF_DES_DEF", "DESIGNATION_KEY", type, length, 17);
    if (with_element(ident.d, "DESIGNATION_KEY", type, length, by_designation) != RC_OK)
        return RC_FAILED;
    mbc::Rows finds, designations, plain;
    mbc::Rows affected;
    Rc rc = mbc::select_rows(kAffected, selection, affected, 2);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    // Kept across all parents, not per parent: once one find number or designation has been met,
    // no further plain rows are collected.
    bool position_met = false;
    const std::string want = str_rtrimmed(cls);
    for (const mbc::Row &a : affected) {
        if (mbc::text(a.get(), "OBJECT_CLASS") != want)
            continue;
        mbc::Row real;
        std::string real_class;
        if ((rc = TOP_GetRealObj(a.get(), real, real_class, 0)) != RC_OK)
            return rc;
        // Builds one result row in the given layout from the current parent's real object, and
        // sets the named position attribute when there is one.
        auto add = [&](const MDscEl *layout, mbc::Rows &to, const char *name, const std::string &value) {
            mbc::Row r = mbc::copy_of(layout);
            if (!r)
                return RC_FAILED;
            MDscSetEmptyAll(r.get());
            if (MDscCopyValues(r.get(), real.get(), 0) != RC_OK)
                return RC_FAILED;
            if (name != nullptr && mbc::set_text(r.get(), name, value.c_str()) != RC_OK)
                return RC_FAILED;
            to.push_back(std::move(r));
            return RC_OK;
        };
        // Without positions each parent gives one row, repeated parents included.
        if (with_positions != 1) {
            if (add(ident.d, plain, nullptr, "") != RC_OK)
                return RC_FAILED;
            continue;
        }
        // TOP_GetRealObj hands back only the identifier part, so the key rows are read once more
        // for the position bands.
        mbc::Rows keys;
        if ((rc = key_rows(a.get(), keys)) != RC_OK)
            return rc;
        for (size_t k = 0; k < keys.size(); ++k) {
            const short order = mbc::get_short(keys[k].get(), "ORDER_NO", 0);
            const std::string value = mbc::text(keys[k].get(), "CLASS_KEY");
            // The higher band is tested first, because a designation row with ORDER_NO 2000 would
            // also pass the find-number test.
            if (order >= mbc::kDesignationBand) {
                position_met = true;
                if (add(by_designation.d, designations, "DESIGNATION_KEY", value) != RC_OK)
                    return RC_FAILED;
            } else if (order >= mbc::kFindNoBand) {
                position_met = true;
                if (add(by_find.d, finds, "FIND_NO", value) != RC_OK)
                    return RC_FAILED;
            } else if (k == 0 && !position_met) {
                if (add(ident.d, plain, nullptr, "") != RC_OK)
                    return RC_FAILED;
            }
        }
    }
    // Just one of the three lists is handed out, so all rows of a result share one layout. Find
    // numbers win over designations, and plain rows are returned only when neither was found.
    out = !finds.empty() ? std::move(finds) : !designations.empty() ? std::move(designations) : std::move(plain);
    return RC_OK;
}

Rc S_TOP_GetMBCAffectedObjects(const char *change_id, const char *cls, mbc::Rows &out, short first_only)
{
    out.clear();
    if (change_id == nullptr || str_rtrimmed(change_id).empty())
        return mess_report("S-0208-COMM-INVPARAM", "VPDM API", 1, "S_TOP_GetMBCAffectedObjects");
    MDscOwner where;
    if (mbc::add_text(where, "MBC_ID", str_rtrimmed(change_id), 31) != RC_OK)
        return RC_FAILED;
    mbc::Rows rules;
    Rc rc = mbc::select_rows("MBC_RULES", where.d, rules, 2);
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    // The rule order decides which occurrence of a repeated object is kept and which rule counts
    // as the first for first_only.
    std::stable_sort(rules.begin(), rules.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "RULE_ORDER_NO", 0) < mbc::get_short(b.get(), "RULE_ORDER_NO", 0);
    });
    MDscOwner ident, layout, tmp;
    // One rule may yield find numbers and another designations, so the common layout has room for
    // both and the one that does not apply stays empty.
    if (ident_layout(cls, ident) != RC_OK || with_element(ident.d, "FIND_NO", KDT_STR_TYPE, 6, tmp) != RC_OK ||
        with_element(tmp.d, "DESIGNATION_KEY", KDT_STR_TYPE, 17, layout) != RC_OK)
        return RC_FAILED;
    std::set<std::string> seen;
    for (const mbc::Row &rule : rules) {
        MDscOwner sel;
        for (const char *a : {"MBC_ID", "POSITION_NUMBER", "RULE_LINK_TYPE"})
            if (mbc::add_from(sel, rule.get(), a) != RC_OK)
                return RC_FAILED;
        mbc::Rows found;
        if ((rc = S_TOP_GetAffectedObjsOfClass(cls, sel.d, found, 1)) != RC_OK)
            return rc;
        for (const mbc::Row &f : found) {
            MDscOwner key;
            // The comparison key holds the identifier alone. The same object with find numbers 10
            // and 20 is therefore one object here, and only the row with 10 is kept if it comes
            // first.
            if (mbc::layout_of(ident.d, key) != RC_OK)
                return RC_FAILED;
            MDscSetEmptyAll(key.d);
            if (MDscCopyValues(key.d, f.get(), 0) != RC_OK)
                return RC_FAILED;
            if (!seen.insert(ident_key(key.d)).second)
                continue;
            mbc::Row r = mbc::copy_of(layout.d);
            if (!r)
                return RC_FAILED;
            MDscSetEmptyAll(r.get());
            if (MDscCopyValues(r.get(), f.get(), 0) != RC_OK)
                return RC_FAILED;
            out.push_back(std::move(r));
        }
        // Stops after the first rule even if that rule gave no objects, so RC_OK with an empty
        // list is possible.
        if (first_only != 0)
            break;
    }
    return RC_OK;
}
