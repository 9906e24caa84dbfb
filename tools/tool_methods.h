// tools/tool_methods.h - registration of the tool methods with the method
// engine: the script methods (table A) and the functions the class-selection
// method finds by name (table B).
#pragma once

#include "core/result.h"

[[nodiscard]] Rc TOOL_RegisterMethods();
