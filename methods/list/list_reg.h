// methods/list/list_reg.h - the registration of the list, field and row methods
// (frame-object lists, field values, paste, sort keys) in handler table A.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc LIST_RegisterMethods();
