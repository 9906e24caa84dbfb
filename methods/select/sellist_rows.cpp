// methods/select/sellist_rows.cpp - the rows of a choose-from-list list (see sellist_rows.h).
#include "methods/select/sellist_rows.h"

#include <cstdint>

#include "core/array.h"
#include "core/mdsc_owner.h"

namespace sellist {

// The columns must not be null and must end with an element without a name. For a list with only
// OPERATION, the layout becomes ZZ_UPDATE_ROW, ZZ_SEL_MARK, ZZ_ROW_ID, OPERATION.
Rc rows_of(const MDscEl *columns, Array **out)
{
    MDscOwner layout;
    const short zero = 0;
    const int32_t none = 0;
    if (MDscAddEl(&layout.d, 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        MDscAddEl(&layout.d, 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK ||
        MDscAddEl(&layout.d, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &none) != RC_OK)
        return nomem();
    for (short i = 0; columns[i].name; ++i)
        if (MDscAddEl(&layout.d, 1, columns[i].name, columns[i].type, columns[i].length, 0, nullptr) != RC_OK)
            return nomem();
    // The layout is released to the new array, so it must not be freed here afterwards.
    return ArrayCreateAdv(out, layout.release(), 1, 1, nullptr, 0, 0) == RC_OK ? RC_OK : nomem();
}

} // namespace sellist
