// mbc/mbc_ruleslist.h - the rules list of a change: the rules of the change
// selected in the opener's list (its first marked row, else its current
// row), in RULE_ORDER_NO order, appended to the target list; the change's
// MBC_ID is kept in the calling frame's PARAM so that the rule frames opened
// from the list take it as their option.
//
// The rule panel of a new rule takes the change from there
// (`TOP_RuleChange`: option or PARAM "MBC_ID", required, else 5; a panel
// without the field MBC_ID gives 3).
//
// Results: 1 (also for a change without rules), 3 (reported), 5.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_TOP_LoadRules(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_TOP_RuleChange(MethCtx *ctx, uint16_t group);
