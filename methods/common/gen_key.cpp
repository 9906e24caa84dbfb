// methods/common/gen_key.cpp - the key of the object a frame object shows.
#include "methods/common/gen_key.h"

#include <cstring>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/objdesc.h"

namespace gen {

// Builds the descriptor by which an object is looked up, from the fields a frame shows. The names
// come either from the id pair or from the class's main identifier, and the values are copied in
// afterwards by a common last step.
bool has_el(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    MDscFindValue(dsc, name, &idx);
    return idx >= 0;
}

Rc object_key(const char *cls, const MDscEl *fields, bool without_revision, const char *area, MDscEl **key,
              bool *by_ids)
{
    *key = nullptr;
    *by_ids = false;
    MDscOwner out;
    // Dropping the revision rules out the id pair, even when both ids are present.
    if (!without_revision && has_el(fields, "ZZ_ID") && has_el(fields, "DB_ZZ_ID")) {
        *by_ids = true;
        if (ETRN_MDscCreateObjID(&out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) != RC_OK)
            return RC_FAILED;
    } else {
        if (MDscCreateIdentObj(&out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
            return RC_FAILED;
        // REVISION is removed before the check below, so the fields need not contain it.
        if (without_revision && has_el(out.d, "REVISION")) {
            const char *name = "REVISION";
            if (MDscDeleteEl(out.d, &name, 1) != RC_OK)
                return RC_FAILED;
        }
        for (short i = 0; out.d != nullptr && out.d[i].name != nullptr; ++i)
            if (!has_el(fields, out.d[i].name))
                return mess_report("S-0259-COMM-IDENT_IS_ABSENT", area, 1, out.d[i].name);
    }
    if (MDscCopyValues(out.d, fields, 0) != RC_OK)
        return RC_FAILED;
    *key = out.release();
    // Ownership passes to the caller only here; on an earlier return the key stays null and the
    // owner frees the descriptor.
    return RC_OK;
}

} // namespace gen
