// methods/query/query_cond.cpp - condition rows and the saved-query file choice of
// the query frame (see query_cond.h).
#include "methods/query/query_cond.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "methods/list/list_meth.h"

namespace {

constexpr const char *AREA = "Method QUERY";

// A value of a frame object's field as text (trailing blanks cut).
std::string field_text(FrmObject *o, const char *field_id, int32_t row)
{
    FrmField *f = FRM_GetFldByID(field_id, o);
    const void *v = f ? FRM_Fro_GetValueByID(o, field_id, row) : nullptr;
    if (!v)
        return {};
    if (f->data_type == DataType::Str || f->data_type == DataType::Sql)
        return str_rtrimmed(static_cast<const char *>(v));
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, field_id, to_stored(f->data_type), static_cast<short>(f->data_length), 0, v) != RC_OK)
        return {};
    return gen::text_value(one.d, field_id);
}

Rc add_text(MDscEl **d, const char *name, const std::string &value)
{
    return MDscAddEl(d, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) == RC_OK
        ? RC_OK
        : mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
}

bool known_operator(const std::string &op)
{
    for (const char *o : {"=", "<>", ">=", ">", "<=", "<"})
        if (op == o)
            return true;
    return false;
}

// The operators of the condition panel's Operator list by the value id it
// stores (the values of the code type QUERY_OPER, in the same order).
constexpr std::array<const char *, 6> kListOperators{"=", ">", "<", "<>", ">=", "<="};

// The operator of the condition panel: the text of the value id chosen in its
// list, or the text typed into a plain field; empty when none is chosen. An id
// the list does not know comes back as its number, which no operator matches.
std::string panel_operator(FrmObject *panel)
{
    FrmField *f = panel ? FRM_GetFldByID("OPERATION", panel) : nullptr;
    if (!f)
        return {};
    if (f->data_type != DataType::Short)
        return field_text(panel, "OPERATION", 0);
    const void *v = FRM_Fro_GetValueByID(panel, "OPERATION", 0);
    if (!v)
        return {};
    short id = 0;
    std::memcpy(&id, v, sizeof id);
    if (id == KDT_EMPTY_SHORT)
        return {};
    if (id < 0 || static_cast<std::size_t>(id) >= kListOperators.size())
        return std::to_string(id);
    return kListOperators[static_cast<std::size_t>(id)];
}

// Longest title a condition row holds (the list's ATTR_EXT_NAME column).
constexpr std::size_t kTitleLength = 32;

bool has_field(const FrmObject *o, const char *field_id)
{
    for (short i = 0; i < o->field_count; ++i)
        if (str_rtrimmed(o->fields[i].id) == field_id)
            return true;
    return false;
}

// The attribute list of a query frame, found by what it is rather than by its
// id (the query by data and the query by links each have one of their own):
// the frame's first list other than the condition list whose rows name an
// attribute (ATTR_NAME) under its title (ATTR_EXT_NAME). Null when the frame
// has none; looked up quietly, as a frame without one is no error.
FrmObject *attribute_list(FrmFrame *frame, const FrmObject *conds)
{
    for (short i = 0; frame && i < frame->object_count; ++i) {
        FrmObject *o = &frame->objects[i];
        if (o != conds && gen::is_list(o) && has_field(o, "ATTR_NAME") && has_field(o, "ATTR_EXT_NAME"))
            return o;
    }
    return nullptr;
}

} // namespace

Rc QUER_AddCondition(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_AddCondition");
    FrmObject *conds = ctx->target;
    if (!gen::is_list(conds) || !ctx->frame)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, conds ? conds->id : "");
    const std::string attrs_id = gen::option_or(ctx, "ATTR_LBOX", "", 0);
    FrmObject *attrs = attrs_id.empty() ? attribute_list(ctx->frame, conds) : FRM_GetObjByID(attrs_id.c_str(), ctx->frame);
    FrmObject *panel = FRM_GetObjByID(gen::option_or(ctx, "COND_PNL", "QUERY_COND_PNL", 0).c_str(), ctx->frame);
    const int32_t row = attrs && gen::is_list(attrs) ? FRM_Fro_GetFirstSelectedElNum(attrs) : -1;
    if (row < 0)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", AREA);
    const std::string attr = field_text(attrs, "ATTR_NAME", row);
    if (attr.empty())
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", AREA);
    std::string op = panel_operator(panel);
    if (op.empty())
        op = field_text(attrs, "OPERATION", row);
    if (op.empty())
        op = "=";
    if (!known_operator(op))
        return mess_report("E-3160-COMM-INV_QUERY_OPER", AREA, 1, op.c_str());
    // A divider joins the row to the one before it; the first row has none.
    std::string divider = panel ? str_uppered(field_text(panel, "SPEC_DIVIDERS", 0)) : std::string();
    Array *rows = frm_array_of(conds);
    if (rows && rows->row_count == 0)
        divider.clear();
    else if (divider.empty())
        divider = "AND";
    const std::pair<const char *, std::string> values[] = {
        {"SPEC_DIVIDERS", divider.substr(0, 9)},
        {"ALIAS", field_text(attrs, "ALIAS", row)},
        {"ATTR_EXT_NAME", field_text(attrs, "ATTR_EXT_NAME", row).substr(0, kTitleLength)},
        {"ATTR_NAME", attr},
        {"OPERATION", op},
        {"VALUE", panel ? field_text(panel, "VALUE", 0) : std::string()},
    };
    MDscOwner d;
    for (const auto &[name, value] : values)
        if (FRM_GetFldByID(name, conds) && add_text(&d.d, name, value) != RC_OK)
            return RC_FAILED;
    if (FRM_Tbl_AddRow(conds, d.d, 0, 0, conds->widget != nullptr) != RC_OK)
        return RC_FAILED;
    frm_table_refresh_shown(conds);
    return RC_OK;
}

Rc QUER_DropFirstJoin(FrmObject *conds)
{
    Array *rows = gen::is_list(conds) ? frm_array_of(conds) : nullptr;
    short col = -1;
    if (rows && rows->row_count > 0)
        MDscFindValue(rows->descr, "SPEC_DIVIDERS", &col);
    if (col < 0)
        return RC_OK;
    const std::string divider = field_text(conds, "SPEC_DIVIDERS", 0);
    // The joining word leads the divider; NOT and parentheses after it stay.
    const std::size_t start = divider.find_first_not_of(' ');
    if (start == std::string::npos)
        return RC_OK;
    std::size_t end = start;
    while (end < divider.size() && divider[end] != ' ' && divider[end] != '(' && divider[end] != ')')
        ++end;
    const std::string word = str_uppered(divider.substr(start, end - start));
    if (word != "AND" && word != "OR")
        return RC_OK;
    const std::size_t rest = divider.find_first_not_of(' ', end);
    const std::string kept = rest == std::string::npos ? std::string() : divider.substr(rest);
    if (ArraySetValueTypeN(rows, 0, col, KDT_STR_TYPE, kept.c_str()) != RC_OK)
        return RC_FAILED;
    return conds->widget != nullptr ? FRM_Tbl_Refresh(conds) : RC_OK; // a list without a window shows nothing
}

Rc QUER_DelCondition(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("QUER_DelCondition");
    if (!ctx || !gen::is_list(ctx->target))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", AREA, 1, ctx && ctx->target ? ctx->target->id : "");
    if (const Rc rc = METH_Fro_DeleteSelected(ctx, group); rc != RC_OK)
        return rc;
    return QUER_DropFirstJoin(ctx->target);
}

Rc QUER_ConditionTitles(FrmFrame *frame, FrmObject *conds)
{
    Array *rows = gen::is_list(conds) ? frm_array_of(conds) : nullptr;
    short title_col = -1;
    if (rows)
        MDscFindValue(rows->descr, "ATTR_EXT_NAME", &title_col);
    if (title_col < 0)
        return RC_OK; // a condition list without titles
    FrmObject *attrs = attribute_list(frame, conds);
    Array *listed = attrs ? frm_array_of(attrs) : nullptr;
    const int32_t known = listed ? listed->row_count : 0;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        const std::string name = field_text(conds, "ATTR_NAME", r), alias = field_text(conds, "ALIAS", r);
        // An attribute the class no longer has keeps its column name.
        std::string title = name;
        for (int32_t a = 0; a < known; ++a)
            if (field_text(attrs, "ATTR_NAME", a) == name && field_text(attrs, "ALIAS", a) == alias) {
                title = field_text(attrs, "ATTR_EXT_NAME", a);
                break;
            }
        title = title.substr(0, kTitleLength);
        if (ArraySetValueTypeN(rows, r, title_col, KDT_STR_TYPE, title.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc QUER_FileChoice(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_FileChoice");
    FrmObject *panel = ctx->target;
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmFrame *query_frame = inv ? inv->frame : (ctx->frame ? ctx->frame->parent : nullptr);
    if (!panel || !query_frame || !query_frame->cld)
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", "Frames Control");
    const std::string dir = field_text(panel, "DIRECTORY", 0), file = field_text(panel, "FILE", 0);
    if (file.empty())
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", "Frames Control");
    MDscOwner d;
    if (MDscAddEl(&d.d, 1, "DIRECTORY", KDT_STR_TYPE, 51, 0, dir.substr(0, 50).c_str()) != RC_OK ||
        MDscAddEl(&d.d, 1, "FILE", KDT_STR_TYPE, 261, 0, file.substr(0, 260).c_str()) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    return ECOM_AddEntToClientData(query_frame->cld, d.release(), "FILE");
}

namespace {

const MethTable query_cond_table[] = {
    {"QueryAddCond", meth_address(&QUER_AddCondition)},
    {"QueryFileChoice", meth_address(&QUER_FileChoice)},
    {"QueryDelCond", meth_address(&QUER_DelCondition)},
};

} // namespace

Rc QCND_RegisterMethods()
{
    return meth_register_rows(query_cond_table);
}
