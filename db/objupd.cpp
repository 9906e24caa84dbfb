// db/objupd.cpp - updating stored objects of any class (see objupd.h).
//
// Per class table, update_subclass first plans what the update must maintain
// (plan_update: identifier index rows, loop tests of hierarchical links,
// references from other classes and the class's own, the counter check),
// then takes the direct path (update_direct: one UPDATE by identity) when
// nothing around the row needs maintenance, else the full path (update_rows:
// the matching rows are read whole first, then update_row checks and
// updates each in turn). What the plan takes from the metadata alone is kept
// by the class, the reference mode and the new values' names while no
// metadata entry was discarded. Everything runs in the operation's one transaction
// (db/store_util.h), so a key cascade is committed together with the
// change that caused it, or not at all.
#include "db/objupd.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/from_product.h"
#include "db/linkref.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objref.h"
#include "db/stmtbuild.h"
#include "db/store_refs.h"
#include "db/store_util.h"

using store::kArea;

namespace {

struct Group {
    size_t start;
    size_t end;
};

bool in_values(const MDscEl *values, const char *name)
{
    return name && *name && store::has_el(values, name);
}

// The groups of reference rows (runs of one class, store::group_end) of which
// some row satisfies keep.
template <class Keep>
std::vector<Group> groups_where(const std::vector<ClassRefRec> &rows, Keep keep)
{
    std::vector<Group> kept;
    for (size_t s = 0; s < rows.size(); s = store::group_end(rows, s)) {
        const size_t e = store::group_end(rows, s);
        bool any = false;
        for (size_t i = s; i < e && !any; ++i)
            any = keep(rows[i]);
        if (any)
            kept.push_back({s, e});
    }
    return kept;
}

// The new values restored when EFFE_UpdateConsist replaced them.
struct ValuesHolder {
    MDscEl *own;
    MDscEl *current;
    explicit ValuesHolder(MDscEl *v) : own(v), current(v) {}
    ~ValuesHolder() { restore(); }
    void restore()
    {
        if (current && current != own)
            MDscFree(current, 1);
        current = own;
    }
};

[[nodiscard]] Rc effectivity(const MDscEl *stored, ValuesHolder &values, const char *cls, short end_mode)
{
    MDscEl *v = values.current;
    Rc rc = EFFE_UpdateConsist(stored, &v, cls, end_mode);
    if (rc == RC_REFUSED)
        return RC_OK;
    if (rc == RC_OK && v != values.current)
        values.current = v;
    return rc;
}

[[nodiscard]] Rc counter_of(const MDscEl *dsc, long *value)
{
    short i = store::find_el(dsc, "ZZ_COUNTER");
    if (i < 0)
        return RC_NOT_FOUND;
    *value = store::el_long(dsc, "ZZ_COUNTER", 0);
    return RC_OK;
}

Rc set_counter(MDscEl *dsc, long value)
{
    short i = store::find_el(dsc, "ZZ_COUNTER");
    if (i < 0)
        return RC_OK;
    int32_t v = static_cast<int32_t>(value);
    return MDscSetValueTypeN(dsc, i, KDT_LONG_TYPE, 0, &v);
}

// Puts the caller's counter back into the new values (before another
// attempt, or after a failure): the element held a number of the same kind
// already, so the setting has its place and cannot fail.
void put_back_counter(MDscEl *dsc, long value)
{
    (void)set_counter(dsc, value);
}

[[nodiscard]] Rc report_conflict()
{
    mess_report("E-0003-TRANS-MODIFYCONFLICT", kArea);
    return RC_CONFLICT;
}

// The outgoing reference group of the record must point at an existing
// object; type 3 accepts a missing one while its columns do not change.
[[nodiscard]] Rc check_outgoing(const char *cls, const std::vector<ClassRefRec> &rows, const Group &g,
                                const MDscEl *stored, const MDscEl *changed_record)
{
    MDscOwner cond;
    Rc rc = store::referenced_condition(rows, g.start, g.end, changed_record, &cond.d);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // An object this transaction stored, or one a reference check found,
    // while nothing since could have removed it, is there without a select.
    const char *target = rows[g.start].CLASS_REFERENCE;
    if (store::known_inserted(target, cond.d) || store::known_present(target, cond.d))
        return RC_OK;
    int32_t count = 0;
    rc = test_object(target, 0, cond.d, 1, &count, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (count > 0) {
        store::note_present(target, cond.d);
        return RC_OK;
    }
    if (rows[g.start].ATTR_REF_TYPE == 3) {
        MDscOwner before;
        if (store::referenced_condition(rows, g.start, g.end, stored, &before.d) == RC_OK &&
            store_values_key(before.d) == store_values_key(cond.d))
            return RC_OK;
    }
    const ClassRefRec &last = rows[g.end - 1];
    std::string designation = store::designation(cls, changed_record);
    return mess_report("E-0016-TRANS-REFERENCE_NOT_FOUND", kArea, 4, designation.c_str(), last.CLASS_ID, last.ATTR_NAME,
                       last.CLASS_REFERENCE);
}

[[nodiscard]] Rc run_update(const char *cls, const MDscEl *values, const MDscEl *where, short report_duplicates,
                            const ClassCtlgRec *row)
{
    display_notification("N-0002-COMM-UPDATE", store::kNoteArea);
    Rc rc = store::run_statement(SQL_KIND_UPDATE, cls, where, values);
    if (rc == RC_DUPLICATE && report_duplicates)
        mess_report("E-0008-TRANS-UPDATEDUPLICATE", kArea, 1, row ? row->CLASS_NAME : cls);
    return rc;
}

} // namespace

Rc update_ident(const IdentRec *ident, const MDscEl *identity, const MDscEl *new_values)
{
    TraceScope trace("update_ident");
    KeyInIdRec *keys = nullptr;
    int16_t count = 0;
    Rc rc = get_keys_in_id(ident->IDENTIFIER_ID, &keys, &count);
    if (rc == RC_FAILED)
        return rc;
    MDscOwner set;
    for (int16_t k = 0; k < count; ++k) {
        short j = store::find_el(new_values, keys[k].ATTR_NAME);
        if (j < 0)
            continue;
        rc = MDscAddEl(&set.d, 1, new_values[j].name, new_values[j].type, new_values[j].length, 0, new_values[j].value);
        if (rc != RC_OK)
            return rc;
    }
    if (!set.d)
        return RC_OK;
    MDscOwner where;
    ObjectId id{};
    store::identity_of(identity, &id);
    rc = store::identity_descr(&where.d, id);
    if (rc != RC_OK)
        return rc;
    display_notification("N-0002-COMM-UPDATE", store::kNoteArea);
    rc = store::run_statement(SQL_KIND_UPDATE, ident->INDEX_TABLE, where.d, set.d);
    MESS_GetFocus();
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc S_ETRN_Upd_IsRefToChngdId(const char *cls, MDscEl **changed, const MDscEl *new_values, const ClassRefRec *rows,
                             short count, short start, short *end)
{
    TraceScope trace("S_ETRN_Upd_IsRefToChngdId", TRACE_LEVEL_LIB);
    (void)cls;
    std::vector<ClassRefRec> v(rows, rows + count);
    *end = static_cast<short>(store::group_end(v, static_cast<size_t>(start)));
    bool any = false;
    for (short i = start; i < *end; ++i) {
        short j = store::find_el(new_values, rows[i].ATTR_REFERENCE);
        if (!rows[i].ATTR_REFERENCE[0] || j < 0)
            continue;
        any = true;
        if (store::has_el(*changed, new_values[j].name))
            continue;
        Rc rc =
            MDscAddEl(changed, 1, new_values[j].name, new_values[j].type, new_values[j].length, 0, new_values[j].value);
        if (rc != RC_OK)
            return rc;
    }
    return any ? RC_OK : RC_NOT_FOUND;
}

Rc S_ETRN_Upd_ChngReference(const MDscEl *old_values, const MDscEl *new_values, const MDscEl *changed,
                            const ClassRefRec *rows, short start, short end, short report_duplicates)
{
    TraceScope trace("S_ETRN_Upd_ChngReference", TRACE_LEVEL_LIB);
    // Key: the referencing columns with the old values; new values: those
    // of the group's columns that change.
    MDscOwner key, values;
    for (short i = start; i < end; ++i) {
        const char *ref = rows[i].ATTR_REFERENCE;
        short o = store::find_el(old_values, ref);
        if (o < 0)
            return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
        ClassAttr *attr = nullptr;
        Rc rc = get_attr_descriptor(rows[i].CLASS_ID, rows[i].ATTR_NAME, &attr, 1);
        if (rc != RC_OK)
            return rc;
        rc = store::add_attr_el(&key.d, rows[i].ATTR_NAME, *attr, old_values[o]);
        short n = store::find_el(new_values, ref);
        if (rc == RC_OK && n >= 0 && store::has_el(changed, ref))
            rc = store::add_attr_el(&values.d, rows[i].ATTR_NAME, *attr, new_values[n]);
        if (rc != RC_OK)
            return rc;
    }
    if (!values.d)
        return RC_OK;
    Rc rc = ETRN_UpdateObj(rows[start].CLASS_ID, 0, key.d, values.d, UPD_REF_CARRY_OVER, TRANS_END_NO_ROLLBACK,
                           report_duplicates);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

namespace {

// What an update of one class table has to maintain that follows from the
// class's metadata, the reference mode and the names of the new values alone.
struct ClassPlan {
    ClassCtlgRec *catalogue = nullptr;
    std::vector<IdentRec *> index_changes; // identifiers whose index rows change
    std::vector<IdentRec *> loop_tests;    // hierarchical links to test for loops
    bool link_flag = false;                // a link end changes
    std::vector<ClassRefRec> referencing;  // other classes' references to this one
    std::vector<Group> kept_in;            // ... those on changed attributes
    std::vector<ClassRefRec> outgoing;     // this class's references
    std::vector<Group> kept_out;           // ... those that change
};

// What an update of one class table has to maintain, found before any row is
// touched.
struct UpdatePlan {
    std::string cls;
    short log_switch = 0;
    std::shared_ptr<const ClassPlan> meta; // never null once planned
    const MDscEl *condition = nullptr;
    ObjectId where_id{};
    bool by_identity = false; // the condition is one identity
    long wanted_counter = 0;
    bool with_counter = false; // the new values ask for the counter check

    // Nothing around the row needs maintenance: one UPDATE by identity.
    bool direct() const
    {
        return meta->index_changes.empty() && meta->kept_in.empty() && meta->kept_out.empty() && !with_counter &&
            by_identity;
    }
    // The row as it will be is looked at (loop tests, changed references).
    bool needs_after() const { return (meta->link_flag && !meta->loop_tests.empty()) || !meta->kept_out.empty(); }
};

// The class plan from the metadata. kept: whether every look-up found what
// it asked for (a plan is kept only then; a look-up that failed or found
// nothing is asked again by the next update).
[[nodiscard]] Rc make_class_plan(const char *cls, const MDscEl *new_values, short reference_mode, ClassPlan &plan,
                                 bool &kept)
{
    kept = get_class(cls, &plan.catalogue) == RC_OK;
    ClassIdentRec *ids = nullptr;
    int16_t nids = 0;
    Rc rc = obj_class_identifiers(cls, &ids, &nids);
    if (rc != RC_OK)
        return rc;
    for (int16_t i = 0; i < nids; ++i) {
        IdentRec *ident = nullptr;
        rc = get_ident(ids[i].IDENTIFIER_ID, &ident);
        if (rc == RC_FAILED)
            return rc;
        if (rc != RC_OK) {
            kept = false;
            continue;
        }
        if (ident->LINK_TYPE == LINK_TYPE_HIERARCHICAL)
            plan.loop_tests.push_back(ident);
        KeyInIdRec *keys = nullptr;
        int16_t nkeys = 0;
        rc = get_keys_in_id(ident->IDENTIFIER_ID, &keys, &nkeys);
        if (rc == RC_FAILED)
            return RC_FAILED;
        kept = kept && rc == RC_OK;
        const bool indexed = !store::trimmed(ident->INDEX_TABLE).empty();
        bool touched = false;
        for (int16_t k = 0; k < nkeys; ++k) {
            if (!in_values(new_values, keys[k].ATTR_NAME))
                continue;
            touched = true;
            if (!indexed && ident->LINK_TYPE != LINK_TYPE_HIERARCHICAL && ident->LINK_TYPE != LINK_TYPE_SYMMETRIC)
                continue;
            ClassAttr *attr = nullptr;
            const Rc found = get_attr_descriptor(cls, keys[k].ATTR_NAME, &attr, 0);
            kept = kept && found == RC_OK;
            if (found == RC_OK && attr->CLASS_REFERENCE[0] && attr->ATTR_REF_TYPE != 2)
                plan.link_flag = true;
        }
        if (touched && indexed)
            plan.index_changes.push_back(ident);
    }

    // Groups of other classes that reference changed attributes.
    rc = store::referencing_rows(cls, &plan.referencing);
    if (rc != RC_OK)
        return rc;
    plan.kept_in = groups_where(plan.referencing, [&](const ClassRefRec &r) {
        return in_values(new_values, r.ATTR_REFERENCE) &&
            (r.ATTR_REF_TYPE != 1 || reference_mode == UPD_REF_REFUSE_ALL);
    });
    // The class's own references that change.
    rc = store::referenced_rows(cls, &plan.outgoing);
    if (rc != RC_OK)
        return rc;
    plan.kept_out = groups_where(plan.outgoing, [&](const ClassRefRec &r) {
        if (r.ATTR_REF_TYPE == 2 || (r.ATTR_REF_TYPE == 1 && r.ATTR_REFERENCE[0]))
            return false;
        const std::string db = "DB_" + store::trimmed(r.ATTR_NAME).substr(0, 29);
        return in_values(new_values, r.ATTR_NAME) || (!r.ATTR_REFERENCE[0] && in_values(new_values, db.c_str()));
    });
    // Without a reference row either way the catalogue may hold none at all,
    // and it reads an empty set of references again at each look-up: such a
    // plan is made again each time.
    kept = kept && (!plan.referencing.empty() || !plan.outgoing.empty());
    return RC_OK;
}

// Class plans by the class key, the reference mode and the new values' names
// in their order, while no metadata entry was discarded (the catalogue rows
// the plans point at stay until then). Held through a shared pointer: a
// nested update may empty the set while an outer one still uses its plan.
RsrcDerived<std::shared_ptr<const ClassPlan>> &kept_class_plans()
{
    static RsrcDerived<std::shared_ptr<const ClassPlan>> kept(128);
    return kept;
}

std::string class_plan_key(const std::string &cls, const MDscEl *new_values, short reference_mode)
{
    std::string key = cls;
    key += '\x1f';
    key += std::to_string(reference_mode);
    for (short i = 0; new_values && new_values[i].name; ++i) {
        key += '\x1f';
        key += new_values[i].name;
    }
    return key;
}

[[nodiscard]] Rc plan_update(const char *cls_in, const MDscEl *condition, const MDscEl *new_values,
                             short reference_mode, UpdatePlan &plan)
{
    plan.cls = store::class_key(cls_in);
    plan.log_switch = FSQL_GetUpdTrnsLog();
    const char *cls = plan.cls.c_str();
    const std::string key = class_plan_key(plan.cls, new_values, reference_mode);
    if (const std::shared_ptr<const ClassPlan> *found = kept_class_plans().find(key)) {
        plan.meta = *found;
    } else {
        auto made = std::make_shared<ClassPlan>();
        bool kept = false;
        Rc rc = make_class_plan(cls, new_values, reference_mode, *made, kept);
        if (rc != RC_OK)
            return rc;
        if (kept)
            kept_class_plans().keep(key, made);
        plan.meta = std::move(made);
    }
    plan.condition = condition;
    plan.by_identity = store::identity_of(condition, &plan.where_id);
    plan.with_counter = counter_of(new_values, &plan.wanted_counter) == RC_OK;
    return RC_OK;
}

// The direct path: authorisation, effectivity and one UPDATE by identity.
[[nodiscard]] Rc update_direct(const UpdatePlan &plan, const MDscEl *condition, MDscEl *new_values,
                               short report_duplicates, short end_mode)
{
    const char *cls = plan.cls.c_str();
    ValuesHolder values(new_values);
    MDscOwner both, where;
    Rc rc = MDscCreateMDscUnion(&both.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, new_values, condition);
    if (rc == RC_OK)
        rc = store_authorised(cls, 2, 0, both.d);
    if (rc == RC_OK)
        rc = effectivity(condition, values, cls, end_mode);
    if (rc == RC_OK)
        rc = store::identity_descr(&where.d, plan.where_id);
    if (rc == RC_OK)
        rc = run_update(cls, values.current, where.d, report_duplicates, plan.meta->catalogue);
    values.restore();
    if (rc == RC_OK && plan.log_switch)
        rc = store::log_entry(plan.where_id, cls, 2);
    return rc;
}

// What the full path shares between its rows.
struct RowUpdate {
    UpdatePlan &plan;
    MDscEl *new_values;
    ValuesHolder &values;
    MDscEl *changed;                  // the changed identifier's values, for carried-over references
    const std::vector<bool> &cascade; // per kept_in group: carried over (else tested or deleted)
    short reference_mode;
    short report_duplicates;
    short end_mode;
};

// One row of the full path: loop tests, referencing objects, index rows, the
// counter, the class's own changed references, authorisation, effectivity,
// the UPDATE, carried-over references and the log. On success the counter
// the next row must carry is the stored one plus one.
[[nodiscard]] Rc update_row(RowUpdate &u, const MDscEl *stored)
{
    UpdatePlan &plan = u.plan;
    const ClassPlan &meta = *plan.meta;
    const char *cls = plan.cls.c_str();
    // The row as it will be, made only for the loop tests and the changed
    // references that look at it. The stored row has the layout of the
    // class's full record (one element per attribute name), so its values
    // go over by order to the same places a copy by name finds.
    MDscOwner after;
    Rc rc = RC_OK;
    if (plan.needs_after()) {
        rc = MDscCreateMDsc(&after.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, stored);
        if (rc == RC_OK)
            rc = MDscCopyValuesByOrder(after.d, stored, 0);
        if (rc == RC_OK)
            rc = MDscCopyValues(after.d, u.new_values, 0);
        if (rc != RC_OK)
            return rc;
    }
    if (meta.link_flag)
        for (IdentRec *ident : meta.loop_tests)
            if (rc == RC_OK)
                rc = test_hierarhical(cls, ident, after.d);
    if (rc != RC_OK)
        return rc;
    ObjectId id = plan.where_id;
    if (!plan.by_identity || !store::same_identity_elements(stored, plan.condition))
        store::identity_of(stored, &id);
    MDscOwner identity;
    rc = store::identity_descr(&identity.d, id);
    const auto &referencing = meta.referencing;
    for (size_t g = 0; rc == RC_OK && g < meta.kept_in.size(); ++g) {
        if (u.cascade[g])
            continue;
        if (u.reference_mode == UPD_REF_DELETE) {
            short end = 0;
            rc = delete_ref_from_other_class(cls, stored, u.reference_mode, referencing.data(),
                                             static_cast<short>(referencing.size()),
                                             static_cast<short>(meta.kept_in[g].start), &end);
            if (rc == RC_NOT_FOUND)
                rc = RC_OK;
        } else {
            short last = 0;
            Rc r = test_ref_from_other_class(cls, stored, u.reference_mode == UPD_REF_REFUSE_ALL ? 1 : 0,
                                             referencing.data(), static_cast<short>(referencing.size()),
                                             static_cast<short>(meta.kept_in[g].start), &last, REF_MODE_REPORT);
            // Still referenced: refused; nothing references it: go on.
            rc = r == RC_OK ? RC_REFUSED : r == RC_NOT_FOUND ? RC_OK : r;
        }
    }
    for (IdentRec *ident : meta.index_changes)
        if (rc == RC_OK)
            rc = update_ident(ident, identity.d, u.new_values);
    if (rc != RC_OK)
        return rc;
    // The counter: compared here and again by the UPDATE's condition, which
    // is the identity alone without it.
    MDscOwner counted_where;
    const MDscEl *where = identity.d;
    long stored_counter = 0;
    const bool counted = plan.with_counter && counter_of(stored, &stored_counter) == RC_OK;
    if (counted) {
        if (stored_counter != plan.wanted_counter)
            return report_conflict();
        rc = MDscCreateMDsc(&counted_where.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, identity.d);
        if (rc == RC_OK)
            rc = MDscCopyValues(counted_where.d, identity.d, 0);
        int32_t c = static_cast<int32_t>(stored_counter);
        if (rc == RC_OK)
            rc = MDscAddEl(&counted_where.d, 1, "ZZ_COUNTER", KDT_LONG_TYPE, 4, 0, &c);
        if (rc == RC_OK)
            rc = set_counter(u.new_values, stored_counter + 1);
        where = counted_where.d;
    }
    for (const Group &g : meta.kept_out)
        if (rc == RC_OK)
            rc = check_outgoing(cls, meta.outgoing, g, stored, after.d);
    if (rc != RC_OK)
        return rc;
    MDscOwner both;
    rc = MDscCreateMDscUnion(&both.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, identity.d, u.new_values);
    if (rc == RC_OK)
        rc = store_authorised(cls, 2, 0, both.d);
    // The effectivity check starts from the row read above (read again by
    // its identity it would be the same row).
    if (rc == RC_OK)
        rc = effectivity(stored, u.values, cls, u.end_mode);
    if (rc == RC_OK) {
        display_notification("N-0002-COMM-UPDATE", store::kNoteArea);
        rc = store::run_statement(SQL_KIND_UPDATE, cls, where, u.values.current);
        if (rc == RC_NOT_FOUND && counted)
            rc = report_conflict(); // changed since it was read
        if (rc == RC_OK)
            EFFE_NoteUpdated(cls, identity.d);
    }
    u.values.restore();
    for (size_t g = 0; rc == RC_OK && g < meta.kept_in.size(); ++g) {
        if (!u.cascade[g])
            continue;
        rc = S_ETRN_Upd_ChngReference(stored, u.new_values, u.changed, referencing.data(),
                                      static_cast<short>(meta.kept_in[g].start),
                                      static_cast<short>(meta.kept_in[g].end), u.report_duplicates);
    }
    if (rc == RC_OK && plan.log_switch)
        rc = store::log_entry(id, cls, 2);
    if (rc != RC_OK)
        return rc;
    plan.wanted_counter = stored_counter + 1;
    return RC_OK;
}

// Whether known, laid out as record element for element, has no element more
// and holds values that a copy into the record's layout would leave as they
// are: absent ones stay absent, numbers are copied as they are, a text of
// at most its length is copied whole.
bool copy_keeps_values(const MDscEl *record, const MDscEl *known)
{
    short i = 0;
    for (; record[i].name; ++i) {
        const MDscEl &k = known[i];
        if (k.type == KDT_VARCHAR_TYPE)
            return false;
        if (k.value && type_is_text(k.type) && std::strlen(static_cast<const char *>(k.value)) > size_t(k.length))
            return false;
    }
    return known[i].name == nullptr;
}

// The row the caller read, in the layout of the class's full record, as the
// only row the condition selects: false (the row is read again) unless it
// holds every attribute of the record with its type and the condition's
// values. A row laid out as the record, element for element and no more,
// whose values a copy would leave as they are (texts within their lengths,
// no varying text), is used in place (*as_is, when the caller gives it); any
// other is copied into the record's layout (rows).
bool take_known_row(const MDscEl *record, const MDscEl *condition, const MDscEl *known, std::vector<MDscEl *> *rows,
                    const MDscEl **as_is)
{
    if (known == nullptr)
        return false;
    // Mostly the same layout, element for element; else each found by name.
    bool in_order = true;
    for (short i = 0; in_order && record[i].name; ++i)
        in_order = known[i].name != nullptr && std::strcmp(known[i].name, record[i].name) == 0 &&
            known[i].type == record[i].type && known[i].length == record[i].length;
    for (short i = 0; !in_order && record[i].name; ++i) {
        const short at = store::find_el(known, record[i].name);
        if (at < 0 || known[at].type != record[i].type || known[at].length != record[i].length)
            return false;
    }
    for (short i = 0; condition && condition[i].name; ++i) {
        const short at = store::find_el(known, condition[i].name);
        if (at < 0 || known[at].type != condition[i].type || condition[i].type == KDT_VARCHAR_TYPE)
            return false;
        const auto text = [](const MDscEl *d, short el) {
            return d[el].value ? store::trimmed(static_cast<const char *>(d[el].value)) : std::string();
        };
        const bool same = type_is_text(condition[i].type)
            ? text(known, at) == text(condition, i)
            : store::el_long_at(known, at, 0) == store::el_long_at(condition, i, 0);
        if (!same)
            return false;
    }
    if (in_order && as_is && copy_keeps_values(record, known)) {
        *as_is = known;
        return true;
    }
    MDscEl *copy = nullptr;
    if (MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, record) != RC_OK)
        return false;
    if ((in_order ? MDscCopyValuesByOrder(copy, known, 0) : MDscCopyValues(copy, known, 0)) != RC_OK) {
        MDscFree(copy, 1);
        return false;
    }
    rows->push_back(copy);
    return true;
}

// The full path: the matching rows are read whole (or the one the caller
// read is taken), then each is checked and updated in turn.
[[nodiscard]] Rc update_rows(UpdatePlan &plan, const MDscEl *condition, MDscEl *new_values, short reference_mode,
                             short report_duplicates, short end_mode, const MDscEl *known)
{
    const char *cls = plan.cls.c_str();
    MDscOwner record;
    Rc rc = MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls);
    if (rc != RC_OK)
        return rc;
    MDscOwner changed;
    const ClassPlan &meta = *plan.meta;
    std::vector<bool> cascade(meta.kept_in.size(), false);
    if (reference_mode == UPD_REF_CARRY_OVER)
        for (size_t g = 0; g < meta.kept_in.size(); ++g) {
            short end = 0;
            rc = S_ETRN_Upd_IsRefToChngdId(cls, &changed.d, new_values, meta.referencing.data(),
                                           static_cast<short>(meta.referencing.size()),
                                           static_cast<short>(meta.kept_in[g].start), &end);
            if (rc == RC_FAILED)
                return rc;
            cascade[g] = rc == RC_OK;
        }
    std::vector<MDscEl *> rows;
    std::unique_ptr<std::vector<MDscEl *>, void (*)(std::vector<MDscEl *> *)> hold(&rows, store::free_rows);
    const MDscEl *as_is = nullptr;
    // The new values are written to (the counter): a row that is the new
    // values descriptor itself is copied first.
    rc = take_known_row(record.d, condition, known, &rows, known != new_values ? &as_is : nullptr)
        ? RC_OK
        : store::read_rows(SQL_KIND_SELECT, cls, condition, record.d, &rows);
    if (rc != RC_OK)
        return rc;
    if (rows.empty() && !as_is)
        return RC_NOT_FOUND;

    ValuesHolder values(new_values);
    RowUpdate u{plan, new_values, values, changed.d, cascade, reference_mode, report_duplicates, end_mode};
    if (as_is)
        rc = update_row(u, as_is);
    for (size_t r = 0; rc == RC_OK && r < rows.size(); ++r)
        rc = update_row(u, rows[r]);
    if (rc != RC_OK && plan.with_counter)
        put_back_counter(new_values, plan.wanted_counter);
    return rc;
}

// update_subclass, starting from the row the caller read when it is given.
[[nodiscard]] Rc update_one_class(const char *cls_in, const MDscEl *condition, MDscEl *new_values,
                                  short reference_mode, short report_duplicates, short end_mode, const MDscEl *known)
{
    TraceScope trace("update_subclass", TRACE_LEVEL_LIB);
    UpdatePlan plan;
    Rc rc = plan_update(cls_in, condition, new_values, reference_mode, plan);
    if (rc != RC_OK)
        return rc;
    if (plan.direct())
        return update_direct(plan, condition, new_values, report_duplicates, end_mode);
    return update_rows(plan, condition, new_values, reference_mode, report_duplicates, end_mode, known);
}

// ETRN_UpdateObj, starting from the row the caller read when it is given.
[[nodiscard]] Rc update_object(const char *cls_in, short this_class_only, const MDscEl *key, MDscEl *new_values,
                               short reference_mode, short end_mode, short report_duplicates, const MDscEl *known)
{
    store::StoreTxn txn(end_mode);
    char cls[33];
    std::snprintf(cls, sizeof cls, "%s", store::class_key(cls_in).c_str());
    long caller_counter = 0;
    const bool with_counter = counter_of(new_values, &caller_counter) == RC_OK;

    ClassCtlgRec *row = nullptr;
    ObjectId id{};
    Rc rc = find_ident(cls, this_class_only, key, &row, &id);
    if (rc == RC_NOT_FOUND) {
        rc = RC_OK;
        row = nullptr;
    }
    if (rc == RC_OK && (store::has_el(new_values, "ZZ_ID") || store::has_el(new_values, "DB_ZZ_ID")))
        rc = mess_report("S-0415-TRANS-OBJECTIDINUPDATE", kArea);
    for (short i = 0; rc == RC_OK && new_values && new_values[i].name; ++i) {
        ClassAttr *attr = nullptr;
        if (store::same_name(new_values[i].name, "ZZ_COUNTER"))
            continue;
        rc = get_attr_descriptor(cls, new_values[i].name, &attr, 1);
        if (rc == RC_OK && attr->MANDATORY && store::el_empty(new_values, i)) {
            std::string designation = store::designation(cls, key);
            rc = designation.empty() ? mess_report("E-0012-TRANS-MNDT_FLD_IS_EMPTY", kArea, 2, cls, new_values[i].name)
                                     : mess_report("E-0013-TRANS-MNDT_FLD_EMPTY_DSC", kArea, 3, cls, new_values[i].name,
                                                   designation.c_str());
        }
    }

    bool updated = false;
    if (rc == RC_OK) {
        int attempts = 0;
        do {
            ++attempts;
            updated = false;
            if (with_counter)
                put_back_counter(new_values, caller_counter);
            if (row) {
                MDscOwner by_id;
                const MDscEl *cond = key;
                if (id.ZZ_ID != 0) {
                    rc = store::identity_descr(&by_id.d, id);
                    cond = by_id.d;
                }
                // A second attempt reads the row again: it may have changed
                // while another held the lock.
                if (rc == RC_OK)
                    rc = update_one_class(row->CLASS_ID, cond, new_values, reference_mode, report_duplicates,
                                          end_mode, attempts == 1 ? known : nullptr);
                updated = rc == RC_OK;
            } else {
                rc = update_subclass(cls, key, new_values, reference_mode, report_duplicates, end_mode);
                updated = rc == RC_OK;
                if (rc == RC_NOT_FOUND)
                    rc = RC_OK;
                char(*subs)[33] = nullptr;
                int16_t ns = 0;
                if (rc == RC_OK && !this_class_only) {
                    rc = get_class_hierarchy(cls, &subs, &ns, 1, 0);
                    if (rc != RC_OK && rc != RC_NOT_FOUND)
                        break;
                    rc = RC_OK;
                }
                std::unique_ptr<char[][33]> own(subs);
                for (int16_t i = 0; rc == RC_OK && i < ns; ++i) {
                    rc = update_subclass(subs[i], key, new_values, reference_mode, report_duplicates, end_mode);
                    updated = updated || rc == RC_OK;
                    if (rc == RC_NOT_FOUND)
                        rc = RC_OK;
                }
            }
            if (rc == RC_NOT_FOUND)
                rc = RC_OK;
        } while (rc == RC_LOCKED && attempts < store::kMaxAttempts && end_mode != TRANS_END_CALLER && !txn.nested());
    }
    if (rc == RC_LOCKED)
        mess_report("E-0001-TRANS-DEADLOCK", kArea);
    if (rc == RC_OK && !updated)
        rc = RC_NOT_FOUND;
    if (rc != RC_OK && with_counter)
        put_back_counter(new_values, caller_counter);
    return txn.finish(rc, "N-0205-TRANS-NO_UPDATE");
}

} // namespace

Rc update_subclass(const char *cls_in, const MDscEl *condition, MDscEl *new_values, short reference_mode,
                   short report_duplicates, short end_mode)
{
    return update_one_class(cls_in, condition, new_values, reference_mode, report_duplicates, end_mode, nullptr);
}

Rc ETRN_UpdateObj(const char *cls_in, short this_class_only, const MDscEl *key, MDscEl *new_values,
                  short reference_mode, short end_mode, short report_duplicates)
{
    TraceScope trace("ETRN_UpdateObj");
    return update_object(cls_in, this_class_only, key, new_values, reference_mode, end_mode, report_duplicates,
                         nullptr);
}

Rc ETRN_UpdateReadObj(const char *cls, const MDscEl *key, const MDscEl *stored, MDscEl *new_values,
                      short reference_mode, short end_mode, short report_duplicates)
{
    TraceScope trace("ETRN_UpdateReadObj");
    return update_object(cls, 1, key, new_values, reference_mode, end_mode, report_duplicates, stored);
}

Rc ETRN_UpdateReadObjIn(const char *cls, short this_class_only, const MDscEl *key, const MDscEl *stored,
                        MDscEl *new_values, short reference_mode, short end_mode, short report_duplicates)
{
    // Traced as the update it stands in for.
    TraceScope trace("ETRN_UpdateObj");
    return update_object(cls, this_class_only, key, new_values, reference_mode, end_mode, report_duplicates, stored);
}
