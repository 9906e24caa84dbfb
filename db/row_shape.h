// db/row_shape.h - the shape of a descriptor as statements kept for reuse
// know it: each element's name, type, length and precision, in order. Two
// descriptors of one shape make the same statement text and input area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/mdsc.h"
#include "db/element_names.h"

struct RowShape {
    struct Element {
        short type;
        short length;
        uint32_t precision;
    };
    std::vector<Element> elements;
    // The elements' names, compared as one block where the descriptor's
    // names are known to be those of a kept template.
    ElementNames names;

    static RowShape of(const MDscEl *row)
    {
        RowShape s;
        for (short i = 0; row != nullptr && row[i].name; ++i) {
            s.elements.push_back({row[i].type, row[i].length, row[i].flags & MDSC_PRECISION_MASK});
            s.names.add(row[i].name);
        }
        return s;
    }

    bool matches(const MDscEl *row) const
    {
        std::size_t i = 0;
        for (; row != nullptr && row[i].name; ++i) {
            if (i == elements.size())
                return false;
            const Element &e = elements[i];
            if (e.type != row[i].type || e.length != row[i].length ||
                e.precision != (row[i].flags & MDSC_PRECISION_MASK))
                return false;
        }
        return i == elements.size() && names.same(row);
    }
};
