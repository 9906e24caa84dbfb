// product/asbuilt_rekey.cpp - re-keying an as-built node (see asbuilt_rekey.h).
#include "core/result.h"
#include "product/asbuilt_meth_util.h"
#include "product/tree_util.h"
#include "product/asbuilt_rekey.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/classadm.h"
#include "product/asbuilt.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "AS BUILT";

// The place of a node under its parent: these follow a unit that takes
// another unit's position.
constexpr const char *kPosition[] = {"REF_TO_LINK", "DB_REF_TO_LINK", "PARENT_ITEM", "PARENT_REVISION",
                                     "FIND_NO",     "ALT_QUANTITY",   "QUANTITY",    "UNIT_OF_MEASURE"};

[[nodiscard]] Rc copy_named(MDscEl *target, const MDscEl *source, const char *name)
{
    short t = -1, s = -1;
    MDscFindValue(target, name, &t);
    MDscFindValue(source, name, &s);
    if (t < 0 || s < 0)
        return RC_OK;
    if (source[s].value == nullptr)
        return MDscFreeValueN(target, t) == RC_OK ? RC_OK : RC_FAILED;
    return MDscSetValueTypeN(target, t, source[s].type, 0, source[s].value) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc copy_all(MDscEl *target, const MDscEl *source)
{
    for (const MDscEl *e = source; e && e->name; ++e)
        if (copy_named(target, source, e->name) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc copy_position(MDscEl *target, const MDscEl *stored)
{
    for (const char *name : kPosition)
        if (copy_named(target, stored, name) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc detach(MDscEl *values)
{
    return built_set_number(values, "REF_TO_LINK", 0) == RC_OK && built_set_number(values, "DB_REF_TO_LINK", 0) == RC_OK ? RC_OK
                                                                                                                 : RC_FAILED;
}

[[nodiscard]] Rc update_by_id(const char *cls, const ObjectId &id, MDscEl *values)
{
    return built_update_node(cls, id, values);
}

// The root row of the unit named by key: its values and id. 1, 5 or 3.
[[nodiscard]] Rc existing_root(const char *cls, const MDscEl *key, MDscOwner &row, ObjectId &id)
{
    MDscOwner layout;
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls) != RC_OK)
        return RC_FAILED;
    MDscOwner k;
    if (MDscCreateMDsc(&k.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key) != RC_OK ||
        MDscCopyValues(k.d, key, 0) != RC_OK)
        return RC_FAILED;
    if (built_add_parent_ref(&k.d, ObjectId{0, 0}) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    Rc rc = ETRN_SelectFromClass(cls, k.d, layout.d, OPEN_FLEXIBLE, &found.a, nullptr, 1, 1, 0, nullptr, 0, nullptr,
                                 TRANS_END_NO_ROLLBACK);
    if (rc == RC_OK && (rc = tree_row_copy(found.a, 0, &row.d)) == RC_OK)
        id = built_id_of(row.d);
    return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
}

// The classes of a copy from the context's options: 1, 3 reported, 5
// without TYPE_SUFFIX.
[[nodiscard]] Rc copy_classes(MethCtx *ctx, const char *cls, BuiltClasses &classes)
{
    const char *method = ctx ? ctx->method_id : "";
    std::string base, ser, glob, local, suffix;
    if (built_option(ctx, "BASE", base) != RC_OK || base.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "AS Built", 2, method, "BASE");
    if (built_option(ctx, "SER_BASE", ser) != RC_OK || ser.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "AS Built", 2, method, "SER_BASE");
    // Optional; one that cannot be read (reported by the reader) ends the copy.
    if (built_option(ctx, "ALT_GLOB", glob) == RC_FAILED || built_option(ctx, "LOCAL_BASE", local) == RC_FAILED)
        return RC_FAILED;
    if (built_option(ctx, "TYPE_SUFFIX", suffix) != RC_OK || suffix.empty())
        return RC_NOT_FOUND;
    suffix = str_uppered(suffix);
    classes.cls = cls;
    if (built_class(base, suffix, classes.link) != RC_OK || built_class(ser, suffix, classes.serial) != RC_OK)
        return RC_FAILED;
    if (!local.empty() && built_class(local, suffix, classes.local) != RC_OK)
        return RC_FAILED;
    classes.global = glob;
    return RC_OK;
}

} // namespace

Rc BUILT_check_update(MDscEl *new_values, ObjectId &node, const char *cls, MethCtx *ctx, int32_t date,
                      const char *mask_id, short replace)
{
    TraceScope trace("BUILT_check_update");
    MDscOwner stored;
    Rc rc = built_read_node(cls, node, &stored.d);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea, 2, "", cls);
    if (rc != RC_OK)
        return RC_FAILED;
    // The new key: the stored unit, changed where the new values say.
    MDscOwner key, key_norev;
    if (BUILT_get_secondary_key(&key.d, cls) != RC_OK)
        return RC_FAILED;
    for (MDscEl *e = key.d; e && e->name; ++e)
        if (copy_named(key.d, stored.d, e->name) != RC_OK || copy_named(key.d, new_values, e->name) != RC_OK)
            return RC_FAILED;
    if (built_key_without_revision(key.d, key_norev) != RC_OK)
        return RC_FAILED;

    bool same = true;
    for (MDscEl *e = key.d; e && e->name; ++e)
        if (built_text(stored.d, e->name) != built_text(key.d, e->name))
            same = false;
    if (same)
        return RC_OK;

    short state = 5;
    if (!built_text(key.d, "SERIAL_NO").empty() || !built_text(key.d, "LOT_NO").empty()) {
        if (BUILT_CheckSerExist(key.d, cls, 1) == RC_OK) {
            state = 1;
        } else {
            rc = BUILT_CheckSerExist(key_norev.d, cls, 1);
            if (rc == RC_OK)
                return mess_report("E-1029-SERIAL-CONFLICT", kArea);
            if (rc == RC_FAILED)
                return mess_report("E-1027-SERIAL-USED", kArea);
            if (rc != RC_NOT_FOUND)
                return RC_FAILED;
        }
    }
    const bool old_unit = !built_text(stored.d, "SERIAL_NO").empty() || !built_text(stored.d, "LOT_NO").empty();
    const bool was_end = built_number(stored.d, "END_ITEM") == 1;

    if (state == 1) {
        // A unit built before takes the node's place with its whole tree.
        MDscOwner root;
        ObjectId root_id{};
        rc = existing_root(cls, key.d, root, root_id);
        if (rc != RC_OK)
            return RC_FAILED;
        if (copy_all(new_values, root.d) != RC_OK || copy_position(new_values, stored.d) != RC_OK)
            return RC_FAILED;
        if (old_unit) {
            // Exchange: the root moves here, the old unit becomes a root.
            rc = update_by_id(cls, root_id, new_values);
            if (rc != RC_OK)
                return rc;
            if (copy_all(new_values, stored.d) != RC_OK || detach(new_values) != RC_OK)
                return RC_FAILED;
            return RC_OK;
        }
        // A placeholder gives way to the built unit.
        MDscOwner id_key;
        if (built_id_empty(node) || built_id_key(&id_key.d, node) != RC_OK)
            return RC_FAILED;
        if (Delete_as_built_tree(node, cls) != RC_OK)
            return RC_FAILED;
        rc = ETRN_DeleteObj(cls, 1, id_key.d, 1, TRANS_END_NO_ROLLBACK, 0);
        if (rc != RC_OK)
            return rc;
        node = root_id;
        return RC_OK;
    }

    if (!(old_unit || was_end || replace))
        return RC_OK;

    // A new unit or a new item: a fresh structure below it.
    if (replace && !old_unit && Delete_as_built_tree(node, cls) != RC_OK)
        return RC_FAILED;
    BuiltClasses classes;
    rc = copy_classes(ctx, cls, classes);
    if (rc != RC_OK)
        return rc;
    ObjectId place = node;
    if (old_unit) {
        MDscOwner row;
        if (MDscCreateDBObj(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls) != RC_OK)
            return RC_FAILED;
        if (copy_all(row.d, stored.d) != RC_OK || copy_all(row.d, new_values) != RC_OK || copy_position(row.d, stored.d) != RC_OK)
            return RC_FAILED;
        if (built_set_number(row.d, "END_ITEM", 0) != RC_OK)
            return RC_FAILED;
        rc = ETRN_InsertObj(cls, row.d, 0, TRANS_END_NO_ROLLBACK, 1, 0, 0);
        if (rc != RC_OK)
            return rc;
        if (built_id_by_ident(cls, row.d, place) != RC_OK)
            return RC_FAILED;
    } else {
        rc = update_by_id(cls, node, new_values);
        if (rc != RC_OK)
            return rc;
    }
    MDscOwner fresh;
    if (MDscCreateDBObj(&fresh.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls) != RC_OK)
        return RC_FAILED;
    std::string item = built_text(new_values, "CHILD_ITEM"), revision = built_text(new_values, "CHILD_REVISION");
    if (item.empty())
        item = built_text(stored.d, "CHILD_ITEM");
    if (revision.empty())
        revision = built_text(stored.d, "CHILD_REVISION");
    if (built_set_text(fresh.d, "PARENT_ITEM", item) != RC_OK || built_set_text(fresh.d, "PARENT_REVISION", revision) != RC_OK)
        return RC_FAILED;
    rc = AsBuilt_CopyItmPsTree(fresh.d, place, classes, date, mask_id, 0);
    if (old_unit && (rc == RC_OK || rc == RC_LOCKED)) {
        if (copy_all(new_values, stored.d) != RC_OK || detach(new_values) != RC_OK)
            return RC_FAILED;
    }
    return rc;
}

Rc built_rekey_and_write(MDscEl *new_values, ObjectId &node, const char *cls, MethCtx *ctx, int32_t date,
                         const char *mask_id, short replace)
{
    TraceScope trace("built_rekey_and_write");
    // The whole row as it is to become: an exchange moves the unit's place
    // (parent, find number, unit index) with it, whatever the frame shows.
    MDscOwner full, stored;
    Rc rc = built_read_node(cls, node, &stored.d);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea, 2, "", cls);
    if (rc != RC_OK)
        return RC_FAILED;
    if (MDscCreateDBObj(&full.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls) != RC_OK ||
        copy_all(full.d, stored.d) != RC_OK || copy_all(full.d, new_values) != RC_OK)
        return RC_FAILED;
    rc = BUILT_check_update(full.d, node, cls, ctx, date, mask_id, replace);
    if (rc != RC_OK && rc != RC_LOCKED)
        return rc;
    if (copy_all(new_values, full.d) != RC_OK)
        return RC_FAILED;
    const Rc write = update_by_id(cls, node, full.d);
    if (write != RC_OK)
        return write;
    return rc;
}

Rc built_root_values(const char *cls, const ObjectId &node, int32_t *date, char mask_id[16])
{
    *date = DATE_Current();
    mask_id[0] = '\0';
    ObjectId id = node;
    std::set<std::pair<int32_t, int16_t>> seen;
    while (!built_id_empty(id) && seen.insert({id.ZZ_ID, id.DB_ZZ_ID}).second) {
        MDscOwner row;
        const Rc rc = built_read_node(cls, id, &row.d);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
        if (IfRootSer(row.d) == RC_OK) {
            const double d = built_number(row.d, "EFFECTIVE_DATE");
            if (d != 0 && d != KDT_EMPTY_DATE)
                *date = static_cast<int32_t>(d);
            std::snprintf(mask_id, 16, "%s", built_text(row.d, "MASK_ID").c_str());
            return RC_OK;
        }
        id.ZZ_ID = static_cast<int32_t>(built_number(row.d, "REF_TO_LINK"));
        id.DB_ZZ_ID = static_cast<int16_t>(built_number(row.d, "DB_REF_TO_LINK"));
    }
    return RC_OK;
}
