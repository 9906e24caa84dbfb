// methods/frame/gen_services_dlg.h - generic methods that talk to the user: a
// catalogue question (its answer as the result, or stored as the REPLY of the
// client data's QUESTION entity and tested), a popup menu of the calling
// frame, the title line of the calling frame.
//
// Question texts come from the question catalogue by code; arguments are
// cut to 49 characters. Results 1, 3 (reported, or a "no"), 5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The question code (blanks squeezed) and up to four arguments of a
// comma-separated text; false when the text has no code.
bool GSVC_SplitQuestion(const std::string &text, std::string &code, std::vector<std::string> &args);

[[nodiscard]] Rc METH_Question(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_QuestionReply(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_PopupMenuOpen(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Gen_TitleInit(MethCtx *ctx, uint16_t group);

// Registers Question, QuestionReply, PopupMenuOpen and GenTitleInit.
[[nodiscard]] Rc GSVD_RegisterMethods();
