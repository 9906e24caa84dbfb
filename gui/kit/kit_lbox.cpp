// gui/kit/kit_lbox.cpp - the list box widget, its model and layout.
//
// See kit_lbox.h for the row and column correspondence and the invariants.
// The row operations are in kit_lbox_rows.cpp, the events, sorting and
// editing in kit_lbox_nfy.cpp.
#include "gui/kit/kit_lbox.h"


#include "core/array.h"
#include "core/heb_convert.h"
#include "core/mess.h"
#include "core/result.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <cstring>

namespace {

// Mark number under which on_selection records a row's state on the object: value 1 for selected,
// 0 for not.
constexpr short kSelMark = 1;
// Longest cell text in bytes; the buffers in cell_text add one for the terminator.
constexpr int kCellText = 256;

// Three small header icons drawn once: a function dot, an up and a down arrow.
QIcon make_icon(int index)
{
    QPixmap pixmap(12, 12);
    // A new QPixmap has undefined pixels, so without the fill the icon could show rubbish around
    // its shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    if (index == 0) {
        painter.drawEllipse(QRectF(2, 2, 8, 8));
    } else {
        QPolygonF arrow;
        if (index == 1)
            arrow << QPointF(1, 10) << QPointF(11, 10) << QPointF(6, 2);
        else
            arrow << QPointF(1, 2) << QPointF(11, 2) << QPointF(6, 10);
        painter.drawPolygon(arrow);
    }
    // The painter has to release the pixmap before it is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// Whether a column title carries the function icon: a shown field of a
// panel or list with a click or activation event.
bool draws_function_icon(const FrmField *field, FrmObjKind kind)
{
    if (field->visibility == 0 || !frm_kind_is_data_object(kind))
        return false;
    // FRM_GetMethod reports where the event stands; only its answer, 1 for found, matters here.
    short position = 0;
    return FRM_GetMethod(field->events, field->event_count, FRM_EV_SELECT, &position) == 1 ||
        FRM_GetMethod(field->events, field->event_count, FRM_EV_ACTIVATE, &position) == 1;
}

// Turns a field's justification code into a Qt alignment, centred vertically in each case; any
// code but 1 and 2 goes left.
Qt::Alignment alignment_of(int32_t just)
{
    switch (just) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The icons are made at the first call, not at program start, because a QPixmap needs the running
// GUI application. An index outside 0 to 2 gives the function dot.
const QIcon &kit_lbox_icon(int index)
{
    static const QIcon icons[3] = {make_icon(0), make_icon(1), make_icon(2)};
    return icons[index < 0 || index > 2 ? 0 : index];
}

// ---- model -------------------------------------------------------------------

KitListModel::KitListModel(KitListBox *owner) : QAbstractTableModel(owner), owner_(owner) {}

// The table is flat: a valid parent is a cell, and cells have no rows below them.
int KitListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int KitListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

// Text is fetched from the object's Array through cell_text at each request and not kept here, so
// whoever changes the Array must also tell the model, by a reset, insert, remove or row_changed.
// Qt counts rows and columns from 0, the list box from 1: index (4, 0) asks for column 1, row 5.
QVariant KitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const auto column = static_cast<short>(index.column() + 1);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        std::string text;
        if (!owner_->cell_text(column, index.row() + 1, text))
            return {};
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == Qt::TextAlignmentRole) {
        if (const FrmField *field = owner_->column_field(column))
            return QVariant::fromValue(alignment_of(field->data_just));
    }
    return {};
}

QVariant KitListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    const FrmField *field = owner_->column_field(static_cast<short>(section + 1));
    if (field == nullptr)
        return {};
    if (role == Qt::DisplayRole) {
        // Twice the size of the stored title, leaving room for a converted title whose characters
        // take two bytes each.
        char title[sizeof field->title * 2];
        if (field->title_language == 1)
            heb_convert(field->title, title);
        else
            std::snprintf(title, sizeof title, "%s", field->title);
        return QString::fromUtf8(title);
    }
    // The function dot wins over the arrows: a column whose field has a click or activation event
    // shows no arrow, whatever its dflt_text_button.
    if (role == Qt::DecorationRole) {
        const FrmObject *object = owner_->client() ? owner_->client()->object : nullptr;
        if (object != nullptr && draws_function_icon(field, object->kind))
            return kit_lbox_icon(0);
        if (field->dflt_text_button == 1)
            return kit_lbox_icon(1);
        if (field->dflt_text_button == 2)
            return kit_lbox_icon(2);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment_of(field->title_just));
    return {};
}

Qt::ItemFlags KitListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Sets the row count afresh, a negative one counting as 0. A model reset clears the view's
// selection without a selectionChanged signal, so on_selection does not run and the marks on the
// object's rows stay as they were.
void KitListModel::reset_rows(int32_t count)
{
    beginResetModel();
    rows_ = count < 0 ? 0 : count;
    endResetModel();
}

// Takes a row counted from 0; a place outside the list means the end. With 5 rows, both -1 and 9
// insert at 5.
void KitListModel::insert_row(int32_t before)
{
    if (before < 0 || before > rows_)
        before = rows_;
    // The count may change only between the begin and end calls: through them the view moves its
    // selection and current cell along with the rows.
    beginInsertRows(QModelIndex(), before, before);
    ++rows_;
    endInsertRows();
}

// Unlike insert_row, a row outside the list is ignored, not moved to the end.
void KitListModel::remove_row(int32_t row)
{
    if (row < 0 || row >= rows_)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
}

void KitListModel::set_columns(int count)
{
    beginResetModel();
    // At least one column remains, which column_field can serve from the first field even without
    // a column map.
    columns_ = count < 1 ? 1 : count;
    endResetModel();
}

void KitListModel::title_changed(int column)
{
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void KitListModel::row_changed(int32_t row)
{
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

// ---- widget ------------------------------------------------------------------

KitListBox::KitListBox(QWidget *parent, FrmObject *object, FrmFrame *frame)
    : QTableView(parent), model_(new KitListModel(this)), object_(object), frame_(frame)
{
    // The model goes in first: setModel gives the view a new selection model, and the connections
    // below must be made to that one.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The last column takes the room the others leave, so that a list fills
    // its window; it keeps its own width when the columns need more.
    horizontalHeader()->setStretchLastSection(true);
    // Rows are of one height: the view never measures a row's contents.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The view scrolls by whole rows (align_top_row keeps the top one whole).
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &on, const QItemSelection &off) { on_selection(on, off); });
    // Keeps the list's own cursor, counted from 1, in step with Qt's current cell. When the
    // current cell becomes invalid, the last cursor stays.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &now) {
        if (now.isValid()) {
            cursor_column_ = static_cast<short>(now.column() + 1);
            cursor_row_ = now.row() + 1;
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { (void)GUI_LBox_TitleClick(this, static_cast<short>(section + 1)); });
    // The 1 is the mouse button; mousePressEvent reports a right press with 3.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &at) {
        (void)GUI_LBox_CellClick(this, static_cast<short>(at.column() + 1), at.row() + 1, 1, false);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) {
        // PRL_LBoxEditNfy is given only the list, so the cursor has to stand on the clicked cell
        // beforehand.
        set_cursor(static_cast<short>(at.column() + 1), at.row() + 1);
        (void)PRL_LBoxEditNfy(this);
    });
}

KitListBox::~KitListBox()
{
    // Runs in the destructor's body, while client_ and the child widgets still exist.
    GUI_LBox_FreeCx(this);
}

void KitListBox::set_client(std::unique_ptr<GuiLBoxClientData> data)
{
    // Takes ownership and destroys any earlier client data. From here on the client's object and
    // frame are used in place of the constructor's, even when they are null.
    client_ = std::move(data);
}

Array *KitListBox::array() const
{
    FrmObject *object = client_ ? client_->object : object_;
    return object != nullptr ? frm_array_of(object) : nullptr;
}

// Cuts the list loose from its object and frame while the widget lives on. Both pairs of pointers
// are cleared, since the methods read the client's pair when there is one; after that array() and
// column_field() return null and the list shows no rows.
void KitListBox::detach_records()
{
    if (active_editor_ != nullptr) {
        active_editor_->hide();
        active_editor_ = nullptr;
    }
    object_ = nullptr;
    frame_ = nullptr;
    if (client_) {
        client_->object = nullptr;
        client_->frame = nullptr;
    }
    model_->reset_rows(0);
}

FrmField *KitListBox::column_field(short column) const
{
    FrmObject *object = client_ ? client_->object : object_;
    if (object == nullptr || object->fields == nullptr || column < 1)
        return nullptr;
    // With a column map of {2, 0}, column 1 shows fields[2], column 2 fields[0], and column 3 has
    // no field. Without a map only column 1 exists, showing fields[0].
    short index = 0;
    if (client_ && column <= static_cast<short>(client_->column_map.size()))
        index = client_->column_map[static_cast<std::size_t>(column - 1)];
    else if (column != 1)
        return nullptr;
    return index >= 0 && index < object->field_count ? &object->fields[index] : nullptr;
}

// Mode 4 allows one selected row; any other mode allows several.
void KitListBox::set_select_mode(int32_t mode)
{
    single_ = mode == 4;
    setSelectionMode(single_ ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

void KitListBox::set_cursor(short column, int32_t row)
{
    // The cursor is stored even when no such cell exists, so users of cursor_row_ check it against
    // rows() first.
    cursor_column_ = column;
    cursor_row_ = row;
    if (row >= 1 && row <= rows() && column >= 1 && column <= columns()) {
        // The program moving the cursor (a walk over the rows, a reload)
        // leaves the view where the user sees it; scroll_to_cursor shows it.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        // A counter rather than a flag, so that nested program changes stay quiet until the
        // outermost ends. While it is above 0, on_selection runs no selection event. NoUpdate
        // moves the current cell and leaves the selected rows alone.
        ++quiet;
        selectionModel()->setCurrentIndex(model_->index(row - 1, column - 1), QItemSelectionModel::NoUpdate);
        --quiet;
        setAutoScroll(scrolls);
    }
}

bool KitListBox::row_selected(int32_t row) const
{
    return row >= 1 && row <= rows() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

void KitListBox::select_row(int32_t row, bool on)
{
    if (row < 1 || row > rows())
        return;
    // Quiet holds back only the selection event; on_selection still runs during select() and marks
    // the row on the object.
    ++quiet;
    selectionModel()->select(model_->index(row - 1, 0),
                             (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
    --quiet;
}

// Does nothing when the cursor is on no existing row; a cursor column outside the list falls back
// to the first column.
void KitListBox::scroll_to_cursor()
{
    if (cursor_row_ >= 1 && cursor_row_ <= rows())
        scrollTo(model_->index(cursor_row_ - 1,
                               cursor_column_ >= 1 && cursor_column_ <= columns() ? cursor_column_ - 1 : 0));
}

// Scrolled to its end, the table would show its last row at the bottom edge
// and the top row cut in half under the heading: the top row starts the view
// whole instead, and what is left at the bottom stays empty.
void KitListBox::align_top_row()
{
    QHeaderView *rows_header = verticalHeader();
    const int top = verticalScrollBar()->value();
    if (top < 0 || top >= model_->rowCount())
        return;
    // Scrolling by item makes the scroll bar's value a row number, which is turned here into
    // pixels. With rows 20 pixels high and a value of 7, the offset must be 140; at the end of the
    // list Qt may have set 130, cutting row 7 in half.
    const int at = rows_header->sectionPosition(rows_header->logicalIndex(top));
    if (at >= 0 && rows_header->offset() != at) {
        rows_header->setOffset(at);
        viewport()->update();
    }
}

void KitListBox::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // A purely sideways scroll leaves the top row where it was.
    if (dy != 0)
        align_top_row();
}

void KitListBox::updateGeometries()
{
    QTableView::updateGeometries();
    // The base class sets the scroll offset anew when sizes change, so the alignment has to follow
    // it.
    align_top_row();
}

void KitListBox::restore_scroll(int offset)
{
    // Brings the scroll bar's range up to date with the present rows first; otherwise setValue
    // would clamp the offset to the old range.
    updateGeometries();
    verticalScrollBar()->setValue(offset);
}

int KitListBox::scroll_offset() const
{
    return verticalScrollBar()->value();
}

// Gives the display text of one cell, column and row counted from 1. On failure it returns false
// and leaves the text empty.
bool KitListBox::cell_text(short column, int32_t row, std::string &text) const
{
    text.clear();
    FrmField *field = column_field(column);
    Array *rows_array = array();
    const FrmFrame *frame = client_ ? client_->frame : frame_;
    if (field == nullptr || rows_array == nullptr || row < 1 || row > rows_array->row_count)
        return false;
    const FrmObject *object = client_ ? client_->object : object_;
    // A field's value lies three elements after its index in the object: fields[0] is element 3,
    // fields[2] element 5. The check below refuses an element the Array's description does not
    // have.
    const auto element = static_cast<short>((field - object->fields) + 3);
    if (element >= MDscCount(rows_array->descr))
        return false;
    const void *value = nullptr;
    if (ArrayInternalType(rows_array) == 3) {
        // A file-backed Array holds one row in memory: read it, then put the
        // Array's own current row back.
        const int32_t was = rows_array->cur_index;
        if (ArraySetCurrent(rows_array, row - 1) == RC_OK)
            value = ArrayGetValueCurrRow(rows_array, element);
        char buffer[kCellText + 1];
        // The text is made before the current row is put back, because the value belongs to the
        // one row held in memory.
        const bool ok = value != nullptr &&
            FRM_GetFldStr(const_cast<FrmFrame *>(frame), field, value, buffer, sizeof buffer) == RC_OK;
        // A negative index means there was no current row to return to.
        if (was >= 0)
            (void)ArraySetCurrent(rows_array, was);
        if (!ok)
            return false;
        text = buffer;
    } else {
        (void)ArrayIndexRows(rows_array);
        value = ArrayGetValue(rows_array, row - 1, element);
        char buffer[kCellText + 1];
        if (value == nullptr ||
            FRM_GetFldStr(const_cast<FrmFrame *>(frame), field, value, buffer, sizeof buffer) != RC_OK)
            return false;
        text = buffer;
    }
    // One line per cell: tabs show as blanks, a line feed ends the text.
    if (const auto end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    for (char &c : text)
        if (c == '\t')
            c = ' ';
    return true;
}

void KitListBox::close_editor()
{
    if (active_editor_ != nullptr) {
        QLineEdit *editor = active_editor_;
        // Cleared before hide(), which can move the focus at once: code that runs then already
        // finds no active editor.
        active_editor_ = nullptr;
        editor->hide();
        setFocus();
    }
}

// Copies each selection change to the marks on the object's rows, then runs the object's selection
// event if the user made the change. The marks come first so that the event's action finds them up
// to date.
void KitListBox::on_selection(const QItemSelection &selected, const QItemSelection &deselected)
{
    FrmObject *object = client_ ? client_->object : object_;
    Array *rows_array = array();
    if (object != nullptr && rows_array != nullptr) {
        // Ranges include both ends: top 2 and bottom 4 mark rows 2, 3 and 4, counted from 0. The
        // row_count limit covers an Array with fewer rows than the view.
        auto mark = [&](const QItemSelection &ranges, short value) {
            for (const QItemSelectionRange &range : ranges)
                for (int r = range.top(); r <= range.bottom() && r < rows_array->row_count; ++r)
                    frm_mark_row(object, r, kSelMark, value);
        };
        mark(deselected, 0);
        mark(selected, 1);
    }
    // A selection the user made runs the list's selection event, once.
    static bool guard = false;
    // The guard is static and so shared by all lists: a selection changed while a selection event
    // runs, in this list or another, starts no second event.
    if (quiet == 0 && !guard && object != nullptr) {
        short position = 0;
        if (FRM_GetMethod(object->events, object->event_count, FRM_EV_SELECTION, &position) == 1) {
            guard = true;
            (void)GUI_Meth_PerformMethod(client_ ? client_->frame : frame_, object, object->events, object->event_count,
                                         position);
            guard = false;
        }
    }
}

namespace {

// The keys of a frame's actions (Delete, F5, Ctrl+N, Ctrl+F): the window's
// shortcuts, not the list's own keys.
bool action_key(const QKeyEvent *key)
{
    // Modifiers are compared exactly, so Ctrl+Shift+N is not taken for Ctrl+N.
    const bool ctrl = key->modifiers() == Qt::ControlModifier;
    return (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_F5)) ||
        (ctrl && (key->key() == Qt::Key_N || key->key() == Qt::Key_F));
}

} // namespace

bool KitListBox::event(QEvent *event)
{
    // Unless a cell is being edited, the window's shortcuts take the keys of
    // its actions.
    if (event->type() == QEvent::ShortcutOverride && active_editor_ == nullptr &&
        action_key(static_cast<QKeyEvent *>(event))) {
        // An accepted ShortcutOverride would send the key to the list as a plain key press.
        // Ignoring it lets the window's shortcut fire, and returning at once keeps the base class
        // from accepting it.
        event->ignore();
        return true;
    }
    return QTableView::event(event);
}

void KitListBox::keyPressEvent(QKeyEvent *event)
{

    // Return opens the row as a double-click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && active_editor_ == nullptr &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        // Return is used up even when the cursor is on no row, so it never reaches the base class
        // from here.
        event->accept();
        if (cursor_row_ >= 1 && cursor_row_ <= rows())
            (void)PRL_LBoxEditNfy(this);
        return;
    }
    // One printable character without Ctrl or Alt goes to the type-ahead search. Shift is allowed,
    // for capitals, and the space bar counts too, so it does not toggle the selection as in a
    // plain table.
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        (void)GUI_LBox_TypeAhead(this, typed);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void KitListBox::mousePressEvent(QMouseEvent *event)
{
    // Read before the base class handles the press, which can move the cursor through
    // currentChanged.
    const bool had_row = cursor_row_ >= 1 && cursor_row_ <= rows();
    const QModelIndex at = indexAt(event->pos());
    if (event->button() == Qt::RightButton) {
        if (at.isValid()) {
            // A right press moves the cursor but keeps the selected rows, since set_cursor does
            // not select and the base class is not called.
            set_cursor(static_cast<short>(at.column() + 1), at.row() + 1);
            (void)GUI_LBox_CellClick(this, static_cast<short>(at.column() + 1), at.row() + 1, 3, false);
        }
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // A press on the empty area of a list that had no cursor row puts the cursor on the first
    // cell, without selecting it.
    if (!had_row && !selectionModel()->hasSelection() && rows() > 0)
        set_cursor(1, 1);
}

void KitListBox::focusInEvent(QFocusEvent *event)
{
    FrmFrame *frame = client_ ? client_->frame : frame_;
    if (frame != nullptr && frame->window != nullptr && frm_kit().wgt_client_data != nullptr) {
        if (auto *win = static_cast<GuiWinClientData *>(frm_kit().wgt_client_data(frame->window))) {
            // Makes this list the window's current object and clears the current field, as the
            // focus has left any field.
            win->list_obj = client_ ? client_->object : object_;
            win->field = nullptr;
        }
    }
    QTableView::focusInEvent(event);
}

KitListBox *kit_lbox_of(void *widget)
{
    // The pointer must have been stored as a QWidget pointer, for a void pointer may only be cast
    // back to the type it came from. A widget of another class gives null.
    return widget != nullptr ? dynamic_cast<KitListBox *>(static_cast<QObject *>(static_cast<QWidget *>(widget)))
                             : nullptr;
}
