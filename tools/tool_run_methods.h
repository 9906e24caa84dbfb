// tools/tool_run_methods.h - registration of the tool-run methods (tool
// frames, execution, command maintenance, host registration, the small
// tool methods) with the method engine.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc TOOL_RegisterRunMethods();
