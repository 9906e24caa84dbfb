// methods/frame/gen_method_services.h - the small glue methods frames use: client
// data parameters, mandatory fields and selections, conditions, the access
// mode, the active object, running a method by name, coded messages.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_GEN_AnalizeParam(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_EraseParam(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_ParametersPromotion(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_GEN_CheckMandatory(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckListEmpty(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Condition(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_InvkMethCond(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetDynFieldsMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_GEN_SetActiveObj(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_ExecMethod(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_DisplayError(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Dummy(MethCtx *ctx, uint16_t group);

// The access-mode code of a mode name (any case, blanks around); 0 for an
// unknown name.
[[nodiscard]] short GMTH_ModeCode(const char *name);
