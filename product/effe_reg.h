// product/effe_reg.h - the handler table of the effectivity conditions, the
// effectivity frames and serial effectivity (EFFE_RegisterMethods calls it).
#pragma once

#include "meta/methods/meth_table.h"

[[nodiscard]] Rc EFFE_RegisterCondMethods();
