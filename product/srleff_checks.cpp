// product/srleff_checks.cpp - a range frame filled from the selected link,
// the saved range copied onto new links, and the field checks of the serial
// and mass-update frames.
#include "product/srleff.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/records.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "product/children.h"
#include "product/effe_cond.h"
#include "product/effe_ctx.h"
#include "product/srleff_util.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

using namespace srl;

namespace {

// The date element of a panel (KDT_EMPTY_DATE when empty or absent).
int32_t panel_date(FrmObject *panel, const char *name)
{
    Entity *e = frm_entity_of(panel);
    // The index stays -1 when the panel has no entity, the entity has no descriptor or the name is
    // not in it, so one test below covers all three before the element is touched.
    short idx = -1;
    if (e && e->descr)
        MDscFindValue(e->descr, name, &idx);
    if (idx < 0 || !e->descr[idx].value || IfEmpty(e->descr[idx].type, e->descr[idx].value))
        return KDT_EMPTY_DATE;
    int32_t d = KDT_EMPTY_DATE;
    // Only Date and Long elements are read as a four-byte date; an element of another type counts
    // as no date, so a text in the field is not taken for a number.
    if (const DataType type = data_type_of(e->descr[idx].type); type == DataType::Date || type == DataType::Long)
        std::memcpy(&d, e->descr[idx].value, sizeof d);
    return d;
}

// The counterpart of panel_date for a list cell, with the same rule: a missing column, an empty
// value or a type other than Date and Long gives KDT_EMPTY_DATE. EFFE_MassCheckRange relies on
// both using one mark for an open end.
int32_t row_date(FrmObject *list, int32_t row, const char *name)
{
    Array *a = frm_array_of(list);
    short idx = -1;
    const void *v = ArrayFindValue(a, row, name, &idx);
    if (idx < 0 || !v)
        return KDT_EMPTY_DATE;
    // The value pointer carries no type, so the type comes from the list's column descriptor at
    // the index the search returned.
    const MDscEl &el = ArrayGetMDsc(a)[idx];
    if (const DataType type = data_type_of(el.type);
        IfEmpty(el.type, v) || (type != DataType::Date && type != DataType::Long))
        return KDT_EMPTY_DATE;
    int32_t d = KDT_EMPTY_DATE;
    std::memcpy(&d, v, sizeof d);
    return d;
}

// Reports the message and hands its result code on, so a caller can return it directly as the
// result of the check.
[[nodiscard]] Rc bad_range()
{
    return mess_report("E-0603-FRM-INVALID_TIME_RNG", "EFFE_MassCheckRange");
}

} // namespace

// Two sources fill the target panel. The one selected row of the invoking list is copied first,
// then link attributes that are still empty take their referenced values from the source panel. An
// absent LNK_CL gives 5; a missing invoking context or an object of the wrong kind gives 3 without
// a message.
Rc EFFE_FillRngValues(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_FillRngValues");
    std::string link_class, target_id, panel_id, lbox;
    if (effe::opt2(ctx, "LNK_CL", link_class) != RC_OK)
        return RC_NOT_FOUND;
    link_class = effe::rtrim(link_class);
    target_id = effe::opt_value(ctx, "FRM_FLD_ID");
    // FRM_FLD_ID is looked up in the method's own context, while PANEL and LBOX below are looked
    // up in the invoking one, where the selection was made.
    FrmObject *target = effe::object_of(ctx, effe::rtrim(target_id), false);
    MethCtx *inv = effe::invoking(ctx);
    if (!inv)
        return RC_FAILED;
    panel_id = effe::opt_value(ctx, "PANEL");
    lbox = effe::opt_value(ctx, "LBOX");
    FrmObject *source = effe::object_of(inv, effe::rtrim(panel_id), false);
    FrmObject *list = effe::object_of(inv, effe::rtrim(lbox), false);
    if (!effe::is_panel(target) || !effe::is_panel(source))
        return RC_FAILED;
    // The handler is found by name and may be absent; then the count of selected rows decides
    // alone.
    MethHandler check = METH_FindFunctionAddress("CheckListEmpty");
    bool one = effe::is_list(list) && inv->row_count == 1 && inv->row_ids;
    if (one && check) {
        // The handler gets a copy, so the changed options and target do not leak into the invoking
        // context, which is still read below.
        MethCtx copy = *inv;
        copy.options = "1,NOERROR";
        copy.target = list;
        one = check(&copy, 1) == RC_OK;
    }
    if (!one)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea);
    // The selection holds row ids, not positions, so the id is turned into a row number first. A
    // row that can't be found ends the method before anything is copied.
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, inv->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    array_go_to_row(frm_array_of(list), row);
    ctx->position = 0; // the first (and only) selected row
    // The owner frees the unloaded values on every return path. This copy has to come before the
    // loop over attributes, which fills only what the row left empty.
    MDscOwner values;
    if (FRM_Fro_UnloadEl(list, row, values.out()) != RC_OK ||
        MDscCopyValues(frm_entity_of(target)->descr, values.d, 0) != RC_OK)
        return RC_FAILED;
    // If the link class has no structure to read, this step is skipped and the method still
    // succeeds with the row's values.
    ClassStructure *st = nullptr;
    if (get_class_structure(link_class.c_str(), &st) == RC_OK && st) {
        for (int16_t i = 0; i < st->count; ++i) {
            const ClassAttr &attr = st->attrs[i];
            const std::string ref = str_rtrimmed(attr.ATTR_REFERENCE);
            if (str_rtrimmed(attr.CLASS_REFERENCE).empty() || ref.empty())
                continue;
            bool found = false;
            const std::string now = effe::panel_text(target, attr.ATTR_NAME, &found);
            // A field that is not on the panel also reads as empty, so found tells the two apart.
            // A value already taken from the row is kept.
            if (found && now.empty())
                (void)effe::panel_set_text(target, str_rtrimmed(attr.ATTR_NAME).c_str(),
                                           effe::panel_text(source, ref.c_str()));
        }
    }
    target->pending = 1;
    return RC_OK;
}

// Works on one record that is changed and inserted once per new row. For each row from BEG_ROW on,
// the item goes into the record, the stored link is read to complete its key, and the range is
// inserted under that key. The inserts are left to the caller's transaction, so rows inserted
// before a failure are not undone here.
Rc EFFE_SaveRngAll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SaveRngAll");
    std::string trg, link_class, cls;
    if (effe::opt(ctx, "TRG", trg) != RC_OK || effe::opt(ctx, "LNK_CL", link_class) != RC_OK)
        return RC_FAILED;
    if (serial_class(ctx, cls, nullptr) != RC_OK)
        return RC_FAILED;
    trg = effe::rtrim(trg);
    link_class = effe::rtrim(link_class);
    DataObj *saved = ctx->cld ? SetGetAddressByName(ctx->cld, "SERIAL_CLASS") : nullptr;
    DataObj *attr = ctx->cld ? SetGetAddressByName(ctx->cld, "ATTR_VALUES") : nullptr;
    // Without both saved entities there is no range to copy, which counts as success. The kind is
    // tested before the casts below, which would be invalid for another kind of object.
    if (!saved || !attr || saved->kind != OBJ_ENTITY || attr->kind != OBJ_ENTITY)
        return RC_OK;
    FrmObject *list = ctx->target;
    if (!effe::is_list(list))
        return RC_FAILED;
    // Order matters: the saved object's values go in first and the range columns of ATTR_VALUES
    // over them, so ATTR_VALUES wins wherever it holds a value.
    MDscOwner record;
    if (MDscCreateDBObj(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls.c_str()) != RC_OK ||
        MDscCopyValues(record.d, static_cast<Entity *>(saved)->descr, 0) != RC_OK ||
        copy_range_values(record.d, static_cast<Entity *>(attr)->descr) != RC_OK)
        return RC_FAILED;
    const std::string begin = value_text(static_cast<Entity *>(attr)->descr, "BEG_ROW");
    if (begin.empty() || !EFFE_CheckNumeric(begin.c_str()))
        return RC_OK;
    MDscOwner link_cols;
    if (MDscCreateDBObj(link_cols.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, link_class.c_str()) != RC_OK)
        return RC_FAILED;
    // BEG_ROW is a zero-based row number. With BEG_ROW 2 and a row_count of 5, rows 2, 3 and 4 are
    // handled; with BEG_ROW 5 none is.
    for (int32_t row = static_cast<int32_t>(EFFE_Numeric(begin.c_str())); row < ctx->row_count; ++row) {
        ctx->position = static_cast<short>(row);
        const std::string key = effe::row_text(list, row, "ITEM_KEY");
        // With TRG M1 the listed items are parents of the link, with another value they are
        // children; the other side of the link stays as the record has it.
        if (!key.empty() &&
            MDscSetValueType(record.d, trg == "M1" ? "PARENT_ITEM" : "CHILD_ITEM", KDT_STR_TYPE, 0, key.c_str()) != RC_OK)
            return RC_FAILED;
        // FIND_NO is left out of the key because the record may still hold that of another link;
        // the select below supplies the right one.
        MDscOwner key_d;
        for (const char *name : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM"}) {
            const std::string v = value_text(record.d, name);
            DescrBuilder(key_d.out()).add(name, KDT_STR_TYPE, 38, 0, v.c_str());
        }
        ArrayOwner held;
        Rc rc = ETRN_SelectFromClassSimple(link_class.c_str(), key_d.d, link_cols.d, OPEN_FLEXIBLE, &held.a, nullptr,
                                           1, 4, 0, nullptr, 4, nullptr, 1, TRANS_END_NO_ROLLBACK);
        Array *links = held.a;
        // A link that is not stored ends the whole walk with success, so the rows after it are not
        // handled either. Other select errors give 3.
        if (rc != RC_OK || !links || links->row_count < 1)
            return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
        // The link's key into the record (the row's values are borrowed
        // from the Array, which goes after the copy).
        MDscOwner link;
        rc = ArrayCopyFromRow(links, 0, link.out(), 1, 1) == RC_OK ? RC_OK : RC_FAILED;
        // Overwrites the whole link key, FIND_NO included. If the record came with FIND_NO 0010
        // and the new link was stored with 0020, the range goes in under 0020. After a failure the
        // remaining passes do nothing.
        for (const char *name : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"}) {
            const std::string v = rc == RC_OK ? value_text(link.d, name) : std::string();
            if (rc == RC_OK && MDscSetValueType(record.d, name, KDT_STR_TYPE, 0, v.c_str()) != RC_OK)
                rc = RC_FAILED;
        }
        if (rc != RC_OK)
            return RC_FAILED;
        rc = ETRN_InsertObj(cls.c_str(), record.d, 0, TRANS_END_CALLER, 0, 1, 1);
        // A duplicate means this range is already stored for the link, so the walk goes on and a
        // repeated run does no harm.
        if (rc != RC_OK && rc != RC_DUPLICATE)
            return RC_FAILED;
    }
    return RC_OK;
}

// Asks the user only when the link already exists. RC_OK lets the add go on; an answer other than
// RC_OK becomes 3 and stops it.
Rc EFFE_CheckNewChild(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_CheckNewChild");
    FrmObject *panel = ctx->target;
    if (!effe::is_panel(panel) || !ctx->class_name)
        return RC_FAILED;
    const std::string cls = effe::rtrim(ctx->class_name);
    MDscOwner cond;
    // FIND_NO is not part of the condition, so a child present under find number 0010 also leads
    // to the question when it is added under 0020.
    for (const char *name : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM"}) {
        const std::string v = effe::panel_text(panel, name);
        if (MDscAddEl(cond.out(), 1, name, KDT_STR_TYPE, 38, 0, v.c_str()) != RC_OK)
            return RC_FAILED;
    }
    int32_t count = 0;
    const Rc rc = test_object(cls.c_str(), 0, cond.d, 1, &count, TRANS_END_NO_ROLLBACK);
    // RC_NOT_FOUND is the normal case of a new child and leaves the count at 0.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (count < 1)
        return RC_OK;
    char *designation = nullptr;
    (void)ETRN_ObjectDesignation(cls.c_str(), nullptr, nullptr, cond.d, 1, &designation);
    // The text is copied before its buffer is freed. A designation that could not be built leaves
    // the question with an empty text.
    const std::string text = designation ? str_rtrimmed(designation) : std::string();
    std::free(designation);
    return display_question("Q-1043-EFFE-ADD_CHILD", "Copy object", 1, text.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

// Two typed dates are compared with each other and the list is not read. A single date is compared
// with the opposite end of the selected rows, since it will meet the end they keep. With no date
// there is nothing to check.
Rc EFFE_MassCheckRange(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("EFFE_MassCheckRange");
    FrmObject *panel = ctx->target;
    if (!effe::is_panel(panel))
        return RC_FAILED;
    const int32_t from = panel_date(panel, "DATE_EFF_FROM");
    const int32_t thru = panel_date(panel, "DATE_EFF_THRU");
    // Equal dates pass, so a range may start and end on the same date.
    if (from != KDT_EMPTY_DATE && thru != KDT_EMPTY_DATE)
        return thru < from ? bad_range() : RC_OK;
    if (from == KDT_EMPTY_DATE && thru == KDT_EMPTY_DATE)
        return RC_OK;
    MethCtx *inv = effe::invoking(ctx);
    FrmObject *list = inv ? inv->target : nullptr;
    if (!effe::is_list(list) || !inv->row_ids || inv->row_count < 1)
        return RC_OK;
    short first = 0, last = static_cast<short>(inv->row_count - 1);
    // Group 0 checks only the row at the invoking context's position; another group value checks
    // the whole selection in one call.
    if (!group) {
        if (inv->position < 0 || inv->position >= inv->row_count)
            return RC_OK;
        first = last = inv->position;
    }
    for (short i = first; i <= last; ++i) {
        inv->position = i;
        int32_t row = -1;
        // Ids of -1 and ids no longer in the list are passed over, not refused.
        if (inv->row_ids[i] == -1 || FRM_GetRowNoByRowID(list, inv->row_ids[i], &row) != RC_OK || row < 0)
            continue;
        const int32_t row_from = row_date(list, row, "DATE_EFF_FROM");
        const int32_t row_thru = row_date(list, row, "DATE_EFF_THRU");
        // Only one of the two tests can apply, as just one date is set here. For a row running
        // from 100 to 200, a typed end of 99 is refused and 100 passes; a typed start of 201 is
        // refused and 200 passes. An open end of the row limits nothing.
        if (thru != KDT_EMPTY_DATE && row_from != KDT_EMPTY_DATE && thru < row_from)
            return bad_range();
        if (from != KDT_EMPTY_DATE && row_thru != KDT_EMPTY_DATE && from > row_thru)
            return bad_range();
    }
    return RC_OK;
}

// Collects the link key from the options and the new quantity and date from the panel, then leaves
// the change to DCOM_ChangePartQuatity. A missing option returns its own code before the panel is
// read.
Rc METH_ChangePartQuatity(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChangePartQuatity");
    FrmObject *panel = ctx->target;
    if (!effe::is_panel(panel))
        return RC_FAILED;
    MDscOwner key;
    const char *const options[][2] = {
        {"PARENT_ITEM", "PARENT_ITEM"}, {"PARENT_REV", "PARENT_REVISION"}, {"CHILD_ITEM", "CHILD_ITEM"}, {"FIND_NO", "FIND_NO"}};
    // Runs parallel to the options table: entry i is the length of key column i, so both must keep
    // the same order and count.
    const short lengths[] = {38, 6, 38, 4};
    for (int i = 0; i < 4; ++i) {
        std::string v;
        const Rc rc = METH_GetOption(ctx, options[i][0], v);
        if (rc != RC_OK)
            return rc;
        if (MDscAddEl(key.out(), 1, options[i][1], KDT_STR_TYPE, lengths[i], 0, effe::rtrim(v).c_str()) != RC_OK)
            return RC_FAILED;
    }
    const std::string qty_text = effe::panel_text(panel, "NEW_QUANTITY");
    char *end = nullptr;
    const double qty = std::strtod(qty_text.c_str(), &end);
    // The whole text must be a number: 12.5 passes, 12x stops at the x and is refused. The empty
    // text needs its own test, because strtod turns it into 0 with nothing left over.
    if (qty_text.empty() || (end && *end))
        return mess_report("E-0015-WRONG-VALUE_ENTERED", "Frames Control", 1, "NEW_QUANTITY");
    const Rc rc = DCOM_ChangePartQuatity(qty, panel_date(panel, "EFF_FROM"), key.d);
    if (rc != RC_OK)
        return rc;
    // The frame closes only after a successful change, so a refused entry stays open for
    // correction.
    return ctx->frame ? FRM_Frm_Close(ctx->frame, 1) : RC_OK;
}

// An empty find number gives 3 without a message of its own; otherwise the result is that of
// DCOM_ChkFindNumber.
Rc METH_ChkFindNumber(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChkFindNumber");
    if (!effe::is_panel(ctx->target))
        return RC_FAILED;
    const std::string find = effe::panel_text(ctx->target, "FIND_NO");
    if (find.empty())
        return RC_FAILED;
    return DCOM_ChkFindNumber(find.c_str());
}

// The field to test is named by FRM_FLD_ID, so one method serves several frames. An empty field
// and a value that EFFE_Numeric turns into 0 are refused with the field's name in the message.
Rc METH_Chk_Positive(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Chk_Positive");
    if (!effe::is_panel(ctx->target))
        return RC_FAILED;
    std::string field;
    field = effe::opt_value(ctx, "FRM_FLD_ID");
    field = effe::rtrim(field);
    const std::string value = effe::panel_text(ctx->target, field.c_str());
    if (value.empty() || EFFE_Numeric(value.c_str()) == 0)
        return mess_report("E-0015-WRONG-VALUE_ENTERED", "Frames Control", 1, field.c_str());
    return RC_OK;
}
