// kit_panel_guitest.cpp - a data panel as a window: typed values reach the
// Entity on Enter and on leaving the field, run the validation event (whose
// method writes a row), a failed validation restores the old value, buttons
// and check buttons run their events, and closing frees every record.
#include "gui/kit/tests/kit_frames.h"
#include "core/result.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kittest;

namespace {

// Builds the data panel used by the tests below. The parameter names the method behind NAME's type
// 5 event: KtWrite writes a row, KtFail refuses the value and KtNote only logs.
FrameDef person_frame(const char *validate = "KtWrite")
{
    // SAVE spells out its trailing members, while the other fields leave them at their defaults
    // and get the panel's default layout, which the first test measures.
    return FrameDef{"PERSON",
                    {ObjectDef{"PANEL",
                               0,
                               {FieldDef{"NAME", 4, "Name", KDT_STR_TYPE, 20, 2, 1, {{5, validate, "NAME"}}},
                                FieldDef{"NOTE", 11, "Note"},
                                FieldDef{"ACTIVE", 9, "Active", KDT_SHORT_TYPE, 2, 2, 1, {{2, "KtNote", "ACTIVE"}}},
                                FieldDef{"KIND", 10, "Kind"},
                                FieldDef{"SAVE",
                                         1,
                                         "Save",
                                         KDT_STR_TYPE,
                                         20,
                                         2,
                                         1,
                                         {{2, "KtWrite", "SAVE"}},
                                         0,
                                         "",
                                         0,
                                         "",
                                         0,
                                         "",
                                         "",
                                         230,
                                         160,
                                         80,
                                         24}},
                               10,
                               10,
                               600,
                               240}},
                    0,
                    "Person"};
}

class KitPanel : public KitDb {};

TEST_F(KitPanel, ModelessFrameBecomesAWindowWithAWidgetPerField)
{
    FrmFrame *frame = make_frame(person_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(1, reply);
    ASSERT_NE(nullptr, kit_window(frame->window));
    EXPECT_TRUE(kit_window(frame->window)->isVisible());
    EXPECT_EQ("Person", kit_window(frame->window)->windowTitle().toStdString());
    // The field's kind picks the widget class: 4 gives a line edit, 11 a multi-line text, 9 a
    // check box, 10 a combo box and 1 a push button.
    EXPECT_NE(nullptr, qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "NAME")));
    EXPECT_NE(nullptr, qobject_cast<QPlainTextEdit *>(ui_->widget(frame, "PANEL", "NOTE")));
    EXPECT_NE(nullptr, qobject_cast<QCheckBox *>(ui_->widget(frame, "PANEL", "ACTIVE")));
    EXPECT_NE(nullptr, qobject_cast<QComboBox *>(ui_->widget(frame, "PANEL", "KIND")));
    EXPECT_NE(nullptr, qobject_cast<QPushButton *>(ui_->widget(frame, "PANEL", "SAVE")));
    // The title is a widget of its own beside the one for the value, so the field record holds two
    // widgets.
    FrmField *name = ui_->field(frame, "PANEL", "NAME");
    ASSERT_NE(nullptr, qobject_cast<QLabel *>(static_cast<QObject *>(name->title_widget)));
    EXPECT_EQ("Name", qobject_cast<QLabel *>(static_cast<QObject *>(name->title_widget))->text().toStdString());
    // The default layout of the panel.
    EXPECT_EQ(QRect(220, 10, 320, 21), ui_->widget(frame, "PANEL", "NAME")->geometry());
    // NOTE is the second field and starts 30 below NAME: 10 + 30 = 40.
    EXPECT_EQ(40, ui_->field(frame, "PANEL", "NOTE")->data_y);
    shoot(frame, "person");

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitPanel, TypedValueIsCommittedOnEnterAndRunsTheValidationMethod)
{
    FrmFrame *frame = make_frame(person_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);

    // Typing ends with Enter, which stores the value and then runs the validation event. The order
    // matters: KtWrite writes the row from the stored value, so "Ada" in the row shows that it was
    // stored first.
    ui_->type(frame, "PANEL", "NAME", "Ada");
    EXPECT_EQ("Ada", value_text(panel, "NAME"));
    EXPECT_EQ(std::vector<std::string>({"write NAME"}), calls());
    EXPECT_EQ(std::vector<std::string>({"Ada"}), rows());

    // Leaving the field commits too; an unchanged value still runs the event.
    ui_->type_only(frame, "PANEL", "NAME", "Grace");
    ui_->leave(frame, "PANEL", "NAME");
    EXPECT_EQ("Grace", value_text(panel, "NAME"));
    // Nothing was typed since the last leave, yet the event runs again and writes the second
    // "Grace".
    ui_->leave(frame, "PANEL", "NAME");
    EXPECT_EQ(std::vector<std::string>({"Ada", "Grace", "Grace"}), rows());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitPanel, FailedValidationRestoresTheOldValueAndTheNextLeavePasses)
{
    FrmFrame *frame = make_frame(person_frame("KtFail"));
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    // Set before the frame has widgets, so the text found in the line edit below shows that
    // building the window takes over stored values.
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("NAME", panel, "Old", 0));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    auto *edit = qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "NAME"));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("Old", edit->text().toStdString());

    // "New" is entered, KtFail refuses it, and both the stored value and the shown text go back to
    // "Old". The log gets one line for the one attempt.
    ui_->type(frame, "PANEL", "NAME", "New");
    EXPECT_EQ("Old", value_text(panel, "NAME"));
    EXPECT_EQ("Old", edit->text().toStdString());
    EXPECT_EQ(std::vector<std::string>({"fail NAME"}), calls());

    // The retry: the next leave passes without a commit, the one after commits.
    ui_->type_only(frame, "PANEL", "NAME", "Newer");
    // After a failure one leave is let through without validation, so the user is not held in the
    // field: the log stays at one line. The leave after it validates "Newer", fails again, and
    // makes it two.
    ui_->leave(frame, "PANEL", "NAME");
    EXPECT_EQ(1u, calls().size());
    ui_->leave(frame, "PANEL", "NAME");
    EXPECT_EQ(2u, calls().size());
    EXPECT_EQ("Old", value_text(panel, "NAME"));

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitPanel, ButtonsAndCheckButtonsRunTheirEventsWithTheCommittedValues)
{
    // KtNote logs NAME's validation without writing a row, so a row found at the end can come only
    // from the SAVE button.
    FrmFrame *frame = make_frame(person_frame("KtNote"));
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));

    ui_->type(frame, "PANEL", "NAME", "Linus");
    // Each press flips the stored value, 0 to 1 and then 1 to 0, and runs the click event once,
    // hence two equal lines in the log.
    ui_->press(frame, "PANEL", "ACTIVE");
    EXPECT_EQ(1, value_short(panel, "ACTIVE"));
    ui_->press(frame, "PANEL", "ACTIVE");
    EXPECT_EQ(0, value_short(panel, "ACTIVE"));
    ui_->press(frame, "PANEL", "SAVE");
    EXPECT_EQ(std::vector<std::string>({"note NAME", "note ACTIVE", "note ACTIVE", "write SAVE"}), calls());
    // SAVE's method sees the value committed earlier by Enter, so its one row holds "Linus".
    EXPECT_EQ(std::vector<std::string>({"Linus"}), rows());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitPanel, ValuesSetByMethodsShowInTheWidgets)
{
    FrmFrame *frame = make_frame(person_frame());
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    // The value is handed over by address, so its type must match the field's KDT_SHORT_TYPE; an
    // int here would have the wrong size.
    const short on = 1;
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("NAME", panel, "Shown  ", 1));
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("ACTIVE", panel, &on, 0));
    // One refresh of the panel after both values are set is enough for the two widgets. The blanks
    // after "Shown" are not displayed.
    ASSERT_EQ(RC_OK, FRM_Fro_Refresh(panel));
    EXPECT_EQ("Shown", qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "NAME"))->text().toStdString());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(ui_->widget(frame, "PANEL", "ACTIVE"))->isChecked());

    // Access and visibility changed at run time reach the widgets.
    FrmField *name = ui_->field(frame, "PANEL", "NAME");
    // Access 0 makes the line edit read-only but leaves it on the screen; visibility, changed
    // next, is handled separately.
    EXPECT_EQ(RC_OK, FRM_Fld_SetAccess(name, 0, 1));
    EXPECT_TRUE(qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "NAME"))->isReadOnly());
    EXPECT_EQ(RC_OK, FRM_Fld_SetVisibility(name, 0, 1));
    // isHidden() tells whether the widget itself was hidden, whatever the state of its window, so
    // it answers for this field alone.
    EXPECT_TRUE(ui_->widget(frame, "PANEL", "NAME")->isHidden());
    EXPECT_EQ(RC_OK, FRM_Fld_SetVisibility(name, 2, 1));
    EXPECT_FALSE(ui_->widget(frame, "PANEL", "NAME")->isHidden());
    // The record's access reads 1 although the widget was made read-only with 0 above. With these
    // arguments the widget, not the record, tells whether the field can be edited.
    EXPECT_EQ(1, name->access);

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace
