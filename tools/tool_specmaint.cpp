// tools/tool_specmaint.cpp - tool command maintenance and format
// filters (see tool_specmaint.h).
#include "tools/tool_specmaint.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/frmkinds.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "methods/obj/obj_add.h"
#include "methods/obj/obj_delete.h"
#include "methods/obj/obj_update.h"
#include "product/copybom_db.h"
#include "tools/erp_db.h"
#include "tools/tool_frame_meth.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"
#include "tools/tool_small.h"

namespace {

// Ends the transaction of a command method by its result.
[[nodiscard]] Rc end_work(Rc rc)
{
    return trans_end(rc);
}

// The FORMAT value of row r of a list, or false when it has none.
bool row_format(FrmObject *list, int32_t r, int32_t &format)
{
    const FrmField *field = nullptr;
    for (short f = 0; f < list->field_count && field == nullptr; ++f)
        if (str_icmp_trimmed(list->fields[f].name, "FORMAT") == 0)
            field = &list->fields[f];
    if (field == nullptr)
        return false;
    const void *v = FRM_Fro_GetValueByID(list, field->id, r);
    if (v == nullptr)
        return false;
    if (field->data_type == DataType::Short)
        format = *static_cast<const short *>(v);
    else if (field->data_type == DataType::Long)
        format = *static_cast<const int32_t *>(v);
    else
        format = std::atoi(static_cast<const char *>(v));
    return true;
}

std::string row_text(FrmObject *list, int32_t r, const char *attr)
{
    for (short f = 0; f < list->field_count; ++f)
        if (str_icmp_trimmed(list->fields[f].name, attr) == 0) {
            const void *v = FRM_Fro_GetValueByID(list, list->fields[f].id, r);
            return v != nullptr && list->fields[f].data_type == DataType::Str
                ? str_rtrimmed(static_cast<const char *>(v))
                : "";
        }
    return "";
}

int32_t row_of_id(FrmObject *o, int32_t id)
{
    for (int32_t r = 0; r < FRM_Fro_GetElNum(o); ++r) {
        int32_t rid = 0;
        if (FRM_GetRowID(o, r, &rid) == RC_OK && rid == id)
            return r;
    }
    return -1;
}

} // namespace

Rc S_GetAFOMdsc(MethCtx *ctx, MDscEl **out, short)
{
    constexpr const char *kArea = "S_GetAFOMdsc";
    if (ctx == nullptr || out == nullptr)
        return mess_report("S-0302-COMM-NULL_PRM", kArea);
    *out = nullptr;
    FrmObject *o = ctx->target;
    if (o == nullptr || o->internal == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    int32_t row = 0;
    if (o->kind == FRM_KIND_TABLE) {
        const int32_t count = FRM_Fro_GetElNum(o);
        if (count <= 0)
            return mess_report("E-0552-GUI-LBOX-EMPTY", kArea);
        int selected = 0;
        for (int32_t r = 0; r < count; ++r)
            selected += FRM_GetRowMark(o, r, 1) == 1 ? 1 : 0;
        if (selected == 0)
            return mess_report("E-0602-FRM-FRO-NO_SELECTED_EL", kArea);
        if (selected > 1)
            return mess_report("E-6021-METH-ONLY_ONE_EL", kArea);
        if (ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
            return mess_report("E-0233-COMM-NO_CURR_ROW", kArea);
        row = row_of_id(o, ctx->row_ids[ctx->position]);
        if (row < 0)
            return mess_report("W-0203-COMM-ALREADY_DEL_ROW", kArea);
        array_go_to_row(frm_array_of(o), row); // the row lies in the list
    } else if (o->kind != FRM_KIND_PANEL) {
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    }
    return FRM_Fro_UnloadEl(o, row, out) == RC_OK && *out != nullptr ? RC_OK : RC_FAILED;
}

Rc METH_UpdPrePostProc(MethCtx *ctx)
{
    TraceScope trace("METH_UpdPrePostProc");
    MDscOwner row;
    if (S_GetAFOMdsc(ctx, row.out(), 0) != RC_OK)
        return RC_FAILED;
    for (const char *field : {"PRE_API_PROC", "POST_API_PROC"})
        if (!cbom::has(row.d, field)) {
            mess_report("E-0300-COMM-ATTR_NOT_IN_FRO", "METH_UpdPrePostProc", 2, field, ctx->target->id);
            return RC_OK;
        }
    const Rc rc = erp::exec("UPDATE TOOL SET PRE_API_PROC = &1, POST_API_PROC = &2 WHERE TOOL_KEY = &3",
                            {cbom::text_bind("TOOL", "PRE_API_PROC", cbom::text(row.d, "PRE_API_PROC")),
                             cbom::text_bind("TOOL", "POST_API_PROC", cbom::text(row.d, "POST_API_PROC")),
                             cbom::text_bind("TOOL", "TOOL_KEY", cbom::text(row.d, "TOOL_KEY"))});
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED; // no TOOL row: nothing to follow
}

Rc TOOL_InsSpec(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOL_InsSpec");
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    if (ctx->target->kind == FRM_KIND_TABLE ? FRM_Fro_GetElNum(ctx->target) == 0 : false)
        return mess_report("E-0601-FRM-FRO-EMPTY", "TOOL");
    FSQL_SetTransState(TRANS_CHANGES);
    Rc rc = METH_UpdPrePostProc(ctx);
    if (rc == RC_OK)
        rc = METH_Obj_InsertDB(ctx, group);
    return end_work(rc);
}

Rc TOOL_UpdSpec(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOL_UpdSpec");
    FSQL_SetTransState(TRANS_CHANGES);
    Rc rc = METH_UpdPrePostProc(ctx);
    if (rc == RC_OK)
        rc = METH_Obj_SingleUpdate(ctx, group);
    return end_work(rc);
}

Rc TOOL_MUpdSpec(MethCtx *, uint16_t)
{
    return mess_report("E-6021-METH-ONLY_ONE_EL", "METH_TOOL_MUpdSpec");
}

Rc TOOL_DelSpec(MethCtx *ctx, uint16_t group)
{
    return METH_Obj_DeleteDB(ctx, group);
}

Rc ToolAddCond(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ToolAddCond");
    short no_tool = 0, selected = 0, exclusive = 0;
    if (ctx == nullptr || tool_flag(ctx, "NOTOOL_FRAME", ToolOpt::Both, &no_tool) == RC_FAILED ||
        tool_flag(ctx, "SELECTED", ToolOpt::Both, &selected) == RC_FAILED ||
        tool_flag(ctx, "EXCLUSIVE", ToolOpt::Both, &exclusive) == RC_FAILED)
        return RC_FAILED;
    FrmObject *list = ctx->target;
    if (no_tool != 1) {
        MethCtx base{};
        short whole = 0;
        if (tool_level_ctx(ctx, base) != RC_OK || TOOL_GetToolFro(&base, &list, &whole) != RC_OK)
            return RC_FAILED;
    }
    if (list == nullptr || list->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    const int32_t current = FRM_Fro_GetCurElNum(list);
    std::vector<int32_t> rows;
    if (selected == 1) {
        for (short i = 0; ctx->row_ids != nullptr && i < ctx->row_count; ++i)
            if (const int32_t r = row_of_id(list, ctx->row_ids[i]); r >= 0)
                rows.push_back(r);
    } else {
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r)
            rows.push_back(r);
    }
    if (rows.empty())
        return mess_report("W-0202-COMM-TAG_NOT_SELECTED", "TOOL");
    if (exclusive == 1)
        rows.erase(rows.begin() + 1, rows.end());
    std::vector<int32_t> formats;
    for (int32_t r : rows) {
        int32_t format = 0;
        if (!row_format(list, r, format))
            return RC_FAILED;
        if (std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    // The condition keeps whole terms within its 511 characters.
    std::string terms;
    for (int32_t f : formats) {
        char term[32];
        std::snprintf(term, sizeof term, "FORMAT=%ld", static_cast<long>(f));
        const std::string next = terms.empty() ? term : terms + " OR " + term;
        if (next.size() > 511)
            break;
        terms = next;
    }
    if (current >= 0)
        array_go_to_row(frm_array_of(list), current); // back to the row it was on
    // Only the first "=" separates the pair: the terms keep theirs.
    std::string value = terms;
    MDscOwner pair;
    const std::string merged = "ADD_COND=" + value;
    Entity *param = nullptr;
    if (DataObj *o = SetGetAddressByName(ctx->cld, "PARAM"); o != nullptr && o->kind == OBJ_ENTITY)
        param = static_cast<Entity *>(o);
    if (param == nullptr) {
        MDscEl *none = nullptr;
        if (MDscAddEl(&none, 1, "ADD_COND", KDT_STR_TYPE, 511, 0, value.c_str()) != RC_OK)
            return RC_FAILED;
        Entity *e = EntityCreate("PARAM", &none, 1);
        if (e == nullptr || SetAddEl(ctx->cld, e, 1) != RC_OK) {
            MDscFree(none, 1);
            return RC_FAILED;
        }
    } else {
        MDscOwner kept;
        for (short i = 0; param->descr != nullptr && param->descr[i].name != nullptr; ++i)
            if (std::string(param->descr[i].name) != "ADD_COND" &&
                (exclusive != 1 || std::string(param->descr[i].name) != "FORMAT") &&
                MDscAddEl(kept.out(), 1, param->descr[i].name, param->descr[i].type, param->descr[i].length, 0,
                          param->descr[i].value) != RC_OK)
                return RC_FAILED;
        if (MDscAddEl(kept.out(), 1, "ADD_COND", KDT_STR_TYPE, 511, 0, value.c_str()) != RC_OK ||
            EntityMDscChange(param, kept.release(), 1) != RC_OK)
            return RC_FAILED;
    }
    if (exclusive == 1)
        return DCOM_GEN_AnalizeParam(terms.c_str(), ctx->cld, "PARAM") == RC_OK ? RC_OK : RC_FAILED;
    return RC_OK;
}

Rc IntrsctToolFro(MethCtx *ctx, uint16_t)
{
    TraceScope trace("IntrsctToolFro");
    if (ctx == nullptr || ctx->target == nullptr || ctx->target->internal == nullptr)
        return RC_FAILED;
    std::string tool_key;
    const Rc has_key = tool_option(ctx, "TOOL_KEY", ToolOpt::Both, tool_key);
    if (has_key != RC_OK)
        return has_key == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    tool_key = tool_squeeze(tool_key);
    MethCtx base{};
    FrmObject *list = nullptr;
    short whole = 0;
    if (tool_level_ctx(ctx, base) != RC_OK || TOOL_GetToolFro(&base, &list, &whole) != RC_OK ||
        list->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    std::vector<int32_t> order;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r)
        order.push_back(r);
    std::stable_sort(order.begin(), order.end(), [list](int32_t a, int32_t b) {
        return row_text(list, a, "DSET_NAME") < row_text(list, b, "DSET_NAME");
    });
    std::vector<cbom::Row> specs;
    const Rc rc = cbom::select_rows("SELECT FORMAT FROM TOOL_FORMAT WHERE TOOL_KEY = &1",
                                    {cbom::text_bind("TOOL_FORMAT", "TOOL_KEY", tool_key)}, specs);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    for (int32_t r : order) {
        int32_t format = 0;
        if (!row_format(list, r, format))
            continue;
        bool supported = false;
        for (const cbom::Row &s : specs)
            supported = supported || cbom::number(s.get(), "FORMAT") == format;
        if (!supported)
            continue;
        MDscOwner values;
        if (FRM_Fro_UnloadEl(list, r, values.out()) != RC_OK || FRM_Fro_AddEl(ctx->target, values.d, 0, 0, 1) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}
