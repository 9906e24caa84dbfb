// mbc/mbc_collect.cpp - parents of a rule and vault-set services (see mbc_collect.h).
#include "mbc/mbc_collect.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_readahead.h"
#include "mbc/mbc_settings.h"
#include "mbc/mbc_state.h"
#include "vault/vaultset.h"

namespace {

constexpr const char *kPerformArea = "MBC_Perform";

bool set_empty(Set *set)
{
    return set == nullptr || SetGetAddressByNo(set, 0) == nullptr;
}

// Hands fn each object of a change's set, stopping at its first failure; a
// set with none is reported (E-5003-MBC-OBJECTS_MISMATCH).
template <class Fn> [[nodiscard]] Rc for_each_set_object(Set *set, Fn fn)
{
    if (set_empty(set))
        return mess_report("E-5003-MBC-OBJECTS_MISMATCH", kPerformArea);
    // Elements are numbered from 0 without gaps, so the first null address is the end of the set.
    for (int i = 0;; ++i) {
        DataObj *obj = SetGetAddressByNo(set, i);
        if (obj == nullptr)
            return RC_OK;
        const Rc rc = fn(obj);
        if (rc != RC_OK)
            return rc;
    }
}

// "PART  " gives "VAULT_PART"; MBC_GetClassOfObject with the prefix "VAULT_" undoes this.
std::string member(const char *cls)
{
    return "VAULT_" + str_rtrimmed(cls);
}

// Adds the object as a new row of the class's Array (the layout's attributes
// by name) with VAULT_STATUS.
[[nodiscard]] Rc add_parent(Set *set, const char *cls, const MDscEl *object, short status)
{
    // The class's element must already be in the set as an Array; none is created here.
    DataObj *obj = nullptr;
    if (MBC_GetObjectOfSet(set, cls, &obj) != RC_OK || obj->kind != OBJ_ARRAY)
        return RC_FAILED;
    Array *a = static_cast<Array *>(obj);
    // Remembers under class, object and revision which row was added, for MBC_SetVaultStatus,
    // which builds the same key. Adding the same object again appends another row, and the entry
    // then points to the later one.
    return MBC_AppendRow(a, object, status,
                         &mbc_state().set_rows[mbc_object_key(cls, object) + "|" + mbc::text(object, "REVISION")]);
}

} // namespace

// With the prefix "VAULT_", "VAULT_PART" gives "PART" and "PART" stays "PART". "MY_VAULT_PART"
// fails, because the prefix is there but not at the start, and so does "VAULT_", which leaves no
// class name. A null or empty prefix takes the whole trimmed name.
Rc MBC_GetClassOfObject(const char *prefix, const char *element, std::string &cls)
{
    const std::string name = str_rtrimmed(element), pre = prefix != nullptr ? prefix : "";
    const size_t at = pre.empty() ? std::string::npos : name.find(pre);
    cls.clear();
    if (at == std::string::npos) {
        cls = name;
    } else {
        if (at != 0)
            return RC_FAILED;
        cls = name.substr(pre.size());
    }
    return cls.empty() ? RC_FAILED : RC_OK;
}

// An empty set and a set without this class both give RC_NOT_FOUND with *out null; the empty set
// is also reported.
Rc MBC_GetObjectOfSet(Set *set, const char *cls, DataObj **out)
{
    *out = nullptr;
    if (set_empty(set)) {
        mess_report("E-5003-MBC-OBJECTS_MISMATCH", kPerformArea);
        return RC_NOT_FOUND;
    }
    *out = SetGetAddressByName(set, member(cls).c_str());
    return *out != nullptr ? RC_OK : RC_NOT_FOUND;
}

// kind 0 empties the Entities, 1 the Arrays and 2 both; the elements themselves stay in the set. A
// set with no elements is reported and ends the call before the remembered rows are touched.
Rc MBC_ClearMBCSet(Set *set, short kind)
{
    const Rc rc = for_each_set_object(set, [kind](DataObj *obj) {
        if (obj->kind == OBJ_ARRAY && (kind == 1 || kind == 2))
            ArrayFreeValues(static_cast<Array *>(obj));
        else if (obj->kind == OBJ_ENTITY && (kind == 0 || kind == 2))
            MDscSetEmptyAll(static_cast<Entity *>(obj)->descr);
        return RC_OK;
    });
    if (rc != RC_OK)
        return rc;
    // The remembered positions point into the Arrays, so they go when the Arrays are emptied; kind
    // 0 leaves both alone.
    if (kind != 0)
        mbc_state().set_rows.clear();
    return RC_OK;
}

// Gives an Entity as one row and an Array as its rows, so that callers needn't tell them apart.
// When the class isn't found, out is left empty.
Rc MBC_SetRows(Set *set, const char *cls, mbc::Rows &out)
{
    out.clear();
    DataObj *obj = nullptr;
    const Rc rc = MBC_GetObjectOfSet(set, cls, &obj);
    if (rc != RC_OK)
        return rc;
    if (obj->kind == OBJ_ENTITY) {
        out.push_back(mbc::copy_of(static_cast<Entity *>(obj)->descr));
        return RC_OK;
    }
    if (obj->kind != OBJ_ARRAY)
        return RC_FAILED;
    // Rows without the class's identifying attributes couldn't be matched to an object, so such an
    // Array is refused; an Entity isn't checked.
    if (!co::holds_ident(cls, ArrayGetMDsc(static_cast<Array *>(obj))))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC Perform", 1, cls);
    return mbc::rows_of(static_cast<Array *>(obj), out);
}

Rc MBC_AppendRow(Array *a, const MDscEl *object, short status, int32_t *row, const MDscEl *extra)
{
    // The status travels with the row: setting it afterwards would walk the rows.
    MDscOwner values;
    if (mbc::union_of_into(object, extra, values) != RC_OK)
        return RC_FAILED;
    // The object or extra may already bring a VAULT_STATUS; it is then overwritten rather than
    // added a second time.
    const Rc put = mbc::has(values.d, "VAULT_STATUS") ? mbc::set_short(values.d, "VAULT_STATUS", status)
                                                      : mbc::add_short(values, "VAULT_STATUS", status);
    if (put != RC_OK)
        return RC_FAILED;
    if (ArrayAddRow(a, values.d, 0) != RC_OK)
        return RC_FAILED;
    // Rows count from 0: appended to an Array of 3, the new row is number 3. On a failure *row is
    // not written.
    if (row != nullptr)
        *row = a->row_count - 1;
    return RC_OK;
}

Rc MBC_SetVaultStatus(Set *set, const char *cls, const MDscEl *object, short status)
{
    DataObj *obj = nullptr;
    if (MBC_GetObjectOfSet(set, cls, &obj) != RC_OK || obj->kind != OBJ_ARRAY)
        return RC_FAILED;
    Array *a = static_cast<Array *>(obj);
    const auto &rows = mbc_state().set_rows;
    const auto it = rows.find(mbc_object_key(cls, object) + "|" + mbc::text(object, "REVISION"));
    // A position at or past row_count no longer names a row: with 3 rows, 2 is the last usable
    // one.
    if (it == rows.end() || it->second >= a->row_count)
        return RC_NOT_FOUND;
    // Rows found by position through the Array's row index (built once, kept
    // while no row is added): a walk from the first row would grow with the
    // parents of the run.
    if (ArrayIndexRows(a) != RC_OK)
        return RC_FAILED;
    const int16_t v = status;
    return ArraySetValue(a, it->second, "VAULT_STATUS", &v) == RC_OK ? RC_OK : RC_FAILED;
}

// Checks one action for the class's rows and stops at the first that isn't permitted, returning
// its code. A set without this class has nothing to check and passes.
Rc MBC_AuthSetToPerform(Set *set, const char *cls, short action)
{
    mbc::Rows rows;
    Rc rc = MBC_SetRows(set, cls, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    MDscOwner record;
    if (co::full_record(cls, record) != RC_OK)
        return RC_FAILED;
    for (const mbc::Row &r : rows) {
        // record serves all the rows, so it is emptied first; otherwise an attribute the row lacks
        // would keep the previous row's value.
        MDscSetEmptyAll(record.d);
        if (MDscCopyValues(record.d, r.get(), 0) != RC_OK)
            return RC_FAILED;
        rc = MBC_AuthCheck(cls, action, record.d, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Works on the rule MBC_CurrentRule gives, not on an argument, so that has to be the intended one
// at the time of the call. Any result but RC_OK from below comes out as RC_FAILED.
Rc MBC_GetRuleSourceObjs(const char *rule_class, short link_type, std::string &role_class, mbc::Rows &out)
{
    RoleRef role;
    if (MBC_GetRefrClassByLinkType(rule_class, link_type, role) != RC_OK)
        return RC_FAILED;
    role_class = role.cls;
    return MBC_GetObjsArray(role, MBC_CurrentRule(), out) == RC_OK ? RC_OK : RC_FAILED;
}

Rc MBC_GetAffectedObjsBySrc(const char *affected_class, const MDscEl *affected, std::string &logical_class,
                            MDscOwner &logical, const char *rule_class)
{
    // The affected row's reference to its logical object (the one that is not
    // the rule class).
    ClassRefRec *list = nullptr;
    int16_t count = 0;
    if (referenced_classes(affected_class, &list, &count) != RC_OK)
        return RC_FAILED;
    logical_class.clear();
    // The loop doesn't stop at a match, so of several references to other classes the last one is
    // used.
    for (int16_t i = 0; i < count; ++i)
        if (str_rtrimmed(list[i].CLASS_REFERENCE) != str_rtrimmed(rule_class))
            logical_class = str_rtrimmed(list[i].CLASS_REFERENCE);
    RoleRef to_logical;
    if (logical_class.empty() || MBC_GetReferenceTo(affected_class, logical_class.c_str(), to_logical) != RC_OK ||
        co::full_record(logical_class.c_str(), logical) != RC_OK)
        return RC_FAILED;
    // Three layers, each written over the one before: the change's values, the current rule's
    // MBC_ID, then the reference attributes. In a pair, mine names the attribute in the affected
    // row and theirs the one in the logical object.
    if (MDscCopyValues(logical.d, mbc_state().change.get(), 0) != RC_OK)
        return RC_FAILED;
    if (mbc::has(logical.d, "MBC_ID") &&
        mbc::set_text(logical.d, "MBC_ID", mbc::text(MBC_CurrentRule(), "MBC_ID").c_str()) != RC_OK)
        return RC_FAILED;
    for (const auto &[mine, theirs] : to_logical.attrs)
        if (mbc::set_text(logical.d, theirs.c_str(), mbc::text(affected, mine.c_str()).c_str()) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// For each affected row of the current rule this finds the logical object, then the real parent,
// checks the authorization and appends the parent to the set with its status. interaction decides
// whether a refused parent ends the call with a message or is put to the user. Parents added
// before a failure stay in the set.
Rc MBC_GetRuleSourceObjectsToSet(const char *rule_class, Set *set, short interaction, short end_mode)
{
    TraceScope trace("MBC_GetRuleSourceObjectsToSet");
    std::string role_class;
    mbc::Rows affected;
    if (MBC_GetRuleSourceObjs(rule_class, 6, role_class, affected) != RC_OK)
        return RC_FAILED;
    // While the run keeps its key rows, the parents' key rows and real
    // objects are read a block at a time (mbc_readahead.h).
    const MbcLogicalOf logical_of = [&](const MDscEl *row, std::string &logical_class, MDscOwner &logical) {
        return MBC_GetAffectedObjsBySrc(role_class.c_str(), row, logical_class, logical, rule_class);
    };
    MbcReadAhead ahead;
    for (std::size_t i = 0; i < affected.size(); ++i) {
        const mbc::Row &row = affected[i];
        Rc rc = RC_OK;
        // A new block is read once the index reaches the end of the last one, so rows inside a
        // block start no further read-ahead.
        if (mbc_state().keep_key_rows && i >= ahead.end &&
            (rc = MBC_ReadAhead(affected, i, logical_of, end_mode, ahead)) != RC_OK)
            return rc;
        std::string real_class;
        mbc::Row real;
        // A row the read-ahead has no entry for takes the single lookup in the else branch, as do
        // all rows when key rows aren't kept. Both branches leave the same things behind:
        // real_class, real and rc.
        if (const auto read = ahead.rows.find(i); read != ahead.rows.end()) {
            real_class = read->second.real_class;
            rc = MBC_AheadReal(read->second, real, end_mode);
            ahead.rows.erase(read);
        } else {
            std::string logical_class;
            MDscOwner logical;
            if (logical_of(row.get(), logical_class, logical) != RC_OK)
                return RC_FAILED;
            rc = MBC_GetRealObjectClass(logical_class.c_str(), logical.d, 4, real_class, real, 0, end_mode);
        }
        if (rc == RC_NOT_FOUND)
            continue; // the parent no longer exists
        if (rc != RC_OK)
            return rc;
        MDscOwner ident;
        if (co::ident_of(real_class.c_str(), real.get(), ident) != RC_OK)
            return RC_FAILED;
        // The list ends at a null name, so the second element is looked at only when the first
        // exists; a one-part identity gives an empty second text.
        const std::string first = ident.d[0].name ? mbc::text(ident.d, ident.d[0].name) : "";
        const std::string second = ident.d[0].name && ident.d[1].name ? mbc::text(ident.d, ident.d[1].name) : "";
        // Any result but RC_OK counts as a refusal here, whereas MBC_GetAffectedObjectsToSet
        // treats RC_FAILED alone that way.
        rc = MBC_AuthCheck(real_class.c_str(), 105, real.get(), 0);
        if (rc != RC_OK) {
            if (!interaction) {
                mess_report("E-5008-MBC_OBJECTS_NOT_APPLY", "MBC_OBJECTS", 3, first.c_str(), second.c_str(),
                            real_class.c_str());
                return RC_FAILED;
            }
            if (display_question("Q-1201-MBC_OBJECTS_NOT_APPLY", "MBC_OBJECTS", 2, first.c_str(), real_class.c_str()) ==
                RC_OK)
                continue;
            return RC_FAILED; // any answer but yes ends the collection as a failure
        }
        short found = 0;
        if (MBC_IsInNewSet(real_class.c_str(), real.get(), &found) != RC_OK)
            return RC_FAILED;
        if (add_parent(set, real_class.c_str(), real.get(), found) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Starts from a change, not from a rule: completes its row, gets its logical objects, resolves
// each to the real object and registers that in the set. A refused object is put to the user
// without a switch like the interaction of MBC_GetRuleSourceObjectsToSet.
Rc MBC_GetAffectedObjectsToSet(const char *change_class, const MDscEl *change, Set *set, short drop_rule_objects,
                               short end_mode)
{
    TraceScope trace("MBC_GetAffectedObjectsToSet");
    mbc::Row full;
    Rc rc = MBC_GetCurrentMBC(change_class, change, full, end_mode);
    if (rc != RC_OK)
        return rc;
    std::string logical_class;
    mbc::Rows logical;
    rc = MBC_GetAffectedObjs(change_class, 5, drop_rule_objects, full.get(), logical_class, logical);
    if (rc != RC_OK)
        return rc;
    for (const mbc::Row &row : logical) {
        std::string real_class;
        mbc::Row real;
        rc = MBC_GetRealObjectClass(logical_class.c_str(), row.get(), 4, real_class, real, 0, end_mode);
        if (rc == RC_NOT_FOUND)
            continue; // no such object (any more): nothing to register
        if (rc != RC_OK)
            return rc;
        rc = MBC_AuthCheck(real_class.c_str(), 105, real.get(), 0);
        if (rc == RC_FAILED) {
            MDscOwner ident;
            if (co::ident_of(real_class.c_str(), real.get(), ident) != RC_OK)
                return RC_FAILED;
            const std::string first = ident.d[0].name ? mbc::text(ident.d, ident.d[0].name) : "";
            const Rc answer =
                display_question("Q-1201-MBC_OBJECTS_NOT_APPLY", "MBC_OBJECTS", 2, first.c_str(), real_class.c_str());
            // Yes leaves this object out and goes on; another answer ends the collection, and its
            // code is returned as it is.
            if (answer == RC_OK)
                continue;
            return answer;
        }
        if (rc != RC_OK)
            return rc;
        short found = 0;
        if (MBC_IsInNewSet(real_class.c_str(), real.get(), &found) != RC_OK)
            return RC_FAILED;
        rc = VAULT_SET_Registration(set, real_class.c_str(), real.get(), found);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Writes the status to the storage object by object, then reads each back and puts the stored
// status into the element. Array and Entity are both turned into a list of row copies, so one loop
// serves them. A failure returns at once and undoes nothing here, so objects already written keep
// the new status.
Rc MBC_UpdateElementsStatus(DataObj *element, const char *cls, short status, short end_mode)
{
    if (element == nullptr || (element->kind != OBJ_ARRAY && element->kind != OBJ_ENTITY))
        return RC_FAILED;
    const bool is_array = element->kind == OBJ_ARRAY;
    Array *a = is_array ? static_cast<Array *>(element) : nullptr;
    MDscEl *entity = is_array ? nullptr : static_cast<Entity *>(element)->descr;
    const MDscEl *layout = is_array ? ArrayGetMDsc(a) : entity;
    if (!mbc::has(layout, "STATUS") || !co::holds_ident(cls, layout))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC Perform", 1, cls);
    mbc::Rows rows;
    if (is_array) {
        if (mbc::rows_of(a, rows) != RC_OK)
            return RC_FAILED;
    } else {
        rows.push_back(mbc::copy_of(entity));
        if (!rows.back())
            return RC_FAILED;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        MDscEl *row = rows[i].get();
        MDscOwner ident, values;
        if (co::ident_of(cls, row, ident) != RC_OK)
            return RC_FAILED;
        // An Entity that holds no object (the run's EO element without an
        // order) has nothing to change.
        if (!is_array && ident.d[0].name != nullptr && mbc::text(ident.d, ident.d[0].name).empty())
            continue;
        mbc::Rows stored;
        // An object missing here is returned as RC_NOT_FOUND before any write to it; missing after
        // the update it counts as RC_FAILED.
        Rc rc = mbc::select_rows(cls, ident.d, stored, end_mode);
        if (rc != RC_OK)
            return rc;
        if (mbc::attrs_of(cls, {"STATUS"}, nullptr, values) != RC_OK)
            return RC_FAILED;
        if (mbc::set_short(values.d, "STATUS", status) != RC_OK)
            return RC_FAILED;
        rc = mbc::update_row(cls, ident.d, values.d, end_mode, 0);
        if (rc != RC_OK)
            return rc;
        rc = mbc::select_rows(cls, ident.d, stored, end_mode);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        // Taken from the row read back, so that the element shows what was stored; the requested
        // status is the fallback.
        if (mbc::set_short(row, "STATUS", mbc::get_short(stored.front().get(), "STATUS", status)) != RC_OK)
            return RC_FAILED;
        // Relies on rows following the Array's own row order, so that index i is also the Array's
        // row number.
        if (is_array ? ArrayCopyToRow(a, static_cast<int32_t>(i), row, 0) != RC_OK
                     : MDscCopyValues(entity, row, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The element's name tells the class, so "VAULT_PART" is updated as class PART. The first failing
// element ends the walk, and an empty set is an error.
Rc MBC_SetAffectedObjectsStatuses(Set *set, short status, short end_mode)
{
    TraceScope trace("MBC_SetAffectedObjectsStatuses");
    return for_each_set_object(set, [status, end_mode](DataObj *obj) {
        std::string cls;
        if (MBC_GetClassOfObject("VAULT_", obj->name, cls) != RC_OK)
            return RC_FAILED;
        return MBC_UpdateElementsStatus(obj, cls.c_str(), status, end_mode);
    });
}
