#include "workflow/router/wf_context_rows.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/types.h"
#include "workflow/wf_db.h"

#include <cstddef>

Rc WFR_AddContextRows(const std::string &cls, const std::vector<std::string> &fields, const std::string &eo,
                      const std::string &route, const std::string &thread, Array *rows)
{
    std::string list;
    for (const std::string &f : fields)
        list += (list.empty() ? "" : ", ") + f;
    ArrayOwner found;
    Rc rc = wf::select("SELECT " + list + " FROM " + cls +
                           " WHERE EO_ID=&1 AND ROUTE_ID=&2 AND (THREAD_ID=&3 OR THREAD_ID=&4) ORDER BY PARAM_NAME",
                       {{"EO_CONTEXT", "EO_ID", eo},
                        {"EO_CONTEXT", "ROUTE_ID", route},
                        {"EO_CONTEXT", "THREAD_ID", thread},
                        {"EO_CONTEXT", "THREAD_ID", std::string("EO_GLOBAL")}},
                       found);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < found.a->row_count; ++r) {
        MDscOwner row;
        for (std::size_t f = 0; rc == RC_OK && f < fields.size(); ++f) {
            const std::string value = wf::cell(found.a, r, static_cast<short>(f));
            rc = MDscAddEl(&row.d, 1, fields[f].c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0,
                           value.c_str());
        }
        if (rc == RC_OK && ArrayAddRow(rows, row.d, 0) != RC_OK)
            rc = RC_FAILED;
    }
    return rc;
}
