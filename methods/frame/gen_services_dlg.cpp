// methods/frame/gen_services_dlg.cpp - questions, popup menus and title lines (see
// gen_services_dlg.h).
#include "methods/frame/gen_services_dlg.h"

#include <cstdlib>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_reply.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_title.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Methods";

std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

Rc ask(const std::string &code, const std::vector<std::string> &a, int *reply)
{
    auto arg = [&](std::size_t i) { return i < a.size() ? a[i].c_str() : ""; };
    const int argc = static_cast<int>(a.size());
    if (reply)
        return display_question_reply(nullptr, reply, code.c_str(), kArea, argc, arg(0), arg(1), arg(2), arg(3));
    return display_question(code.c_str(), kArea, argc, arg(0), arg(1), arg(2), arg(3));
}

const char *reply_word(int code)
{
    switch (code) {
    case MESS_REPLY_YES:
        return "YES";
    case MESS_REPLY_ALL:
        return "ALL";
    case MESS_REPLY_NO:
        return "NO";
    case MESS_REPLY_CANCEL:
        return "CANCEL";
    case MESS_REPLY_CONTINUE:
        return "CONTINUE";
    default:
        return "";
    }
}

} // namespace

bool GSVC_SplitQuestion(const std::string &text, std::string &code, std::vector<std::string> &args)
{
    args.clear();
    std::size_t p = text.find(',');
    code = squeezed(text.substr(0, p));
    while (p != std::string::npos && args.size() < 4) {
        const std::size_t e = text.find(',', p + 1);
        args.push_back(text.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1).substr(0, 49));
        p = e;
    }
    return !code.empty();
}

Rc METH_Question(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Question");
    std::string code;
    std::vector<std::string> args;
    if (!GSVC_SplitQuestion(gen::whole_options(ctx), code, args))
        return mess_report("E-0120-COMM-SYNTAX_IN_OPTION", kArea, 1, ctx->method_id);
    return ask(code, args, nullptr);
}

Rc METH_QuestionReply(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_QuestionReply");
    std::string mess;
    if (gen::option(ctx, "MESS", 2, mess) != RC_OK || str_rtrimmed(mess).empty())
        return mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", "Generic Method", 2, "MESS", ctx->method_id);
    std::string code;
    std::vector<std::string> args;
    if (!GSVC_SplitQuestion(mess, code, args))
        return mess_report("E-0120-COMM-SYNTAX_IN_OPTION", kArea, 1, ctx->method_id);
    int reply = MESS_REPLY_CANCEL;
    (void)ask(code, args, &reply);
    const short stored = static_cast<short>(reply);
    if (ctx->cld && DCOM_SetReply(ctx->cld, &stored, reply_word(reply)) != RC_OK)
        return RC_FAILED;
    std::string wanted;
    if (gen::option(ctx, "REPLY", 2, wanted) == RC_OK)
        return str_uppered(str_rtrimmed(wanted)) == reply_word(reply) ? RC_OK : RC_FAILED;
    return RC_OK;
}

Rc METH_Gen_PopupMenuOpen(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_PopupMenuOpen");
    std::string name;
    if (gen::option(ctx, "MENU_NAME", 0, name) != RC_OK || str_rtrimmed(name).empty() || !ctx->frame)
        return RC_NOT_FOUND;
    void *menu = FRM_GetObjHandle(str_uppered(str_rtrimmed(name)).c_str(), ctx->frame);
    if (!menu)
        return RC_FAILED;
    return FRM_Fro_PopupOpen(menu);
}

Rc METH_Gen_TitleInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_TitleInit");
    FrmObject *title_obj = ctx->target;
    std::string id;
    if (gen::option(ctx, "TIT_OBJ", 0, id) == RC_OK && ctx->frame)
        if (FrmObject *o = FRM_GetObjByID(str_uppered(str_rtrimmed(id)).c_str(), ctx->frame))
            title_obj = o;
    MethCtx *inv = gen::invoking_ctx(ctx);
    const char *cls = ctx->class_name && ctx->class_name[0] ? ctx->class_name
        : inv && inv->class_name                            ? inv->class_name
                                                            : "";
    return DCOM_Gen_TitleFromOptions(ctx, inv ? inv : ctx, cls, title_obj, false);
}

namespace {

const MethTable dlg_table[] = {
    {"Question", meth_address(&METH_Question)},
    {"QuestionReply", meth_address(&METH_QuestionReply)},
    {"PopupMenuOpen", meth_address(&METH_Gen_PopupMenuOpen)},
    {"GenTitleInit", meth_address(&METH_Gen_TitleInit)},
};

} // namespace

Rc GSVD_RegisterMethods()
{
    return meth_register_rows(dlg_table);
}
