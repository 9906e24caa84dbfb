// mbc/mbc_editor_methods.cpp - registers the rule-editing script methods.
#include "mbc/mbc_editor_methods.h"

#include <initializer_list>

#include "mbc/mbc_afolists.h"
#include "mbc/mbc_objsets.h"
#include "mbc/mbc_ruleobjs.h"
#include "mbc/mbc_rulerows.h"
#include "mbc/mbc_ruleslist.h"

Rc TOP_RegisterEditorMethods()
{
    using Registration = Rc (*)();
    Rc rc = RC_OK;
    for (Registration registration :
         {TOP_RegisterRuleRowMethods, TOP_RegisterRuleObjMethods, TOP_RegisterRulesListMethods,
          TOP_RegisterAfoListMethods, TOP_RegisterObjSetMethods})
        if (registration() != RC_OK)
            rc = RC_FAILED; // the other tables are still registered
    return rc;
}
