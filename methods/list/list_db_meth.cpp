// methods/list/list_db_meth.cpp - list methods that read the database (see list_db_meth.h).
#include "methods/list/list_db_meth.h"

#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_display.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "methods/from_mbc.h"
#include "meta/catalogue/catalogue.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"

namespace {

bool holds_data(const FrmObject *o)
{
    return o != nullptr && o->internal != nullptr && (o->kind == FRM_KIND_TABLE || frm_kind_is_value_panel(o->kind));
}

FrmField *field_named(FrmObject *o, const char *attr, const char *cls)
{
    FrmLookupQuiet quiet;
    FrmField *f = FRM_GetFldByName(attr, cls, nullptr, o);
    return f != nullptr ? f : FRM_GetFldByID(attr, o);
}

// The identifier values of one row (row < 0: the panel); false when a value is missing.
bool take_ident(FrmObject *o, const char *cls, int32_t row, MDscEl *ident)
{
    for (short i = 0; ident[i].name != nullptr; ++i) {
        FrmField *f = field_named(o, ident[i].name, cls);
        if (f == nullptr)
            return false;
        MDscEl value{};
        if (FRM_Fro_GetMDscByID(o, f->id, row, &value) != RC_OK || value.value == nullptr)
            return false;
        if (MDscSetValueTypeN(ident, i, value.type, 0, value.value) != RC_OK)
            return false;
    }
    return true;
}

// Values by attribute name into the panel (row < 0) or an Array row; the
// widgets are brought in line by the caller.
[[nodiscard]] Rc copy_into(FrmObject *o, MDscEl *values, const char *cls, int32_t row)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_MDscCopyClToRow(values, o, cls, 0, row);
    return FRM_Pnl_SetValueByMDsc(o, values, 0, cls, 0);
}

} // namespace

Rc METH_Fro_SetFieldDBValue(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_SetFieldDBValue");
    if (ctx == nullptr || gen::blank(ctx->options))
        return RC_FAILED;
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", nullptr);
    if (!holds_data(o))
        return RC_FAILED;
    std::string cls;
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str()))
        return RC_NOT_FOUND;
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    ClassCtlgRec *rec = nullptr;
    if (cls.size() > 32 || get_class(cls.c_str(), &rec) != RC_OK)
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Methods");
    MDscOwner ident, whole;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK ||
        MDscCreateDBObj(&whole.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (field_named(o, ident.d[i].name, cls.c_str()) == nullptr)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Methods", 1, ident.d[i].name);
    o->pending = 1;
    auto refresh = [&](int32_t row) -> Rc {
        if (!take_ident(o, cls.c_str(), row, ident.d))
            return RC_NOT_FOUND; // a row without its identifier keeps its values
        MDscSetEmptyAll(whole.d);
        const Rc rc = db_retrieve(cls.c_str(), 0, ident.d, whole.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        return copy_into(o, whole.d, cls.c_str(), row);
    };
    if (o->kind != FRM_KIND_TABLE) {
        const Rc rc = refresh(-1);
        if (rc == RC_OK && o->widget != nullptr)
            frm_refresh_shown(o);
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    }
    Rc result = RC_OK;
    const int32_t count = FRM_Fro_GetElNum(o);
    for (int32_t row = 0; row < count; ++row) {
        const Rc rc = refresh(row);
        if (rc == RC_OK) {
            frm_mark_row(o, row, 0, 1);
        } else if (rc != RC_NOT_FOUND) {
            result = rc;
            break;
        }
    }
    if (o->widget != nullptr)
        frm_redraw_table(o);
    return result;
}

Rc METH_Fro_FillFindNo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fro_FillFindNo");
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (!holds_data(o))
        return RC_FAILED;
    const char *cls = o->base_class[0] != '\0' ? o->base_class : ctx->class_name;
    if (cls == nullptr || cls[0] == '\0')
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "TOP", 1, "");
    int32_t row = -1;
    if (o->kind == FRM_KIND_TABLE) {
        row = FRM_Fro_GetCurElNum(o);
        if (row < 0)
            return mess_report("E-0601-FRM-FRO-EMPTY", "", 1, o->id);
    }
    MDscOwner values;
    if (FRM_Fro_UnloadEl(o, row < 0 ? 0 : row, &values.d) != RC_OK || values.d == nullptr)
        return RC_FAILED;
    MDscOwner find_no;
    short has_values = 0;
    const Rc rc = MBC_Get_FindNo(cls, values.d, &find_no.d, &has_values);
    if (rc != RC_OK || has_values != 1)
        return rc;
    const Rc copied = copy_into(o, find_no.d, cls, row);
    if (copied == RC_OK && o->widget != nullptr)
        (void)(o->kind == FRM_KIND_TABLE ? FRM_Tbl_Update(o) : FRM_Fro_Refresh(o));
    return copied;
}
