// workflow/eo/eo_top_package.cpp - the parents of a mass change into an EO's package.
#include "workflow/eo/eo_top_package.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kArea = "TOP_AffectedParentsToEO_Package";

// Inserts the row unless one with these values is there already.
[[nodiscard]] Rc add_once(const char *cls, const wf::Fields &row)
{
    display_notification("N-2007-ATTECTED_PARENTS_TO_PACKAGE", "WkFl_TOP_ToVESK");
    MDscOwner found;
    const Rc rc = wf::read_first(cls, row, found);
    if (rc == RC_OK)
        return RC_OK;
    if (rc != RC_NOT_FOUND)
        return rc;
    const Rc ins = wf::insert(cls, row, 0);
    return ins == RC_DUPLICATE ? RC_OK : ins;
}

} // namespace

Rc TOP_AffectedParentsToEO_Package(const char *eo, const char *route, const char *step, char *mbc_id)
{
    const std::string mbc = wf::trim(mbc_id), r = wf::trim(route), s = wf::trim(step);
    if (mbc_id == nullptr || mbc.find_first_not_of(' ') == std::string::npos || r.empty() || s.empty())
        return RC_OK;
    const std::string e = wf::eo_text(eo);
    if (e.empty()) {
        mess_report("W-9100-FC-TOP_VESK", kArea);
        mbc_id[0] = '\0';
        return RC_OK;
    }
    ArrayOwner keys;
    Rc rc = wf::select("SELECT CLASS_KEY, OBJECT_ID, ORDER_NO FROM OBJECTS_KEYS WHERE OBJECT_ID IN (SELECT "
                       "OBJECT_ID FROM RULE_AFFC_OBJS WHERE MBC_ID=&1) ORDER BY OBJECT_ID, ORDER_NO",
                       {{"RULE_AFFC_OBJS", "MBC_ID", mbc}}, keys);
    if (rc == RC_NOT_FOUND) {
        mess_report("W-9101-EO-TOP_VESK", kArea, 1, mbc.c_str());
        mbc_id[0] = '\0';
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    // Each object's key (ORDER_NO 1) and revision (ORDER_NO 2), in object order.
    std::map<std::string, std::pair<std::string, std::string>> items;
    std::vector<std::string> order;
    for (int32_t i = 0; i < keys.a->row_count; ++i) {
        const std::string object = wf::cell(keys.a, i, 1);
        const int32_t no = wf::cell_number(keys.a, i, 2);
        if (items.find(object) == items.end())
            order.push_back(object);
        auto &item = items[object];
        (no == 1 ? item.first : item.second) = wf::cell(keys.a, i, 0);
    }
    for (const std::string &object : order) {
        const auto &[key, revision] = items[object];
        if (key.empty())
            continue; // no item key recorded for it
        rc = add_once("EO_ITEM", {{"EO_ID", e}, {"ITEM_KEY", key}, {"REVISION", revision}, {"LOCK_TYPE", 0}});
        if (rc == RC_OK)
            rc = add_once("EO_RT_STP_ITEM",
                          {{"EO_ID", e}, {"ROUTE_ID", r}, {"STEP_ID", s}, {"ITEM_KEY", key}, {"REVISION", revision}});
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
