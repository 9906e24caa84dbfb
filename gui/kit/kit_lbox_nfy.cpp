// gui/kit/kit_lbox_nfy.cpp - what the user does to a list box: clicks
// on cells and titles (sorting), type-ahead, activation and in-place editing.
//
// Sort state of a column: its field's DFLT_TEXT_BUTTON, 0 not sorted,
// 1 ascending, 2 descending. A title click sorts ascending unless the
// column is sorted ascending already, which sorts it descending; the state
// changes only when the sort method returned 1, and every other column
// goes back to 0.
//
// An editor lives over a cell from its placement to its commit: Enter or
// leaving it commits, Escape drops the input.
#include "gui/kit/kit_lbox.h"

#include "core/array.h"
#include "core/heb_convert.h"
#include "core/mess.h"
#include "core/result.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_display.h"
#include "gui/frm_kit.h"
#include "gui/frm_lbox_sort.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstring>
#include <string>

namespace {

// Turns clicks, typed letters and the activation of a list box into runs of the field's or the
// object's event rows, into a sort, or into an edit of the cell in place. Clicks go through
// run_event, which asks the field before the object; activation goes through activation_cell,
// which settles the cell first. An edit passes from PRL_LBoxEditCell to GUI_LBox_AttachTed,
// EditorFilter and GUI_LBox_CommitCell, and the record in the editor's vpdm_editor property
// carries the cell's position between them. The hook functions at the end fit the list operations
// to the frame runtime's hook table.
constexpr short kUpdateMark = 0;

GuiWinClientData *window_record(FrmFrame *frame)
{
    // Null is an ordinary answer here: the click handlers then skip recording the clicked field
    // and still run the event or the sort.
    if (frame == nullptr || frame->window == nullptr || frm_kit().wgt_client_data == nullptr)
        return nullptr;
    return static_cast<GuiWinClientData *>(frm_kit().wgt_client_data(frame->window));
}

// Runs the first event row of a type of the field, else of the object; found
// tells whether one ran and from where (1 field, 2 object).
Rc run_event(FrmFrame *frame, FrmObject *object, FrmField *field, int32_t type, short *found)
{
    *found = 0;
    short position = 0;
    // A row found on the field ends the search, whatever its method returns; the object's row runs
    // only when the field has none.
    if (field != nullptr && FRM_GetMethod(field->events, field->event_count, type, &position) == 1) {
        *found = 1;
        return GUI_Meth_PerformMethod(frame, object, field->events, field->event_count, position);
    }
    if (object != nullptr && FRM_GetMethod(object->events, object->event_count, type, &position) == 1) {
        *found = 2;
        return GUI_Meth_PerformMethod(frame, object, object->events, object->event_count, position);
    }
    // RC_OK also stands for "no event row of this type"; only found, left at 0, tells that apart
    // from a method that ran and returned RC_OK.
    return RC_OK;
}

// The cell editor's key and focus handling.
class EditorFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(watched);
        // Hiding an editor can itself send it events; a hidden editor is passed over, so nothing
        // is committed from it.
        if (editor == nullptr || !editor->isVisible())
            return false;
        // The property gives null until set_cur_edit has made the record, and again after
        // GUI_LBox_FreeCx has cleared it.
        auto *record = static_cast<GuiLBoxEditorClientData *>(editor->property("vpdm_editor").value<void *>());
        KitListBox *box = record != nullptr ? kit_lbox_of(record->lbox) : nullptr;
        if (box == nullptr)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = key->key();
            const bool confirm = code == Qt::Key_Return || code == Qt::Key_Enter;
            // Escape goes through close_editor and not through finish, so the typed text never
            // reaches GUI_LBox_CommitCell. Returning true keeps the key from the line edit.
            if (code == Qt::Key_Escape) {
                box->close_editor();
                return true;
            }
            if (confirm) {
                finish(box, editor);
                return true;
            }
            FrmField *field = box->column_field(record->column);
            // A field with access 0 can be opened for reading: these keys still move the caret or
            // the focus, while any other key beeps and is swallowed before it can change the text.
            const bool passes = code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Left ||
                code == Qt::Key_Right || code == Qt::Key_Home || code == Qt::Key_End;
            if (field != nullptr && field->access == 0 && !passes) {
                QApplication::beep();
                return true;
            }
            return false;
        }
        // After Enter the box no longer names this editor as its active one, so the focus loss
        // that follows does not commit a second time. The result is false so that the line edit
        // still does its own focus handling.
        if (event->type() == QEvent::FocusOut && box->editor() == editor) {
            finish(box, editor);
            return false;
        }
        return false;
    }

    // Commits an editor's text once. The active editor is cleared before the commit, the hide and
    // the focus change, because each of these can make the editor lose focus and bring the filter
    // back here; the test at the top then ends that second call.
    static void finish(KitListBox *box, QLineEdit *editor)
    {
        if (box->editor() != editor)
            return;
        // The text is copied out first, since the commit runs a validation method and the editor
        // is not read again after it.
        const std::string text = editor->text().toStdString();
        box->set_active_editor(nullptr);
        (void)GUI_LBox_CommitCell(editor, text.c_str());
        editor->hide();
        box->setFocus();
    }
};

EditorFilter &editor_filter()
{
    // One filter serves the editors of all list boxes. It holds no state of its own: what it needs
    // about a cell comes from the watched editor's record.
    static auto *filter = new EditorFilter(qApp);
    return *filter;
}

// The list box and the cell an activation works on: the cursor cell, or the
// first selected row's cell when the cursor row is not selected and another
// row is. Null when lbox is no list box or the cell is none of its cells.
KitListBox *activation_cell(void *lbox, short &column, int32_t &row)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr)
        return nullptr;
    column = box->cursor_column();
    row = box->cursor_row();
    // Example: the cursor is on row 2, which is not selected, and rows 4 and 7 are. The scan stops
    // at row 4, moves the cursor there and keeps the column. With nothing selected the cursor's
    // cell is used as it stands.
    if (!box->row_selected(row) && box->selectionModel()->hasSelection())
        for (int32_t r = 1; r <= box->rows(); ++r)
            if (box->row_selected(r)) {
                row = r;
                box->set_cursor(column, r);
                break;
            }
    // The cursor may stand on row 0 or 1 of an empty list, so the position is checked against the
    // real rows before anyone indexes with it.
    if (column < 1 || column > box->columns() || row < 1 || row > box->rows())
        return nullptr;
    box->scroll_to_cursor();
    return box;
}

} // namespace

// Handles a click on a title: column is 1-based and must map to a field, and the frame must still
// be open. GUI_LBox_CellClick also comes here for a left click on row 0.
Rc GUI_LBox_TitleClick(void *lbox, short column)
{
    KitListBox *box = kit_lbox_of(lbox);
    GuiLBoxClientData *client = box != nullptr ? box->client() : nullptr;
    FrmField *field = box != nullptr ? box->column_field(column) : nullptr;
    if (client == nullptr || client->object == nullptr || client->frame == nullptr || field == nullptr ||
        client->frame->closed)
        return RC_FAILED;
    FrmObject *object = client->object;
    // The object and the field are recorded before a method runs, because GUI_CallMethod is handed
    // only a name, the frame and a number, not the clicked column.
    if (GuiWinClientData *win = window_record(client->frame)) {
        win->list_obj = object;
        win->field = field;
    }
    // With this value the title does not sort: the click runs the select event of the field or the
    // object, and the sort states stay untouched.
    if (object->fld_locat_prm == -1) {
        short found = 0;
        return run_event(client->frame, object, field, FRM_EV_SELECT, &found);
    }
    for (short i = 0; i < object->field_count; ++i)
        if (&object->fields[i] != field)
            object->fields[i].dflt_text_button = 0;
    // Repeated clicks on one column, with sorts that succeed, take its state from 0 to 1, then to
    // 2, then back to 1. A failed sort leaves this column's state as it was.
    if (field->dflt_text_button == 1) {
        if (GUI_CallMethod("SortFldDsc", client->frame, 0) == RC_OK)
            field->dflt_text_button = 2;
    } else if (GUI_CallMethod("SortByField", client->frame, 1) == RC_OK) {
        field->dflt_text_button = 1;
    }
    // The list box may have been rebuilt by the sort: look it up again.
    if (KitListBox *now = kit_lbox_of(object->widget))
        now->list_model()->headerDataChanged(Qt::Horizontal, 0, now->columns() - 1);
    // The result says that the click was handled, not that the sort worked; the column's state
    // shows the latter.
    return RC_OK;
}

// Sends a click on: button 1 on a data row runs the select event, button 1 on row 0 goes to the
// title, and button 3 runs the right-click event. A double click of button 1 and any other button
// do nothing here and return RC_OK.
Rc GUI_LBox_CellClick(void *lbox, short column, int32_t row, int button, bool double_click)
{
    KitListBox *box = kit_lbox_of(lbox);
    GuiLBoxClientData *client = box != nullptr ? box->client() : nullptr;
    if (client == nullptr || client->object == nullptr || client->frame == nullptr || client->frame->closed)
        return RC_FAILED;
    // The field may be null for a column without one; run_event then goes straight to the object's
    // events.
    FrmField *field = box->column_field(column);
    if (GuiWinClientData *win = window_record(client->frame)) {
        win->list_obj = client->object;
        win->field = field;
    }
    short found = 0;
    if (button == 1) {
        if (double_click)
            return RC_OK;
        if (row >= 1)
            return run_event(client->frame, client->object, field, FRM_EV_SELECT, &found);
        return GUI_LBox_TitleClick(box, column);
    }
    if (button == 3) {
        short position = 0;
        const bool own =
            field != nullptr && FRM_GetMethod(field->events, field->event_count, FRM_EV_RIGHT_CLICK, &position) == 1;
        // When the right-click event belongs to the object and not to the field, the cursor's row
        // is selected first, so the object's method finds a selected row. A field's own method
        // runs with the selection unchanged.
        if (!own &&
            FRM_GetMethod(client->object->events, client->object->event_count, FRM_EV_RIGHT_CLICK, &position) == 1) {
            (void)GUI_LBox_SelectCur(box);
        }
        return run_event(client->frame, client->object, field, FRM_EV_RIGHT_CLICK, &found);
    }
    return RC_OK;
}

// Jumps to the next row whose cell in the cursor's column starts with the typed letter. It needs
// exactly one character and a selected cursor row; otherwise it does nothing and returns RC_OK.
Rc GUI_LBox_TypeAhead(void *lbox, const QString &typed)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr || box->client() == nullptr || box->rows() == 0 || typed.size() != 1)
        return RC_OK;
    const int32_t row = box->cursor_row();
    if (!box->currentIndex().isValid() || !box->row_selected(row))
        return RC_OK;
    // The search starts after the cursor row and ignores case, so repeating a letter walks the
    // matches. With Adam, Bella, Ben, Carl and the cursor on row 1, typing b gives row 2, then 3,
    // then 2 again.
    const std::string pattern = typed.toStdString() + "*";
    const short column = box->cursor_column();
    const int32_t found = GUI_LBox_Find(box, column, row, pattern.c_str(), 1, 0, 0);
    // GUI_LBox_Find returns the start row when nothing matches, so an equal row means there is
    // nowhere to go. The frame functions below count columns and rows from 0, hence the two
    // subtractions.
    if (found != row && found >= 1) {
        FrmObject *object = box->client()->object;
        frm_unselect_all(object, 1);
        (void)FRM_Tbl_SelectRow(object, static_cast<short>(column - 1), found - 1);
        (void)FRM_Tbl_ShowRow(object, static_cast<short>(column - 1), found - 1, 0);
    }
    return RC_OK;
}

// Activates a cell with a fixed priority: the field's own activate method if the field allows
// methods, then in-place editing if the field has access, then the object's activate method. The
// first that applies decides the result; if none does, the result is RC_OK.
Rc PRL_LBoxEditNfy(void *lbox)
{
    short column = 0;
    int32_t row = 0;
    KitListBox *box = activation_cell(lbox, column, row);
    if (box == nullptr)
        return RC_FAILED;
    GuiLBoxClientData *client = box->client();
    FrmField *field = box->column_field(column);
    if (client == nullptr || field == nullptr || client->object == nullptr || client->frame == nullptr)
        return RC_FAILED;
    short position = 0;
    if (field->method_access != 0 && FRM_GetMethod(field->events, field->event_count, FRM_EV_ACTIVATE, &position) == 1)
        return GUI_Meth_PerformMethod(client->frame, client->object, field->events, field->event_count, position);
    if (field->access != 0)
        return PRL_LBoxEditCell(box, 0);
    FrmObject *object = client->object;
    if (FRM_GetMethod(object->events, object->event_count, FRM_EV_ACTIVATE, &position) == 1)
        return GUI_Meth_PerformMethod(client->frame, object, object->events, object->event_count, position);
    return RC_OK;
}

// Opens the column's editor over the activation cell and fills it with the cell's text. A
// max_length of 0 keeps the limit the editor already has, set when the list was built or by an
// earlier call.
Rc PRL_LBoxEditCell(void *lbox, short max_length)
{
    short column = 0;
    int32_t row = 0;
    KitListBox *box = activation_cell(lbox, column, row);
    if (box == nullptr)
        return RC_FAILED;
    GuiLBoxClientData *client = box->client();
    if (client == nullptr || column > static_cast<short>(client->editors.size()))
        return RC_FAILED;
    QLineEdit *editor = client->editors[static_cast<std::size_t>(column - 1)];
    Rc rc = GUI_LBox_AttachTed(box, client, column, row);
    if (rc == RC_OK) {
        std::string text;
        if (box->cell_text(column, row, text)) {
            if (max_length > 0)
                editor->setMaxLength(max_length);
            editor->setText(QString::fromUtf8(text.c_str()));
            const FrmField *field = box->column_field(column);
            // Text of data language 1 is edited from its end, other text from its start.
            editor->setCursorPosition(field != nullptr && field->data_language == 1 ? editor->text().size() : 0);
        } else {
            // The editor is shared by all rows of its column, so a cell without text must clear
            // what an earlier edit left in it.
            editor->clear();
        }
        editor->setFocus();
    }
    // The row is unselected even when the editor could not be placed.
    box->select_row(row, false);
    return rc;
}

// Differs from PRL_LBoxEditCell in reporting a wrong widget, where that one fails without a
// message.
Rc GUI_LBox_CurEdit(void *lbox, short max_length)
{
    if (kit_lbox_of(lbox) == nullptr)
        return mess_report("S-0321-GUI-LBOX-WRONG_CLASS", "");
    return PRL_LBoxEditCell(lbox, max_length);
}

Rc GUI_LBox_AttachTed(void *lbox, GuiLBoxClientData *client, short column, int32_t row)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr || client == nullptr || column < 1 || column > static_cast<short>(client->editors.size()))
        return RC_FAILED;
    // One editor is open at a time. An editor still open is closed through close_editor, as Escape
    // does, without a commit.
    box->close_editor();
    QLineEdit *editor = client->editors[static_cast<std::size_t>(column - 1)];
    // The viewport ends before the vertical scroll bar, so the editor does too.
    QRect rect = box->visualRect(box->list_model()->index(row - 1, column - 1));
    // The editors are children of the viewport, and visualRect gives viewport coordinates, so the
    // rectangle fits without conversion.
    rect = rect.intersected(box->viewport()->rect());
    editor->setGeometry(rect);
    // Installing the same filter again on a reused editor does not make it run twice: Qt moves it
    // instead of adding a second entry.
    editor->installEventFilter(&editor_filter());
    // This must come before the record is read: on an editor's first use it is the call that
    // creates the record, and the next lines write through that pointer.
    set_cur_edit(editor, column, row);
    auto *record = static_cast<GuiLBoxEditorClientData *>(editor->property("vpdm_editor").value<void *>());
    record->lbox = box;
    // Set before the editor is shown and focused, because the filter and finish act on focus loss
    // only for the box's active editor.
    box->set_active_editor(editor);
    editor->show();
    editor->raise();
    return RC_OK;
}

// Notes which cell an editor stands on. The record is made once per editor and reused; it does not
// set the list box, which GUI_LBox_AttachTed fills in. GUI_LBox_FreeCx deletes it.
void set_cur_edit(QLineEdit *editor, short column, int32_t row)
{
    auto *record = static_cast<GuiLBoxEditorClientData *>(editor->property("vpdm_editor").value<void *>());
    if (record == nullptr) {
        record = new GuiLBoxEditorClientData;
        editor->setProperty("vpdm_editor", QVariant::fromValue(static_cast<void *>(record)));
    }
    record->column = column;
    record->row = row;
}

// Writes an edited text to the cell named by the editor's record, marks the row as changed and
// runs the field's validate event. Nothing is reported for a missing record, box or field: the
// result is RC_FAILED.
Rc GUI_LBox_CommitCell(QLineEdit *editor, const char *text)
{
    auto *record = editor != nullptr
        ? static_cast<GuiLBoxEditorClientData *>(editor->property("vpdm_editor").value<void *>())
        : nullptr;
    KitListBox *box = record != nullptr ? kit_lbox_of(record->lbox) : nullptr;
    GuiLBoxClientData *client = box != nullptr ? box->client() : nullptr;
    FrmField *field = box != nullptr ? box->column_field(record->column) : nullptr;
    if (client == nullptr || field == nullptr || client->object == nullptr || text == nullptr)
        return RC_FAILED;
    std::string value = text;
    if (field->data_language == 1) {
        // The buffer has one byte more than the text for the terminator; taking c_str() afterwards
        // cuts the value at the first zero byte, so no padding gets into the cell.
        std::string converted(value.size() + 1, '\0');
        heb_convert(value.c_str(), converted.data());
        value = converted.c_str();
    }
    // A field that is not open for writing ends here with RC_OK and leaves the Array alone.
    if (field->access != 1)
        return RC_OK;
    const Rc rc = GUI_LBox_SetCellStr(box, record->column, record->row, value.c_str());
    if (rc != RC_OK)
        return rc;
    // The row changed: it waits for a redraw like any other changed row
    // (an inserted row keeps its insert mark).
    if (FRM_GetRowMark(client->object, record->row - 1, kUpdateMark) != 2)
        frm_mark_row(client->object, record->row - 1, kUpdateMark, 1);
    // Validation runs after the value is in the Array, so a validate method sees the new value.
    // Its result is returned, but the value is not taken back here.
    short found = 0;
    return GUI_Meth_CallByField(field, FRM_EV_VALIDATE, &found);
}

void GUI_LBox_FreeCx(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr || box->client() == nullptr)
        return;
    // The property is reset after the delete so that the filter finds null, not a freed record, if
    // an event still reaches the editor. The client data goes last, because the loop reads the
    // editors from it.
    for (QLineEdit *editor : box->client()->editors) {
        delete static_cast<GuiLBoxEditorClientData *>(editor->property("vpdm_editor").value<void *>());
        editor->setProperty("vpdm_editor", QVariant());
    }
    box->set_client(nullptr);
}

// ---- hooks -----------------------------------------------------------------------

namespace {

// The display function returns nothing, so this and the next two hooks judge success by whether
// the widget is a list box at all.
[[nodiscard]] Rc hook_put_cur(void *lbox)
{
    GUI_LBox_PutLBoxCur(lbox);
    return kit_lbox_of(lbox) != nullptr ? RC_OK : RC_FAILED;
}
[[nodiscard]] Rc hook_append_cur(void *lbox)
{
    GUI_LBox_AppendLBoxCur(lbox);
    return kit_lbox_of(lbox) != nullptr ? RC_OK : RC_FAILED;
}
[[nodiscard]] Rc hook_insert_cur(void *lbox)
{
    GUI_LBox_InsertLBoxCur(lbox);
    return kit_lbox_of(lbox) != nullptr ? RC_OK : RC_FAILED;
}
// Emptying a list that is empty already is no error for the table layer.
[[nodiscard]] Rc hook_delete_all(void *lbox)
{
    return GUI_LBox_RowsNum(lbox) == 0 ? RC_OK : GUI_LBox_DeleteAll(lbox);
}
// The Array argument is not used: the list box deletes from the Array of its own object.
[[nodiscard]] Rc hook_delete_all_selected(void *lbox, Array *)
{
    return GUI_LBox_RowsNum(lbox) == 0 ? RC_OK : GUI_LBox_DeleteAllSelected(lbox);
}
// The hook takes row before column, while GUI_LBox_GetPos takes column before row.
[[nodiscard]] Rc hook_get_pos(void *lbox, int32_t *row, short *column, short *selected)
{
    return GUI_LBox_GetPos(lbox, column, row, selected);
}
Array *hook_unload_selected(void *lbox)
{
    // Starts as null because GUI_LBox_UnloadSelected returns RC_OK without writing it when no row
    // is selected. A null result therefore means either a failure or an empty selection.
    Array *out = nullptr;
    return GUI_LBox_UnloadSelected(lbox, &out) == RC_OK ? out : nullptr;
}

} // namespace

// The put, append, insert, delete and delete-by-focus entries change only the display, so the
// Array must be changed by whoever calls them. The delete-all-selected entry differs: it deletes
// the Array rows too.
void GUI_LBox_InstallHooks(FrmKitHooks &hooks)
{
    hooks.lbox_load_array = GUI_LBox_LoadArray;
    hooks.lbox_go_col_row = GUI_LBox_GoColRow;
    hooks.lbox_put_cur = hook_put_cur;
    hooks.lbox_append_cur = hook_append_cur;
    hooks.lbox_insert_cur = hook_insert_cur;
    hooks.lbox_delete_cur = GUI_LBox_DeleteLBoxCur;
    hooks.lbox_delete_all = hook_delete_all;
    hooks.lbox_delete_all_selected = hook_delete_all_selected;
    hooks.lbox_select_cur = GUI_LBox_SelectCur;
    hooks.lbox_unselect_cur = GUI_LBox_UnSelectCur;
    hooks.lbox_select_all = GUI_LBox_SelectAll;
    hooks.lbox_unselect_all = GUI_LBox_UnSelectAll;
    hooks.lbox_show_cur = GUI_LBox_ShowCur;
    hooks.lbox_get_pos = hook_get_pos;
    hooks.lbox_get_fld_ind_by_col = GUI_LBox_GetFldIndByCol;
    hooks.lbox_rows_num = GUI_LBox_RowsNum;
    hooks.lbox_go_focus = GUI_LBox_GoFocus;
    hooks.lbox_cur_edit = GUI_LBox_CurEdit;
    hooks.lbox_delete_by_focus = GUI_LBox_DeleteByFocus;
    hooks.lbox_unload_selected = hook_unload_selected;
}

void GUI_LBox_RegisterMethods()
{
    // This is the name GUI_LBox_TitleClick calls for an ascending sort, so the two strings must
    // stay equal.
    meth_register("SortByField", SORT_ArrayByField);
}
