// methods/list/list_focus_meth.cpp - cursor and focus methods of lists (see list_focus_meth.h).
#include "methods/list/list_focus_meth.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"

namespace {

constexpr short kFrmEventCommit = 5; // an edited field is committed

// The target must hold data and have its widget (reported with its id).
[[nodiscard]] Rc check_target(FrmObject *o, bool need_widget)
{
    if (o == nullptr)
        return RC_FAILED;
    const int32_t n = FRM_Fro_GetElNum(o);
    if (n < 0)
        return mess_report("E-0600-FRM-FRO-NULL", "", 1, o->id);
    if (n == 0)
        return mess_report("E-0601-FRM-FRO-EMPTY", "", 1, o->id);
    if (need_widget && o->widget == nullptr)
        return mess_report("E-0500-GUI-HANDLE_NULL", "", 1, o->id);
    return RC_OK;
}

// The context's target when it passes check_target, else null.
FrmObject *checked_target(const MethCtx *ctx, bool need_widget)
{
    if (ctx == nullptr || check_target(ctx->target, need_widget) != RC_OK)
        return nullptr;
    return ctx->target;
}

FrmField *field_of(FrmObject *o, const std::string &id)
{
    FrmLookupQuiet quiet;
    return FRM_GetFldByID(str_uppered(str_rtrimmed(id.c_str())).substr(0, 32).c_str(), o);
}

// FRM_FLD of the option text gets the focus; 3 for an unknown field.
[[nodiscard]] Rc focus_option_field(MethCtx *ctx, FrmObject *o)
{
    std::string id;
    if (gen::opt_text(ctx, "FRM_FLD", id) != RC_OK || gen::blank(id.c_str()))
        return RC_OK;
    FrmField *f = field_of(o, id);
    if (f == nullptr)
        return RC_FAILED;
    return FRM_Fro_FldGainFocus(f, o);
}

// Focus into the list at its cursor; row 1, column 1 when it has none. The
// column under the cursor goes to column (1 when there was none).
void focus_cursor(FrmObject *o, short *column)
{
    int32_t row = 0;
    short field_index = 0, col = 0, selected = 0;
    const Rc rc = FRM_Fro_GoFocus(o, &row, &field_index, &col, &selected);
    if (rc != RC_OK || row < 1 || col < 1) {
        (void)FRM_Fro_SetPos(o, 1, 1);
        col = 1;
    }
    if (column != nullptr)
        *column = col;
}

} // namespace

Rc METH_Fro_ClearAllParent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_ClearAllParent");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmFrame *frame = inv != nullptr && inv->frame != nullptr ? inv->frame : ctx->frame;
    const char *list = nullptr;
    if (std::strstr(frame->FRM_ID, "PART_LIST_AAD") != nullptr)
        list = "UNIT_SERIE_LBOX";
    else if (std::strstr(frame->FRM_ID, "PART_LIST_TRY") != nullptr)
        list = "XUNIT_RNG_LBOX";
    if (list == nullptr)
        return RC_FAILED;
    FrmObject *o = gen::quiet_object(list, frame);
    if (o == nullptr)
        return RC_FAILED;
    return FRM_Fro_ClearAll(o, o->widget != nullptr ? 1 : 0);
}

Rc METH_Fro_EditCell(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_EditCell");
    FrmObject *o = checked_target(ctx, true);
    if (o == nullptr)
        return RC_FAILED;
    if (focus_option_field(ctx, o) != RC_OK)
        return RC_FAILED;
    focus_cursor(o, nullptr);
    short max_length = 0;
    std::string fld;
    if (gen::opt_text(ctx, "FLD", fld) == RC_OK && !gen::blank(fld.c_str())) {
        std::string class_column, cls;
        const int32_t row = FRM_Fro_GetFirstSelectedElNum(o);
        const bool by_column = gen::opt_text(ctx, "CLASS", class_column) == RC_OK && !gen::blank(class_column.c_str());
        if (by_column)
            cls = row >= 0 ? fld::text_of(o, row, str_uppered(str_rtrimmed(class_column.c_str())).c_str()) : "";
        else if (ctx->class_name != nullptr)
            cls = str_rtrimmed(ctx->class_name);
        if (!by_column && cls.empty())
            return mess_report("E-0353-COMM-INVLD_OPTN", "Method WRKF METH_Fro_EditCell", 1, "CLASS");
        if (row < 0 || field_of(o, fld) == nullptr)
            return RC_FAILED;
        const std::string attr = fld::text_of(o, row, str_uppered(str_rtrimmed(fld.c_str())).c_str());
        short type = 0, length = 0;
        if (!cls.empty() && !attr.empty() && get_db_attribute_type(cls.c_str(), attr.c_str(), &type, &length) == RC_OK &&
            (type == KDT_SQL_TYPE || type == KDT_STR_TYPE || type == KDT_VARCHAR_TYPE))
            max_length = length;
    }
    if (o->kind != FRM_KIND_TABLE)
        return RC_OK;
    return FRM_Tbl_CurEdit(o, max_length);
}

Rc METH_Fro_Find(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_Find");
    FrmObject *o = checked_target(ctx, true);
    if (o == nullptr)
        return RC_FAILED;
    if (o->kind != FRM_KIND_TABLE)
        return mess_report("E-0605-GUI-NOT-LBOX-HANDLE", "", 1, o->id);
    FrmFrame *find = FRM_Frm_ReadDB("GENERIC_FIND_FRM", ctx, 1, ctx->frame, o, nullptr, 1);
    if (find == nullptr)
        return RC_FAILED;
    FrmObject *title = nullptr, *panel = nullptr;
    {
        FrmLookupQuiet quiet;
        title = FRM_GetObjByID("FIND_TITLE", find);
        panel = FRM_GetObjByID("FIND_ATTRIBUTES", find);
    }
    if (title == nullptr || panel == nullptr) {
        FRM_Close(find);
        return RC_FAILED;
    }
    short column = 1;
    focus_cursor(o, &column);
    short field_index = 0;
    if (FRM_Fro_GetFldInd(o, &field_index, column) != RC_OK || field_index < 0 || field_index >= o->field_count)
        field_index = static_cast<short>(column - 1);
    if (field_index >= 0 && field_index < o->field_count)
        frm_show_value("ATTR_NAME", panel, o->fields[field_index].title, 0);
    const int16_t number = column;
    frm_show_value("ATTR_NO", panel, &number, 0);
    if (ctx->frame != nullptr && ctx->frame->modal == 1)
        find->modal = 1;
    short reply = 1;
    return FRM_Frm_Processing(find, &reply, 1, 1);
}

Rc METH_Fro_FldGainFocus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_FldGainFocus");
    FrmObject *o = checked_target(ctx, false);
    if (o == nullptr)
        return RC_FAILED;
    return focus_option_field(ctx, o);
}

Rc METH_Fro_GoFocus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_GoFocus");
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    int32_t row = 0;
    short field_index = 0, column = 0, selected = 0;
    return FRM_Fro_GoFocus(ctx->target, &row, &field_index, &column, &selected);
}

Rc METH_Fro_CheckValidData(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_CheckValidData");
    if (ctx == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    FrmObject *o = ctx->target;
    for (short i = 0; i < o->field_count; ++i) {
        short found = 0;
        const Rc rc = GUI_Meth_CallByField(&o->fields[i], kFrmEventCommit, &found);
        if (found != 0 && rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc METH_LBoxEditCell(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_LBoxEditCell");
    if (ctx == nullptr)
        return RC_FAILED;
    FrmObject *o = ctx->target;
    std::string id;
    if (gen::opt(ctx, "FRM_OBJ", id) == RC_OK && !gen::blank(id.c_str())) {
        FrmLookupQuiet quiet;
        o = ctx->frame != nullptr ? FRM_GetObjByID(str_rtrimmed(id.c_str()).substr(0, 32).c_str(), ctx->frame)
                                  : nullptr;
    }
    if (o == nullptr || o->kind != FRM_KIND_TABLE)
        return RC_OK;
    return FRM_Tbl_CurEdit(o, 0);
}

Rc METH_Frm_FindClose(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_FindClose");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    const short reply = ctx->options != nullptr ? static_cast<short>(std::atoi(ctx->options)) : 0;
    return GEN_CloseFrame(ctx->frame, reply);
}
