// core/typedval.h — comparison and arithmetic of typed values.
//
// Comparison results: -1 left smaller, 0 equal, 1 left greater; -32767 the
// two values cannot be compared. An empty value orders before any non-empty
// one; two empty values are equal. Values of different types are compared
// in a common type chosen from a fixed (asymmetric) table; a text side is
// converted to the other side's type, falling back to comparing texts.
//
// arithmetica computes left op right ("+", "-", "*", "/") in the working
// type that the result type selects. An empty operand gives an empty
// result; a result that does not fit a 16- or 32-bit integer (or a float) is
// reported as E-3015-COMM-INV_RESULT_TYPE instead of wrapping.
#pragma once

#include "core/result.h"

[[nodiscard]] short FieldCompareSameType(const void *left, const void *right, short type);
// Two Varchars whose buffers hold room text bytes each (the column's length
// less 1): a length prefix beyond room counts as room, so values read from a
// file cannot lead the comparison past their buffers.
[[nodiscard]] short FieldCompareVarcharsWithin(const void *left, const void *right, int room);
[[nodiscard]] short FieldCompareDiffType(const void *left, short left_type, const void *right, short right_type);
[[nodiscard]] Rc arithmetica(const void *left, short left_type, const void *right, short right_type, void *result,
                             short result_type, short result_length, const char *op);
// Texts ending in numbers in natural order: REV2 before REV10, REV before REV1.
[[nodiscard]] short str_cmp_numbered(const char *left, const char *right);
