// methods/link/link_reg.h - the registration of the link frame methods (lists of
// linked objects, adding links with their attributes, link details and the
// catalogue-number checks) in handler table A.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc LINK_RegisterMethods();
