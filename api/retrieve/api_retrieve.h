// api/retrieve/api_retrieve.h - the retrieval by attribute values that other exports
// of the library build on.
#pragma once

#include <string>

struct MDscEl;
struct Array;

namespace api {

// The objects of the class whose attributes equal the keys (all objects
// without keys), every attribute with ZZ_ID and DB_ZZ_ID under the alias
// "TRG", as a registered result; values are bound. order_by is an ORDER BY
// list over "TRG" (nullptr: the class's default order). auth false leaves
// the query authorisation condition out. 1, 5 (no row; nothing registered)
// or 3.
Rc retrieve_rows(const std::string &cls, const MDscEl *keys, bool auth, const char *order_by, Array **out);

} // namespace api
