// kit_hidden_guitest.cpp - text fields that take a password are typed
// hidden (by field id or attribute name PASSWORD); what is typed still
// reaches the panel as typed; programs switch the mode both ways.
#include "gui/kit/tests/kit_frames.h"

#include "core/result.h"
#include "gui/kit/gui_kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

using namespace kittest;

namespace {

class KitHidden : public KitDb {};

TEST_F(KitHidden, PasswordFieldsAreTypedHiddenAndKeepWhatWasTyped)
{
    FrmFrame *frame = make_frame(FrameDef{"LOGIN_T",
                                          {ObjectDef{"P",
                                                     0,
                                                     {FieldDef{"LOG", 4, "User"}, FieldDef{"PASSWORD", 4, "Password"},
                                                      FieldDef{"NEW_PSW", 4, "New"}, FieldDef{"NOTE", 11, "Note"}}}}});
    FrmObject *panel = FRM_GetObjByID("P", frame);
    // A field named by the attribute takes a password too.
    std::snprintf(FRM_GetFldByID("NEW_PSW", panel)->name, sizeof(FrmField::name), "PASSWORD");
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    struct Case {
        const char *field;
        bool hidden;
    };
    for (const Case &c : {Case{"LOG", false}, Case{"PASSWORD", true}, Case{"NEW_PSW", true}}) {
        auto *edit = qobject_cast<QLineEdit *>(ui_->widget(frame, "P", c.field));
        ASSERT_NE(nullptr, edit) << c.field;
        EXPECT_EQ(c.hidden, edit->echoMode() == QLineEdit::Password) << c.field;
        EXPECT_EQ(c.hidden, GUI_IsHiddenEntry(ui_->field(frame, "P", c.field))) << c.field;
        ui_->type(frame, "P", c.field, "s3cr et");
        EXPECT_EQ("s3cr et", value_text(panel, c.field)) << c.field;
    }
    // A hidden field gives nothing to the clipboard.
    auto *pw = qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "PASSWORD"));
    QGuiApplication::clipboard()->setText("before");
    pw->selectAll();
    pw->copy();
    EXPECT_EQ("before", QGuiApplication::clipboard()->text().toStdString());

    // Switched off and on again; a multi-line field has no hidden mode.
    EXPECT_EQ(RC_OK, GUI_TEd_SetHiddenEntry(ui_->field(frame, "P", "PASSWORD"), 0));
    EXPECT_EQ(QLineEdit::Normal, pw->echoMode());
    EXPECT_EQ(RC_OK, GUI_TEd_SetHiddenEntry(ui_->field(frame, "P", "LOG"), 1));
    EXPECT_EQ(QLineEdit::Password, qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "LOG"))->echoMode());
    EXPECT_EQ(RC_FAILED, GUI_TEd_SetHiddenEntry(ui_->field(frame, "P", "NOTE"), 1));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace
