// client_session.h - what the client's gui tests share: the demo database
// built once per test suite (a failed step fails each test of the suite, it
// never skips them), message codes captured instead of message windows,
// frames found by id, list cells and panel fields read as trimmed text, a
// row selected as a click would select it, the log-in answered as the
// administrator, and an action run once the main menu is up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "gui/kit/kit_lbox.h"
#include "programs/VeskZUV/client.h"
#include "testsupport/demo_db.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"

#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace clienttest {

// The message codes reported since the test began.
inline std::vector<std::string> &codes()
{
    static std::vector<std::string> reported;
    return reported;
}

// Keeps the codes of a reported message instead of showing it.
inline Rc capture_display(const MessLine *lines, int count)
{
    for (int i = 0; i < count; ++i) {
        const char *l = lines[i];
        if (l[0] && std::strchr("SEWIN", l[0]) && l[1] == '-') {
            const char *end = std::strstr(l, "  ");
            codes().emplace_back(l, end ? static_cast<std::size_t>(end - l) : std::strlen(l));
        }
    }
    return RC_OK;
}

inline void capture_hooks()
{
    display_error_int = capture_display;
}

// Fails the test on each error or system message reported since it began.
inline void expect_no_failures()
{
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;
}

inline bool seen(const char *code)
{
    for (const std::string &c : codes())
        if (c == code)
            return true;
    return false;
}

inline FrmFrame *find(const char *id)
{
    FrmFrame *out = nullptr;
    short found = 0;
    if (FrmFrame *root = FRM_GetRootFrame())
        FRM_TreeFindByName(root, &out, id, &found);
    return found == 1 ? out : nullptr;
}

inline std::string trimmed(const void *value)
{
    std::string s = value ? static_cast<const char *>(value) : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Rows of a list frame object, or -1 when the frame has no such list.
inline int32_t rows_of(FrmFrame *frame, const char *object)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    return a ? a->row_count : -1;
}

// A text cell of a list row ("" when missing).
inline std::string cell(FrmFrame *frame, const char *object, int32_t row, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    Array *a = o ? frm_array_of(o) : nullptr;
    if (a == nullptr || row < 0 || row >= a->row_count)
        return "";
    short f = -1;
    return trimmed(ArrayFindValue(a, row, field, &f));
}

// The titles of a list's shown columns in which no row shows a value (a
// column always empty in its window should not be shown there).
inline std::vector<std::string> empty_shown_columns(FrmFrame *frame, const char *object)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    KitListBox *box = o ? kit_lbox_of(o->widget) : nullptr;
    if (box == nullptr)
        return {std::string("no list ") + object};
    std::vector<std::string> empty;
    for (int c = 0; c < box->model()->columnCount(); ++c) {
        if (box->isColumnHidden(c))
            continue;
        bool shown = false;
        for (int r = 0; r < box->model()->rowCount() && !shown; ++r)
            shown = !box->model()->index(r, c).data().toString().trimmed().isEmpty();
        if (!shown)
            empty.push_back(box->model()->headerData(c, Qt::Horizontal).toString().trimmed().toStdString());
    }
    return empty;
}

// The frame's lists that are shown, each with its object.
inline std::vector<std::pair<const FrmObject *, KitListBox *>> shown_lists(FrmFrame *frame)
{
    std::vector<std::pair<const FrmObject *, KitListBox *>> lists;
    for (short i = 0; frame != nullptr && i < frame->object_count; ++i)
        if (KitListBox *box = kit_lbox_of(frame->objects[i].widget); box != nullptr && box->isVisible())
            lists.emplace_back(&frame->objects[i], box);
    return lists;
}

// How many pixels a cell's text, with the cell's margins, is wider than its
// column (0 or less: it shows whole).
inline int cell_overflow(const KitListBox &box, const QString &text, int column)
{
    return box.fontMetrics().horizontalAdvance(text) + 8 - box.columnWidth(column);
}

// "" when the list column of that title (in a shown list of the frame) shows
// whole, with the columns before it, before the list is scrolled sideways;
// else where it ends, or that no list has it.
inline std::string column_beyond_view(FrmFrame *frame, const char *title)
{
    for (const auto &[o, box] : shown_lists(frame)) {
        for (int c = 0; c < box->model()->columnCount(); ++c) {
            if (box->isColumnHidden(c) || box->model()->headerData(c, Qt::Horizontal).toString().trimmed() != title)
                continue;
            const int end = box->columnViewportPosition(c) + box->columnWidth(c);
            if (box->horizontalScrollBar()->value() == 0 && end <= box->viewport()->width())
                return "";
            return std::string(o->id) + ": '" + title + "' ends at " + std::to_string(end) + " of " +
                   std::to_string(box->viewport()->width());
        }
    }
    return std::string("no column '") + title + "'";
}

// The pixels a shown list of the frame leaves empty right of its last shown
// column, when its columns do not fill it (0: they reach its right edge, or
// need more than it has).
inline int room_right_of_columns(FrmFrame *frame, const char *object)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    KitListBox *box = o ? kit_lbox_of(o->widget) : nullptr;
    if (box == nullptr || !box->isVisible())
        return -1;
    int end = 0;
    for (int c = 0; c < box->model()->columnCount(); ++c)
        if (!box->isColumnHidden(c))
            end = std::max(end, box->columnViewportPosition(c) + box->columnWidth(c));
    return std::max(0, box->viewport()->width() - end);
}

inline std::string panel_value(FrmFrame *frame, const char *object, const char *field)
{
    FrmObject *o = frame ? FRM_GetObjByID(object, frame) : nullptr;
    return trimmed(o ? FRM_Pnl_GetValueByID(field, o) : nullptr);
}

// The row of a list whose field holds the value, or -1.
inline int32_t row_with(FrmFrame *frame, const char *object, const char *field, const std::string &value)
{
    for (int32_t r = 0; r < rows_of(frame, object); ++r)
        if (cell(frame, object, r, field) == value)
            return r;
    return -1;
}

// Makes that row the only selected one with a plain click on it.
inline void select_only(KitDriver &ui, FrmFrame *frame, const char *object, int32_t row)
{
    ui.click_row(frame, object, row);
    ui.settle();
}

// The log-in frame and the project choice answered as the demo's administrator.
inline void log_in(KitDriver &ui)
{
    ui.answer_modal([&](FrmFrame *login) {
        ui.type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.press(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&](FrmFrame *choose) { ui.press(choose, "PROJECT_BTNS", "OK"); });
}

// Runs the action once the main menu is up.
inline void when_main_menu(KitDriver &ui, std::function<void(FrmFrame *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &ui, act]() {
        FrmFrame *main = FRM_GetRootFrame();
        if (!main || std::strcmp(main->FRM_ID, "MAIN_MENU") != 0 || !main->window)
            return;
        timer->stop();
        timer->deleteLater();
        ui.settle();
        act(main);
    });
    timer->start(50);
}

// Opens a class list from the main menu's button and waits for its rows;
// null when the list frame did not open.
inline FrmFrame *open_list(KitDriver &ui, FrmFrame *main, const char *cls)
{
    ui.press(main, "MAIN_MENU_BTNS", (std::string("M_") + cls + "_B").c_str());
    ui.settle();
    FrmFrame *list = find((std::string(cls) + "_LIST_FRM").c_str());
    const std::string object = std::string(cls) + "_LIST";
    for (int i = 0; list != nullptr && i < 20 && rows_of(list, object.c_str()) <= 0; ++i)
        ui.settle();
    return list;
}

// The title of the frame's window as the screen shows it.
inline std::string window_title(FrmFrame *frame)
{
    auto *w = frame != nullptr ? dynamic_cast<QWidget *>(static_cast<QObject *>(frame->window)) : nullptr;
    return w != nullptr ? w->windowTitle().toStdString() : std::string();
}

// Loads each frame of the package as the client loads it (without its
// window), hands it to look and frees it; the frames loaded and the frames
// of the package. Frames that need the frame they are opened from load with
// it only.
inline std::pair<std::size_t, std::size_t> each_package_frame(const std::function<void(FrmFrame *)> &look)
{
    std::size_t loaded = 0;
    const std::vector<std::string> ids = testrows::select_rows("SELECT FRM_ID FROM ZZ_FRAME ORDER BY FRM_ID");
    for (const std::string &id : ids) {
        FrmFrame *frame = FRM_Frm_ReadDB(trimmed(id.c_str()).c_str(), nullptr, 0, nullptr, nullptr, nullptr, 1);
        if (frame == nullptr)
            continue;
        ++loaded;
        look(frame);
        (void)FRM_Free(0, frame, 1);
    }
    return {loaded, ids.size()};
}

// Runs the client on the demo database; its exit code.
inline int run_client()
{
    char prog[] = "VeskZUV", db[] = "demo";
    char *argv[] = {prog, db, nullptr};
    return ClientMain(2, argv);
}

// The list closed with its Close button and the client left by File > Exit.
inline void close_and_exit(KitDriver &ui, FrmFrame *main, FrmFrame *list, const char *buttons)
{
    ui.click(list, buttons, "CLOSE");
    ui.settle();
    EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
}

// The client run to its end: every window it opened answered, no failure said.
inline void expect_clean_run(const KitDriver &ui)
{
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    expect_no_failures();
}

// A suite over its own demo database (folder named by the suite).
class DemoClientTest : public ::testing::Test {
protected:
    static std::string &dir()
    {
        static std::string folder;
        return folder;
    }
    // The step that failed building the demo, or "".
    static std::string &setup_failure()
    {
        static std::string failure;
        return failure;
    }
    static void build_demo(const char *prefix)
    {
        dir() = make_temp_folder(prefix);
        setup_failure() = testdemo::build_demo(dir());
    }
    static void remove_demo() { remove_folder(dir()); }
    void SetUp() override
    {
        ASSERT_TRUE(setup_failure().empty()) << "the demo database could not be built: " << setup_failure();
        codes().clear();
        client_after_display_hooks = capture_hooks;
    }
    void TearDown() override { client_after_display_hooks = nullptr; }
};

// The demo's administrator logs in and takes the offered project, with clicks.
inline void log_in_as_admin(KitDriver &ui)
{
    ui.answer_modal([&ui](FrmFrame *login) {
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "LOG", "admin");
        ui.click_and_type(login, "LOGIN_ATTRIBUTES", "PASSWORD", "secret1");
        ui.click(login, "LOGIN_BTNS", "OK");
    });
    ui.answer_modal([&ui](FrmFrame *choose) { ui.click(choose, "PROJECT_BTNS", "OK"); });
}

} // namespace clienttest
