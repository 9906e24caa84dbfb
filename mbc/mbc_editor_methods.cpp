// mbc/mbc_editor_methods.cpp - registers the rule-editing script methods.
#include "mbc/mbc_editor_methods.h"

#include <initializer_list>

#include "meta/methods/meth_table.h"
#include "mbc/mbc_afolists.h"
#include "mbc/mbc_objsets.h"
#include "mbc/mbc_ruleobjs.h"
#include "mbc/mbc_rulerows.h"
#include "mbc/mbc_ruleslist.h"

namespace {

// The list methods; the rule rows, rule objects and object set register
// their own tables.
const MethTable kListMethods[] = {
    {"TOP_LoadRules", meth_address(&METH_TOP_LoadRules)},
    {"TOP_RuleChange", meth_address(&METH_TOP_RuleChange)},
    {"TOP_FillAfOLBox", meth_address(&METH_TOP_FillAfOLBox)},
    {"TOP_FillTOPAfO", meth_address(&METH_TOP_FillTOPAfOLBox)},
};

} // namespace

Rc TOP_RegisterEditorMethods()
{
    using Registration = Rc (*)();
    Rc rc = meth_register_rows(kListMethods);
    for (Registration registration :
         {TOP_RegisterRuleRowMethods, TOP_RegisterRuleObjMethods, TOP_RegisterObjSetMethods})
        if (registration() != RC_OK)
            rc = RC_FAILED; // the other tables are still registered
    return rc;
}
