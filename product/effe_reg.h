// product/effe_reg.h - the handler table of the effectivity conditions, the
// effectivity frames and serial effectivity (EFFE_RegisterMethods calls it).
#pragma once

#include "meta/methods/meth_table.h"

extern const MethTable effe_cond_method_table[];
extern const short effe_cond_method_count;
[[nodiscard]] Rc EFFE_RegisterCondMethods();
