// mbc/mbc_ruleobjs.h - the script methods that store a rule's object and
// replacing object (MBC_RULES_OBJS) from the rule panel and its affected
// parents (RULE_AFFC_OBJS) from the logical-object array, load the objects
// back into the panel, and delete a rule's rows with the logical objects
// they alone used.
//
// Results: 1, 3 (reported where a message exists), 5.
#pragma once

#include "core/result.h"

// Registers TOP_InserRuleObjs, TOP_InserRuleAffc, TOP_LoadRuleObjs,
// TOP_DelRuleAffc, TOP_DelRuleObjs and TOP_UpdTOPObjs.
[[nodiscard]] Rc TOP_RegisterRuleObjMethods();
