// db/element_names.h - the names of a descriptor's elements, in order, kept
// to tell a later descriptor of the same names quickly.
//
// A descriptor whose names lie in one block (MDSC_NAMES_BLOCK) at the
// places the kept names have one after the other is compared by one
// comparison of the block up to its last name, then that name; any other
// name by name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct MDscEl;

class ElementNames {
public:
    static ElementNames of(const MDscEl *dsc);
    void add(const char *name);
    void clear();
    std::size_t size() const { return offsets_.size(); }
    // True when dsc has exactly these names (compared as they stand), in this order.
    bool same(const MDscEl *dsc) const;

private:
    std::string block_;                // the names one after the other, each ended by its zero
    std::vector<std::size_t> offsets_; // of each name in block_
};
