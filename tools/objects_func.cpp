// tools/objects_func.cpp - the built-in object functions 8 to 16 (see
// hardcode.h).
#include "tools/hardcode.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objref.h"
#include "db/objupd.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_auth.h"
#include "meta/objects/areas.h"
#include "vault/locks.h"

namespace {

// Carries out the object functions on the rows of a frame object: checks before deleting or
// copying, locks, and deletion, update and insertion. DCOM_ObjectsFunction settles the class and
// alias, then copies each row into an element list and works on that copy. Deletion and update
// check the authority first and then derive the key of the stored object from the row. Element
// lists are held by MDscOwner, so early returns release them.
constexpr const char *kArea = "Tools";
// Locking, unlocking and the lock check all use this one class, whatever class the row's object
// has. They must stay the same, or CHK_LOCK and UNLOCK would look for locks that LOCK never set.
constexpr const char *kLockClass = "DATASET_LOCK";

// These values must equal the positions in the function table of hardcode.cpp, because
// TOOLHardCode passes its loop index as fn.
enum : short {
    CHK_DEL = 8,
    CHK_COPY = 9,
    LOCK = 10,
    LOCK_NL = 11,
    UNLOCK = 12,
    CHK_LOCK = 13,
    OBJDEL = 14,
    OBJUPD = 15,
    OBJINS = 16,
};

// Reduces the lookup to yes or no; the guard lasts only until this function returns.
bool has_field(FrmObject *fro, const char *name, const char *cls, const char *alias)
{
    FrmLookupQuiet quiet;
    return FRM_GetFldByName(name, cls, alias, fro) != nullptr;
}

// Goes by the index and not by the returned value, so an element that is present with a null value
// still counts as held.
bool holds(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0;
}

// The object's identifier: its class's first identifier, the values taken
// from the object; S-0259-COMM-IDENT_IS_ABSENT when the object lacks one.
Rc ident_of(const char *cls, const MDscEl *object, MDscEl **out)
{
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    // All names are checked before a value is copied, so an incomplete object never yields a
    // partly filled key. *out is set only on success, and the caller then owns the list.
    for (const MDscEl *k = ident.d; k->name != nullptr; ++k)
        if (!holds(object, k->name))
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea);
    MDscSetEmptyAll(ident.d);
    if (MDscCopyValues(ident.d, object, 0) != RC_OK)
        return RC_FAILED;
    *out = ident.release();
    return RC_OK;
}

[[nodiscard]] Rc obj_delete(const char *cls, const MDscEl *object)
{
    Rc rc = DCOM_AUTH_ObjChk(cls, 3, 0, object, 1);
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    // The two ids together are preferred as the key. If either is missing, the class's identifier
    // is used, and the deletion fails when the object lacks part of that too.
    if (holds(object, "ZZ_ID") && holds(object, "DB_ZZ_ID")) {
        const char *names[] = {"ZZ_ID", "DB_ZZ_ID"};
        for (const char *n : names) {
            short idx = -1;
            MDscFindValue(object, n, &idx);
            if (MDscAddEl(&key.d, 1, n, object[idx].type, object[idx].length, 0, object[idx].value) != RC_OK)
                return RC_FAILED;
        }
    } else if ((rc = ident_of(cls, object, &key.d)) != RC_OK) {
        return rc;
    }
    return ETRN_DeleteObj(cls, 0, key.d, 1, TRANS_END_NO_ROLLBACK, 0);
}

[[nodiscard]] Rc obj_update(const char *cls, const MDscEl *object)
{
    Rc rc = DCOM_AUTH_ObjChk(cls, 2, 0, object, 1);
    if (rc != RC_OK)
        return rc;
    MDscOwner ident;
    if ((rc = ident_of(cls, object, &ident.d)) != RC_OK)
        return rc;
    // Keys, identity and counter never change: they are not among the new values.
    MDscOwner fresh;
    // Collects the new values. The identifier's attributes are left out because they serve to find
    // the object, so a changed key value in the row does not rename it.
    for (const MDscEl *el = object; el->name != nullptr; ++el) {
        if (std::strcmp(el->name, "ZZ_ID") == 0 || std::strcmp(el->name, "DB_ZZ_ID") == 0 ||
            std::strcmp(el->name, "ZZ_COUNTER") == 0 || holds(ident.d, el->name))
            continue;
        if (MDscAddEl(&fresh.d, 1, el->name, el->type, el->length, 0, el->value) != RC_OK)
            return RC_FAILED;
    }
    // An object made up of key and system attributes alone has nothing to change: that is a
    // success, and no update is issued.
    if (fresh.d == nullptr)
        return RC_OK;
    MDscOwner key;
    if (holds(object, "ZZ_ID") && holds(object, "DB_ZZ_ID")) {
        // The ids are fetched through the identifier and not taken from the row's own values; the
        // row only shows that the class carries them. If the fetch fails, its result is returned
        // and nothing is updated.
        ObjectId id{};
        if ((rc = ETRN_Rtrv_GetObjectID(cls, 0, ident.d, &id, nullptr, TRANS_END_CALLER)) != RC_OK)
            return rc;
        if (MDscAddEl(&key.d, 1, "ZZ_ID", KDT_LONG_TYPE, sizeof id.ZZ_ID, 0, &id.ZZ_ID) != RC_OK ||
            MDscAddEl(&key.d, 1, "DB_ZZ_ID", KDT_SHORT_TYPE, sizeof id.DB_ZZ_ID, 0, &id.DB_ZZ_ID) != RC_OK)
            return RC_FAILED;
    } else {
        // Ownership moves from ident to key, so ident must not be read after this; the loop that
        // filters by it has already finished.
        key.reset(ident.release());
    }
    return ETRN_UpdateObj(cls, 0, key.d, fresh.d, 0, TRANS_END_NO_ROLLBACK, 1);
}

} // namespace

Rc DCOM_ObjectsFunction(short fn, const char *alias_in, MethCtx *ctx, uint16_t group, FrmObject *fro)
{
    TraceScope trace("DCOM_ObjectsFunction");
    if (fn < 8 || fn > 16 || fro == nullptr || fro->internal == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    // The class and the alias of the object's fields.
    std::string alias = str_rtrimmed(alias_in != nullptr ? alias_in : "");
    std::string cls;
    // Without an alias the base class serves as both class and alias. A given alias must belong to
    // the object; otherwise the result is 5, which also ends the run in TOOLHardCode.
    if (alias.empty()) {
        cls = str_rtrimmed(fro->base_class);
        alias = cls;
    } else {
        char found[33] = "";
        short is_alias = 0, one = 0;
        FrmLookupQuiet quiet;
        if (FRM_CheckClassAlias(alias.c_str(), found, fro, &is_alias, &one) != RC_OK)
            return RC_NOT_FOUND;
        cls = str_rtrimmed(found);
    }
    Array *a = fro->internal->kind == OBJ_ARRAY ? static_cast<Array *>(fro->internal) : nullptr;
    // A value other than 1 in rc breaks off the loop at the current row, while outcome lets the
    // remaining rows be processed.
    Rc rc = RC_OK, outcome = RC_OK;
    std::vector<int32_t> failed_locks;
    bool first = true;
    // The row numbers are worked out once, before the first row is handled, so the loop body must
    // not add or remove rows. With no rows the body never runs and the result is 1.
    for (int32_t row : TOOL_HardCodeRows(ctx, group, fro)) {
        // The copy below reads the current row, so the list has to be positioned first. A panel's
        // record comes as row -1 and needs no positioning.
        if (a != nullptr && ArraySetCurrent(a, row) != RC_OK)
            return RC_FAILED;
        MDscOwner object;
        if (FRM_MDscCopyClFromCurrRow(&object.d, MDSC_NAMES_EACH, nullptr, fro, alias.c_str(), 2) != RC_OK)
            return RC_FAILED;
        // The required fields are tested on the first row only, as they belong to the object's
        // layout and not to a single row.
        if (first) {
            if (fn == CHK_DEL && !holds(object.d, "DSET_KEY"))
                return mess_report("S-0316-COMM-INV_INTER_OBJ_ATTR", kArea, 1, "DSET_KEY");
            if (fn == CHK_COPY && !has_field(fro, "DSET_NAME", "DATASET", "DT"))
                return mess_report("S-0316-COMM-INV_INTER_OBJ_ATTR", kArea, 1, "DSET_NAME");
            if (fn == CHK_COPY && !has_field(fro, "AREA_KEY", "AREA", "AT"))
                return mess_report("S-0316-COMM-INV_INTER_OBJ_ATTR", kArea, 1, "AREA_KEY");
        }
        first = false;
        switch (fn) {
        case CHK_DEL:
            rc = DCOM_AUTH_ObjChk(cls.c_str(), 3, 0, object.d, 1);
            if (rc == RC_OK) {
                // The answer is turned round: RC_OK from the test means that a reference exists
                // and so becomes a failure, while RC_NOT_FOUND lets the deletion pass.
                const Rc ref = test_ref_from_other_obj(cls.c_str(), object.d, 0, 0);
                rc = ref == RC_OK ? RC_FAILED : (ref == RC_NOT_FOUND || ref == RC_DB_ERROR ? RC_OK : ref);
            }
            break;
        case CHK_COPY: {
            MDscOwner pair, found;
            const void *name = FRM_Fro_GetValueByName(fro, "DSET_NAME", "DATASET", "DT", row);
            const void *area = FRM_Fro_GetValueByName(fro, "AREA_KEY", "AREA", "AT", row);
            const std::string n = name != nullptr ? str_rtrimmed(static_cast<const char *>(name)) : "";
            const std::string ar = area != nullptr ? str_rtrimmed(static_cast<const char *>(area)) : "";
            // The lengths include the closing zero: the name "ABC" is added with length 4, and a
            // missing value as an empty string with length 1.
            if (MDscAddEl(&pair.d, 1, "DSET_NAME", KDT_STR_TYPE, static_cast<short>(n.size() + 1), 0, n.c_str()) != RC_OK ||
                MDscAddEl(&pair.d, 1, "AREA_KEY", KDT_STR_TYPE, static_cast<short>(ar.size() + 1), 0, ar.c_str()) != RC_OK)
                return RC_FAILED;
            const Rc r = DCOM_ExistAreaDset(pair.d, &found.d, OPEN_FLEXIBLE);
            if (r == RC_OK) {
                // The row's own dataset is no other dataset of that name.
                bool own = true;
                // own stays true only while each attribute found equals the row's value, trailing
                // blanks ignored. An attribute that the row lacks, or a null on either side, marks
                // the dataset as a different one.
                for (const MDscEl *k = found.d; k->name != nullptr; ++k) {
                    short idx = -1;
                    const void *v = MDscFindValue(object.d, k->name, &idx);
                    own = own && v != nullptr && k->value != nullptr &&
                        str_rtrimmed(static_cast<const char *>(v)) == str_rtrimmed(static_cast<const char *>(k->value));
                }
                outcome = own ? RC_OK : RC_FAILED;
            } else if (r != RC_NOT_FOUND) {
                rc = r;
            }
            break;
        }
        case LOCK:
        case LOCK_NL:
            outcome = ECOM_LockDbObj(kLockClass, object.d, 0, TRANS_END_NO_ROLLBACK);
            // The row is only noted here. Deleting it now would shift the rows behind it and make
            // the remaining row numbers wrong.
            if (outcome != RC_OK)
                failed_locks.push_back(row);
            break;
        case UNLOCK:
            outcome = ECOM_UnLockDbObj(kLockClass, object.d, 0, TRANS_END_NO_ROLLBACK);
            break;
        case CHK_LOCK: {
            short locked = 0;
            const Rc r = ECOM_IsDbObjLocked(kLockClass, object.d, 0, &locked, 1, OPEN_FLEXIBLE);
            if (r == RC_OK && locked)
                outcome = RC_FAILED;
            break;
        }
        case OBJDEL:
            rc = obj_delete(cls.c_str(), object.d);
            break;
        case OBJUPD:
            rc = obj_update(cls.c_str(), object.d);
            break;
        case OBJINS:
            rc = DCOM_AUTH_ObjChk(cls.c_str(), 1, 0, object.d, 1);
            // The insertion is attempted only after the authority check has passed; either result
            // ends up in rc, so a refusal stops the loop before the next row.
            if (rc == RC_OK)
                rc = ETRN_InsertObj(cls.c_str(), object.d, 0, TRANS_END_NO_ROLLBACK, 1, 1, 0);
            break;
        default:
            break;
        }
        if (rc != RC_OK)
            break;
    }
    if (rc == RC_OK && outcome == RC_FAILED)
        rc = RC_FAILED;
    // With rows 2 and 5 noted, 5 goes first and 2 keeps its place; the other way round, row 5
    // would have become row 4 and the wrong row would go.
    if (rc == RC_OK && a != nullptr) {
        // Exactly the rows whose lock failed leave the list, last first.
        for (auto it = failed_locks.rbegin(); it != failed_locks.rend(); ++it)
            if (FRM_Fro_DeleteEl(fro, *it) != RC_OK)
                return RC_FAILED;
    }
    return rc;
}
