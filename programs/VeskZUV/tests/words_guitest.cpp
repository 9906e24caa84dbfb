// programs/VeskZUV/tests/words_guitest.cpp - every window the demo's main
// menu opens (and the details of the first row of each list it opens), read
// from the screen, speaks in words: no title, label, column title or message
// names a class by its raw name, and no list cell or field shows a code as a
// bare number where a code table of the base data has its text; and every
// label and button shows its whole text, no label lying under a field, and
// every value box fits in what its panel shows; a list column that shows a
// code by its words is as wide as every word of its code table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/kit/gui_kit.h"
#include "gui/kit/kit_lbox.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

// The lists that hold more columns than a screen shows side by side: a
// class's every attribute, the masks' key ranges, the tool lists' sources
// and targets. Any other list shows all its columns without a sideways scroll.
const std::set<std::string> kWiderThanAScreen = {
    "ITEM_LIST",   "DOC_LIST",        "DATASET_LIST",     "USERS_LIST",    "EO_LIST",   "FOLDER_LIST",
    "MASK_LBOX",   "ERP_IMPORT_LBOX", "STRUCT_ITEM_LIST", "END_ITEM_LIST", "AS_BUILT_LBOX", "TOOL_DSET_LBOX",
    "MBC_RULES_LIST"};

// A word longer than this may be cut in its column: the list's readable width.
constexpr int kReadableLetters = 40;

// What the walk reads and what it finds wrong.
struct Walk {
    std::set<std::string> classes;                           // raw class names
    std::map<std::string, std::set<std::string>> codes;      // code table -> its value ids
    std::map<std::string, std::vector<std::string>> texts;   // code table -> the words of its values
    std::map<std::string, std::string> attr_types;           // attribute -> its code table
    std::vector<std::string> messages;                       // lines reported meanwhile
    std::vector<std::string> faults;
    std::vector<std::string> cut;                            // texts cut off (whole)
    std::set<std::string> seen;                              // windows read
    KitDriver *ui = nullptr;

    void load()
    {
        for (const std::string &c : testrows::select_rows("SELECT CLASS_ID FROM ZZ_CLASS_CTLG"))
            classes.insert(trimmed(c.c_str()));
        for (const std::string &row : testrows::select_rows("SELECT TYPE_NAME, VALUE_ID FROM ZZ_UDCDTYPE")) {
            const std::size_t bar = row.find('|');
            codes[trimmed(row.substr(0, bar).c_str())].insert(row.substr(bar + 1));
        }
        for (const std::string &row : testrows::select_rows("SELECT TYPE_NAME, SHORT_DESCR FROM ZZ_UDCDTYPE")) {
            const std::size_t bar = row.find('|');
            texts[trimmed(row.substr(0, bar).c_str())].push_back(trimmed(row.substr(bar + 1).c_str()));
        }
        for (const std::string &row : testrows::select_rows(
                 "SELECT ATTR_NAME, UDTP_REFERENCE FROM ZZ_CLASS_ATTR WHERE UDTP_REFERENCE <> ' '")) {
            const std::size_t bar = row.find('|');
            attr_types[trimmed(row.substr(0, bar).c_str())] = trimmed(row.substr(bar + 1).c_str());
        }
    }

    // The code table of a field: its own, its attribute's, or the table
    // named after the attribute (the user types of the session and of the
    // users have one table).
    std::string code_table(const FrmField &f) const
    {
        if (f.ref != nullptr && f.ref->type_name[0] != '\0')
            return trimmed(f.ref->type_name);
        const std::string name = trimmed(f.cls[0] != '\0' ? f.name : f.id);
        if (auto it = attr_types.find(name); it != attr_types.end())
            return it->second;
        for (const std::string &t : {name, "UNCH_" + name})
            if (codes.count(t) != 0)
                return t;
        if (name == "USER_TYPE" || name == "MAX_TYPE")
            return "UNCH_USER_TYPE";
        return "";
    }

    // A text naming a class by its raw name ("ITEM", "ITEM_PS_DEF").
    void words(const std::string &where, const std::string &text)
    {
        std::string token;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : ' ';
            if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
                c == '-') { // a key such as DOC-200001 is one word
                token += c;
                continue;
            }
            if (token.size() > 2 && classes.count(token) != 0)
                faults.push_back(where + ": class name " + token + " in '" + text + "'");
            token.clear();
        }
    }

    void code(const std::string &where, const FrmField &f, const std::string &shown)
    {
        if (shown == "**DELETED**") { // no demo value is gone from its type
            faults.push_back(where + "/" + trimmed(f.id) + ": shown as a removed value");
            return;
        }
        const std::string table = code_table(f);
        if (table.empty() || shown.empty() || codes.count(table) == 0)
            return;
        for (char c : shown)
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-')
                return;
        if (codes.at(table).count(shown) != 0)
            faults.push_back(where + "/" + trimmed(f.id) + ": code " + shown + " of " + table + " shown as a number");
    }

    // A list column that shows a code by its words narrower than one of
    // them: every word of its table shows whole, whatever rows are loaded.
    void code_words(const std::string &where, const KitListBox &box, int column, const FrmField &f)
    {
        if (f.ref == nullptr)
            return;
        const auto table = texts.find(trimmed(f.ref->type_name));
        if (table == texts.end())
            return;
        for (const std::string &word : table->second) {
            const QString text = QString::fromStdString(word);
            if (text.size() > kReadableLetters)
                continue;
            if (const int more = cell_overflow(box, text, column); more > 0)
                cut.push_back(where + ": column " + trimmed(f.id) + " " + std::to_string(box.columnWidth(column)) +
                              " wide for '" + word + "' (" + std::to_string(box.columnWidth(column) + more) + ")");
        }
    }

    // A label or button whose text is cut off (narrower than its text, or a
    // label partly under another widget of its panel), and a value box that
    // ends beyond what its panel shows.
    void whole(const std::string &where, QWidget *window)
    {
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().trimmed().isEmpty() || l->wordWrap())
                continue;
            int need = 0;
            for (const QString &line : l->text().split(QLatin1Char('\n')))
                need = std::max(need, l->fontMetrics().horizontalAdvance(line));
            const std::string text = l->text().toStdString();
            if (l->contentsRect().width() < need)
                cut.push_back(where + ": label '" + text + "' " + std::to_string(l->contentsRect().width()) +
                              " wide for " + std::to_string(need));
            QRect shown = l->geometry();
            shown.setWidth(std::min(shown.width(), need));
            for (QObject *o : l->parent() != nullptr ? l->parent()->children() : QObjectList{}) {
                auto *other = qobject_cast<QWidget *>(o);
                if (other != nullptr && other != l && other->isVisible() && qobject_cast<QLabel *>(other) == nullptr &&
                    other->geometry().intersects(shown))
                    cut.push_back(where + ": label '" + text + "' under " + other->objectName().toStdString());
            }
        }
        // A value box wider than what its panel shows.
        for (QWidget *box : window->findChildren<QWidget *>()) {
            const bool value = qobject_cast<QLineEdit *>(box) != nullptr || qobject_cast<QComboBox *>(box) != nullptr;
            if (!value || !box->isVisible())
                continue;
            QScrollArea *area = nullptr;
            for (QWidget *up = box->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget())
                area = qobject_cast<QScrollArea *>(up);
            if (area == nullptr)
                continue;
            const int right = box->mapTo(area->viewport(), QPoint(box->width(), 0)).x();
            if (right > area->viewport()->width()) {
                cut.push_back(where + ": a field ends at " + std::to_string(right) + " of " +
                              std::to_string(area->viewport()->width()));
                break;
            }
        }
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            const QString text = b->text().remove(QLatin1Char('&'));
            if (!b->isVisible() || text.isEmpty() || qobject_cast<QPushButton *>(b) == nullptr)
                continue;
            // The style's own size for the text: the text with the button's margins.
            const int need = b->sizeHint().width();
            if (b->width() < need)
                cut.push_back(where + ": button '" + text.toStdString() + "' " + std::to_string(b->width()) +
                              " wide for " + std::to_string(need));
        }
    }

    void read(QWidget *window, const std::string &how)
    {
        const std::string where = how + " [" + window->windowTitle().toStdString() + "]";
        words(where + " title", window->windowTitle().toStdString());
        whole(where, window);
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->isVisible())
                words(where + " label", l->text().toStdString());
        auto *cd = static_cast<GuiWinClientData *>(kit_client_data(window));
        FrmFrame *frame = cd != nullptr && kit_client_data_kind(window) == KIT_CD_WINDOW ? cd->frame : nullptr;
        if (frame == nullptr)
            return;
        const char *folder = std::getenv("VPDM_KIT_SHOTS");
        if (seen.insert(trimmed(frame->FRM_ID)).second && folder != nullptr && *folder != '\0') {
            EXPECT_TRUE(ui->shoot(frame, folder, "words_" + trimmed(frame->FRM_ID)));
        }
        for (short i = 0; i < frame->object_count; ++i) {
            FrmObject &o = frame->objects[i];
            if (KitListBox *box = kit_lbox_of(o.widget); box != nullptr && box->isVisible()) {
                // A list whose columns scroll sideways is one of those wider
                // than a screen, in a window as wide as the screen lets it be
                // (a class list's).
                const bool wider = kWiderThanAScreen.count(trimmed(o.id)) > 0;
                if (box->horizontalHeader()->length() > box->viewport()->width() &&
                    (!wider || window->width() < 1100))
                    cut.push_back(where + ": list " + trimmed(o.id) + " " + std::to_string(box->width()) +
                                  " wide for columns of " + std::to_string(box->horizontalHeader()->length()) +
                                  " in a window " + std::to_string(window->width()) + " wide");
                // A list with nothing beside it reaches its window's right edge.
                const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
                bool beside = false;
                for (short j = 0; j < frame->object_count && !beside; ++j) {
                    auto *other = dynamic_cast<QWidget *>(static_cast<QObject *>(frame->objects[j].widget));
                    if (other == nullptr || j == i || !other->isVisible() || other->isAncestorOf(box) ||
                        box->isAncestorOf(other))
                        continue;
                    const QRect there(other->mapTo(window, QPoint(0, 0)), other->size());
                    beside = there.left() >= at.right() && there.top() < at.bottom() && there.bottom() > at.top();
                }
                if (!beside && window->width() - at.right() > 100)
                    cut.push_back(where + ": list " + trimmed(o.id) + " ends at " + std::to_string(at.right()) +
                                  " in a window " + std::to_string(window->width()) + " wide");
                GuiLBoxClientData *lcd = box->client();
                for (int c = 0; c < box->model()->columnCount(); ++c) {
                    if (box->isColumnHidden(c))
                        continue;
                    words(where + " column", box->model()->headerData(c, Qt::Horizontal).toString().toStdString());
                    if (lcd == nullptr || c >= static_cast<int>(lcd->column_map.size()))
                        continue;
                    const FrmField &f = o.fields[lcd->column_map[static_cast<std::size_t>(c)]];
                    code_words(where + " list " + trimmed(o.id), *box, c, f);
                    // A value cut off while the list has the room to show it.
                    const int spare = box->viewport()->width() - box->horizontalHeader()->length();
                    for (int r = 0; r < std::min(10, box->model()->rowCount()); ++r) {
                        const QString value = box->model()->index(r, c).data().toString().trimmed();
                        const int more = cell_overflow(*box, value, c);
                        if (more > 0 && more <= spare)
                            cut.push_back(where + ": list " + trimmed(o.id) + " cuts '" + value.toStdString() +
                                          "' beside " + std::to_string(spare) + " px to spare");
                        code(where + " " + o.id, f, value.toStdString());
                    }
                }
                continue;
            }
            for (short k = 0; k < o.field_count; ++k) {
                const FrmField &f = o.fields[k];
                auto *w = dynamic_cast<QWidget *>(static_cast<QObject *>(f.data_widget));
                if (w == nullptr || !w->isVisible())
                    continue;
                if (auto *e = qobject_cast<QLineEdit *>(w))
                    code(where + " " + o.id, f, e->text().trimmed().toStdString());
                else if (auto *b = qobject_cast<QComboBox *>(w))
                    code(where + " " + o.id, f, b->currentText().trimmed().toStdString());
            }
        }
    }
};

std::vector<std::vector<std::string>> entries(QMenu *menu, const std::vector<std::string> &path)
{
    std::vector<std::vector<std::string>> out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        QString text = a->text();
        if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
            text.truncate(tab);
        std::vector<std::string> here = path;
        here.push_back(text.remove(QLatin1Char('&')).toStdString());
        if (a->menu() != nullptr) {
            const auto deeper = entries(a->menu(), here);
            out.insert(out.end(), deeper.begin(), deeper.end());
        } else {
            out.push_back(here);
        }
    }
    return out;
}

// The windows shown that were not before, the main menu left out.
std::vector<QPointer<QWidget>> new_windows(const std::set<QWidget *> &before)
{
    std::vector<QPointer<QWidget>> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && before.count(w) == 0 && qobject_cast<QMenu *>(w) == nullptr)
            out.emplace_back(w);
    return out;
}

std::set<QWidget *> shown_windows()
{
    std::set<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

// Runs the action; every modal window it opens is read and closed as it
// comes up, every other window it left open is read and closed after it.
void act_and_read(KitDriver &ui, Walk &walk, const std::string &how, const std::function<void()> &act,
                  const std::function<void(QWidget *)> &more = nullptr)
{
    const std::set<QWidget *> before = shown_windows();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (QWidget *m = QApplication::activeModalWidget(); m != nullptr && before.count(m) == 0) {
            walk.read(m, how);
            m->close();
        }
    });
    poll.start();
    act();
    ui.settle();
    QTest::qWait(150);
    ui.settle();
    poll.stop();
    for (const QPointer<QWidget> &w : new_windows(before)) {
        if (!w || !w->isVisible())
            continue;
        walk.read(w, how);
        if (more)
            more(w);
        if (w) {
            w->close();
            ui.settle();
        }
    }
}

class Words : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuv-words"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace

TEST_F(Words, EveryWindowOfTheMainMenuNamesClassesAndCodesInWords)
{
    KitDriver ui;
    log_in(ui);
    Walk walk;
    walk.ui = &ui;
    std::size_t walked = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        walk.load();
        display_error_int = [](const MessLine *lines, int count) {
            std::string text;
            for (int i = 0; i < count; ++i)
                text += std::string(lines[i]) + " ";
            codes().push_back(text);
            return RC_OK;
        };
        auto *window = kit_window(main->window);
        QMenuBar *bar = window != nullptr ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
        ASSERT_NE(nullptr, bar);
        std::vector<std::vector<std::string>> all;
        for (QAction *a : bar->actions()) {
            const std::string title = a->text().remove(QLatin1Char('&')).toStdString();
            if (title == "File" || a->menu() == nullptr)
                continue;
            const auto found = entries(a->menu(), {title});
            all.insert(all.end(), found.begin(), found.end());
        }
        for (const std::vector<std::string> &path : all) {
            std::string how;
            for (const std::string &p : path)
                how += (how.empty() ? "" : " > ") + p;
            ++walked;
            act_and_read(ui, walk, how, [&]() { EXPECT_TRUE(ui.menu(main, path)) << how; },
                         [&](QWidget *w) {
                             // The details of the list's first row.
                             auto *cd = static_cast<GuiWinClientData *>(kit_client_data(w));
                             FrmFrame *frame = cd != nullptr && kit_client_data_kind(w) == KIT_CD_WINDOW ? cd->frame
                                                                                                         : nullptr;
                             for (short i = 0; frame != nullptr && i < frame->object_count; ++i) {
                                 FrmObject &o = frame->objects[i];
                                 if (kit_lbox_of(o.widget) == nullptr || rows_of(frame, o.id) <= 0)
                                     continue;
                                 act_and_read(ui, walk, how + " > details",
                                              [&]() { ui.double_click_row(frame, o.id, 0); });
                                 break;
                             }
                         });
            for (const std::string &m : codes())
                walk.words(how + " message", m);
            codes().clear();
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_GT(walked, 30u);
    EXPECT_GT(walk.seen.size(), 40u);
    const auto lines = [](const std::vector<std::string> &found) {
        std::string all;
        for (const std::string &f : found)
            all += f + "\n";
        return all;
    };
    EXPECT_TRUE(walk.faults.empty()) << lines(walk.faults);
    EXPECT_TRUE(walk.cut.empty()) << lines(walk.cut);
}

// The rules of the demo's mass change, opened from its list, and a rule's
// own window: the action and the end of the links shown in words, the
// window of a rule titled by what it is; every word of the rules' codes
// shows whole in its column, a status the site added to the code table
// (longer than any of the base data's words) too.
TEST_F(Words, TheRulesOfAMassChangeShowTheirCodesInWords)
{
    KitDriver ui;
    log_in(ui);
    Walk walk;
    walk.ui = &ui;
    std::vector<std::string> actions, ends;
    std::string rule_title;
    const std::string held = "Held until the change board approves";
    when_main_menu(ui, [&](FrmFrame *main) {
        FSQL_SetTransState(TRANS_CHANGES);
        const std::string status = testrows::insert_row("ZZ_UDCDTYPE", {{"TYPE_NAME", "RULE_STATUS"},
                                                                         {"VALUE_ID", "6"},
                                                                         {"ORDER_NO", "6"},
                                                                         {"TYPE_CODE", "HOLD"},
                                                                         {"SHORT_DESCR", held}});
        ASSERT_EQ(RC_OK, FSQL_exec_immediately(status.c_str(), nullptr));
        walk.load();
        ASSERT_EQ(1, std::count(walk.texts["RULE_STATUS"].begin(), walk.texts["RULE_STATUS"].end(), held));
        EXPECT_TRUE(ui.menu(main, {"Mass change", "Mass changes"}));
        ui.settle();
        FrmFrame *list = find("MBC_LIST_FRM");
        ASSERT_NE(nullptr, list);
        select_only(ui, list, "MBC_LIST", row_with(list, "MBC_LIST", "MBC_ID", "MBC-DEMO-1"));
        act_and_read(ui, walk, "Mass changes > Rules", [&]() { ui.press(list, "MBC_LIST_BTNS", "RULES"); },
                     [&](QWidget *) {
                         FrmFrame *rules = find("MBC_RULES_LIST_FRM");
                         ASSERT_NE(nullptr, rules);
                         KitListBox *box = kit_lbox_of(FRM_GetObjByID("MBC_RULES_LIST", rules)->widget);
                         ASSERT_NE(nullptr, box);
                         for (int c = 0; c < box->model()->columnCount(); ++c) {
                             const QString title = box->model()->headerData(c, Qt::Horizontal).toString();
                             for (int r = 0; r < box->model()->rowCount(); ++r) {
                                 const std::string text = box->model()->index(r, c).data().toString().toStdString();
                                 if (title == "Action")
                                     actions.push_back(text);
                                 else if (title == "Rule link type")
                                     ends.push_back(text);
                             }
                         }
                         act_and_read(ui, walk, "Mass changes > Rules > rule",
                                      [&]() { ui.double_click_row(rules, "MBC_RULES_LIST", 0); });
                     });
        ui.press(list, "MBC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_TRUE(walk.seen.count("MBC_RULE_EDIT_FRM") != 0) << testing::PrintToString(walk.seen);
    ASSERT_FALSE(actions.empty());
    for (const std::string &a : actions)
        EXPECT_TRUE(a == "Insert" || a == "Remove" || a == "Replace" || a == "Change quantity") << a;
    EXPECT_EQ(std::vector<std::string>(actions.size(), "Child end of structure links"), ends);
    EXPECT_TRUE(walk.faults.empty()) << testing::PrintToString(walk.faults);
    EXPECT_TRUE(walk.cut.empty()) << testing::PrintToString(walk.cut);
}

namespace {

// The entry with the text chosen in a box as a person does: a click on the
// box (which fills it and opens its list; F4 where it does not), Down or Up
// to the entry and Return, keys the open list takes.
bool choose_by_keys(KitDriver &ui, FrmFrame *frame, const char *object, const char *field, const QString &text)
{
    ui.click(frame, object, field);
    ui.settle();
    auto *box = qobject_cast<QComboBox *>(ui.widget(frame, object, field));
    const int to = box != nullptr ? box->findText(text) : -1;
    if (to < 0)
        return false;
    if (!box->view()->isVisible()) {
        ui.key_press(Qt::Key_F4);
        ui.settle();
    }
    if (!box->view()->isVisible())
        return false;
    for (int at = std::max(0, box->currentIndex()); at != to; at += at < to ? 1 : -1)
        QTest::keyClick(box->view(), at < to ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Return);
    ui.settle();
    return box->currentText() == text;
}

std::vector<std::string> box_entries(KitDriver &ui, FrmFrame *frame, const char *object, const char *field)
{
    std::vector<std::string> out;
    if (auto *box = qobject_cast<QComboBox *>(ui.widget(frame, object, field)))
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).trimmed().toStdString());
    return out;
}

} // namespace

// The add and copy windows of an item offer Serialised and Generic in
// words, as its details do; the word chosen is stored as its code, and a
// copy keeps the codes of its source.
TEST_F(Words, TheAddAndCopyWindowsOfAnItemOfferItsFlagsInWords)
{
    KitDriver ui;
    log_in(ui);
    Walk walk;
    walk.ui = &ui;
    const std::string added = "PN-1001620", copied = "PN-1001621";
    bool chosen = false;
    std::vector<std::string> offered, stored;
    std::string copy_serialised, copy_generic;
    when_main_menu(ui, [&](FrmFrame *main) {
        walk.load();
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        ui.answer_modal([&](FrmFrame *add) {
            walk.read(kit_window(add->window), "Add");
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_KEY", added);
            ui.click_and_type(add, "ITEM_ADD_PNL", "ITEM_NAME", "Serial bracket");
            chosen = choose_by_keys(ui, add, "ITEM_ADD_PNL", "SERIALIZED", "Yes");
            offered = box_entries(ui, add, "ITEM_ADD_PNL", "SERIALIZED");
            ui.click(add, "ITEM_ADD_BTNS", "OK");
        });
        ui.click(list, "ITEM_LIST_BTNS", "ADD");
        ui.settle();
        select_only(ui, list, "ITEM_LIST", row_with(list, "ITEM_LIST", "ITEM_KEY", added));
        ui.answer_modal([&](FrmFrame *copy) {
            walk.read(kit_window(copy->window), "Copy");
            if (auto *box = qobject_cast<QComboBox *>(ui.widget(copy, "ITEM_COPY_PNL", "SERIALIZED")))
                copy_serialised = box->currentText().trimmed().toStdString();
            if (auto *box = qobject_cast<QComboBox *>(ui.widget(copy, "ITEM_COPY_PNL", "GENERIC")))
                copy_generic = box->currentText().trimmed().toStdString();
            ui.click_and_type(copy, "ITEM_COPY_PNL", "ITEM_KEY", copied);
            ui.click(copy, "ITEM_COPY_BTNS", "OK");
        });
        EXPECT_TRUE(ui.act(list, "COPY"));
        ui.settle();
        stored = testrows::select_rows("SELECT ITEM_KEY, SERIALIZED, GENERIC FROM ITEM WHERE ITEM_KEY IN ('" + added +
                                       "', '" + copied + "') ORDER BY ITEM_KEY");
        close_and_exit(ui, main, list, "ITEM_LIST_BTNS");
    });
    expect_clean_run(ui);
    EXPECT_TRUE(walk.seen.count("ITEM_ADD") != 0 && walk.seen.count("ITEM_COPY") != 0)
        << testing::PrintToString(walk.seen);
    EXPECT_TRUE(walk.faults.empty()) << testing::PrintToString(walk.faults);
    EXPECT_TRUE(chosen);
    EXPECT_EQ((std::vector<std::string>{"No", "Yes"}), offered);
    EXPECT_EQ("Yes", copy_serialised);
    EXPECT_EQ("No", copy_generic);
    EXPECT_EQ((std::vector<std::string>{added + "|1|0", copied + "|1|0"}), stored);
}
