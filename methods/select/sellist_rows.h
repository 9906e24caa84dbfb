// methods/select/sellist_rows.h - the small steps the preparation functions
// build their list rows with.
#pragma once

#include <string>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"

struct Array;

namespace sellist {

[[nodiscard]] inline Rc nomem()
{
    return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
}

// A text element of length bytes (its terminator included).
[[nodiscard]] inline Rc add_text(MDscEl **d, const char *name, const std::string &value, short length)
{
    return MDscAddEl(d, 1, name, KDT_STR_TYPE, length, 0, value.c_str()) == RC_OK ? RC_OK : nomem();
}

// A new Array for the rows of the list: the row service columns, then the
// columns' layout (S-0200 reported when it cannot be made).
[[nodiscard]] Rc rows_of(const MDscEl *columns, Array **out);

} // namespace sellist
