// vault/common.cpp - the database version check and the short description
// of a user-defined type value.
#include "vault/common.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_vault.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"
#include "meta/objects/area_util.h"
#include "methods/from_vault.h"

namespace {

// A text setup value, blanks cut; "" when absent. 3 when the read failed.
[[nodiscard]] Rc setup_text(const char *name, std::string *out)
{
    char buf[256] = {};
    // At most 255 bytes are asked for, so the zeroed 256th still ends a value that fills the
    // buffer.
    Rc rc = STUP_GetValue(name, buf, KDT_STR_TYPE, 255, nullptr);
    if (rc == RC_FAILED)
        return RC_FAILED;
    *out = rc == RC_OK ? str_rtrimmed(buf) : std::string();
    return RC_OK;
}

} // namespace

Rc ECOM_GenCheckDBver()
{
    TraceScope trace("ECOM_GenCheckDBver");
    std::string version, build;
    if (setup_text("VERSION", &version) != RC_OK)
        return RC_FAILED;
    // Only the stored text had its trailing blanks cut, and the match is exact: a stored "7.1  "
    // equals "7.1", while "7.10" does not. A mismatch returns here, so BUILD is neither read nor
    // reported.
    if (version != get_product_version())
        return mess_report("W-0041-COMM-VERSION", "", 2, get_product_version(), version.c_str());
    if (setup_text("BUILD", &build) != RC_OK)
        return RC_FAILED;
    if (build != get_product_build_no())
        return mess_report("W-0042-COMM-BUILD", "", 2, get_product_build_no(), build.c_str());
    return RC_OK;
}

char *ECOM_GetUDTpDescrById(const char *type_name, const short *id, short mode)
{
    TraceScope trace("ECOM_GetUDTpDescrById");
    if (!id)
        return nullptr;
    MDscEl *dsc = nullptr;
    short position = 0;
    Rc rc = UDTP_GetMDscById(type_name, "dummy1", mode, *id, &dsc, &position);
    char *copy = nullptr;
    // RC_NOT_FOUND is let through as well; whether a descriptor came back, and whether its text is
    // non-empty, decides the result.
    if ((rc == RC_OK || rc == RC_NOT_FOUND) && dsc) {
        std::string text = areautil::text_of(dsc, "SHORT_DESCR");
        // The copy must be made before the descriptor is freed below, and with malloc's allocator,
        // because the caller releases it.
        if (!text.empty())
            copy = strdup(text.c_str());
    }
    // Runs after a failed lookup too, under the same name the lookup was given.
    UDTP_FrameFree("dummy1");
    if (dsc)
        MDscFree(dsc, 1);
    return copy;
}
