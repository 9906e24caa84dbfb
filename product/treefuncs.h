// product/treefuncs.h - the structure browsers' node functions in the method
// engine's table of not-unified functions, under the names that browser
// methods give in their option FUNCTION.
#pragma once

#include "core/result.h"

// Registers TREELoadChild, AsBuiltLoad and LoadImpact. 1, or 3.
[[nodiscard]] Rc DCOM_RegisterTreeFunctions();
