// mbc/mbc_actions.cpp - link actions of a rule (see mbc_actions.h).
#include "mbc/mbc_actions.h"

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_linkattr.h"

namespace {

// The link's values: its identifier (and QUANTITY) filled from the key, the
// rule's dates and the generated key attributes.
[[nodiscard]] Rc link_values(const char *link_class, const MDscEl *key, const MDscEl *parent_ref, double quantity,
                             MDscOwner &out, MDscOwner &additions)
{
    // The order of these copies matters, since a later one overwrites an earlier: the key first,
    // then the quantity, the rule's dates, and the generated attributes last.
    if (co::full_record(link_class, out) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(out.d, key, 0) != RC_OK)
        return RC_FAILED;
    // A link class without QUANTITY is accepted here and the quantity is dropped;
    // MBC_PerformChangeQuantityAction refuses such a class.
    if (mbc::has(out.d, "QUANTITY") && mbc::set_dbl(out.d, "QUANTITY", quantity) != RC_OK)
        return RC_FAILED;
    MDscOwner dates;
    short has_dates = 0;
    Rc rc = MBC_DateEffecitivityOnLink(link_class, dates, &has_dates);
    if (rc != RC_OK)
        return rc;
    if (has_dates && MDscCopyValues(out.d, dates.d, 0) != RC_OK)
        return RC_FAILED;
    short flag = 0;
    // additions also goes back to the caller, because the insert has to know whether a FIND_NO was
    // generated, which the merged record no longer shows.
    rc = MBC_CreateDefaultsForLinkAttrs(link_class, parent_ref, key, additions, &flag);
    if (rc != RC_OK)
        return rc;
    if (flag && MDscCopyValues(out.d, additions.d, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

} // namespace

// For q = 5 and r = 2 the operators 0 to 4 give 7, 3, 10, 2.5 and 2. Operator 1 stops at zero, so
// q = 2 and r = 5 give 0. Any other operator number falls into the default and yields r without a
// report.
double MBC_NewQuantity(short op, double q, double r)
{
    switch (op) {
    case 0:
        return q + r;
    case 1:
        return q - r < 0 ? 0 : q - r;
    case 2:
        return q * r;
    case 3:
        return q / r; // validation refuses r == 0
    default:
        return r;
    }
}

Rc MBC_PerformInsertAction(const char *link_class, const MDscEl *link_key, const MDscEl *parent_ref, const MDscEl *,
                           short op, double rule_quantity, short end_mode)
{
    TraceScope trace("MBC_PerformInsertAction");
    // A new link has no current quantity to combine with, so operator 4 alone is accepted and the
    // rule's quantity goes in unchanged.
    if (op != 4)
        return RC_FAILED;
    MDscOwner values, additions;
    Rc rc = link_values(link_class, link_key, parent_ref, rule_quantity, values, additions);
    if (rc != RC_OK)
        return rc;
    // A generated FIND_NO also becomes the POSITION, replacing one copied from the key; a FIND_NO
    // that came with the key alone leaves POSITION as it is.
    if (mbc::has(values.d, "POSITION") && mbc::has(additions.d, "FIND_NO") &&
        mbc::set_text(values.d, "POSITION", mbc::text(additions.d, "FIND_NO").c_str()) != RC_OK)
        return RC_FAILED;
    AuthChecksOff unchecked;
    return mbc::insert_row(link_class, values.d, end_mode);
}

Rc MBC_PerformReplaceAction(const char *link_class, const MDscEl *new_key, const MDscEl *parent_ref, const MDscEl *,
                            const MDscEl *old_link, short op, double current, double rule_quantity, short end_mode,
                            bool old_link_as_read)
{
    TraceScope trace("MBC_PerformReplaceAction");
    MDscOwner known;
    // The re-pointed link keeps its find number.
    if (mbc::union_of_into(new_key, nullptr, known) != RC_OK)
        return RC_FAILED;
    // Added before link_values runs, so that the key handed to the default generation already
    // carries the old number. A FIND_NO in new_key takes precedence.
    if (mbc::has(old_link, "FIND_NO") && !mbc::has(known.d, "FIND_NO") &&
        mbc::add_from(known, old_link, "FIND_NO") != RC_OK)
        return RC_FAILED;
    MDscOwner full, additions;
    Rc rc = link_values(link_class, known.d, parent_ref, MBC_NewQuantity(op, current, rule_quantity), full, additions);
    if (rc != RC_OK)
        return rc;
    // Only the link's own values change: its key, quantity and dates.
    MDscOwner ident, values;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, link_class, 0) != RC_OK)
        return RC_FAILED;
    // The identity list ends at the element whose name is null. Generated attributes in full stay
    // out of the update unless they are named here.
    std::vector<std::string> names;
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        names.emplace_back(ident.d[i].name);
    for (const char *n : {"QUANTITY", "DATE_EFF_FROM", "DATE_EFF_THRU"})
        if (mbc::has(full.d, n))
            names.emplace_back(n);
    if (mbc::attrs_of(link_class, names, full.d, values) != RC_OK)
        return RC_FAILED;
    // The row is found by the old link's ZZ_ID and DB_ZZ_ID, since the identifying key is itself
    // among the values being changed.
    MDscOwner id;
    if (mbc::add_from(id, old_link, "ZZ_ID") != RC_OK || mbc::add_from(id, old_link, "DB_ZZ_ID") != RC_OK)
        return RC_FAILED;
    AuthChecksOff unchecked;
    if (old_link_as_read)
        return mbc::update_read_row(link_class, id.d, old_link, values.d, end_mode, 3);
    return mbc::update_row(link_class, id.d, values.d, end_mode, 3);
}

Rc MBC_PerformChangeQuantityAction(const char *link_class, const MDscEl *link_row, short op, double current,
                                   double rule_quantity, short end_mode)
{
    TraceScope trace("MBC_PerformChangeQuantityAction");
    if (!mbc::class_has(link_class, "QUANTITY"))
        return RC_FAILED;
    MDscOwner ident, values, dates;
    // link_row gives the identity alone; the quantity to start from is the caller's current, not a
    // QUANTITY in the row.
    if (co::ident_of(link_class, link_row, ident) != RC_OK || mbc::attrs_of(link_class, {"QUANTITY"}, nullptr, values) != RC_OK)
        return RC_FAILED;
    if (mbc::set_dbl(values.d, "QUANTITY", MBC_NewQuantity(op, current, rule_quantity)) != RC_OK)
        return RC_FAILED;
    short has_dates = 0;
    const Rc rc = MBC_DateEffecitivityOnLink(link_class, dates, &has_dates);
    if (rc != RC_OK)
        return rc;
    // values holds nothing but QUANTITY so far, so the dates are merged in, where link_values can
    // copy into a full record.
    if (has_dates && MDscMerge(values.out(), 1, 0, dates.d) != RC_OK)
        return RC_FAILED;
    return mbc::update_row(link_class, ident.d, values.d, end_mode, 0);
}
