// meta/objects/linkmdsc.cpp - descriptors of the references between a link
// class and its members (see linkmdsc.h).
#include "meta/objects/linkmdsc.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/mdsc_owner.h"
#include "core/array.h"
#include "core/strutil.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/from_gui.h"
#include "meta/query/linkdescr.h"
#include "core/mdsc_builder.h"

namespace {

// Turns a member of a link class, given by its basic alias, into the descriptor of the link
// attributes that reference it, and fills that descriptor from a concrete object.
// DCOM_MDscCreateRefFromTo is the core: it resolves the alias through the link descriptor and the
// class structure and builds two sides over one set of values. The filling functions write into
// the "to" side by name and deliver the "from" side. Their values come from a frame's current
// object, or from a given object with a database read as second choice.
constexpr const char *kLinksArea = "Links";
constexpr const char *kGetLinkedArea = "Get Linked Objects";

// The link attribute that stands for the member.
[[nodiscard]] Rc member_attribute(const char *link_class, const LinkDescr *ld, short count, const char *basic_alias,
                                  std::string &attr, short *element)
{
    // The alias gives an element of the link descriptor, and that element's attr_index gives the
    // entry in the link class's attribute list.
    short el = -1;
    if (DQUR_GetElNoByBasicAlias(ld, count, basic_alias, &el) != RC_OK)
        return RC_FAILED;
    ClassStructure *st = nullptr;
    if (get_class_structure(link_class, &st) != RC_OK || st == nullptr)
        return RC_FAILED;
    // attr_index is used as an array index below, so a value outside the class's attributes is
    // reported here instead of being read.
    if (ld[el].attr_index < 0 || ld[el].attr_index >= st->count)
        return mess_report("S-0031-COMM-INV_INTERNAL_ALIAS", kLinksArea, 2, basic_alias, link_class);
    attr = st->attrs[ld[el].attr_index].ATTR_NAME;
    if (element)
        *element = el;
    return RC_OK;
}

} // namespace

// Tries the identity first and the class's identifiers second, in their index order. On success
// the caller owns *key; on every other result *key stays null.
Rc objsvc_key_of(const char *cls, const MDscEl *object, MDscEl **key)
{
    *key = nullptr;
    short zz = -1;
    const void *id = MDscFindValue(object, "ZZ_ID", &zz);
    if (zz >= 0 && id != nullptr && !MDscIfEmptyEl(object, zz)) {
        int32_t value = 0;
        short st = 0;
        // An identity of zero, or one that does not convert to a number, counts as absent, so the
        // search goes on with the identifiers below.
        if (FBAS_Conv_Value(id, object[zz].type, object[zz].length, 0, &value, KDT_LONG_TYPE, 4, &st) == RC_OK &&
            value != 0) {
            if (ETRN_MDscCreateObjID(key, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) != RC_OK)
                return RC_FAILED;
            DescrBuilder(*key).copy(object, 0);
            return RC_OK;
        }
    }
    ClassIdentRec *ids = nullptr;
    short n = 0;
    const Rc rc = get_identifiers(cls, &ids, &n);
    if (rc == RC_FAILED)
        return RC_FAILED;
    for (short i = 0; rc == RC_OK && i < n; ++i) {
        MDscEl *k = nullptr;
        if (MDscCreateIdentObj(&k, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, i) != RC_OK) {
            if (k)
                MDscFree(k, 1);
            return RC_FAILED;
        }
        // The object must hold all fields of this identifier. With a first identifier of ITEM_NO
        // and REV and an object holding only ITEM_NO, the candidate is freed and the next
        // identifier is tried.
        if (MDscCheckBelonging(k, object) == 1) {
            if (MDscCopyValues(k, object, 0) != RC_OK) {
                MDscFree(k, 1);
                return RC_FAILED;
            }
            *key = k;
            return RC_OK;
        }
        MDscFree(k, 1);
    }
    return RC_NOT_FOUND;
}

// The result is borrowed from the entity that holds it, so callers copy values out and do not free
// it.
MDscEl *objsvc_current_object(FrmFrame *frame, const char *cls, bool global)
{
    const std::string name = str_upper_trimmed(cls);
    // Without a frame there is nothing to search but the global objects, so a call with neither a
    // frame nor global set gives null.
    DataObj *obj = frame != nullptr ? FRM_CurrObjGet(frame, name.c_str(), global ? -1 : 0)
                                    : (global ? FRM_CurrObjGet(nullptr, name.c_str(), 0) : nullptr);
    // The kind is tested before the cast because only an Entity has the descr read below.
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

// Collects the references of all members in a temporary descriptor without values, then creates
// the result from it in the layout asked for.
Rc DCOM_MDscCreateLinkReferences(MDscEl **out, short name_mode, short value_mode, void **block, const char *link_class)
{
    TraceScope trace("DCOM_MDscCreateLinkReferences");
    LinkDescr *ld = nullptr;
    short count = 0;
    if (DQUR_CreateLinkDescriptor(link_class, nullptr, nullptr, &ld, &count) != RC_OK)
        return RC_FAILED;
    ClassStructure *st = nullptr;
    Rc rc = get_class_structure(link_class, &st) == RC_OK && st != nullptr ? RC_OK : RC_FAILED;
    MDscOwner all;
    for (short i = 0; rc == RC_OK && i < count; ++i) {
        // Elements that stand for no attribute of the class are passed over here, while
        // member_attribute reports them.
        if (ld[i].attr_index < 0 || ld[i].attr_index >= st->count)
            continue;
        MDscOwner part;
        rc = ETRN_MDscCreateReference(&part.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, link_class,
                                      st->attrs[ld[i].attr_index].ATTR_NAME, 1);
        if (rc == RC_OK)
            rc = MDscMerge(&all.d, 1, 0, part.d) == RC_OK ? RC_OK : RC_FAILED;
    }
    // Released before rc is tested, so that the failure path frees it too.
    delete[] ld;
    if (rc != RC_OK)
        return RC_FAILED;
    // The temporary descriptor has no values to lend and ends with this function, so a request for
    // shared values gets a block of its own.
    return MDscCreateMDsc(out, name_mode, value_mode == MDSC_VALUES_SHARED ? MDSC_VALUES_IN_BLOCK : value_mode, block,
                          all.d) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

// Builds the "to" side as a copy of the "from" side and then renames its elements by position. For
// example PARENT_NO, PARENT_REV is copied first and then becomes ITEM_NO, REV, with each element
// still on the value of its partner.
Rc DCOM_MDscCreateRefFromTo(MDscEl **from, MDscEl **to, short alloc_mode, const LinkDescr *ld, short count,
                            const char *link_class, const char *basic_alias)
{
    TraceScope trace("DCOM_MDscCreateRefFromTo");
    *from = nullptr;
    if (to)
        *to = nullptr;
    std::string attr;
    if (member_attribute(link_class, ld, count, basic_alias, attr, nullptr) != RC_OK)
        return RC_FAILED;
    const short value_mode = alloc_mode != 0 ? MDSC_VALUES_IN_BLOCK : MDSC_VALUES_NONE;
    if (ETRN_MDscCreateReference(from, MDSC_NAMES_IN_BLOCK, value_mode, nullptr, link_class, attr.c_str(), 1) != RC_OK)
        return RC_FAILED;
    if (to == nullptr)
        return RC_OK;
    MDscOwner names;
    Rc rc = ETRN_MDscCreateReference(&names.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, link_class, attr.c_str(), 0);
    // The renaming below pairs the sides by index, so differing counts would leave elements
    // misnamed or run past the end.
    if (rc == RC_OK && MDscCount(names.d) != MDscCount(*from))
        rc = RC_FAILED;
    // Same types and lengths as the "from" side, so the values can be shared.
    if (rc == RC_OK)
        rc = MDscCreateMDsc(to, MDSC_NAMES_EACH, value_mode != 0 ? MDSC_VALUES_SHARED : MDSC_VALUES_NONE, nullptr,
                            *from) == RC_OK
            ? RC_OK
            : RC_FAILED;
    for (short i = 0; rc == RC_OK && names.d[i].name != nullptr; ++i)
        rc = MDscChangeNameN(*to, names.d[i].name, 0, i) == RC_OK ? RC_OK : RC_FAILED;
    // The "to" side may point into the values of the "from" side, so it is freed first. Both
    // outputs are null after a failure.
    if (rc != RC_OK) {
        if (*to)
            MDscFree(*to, 1);
        *to = nullptr;
        MDscFree(*from, 1);
        *from = nullptr;
        return RC_FAILED;
    }
    return RC_OK;
}

// Copies the current object's values into the "to" side by name; they show up in *from because the
// two sides share storage.
Rc DCOM_MDscCreateRefToSource(MDscEl **from, MDscEl *extra, short alloc_mode, const LinkDescr *ld, short count,
                              const char *link_class, FrmFrame *frame, const char *basic_alias)
{
    TraceScope trace("DCOM_MDscCreateRefToSource");
    MDscOwner to;
    // Mode 0 would leave no storage to copy into, so it is raised to 1 and *from comes back with
    // values in any case.
    if (DCOM_MDscCreateRefFromTo(from, &to.d, alloc_mode == 0 ? 1 : alloc_mode, ld, count, link_class, basic_alias) !=
        RC_OK)
        return RC_FAILED;
    char cls[33] = "";
    short el = -1;
    Rc rc = DQUR_GetElNoByBasicAlias(ld, count, basic_alias, &el) == RC_OK &&
            DQUR_GetClassByLinkDescrEl(link_class, ld, el, cls) == RC_OK
        ? RC_OK
        : RC_FAILED;
    MDscEl *object = rc == RC_OK ? objsvc_current_object(frame, cls, false) : nullptr;
    if (rc == RC_OK && object == nullptr)
        rc = mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Linked Objects", 1, cls);
    if (rc == RC_OK && MDscCopyValues(to.d, object, 0) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK && extra != nullptr && MDscCopyValues(extra, object, 0) != RC_OK)
        rc = RC_FAILED;
    // Freed by hand because the owner would release it only at return, after *from may already be
    // gone. Clearing the pointer keeps the owner from freeing it a second time.
    MDscFree(to.d, 1);
    to.d = nullptr;
    if (rc != RC_OK) {
        MDscFree(*from, 1);
        *from = nullptr;
    }
    return rc;
}

// When object already holds the whole referenced key, there is no database read and the frame's
// current object stays as it is. Otherwise the stored object is read and supplies the values.
Rc LINK_List_CreateRefMDsc(const char *link_class, const LinkDescr *ld, short count, const char *basic_alias,
                           const MDscEl *object, MDscEl **out, FrmFrame *frame)
{
    TraceScope trace("LINK_List_CreateRefMDsc");
    if (object == nullptr)
        return mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kGetLinkedArea);
    // Locals are destroyed in reverse order of declaration, so "to" goes before the "from" whose
    // values it borrows. Keep this order.
    MDscOwner from, to;
    if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 1, ld, count, link_class, basic_alias) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    if (MDscCheckBelonging(to.d, object) == 1) {
        rc = MDscCopyValues(to.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
    } else {
        char cls[33] = "";
        short el = -1;
        if (DQUR_GetElNoByBasicAlias(ld, count, basic_alias, &el) != RC_OK ||
            DQUR_GetClassByLinkDescrEl(link_class, ld, el, cls) != RC_OK)
            return RC_FAILED;
        MDscOwner key, stored;
        rc = objsvc_key_of(cls, object, &key.d);
        if (rc == RC_NOT_FOUND)
            return mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kGetLinkedArea);
        if (rc != RC_OK)
            return RC_FAILED;
        if (MDscCreateDBObj(&stored.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls) != RC_OK)
            return RC_FAILED;
        rc = db_retrieve(cls, 0, key.d, stored.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND)
            return mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kGetLinkedArea);
        if (rc != RC_OK)
            return RC_FAILED;
        // Must come before EntityCreate, which is handed stored.d by address.
        if (MDscCopyValues(to.d, stored.d, 0) != RC_OK)
            return RC_FAILED;
        if (frame != nullptr) {
            Entity *e = EntityCreate(str_upper_trimmed(cls).c_str(), &stored.d, 1);
            if (e == nullptr)
                return mess_report("S-0200-COMM-NOMEMORY", kLinksArea);
            rc = FRM_CurrObjSet(frame, e->name, e);
            // The local entity is released whether or not it could be set; rc is looked at only
            // afterwards so that a failure does not leak it.
            EntityFree(e, 1);
            if (rc != RC_OK)
                return RC_FAILED;
        }
    }
    // Without out, the call serves as a check that the object can be resolved, and in the read
    // case it still sets the current object.
    if (rc != RC_OK || out == nullptr)
        return rc;
    if (*out == nullptr && MDscCreateMDsc(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, from.d) != RC_OK)
        return RC_FAILED;
    // Copied by position, not by name, so an existing *out may use other names but needs its
    // elements in the member's attribute order.
    return MDscCopyValuesByOrder(*out, from.d, 0) == RC_OK ? RC_OK : RC_FAILED;
}
