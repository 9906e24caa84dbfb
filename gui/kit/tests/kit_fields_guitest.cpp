// kit_fields_guitest.cpp - combo boxes commit the chosen entry of their
// value list and run the validation event only on a change; right-to-left
// text fields keep their language marker and refuse what does not fit.
#include "gui/kit/tests/kit_frames.h"

#include "core/array.h"
#include "core/result.h"

#include <QComboBox>
#include <QLineEdit>

using namespace kittest;

namespace {

// An Array of one text column holding the texts.
Array *text_list(std::initializer_list<const char *> texts)
{
    const char *names[] = {"TEXT"};
    const short types[] = {KDT_STR_TYPE};
    const short lengths[] = {20};
    MDscEl *layout = nullptr;
    void *block = nullptr;
    EXPECT_EQ(RC_OK, MDscCreate(&layout, 0, 0, &block, 1, names, types, lengths));
    Array *array = nullptr;
    EXPECT_EQ(RC_OK, ArrayCreateAdv(&array, layout, 1, 1, nullptr, 0, 0));
    MDscEl *row_values = nullptr;
    void *values = nullptr;
    EXPECT_EQ(RC_OK, MDscCreate(&row_values, 0, 1, &values, 1, names, types, lengths));
    int32_t row = 0;
    for (const char *t : texts) {
        (void)MDscSetValueN(row_values, 0, 0, t);
        EXPECT_EQ(RC_OK, ArrayInsN(array, row++, row_values, 1));
    }
    MDscFree(row_values, 1);
    return array;
}

class KitFields : public KitDb {};

TEST_F(KitFields, ComboBoxCommitsTheChosenEntryOnlyWhenItChanges)
{
    for (const char *validate : {"KtNote", "KtFail"}) {
        calls().clear();
        FieldDef city{"CITY", 10, "City", KDT_STR_TYPE, 20, 2, 1, {{5, validate, "CITY"}}};
        FrmFrame *frame = make_frame(FrameDef{"COMBO", {ObjectDef{"P", 0, {city}}}, 0, "Combo"});
        FrmField *field = ui_->field(frame, "P", "CITY");
        field->values2 = text_list({"Bern", "Oslo", "Rome"});
        FrmObject *panel = FRM_GetObjByID("P", frame);
        ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("CITY", panel, "Bern", 0));
        short reply = 0;
        ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
        auto *combo = qobject_cast<QComboBox *>(ui_->widget(frame, "P", "CITY"));
        ASSERT_NE(nullptr, combo);
        for (const char *t : {"Bern", "Oslo", "Rome"})
            combo->addItem(t);

        ui_->choose(frame, "P", "CITY", 0); // the same entry: no event
        EXPECT_TRUE(calls().empty()) << validate;
        ui_->choose(frame, "P", "CITY", 2);
        EXPECT_EQ(
            std::vector<std::string>({std::string(validate == std::string("KtNote") ? "note" : "fail") + " CITY"}),
            calls());
        EXPECT_EQ(validate == std::string("KtNote") ? "Rome" : "Bern", value_text(panel, "CITY")) << validate;
        if (validate == std::string("KtNote"))
            shoot(frame, "combo");
        EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
        expect_all_freed();
    }
}

TEST_F(KitFields, ComboBoxTypeAheadMakesTheFirstMatchingEntryCurrent)
{
    FrmFrame *frame = make_frame(FrameDef{"AHEAD", {ObjectDef{"P", 0, {FieldDef{"CITY", 10, "City"}}}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    auto *combo = qobject_cast<QComboBox *>(ui_->widget(frame, "P", "CITY"));
    for (const char *t : {"Bern", "Oslo", "Ottawa"})
        combo->addItem(t);
    combo->setCurrentIndex(0);
    ui_->type_only(frame, "P", "CITY", "");
    ui_->key(frame, "P", "CITY", Qt::Key_O, 0, "O");
    ui_->key(frame, "P", "CITY", Qt::Key_T, 0, "t");
    ui_->settle();
    EXPECT_EQ(2, combo->currentIndex());
    ui_->key(frame, "P", "CITY", Qt::Key_X, 0, "x"); // no entry begins with "Otx"
    ui_->settle();
    EXPECT_EQ(2, combo->currentIndex());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

struct KeyCase {
    const char *what;
    const char *start;
    int caret;
    int key;
    int modifiers;
    const char *typed;
    unsigned char marker_before;
    const char *text_after;
    int caret_after;
    unsigned char marker_after;
    const char *layout_after;
};

class KitRtlKeys : public KitDb, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KitRtlKeys, KeyHandling)
{
    const KeyCase &c = GetParam();
    FieldDef heb{"HEB", 4, "", KDT_STR_TYPE, 5};
    heb.language = 1;
    FrmFrame *frame = make_frame(FrameDef{"RTL", {ObjectDef{"P", 0, {heb}}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    auto *edit = qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "HEB"));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(Qt::RightToLeft, edit->layoutDirection());
    edit->setMaxLength(std::string(c.start).size() >= 512 ? 32767 : 5);
    edit->setText(QString::fromUtf8(c.start));
    edit->setCursorPosition(c.caret);
    GUI_RTLSetMarker(c.marker_before);
    EXPECT_EQ(1, GUI_TEd_RTLKey(edit, c.key, c.modifiers, c.typed)) << c.what;
    EXPECT_EQ(c.text_after, edit->text().toStdString()) << c.what;
    EXPECT_EQ(c.caret_after, edit->cursorPosition()) << c.what;
    EXPECT_EQ(c.marker_after, GUI_RTLMarker()) << c.what;
    EXPECT_STREQ(c.layout_after, GUI_RTLLayout()) << c.what;
    GUI_RTLSetMarker('z');
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

const std::string kLong(512, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, KitRtlKeys,
    ::testing::Values(
        KeyCase{"switch to Hebrew", "ab", 2, GUI_KEY_CHAR, GUI_MOD_CTRL, "z", 'z', "ab", 0, 0xE6, "0000040d"},
        KeyCase{"switch back", "ab", 2, GUI_KEY_CHAR, GUI_MOD_CTRL, "\xD7\x96", 0xE6, "ab", 0, 'z', "00000409"},
        KeyCase{"other letter types nothing", "ab", 1, GUI_KEY_CHAR, GUI_MOD_CTRL, "q", 'z', "ab", 1, 'z', "00000409"},
        KeyCase{"typed at the caret", "ab", 1, GUI_KEY_CHAR, 0, "x", 'z', "axb", 2, 'z', "00000409"},
        KeyCase{"full field refuses", "abcde", 2, GUI_KEY_CHAR, 0, "x", 'z', "abcde", 2, 'z', "00000409"},
        KeyCase{"backspace at 0 beeps", "ab", 0, GUI_KEY_BACKSPACE, 0, "", 'z', "ab", 0, 'z', "00000409"},
        KeyCase{"backspace", "abc", 2, GUI_KEY_BACKSPACE, 0, "", 'z', "ac", 1, 'z', "00000409"},
        KeyCase{"delete", "abc", 1, GUI_KEY_DELETE, 0, "", 'z', "ac", 1, 'z', "00000409"},
        KeyCase{"long text keeps", kLong.c_str(), 3, GUI_KEY_DELETE, 0, "", 'z', kLong.c_str(), 3, 'z', "00000409"}));

} // namespace
