// methods/field/fld_util.cpp - shared helpers of the list and field methods (see fld_util.h).
#include "methods/field/fld_util.h"

#include <cstring>

#include "core/result.h"
#include "core/strutil.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/types.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "methods/common/gen_util.h"

namespace fld {

// Connects the list and field methods with frame objects: it resolves the object an option names,
// writes one typed value, reads a value back as text, and splits option text into pairs. A write
// wraps its value in a one-element description, which the frame layer then copies into a table row
// or a panel. Failures to find a field come back as RC_FAILED or empty text, leaving the message
// to the caller. No state is kept between calls.
FrmObject *frame_object(const MethCtx *ctx, const char *option, const char *area)
{
    if (ctx == nullptr)
        return nullptr;
    std::string name;
    // An absent or blank option selects the target without a message, and that target may be null,
    // so callers must test the result.
    if (gen::opt(ctx, option, name) != RC_OK || gen::blank(name.c_str()))
        return ctx->target;
    name = str_rtrimmed(name.c_str());
    FrmObject *o = nullptr;
    if (ctx->frame != nullptr) {
        // The guard lives in this inner block so that it has ended before the message below is
        // reported.
        FrmLookupQuiet quiet;
        o = FRM_GetObjByID(name.c_str(), ctx->frame);
    }
    if (o == nullptr && area != nullptr)
        mess_report("E-0127-COMM-WRONG_FRM_OBJ_ID", area, 2, name.c_str(),
                    ctx->frame != nullptr ? ctx->frame->FRM_ID : "");
    return o;
}

Rc put_value(FrmObject *o, int32_t row, const char *field_id, short type, short length, const void *value, short show)
{
    if (o == nullptr || field_id == nullptr)
        return RC_FAILED;
    FrmField *f = gen::quiet_field(field_id, o);
    if (f == nullptr)
        return RC_FAILED;
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, f->id, type, length, 0, value) != RC_OK)
        return RC_FAILED;
    if (o->kind == FRM_KIND_TABLE) {
        // A table needs a real row: with three rows 0 to 2 pass, while -1, the panel's value,
        // fails.
        if (row < 0 || row >= FRM_Fro_GetElNum(o))
            return RC_FAILED;
        if (FRM_MDscCopyClToRow(one.d, o, nullptr, 1, row) != RC_OK)
            return RC_FAILED;
        // A row that already carries a mark of this kind keeps it; an unmarked one is marked as
        // updated.
        if (FRM_GetRowMark(o, row, 0) == 0)
            frm_mark_row(o, row, 0, 1);
        o->pending = 1;
        return RC_OK;
    }
    // For a panel row is ignored, and a failed refresh becomes the result although the value has
    // been set.
    const Rc rc = FRM_Pnl_SetValueByMDsc(o, one.d, 1, nullptr, 0);
    if (rc == RC_OK && show && o->widget != nullptr)
        return FRM_Fro_Refresh(o);
    return rc;
}

// An unknown field, an empty value and a failed conversion all give "", so callers can't tell them
// apart.
std::string text_of(FrmObject *o, int32_t row, const char *field_id)
{
    if (o == nullptr)
        return "";
    FrmField *f = gen::quiet_field(field_id, o);
    if (f == nullptr)
        return "";
    const void *v = FRM_Fro_GetValueByID(o, f->id, o->kind == FRM_KIND_TABLE ? row : -1);
    if (v == nullptr)
        return "";
    char text[1024] = "";
    short status = 0;
    if (FBAS_Conv_Value(v, to_stored(f->data_type), f->data_length, f->precision, text, KDT_STR_TYPE, sizeof text, &status) != RC_OK)
        return "";
    if (status == -1)
        return "";
    return str_rtrimmed(text);
}

bool pairs(const char *text, std::vector<std::pair<std::string, std::string>> &out)
{
    out.clear();
    std::vector<MethOptField> fields;
    if (text == nullptr || meth_opt_parse(text, fields) != RC_OK)
        return false;
    for (MethOptField &f : fields) {
        if (f.separator != '=')
            continue;
        std::string v = f.value;
        // Two characters are required so that a lone quote isn't taken as both ends. Inside, a
        // doubled quote stands for one: 'it''s' becomes it's.
        if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
            std::string plain;
            for (size_t i = 1; i + 1 < v.size(); ++i) {
                plain += v[i];
                if (v[i] == '\'' && v[i + 1] == '\'')
                    ++i;
            }
            v = plain;
        }
        // Names are upper-cased but values keep their case; a repeated name stays in the list
        // twice.
        out.emplace_back(str_uppered(str_rtrimmed(f.name.c_str())), v);
    }
    return !out.empty();
}

} // namespace fld
