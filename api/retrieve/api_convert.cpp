// api/retrieve/api_convert.cpp - the typed value conversion of the core runtime and
// the authorisation check of an action on one object, for API callers.
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "core/convert.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_sqlda.h"
#include "meta/methods/meth_auth.h"

// Two independent exports that check their arguments and delegate: the conversion tests for no
// session and returns the converter's code through rc_number, while the authorisation check
// requires a session and answers only 1 or 3.
VPDMAPI_EXPORT int PRL_Convert(const void *source, short source_type, short source_length, short precision,
                               void *destination, short destination_type, short destination_length, short *length)
{
    if (source == nullptr || destination == nullptr)
        return rc_number(api::bad_param("PRL_Convert"));
    return rc_number(FBAS_Conv_Value(source, source_type, source_length, precision, destination, destination_type,
                                     destination_length, length));
}

VPDMAPI_EXPORT int PRL_CheckObjAuthorization(const char *cls, short action, ApiDescrHandle object, short report)
{
    const char *fn = "PRL_CheckObjAuthorization";
    // Trimmed before its length is tested, so a blank-padded name passes if at most 32 characters
    // remain; null becomes an empty name, refused below.
    const std::string name = cls != nullptr ? str_rtrimmed(cls) : "";
    bool ok = api::need_session() == RC_OK;
    if (ok && (object == nullptr || name.empty() || name.size() > 32)) {
        api::bad_param(fn);
        ok = false;
    }
    // The short circuit keeps the table lookup from running without a session or with a refused
    // argument; those cases report this message too.
    if (!ok || FSQL_TableExists(name.c_str()) != RC_OK) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, name.c_str());
        return 3;
    }
    // Any result but RC_OK becomes 3, so callers cannot tell a refusal from a failed check.
    const Rc rc = DCOM_AUTH_ObjChk(name.c_str(), action, action == 1 ? 1 : 0, api::as_mdsc(object), report);
    return rc == RC_OK ? 1 : 3;
}
