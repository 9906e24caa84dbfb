// api/api_descr.h - descriptor helpers shared by the exports of the library.
#pragma once

#include <string>

#include "api/api_common.h"
#include "core/result.h"

namespace api {

MDscEl *as_mdsc(ApiDescrHandle h);
ApiDescrHandle as_handle(MDscEl *d);

// An element's value as text: text types unchanged, other types converted
// (dates by the process date template, floating point with 4 decimals).
std::string value_text(const MDscEl &el);

// A new client descriptor with the source's names, types, lengths and values,
// each value in a buffer of its own. 1 or 3.
Rc copy_descriptor(MDscEl **target, const MDscEl *source);

} // namespace api
