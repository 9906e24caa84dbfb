// vault/cplinks_panel.cpp - the copy-links panel methods.
#include "vault/cplinks_panel.h"

#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/objsvc.h"
#include "methods/common/gen_util.h"
#include "vault/cocommon.h"
#include "vault/cometh_util.h"

namespace {

// The opener context of a context's calling frame, or null.
MethCtx *up(const MethCtx *c)
{
    return c && c->frame ? c->frame->invocation_ctx : nullptr;
}

// Whether the list shows objects of cls by ZZ_ID or a complete identifier.
bool shows_objects(FrmObject *list, const char *cls)
{
    if (!list)
        return false;
    MDscOwner d;
    void *block = nullptr;
    if (FRM_MDscCreateClass(d.out(), 0, 0, &block, list, cls, 0) != RC_OK || !d.d)
        return false;
    if (co::has(d.d, "ZZ_ID"))
        return true;
    short ident = 0, match = -1;
    return is_identifier(cls, d.d, &ident, &match) == RC_OK && ident != 0 && (match == 0 || match == 1);
}

// Two levels up from the calling frame, then further up until a context
// whose target lists objects of cls. A frame met twice ends the walk.
MethCtx *list_context(MethCtx *ctx, const char *cls)
{
    std::set<const FrmFrame *> seen;
    if (ctx->frame)
        seen.insert(ctx->frame);
    MethCtx *c = up(ctx);
    if (c && c->frame && !seen.insert(c->frame).second)
        c = nullptr;
    c = up(c);
    while (c) {
        if (shows_objects(c->target, cls))
            return c;
        if (!c->frame)
            return nullptr;
        if (!seen.insert(c->frame).second) {
            mess_report("W-0102-FRM-OPENER_CYCLE", "Copy Links", 1, c->frame->FRM_ID);
            return nullptr;
        }
        c = up(c);
    }
    return nullptr;
}

} // namespace

static Rc CPY_LNKS_InitPanel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("CPY_LNKS_InitPanel");
    FrmObject *panel = ctx->target;
    if (!panel)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(panel->base_class);
    MethCtx *c = list_context(ctx, cls.c_str());
    if (!c)
        return RC_FAILED;
    FrmObject *list = c->target;
    if (c->row_count > 0 && c->row_ids) {
        const Rc rc = FRM_SetCurrRowByRowID(list, c->row_ids[0]);
        if (rc != RC_OK)
            return rc;
    }
    int32_t row_id = 0;
    if (list->kind == FRM_KIND_TABLE && FRM_GetRowID(list, -1, &row_id) != RC_OK)
        return RC_FAILED;
    return DCOM_Obj_RetrieveDB(cls.c_str(), list, row_id, panel);
}

static Rc METH_CldPrepareToCopy(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CldPrepareToCopy");
    MethCtx *opener = gen::invoking_ctx(ctx);
    if (!opener || !ctx->cld)
        return RC_FAILED;
    return DCOM_GEN_AnalizeParam(opener->options ? opener->options : "", ctx->cld, "PARAM");
}

static Rc METH_OptionsToCLD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_OptionsToCLD");
    if (!ctx->cld)
        return RC_FAILED;
    return DCOM_GEN_AnalizeParam(ctx->options ? ctx->options : "", ctx->cld, "PARAM");
}

static Rc METH_RemoveElFromCLD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RemoveElFromCLD");
    std::string name;
    const Rc rc = cometh::opt(ctx, "ELEMENT_NAME", 0, name);
    if (rc != RC_OK)
        return rc;
    if (ctx->cld && SetGetAddressByName(ctx->cld, name.c_str()))
        SetDelElByName(ctx->cld, name.c_str());
    return RC_OK;
}

static Rc METH_FillCopyLinksObj(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_FillCopyLinksObj");
    MethCtx *opener = gen::invoking_ctx(ctx);
    if (!opener)
        return RC_FAILED;
    std::string obj_name;
    if (cometh::opt(ctx, "OBJ_NAME", 0, obj_name) == RC_OK && !obj_name.empty() &&
        (!opener->frame || !FRM_GetObjByID(obj_name.c_str(), opener->frame)))
        return RC_FAILED; // the frame runtime reported the unknown id
    FrmObject *panel = opener->target;
    FrmObject *list = ctx->target;
    if (!panel || !list)
        return RC_FAILED;
    const short n = panel->field_count;
    // The position (from 1) of the panel field the chooser was opened from.
    short p = 0;
    for (short i = 0; i < n; ++i)
        if (opener->field == &panel->fields[i])
            p = static_cast<short>(i + 1);
    int32_t row = -1;
    if (ctx->row_count > 0 && ctx->row_ids) {
        const Rc rc = FRM_GetRowNoByRowID(list, ctx->row_ids[0], &row);
        if (rc != RC_OK)
            return rc;
    } else if (Array *a = gen::array_of(list)) {
        row = a->cur_index;
    }
    if (row < 0)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(panel->base_class);
    const short first = p > n / 2 ? static_cast<short>(n / 2 + 1) : 1;
    const short last = p > n / 2 ? static_cast<short>(n - 1) : static_cast<short>(n / 2 - 1);
    for (short i = first; i <= last; ++i) {
        const FrmField &f = panel->fields[i];
        MDscEl el{};
        Rc rc = FRM_Tbl_GetMDscByName(f.name, cls.c_str(), "", list, row, &el);
        if (rc != RC_OK)
            return rc;
        rc = FRM_Pnl_SetValueByID(f.id, panel, el.value, 1);
        if (rc != RC_OK)
            return rc;
    }
    cometh::close_calling_frame_after(ctx, group);
    return RC_OK;
}

static Rc METH_CopyLinkWhichSrc(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyLinkWhichSrc");
    short answer = 0;
    Entity *panel = cometh::entity_of(ctx->target);
    MethCtx *c = up(up(ctx));
    FrmObject *list = c ? c->target : nullptr;
    Array *rows = gen::array_of(list);
    if (panel && rows && rows->row_count > 0) {
        const short n = MDscCount(panel->descr);
        const std::string cls = str_rtrimmed(ctx->target->base_class);
        if (c->row_count > 0 && c->row_ids)
            frm_go_to_row_id(list, c->row_ids[0]);
        MDscOwner row, ident;
        void *block = nullptr;
        if (rows->cur_index >= 0 && co::row_copy(rows, rows->cur_index, row) == RC_OK &&
            MDscCreateIdentObj(ident.out(), 0, 0, &block, cls.c_str(), 0) == RC_OK) {
            answer = 1;
            for (short k = 0; answer && ident.d[k].name; ++k) {
                const short at = static_cast<short>(n / 2 + 2 + k);
                if (!co::has(row.d, ident.d[k].name) || at >= n) {
                    answer = 0;
                    break;
                }
                const std::string mine = co::text(row.d, ident.d[k].name);
                const std::string shown = str_rtrimmed(gen::element_text(panel->descr[at]));
                if (mine != shown)
                    answer = 0;
            }
        }
    }
    const std::string text = std::string("RETURN_CODE=") + (answer ? '1' : '0');
    if (ctx->cld)
        (void)DCOM_GEN_AnalizeParam(text.c_str(), ctx->cld, "PARAM");
    return answer ? RC_OK : RC_DB_ERROR;
}

static Rc METH_CondCloseFrm(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_CondCloseFrm");
    std::string close;
    const Rc rc = cometh::opt(ctx, "CLOSE", 0, close);
    if (rc != RC_OK)
        return rc;
    if (close == "1")
        return cometh::close_calling_frame(ctx, group);
    MESS_GetFocus();
    return RC_OK;
}

const MethTable cplinks_method_table[] = {
    {"CPLS_InitPanel", meth_address(&CPY_LNKS_InitPanel)},
    {"CldPrepareCopy", meth_address(&METH_CldPrepareToCopy)},
    {"OptionsToCLD", meth_address(&METH_OptionsToCLD)},
    {"RemoveElFromCLD", meth_address(&METH_RemoveElFromCLD)},
    {"FillCopyObj", meth_address(&METH_FillCopyLinksObj)},
    {"CopyLinkWhichSrc", meth_address(&METH_CopyLinkWhichSrc)},
    {"CondCloseFrm", meth_address(&METH_CondCloseFrm)},
};

Rc CO_RegisterCopyLinksMethods()
{
    return meth_register_rows(cplinks_method_table);
}
