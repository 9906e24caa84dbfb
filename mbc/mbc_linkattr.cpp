// mbc/mbc_linkattr.cpp - link attribute services (see mbc_linkattr.h).
#include "mbc/mbc_linkattr.h"

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "mbc/mbc_findno.h"
#include "mbc/mbc_state.h"
#include "methods/from_mbc.h"

// Takes the dates from the current rule and returns them in out as a two-column value list;
// nothing is written to the database here. A class without both date columns is not an error: the
// result is RC_OK with has_dates 0 and out empty, so callers must test the flag as well as the
// return code.
Rc MBC_DateEffecitivityOnLink(const char *link_class, MDscOwner &out, short *has_dates)
{
    *has_dates = 0;
    out.reset();
    if (!mbc::class_has(link_class, "DATE_EFF_FROM") || !mbc::class_has(link_class, "DATE_EFF_THRU"))
        return RC_OK;
    const MDscEl *rule = MBC_CurrentRule();
    if (!mbc::has(rule, "RULE_EFF_FROM") || !mbc::has(rule, "RULE_EFF_TO"))
        return RC_FAILED;
    if (mbc::attrs_of(link_class, {"DATE_EFF_FROM", "DATE_EFF_THRU"}, nullptr, out) != RC_OK)
        return RC_FAILED;
    const int32_t to = mbc::lng(rule, "RULE_EFF_TO", KDT_EMPTY_LONG);
    if (mbc::set_lng(out.d, "DATE_EFF_FROM", mbc::lng(rule, "RULE_EFF_FROM", KDT_EMPTY_LONG)) != RC_OK)
        return RC_FAILED;
    // An open end is stored as the largest signed 32-bit value, while an empty start is passed on
    // as empty. A rule from 100 with no end gives 100 and 2147483647.
    if (mbc::set_lng(out.d, "DATE_EFF_THRU", to == KDT_EMPTY_LONG ? 2147483647 : to) != RC_OK)
        return RC_FAILED;
    *has_dates = 1;
    return RC_OK;
}

// Writes just the bounds the rule gives, so an empty bound leaves its column as stored instead of
// opening it. With no start and an end of 500, only DATE_EFF_THRU is updated.
Rc MBC_ChangeDateEffectivity(const char *cls, MDscEl *object, short end_mode)
{
    const MDscEl *rule = MBC_CurrentRule();
    if (!mbc::has(rule, "RULE_EFF_FROM") || !mbc::has(rule, "RULE_EFF_TO"))
        return RC_FAILED;
    const int32_t from = mbc::lng(rule, "RULE_EFF_FROM", KDT_EMPTY_LONG);
    const int32_t to = mbc::lng(rule, "RULE_EFF_TO", KDT_EMPTY_LONG);
    if (from == KDT_EMPTY_LONG && to == KDT_EMPTY_LONG)
        return RC_OK;
    std::vector<std::string> names;
    if (from != KDT_EMPTY_LONG)
        names.emplace_back("DATE_EFF_FROM");
    if (to != KDT_EMPTY_LONG)
        names.emplace_back("DATE_EFF_THRU");
    // Checked before anything is written. Unlike in MBC_DateEffecitivityOnLink, a missing column
    // is a failure here, but only if the rule has a value for it.
    for (const std::string &n : names)
        if (!mbc::class_has(cls, n.c_str()))
            return RC_FAILED;
    MDscOwner ident, upd;
    if (co::ident_of(cls, object, ident) != RC_OK || mbc::attrs_of(cls, names, nullptr, upd) != RC_OK)
        return RC_FAILED;
    if (from != KDT_EMPTY_LONG && mbc::set_lng(upd.d, "DATE_EFF_FROM", from) != RC_OK)
        return RC_FAILED;
    if (to != KDT_EMPTY_LONG && mbc::set_lng(upd.d, "DATE_EFF_THRU", to) != RC_OK)
        return RC_FAILED;
    Rc rc = mbc::update_row(cls, ident.d, upd.d, end_mode);
    if (rc != RC_OK)
        return rc;
    mbc::Rows stored;
    // Reads the row back so that the caller's object carries the stored values; an error here is
    // returned with the update already made.
    rc = mbc::select_rows(cls, ident.d, stored, end_mode);
    if (rc == RC_OK && MDscCopyValues(object, stored.front().get(), 0) != RC_OK)
        return RC_FAILED;
    return rc;
}

// Finds the identifier attributes of the link class that neither parent_key nor known supplies. If
// the identifier is A, B and FIND_NO, with A in one and B in the other, additions holds FIND_NO
// alone.
Rc IsAdditionsOnLinkKey(const char *link_class, const MDscEl *parent_key, const MDscEl *known, MDscOwner &additions,
                        short *flag)
{
    *flag = 0;
    additions.reset();
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, link_class, 0) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> missing;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        const char *n = ident.d[i].name;
        if (!mbc::has(parent_key, n) && !mbc::has(known, n))
            missing.emplace_back(n);
    }
    if (missing.empty())
        return RC_OK;
    *flag = 1;
    return mbc::attrs_of(link_class, missing, nullptr, additions);
}

// Only FIND_NO gets a computed default; other missing attributes stay as IsAdditionsOnLinkKey
// created them, for the caller to fill.
Rc MBC_CreateDefaultsForLinkAttrs(const char *link_class, const MDscEl *parent_key, const MDscEl *known,
                                  MDscOwner &additions, short *flag)
{
    Rc rc = IsAdditionsOnLinkKey(link_class, parent_key, known, additions, flag);
    if (rc != RC_OK || *flag == 0)
        return rc;
    if (mbc::has(additions.d, "FIND_NO")) {
        MDscOwner values;
        if (mbc::union_of_into(parent_key, known, values) != RC_OK)
            return RC_FAILED;
        std::string find_no;
        short has_values = 0;
        rc = MBC_FindNoText(link_class, values.d, find_no, &has_values);
        if (rc != RC_OK)
            return rc;
        // Without has_values, FIND_NO keeps its initial state and the call still succeeds with
        // flag 1.
        if (has_values && mbc::set_text(additions.d, "FIND_NO", find_no.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}
