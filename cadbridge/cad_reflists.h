// cadbridge/cad_reflists.h - the value-id resolution that the conversions
// share.
#pragma once

#include <string>

namespace cad {

// The description of a value id of a class's user-defined type attribute
// (at most 255 characters, trailing blanks removed): true only for a value
// the type holds (the API library hands a value id outside the type back as
// its marker of a deleted value).
bool value_of_type(const char *class_name, const char *attribute, const char *value_id, std::string &out);

} // namespace cad
