// methods/gen_methods.cpp - the script names of the generic object methods.
#include "methods/gen_methods.h"

#include "core/result.h"
#include "methods/admin/adm_methods.h"
#include "methods/obj/obj_add.h"
#include "methods/obj/obj_copy.h"
#include "methods/obj/obj_delete.h"
#include "methods/obj/obj_update.h"
#include "methods/link/link_add.h"
#include "methods/link/link_copy.h"
#include "methods/link/link_delete.h"
#include "methods/link/link_reg.h"
#include "methods/list/list_reg.h"
#include "meta/methods/meth_table.h"
#include "methods/query/query_meth.h"

// Ties script names to the functions that carry them out and registers them together with the
// tables of neighbouring groups. Registration runs in a fixed sequence, admin, query, link, this
// table, then list, and stops at the first failure. Tables registered before that point are not
// taken back here.
const MethTable gen_method_table[] = {
    {"InitAddObject", meth_address(&METH_Obj_InitAdd)},
    {"InsertObjectDB", meth_address(&METH_Obj_InsertDB)},
    {"MaskCancel", meth_address(&METH_Obj_CancelUnusedMask)},
    {"MaskEventCancel", meth_address(&METH_Obj_CancelEventUnusedMask)},
    {"InitDisplay", meth_address(&METH_Obj_InitDisplay)},
    {"SingleUpdate", meth_address(&METH_Obj_SingleUpdate)},
    {"MassUpdate", meth_address(&METH_Obj_MassUpdate)},
    {"FrmReg", meth_address(&METH_Obj_InitReg)},
    {"DeleteObjDB", meth_address(&METH_Obj_DeleteDB)},
    {"LNKDelete", meth_address(&METH_Lnk_Delete)},
    {"CopyLinks", meth_address(&METH_Lnk_CopyLinks)},
    {"LNKInsAllToDB", meth_address(&METH_Lnk_InsAllToDB)},
    {"LNKIsAddAttr", meth_address(&METH_Lnk_IsAddAttr)},
    {"ExcludeSelfEnt", meth_address(&METH_Lnk_ExcludeSelfEnt)},
    {"DelObjQuestion", meth_address(&METH_Obj_DelObjQuestion)},
    {"DelObjGoNext", meth_address(&METH_Obj_DelObjGoNext)},
    {"ObjCopyLinks", meth_address(&METH_Obj_CopyLinks)},
};
// Must stand where the array's size is known, since the header declares the table without one. The
// table has no end row, and a new row is counted by itself.
const short gen_method_count = static_cast<short>(sizeof gen_method_table / sizeof gen_method_table[0]);

// A failure of the first three groups is returned as RC_FAILED whatever their code was; the
// results of this table and of the list group are passed on unchanged.
Rc GEN_RegisterMethods()
{
    if (ADM_RegisterMethods() != RC_OK)
        return RC_FAILED;
    if (QUER_RegisterMethods() != RC_OK)
        return RC_FAILED;
    if (LINK_RegisterMethods() != RC_OK)
        return RC_FAILED;
    const Rc rc = meth_register_rows(gen_method_table);
    return rc == RC_OK ? LIST_RegisterMethods() : rc;
}
