// methods/common/gen_rows.cpp - the rows of a select, one by one (see gen_rows.h).
#include "methods/common/gen_rows.h"

#include <cstdint>

#include "core/array.h"
#include "core/sqllists.h"
#include "db/fsql_arraysel.h"

namespace gen {

Rc each_selected_row(const char *text, const QueryDescrEl *values, short open_mode,
                     const std::function<bool(const MDscEl *row)> &each)
{
    ArrayOwner arr;
    const Rc rc = ArraySelect(text, values, open_mode, &arr.a, 0, 25, 0, nullptr, 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (int32_t i = 0; arr.a != nullptr && i < arr.a->row_count; ++i) {
        if (ArrayMDscToRow(arr.a, i) != RC_OK)
            return RC_FAILED;
        const bool more = each(arr.a->descr);
        ArrayMDscToBase(arr.a);
        if (!more)
            break;
    }
    return RC_OK;
}

} // namespace gen
