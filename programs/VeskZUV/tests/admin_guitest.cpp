// programs/VeskZUV/tests/admin_guitest.cpp - every entry of the main menu's
// Administration pull-down, chosen by mouse, opens its frame filled or with
// an empty list, never with an error or a warning first; every list column
// it shows is titled, and its window is titled by what it is.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QWidget>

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
};

const AdminEntry entries[] = {
    {"Setup preferences", "ADM_SETUP_FRM", "Setup preferences of a project and user", "SETUP_PNL"},
    {"Identifier masks", "ADM_MASK_FRM", "Identifier masks"},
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
    for (short i = 0; i < frame->object_count; ++i) {
        const FrmObject &o = frame->objects[i];
        KitListBox *box = kit_lbox_of(o.widget);
        if (box == nullptr || !box->isVisible())
            continue;
        for (int c = 0; c < box->model()->columnCount(); ++c) {
            if (box->isColumnHidden(c))
                continue;
            if (box->model()->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty())
                out.push_back(std::string(o.id) + ": column " + std::to_string(c));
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
            ui.close(frame);
            ui.settle();
            if (find(e.frame) != nullptr)
                faults.push_back(std::string(e.label) + ": did not close");
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_TRUE(faults.empty()) << [&]() {
        std::string all;
        for (const std::string &f : faults)
            all += f + "\n";
        return all;
    }();
}
