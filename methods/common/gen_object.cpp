// methods/common/gen_object.cpp - the stored object a key designates.
#include "methods/common/gen_object.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"

namespace gen {

// Reads stored objects into owners that the caller passes in: read_object builds an empty
// descriptor of the class and has it filled by key, while select_objects gathers the matching rows
// in an Array.
Rc read_object(const char *cls, const MDscEl *key, short name_mode, MDscOwner &object)
{
    if (MDscCreateDBObj(&object.d, name_mode, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls) != RC_OK)
        return RC_FAILED;
    return db_retrieve(cls, 0, key, object.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
}

Rc select_objects(const char *cls, MDscEl *key, const MDscEl *select, int32_t limit, int32_t step, ArrayOwner &rows)
{
    Array *found = nullptr;
    const Rc rc = ETRN_SelectFromClass(cls, key, select, OPEN_FLEXIBLE, &found, nullptr, limit, step, 0, nullptr, step,
                                       nullptr, 0);
    // Ownership is taken before the result is looked at, so an Array handed out by a failing
    // select is freed too.
    rows.reset(found);
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
}

} // namespace gen
