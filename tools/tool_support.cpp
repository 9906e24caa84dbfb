// tools/tool_support.cpp - generated keys, dataset file names free in their
// area, and a dataset's full file name on this host (see tool_support.h).
#include "tools/tool_support.h"

#include <cstdio>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "meta/objects/areas.h"

namespace {

std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || v == nullptr || !type_is_text(d[idx].type) || d[idx].type == KDT_VARCHAR_TYPE)
        return {};
    return str_rtrimmed(static_cast<const char *>(v));
}

// The generated keys taken in the caller's transaction.
class KeysInCallerTransaction {
public:
    KeysInCallerTransaction() : saved_(settings_get()->commit_generated_keys)
    {
        settings_get()->commit_generated_keys = 0;
    }
    ~KeysInCallerTransaction() { settings_get()->commit_generated_keys = saved_; }
    KeysInCallerTransaction(const KeysInCallerTransaction &) = delete;
    KeysInCallerTransaction &operator=(const KeysInCallerTransaction &) = delete;

private:
    short saved_;
};

} // namespace

Rc DCOM_GetNextMaskID(MDscEl *descr, const char *cls)
{
    TraceScope trace("DCOM_GetNextMaskID");
    if (descr == nullptr || descr[0].name == nullptr || descr[0].value == nullptr || cls == nullptr)
        return RC_FAILED;
    if (DCOM_MSK_GetSysGenSign(cls) == 0)
        return mess_report("S-0254-COMM-NOMASK_AVAIL", "tool", 2, "", cls);
    Array *list = nullptr;
    if (DCOM_MSK_BuildAttrList(cls, OPEN_FLEXIBLE, &list) != RC_OK)
        return RC_FAILED;
    if (list == nullptr)
        return mess_report("S-0254-COMM-NOMASK_AVAIL", "tool", 2, "", cls);
    ArrayOwner owner(list);
    KeysInCallerTransaction keys;
    MDscEl *fresh = nullptr, *previous = nullptr;
    const Rc rc = DCOM_MSK_SetValuesByMask(cls, descr, &fresh, &previous, list);
    MDscFree(fresh, 1);
    MDscFree(previous, 1);
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
}

Rc DCOM_CheckDbFileUniq(const MDscEl *descr)
{
    TraceScope trace("DCOM_CheckDbFileUniq");
    short name_idx = -1, area_idx = -1;
    MDscFindValue(descr, "DSET_NAME", &name_idx);
    MDscFindValue(descr, "AREA_KEY", &area_idx);
    if (descr == nullptr || name_idx < 0 || area_idx < 0)
        return RC_FAILED;
    const std::string name = text_of(descr, "DSET_NAME");
    const std::string area = text_of(descr, "AREA_KEY");
    MDscOwner values, found;
    if (MDscAddEl(&values.d, 1, "DSET_NAME", KDT_STR_TYPE, static_cast<short>(name.size() + 1), 0, name.c_str()) != RC_OK ||
        MDscAddEl(&values.d, 1, "AREA_KEY", KDT_STR_TYPE, static_cast<short>(area.size() + 1), 0, area.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = DCOM_ExistAreaDset(values.d, &found.d, OPEN_FLEXIBLE);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    const std::string key = found.d != nullptr && found.d[0].value != nullptr && type_is_text(found.d[0].type)
        ? str_rtrimmed(static_cast<const char *>(found.d[0].value))
        : std::string();
    mess_report("E-3020-DSET-DUPDEFIN", "TOOL", 3, key.c_str(), name.c_str(), area.c_str());
    return RC_DUPLICATE;
}

const char *DCOM_GetFullFileNameByDsetKey(const MDscEl *ident, short trans_flags, short *out)
{
    TraceScope trace("DCOM_GetFullFileNameByDsetKey");
    static std::string full;
    if (out != nullptr)
        *out = 0;
    full.clear();
    if (ident == nullptr)
        return nullptr;
    MDscOwner row;
    if (MDscCreateDBObj(&row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, "DATASET") != RC_OK)
        return nullptr;
    MDscSetEmptyAll(row.d);
    if (db_retrieve("DATASET", 0, ident, row.d, nullptr, OPEN_FLEXIBLE, trans_flags) != RC_OK)
        return nullptr;
    const std::string area = text_of(row.d, "AREA_KEY");
    const std::string name = text_of(row.d, "DSET_NAME");
    if (area.empty() || name.empty())
        return nullptr;
    MDscOwner key, area_row;
    if (MDscAddEl(&key.d, 1, "AREA_KEY", KDT_STR_TYPE, static_cast<short>(area.size() + 1), 0, area.c_str()) != RC_OK ||
        MDscCreateDBObj(&area_row.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, "AREA") != RC_OK)
        return nullptr;
    MDscSetEmptyAll(area_row.d);
    // The area's path as this host reaches it (its own path when it lies here).
    if (DCOM_GetAreaNameOnCurNND(key.d, area_row.d, OPEN_FLEXIBLE) != RC_OK)
        return nullptr;
    std::string dir = text_of(area_row.d, "AREA_NAME");
    if (dir.empty())
        return nullptr;
    if (dir.back() != '/')
        dir += '/';
    full = dir + name;
    return full.c_str();
}
