// core/mdsc_derive.h — descriptors built from others, name belonging and
// comparison of descriptors' values.
//
// Every builder takes first the four arguments of MDscCreate: the receiving
// variable, name mode (0 each owned, 1 one block, 2 borrowed from the
// source), value mode (0 none, 1 block of empty values, 2 pointers shared
// with the source element) and the block pointer. New elements keep the
// source's names, types, lengths and precision bits in the source's order.
//
// Comparison results: -1 left smaller, 0 equal, 1 left greater, 2 nothing
// comparable, -32767 two element types that cannot be compared.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

[[nodiscard]] Rc MDscCreateMDscPart(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                                    const short *positions, short count);
[[nodiscard]] Rc MDscCreateMDscExclude(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                       const MDscEl *source, const short *positions, short count);
[[nodiscard]] Rc MDscCreateMDscNoNull(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                      const MDscEl *source, short skip_empty);
[[nodiscard]] Rc MDscCreateMDscSubtract(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                        const MDscEl *source, const MDscEl *other);
[[nodiscard]] Rc MDscCreateMDscIntrSect(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                        const MDscEl *source, const MDscEl *other);
[[nodiscard]] Rc MDscCreateMDscUnion(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *first,
                                     const MDscEl *second);
[[nodiscard]] Rc MDscCreateMDscReverse(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                       const MDscEl *source);
[[nodiscard]] Rc MDscCreateMDscRename(MDscEl **dsc, short name_mode, short value_mode, void **block,
                                      const MDscEl *source, const MDscEl *keys, const MDscEl *new_names);
[[nodiscard]] Rc MDscCreateMDscPref(MDscEl **dsc, short name_mode, short value_mode, void **block, const MDscEl *source,
                                    const char *prefix, short strip);
[[nodiscard]] Rc MDscCreateMDscDiffr(const MDscEl *first, const MDscEl *second, MDscEl **dsc);

[[nodiscard]] short MDscCheckBelonging(const MDscEl *part, const MDscEl *whole);
[[nodiscard]] short MDscCheckBelongWeak(const MDscEl *part, const MDscEl *whole);

[[nodiscard]] short MDscCompare(const MDscEl *left, const MDscEl *right, short by_position);
[[nodiscard]] short MDscComparePos(const MDscEl *left, const MDscEl *right, const short *positions, short count,
                                   short by_position);
[[nodiscard]] short MDscComparePosDrc(const MDscEl *left, const MDscEl *right, const short *positions,
                                      const short *directions, short count, short by_position);
