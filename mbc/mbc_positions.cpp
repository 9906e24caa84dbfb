// mbc/mbc_positions.cpp - positions, designators and local alternatives (see mbc_positions.h).
#include "mbc/mbc_positions.h"

#include <algorithm>
#include <map>

#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/trace.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_findno.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_state.h"

namespace {

constexpr const char *kLinks = "ITEM_PS_DEF";
constexpr const char *kDesignators = "REF_DES_DEF";
constexpr const char *kAlternatives = "ALTR_LCL_DEF";

// The key rows of the current rule's affected parents, read once per rule:
// "item key|revision" of each logical object to its key rows (one set of
// rows per logical object, shared by each pair of its values).
struct PositionCache {
    // Stays empty until a load has run to its end, so an empty text means that no rule's rows are
    // held.
    std::string rule;
    std::map<std::string, std::vector<std::shared_ptr<const mbc::Rows>>> by_parent;
};
// Holds one rule at a time for the whole process; asking about another rule replaces its contents.
PositionCache g_cache;

std::string rule_key()
{
    const MDscEl *r = MBC_CurrentRule();
    return mbc::text(r, "MBC_ID") + "|" + mbc::text(r, "POSITION_NUMBER");
}

// Fills g_cache for the current rule, or returns at once when it already holds that rule. Only the
// rule's key is compared, so affected rows changed under the same key go unseen until
// MBC_ForgetPositionKeys is called.
[[nodiscard]] Rc load_cache()
{
    const std::string key = rule_key();
    if (g_cache.rule == key)
        return RC_OK;
    // Emptied before anything is read: a load that fails part way leaves no rule name behind, and
    // the next call reads from the start instead of answering from half the rows.
    g_cache = {};
    MDscOwner where;
    if (mbc::add_from(where, MBC_CurrentRule(), "MBC_ID") != RC_OK ||
        mbc::add_from(where, MBC_CurrentRule(), "POSITION_NUMBER") != RC_OK)
        return RC_FAILED;
    mbc::Rows affected;
    // Every result but RC_OK becomes RC_FAILED here, a rule without affected objects included.
    Rc rc = mbc::select_rows("RULE_AFFC_OBJS", where.d, affected, 2);
    if (rc != RC_OK)
        return RC_FAILED;
    for (const mbc::Row &a : affected) {
        MDscOwner k;
        if (mbc::add_from(k, a.get(), "OBJECT_ID") != RC_OK)
            return RC_FAILED;
        mbc::Rows keys;
        // An affected object whose key rows can't be read is left out and the load goes on; a
        // parent that only this object would have named is then reported as not found by the
        // lookup.
        if (MBC_KeyRows("OBJECTS_KEYS", k.d, keys) != RC_OK)
            continue;
        // The logical object is named by the values of its key rows: each
        // pair of values it holds once may be the parent's key and revision.
        std::map<std::string, int> seen;
        for (const mbc::Row &r : keys)
            ++seen[mbc::text(r.get(), "CLASS_KEY")];
        std::vector<std::string> once;
        // A value held twice names no parent. Key rows P1, A, 10, 10 leave "10", "A" and "P1", and
        // the loops below file the same rows under all nine ordered pairs, "P1|A" among them.
        // Which value is the item and which the revision is not decided here: the lookup asks for
        // one exact pair. The number of entries grows with the square of the values.
        for (const auto &[v, n] : seen)
            if (n == 1)
                once.push_back(v);
        // The move empties keys, so it has to come after the counting; the texts in once are
        // copies and stay valid.
        auto shared = std::make_shared<const mbc::Rows>(std::move(keys));
        for (const std::string &v1 : once)
            for (const std::string &v2 : once)
                g_cache.by_parent[v1 + "|" + v2].push_back(shared);
    }
    // Set last, as the mark that the load is complete.
    g_cache.rule = key;
    return RC_OK;
}

// Sorted by PARENT_ITEM, PARENT_REVISION and FIND_NO.
void sort_designators(mbc::Rows &rows)
{
    // Values are compared as text, so find number "100" sorts before "20". That is enough for
    // grouping, which only needs equal values side by side; rows equal in all three keep their
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const mbc::Row &a, const mbc::Row &b) {
        for (const char *n : {"PARENT_ITEM", "PARENT_REVISION", "FIND_NO"}) {
            const std::string x = mbc::text(a.get(), n), y = mbc::text(b.get(), n);
            if (x != y)
                return x < y;
        }
        return false;
    });
}

[[nodiscard]] Rc by_identity(const MDscEl *row, MDscOwner &id)
{
    id.reset();
    return mbc::add_from(id, row, "ZZ_ID") == RC_OK && mbc::add_from(id, row, "DB_ZZ_ID") == RC_OK ? RC_OK : RC_FAILED;
}

// Builds the four values that tie designators and alternatives to their link. An empty child keeps
// the row's own CHILD_ITEM, any other text takes its place.
[[nodiscard]] Rc link_key(const MDscEl *row, const std::string &child, MDscOwner &out)
{
    out.reset();
    if (mbc::add_from(out, row, "PARENT_ITEM") != RC_OK || mbc::add_from(out, row, "PARENT_REVISION") != RC_OK ||
        mbc::add_from(out, row, "CHILD_ITEM") != RC_OK || mbc::add_from(out, row, "FIND_NO") != RC_OK)
        return RC_FAILED;
    return child.empty() ? RC_OK : mbc::set_text(out.d, "CHILD_ITEM", child.c_str());
}

[[nodiscard]] Rc read_link(const MDscEl *key, mbc::Row &out)
{
    mbc::Rows rows;
    const Rc rc = mbc::select_rows(kLinks, key, rows, 2);
    if (rc == RC_OK)
        out = std::move(rows.front());
    return rc;
}

// Writes the quantity as given, not as a difference; callers work out the new value from a row
// they have just read.
[[nodiscard]] Rc set_quantity(const MDscEl *link, double quantity, short end_mode)
{
    MDscOwner id, values;
    if (by_identity(link, id) != RC_OK || mbc::attrs_of(kLinks, {"QUANTITY"}, nullptr, values) != RC_OK)
        return RC_FAILED;
    if (mbc::set_dbl(values.d, "QUANTITY", quantity) != RC_OK)
        return RC_FAILED;
    return mbc::update_row(kLinks, id.d, values.d, end_mode, 2);
}

[[nodiscard]] Rc delete_by_identity(const char *cls, const MDscEl *row, short end_mode)
{
    MDscOwner id;
    if (by_identity(row, id) != RC_OK)
        return RC_FAILED;
    return mbc::delete_row(cls, id.d, end_mode);
}

// After a group's designators left the link: delete the link when none stay
// on it or the moved total reaches its quantity, else reduce its quantity.
[[nodiscard]] Rc settle_old_link(const MDscEl *link_key_values, double total, short end_mode)
{
    // Relies on the group's designators being deleted already, since the count below must see only
    // those that stay. A link that is gone needs no settling and counts as success.
    mbc::Row link;
    Rc rc = read_link(link_key_values, link);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const int32_t remaining = mbc::count_rows(kDesignators, link_key_values);
    if (remaining < 0)
        return RC_FAILED;
    const double q = mbc::dbl(link.get(), "QUANTITY", 0);
    // With quantity 5 and a moved total of 2, the link stays with 3 if designators remain on it. A
    // total of 5 deletes it even then, and with none remaining it is deleted whatever its
    // quantity.
    if (remaining == 0 || total >= q)
        return delete_by_identity(kLinks, link.get(), end_mode);
    return set_quantity(link.get(), q - total, end_mode);
}

// Groups of designators with the same find number, in sorted order.
std::vector<std::vector<const MDscEl *>> groups_of(mbc::Rows &rows)
{
    // Sorting comes first because a row is compared only with the one before it; unsorted rows
    // would split one find number into several groups. The groups point into rows, so the caller
    // must keep rows alive and unchanged while using them.
    sort_designators(rows);
    std::vector<std::vector<const MDscEl *>> out;
    std::string last;
    for (const mbc::Row &r : rows) {
        const std::string g = mbc::text(r.get(), "PARENT_ITEM") + "|" + mbc::text(r.get(), "PARENT_REVISION") + "|" +
            mbc::text(r.get(), "FIND_NO");
        if (out.empty() || g != last)
            out.emplace_back();
        out.back().push_back(r.get());
        last = g;
    }
    return out;
}

} // namespace

void MBC_ForgetPositionKeys()
{
    g_cache = {};
}

// Looks the parent up by its "item key|revision" pair among the rule's cached pairs, loading them
// if needed. On failure both results are left empty.
Rc MBC_GetParentPositionKeys(const MDscEl *parent, std::string &position_class,
                             std::shared_ptr<const mbc::Rows> &keys)
{
    position_class.clear();
    keys.reset();
    if (!mbc::has(parent, "ITEM_KEY") || !mbc::has(parent, "REVISION"))
        return RC_FAILED;
    if (load_cache() != RC_OK)
        return RC_FAILED;
    const auto it = g_cache.by_parent.find(mbc::text(parent, "ITEM_KEY") + "|" + mbc::text(parent, "REVISION"));
    if (it == g_cache.by_parent.end() || it->second.empty())
        return RC_FAILED;
    // If several affected objects share the pair, the one read first answers.
    keys = it->second.front();
    if (keys->size() <= 2)
        return RC_OK;
    // The first row with ORDER_NO above 2 decides the kind for all rows; the last row stands in
    // when there is none. An ORDER_NO of 3 gives find numbers, 2000 gives designation keys.
    const MDscEl *kind = keys->back().get();
    for (const mbc::Row &r : *keys)
        if (mbc::get_short(r.get(), "ORDER_NO", 0) > 2) {
            kind = r.get();
            break;
        }
    position_class = mbc::get_short(kind, "ORDER_NO", 0) >= 2000 ? kDesignators : kLinks;
    return RC_OK;
}

bool MBC_ParentPositionKeysRead()
{
    // False before the first load and after a failed one, as both leave the cached rule empty.
    return !g_cache.rule.empty() && g_cache.rule == rule_key();
}

Rc MBC_FilterLinksByPositionKeys(const mbc::Rows &keys, mbc::Rows &links, const std::string &position_class)
{
    const char *attr = position_class == kDesignators ? "DESIGNATION_KEY" : "FIND_NO";
    // All links are checked before one is removed, so a failure leaves the list as it was.
    for (const mbc::Row &l : links)
        if (!mbc::has(l.get(), attr))
            return RC_FAILED;
    // Keeps a link when its value equals the CLASS_KEY of some key row, compared as exact text.
    // The list may end up empty, which still returns RC_OK.
    links.erase(std::remove_if(links.begin(), links.end(),
                               [&](const mbc::Row &l) {
                                   const std::string v = mbc::text(l.get(), attr);
                                   return std::none_of(keys.begin(), keys.end(), [&](const mbc::Row &k) {
                                       return mbc::text(k.get(), "CLASS_KEY") == v;
                                   });
                               }),
                links.end());
    return RC_OK;
}

// Works group by group: the designators go first, then the link is settled with the sum of their
// quantities. The caller's list is reordered by the grouping, and an empty list is a failure.
// Nothing here takes back rows already deleted when a later step fails.
Rc MBC_RDDeleteAction(mbc::Rows &designators, short end_mode)
{
    TraceScope trace("MBC_RDDeleteAction");
    if (designators.empty())
        return RC_FAILED;
    for (const auto &group : groups_of(designators)) {
        double total = 0;
        Rc rc = RC_OK;
        {
            AuthChecksOff unchecked;
            for (const MDscEl *d : group) {
                rc = delete_by_identity(kDesignators, d, end_mode);
                if (rc != RC_OK)
                    return rc;
                // The quantity comes from the row in memory, which outlives the deleted record.
                total += mbc::dbl(d, "QUANTITY", 0);
            }
        }
        MDscOwner key;
        if (link_key(group.front(), "", key) != RC_OK)
            return RC_FAILED;
        AuthChecksOff unchecked;
        rc = settle_old_link(key.d, total, end_mode);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// For each group, finds or creates a link to the replacing child, moves the designators there,
// settles the old link and then adds the moved total to the target. As with deleting, an error
// returns at once and earlier writes are not undone here.
Rc MBC_RDReplaceAction(const MDscEl *replacing_ref, mbc::Rows &designators, short end_mode)
{
    TraceScope trace("MBC_RDReplaceAction");
    if (designators.empty())
        return RC_FAILED;
    const std::string child = mbc::text(replacing_ref, "CHILD_ITEM");
    int k = 0;
    for (const auto &group : groups_of(designators)) {
        ++k;
        const MDscEl *first = group.front();
        MDscOwner parent_child;
        if (mbc::add_from(parent_child, first, "PARENT_ITEM") != RC_OK ||
            mbc::add_from(parent_child, first, "PARENT_REVISION") != RC_OK ||
            mbc::add_text(parent_child, "CHILD_ITEM", child, 39) != RC_OK)
            return RC_FAILED;
        mbc::Rows targets;
        Rc rc = mbc::select_rows(kLinks, parent_child.d, targets, 2);
        // Finding no link is no error: targets stays empty and a new link is made below.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        AuthChecksOff unchecked;
        mbc::Row target;
        // The k-th group takes the k-th link. With one parent, two groups and one existing link,
        // the first group uses that link and the second gets a new one. The links are selected
        // again for each group, so one created for an earlier group is counted too.
        if (static_cast<int>(targets.size()) < k) {
            // A new link starts from an empty record and the class defaults.
            MDscOwner record;
            if (co::full_record(kLinks, record) != RC_OK)
                return RC_FAILED;
            // Parent and child must be in the record before the find number is asked for, because
            // MBC_FindNoText works from this record.
            if (MDscCopyValues(record.d, parent_child.d, 0) != RC_OK)
                return RC_FAILED;
            std::string find_no;
            if ((rc = MBC_FindNoText(kLinks, record.d, find_no)) != RC_OK)
                return rc;
            DescrBuilder filled(record.d);
            filled.set_text("FIND_NO", find_no);
            if (mbc::has(record.d, "POSITION"))
                filled.set_text("POSITION", find_no);
            // The new link starts at 0 because the group's total is added at the end, as for an
            // existing link; starting with the total would count it twice.
            const double none = 0;
            if (!filled.set_type("QUANTITY", KDT_DOUBLE_TYPE, 0, &none).ok())
                return RC_FAILED;
            rc = mbc::insert_row(kLinks, record.d, end_mode);
            if (rc != RC_OK)
                return rc;
            // Read back by key, so that the code below works with the stored row in both branches.
            MDscOwner key;
            if (link_key(record.d, "", key) != RC_OK || read_link(key.d, target) != RC_OK)
                return RC_FAILED;
        } else {
            target = std::move(targets[static_cast<size_t>(k - 1)]);
        }
        double total = 0;
        for (const MDscEl *d : group) {
            rc = delete_by_identity(kDesignators, d, end_mode);
            if (rc != RC_OK)
                return rc;
            // The copy keeps the designator's other values but not its identity, and takes the
            // child and find number of the target link, by which it belongs to that link.
            MDscOwner noid;
            if (mbc::copy_without_id(d, noid) != RC_OK ||
                !DescrBuilder(noid.d)
                     .set_text("CHILD_ITEM", child)
                     .set_text("FIND_NO", mbc::text(target.get(), "FIND_NO"))
                     .ok())
                return RC_FAILED;
            rc = mbc::insert_row(kDesignators, noid.d, end_mode);
            if (rc != RC_OK)
                return rc;
            total += mbc::dbl(d, "QUANTITY", 0);
        }
        MDscOwner old_key;
        if (link_key(first, "", old_key) != RC_OK)
            return RC_FAILED;
        rc = settle_old_link(old_key.d, total, end_mode);
        if (rc != RC_OK)
            return rc;
        // Read again because settling the old link may have changed this very row. If both are the
        // same link with quantity 5 and the total is 2, settling leaves 3 and the sum below
        // restores 5; the row read earlier would give 7.
        mbc::Row fresh;
        MDscOwner tkey;
        if (link_key(target.get(), "", tkey) != RC_OK || read_link(tkey.d, fresh) != RC_OK)
            return RC_FAILED;
        rc = set_quantity(fresh.get(), mbc::dbl(fresh.get(), "QUANTITY", 0) + total, end_mode);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc MBC_ChangeLocalAlternative(const MDscEl *link_row, const MDscEl *replacing_ref, short end_mode)
{
    MDscOwner key;
    // Parent, revision and find number come from the link, the child from the replacing reference,
    // so the alternatives deleted are those of the new child at the old position.
    if (link_key(link_row, mbc::text(replacing_ref, "CHILD_ITEM"), key) != RC_OK)
        return RC_FAILED;
    mbc::Rows rows;
    const Rc rc = mbc::select_rows(kAlternatives, key.d, rows, 2);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    AuthChecksOff unchecked;
    for (const mbc::Row &r : rows) {
        const Rc d = delete_by_identity(kAlternatives, r.get(), end_mode);
        if (d != RC_OK)
            return d;
    }
    return RC_OK;
}

// The new revision's links must be in place before this runs, since rows without a matching link
// there are skipped.
Rc MBC_CopyPositionRows(const MDscEl *old_parent, const MDscEl *new_parent, short end_mode)
{
    MbcRunState &st = mbc_state();
    for (const char *cls : {kDesignators, kAlternatives}) {
        // A table that held no row when the run first looked holds none of
        // a parent the run copies: its rows are not read for every parent.
        if (st.keep_key_rows) {
            auto known = st.position_tables.find(cls);
            if (known == st.position_tables.end()) {
                // Counts the whole table, once per class; the answer is kept in the run state and
                // not refreshed here.
                const int32_t n = mbc::count_rows(cls, nullptr);
                if (n < 0)
                    return RC_FAILED;
                known = st.position_tables.emplace(cls, n > 0).first;
            }
            if (!known->second)
                continue;
        }
        MDscOwner where;
        if (mbc::add_text(where, "PARENT_ITEM", mbc::text(old_parent, "ITEM_KEY"), 39) != RC_OK ||
            mbc::add_text(where, "PARENT_REVISION", mbc::text(old_parent, "REVISION"), 7) != RC_OK)
            return RC_FAILED;
        mbc::Rows rows;
        Rc rc = mbc::select_rows(cls, where.d, rows, end_mode);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (const mbc::Row &r : rows) {
            MDscOwner copy;
            // Only the revision is changed and PARENT_ITEM is kept, so both parents must be
            // revisions of the same item.
            if (mbc::copy_without_id(r.get(), copy) != RC_OK ||
                mbc::set_text(copy.d, "PARENT_REVISION", mbc::text(new_parent, "REVISION").c_str()) != RC_OK)
                return RC_FAILED;
            MDscOwner lk;
            // Built from the copy, which already carries the new revision, so the count below
            // looks at the new parent's links and not the old one's.
            if (link_key(copy.d, "", lk) != RC_OK)
                return RC_FAILED;
            if (mbc::count_rows(kLinks, lk.d) <= 0)
                continue; // the new revision does not hold that link
            AuthChecksOff unchecked;
            rc = mbc::insert_row(cls, copy.d, end_mode, 0);
            // A row the new revision already has is accepted, and the copying goes on.
            if (rc != RC_OK && rc != RC_DUPLICATE)
                return rc;
        }
    }
    return RC_OK;
}
