// product/children.cpp - children of a browser node, linked objects,
// revision pruning, a frame object's second table, and the quantity change
// of a part-list link from a date.
#include "product/children.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/session.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "methods/from_product.h"
#include "product/from_mbc.h"
#include "meta/catalogue/classattr.h"
#include "meta/methods/meth_ctx.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "product/nodetext.h"
#include "product/revactive.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// Turns a browser node into a select over a link class, runs it into a row array, then thins,
// splits and orders the rows before the caller gets them. TREELoadChild enters this path and
// DCOM_load_children carries it: unit effectivity first, then revisions, then the sort, which
// comes last because the unit step can rewrite FIND_NO. The opener's VALUE_LEVEL entity feeds both
// prunes. DCOM_Get_linked builds a similar query without a browser, and the quantity change works
// on stored part-list rows inside a transaction of its own.
constexpr const char *kArea = "Method QUERY";
constexpr const char *kQtyArea = "Change Quantity";

bool contains(const std::vector<std::string> &v, const std::string &s)
{
    for (const std::string &x : v)
        if (tree_same_name(x.c_str(), s.c_str()))
            return true;
    return false;
}

// The result points into dsc itself, so it is valid only as long as that descriptor and must not
// be freed. Null means the name is absent.
const MDscEl *find_el(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    MDscFindValue(dsc, name, &idx);
    return idx >= 0 ? &dsc[idx] : nullptr;
}

// Null covers a missing context, missing client data, no object of that name and an object of
// another kind; callers take it as "no values set". The kind test has to come before the
// static_cast, which checks nothing at run time.
Entity *value_level(const MethCtx *ctx)
{
    if (!ctx || !ctx->cld)
        return nullptr;
    DataObj *obj = SetGetAddressByName(ctx->cld, "VALUE_LEVEL");
    return obj && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

// A missing entity and a missing element both read as empty text, so in the unit prune an unset
// value is compared as an empty string, not treated as a wildcard.
std::string level_text(const Entity *vl, const char *name)
{
    const MDscEl *el = vl ? find_el(vl->descr, name) : nullptr;
    return el ? tree_value_text(*el) : std::string();
}

// Effectivity rows of one child for the unit prune.
struct UnitRow {
    std::string project, end_item, program, series, position, sequence;
    int32_t unit_from = 0, unit_thru = 0;
    double quantity = 0;
    short rule = 0;
};

// Appends to out and reports "no rows" as success, so the caller recognises a child without
// effectivity by an empty vector. The table name is built into the text and comes from two fixed
// literals in prune_extended_unit; the three key values travel as bound markers.
[[nodiscard]] Rc select_unit_rows(const char *table, const std::string &parent, const std::string &revision,
                                  const std::string &find_no, bool with_position, std::vector<UnitRow> &out)
{
    std::string text = std::string("SELECT TPPROJECT_ID, END_ITEM, PROGRAM_ID, UNIT_SERIES, UNIT_FROM, UNIT_THRU, "
                                   "QUANTITY, EFFECT_RULE") +
        (with_position ? ", POSITION, SEQUENCE" : "") + " FROM " + table +
        " WHERE PARENT_ITEM=&1 AND PARENT_REVISION=&2 AND FIND_NO=&3";
    // The markers hold raw pointers into these strings, so vals must stay alive and unchanged
    // until ArraySelect returns.
    std::vector<std::string> vals = {parent, revision, find_no};
    const char *cols[] = {"PARENT_ITEM", "PARENT_REVISION", "FIND_NO"};
    // Three entries are filled and the fourth stays zeroed; ArraySelect is given no marker count.
    std::vector<QueryDescrEl> markers(4);
    std::memset(markers.data(), 0, sizeof(QueryDescrEl) * markers.size());
    for (int i = 0; i < 3; ++i) {
        std::snprintf(markers[static_cast<size_t>(i)].table, 33, "%s", table);
        std::snprintf(markers[static_cast<size_t>(i)].column, 33, "%s", cols[i]);
        markers[static_cast<size_t>(i)].value = vals[static_cast<size_t>(i)].data();
    }
    ArrayOwner rows;
    Rc rc = ArraySelect(text.c_str(), markers.data(), OPEN_FLEXIBLE, &rows.a, 0, 16, 0, nullptr, 16);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    MDscEl *d = ArrayGetMDsc(rows.a);
    for (int32_t r = 0; r < rows.a->row_count; ++r) {
        if (ArrayMDscToRow(rows.a, r) != RC_OK)
            return RC_FAILED;
        UnitRow u;
        // The indexes follow the order of the SELECT list, so a column added there must be matched
        // here. Elements 8 and 9 exist only when with_position put POSITION and SEQUENCE into the
        // text.
        u.project = tree_value_text(d[0]);
        u.end_item = tree_value_text(d[1]);
        u.program = tree_value_text(d[2]);
        u.series = tree_value_text(d[3]);
        u.unit_from = tree_value_long(d[4]);
        u.unit_thru = tree_value_long(d[5]);
        u.quantity = tree_value_double(d[6]);
        u.rule = tree_value_short(d[7]);
        if (with_position) {
            u.position = tree_value_text(d[8]);
            u.sequence = tree_value_text(d[9]);
        }
        ArrayMDscToBase(rows.a);
        out.push_back(u);
    }
    return RC_OK;
}

// POSITION of the part-list row of a parent revision and find number; 5 when missing.
[[nodiscard]] Rc part_list_position(const std::string &parent, const std::string &revision, const std::string &find_no,
                                    std::string &position)
{
    std::vector<std::string> vals = {parent, revision, find_no};
    const char *cols[] = {"PARENT_ITEM", "PARENT_REVISION", "FIND_NO"};
    std::vector<QueryDescrEl> markers(4);
    std::memset(markers.data(), 0, sizeof(QueryDescrEl) * markers.size());
    for (int i = 0; i < 3; ++i) {
        std::snprintf(markers[static_cast<size_t>(i)].table, 33, "ITEM_PS_DEF");
        std::snprintf(markers[static_cast<size_t>(i)].column, 33, "%s", cols[i]);
        markers[static_cast<size_t>(i)].value = vals[static_cast<size_t>(i)].data();
    }
    ArrayOwner rows;
    Rc rc = ArraySelect("SELECT POSITION FROM ITEM_PS_DEF WHERE PARENT_ITEM=&1 AND PARENT_REVISION=&2 AND "
                        "FIND_NO=&3",
                        markers.data(), OPEN_FLEXIBLE, &rows.a, 1, 0, 0, nullptr, 1);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    const MDscEl *d = ArrayGetMDsc(rows.a);
    array_bind_row(rows.a, 0);
    position = tree_value_text(d[0]);
    ArrayMDscToBase(rows.a);
    return RC_OK;
}

// The text of the named column in row r; 3 when the row has no such column.
[[nodiscard]] Rc cell_text(Array *rows, int32_t r, const char *name, std::string &out)
{
    short idx = -1;
    ArrayFindValue(rows, r, name, &idx);
    if (idx < 0)
        return RC_FAILED;
    array_bind_row(rows, r);
    out = tree_value_text(ArrayGetMDsc(rows)[idx]);
    ArrayMDscToBase(rows);
    return RC_OK;
}

// Unlike cell_text, a row without the column counts as success and stays unchanged. Longer text is
// cut to the column's length: with length 4, "12345" is stored as "1234".
Rc set_text(Array *rows, int32_t r, const char *name, const std::string &text)
{
    short idx = -1;
    ArrayFindValue(rows, r, name, &idx);
    if (idx < 0)
        return RC_OK;
    const MDscEl &el = ArrayGetMDsc(rows)[idx];
    std::string cut = text.substr(0, static_cast<size_t>(el.length));
    return ArraySetValueType(rows, r, name, KDT_STR_TYPE, cut.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

// Read as bits, 0 gives bit 0 alone, 1 gives bits 0 and 1, 2 gives bits 0 and 3, and the default
// sets all eight low bits. Bit 0 is therefore in every mask.
short DCOM_StatusMask(short ud_status)
{
    switch (ud_status) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 9;
    default:
        return 255;
    }
}

// The defaults are written first and replaced only by usable values, so a date that is empty or
// fails to convert leaves today in place, and an empty status leaves 255. Both output pointers
// must be valid.
void DCOM_ValueLevelDateMask(const MethCtx *ctx, int32_t *date, short *mask)
{
    *date = DATE_Current();
    *mask = 255;
    Entity *vl = value_level(ctx);
    if (!vl)
        return;
    const MDscEl *d = find_el(vl->descr, "EFF_DATE");
    if (d && d->value && !IfEmpty(d->type, d->value)) {
        int32_t v = 0;
        short st = 0;
        if (FBAS_Conv_Value(d->value, d->type, d->length, 0, &v, KDT_DATE_TYPE, 4, &st) == RC_OK && v != KDT_EMPTY_DATE)
            *date = v;
    }
    const MDscEl *s = find_el(vl->descr, "UD_STATUS");
    if (s && s->value && !IfEmpty(s->type, s->value))
        *mask = DCOM_StatusMask(tree_value_short(*s));
}

// Rows are grouped by the first key name other than REVISION; further key names do not take part.
// Mode 0 takes the names from the class, any other mode from ident. Without REVISION among them,
// or without a second name, the result is 3. The optional deleted is a flag, not a count. A
// failure midway leaves the deletions made so far in the array.
Rc DCOM_PruneRev(const char *cls, Array *rows, int32_t date, short status_mask, short mode, const MDscEl *ident,
                 short *deleted)
{
    TraceScope trace("DCOM_PruneRev");
    if (deleted)
        *deleted = 0;
    std::vector<std::string> keys;
    if (mode == 0) {
        keys = tree_ident_names(cls);
    } else {
        for (const MDscEl *el = ident; el && el->name; ++el)
            keys.emplace_back(el->name);
    }
    bool had_revision = false;
    std::vector<std::string> rest;
    for (const std::string &k : keys) {
        if (k == "REVISION")
            had_revision = true;
        else
            rest.push_back(k);
    }
    if (!had_revision || rest.empty() || !rows)
        return RC_FAILED;
    const std::string key_name = rest.front();
    // Keys already decided: a row of one of them at i has been kept. (Moving
    // on by one after a kept key would skip the row of another key that a
    // deletion brought to i, which then escaped the prune.)
    std::set<std::string> decided;
    int32_t i = 0;
    // With rows A/1, B/1, A/2 and active revisions A/2 and B/1, the first pass handles A: it
    // deletes A/1, passes B/1 and keeps A/2. Index i stays at 0, where B/1 now stands, so B is
    // decided next. After that both keys are known and i runs to the end.
    while (i < rows->row_count) {
        std::string key;
        if (cell_text(rows, i, key_name.c_str(), key) != RC_OK)
            return RC_FAILED;
        if (key.empty())
            return RC_FAILED;
        if (decided.count(key)) {
            ++i;
            continue;
        }
        decided.insert(key);
        // The look-up returns memory that is released with free, hence the custom deleter. A null
        // result means the key has no active revision, and then all its rows are deleted below.
        std::unique_ptr<char, decltype(&std::free)> active(DVRS_REV_GetActiveRev(cls, key.c_str(), date, status_mask),
                                                           &std::free);
        const std::string active_rev = active ? str_rtrimmed(active.get()) : std::string();
        int32_t j = i;
        // The scan runs to the end of the array because rows of one key need not be adjacent.
        // After a deletion j stays put, since the next row has moved into its place.
        while (j < rows->row_count) {
            std::string row_key, rev;
            if (cell_text(rows, j, key_name.c_str(), row_key) != RC_OK || cell_text(rows, j, "REVISION", rev) != RC_OK)
                return RC_FAILED;
            if (row_key != key) {
                ++j;
                continue;
            }
            if (active && rev == active_rev) {
                ++j;
                continue;
            }
            if (ArrayDeleteN(rows, j) != RC_OK)
                return RC_FAILED;
            if (deleted)
                *deleted = 1;
        }
    }
    return RC_OK;
}

// Each child row is either kept or replaced by zero or more copies, one for every effectivity row
// that passes. Mode 3 reads UNIT_EFFE_AD and also rewrites FIND_NO as position/sequence; other
// modes read UNIT_EFFE_DEF and leave FIND_NO alone. The array is changed in place, so an error can
// leave it partly processed.
Rc prune_extended_unit(Array *children, const MethCtx *ctx, const MDscEl *node)
{
    TraceScope trace("prune_extended_unit");
    const bool ad = GetCurrLinkEffMode() == 3;
    const char *table = ad ? "UNIT_EFFE_AD" : "UNIT_EFFE_DEF";
    Entity *vl = value_level(ctx);
    const std::string project = level_text(vl, "TPPROJECT"), build = level_text(vl, "BUILD_ITEM"),
                      program = level_text(vl, "PROGRAM"), series = level_text(vl, "UNIT_SER");
    int32_t unit = 0;
    if (vl) {
        const MDscEl *u = find_el(vl->descr, "UNIT_NUM");
        if (u)
            unit = tree_value_long(*u);
    }
    // The browser node is the parent in the effectivity tables: its ITEM_KEY and REVISION become
    // PARENT_ITEM and PARENT_REVISION.
    const MDscEl *pk = find_el(node, "ITEM_KEY");
    const MDscEl *pr = find_el(node, "REVISION");
    const std::string parent = pk ? tree_value_text(*pk) : "", revision = pr ? tree_value_text(*pr) : "";

    int32_t r = 0;
    while (r < children->row_count) {
        std::string find_no;
        if (cell_text(children, r, "FIND_NO", find_no) != RC_OK)
            return RC_FAILED;
        std::vector<UnitRow> effs;
        if (select_unit_rows(table, parent, revision, find_no, ad, effs) != RC_OK)
            return RC_FAILED;
        // Without a positive unit number, or without effectivity rows, the child stays with its
        // own quantity. In mode 3 it still gets the "/1" form of FIND_NO, and the position is
        // looked up first because that query needs the original find number. A missing part-list
        // row ends the prune with 5.
        if (unit <= 0 || effs.empty()) {
            if (ad) {
                std::string position;
                Rc rc = part_list_position(parent, revision, find_no, position);
                if (rc != RC_OK)
                    return rc;
                if (set_text(children, r, "FIND_NO", position + "/1") != RC_OK)
                    return RC_FAILED;
            }
            ++r;
            continue;
        }
        // The copy must be taken before the deletion, as it is the template for the rows inserted
        // below.
        MDscOwner copy;
        if (ArrayCopyFromRow(children, r, &copy.d, 0, 1) != RC_OK)
            return RC_FAILED;
        if (ArrayDeleteN(children, r) != RC_OK)
            return RC_FAILED;
        // The original quantity is saved here because QUANTITY in the copy is overwritten for each
        // inserted row.
        double own_qty = 0;
        const MDscEl *q = find_el(copy.d, "QUANTITY");
        if (q && q->value)
            own_qty = *static_cast<const double *>(q->value);
        int32_t insert_at = r;
        for (const UnitRow &e : effs) {
            // Rule 3 shows the child when the effectivity matches, with the effectivity's
            // quantity; rule 1 shows it when there is no match, with the child's own quantity.
            // Take a range of 10 to 20, effectivity quantity 4, own quantity 2 and the other
            // values equal: unit 15 under rule 3 gives a row with 4, unit 25 under rule 1 a row
            // with 2, and unit 25 under rule 3 no row. Both ends of the range are included.
            const bool applies = e.project == project && e.end_item == build && e.program == program &&
                e.series == series && e.unit_from <= unit && unit <= e.unit_thru;
            double qty;
            if (applies && e.rule == 3)
                qty = e.quantity;
            else if (!applies && e.rule == 1)
                qty = own_qty;
            else
                continue;
            DescrBuilder(copy.d).set("QUANTITY", 0, &qty);
            if (ad) {
                std::string fn = e.position + "/" + e.sequence;
                short fi = -1;
                MDscFindValue(copy.d, "FIND_NO", &fi);
                if (fi >= 0) {
                    fn.resize(std::min<size_t>(fn.size(), static_cast<size_t>(copy.d[fi].length)));
                    DescrBuilder(copy.d).set_type_n(fi, KDT_STR_TYPE, 0, fn.c_str());
                }
            }
            if (ArrayInsN(children, insert_at, copy.d, 1) != RC_OK)
                return RC_FAILED;
            ++insert_at;
        }
        // Continues behind the inserted rows so they are not pruned again. If none was inserted, r
        // stays and meets the row that moved up.
        r = insert_at;
    }
    return RC_OK;
}

// The node serves twice: its elements define the columns of the child rows, and its identifier
// values select the parent. Once the query has succeeded the array goes to the caller even when a
// later step fails, so the caller has to release it whatever the result.
Rc DCOM_load_children(FrmObject *browser, MDscEl *node, Array **children)
{
    TraceScope trace("DCOM_load_children");
    if (children)
        *children = nullptr;
    MethCtx *ctx = tree_opener(browser);
    MDscOwner layout;
    if (FRM_MDscCreateWithoutServ(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, node) != RC_OK)
        return RC_FAILED;
    MDscOwner aliases;
    if (DCOM_Link_GetExtAliases(ctx, 0, &aliases.d) != RC_OK)
        return RC_FAILED;
    std::string link_class, trg, prn;
    if (tree_option(ctx, "LNK_CL", link_class) != RC_OK)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "DCOM_load_children", "LNK_CL");
    // TRG and PRN are optional, so only a real failure stops the load. With neither given, M1 is
    // the parent end and M2 the child end.
    if (tree_option(ctx, "TRG", trg) == RC_FAILED || tree_option(ctx, "PRN", prn) == RC_FAILED)
        return RC_FAILED;
    if (trg.empty())
        trg = "M2";
    if (prn.empty())
        prn = "M1";
    // Members without an external alias of their own go by their basic one.
    for (const std::string &basic : {std::string("LNK"), trg, prn}) {
        short idx = -1;
        MDscFindValue(aliases.d, basic.c_str(), &idx);
        if (idx < 0 && MDscAddEl(&aliases.d, 1, basic.c_str(), KDT_STR_TYPE, 32, 0, basic.c_str()) != RC_OK)
            return RC_FAILED;
    }

    LinkDescr *ld = nullptr;
    short count = 0;
    // ld starts as null, so the delete[] on failure is harmless when nothing was allocated. After
    // success ld_owner takes it over for all later returns.
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), aliases.d, trg.c_str(), &ld, &count) != RC_OK) {
        delete[] ld;
        return RC_FAILED;
    }
    std::unique_ptr<LinkDescr[]> ld_owner(ld);
    const char *trg_alias = nullptr;
    const char *lnk_alias = nullptr;
    char child_class[33] = "";
    if (DQUR_GetExtAliasByBasicAlias(ld, count, trg.c_str(), &trg_alias) != RC_OK ||
        DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &lnk_alias) != RC_OK ||
        DQUR_GetClassByBasicAlias(link_class.c_str(), ld, count, trg.c_str(), child_class) != RC_OK)
        return RC_FAILED;
    const std::vector<std::string> ident = tree_ident_names(child_class);

    TreeQuery q;
    {
        FrmLookupQuiet quiet;
        for (short i = 0; layout.d && layout.d[i].name; ++i) {
            const MDscEl *node_el = find_el(node, layout.d[i].name);
            FrmField *field = browser ? FRM_GetFldByID(layout.d[i].name, browser) : nullptr;
            // A browser field with a name overrides the element's own name, so the id shown in the
            // browser can differ from the database column.
            const std::string column = field && field->name[0] ? field->name : layout.d[i].name;
            const bool in_child = is_class_attribute(child_class, column.c_str()) == RC_OK;
            // A column is looked for in the child class first and then in the link class; one
            // found in neither is not selected. The index i goes along because such gaps make the
            // position in the select list differ from the position in the layout.
            if (in_child) {
                q.select(trg_alias, column.c_str(), i);
                // The node's identifier values are bound to the parent alias, not the child's. The
                // attribute names come from the child class, which is why a node and its children
                // must share identifier names.
                if (contains(ident, column) && node_el &&
                    q.equals(prn.c_str(), child_class, column.c_str(), *node_el) != RC_OK)
                    return RC_FAILED;
            } else if (is_class_attribute(link_class.c_str(), column.c_str()) == RC_OK) {
                q.select(lnk_alias, column.c_str(), i);
            }
        }
    }
    std::string add_from, add_cond;
    const MDscEl *bound = nullptr;
    Set *own_cld = tree_frame_cld(browser);
    if (tree_param(own_cld, "ADD_FROM", add_from) == RC_FAILED || tree_add_cond(own_cld, add_cond, &bound) == RC_FAILED)
        return RC_FAILED;

    ArrayOwner rows;
    if (ArrayCreateAdv(&rows.a, layout.d, 0, 1, nullptr, 16, 0) != RC_OK)
        return RC_FAILED;
    Rc rc = q.run(link_class.c_str(), aliases.d, trg.c_str(), add_from.c_str(), add_cond.c_str(), ctx, layout.d,
                  &rows.a, bound);
    // Nothing found is a node without children, not an error, and the remaining steps still run.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;

    const short effe_mode = GetCurrLinkEffMode();
    if (effe_mode == 2 || effe_mode == 3) {
        rc = prune_extended_unit(rows.a, ctx, node);
        if (rc != RC_OK) {
            *children = rows.release();
            return rc;
        }
    }
    std::string flag;
    if (tree_option(ctx, "REV_PRUNE", flag) == RC_OK) {
        int32_t date = 0;
        short mask = 255;
        DCOM_ValueLevelDateMask(ctx, &date, &mask);
        // Mode 0 takes the key names from the child class. The date and mask default to today and
        // 255 when the opener has no VALUE_LEVEL.
        if (DCOM_PruneRev(child_class, rows.a, date, mask, 0, nullptr, nullptr) != RC_OK) {
            *children = rows.release();
            return RC_FAILED;
        }
    }
    rc = RC_OK;
    if (tree_option(ctx, "SORT_BY_FN", flag) == RC_OK) {
        MDscOwner key;
        DescrBuilder(&key.d).add("FIND_NO", KDT_STR_TYPE, 4, 0, nullptr);
        // The sort's result becomes the result of the load, so rows already in order can return 2
        // with a valid array.
        rc = ArraySort(rows.a, key.d, nullptr);
    }
    *children = rows.release();
    return rc;
}

// Children are loaded only when the depth flag is 0 and the caller passes a place for them. The
// result is that of the node text alone, so the state of the children has to be read from the
// array.
Rc TREELoadChild(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon, short depth_flag,
                 Array **children)
{
    TraceScope trace("DCOM_get_children");
    if (depth_flag == 0 && children)
        (void)DCOM_load_children(browser, node, children);
    return DCOM_NodeText(browser, node, nullptr, nullptr, text, count, second, icon);
}

// The target end is always given the external alias "TRG" and the source end "SRC", whatever basic
// aliases the caller names, so ADD_FROM and ADD_COND text must use these. Each element of
// source_key becomes one equality on the source end; an empty key adds none.
Rc DCOM_Get_linked(const char *target_alias, const char *source_alias, const char *link_class, const MDscEl *source_key,
                   const MDscEl *columns, const char *add_from, const char *add_cond, Array **result,
                   const MDscEl *bound)
{
    TraceScope trace("DCOM_Get_linked");
    MDscOwner aliases;
    if (MDscAddEl(&aliases.d, 1, target_alias, KDT_STR_TYPE, 32, 0, "TRG") != RC_OK ||
        MDscAddEl(&aliases.d, 1, source_alias, KDT_STR_TYPE, 32, 0, "SRC") != RC_OK)
        return RC_FAILED;
    LinkDescr *ld = nullptr;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, aliases.d, target_alias, &ld, &count) != RC_OK) {
        delete[] ld;
        return RC_FAILED;
    }
    std::unique_ptr<LinkDescr[]> ld_owner(ld);
    char source_class[33] = "";
    const char *lnk_alias = nullptr;
    if (DQUR_GetClassByBasicAlias(link_class, ld, count, source_alias, source_class) != RC_OK ||
        DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &lnk_alias) != RC_OK)
        return RC_FAILED;
    TreeQuery q;
    bool after = false;
    // The name "------" divides target columns from link columns. For ITEM_KEY, "------", QUANTITY
    // the first is read from TRG at index 0 and the last from the link at index 2; the divider
    // keeps its index but is not selected.
    for (short i = 0; columns && columns[i].name; ++i) {
        if (std::strcmp(columns[i].name, "------") == 0) {
            after = true;
            continue;
        }
        q.select(after ? lnk_alias : "TRG", columns[i].name, i);
    }
    for (const MDscEl *k = source_key; k && k->name; ++k)
        if (q.equals(source_alias, source_class, k->name, *k) != RC_OK)
            return RC_FAILED;
    Rc rc = q.run(link_class, aliases.d, target_alias, add_from, add_cond, nullptr, columns, result, bound);
    // Nothing found also returns 1, so a caller must look at the result array to tell whether
    // there are linked objects.
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
}

// Takes the first field whose class is set and differs from cls, and looks no further. Both
// strings come from strdup, so the caller releases them with free; they stay null when no such
// field exists.
void DCOM_get_add_tab(FrmObject *object, const char *cls, char **add_class, char **add_attr)
{
    TraceScope trace("DCOM_get_add_tab");
    if (add_class)
        *add_class = nullptr;
    if (add_attr)
        *add_attr = nullptr;
    for (short i = 0; object && i < object->field_count; ++i) {
        const FrmField &f = object->fields[i];
        if (!f.cls[0] || tree_same_name(f.cls, cls ? cls : ""))
            continue;
        if (add_class)
            *add_class = strdup(str_rtrimmed(f.cls).c_str());
        if (add_attr)
            *add_attr = strdup(str_rtrimmed(f.name).c_str());
        return;
    }
}

// The stored row is not given the new quantity. It is closed at date_from, and a copy with the new
// quantity is inserted from that date on. For example, changing 2 to 5 from day D leaves the old
// row with 2 through D and adds a row with 5 from D with no end.
Rc DCOM_ChangePartQuatity(double quantity, int32_t date_from, const MDscEl *link_key)
{
    TraceScope trace("DCOM_ChangePartQuatity");
    constexpr const char *kLink = "ITEM_PS_DEF";
    if (date_from == KDT_EMPTY_DATE)
        mess_report("W-9110-MISSING_DATA", kQtyArea);
    // Today is the earliest date accepted. An empty date gets the missing-data warning above as
    // well as this error.
    if (date_from == KDT_EMPTY_DATE || date_from < DATE_Current())
        return mess_report("E-6002-DATE-NOT_VALID", kQtyArea);
    MDscOwner old_row;
    if (MDscCreateDBObj(&old_row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, kLink) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve(kLink, 1, link_key, old_row.d, nullptr, OPEN_FLEXIBLE, 0);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kQtyArea);
    if (rc != RC_OK)
        return RC_FAILED;
    // An unchanged quantity is turned away before anything is written, as it would only split the
    // row in two. A row without a QUANTITY value passes on.
    const double *old_qty = static_cast<const double *>(MDscFindValue(old_row.d, "QUANTITY", nullptr));
    if (old_qty && *old_qty == quantity)
        return mess_report("W-9120-QUANTITY_EQUAL", kQtyArea);

    MDscOwner new_row;
    if (MDscCreateMDsc(&new_row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, old_row.d) != RC_OK ||
        MDscCopyValues(new_row.d, old_row.d, 0) != RC_OK)
        return RC_FAILED;
    const int32_t forever = KDT_DATE_FOREVER;
    DescrBuilder(new_row.d)
        .set("QUANTITY", 0, &quantity)
        .set("DATE_EFF_FROM", 0, &date_from)
        .set("DATE_EFF_THRU", 0, &forever);
    // These values were copied from the old row and identify it, so they must not go into the
    // insert.
    const char *identity[] = {"ZZ_ID", "DB_ZZ_ID", "ZZ_COUNTER"};
    DescrBuilder(new_row.d).remove(identity, 3);

    // The next find number under this parent, continuing from the highest.
    {
        MDscOwner find_no;
        short has_values = 0;
        if (MBC_Get_FindNo(kLink, old_row.d, &find_no.d, &has_values) != RC_OK)
            return RC_FAILED;
        if (has_values == 1)
            DescrBuilder(new_row.d).set_type("FIND_NO", KDT_STR_TYPE, 0, find_no.d[0].value);
    }

    // Both writes belong to one transaction, and the old row is closed only after the insert
    // succeeded. Otherwise the part could be left without a row valid after date_from.
    store::StoreTxn txn(0);
    rc = ETRN_InsertObj(kLink, new_row.d, 1, 0, 1, 1, 1);
    if (rc == RC_OK) {
        MDscOwner change;
        DescrBuilder(&change.d).add("DATE_EFF_THRU", KDT_DATE_TYPE, 4, 0, &date_from);
        MDscOwner key_of_old;
        // The key is built from old_row, which still holds the stored values; new_row already has
        // another date and possibly another find number.
        if (ETRN_MDscCreateMDscID(&key_of_old.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, old_row.d, nullptr) !=
            RC_OK)
            rc = RC_FAILED;
        else
            rc = ETRN_UpdateObj(kLink, 1, key_of_old.d, change.d, 0, 0, 1);
    }
    // A database error is turned into 3 before finish sees it, and whatever finish returns reaches
    // the caller as 1 or 3 only.
    return txn.finish(rc == RC_OK ? RC_OK : (rc == RC_DB_ERROR ? RC_FAILED : rc), "DCOM_ChangePartQuatity") == RC_OK
        ? RC_OK
        : RC_FAILED;
}
