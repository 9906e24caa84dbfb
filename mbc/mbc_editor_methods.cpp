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
    {"TOP_RulesExistance", meth_address(&TOP_CheckRulesExistance)},
    {"NewRuleAttrs", meth_address(&TOP_NewRuleAttrs)},
    {"TOP_InsertRule", meth_address(&TOP_InsertNewRule)},
    {"TOP_UpdateRules", meth_address(&TOP_UpdateRules)},
    {"ChangeRuleOrder", meth_address(&TOP_ChangeRuleOrder)},
    {"TOP_DeleteTOPRule", meth_address(&TOP_DeleteTopRule)},
    {"RulesScreenUpd", meth_address(&TOP_RulesScreenUpd)},
    {"TOP_InserRuleObjs", meth_address(&TOP_InsertRuleObjects)},
    {"TOP_InserRuleAffc", meth_address(&TOP_InsertRuleAffected)},
    {"TOP_LoadRuleObjs", meth_address(&TOP_LoadRuleObjsToFields)},
    {"TOP_DelRuleAffc", meth_address(&TOP_DeleteRuleAffectedObjects)},
    {"TOP_DelRuleObjs", meth_address(&TOP_DeleteRuleObjects)},
    {"TOP_UpdTOPObjs", meth_address(&TOP_UpdateTOPObjects)},
    {"TOP_LoadRules", meth_address(&METH_TOP_LoadRules)},
    {"TOP_RuleChange", meth_address(&METH_TOP_RuleChange)},
    {"TOP_FillAfOLBox", meth_address(&METH_TOP_FillAfOLBox)},
    {"TOP_FillTOPAfO", meth_address(&METH_TOP_FillTOPAfOLBox)},
    {"TOP_CreateSet", meth_address(&TOP_CreateObjectsSet)},
    {"TOP_LoadObjToSet", meth_address(&TOP_LoadObjectToSet)},
    {"LoadSetObjs", meth_address(&TOP_LoadSetObjects)},
    {"TOP_CleanSetObj", meth_address(&TOP_CleanUpSetObject)},
    {"TOP_ClearSetObject", meth_address(&TOP_ClearObjectOfSet)},
    {"RuleExistObjs", meth_address(&TOP_LoadExistObjects)},
    {"TOP_SelPrevObjs", meth_address(&TOP_SelectDueToPrevObj)},
    {"TOP_CreateLogicals", meth_address(&TOP_CreateLogicalObjects)},
};

} // namespace

Rc TOP_RegisterEditorMethods()
{
    return meth_register_rows(kEditorMethods);
}
