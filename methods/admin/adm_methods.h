// methods/admin/adm_methods.h - the registration of the administration methods
// (user-defined types, preferences, identifier masks, last-used defaults,
// field rules of item panels).
//
// ADM_RegisterMethods puts them into the method engine's handler table A
// under their script names; GEN_RegisterMethods calls it. The method rows of
// data/base name the same script names.
#pragma once

#include "meta/methods/meth_table.h"

extern const MethTable adm_method_table[];
extern const short adm_method_count;
[[nodiscard]] Rc ADM_RegisterMethods();
