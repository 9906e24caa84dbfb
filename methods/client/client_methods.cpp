// methods/client/client_methods.cpp - the handler table of the client's frame methods.
#include "methods/client/client_methods.h"

#include "meta/methods/meth_table.h"
#include "methods/frame/frm_methods.h"
#include "methods/frame/gen_method_services.h"
#include "methods/client/login.h"
#include "methods/client/password_methods.h"

namespace {

// Binds method names to handler functions and hands the whole set to the method engine in one
// call. The macro turns each handler's address into an untyped pointer, so the compiler no longer
// checks its signature: a handler listed here must have the form the engine calls. The table is
// constant data with static lifetime, and nothing in it is active until the registration function
// has run.
#define ROW(name, fn)                                                                                                  \
    {                                                                                                                  \
        name, reinterpret_cast<void *>(&fn)                                                                            \
    }
// A row ties the text a frame uses to the function that runs for it, and the two need not resemble
// each other. Two names may share a handler, as Dummy and OkState do with METH_Dummy.
const MethTable kClientMethods[] = {
    ROW("LoginCheck", METH_Login),
    ROW("InitProjSlct", METH_InitProjectSelect),
    ROW("SelectProjOk", METH_SelectProjectOk),
    ROW("ResetCurrProj", METH_ResetCurrentProject),
    ROW("ReloadPirla", METH_ReloadPirla),
    ROW("CheckUser", METH_CheckUser),
    ROW("FrameDbOpen", METH_Frm_DB_Open),
    ROW("FrameDatOpen", METH_Frm_DAT_Open),
    ROW("FrameDbOpenPrm", METH_Frm_DB_OpenParam),
    ROW("DetailsFrame", METH_Frm_Details),
    ROW("SetFldsMode", METH_Frm_SetFldsMode),
    ROW("FrameClose", METH_Frm_Close),
    ROW("ModalReturn", METH_Frm_ModalReturn),
    ROW("ReplyModalRet", METH_Frm_ReplyModalReturn),
    ROW("SetDfltObj", METH_Frm_SetDfltObj),
    ROW("CopyCld", METH_Frm_CopyCld),
    ROW("IfwhereUsed", METH_Frm_IfWhereUsed),
    ROW("HelpQuit", METH_HELP_Quit),
    ROW("HelpDisplay", METH_HelpDisplay),
    ROW("ByePirla", METH_PRL_ByePirla),
    ROW("CallDLL", METH_CallExtDll),
    ROW("ClassListLoad", METH_ClassListLoad),
    ROW("DetailsInit", METH_DetailsFromInvoker),
    ROW("CheckPassword", METH_Chk_Password),
    ROW("AnalizeParam", METH_GEN_AnalizeParam),
    ROW("EraseParam", METH_Gen_EraseParam),
    ROW("PrmPromotion", METH_Gen_ParametersPromotion),
    ROW("CheckMandatory", METH_GEN_CheckMandatory),
    ROW("CheckListEmpty", METH_CheckListEmpty),
    ROW("Condition", METH_Condition),
    ROW("InvkMethCond", METH_InvkMethCond),
    ROW("SetDynFldMode", METH_SetDynFieldsMode),
    ROW("SetActiveObj", METH_GEN_SetActiveObj),
    ROW("ExecMethod", METH_Gen_ExecMethod),
    ROW("DisplayError", METH_Gen_DisplayError),
    ROW("Dummy", METH_Dummy),
    ROW("OkState", METH_Dummy),
};
#undef ROW

} // namespace

Rc GMTH_RegisterClientMethods()
{
    // No row count is passed and the table has no end row, so the length has to come from the
    // array's type. Keep kClientMethods a true array here, not a pointer to its first row.
    return meth_register_rows(kClientMethods);
}
