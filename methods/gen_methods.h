// methods/gen_methods.h - the registration of the generic object methods.
//
// GEN_RegisterMethods puts every generic object method into the method
// engine's handler table A under its script name; a program calls it at
// start-up with its other tables. The method rows of data/base name the same
// script names.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_table.h"

extern const MethTable gen_method_table[];
extern const short gen_method_count;
[[nodiscard]] Rc GEN_RegisterMethods();
