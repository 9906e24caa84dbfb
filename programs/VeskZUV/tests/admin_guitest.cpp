// programs/VeskZUV/tests/admin_guitest.cpp - every entry of the main menu's
// Administration pull-down, chosen by mouse, opens its frame filled or with
// an empty list, never with an error or a warning first; every list column
// it shows is titled, a list of classes names them by their titles, and its
// window is titled by what it is.
#include <gtest/gtest.h>

// Before Qt, whose "slots" macro would rewrite a member of the trace ring.
#include "methods/common/gen_util.h"

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/kit/kit_lbox.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"

namespace {

using namespace clienttest;

struct AdminEntry {
    const char *label; // the menu entry
    const char *frame; // the frame it opens
    const char *title; // the window title it must show
    const char *whole = nullptr; // a panel that shows every field without scrolling
    bool uncut = false;          // its lists show every value whole
    const char *in_view = nullptr; // a list column that shows whole, with those before it, without scrolling
};

const AdminEntry entries[] = {
    {"Setup preferences", "ADM_SETUP_FRM", "Setup preferences of a project and user", "SETUP_PNL", true},
    {"Identifier masks", "ADM_MASK_FRM", "Identifier masks", nullptr, true, "Highest mask"},
    {"Class attribute defaults", "ADM_CLSDFLT_FRM", "Class attribute defaults"},
    {"User-defined code types", "ADM_UDT_FRM", "User-defined code types"},
    {"Default values: items", "ADM_DFLT_ITEM_FRM", "Default values: items"},
    {"Default values: documents", "ADM_DFLT_DOC_FRM", "Default values: documents"},
    {"Default values: engineering orders", "ADM_DFLT_EO_FRM", "Default values: engineering orders"},
    {"Keywords", "ADM_KWRD_FRM", "Keywords"},
    {"Field option rules", "ADM_MAP_FRM", "Field option rules"},
    {"Method rows", "ADM_MTH_FRM", "Method rows"},
    {"Dictionary texts", "ADM_DIC_FRM", "Dictionary texts"},
};

// "object: column n" for each shown list column without a title.
std::vector<std::string> untitled_columns(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (const auto &[o, box] : shown_lists(frame)) {
        for (int c = 0; c < box->model()->columnCount(); ++c) {
            if (box->isColumnHidden(c))
                continue;
            if (box->model()->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty())
                out.push_back(std::string(o->id) + ": column " + std::to_string(c));
        }
    }
    return out;
}

// The fields of the panel that end below what the panel shows.
std::vector<std::string> fields_below(FrmFrame *frame, const char *panel)
{
    std::vector<std::string> out;
    FrmObject *o = FRM_GetObjByID(panel, frame);
    for (short k = 0; o != nullptr && k < o->field_count; ++k) {
        auto *w = dynamic_cast<QWidget *>(static_cast<QObject *>(o->fields[k].data_widget));
        QScrollArea *area = nullptr;
        for (QWidget *up = w != nullptr ? w->parentWidget() : nullptr; up != nullptr && area == nullptr;
             up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        if (area == nullptr || !w->isVisible())
            continue;
        const int bottom = w->mapTo(area->viewport(), QPoint(0, w->height())).y();
        if (bottom > area->viewport()->height())
            out.push_back(std::string(panel) + ": " + o->fields[k].id + " ends at " + std::to_string(bottom) +
                          " of " + std::to_string(area->viewport()->height()));
    }
    if (o == nullptr)
        out.push_back(std::string(panel) + ": no such panel");
    return out;
}

// "list: row r shows ID" for each row of a setup frame's per-class list ("..._LBOX") whose
// class is shown by its id where it has a title of its own, or whose title is
// not shown; *titled counts the rows shown by a title other than the id.
std::vector<std::string> classes_by_id(FrmFrame *frame, int *titled)
{
    std::vector<std::string> out;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        const std::string id = o.id;
        KitListBox *box = kit_lbox_of(o.widget);
        if (box == nullptr || id.size() < 5 || id.compare(id.size() - 5, 5, "_LBOX") != 0)
            continue;
        for (int32_t r = 0; r < rows_of(frame, o.id); ++r) {
            const std::string cls = cell(frame, o.id, r, "CLASS_ID");
            const std::string title = gen::class_title(cls.c_str());
            bool title_shown = false, id_shown = false;
            for (int c = 0; c < box->model()->columnCount(); ++c) {
                if (box->isColumnHidden(c))
                    continue;
                const std::string text = box->model()->index(r, c).data().toString().trimmed().toStdString();
                title_shown = title_shown || text == title;
                id_shown = id_shown || text == cls;
            }
            if (!title_shown || (id_shown && title != cls))
                out.push_back(id + ": row " + std::to_string(r) + " shows " + cls);
            else if (title != cls)
                ++*titled;
        }
    }
    return out;
}

// "list: row r column c" for each cell whose text is wider than its column
// (the list shows it cut).
std::vector<std::string> cut_cells(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (const auto &[o, box] : shown_lists(frame)) {
        for (int c = 0; c < box->model()->columnCount(); ++c) {
            if (box->isColumnHidden(c))
                continue;
            for (int r = 0; r < box->model()->rowCount(); ++r) {
                const QString text = box->model()->index(r, c).data().toString();
                if (cell_overflow(*box, text, c) > 0)
                    out.push_back(std::string(o->id) + ": row " + std::to_string(r) + " column " + std::to_string(c) +
                                  " '" + text.toStdString() + "' in " + std::to_string(box->columnWidth(c)) + " pixels");
            }
        }
    }
    return out;
}

class Administration : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-admin"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(Administration, EveryEntryOpensItsFrameWithoutAnErrorAndWithTitledColumns)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> faults;
    int titled_classes = 0; // rows of the setup's per-class lists shown by a class title
    when_main_menu(ui, [&](FrmFrame *main) {
        for (const AdminEntry &e : entries) {
            codes().clear();
            if (!ui.menu(main, {"Administration", e.label})) {
                faults.push_back(std::string(e.label) + ": no such menu entry");
                continue;
            }
            ui.settle();
            for (const std::string &c : codes())
                faults.push_back(std::string(e.label) + ": " + c);
            FrmFrame *frame = find(e.frame);
            if (frame == nullptr || frame->window == nullptr) {
                faults.push_back(std::string(e.label) + ": the frame did not open");
                continue;
            }
            auto *w = static_cast<QWidget *>(frame->window);
            if (w->windowTitle().toStdString() != e.title)
                faults.push_back(std::string(e.label) + ": titled '" + w->windowTitle().toStdString() + "'");
            for (const std::string &u : untitled_columns(frame))
                faults.push_back(std::string(e.label) + ": " + u);
            for (const std::string &b : e.whole != nullptr ? fields_below(frame, e.whole) : std::vector<std::string>{})
                faults.push_back(std::string(e.label) + ": " + b);
            for (const std::string &b : e.uncut ? cut_cells(frame) : std::vector<std::string>{})
                faults.push_back(std::string(e.label) + ": " + b);
            if (const std::string b = e.in_view != nullptr ? column_beyond_view(frame, e.in_view) : ""; !b.empty())
                faults.push_back(std::string(e.label) + ": " + b);
            const bool per_class = std::string(e.frame) == "ADM_SETUP_FRM";
            for (const std::string &b : per_class ? classes_by_id(frame, &titled_classes) : std::vector<std::string>{})
                faults.push_back(std::string(e.label) + ": " + b);
            ui.close(frame);
            ui.settle();
            if (find(e.frame) != nullptr)
                faults.push_back(std::string(e.label) + ": did not close");
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_GT(titled_classes, 0);
    EXPECT_TRUE(faults.empty()) << [&]() {
        std::string all;
        for (const std::string &f : faults)
            all += f + "\n";
        return all;
    }();
}

// A mask's details show every attribute and the test result without
// scrolling, each under a title of its own.
TEST_F(Administration, TheMaskDetailsShowEveryFieldWithoutScrolling)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> below{"not looked at"}, labels;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Administration", "Identifier masks"}));
        ui.settle();
        FrmFrame *masks = find("ADM_MASK_FRM");
        ASSERT_NE(nullptr, masks);
        ui.click_row(masks, "MASK_LBOX", 0);
        ui.answer_modal([&](FrmFrame *det) {
            ui.settle();
            below = fields_below(det, "MASK_PNL");
            for (QLabel *l : static_cast<QWidget *>(det->window)->findChildren<QLabel *>())
                if (l->isVisible() && !l->text().trimmed().isEmpty())
                    labels.push_back(l->text().trimmed().toStdString());
            ui.press(det, "MASK_DET_BTNS", "CLOSE");
        });
        ui.press(masks, "MASK_BTNS", "DETAILS");
        ui.settle();
        ui.close(masks);
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(std::vector<std::string>{}, below);
    std::vector<std::string> twice;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (std::count(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i), labels[i]) == 1)
            twice.push_back(labels[i]);
    EXPECT_EQ(std::vector<std::string>{}, twice) << "two fields under one title";
    EXPECT_GT(labels.size(), 14u);
}
