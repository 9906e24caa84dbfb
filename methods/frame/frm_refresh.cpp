// methods/frame/frm_refresh.cpp - lists read again from the database (see
// frm_refresh.h).
#include "methods/frame/frm_refresh.h"

#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Refresh LBOX";

// The frame that opened frame (the calling frame of its opening context).
FrmFrame *opener_of(FrmFrame *frame, MethCtx **ctx)
{
    MethCtx *inv = frame ? frame->invocation_ctx : nullptr;
    if (ctx)
        *ctx = inv;
    return inv ? inv->frame : nullptr;
}

// Every element's text from position first on: rows compare by these.
std::string values_text(const MDscEl *d)
{
    std::string out;
    for (short i = 0; d && d[i].name; ++i)
        out += gen::text_value(d, d[i].name) + '\x1f';
    return out;
}

// Re-reads the rows of one list. 1, 3.
[[nodiscard]] Rc refresh_list(MethCtx *ctx, MethCtx *param_ctx, FrmObject *o, const std::string &cls_option)
{
    Array *rows = frm_array_of(o);
    const std::string cls = cls_option.empty() ? str_uppered(str_rtrimmed(o->base_class)) : cls_option;
    if (!rows || rows->row_count == 0 || cls.empty())
        return RC_OK;
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK || !ident.d)
        return RC_FAILED;
    const bool other_class = !cls_option.empty() && cls_option != str_uppered(str_rtrimmed(o->base_class));
    bool changed = false;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        MDscOwner row;
        if (FRM_MDscCopyClFromRow(&row.d, MDSC_NAMES_EACH, nullptr, o, cls.c_str(), 0, r) != RC_OK || !row.d)
            return RC_FAILED;
        MDscOwner key;
        for (short i = 0; ident.d[i].name; ++i) {
            const MDscEl &el = ident.d[i];
            short at = -1;
            const void *v = MDscFindValue(row.d, el.name, &at);
            if (at >= 0 && v && !MDscIfEmptyEl(row.d, at)) {
                if (MDscAddEl(&key.d, 1, el.name, row.d[at].type, row.d[at].length, 0, v) != RC_OK)
                    return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
                continue;
            }
            // A key the list lacks: a value of PARAM (the opener's, else ours).
            std::string value;
            const bool found = other_class &&
                ((param_ctx && gen::option(param_ctx, el.name, 1, value) == RC_OK) ||
                 gen::option(ctx, el.name, 1, value) == RC_OK);
            if (!found)
                return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, el.name);
            if (MDscAddEl(&key.d, 1, el.name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) !=
                RC_OK)
                return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        }
        MDscOwner stored;
        if (MDscCreateMDsc(&stored.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, row.d) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        const Rc rc = db_retrieve(cls.c_str(), 1, key.d, stored.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND) {
            if (ArrayDeleteN(rows, r) != RC_OK)
                return RC_FAILED;
            --r; // the next row now has this index
            changed = true;
        } else if (rc != RC_OK) {
            return RC_FAILED;
        } else if (values_text(stored.d) != values_text(row.d)) {
            if (FRM_MDscCopyClToRow(stored.d, o, cls.c_str(), 0, r) != RC_OK)
                return RC_FAILED;
            changed = true;
        }
    }
    if (changed) {
        o->pending = 1;
        if (o->widget)
            frm_table_refresh_shown(o);
    }
    return RC_OK;
}

} // namespace

Rc METH_RefreshFrmLBOX(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RefreshFrmLBOX");
    FrmFrame *frame = ctx->frame;
    MethCtx *param_ctx = frame ? frame->invocation_ctx : nullptr;
    int steps = 0;
    if (gen::has_option(ctx, "INVK_FRM", 2))
        steps += 1;
    if (gen::has_option(ctx, "GRAND_INVK_FRM", 2))
        steps += 2;
    if (gen::has_option(ctx, "GRAND_GRAND_INVK_FRM", 2))
        steps += 3;
    for (int i = 0; i < steps && frame; ++i) {
        MethCtx *opened_by = nullptr;
        FrmFrame *up = opener_of(frame, &opened_by);
        param_ctx = opened_by;
        frame = up;
    }
    if (!frame)
        return RC_FAILED;
    std::string cls;
    if (gen::option(ctx, "CLASS", 2, cls) != RC_OK)
        cls.clear();
    cls = str_uppered(str_rtrimmed(cls));
    for (short i = 0; i < frame->object_count; ++i)
        if (refresh_list(ctx, param_ctx, &frame->objects[i], cls) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

namespace {

const MethTable refresh_table[] = {
    {"Refresh", meth_address(&METH_RefreshFrmLBOX)},
};

} // namespace

Rc FRFS_RegisterMethods()
{
    return meth_register_rows(refresh_table);
}
