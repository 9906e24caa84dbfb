// product/treecheck.cpp - integrity of item and document trees, and the
// document validity report.
#include "product/treecheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/array.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/setup.h"
#include "product/copybom_db.h"
#include "core/mdsc_builder.h"

using cbom::number_bind;
using cbom::Row;
using cbom::text_bind;

// Process-wide state of the check that runs.
short IntgChk_CollectRelated = 0;

namespace {

// The related objects to check after the tree (each once), the revisions
// being checked, outermost first, and whether a repetition was met.
std::vector<std::string> g_chain;
// Stays set from the main tree through the related ones; OBJECT_CheckIntegrity alone resets it, so
// later repetitions in the same check are skipped silently.
bool g_loop_reported = false;

constexpr const char *kLoopArea = "Tree check";

struct RelatedRow {
    std::string cls, key, revision;
};
// Filled by collect_related during the walk of the main tree and worked through, in order of
// entry, once that tree is done.
std::vector<RelatedRow> g_related;

void add_related(const std::string &cls, const std::string &key, const std::string &revision)
{
    // A linear search keeps the order of entry and drops duplicates: a document attached at
    // several places of the tree is checked once.
    for (const RelatedRow &r : g_related)
        if (r.cls == cls && r.key == key && r.revision == revision)
            return;
    g_related.push_back({cls, key, revision});
}

// Reads into a local of the two bytes announced to STUP_GetValue; value keeps what it had when the
// read fails.
[[nodiscard]] Rc setup_short(const char *name, const char *cls, short &value)
{
    int16_t v = 0;
    const Rc rc = STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, cls);
    if (rc == RC_OK)
        value = v;
    return rc;
}

// A switch bit and the setup value (name and class) that turns it on.
struct SetupBit {
    int bit;
    const char *key, *cls;
};

// Reads each row's setup value and hands it to take with the row's bit;
// stops at the first value that cannot be read.
template <size_t N, class Take> [[nodiscard]] Rc setup_bits(const SetupBit (&rows)[N], Take take)
{
    for (const SetupBit &r : rows) {
        short v = 0;
        const Rc rc = setup_short(r.key, r.cls, v);
        if (rc != RC_OK)
            return rc;
        // take decides which values switch a bit on, because the setups differ: nonzero for the
        // checks, 3 or 4 for the relations.
        take(r.bit, v);
    }
    return RC_OK;
}

// The caller frees the descriptor. key_name has to be the name the tree function looks up,
// ITEM_KEY or DOC_KEY.
MDscEl *key_dsc(const char *key_name, const std::string &key, const std::string &revision)
{
    MDscEl *d = nullptr;
    DescrBuilder(&d)
        .add(key_name, KDT_STR_TYPE, 38, 0, key.c_str())
        .add("REVISION", KDT_STR_TYPE, 6, 0, revision.c_str());
    return d;
}

// Turns one finding into a row of the result Array, making the Array when there is none yet.
// Fields are set by number, so 0 to 13 below must follow the order of kNames in
// IntgChk_ResultLayout.
[[nodiscard]] Rc append(Array *&result, const IntgChkRow &r)
{
    if (!result) {
        MDscEl *layout = IntgChk_ResultLayout();
        const Rc rc = ArrayCreateAdv(&result, layout, 0, 1, nullptr, 16, 0);
        MDscFree(layout, 1);
        if (rc != RC_OK)
            return RC_FAILED;
    }
    // This layout carries no values, so a second descriptor with a values block is made from it to
    // hold the finding.
    MDscEl *row = IntgChk_ResultLayout();
    MDscEl *filled = nullptr;
    const Rc created = MDscCreateMDsc(&filled, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, row);
    MDscFree(row, 1);
    if (created != RC_OK || !filled) {
        MDscFree(filled, 1);
        return RC_FAILED;
    }
    MDscSetEmptyAll(filled);
    auto text = [&](short n, const std::string &v) { DescrBuilder(filled).set_type_n(n, KDT_STR_TYPE, 0, v.c_str()); };
    // A zero date means none: the field then keeps the empty value MDscSetEmptyAll gave it.
    auto date = [&](short n, int32_t v) {
        if (v != 0)
            DescrBuilder(filled).set_type_n(n, KDT_DATE_TYPE, 0, &v);
    };
    DescrBuilder(filled).set_type_n(0, KDT_LONG_TYPE, 0, &r.error_code);
    text(1, r.cls);
    text(2, r.parent_key);
    text(3, r.parent_revision);
    date(4, r.parent_from);
    date(5, r.parent_to);
    text(6, r.find_no);
    text(7, r.child_key);
    text(8, r.child_revision);
    text(9, r.child_description);
    date(10, r.child_from);
    date(11, r.child_to);
    text(12, r.found_revision);
    date(13, r.found_from);
    const Rc rc = ArrayAddRow(result, filled, 1);
    MDscFree(filled, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The parent's window and its child revisions. The selects name every
// column once: joined columns of one name would share a value.
[[nodiscard]] Rc read_tree(bool doc, const std::string &key, const std::string &revision, std::vector<IntgChkRow> &out)
{
    const char *table = doc ? "DOC" : "ITEM";
    const char *key_col = doc ? "DOC_KEY" : "ITEM_KEY";
    Row parent;
    Rc rc = cbom::select_row(std::string("SELECT DATE_EFF_FROM, DATE_EFF_THRU FROM ") + table + " WHERE " + key_col +
                                 " = &1 AND REVISION = &2",
                             {text_bind(table, key_col, key), text_bind(table, "REVISION", revision)}, parent);
    // A parent revision that is not in its table yields no rows, hence no findings and no error.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    std::vector<Row> rows;
    // An item link names just the child's key, so every revision of it with a non-empty window
    // comes back; a document link names the revision as well. Both selects sort by child key and
    // then start date: check_tree needs equal keys side by side, and parent_child needs ascending
    // starts.
    if (!doc)
        rc = cbom::select_rows(
            "SELECT L.FIND_NO, L.CHILD_ITEM, C.REVISION, C.STATUS, C.DATE_EFF_FROM, C.DATE_EFF_THRU, C.GENERIC FROM "
            "ITEM_PS_DEF L, ITEM C WHERE L.PARENT_ITEM = &1 AND L.PARENT_REVISION = &2 AND C.ITEM_KEY = L.CHILD_ITEM "
            "AND C.DATE_EFF_FROM <> C.DATE_EFF_THRU ORDER BY L.CHILD_ITEM, C.DATE_EFF_FROM",
            {text_bind("ITEM_PS_DEF", "PARENT_ITEM", key), text_bind("ITEM_PS_DEF", "PARENT_REVISION", revision)},
            rows);
    else
        rc = cbom::select_rows(
            "SELECT C.DOC_KEY, C.REVISION, C.DOC_NAME, C.DATE_EFF_FROM, C.DATE_EFF_THRU, C.STATUS FROM DOC_PS L, DOC C "
            "WHERE L.DOC_KEY = &1 AND L.REVISION = &2 AND C.DOC_KEY = L.DOC_KEY1 AND C.REVISION = L.REVISION1 AND "
            "C.DATE_EFF_FROM <> C.DATE_EFF_THRU ORDER BY C.DOC_KEY, C.DATE_EFF_FROM",
            {text_bind("DOC_PS", "DOC_KEY", key), text_bind("DOC_PS", "REVISION", revision)}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // The column numbers below are positions in the two SELECT lists, which differ between items
    // and documents.
    for (const Row &row : rows) {
        const MDscEl *d = row.get();
        IntgChkRow r;
        r.cls = table;
        r.parent_key = key;
        r.parent_revision = revision;
        // Each row repeats the parent's window, so parent_child can take it from the first row of
        // its group.
        r.parent_from = cbom::number_at(parent.get(), 0);
        r.parent_to = cbom::number_at(parent.get(), 1);
        if (!doc) {
            r.find_no = cbom::text_at(d, 0);
            r.child_key = cbom::text_at(d, 1);
            r.child_revision = cbom::text_at(d, 2);
            r.status = static_cast<short>(cbom::number_at(d, 3));
            r.child_from = cbom::number_at(d, 4);
            r.child_to = cbom::number_at(d, 5);
            r.generic = static_cast<short>(cbom::number_at(d, 6));
        } else {
            r.child_key = cbom::text_at(d, 0);
            r.child_revision = cbom::text_at(d, 1);
            r.child_description = cbom::text_at(d, 2);
            r.child_from = cbom::number_at(d, 3);
            r.child_to = cbom::number_at(d, 4);
            r.status = static_cast<short>(cbom::number_at(d, 5));
        }
        out.push_back(std::move(r));
    }
    return RC_OK;
}

// Notes the objects one relation away from this revision. A query runs when both its class and its
// bit match: relations 0x5 runs the last two for a document and none for an item.
[[nodiscard]] Rc collect_related(bool doc, const std::string &key, const std::string &revision, short relations)
{
    struct Query {
        bool for_doc;
        short bit;
        const char *text, *table, *key_col, *rev_col, *cls;
    };
    static const Query kQueries[] = {
        {false, 0x2,
         "SELECT DOC_KEY, DOC_REVISION FROM ITEM_DOC WHERE ITEM_KEY = &1 AND ITEM_REVISION = &2 ORDER BY ZZ_ID",
         "ITEM_DOC", "ITEM_KEY", "ITEM_REVISION", "DOC"},
        {true, 0x4, "SELECT DOC_KEY1, REVISION1 FROM DOC_DOC WHERE DOC_KEY = &1 AND REVISION = &2 ORDER BY ZZ_ID",
         "DOC_DOC", "DOC_KEY", "REVISION", "DOC"},
        {true, 0x1,
         "SELECT ITEM_KEY, ITEM_REVISION FROM ITEM_DOC WHERE DOC_KEY = &1 AND DOC_REVISION = &2 ORDER BY ZZ_ID",
         "ITEM_DOC", "DOC_KEY", "DOC_REVISION", "ITEM"},
    };
    for (const Query &q : kQueries) {
        if (q.for_doc != doc || !(relations & q.bit))
            continue;
        std::vector<Row> rows;
        const Rc rc = cbom::select_rows(
            q.text, {text_bind(q.table, q.key_col, key), text_bind(q.table, q.rev_col, revision)}, rows);
        // RC_NOT_FOUND is an object without relations of this kind; the remaining queries still
        // run.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (const Row &r : rows)
            add_related(q.cls, cbom::text_at(r.get(), 0), cbom::text_at(r.get(), 1));
    }
    return RC_OK;
}

// Checks one parent revision: reads its child rows, cuts them into groups of one child key and
// hands over each group as an inclusive range. With check 0x001 parent_child calls back here for
// the child revisions, so the two recurse together.
[[nodiscard]] Rc check_tree(bool doc, const std::string &key, const std::string &revision, int checks, short relations,
                            Array *&result)
{
    // The class is part of the link because an item and a document may have the same key and
    // revision.
    const std::string link = std::string(doc ? "DOC:" : "ITEM:") + key + "/" + revision;
    // g_chain holds the ancestors, not everything visited: a subtree used in two places is checked
    // in both, while a revision met below itself is cut off here. RC_OK lets the rest of the tree
    // go on.
    if (std::find(g_chain.begin(), g_chain.end(), link) != g_chain.end()) {
        if (!g_loop_reported)
            mess_report("W-3095-COMM-TREE_LOOP", kLoopArea, 1, (key + " " + revision).c_str());
        g_loop_reported = true;
        return RC_OK;
    }
    // No return may stand between here and pop_back, which is why errors travel in rc. A link left
    // behind would make the next visit to this revision look like a loop.
    g_chain.push_back(link);
    std::vector<IntgChkRow> rows;
    Rc rc = read_tree(doc, key, revision, rows);
    for (size_t first = 0; rc == RC_OK && first < rows.size();) {
        size_t last = first;
        // Child keys A, A, B give the ranges 0 to 1 and 2 to 2.
        while (last + 1 < rows.size() && rows[last + 1].child_key == rows[first].child_key)
            ++last;
        rc = doc ? IntgChk_DocParentChild(checks, relations, rows, first, last, result)
                 : IntgChk_ItemParentChild(checks, relations, rows, first, last, result);
        first = last + 1;
    }
    // Runs for each revision the walk reaches, so with a descent the relations of lower levels are
    // gathered too.
    if (rc == RC_OK && IntgChk_CollectRelated)
        rc = collect_related(doc, key, revision, relations);
    g_chain.pop_back();
    return rc;
}

// Judges the revisions of one child against the parent's window. The rows must share a child key
// and ascend by child_from. Bits are first gathered on the rows and appended in a last pass, since
// some are known only after later rows have been seen.
[[nodiscard]] Rc parent_child(bool doc, int checks, short relations, std::vector<IntgChkRow> &rows, size_t first,
                              size_t last, Array *&result)
{
    const char *cls = doc ? "DOC" : "ITEM";
    // Past days do not count: a parent valid from 100 to 200 is checked from 120 when today is
    // 120.
    const int32_t from = std::max(rows[first].parent_from, DATE_Current());
    const int32_t to = rows[first].parent_to;
    // The end dates are exclusive. In a window from 100 to 200, children 50 to 100 and 200 to 300
    // do not overlap; 150 to 200 does.
    auto overlaps = [&](const IntgChkRow &r) { return r.child_to > from && to > r.child_from; };
    size_t start = first;
    while (start <= last && !overlaps(rows[start]))
        ++start;
    // One row stands for the whole group, so its revision is cleared while the other fields come
    // from the last row. Returning here also means that nothing below this child is checked.
    if (start > last) {
        IntgChkRow r = rows[last];
        r.error_code = 0x80;
        r.child_revision.clear();
        return append(result, r);
    }
    for (size_t i = first; i <= last; ++i)
        rows[i].error_code = 0;
    const int32_t cf = rows[start].child_from, ct = rows[start].child_to;
    // When the first overlapping revision covers the whole window, the later ones cannot open a
    // gap or end the coverage early, so neither is looked for.
    const bool tracked = cf > from || ct < to;
    int32_t max = ct, last_to = ct;
    size_t latest = start;
    if (cf > from)
        rows[start].error_code |= 0x02;
    short links_in = 0;
    if (doc) {
        const Rc rc = setup_short("CHILD_LINKS_IN", "DOC", links_in);
        if (rc != RC_OK)
            return rc;
    }
    int undefined = 0;
    size_t first_undefined = 0;
    // With the window 100 to 200 and revisions 90 to 130 and 140 to 180, the second gets 0x04
    // because 130 < 140. Its end then becomes max and, as 180 < 200, it gets 0x01 after the loop:
    // 0x05 in all.
    for (size_t i = start; i <= last && rows[i].child_from < to; ++i) {
        IntgChkRow &r = rows[i];
        if (checks & 0x001) {
            // The descent reads into a vector of its own, so the reference r stays valid across
            // the call.
            const Rc rc = check_tree(doc, r.child_key, r.child_revision, checks, relations, result);
            if (rc != RC_OK)
                return rc;
        }
        if (tracked && i != start) {
            if (last_to < r.child_from)
                r.error_code |= 0x04;
            last_to = r.child_to;
            // latest follows the furthest end, not the last row: after 90 to 180, a revision 120
            // to 150 leaves max at 180 and the 0x01 mark with the first.
            if (last_to > max)
                max = last_to, latest = i;
        }
        if (r.status == 0) {
            // For documents a CHILD_LINKS_IN value of 3 or 4 withholds 0x08, but the revision
            // still counts towards 0x10.
            if (!(doc && (links_in == 3 || links_in == 4)))
                r.error_code |= 0x08;
            // One undefined revision alone is no coincidence. The first is remembered here and
            // gets its 0x10 after the loop, once a second has turned up.
            if (undefined++ == 0)
                first_undefined = i;
            else
                r.error_code |= 0x10;
        }
        if (!doc && r.generic == 1)
            r.error_code |= 0x20;
    }
    if (undefined >= 2)
        rows[first_undefined].error_code |= 0x10;
    // Document links name fixed revisions, so a newer one may have no link and is looked for in
    // DOC itself. With a last row starting at 120 and a window of 100 to 200, a revision 150 to
    // 300 matches; one starting at 200 does not.
    if (doc) {
        IntgChkRow &tail = rows[last];
        Row found;
        const Rc rc = cbom::select_row(
            "SELECT REVISION, DATE_EFF_FROM FROM DOC WHERE DOC_KEY = &1 AND DATE_EFF_FROM < DATE_EFF_THRU AND "
            "DATE_EFF_FROM > &2 AND DATE_EFF_FROM < &3 AND DATE_EFF_THRU > &4 ORDER BY ZZ_ID DESC",
            {text_bind("DOC", "DOC_KEY", tail.child_key), number_bind("DOC", "DATE_EFF_FROM", tail.child_from),
             number_bind("DOC", "DATE_EFF_FROM", to), number_bind("DOC", "DATE_EFF_THRU", from)},
            found);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        if (rc == RC_OK) {
            tail.error_code |= 0x40;
            tail.found_revision = cbom::text_at(found.get(), 0);
            tail.found_from = cbom::number_at(found.get(), 1);
        }
    }
    if (tracked && max < to)
        rows[latest].error_code |= 0x01;
    for (size_t i = first; i <= last; ++i) {
        // The mask works on a copy, so rows keeps the full set of bits. Rows before start hold 0
        // and drop out here.
        int32_t code = rows[i].error_code;
        (void)IntgChk_MaskByChecks(checks, code, cls);
        if (!code)
            continue;
        IntgChkRow r = rows[i];
        r.error_code = code;
        // The mask may have removed 0x40, and the found revision must go with it: for a document,
        // 0x45 under check 0x004 alone becomes 0x05.
        if (!(code & 0x40))
            r.found_revision.clear(), r.found_from = 0;
        const Rc rc = append(result, r);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

} // namespace

// The order of the fields is a contract: append writes them by number, and DCHK_DocValidity reads
// 2, 3, 7, 9, 12 and 13. Returns null when the descriptor cannot be made.
MDscEl *IntgChk_ResultLayout()
{
    static const char *const kNames[] = {"ERROR_CODE",
                                         "CLASS",
                                         "PARENT_KEY",
                                         "PARENT_REVISION",
                                         "PARENT_EFFECTIVE_FROM",
                                         "PARENT_EFFECTIVE_TO",
                                         "FIND_NO",
                                         "CHILD_KEY",
                                         "CHILD_REVISION",
                                         "CHILD_DESCRIPTION",
                                         "CHILD_EFFECTIVE_FROM",
                                         "CHILD_EFFECTIVE_TO",
                                         "FOUND_CHILD_REVISION",
                                         "FOUND_CHILD_EFFECTIVE_FROM"};
    static const short kTypes[] = {KDT_LONG_TYPE, KDT_STR_TYPE,  KDT_STR_TYPE, KDT_STR_TYPE, KDT_DATE_TYPE,
                                   KDT_DATE_TYPE, KDT_STR_TYPE,  KDT_STR_TYPE, KDT_STR_TYPE, KDT_STR_TYPE,
                                   KDT_DATE_TYPE, KDT_DATE_TYPE, KDT_STR_TYPE, KDT_DATE_TYPE};
    static const short kLengths[] = {4, 4, 38, 6, 4, 4, 4, 38, 6, 60, 4, 4, 6, 4};
    MDscEl *d = nullptr;
    // The count 14 must match the entries of all three arrays, which run in parallel.
    if (MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 14, kNames, kTypes, kLengths) != RC_OK)
        return nullptr;
    return d;
}

// Clears the finding bits that no requested check asks for. For ITEM with checks 0x042, keep
// becomes 0x8F and a code of 0x2C is reduced to 0x0C. Another class, or null, returns RC_FAILED
// and leaves code as it was.
Rc IntgChk_MaskByChecks(int checks, int32_t &code, const char *class_name)
{
    // Which finding bits each required check keeps, by class.
    struct Keep {
        const char *cls;
        int check;
        int32_t findings;
    };
    static const Keep kKeeps[] = {
        {"ITEM", 0x002, 0x07}, {"ITEM", 0x040, 0x08}, {"ITEM", 0x010, 0x20}, {"ITEM", 0x080, 0x10},
        {"DOC", 0x004, 0x07},  {"DOC", 0x020, 0x08},  {"DOC", 0x008, 0x40},  {"DOC", 0x100, 0x10},
    };
    const std::string cls = cbom::rtrim(class_name ? class_name : "");
    if (cls != "ITEM" && cls != "DOC")
        return RC_FAILED;
    // 0x80 belongs to no single check and passes whatever was requested.
    int32_t keep = 0x80;
    for (const Keep &k : kKeeps)
        if (cls == k.cls && (checks & k.check))
            keep |= k.findings;
    code &= keep;
    return RC_OK;
}

// Adds bits without clearing checks first, so the caller starts from 0. After a failed read the
// bits of the earlier rows remain set.
Rc STUP_GetRequiredChecks(int &checks)
{
    static const SetupBit kChecks[] = {
        {0x001, "INTG_ALL_LEVELS", "*"},     {0x002, "INTG_GAP", "ITEM"},          {0x004, "INTG_GAP", "DOC"},
        {0x008, "INTG_RECENT_CHILD", "DOC"}, {0x010, "INTG_OBSOLETE", "ITEM"},     {0x020, "INTG_UNDEFINED", "DOC"},
        {0x040, "INTG_UNDEFINED", "ITEM"},   {0x080, "INTG_COINCIDE_REV", "ITEM"}, {0x100, "INTG_COINCIDE_REV", "DOC"}};
    return setup_bits(kChecks, [&checks](int bit, short v) {
        if (v)
            checks |= bit;
    });
}

// When no setup value is 3 or 4, relations stays as passed in; at 0, collect_related then runs no
// query.
Rc STUP_GetRequiredRelations(short &relations)
{
    static const SetupBit kRelations[] = {
        {0x1, "RELATED_ITEM_IN", "DOC"}, {0x2, "RELATED_DOCS_IN", "ITEM"}, {0x4, "RELATED_DOCS_IN", "DOC"}};
    return setup_bits(kRelations, [&relations](int bit, short v) {
        if (v == 3 || v == 4)
            relations = static_cast<short>(relations | bit);
    });
}

// Leaves the process-wide chain, related list and loop flag to its caller; OBJECT_CheckIntegrity
// resets them around the call.
Rc IntgChk_ItemTree(const MDscEl *parent, int checks, short relations, Array *&result)
{
    return check_tree(false, cbom::text(parent, "ITEM_KEY"), cbom::text(parent, "REVISION"), checks, relations, result);
}

Rc IntgChk_DocTree(const MDscEl *parent, int checks, short relations, Array *&result)
{
    return check_tree(true, cbom::text(parent, "DOC_KEY"), cbom::text(parent, "REVISION"), checks, relations, result);
}

// Both first and last are included. The unmasked error bits are written back into rows.
Rc IntgChk_ItemParentChild(int checks, short relations, std::vector<IntgChkRow> &rows, size_t first, size_t last,
                           Array *&result)
{
    return parent_child(false, checks, relations, rows, first, last, result);
}

Rc IntgChk_DocParentChild(int checks, short relations, std::vector<IntgChkRow> &rows, size_t first, size_t last,
                          Array *&result)
{
    return parent_child(true, checks, relations, rows, first, last, result);
}

// Checks the main tree, then the trees of the related objects met on the way, all into one result.
// Zero for checks or relations means the setup decides; relations 8 means no related objects.
// After a failure result may hold part of the findings and is still the caller's.
Rc OBJECT_CheckIntegrity(const MDscEl *object, const char *class_name, int checks, short relations, Array *&result)
{
    TraceScope trace("OBJECT_CheckIntegrity");
    // Tested before the setup replaces a zero, so relations 0 turns collecting on as well.
    IntgChk_CollectRelated = relations != 8 ? 1 : 0;
    g_related.clear();
    g_chain.clear();
    g_loop_reported = false;
    Rc rc = RC_OK;
    if (checks == 0)
        rc = STUP_GetRequiredChecks(checks);
    if (rc == RC_OK && relations == 0)
        rc = STUP_GetRequiredRelations(relations);
    // Made before the walk, so that a check without findings hands back an Array with no rows
    // instead of null.
    if (rc == RC_OK && !result) {
        MDscEl *layout = IntgChk_ResultLayout();
        rc = ArrayCreateAdv(&result, layout, 0, 1, nullptr, 16, 0) == RC_OK ? RC_OK : RC_FAILED;
        MDscFree(layout, 1);
    }
    // Compares a prefix; null and names that do not begin with DOC are treated as items.
    const bool doc = class_name && std::strncmp(class_name, "DOC", 3) == 0;
    if (rc == RC_OK)
        rc = doc ? IntgChk_DocTree(object, checks, relations, result)
                 : IntgChk_ItemTree(object, checks, relations, result);
    if (rc == RC_OK && !g_related.empty()) {
        // Collecting is switched off first: relations are followed one step from the main tree,
        // not onwards from the related objects.
        IntgChk_CollectRelated = 0;
        const std::vector<RelatedRow> related = g_related;
        for (const RelatedRow &r : related) {
            MDscEl *key = key_dsc(r.cls == "DOC" ? "DOC_KEY" : "ITEM_KEY", r.key, r.revision);
            rc = r.cls == "DOC" ? IntgChk_DocTree(key, checks, relations, result)
                                : IntgChk_ItemTree(key, checks, relations, result);
            MDscFree(key, 1);
            if (rc != RC_OK)
                break;
        }
    }
    // There is no earlier return above, so failed checks pass through this reset too.
    g_related.clear();
    g_chain.clear();
    IntgChk_CollectRelated = 0;
    return rc;
}

// ---------------------------------------------------------------- validity report

namespace {

// A document key as part of a file name: separators and control characters become "_".
std::string file_safe(const std::string &key)
{
    std::string out = key;
    // The cast matters where char is signed: bytes of UTF-8 text above 0x7f would be negative
    // there and count as below 0x20. Key "A/B" becomes "A_B".
    for (char &c : out)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    if (out == "." || out == "..")
        out = "_";
    return out;
}

// VPDM_WRK_DIR wins over the rep folder under VPDM_DIR; an empty variable counts as unset. With
// neither the result is "./rep/".
std::string report_folder()
{
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    std::string dir;
    if (wrk && *wrk)
        dir = wrk;
    else {
        const char *inst = std::getenv("VPDM_DIR");
        dir = std::string(inst && *inst ? inst : ".") + "/rep";
    }
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// format must hold a single %s. Results longer than 127 bytes would be cut; the widest column used
// here takes 40.
std::string column(const char *format, const std::string &value)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value.c_str());
    return buf;
}

} // namespace

// Writes a file only when there are findings. Without any it returns RC_OK and does not touch
// *report_name, so the caller presets null to tell the cases apart. Otherwise the name is a strdup
// copy the caller frees, set before the writing and so present even when that fails.
Rc DCHK_DocValidity(const char *doc_key, const char *revision, const char *description, char **report_name)
{
    TraceScope trace("DCHK_DocValidity");
    const std::string key = cbom::rtrim(doc_key ? doc_key : "");
    const std::string rev = cbom::rtrim(revision ? revision : "");
    MDscEl *object = key_dsc("DOC_KEY", key, rev);
    ArrayOwner held;
    // Check 0x008 keeps 0x40, and 0x80 passes anyway. Without 0x001 just the direct children are
    // looked at, and relations 8 leaves related objects out.
    Rc rc = OBJECT_CheckIntegrity(object, "DOC", 0x008, 8, held.a);
    MDscFree(object, 1);
    Array *result = held.a;
    if (rc != RC_OK || !result || result->row_count == 0)
        return rc;
    const std::string path = report_folder() + "Doc-" + file_safe(key) + "-Validity.log";
    // An earlier report of the same name is overwritten; O_NOFOLLOW makes the open fail when the
    // name is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    FILE *f = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!f) {
        // A failed fdopen leaves the descriptor open, so it is closed by hand.
        if (fd >= 0)
            ::close(fd);
        return RC_FAILED;
    }
    if (report_name)
        *report_name = strdup(path.c_str());
    std::string out = "Acronyms:\n CLV    - Child's Latest Version\n CLVFD  - Child's Latest Version's From-Date\n\n";
    out += "Root: " + key + " - " + cbom::rtrim(description ? description : "") + " Version " + rev + "\n\n";
    auto line = [&](const std::string &a, const std::string &b, const std::string &c, const std::string &d,
                    const std::string &e, const std::string &g, char sep) {
        // The width pads and the precision cuts each value to the same number of bytes, which
        // keeps the separators in line.
        out += column("%-20.20s", a) + sep + column("%-15.15s", b) + sep + column("%-20.20s", c) + sep +
            column("%-40.40s", d) + sep + column("%-7.7s", e) + sep + column("%-12.12s", g) + "\n";
    };
    line(" Parent Doc", " Parent Version", " Child Doc", " Child's Description", " CLV", " CLVFD", '|');
    // As long as the widest column; the narrower ones cut it down.
    const std::string dashes(40, '-');
    line(dashes, dashes, dashes, dashes, dashes, dashes, '+');
    for (int32_t r = 0; r < result->row_count; ++r) {
        array_bind_row(result, r);
        const MDscEl *d = ArrayGetMDsc(result);
        char date[32] = "";
        const int32_t found = *static_cast<const int32_t *>(d[13].value);
        DATE_ToExternal(found, date);
        // The numbers are positions in IntgChk_ResultLayout. A child without a valid revision
        // (0x80) has no found revision, so its CLV column is blank.
        line(cbom::text_at(d, 2), cbom::text_at(d, 3), cbom::text_at(d, 7), cbom::text_at(d, 9), cbom::text_at(d, 12),
             cbom::rtrim(date), '|');
        ArrayMDscToBase(result);
    }
    // Two separate results, so that the file is closed even after a short write; buffered output
    // can also fail as late as fclose.
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed ? RC_OK : RC_FAILED;
}
