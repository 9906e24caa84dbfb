// methods/query/query_meth.cpp - the query frame's methods (see query_meth.h).
//
// A run: the QUERY entity gives the classes and the metadata fragments, the
// result list gives the select list (DQUR_CreateSelList: each entry's column
// in the list's rows), the condition list gives bound conditions, the query
// builder gives the statement; its rows are fetched straight into the
// columns of the result list's rows. Append and intersect compare rows on
// every column but the three service columns.
#include "methods/query/query_meth.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/linksvc.h"
#include "meta/query/kwquery.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qbuild.h"
#include "meta/query/qframe.h"
#include "meta/query/valuelist.h"
#include "methods/common/gen_util.h"
#include "methods/query/query_frame_init.h"
#include "methods/query/rev_meth.h"
#include "methods/query/savedq.h"
#include "methods/select/sel_meth.h"
#include "methods/select/sellist.h"
#include "methods/select/sellist_prep.h"
#include "methods/from_product.h"
#include "core/mdsc_builder.h"

namespace {

// Prepares, runs and counts the queries of a query frame, with the QUERY entity in the client data
// as the shared state. A prepare method stores the opening options there, setters can extend it,
// and the execute and count methods pass it to one build step that joins it with the conditions on
// screen into a statement and bound values. Execution loads the rows, or a product tree, into the
// opening context's result list by replacing, appending or intersecting. Preparation must come
// first, as there is nothing to build from without the entity.
constexpr const char *AREA = "Method QUERY";

enum Kind { QBL = 0, QBD = 1, QBKW = 2 };

// The QUERY names a kind takes from the opening options: 'R' required,
// 'O' optional, 0 not taken.
struct QueryName {
    const char *name;
    char qbl;
    char qbd;
};
// The table is walked in order, so it fixes both the order of the elements in QUERY and which
// missing required name is reported first. LNK_CL and TRG_CL exclude each other by kind, which
// lets the count method tell a query by links from the entity alone.
constexpr QueryName kQueryNames[] = {
    {"TITLE", 'R', 'R'}, {"LNK_CL", 'R', 0}, {"ADD_COND", 'O', 'O'}, {"ADD_FROM", 'O', 'O'},
    {"TRG", 'R', 0},     {"TRG_CL", 0, 'R'}, {"TRG_AL", 0, 'O'},     {"ALL_CLS", 'O', 'O'},
    {"SON", 'O', 0},     {"PRNT", 'O', 0},   {"SRC", 'O', 0},        {"ORDER_BY", 'O', 'O'},
};

// These names carry raw SQL that goes into the statement as text, unlike the conditions on screen,
// which are bound. The option reader uses this test to limit where such text may come from.
bool sql_fragment(const std::string &name)
{
    return name == "ADD_COND" || name == "ADD_FROM" || name == "ORDER_BY";
}

Set *cld_of(const MethCtx *ctx)
{
    if (ctx->cld)
        return ctx->cld;
    return ctx->frame ? ctx->frame->cld : nullptr;
}

// The descriptor of the Entity name in the query frame's client data.
MDscEl *entity_dsc(const MethCtx *ctx, const char *name, bool *wrong_kind = nullptr)
{
    Set *cld = cld_of(ctx);
    DataObj *o = cld ? SetGetAddressByName(cld, name) : nullptr;
    if (wrong_kind)
        *wrong_kind = o && o->kind != OBJ_ENTITY;
    if (!o || o->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(o)->descr;
}

MDscEl *query_dsc(const MethCtx *ctx)
{
    MDscEl *q = entity_dsc(ctx, "QUERY");
    if (!q)
        mess_report("S-3123-COMM-QUERY_ABSENT", AREA);
    return q;
}

bool has(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (d)
        MDscFindValue(d, name, &idx);
    return idx >= 0;
}

std::string val(const MDscEl *d, const char *name)
{
    // Absent and blank both come back empty, so callers that need the difference ask has() first.
    return has(d, name) ? gen::text_value(d, name) : std::string();
}

// Null for an absent element (the builders take null as "none").
const char *cval(const MDscEl *d, const char *name, std::string &keep)
{
    if (!has(d, name))
        return nullptr;
    // The returned pointer points into keep, so the caller's string has to live, unchanged, for as
    // long as the pointer is used.
    keep = gen::text_value(d, name);
    return keep.empty() ? nullptr : keep.c_str();
}

Rc add_text(MDscEl **d, const char *name, const std::string &value)
{
    return MDscAddEl(d, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) == RC_OK
        ? RC_OK
        : mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
}

// One opening option: the option text of the opening context, then its
// PARAM entity. SQL fragments only from the option text.
[[nodiscard]] Rc opening_option(const MethCtx *inv, const char *name, std::string &value)
{
    value.clear();
    if (!inv)
        return RC_NOT_FOUND;
    // Only "not found" moves on to the PARAM entity. A failure is returned at once, and an option
    // found in the text wins over one of the same name in PARAM.
    Rc rc = gen::opt_text(inv, name, value);
    if (rc != RC_NOT_FOUND)
        return rc;
    rc = gen::opt(inv, name, value);
    // A fragment found only in PARAM is refused with an error instead of being ignored, and the
    // value is cleared so that the caller cannot go on with it.
    if (rc == RC_OK && sql_fragment(name)) {
        value.clear();
        return mess_report("E-3131-COMM-SQL_NOT_FROM_OPTIONS", AREA, 1, name);
    }
    return rc;
}

// A member shown under an alias of its own: the result list's first field
// under that alias must be a field of the member's class (or of the class the
// alias itself names). Unbound fields and aliases the list does not use pass.
[[nodiscard]] Rc check_external_aliases(MethCtx *ctx, const std::string &lnk, const MDscEl *aliases)
{
    LinkDescrOwner link;
    if (DQUR_CreateLinkDescriptor(lnk.c_str(), aliases, nullptr, &link.ld, &link.count) != RC_OK)
        return RC_FAILED;
    FrmObject *list = gen::invoking_obj(ctx);
    for (short i = 0; i < link.count; ++i) {
        const LinkDescr &el = link.ld[i];
        // A negative index marks an element without an entry in the aliases descriptor, so there
        // is no alias to check.
        if (el.attr_index < 0)
            continue;
        char member_cls[33] = "";
        if (DQUR_GetClassByLinkDescrEl(lnk.c_str(), link.ld, i, member_cls) != RC_OK)
            return RC_FAILED;
        const std::string alias = str_rtrimmed(el.alias);
        const std::string member = str_rtrimmed(member_cls);
        // An alias equal to the member's class name, whatever the case, names the class itself and
        // cannot clash.
        if (str_uppered(alias) == str_uppered(member))
            continue;
        for (short f = 0; list && f < list->field_count; ++f) {
            const FrmField &fld = list->fields[f];
            if (str_uppered(str_rtrimmed(std::string(fld.alias, strnlen(fld.alias, sizeof fld.alias)).c_str())) !=
                str_uppered(alias))
                continue;
            const std::string cls = str_uppered(str_rtrimmed(fld.cls));
            if (!cls.empty() && cls != str_uppered(member) && cls != str_uppered(alias))
                return mess_report("E-2114-COMM-INV_EXTERNAL_ALIAS", AREA, 1, alias.c_str());
            // Only the first field under the alias is judged; later fields with the same alias are
            // not looked at.
            break;
        }
    }
    return RC_OK;
}

// The entity is collected in a local owner and stored only once every name has been read, so a
// missing option leaves the client data as it was. The aliases of a query by links are stored
// after it and checked last, so an alias error is returned with both entities already in place.
[[nodiscard]] Rc prepare(MethCtx *ctx, Kind kind)
{
    const MethCtx *inv = gen::invoking_ctx(ctx);
    MDscOwner q;
    for (const QueryName &n : kQueryNames) {
        const char take = kind == QBL ? n.qbl : n.qbd;
        if (!take)
            continue;
        std::string v;
        const Rc rc = opening_option(inv, n.name, v);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_OK) {
            if (add_text(&q.d, n.name, v) != RC_OK)
                return RC_FAILED;
            continue;
        }
        // Without a TRG_CL option the class comes from the base class of the opening object. If
        // that is blank as well, the name is left out without an error here, although the table
        // marks it as required; the execute and count methods test for the blank class.
        if (kind != QBL && std::strcmp(n.name, "TRG_CL") == 0) {
            const std::string base = inv && inv->target ? str_rtrimmed(inv->target->base_class) : std::string();
            if (!base.empty() && add_text(&q.d, n.name, base) != RC_OK)
                return RC_FAILED;
            continue;
        }
        if (take == 'R')
            return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", AREA, 1, n.name);
    }
    Set *cld = cld_of(ctx);
    if (!cld)
        return mess_report("S-3123-COMM-QUERY_ABSENT", AREA);
    // release() gives up ownership before the call, so q no longer frees the descriptor when this
    // method ends.
    if (ECOM_AddEntToClientData(cld, q.release(), "QUERY") != RC_OK)
        return RC_FAILED;
    if (kind != QBL || !inv)
        return RC_OK;
    MDscOwner aliases;
    // Only a failure stops the preparation; finding no aliases is normal and simply leaves the
    // ALIASES entity out.
    if (DCOM_Link_GetExtAliases(inv, 0, &aliases.d) == RC_FAILED)
        return RC_FAILED;
    if (!aliases.d || MDscCount(aliases.d) == 0)
        return RC_OK;
    MDscEl *kept = aliases.release();
    if (ECOM_AddEntToClientData(cld, kept, "ALIASES") != RC_OK)
        return RC_FAILED;
    std::string lnk;
    if (opening_option(inv, "LNK_CL", lnk) != RC_OK)
        return RC_FAILED;
    return check_external_aliases(ctx, str_rtrimmed(lnk.c_str()), kept);
}

// A frame object of the query frame; a missing one is no error (unreported).
FrmObject *query_obj(const MethCtx *ctx, const char *id)
{
    // The result points into the frame's own object array, so it is borrowed and must not be
    // freed.
    FrmFrame *f = ctx->frame;
    for (short i = 0; f && i < f->object_count; ++i)
        if (str_rtrimmed(f->objects[i].id) == id)
            return &f->objects[i];
    return nullptr;
}

// A missing panel, a failed check and a button that is off all give false. A caller that must know
// whether the panel exists asks query_obj first, as the execute step does for its mode.
bool radio_on(const MethCtx *ctx, const char *panel, const char *button)
{
    FrmObject *o = query_obj(ctx, panel);
    short state = 0;
    return o && FRM_RBut_CheckField(o, button, &state) == RC_OK && state == 1;
}

// 0: text attributes compared upper-cased (CASE_SENSE 1), else 1 exact.
[[nodiscard]] short case_flag(const MethCtx *ctx)
{
    FrmObject *p = query_obj(ctx, "QUERY_CASE");
    if (!p)
        return 1;
    const void *v = FRM_Pnl_GetValueByID("CASE_SENSE", p);
    FrmField *f = FRM_GetFldByID("CASE_SENSE", p);
    if (!v || !f)
        return 1;
    // The value buffer is raw bytes in the form of the field's type, hence the unaligned loads;
    // other types are read as text, where anything that is no number counts as 0.
    long n = 0;
    switch (f->data_type) {
    case DataType::Short:
        n = unaligned_load<short>(v);
        break;
    case DataType::Long:
        n = unaligned_load<int32_t>(v);
        break;
    default:
        n = std::atol(static_cast<const char *>(v));
        break;
    }
    // The sense is reversed between screen and builder: field value 1 gives flag 0, and any other
    // value, like a missing panel or field, gives 1.
    return n == 1 ? 0 : 1;
}

// An absent or unknown QTYPE counts as a query by data. QBL never comes from here; callers settle
// that kind beforehand.
Kind qtype(const MethCtx *ctx)
{
    std::string t;
    t = gen::opt_or_empty(ctx, "QTYPE");
    t = str_uppered(str_rtrimmed(t.c_str()));
    return t == "QBKW" ? QBKW : QBD;
}

// One built statement, its bound values and class aliases.
struct Built {
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    SelColumn *sel = nullptr;
    // Runs parallel to sel: columns[i] is the column in the list's rows that receives select entry
    // i. Whatever removes or moves an entry in one must do the same in the other.
    short *columns = nullptr;
    std::vector<SelListEl> list;
    Built() = default;
    // Copying is ruled out because the destructor frees raw pointers, and two copies would free
    // them twice.
    Built(const Built &) = delete;
    Built &operator=(const Built &) = delete;
    ~Built()
    {
        std::free(statement);
        DQUR_FreeQueryDescr(&values, 0);
        if (classes)
            MDscFree(classes, 1);
        std::free(sel);
        std::free(columns);
    }
};

// The list's fields of the target class shown under the target alias:
// fields without an alias of their own (named by the class) take it; fields
// under another alias are no part of a query over one class.
void under_alias(Built &b, const std::string &cls, const std::string &alias)
{
    // Entries are packed in place, and out never runs ahead of i, so nothing unread is
    // overwritten. With class PART and alias P, entries under PART, X, P with columns 3, 4, 5
    // become P, P with columns 3, 5.
    short out = 0;
    for (short i = 0; b.sel[i].alias[0]; ++i) {
        const std::string a = str_rtrimmed(b.sel[i].alias);
        if (a != cls && a != alias)
            continue;
        b.sel[out] = b.sel[i];
        std::snprintf(b.sel[out].alias, sizeof b.sel[out].alias, "%s", alias.c_str());
        b.columns[out] = b.columns[i];
        ++out;
    }
    // An empty alias ends the list, so the entry after the last kept one is zeroed; otherwise the
    // readers would run on into the dropped entries.
    std::memset(&b.sel[out], 0, sizeof(SelColumn));
}

// Frees the condition list on every way out of build, including the early returns after a failed
// read.
struct CondOwner {
    QueryCondRec *c = nullptr;
    ~CondOwner() { dqur_free_conditions(&c); }
};

// Builds the statement of the query the frame holds. for_count: no ORDER BY,
// and the "&" references of a query by links or keywords stay unresolved.
// *with_conditions: a condition list was read.
[[nodiscard]] Rc build(MethCtx *ctx, Kind kind, const MDscEl *q, bool for_count, Built &b, bool *with_conditions)
{
    *with_conditions = false;
    // The keep_ strings back the pointers that cval returns, so they are declared for the whole
    // method and outlive the builder calls.
    std::string lnk, trg, trg_cl, trg_al, keep_from, keep_cond, keep_special, keep_order;
    const char *add_from = cval(q, "ADD_FROM", keep_from);
    const char *add_cond = cval(q, "ADD_COND", keep_cond);
    const char *special = cval(q, "SPEC_COND", keep_special);
    const bool all_cls = has(q, "ALL_CLS");
    MethCtx *inv = gen::invoking_ctx(ctx);
    CondOwner conds;
    Rc rc = RC_OK;
    if (kind == QBL) {
        bool wrong = false;
        MDscEl *aliases = entity_dsc(ctx, "ALIASES", &wrong);
        if (wrong)
            return mess_report("S-0235-COMM-INV_ALIASES", AREA);
        lnk = val(q, "LNK_CL");
        trg = val(q, "TRG");
        MDscOwner empty;
        if (!aliases && !all_cls)
            aliases = empty.d; // no aliases: an empty descriptor
        rc = DQUR_CreateSelList(ctx, all_cls ? nullptr : lnk.c_str(), nullptr, aliases, &b.sel, &b.columns);
        if (rc != RC_OK)
            return rc;
        // Without a target there is no condition list to read; the statement is then built from
        // the QUERY fragments alone, and the caller learns from the flag that there is nothing to
        // save.
        if (ctx->target) {
            rc = DQUR_ReadQueryFromScreen(ctx, lnk.c_str(), aliases, trg.c_str(), &conds.c);
            if (rc != RC_OK)
                return rc;
            *with_conditions = true;
        }
        const short flags = lnk == "DOC_DATASET" ? 3 : 1;
        // The radio button turns the query round to objects that are not linked. When the panel is
        // missing the ordinary builder is used.
        const bool not_linked = radio_on(ctx, "EXIST_RADIO_PNL", "RBUT_NOT_EXIST");
        MethCtx *refs = for_count ? nullptr : inv;
        rc = not_linked
            ? DQUR_CreateSelectQBLNotExist(lnk.c_str(), aliases, trg.c_str(), b.sel, conds.c, add_from, add_cond,
                                           nullptr, special, nullptr, refs, &b.statement, &b.values, &b.classes, flags,
                                           case_flag(ctx))
            : DQUR_CreateSelectQBL(lnk.c_str(), aliases, trg.c_str(), b.sel, conds.c, add_from, add_cond, nullptr,
                                   special, nullptr, refs, &b.statement, &b.values, &b.classes, flags, case_flag(ctx));
    } else {
        trg_cl = val(q, "TRG_CL");
        trg_al = val(q, "TRG_AL");
        // An alias equal to the class name adds nothing, so it is dropped and the builder gets
        // null for it.
        if (trg_al == trg_cl)
            trg_al.clear();
        const char *order = for_count ? nullptr : cval(q, "ORDER_BY", keep_order);
        rc = DQUR_CreateSelList(ctx, all_cls ? nullptr : trg_cl.c_str(), nullptr, nullptr, &b.sel, &b.columns);
        if (rc != RC_OK)
            return rc;
        if (!trg_al.empty() && !all_cls)
            under_alias(b, trg_cl, trg_al);
        if (kind == QBD) {
            if (ctx->target) {
                rc = DQUR_ReadQueryFromScreen(ctx, nullptr, nullptr, trg_cl.c_str(), &conds.c);
                if (rc != RC_OK)
                    return rc;
                *with_conditions = true;
            }
            rc = DQUR_CreateSelectQBD(trg_cl.c_str(), trg_al.empty() ? nullptr : trg_al.c_str(), b.sel, conds.c,
                                      add_from, add_cond, nullptr, special, order, inv, &b.statement, &b.values,
                                      &b.classes, 1, case_flag(ctx), 1);
        } else {
            // For keywords the target's array is passed to the builder whole, so no condition
            // records are read and conds stays empty.
            Array *kw = ctx->target ? frm_array_of(ctx->target) : nullptr;
            *with_conditions = kw != nullptr;
            rc = DQUR_CreateSelectQBKW(trg_cl.c_str(), b.sel, add_from, add_cond, nullptr, special,
                                       for_count ? nullptr : inv, &b.statement, &b.values, &b.classes, kw, 1);
        }
    }
    if (rc != RC_OK)
        return rc;
    short n = 0;
    while (b.sel[n].alias[0])
        ++n;
    // The one extra element stays empty and ends the list for the cursor: three select entries
    // give a vector of four.
    b.list.assign(n + 1, SelListEl{});
    for (short i = 0; i < n; ++i)
        sql_list_name(b.list[i], b.sel[i].alias, std::string(b.sel[i].attribute).substr(0, 32).c_str());
    return RC_OK;
}

// The rows the array holds before it must grow; unbounded for a kind that
// grows by itself.
int32_t capacity_of(const Array *a)
{
    // Only kinds 1 and 2 report a fixed capacity. The others get INT32_MAX, so the row count test
    // in load does not stop them in practice.
    const short kind = ArrayInternalType(a);
    return kind == 1 || kind == 2 ? ArrayTotalCapacity(a) : INT32_MAX;
}

enum Mode { REPLACE, APPEND, INTERSECT };

// A row descriptor of the list's layout.
struct RowKey {
    MDscOwner row;
    [[nodiscard]] Rc init(Array *a)
    {
        ArrayMDscToBase(a);
        if (MDscCreateMDsc(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(a)) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        return RC_OK;
    }
};

// One value of a row key: texts without trailing blanks, other values as
// their bytes, each preceded by its length.
void key_part(std::string &key, const MDscEl &el, const void *value)
{
    // A null value and an empty text both end up as "0:", so they count as equal when rows are
    // compared.
    const char *v = static_cast<const char *>(value);
    std::size_t n = 0;
    if (v && el.type == KDT_STR_TYPE) {
        n = strnlen(v, static_cast<std::size_t>(el.length));
        while (n > 0 && v[n - 1] == ' ')
            --n;
    } else if (v) {
        n = static_cast<std::size_t>(el.length);
    }
    // The length keeps neighbouring values apart. "A","BC" gives "1:A2:BC" while "AB","C" gives
    // "2:AB1:C"; without it both would read "ABC". Because trailing blanks are cut first, "AB  "
    // and "AB" both give "2:AB".
    key += std::to_string(n);
    key += ':';
    if (v)
        key.append(v, n);
}

// The values of a row descriptor from position first on as one text: rows
// compare equal exactly when these texts do.
std::string row_key(const MDscEl *row, short first)
{
    std::string key;
    for (short i = first; row[i].name; ++i)
        key_part(key, row[i], row[i].value);
    return key;
}

// The keys of every row of a (its columns after the three service columns).
std::unordered_set<std::string> keys_of(Array *a)
{
    std::unordered_set<std::string> out;
    ArrayMDscToBase(a);
    const MDscEl *layout = ArrayGetMDsc(a);
    for (int32_t r = 0; r < a->row_count; ++r) {
        std::string key;
        // Positions 0 to 2 are the service columns. They are left out because they hold values
        // such as the row number, which differ between otherwise equal rows.
        for (short i = 3; layout[i].name; ++i)
            key_part(key, layout[i], ArrayGetValue(a, r, i));
        out.insert(std::move(key));
    }
    return out;
}

// Runs b into target (rows of the result list's layout). skip_present:
// found rows already in target are not added again. 1, 5 nothing found, 3.
[[nodiscard]] Rc load(FrmObject *list, Array *target, const Built &b, bool skip_present)
{
    RowKey rk;
    if (rk.init(target) != RC_OK)
        return RC_FAILED;
    // Starts with the rows already in target and grows with each new row fetched, so repeats
    // within the result are dropped as well. It stays empty when skip_present is off.
    std::unordered_set<std::string> present;
    if (skip_present)
        present = keys_of(target);
    const int32_t cap = capacity_of(target);
    DynSelect *ds = nullptr;
    Rc rc =
        OpenCursor(b.statement, const_cast<SelListEl *>(b.list.data()), b.values, b.classes, 20, OPEN_FLEXIBLE, &ds);
    if (rc != RC_OK)
        return rc;
    // Stays -1 when the layout has no ZZ_ROW_ID; rows are then added without a number.
    short id_index = -1;
    MDscFindValue(rk.row.d, "ZZ_ROW_ID", &id_index);
    int32_t fetched = 0;
    while (true) {
        // The one descriptor is reused for every row, so it is emptied first and nothing of the
        // previous row can carry over.
        MDscSetEmptyAll(rk.row.d);
        rc = ExecFetch(rk.row.d, 0, 1, b.columns, &ds);
        if (rc != RC_OK)
            break;
        ++fetched;
        // insert reports false for a key it already holds. The test comes before the numbering, so
        // a skipped row uses up no row number.
        if (skip_present && !present.insert(row_key(rk.row.d, 3)).second)
            continue;
        // A full array ends the load with a message but counts as success: with room for 100 rows
        // and 150 found, the first 100 stay in the list.
        if (target->row_count >= cap) {
            mess_report("E-0700-TRANS-ARRAY_SIZE", AREA);
            rc = RC_OK;
            break;
        }
        // Numbers come from the list's counter even when target is a separate array, so they go on
        // from those already given in the list.
        const int32_t id = ++list->row_id_counter;
        if (id_index >= 0)
            DescrBuilder(rk.row.d).set_n(id_index, 0, &id);
        rc = ArrayAddRow(target, rk.row.d, 1);
        if (rc != RC_OK)
            break;
    }
    // The loop is left only by break, so the cursor is closed here on success and on failure
    // alike.
    ExecCloseCursor(&ds);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // fetched also counts the rows skipped as present, so a run that finds only known rows is a
    // success and not "nothing found".
    return fetched == 0 ? RC_NOT_FOUND : RC_OK;
}

// Runs b as the level select of a product tree of lnk below the parent key
// its first markers hold, and adds the nodes (root left out, pre-order) to
// target; rows that do not fit stay in the spill file named in the TREES
// entity of the list's frame. 1, 5 nothing found, 3.
[[nodiscard]] Rc load_tree(FrmObject *list, Array *target, const Built &b, const std::string &lnk,
                           const std::string &son)
{
    // One column per select entry in select order, plus a last entry for the level number, which
    // the statement's own list does not contain.
    std::vector<short> positions;
    for (short i = 0; b.sel[i].alias[0]; ++i)
        positions.push_back(b.columns[i]);
    positions.push_back(-1); // the level number has no column of its own
    // Marks where the new nodes begin, both for numbering them and for telling whether any were
    // added.
    const int32_t before = target->row_count;
    char spill[260] = "";
    Array *into = target;
    if (DCOM_LoadTree(lnk.c_str(), son.c_str(), b.statement, b.sel, b.values, b.classes, 0, &into, 0, 0, 0, nullptr,
                      capacity_of(target), positions.data(), spill) != RC_OK)
        return RC_FAILED;
    if (spill[0] && DCOM_SaveTreeFileName(spill, list->frame ? list->frame->cld : nullptr, list) != RC_OK)
        return RC_FAILED;
    RowKey rk;
    if (rk.init(target) != RC_OK)
        return RC_FAILED;
    short id_index = -1;
    MDscFindValue(rk.row.d, "ZZ_ROW_ID", &id_index);
    // Only the rows added by this call are numbered. With 10 rows before and 14 after, rows 10 to
    // 13 get new numbers and the older ones keep theirs.
    for (int32_t r = before; id_index >= 0 && r < target->row_count; ++r) {
        const int32_t id = ++list->row_id_counter;
        if (ArraySetValue(target, r, "ZZ_ROW_ID", &id) != RC_OK)
            return RC_FAILED;
    }
    // Nodes that went only to the spill file count as found too, even if no row fitted into the
    // array.
    return target->row_count > before || spill[0] ? RC_OK : RC_NOT_FOUND;
}

// Keeps in rows only those whose values occur in found.
[[nodiscard]] Rc keep_intersection(Array *rows, Array *found)
{
    const std::unordered_set<std::string> wanted = keys_of(found);
    ArrayMDscToBase(rows);
    const MDscEl *layout = ArrayGetMDsc(rows);
    // Goes from the last row down, since a deletion shifts the rows behind it; going upwards would
    // skip the row that moves into the gap.
    for (int32_t r = rows->row_count - 1; r >= 0; --r) {
        std::string key;
        for (short i = 3; layout[i].name; ++i)
            key_part(key, layout[i], ArrayGetValue(rows, r, i));
        if (!wanted.count(key) && ArrayDeleteN(rows, r) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc exec(MethCtx *ctx, Kind kind)
{
    TraceScope trace("QUER_ExecQuery");
    display_notification("N-0001-COMM-LOAD", AREA);
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    // The result list is the object the query was opened from, not a list of the query frame. The
    // target of ctx itself holds the conditions.
    FrmObject *list = gen::invoking_obj(ctx);
    Array *rows = gen::is_list(list) ? frm_array_of(list) : nullptr;
    if (!rows)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, list ? list->id : "");
    if (kind == QBL && gen::blank(val(q, "LNK_CL").c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 2, "QUER_QBL_ExecQuery", "LNK_CL");
    if (kind != QBL && gen::blank(val(q, "TRG_CL").c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 2, "QUER_QBD_ExecQuery", "TRG_CL");

    // Without the radio panel, rows already in the list mean append. With the panel the buttons
    // decide, and neither append nor intersect being on means replace.
    Mode mode = rows->row_count > 0 ? APPEND : REPLACE;
    if (query_obj(ctx, "QUERY_RADIO_PNL")) {
        mode = radio_on(ctx, "QUERY_RADIO_PNL", "RBUT_APPEND")  ? APPEND
            : radio_on(ctx, "QUERY_RADIO_PNL", "RBUT_INTRSCTN") ? INTERSECT
                                                                : REPLACE;
    }
    // An intersection with an empty list stays empty, so no statement is built or run.
    if (mode == INTERSECT && rows->row_count == 0)
        return RC_OK;

    // Per-row runs: the frame the list belongs to was opened from a list of
    // another frame and the query's condition names that list's current
    // row; each selected row of the opening context gets a run of its own.
    MethCtx *rows_ctx = nullptr;
    if (kind == QBL) {
        MethCtx *inv = gen::invoking_ctx(ctx);
        FrmFrame *parent = inv ? inv->frame : nullptr;
        MethCtx *grand = parent ? parent->invocation_ctx : nullptr;
        short refers = 0;
        std::string keep_cond;
        const char *add_cond = cval(q, "ADD_COND", keep_cond);
        // The extra runs need all of this: an ADD_COND that refers to the grandparent context, a
        // list as that context's target, and selected rows in it. If one is lacking, the query
        // runs once.
        if (grand && add_cond && DQUR_TestToGPReferences(parent, add_cond, &refers) == RC_OK && refers &&
            gen::is_list(grand->target) && grand->row_ids && grand->row_count > 0)
            rows_ctx = grand;
    }
    const short runs = rows_ctx ? rows_ctx->row_count : 1;
    const std::string son = kind == QBL ? str_rtrimmed(val(q, "SON").c_str()) : std::string();

    ArrayOwner found_owner;
    // A reference to the owner's pointer, so the array created through it below is freed on every
    // way out.
    Array *&found = found_owner.a;
    Array *into = rows;
    // Intersection loads into a separate array with the list's layout, because the list's own rows
    // are still needed for the comparison afterwards.
    if (mode == INTERSECT) {
        MDscOwner layout;
        ArrayMDscToBase(rows);
        if (MDscCreateMDsc(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, ArrayGetMDsc(rows)) != RC_OK ||
            ArrayCreateAdv(&found, layout.release(), 1, 1, nullptr, 0, 0) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        into = found;
    }
    // Rows loaded for an intersection draw numbers from the list's counter but are thrown away, so
    // the start value is kept and put back later.
    const int32_t counter = list->row_id_counter;
    bool emptied = false, saved = false;
    Rc rc = RC_OK;
    // A run that finds nothing does not end the loop; the next selected row may still find
    // something. Only a failure stops it.
    for (short i = 0; i < runs && rc != RC_FAILED; ++i) {
        const short old_position = rows_ctx ? rows_ctx->position : 0;
        if (rows_ctx) {
            // A selected row that can no longer be made current is passed over without an error.
            if (FRM_SetCurrRowByRowID(rows_ctx->target, rows_ctx->row_ids[i]) != RC_OK)
                continue;
            rows_ctx->position = i;
        }
        Built b;
        bool with_conditions = false;
        rc = build(ctx, kind, q, false, b, &with_conditions);
        // Put back before the result is tested, so that a failed build leaves the opening context
        // at its old position too.
        if (rows_ctx)
            rows_ctx->position = old_position;
        if (rc != RC_OK)
            return rc;
        // The conditions are saved at most once, after the first statement was built; later runs
        // read the same screen.
        if (with_conditions && !saved)
            (void)savedq_save(ctx, kind); // reported there; the query still runs
        saved = true;
        // The old rows go only after the first statement has been built, so a query that cannot be
        // built leaves the list untouched. Later runs must not empty it again, or they would
        // delete the rows of earlier ones.
        if (mode == REPLACE && !emptied)
            while (rows->row_count > 0 && ArrayDeleteN(rows, rows->row_count - 1) == RC_OK) {
            }
        emptied = true;
        // Replace takes the rows as the statement gives them, and append and intersect skip
        // repeats. The tree load has no such test, so the mode does not affect how its nodes are
        // added.
        rc = son.empty() ? load(list, into, b, mode != REPLACE) : load_tree(list, into, b, val(q, "LNK_CL"), son);
    }
    if (mode == INTERSECT) {
        list->row_id_counter = counter;
        if (rc != RC_FAILED && emptied) // some run found its rows
            rc = keep_intersection(rows, found);
    }
    list->pending = 1;
    // A list on screen shows the rows found at once, while the query's own
    // window is still open.
    if (list->widget != nullptr && FRM_Tbl_Refresh(list) == RC_OK && rows->row_count > 0 &&
        FRM_Fro_GetFirstSelectedElNum(list) < 0)
        (void)FRM_Tbl_SelectRow(list, 0, 0); // the first row found is the chosen one

    if (rc == RC_FAILED)
        return RC_FAILED;
    if (kind != QBL) {
        // Reports the whole list, not just the new rows: 5 rows kept and 3 appended give 8.
        const std::string n = std::to_string(rows->row_count);
        display_notification("N-0111-COMM-QUERY-PLURAL", AREA, 1, n.c_str());
    }
    return RC_OK;
}

std::string &set_class_buffer()
{
    static std::string name;
    return name;
}

} // namespace

// Wraps the select as a derived table, so "SELECT DISTINCT A.X FROM A" becomes "SELECT COUNT(*)
// FROM (SELECT DISTINCT A.X FROM A) QCNT". The inner text is not changed, which keeps its markers
// in the order of the bound values. A null text is treated as empty.
std::string QUER_CountStatement(const char *select_text)
{
    std::string text = select_text ? select_text : "";
    return "SELECT COUNT(*) FROM (" + text + ") QCNT";
}

Rc QUER_QBL_PrepareQuery(MethCtx *ctx, uint16_t)
{
    return gen::traced("QUER_QBL_PrepareQuery", prepare, ctx, QBL);
}

Rc QUER_QBD_PrepareQuery(MethCtx *ctx, uint16_t)
{
    return gen::traced("QUER_QBD_PrepareQuery", prepare, ctx, QBD);
}

Rc QUER_QBL_ExecQuery(MethCtx *ctx, uint16_t)
{
    return exec(ctx, QBL);
}

// Queries by data and by keywords share this entry; the QTYPE option picks between them on each
// call.
Rc QUER_QBD_ExecQuery(MethCtx *ctx, uint16_t)
{
    return exec(ctx, qtype(ctx));
}

Rc QUER_Count_ExecQuery(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_Count_ExecQuery");
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    // A LNK_CL in the entity settles the kind before QTYPE is looked at, so this one method serves
    // all three kinds.
    const Kind kind = has(q, "LNK_CL") ? QBL : qtype(ctx);
    if (kind != QBL && gen::blank(val(q, "TRG_CL").c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 2, "QUER_Count_ExecQuery", "TRG_CL");
    Built b;
    bool with_conditions = false;
    Rc rc = build(ctx, kind, q, true, b, &with_conditions);
    if (rc != RC_OK)
        return rc;
    // The distinct rows the execute methods load: the same select list under
    // DISTINCT, counted around it.
    const std::string text = QUER_CountStatement(b.statement);
    // Two elements for one column: the second stays zeroed and ends the list.
    SelListEl sel[2]{};
    sql_list_name(sel[0], "QCNT", "COUNT");
    DynSelect *ds = nullptr;
    rc = OpenCursor(text.c_str(), sel, b.values, b.classes, 1, OPEN_FLEXIBLE, &ds);
    if (rc != RC_OK)
        return rc;
    MDscOwner out;
    // The length of 4 matches the int32_t load below; the two have to change together.
    if (MDscAddEl(&out.d, 1, "COUNT", KDT_LONG_TYPE, 4, 0, nullptr) != RC_OK) {
        ExecCloseCursor(&ds);
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    }
    long count = 0;
    // Adds up every row returned, though a plain count gives one, and skips a null value. The loop
    // ends on any result but RC_OK, so end of data and failure are told apart only after the
    // cursor is closed.
    while ((rc = ExecFetch(out.d, 0, 1, nullptr, &ds)) == RC_OK)
        if (out.d[0].value)
            count += unaligned_load<int32_t>(out.d[0].value);
    ExecCloseCursor(&ds);
    if (rc == RC_FAILED)
        return RC_FAILED;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", count);
    mess_report("I-0001-COMM-QUERY_COUNT", "QueryCount", 1, buf);
    return RC_OK;
}

// Derives the class name under which the frame runs from the query type: QTYPE "qbl" with link
// class PART_DOC gives "QBL_PART_DOC". With an unknown type, or a query by links without its
// class, the context keeps the class name it had.
Rc QUER_SetClass(MethCtx *ctx, uint16_t)
{
    std::string t;
    t = gen::opt_or_empty(ctx, "QTYPE");
    t = str_uppered(meth_squeeze(t));
    const MethCtx *inv = gen::invoking_ctx(ctx);
    std::string name;
    if (t == "QBL") {
        std::string lnk;
        if (!inv || gen::opt(inv, "LNK_CL", lnk) != RC_OK || gen::blank(lnk.c_str()))
            return RC_NOT_FOUND;
        name = "QBL_" + str_rtrimmed(lnk.c_str());
    } else if (t == "QBD" || t == "QBKW") {
        // Without an opening class the name is just the type and the underscore, for example
        // "QBD_".
        name = t + "_" + (inv && inv->class_name ? str_rtrimmed(inv->class_name) : std::string());
    } else {
        return RC_NOT_FOUND;
    }
    set_class_buffer() = name;
    // The context gets a bare pointer into the static string, which the next call overwrites. The
    // name therefore holds only until this method runs again, for whichever frame.
    ctx->class_name = set_class_buffer().c_str();
    return RC_OK;
}

Rc QUER_StopOperation(MethCtx *, uint16_t)
{
    // The hook may be unset when no stop panel is installed; the request is then dropped and still
    // counts as done.
    if (dqur_stop_panel.set_stop)
        dqur_stop_panel.set_stop(1);
    return RC_OK;
}

// Both buffers must hold 33 bytes, as longer names are cut to 32 characters. They are written only
// on success: without a SON in the query they stay as they were and the result is "not found".
Rc QUER_GetPrntSonAliases(MethCtx *ctx, char *parent_cls, char *son_cls)
{
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    bool wrong = false;
    const MDscEl *aliases = entity_dsc(ctx, "ALIASES", &wrong);
    if (wrong)
        return mess_report("S-0235-COMM-INV_ALIASES", AREA);
    if (!has(q, "SON"))
        return RC_NOT_FOUND;
    const std::string lnk = val(q, "LNK_CL");
    auto translate = [&](const char *name, char *out) {
        const std::string alias = val(q, name);
        // An alias listed in ALIASES gives the class stored there; any other, or a missing ALIASES
        // entity, gives the link class.
        const std::string cls = has(aliases, alias.c_str()) ? val(aliases, alias.c_str()) : lnk;
        std::snprintf(out, 33, "%s", cls.c_str());
    };
    translate("PRNT", parent_cls);
    translate("SON", son_cls);
    return RC_OK;
}

// No copies are made here, so the pointers should not be used after the QUERY entity is replaced,
// as both setters below do. An absent fragment gives null. Both outputs are cleared first, so they
// are null on failure too.
Rc QUER_GetAdditionalCond(MethCtx *ctx, const char **add_from, const char **add_cond)
{
    *add_from = *add_cond = nullptr;
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    if (has(q, "ADD_FROM"))
        *add_from = static_cast<const char *>(MDscFindValue(q, "ADD_FROM", nullptr));
    if (has(q, "ADD_COND"))
        *add_cond = static_cast<const char *>(MDscFindValue(q, "ADD_COND", nullptr));
    return RC_OK;
}

// The texts are joined with no separator, so the caller must bring its own: "X=1" with " AND Y=2"
// gives "X=1 AND Y=2". A null text leaves its fragment alone, and two nulls change nothing.
Rc QUER_SetAdditionalCond(MethCtx *ctx, const char *from_text, const char *cond_text)
{
    if (!from_text && !cond_text)
        return RC_OK;
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    // The new descriptor is complete before it replaces the old entity.
    MDscOwner copy;
    for (short i = 0; q[i].name; ++i) {
        std::string v = gen::text_value(q, q[i].name);
        if (std::strcmp(q[i].name, "ADD_FROM") == 0 && from_text)
            v += from_text;
        if (std::strcmp(q[i].name, "ADD_COND") == 0 && cond_text)
            v += cond_text;
        if (add_text(&copy.d, q[i].name, v) != RC_OK)
            return RC_FAILED;
    }
    // The loop above extends only names already present; a fragment the query did not have is
    // added here as a new element.
    if (from_text && !has(q, "ADD_FROM") && add_text(&copy.d, "ADD_FROM", from_text) != RC_OK)
        return RC_FAILED;
    if (cond_text && !has(q, "ADD_COND") && add_text(&copy.d, "ADD_COND", cond_text) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(cld_of(ctx), copy.release(), "QUERY");
}

// Unlike the setter above, this one replaces: an old SPEC_COND is left out of the copy and the new
// text is added last. A null text stores a blank one, which build treats as no condition, so this
// is also how the condition is removed.
Rc QUER_SetSpecialCond(MethCtx *ctx, const char *cond_text)
{
    const MDscEl *q = query_dsc(ctx);
    if (!q)
        return RC_FAILED;
    MDscOwner copy;
    for (short i = 0; q[i].name; ++i)
        if (std::strcmp(q[i].name, "SPEC_COND") != 0 &&
            add_text(&copy.d, q[i].name, gen::text_value(q, q[i].name)) != RC_OK)
            return RC_FAILED;
    if (add_text(&copy.d, "SPEC_COND", cond_text ? cond_text : "") != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(cld_of(ctx), copy.release(), "QUERY");
}

namespace {

// Maps the names under which methods are called to their functions. A new handler cannot be found
// by name until it has a row here, and renaming an entry breaks whatever refers to the old name.
const MethTable query_method_table[] = {
    {"QBLPrepareQuery", meth_address(&QUER_QBL_PrepareQuery)},
    {"QBDPrepareQuery", meth_address(&QUER_QBD_PrepareQuery)},
    {"QBLExecQuery", meth_address(&QUER_QBL_ExecQuery)},
    {"QBDExecQuery", meth_address(&QUER_QBD_ExecQuery)},
    {"QueryCount", meth_address(&QUER_Count_ExecQuery)},
    {"QuerySetClass", meth_address(&QUER_SetClass)},
    {"StopOperation", meth_address(&QUER_StopOperation)},
    {"QueMainLboxInit", meth_address(&QUER_MainLboxInit)},
    {"InsertToFile", meth_address(&METH_InsertToFile)},
    {"ExecSaveQuery", meth_address(&QUER_SaveQuery)},
    {"ExecGetQuery", meth_address(&QUER_GetQuery)},
    {"QueryTitleInit", meth_address(&QUER_TitleInit)},
    {"QBDAttrLboxInit", meth_address(&QUER_QBD_AttrLboxInit)},
    {"QBLAttrLboxInit", meth_address(&QUER_QBL_AttrLboxInit)},
    {"QBLGetUDType", meth_address(&QUER_QBL_GetUDType)},
    {"ReferenceField", meth_address(&METH_ReferenceFromClass)},
    {"SelectByField", meth_address(&METH_FieldsFromClass)},
    {"FieldFromLookUp", meth_address(&METH_FieldFromLookUpTbl)},
    {"SlctFromClass", meth_address(&METH_Slct_FromClass)},
    {"ListFromClass", meth_address(&METH_SlctAttrFromClass)},
    {"RevPrune", meth_address(&REV_RevPrune)},
    {"MaintPrune", meth_address(&REV_MaintPrune)},
    {"ActRevCond", meth_address(&REV_ActRevCond)},
};

} // namespace

Rc QUER_RegisterMethods()
{
    const Rc rc = meth_register_rows(query_method_table);
    // Runs even if the rows above failed to register; the first failure is the one returned.
    const Rc prep_rc = SEL_RegisterPrepFunctions();
    return rc == RC_OK ? prep_rc : rc;
}
