// methods/list/list_meth.cpp - frame-object list methods (see list_meth.h).
//
// UP, PRNT_FRM, INVK_FRM and SV_UP switch to the invoking context; in a frame
// that was not opened from another frame they keep the calling context.
#include "methods/list/list_meth.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/texthelp.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_params.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

struct CtxCopy {
    MethCtx *ctx = nullptr;
    ~CtxCopy() { std::free(ctx); }
};

// The invoking context carrying this method's options, when the option is
// present and the frame has one; otherwise the context itself.
MethCtx *maybe_up(MethCtx *ctx, const char *option, CtxCopy &copy, bool need_empty = false)
{
    std::string v;
    if (gen::opt(ctx, option, v) != RC_OK)
        return ctx;
    if (need_empty && !gen::blank(v.c_str()))
        return ctx;
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr)
        return ctx;
    copy.ctx = DCOM_Gen_MthdCopyWithOptions(inv, ctx->options);
    return copy.ctx != nullptr ? copy.ctx : ctx;
}

bool is_data(const FrmObject *o)
{
    return o != nullptr && (o->kind == FRM_KIND_TABLE || frm_kind_is_value_panel(o->kind));
}

// The Array row of a row id, or -1 when the row is gone.
int32_t row_of(FrmObject *o, int32_t id)
{
    int32_t row = -1;
    if (id == -1)
        return -1;
    return FRM_GetRowNoByRowID(o, id, &row) == RC_OK ? row : -1;
}

[[nodiscard]] Rc set_pairs(FrmObject *o, int32_t row, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    Rc rc = RC_OK;
    for (const auto &[name, value] : pairs) {
        FrmField *f = gen::quiet_field(name.c_str(), o);
        if (f == nullptr)
            continue;
        const Rc r =
            fld::put_value(o, row, f->id, KDT_STR_TYPE, static_cast<short>(value.size() + 1), value.c_str(), 0);
        if (r != RC_OK && rc == RC_OK)
            rc = r;
    }
    return rc;
}

// SetFieldValue (listed rows) and SetFieldsValues (every row).
[[nodiscard]] Rc set_values(MethCtx *ctx, bool every_row)
{
    if (ctx == nullptr || gen::blank(ctx->options))
        return RC_FAILED;
    CtxCopy copy;
    MethCtx *c = every_row ? maybe_up(ctx, "PRNT_FRM", copy, true) : ctx;
    FrmObject *o = fld::frame_object(c, "FRM_OBJ", nullptr);
    if (!is_data(o) || o->internal == nullptr)
        return RC_FAILED;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!fld::pairs(ctx->options, pairs))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, ctx->options);
    o->pending = 1;
    if (o->kind != FRM_KIND_TABLE) {
        const Rc rc = set_pairs(o, -1, pairs);
        if (rc == RC_OK && o->widget != nullptr)
            return FRM_Fro_Refresh(o);
        return rc;
    }
    Rc rc = RC_OK;
    if (every_row) {
        for (int32_t r = 0; r < FRM_Fro_GetElNum(o) && rc == RC_OK; ++r)
            rc = set_pairs(o, r, pairs);
    } else {
        for (short i = 0; i < c->row_count && c->row_ids != nullptr && rc == RC_OK; ++i) {
            const int32_t r = row_of(o, c->row_ids[i]);
            if (r >= 0)
                rc = set_pairs(o, r, pairs);
        }
    }
    if (o->widget != nullptr)
        frm_redraw_table(o);
    return rc;
}

bool same_values(FrmObject *o, int32_t row, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    for (const auto &[name, value] : pairs) {
        FrmField *f = gen::quiet_field(name.c_str(), o);
        if (f == nullptr)
            continue;
        if (fld::text_of(o, row, f->id) != str_rtrimmed(value.c_str()))
            return false;
    }
    return true;
}

int32_t visibility_of(const std::string &word)
{
    const std::string w = str_rtrimmed(word.c_str());
    if (w == "Unvisible")
        return 0;
    if (w == "GrayOut")
        return 1;
    if (w == "UndefinedVisibilityType")
        return 3;
    return 2;
}

} // namespace

Rc METH_Fro_Refresh(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_Refresh");
    CtxCopy copy;
    MethCtx *c = maybe_up(ctx, "UP", copy);
    FrmObject *o = fld::frame_object(c, "FRM_OBJ", nullptr);
    if (o == nullptr)
        return RC_FAILED;
    std::string v;
    if (gen::opt_text(ctx, "REFRESH_ALL_TITLES", v) == RC_OK && o->widget != nullptr && frm_kind_is_value_panel(o->kind))
        for (short i = 0; i < o->field_count; ++i)
            frm_show_title(o->fields[i].id, o, o->fields[i].title, 1);
    o->pending = 1;
    return FRM_Fro_Refresh(o);
}

Rc METH_Fro_ClearAll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_ClearAll");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmFrame *caller = ctx->frame;
    CtxCopy copy;
    MethCtx *c = maybe_up(ctx, "UP", copy);
    FrmObject *o = nullptr;
    std::string name;
    if (gen::opt(ctx, "FRM_OBJ", name) == RC_OK && !gen::blank(name.c_str()) && caller != nullptr) {
        FrmLookupQuiet quiet;
        o = FRM_GetObjByID(str_rtrimmed(name.c_str()).c_str(), caller);
    }
    if (o == nullptr)
        o = c->target;
    if (o == nullptr)
        return RC_FAILED;
    return FRM_Fro_ClearAll(o, o->widget != nullptr ? 1 : 0);
}

Rc METH_Fro_DeleteSelected(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_DeleteSelected");
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    // Ids first, rows after: deleting renumbers nothing, but rows shift.
    for (short i = 0; i < ctx->row_count && ctx->row_ids != nullptr; ++i) {
        const int32_t r = row_of(ctx->target, ctx->row_ids[i]);
        if (r < 0)
            continue;
        const Rc rc = FRM_Fro_DeleteEl(ctx->target, r);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc METH_Fro_SelectAll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_SelectAll");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", nullptr);
    if (o == nullptr || o->kind != FRM_KIND_TABLE)
        return RC_OK;
    const short mark = ctx->options != nullptr ? static_cast<short>(std::atoi(ctx->options)) : 0;
    (void)FRM_Fro_SelectAll(o, mark);
    return RC_OK;
}

Rc METH_Fro_UnSelectAll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_UnSelectAll");
    if (ctx == nullptr || ctx->target == nullptr || ctx->target->kind != FRM_KIND_TABLE)
        return RC_OK;
    const short mark = ctx->options != nullptr ? static_cast<short>(std::atoi(ctx->options)) : 0;
    frm_unselect_all(ctx->target, mark);
    return RC_OK;
}

Rc METH_Fro_SetFieldValue(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Fro_SetFieldValue", set_values, ctx, false);
}

Rc METH_Fro_SetFieldsValues(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Fro_SetFieldsValues", set_values, ctx, true);
}

Rc METH_Fro_CheckFieldValue(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CheckFieldValue");
    if (ctx == nullptr || gen::blank(ctx->options))
        return RC_FAILED;
    CtxCopy copy;
    MethCtx *c = maybe_up(ctx, "INVK_FRM", copy);
    FrmObject *o = fld::frame_object(c, "FRM_OBJ", nullptr);
    if (!is_data(o))
        return RC_FAILED;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!fld::pairs(ctx->options, pairs))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, ctx->options);
    if (o->kind != FRM_KIND_TABLE)
        return same_values(o, -1, pairs) ? RC_OK : RC_FAILED;
    for (short i = 0; i < c->row_count && c->row_ids != nullptr; ++i) {
        const int32_t r = row_of(o, c->row_ids[i]);
        if (r >= 0 && !same_values(o, r, pairs))
            return RC_FAILED;
    }
    return RC_OK;
}

Rc METH_Fro_CheckFieldExist(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CheckFieldExist");
    if (ctx == nullptr || gen::blank(ctx->options))
        return RC_FAILED;
    std::string field;
    if (gen::opt(ctx, "FRM_FLD", field) != RC_OK)
        return RC_NOT_FOUND;
    if (gen::blank(field.c_str()))
        return RC_FAILED;
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", nullptr);
    if (o == nullptr)
        return RC_FAILED;
    FrmLookupQuiet quiet;
    return FRM_GetFldByID(str_uppered(str_rtrimmed(field.c_str())).c_str(), o) != nullptr ? RC_OK : RC_FAILED;
}

Rc METH_Fro_SetClassID(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_SetClassID");
    std::string cls;
    if (gen::opt(ctx, "CLASS_ID", cls) != RC_OK || gen::blank(cls.c_str())) {
        mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", "Set Class_ID", 1, "CLASS_ID");
        return RC_NOT_FOUND;
    }
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", nullptr);
    if (o == nullptr)
        return RC_FAILED;
    std::snprintf(o->base_class, sizeof o->base_class, "%s", str_rtrimmed(cls.c_str()).c_str());
    return RC_OK;
}

Rc METH_Fro_SetFldVisibility(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_SetFldVisibility");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string fields, to;
    if (gen::opt(ctx, "FRM_FLD", fields) != RC_OK || gen::blank(fields.c_str()))
        return mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", "Generic Method", 2, "FRM_FLD", ctx->method_id);
    CtxCopy copy;
    MethCtx *c = maybe_up(ctx, "SV_UP", copy);
    std::string name;
    FrmObject *o = c->target;
    if (gen::opt(ctx, "FRM_OBJ", name) == RC_OK && !gen::blank(name.c_str())) {
        FrmLookupQuiet quiet;
        o = c->frame != nullptr ? FRM_GetObjByID(str_rtrimmed(name.c_str()).c_str(), c->frame) : nullptr;
    }
    if (o == nullptr)
        return RC_FAILED;
    to = gen::opt_or_empty(ctx, "TO");
    const int32_t visibility = visibility_of(to);
    std::istringstream words(fields);
    std::string id;
    while (words >> id) {
        FrmField *f = gen::quiet_field(str_uppered(id).c_str(), o);
        if (f == nullptr)
            return RC_FAILED;
        const Rc rc = FRM_Fld_SetVisibility(f, visibility, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc METH_Fro_SetFroAnalize(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_SetFroAnalize");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", nullptr);
    if (!is_data(o))
        return RC_FAILED;
    int32_t row = 0;
    if (o->kind == FRM_KIND_TABLE) {
        if (ctx->row_count <= 0 || ctx->row_ids == nullptr)
            return RC_FAILED;
        row = row_of(o, ctx->row_ids[0]);
        if (row < 0)
            return RC_FAILED;
    }
    MDscOwner full, plain;
    if (FRM_Fro_UnloadEl(o, row, &full.d) != RC_OK || full.d == nullptr)
        return RC_FAILED;
    if (FRM_MDscCreateWithoutServ(&plain.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, full.d) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(plain.d, ctx->cld, "PARAM");
}

Rc METH_GetDefPrn(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GetDefPrn");
    if (ctx == nullptr)
        return RC_FAILED;
    const int16_t one = 1;
    MDscOwner where, result;
    char command[261] = "";
    if (MDscAddEl(&where.d, 1, "PRN_DEFAULT", KDT_SHORT_TYPE, 2, 0, &one) != RC_OK ||
        MDscAddEl(&result.d, 1, "PRN_COMMAND", KDT_STR_TYPE, sizeof command, 0, command) != RC_OK)
        return RC_FAILED;
    const Rc rc = META_DB_RetrieveRecord("PRINTER", where.d, result.d, 1, 2);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    const std::string func = rc == RC_OK ? gen::text_value(result.d, "PRN_COMMAND") : "";
    // The command goes in as a value: quotes or commas in it stay its own.
    MDscOwner value;
    if (MDscAddEl(&value.d, 1, "FUNC", KDT_STR_TYPE, static_cast<short>(func.size() + 1), 0, func.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(value.d, ctx->cld, "PARAM");
}

Rc METH_Fro_Find_Prev_Next(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_Find_Prev_Next");
    FrmObject *panel = ctx != nullptr ? ctx->target : nullptr;
    if (panel == nullptr)
        return RC_FAILED;
    const auto *column = static_cast<const int16_t *>(FRM_Pnl_GetValueByID("ATTR_NO", panel));
    const auto *sample_value = static_cast<const char *>(FRM_Pnl_GetValueByID("SAMPLE", panel));
    const auto *case_sense = static_cast<const int16_t *>(FRM_Pnl_GetValueByID("CASE_SENSE", panel));
    if (column == nullptr || sample_value == nullptr)
        return RC_FAILED;
    std::string sample = str_rtrimmed(sample_value);
    if (sample.empty())
        return mess_report("E-0516-GUI-EMPTY_SAMPLE", "Find");
    const bool ignore_case = case_sense != nullptr && *case_sense == 1;
    FrmObject *list = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    if (list == nullptr || list->kind != FRM_KIND_TABLE || *column < 1 || *column > list->field_count)
        return RC_FAILED;
    const char *field = list->fields[*column - 1].id;
    const bool forward = ctx->options != nullptr && std::atoi(ctx->options) == 1;
    const int32_t count = FRM_Fro_GetElNum(list);
    const int32_t start = FRM_Fro_GetFirstSelectedElNum(list) + 1; // 1-based, 0 without a selection
    if (ignore_case)
        sample = str_uppered(sample);
    auto matches = [&](int32_t row1) {
        std::string text = fld::text_of(list, row1 - 1, field).substr(0, 255);
        if (ignore_case)
            text = str_uppered(text);
        return str_wildcard_match(text.c_str(), sample.c_str(), "*\001") == 1;
    };
    // Forward: after the start row to the end, then from the top up to it;
    // backward: before it down to the top, then from the end down to it.
    int32_t found = 0;
    for (int32_t i = 1; i <= count && found == 0; ++i) {
        const int32_t r = forward ? (start + i - 1) % count + 1 : ((start - i - 1) % count + count) % count + 1;
        if (matches(r))
            found = r;
    }
    if (found == 0) {
        mess_report("E-0517-GUI-SAMPLE_NOT_FOUND", "Find", 1, sample_value);
        return RC_OK;
    }
    if (found == start)
        return RC_OK;
    frm_unselect_all(list, 1);
    frm_unset_row_marks(list, 1);
    frm_mark_row(list, found - 1, 1, 1);
    if (list->widget != nullptr)
        (void)FRM_Fro_ShowElByID(list, field, found - 1, 1);
    return RC_OK;
}
