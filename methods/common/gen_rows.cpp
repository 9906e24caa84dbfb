// methods/common/gen_rows.cpp - rows handed over one by one (see gen_rows.h).
#include "methods/common/gen_rows.h"

#include <cstdint>

#include "core/array.h"
#include "core/sqllists.h"
#include "db/fsql_arraysel.h"

namespace gen {

// Walks the rows of an Array by moving its one descriptor from row to row; each_selected_row runs
// a select first, holds the Array for the length of the walk and leaves the rest to each_row.
Rc each_row(Array *rows, const RowTaker &take)
{
    for (int32_t i = 0; rows != nullptr && i < rows->row_count; ++i) {
        if (ArrayMDscToRow(rows, i) != RC_OK)
            return RC_FAILED;
        const Rc rc = take(rows->descr);
        // The descriptor goes back to its base before the result is tested, so a walk that take
        // ends early leaves it there too.
        ArrayMDscToBase(rows);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc each_selected_row(const char *text, const QueryDescrEl *values, short open_mode, const RowTaker &take)
{
    ArrayOwner arr;
    const Rc rc = ArraySelect(text, values, open_mode, &arr.a, 0, 25, 0, nullptr, 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return each_row(arr.a, take);
}

} // namespace gen
