// gui/frm_table.cpp - table operations over the internal Array and the list box.
#include "gui/frm_table.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/typedval.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"

#include <cstring>
#include <vector>

namespace {

// Element 0 of each Array row says what the list box still has to learn: 0 nothing, 1 redraw the
// row, 2 insert it, 3 delete it. FRM_Tbl_Update works these off one by one.
constexpr short kUpdateMark = 0;
// Element 1 is 1 for a selected row and 0 otherwise. The values of the fields start at element 3.
constexpr short kSelMark = 1;

// A hook that the kit does not supply counts as a failure, so callers can pass hooks on unchecked.
Rc call(Rc (*hook)(void *), void *widget)
{
    return hook != nullptr ? hook(widget) : RC_FAILED;
}

// The list box counts rows and columns from 1 and the Array from 0, so callers add one: Array row
// 0 is list row 1.
[[nodiscard]] Rc go(FrmObject *o, short column, int32_t row)
{
    auto hook = frm_kit().lbox_go_col_row;
    return hook != nullptr ? hook(o->widget, column, row) : RC_FAILED;
}

// The list box's cursor to row (from 1) in the first column, hook run on
// the box, and the row selected when asked.
[[nodiscard]] Rc at_row(FrmObject *o, int32_t row, Rc (*hook)(void *), short select)
{
    // The cursor has to move first, because the hooks that follow get only the widget and work at
    // its cursor.
    Rc rc = go(o, 1, row);
    if (rc == RC_OK)
        rc = call(hook, o->widget);
    if (rc == RC_OK && select)
        rc = call(frm_kit().lbox_select_cur, o->widget);
    return rc;
}

Rc set_mark(Array *a, int32_t row, short mark, short value)
{
    return ArraySetValueN(a, row, mark, &value) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] short get_mark(Array *a, int32_t row, short mark)
{
    // A row whose mark was not set yet has no value or the empty short; both read as 0, so it
    // counts as unchanged.
    const void *v = ArrayGetValue(a, row, mark);
    short value = 0;
    if (v != nullptr)
        std::memcpy(&value, v, sizeof value);
    return value == KDT_EMPTY_SHORT ? 0 : value;
}

// Tells the list box about the new Array row pos: appended at the end, else inserted.
[[nodiscard]] Rc tell_new_row(FrmObject *o, Array *a, int32_t pos, short select)
{
    // The Array already holds the new row here. For an append the cursor goes to the last row the
    // list box has: with four Array rows and pos 3 that is list row 3. With a single row pos is 0,
    // which is no list row, so 1 is used. For an insert at pos 1 the cursor goes to list row 2,
    // the place the new row takes.
    if (pos == a->row_count - 1)
        return at_row(o, a->row_count <= 2 ? 1 : pos, frm_kit().lbox_append_cur, select);
    return at_row(o, pos + 1, frm_kit().lbox_insert_cur, select);
}

// The shared way in for appending and inserting. A negative row, or one equal to the row count,
// appends; other rows are inserted before the row now at that place.
Rc add_row(FrmObject *o, MDscEl *descr, short by_order, int32_t row, short select, short show)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    // Without this flag FRM_Tbl_Refresh and FRM_Tbl_Update return at once, and a row added with
    // show off would not reach the list box.
    if (!show)
        o->pending = 1;
    int32_t pos = row;
    if (row < 0 || row == a->row_count) {
        if (ArrayAddRow(a, descr, by_order) != RC_OK)
            return RC_FAILED;
        pos = a->row_count - 1;
    } else if (ArrayInsN(a, row, descr, by_order) != RC_OK) {
        return RC_FAILED;
    }
    array_go_to_row(a, pos);
    // Every mark is set whatever the one before gave; the first failure is the result.
    Rc rc = FRM_SetRowID(o, pos);
    // The row is marked for insertion before the list box is told. If it is not told, because show
    // is off or there is no widget, the mark stays for a later FRM_Tbl_Update.
    const Rc marked = set_mark(a, pos, kUpdateMark, 2);
    const Rc selected = select ? set_mark(a, pos, kSelMark, 1) : RC_OK;
    if (rc == RC_OK)
        rc = marked != RC_OK ? marked : selected;
    if (rc == RC_OK && show && o->widget != nullptr) {
        rc = tell_new_row(o, a, pos, select);
        // The list box has the row now: left marked for insertion, the next
        // update would insert it a second time.
        if (rc == RC_OK)
            rc = set_mark(a, pos, kUpdateMark, 0);
    }
    return rc;
}

// After a value of a row changed: redraw at once, or record the change.
[[nodiscard]] Rc after_change(FrmObject *o, Array *a, int32_t row, short show)
{
    // A negative row stands for the Array's current row.
    if (row < 0)
        row = a->cur_index;
    if (show && o->widget != nullptr) {
        Rc rc = go(o, 1, row + 1);
        return rc == RC_OK ? call(frm_kit().lbox_put_cur, o->widget) : rc;
    }
    // A row still waiting to be inserted keeps its insert mark: a redraw
    // mark would make the next update redraw a list row that does not exist.
    if (get_mark(a, row, kUpdateMark) != 2)
        return set_mark(a, row, kUpdateMark, 1);
    return RC_OK;
}

[[nodiscard]] short column_or_cursor(FrmObject *o, short column)
{
    // Columns are counted from 0 here, and -1 asks for the one under the list box's cursor: cursor
    // column 3 gives 2, and the caller adds the one back. If the position cannot be read, the
    // first column is used.
    if (column != -1)
        return column;
    int32_t row = 0;
    short col = 0, selected = 0;
    auto hook = frm_kit().lbox_get_pos;
    if (hook == nullptr || hook(o->widget, &row, &col, &selected) != RC_OK)
        return 0;
    return static_cast<short>(col - 1);
}

// Selects (value 1) or clears (value 0) every row: in the list box through
// hook, and in the selection marks of the array when mark is 1.
void select_every_row(FrmObject *o, Rc (*hook)(void *), short mark, short value)
{
    // The result of the hook is not looked at, and the Array marks are set even when there is no
    // list box.
    if (o->widget != nullptr)
        (void)call(hook, o->widget);
    Array *a = frm_array_of(o);
    if (mark == 1 && a != nullptr)
        for (int32_t r = 0; r < a->row_count; ++r)
            (void)set_mark(a, r, kSelMark, value);
}

} // namespace

Rc FRM_Tbl_AddRow(FrmObject *o, MDscEl *descr, short by_order, short select, short show)
{
    return add_row(o, descr, by_order, -1, select, show);
}

Rc FRM_Tbl_InsertRow(FrmObject *o, MDscEl *descr, short by_order, int32_t row, short select, short show)
{
    Array *a = frm_array_of(o);
    // Checked here because add_row would take a negative row as an append. With three rows, 0 to 3
    // are accepted, and 3 appends.
    if (a != nullptr && (row < 0 || row > a->row_count))
        return mess_report("S-0207-COMM-INVROWNO", "Array");
    return add_row(o, descr, by_order, row, select, show);
}

Rc FRM_Tbl_AddArray(FrmObject *o, Array *source, short select)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    // Inserting at the row count makes every source row an append.
    return FRM_Tbl_InsertArray(o, source, a->row_count, select);
}

Rc FRM_Tbl_InsertArray(FrmObject *o, Array *source, int32_t row, short select)
{
    TraceScope trace("FRM_Tbl_InsertArray");
    Array *a = frm_array_of(o);
    if (a == nullptr || source == nullptr)
        return RC_FAILED;
    Rc rc = RC_OK;
    const int32_t n = source->row_count;
    for (int32_t i = 0; rc == RC_OK && i < n; ++i) {
        // The target place moves along with the source row, which keeps their order: three rows
        // inserted at 2 end up at 2, 3 and 4. The target grows by one each time, so a valid start
        // stays valid. Rows already added stay when a later one fails.
        const int32_t pos = row + i;
        if (pos < 0 || pos > a->row_count)
            return mess_report("S-0207-COMM-INVROWNO", "Array");
        // Points the source's descriptor at row i, so that source->descr carries that row's values
        // into the add or insert.
        if (ArrayMDscToRow(source, i) != RC_OK)
            return RC_FAILED;
        rc = (pos == a->row_count ? ArrayAddRow(a, source->descr, 0) : ArrayInsN(a, pos, source->descr, 0)) == RC_OK
            ? RC_OK
            : RC_FAILED;
        // The descriptor goes back to its base before the result is tested, so a failed insert
        // does not leave the source pointing at a row.
        ArrayMDscToBase(source);
        if (rc != RC_OK)
            break;
        array_go_to_row(a, pos);
        rc = FRM_SetRowID(o, pos);
        if (rc == RC_OK && o->widget != nullptr)
            rc = tell_new_row(o, a, pos, select);
    }
    return rc;
}

Rc FRM_Tbl_LoadArray(FrmObject *o)
{
    Array *a = frm_array_of(o);
    // The whole array is handed over below, so no single change is left to be worked off.
    o->pending = 0;
    if (a == nullptr || o->widget == nullptr || frm_kit().lbox_load_array == nullptr)
        return RC_FAILED;
    return frm_kit().lbox_load_array(o->widget, a);
}

void frm_table_refresh_shown(FrmObject *object)
{
    (void)FRM_Tbl_Refresh(object); // the table keeps what it showed
}

namespace {

// The table's rows when it has changes to show (pending 1); null otherwise,
// *rc RC_FAILED without rows or a list box and RC_OK with nothing pending.
Array *pending_rows(FrmObject *o, Rc *rc)
{
    Array *a = frm_array_of(o);
    *rc = a == nullptr || o->widget == nullptr ? RC_FAILED : RC_OK;
    return *rc == RC_OK && o->pending == 1 ? a : nullptr;
}

} // namespace

Rc FRM_Tbl_Refresh(FrmObject *o)
{
    Rc rc = RC_OK;
    Array *a = pending_rows(o, &rc);
    if (a == nullptr)
        return rc;
    // Runs from the last row down, so that a deletion does not shift rows still to be looked at:
    // with rows 1 and 2 marked, 2 goes first and 1 keeps its number. The list box is then loaded
    // afresh rather than row by row.
    for (int32_t r = a->row_count - 1; rc == RC_OK && r >= 0; --r)
        if (get_mark(a, r, kUpdateMark) == 3)
            rc = ArrayDeleteN(a, r) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = frm_kit().lbox_load_array != nullptr ? frm_kit().lbox_load_array(o->widget, a) : RC_FAILED;
    // Cleared whatever the result, so a failed refresh is not tried again until something sets the
    // flag anew.
    o->pending = 0;
    return rc;
}

Rc FRM_Tbl_Update(FrmObject *o)
{
    TraceScope trace("FRM_Tbl_Update");
    Rc rc = RC_OK;
    Array *a = pending_rows(o, &rc);
    if (a == nullptr)
        return rc;
    // Keeps Array row p and list row p + 1 in step while walking down. With marks 0, 2, 3, 1: row
    // 0 is passed, row 1 is inserted as list row 2, row 2 is deleted and p stays, and the last
    // row, now at 2, is redrawn as list row 3.
    int32_t p = 0;
    const int32_t steps = a->row_count;
    // Each step either moves p on or removes a row, so as many steps as there were rows at the
    // start are enough.
    for (int32_t s = 0; s < steps && rc == RC_OK && p < a->row_count; ++s) {
        switch (get_mark(a, p, kUpdateMark)) {
        case 1:
        case 2: {
            // Read before the mark is cleared, since it chooses between inserting a list row and
            // redrawing an existing one.
            const bool insert = get_mark(a, p, kUpdateMark) == 2;
            rc = go(o, 1, p + 1);
            if (rc == RC_OK)
                rc = call(insert ? frm_kit().lbox_insert_cur : frm_kit().lbox_put_cur, o->widget);
            if (rc == RC_OK)
                rc = set_mark(a, p, kUpdateMark, 0);
            ++p;
            break;
        }
        case 3:
            // Moves the current row off the one being deleted. The first row has none before it,
            // so there the position is left as it is.
            if (p > 0)
                array_go_to_row(a, p - 1);
            rc = ArrayDeleteN(a, p) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK)
                rc = go(o, 1, p + 1);
            if (rc == RC_OK)
                rc = call(frm_kit().lbox_delete_cur, o->widget);
            // p does not move on after a deletion, because the following row has taken this place.
            break;
        default:
            ++p;
        }
    }
    o->pending = 0;
    return rc;
}

Rc FRM_Tbl_SetValueByID(FrmObject *o, const char *field_id, int32_t row, const void *value, short show)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    if (!show)
        o->pending = 1;
    if (ArraySetValue(a, row, field_id, value) != RC_OK)
        return RC_FAILED;
    // The value must be in the Array before this call, which redraws the row at once or marks it
    // for a later update.
    return after_change(o, a, row, show);
}

Rc FRM_Tbl_SetValueByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row,
                          const void *value, short show)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    if (!show)
        o->pending = 1;
    short index = 0, column = 0;
    const Rc found = FRM_GetFldIndexByName(attr, cls, alias, o, &index, &column);
    if (found != RC_OK)
        return RC_FAILED;
    // Three elements come before the fields in a row, so field 0 is element 3 and field 2 is
    // element 5.
    if (ArraySetValueN(a, row, static_cast<short>(index + 3), value) != RC_OK)
        return RC_FAILED;
    return after_change(o, a, row, show);
}

Rc FRM_Tbl_ClrValueByID(FrmObject *o, const char *field_id, int32_t row, short show)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    if (!show)
        o->pending = 1;
    // The current row is resolved here because the descriptor needs a real row number; with no
    // current row the call fails.
    const int32_t pos = row < 0 ? a->cur_index : row;
    if (pos < 0 || ArrayMDscToRow(a, pos) != RC_OK)
        return RC_FAILED;
    const Rc rc = MDscFreeValueByName(a->descr, field_id);
    // The descriptor goes back to its base before the result is tested, so a field name that is
    // not found leaves it in order too.
    ArrayMDscToBase(a);
    if (rc != RC_OK)
        return RC_FAILED;
    return after_change(o, a, pos, show);
}

Rc FRM_Tbl_DeleteAll(FrmObject *o, short show)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    // The Array is emptied first. With show on, the list box follows, and the result is that of
    // putting its cursor on the first cell; what the emptying itself gives is not looked at.
    ArrayFreeValues(a);
    if (!show || o->widget == nullptr)
        return RC_OK;
    (void)call(frm_kit().lbox_delete_all, o->widget);
    return go(o, 1, 1);
}

Rc FRM_Tbl_DeleteRow(FrmObject *o, int32_t row)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    // The Array goes first: if it refuses the row, the list box is not touched and the two still
    // agree.
    if (ArrayDeleteN(a, row) != RC_OK)
        return RC_FAILED;
    if (o->widget == nullptr)
        return RC_OK;
    Rc rc = go(o, 1, row + 1);
    return rc == RC_OK ? call(frm_kit().lbox_delete_cur, o->widget) : rc;
}

Rc FRM_Tbl_DeleteSelected(FrmObject *o)
{
    Array *a = frm_array_of(o);
    if (a == nullptr || o->widget == nullptr || frm_kit().lbox_delete_all_selected == nullptr)
        return RC_FAILED;
    return frm_kit().lbox_delete_all_selected(o->widget, a);
}

// Deletes the rows that match all elements of the key. An empty key matches every row, so it
// empties the table.
Rc FRM_Tbl_DeleteRowGroup(FrmObject *o, MDscEl *key, const char *cls)
{
    TraceScope trace("FRM_Tbl_DeleteRowGroup");
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    const short n = MDscCount(key);
    std::vector<short> elements(static_cast<std::size_t>(n));
    for (short k = 0; k < n; ++k) {
        short index = 0, column = 0;
        // All key names are resolved before the first deletion, so an unknown name leaves the
        // table unchanged.
        const Rc rc = FRM_GetFldIndexByName(key[k].name, cls, "", o, &index, &column);
        if (rc != RC_OK)
            return rc;
        elements[static_cast<std::size_t>(k)] = static_cast<short>(index + 3);
    }
    Rc rc = RC_OK;
    // r moves on only when a row stays. For rows A, B, B, C and key B, both deletions happen at r
    // 1, and then C is looked at there.
    for (int32_t r = 0; rc == RC_OK && r < a->row_count;) {
        array_go_to_row(a, r);
        bool match = true;
        for (short k = 0; match && k < n; ++k) {
            const void *value = ArrayGetValue(a, r, elements[static_cast<std::size_t>(k)]);
            // A missing value on either side is no match, so two empty values do not count as
            // equal.
            match = value != nullptr && key[k].value != nullptr &&
                FieldCompareSameType(key[k].value, value, key[k].type) == 0;
        }
        if (match)
            rc = FRM_Tbl_DeleteRow(o, r);
        else
            ++r;
    }
    return rc;
}

Rc FRM_Tbl_ShowRow(FrmObject *o, short column, int32_t row, short select)
{
    if (o->widget == nullptr)
        return RC_FAILED;
    // Comes after the widget check because it may have to ask the list box for its cursor.
    column = column_or_cursor(o, column);
    Rc rc = go(o, static_cast<short>(column + 1), row + 1);
    if (rc == RC_OK)
        rc = call(frm_kit().lbox_show_cur, o->widget);
    if (rc == RC_OK && select)
        rc = call(frm_kit().lbox_select_cur, o->widget);
    return rc;
}

Rc FRM_Tbl_SelectRow(FrmObject *o, short column, int32_t row)
{
    Array *a = frm_array_of(o);
    if (o->widget == nullptr || a == nullptr)
        return RC_FAILED;
    column = column_or_cursor(o, column);
    // The mark is set before the list box is touched, so if it cannot be set, nothing changes on
    // screen.
    Rc rc = set_mark(a, row, kSelMark, 1);
    if (rc != RC_OK)
        return rc;
    if (go(o, static_cast<short>(column + 1), row + 1) == RC_OK)
        return call(frm_kit().lbox_select_cur, o->widget);
    return set_mark(a, row, kSelMark, 0);
}

Rc FRM_Tbl_UnSelectRow(FrmObject *o, short column, int32_t row)
{
    Array *a = frm_array_of(o);
    if (o->widget == nullptr || a == nullptr)
        return RC_FAILED;
    column = column_or_cursor(o, column);
    // Remembers whether the row was marked: if the cursor cannot reach it, the mark is put back
    // below only where there was one.
    const bool was = get_mark(a, row, kSelMark) == 1;
    Rc rc = was ? set_mark(a, row, kSelMark, 0) : RC_OK;
    if (rc != RC_OK)
        return rc;
    rc = go(o, static_cast<short>(column + 1), row + 1);
    if (rc == RC_OK)
        return call(frm_kit().lbox_unselect_cur, o->widget);
    if (was)
        (void)set_mark(a, row, kSelMark, 1);
    return rc;
}

void FRM_Tbl_SelectAll(FrmObject *o, short mark)
{
    select_every_row(o, frm_kit().lbox_select_all, mark, 1);
}

void FRM_Tbl_UnSelectAll(FrmObject *o, short mark)
{
    select_every_row(o, frm_kit().lbox_unselect_all, mark, 0);
}

int32_t FRM_Tbl_RowsByHandle(void *lbox)
{
    // Takes the list box handle itself, not the object. No handle or no hook gives 0, the same as
    // an empty list.
    if (lbox == nullptr || frm_kit().lbox_rows_num == nullptr)
        return 0;
    return frm_kit().lbox_rows_num(lbox);
}

Rc FRM_Tbl_GetMDscByID(const char *field_id, FrmObject *o, int32_t row, MDscEl *out)
{
    // Cleared first, so a caller that ignores a failure finds an empty element and not leftovers.
    std::memset(out, 0, sizeof *out);
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    short index = 0, column = 0;
    if (FRM_GetFldIndex(field_id, o, &index, &column) != RC_OK)
        return RC_NOT_FOUND;
    // A missing field and a missing current row both give RC_NOT_FOUND, while a table without rows
    // storage gives RC_FAILED.
    const int32_t pos = row < 0 ? a->cur_index : row;
    if (pos < 0)
        return RC_NOT_FOUND;
    // The element is copied while the descriptor points at the row. It is a plain struct copy, so
    // the value pointer is shared and not duplicated; the caller must not free it or keep it
    // longer than the row.
    if (ArrayMDscToRow(a, pos) != RC_OK)
        return RC_FAILED;
    *out = a->descr[index + 3];
    ArrayMDscToBase(a);
    return RC_OK;
}

Rc FRM_Tbl_GetMDscByName(const char *attr, const char *cls, const char *alias, FrmObject *o, int32_t row, MDscEl *out)
{
    std::memset(out, 0, sizeof *out);
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return RC_FAILED;
    short index = 0, column = 0;
    if (FRM_GetFldIndexByName(attr, cls, alias, o, &index, &column) != RC_OK)
        return RC_NOT_FOUND;
    // The name is turned into a field id, and the lookup by id does the rest, including the
    // current row for a negative one.
    return FRM_Tbl_GetMDscByID(o->fields[index].id, o, row, out);
}

Rc FRM_Tbl_UpdateRow(FrmObject *o, MDscEl *descr, short by_field_ids, const char *cls, int32_t row, short select)
{
    if (o->widget == nullptr)
        return RC_FAILED;
    const Rc rc = FRM_MDscCopyClToRow(descr, o, cls, by_field_ids, row);
    // The row is redrawn at once, so no update mark is set and pending is not touched. That is why
    // the call needs a list box.
    return rc == RC_OK ? at_row(o, row + 1, frm_kit().lbox_put_cur, select) : rc;
}

Rc FRM_Tbl_ClrValueByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row, short show)
{
    if (frm_array_of(o) == nullptr)
        return RC_FAILED;
    short index = 0, column = 0;
    if (FRM_GetFldIndexByName(attr, cls, alias, o, &index, &column) != RC_OK)
        return RC_FAILED;
    return FRM_Tbl_ClrValueByID(o, o->fields[index].id, row, show);
}

Rc FRM_Tbl_DeleteByFocus(FrmObject *o)
{
    Array *a = frm_array_of(o);
    if (a == nullptr || o->widget == nullptr || frm_kit().lbox_delete_by_focus == nullptr)
        return RC_FAILED;
    // Here the list box deletes first and says which row it was, counted from 1: an answer of 3
    // removes Array row 2. Less than 1 means that there is no row to remove from the Array.
    const int32_t row = frm_kit().lbox_delete_by_focus(o->widget);
    if (row < 1)
        return RC_FAILED;
    return ArrayDeleteN(a, row - 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc FRM_Tbl_ShowRowByID(FrmObject *o, const char *field_id, int32_t row, short select)
{
    if (o->widget == nullptr)
        return RC_FAILED;
    short index = 0, column = 0;
    if (field_id != nullptr && FRM_GetFldIndex(field_id, o, &index, &column) != RC_OK)
        return RC_FAILED;
    // The lookup gives two numbers: index is the field's place in the object, column its place in
    // the list box, and the cursor needs the second. Without a field id the first column is used.
    return FRM_Tbl_ShowRow(o, field_id != nullptr ? column : 0, row, select);
}

Rc FRM_Tbl_ShowRowByName(FrmObject *o, const char *attr, const char *cls, const char *alias, int32_t row, short select)
{
    if (o->widget == nullptr)
        return RC_FAILED;
    short index = 0, column = 0;
    if (FRM_GetFldIndexByName(attr, cls, alias, o, &index, &column) != RC_OK)
        return RC_FAILED;
    return FRM_Tbl_ShowRow(o, column, row, select);
}

Rc FRM_Tbl_GoFocus(FrmObject *o)
{
    Array *a = frm_array_of(o);
    if (a == nullptr || o->widget == nullptr)
        return RC_FAILED;
    // The cursor is first put on the focused row and then read back, so that the Array's current
    // row can follow: list row 4 makes Array row 3 current. Calls that take a negative row then
    // work on the focused row.
    Rc rc = call(frm_kit().lbox_go_focus, o->widget);
    if (rc != RC_OK)
        return rc;
    int32_t row = 0;
    short column = 0, selected = 0;
    auto pos = frm_kit().lbox_get_pos;
    if (pos == nullptr || pos(o->widget, &row, &column, &selected) != RC_OK)
        return RC_FAILED;
    return ArraySetCurrent(a, row - 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc FRM_Tbl_CurEdit(FrmObject *o, short max_length)
{
    auto hook = frm_kit().lbox_cur_edit;
    if (o == nullptr || o->widget == nullptr || hook == nullptr)
        return RC_FAILED;
    // The length limit goes to the kit unchecked, and the edit works at the list box's cursor, so
    // the cursor has to be placed beforehand.
    return hook(o->widget, max_length);
}
