// lbox_bench.cpp - a 100,000-row Array loaded into a frame's list box and
// scrolled to its end (painted there), against a plain QTableView over a
// model serving the same rows from a std::vector.
#include "gui/kit/kit_lbox.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/settings.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Used both as the object's max_rows and as the bound of the fill loop, so the two agree. The last
// row, r = 99999, reads ITM-0099999, "Bracket, steel, size 89" and 999.
constexpr int32_t kRows = 100000;

QApplication &app()
{
    // Created on the first call and kept until the process ends, so later calls return the same
    // object. QApplication keeps references to argc and argv, hence their static storage.
    static QApplication *instance = [] {
        // The 0 leaves an existing QT_QPA_PLATFORM untouched, so a caller can still choose another
        // platform.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

struct Fixture {
    QWidget window;
    FrmFrame *frame;
    FrmObject *object;
    std::vector<std::vector<std::string>> plain; // the same rows as texts

    // descr_length: the letters of the description column; above 40 it is
    // a long text, which the list widens to its longest text on each load.
    explicit Fixture(short descr_length = 40)
    {
        settings_init();
        window.resize(descr_length > 40 ? 900 : 600, 400);
        // The zero fill matters: object_count and field_count start at 0 and are used as the next
        // free index here and in add().
        frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame->FRM_ID, "BENCH");
        frame->window = &window;
        frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        object = &frame->objects[frame->object_count++];
        std::strcpy(object->id, "LIST");
        object->kind = FRM_KIND_TABLE;
        object->max_rows = kRows;
        object->frame = frame;
        // 20 less than the window's width in both cases: 580 in 600, 880 in 900.
        object->x_size = descr_length > 40 ? 880 : 580;
        object->y_size = 380;
        // Holds exactly the three add() calls below. add() does not check the count, so a further
        // column needs a larger allocation here.
        object->fields = static_cast<FrmField *>(std::calloc(3, sizeof(FrmField)));
        add("ITEM_ID", KDT_STR_TYPE, 20, "Item");
        add("DESCR", KDT_STR_TYPE, descr_length, "Description");
        add("QTY", KDT_LONG_TYPE, 4, "Quantity");
        (void)FRM_CreateInternObject(frame, object);
        (void)GUI_LBox_BeforeInitSet(frame, object);
        (void)GUI_LBox_AfterInitSet(frame, object);
        // The three field values go to columns 3, 4 and 5 of this array, not 0 to 2, in the order
        // of the add() calls.
        Array *rows = frm_array_of(object);
        char id[21], descr[81];
        for (int32_t r = 0; r < kRows; ++r) {
            std::snprintf(id, sizeof id, "ITM-%07d", r);
            std::snprintf(descr, sizeof descr, "Bracket, steel, size %d", r % 97);
            const int32_t qty = r % 1000;
            (void)ArrayAddRow(rows, ARRAY_ZERO_ROW, 0);
            (void)ArraySetValueN(rows, r, 3, id);
            (void)ArraySetValueN(rows, r, 4, descr);
            (void)ArraySetValueN(rows, r, 5, &qty);
            // Quantities are stored already converted to text, so the reference model does no
            // number formatting while painting.
            plain.push_back({id, descr, std::to_string(qty)});
        }
        // Qt's repaint() does nothing on a hidden widget, so the window has to be shown before the
        // rounds start.
        window.show();
    }
    void add(const char *id, short type, short length, const char *title)
    {
        FrmField &f = object->fields[object->field_count++];
        std::strcpy(f.id, id);
        std::strcpy(f.title, title);
        f.data_type = data_type_of(type);
        f.data_length = length;
        f.vis_length = length;
        f.visibility = 2;
        f.owner = object;
    }
};

Fixture &fixture()
{
    // Must run before the Fixture is built, since its QWidget member needs a QApplication.
    app();
    static Fixture *f = new Fixture;
    return *f;
}

Fixture &long_text_fixture()
{
    app();
    // The texts are the same as in fixture(), at most 23 letters long. What differs is the
    // declared length of 60, which also selects the wider window and object.
    static Fixture *f = new Fixture(60);
    return *f;
}

class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(const std::vector<std::vector<std::string>> &rows) : rows_(rows) {}
    // A valid parent means a child level, which a table does not have, so the answer there is 0.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(
            rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
    }
    // The reset makes the view drop what it knows of the model, so a round starts afresh although
    // the count is the same after the first one.
    void reload()
    {
        beginResetModel();
        shown_ = static_cast<int>(rows_.size());
        endResetModel();
    }

private:
    // Held by reference, so the vector must outlive the model. It belongs to a fixture that is
    // never deleted.
    const std::vector<std::vector<std::string>> &rows_;
    int shown_ = 0;
};

// Loads the fixture's list, scrolls to its end and paints it, once a round.
void load_and_scroll(benchmark::State &state, Fixture &f)
{
    auto *box = kit_lbox_of(f.object->widget);
    for (auto _ : state) {
        (void)GUI_LBox_LoadArray(box, nullptr);
        box->scrollToBottom();
        // repaint() paints at once instead of queuing an update, which puts the painting inside
        // the measured round. Events still pending are handled by the next call.
        box->viewport()->repaint();
        QApplication::processEvents();
    }
    state.counters["rows"] = GUI_LBox_RowsNum(box);
}

void BM_ListBoxLoadScroll(benchmark::State &state) { load_and_scroll(state, fixture()); }
BENCHMARK(BM_ListBoxLoadScroll)->Unit(benchmark::kMillisecond);

// The same rows with a description column of 60 letters, which the list
// sizes by its texts after each load.
void BM_ListBoxLoadScrollLongText(benchmark::State &state) { load_and_scroll(state, long_text_fixture()); }
BENCHMARK(BM_ListBoxLoadScrollLongText)->Unit(benchmark::kMillisecond);

void BM_ListBoxLoadScroll_Ref(benchmark::State &state)
{
    Fixture &f = fixture();
    QTableView view(&f.window);
    // The same 580 by 380 as the fixture's list object, so both sides paint an equal area.
    view.setGeometry(10, 10, 580, 380);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    PlainModel model(f.plain);
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        model.reload();
        view.scrollToBottom();
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    // Read after the rounds, this shows what reload() published and can be compared with the list
    // box's own count.
    state.counters["rows"] = model.rowCount(QModelIndex());
}
BENCHMARK(BM_ListBoxLoadScroll_Ref)->Unit(benchmark::kMillisecond);

} // namespace
