// methods/query/rev_meth.cpp - revisions in lists (see rev_meth.h).
#include "methods/query/rev_meth.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_services.h"
#include "methods/common/gen_util.h"
#include "methods/query/query_meth.h"
#include "methods/from_product.h"

namespace {

constexpr const char *AREA = "Methods";
constexpr short MASK_ANY = 255, MASK_RELEASED = 1, MASK_UNDEFINED = 2, MASK_UNDER_CHANGE = 8;

[[nodiscard]] Rc not_on_array(const char *what)
{
    return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", AREA, 1, what);
}

// An option of this method, else of the method that opened the frame.
bool opt_here_or_opener(const MethCtx *ctx, const char *name, std::string &value)
{
    if (gen::opt(ctx, name, value) == RC_OK)
        return true;
    const MethCtx *inv = gen::invoking_ctx(ctx);
    return inv && gen::opt(inv, name, value) == RC_OK;
}

FrmObject *object_in(FrmFrame *frame, const std::string &id)
{
    for (short i = 0; frame && i < frame->object_count; ++i)
        if (str_uppered(str_rtrimmed(frame->objects[i].id)) == id)
            return &frame->objects[i];
    return nullptr;
}

// A short field of the status panel is 1.
bool field_is_1(FrmObject *panel, const char *field)
{
    Entity *e = frm_entity_of(panel);
    short idx = -1;
    const void *v = e && e->descr ? MDscFindValue(e->descr, field, &idx) : nullptr;
    if (!v || MDscIfEmptyEl(e->descr, idx))
        return false;
    switch (e->descr[idx].type) {
    case KDT_SHORT_TYPE:
        return unaligned_load<short>(v) == 1;
    case KDT_LONG_TYPE:
        return unaligned_load<int32_t>(v) == 1;
    case KDT_STR_TYPE:
        return std::atoi(static_cast<const char *>(v)) == 1;
    default:
        return false;
    }
}

// The status panel named by STS_OBJ: 1 found (*in_calling tells where), 5 no
// option, 3 not found or not one record (reported).
[[nodiscard]] Rc status_panel(const MethCtx *ctx, FrmObject **panel, bool *in_calling)
{
    std::string id;
    if (!opt_here_or_opener(ctx, "STS_OBJ", id))
        return RC_NOT_FOUND;
    id = str_uppered(str_rtrimmed(id.c_str()));
    *in_calling = true;
    *panel = object_in(ctx->frame, id);
    if (!*panel) {
        *in_calling = false;
        const MethCtx *inv = gen::invoking_ctx(ctx);
        *panel = object_in(inv ? inv->frame : nullptr, id);
    }
    Entity *e = *panel ? frm_entity_of(*panel) : nullptr;
    if (!e || !e->descr)
        return not_on_array(id.c_str());
    return RC_OK;
}

[[nodiscard]] Rc prune(FrmObject *list, const std::string &cls, short mask)
{
    Array *rows = gen::is_list(list) ? frm_array_of(list) : nullptr;
    if (!rows)
        return not_on_array(list ? list->id : "");
    const Rc rc = DCOM_PruneRev(cls.c_str(), rows, DATE_Current(), mask, 0, nullptr, nullptr);
    list->pending = 1;
    if (rc == RC_OK && list->widget)
        frm_refresh_shown(list);
    return rc;
}

} // namespace

Rc REV_RevPrune(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RevPrune");
    std::string up, cls;
    FrmObject *list = ctx->target;
    if (gen::opt(ctx, "UP", up) == RC_OK) {
        const MethCtx *inv = gen::invoking_ctx(ctx);
        list = inv ? inv->target : nullptr;
    }
    if (!gen::is_list(list) || !frm_array_of(list))
        return not_on_array(list ? list->id : "");
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str()))
        cls = ctx->class_name ? ctx->class_name : "";
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    if (cls.empty())
        return not_on_array("CLASS");
    return prune(list, cls, MASK_ANY);
}

Rc REV_MaintPrune(MethCtx *ctx, uint16_t)
{
    TraceScope trace("MaintPrune");
    FrmObject *here = gen::is_list(ctx->target) && frm_array_of(ctx->target) ? ctx->target : nullptr;
    FrmObject *opener = gen::invoking_obj(ctx);
    FrmObject *panel = nullptr;
    bool in_calling = true;
    short mask = MASK_ANY;
    const Rc found = status_panel(ctx, &panel, &in_calling);
    if (found == RC_FAILED)
        return RC_FAILED;
    if (found == RC_OK) {
        if (in_calling)
            opener = nullptr;
        else
            here = nullptr;
        if (!field_is_1(panel, "ALL"))
            mask = static_cast<short>(MASK_RELEASED | (field_is_1(panel, "7") ? MASK_UNDER_CHANGE : MASK_UNDEFINED));
    }
    std::string cls;
    if (!opt_here_or_opener(ctx, "CLASS", cls) || gen::blank(cls.c_str())) {
        const MethCtx *inv = gen::invoking_ctx(ctx);
        cls = ctx->class_name && !gen::blank(ctx->class_name) ? ctx->class_name
            : inv && inv->class_name                          ? inv->class_name
                                                              : "";
    }
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    if (cls.empty())
        return not_on_array("CLASS");
    FrmObject *last = nullptr;
    for (FrmObject *list : {here, opener}) {
        if (!list)
            continue;
        if (prune(list, cls, mask) != RC_OK)
            return RC_FAILED;
        last = list;
    }
    if (last) {
        const std::string n = std::to_string(frm_array_of(last)->row_count);
        display_notification("N-0111-COMM-QUERY-PLURAL", AREA, 1, n.c_str());
    }
    return RC_OK;
}

Rc REV_ActRevCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ActRevCond");
    std::string flag, cls;
    if (gen::opt(ctx, "CURR_METH_CLASS", flag) == RC_OK) {
        cls = ctx->class_name ? ctx->class_name : "";
    } else {
        const MethCtx *inv = gen::invoking_ctx(ctx);
        cls = inv && inv->class_name ? inv->class_name : "";
    }
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    if (cls.empty())
        return not_on_array("CLASS");
    MDscOwner cd;
    if (MDscCreateDBObj(&cd.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    short idx = -1;
    MDscFindValue(cd.d, "ZZ_SYSTIME", &idx);
    if (idx < 0)
        return RC_OK;
    char *text = nullptr;
    int32_t size = 0;
    if (DCOM_REV_CondForActiveVers(cd.d, cls.c_str(), 0, 0, &text, &size) != RC_OK) {
        std::free(text);
        return RC_FAILED;
    }
    std::string cond = text ? text : "";
    std::free(text);
    idx = -1;
    MDscFindValue(cd.d, "STATUS", &idx);
    if (idx >= 0) {
        FrmObject *panel = nullptr;
        bool in_calling = true;
        const Rc found = status_panel(ctx, &panel, &in_calling);
        if (found == RC_FAILED)
            return RC_FAILED;
        if (found == RC_NOT_FOUND || !field_is_1(panel, "MITEM_ACTV"))
            return RC_OK;
        if (!field_is_1(panel, "ALL")) {
            char part[80];
            std::snprintf(part, sizeof part, " AND (STM.STATUS = %d OR  STM.STATUS = %d)", 7,
                          field_is_1(panel, "7") ? 8 : 0);
            cond += part;
        }
    }
    cond += "))";
    // The text is built here from the class metadata; it goes into QUERY as
    // an element, not through the option parser.
    const std::string prefix = "SPEC_COND=";
    if (cond.rfind(prefix, 0) == 0)
        cond.erase(0, prefix.size());
    return QUER_SetSpecialCond(ctx, cond.c_str());
}
