// mbc/mbc_meta.cpp - role classes and real objects of a change (see mbc_meta.h).
#include "mbc/mbc_meta.h"

#include <algorithm>
#include <memory>

#include "core/dates.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_auth.h"
#include "mbc/mbc_runstate.h"

namespace {

// Works out from the class metadata which classes reference a given one, turns the chosen
// reference into a key and reads the rows behind it. The lookups go through references_to;
// MBC_RoleKey then maps the owner's values to the role's attribute names and MBC_GetObjsArray
// selects with them. Logical objects become real ones by laying their sorted key rows over the
// real class's identifier, and a missing real object can be inserted and tied to the current
// project. Key rows and the change's logical objects are kept in the shared run state and handed
// out as copies.
struct RefGroup {
    RoleRef ref;
    short type = 0;
};

// The references to cls, consecutive rows of one class with the same
// non-zero group counted as one.
[[nodiscard]] Rc references_to(const char *cls, std::vector<RefGroup> &out)
{
    out.clear();
    std::unique_ptr<ClassRefRec[]> list;
    int16_t count = 0;
    const Rc rc = mbc::referencing_rows(cls, list, count);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    std::string last_cls;
    short last_group = -1;
    for (int16_t i = 0; i < count; ++i) {
        const std::string c = str_rtrimmed(list[i].CLASS_ID);
        const short g = list[i].ATTR_REF_GROUP;
        // A group of 0 stands alone, so each such row opens an entry. For one class, groups 1, 1,
        // 0, 0 give three entries: the first with two attribute pairs, the others with one each.
        // The reference type is taken from the row that opens the entry.
        if (out.empty() || c != last_cls || g == 0 || g != last_group) {
            out.push_back({});
            out.back().ref.cls = c;
            out.back().type = list[i].ATTR_REF_TYPE;
        }
        out.back().ref.attrs.emplace_back(str_rtrimmed(list[i].ATTR_NAME), str_rtrimmed(list[i].ATTR_REFERENCE));
        last_cls = c;
        last_group = g;
    }
    return out.empty() ? RC_NOT_FOUND : RC_OK;
}

// The last of refs that matches, or null.
template <class Pred> [[nodiscard]] const RefGroup *last_where(const std::vector<RefGroup> &refs, Pred matches)
{
    // The loop runs on after a match, so a later reference wins over an earlier one. The pointer
    // refers into refs and is valid only while that vector lives unchanged.
    const RefGroup *chosen = nullptr;
    for (const RefGroup &r : refs)
        if (matches(r))
            chosen = &r;
    return chosen;
}

// The role of the last reference to cls that matches; failed when none does.
template <class Pred> [[nodiscard]] Rc last_role_where(const char *cls, Pred matches, RoleRef &out)
{
    std::vector<RefGroup> refs;
    if (references_to(cls, refs) != RC_OK)
        return RC_FAILED;
    const RefGroup *chosen = last_where(refs, matches);
    if (chosen == nullptr)
        return RC_FAILED;
    out = chosen->ref;
    return RC_OK;
}

} // namespace

// One matching identifier is enough. A class whose identifiers cannot be read counts as not having
// the link type.
bool MBC_HasLinkType(const std::string &cls, short link_type)
{
    ClassIdentRec *first = nullptr;
    int16_t count = 0;
    if (get_identifiers(cls.c_str(), &first, &count) != RC_OK)
        return false;
    for (int16_t i = 0; i < count; ++i) {
        IdentRec *ident = nullptr;
        if (get_ident(first[i].IDENTIFIER_ID, &ident) == RC_OK && ident != nullptr && ident->LINK_TYPE == link_type)
            return true;
    }
    return false;
}

Rc MBC_GetRuleObjectsClass(const char *cls, short link_type, std::string &out)
{
    RoleRef role;
    const Rc rc = MBC_RoleByLinkType(cls, link_type, role);
    // On failure out is emptied, so no class name from an earlier call survives.
    out = rc == RC_OK ? role.cls : std::string();
    return rc;
}

Rc MBC_RoleByLinkType(const char *cls, short link_type, RoleRef &out)
{
    return last_role_where(cls, [link_type](const RefGroup &r) { return MBC_HasLinkType(r.ref.cls, link_type); }, out);
}

Rc MBC_GetRefrClassByLinkType(const char *cls, short link_type, RoleRef &out)
{
    std::vector<RefGroup> refs;
    if (references_to(cls, refs) != RC_OK)
        return RC_FAILED; // nothing references the class: no role at all
    const RefGroup *chosen =
        last_where(refs, [link_type](const RefGroup &r) { return MBC_HasLinkType(r.ref.cls, link_type); });
    // front() exists here because references_to returns RC_NOT_FOUND for an empty list.
    out = (chosen != nullptr ? chosen : &refs.front())->ref;
    return RC_OK;
}

Rc MBC_GetRefrClassByRefType(const char *cls, short ref_type, RoleRef &out)
{
    return last_role_where(cls, [ref_type](const RefGroup &r) { return r.type == ref_type; }, out);
}

// The metadata is read from the referenced side and searched for cls. The first match is taken
// here, while the link type and reference type lookups take the last.
Rc MBC_GetReferenceTo(const char *cls, const char *referenced, RoleRef &out)
{
    std::vector<RefGroup> refs;
    if (references_to(referenced, refs) != RC_OK)
        return RC_FAILED;
    const std::string want = str_rtrimmed(cls);
    for (const RefGroup &r : refs)
        if (r.ref.cls == want) {
            out = r.ref;
            return RC_OK;
        }
    return RC_FAILED;
}

Rc MBC_RoleKey(const RoleRef &role, const MDscEl *owner, MDscOwner &out)
{
    out.reset();
    // A pair (A, B) puts the owner's value of B into the key under the name A. One absent owner
    // attribute fails the whole key, since a shorter key would also select rows of other owners.
    for (const auto &[mine, theirs] : role.attrs) {
        if (!mbc::has(owner, theirs.c_str()) || mbc::add_from(out, owner, theirs.c_str(), mine.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return out.d != nullptr ? RC_OK : RC_FAILED;
}

Rc MBC_GetObjsArray(const RoleRef &role, const MDscEl *owner, mbc::Rows &out)
{
    MDscOwner key;
    if (MBC_RoleKey(role, owner, key) != RC_OK)
        return RC_FAILED;
    const Rc rc = mbc::select_rows(role.cls.c_str(), key.d, out, 2);
    // Finding no rows also becomes RC_FAILED, so callers cannot tell an owner without rows from a
    // failed select.
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc MBC_GetAffectedObjs(const char *owner_class, short link_type, short drop_rule_objects, const MDscEl *owner,
                       std::string &role_class, mbc::Rows &out)
{
    out.clear();
    RoleRef role;
    if (MBC_RoleByLinkType(owner_class, link_type, role) != RC_OK)
        return RC_FAILED;
    role_class = role.cls;
    Rc rc = MBC_GetObjsArray(role, owner, out);
    // From here on the rows are already read, and the filter can only remove some. If the rules or
    // their object class cannot be found, the full list is returned with RC_OK.
    if (rc != RC_OK || !drop_rule_objects)
        return rc;
    // Keep the logical objects that no rule of the change names.
    std::string rule_class;
    mbc::Rows rules;
    // Passing 0 for drop_rule_objects keeps this call from entering the filter again, so the
    // recursion is one level deep.
    if (MBC_GetAffectedObjs(owner_class, 4, 0, owner, rule_class, rules) != RC_OK)
        return RC_OK;
    RoleRef objs;
    if (MBC_RoleByLinkType(rule_class.c_str(), 4, objs) != RC_OK)
        return RC_OK;
    std::vector<std::string> named;
    for (const mbc::Row &r : rules) {
        mbc::Rows ro;
        // A rule without objects gives RC_FAILED here and simply adds no names.
        if (MBC_GetObjsArray(objs, r.get(), ro) == RC_OK)
            for (const mbc::Row &o : ro)
                named.push_back(mbc::text(o.get(), "OBJECT_ID"));
    }
    // With logical objects 1, 2, 3 and a rule naming 2, rows 1 and 3 remain. If rules name all of
    // them, out is empty and the result is still RC_OK.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const mbc::Row &r) {
                                 return std::find(named.begin(), named.end(), mbc::text(r.get(), "OBJECT_ID")) !=
                                     named.end();
                             }),
              out.end());
    return RC_OK;
}

Rc MBC_GetRuleObjects(const char *rule_class, const MDscEl *rule, const char *rule_obj_class, mbc::Rows &out)
{
    RoleRef role;
    // The caller's class must be the one the metadata gives for link type 4; a different name
    // fails before any select.
    if (MBC_RoleByLinkType(rule_class, 4, role) != RC_OK || role.cls != str_rtrimmed(rule_obj_class))
        return RC_FAILED;
    return MBC_GetObjsArray(role, rule, out);
}

// Class K with a single key element OBJECT_ID of value 17 gives "K|OBJECT_ID=17". The element
// order is part of the name, so the same values in another order make a separate entry.
std::string MBC_KeyRowsId(const char *key_class, const MDscEl *key)
{
    std::string id = str_rtrimmed(key_class);
    for (short i = 0; key && key[i].name; ++i)
        id += std::string("|") + key[i].name + "=" + mbc::text(key, key[i].name);
    return id;
}

// With keep_key_rows set, a key is selected once and later calls are answered from the run state.
// Rows stored afterwards under the same key do not show up here unless that entry is changed as
// well.
Rc MBC_KeyRows(const char *key_class, const MDscEl *key, mbc::Rows &out)
{
    out.clear();
    MbcRunState &st = mbc_state();
    if (!st.keep_key_rows)
        return mbc::select_rows(key_class, key, out, 2);
    const std::string id = MBC_KeyRowsId(key_class, key);
    auto known = st.key_rows.find(id);
    if (known == st.key_rows.end()) {
        mbc::Rows rows;
        const Rc rc = mbc::select_rows(key_class, key, rows, 2);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        // Not found is kept too, as an empty list, so a key without rows is not selected again.
        // Other errors return above and leave no entry.
        known = st.key_rows.emplace(id, std::move(rows)).first;
    }
    for (const mbc::Row &r : known->second) {
        // The caller gets copies because it owns what it receives, and the kept rows must survive
        // for the next call.
        out.push_back(mbc::copy_of(r.get()));
        if (!out.back())
            return RC_FAILED;
    }
    return out.empty() ? RC_NOT_FOUND : RC_OK;
}

Rc MBC_ComposeRealObjectKeys(const char *key_class, const MDscEl *logical, mbc::Rows &out)
{
    out.clear();
    RoleRef role;
    if (MBC_GetReferenceTo(key_class, "MBC_OBJECTS", role) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    if (MBC_RoleKey(role, logical, key) != RC_OK || MBC_KeyRows(role.cls.c_str(), key.d, out) != RC_OK)
        return RC_FAILED;
    // Position in this order decides which identifier element a row fills. Rows with equal
    // ORDER_NO keep the order of the select.
    std::stable_sort(out.begin(), out.end(), [](const mbc::Row &a, const mbc::Row &b) {
        return mbc::get_short(a.get(), "ORDER_NO", 0) < mbc::get_short(b.get(), "ORDER_NO", 0);
    });
    return RC_OK;
}

Rc MBC_RealObjectIdent(const char *logical_class, const MDscEl *logical, short ref_type, std::string &real_class,
                       MDscOwner &ident)
{
    ident.reset();
    real_class = mbc::text(logical, "OBJECT_CLASS");
    if (real_class.empty())
        return RC_FAILED;
    RoleRef keys_role;
    if (MBC_GetRefrClassByRefType(logical_class, ref_type, keys_role) != RC_OK)
        return RC_FAILED;
    mbc::Rows keys;
    if (MBC_ComposeRealObjectKeys(keys_role.cls.c_str(), logical, keys) != RC_OK)
        return RC_FAILED;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, real_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    const short n = MDscCount(ident.d);
    // Rows are matched by position, not by the ORDER_NO value: 1 and 3 fill elements 0 and 1. Rows
    // numbered 1000 and up are skipped, and being sorted last they shift no other row. Surplus
    // rows are ignored, and elements without a row stay as they were created.
    for (short i = 0; i < static_cast<short>(keys.size()) && i < n; ++i) {
        if (mbc::get_short(keys[i].get(), "ORDER_NO", 0) >= 1000)
            continue;
        if (mbc::set_text(ident.d, ident.d[i].name, mbc::text(keys[i].get(), "CLASS_KEY").c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Only with create set does a missing object lead to an insert. The object's identifier then comes
// from the logical object's key rows and the rest of the record from fixed starting values.
Rc MBC_GetRealObjectClass(const char *logical_class, const MDscEl *logical, short ref_type, std::string &real_class,
                          mbc::Row &real, short create, short end_mode)
{
    real.reset();
    MDscOwner ident;
    if (MBC_RealObjectIdent(logical_class, logical, ref_type, real_class, ident) != RC_OK)
        return RC_FAILED;
    mbc::Rows found;
    Rc rc = mbc::select_rows(real_class.c_str(), ident.d, found, end_mode);
    if (rc == RC_OK) {
        real = std::move(found.front());
        return RC_OK;
    }
    if (rc != RC_NOT_FOUND)
        return rc;
    if (!create)
        return RC_NOT_FOUND;
    MDscOwner record;
    if (co::full_record(real_class.c_str(), record) != RC_OK)
        return RC_FAILED;
    // These attributes are set below, so a class lacking one is refused before anything is
    // inserted. GENERIC is optional and is set only where the class has it.
    for (const char *need : {"STATUS", "CREATE_DATE", "DATE_EFF_FROM", "DATE_EFF_THRU"})
        if (!mbc::has(record.d, need))
            return RC_FAILED;
    const int16_t created = 7, not_generic = 0;
    DescrBuilder made(record.d);
    made.copy(ident.d, 0)
        .set_type("STATUS", KDT_SHORT_TYPE, 0, &created)
        .set_long("CREATE_DATE", DATE_Current())
        .set_long("DATE_EFF_FROM", KDT_EMPTY_LONG)
        .set_long("DATE_EFF_THRU", KDT_DATE_FOREVER);
    if (mbc::has(record.d, "GENERIC"))
        made.set_type("GENERIC", KDT_SHORT_TYPE, 0, &not_generic);
    if (!made.ok())
        return RC_FAILED;
    {
        // The inner block ends this object's life right after the insert, so it does not extend
        // over the project row written next.
        AuthChecksOff unchecked;
        rc = mbc::insert_row(real_class.c_str(), record.d, end_mode);
    }
    if (rc == RC_OK)
        rc = MBC_AuthObjectToCurrentProject(real_class.c_str(), record.d, end_mode);
    // The row is read back by its identifier so that the caller gets it as stored, in the same
    // form as an object that was found.
    if (rc == RC_OK)
        rc = mbc::select_rows(real_class.c_str(), ident.d, found, end_mode);
    // Not found after a successful insert is an error, not an absent object, so it must not reach
    // the caller as RC_NOT_FOUND.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    real = std::move(found.front());
    return RC_OK;
}

Rc MBC_GetLogicalObject(const MDscEl *change, const std::string &object_id, std::string &logical_class, mbc::Row &out)
{
    MbcRunState &st = mbc_state();
    // The first call reads all logical objects of the change; later calls do not look at the
    // change argument. The kept map therefore fits one change, and has to be emptied before
    // another is asked for.
    if (st.logical.empty()) {
        mbc::Rows objs;
        if (MBC_GetAffectedObjs(st.change_class.c_str(), 5, 0, change, st.logical_class, objs) != RC_OK)
            return RC_FAILED;
        for (mbc::Row &r : objs) {
            const std::string id = mbc::text(r.get(), "OBJECT_ID");
            st.logical[id] = std::move(r);
        }
    }
    logical_class = st.logical_class;
    const auto it = st.logical.find(object_id);
    if (it == st.logical.end())
        return RC_NOT_FOUND;
    out = mbc::copy_of(it->second.get());
    return out ? RC_OK : RC_FAILED;
}

Rc MBC_AuthObjectToCurrentProject(const char *cls, const MDscEl *object, short end_mode)
{
    RoleRef role;
    // The object-to-project class (reference type 5), else the class's
    // "_PROJECT" link class.
    if (MBC_GetRefrClassByRefType(cls, 5, role) != RC_OK &&
        MBC_GetReferenceTo((str_rtrimmed(cls) + "_PROJECT").c_str(), cls, role) != RC_OK)
        return RC_FAILED;
    MDscOwner record;
    if (co::full_record(role.cls.c_str(), record) != RC_OK)
        return RC_FAILED;
    if (!mbc::has(record.d, "ZZ_OWNER") || !mbc::has(record.d, "PROJECT_ID"))
        return RC_FAILED;
    DescrBuilder made(record.d);
    // The link row gets the object's key values under its own attribute names, as the reference
    // pairs them.
    for (const auto &[mine, theirs] : role.attrs)
        made.set_text(mine.c_str(), mbc::text(object, theirs.c_str()));
    const int16_t owner = 1;
    const char *project = GetCurrentProject();
    made.set_type("ZZ_OWNER", KDT_SHORT_TYPE, 0, &owner).set_text("PROJECT_ID", project ? project : "");
    if (!made.ok())
        return RC_FAILED;
    const Rc rc = mbc::insert_row(role.cls.c_str(), record.d, end_mode, 0);
    // A duplicate means the project already has its row for this object, which is the wanted
    // state, so repeating the call is no error.
    return rc == RC_DUPLICATE ? RC_OK : rc;
}
