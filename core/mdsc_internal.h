// core/mdsc_internal.h — helpers shared by the descriptor modules only
// (mdsc, mdsc_derive, mdsc_edit); not for callers outside core/.
#pragma once

#include "core/result.h"

#include <vector>

#include "core/mdsc.h"

namespace mdsc_internal {

// MDscCreate's work. normalise: trim and upper-case the names; check_lengths:
// settle lengths against the natural length (else taken as given). who names
// the operation in S-0208-COMM-INVPARAM.
[[nodiscard]] Rc create(MDscEl **dsc, short name_mode, short value_mode, void **block, short n,
                        const char *const *names, const short *types, const short *lengths, bool normalise,
                        bool check_lengths, const char *who);

// A new descriptor laid out like the listed source elements (names as they
// stand unless new_names is given; types, lengths, precision bits). Value
// mode 2 shares the sources' value pointers.
[[nodiscard]] Rc copy_layout(MDscEl **dsc, short name_mode, short value_mode, void **block,
                             const MDscEl *const *sources, short n, const char *const *new_names, const char *who);

// Trims trailing blanks and upper-cases, in place.
void normalise(char *name);

// Whether look-ups compare names as they stand, a name in normal form
// against each element's (no complex-name switch set).
bool plain_names();

} // namespace mdsc_internal
