// kit_menu_guitest.cpp - menu bars with sub-menus, check and radio items,
// and popup menus: chosen items run their click events, checkable items keep
// their values in the menu object's internal object.
#include "gui/kit/tests/kit_frames.h"
#include "core/result.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace kittest;

namespace {

// Builds one menu entry. The kinds used here are 7 for a plain item, 4 for a separator, 12 for a
// check item and 13 for a radio item. Visibility 2 is normal, 1 shows the item disabled and 0
// hides it.
FieldDef item(const char *id, int32_t kind, const char *title, std::vector<EventDef> events = {}, short dflt = 0,
              int32_t visibility = 2)
{
    FieldDef f{id, kind, title, KDT_SHORT_TYPE, 2, visibility, 1, std::move(events)};
    f.dflt = dflt;
    return f;
}

// A plain item that names another menu object of the same frame by its id; the text must match
// that object's id exactly for the sub-menu to be attached.
FieldDef opens(const char *id, const char *title, const char *submenu)
{
    FieldDef f = item(id, 7, title);
    f.submenu = submenu;
    return f;
}

// The menus are listed flat and nest only through these ids: BAR leads to FILE_MENU, which leads
// to RECENT_MENU. No entry names POPUP, so it is reached only by opening it directly.
FrameDef menu_frame()
{
    return FrameDef{"MENUS",
                    {ObjectDef{"BAR", 4, {opens("FILE", "File", "FILE_MENU"), opens("VIEW", "View", "VIEW_MENU")}},
                     ObjectDef{"FILE_MENU",
                               11,
                               {item("OPEN", 7, "Open", {{2, "KtNote", "OPEN"}}), item("SEP1", 4, ""),
                                item("GONE", 7, "Gone", {}, 0, 0), item("OFF", 7, "Off", {}, 0, 1),
                                opens("RECENT", "Recent", "RECENT_MENU")}},
                     ObjectDef{"RECENT_MENU", 11, {item("FIRST", 7, "first.txt", {{2, "KtNote", "FIRST"}})}},
                     ObjectDef{"VIEW_MENU",
                               11,
                               {item("GRID", 12, "Grid", {{2, "KtNote", "GRID"}}), item("SMALL", 13, "Small"),
                                item("LARGE", 13, "Large", {}, 1)}},
                     ObjectDef{"POPUP", 11, {item("COPY", 7, "Copy", {{2, "KtNote", "COPY"}}), item("CUT", 7, "Cut")}}},
                    0,
                    "Menus"};
}

// The entry a person reads as the label (its Alt letter's mark and the key
// shown beside it aside).
QAction *action(QMenu *menu, const char *label)
{
    // Looks at the menu's own entries, not into sub-menus, and the first match wins. A text of
    // "&Open", a tab and "Ctrl+O" is cut at the tab, loses its mark and compares as "Open". Null
    // means no entry matched.
    for (QAction *a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == label)
            return a;
    return nullptr;
}

class KitMenu : public KitDb {};

TEST_F(KitMenu, MenuBarItemsAndSubMenusRunTheirClickEvents)
{
    FrmFrame *frame = make_frame(menu_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    // qobject_cast yields null for a widget of another class, so the assertion after it checks the
    // type as well as the presence.
    auto *bar = qobject_cast<QMenuBar *>(static_cast<QObject *>(FRM_GetObjByID("BAR", frame)->widget));
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(2, bar->actions().size());
    auto *file = qobject_cast<QMenu *>(static_cast<QObject *>(FRM_GetObjByID("FILE_MENU", frame)->widget));
    ASSERT_NE(nullptr, file);
    // The bar's entry must hold the very menu widget that belongs to the FILE_MENU object, not a
    // second one built for the bar.
    EXPECT_EQ(file, bar->actions()[0]->menu());
    // Item, separator, hidden item, disabled item, sub-menu.
    ASSERT_EQ(5, file->actions().size());
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_FALSE(action(file, "Gone")->isVisible());
    EXPECT_FALSE(action(file, "Off")->isEnabled());
    // The driver reports false for an entry that cannot be chosen, so a disabled item fails here
    // instead of running anything.
    EXPECT_FALSE(ui_->menu(frame, {"File", "Off"}));
    // Identifiers grow by one per item (separators take none).
    const int open_id = action(file, "Open")->property("kitId").toInt();
    // The mask keeps identifiers within 16 bits: after 65535 the next one is 0. SEP1 stands
    // between the two items, so a separator that used up an identifier would make the difference
    // two.
    EXPECT_EQ((open_id + 1) & 0xffff, action(file, "Gone")->property("kitId").toInt());
    shoot(frame, "menus");

    ASSERT_TRUE(ui_->menu(frame, {"File", "Open"}));
    ASSERT_TRUE(ui_->menu(frame, {"File", "Recent", "first.txt"}));
    // The path through "Recent" adds no line of its own, because that entry has no event; only the
    // final item does.
    EXPECT_EQ(std::vector<std::string>({"note OPEN", "note FIRST"}), calls());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitMenu, CheckAndRadioItemsKeepTheirValues)
{
    FrmFrame *frame = make_frame(menu_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *view = FRM_GetObjByID("VIEW_MENU", frame);
    auto *menu = qobject_cast<QMenu *>(static_cast<QObject *>(view->widget));
    // The default radio item is marked when the menu is built.
    EXPECT_EQ(1, value_short(view, "LARGE"));
    // LARGE has the default 1, so both the stored value and the mark are set before anything is
    // chosen.
    EXPECT_TRUE(action(menu, "Large")->isChecked());

    // Choosing one radio item must also clear the other, in the stored value and in the mark.
    // SMALL has no event and so leaves the log empty for the check at the end.
    ASSERT_TRUE(ui_->menu(frame, {"View", "Small"}));
    EXPECT_EQ(1, value_short(view, "SMALL"));
    EXPECT_EQ(0, value_short(view, "LARGE"));
    EXPECT_FALSE(action(menu, "Large")->isChecked());

    // A check item flips with each choice, from 0 to 1 and back to 0. Its event runs both times,
    // which gives the two equal lines in the log.
    ASSERT_TRUE(ui_->menu(frame, {"View", "Grid"}));
    EXPECT_EQ(1, value_short(view, "GRID"));
    EXPECT_TRUE(action(menu, "Grid")->isChecked());
    ASSERT_TRUE(ui_->menu(frame, {"View", "Grid"}));
    EXPECT_EQ(0, value_short(view, "GRID"));
    EXPECT_FALSE(action(menu, "Grid")->isChecked());
    EXPECT_EQ(std::vector<std::string>({"note GRID", "note GRID"}), calls());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitMenu, PopupMenuRunsTheChosenItem)
{
    FrmFrame *frame = make_frame(menu_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    void *popup = FRM_GetObjByID("POPUP", frame)->widget;
    ASSERT_NE(nullptr, popup);

    // The choice is queued before the menu opens, because it is taken while FRM_Fro_PopupOpen is
    // running.
    ui_->answer_popup("Copy");
    EXPECT_EQ(RC_OK, FRM_Fro_PopupOpen(popup));
    ui_->answer_popup("");
    EXPECT_EQ(RC_OK, FRM_Fro_PopupOpen(popup));
    // Only the opening answered with "Copy" leaves a line. The other one still returns RC_OK, so a
    // caller cannot tell from the return code whether an item ran.
    EXPECT_EQ(std::vector<std::string>({"note COPY"}), calls());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitMenu, RightToLeftLabelsLoseTheirBlanks)
{
    // Two blanks on either side of three letters make seven characters, of which three must
    // remain.
    FieldDef label = item("HEB", 7, "  abc  ");
    // Set on the finished definition because item() has no parameter for the language.
    label.language = 1;
    FrmFrame *frame = make_frame(FrameDef{"RTL", {ObjectDef{"POPUP", 11, {label}}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    auto *menu = qobject_cast<QMenu *>(static_cast<QObject *>(FRM_GetObjByID("POPUP", frame)->widget));
    ASSERT_EQ(1, menu->actions().size());
    const std::string shown = menu->actions()[0]->text().toStdString();
    // Length and absence of blanks are checked, not the text itself, so the test says nothing
    // about the order of the letters.
    EXPECT_EQ(3u, shown.size());
    EXPECT_EQ(std::string::npos, shown.find(' '));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace
