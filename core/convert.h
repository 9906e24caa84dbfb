// core/convert.h — conversion of a typed value into another type, and the
// checked readers of numbers from text.
//
// FBAS_Conv_Value handles every pair of type codes: empty values stay empty
// (status -1), text is fitted into the target's capacity (a cut never splits
// a UTF-8 character), numbers that do not fit a text become asterisks. It
// reports nothing: callers report their own failure. Result 1 or 3.
//
// Capacity of the target: type_length(target type, target length); for text
// targets the length counts the terminating NUL; 0 means no limit (the
// caller then guarantees room for the whole text).
// Angles hold arc seconds; to and from Float/Double they are radians
// (factors computed with pi taken as 3.1415).
#pragma once

#include "core/result.h"

#include <cstdint>

inline constexpr double CONV_ARCSEC_PER_RADIAN = 206270.88970237147;
inline constexpr double CONV_RADIAN_PER_ARCSEC = 4.847993827160494e-6;

Rc FBAS_Conv_Value(const void *source, short source_type, short source_length, short decimals, void *target,
                   short target_type, short target_length, short *status);

// Checked text readers; length 0 means the default (80, or 8 for hex). Result
// 1 or 3; on 3 the output is unchanged.
[[nodiscard]] Rc FBAS_Conv_CharToLong(const char *text, short length, int32_t *value);
[[nodiscard]] Rc FBAS_Conv_CharToDouble(const char *text, short length, double *value);
[[nodiscard]] Rc FBAS_Conv_HexaToLong(const char *text, short length, int32_t *value);
