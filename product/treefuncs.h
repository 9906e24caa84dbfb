// product/treefuncs.h - the structure browsers' node functions in the method
// engine's table of not-unified functions, under the names that browser
// methods give in their option FUNCTION.
#pragma once

// Registers TREELoadChild, AsBuiltLoad and LoadImpact. 1, or 3.
[[nodiscard]] short DCOM_RegisterTreeFunctions();
