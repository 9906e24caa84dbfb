// meta/objects/dsetareas.cpp - the area columns of a dataset list.
//
// The dataset list is a table frame object whose internal Array holds one
// element per field, named by the field id. A pair of columns is an
// AREA_KEY field of class DATASET and an AREA_NAME field of class AREA with
// matching aliases; a field that is missing disables its pair.
#include "meta/objects/dsetareas.h"

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/frmrec.h"
#include "meta/from_gui.h"
#include "meta/objects/area_util.h"
#include "meta/objects/areas.h"

namespace {

using namespace areautil;

constexpr const char *NOT_DEFINED = "<Not Defined>";

Array *array_of(FrmObject *object)
{
    if (!object || !object->internal || object->internal->kind != OBJ_ARRAY)
        return nullptr;
    return static_cast<Array *>(object->internal);
}

// The Array element of the field (attr of cls under alias, "" = none).
[[nodiscard]] short field_element(FrmObject *object, Array *rows, const char *attr, const char *cls, const char *alias)
{
    for (short i = 0; i < object->field_count; ++i) {
        const FrmField &f = object->fields[i];
        if (str_rtrimmed(f.name) != attr || str_rtrimmed(f.cls) != cls || str_rtrimmed(f.alias) != alias)
            continue;
        short idx = -1;
        MDscFindValue(ArrayGetMDsc(rows), str_rtrimmed(f.id).c_str(), &idx);
        return idx;
    }
    return -1;
}

struct Pair {
    std::string area_alias;
    short key = -1;                                         // AREA_KEY element (class DATASET)
    short name = -1;                                        // AREA_NAME element (class AREA)
    std::vector<std::pair<short, std::string>> area_fields; // other AREA fields: element, attribute
};

[[nodiscard]] short area_aliases(const FrmObject *object)
{
    std::set<std::string> seen;
    for (short i = 0; i < object->alias_count; ++i)
        if (str_rtrimmed(object->aliases[i].cls) == "AREA")
            seen.insert(str_rtrimmed(object->aliases[i].alias));
    return static_cast<short>(seen.size());
}

std::vector<Pair> find_pairs(FrmObject *object, Array *rows)
{
    FrmLookupQuiet quiet;
    std::vector<std::pair<std::string, std::string>> wanted = {{"", ""}};
    if (area_aliases(object) > 1) {
        wanted.push_back({"AF", "DF"});
        wanted.push_back({"AT", "DT"});
    }
    std::vector<Pair> pairs;
    for (const auto &[area_alias, dset_alias] : wanted) {
        Pair p;
        p.area_alias = area_alias;
        p.key = field_element(object, rows, "AREA_KEY", "DATASET", dset_alias.c_str());
        p.name = field_element(object, rows, "AREA_NAME", "AREA", area_alias.c_str());
        if (p.key < 0 || p.name < 0)
            continue;
        for (short i = 0; i < object->field_count; ++i) {
            const FrmField &f = object->fields[i];
            if (str_rtrimmed(f.cls) != "AREA" || str_rtrimmed(f.alias) != area_alias ||
                str_rtrimmed(f.name) == "AREA_NAME")
                continue;
            short idx = -1;
            MDscFindValue(ArrayGetMDsc(rows), str_rtrimmed(f.id).c_str(), &idx);
            if (idx >= 0)
                p.area_fields.push_back({idx, str_rtrimmed(f.name)});
        }
        pairs.push_back(p);
    }
    return pairs;
}

bool listed(Array *areas, const std::string &key)
{
    if (!areas)
        return false;
    short idx = -1;
    MDscFindValue(ArrayGetMDsc(areas), "AREA_KEY", &idx);
    if (idx < 0)
        return false;
    for (int32_t r = 0; r < areas->row_count; ++r) {
        const void *v = ArrayGetValue(areas, r, idx);
        if (v && str_rtrimmed(static_cast<const char *>(v)) == key)
            return true;
    }
    return false;
}

} // namespace

Rc DCOM_PrepareDsetAreas(FrmObject *areas_list, FrmObject *dsets_list, short mode)
{
    TraceScope trace("DCOM_PrepareDsetAreas");
    Array *areas = array_of(areas_list);
    Array *dsets = array_of(dsets_list);
    if (!areas || !dsets) {
        const FrmObject *bad = !areas ? areas_list : dsets_list;
        const char *found = !bad || !bad->internal ? "nothing" : bad->internal->kind == OBJ_ENTITY ? "Entity" : "Set";
        return mess_report("S-0258-COMM-INV_INTER_OBJ", "DCOM_PrepareDsetAreas", 2, found, "Array");
    }
    const std::vector<Pair> pairs = find_pairs(dsets_list, dsets);

    MDscOwner area, key;
    void *block = nullptr;
    if (MDscCreateDBObj(&area.d, 0, 1, &block, 0, "AREA") != RC_OK)
        return RC_FAILED;
    if (MDscAddEl(&key.d, 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, "") != RC_OK)
        return RC_FAILED;
    AreaLayouts layouts;
    struct LayoutsOwner {
        AreaLayouts &l;
        ~LayoutsOwner() { DCOM_FreeAreaLayouts(l); }
    } owner{layouts};

    Rc rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < dsets->row_count; ++r) {
        for (const Pair &p : pairs) {
            const void *v = ArrayGetValue(dsets, r, p.key);
            const std::string area_key = v ? str_rtrimmed(static_cast<const char *>(v)) : "";
            if (area_key.empty())
                continue;
            if ((rc = MDscSetValue(key.d, "AREA_KEY", 0, area_key.c_str())) != RC_OK)
                break;
            MDscSetEmptyAll(area.d);
            if ((rc = db_retrieve("AREA", 1, key.d, area.d, nullptr, mode, TRANS_END_NO_ROLLBACK)) != RC_OK) {
                break; // 5 (an unknown area) is passed up
            }
            for (const auto &[idx, attr] : p.area_fields) {
                short at = -1;
                const void *value = MDscFindValue(area.d, attr.c_str(), &at);
                if (at >= 0 && value &&
                    (rc = ArraySetValueType(dsets, r, ArrayGetMDsc(dsets)[idx].name, area.d[at].type, value)) != RC_OK)
                    break;
            }
            if (rc != RC_OK)
                break;
            const void *rel = MDscFindValue(area.d, "IS_REL_AREA", nullptr);
            const bool release_area = rel && *static_cast<const int16_t *>(rel) == 1;

            MDscOwner seen;
            if ((rc = MDscAddEl(&seen.d, 1, "AREA_NAME", KDT_STR_TYPE, 255, 0, "")) != RC_OK)
                break;
            rc = DCOM_GetAreaNameOnCurNND(key.d, seen.d, mode);
            std::string name;
            if (rc == RC_OK)
                name = text_of(seen.d, "AREA_NAME");
            else if (rc == RC_NOT_FOUND)
                name = release_area ? text_of(area.d, "AREA_NAME") : NOT_DEFINED;
            else
                break;
            rc = ArraySetValueType(dsets, r, ArrayGetMDsc(dsets)[p.name].name, KDT_STR_TYPE, name.c_str());
            if (rc != RC_OK)
                break;

            if (!listed(areas, area_key))
                rc = DCOM_GetPrimAndCurAreas(&areas, key.d, layouts, 0, mode);
            if (rc != RC_OK)
                break;
        }
    }
    if (rc == RC_OK && areas->row_count > 0)
        rc = FRM_SetRowIDsForArray(areas_list, 0, -1);
    return rc;
}
