// mbc/mbc_ruleobjs.h - the script methods that store a rule's object and
// replacing object (MBC_RULES_OBJS) from the rule panel and its affected
// parents (RULE_AFFC_OBJS) from the logical-object array, load the objects
// back into the panel, and delete a rule's rows with the logical objects
// they alone used.
//
// Results: 1, 3 (reported where a message exists), 5.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc TOP_InsertRuleObjects(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_InsertRuleAffected(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_LoadRuleObjsToFields(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_DeleteRuleAffectedObjects(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_DeleteRuleObjects(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOP_UpdateTOPObjects(MethCtx *ctx, uint16_t group);
