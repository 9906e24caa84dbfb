// tools/erp_db.cpp - the statements of the ERP interface.
#include "tools/erp_db.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/mdsc.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"

namespace erp {

// Runs the ERP interface's statements with bound values: both exec forms turn their values into a
// marker list for FSQL_exec_immediately, and table_record supplies empty rows to fill and insert.
// The statement calls leave their work pending, so the caller has to end it with commit or
// rollback.
Rc exec(const std::string &text, const std::vector<Bind> &binds)
{
    cbom::BoundValues values(binds);
    return FSQL_exec_immediately(text.c_str(), values.markers());
}

Rc exec_typed(const std::string &text, const std::vector<const MDscEl *> &values)
{
    // The extra element stays all zero after the memset and closes the list: two values give three
    // elements, and no values still give one.
    std::vector<QueryDescrEl> markers(values.size() + 1);
    std::memset(static_cast<void *>(markers.data()), 0, markers.size() * sizeof(QueryDescrEl));
    for (size_t i = 0; i < values.size(); ++i) {
        sql_list_name(markers[i], FSQL_CONST_NAME, "");
        markers[i].typed = 1;
        markers[i].value = const_cast<MDscEl *>(values[i]);
    }
    return FSQL_exec_immediately(text.c_str(), markers.data());
}

Row table_record(const char *table)
{
    MDscEl *d = nullptr;
    void *block = nullptr;
    if (MDscCreateDBObj(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 1, table) != RC_OK || !d) {
        MDscFree(d, 1);
        return Row();
    }
    MDscSetEmptyAll(d);
    return Row(d);
}

std::string rtrim(const std::string &s)
{
    return cbom::rtrim(s);
}

Rc commit()
{
    // Every commit failure becomes RC_FAILED, so callers have just two outcomes to handle.
    return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
}

void commit_after_failure()
{
    (void)commit();
}

void rollback()
{
    rollback_after_failure(); // always succeeds: it only ends the pending work
}

} // namespace erp
