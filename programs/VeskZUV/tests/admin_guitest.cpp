// programs/VeskZUV/tests/admin_guitest.cpp - every entry of the main menu's
// Administration pull-down, chosen by mouse, opens its frame filled or with
// an empty list, never with an error or a warning first; every list column
// it shows is titled, a list of classes or attributes names them by their
// titles, its lists fill their width, and its window is titled by what it is.
#include <gtest/gtest.h>

// Before Qt, whose "slots" macro would rewrite a member of the trace ring.
#include "methods/common/gen_util.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "db/fsql_trans.h"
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
    bool classes = false; // its lists name their rows' classes (CLASS_ID) by their titles
    bool filled = false;  // every column its lists show has a value in some row
    const char *class_column = "CLASS_ID"; // the column of a row's class id (with classes)
    bool attributes = false; // its lists name their rows' attributes (ATTR_NAME) by their titles (ATTR_EXT_NAME)
};

const AdminEntry entries[] = {
    {"Setup preferences", "ADM_SETUP_FRM", "Setup preferences of a project and user", "SETUP_PNL", true, nullptr,
     true},
    {"Identifier masks", "ADM_MASK_FRM", "Identifier masks", nullptr, true, "Highest mask", true, false, "CLASS_NAME"},
    {"Class attribute defaults", "ADM_CLSDFLT_FRM", "Class attribute defaults", nullptr, true, nullptr, true, true,
     "CLASS_ID", true},
    {"User-defined code types", "ADM_UDT_FRM", "User-defined code types"},
    {"Default values: items", "ADM_DFLT_ITEM_FRM", "Default values: items"},
    {"Default values: documents", "ADM_DFLT_DOC_FRM", "Default values: documents"},
    {"Default values: engineering orders", "ADM_DFLT_EO_FRM", "Default values: engineering orders"},
    {"Keywords", "ADM_KWRD_FRM", "Keywords"},
    {"Field option rules", "ADM_MAP_FRM", "Field option rules"},
    {"Method rows", "ADM_MTH_FRM", "Method rows", nullptr, true, nullptr, false, true},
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

// "list: ..." for each shown list of the frame that leaves room right of its
// columns, or (filled) shows a column without a value in any row.
std::vector<std::string> unfilled_lists(FrmFrame *frame, bool filled)
{
    std::vector<std::string> out;
    for (const auto &[o, box] : shown_lists(frame)) {
        if (const int room = room_right_of_columns(frame, o->id); room != 0)
            out.push_back(std::string(o->id) + ": " + std::to_string(room) + " pixels right of its columns");
        for (const std::string &c : filled ? empty_shown_columns(frame, o->id) : std::vector<std::string>{})
            out.push_back(std::string(o->id) + ": column '" + c + "' empty in every row");
    }
    return out;
}

// "list: row r shows ID" for each row of a frame's list ("..._LBOX") whose
// class (its id in the column given) is shown by its id where it has a title
// of its own, or whose title is not shown; *titled counts the rows shown by a
// title other than the id.
std::vector<std::string> classes_by_id(FrmFrame *frame, const char *column, int *titled)
{
    std::vector<std::string> out;
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        const std::string id = o.id;
        KitListBox *box = kit_lbox_of(o.widget);
        if (box == nullptr || id.size() < 5 || id.compare(id.size() - 5, 5, "_LBOX") != 0)
            continue;
        for (int32_t r = 0; r < rows_of(frame, o.id); ++r) {
            const std::string cls = cell(frame, o.id, r, column);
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

// "list: row r shows NAME" for each row of a frame's list whose attribute
// has a title other than its name and shows its name in a column; *titled
// counts the rows whose attribute shows by such a title.
std::vector<std::string> attributes_by_name(FrmFrame *frame, int *titled)
{
    std::vector<std::string> out;
    for (const auto &[o, box] : shown_lists(frame)) {
        for (int32_t r = 0; r < rows_of(frame, o->id); ++r) {
            const std::string name = cell(frame, o->id, r, "ATTR_NAME");
            const std::string title = cell(frame, o->id, r, "ATTR_EXT_NAME");
            if (name.empty() || title == name)
                continue;
            bool name_shown = false, title_shown = false;
            for (int c = 0; c < box->model()->columnCount(); ++c) {
                if (box->isColumnHidden(c))
                    continue;
                const std::string text = box->model()->index(r, c).data().toString().trimmed().toStdString();
                name_shown = name_shown || text == name;
                title_shown = title_shown || text == title;
            }
            if (name_shown || !title_shown)
                out.push_back(std::string(o->id) + ": row " + std::to_string(r) + " shows " + name);
            else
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

// A short-integer cell of a list row as its number ("" when missing).
std::string short_cell(FrmFrame *frame, const char *object, int32_t row, const char *field)
{
    FrmObject *o = FRM_GetObjByID(object, frame);
    Array *a = o != nullptr ? frm_array_of(o) : nullptr;
    short f = -1;
    const void *v = a != nullptr && row < a->row_count ? ArrayFindValue(a, row, field, &f) : nullptr;
    if (v == nullptr)
        return "";
    short n = 0;
    std::memcpy(&n, v, sizeof n);
    return std::to_string(n);
}

class Administration : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-admin"); }
    static void TearDownTestSuite() { remove_demo(); }
};

// "title row r: 'shown' for ..." for each row of a frame's list whose text in
// the column titled `title` is not the word `want` gives for the row (want
// names the stored value after a '|': "Yes|1"); "no column title" where the
// list has no such column.
std::vector<std::string> words_not_shown(FrmFrame *frame, const char *list, const char *title,
                                         const std::function<std::string(int32_t)> &want)
{
    KitListBox *box = kit_lbox_of(FRM_GetObjByID(list, frame)->widget);
    int column = -1;
    for (int c = 0; box != nullptr && c < box->model()->columnCount(); ++c)
        if (box->model()->headerData(c, Qt::Horizontal).toString().trimmed() == title)
            column = c;
    if (column < 0)
        return {std::string("no column ") + title};
    std::vector<std::string> out;
    for (int32_t r = 0; r < rows_of(frame, list); ++r) {
        const std::string expected = want(r);
        const std::string word = expected.substr(0, expected.find('|'));
        const std::string text = box->model()->index(r, column).data().toString().trimmed().toStdString();
        if (text != word)
            out.push_back(std::string(title) + " row " + std::to_string(r) + ": '" + text + "' for " +
                          expected.substr(std::min(expected.size(), word.size() + 1)));
    }
    return out;
}

} // namespace

TEST_F(Administration, EveryEntryOpensItsFrameWithoutAnErrorAndWithTitledColumns)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> faults;
    int titled_classes = 0; // rows of the setup's per-class lists shown by a class title
    int titled_attributes = 0; // rows whose attribute shows by its title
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
            for (const std::string &b :
                 e.classes ? classes_by_id(frame, e.class_column, &titled_classes) : std::vector<std::string>{})
                faults.push_back(std::string(e.label) + ": " + b);
            for (const std::string &b :
                 e.attributes ? attributes_by_name(frame, &titled_attributes) : std::vector<std::string>{})
                faults.push_back(std::string(e.label) + ": " + b);
            for (const std::string &b : unfilled_lists(frame, e.filled))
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
    EXPECT_GT(titled_attributes, 0);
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

// The masks of a class chosen with the Class button show their class by its
// title too, as the masks listed when the window opens do.
TEST_F(Administration, TheMasksOfAChosenClassShowTheirClassByTitle)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> by_id{"not looked at"};
    int titled = 0;
    int32_t shown = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Administration", "Identifier masks"}));
        ui.settle();
        FrmFrame *masks = find("ADM_MASK_FRM");
        ASSERT_NE(nullptr, masks);
        // The first class, then the first key attribute where it has more.
        for (int chooser = 0; chooser < 2; ++chooser)
            ui.answer_modal([&](FrmFrame *choose) {
                ui.click_row(choose, "GENERIC_SELECT_LBOX", 0);
                ui.press(choose, "GEN_SEL_ACTIVITY_PANEL_BTNS", "OK");
            });
        ui.press(masks, "MASK_BTNS", "CLASS");
        ui.settle();
        shown = rows_of(masks, "MASK_LBOX");
        by_id = classes_by_id(masks, "CLASS_NAME", &titled);
        ui.close(masks);
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GT(shown, 0);
    EXPECT_EQ(std::vector<std::string>{}, by_id);
    EXPECT_GT(titled, 0);
}

// The mask list shows its flags as words (the numbers stay what is stored),
// and a mask saved from its details keeps them as numbers.
TEST_F(Administration, TheMaskListShowsItsFlagsAsWords)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> wrong{"not looked at"};
    int32_t shown_rows = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Administration", "Identifier masks"}));
        ui.settle();
        FrmFrame *masks = find("ADM_MASK_FRM");
        ASSERT_NE(nullptr, masks);
        wrong.clear();
        shown_rows = rows_of(masks, "MASK_LBOX");
        const std::pair<const char *, const char *> flags[] = {
            {"Default", "DEFAULT_SIGN"}, {"Ready", "READY_FLAG"}, {"Primary", "PRIMARY_SIGN"}};
        for (const auto &[title, attr] : flags)
            for (const std::string &w : words_not_shown(masks, "MASK_LBOX", title, [&, attr = attr](int32_t r) {
                     const std::string stored = short_cell(masks, "MASK_LBOX", r, attr);
                     return (stored == "1" ? "Yes|" : stored == "0" ? "No|" : "?|") + stored;
                 }))
                wrong.push_back(w);
        // The first mask's details saved as they are.
        ui.click_row(masks, "MASK_LBOX", 0);
        ui.answer_modal([&](FrmFrame *det) {
            ui.settle();
            ui.press(det, "MASK_DET_BTNS", "SAVE");
            ui.settle();
            if (find("ADM_MASK_DET_FRM") != nullptr)
                ui.press(det, "MASK_DET_BTNS", "CLOSE");
        });
        ui.press(masks, "MASK_BTNS", "DETAILS");
        ui.settle();
        ui.close(masks);
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    expect_clean_run(ui);
    EXPECT_GT(shown_rows, 0);
    EXPECT_EQ(std::vector<std::string>{}, wrong);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    const std::vector<std::string> signs =
        testrows::select_rows("SELECT DISTINCT DEFAULT_SIGN FROM ZZ_MASK UNION SELECT DISTINCT READY_FLAG FROM ZZ_MASK");
    (void)trans_disconnect();
    for (const std::string &v : signs)
        EXPECT_TRUE(trimmed(v.c_str()) == "0" || trimmed(v.c_str()) == "1") << v;
    EXPECT_FALSE(signs.empty());
}

// The method rows list shows a method's group sign, group error sign and
// unified flag as words; a row saved from its details keeps every stored
// number.
TEST_F(Administration, TheMethodRowsListShowsItsSignsAsWords)
{
    const char *const select = "SELECT METHOD_ID, GROUP_SIGN, INT_GRP_ERR_SIGN, UNIFIED FROM ZZ_METHODS";
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    std::vector<std::string> before = testrows::select_rows(select);
    (void)trans_disconnect();
    // METHOD_ID -> its three numbers as stored.
    std::map<std::string, std::vector<int>> stored;
    for (const std::string &r : before) {
        std::vector<std::string> parts;
        for (std::size_t from = 0, bar = 0; bar != std::string::npos; from = bar + 1) {
            bar = r.find('|', from);
            parts.push_back(trimmed(r.substr(from, bar == std::string::npos ? bar : bar - from).c_str()));
        }
        if (parts.size() == 4)
            stored[parts[0]] = {std::stoi(parts[1]), std::stoi(parts[2]), std::stoi(parts[3])};
    }
    const std::map<int, std::string> yes_no{{0, "No"}, {1, "Yes"}};
    const std::map<int, std::string> on_failure{{0, "Go on"}, {1, "Stop"}, {2, "Ask"}};
    const std::tuple<const char *, std::size_t, const std::map<int, std::string> *> signs[] = {
        {"Group sign", 0, &yes_no}, {"Group error sign", 1, &on_failure}, {"Unified", 2, &yes_no}};

    KitDriver ui;
    log_in(ui);
    std::vector<std::string> wrong{"not looked at"};
    int32_t shown_rows = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Administration", "Method rows"}));
        ui.settle();
        FrmFrame *methods = find("ADM_MTH_FRM");
        ASSERT_NE(nullptr, methods);
        wrong.clear();
        shown_rows = rows_of(methods, "ADM_MTH_LBOX");
        for (const auto &[title, n, words] : signs)
            for (const std::string &w :
                 words_not_shown(methods, "ADM_MTH_LBOX", title, [&, n = n, words = words](int32_t r) {
                     const std::string id = cell(methods, "ADM_MTH_LBOX", r, "METHOD_ID");
                     const auto it = stored.find(id);
                     const int value = it != stored.end() ? it->second[n] : -1;
                     const auto word = words->find(value);
                     const std::string shown = word != words->end() ? word->second : std::to_string(value);
                     return (it != stored.end() ? shown : "?") + "|" + id + " " + std::to_string(value);
                 }))
                wrong.push_back(w);
        // The first row's details saved as they are.
        ui.click_row(methods, "ADM_MTH_LBOX", 0);
        ui.answer_modal([&](FrmFrame *det) {
            ui.settle();
            ui.press(det, "ADM_MTH_DET_BTNS", "OK");
            ui.settle();
            if (find("ADM_MTH_DET") != nullptr)
                ui.press(det, "ADM_MTH_DET_BTNS", "CANCEL");
        });
        ui.press(methods, "ADM_MTH_BTNS", "DETAILS");
        ui.settle();
        ui.close(methods);
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    expect_clean_run(ui);
    EXPECT_GT(shown_rows, 0);
    EXPECT_EQ(std::vector<std::string>{}, wrong);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    std::vector<std::string> after = testrows::select_rows(select);
    (void)trans_disconnect();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

// Setup preferences shows its coded preferences by their words, in the panel
// and in the per-class lists. A word picked by keys is saved as the number
// the setup held before, the blank word leaves a preference unset, and a
// new load shows what was saved.
TEST_F(Administration, TheSetupPreferencesArePickedByTheirWordsAndStoredAsTheirNumbers)
{
    KitDriver ui;
    log_in(ui);
    const char *user = "SETUP_TRY"; // rows of their own, the session's setup left as it is
    std::map<std::string, std::string> loaded, reloaded;
    std::vector<std::string> class_words{"not looked at"}, no_icon, per_class_rows;
    const auto panel_words = [&](FrmFrame *setup) {
        std::map<std::string, std::string> out;
        for (const char *p : {"DEFAULT_OPTION_SIGN", "SYS_GEN_VALUES_SIGN", "DELETE_SIGN", "EFFE_MODE", "CONSIST_MODE"}) {
            auto *box = qobject_cast<QComboBox *>(ui.widget(setup, "SETUP_PNL", p));
            out[p] = box != nullptr ? box->currentText().trimmed().toStdString() : "<no box>";
        }
        return out;
    };
    when_main_menu(ui, [&](FrmFrame *main) {
        ASSERT_TRUE(ui.menu(main, {"Administration", "Setup preferences"}));
        ui.settle();
        FrmFrame *setup = find("ADM_SETUP_FRM");
        ASSERT_NE(nullptr, setup);
        ui.click_and_type(setup, "SETUP_USR", "USER_NAME", user);
        ui.click(setup, "SETUP_BTNS", "LOAD");
        ui.settle();
        loaded = panel_words(setup);
        // Each preference with per-class values keeps the icon that opens them.
        for (const char *p : {"DEFAULT_OPTION_SIGN", "SYS_GEN_VALUES_SIGN", "DELETE_SIGN", "EFFE_MODE"}) {
            const FrmField *f = ui.field(setup, "SETUP_PNL", p);
            if (f == nullptr || f->icon_widget == nullptr || !static_cast<QWidget *>(f->icon_widget)->isVisible())
                no_icon.push_back(p);
        }
        class_words.clear();
        for (const std::string &w : words_not_shown(setup, "EFFE_MODE_LBOX", "Effectivity mode", [&](int32_t r) {
                 return std::string(short_cell(setup, "EFFE_MODE_LBOX", r, "VALUE_ID") == "0" ? "Date effectivity|0"
                                                                                             : "?|other");
             }))
            class_words.push_back(w);
        for (const std::string &w : words_not_shown(setup, "SYS_GEN_VALUES_SIGN_LBOX", "Keys from masks", [&](int32_t r) {
                 return std::string(short_cell(setup, "SYS_GEN_VALUES_SIGN_LBOX", r, "VALUE_ID") == "1"
                                        ? "Generated from masks|1"
                                        : "?|other");
             }))
            class_words.push_back(w);
        // Effectivity mode: its word typed whole, taken with Return.
        ui.click(setup, "SETUP_PNL", "EFFE_MODE");
        ui.keys("Serial effectivity");
        ui.key_press(Qt::Key_Return);
        // The icon beside it, double-clicked, opens its values per class,
        // the general one first; OK puts them back as they were.
        ui.answer_modal([&](FrmFrame *per_class) {
            ui.settle();
            for (int32_t r = 0; r < rows_of(per_class, "SETUP_CLS_LBOX"); ++r)
                per_class_rows.push_back(cell(per_class, "SETUP_CLS_LBOX", r, "CLASS_ID") + "|" +
                                         cell(per_class, "SETUP_CLS_LBOX", r, "VALUE_ID"));
            ui.click(per_class, "SETUP_CLS_BTNS", "OK");
        });
        if (const FrmField *f = ui.field(setup, "SETUP_PNL", "EFFE_MODE"); f != nullptr && f->icon_widget != nullptr) {
            // As the mouse gives it: press and release, then the second press
            // as a double-click, and its release.
            auto *icon = static_cast<QWidget *>(f->icon_widget);
            QTest::mouseClick(icon, Qt::LeftButton);
            QTest::mouseDClick(icon, Qt::LeftButton);
            QTest::mouseRelease(icon, Qt::LeftButton);
        }
        ui.settle();
        if (find("ADM_SETCLS_FRM") != nullptr)
            per_class_rows.push_back("still open after OK");
        // Method defaults: the next word; Keys from masks: back to the blank.
        ui.click(setup, "SETUP_PNL", "DEFAULT_OPTION_SIGN");
        ui.key_press(Qt::Key_Down);
        ui.click(setup, "SETUP_PNL", "SYS_GEN_VALUES_SIGN");
        ui.key_press(Qt::Key_Up);
        ui.click(setup, "SETUP_BTNS", "SAVE");
        ui.settle();
        ui.click(setup, "SETUP_BTNS", "LOAD");
        ui.settle();
        reloaded = panel_words(setup);
        if (const char *env = std::getenv("VPDM_KIT_SHOTS"))
            ui.shoot(setup, env, "setup_words");
        ui.click(setup, "SETUP_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    expect_clean_run(ui);
    EXPECT_EQ((std::map<std::string, std::string>{{"DEFAULT_OPTION_SIGN", "No defaults"},
                                                   {"SYS_GEN_VALUES_SIGN", "Typed"},
                                                   {"DELETE_SIGN", ""},
                                                   {"EFFE_MODE", ""},
                                                   {"CONSIST_MODE", "Checked"}}),
              loaded);
    EXPECT_EQ(std::vector<std::string>{}, class_words);
    EXPECT_EQ(std::vector<std::string>{}, no_icon);
    EXPECT_EQ((std::vector<std::string>{"All classes|1", "ITEM_PS_DEF|0"}), per_class_rows);
    EXPECT_EQ((std::map<std::string, std::string>{{"DEFAULT_OPTION_SIGN", "Values of the object added last"},
                                                   {"SYS_GEN_VALUES_SIGN", ""},
                                                   {"DELETE_SIGN", ""},
                                                   {"EFFE_MODE", "Serial effectivity"},
                                                   {"CONSIST_MODE", "Checked"}}),
              reloaded);
    ASSERT_EQ(RC_OK, trans_connect("demo"));
    std::vector<std::string> rows = testrows::select_rows(
        std::string("SELECT CLASS_ID, PREF_NAME, PREF_VALUE FROM BASE_CONFIG WHERE USER_NAME = '") + user +
        "' AND PREF_NAME IN ('DEFAULT_OPTION_SIGN', 'SYS_GEN_VALUES_SIGN', 'DELETE_SIGN', 'EFFE_MODE', "
        "'CONSIST_MODE', 'UDTP_TEMPLATE')");
    (void)trans_disconnect();
    for (std::string &r : rows) { // blanks of the fixed-width columns cut
        std::string out, part;
        for (std::size_t i = 0; i <= r.size(); ++i) {
            if (i == r.size() || r[i] == '|') {
                out += (out.empty() ? "" : "|") + trimmed(part.c_str());
                part.clear();
            } else {
                part += r[i];
            }
        }
        r = out;
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ((std::vector<std::string>{"*|CONSIST_MODE|0", "*|DEFAULT_OPTION_SIGN|0", "*|DELETE_SIGN|",
                                        "*|EFFE_MODE|1", "*|SYS_GEN_VALUES_SIGN|", "*|UDTP_TEMPLATE|&SHORT_DESCR",
                                        "DATASET|SYS_GEN_VALUES_SIGN|1", "DOC|DEFAULT_OPTION_SIGN|-1",
                                        "ITEM_DOC|DELETE_SIGN|0", "ITEM_PS_DEF|DELETE_SIGN|0",
                                        "ITEM_PS_DEF|EFFE_MODE|0", "ITEM|DEFAULT_OPTION_SIGN|-1"}),
              rows);
}
