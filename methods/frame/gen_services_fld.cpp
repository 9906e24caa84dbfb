// methods/frame/gen_services_fld.cpp - field and row methods (see gen_services_fld.h).
#include "methods/frame/gen_services_fld.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kSwitchArea = "Method Switch Values";

std::string squeezed_upper(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return str_uppered(out);
}

std::string dict_text(const std::string &key)
{
    char buf[128] = "";
    if (DICT_GetAccessAdd(key.c_str(), buf, sizeof buf, 0) != RC_OK || buf[0] == '\0')
        return key;
    return str_rtrimmed(buf);
}

std::vector<std::string> words(const std::string &list)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : list + " ") {
        if (c == ' ' || c == '\t') {
            if (!w.empty())
                out.push_back(str_uppered(w));
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// The text of a field's value on a row ("" for none).
std::string value_text(FrmObject *o, const FrmField *f, int32_t row, bool numeric)
{
    const void *v = FRM_Fro_GetValueByID(o, f->id, row);
    if (!v)
        return "";
    if (numeric) {
        short s = 0;
        std::memcpy(&s, v, sizeof s);
        return s == KDT_EMPTY_SHORT ? "" : std::to_string(s);
    }
    return str_rtrimmed(static_cast<const char *>(v));
}

} // namespace

Rc METH_Gen_SwitchValues(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Gen_SwitchValues");
    std::string fld, v1, v2, dict, row_text;
    Rc rc = RC_DB_ERROR;
    const Rc has_fld = rc = gen::option(ctx, "FRM_FLD", 2, fld);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const Rc has_v1 = rc = gen::option(ctx, "VAL1", 2, v1);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const Rc has_v2 = rc = gen::option(ctx, "VAL2", 2, v2);
    if (rc == RC_FAILED || gen::option(ctx, "DICT", 2, dict) == RC_FAILED)
        return RC_FAILED;
    const Rc has_row = rc = gen::option(ctx, "ROW_NO", 2, row_text);
    if (rc == RC_FAILED)
        return RC_FAILED;
    FrmObject *o = ctx->target;
    FrmField *field = nullptr;
    bool numeric = false;
    if (has_fld == RC_OK) {
        field = o ? FRM_GetFldByID(str_uppered(str_rtrimmed(fld)).c_str(), o) : nullptr;
        if (!field)
            return RC_FAILED;
        numeric = field->data_type == DataType::Short;
    } else {
        field = ctx->field;
        if (!field)
            return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kSwitchArea, 1, "FRM_FLD");
        if (!o)
            o = field->owner;
    }
    if (has_v1 != RC_OK && has_v2 != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kSwitchArea, 1, "VAL1");
    v1 = str_rtrimmed(v1);
    v2 = str_rtrimmed(v2);
    if (squeezed_upper(dict) == "1") {
        if (has_v1 == RC_OK)
            v1 = dict_text(v1);
        if (has_v2 == RC_OK)
            v2 = dict_text(v2);
    }
    const std::string row_word = squeezed_upper(row_text);
    const bool all = has_row == RC_OK && row_word == "ALL";
    int32_t row_no = -1;
    if (has_row == RC_OK && !all)
        row_no = std::atoi(row_word.c_str());
    Array *rows = frm_array_of(o);
    const int32_t count = rows ? rows->row_count : 0;
    if (!all && row_no >= count)
        return RC_OK;
    if (all && count == 0 && rows)
        return RC_OK;

    auto switch_row = [&](int32_t row) -> Rc {
        std::string next;
        if (has_v1 == RC_OK && has_v2 != RC_OK)
            next = v1;
        else if (has_v2 == RC_OK && has_v1 != RC_OK)
            next = v2;
        else
            next =
                value_text(o, field, row, numeric) == (numeric ? std::to_string(std::atoi(v1.c_str())) : v1) ? v2 : v1;
        if (numeric) {
            const short s = static_cast<short>(std::atoi(next.c_str()));
            return FRM_Fro_SetValueByID(o, field->id, &s, row, 1);
        }
        return FRM_Fro_SetValueByID(o, field->id, next.c_str(), row, 1);
    };

    if (rows && group && (has_row != RC_OK || all)) {
        if (all) {
            for (int32_t r = 0; r < count; ++r) {
                array_go_to_row(rows, r);
                if (switch_row(r) == RC_FAILED)
                    return RC_FAILED;
            }
        } else {
            for (short i = 0; i < ctx->row_count && ctx->row_ids; ++i) {
                if (FRM_SetCurrRowByRowID(o, ctx->row_ids[i]) != RC_OK)
                    continue;
                if (switch_row(FRM_Fro_GetCurElNum(o)) == RC_FAILED)
                    return RC_FAILED;
            }
        }
        frm_refresh_shown(o);
        return RC_OK;
    }
    if (rows && row_no < 0) {
        if (!ctx->row_ids || ctx->position < 0 || ctx->position >= ctx->row_count ||
            FRM_SetCurrRowByRowID(o, ctx->row_ids[ctx->position]) != RC_OK)
            return mess_report("E-0233-COMM-NO_CURR_ROW", kSwitchArea);
        row_no = FRM_Fro_GetCurElNum(o);
    }
    const Rc w = switch_row(rows ? row_no : 0);
    return w == RC_NOT_FOUND ? RC_OK : w;
}

Rc METH_Gen_ChangeVisibility(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Gen_ChangeVisibility");
    std::string in_frm, cond, mode_text, flds;
    MethCtx *inv = gen::invoking_ctx(ctx);
    MethCtx *cond_ctx = ctx;
    if (gen::option(ctx, "IN_FRM", 2, in_frm) == RC_OK && squeezed_upper(in_frm) != "CURR" && inv)
        cond_ctx = inv;
    if (gen::option(ctx, "COND", 2, cond) == RC_OK && !str_rtrimmed(cond).empty()) {
        short truth = 0;
        const Rc rc = CNDT_Compute(cond_ctx, str_rtrimmed(cond).c_str(), &truth, 2);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_OK && !truth)
            return RC_OK;
    }
    int32_t mode = 0;
    if (gen::option(ctx, "TO_MODE", 2, mode_text) == RC_OK) {
        const std::string m = squeezed_upper(mode_text);
        mode = m == "GRAYOUT" ? 1 : m == "NORMALVISIBLE" ? 2 : 0;
    }
    if (gen::option(ctx, "FLDS", 2, flds) != RC_OK && !(inv && gen::option(inv, "FLDS", 2, flds) == RC_OK))
        return RC_OK;
    if (!ctx->target)
        return RC_OK;
    for (const std::string &id : words(flds))
        if (FrmField *f = FRM_GetFldByID(id.c_str(), ctx->target))
            frm_show_field(f, mode, 1);
    return RC_OK;
}

Rc METH_GEN_ChkSlct(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_GEN_ChkSlct");
    FrmObject *o = ctx->target;
    if (!o || !frm_array_of(o))
        return RC_FAILED;
    const int32_t row = FRM_Fro_GetCurElNum(o);
    if (row < 0)
        return RC_FAILED;
    const bool selected = (FRM_GetRowMark(o, row, 1) & 1) != 0;
    std::string want;
    const bool test = gen::option(ctx, "IS_SELECTED", 2, want) == RC_OK && !want.empty();
    Rc rc = RC_OK;
    if (gen::has_option(ctx, "SELECT", 2))
        rc = o->widget ? FRM_Tbl_SelectRow(o, 0, row) : FRM_SetRowMark(o, row, 1, 1);
    if (test && (want[0] == '1') != selected)
        return RC_FAILED;
    return rc;
}

Rc METH_CondNoErr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CondNoErr");
    const std::string text = gen::whole_options(ctx);
    if (text.empty())
        return RC_FAILED;
    // A message level that neither shows nor keeps anything, left on every
    // path: the evaluation's messages go nowhere.
    struct Quiet {
        bool on = MESS_SetBuffering("", "") == RC_OK;
        ~Quiet()
        {
            if (on)
                mess_leave_buffering();
        }
    } quiet;
    short truth = 0;
    const Rc rc = ECOM_Condition(ctx, text.c_str(), &truth);
    return rc == RC_OK && truth ? RC_OK : RC_FAILED;
}

namespace {

const MethTable fld_table[] = {
    {"SwitchValues", meth_address(&METH_Gen_SwitchValues)},
    {"ChngVisibility", meth_address(&METH_Gen_ChangeVisibility)},
    {"ChkSlctAndSlct", meth_address(&METH_GEN_ChkSlct)},
    {"CondNoErr", meth_address(&METH_CondNoErr)},
};

} // namespace

Rc GSVF_RegisterMethods()
{
    return meth_register_rows(fld_table);
}
