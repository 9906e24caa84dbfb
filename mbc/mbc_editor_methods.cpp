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
    {"TOP_RulesExistance", reinterpret_cast<void *>(&TOP_CheckRulesExistance)},
    {"NewRuleAttrs", reinterpret_cast<void *>(&TOP_NewRuleAttrs)},
    {"TOP_InsertRule", reinterpret_cast<void *>(&TOP_InsertNewRule)},
    {"TOP_UpdateRules", reinterpret_cast<void *>(&TOP_UpdateRules)},
    {"ChangeRuleOrder", reinterpret_cast<void *>(&TOP_ChangeRuleOrder)},
    {"TOP_DeleteTOPRule", reinterpret_cast<void *>(&TOP_DeleteTopRule)},
    {"RulesScreenUpd", reinterpret_cast<void *>(&TOP_RulesScreenUpd)},
    {"TOP_InserRuleObjs", reinterpret_cast<void *>(&TOP_InsertRuleObjects)},
    {"TOP_InserRuleAffc", reinterpret_cast<void *>(&TOP_InsertRuleAffected)},
    {"TOP_LoadRuleObjs", reinterpret_cast<void *>(&TOP_LoadRuleObjsToFields)},
    {"TOP_DelRuleAffc", reinterpret_cast<void *>(&TOP_DeleteRuleAffectedObjects)},
    {"TOP_DelRuleObjs", reinterpret_cast<void *>(&TOP_DeleteRuleObjects)},
    {"TOP_UpdTOPObjs", reinterpret_cast<void *>(&TOP_UpdateTOPObjects)},
    {"TOP_LoadRules", reinterpret_cast<void *>(&METH_TOP_LoadRules)},
    {"TOP_RuleChange", reinterpret_cast<void *>(&METH_TOP_RuleChange)},
    {"TOP_FillAfOLBox", reinterpret_cast<void *>(&METH_TOP_FillAfOLBox)},
    {"TOP_FillTOPAfO", reinterpret_cast<void *>(&METH_TOP_FillTOPAfOLBox)},
    {"TOP_CreateSet", reinterpret_cast<void *>(&TOP_CreateObjectsSet)},
    {"TOP_LoadObjToSet", reinterpret_cast<void *>(&TOP_LoadObjectToSet)},
    {"LoadSetObjs", reinterpret_cast<void *>(&TOP_LoadSetObjects)},
    {"TOP_CleanSetObj", reinterpret_cast<void *>(&TOP_CleanUpSetObject)},
    {"TOP_ClearSetObject", reinterpret_cast<void *>(&TOP_ClearObjectOfSet)},
    {"RuleExistObjs", reinterpret_cast<void *>(&TOP_LoadExistObjects)},
    {"TOP_SelPrevObjs", reinterpret_cast<void *>(&TOP_SelectDueToPrevObj)},
    {"TOP_CreateLogicals", reinterpret_cast<void *>(&TOP_CreateLogicalObjects)},
};

} // namespace

Rc TOP_RegisterEditorMethods()
{
    return METH_RegisterTable(kEditorMethods, static_cast<short>(sizeof kEditorMethods / sizeof kEditorMethods[0]),
                              METH_TABLE_A);
}
