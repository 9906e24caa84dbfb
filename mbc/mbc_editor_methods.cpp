// mbc/mbc_editor_methods.cpp - registers the rule-editing script methods.
#include "mbc/mbc_editor_methods.h"

#include "meta/methods/meth_table.h"
#include "mbc/mbc_afolists.h"
#include "mbc/mbc_objsets.h"
#include "mbc/mbc_ruleobjs.h"
#include "mbc/mbc_rulerows.h"
#include "mbc/mbc_ruleslist.h"

namespace {

const MethTable kEditorMethods[] = {
    {"TOP_RulesExistance", reinterpret_cast<void *>(&METH_TOP_RulesExistance)},
    {"NewRuleAttrs", reinterpret_cast<void *>(&METH_NewRuleAttrs)},
    {"TOP_InsertRule", reinterpret_cast<void *>(&METH_TOP_InsertRule)},
    {"TOP_UpdateRules", reinterpret_cast<void *>(&METH_TOP_UpdateRules)},
    {"ChangeRuleOrder", reinterpret_cast<void *>(&METH_ChangeRuleOrder)},
    {"TOP_DeleteTOPRule", reinterpret_cast<void *>(&METH_TOP_DeleteTOPRule)},
    {"RulesScreenUpd", reinterpret_cast<void *>(&METH_RulesScreenUpd)},
    {"TOP_InserRuleObjs", reinterpret_cast<void *>(&METH_TOP_InserRuleObjs)},
    {"TOP_InserRuleAffc", reinterpret_cast<void *>(&METH_TOP_InserRuleAffc)},
    {"TOP_LoadRuleObjs", reinterpret_cast<void *>(&METH_TOP_LoadRuleObjs)},
    {"TOP_DelRuleAffc", reinterpret_cast<void *>(&METH_TOP_DelRuleAffc)},
    {"TOP_DelRuleObjs", reinterpret_cast<void *>(&METH_TOP_DelRuleObjs)},
    {"TOP_UpdTOPObjs", reinterpret_cast<void *>(&METH_TOP_UpdTOPObjs)},
    {"TOP_LoadRules", reinterpret_cast<void *>(&METH_TOP_LoadRules)},
    {"TOP_RuleChange", reinterpret_cast<void *>(&METH_TOP_RuleChange)},
    {"TOP_FillAfOLBox", reinterpret_cast<void *>(&METH_TOP_FillAfOLBox)},
    {"TOP_FillTOPAfO", reinterpret_cast<void *>(&METH_TOP_FillTOPAfOLBox)},
    {"TOP_CreateSet", reinterpret_cast<void *>(&METH_TOP_CreateSet)},
    {"TOP_LoadObjToSet", reinterpret_cast<void *>(&METH_TOP_LoadObjToSet)},
    {"LoadSetObjs", reinterpret_cast<void *>(&METH_LoadSetObjs)},
    {"TOP_CleanSetObj", reinterpret_cast<void *>(&METH_TOP_CleanSetObj)},
    {"TOP_ClearSetObject", reinterpret_cast<void *>(&METH_TOP_ClearSetObject)},
    {"RuleExistObjs", reinterpret_cast<void *>(&METH_RuleExistObjs)},
    {"TOP_SelPrevObjs", reinterpret_cast<void *>(&METH_TOP_SelPrevObjs)},
    {"TOP_CreateLogicals", reinterpret_cast<void *>(&METH_TOP_CreateLogicals)},
};

} // namespace

Rc TOP_RegisterEditorMethods()
{
    return METH_RegisterTable(kEditorMethods, static_cast<short>(sizeof kEditorMethods / sizeof kEditorMethods[0]),
                              METH_TABLE_A);
}
