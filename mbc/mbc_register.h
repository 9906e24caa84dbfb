// mbc/mbc_register.h - the mass change's script methods in the method
// engine's table: "MBC_Perform" (mbc_method.h) and "WkFl_TOP" (mbc_tool.h).
#pragma once

#include "core/result.h"

[[nodiscard]] Rc MBC_RegisterMethods();
