// methods/field/area_meth.cpp - datasets of a vault area about to go (see area_meth.h).
#include "methods/field/area_meth.h"

#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "meta/catalogue/metarec.h"
#include "methods/common/gen_util.h"

namespace {

// Moves the origin of datasets off an area that is being deleted. The method counts the datasets
// held in the area and then those that came from it, both through count_where, and goes on to the
// update only when the first count is 0 and the second is not. The working area is read from the
// setup just before the update, so a missing setup value fails the method only when there is
// something to change.
[[nodiscard]] Rc count_where(const char *column, const std::string &area, long &count)
{
    MDscOwner where;
    if (MDscAddEl(&where.d, 1, column, KDT_STR_TYPE, static_cast<short>(area.size() + 1), 0, area.c_str()) != RC_OK)
        return RC_FAILED;
    count = 0;
    return META_GetCount("DATASET", where.d, &count, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
}

} // namespace

Rc METH_AreaCheckDelete(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_AreaCheckDelete");
    std::string area;
    if (gen::opt(ctx, "AREA_KEY", area) != RC_OK || gen::blank(area.c_str()))
        return RC_NOT_FOUND;
    area = str_rtrimmed(area.c_str());
    long held = 0, from = 0;
    Rc rc = count_where("AREA_KEY", area, held);
    // One return serves two cases: a failed count passes its own result on, and an area with
    // datasets in it leaves with RC_OK, untouched.
    if (rc != RC_OK || held > 0)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    rc = count_where("ORIG_AREA_KEY", area, from);
    if (rc != RC_OK || from == 0)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    char working[129] = "";
    if (STUP_GetValue("WORKING_AREA", working, KDT_STR_TYPE, sizeof working, "DATASET") != RC_OK)
        return RC_FAILED;
    const std::string work = str_rtrimmed(working);
    MDscOwner key, values;
    // key and values name the same column: key picks the rows by the old area and values carries
    // the new one. Both lengths count the terminating zero.
    if (MDscAddEl(&key.d, 1, "ORIG_AREA_KEY", KDT_STR_TYPE, static_cast<short>(area.size() + 1), 0, area.c_str()) !=
            RC_OK ||
        MDscAddEl(&values.d, 1, "ORIG_AREA_KEY", KDT_STR_TYPE, static_cast<short>(work.size() + 1), 0, work.c_str()) !=
            RC_OK)
        return RC_FAILED;
    rc = ETRN_UpdateObj("DATASET", 0, key.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}
