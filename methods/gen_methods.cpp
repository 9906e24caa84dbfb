// methods/gen_methods.cpp - the script names of the generic object methods.
#include "methods/gen_methods.h"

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
#include "methods/query/query_meth.h"

namespace {

template <typename F>
void *address(F *f)
{
    return reinterpret_cast<void *>(f);
}

} // namespace

const MethTable gen_method_table[] = {
    {"InitAddObject", address(&METH_Obj_InitAdd)},
    {"InsertObjectDB", address(&METH_Obj_InsertDB)},
    {"MaskCancel", address(&METH_Obj_CancelUnusedMask)},
    {"MaskEventCancel", address(&METH_Obj_CancelEventUnusedMask)},
    {"InitDisplay", address(&METH_Obj_InitDisplay)},
    {"SingleUpdate", address(&METH_Obj_SingleUpdate)},
    {"MassUpdate", address(&METH_Obj_MassUpdate)},
    {"FrmReg", address(&METH_Obj_InitReg)},
    {"DeleteObjDB", address(&METH_Obj_DeleteDB)},
    {"LNKDelete", address(&METH_Lnk_Delete)},
    {"CopyLinks", address(&METH_Lnk_CopyLinks)},
    {"LNKInsAllToDB", address(&METH_Lnk_InsAllToDB)},
    {"LNKIsAddAttr", address(&METH_Lnk_IsAddAttr)},
    {"ExcludeSelfEnt", address(&METH_Lnk_ExcludeSelfEnt)},
    {"DelObjQuestion", address(&METH_Obj_DelObjQuestion)},
    {"DelObjGoNext", address(&METH_Obj_DelObjGoNext)},
    {"ObjCopyLinks", address(&METH_Obj_CopyLinks)},
};
const short gen_method_count = static_cast<short>(sizeof gen_method_table / sizeof gen_method_table[0]);

short GEN_RegisterMethods()
{
    if (ADM_RegisterMethods() != 1)
        return 3;
    if (QUER_RegisterMethods() != 1)
        return 3;
    if (LINK_RegisterMethods() != 1)
        return 3;
    const short rc = METH_RegisterTable(gen_method_table, gen_method_count, METH_TABLE_A);
    return rc == 1 ? LIST_RegisterMethods() : rc;
}
