// gui/kit/kit_lbox.h - the list box of a list frame object: a Qt view
// over the object's internal Array, and the GUI_LBox_* operations on it.
//
// The list box stores no cell text. It holds a row count (the row markers)
// and a cursor; every cell is converted from the Array when Qt paints it, so
// loading costs one step per row, not per cell, and only visible cells are
// ever converted. List row n (1-based) shows Array row n - 1; row 0 is the
// title row; list column k shows the k-th field with VISIBILITY 2 (the
// column map gives its field index; the Array element is index + 3).
//
// Invariants:
//   (1) the row count never exceeds the Array's row count while painting; a
//       cell whose Array row is gone paints empty (no stale row handle is
//       ever kept: cells are looked up by position);
//   (2) the kit selection and the rows' ZZ_SEL_MARK move together: every
//       selection change writes the marks of the rows it touched;
//   (3) a cell edit writes the Array row, marks it for redraw
//       (ZZ_UPDATE_ROW 1 unless it waits to be inserted) and repaints it.
//
// Widgets travel as void* through the frame records; a list box is a
// KitListBox. Operations on another widget report
// "S-0321-GUI-LBOX-WRONG_CLASS" and return 3. Results 1, 3, 5.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <memory>
#include <vector>

class QLineEdit;
class QWidget;
struct Array;
struct MDscEl;
struct FrmKitHooks;

// Client data of a list box: owner pair, column map, cell editors.
struct GuiLBoxClientData {
    FrmObject *object = nullptr;
    FrmFrame *frame = nullptr;
    std::vector<short> column_map;    // field index of each list column
    std::vector<QLineEdit *> editors; // one per column; owned by the list box
};

// The cell editor's record: the list box and the cell being edited.
struct GuiLBoxEditorClientData {
    QWidget *lbox = nullptr;
    short column = 0;
    int32_t row = 0;
};

class KitListBox;

// The table model: rows are markers, cells come from the Array on demand.
class KitListModel : public QAbstractTableModel {
public:
    explicit KitListModel(KitListBox *owner);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Row markers.
    void reset_rows(int32_t count);
    void insert_row(int32_t before); // 0-based
    void remove_row(int32_t row);    // 0-based
    void set_columns(int count);
    void title_changed(int column); // 0-based
    void row_changed(int32_t row);  // 0-based
    int32_t rows() const { return rows_; }

private:
    KitListBox *owner_;
    int32_t rows_ = 0;
    int columns_ = 1;
};

class KitListBox : public QTableView {
public:
    KitListBox(QWidget *parent, FrmObject *object, FrmFrame *frame);
    ~KitListBox() override;

    KitListModel *list_model() const { return model_; }
    GuiLBoxClientData *client() const { return client_.get(); }
    void set_client(std::unique_ptr<GuiLBoxClientData> data);
    Array *array() const;
    FrmField *column_field(short column) const; // 1-based column
    [[nodiscard]] short columns() const { return static_cast<short>(model_->columnCount()); }
    int32_t rows() const { return model_->rows(); }
    bool single_selection() const { return single_; }
    void set_select_mode(int32_t mode);
    // The frame records go while the widget stays (the frame was freed
    // before its window ended): the box forgets them and shows no rows.
    void detach_records();

    // Cursor (1-based; row may be 0 on an empty list).
    [[nodiscard]] short cursor_column() const { return cursor_column_; }
    int32_t cursor_row() const { return cursor_row_; }
    void set_cursor(short column, int32_t row);
    bool row_selected(int32_t row) const;  // 1-based
    void select_row(int32_t row, bool on); // 1-based
    void scroll_to_cursor();
    // Puts the view back at a scroll offset once its rows are laid out (a
    // reload keeps the rows where the user saw them).
    void restore_scroll(int offset);
    int scroll_offset() const;
    // The scroll offset the list had when it was last emptied, for the load
    // that fills it again.
    int emptied_offset = 0;

    // The display text of a cell (column, row 1-based); false when missing.
    bool cell_text(short column, int32_t row, std::string &text) const;

    // In-place editing.
    QLineEdit *editor() const { return active_editor_; }
    void close_editor();
    void set_active_editor(QLineEdit *editor) { active_editor_ = editor; }
    // Guards selection notifications while the wrapper changes the selection.
    int quiet = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void on_selection(const QItemSelection &selected, const QItemSelection &deselected);
    void align_top_row();
    KitListModel *model_;
    std::unique_ptr<GuiLBoxClientData> client_;
    FrmObject *object_;
    FrmFrame *frame_;
    short cursor_column_ = 1;
    int32_t cursor_row_ = 0;
    bool single_ = false;
    QLineEdit *active_editor_ = nullptr;
};

// The list box behind a widget pointer, or null (no message).
KitListBox *kit_lbox_of(void *widget);

// Building and layout.
Rc GUI_LBox_BeforeInitSet(FrmFrame *frame, FrmObject *object);
GuiLBoxClientData *GUI_LBox_ComSet(FrmFrame *frame, FrmObject *object, void *lbox, short columns);
Rc GUI_LBox_AfterInitSet(FrmFrame *frame, FrmObject *object);
Rc GUI_LBox_LoadArray(void *lbox, Array *array);

// Rows.
[[nodiscard]] Rc GUI_LBox_InsertCur(void *lbox, MDscEl *descr, short by_order);
void GUI_LBox_InsertLBoxCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_AppendCur(void *lbox, MDscEl *descr, short by_order);
void GUI_LBox_AppendLBoxCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_PutCur(void *lbox, MDscEl *descr, short by_order);
void GUI_LBox_PutLBoxCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_DeleteAll(void *lbox);
[[nodiscard]] Rc GUI_LBox_DeleteAllSelected(void *lbox);
Rc GUI_LBox_DeleteLBoxCur(void *lbox);
int32_t GUI_LBox_DeleteByFocus(void *lbox);
[[nodiscard]] Rc GUI_LBox_DeleteCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_DeleteAllByAttr(void *lbox, const void *value, const char *field_id);
Array *GUI_LBox_UnloadAll(void *lbox);
[[nodiscard]] Rc GUI_LBox_UnloadSelected(void *lbox, Array **out);
[[nodiscard]] Rc GUI_LBox_CopyCur(void *lbox, MDscEl **out, int32_t *row, short by_order);
[[nodiscard]] Rc GUI_LBox_CopyFirstSelected(void *lbox, MDscEl **out, int32_t *row, short by_order);
[[nodiscard]] Rc GUI_LBox_CopyNextSelected(void *lbox, MDscEl **out, int32_t *row, short by_order);
[[nodiscard]] Rc GUI_LBox_MarkCur(void *lbox);

// Cursor, selection and cells.
[[nodiscard]] Rc GUI_LBox_GoColRow(void *lbox, short column, int32_t row);
[[nodiscard]] Rc GUI_LBox_GetPos(void *lbox, short *column, int32_t *row, short *selected);
[[nodiscard]] Rc GUI_LBox_GoFocus(void *lbox);
[[nodiscard]] Rc GUI_LBox_GoSelFirst(void *lbox);
[[nodiscard]] Rc GUI_LBox_GoAttr(void *lbox, const char *field_id, FrmObject *object);
[[nodiscard]] Rc GUI_LBox_ShowCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_ShowCurRow(void *lbox, short column, int32_t row);
[[nodiscard]] Rc GUI_LBox_ScrollRight(void *lbox, short column);
Rc GUI_LBox_SelectCur(void *lbox);
Rc GUI_LBox_SelectRow(void *lbox, short column, int32_t row);
[[nodiscard]] Rc GUI_LBox_UnSelectCur(void *lbox);
[[nodiscard]] Rc GUI_LBox_UnSelectRow(void *lbox, short column, int32_t row);
[[nodiscard]] Rc GUI_LBox_SelectAll(void *lbox);
Rc GUI_LBox_UnSelectAll(void *lbox);
[[nodiscard]] short GUI_LBox_IsCurSelected(void *lbox);
[[nodiscard]] Rc GUI_LBox_IsSelected(void *lbox, short *flag);
int32_t GUI_LBox_RowsNum(void *lbox);
Array *GUI_LBox_GetArray(void *lbox);
FrmObject *GUI_LBox_GetObject(void *lbox);
[[nodiscard]] Rc GUI_LBox_GetFldIndByCol(void *lbox, short column, short *field_index);
[[nodiscard]] Rc GUI_LBox_GetArrInd(void *lbox, const char *field_id, short *element);
[[nodiscard]] Rc GUI_LBox_GetCellStr(void *lbox, short column, int32_t row, char *text, short size);
[[nodiscard]] Rc GUI_LBox_GetFldStr(void *lbox, const char *field_id, int32_t row, char *text, short size);
[[nodiscard]] Rc GUI_LBox_SetCellStr(void *lbox, short column, int32_t row, const char *text);
int32_t GUI_LBox_Find(void *lbox, short column, int32_t start, const char *pattern, short direction, short case_flag,
                      short report);

// Events, sorting and editing.
Rc GUI_LBox_TitleClick(void *lbox, short column);
Rc GUI_LBox_CellClick(void *lbox, short column, int32_t row, int button, bool double_click);
Rc GUI_LBox_TypeAhead(void *lbox, const QString &typed);
Rc PRL_LBoxEditNfy(void *lbox);
[[nodiscard]] Rc PRL_LBoxEditCell(void *lbox, short max_length);
[[nodiscard]] Rc GUI_LBox_CurEdit(void *lbox, short max_length);
[[nodiscard]] Rc GUI_LBox_AttachTed(void *lbox, GuiLBoxClientData *client, short column, int32_t row);
Rc GUI_LBox_CommitCell(QLineEdit *editor, const char *text);
void set_cur_edit(QLineEdit *editor, short column, int32_t row);
void GUI_LBox_FreeCx(void *lbox);

// The header icons kept for the painter: 0 function, 1 sorted up, 2 sorted down.
const QIcon &kit_lbox_icon(int index);

// Fills the list-box entries of the frame runtime's kit hook table.
void GUI_LBox_InstallHooks(FrmKitHooks &hooks);
// Registers the list's built-in sort handler ("SortByField") in method table A.
void GUI_LBox_RegisterMethods();
