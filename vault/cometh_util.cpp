// vault/cometh_util.cpp - helpers of the check-out, undo and copy-links methods.
#include "vault/cometh_util.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_services.h"
#include "methods/frame/frm_methods.h"
#include "methods/common/gen_util.h"
#include "vault/cocommon.h"

namespace cometh {

Rc opt(const MethCtx *ctx, const char *name, short mode, std::string &value)
{
    const Rc rc = gen::option(ctx, name, mode, value);
    value = str_rtrimmed(value);
    return rc;
}

bool may_ask()
{
    return ECOM_CheckInteractive() == 1 && !settings_get()->unattended;
}

bool has_opt(const MethCtx *ctx, const char *name)
{
    std::string v;
    return gen::option(ctx, name, 2, v) == RC_OK;
}

Rc split_names(const std::string &text, std::vector<std::string> &out)
{
    out.clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string name;
        if (text[i] == '\'' || text[i] == '"') {
            const char q = text[i++];
            const std::size_t end = text.find(q, i);
            if (end == std::string::npos)
                return RC_FAILED;
            name = text.substr(i, end - i);
            i = end + 1;
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != ' ' && text[i] != '\t')
                ++i;
            name = text.substr(start, i - start);
        }
        if (name.empty() || name.size() > kNameSize)
            return RC_FAILED;
        out.push_back(name);
        if (out.size() > kMaxNames)
            return RC_FAILED;
    }
    return out.empty() ? RC_FAILED : RC_OK;
}

WorkflowStep workflow_step(const MethCtx *ctx)
{
    WorkflowStep w;
    DataObj *o = ctx && ctx->cld ? SetGetAddressByName(ctx->cld, "WKFL_CTXT") : nullptr;
    if (!o || o->kind != OBJ_ENTITY)
        return w;
    const MDscEl *d = static_cast<Entity *>(o)->descr;
    w.eo = co::text(d, "EO_ID");
    w.route = co::text(d, "ROUTE_ID");
    w.step = co::text(d, "STEP_ID");
    return w;
}

Rc close_calling_frame(MethCtx *ctx, uint16_t group)
{
    MethCtx c = *ctx;
    c.options = "1";
    return METH_Frm_Close(&c, group);
}

void close_calling_frame_after(MethCtx *ctx, uint16_t group)
{
    (void)close_calling_frame(ctx, group); // the method's result stands either way
}

Entity *entity_of(FrmObject *o)
{
    return o && o->internal && o->internal->kind == OBJ_ENTITY ? static_cast<Entity *>(o->internal) : nullptr;
}

std::vector<std::string> ident_texts(const char *cls, const MDscEl *row)
{
    std::vector<std::string> out;
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, cls, 0) != RC_OK || !ident.d)
        return out;
    for (short i = 0; ident.d[i].name; ++i)
        out.push_back(co::has(row, ident.d[i].name) ? co::text(row, ident.d[i].name) : std::string("\x01"));
    return out;
}

} // namespace cometh
