// methods/frame/gen_method_services.cpp - generic glue methods.
//
// Parameters merged into PARAM travel as descriptor values (never pasted into
// option text and parsed again), so a value holding quotes or commas stays one
// value.
#include "methods/frame/gen_method_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"

namespace {

std::vector<std::string> words(const std::string &list)
{
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < list.size()) {
        std::size_t e = list.find(' ', p);
        if (e == std::string::npos)
            e = list.size();
        if (e > p)
            out.push_back(list.substr(p, e - p));
        p = e + 1;
    }
    return out;
}

bool blank(const void *value, const MDscEl &el)
{
    if (value == nullptr)
        return true;
    if (type_is_text(el.type)) {
        for (const char *c = static_cast<const char *>(value); *c; ++c)
            if (*c != ' ')
                return false;
        return true;
    }
    return gen::element_text(el).empty();
}

} // namespace

short GMTH_ModeCode(const char *name)
{
    static const char *const kModes[] = {"DELETE",     "UPDATE", "ADD",     "DISPLAY",
                                         "MASSUPDATE", "COPY",   "DEFAULT", "CREATE"};
    std::string s = name != nullptr ? name : "";
    const std::size_t b = s.find_first_not_of(' ');
    s = b == std::string::npos ? "" : str_uppered(str_rtrimmed(s.substr(b)));
    for (short i = 0; i < 8; ++i)
        if (s == kModes[i])
            return i;
    return 0;
}

Rc METH_GEN_AnalizeParam(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_AnalizeParam");
    return DCOM_GEN_AnalizeParam(ctx->options, ctx->cld, "PARAM");
}

Rc METH_Gen_EraseParam(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_EraseParam");
    std::string name;
    if (gen::option(ctx, "OBJ_NAME", 2, name) != RC_OK || str_rtrimmed(name).empty())
        name = "PARAM";
    if (ctx->cld != nullptr)
        SetDelElByName(ctx->cld, str_rtrimmed(name).c_str());
    return RC_OK;
}

Rc METH_Gen_ParametersPromotion(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Gen_ParametersPromotion");
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    std::string in_frm, to_obj;
    in_frm = gen::option_or_empty(ctx, "IN_FRM", 2);
    in_frm = str_rtrimmed(in_frm);
    const int choice = in_frm == "PPRNT" ? 2 : in_frm == "BOTH" ? 3 : in_frm == "CURR" ? 0 : 1;
    if (gen::option(ctx, "TO_OBJ", 2, to_obj) != RC_OK || str_rtrimmed(to_obj).empty())
        to_obj = "PARAM";
    MethCtx *invk = gen::invoking_ctx(ctx);
    MethCtx *grand = gen::invoking_ctx(invk);
    MethCtx *source = choice == 0 ? ctx : choice == 2 ? grand : invk;
    for (const char *list_name : {"MNDTR", "NOMNDTR"}) {
        std::string list;
        if (gen::option(ctx, list_name, 2, list) != RC_OK)
            continue;
        if (source == nullptr)
            return mess_report("E-3117-METH_ENV_NOT_AVAIL", ctx->method_id);
        MDscOwner found;
        for (const std::string &name : words(list)) {
            std::string value;
            Rc rc = gen::option(source, name.c_str(), 2, value);
            if (rc != RC_OK && choice == 3 && grand != nullptr)
                rc = gen::option(grand, name.c_str(), 2, value);
            if (rc != RC_OK) {
                if (std::strcmp(list_name, "MNDTR") == 0)
                    return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Method Promote Parameters", 1, name.c_str());
                continue;
            }
            if (MDscAddEl(&found.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0,
                          value.c_str()) != RC_OK)
                return RC_FAILED;
        }
        if (found.d != nullptr && ECOM_GEN_MDscToParam(found.d, ctx->cld, str_rtrimmed(to_obj).c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_GEN_CheckMandatory(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_CheckMandatory");
    std::string list;
    if (gen::option(ctx, "MAND_FLD", 2, list) != RC_OK)
        return RC_OK;
    Entity *e = ctx->target != nullptr ? frm_entity_of(ctx->target) : nullptr;
    if (e == nullptr || e->descr == nullptr)
        return RC_OK;
    Rc rc = RC_OK;
    for (const std::string &name : words(list)) {
        short pos = -1;
        const void *v = MDscFindValue(e->descr, name.c_str(), &pos);
        if (pos < 0)
            return RC_FAILED;
        if (blank(v, e->descr[pos])) {
            FrmField *f = FRM_GetFldByID(name.c_str(), ctx->target);
            mess_report("E-4001-MAND-FLD", "FLD", 1, f != nullptr && f->title[0] ? f->title : name.c_str());
            rc = RC_FAILED;
        }
    }
    return rc;
}

Rc METH_CheckListEmpty(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckListEmpty");
    const bool no_test = gen::has_option(ctx, "0", 2);
    const bool exactly_one = !no_test && gen::has_option(ctx, "1", 2);
    const bool quiet = gen::has_option(ctx, "NOERROR", 2);
    const bool tool = gen::has_option(ctx, "TOOL", 0);
    FrmObject *o = ctx->target;
    if (o == nullptr)
        return RC_FAILED;
    if (Array *a = frm_array_of(o)) {
        if (a->row_count <= 0)
            return quiet ? RC_FAILED : mess_report("E-0552-GUI-LBOX-EMPTY", "Methods");
        if (no_test)
            return RC_OK;
        const int limit = exactly_one ? 1 : 0;
        int count = 0;
        for (int32_t r = 0; r < a->row_count && count <= limit; ++r)
            if (FRM_GetRowMark(o, r, 1) & 1)
                ++count;
        if (exactly_one ? count == 1 : count >= 1)
            return RC_OK;
        if (!quiet && !exactly_one)
            mess_report("E-0602-FRM-FRO-NO_SELECTED_EL", "Methods", 1, o->id);
        if (!quiet && exactly_one && tool)
            mess_report("E-6021-METH-ONLY_ONE_EL", "Methods");
        return RC_FAILED;
    }
    if (Entity *e = frm_entity_of(o); e != nullptr && e->descr != nullptr) {
        for (short i = 1; e->descr[i].name != nullptr; ++i)
            if (!blank(e->descr[i].value, e->descr[i]))
                return RC_OK;
        return quiet ? RC_FAILED : mess_report("E-0105-COMM-EMPTY_PANEL", "Methods");
    }
    return RC_FAILED;
}

Rc METH_Condition(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Condition");
    const std::string text = gen::whole_options(ctx);
    if (text.empty())
        return RC_FAILED;
    short truth = 0;
    const Rc rc = ECOM_Condition(ctx, text.c_str(), &truth);
    return rc == RC_OK && truth ? RC_OK : RC_FAILED;
}

Rc METH_InvkMethCond(MethCtx *ctx, uint16_t)
{
    MethCtx *up = gen::invoking_ctx(ctx);
    return up != nullptr && gen::has_option(up, "INVK_MTH_COND", 2) ? RC_OK : RC_NOT_FOUND;
}

Rc METH_SetDynFieldsMode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SetDynFieldsMode");
    short mode = GMTH_ModeCode(ctx->options);
    MDscEl *d = nullptr;
    if (MDscAddEl(&d, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &mode) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(ctx->cld, d, "ACCESS_MODE");
}

Rc METH_GEN_SetActiveObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_SetActiveObj");
    std::string id;
    if (gen::option(ctx, "ACT_OBJ", 2, id) != RC_OK) {
        std::string prm;
        if (gen::option(ctx, "ACT_OBJ_PRM", 2, prm) != RC_OK)
            return RC_OK;
        if (gen::option(ctx, str_rtrimmed(prm).c_str(), 2, id) != RC_OK)
            return RC_FAILED;
    }
    FrmObject *o = FRM_GetObjByID(str_rtrimmed(id).c_str(), ctx->frame);
    if (o == nullptr)
        return RC_FAILED;
    ctx->target = o;
    return RC_OK;
}

Rc METH_Gen_ExecMethod(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_ExecMethod");
    std::string id;
    if (gen::option(ctx, "MTHD", 2, id) != RC_OK)
        return RC_NOT_FOUND;
    id = str_rtrimmed(id);
    if (id.empty())
        return RC_OK;
    MethCtx run = *ctx;
    std::snprintf(run.method_id, sizeof run.method_id, "%.15s", id.c_str());
    const Rc rc = METH_Execute(&run);
    ctx->target = run.target;
    return rc;
}

Rc METH_Gen_DisplayError(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_DisplayError");
    std::string code, area, count;
    Rc rc = gen::option(ctx, "MESSAGE", 2, code);
    if (rc == RC_OK)
        rc = gen::option(ctx, "MODULE", 2, area);
    if (rc == RC_OK)
        rc = gen::option(ctx, "NUM_PARAMS", 2, count);
    if (rc != RC_OK)
        return rc;
    std::string p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = gen::option_or_empty(ctx, ("PARAM" + std::to_string(i + 1)).c_str(), 2);
    int n = std::atoi(count.c_str());
    if (n < 0)
        n = 0;
    if (n > 4)
        n = 4;
    mess_report(str_rtrimmed(code).c_str(), str_rtrimmed(area).c_str(), n, p[0].c_str(), p[1].c_str(), p[2].c_str(),
                p[3].c_str());
    return RC_OK;
}

Rc METH_Dummy(MethCtx *, uint16_t)
{
    return RC_OK;
}
