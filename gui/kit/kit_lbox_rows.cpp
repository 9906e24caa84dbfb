// gui/kit/kit_lbox_rows.cpp - building, loading and the row, cursor,
// selection and search operations of the list box (GUI_LBox_*).
//
// Every operation checks its widget first ("S-0321-GUI-LBOX-WRONG_CLASS").
// An operation that changes the Array does so first and touches the list
// only when that worked, so a failure leaves both as they were.
#include "gui/kit/kit_lbox.h"

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/texthelp.h"
#include "core/typedval.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/udtp.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a list box for a frame object, fills it from an Array and carries out row, cursor,
// selection and search operations on it. GUI_LBox_BeforeInitSet makes the widget and works out the
// column widths; GUI_LBox_AfterInitSet must follow, as it applies them and hands over the client
// data later calls read. The cursor is the operations' shared argument: one call moves it, the
// next acts on it. The interface counts from 1, the Array and the model from 0. The LBoxCur
// functions change the display alone, while InsertCur, AppendCur, PutCur and DeleteCur change the
// Array first.
constexpr const char *kArea = "";
// Passed as the area of the messages below, except for the load failures, which name their own.
constexpr short kSelMark = 1;
// Serves both as the mark number for FRM_GetRowMark and as the element number for ArrayGetValue,
// so the two must go on agreeing.
constexpr short kServiceElements = 3;
// One byte more than this is reserved where a text is read, for the terminator.
constexpr int kCellText = 256; // bytes of a cell's text (as the list model reads it)
constexpr int kReadable = 40;  // letters a long text shows while the list has no room to spare
constexpr int kMeasuredRows = 500; // rows of a long list whose texts size its long-text columns

// The gate of the operations that must report a wrong widget. Functions that call kit_lbox_of
// directly stay silent instead.
KitListBox *checked(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr)
        mess_report("S-0321-GUI-LBOX-WRONG_CLASS", kArea);
    return box;
}

// The box as checked() gives it, when it has rows; null (reported) when it
// is empty.
KitListBox *checked_filled(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box != nullptr && box->rows() == 0) {
        mess_report("E-0552-GUI-LBOX-EMPTY", kArea);
        return nullptr;
    }
    return box;
}

FrmObject *object_of(KitListBox *box)
{
    // Null before GUI_LBox_AfterInitSet and after the client data has been dropped, so callers
    // test the result.
    return box->client() ? box->client()->object : nullptr;
}

std::string decimal(long value)
{
    return std::to_string(value);
}

// The widget an object's GR_RESOURCE names inside the frame's window: the
// last name of the path is the widget's object name.
QWidget *find_resource_widget(FrmFrame *frame, const char *path)
{
    auto *window = static_cast<QWidget *>(frame->window);
    if (window == nullptr || path == nullptr || path[0] == '\0')
        return nullptr;
    // The runtime's own lookup by path goes first; the search by Qt object name below is the
    // fallback.
    if (void *found = GUI_FindWgtRc(window, path))
        return static_cast<QWidget *>(found);
    std::string name = path;
    // Trailing blanks go before the split at the last dot: "main.form.list  " becomes "list". A
    // path without a dot is taken whole.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos)
        name = name.substr(dot + 1);
    if (window->objectName() == QString::fromStdString(name))
        return window;
    // findChild searches all descendants, so the directories of the path that were cut off play no
    // part in the match.
    return window->findChild<QWidget *>(QString::fromStdString(name));
}

// Moves the cursor only when the position exists and otherwise reports it and leaves the cursor
// alone. An empty list counts as one row, so row 1 is accepted there, the place of its first row.
[[nodiscard]] Rc go_checked(KitListBox *box, short column, int32_t row)
{
    const int32_t rows = box->rows() == 0 ? 1 : box->rows();
    if (row < 1 || row > rows || column < 1 || column > box->columns())
        return mess_report("E-0557-GUI-LBOX-WRONG_POS", kArea, 2, decimal(column).c_str(), decimal(row).c_str());
    box->set_cursor(column, row);
    return RC_OK;
}

// Stricter than go_checked: on an empty list no cursor is valid, since row 1 already exceeds the
// row count of 0.
bool cursor_valid(KitListBox *box)
{
    return box->cursor_row() >= 1 && box->cursor_row() <= box->rows() && box->cursor_column() >= 1 &&
        box->cursor_column() <= box->columns();
}

// The filled box whose cursor stands on one of its cells; null (reported)
// otherwise.
KitListBox *at_cursor(void *lbox)
{
    KitListBox *box = checked_filled(lbox);
    // An empty list has been reported by checked_filled already, so one call never gives both
    // messages.
    if (box != nullptr && !cursor_valid(box)) {
        mess_report("E-0551-GUI-LBOX-NOCURROW", kArea);
        return nullptr;
    }
    return box;
}

// The widest text of a column that shows a code by its words, in the
// list's font: each value of its code table as a cell shows it. 0 when the
// table cannot be read (its failure is reported; the column keeps the width
// of its number, and its cells show what they can).
int widest_code_text(FrmFrame *frame, FrmField &field, const QFontMetrics &metrics)
{
    const char *type = field.ref->type_name;
    char owner[32];
    FRM_ConvFrmToObjID(frame, owner);
    // The count comes from the access call and bounds the loop by position; each position is then
    // turned into the code that FRM_GetFldStr shows as words.
    short count = 0;
    if (UDTP_GetAccess(type, owner, 0, nullptr, &count) != RC_OK)
        return 0;
    int widest = 0;
    for (short position = 0; position < count; ++position) {
        short id = 0;
        char text[kCellText + 1];
        // A value that cannot be read or converted is left out of the measure and the others still
        // count.
        if (UDTP_GetIdByNo(type, owner, 0, position, &id) != RC_OK ||
            FRM_GetFldStr(frame, &field, &id, text, sizeof text) != RC_OK)
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(text)));
    }
    return widest;
}

// The room a list's shown columns leave at their own widths (its vertical
// scroll bar kept clear); the last column's stretch into that room is not
// counted.
int spare_room(KitListBox *box, const FrmObject *object, const std::vector<short> &map)
{
    int used = 0;
    // Hidden columns take no room, and the bound on the field index passes over the placeholder
    // column of an object without shown fields.
    for (std::size_t k = 0; k < map.size(); ++k)
        if (map[k] < object->field_count && !box->isColumnHidden(static_cast<int>(k)))
            used += object->fields[map[k]].data_x_size;
    const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * box->frameWidth();
    // May be negative when the columns are wider than the list; callers give room away only while
    // it is above 0.
    return box->width() - bar - used;
}

// The rows whose texts size a long-text column: every row of a list of up
// to kMeasuredRows; of a longer one the rows in view and an even spread of
// kMeasuredRows over the others, so that a load costs the same whatever
// the list holds.
std::vector<int> measured_rows(KitListBox *box)
{
    const int rows = box->rows();
    std::vector<int> picked;
    if (rows <= kMeasuredRows) {
        picked.resize(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            picked[static_cast<std::size_t>(r)] = r;
        return picked;
    }
    picked.reserve(static_cast<std::size_t>(2 * kMeasuredRows));
    const QRect view = box->viewport()->rect();
    const int top = box->rowAt(view.top());
    if (top >= 0) {
        const int bottom = box->rowAt(view.bottom());
        // At most kMeasuredRows visible rows are taken. rowAt gives -1 below the last row, and the
        // last row then ends the range.
        const int last = std::min(bottom >= 0 ? bottom : rows - 1, top + kMeasuredRows - 1);
        for (int r = top; r <= last; ++r)
            picked.push_back(r);
    }
    // With 2000 rows the step is 4: rows 0, 4, 8 up to 1996. The product is formed in long long
    // because 499 times a large row count overflows int. A row picked twice, here and in view,
    // does no harm to a maximum.
    for (int n = 0; n < kMeasuredRows; ++n)
        picked.push_back(static_cast<int>(static_cast<long long>(n) * rows / kMeasuredRows));
    return picked;
}

// Long texts are sized by what the loaded rows hold: a column whose longest
// text is wider than the column takes what it needs of the room the list
// still has, so that its texts show whole beside empty space.
void fit_long_texts(KitListBox *box, FrmObject *object)
{
    // Without rows there is nothing to measure, so the widths stay as they were when the list was
    // built or last fitted.
    if (object == nullptr || box->client() == nullptr || box->rows() == 0)
        return;
    const std::vector<short> &map = box->client()->column_map;
    int room = spare_room(box, object, map);
    const QFontMetrics metrics(box->font());
    // Two average letters are kept beside the text so that it does not touch the cell's edge.
    const int margin = 2 * metrics.averageCharWidth();
    std::vector<int> rows;
    // Columns are served from left to right, and each takes its need from the same room, so an
    // earlier long text can leave nothing for a later one.
    for (std::size_t k = 0; room > 0 && k < map.size(); ++k) {
        const int column = static_cast<int>(k);
        if (map[k] >= object->field_count || box->isColumnHidden(column))
            continue;
        FrmField &field = object->fields[map[k]];
        if (field.vis_length <= kReadable || field.data_x_size <= 0)
            continue;
        // The rows are picked only when the first long-text column is met, and the same rows serve
        // the later columns. A list without such a column pays nothing.
        if (rows.empty())
            rows = measured_rows(box);
        // No text can take the column past the room the list has left.
        const int enough = field.data_x_size + room - margin;
        int widest = 0;
        for (std::size_t i = 0; i < rows.size() && widest < enough; ++i)
            widest = std::max(widest,
                              metrics.horizontalAdvance(box->model()->index(rows[i], column).data().toString()));
        const int more = std::min(room, widest + margin - field.data_x_size);
        if (more <= 0)
            continue;
        // data_x_size is a short, so the width is capped at 32767 before the cast. The new width
        // is stored in the field as well as in the view because spare_room adds up the stored
        // widths on the next load.
        field.data_x_size = static_cast<short>(std::min(field.data_x_size + more, 32767));
        box->setColumnWidth(column, field.data_x_size);
        room -= more;
    }
}

} // namespace

// ---- building ------------------------------------------------------------------

// The status line of the list's window counts its rows and selected rows.
static void show_counts(KitListBox *box)
{
    // A list in a window without a status bar of this kind gets no counter.
    auto *window = dynamic_cast<QMainWindow *>(box->window());
    if (window == nullptr)
        return;
    auto *label = new QLabel(window);
    label->setObjectName("qt_kit_counts");
    window->statusBar()->addWidget(label);
    // The lambda holds guarded pointers, which turn null when the label or the list is destroyed,
    // so a late signal ends at the test and not in a freed widget.
    QPointer<QLabel> shown(label);
    QPointer<KitListBox> list(box);
    auto count = [shown, list]() {
        if (!shown || !list)
            return;
        const int rows = list->rows();
        const auto selected = list->selectionModel()->selectedRows().size();
        shown->setText(QString("%1 %2, %3 selected").arg(rows).arg(rows == 1 ? "row" : "rows").arg(selected));
    };
    QAbstractItemModel *model = box->model();
    // The label is the context of the connections: when it is destroyed, Qt drops them.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, label, count);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, label, count);
    QObject::connect(model, &QAbstractItemModel::modelReset, label, count);
    QObject::connect(box->selectionModel(), &QItemSelectionModel::selectionChanged, label, count);
    // The first call fills the label now, before any signal has come.
    count();
}

// Finds or makes the widget, stores it in the object and works out data_x_size for the shown
// fields. The widths are not applied to the view here; GUI_LBox_AfterInitSet does that.
Rc GUI_LBox_BeforeInitSet(FrmFrame *frame, FrmObject *object)
{
    if (frame == nullptr || object == nullptr)
        return RC_FAILED;
    auto *window = static_cast<QWidget *>(frame->window);
    KitListBox *box = nullptr;
    // Allocation type 0 makes a new box in the window. Any other type looks for the widget the
    // resource names and uses it directly if it is a list box already.
    if (object->gr_alloc_type == 0) {
        if (window != nullptr)
            box = new KitListBox(kit_container(window), object, frame);
    } else if (QWidget *found = find_resource_widget(frame, object->gr_resource)) {
        box = kit_lbox_of(found);
        if (box == nullptr && found->parentWidget() != nullptr) {
            // A list designed in a resource window: our list box takes its
            // place, name and box.
            box = new KitListBox(found->parentWidget(), object, frame);
            box->setObjectName(found->objectName());
            box->setProperty("kitName", found->property("kitName"));
            box->setGeometry(found->geometry());
            found->hide();
            // The replaced widget gives up its name, so that a later search by name finds the new
            // box and not the hidden one.
            found->setObjectName(QString());
        }
    }
    if (box == nullptr)
        return mess_report("E-0507-GUI-LBOX_LOAD_FAILURE", "Frames_Control", 1, object->id);
    // GUI_LBox_AfterInitSet and the sort's second lookup find the box through this pointer, so it
    // must be set before they run.
    object->widget = box;
    // A box taken from a resource keeps its designed place unless the object gives a width of its
    // own.
    if (object->gr_alloc_type == 0 || object->x_size > 0)
        box->setGeometry(object->x, object->y, object->x_size, object->y_size);

    const std::vector<short> map = frm_shown_fields(object);
    // The model gets at least one column even when no field is shown; GUI_LBox_AfterInitSet does
    // the same with its map, so the two column counts agree.
    const auto columns = static_cast<short>(std::max<std::size_t>(map.size(), 1));
    box->list_model()->set_columns(columns);
    box->set_select_mode(object->select_mode);

    // Column widths from the fonts: the wider of the title (plus two "w")
    // and DATA_VIS_LEN letters "w", at least the title and the icon; a
    // column that shows a code by its words is as wide as the longest of
    // them, up to the readable width.
    const QFontMetrics metrics(box->font());
    const int w = metrics.horizontalAdvance(QLatin1Char('w'));
    const int letter = metrics.averageCharWidth();
    const int icon = 16;
    box->horizontalHeader()->setMinimumHeight(metrics.height() * 3 / 2);
    int used = 0;
    std::vector<FrmField *> long_texts;
    for (short k = 0; k < static_cast<short>(map.size()); ++k) {
        FrmField &field = object->fields[map[static_cast<std::size_t>(k)]];
        const int title = metrics.horizontalAdvance(QString::fromUtf8(field.title)) + 2 * w;
        // Data of average letters, the long texts cut to a readable width.
        int data = std::min<int>(field.vis_length, kReadable) * letter + 2 * letter;
        // The width of the number is the lower bound here: if the code table cannot be read,
        // widest_code_text gives 0 and data keeps its value.
        if (field.ref != nullptr && field.vis_length < kReadable)
            data = std::max(data, std::min(widest_code_text(frame, field, metrics), kReadable * letter) + 2 * letter);
        int width = std::max(title, data) + 1;
        // Example with an average letter of 6 and a "w" of 9: a title of 50 gives 68, ten data
        // letters give 72, so width is 73. That is less than 68 + 16, and the column becomes 84
        // wide.
        if (width < title + icon)
            width = title + icon;
        field.data_x_size = static_cast<short>(std::min(width, 32767));
        used += field.data_x_size;
        // A column whose title is wider than its readable data is not stretched further.
        if (field.vis_length > kReadable && data >= title)
            long_texts.push_back(&field);
    }
    // The room the columns leave in the list (its vertical scroll bar kept
    // clear) goes to the long texts, each up to its whole length, so that a
    // list does not cut its values beside empty space.
    const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * box->frameWidth();
    int room = box->width() - bar - used;
    for (std::size_t n = 0; room > 0 && n < long_texts.size(); ++n) {
        FrmField &field = *long_texts[n];
        // The share is taken anew for each column, so what one does not need passes on. With room
        // 300, two columns and letters of 6, a length of 50 takes (50 - 40) * 6 = 60 of its 150,
        // and the second column may take up to 240.
        const int share = room / static_cast<int>(long_texts.size() - n);
        const int more = std::min(share, (field.vis_length - kReadable) * letter);
        field.data_x_size = static_cast<short>(std::min(field.data_x_size + more, 32767));
        room -= more;
    }
    if (object->visibility == 0)
        box->hide();
    else
        box->show();
    return RC_OK;
}

// Makes the client data with a zeroed column map, a negative count giving an empty one. The caller
// owns the result; GUI_LBox_AfterInitSet puts it into a unique_ptr and replaces the map with the
// real one.
GuiLBoxClientData *GUI_LBox_ComSet(FrmFrame *frame, FrmObject *object, void *lbox, short columns)
{
    (void)lbox;
    auto *data = new GuiLBoxClientData;
    data->object = object;
    data->frame = frame;
    data->column_map.assign(static_cast<std::size_t>(columns < 0 ? 0 : columns), 0);
    return data;
}

// Second step of building: it needs the widget that GUI_LBox_BeforeInitSet stored in the object
// and the widths it computed. It makes one hidden editor per column, and after it the box has
// client data.
Rc GUI_LBox_AfterInitSet(FrmFrame *frame, FrmObject *object)
{
    if (frame == nullptr || object == nullptr)
        return RC_FAILED;
    KitListBox *box = kit_lbox_of(object->widget);
    if (box == nullptr)
        return mess_report("E-0507-GUI-LBOX_LOAD_FAILURE", "Frames_Control", 1, object->id);
    std::vector<short> map = frm_shown_fields(object);
    // The placeholder keeps one column in the map. The check against field_count in the loop stops
    // it from reading a field of an object that has none.
    if (map.empty())
        map.push_back(0);
    std::unique_ptr<GuiLBoxClientData> data(GUI_LBox_ComSet(frame, object, box, static_cast<short>(map.size())));
    data->column_map = map;
    const QFontMetrics metrics(box->font());
    box->verticalHeader()->setDefaultSectionSize(metrics.height() * 3 / 2);
    for (std::size_t k = 0; k < map.size(); ++k) {
        // The editors are children of the viewport, so they move in its coordinates and Qt
        // destroys them with it.
        auto *editor = new QLineEdit(box->viewport());
        editor->hide();
        if (map[k] < object->field_count) {
            const FrmField &field = object->fields[map[k]];
            if (field.data_x_size > 0)
                box->setColumnWidth(static_cast<int>(k), field.data_x_size);
            const DataType type = field.data_type;
            const bool text = type == DataType::Str || type == DataType::Varchar;
            // For strings the stored length limits the input, for other types the length of the
            // displayed form, because that is what the user types.
            const int length = text ? field.data_length : field.vis_length;
            if (length > 0)
                editor->setMaxLength(length);
            editor->setAlignment(field.data_just == 2 ? Qt::AlignRight : Qt::AlignLeft);
        }
        editor->setProperty("vpdm_lbox_column", static_cast<int>(k + 1));
        data->editors.push_back(editor);
    }
    // The box owns the client data from here on, so data must not be used after this line.
    box->set_client(std::move(data));
    box->set_cursor(1, 1);
    // The window has one counter, so only the list that is the frame's default active object shows
    // its counts.
    if (frame->dflt_activ_obj == object)
        show_counts(box);
    return RC_OK;
}

// Fills the list again from an Array, or from the object's own when array is null. It resets the
// row markers, brings back the selection from the marks, and then restores the cursor's column and
// the scroll offset.
Rc GUI_LBox_LoadArray(void *lbox, Array *array)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    FrmObject *object = object_of(box);
    Array *rows = array != nullptr ? array : box->array();
    if (rows == nullptr)
        return RC_FAILED;
    const short column = box->cursor_column();
    // If the list was emptied before this load, its own offset says nothing any more; the one
    // GUI_LBox_DeleteAll saved is used and then cleared, so it serves one load.
    const int offset = box->rows() > 0 ? box->scroll_offset() : box->emptied_offset;
    box->emptied_offset = 0;
    box->close_editor();
    // quiet is a counter, not a flag, so guarded calls can nest. It stays raised until the
    // selection is back, and each raise needs its own lowering.
    ++box->quiet;
    {
        // The rows' marks are what comes back selected: clearing the old
        // selection must not write them (a sort moved the rows under it).
        const QSignalBlocker keep_marks(box->selectionModel());
        box->clearSelection();
    }
    box->list_model()->reset_rows(rows->row_count);
    (void)ArrayIndexRows(rows);
    // Rows marked selected in the list's own Array come back selected; the
    // marks are collected into one selection so a long list loads at once.
    QItemSelection selection;
    int32_t first_marked = -1;
    Array *own = object != nullptr ? frm_array_of(object) : nullptr;
    if (own != nullptr) {
        // The loaded Array can differ from the list's own, so marks are read only for rows that
        // both have.
        const int32_t count = std::min(rows->row_count, own->row_count);
        // The marks are read along the rows (one step each), not by position.
        const bool memory = ArrayInternalType(own) != 3 && count > 0;
        // The distance from a row's start to its mark is measured once on row 0 and then applied
        // to each row. Arrays of internal type 3 are not read this way; their marks come through
        // FRM_GetRowMark.
        const std::ptrdiff_t offset =
            memory ? static_cast<char *>(ArrayGetValue(own, 0, kSelMark)) - ArrayFindRow(own, 0) : 0;
        ArrayRow at = memory ? ArrayGetNextRow(own, nullptr) : nullptr;
        int32_t first = -1;
        // The loop runs one step past the last row, where marked is false, to close a run that
        // reaches the end. Marks 1, 1, 0, 1 give the ranges 0 to 1 and 3 to 3.
        for (int32_t i = 0; i <= count; ++i) {
            bool marked = false;
            if (i < count) {
                short mark = 0;
                if (memory && at != nullptr) {
                    // Copied byte by byte because the address inside the row need not be aligned
                    // for a short.
                    std::memcpy(&mark, at + offset, sizeof mark);
                    at = ArrayGetNextRow(own, at);
                } else {
                    mark = FRM_GetRowMark(object, i, kSelMark);
                }
                // The empty value is tested before the bit, since its bit pattern says nothing
                // about a selection.
                marked = mark != KDT_EMPTY_SHORT && (mark & 1) != 0;
            }
            if (marked && first < 0)
                first = i;
            if (marked && first_marked < 0)
                first_marked = i;
            if (!marked && first >= 0) {
                selection.select(box->list_model()->index(first, 0),
                                 box->list_model()->index(i - 1, box->columns() - 1));
                first = -1;
            }
        }
    }
    if (!selection.isEmpty()) {
        // A single-selection list keeps just the first marked row, whatever the marks say; the
        // Rows flag below widens the one cell to its row.
        if (box->single_selection())
            selection = QItemSelection(selection.first().topLeft(), selection.first().topLeft());
        box->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    --box->quiet;
    if (rows->row_count > 0) {
        // The cursor stands on the first row that comes back selected (the
        // first row when none does), and the rows stay where they were on
        // the screen unless the cursor would be out of sight.
        const int32_t at = first_marked >= 0 ? first_marked + 1 : 1;
        (void)ArraySetCurrent(rows, rows->row_count - 1);
        // The row is set with column 1 first; the old column follows, cut to the number of columns
        // the list has now.
        box->set_cursor(1, at);
        if (column >= 1)
            box->set_cursor(std::min(column, box->columns()), at);
        // The old offset goes back first and the scroll to the cursor comes second, so the view
        // moves away from the old place only as far as the cursor requires.
        box->restore_scroll(offset);
        box->scroll_to_cursor();
    } else {
        box->set_cursor(1, 0);
    }
    // Runs last because it reads the texts of the loaded rows and prefers those in view, which
    // depend on the scroll position just restored.
    fit_long_texts(box, object);
    return RC_OK;
}

// ---- rows ------------------------------------------------------------------------

void GUI_LBox_InsertLBoxCur(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr)
        return;
    // Adds a row marker before the cursor's row without touching the Array. A cursor on row 0 adds
    // nothing; one beyond the end is brought to the place after the last row, so in a list of 3
    // rows a cursor on 9 becomes 4.
    int32_t r = box->cursor_row();
    if (r <= 0)
        return;
    if (r > box->rows() + 1)
        r = box->rows() + 1;
    box->list_model()->insert_row(r - 1);
    box->set_cursor(1, r);
    box->scroll_to_cursor();
}

Rc GUI_LBox_InsertCur(void *lbox, MDscEl *descr, short by_order)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    if (rows == nullptr)
        return RC_FAILED;
    // A cursor before the first row is moved to row 1, because GUI_LBox_InsertLBoxCur would
    // otherwise ignore the request after the Array had already grown.
    int32_t r = box->cursor_row();
    if (r <= 0) {
        box->set_cursor(1, 1);
        r = 1;
    }
    if (r > rows->row_count + 1)
        r = rows->row_count + 1;
    // With 3 rows and the cursor on 4, r - 1 equals the row count and the row is added at the end;
    // with the cursor on 2 it is inserted before Array row 1.
    const Rc rc =
        r - 1 == rows->row_count ? ArrayAddRow(rows, descr, by_order) : ArrayInsN(rows, r - 1, descr, by_order);
    if (rc != RC_OK)
        return rc;
    // The display insert reads its position from the cursor, so the adjusted row is stored there
    // before the call.
    box->set_cursor(box->cursor_column(), r);
    GUI_LBox_InsertLBoxCur(box);
    return RC_OK;
}

void GUI_LBox_AppendLBoxCur(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    if (box == nullptr)
        return;
    // Appending means inserting before the row after the cursor. An empty list has no such row, so
    // the cursor stays where it is.
    if (box->rows() > 0)
        box->set_cursor(box->cursor_column(), box->cursor_row() + 1);
    GUI_LBox_InsertLBoxCur(box);
}

Rc GUI_LBox_AppendCur(void *lbox, MDscEl *descr, short by_order)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    // The old row is unselected while the cursor still names it; moving the cursor first would
    // unselect its neighbour.
    if (box->rows() > 0) {
        box->select_row(box->cursor_row(), false);
        box->set_cursor(box->cursor_column(), box->cursor_row() + 1);
    }
    return GUI_LBox_InsertCur(box, descr, by_order);
}

void GUI_LBox_PutLBoxCur(void *lbox)
{
    if (KitListBox *box = kit_lbox_of(lbox))
        box->list_model()->row_changed(box->cursor_row() - 1);
}

// Overwrites the Array row under the cursor and repaints it. GUI_LBox_PutLBoxCur alone only
// repaints, for a row that was changed elsewhere.
Rc GUI_LBox_PutCur(void *lbox, MDscEl *descr, short by_order)
{
    KitListBox *box = at_cursor(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    if (rows == nullptr || ArrayCopyToRow(rows, box->cursor_row() - 1, descr, by_order) != RC_OK)
        return RC_FAILED;
    GUI_LBox_PutLBoxCur(box);
    return RC_OK;
}

// Empties the display only; the Array keeps its rows. An empty list is reported as an error here,
// which is why the hook tests the row count before it calls.
Rc GUI_LBox_DeleteAll(void *lbox)
{
    KitListBox *box = checked_filled(lbox);
    if (box == nullptr)
        return RC_FAILED;
    box->close_editor();
    // The offset has to be read before the rows go, since an empty list has nothing to scroll.
    box->emptied_offset = box->scroll_offset();
    ++box->quiet;
    box->list_model()->reset_rows(0);
    --box->quiet;
    box->set_cursor(1, 0);
    return RC_OK;
}

namespace {

// Takes the cursor's row (one of the box's rows) off the display.
void remove_cursor_row(KitListBox *box)
{
    // The row number is kept before the removal, because the cursor is set from it afterwards.
    // Removing row 2 of 5 leaves the cursor on 2, now the following row; removing row 5 of 5 puts
    // it on 4.
    const int32_t r = box->cursor_row();
    box->close_editor();
    ++box->quiet;
    box->list_model()->remove_row(r - 1);
    --box->quiet;
    box->set_cursor(box->cursor_column(), std::min(r, box->rows() == 0 ? 1 : box->rows()));
}

// Selects the cursor's row (alone, in a single-selection box).
void select_cursor_row(KitListBox *box)
{
    // In a single-selection box the old selection is cleared first, with quiet raised so that this
    // step is not handled as a user's change.
    if (box->single_selection()) {
        ++box->quiet;
        box->clearSelection();
        --box->quiet;
    }
    box->select_row(box->cursor_row(), true);
    box->set_cursor(box->cursor_column(), box->cursor_row());
}

} // namespace

// Removes the cursor's row from the display only. It checks the row but not the column, as the
// column does not matter to the removal.
Rc GUI_LBox_DeleteLBoxCur(void *lbox)
{
    KitListBox *box = checked_filled(lbox);
    if (box == nullptr)
        return RC_FAILED;
    const int32_t r = box->cursor_row();
    if (r < 1 || r > box->rows())
        return mess_report("E-0551-GUI-LBOX-NOCURROW", kArea);
    remove_cursor_row(box);
    return RC_OK;
}

Rc GUI_LBox_DeleteCur(void *lbox)
{
    KitListBox *box = at_cursor(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    const int32_t r = box->cursor_row();
    // The Array row goes first; if that fails, the display still shows the row and both hold the
    // same number.
    if (rows == nullptr || ArrayDeleteN(rows, r - 1) != RC_OK)
        return RC_FAILED;
    remove_cursor_row(box); // the cursor's row, checked above
    // After the last remaining row is gone the cursor is put on row 1; otherwise the row that
    // moved up into the gap is selected, or the new last row.
    const int32_t show = box->rows() == 0 ? 1 : std::min(r, box->rows());
    box->set_cursor(1, show);
    if (box->rows() > 0) {
        select_cursor_row(box);
        box->scroll_to_cursor();
    }
    return RC_OK;
}

// Takes the focused row off the display and returns its 1-based number, or -1 with a message. The
// Array row stays, so the caller needs the number to delete it there.
int32_t GUI_LBox_DeleteByFocus(void *lbox)
{
    KitListBox *box = checked_filled(lbox);
    if (box == nullptr)
        return -1;
    if (GUI_LBox_GoFocus(box) != RC_OK) {
        mess_report("E-0553-GUI-LBOX-NOT_IN_FOCUS", kArea);
        return -1;
    }
    const int32_t r = box->cursor_row();
    if (!box->row_selected(r)) {
        mess_report("E-0555-GUI-LBOX-ROW_NOTSELECTED", kArea);
        return -1;
    }
    // The row is unselected while it still exists at this position; after the removal r names the
    // next row.
    box->select_row(r, false);
    remove_cursor_row(box); // the cursor's row, checked above
    return r;
}

Rc GUI_LBox_DeleteAllSelected(void *lbox)
{
    KitListBox *box = checked_filled(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    if (rows == nullptr)
        return RC_FAILED;
    // Deleted from the bottom up, so the positions of the rows still to go
    // stay put and each deletion costs no search.
    std::vector<int32_t> selected;
    // Row numbers are copied out because model indexes do not stay valid while rows are removed.
    for (const QModelIndex &index : box->selectionModel()->selectedRows())
        selected.push_back(index.row() + 1);
    std::sort(selected.begin(), selected.end());
    Rc rc = RC_OK;
    for (auto it = selected.rbegin(); rc == RC_OK && it != selected.rend(); ++it) {
        // Stops at the first row the Array will not delete. The rows below it that were already
        // deleted stay deleted in both the Array and the list.
        if (ArrayDeleteN(rows, *it - 1) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        ++box->quiet;
        box->list_model()->remove_row(*it - 1);
        --box->quiet;
    }
    box->set_cursor(1, 1);
    box->scroll_to_cursor();
    return rc;
}

// Deletes the rows whose field equals value. The field is found by its id and need not be a shown
// one; a null value matches no row.
Rc GUI_LBox_DeleteAllByAttr(void *lbox, const void *value, const char *field_id)
{
    KitListBox *box = checked_filled(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    short element = -1;
    if (rows == nullptr || GUI_LBox_GetArrInd(box, field_id, &element) != RC_OK)
        return RC_FAILED;
    const short type = rows->descr[element].type;
    // The position advances only when a row stays. With values A, A, B and a search for A, row 0
    // is deleted twice, as the second A moves into its place; then B is passed and the loop ends.
    for (int32_t r = 0; r < rows->row_count;) {
        const void *have = ArrayGetValue(rows, r, element);
        if (have != nullptr && value != nullptr && FieldCompareSameType(have, value, type) == 0) {
            if (ArrayDeleteN(rows, r) != RC_OK)
                return RC_FAILED;
            ++box->quiet;
            box->list_model()->remove_row(r);
            --box->quiet;
        } else {
            ++r;
        }
    }
    box->set_cursor(1, 1);
    return RC_OK;
}

Array *GUI_LBox_UnloadAll(void *lbox)
{
    // Gives a copy of the whole Array, selected or not, and null without a message when there is
    // no list box or Array.
    KitListBox *box = kit_lbox_of(lbox);
    Array *rows = box != nullptr ? box->array() : nullptr;
    return rows != nullptr ? ArrayCopy(rows, 0) : nullptr;
}

// Copies the selected rows to a new Array in list order. With nothing selected it returns RC_OK
// and does not write out, so callers set the pointer to null beforehand.
Rc GUI_LBox_UnloadSelected(void *lbox, Array **out)
{
    KitListBox *box = kit_lbox_of(lbox);
    Array *rows = box != nullptr ? box->array() : nullptr;
    if (rows == nullptr || out == nullptr)
        return RC_FAILED;
    QModelIndexList selected = box->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return RC_OK;
    // selectedRows promises no order, so the rows are sorted before they are copied.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // The owner frees the half-filled copy on an early return; release hands it to the caller on
    // success.
    ArrayOwner copy;
    if (ArrayCreateAdv(&copy.a, rows->descr, 0, 0, nullptr, 0, rows->doubly) != RC_OK)
        return RC_FAILED;
    for (const QModelIndex &index : selected) {
        if (index.row() >= rows->row_count)
            continue;
        const bool added = ArrayMDscToRow(rows, index.row()) == RC_OK && ArrayAddRow(copy.a, rows->descr, 1) == RC_OK;
        // The Array's descriptor was pointed at a row for the copy and has to go back to its base
        // on failure too, so this comes before the test of added.
        ArrayMDscToBase(rows);
        if (!added)
            return RC_FAILED;
    }
    *out = copy.release();
    return RC_OK;
}

Rc GUI_LBox_CopyCur(void *lbox, MDscEl **out, int32_t *row, short by_order)
{
    KitListBox *box = at_cursor(lbox);
    if (box == nullptr)
        return RC_FAILED;
    Array *rows = box->array();
    if (rows == nullptr || ArrayCopyFromRow(rows, box->cursor_row() - 1, out, 0, by_order) != RC_OK)
        return RC_FAILED;
    // row may be null when the caller does not need the position; the cursor already stands on it.
    if (row != nullptr)
        *row = box->cursor_row();
    return RC_OK;
}

// Starts a walk over the selected rows that GUI_LBox_CopyNextSelected continues. The position is
// kept in the cursor, so it must not be moved between the calls.
Rc GUI_LBox_CopyFirstSelected(void *lbox, MDscEl **out, int32_t *row, short by_order)
{
    if (GUI_LBox_GoSelFirst(lbox) != RC_OK)
        return RC_FAILED;
    return GUI_LBox_CopyCur(lbox, out, row, by_order);
}

Rc GUI_LBox_CopyNextSelected(void *lbox, MDscEl **out, int32_t *row, short by_order)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    // With rows 2 and 5 selected, the first call gives 2, the next one 5, and the one after that
    // RC_FAILED without a message, which ends the walk.
    for (int32_t r = box->cursor_row() + 1; r <= box->rows(); ++r)
        if (box->row_selected(r)) {
            box->set_cursor(box->cursor_column(), r);
            return GUI_LBox_CopyCur(box, out, row, by_order);
        }
    return RC_FAILED;
}

// Makes the cursor's row the current row of the Array, which is a separate position. An empty list
// or a bad cursor fails without a message.
Rc GUI_LBox_MarkCur(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr || box->rows() == 0 || !cursor_valid(box) || box->array() == nullptr)
        return RC_FAILED;
    return ArraySetCurrent(box->array(), box->cursor_row() - 1) == RC_OK ? RC_OK : RC_FAILED;
}

// ---- cursor, selection and cells --------------------------------------------------

Rc GUI_LBox_GoColRow(void *lbox, short column, int32_t row)
{
    KitListBox *box = checked(lbox);
    return box != nullptr ? go_checked(box, column, row) : RC_FAILED;
}

// Gives the cursor and whether its row is selected. For a list box the three results are written
// even when the position is then found invalid and RC_FAILED comes back.
Rc GUI_LBox_GetPos(void *lbox, short *column, int32_t *row, short *selected)
{
    if (lbox == nullptr)
        return mess_report("E-0554-GUI-LBOX-NULL", kArea);
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    *column = box->cursor_column();
    *row = box->cursor_row();
    *selected = box->row_selected(box->cursor_row()) ? 1 : 0;
    // An empty list has no row to stand on: the cursor is before the first
    // row (0) or on the place of the first (1); either is a valid position, so
    // the methods of a frame whose list is still empty can run.
    if (box->rows() == 0)
        return (*row == 0 || *row == 1) && *column >= 1 && *column <= box->columns() ? RC_OK : RC_FAILED;
    return cursor_valid(box) ? RC_OK : RC_FAILED;
}

// Takes the cursor from the view's current cell, but only while the list itself has the keyboard
// focus; an open editor holding the focus makes this fail.
Rc GUI_LBox_GoFocus(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    const QModelIndex current = box->currentIndex();
    if (!box->hasFocus() || !current.isValid())
        return RC_FAILED;
    box->set_cursor(static_cast<short>(current.column() + 1), current.row() + 1);
    return RC_OK;
}

Rc GUI_LBox_GoSelFirst(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    // Scans from the top and keeps the cursor's column. Without a selected row it returns
    // RC_FAILED, gives no message and leaves the cursor alone.
    for (int32_t r = 1; r <= box->rows(); ++r)
        if (box->row_selected(r)) {
            box->set_cursor(box->cursor_column() >= 1 ? box->cursor_column() : 1, r);
            return RC_OK;
        }
    return RC_FAILED;
}

Rc GUI_LBox_GoAttr(void *lbox, const char *field_id, FrmObject *object)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr || object == nullptr)
        return RC_FAILED;
    short column = 0;
    // column counts the shown fields passed so far. With A shown, B not shown and C shown, C gives
    // column 2 and B gives column 1, the last shown one before it; a field ahead of all shown ones
    // gives column 1.
    for (short i = 0; i < object->field_count; ++i) {
        if (object->fields[i].visibility == 2)
            ++column;
        if (std::strcmp(object->fields[i].id, field_id) == 0) {
            box->set_cursor(column < 1 ? 1 : column, box->cursor_row());
            return RC_OK;
        }
    }
    return RC_NOT_FOUND;
}

Rc GUI_LBox_ShowCur(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    box->set_cursor(box->cursor_column(), box->cursor_row());
    box->scroll_to_cursor();
    return RC_OK;
}

Rc GUI_LBox_ShowCurRow(void *lbox, short column, int32_t row)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    // The repaint is asked for before the position is checked, so it happens even if the cursor
    // cannot go there.
    box->list_model()->row_changed(row - 1);
    const Rc rc = go_checked(box, column, row);
    if (rc == RC_OK)
        box->scroll_to_cursor();
    return rc;
}

Rc GUI_LBox_ScrollRight(void *lbox, short column)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    // Brings a column into view through the cursor, which therefore moves to it. A cursor on row 0
    // counts as row 1, so this works on an empty list as well.
    Rc rc = go_checked(box, column, box->cursor_row() < 1 ? 1 : box->cursor_row());
    if (rc == RC_OK)
        box->scroll_to_cursor();
    return rc;
}

Rc GUI_LBox_SelectCur(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    select_cursor_row(box);
    return RC_OK;
}

// Moves the cursor to a cell and selects its row; in a multiple-selection box the other selected
// rows stay selected.
Rc GUI_LBox_SelectRow(void *lbox, short column, int32_t row)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    const int32_t was = box->cursor_row();
    const bool reselect = box->single_selection() && box->selectionModel()->hasSelection();
    if (reselect) {
        ++box->quiet;
        box->clearSelection();
        --box->quiet;
    }
    const Rc rc = go_checked(box, column, row);
    if (rc != RC_OK) {
        // A rejected position has not moved the cursor, so after the clearing above the cursor's
        // old row is selected again.
        if (reselect)
            box->select_row(was, true);
        return rc;
    }
    box->select_row(row, true);
    return RC_OK;
}

Rc GUI_LBox_UnSelectCur(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    if (box->row_selected(box->cursor_row()))
        box->select_row(box->cursor_row(), false);
    return RC_OK;
}

// The cursor moves to the cell even when the row was not selected; the result speaks of the
// position only.
Rc GUI_LBox_UnSelectRow(void *lbox, short column, int32_t row)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    const Rc rc = go_checked(box, column, row);
    if (rc == RC_OK && box->row_selected(row))
        box->select_row(row, false);
    return rc;
}

Rc GUI_LBox_SelectAll(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    if (box->single_selection())
        return mess_report("E-0556-GUI-LBOX-WRONG_MODE", kArea);
    if (box->rows() > 0) {
        ++box->quiet;
        // One range over all rows is selected in a single step instead of a call for each row. An
        // empty list is left as it is and gives RC_OK.
        box->selectionModel()->select(QItemSelection(box->list_model()->index(0, 0),
                                                     box->list_model()->index(box->rows() - 1, box->columns() - 1)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        --box->quiet;
    }
    return RC_OK;
}

Rc GUI_LBox_UnSelectAll(void *lbox)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    ++box->quiet;
    box->clearSelection();
    --box->quiet;
    return RC_OK;
}

// Asks about the cursor's row and gives 0 without a message for a wrong widget, so 0 does not
// prove that there is a list.
short GUI_LBox_IsCurSelected(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    return box != nullptr && box->row_selected(box->cursor_row()) ? 1 : 0;
}

// The flag tells whether any row at all is selected, not whether the cursor's is;
// GUI_LBox_IsCurSelected answers that. An empty list gives 0 and RC_OK.
Rc GUI_LBox_IsSelected(void *lbox, short *flag)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return RC_FAILED;
    *flag = 0;
    if (box->rows() == 0)
        return RC_OK;
    if (!cursor_valid(box))
        return mess_report("E-0551-GUI-LBOX-NOCURROW", kArea);
    *flag = box->selectionModel()->hasSelection() ? 1 : 0;
    return RC_OK;
}

int32_t GUI_LBox_RowsNum(void *lbox)
{
    // A wrong widget gives 0 as an empty list does, but with a message.
    KitListBox *box = checked(lbox);
    return box != nullptr ? box->rows() : 0;
}

Array *GUI_LBox_GetArray(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    return box != nullptr && box->client() != nullptr ? box->array() : nullptr;
}

FrmObject *GUI_LBox_GetObject(void *lbox)
{
    KitListBox *box = kit_lbox_of(lbox);
    return box != nullptr ? object_of(box) : nullptr;
}

Rc GUI_LBox_GetFldIndByCol(void *lbox, short column, short *field_index)
{
    if (lbox == nullptr)
        return mess_report("E-0554-GUI-LBOX-NULL", kArea);
    KitListBox *box = checked(lbox);
    if (box == nullptr || box->client() == nullptr)
        return RC_FAILED;
    // The map is indexed from 0, so list column 1 reads entry 0. The field index returned counts
    // all fields of the object, not just the shown ones.
    const auto &map = box->client()->column_map;
    if (column < 1 || column > static_cast<short>(map.size()))
        return RC_FAILED;
    *field_index = map[static_cast<std::size_t>(column - 1)];
    return RC_OK;
}

Rc GUI_LBox_GetArrInd(void *lbox, const char *field_id, short *element)
{
    KitListBox *box = checked(lbox);
    FrmObject *object = box != nullptr ? object_of(box) : nullptr;
    if (object == nullptr || field_id == nullptr)
        return RC_FAILED;
    // The whole field list is searched, shown or not. The field at index 2 gives element 2 + 3 =
    // 5, since three service elements stand before the fields in an Array row.
    for (short i = 0; i < object->field_count; ++i)
        if (std::strcmp(object->fields[i].id, field_id) == 0) {
            *element = static_cast<short>(i + kServiceElements);
            return RC_OK;
        }
    return RC_NOT_FOUND;
}

Rc GUI_LBox_GetCellStr(void *lbox, short column, int32_t row, char *text, short size)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr || size <= 0)
        return RC_FAILED;
    // Emptied before the position is checked, so a missing cell leaves an empty string and not the
    // caller's old bytes.
    text[0] = '\0';
    if (row < 1 || row > box->rows() || column < 1 || column > box->columns())
        return RC_FAILED;
    std::string cell;
    if (!box->cell_text(column, row, cell))
        return RC_FAILED;
    // A longer text is cut to size - 1 bytes and still gets its terminator.
    std::snprintf(text, static_cast<std::size_t>(size), "%s", cell.c_str());
    return RC_OK;
}

// Reads by field id from the Array and not by list column, so it also serves fields the list does
// not show. The row is checked against the Array's count, not the list's.
Rc GUI_LBox_GetFldStr(void *lbox, const char *field_id, int32_t row, char *text, short size)
{
    KitListBox *box = checked(lbox);
    FrmObject *object = box != nullptr ? object_of(box) : nullptr;
    Array *rows = box != nullptr ? box->array() : nullptr;
    if (object == nullptr || rows == nullptr || size <= 0)
        return RC_FAILED;
    text[0] = '\0';
    short element = -1;
    if (row < 1 || row > rows->row_count || GUI_LBox_GetArrInd(box, field_id, &element) != RC_OK)
        return RC_FAILED;
    const void *value = ArrayGetValue(rows, row - 1, element);
    // The element number less the service elements is the field's index again, which gives the
    // format for the conversion.
    return FRM_GetFldStr(box->client()->frame, &object->fields[element - kServiceElements], value, text, size);
}

// Converts a text into the Array value of a cell, then moves the cursor there and repaints the
// row. It does not set the row's update mark; GUI_LBox_CommitCell does that after calling it.
Rc GUI_LBox_SetCellStr(void *lbox, short column, int32_t row, const char *text)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr || box->client() == nullptr || text == nullptr)
        return RC_FAILED;
    FrmField *field = box->column_field(column);
    Array *rows = box->array();
    if (field == nullptr || rows == nullptr || row < 1 || row > rows->row_count)
        return RC_FAILED;
    if (ArrayMDscToRow(rows, row - 1) != RC_OK)
        return RC_FAILED;
    // The conversion takes a writable buffer, so it works on a copy of the caller's constant text.
    std::string copy = text;
    const Rc rc = FRM_GetFldStr2MDsc(box->client()->frame, field, copy.data(), rows->descr);
    // The descriptor goes back to its base before the result is tested, so a text that cannot be
    // converted does not leave it pointing into this row.
    ArrayMDscToBase(rows);
    if (rc != RC_OK)
        return rc;
    box->set_cursor(column, row);
    box->list_model()->row_changed(row - 1);
    return RC_OK;
}

// Searches one column for a wildcard pattern and returns the matching row, with the cursor on it.
// It returns start whenever nothing is found, so a caller cannot tell that from a match on the
// start row by the result alone.
int32_t GUI_LBox_Find(void *lbox, short column, int32_t start, const char *pattern, short direction, short case_flag,
                      short report)
{
    KitListBox *box = checked(lbox);
    if (box == nullptr)
        return start;
    const int32_t rows = box->rows();
    if (rows == 0) {
        mess_report("E-0552-GUI-LBOX-EMPTY", kArea);
        return start;
    }
    if (column > box->columns()) {
        mess_report("E-0550-GUI-LBOX-COL_OUTOF_RANGE", kArea, 2, decimal(column).c_str(),
                    decimal(box->columns()).c_str());
        return start;
    }
    if (box->client() == nullptr || box->array() == nullptr || box->column_field(column) == nullptr)
        return start;
    std::string wanted = pattern != nullptr ? pattern : "";
    // Trailing blanks are not part of the pattern; one made of blanks alone counts as empty and is
    // reported.
    while (!wanted.empty() && wanted.back() == ' ')
        wanted.pop_back();
    if (wanted.empty()) {
        mess_report("E-0516-GUI-EMPTY_SAMPLE", kArea);
        return start;
    }
    auto lower = [](std::string s) {
        for (char &c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The pattern is lowered once here; the cells are lowered one by one as they are tested.
    const std::string folded = lower(wanted);
    auto matches = [&](int32_t row) {
        // A case_flag of 1 compares exactly and 0 ignores case; any other value matches no row.
        if (case_flag != 0 && case_flag != 1)
            return false;
        std::string cell;
        if (!box->cell_text(column, row, cell))
            return false;
        return case_flag == 1 ? str_wildcard_match(cell.c_str(), wanted.c_str(), "*?") == 1
                              : str_wildcard_match(lower(cell).c_str(), folded.c_str(), "*?") == 1;
    };
    // The rows in search order: away from the start row, round the end,
    // back to the start row, which is tested last.
    int32_t found = -1;
    for (int32_t step = 1; step <= rows && found < 0; ++step) {
        int32_t row = direction == 1 ? start + step : start - step;
        // Adding rows before the second remainder keeps the result positive when the search runs
        // backwards. With 5 rows and start 2, a direction other than 1 visits 1, 5, 4, 3 and then
        // 2; forwards from 4 it visits 5, 1, 2, 3 and 4.
        row = ((row - 1) % rows + rows) % rows + 1;
        if (matches(row))
            found = row;
    }
    if (found < 0) {
        // The cursor still takes the searched column on a miss, with the start row. The message is
        // given only for a report of 1, so type-ahead, which passes 0, stays silent.
        box->set_cursor(column, start);
        if (report == 1)
            mess_report("E-0517-GUI-SAMPLE_NOT_FOUND", kArea, 1, wanted.c_str());
        return start;
    }
    box->set_cursor(column, found);
    box->scroll_to_cursor();
    return found;
}
