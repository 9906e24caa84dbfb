// mbc/mbc_collect.cpp - parents of a rule and vault-set services (see mbc_collect.h).
#include "mbc/mbc_collect.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_state.h"

namespace {

constexpr const char *kPerformArea = "MBC_Perform";

bool set_empty(Set *set)
{
    return set == nullptr || SetGetAddressByNo(set, 0) == nullptr;
}

std::string member(const char *cls)
{
    return "VAULT_" + str_rtrimmed(cls);
}

// Adds the object as a new row of the class's Array (the layout's attributes
// by name) with VAULT_STATUS.
short add_parent(Set *set, const char *cls, const MDscEl *object, short status)
{
    DataObj *obj = nullptr;
    if (MBC_GetObjectOfSet(set, cls, &obj) != 1 || obj->kind != OBJ_ARRAY)
        return 3;
    Array *a = static_cast<Array *>(obj);
    return MBC_AppendRow(a, object, status,
                         &mbc_state().set_rows[mbc_object_key(cls, object) + "|" + mbc::text(object, "REVISION")]);
}

} // namespace

short MBC_GetObjectOfSet(Set *set, const char *cls, DataObj **out)
{
    *out = nullptr;
    if (set_empty(set)) {
        mess_report("E-5003-MBC-OBJECTS_MISMATCH", kPerformArea);
        return 5;
    }
    *out = SetGetAddressByName(set, member(cls).c_str());
    return *out != nullptr ? 1 : 5;
}

short MBC_ClearMBCSet(Set *set, short kind)
{
    if (set_empty(set))
        return mess_report("E-5003-MBC-OBJECTS_MISMATCH", kPerformArea);
    for (int i = 0;; ++i) {
        DataObj *obj = SetGetAddressByNo(set, i);
        if (obj == nullptr)
            break;
        if (obj->kind == OBJ_ARRAY && (kind == 1 || kind == 2))
            ArrayFreeValues(static_cast<Array *>(obj));
        else if (obj->kind == OBJ_ENTITY && (kind == 0 || kind == 2))
            MDscSetEmptyAll(static_cast<Entity *>(obj)->descr);
    }
    if (kind != 0)
        mbc_state().set_rows.clear();
    return 1;
}

short MBC_SetRows(Set *set, const char *cls, mbc::Rows &out)
{
    out.clear();
    DataObj *obj = nullptr;
    const short rc = MBC_GetObjectOfSet(set, cls, &obj);
    if (rc != 1)
        return rc;
    if (obj->kind == OBJ_ENTITY) {
        out.push_back(mbc::copy_of(static_cast<Entity *>(obj)->descr));
        return 1;
    }
    if (obj->kind != OBJ_ARRAY)
        return 3;
    if (!co::holds_ident(cls, ArrayGetMDsc(static_cast<Array *>(obj))))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "MBC Perform", 1, cls);
    return mbc::rows_of(static_cast<Array *>(obj), out);
}

short MBC_AppendRow(Array *a, const MDscEl *object, short status, int32_t *row)
{
    // The status travels with the row: setting it afterwards would walk the rows.
    MDscOwner values;
    if (mbc::union_of_into(object, nullptr, values) != 1)
        return 3;
    if (mbc::has(values.d, "VAULT_STATUS"))
        mbc::set_short(values.d, "VAULT_STATUS", status);
    else if (mbc::add_short(values, "VAULT_STATUS", status) != 1)
        return 3;
    if (ArrayAddRow(a, values.d, 0) != 1)
        return 3;
    if (row != nullptr)
        *row = a->row_count - 1;
    return 1;
}

short MBC_SetVaultStatus(Set *set, const char *cls, const MDscEl *object, short status)
{
    DataObj *obj = nullptr;
    if (MBC_GetObjectOfSet(set, cls, &obj) != 1 || obj->kind != OBJ_ARRAY)
        return 3;
    Array *a = static_cast<Array *>(obj);
    const auto &rows = mbc_state().set_rows;
    const auto it = rows.find(mbc_object_key(cls, object) + "|" + mbc::text(object, "REVISION"));
    if (it == rows.end() || it->second >= a->row_count)
        return 5;
    const int16_t v = status;
    return ArraySetValue(a, it->second, "VAULT_STATUS", &v) == 1 ? 1 : 3;
}

short MBC_AuthSetToPerform(Set *set, const char *cls, short action)
{
    mbc::Rows rows;
    short rc = MBC_SetRows(set, cls, rows);
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    MDscOwner record;
    if (co::full_record(cls, record) != 1)
        return 3;
    for (const mbc::Row &r : rows) {
        MDscSetEmptyAll(record.d);
        MDscCopyValues(record.d, r.get(), 0);
        rc = MBC_AuthCheck(cls, action, record.d, 0);
        if (rc != 1)
            return rc;
    }
    return 1;
}

short MBC_GetRuleSourceObjectsToSet(const char *rule_class, Set *set, short interaction, short end_mode)
{
    TraceScope trace("MBC_GetRuleSourceObjectsToSet");
    RoleRef role;
    if (MBC_GetRefrClassByLinkType(rule_class, 6, role) != 1)
        return 3;
    mbc::Rows affected;
    if (MBC_GetObjsArray(role, MBC_CurrentRule(), affected) != 1)
        return 3;
    RoleRef to_logical;
    // The affected row's reference to its logical object (the one that is not
    // the rule class).
    {
        ClassRefRec *list = nullptr;
        int16_t count = 0;
        if (referenced_classes(role.cls.c_str(), &list, &count) != 1)
            return 3;
        std::string logical;
        for (int16_t i = 0; i < count; ++i)
            if (str_rtrimmed(list[i].CLASS_REFERENCE) != str_rtrimmed(rule_class))
                logical = str_rtrimmed(list[i].CLASS_REFERENCE);
        if (logical.empty() || MBC_GetReferenceTo(role.cls.c_str(), logical.c_str(), to_logical) != 1)
            return 3;
        to_logical.cls = logical;
    }
    const MDscEl *change = mbc_state().change.get();
    for (const mbc::Row &row : affected) {
        MDscOwner logical;
        if (co::full_record(to_logical.cls.c_str(), logical) != 1)
            return 3;
        MDscCopyValues(logical.d, change, 0);
        if (mbc::has(logical.d, "MBC_ID"))
            mbc::set_text(logical.d, "MBC_ID", mbc::text(MBC_CurrentRule(), "MBC_ID").c_str());
        for (const auto &[mine, theirs] : to_logical.attrs)
            mbc::set_text(logical.d, theirs.c_str(), mbc::text(row.get(), mine.c_str()).c_str());
        std::string real_class;
        mbc::Row real;
        short rc = MBC_GetRealObjectClass(to_logical.cls.c_str(), logical.d, 4, real_class, real, 0, end_mode);
        if (rc == 5)
            continue; // the parent no longer exists
        if (rc != 1)
            return rc;
        MDscOwner ident;
        if (co::ident_of(real_class.c_str(), real.get(), ident) != 1)
            return 3;
        const std::string first = ident.d[0].name ? mbc::text(ident.d, ident.d[0].name) : "";
        const std::string second = ident.d[0].name && ident.d[1].name ? mbc::text(ident.d, ident.d[1].name) : "";
        rc = MBC_AuthCheck(real_class.c_str(), 105, real.get(), 0);
        if (rc != 1) {
            if (!interaction) {
                mess_report("E-5008-MBC_OBJECTS_NOT_APPLY", "MBC_OBJECTS", 3, first.c_str(), second.c_str(),
                            real_class.c_str());
                return 3;
            }
            if (display_question("Q-1201-MBC_OBJECTS_NOT_APPLY", "MBC_OBJECTS", 2, first.c_str(), real_class.c_str()) ==
                1)
                continue;
            return 3; // any answer but yes ends the collection as a failure
        }
        short found = 0;
        if (MBC_IsInNewSet(real_class.c_str(), real.get(), &found) != 1)
            return 3;
        if (add_parent(set, real_class.c_str(), real.get(), found) != 1)
            return 3;
    }
    return 1;
}
