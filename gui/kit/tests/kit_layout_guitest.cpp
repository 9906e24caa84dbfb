// kit_layout_guitest.cpp - the layouts the builder computes: the default
// layout of a data panel, tool-bar buttons and separators with their tooltip,
// the push-button column of a field panel, radio-button panels with their
// default, and the function button of a right-to-left frame.
#include "gui/kit/tests/kit_frames.h"

#include "core/dates.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/setup.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace kittest;

namespace {

class KitLayout : public KitDb {};

TEST_F(KitLayout, DataPanelFieldsGetTheDefaultLayout)
{
    FieldDef hidden{"B", 4, "B", KDT_STR_TYPE, 20, 0};
    FieldDef plain{"C", 4, "C"};
    plain.w = 0;
    FrmFrame *frame = make_frame(FrameDef{"LAYOUT", {ObjectDef{"P", 0, {FieldDef{"A", 4, "A"}, hidden, plain}}}});
    FrmObject *panel = FRM_GetObjByID("P", frame);
    panel->fields[0].method_access = 0;
    ASSERT_EQ(RC_OK, GUI_SPanelFldLocate(panel));
    EXPECT_EQ(10, panel->fields[0].tit_y);
    EXPECT_EQ(-100, panel->fields[1].tit_y);
    EXPECT_EQ(40, panel->fields[2].tit_y);
    EXPECT_EQ(220, panel->fields[2].data_x);
    EXPECT_EQ(350, panel->fields[0].data_x_size);
    EXPECT_EQ(320, panel->fields[2].data_x_size);
    EXPECT_EQ(21, panel->fields[2].data_y_size);
    FRM_Close(frame);
}

TEST_F(KitLayout, ToolBarButtonsSeparatorsAndTooltip)
{
    FieldDef open{"OPEN", 2, "Open a file", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote", "OPEN"}}, 1, "prlicon.OPEN"};
    FieldDef sep{"SEP", 2, "", KDT_STR_TYPE, 20, 2, 1, {}, 2, "prlicon.SEP"};
    FieldDef save{"SAVE", 2, "", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote", "SAVE"}}, 3, "prlicon.SAVE"};
    ObjectDef bar{"TOOLS", 10, {open, sep, save}, 0, 0, 300, 40};
    FrmFrame *frame = make_frame(FrameDef{"TOOLBAR", {bar}, 0, "Tool bar", 0, "", {}, "", 320, 120});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(2, ui_->widget(frame, "TOOLS", "OPEN")->x());
    EXPECT_EQ(37, ui_->widget(frame, "TOOLS", "SEP")->x());
    EXPECT_EQ(4, ui_->widget(frame, "TOOLS", "SEP")->width());
    EXPECT_EQ(44, ui_->widget(frame, "TOOLS", "SAVE")->x());
    EXPECT_FALSE(qobject_cast<QToolButton *>(ui_->widget(frame, "TOOLS", "OPEN"))->icon().isNull());

    // Hovering shows the title below the button; a button without title shows none.
    QWidget *open_button = ui_->widget(frame, "TOOLS", "OPEN");
    QWidget *holder = kit_container(static_cast<QWidget *>(FRM_GetObjByID("TOOLS", frame)->widget));
    auto *tip = holder->findChild<QLabel *>("qt_kit_tip");
    ASSERT_NE(nullptr, tip);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(open_button, &enter);
    EXPECT_TRUE(tip->isVisibleTo(holder));
    EXPECT_EQ("Open a file", tip->text().toStdString());
    EXPECT_EQ(open_button->y() + open_button->height() + 3, tip->y());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(open_button, &leave);
    EXPECT_FALSE(tip->isVisibleTo(holder));
    QApplication::sendEvent(ui_->widget(frame, "TOOLS", "SAVE"), &enter);
    EXPECT_FALSE(tip->isVisibleTo(holder));
    QApplication::sendEvent(ui_->widget(frame, "TOOLS", "SAVE"), &leave);
    shoot(frame, "toolbar");

    ui_->press(frame, "TOOLS", "SAVE");
    EXPECT_EQ(std::vector<std::string>({"note SAVE"}), calls());
    // A disabled button shows its "_G" picture when there is one.
    open_button->setEnabled(false);
    EXPECT_EQ("prlicon.OPEN_G", open_button->property("kitIcon").toString().toStdString());
    open_button->setEnabled(true);
    EXPECT_EQ("prlicon.OPEN", open_button->property("kitIcon").toString().toStdString());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitLayout, ImportButtonTooltipTellsTheLastImport)
{
    char first[32] = "", later[32] = "";
    TSTAMP_ToExternal(TSTAMP_FromDateTime(20240105, 930), first);
    TSTAMP_ToExternal(TSTAMP_FromDateTime(20240212, 1015), later);
    const std::string insert =
        std::string("INSERT INTO SYS_CONFIG VALUES (1, 1, 0, '*', 'LAST_UPDATE', '") + first + "')";
    const char *const rows[] = {"INSERT INTO ZZ_DICTIONARY VALUES ('IbutImport', 'Import data')", insert.c_str()};
    ASSERT_NO_FATAL_FAILURE(
        methtest::create_tables_with_rows({"BASE_CONFIG", "PROJ_CONFIG", "SYS_CONFIG", "CBOM_CONFIG"}, rows));
    ASSERT_EQ(RC_OK, trans_commit());
    STUP_Free();
    FieldDef import{"IMPORT", 2, "Import data", KDT_STR_TYPE, 20, 2, 1, {}, 1, "prlicon.OPEN"};
    FrmFrame *frame = make_frame(FrameDef{"IMPORT", {ObjectDef{"TOOLS", 10, {import}, 0, 0, 300, 40}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    QWidget *button = ui_->widget(frame, "TOOLS", "IMPORT");
    QWidget *holder = kit_container(static_cast<QWidget *>(FRM_GetObjByID("TOOLS", frame)->widget));
    auto *tip = holder->findChild<QLabel *>("qt_kit_tip");
    auto hover = [&]() {
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QApplication::sendEvent(button, &enter);
        const std::string text = tip->text().toStdString();
        QApplication::sendEvent(button, &leave);
        return text;
    };
    EXPECT_EQ(std::string("Import data ") + first, hover());
    // A later import recorded in the database wins over the kept setup value.
    ASSERT_EQ(
        RC_OK,
        FSQL_exec_immediately(
            (std::string("UPDATE SYS_CONFIG SET PREF_VALUE = '") + later + "' WHERE PREF_NAME = 'LAST_UPDATE'").c_str(),
            nullptr));
    ASSERT_EQ(RC_OK, trans_commit());
    EXPECT_EQ(std::string("Import data ") + later, hover());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    STUP_Free();
    expect_all_freed();
}

TEST_F(KitLayout, IconButtonMouseActionsRunTheirEvents)
{
    FieldDef find{"FIND", 2,
                  "Find", KDT_STR_TYPE,
                  20,     2,
                  1,      {{0, "KtNote", "DOUBLE"}, {2, "KtNote", "CLICK"}, {3, "KtNote", "RIGHT"}},
                  1,      "prlicon.FIND"};
    FrmFrame *frame = make_frame(FrameDef{"MOUSE", {ObjectDef{"TOOLS", 10, {find}, 0, 0, 300, 40}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    QWidget *button = ui_->widget(frame, "TOOLS", "FIND");
    const QPointF at(5, 5);
    auto send = [&](QEvent::Type type, Qt::MouseButton which) {
        QMouseEvent event(type, at, button->mapToGlobal(at), which,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : which, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton);
    ui_->press(frame, "TOOLS", "FIND");
    EXPECT_EQ(std::vector<std::string>({"note CLICK", "note DOUBLE", "note RIGHT", "note CLICK"}), calls());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitLayout, FieldPanelStacksPushButtons)
{
    ObjectDef buttons{"BUTTONS",
                      5,
                      {FieldDef{"NEW", 1, "New", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote", "NEW"}}},
                       FieldDef{"DROP", 1, "Drop", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote", "DROP"}}}},
                      10,
                      10,
                      160,
                      120};
    FrmFrame *frame = make_frame(FrameDef{"BUTTONS", {buttons}, 0, "Buttons", 0, "", {}, "", 200, 160});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(QRect(8, 7, 144, 30), ui_->widget(frame, "BUTTONS", "NEW")->geometry());
    EXPECT_EQ(QRect(8, 44, 144, 30), ui_->widget(frame, "BUTTONS", "DROP")->geometry());
    shoot(frame, "buttons");
    ui_->press(frame, "BUTTONS", "DROP");
    EXPECT_EQ(std::vector<std::string>({"note DROP"}), calls());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitLayout, RadioPanelTakesItsDefaultAndChoosingEmptiesTheOthers)
{
    FieldDef second{"B", 3, "Second", KDT_SHORT_TYPE, 2};
    second.dflt = 1;
    for (int32_t kind : {6, 12}) {
        ObjectDef radio{
            "R",
            kind,
            {FieldDef{"A", 3, "First", KDT_SHORT_TYPE, 2}, second, FieldDef{"C", 3, "Third", KDT_SHORT_TYPE, 2}},
            10,
            10,
            300,
            200};
        FrmFrame *frame = make_frame(FrameDef{"RADIO", {radio}, 0, "Radio"});
        FrmObject *object = FRM_GetObjByID("R", frame);
        short reply = 0;
        ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
        EXPECT_EQ(1, value_short(object, "B")) << kind;
        EXPECT_TRUE(qobject_cast<QRadioButton *>(ui_->widget(frame, "R", "B"))->isChecked());
        QWidget *a = ui_->widget(frame, "R", "A");
        QWidget *c = ui_->widget(frame, "R", "C");
        if (kind == 6) {
            EXPECT_EQ(a->x(), c->x());
            EXPECT_LT(a->y(), c->y());
        } else {
            EXPECT_EQ(a->y(), c->y());
            EXPECT_LT(a->x(), c->x());
        }
        if (kind == 6)
            shoot(frame, "radio");

        ui_->press(frame, "R", "C");
        EXPECT_EQ(1, value_short(object, "C"));
        EXPECT_EQ(-1, value_short(object, "B"));
        EXPECT_EQ(-1, value_short(object, "ZZ_UPDATE_ROW"));
        EXPECT_FALSE(qobject_cast<QRadioButton *>(ui_->widget(frame, "R", "B"))->isChecked());
        EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
        expect_all_freed();
    }
}

TEST_F(KitLayout, FunctionButtonSitsLeftOfItsFieldInRightToLeftFrames)
{
    FieldDef code{"CODE", 4, "Code", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote", "CODE"}}};
    code.x = 200;
    code.y = 20;
    code.w = 150;
    code.h = 24;
    for (short rtl : {0, 1}) {
        settings_get()->rtl_frames = rtl;
        FrmFrame *frame = make_frame(FrameDef{"ICON", {ObjectDef{"P", 0, {code}}}});
        short reply = 0;
        ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
        auto *icon = static_cast<QWidget *>(ui_->field(frame, "P", "CODE")->icon_widget);
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(rtl ? QRect(166, 20, 24, 24) : QRect(360, 20, 24, 24), icon->geometry());
        EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    }
    settings_get()->rtl_frames = 0;
    expect_all_freed();
}

} // namespace
