// vault/coundo_meth.cpp - the undo frame's methods.
#include "vault/coundo_meth.h"

#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_services.h"
#include "methods/common/gen_util.h"
#include "product/revmech.h"
#include "vault/from_tools.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/cometh_util.h"
#include "vault/rollback.h"
#include "vault/undo.h"
#include "vault/undolist.h"

namespace {

int mode_of_text(const std::string &text)
{
    static const char *const names[] = {"UNDO_SIMPLE", "UNDO_SIMPLE_INT", "UNDO_COMPLETE", "UNDO_COMPLETE_INT"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i])
            return i;
    return UNDO_SIMPLE;
}

// The list frame object an option names in the calling frame, or null.
FrmObject *list_object(MethCtx *ctx, const char *option)
{
    std::string id;
    if (cometh::opt(ctx, option, 2, id) != RC_OK || id.empty() || !ctx->frame)
        return nullptr;
    return FRM_GetObjByID(id.c_str(), ctx->frame);
}

// Renumbers and shows again a list whose rows the verification changed.
[[nodiscard]] Rc reshow(FrmObject *o)
{
    if (o->pending != 1)
        return RC_OK;
    const Rc rc = FRM_SetRowIDsForArray(o, 0, -1);
    if (rc == RC_OK && o->widget)
        frm_table_refresh_shown(o);
    return rc;
}

} // namespace

static Rc METH_VerifyUndoAuth(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_VerifyUndoAuth");
    if (!ctx->frame)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, ctx->options ? ctx->options : "");
    FrmObject *from = list_object(ctx, "FROM");
    FrmObject *to = list_object(ctx, "TO");
    if (!from || !to)
        return mess_report("E-0600-FRM-FRO-NULL", "Method UNDO");
    if (cometh::has_opt(ctx, "SW"))
        std::swap(from, to);
    Array *checked = gen::array_of(from), *other = gen::array_of(to);
    if (!checked || !other)
        return RC_FAILED;
    Rc rc = OBJECT_UndoVerifyLinks(checked, other, &from->pending, &to->pending);
    if (rc != RC_OK)
        return rc;
    rc = reshow(from);
    if (rc == RC_OK)
        rc = reshow(to);
    return rc;
}

static Rc METH_UndoCheckOut(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_UndoCheckOut");
    const bool interactive = cometh::may_ask();
    int mode = UNDO_SIMPLE;
    std::string eo;
    if (!interactive) {
        const cometh::WorkflowStep wf = cometh::workflow_step(ctx);
        eo = wf.eo;
        if (!eo.empty())
            co::progress(eo.c_str(), "Staring UndoCheckOut at EO:", eo.c_str(), "\tstep:", wf.step.c_str(), "");
        VAULT_Set_Question(0);
        mode = UNDO_COMPLETE;
    }
    MethCtx *opener = gen::invoking_ctx(ctx);
    if (!opener)
        return RC_FAILED;
    const char *opener_options = opener->options ? opener->options : "";
    std::string text;
    std::vector<std::string> classes, frm_objs;
    Rc rc = cometh::opt(opener, "BASE_CLASS", 2, text);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "UNDO_CHECK_OUT", 2, opener->method_id, "BASE_CLASS");
    if (rc != RC_OK || cometh::split_names(text, classes) != RC_OK)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, opener_options);
    rc = cometh::opt(opener, "FRM_OBJ", 2, text);
    if (rc == RC_OK) {
        if (cometh::split_names(text, frm_objs) != RC_OK || frm_objs.size() != classes.size())
            return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, opener_options);
    } else if (rc == RC_FAILED) {
        return RC_FAILED;
    } else if (classes.size() != 1) {
        return RC_FAILED;
    }
    std::string mode_text;
    if (interactive && cometh::opt(opener, "UNDO_MODE", 2, mode_text) == RC_OK) {
        mode = mode_of_text(mode_text);
    } else {
        int16_t v = 0;
        if (STUP_GetValue("UNDO_MODE", &v, KDT_SHORT_TYPE, 2, "*") == RC_OK && v >= UNDO_SIMPLE && v <= UNDO_COMPLETE_INT)
            mode = v;
    }
    short ask = mode == UNDO_SIMPLE || mode == UNDO_COMPLETE ? 1 : 0;

    FrmFrame *look = opener->frame;
    if (cometh::has_opt(opener, "TOOL_FRAME")) {
        look = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
        if (!look)
            return RC_FAILED;
    }
    Array *list = nullptr;
    rc = RC_OK;
    for (std::size_t i = 0; rc == RC_OK && i < classes.size(); ++i) {
        const std::string &cls = classes[i];
        DataObj *source = FRM_CurrObjGet(look, cls.c_str(), 1);
        if (!source) {
            FrmObject *fo = opener->target;
            if (!fo || str_rtrimmed(fo->base_class) != cls || !fo->internal)
                return RC_FAILED;
            source = fo->internal;
        }
        short has_mech = 0;
        if (DVRS_REV_IfRevMechClass(cls.c_str(), &has_mech) != RC_OK || !has_mech)
            return RC_FAILED;
        if (i == 0) {
            list = gen::array_of(ctx->target);
            if (!list)
                return RC_FAILED;
        }
        rc = OBJECT_UndoList(cls.c_str(), source, &mode, &ask, 1, list, eo.empty() ? nullptr : eo.c_str());
        if (rc == RC_REFUSED)
            break;
        if (rc != RC_OK && group == 1)
            mess_show_trans_messages();
    }
    if (rc == RC_REFUSED)
        mess_show_trans_messages();
    if (!list || list->row_count == 0)
        return RC_FAILED;
    if (rc != RC_OK)
        return rc;
    return METH_VerifyUndoAuth(ctx, group);
}

static Rc METH_UndoExecute(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_UndoExecute");
    const cometh::WorkflowStep wf = cometh::workflow_step(ctx);
    if (!wf.eo.empty())
        co::progress(wf.eo.c_str(), "Staring UndoExecute at EO:", wf.eo.c_str(), "\tstep:", wf.step.c_str(), "");
    FrmObject *o = list_object(ctx, "FRM_OBJ");
    Array *list = gen::array_of(o);
    const bool rows = list && list->row_count > 0;
    Rc rc = rows ? OBJECT_UndoCheckOut(list, TRANS_END_NO_ROLLBACK) : RC_FAILED;
    if (rc == RC_OK) {
        rc = FRB_EndTransaction(true);
    } else {
        const Rc rb = FRB_EndTransaction(false);
        rc = rb == RC_OK ? RC_FAILED : rb;
    }
    if (rc == RC_OK || rc == RC_REFUSED)
        cometh::close_calling_frame_after(ctx, group);
    return rc;
}

const MethTable coundo_method_table[] = {
    {"FindUndoObj", meth_address(&METH_UndoCheckOut)},
    {"VerifyUndoAuth", meth_address(&METH_VerifyUndoAuth)},
    {"UndoExecute", meth_address(&METH_UndoExecute)},
};

Rc CO_RegisterUndoMethods()
{
    return meth_register_rows(coundo_method_table);
}
