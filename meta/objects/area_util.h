// meta/objects/area_util.h - small helpers the area services share: a text
// value without trailing blanks, host keys compared ignoring case, the
// current host's key, a text key element.
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

namespace areautil {

// The text value of the named element, trailing blanks cut ("" when absent).
std::string text_of(const MDscEl *d, const char *name);
bool same_host(const std::string &a, const std::string &b);
// The session's current NETNODE_KEY; an empty key is reported (area given).
[[nodiscard]] Rc current_host(std::string &key, const char *area);
[[nodiscard]] Rc text_key(MDscEl **key, const char *name, const std::string &value, short length);

} // namespace areautil
