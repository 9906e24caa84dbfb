// db/element_names.h - the names of a descriptor's elements, in order, kept
// to tell a later descriptor of the same names quickly.
//
// A descriptor whose names lie in one block (MDSC_NAMES_BLOCK) at the
// places the kept names have one after the other is compared by one
// comparison of the block up to its last name, then that name; any other
// name by name.
//
// A caller that knows a descriptor's names (it made them as a copy of kept
// ones and changes none of them) says so with a KnownNames while it holds
// the descriptor: same() then compares the kept names with those, one
// comparison of two blocks.
#pragma once

#include "core/noncopyable.h"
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
    friend class KnownNames;
    // The block alone tells the names (each ends at its zero), and so the offsets.
    std::string block_;                // the names one after the other, each ended by its zero
    std::vector<std::size_t> offsets_; // of each name in block_
};

// While held, dsc is taken to have exactly the names of `names`, in their
// order; the holder keeps both as they are until it ends. Held ones nest.
class KnownNames : NonCopyable {
public:
    KnownNames(const MDscEl *dsc, const ElementNames &names);
    ~KnownNames();

    // The names held for dsc, else null.
    static const std::string *block_of(const MDscEl *dsc);

private:
    const MDscEl *dsc_;
    const ElementNames &names_;
    KnownNames *outer_;
};
