// gui/frm_obj.cpp - frame-object dispatch, panel operations, row marks and
// read accessors.
#include "gui/frm_obj.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_table.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_services.h"

#include <cstring>
#include <optional>
#include <string>
#include "core/mdsc_builder.h"

namespace {

// Reads and writes the values a frame object holds, an Entity for a panel or an Array of rows for
// a table, and brings the widget in line through the kit's hooks. The FRM_Fro_ functions choose by
// kind: tables go to FRM_Tbl_ functions, value panels to the FRM_Pnl_ ones here, and other kinds
// mostly return RC_OK untouched. A panel write goes into the descriptor first; unless shown at
// once it sets the pending flag, and a later update loads the entity into the widget and clears
// the flag. Panel element 0 precedes the fields, so field i sits at element i + 1.
bool is_panel(FrmObjKind kind)
{
    return frm_kind_is_value_panel(kind);
}
bool is_radio(FrmObjKind kind)
{
    return frm_kind_is_radio_panel(kind);
}

// A null pointer and the empty-short value both read as 0, so a mark without a value counts as not
// set. The copy by memcpy makes no demand on the alignment of v.
[[nodiscard]] short short_value(const void *v)
{
    short value = 0;
    if (v != nullptr)
        std::memcpy(&value, v, sizeof value);
    return value == KDT_EMPTY_SHORT ? 0 : value;
}

// Scans element 1 of the rows from the top. Without last it stops at the first hit, otherwise it
// runs on and the latest hit stays: with rows 2 and 5 marked it gives 2 or 5. The result is -1
// without an array or a marked row.
int32_t selected_row(FrmObject *o, bool last)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return -1;
    int32_t found = -1;
    for (int32_t r = 0; r < a->row_count; ++r)
        if (short_value(ArrayGetValue(a, r, 1)) == 1) {
            found = r;
            if (!last)
                break;
        }
    return found;
}

} // namespace

// The hooks are built on the first call, so they can be filled from any start-up code whatever its
// order. Callers test a hook for null before they call it.
FrmKitHooks &frm_kit()
{
    static FrmKitHooks hooks;
    return hooks;
}

// The kind tag is tested before the cast, so null covers no object, no values and values of
// another kind alike. The entity still belongs to the object.
Entity *frm_entity_of(FrmObject *o)
{
    if (o == nullptr || o->internal == nullptr || o->internal->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(o->internal);
}

// The counterpart of frm_entity_of for row data; an object gives a result from one of the two at
// most, and callers use that to tell panels from tables.
Array *frm_array_of(FrmObject *o)
{
    if (o == nullptr || o->internal == nullptr || o->internal->kind != OBJ_ARRAY)
        return nullptr;
    return static_cast<Array *>(o->internal);
}

// ---- panels -----------------------------------------------------------------

void frm_show_value(const char *field_id, FrmObject *object, const void *value, short show)
{
    (void)FRM_Pnl_SetValueByID(field_id, object, value, show); // the field keeps what it showed
}

namespace {

// The panel's values and its field to write; the panel is marked pending
// when the write is not shown at once. Null when the panel holds no values
// or has no such field.
FrmField *field_to_write(FrmObject *o, const char *field_id, short show, MDscEl **values)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return nullptr;
    // Set before the field is looked up, so the panel is pending even when the field id turns out
    // to be unknown.
    if (!show)
        o->pending = 1;
    *values = e->descr;
    return FRM_GetFldByID(field_id, o);
}

} // namespace

// Stores the value in the descriptor first and then passes this one field to the widget. A panel
// without a widget is done after storing; with a widget but no hook the result is RC_FAILED
// although the value is already stored.
Rc FRM_Pnl_SetValueByID(const char *field_id, FrmObject *o, const void *value, short show)
{
    MDscEl *values = nullptr;
    FrmField *f = field_to_write(o, field_id, show, &values);
    if (f == nullptr)
        return RC_FAILED;
    if (MDscSetValue(values, f->id, 0, value) != RC_OK)
        return RC_FAILED;
    if (show && o->widget != nullptr)
        return frm_kit().panel_set_fld_value != nullptr ? frm_kit().panel_set_fld_value(o->widget, f, value)
                                                        : RC_FAILED;
    return RC_OK;
}

// Finds the field by its names and goes on by id. An unknown name fails before the by-id path is
// entered, so here the pending flag stays as it was.
Rc FRM_Pnl_SetValueByName(const char *attr, const char *cls, const char *alias, FrmObject *o, const void *value,
                          short show)
{
    FrmField *f = FRM_GetFldByName(attr, cls, alias, o);
    if (f == nullptr)
        return RC_FAILED;
    return FRM_Pnl_SetValueByID(f->id, o, value, show);
}

// Takes the same path as FRM_Pnl_SetValueByID, but drops the stored value and tells the widget to
// clear the field through a hook of its own.
Rc FRM_Pnl_ClrValueByID(const char *field_id, FrmObject *o, short show)
{
    MDscEl *values = nullptr;
    FrmField *f = field_to_write(o, field_id, show, &values);
    if (f == nullptr)
        return RC_FAILED;
    if (MDscFreeValueByName(values, f->id) != RC_OK)
        return RC_FAILED;
    if (show && o->widget != nullptr)
        return frm_kit().panel_clr_fld_value != nullptr ? frm_kit().panel_clr_fld_value(o->widget, f) : RC_FAILED;
    return RC_OK;
}

Rc FRM_Pnl_ClearAll(FrmObject *o, short show)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    if (!show)
        o->pending = 1;
    // Every value, ZZ_UPDATE_ROW included, becomes empty; the values block stays.
    MDscSetEmptyAll(e->descr);
    // Shown at once, the widget is emptied by a single hook call and no reload is needed, which is
    // why the pending flag is set only in the other case.
    if (show && o->widget != nullptr)
        return frm_kit().panel_clear != nullptr ? frm_kit().panel_clear(o->widget) : RC_FAILED;
    return RC_OK;
}

void frm_show_values(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, short show)
{
    (void)FRM_Pnl_SetValueByMDsc(object, descr, by_field_ids, cls, show); // the fields keep what they showed
}

// Takes over the elements of descr up to the first null name, then marks the panel pending.
// Elements that match no field are passed over, so a descriptor may carry more than the panel
// shows. A failed write ends the loop and keeps the values written before it. A null descr writes
// nothing but still marks the panel.
Rc FRM_Pnl_SetValueByMDsc(FrmObject *o, MDscEl *descr, short by_field_ids, const char *cls, short show)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    if (!show)
        o->pending = 1;
    for (short i = 0; descr != nullptr && descr[i].name != nullptr; ++i) {
        // A null value means not given: the field keeps what it has and is not cleared.
        if (descr[i].value == nullptr)
            continue;
        const char *target = nullptr;
        if (by_field_ids) {
            FrmLookupQuiet quiet;
            FrmField *f = FRM_GetFldByID(descr[i].name, o);
            target = f != nullptr ? f->id : nullptr;
        } else {
            FrmLookupQuiet quiet;
            FrmField *f = FRM_GetFldByName(descr[i].name, cls, "", o);
            target = f != nullptr ? f->id : nullptr;
        }
        // Service elements are never written from outside.
        if (target == nullptr)
            continue;
        // The element's own type goes along with the value, as the given descriptor may type it
        // differently from the field.
        if (MDscSetValueType(e->descr, target, descr[i].type, 0, descr[i].value) != RC_OK)
            return RC_FAILED;
    }
    // Needed even when the values are shown at once, because FRM_Pnl_Update does nothing unless
    // the flag is 1.
    o->pending = 1;
    return show ? FRM_Pnl_Update(o) : RC_OK;
}

// Passes no value, only the field, and so needs a widget; the pending flag plays no part here.
Rc FRM_Pnl_ShowValueByID(const char *field_id, FrmObject *o)
{
    if (o->widget == nullptr)
        return RC_FAILED;
    FrmField *f = FRM_GetFldByID(field_id, o);
    if (f == nullptr)
        return RC_FAILED;
    return frm_kit().panel_show_fld != nullptr ? frm_kit().panel_show_fld(o->widget, f) : RC_FAILED;
}

// Leaves a radio panel with one set button at most: the first short field holding 1 wins. With 0,
// 1, 1 in elements 1 to 3, element 2 keeps its 1 and element 3 becomes empty. If no short field
// holds 1, nothing is changed.
Rc FRM_Pnl_CheckMDsc(FrmObject *o)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    for (short i = 1; i <= o->field_count; ++i) {
        if (e->descr[i].value == nullptr || data_type_of(e->descr[i].type) != DataType::Short)
            continue;
        if (short_value(e->descr[i].value) == 1) {
            // This empties the winner as well, so its 1 is written back afterwards. The return
            // must follow, since the loop would go on over values that are now gone.
            MDscSetEmptyAll(e->descr);
            const short one = 1;
            return MDscSetValueN(e->descr, i, 0, &one) == RC_OK ? RC_OK : RC_FAILED;
        }
    }
    return RC_OK;
}

// Loads the whole entity into the widget, but only while the flag is 1; otherwise it is a success
// that costs nothing. With the flag set and no widget or no hook the result is RC_FAILED.
Rc FRM_Pnl_Update(FrmObject *o)
{
    if (o->pending != 1)
        return RC_OK;
    // Two set buttons are reduced to one before the widget gets the values. The load goes ahead
    // whatever this step returns.
    if (is_radio(o->kind))
        (void)FRM_Pnl_CheckMDsc(o);
    Rc rc = RC_FAILED;
    if (o->widget != nullptr && frm_kit().panel_load_entity != nullptr)
        rc = frm_kit().panel_load_entity(o->widget, frm_entity_of(o));
    // Cleared whatever the load returned, so a caller that wants another try has to set the flag
    // again.
    o->pending = 0;
    return rc;
}

// Writes the fields one by one instead of loading the entity. Unlike FRM_Pnl_Update it tests
// entity and widget before the flag, so it fails without them even when nothing is pending. Field
// kinds other than titles and text edits are passed over.
Rc FRM_EmptyPnl_Update(FrmFrame *, FrmObject *o)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || o->widget == nullptr)
        return RC_FAILED;
    if (o->pending != 1)
        return RC_OK;
    for (short i = 0; i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        const void *v = e->descr != nullptr ? e->descr[i + 1].value : nullptr;
        // A title takes text only: a missing value or one of another type is shown as an empty
        // string. Its position counts from 1, so the field at i = 0 is position 1. A text edit
        // gets the value as it is, null included.
        if (f.kind == FRM_FLD_TITLE && frm_kit().panel_set_title_value != nullptr)
            (void)frm_kit().panel_set_title_value(
                o->widget, static_cast<short>(i + 1),
                v != nullptr && type_is_text(f.data_type) ? static_cast<const char *>(v) : "");
        else if (f.kind == FRM_FLD_TEXT_EDIT && frm_kit().panel_set_fld_value != nullptr)
            (void)frm_kit().panel_set_fld_value(o->widget, &o->fields[i], v);
    }
    o->pending = 0;
    return RC_OK;
}

Rc FRM_Pnl_GetMDscByIndex(short index, FrmObject *o, MDscEl *out)
{
    // Emptied before the checks, so a failed call leaves an element without name or value in out.
    std::memset(out, 0, sizeof *out);
    if (index < 0 || index >= o->field_count)
        return mess_report("S-0036-COMM-INV_FIELD_INDEX", "Frames Control");
    Entity *e = frm_entity_of(o);
    // The copy made below takes the element's pointers and not what they lead to: name and value
    // still belong to the panel, and the caller must not free them. Index 0 reads element 1.
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    *out = e->descr[index + 1];
    return RC_OK;
}

// Null stands for a panel without values, an unknown field and a field without a value alike. The
// caller gets the result of the lookup itself, not a copy made here, and so does not own it.
void *FRM_Pnl_GetValueByID(const char *field_id, FrmObject *o)
{
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return nullptr;
    FrmField *f = FRM_GetFldByID(field_id, o);
    return f != nullptr ? MDscFindValue(e->descr, f->id, nullptr) : nullptr;
}

// The caller owns the copy, and later writes to the panel do not go into it.
Entity *FRM_Pnl_UnloadEntity(FrmObject *o)
{
    Entity *e = frm_entity_of(o);
    return e != nullptr ? EntityCopy(e) : nullptr;
}

// ---- radio buttons ----------------------------------------------------------

Rc FRM_RBut_CheckField(FrmObject *o, const char *field_id, short *state)
{
    *state = 0;
    // The state is already 0 here, so it is defined on every return, failures included.
    if (!is_radio(o->kind))
        return mess_report("S-3114-COMM-NOT_RADIO_PNL", "Frames Control", 1, o->id);
    Entity *e = frm_entity_of(o);
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    // The lookup fills index, which then leads to the element's type and to the test for an empty
    // value. The comparison works across types, so the button's value need not be stored as a
    // short.
    short index = 0;
    const void *v = MDscFindValue(e->descr, field_id, &index);
    const short one = 1;
    if (v != nullptr && !MDscIfEmptyEl(e->descr, index) &&
        FieldCompareDiffType(v, e->descr[index].type, &one, KDT_SHORT_TYPE) == 0)
        *state = 1;
    return RC_OK;
}

Rc FRM_RBut_GetSelectedFld(FrmObject *o, FrmField **field)
{
    *field = nullptr;
    // The result field is null from the start. RC_OK with a null field means that no button is
    // set, so callers have to test the field and not just the result.
    if (!is_radio(o->kind))
        return mess_report("S-3114-COMM-NOT_RADIO_PNL", "Frames Control", 1, o->id);
    for (short i = 0; i < o->field_count; ++i) {
        short state = 0;
        // A field whose check fails counts as not set, and the search goes on to the next one.
        if (FRM_RBut_CheckField(o, o->fields[i].id, &state) == RC_OK && state == 1) {
            *field = &o->fields[i];
            return RC_OK;
        }
    }
    return RC_OK;
}

// ---- row marks ----------------------------------------------------------------

void frm_mark_row(FrmObject *object, int32_t row, short mark, short value)
{
    (void)FRM_SetRowMark(object, row, mark, value); // 3: a row outside the object, or an object without rows
}

// The mark is the number of an element inside the row. A panel has a single element, so row plays
// no part there; an object with neither an entity nor an array gives RC_FAILED.
Rc FRM_SetRowMark(FrmObject *o, int32_t row, short mark, short value)
{
    if (Entity *e = frm_entity_of(o))
        return MDscSetValueN(e->descr, mark, 0, &value) == RC_OK ? RC_OK : RC_FAILED;
    if (Array *a = frm_array_of(o))
        return ArraySetValueN(a, row, mark, &value) == RC_OK ? RC_OK : RC_FAILED;
    return RC_FAILED;
}

// Answers 0 wherever there is no mark to read: no values, a row outside the table, an empty mark
// or, for a panel, a mark number past the end of its descriptor. Callers cannot tell these from a
// mark of 0.
short FRM_GetRowMark(FrmObject *o, int32_t row, short mark)
{
    if (Entity *e = frm_entity_of(o))
        return (e->descr != nullptr && mark < MDscCount(e->descr)) ? short_value(e->descr[mark].value) : 0;
    if (Array *a = frm_array_of(o)) {
        // Replaced before the range test, so a current row that lies outside the rows gives 0 as
        // well.
        if (row == ARRAY_CURRENT_ROW)
            row = a->cur_index;
        return (row >= 0 && row < a->row_count) ? short_value(ArrayGetValue(a, row, mark)) : 0;
    }
    return 0;
}

// Applies to tables; any other object counts as done, and a panel's own mark is left alone. A row
// that cannot be written ends the loop, with the rows above it already reset.
Rc FRM_UnsetAllRowMarks(FrmObject *o, short mark)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_OK;
    const short zero = 0;
    for (int32_t r = 0; r < a->row_count; ++r)
        if (ArraySetValueN(a, r, mark, &zero) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// ---- dispatch -----------------------------------------------------------------

Rc FRM_Fro_AddEl(FrmObject *o, MDscEl *descr, short by_order, short select, short show)
{
    // Row -1 selects the appending branch for a table; a panel ignores the row.
    return FRM_Fro_InsertEl(o, descr, by_order, -1, select, show);
}

// A negative row appends to a table, 0 or more inserts at that place. A plain panel or browser has
// one element, so the given values overwrite its own. All other kinds, radio panels among them,
// return RC_OK untouched.
Rc FRM_Fro_InsertEl(FrmObject *o, MDscEl *descr, short by_order, int32_t row, short select, short show)
{
    if (o->kind == FRM_KIND_TABLE)
        return row < 0 ? FRM_Tbl_AddRow(o, descr, by_order, select, show)
                       : FRM_Tbl_InsertRow(o, descr, by_order, row, select, show);
    if (o->kind != FRM_KIND_PANEL && o->kind != FRM_KIND_BROWSER)
        return RC_OK;
    Entity *e = frm_entity_of(o);
    if (e == nullptr)
        return RC_FAILED;
    // Here the names in descr are taken as field ids, which is what the 1 asks for, and the class
    // is not looked at.
    if (!by_order)
        return FRM_Pnl_SetValueByMDsc(o, descr, 1, nullptr, show);
    // By order: the given values go to the fields position by position.
    const short n = MDscCount(descr);
    // descr[0] goes to element 1, descr[1] to element 2 and so on, whatever their names. The
    // shorter side sets the end: of five given values a panel with three fields takes three. An
    // element without a value still uses up its position.
    for (short i = 0; i < n && i < o->field_count; ++i) {
        if (descr[i].value == nullptr)
            continue;
        if (MDscSetValueTypeN(e->descr, static_cast<short>(i + 1), descr[i].type, 0, descr[i].value) != RC_OK)
            return RC_FAILED;
    }
    o->pending = 1;
    return show ? FRM_Pnl_Update(o) : RC_OK;
}

// The row matters to tables only. RC_OK may also mean that the kind holds no values to set, so it
// does not prove that something was stored.
Rc FRM_Fro_SetValueByID(FrmObject *o, const char *field_id, const void *value, int32_t row, short show)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_SetValueByID(o, field_id, row, value, show);
    return is_panel(o->kind) ? FRM_Pnl_SetValueByID(field_id, o, value, show) : RC_OK;
}

Rc FRM_Fro_SetValueByName(FrmObject *o, const char *attr, const char *cls, const char *alias, const void *value,
                          int32_t row, short show)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_SetValueByName(o, attr, cls, alias, row, value, show);
    return is_panel(o->kind) ? FRM_Pnl_SetValueByName(attr, cls, alias, o, value, show) : RC_OK;
}

Rc FRM_Fro_ClrValueByID(FrmObject *o, const char *field_id, int32_t row, short show)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_ClrValueByID(o, field_id, row, show);
    return is_panel(o->kind) ? FRM_Pnl_ClrValueByID(field_id, o, show) : RC_OK;
}

// A panel has no row to take away, so deleting its element empties its values and clears the
// widget at once.
Rc FRM_Fro_DeleteEl(FrmObject *o, int32_t row)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_DeleteRow(o, row);
    return is_panel(o->kind) ? FRM_Pnl_ClearAll(o, 1) : RC_OK;
}

// The one element of a panel counts as selected, so all of its values go.
Rc FRM_Fro_DeleteSelected(FrmObject *o)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_DeleteSelected(o);
    return is_panel(o->kind) ? FRM_Pnl_ClearAll(o, 1) : RC_OK;
}

Rc FRM_Fro_ClearAll(FrmObject *o, short show)
{
    display_notification("", "", 0);
    Rc rc = RC_OK;
    if (o->kind == FRM_KIND_TABLE) {
        Array *a = frm_array_of(o);
        // A table without rows is done already, so FRM_Tbl_DeleteAll is called for at least one
        // row; a table without an array is a failure.
        rc = a == nullptr ? RC_FAILED : a->row_count > 0 ? FRM_Tbl_DeleteAll(o, show) : RC_OK;
    } else if (is_panel(o->kind)) {
        rc = FRM_Pnl_ClearAll(o, show);
    }
    return rc;
}

namespace {

// A table through table; a panel (when panel holds) or an empty panel shown
// again, marked pending first when asked; other kinds have nothing to show.
Rc show_object_again(FrmObject *o, Rc (*table)(FrmObject *), bool panel, bool mark_pending)
{
    // Tables go straight to the given function; the pending flag is neither read nor set for them
    // here.
    if (o->kind == FRM_KIND_TABLE)
        return table(o);
    const bool empty_panel = o->kind == FRM_KIND_EMPTY_PANEL;
    if (!panel && !empty_panel)
        return RC_OK;
    // Forces the reload: both panel updates leave the widget alone while the flag is not 1.
    if (mark_pending)
        o->pending = 1;
    return empty_panel ? FRM_EmptyPnl_Update(o->frame, o) : FRM_Pnl_Update(o);
}

} // namespace

Rc FRM_Fro_Load(FrmObject *o)
{
    // Of the panels that hold values, this reaches radio panels and FRM_KIND_BROWSER_2 alone; a
    // plain panel returns RC_OK without a reload.
    return show_object_again(o, FRM_Tbl_LoadArray, o->kind == FRM_KIND_RADIO_PANEL || o->kind == FRM_KIND_BROWSER_2,
                             true);
}

void frm_refresh_shown(FrmObject *object)
{
    (void)FRM_Fro_Refresh(object); // the display keeps what it showed
}

Rc FRM_Fro_Refresh(FrmObject *o)
{
    // Reaches every panel kind that holds values and reloads it even if nothing was written since
    // the last time.
    return show_object_again(o, FRM_Tbl_Refresh, is_panel(o->kind) || o->kind == FRM_KIND_RADIO_PANEL, true);
}

Rc FRM_Fro_Update(FrmObject *o)
{
    // Does not set the flag, so a panel is loaded only when an earlier write left it pending,
    // while a table is loaded on every call.
    return show_object_again(o, FRM_Tbl_LoadArray, is_panel(o->kind) || o->kind == FRM_KIND_RADIO_PANEL, false);
}

// The mark is handed on to the table; the result is RC_OK in every case.
Rc FRM_Fro_SelectAll(FrmObject *o, short mark)
{
    if (o->kind == FRM_KIND_TABLE)
        FRM_Tbl_SelectAll(o, mark);
    return RC_OK;
}

Rc FRM_Fro_UnSelectAll(FrmObject *o, short mark)
{
    if (o->kind == FRM_KIND_TABLE)
        FRM_Tbl_UnSelectAll(o, mark);
    return RC_OK;
}

namespace {

// The result of a list-box position call that has no list box to ask: the
// missing widget reported, any other kind than a table passed over; none
// for a shown table.
std::optional<Rc> outside_shown_table(FrmObject *o)
{
    // The widget is tested before the kind, so a panel without one is reported too and not passed
    // over.
    if (o->widget == nullptr)
        return mess_report("E-0500-GUI-HANDLE_NULL", "", 1, o->id);
    if (o->kind != FRM_KIND_TABLE)
        return RC_OK;
    return std::nullopt;
}

} // namespace

Rc FRM_Fro_GetCurPos(FrmObject *o, int32_t *row, short *field_index, short *column, short *selected)
{
    // For a kind other than a table this returns RC_OK with row, column and the rest untouched, so
    // the caller has to give them starting values.
    if (const auto passed = outside_shown_table(o))
        return *passed;
    auto pos = frm_kit().lbox_get_pos;
    auto ind = frm_kit().lbox_get_fld_ind_by_col;
    // The position is read first because the column it yields is what the second hook turns into a
    // field index.
    if (pos == nullptr || ind == nullptr || pos(o->widget, row, column, selected) != RC_OK)
        return RC_FAILED;
    return ind(o->widget, *column, field_index);
}

void FRM_Fro_GetFldLocatPrms(short fld_locat_prm, FrmObjKind kind, short *first, short *second, float *scale)
{
    *scale = 1.0f;
    *first = kind == FRM_KIND_PANEL ? 15 : 0;
    *second = kind == FRM_KIND_PANEL ? 2 : 0;
    // A positive parameter packs both numbers in decimal, units last: 153 gives 15 and 3, and 7
    // gives 0 and 7. Zero or less keeps the defaults set above, 15 and 2 for a plain panel and 0
    // and 0 for other kinds.
    if (fld_locat_prm > 0) {
        *first = static_cast<short>(fld_locat_prm / 10);
        *second = static_cast<short>(fld_locat_prm % 10);
    }
}

// A panel answers 0 for its one element, even when it holds no values. For a table it is the
// current row; -1 covers other kinds and a table without an array.
int32_t FRM_Fro_GetCurElNum(FrmObject *o)
{
    if (is_panel(o->kind))
        return 0;
    Array *a = o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    return a != nullptr ? a->cur_index : -1;
}

// A panel counts 1 when it has values and otherwise gives -1, not 0. For a table 0 is an array
// without rows, so callers must keep 0 and -1 apart.
int32_t FRM_Fro_GetElNum(FrmObject *o)
{
    if (is_panel(o->kind))
        return o->internal != nullptr ? 1 : -1;
    Array *a = o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    return a != nullptr ? a->row_count : -1;
}

// A panel's single element is treated as selected and gives 0; for a table -1 means that no row is
// marked.
int32_t FRM_Fro_GetFirstSelectedElNum(FrmObject *o)
{
    if (is_panel(o->kind))
        return 0;
    return o->kind == FRM_KIND_TABLE ? selected_row(o, false) : -1;
}

int32_t FRM_Fro_GetLastSelectedElNum(FrmObject *o)
{
    if (is_panel(o->kind))
        return 0;
    return o->kind == FRM_KIND_TABLE ? selected_row(o, true) : -1;
}

void *FRM_Fro_GetValueByID(FrmObject *o, const char *field_id, int32_t row)
{
    if (is_panel(o->kind))
        return FRM_Pnl_GetValueByID(field_id, o);
    Array *a = o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    if (a == nullptr)
        return nullptr;
    // Any negative row stands for the current one. If there is none either, that is if cur_index
    // is negative too, the result is null.
    if (row < 0)
        row = a->cur_index;
    short field = 0;
    return row >= 0 ? ArrayFindValue(a, row, field_id, &field) : nullptr;
}

void *FRM_Fro_GetValueByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row)
{
    // Other kinds leave before the name lookup. For a table a negative row is handed on and means
    // the current row, as in the by-id call.
    if (!is_panel(o->kind) && o->kind != FRM_KIND_TABLE)
        return nullptr;
    FrmField *f = FRM_GetFldByName(attr, cls, alias, o);
    return f != nullptr ? FRM_Fro_GetValueByID(o, f->id, row) : nullptr;
}

// The caller owns the copy. Kinds without values return RC_OK and leave out as it was, so out
// should be null before the call.
Rc FRM_Fro_UnloadAll(FrmObject *o, DataObj **out)
{
    if (!is_panel(o->kind) && o->kind != FRM_KIND_TABLE)
        return RC_OK;
    if (o->internal == nullptr)
        return RC_FAILED;
    DataObj *copy = ObjCopy(o->internal);
    if (copy == nullptr)
        return RC_FAILED;
    *out = copy;
    return RC_OK;
}

// ---- further panel reads and writes ---------------------------------------------

Rc FRM_Pnl_ClrValueByName(const char *attr, const char *cls, const char *alias, FrmObject *o, short show)
{
    FrmField *f = FRM_GetFldByName(attr, cls, alias, o);
    return f != nullptr ? FRM_Pnl_ClrValueByID(f->id, o, show) : RC_FAILED;
}

// Works like FRM_Pnl_SetValueByID, but hands the value over as text whatever type the field has,
// and uses the title hook, which wants a position and not the field.
Rc FRM_Pnl_SetTitleByID(const char *field_id, FrmObject *o, const char *text, short show)
{
    MDscEl *values = nullptr;
    FrmField *f = field_to_write(o, field_id, show, &values);
    if (f == nullptr)
        return RC_FAILED;
    if (MDscSetValueType(values, f->id, KDT_STR_TYPE, 0, text) != RC_OK)
        return RC_FAILED;
    if (show && o->widget != nullptr) {
        // The panel's own position of the field (the title field of a browser
        // level panel is its second).
        const short position = static_cast<short>(f - o->fields + 1);
        // The hook counts from 1: the third field lies two places past o->fields and gets position
        // 3.
        return frm_kit().panel_set_title_value != nullptr ? frm_kit().panel_set_title_value(o->widget, position, text)
                                                          : RC_FAILED;
    }
    return RC_OK;
}

Rc FRM_Pnl_ShowValueByName(const char *attr, const char *cls, const char *alias, FrmObject *o)
{
    FrmField *f = FRM_GetFldByName(attr, cls, alias, o);
    return f != nullptr ? FRM_Pnl_ShowValueByID(f->id, o) : RC_FAILED;
}

// An unknown field gives RC_NOT_FOUND with an emptied out, which differs from the RC_FAILED of a
// panel without values. The column is filled by the lookup but not needed here.
Rc FRM_Pnl_GetMDscByID(const char *field_id, FrmObject *o, MDscEl *out)
{
    std::memset(out, 0, sizeof *out);
    short index = 0, column = 0;
    if (FRM_GetFldIndex(field_id, o, &index, &column) != RC_OK)
        return RC_NOT_FOUND;
    return FRM_Pnl_GetMDscByIndex(index, o, out);
}

Rc FRM_Pnl_GetMDscByName(const char *attr, const char *cls, const char *alias, FrmObject *o, MDscEl *out)
{
    std::memset(out, 0, sizeof *out);
    short index = 0, column = 0;
    if (FRM_GetFldIndexByName(attr, cls, alias, o, &index, &column) != RC_OK)
        return RC_NOT_FOUND;
    return FRM_Pnl_GetMDscByIndex(index, o, out);
}

void *FRM_Pnl_GetValueByName(const char *attr, const char *cls, const char *alias, FrmObject *o)
{
    FrmField *f = FRM_GetFldByName(attr, cls, alias, o);
    return f != nullptr ? FRM_Pnl_GetValueByID(f->id, o) : nullptr;
}

// ---- further dispatch -------------------------------------------------------------

Rc FRM_Fro_UpdateEl(FrmObject *o, MDscEl *descr, short by_field_ids, const char *cls, int32_t row, short select)
{
    // A panel is shown at once, and row and select have no meaning for it.
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_UpdateRow(o, descr, by_field_ids, cls, row, select);
    return is_panel(o->kind) ? FRM_Pnl_SetValueByMDsc(o, descr, by_field_ids, cls, 1) : RC_OK;
}

Rc FRM_Fro_ClrValueByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row, short show)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_ClrValueByName(o, attr, cls, alias, row, show);
    return is_panel(o->kind) ? FRM_Pnl_ClrValueByName(attr, cls, alias, o, show) : RC_OK;
}

Rc FRM_Fro_ShowElByID(FrmObject *o, const char *field_id, int32_t row, short select)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_ShowRowByID(o, field_id, row, select);
    return is_panel(o->kind) ? FRM_Pnl_ShowValueByID(field_id, o) : RC_OK;
}

Rc FRM_Fro_ShowElByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row, short select)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_ShowRowByName(o, attr, cls, alias, row, select);
    return is_panel(o->kind) ? FRM_Pnl_ShowValueByName(attr, cls, alias, o) : RC_OK;
}

Rc FRM_Fro_SelectEl(FrmObject *o, int32_t row)
{
    return o->kind == FRM_KIND_TABLE ? FRM_Tbl_SelectRow(o, -1, row) : RC_OK;
}

Rc FRM_Fro_UnSelectEl(FrmObject *o, int32_t row)
{
    return o->kind == FRM_KIND_TABLE ? FRM_Tbl_UnSelectRow(o, -1, row) : RC_OK;
}

Rc FRM_Fro_GoFocus(FrmObject *o, int32_t *row, short *field_index, short *column, short *selected)
{
    if (const auto passed = outside_shown_table(o))
        return *passed;
    // The focus moves before the position is read, so the outputs describe the place after the
    // move. If the move fails they are not touched.
    const Rc rc = FRM_Tbl_GoFocus(o);
    if (rc != RC_OK)
        return rc;
    return FRM_Fro_GetCurPos(o, row, field_index, column, selected);
}

Rc FRM_Fro_SetPos(FrmObject *o, int32_t row, short column)
{
    if (const auto passed = outside_shown_table(o))
        return *passed;
    auto go = frm_kit().lbox_go_col_row;
    // The hook takes the column before the row, the other way round from this function's own
    // parameters.
    return go != nullptr ? go(o->widget, column, row) : RC_FAILED;
}

Rc FRM_Fro_GetFldInd(FrmObject *o, short *field_index, short column)
{
    if (const auto passed = outside_shown_table(o))
        return *passed;
    auto ind = frm_kit().lbox_get_fld_ind_by_col;
    return ind != nullptr ? ind(o->widget, column, field_index) : RC_FAILED;
}

Rc FRM_Fro_FldGainFocus(FrmField *field, FrmObject *o)
{
    // No widget is a success here, unlike in the list-box position calls above, which report it.
    if (o->widget == nullptr)
        return RC_OK;
    return frm_kit().fld_gain_focus != nullptr ? frm_kit().fld_gain_focus(o->widget, field) : RC_FAILED;
}

Rc FRM_Fro_PopupOpen(void *menu)
{
    if (menu == nullptr)
        return RC_OK;
    return frm_kit().menu_popup_open != nullptr ? frm_kit().menu_popup_open(menu) : RC_FAILED;
}

namespace {

// A copy of a table's Array holding its marked (ZZ_SEL_MARK 1) rows, or null
// when none is marked.
Array *marked_rows(FrmObject *o)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return nullptr;
    // The owner frees the copy on the early returns below; release() hands it to the caller at the
    // end.
    ArrayOwner rows(ArrayCopy(a, 0));
    if (rows.a == nullptr)
        return nullptr;
    // Runs from the last row up, so a deletion does not shift rows still to be looked at and r
    // names the same row in the copy and in the object. With rows 0 to 3 and only row 2 marked it
    // drops 3, 1 and 0. Going down, the two would no longer match after the first deletion.
    for (int32_t r = rows.a->row_count - 1; r >= 0; --r)
        if (FRM_GetRowMark(o, r, 1) != 1 && ArrayDeleteN(rows.a, r) != RC_OK)
            return nullptr;
    return rows.a->row_count > 0 ? rows.release() : nullptr;
}

// One selected element read again from the database: its service values and
// the object's record (ZZ_ID and DB_ZZ_ID included), found by the key of the
// class's first identifier filled from the element's fields of that class.
[[nodiscard]] Rc reread_element(FrmObject *o, const MDscEl *element, MDscEl **joined)
{
    MDscEl *serv = nullptr, *record = nullptr, *key = nullptr;
    // Every step from here on runs only while rc is RC_OK, so a failure falls through to the one
    // place at the end where the parts are freed.
    Rc rc = FRM_MDscCreateServ(&serv, 0, 1, nullptr, element);
    if (rc == RC_OK)
        rc = MDscCopyValues(serv, element, 0) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&record, 0, 1, nullptr, 1, o->base_class) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(&key, 0, 1, nullptr, o->base_class, 0) == RC_OK ? RC_OK : RC_FAILED;
    for (short i = 0; rc == RC_OK && i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        // Fields of other classes are left out, since they may carry the same attribute name and
        // would put a wrong value into the key.
        if (std::strcmp(f.cls, o->base_class) != 0)
            continue;
        const void *v = MDscFindValue(element, f.id, nullptr);
        short index = -1;
        MDscFindValue(key, f.name, &index);
        // The value found in key is of no use, as the key is still being filled; what counts is
        // index. It starts at -1 and the name is compared again, so a value is written only into
        // the element that really has this name.
        if (v != nullptr && index >= 0 && key[index].name != nullptr && std::strcmp(key[index].name, f.name) == 0)
            DescrBuilder(key).set_type_n(index, to_stored(f.data_type), 0, v);
    }
    if (rc == RC_OK)
        rc = db_retrieve(o->base_class, 0, key, record, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_OK)
        rc = MDscCreateMDscUnion(joined, 0, 1, nullptr, serv, record) == RC_OK ? RC_OK : RC_FAILED;
    // The service values are copied after the record's, so they stand wherever both carry the same
    // element.
    if (rc == RC_OK)
        rc = MDscCopyValues(*joined, record, 0) == RC_OK && MDscCopyValues(*joined, serv, 0) == RC_OK ? RC_OK
                                                                                                      : RC_FAILED;
    // The three parts are freed on success and failure alike. joined is left to the caller, who
    // frees it after a failure too.
    MDscFree(serv, 1);
    MDscFree(record, 1);
    MDscFree(key, 1);
    return rc;
}

} // namespace

// Hands out a copy that the caller owns, an entity or an array. Mode 1 reads the selected elements
// again from the database; for a table mode 0 gives the rows as they are, and other modes give
// nothing. RC_OK with out untouched means that nothing was selected or that the kind has no
// selection.
Rc FRM_Fro_UnloadSelected(FrmObject *o, DataObj **out, short mode)
{
    TraceScope trace("FRM_Fro_UnloadSelected");
    if (is_panel(o->kind)) {
        if (o->internal == nullptr)
            return RC_FAILED;
        DataObj *copy = ObjCopy(o->internal);
        if (copy == nullptr)
            return RC_FAILED;
        if (mode != 1) {
            *out = copy;
            return RC_OK;
        }
        // A tree browser's element is its selected node, not the panel.
        MDscEl *node = nullptr;
        if (ECOM_GEN_FrmBrow(o) == RC_OK) {
            auto selected = frm_kit().brow_get_selected_node;
            if (o->widget == nullptr || selected == nullptr || selected(o->widget, &node) != RC_OK || node == nullptr) {
                MDscFree(node, 1);
                ObjFree(copy, 1);
                return RC_FAILED;
            }
        }
        MDscEl *joined = nullptr;
        // For a plain panel node is null and the key is filled from the copied values. Node and
        // copy are needed for this call alone and go right after it.
        const Rc rc = reread_element(o, node != nullptr ? node : ObjGetMDsc(copy), &joined);
        MDscFree(node, 1);
        ObjFree(copy, 1);
        if (rc != RC_OK) {
            MDscFree(joined, 1);
            return rc;
        }
        // On success joined goes with the entity and must not be freed here; after a failure it is
        // still ours to free.
        Entity *e = EntityCreate("Panel Entity", &joined, 1);
        if (e == nullptr) {
            MDscFree(joined, 1);
            return mess_report("S-0200-COMM-NOMEMORY", "Frames_Control");
        }
        *out = e;
        return RC_OK;
    }
    if (o->kind != FRM_KIND_TABLE)
        return RC_OK;
    ArrayOwner selected;
    if (o->widget == nullptr) {
        // Without a list box the selection is the rows' ZZ_SEL_MARK.
        selected.a = marked_rows(o);
    } else {
        // With a list box the widget's own selection counts, and the row marks are not read.
        if (frm_kit().lbox_unload_selected == nullptr)
            return RC_FAILED;
        selected.a = frm_kit().lbox_unload_selected(o->widget);
    }
    if (selected.a == nullptr)
        return RC_OK;
    if (mode == 0) {
        *out = selected.release();
        return RC_OK;
    }
    if (mode != 1)
        return RC_OK;
    ArrayOwner result;
    Rc rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < selected.a->row_count; ++r) {
        MDscEl *joined = nullptr;
        // Points the array's descriptor at row r, so that reread_element can read the row as a
        // single element. ArrayMDscToBase below takes this back after a failure too, before the
        // next row or the release of the array.
        rc = ArrayMDscToRow(selected.a, r) == RC_OK ? RC_OK : RC_FAILED;
        if (rc == RC_OK)
            rc = reread_element(o, selected.a->descr, &joined);
        ArrayMDscToBase(selected.a);
        // The layout comes from the first element read, so the result array is created in the
        // first pass and later passes just add to it.
        if (rc == RC_OK && result.a == nullptr) {
            MDscEl *layout = nullptr;
            rc = MDscCreateMDsc(&layout, 0, 0, nullptr, joined) == RC_OK ? RC_OK : RC_FAILED;
            // Rows allocated one by one: the result holds every selected row.
            if (rc == RC_OK && ArrayCreateAdv(&result.a, layout, 1, 1, nullptr, 0, 0) != RC_OK)
                rc = RC_FAILED; // the layout went with the failure
        }
        if (rc == RC_OK)
            rc = ArrayAddRow(result.a, joined, 1) == RC_OK ? RC_OK : RC_FAILED;
        // Freed in every pass, whether the row was added or not.
        MDscFree(joined, 1);
    }
    // One failed row fails the whole call: the owners free both arrays, and out is not touched.
    if (rc != RC_OK)
        return rc;
    *out = result.release();
    return RC_OK;
}

// For kinds that are neither table nor value panel, out is not even emptied, though the result is
// RC_OK.
Rc FRM_Fro_GetMDscByID(FrmObject *o, const char *field_id, int32_t row, MDscEl *out)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_GetMDscByID(field_id, o, row, out);
    return is_panel(o->kind) ? FRM_Pnl_GetMDscByID(field_id, o, out) : RC_OK;
}

Rc FRM_Fro_GetMDscByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row, MDscEl *out)
{
    if (o->kind == FRM_KIND_TABLE)
        return FRM_Tbl_GetMDscByName(attr, cls, alias, o, row, out);
    return is_panel(o->kind) ? FRM_Pnl_GetMDscByName(attr, cls, alias, o, out) : RC_OK;
}

Rc FRM_Fro_UnloadEl(FrmObject *o, int32_t row, MDscEl **out)
{
    // A panel without an entity falls through to the array test below and returns RC_OK with out
    // untouched, just as other kinds without values do.
    if (Entity *e = (is_panel(o->kind) ? frm_entity_of(o) : nullptr))
        return MDscCreateMDsc(out, 1, 2, nullptr, e->descr) == RC_OK ? RC_OK : RC_FAILED;
    Array *a = o->kind == FRM_KIND_TABLE ? frm_array_of(o) : nullptr;
    if (a == nullptr)
        return RC_OK;
    return ArrayCopyFromRow(a, row, out, 1, 1) == RC_OK ? RC_OK : RC_FAILED;
}
