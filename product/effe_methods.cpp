// product/effe_methods.cpp - the field methods of the date-effectivity frames.
#include "product/effe_methods.h"

#include <cctype>
#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "product/effe_reg.h"
#include "gui/frm_display.h"

namespace {

// The spelling is part of the field id that the look-up compares; changing it here alone would
// make METH_DATEEFFC_CheckSep fail with a field not found.
constexpr const char *kSeparatorField = "SEPERATOR";

bool is_panel(const FrmObject *object)
{
    return object != nullptr && frm_kind_is_value_panel(object->kind);
}

bool blank(const char *text)
{
    // A null pointer, "" and a text of blanks alone all count as blank.
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text != ' ')
            return false;
    return true;
}

// The field of the panel, or null with the failure reported once.
FrmField *field_of(const char *field_id, FrmObject *panel)
{
    FrmField *field = FRM_GetFldByID(field_id, panel);
    // With the look-up message switch on, the look-up reports the miss itself; reporting here as
    // well would show it twice.
    if (field == nullptr && !FRM_GetLookupMsgSwitch())
        mess_report("E-0126-COMM-WRONG_FIELD_ID", "Methods", 1, field_id);
    return field;
}

} // namespace

Rc METH_DATEEFFC_NullToForever(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DATEEFFC_NullToForever");
    std::string field_id;
    Rc rc = METH_GetOption(ctx, "NOTNULL_DATE_FLD", field_id);
    if (rc != RC_OK)
        return rc;
    if (blank(ctx->class_name))
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Method ADD");
    FrmObject *panel = ctx->target;
    if (!is_panel(panel))
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Methods");
    FrmField *field = field_of(field_id.c_str(), panel);
    if (field == nullptr)
        return RC_FAILED;
    if (field->data_type != DataType::Date)
        return RC_OK;
    const void *value = FRM_Pnl_GetValueByID(field->id, panel);
    // A missing value is treated like the empty date. The value pointer carries no promise of
    // alignment for an int32_t, hence the unaligned load.
    if (value != nullptr && unaligned_load<int32_t>(value) != KDT_EMPTY_DATE)
        return RC_OK;
    const int32_t forever = KDT_DATE_FOREVER;
    return FRM_Pnl_SetValueByID(field->id, panel, &forever, 1);
}

Rc METH_DATEEFFC_CheckSep(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DATEEFFC_CheckSep");
    FrmObject *panel = ctx->target;
    if (!is_panel(panel))
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Methods");
    FrmField *field = field_of(kSeparatorField, panel);
    if (field == nullptr)
        return RC_FAILED;
    const auto *value = static_cast<const char *>(FRM_Pnl_GetValueByID(field->id, panel));
    // Converted to unsigned char because isalnum is undefined for negative values other than EOF.
    // A missing value becomes 0 and passes as empty.
    const unsigned char first = value != nullptr ? static_cast<unsigned char>(value[0]) : 0;
    // Only the first character counts, and only ASCII letters and digits are refused, whatever the
    // locale: "." and "-a" pass, "x" and "1." are emptied.
    if (first == 0 || !(first < 128 && std::isalnum(first)))
        return RC_OK;
    // Emptied before the refresh, so that the panel is shown with the field already blank.
    frm_clear_value(field->id, panel, 0);
    mess_report("E-3055-COMM-OBLIG_ATTR", "Setup");
    frm_refresh_shown(panel);
    return RC_OK;
}

const MethTable effe_method_table[] = {
    {"DateEffNullever", meth_address(&METH_DATEEFFC_NullToForever)},
    {"CheckSep", meth_address(&METH_DATEEFFC_CheckSep)},
};

Rc EFFE_RegisterMethods()
{
    // The condition methods are registered only after these rows went in; the first failure is
    // what the caller gets.
    const Rc rc = meth_register_rows(effe_method_table);
    return rc == RC_OK ? EFFE_RegisterCondMethods() : rc;
}
