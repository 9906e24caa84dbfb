// mbc/mbc_objsets.h - the object set of the rule frames: a vault set in the
// client data (default name "TOP_OBJECTS_SET", elements VAULT_DOC,
// VAULT_ITEM and VAULT_FOLDER) into which the user loads objects from lists,
// which lists show and which is emptied, and whose objects become the
// logical objects of a change or a rule (the logical-object array).
//
// Results: 1, 3 (reported where a message exists), 5 (a required option is
// missing, an object is not stored).
#pragma once

#include "core/result.h"

// Registers TOP_CreateSet, TOP_LoadObjToSet, LoadSetObjs, TOP_CleanSetObj,
// TOP_ClearSetObject, RuleExistObjs, TOP_SelPrevObjs and TOP_CreateLogicals.
[[nodiscard]] Rc TOP_RegisterObjSetMethods();
