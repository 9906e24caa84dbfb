// mbc/mbc_names.h - how the names of a descriptor are looked up: the names
// setting of the process and whether a descriptor has given names.
#pragma once

#include <string>
#include <vector>

struct MDscEl;

namespace mbc {
// The names setting MDscFindValue looks names up under (complex names exact
// and loose, as bits): positions found under one hold while it stays.
[[nodiscard]] int names_setting();
// The index of the named element (found as MDscFindValue finds it), -1 when
// d has none of that name.
[[nodiscard]] short index_of(const MDscEl *d, const char *name);
// Whether the descriptor's names are these, in order.
[[nodiscard]] bool names_are(const MDscEl *d, const std::vector<std::string> &names);
} // namespace mbc
