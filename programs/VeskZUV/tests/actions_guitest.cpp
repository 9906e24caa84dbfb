// programs/VeskZUV/tests/actions_guitest.cpp - every frame of the package
// with actions of its own offers them in the pull-downs of a menu bar and on
// a tool bar of at most eight buttons; the common actions take their
// standard keys and every button and menu-bar entry its Alt+letter.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <QTest>

#include <set>
#include <string>
#include <vector>

#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_run.h"
#include "meta/frmkinds.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

// The answers of a dialogue, which need no menu bar.
bool answer(const std::string &id)
{
    static const std::set<std::string> answers{"OK", "CANCEL", "CLOSE", "YES", "NO", "ALL", "SAVE"};
    return answers.count(id) != 0;
}

// The ids and the titles of the entries of the frame's menu-bar pull-downs
// (sub-menus included): a button is in a pull-down as an entry of its id
// or, where the entry has an id of its own, of its title.
void entries(const FrmObject *menu, std::set<std::string> &out, int depth = 0)
{
    if (menu == nullptr || depth > 4)
        return;
    for (short k = 0; k < menu->field_count; ++k) {
        out.insert(trimmed(menu->fields[k].id));
        out.insert("title:" + trimmed(menu->fields[k].title));
        entries(menu->fields[k].ref_obj, out, depth + 1);
    }
}

// What is wrong with the frame's actions: "frame: ..." lines.
std::vector<std::string> faults_of(FrmFrame *frame)
{
    std::vector<std::string> out;
    const std::string id = trimmed(frame->FRM_ID);
    std::set<std::string> in_menus;
    bool bar = false;
    for (short i = 0; i < frame->object_count; ++i)
        if (frame->objects[i].kind == FRM_KIND_MENU_BAR) {
            bar = true;
            entries(&frame->objects[i], in_menus);
        }
    for (short i = 0; i < frame->object_count; ++i) {
        const FrmObject &o = frame->objects[i];
        if (o.kind != FRM_KIND_FIELD_PANEL)
            continue;
        int buttons = 0;
        bool actions = false;
        for (short k = 0; k < o.field_count; ++k) {
            const FrmField &f = o.fields[k];
            if (f.kind != FRM_FLD_TEXT_BUTTON)
                continue;
            ++buttons;
            const std::string fid = trimmed(f.id);
            if (answer(fid))
                continue;
            actions = true;
            if (bar && in_menus.count(fid) == 0 && in_menus.count("title:" + trimmed(f.title)) == 0)
                out.push_back(id + ": " + fid + " in no pull-down");
        }
        if (actions && !bar)
            out.push_back(id + ": actions on " + o.id + " but no menu bar");
        if (actions && buttons > 8)
            out.push_back(id + ": " + std::to_string(buttons) + " buttons on " + o.id);
    }
    return out;
}

QWidget *window_of(FrmFrame *frame)
{
    return frame != nullptr ? dynamic_cast<QWidget *>(static_cast<QObject *>(frame->window)) : nullptr;
}

// The Alt+letter of the button of the field, as its text on the screen
// marks it; 0 when it has none.
int mnemonic_of(FrmFrame *frame, const char *object, const char *field)
{
    FrmObject *o = FRM_GetObjByID(object, frame);
    for (short k = 0; o != nullptr && k < o->field_count; ++k) {
        if (trimmed(o->fields[k].id) != field)
            continue;
        auto *b = dynamic_cast<QAbstractButton *>(static_cast<QObject *>(o->fields[k].data_widget));
        const QString text = b != nullptr ? b->text() : QString();
        const int at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size() && text.at(at + 1).isLetter())
            return Qt::Key_A + (text.at(at + 1).toUpper().unicode() - 'A');
    }
    return 0;
}

// The letters of the window's menu-bar entries and push buttons, each once;
// "text" for each one without its own.
std::vector<std::string> unlettered(FrmFrame *frame)
{
    std::vector<std::string> out;
    std::set<QChar> taken;
    auto check = [&](const QString &text) {
        const int at = text.indexOf(QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size() || !taken.insert(text.at(at + 1).toLower()).second)
            out.push_back(text.toStdString());
    };
    QWidget *w = window_of(frame);
    auto *main = qobject_cast<QMainWindow *>(w);
    if (QMenuBar *bar = main != nullptr ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr)
        for (QAction *a : bar->actions())
            check(a->text());
    if (w != nullptr)
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (qobject_cast<QPushButton *>(b) != nullptr && b->isVisible() && !b->text().isEmpty())
                check(b->text());
    return out;
}

class Actions : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-actions"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(Actions, EveryFrameWithActionsHasAMenuBarHoldingThemAndAShortToolBar)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> faults;
    std::size_t loaded = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        loaded = each_package_frame([&](FrmFrame *frame) {
                     for (const std::string &f : faults_of(frame))
                         faults.push_back(f);
                 }).first;
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GT(loaded, 100u);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// On the item list: Ctrl+N opens "Add item" and Escape leaves it with
// nothing stored; the Details button's Alt+letter opens the chosen row.
// On an administration list given its menu bar here, the Add button's
// Alt+letter opens the new-row frame. Every button and menu-bar entry of
// both windows has a letter of its own.
TEST_F(Actions, StandardKeysAndAltLettersPressTheActions)
{
    KitDriver ui;
    log_in(ui);
    std::string add_title, details_title, new_row_title;
    std::vector<std::string> item_unlettered, admin_unlettered;
    std::size_t items_before = 0, items_after = 0;
    int details_key = 0, add_key = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        items_before = testrows::select_rows("SELECT ITEM_KEY FROM ITEM").size();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        item_unlettered = unlettered(list);
        ui.click(list, "ITEM_LIST_BTNS", "REFRESH"); // the list's window takes the keys
        ui.settle();
        ui.answer_modal([&](FrmFrame *add) {
            add_title = window_title(add);
            ui.key_press(Qt::Key_Escape);
            ui.settle();
        });
        ui.key_press(Qt::Key_N, Qt::ControlModifier);
        QTest::qWait(200); // a shortcut presses its button as a click does, animated
        ui.settle();
        items_after = testrows::select_rows("SELECT ITEM_KEY FROM ITEM").size();

        details_key = mnemonic_of(list, "ITEM_LIST_BTNS", "DETAILS");
        ui.answer_modal([&](FrmFrame *details) {
            details_title = window_title(details);
            ui.key_press(Qt::Key_Escape);
            ui.settle();
        });
        if (details_key != 0)
            ui.key_press(details_key, Qt::AltModifier);
        QTest::qWait(200);
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();

        EXPECT_TRUE(ui.menu(main, {"Administration", "Method rows"}));
        ui.settle();
        FrmFrame *methods = find("ADM_MTH_FRM");
        ASSERT_NE(nullptr, methods);
        admin_unlettered = unlettered(methods);
        add_key = mnemonic_of(methods, "ADM_MTH_BTNS", "ADD");
        ui.click(methods, "ADM_MTH_BTNS", "REFRESH");
        ui.settle();
        ui.answer_modal([&](FrmFrame *row) {
            new_row_title = row != nullptr ? trimmed(row->FRM_ID) : "";
            ui.key_press(Qt::Key_Escape);
            ui.settle();
        });
        if (add_key != 0)
            ui.key_press(add_key, Qt::AltModifier);
        QTest::qWait(200);
        ui.settle();
        ui.press(methods, "ADM_MTH_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    EXPECT_EQ("Add item", add_title);
    EXPECT_EQ(items_before, items_after);
    EXPECT_NE(0, details_key);
    EXPECT_EQ(0u, details_title.find("Item ")) << details_title;
    EXPECT_NE(std::string::npos, details_title.find(" - details")) << details_title;
    EXPECT_NE(0, add_key);
    EXPECT_EQ("ADM_MTH_NEW", new_row_title);
    EXPECT_EQ(item_unlettered, std::vector<std::string>{});
    EXPECT_EQ(admin_unlettered, std::vector<std::string>{});
}
