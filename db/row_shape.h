// db/row_shape.h - the shape of a descriptor as statements kept for reuse
// know it: each element's name, type, length and precision, in order. Two
// descriptors of one shape make the same statement text and input area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"

struct RowShape {
    struct Element {
        std::string name;
        short type;
        short length;
        uint32_t precision;
    };
    std::vector<Element> elements;

    static RowShape of(const MDscEl *row)
    {
        RowShape s;
        for (short i = 0; row != nullptr && row[i].name; ++i)
            s.elements.push_back({row[i].name, row[i].type, row[i].length, row[i].flags & MDSC_PRECISION_MASK});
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
                e.precision != (row[i].flags & MDSC_PRECISION_MASK) || std::strcmp(e.name.c_str(), row[i].name) != 0)
                return false;
        }
        return i == elements.size();
    }
};
