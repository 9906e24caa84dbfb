// mbc/mbc_afolists.h - the script methods that list which real objects a
// change touches: the affected parents of the rule selected in the opener's
// list as full objects of the target list's class, and the affected parents
// of every rule of the change selected there, with their rule.
//
// Results: 1, 3 (reported), 5 (nothing to list, reported).
#pragma once

#include "core/result.h"

// Registers TOP_FillAfOLBox and TOP_FillTOPAfO.
[[nodiscard]] Rc TOP_RegisterAfoListMethods();
