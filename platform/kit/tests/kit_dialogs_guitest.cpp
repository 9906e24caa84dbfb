// kit_dialogs_guitest.cpp - the generic dialogs as frames of the metadata,
// answered through the kit driver: selection from a list (preset rows beyond
// the list's size, user-defined type values never cut), questions, the
// prompt dialog, the display hooks and the stop panel of a long select.
// The resource cache first: its record has a member that Qt names a macro.
#include "core/rescache.h"
#include "core/result.h"
#include "gui/frm_cache.h"

#include "gui/frm_dialogs.h"
#include "gui/kit/tests/kit_frames.h"
#include "meta/from_gui.h"
#include "meta/query/listfill.h"
#include "gui/kit/kit_display.h"
#include "gui/kit/kit_lbox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using kittest::KitDb;

const char *const kFrameTables[] = {"ZZ_FRAME",       "ZZ_FRO_LINK",    "ZZ_FRM_OBJECT", "ZZ_FRF_LINK",
                                    "ZZ_FRAME_FIELD", "ZZ_FRAME_EVENT", "ZZ_FRMOBJ_CLS", "ZZ_CONFIG"};

const char *const kDialogSeed[] = {
    // Fields shared by the dialogs.
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'OK', ' ', ' ', ' ', ' ', ' ', ' ', 1, 'OK', 0, 0, 0, 0, 1, 10, 10, 80, 24, "
    "0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'CANCEL', ' ', ' ', ' ', ' ', ' ', ' ', 1, 'Cancel', 0, 0, 0, 0, 1, 10, 10, "
    "80, 24, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'OK', ' ', 2, 2, ' ', 1, 1, 'KtReturn', ' ', 'R=1')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'CANCEL', ' ', 2, 2, ' ', 1, 1, 'KtReturn', ' ', 'R=0')",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DLG_BUTTONS', ' ', ' ', 8, 0, ' ', 380, 40, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DLG_BUTTONS', 1, ' ', 'OK', 0, 0, 2, 1, 0, 10, 5, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DLG_BUTTONS', 2, ' ', 'CANCEL', 0, 0, 2, 1, 0, 120, 5, 0, 0, 0, 0, 0)",
    // A question: one message line per list row.
    "INSERT INTO ZZ_FRAME VALUES ('GENERIC_QUESTION_FRM', ' ', ' ', 10, 10, 400, 300, 0, ' ', 0, ' ', 1, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('QUESTION_LBOX', ' ', ' ', 1, 20, ' ', 380, 200, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_QUESTION_FRM', 'DEFAULT', 'UNCONFIG', 'QUESTION_LBOX', 0, 0, 2, 4, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_QUESTION_FRM', 'DEFAULT', 'UNCONFIG', 'DLG_BUTTONS', 0, 210, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('QUESTION_LBOX', 1, ' ', 'Q_LINE', 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'Q_LINE', ' ', ' ', ' ', ' ', ' ', ' ', 5, 'Message', 0, 0, 0, 0, 1, 80, "
    "60, 0, 0, 0, 0, ' ', 0, ' ')",
    // The selection dialog: a list laid out by the caller, a title panel.
    "INSERT INTO ZZ_FRAME VALUES ('GENERIC_SELECT_FRM', ' ', ' ', 10, 10, 400, 320, 0, ' ', 0, ' ', 1, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('GENERIC_SELECT_LBOX', ' ', ' ', 1, 2, ' ', 380, 200, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('GEN_SELECT_TIT', ' ', ' ', 0, 0, ' ', 380, 30, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_SELECT_FRM', 'DEFAULT', 'UNCONFIG', 'GEN_SELECT_TIT', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_SELECT_FRM', 'DEFAULT', 'UNCONFIG', 'GENERIC_SELECT_LBOX', 0, 40, 2, 0, "
    "0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_SELECT_FRM', 'DEFAULT', 'UNCONFIG', 'DLG_BUTTONS', 0, 250, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('GEN_SELECT_TIT', 1, ' ', 'GEN_SELECT_TIT', 0, 0, 2, 0, 0, 10, 5, 0, 10, 5, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('GENERIC_SELECT_LBOX', 1, ' ', '*', 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'GEN_SELECT_TIT', ' ', ' ', ' ', ' ', ' ', ' ', 0, 'Select', 0, 0, 0, 0, 1, "
    "80, 40, 300, 20, 300, 20, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', '*', ' ', ' ', ' ', ' ', ' ', ' ', 5, ' ', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, "
    "' ', 0, ' ')",
    // The stop panel of long selects: shown beside the work.
    "INSERT INTO ZZ_FRAME VALUES ('STOP_OPER_FRAME', ' ', ' ', 10, 10, 300, 120, 0, ' ', 0, ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DISP_QRY_STTS', ' ', ' ', 0, 0, ' ', 280, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('STOP_OPER_FRAME', 'DEFAULT', 'UNCONFIG', 'DISP_QRY_STTS', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DISP_QRY_STTS', 1, ' ', 'TITLE', 0, 0, 2, 0, 0, 10, 5, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DISP_QRY_STTS', 2, ' ', 'SLIDER', 0, 0, 2, 0, 0, 10, 35, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DISP_QRY_STTS', 3, ' ', 'STOP', 0, 0, 2, 1, 0, 10, 65, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'TITLE', ' ', ' ', ' ', ' ', ' ', ' ', 4, ' ', 0, 0, 0, 0, 1, 60, 30, 200, "
    "24, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'SLIDER', ' ', ' ', ' ', ' ', ' ', ' ', 4, ' ', 0, 0, 0, 0, 3, 2, 5, 60, "
    "24, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'STOP', ' ', ' ', ' ', ' ', ' ', ' ', 1, 'Stop', 0, 0, 0, 0, 1, 10, 10, "
    "80, 24, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'STOP', ' ', 2, 2, ' ', 1, 1, 'StopOperation', ' ', ' ')",
    // The on-line notification window, shown beside the work.
    "INSERT INTO ZZ_FRAME VALUES ('GENERIC_NOTIFICATION_FRM', ' ', ' ', 10, 10, 400, 220, 0, ' ', 0, ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('NOTIFIC_LBOX', ' ', ' ', 1, 20, ' ', 380, 200, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_NOTIFICATION_FRM', 'DEFAULT', 'UNCONFIG', 'NOTIFIC_LBOX', 0, 0, 2, 4, 0, "
    "0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('NOTIFIC_LBOX', 1, ' ', 'Q_LINE', 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
    // The prompt dialog: a value under a prompt, OK, Cancel and Help.
    "INSERT INTO ZZ_FRAME VALUES ('GENERIC_DIALOG_FRM', ' ', ' ', 10, 10, 400, 200, 0, ' ', 0, ' ', 1, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DIALOG_SAMPLE_PNL', ' ', ' ', 0, 0, ' ', 380, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DIALOG_OK', ' ', ' ', 8, 0, ' ', 100, 40, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DIALOG_CANCEL', ' ', ' ', 8, 0, ' ', 100, 40, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('DIALOG_HELP', ' ', ' ', 8, 0, ' ', 100, 40, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_DIALOG_FRM', 'DEFAULT', 'UNCONFIG', 'DIALOG_SAMPLE_PNL', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_DIALOG_FRM', 'DEFAULT', 'UNCONFIG', 'DIALOG_OK', 0, 110, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_DIALOG_FRM', 'DEFAULT', 'UNCONFIG', 'DIALOG_CANCEL', 110, 110, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GENERIC_DIALOG_FRM', 'DEFAULT', 'UNCONFIG', 'DIALOG_HELP', 220, 110, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DIALOG_SAMPLE_PNL', 1, ' ', 'SAMPLE', 0, 0, 2, 1, 0, 120, 10, 0, 10, 10, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DIALOG_OK', 1, ' ', 'OK', 0, 0, 2, 1, 0, 5, 5, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DIALOG_CANCEL', 1, ' ', 'CANCEL', 0, 0, 2, 1, 0, 5, 5, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('DIALOG_HELP', 1, ' ', 'HELP', 0, 0, 2, 1, 0, 5, 5, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'SAMPLE', ' ', ' ', ' ', ' ', ' ', ' ', 4, 'Value', 0, 0, 0, 0, 1, 40, 30, "
    "200, 24, 100, 20, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'HELP', ' ', ' ', ' ', ' ', ' ', ' ', 1, 'Help', 0, 0, 0, 0, 1, 10, 10, "
    "80, 24, 0, 0, ' ', 0, ' ')",
};

class Dialogs : public KitDb {
protected:
    void SetUp() override
    {
        KitDb::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : kFrameTables) {
            const SchemaTable *t = SCHEMA_FindTable(table);
            ASSERT_NE(nullptr, t) << table;
            ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str())) << table;
        }
        for (const char *row : kDialogSeed)
            ASSERT_EQ(0, esql_execute_immediate(row)) << row;
        ASSERT_EQ(RC_OK, trans_commit());
        // Frames are read afresh from this test's database.
        (void)FRM_RSRC_FreeAll();
        RsrcDeleteAll();
    }
    void TearDown() override
    {
        KitDb::TearDown();
        (void)FRM_RSRC_FreeAll();
        RsrcDeleteAll();
    }
    // The list box of the dialog now running.
    KitListBox *list_of(FrmFrame *frame, const char *id)
    {
        FrmLookupQuiet quiet;
        FrmObject *o = FRM_GetObjByID(id, frame);
        return o != nullptr ? kit_lbox_of(o->widget) : nullptr;
    }
    static Array *rows_of(std::initializer_list<const char *> names)
    {
        MDscEl *layout = nullptr;
        (void)DCOM_Uif_MDscCreateUDTp(&layout, 0, 1, nullptr);
        Array *a = nullptr;
        (void)ArrayCreateAdv(&a, layout, 0, 0, nullptr, 0, 0);
        short id = 100;
        for (const char *n : names) {
            (void)MDscSetValueN(layout, 0, 0, &id);
            (void)MDscSetValueN(layout, 1, 0, n);
            (void)ArrayAddRow(a, layout, 0);
            ++id;
        }
        MDscFree(layout, 1);
        return a;
    }
};

TEST_F(Dialogs, SelectionTakesEveryPresetRowAndReturnsTheChosenOnes)
{
    // The list holds 2 rows; 30 are given: it grows, and every row gets a row id.
    std::vector<const char *> names;
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i)
        texts.push_back("value " + std::to_string(i));
    Array *preset = rows_of({});
    for (const std::string &t : texts) {
        MDscEl *row = nullptr;
        (void)DCOM_Uif_MDscCreateUDTp(&row, 0, 1, nullptr);
        (void)MDscSetValueN(row, 1, 0, t.c_str());
        (void)ArrayAddRow(preset, row, 0);
        MDscFree(row, 1);
    }
    MDscEl *layout = nullptr;
    (void)DCOM_Uif_MDscCreateUDTp(&layout, 0, 1, nullptr);
    int32_t listed = 0;
    ui_->answer_modal([&](FrmFrame *frame) {
        KitListBox *box = list_of(frame, "GENERIC_SELECT_LBOX");
        ASSERT_NE(nullptr, box);
        listed = box->rows();
        (void)GUI_LBox_SelectRow(box, 1, 3);
        (void)GUI_LBox_SelectRow(box, 1, 29);
        shoot(frame, "select_dialog");
        ui_->press(frame, "DLG_BUTTONS", "OK");
    });
    short result = 0;
    Array *chosen = DCOM_Uif_SlctFromList(nullptr, nullptr, 7, preset, layout, nullptr, nullptr, nullptr, 0, nullptr,
                                          "Pick values", nullptr, nullptr, 0, &result);
    EXPECT_EQ(30, listed);
    EXPECT_EQ(1, result);
    ASSERT_NE(nullptr, chosen);
    ASSERT_EQ(2, chosen->row_count);
    EXPECT_STREQ("value 2", static_cast<const char *>(ArrayGetValue(chosen, 0, 4)));
    EXPECT_STREQ("value 28", static_cast<const char *>(ArrayGetValue(chosen, 1, 4)));
    ArrayFree(chosen, 1);

    // Cancelled: no Array, result 3.
    ui_->answer_modal([&](FrmFrame *frame) { ui_->press(frame, "DLG_BUTTONS", "CANCEL"); });
    chosen = DCOM_Uif_SlctFromList(nullptr, nullptr, 7, preset, layout, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                   nullptr, nullptr, 0, &result);
    EXPECT_EQ(nullptr, chosen);
    EXPECT_EQ(3, result);
    MDscFree(layout, 1);
    ArrayFree(preset, 1);
    ui_->settle();
}

TEST_F(Dialogs, TypeValuesAreNeverCutToTheListsFreeRoom)
{
    // The list holds 2 rows and gets one preset row: both values of the type
    // are listed besides it, and excluded values never.
    Array *preset = rows_of({"(none)"});
    struct Case {
        std::vector<short> excluded;
        std::vector<std::string> shown;
        int32_t pick;
        short id;
    };
    const Case cases[] = {
        {{}, {"(none)", "Millimetre", "Kilogram"}, 3, 2},
        {{1}, {"(none)", "Kilogram"}, 2, 2},
    };
    for (const Case &c : cases) {
        std::vector<std::string> shown;
        ui_->answer_modal([&](FrmFrame *frame) {
            KitListBox *box = list_of(frame, "GENERIC_SELECT_LBOX");
            ASSERT_NE(nullptr, box);
            char text[128];
            for (int32_t r = 1; r <= box->rows(); ++r)
                if (GUI_LBox_GetCellStr(box, 1, r, text, sizeof text) == RC_OK)
                    shown.emplace_back(text);
            (void)GUI_LBox_SelectRow(box, 1, c.pick);
            ui_->press(frame, "DLG_BUTTONS", "OK");
        });
        MDscEl *out = nullptr;
        ASSERT_EQ(RC_OK,
                  DCOM_Uif_SlctUDTpFromList(nullptr, nullptr, "UNITS", nullptr, "Unit", preset, c.excluded.data(),
                                            static_cast<short>(c.excluded.size()), &out))
            << ::testing::PrintToString(reported_codes());
        EXPECT_EQ(c.shown, shown);
        ASSERT_NE(nullptr, out);
        short id = 0;
        std::memcpy(&id, MDscFindValue(out, "VALUE_ID", nullptr), sizeof id);
        EXPECT_EQ(c.id, id);
        MDscFree(out, 1);
        ui_->settle();
    }
    ArrayFree(preset, 1);
}

TEST_F(Dialogs, QuestionsAnswerThroughTheDisplayHooks)
{
    DCOM_Uif_SetDisplayHooks();
    EXPECT_EQ(DCOM_Uif_DisplayError, display_error_int);
    MessLine lines[2] = {};
    std::snprintf(lines[0], MESS_LINE_LEN, "Q-0001-X  Area");
    std::snprintf(lines[1], MESS_LINE_LEN, "Delete the selected rows?");
    int rows = 0;
    ui_->answer_modal([&](FrmFrame *frame) {
        KitListBox *box = list_of(frame, "QUESTION_LBOX");
        rows = box != nullptr ? box->rows() : -1;
        ui_->press(frame, "DLG_BUTTONS", "OK");
    });
    EXPECT_EQ(RC_OK, display_qst_int(lines, 2));
    EXPECT_EQ(2, rows);
    ui_->answer_modal([&](FrmFrame *frame) { ui_->press(frame, "DLG_BUTTONS", "CANCEL"); });
    EXPECT_EQ(RC_FAILED, display_qst_int(lines, 2));
    // Notifications need the on-line window; they replace its list.
    EXPECT_EQ(RC_FAILED, display_not_int(lines, 2));
    ASSERT_EQ(RC_OK, DCOM_Uif_InitOnLineInformation());
    EXPECT_EQ(RC_OK, display_not_int(lines, 2));
    EXPECT_EQ(RC_OK, display_not_int(lines, 1));
    KitListBox *online = list_of(DCOM_Uif_OnLineFrame(), "NOTIFIC_LBOX");
    ASSERT_NE(nullptr, online);
    EXPECT_EQ(1, online->rows());
    char text[81];
    ASSERT_EQ(RC_OK, GUI_LBox_GetCellStr(online, 1, 1, text, sizeof text));
    EXPECT_STREQ("Q-0001-X  Area", text);
    EXPECT_EQ(RC_OK, DCOM_Uif_CloseOnLine());
    ui_->settle();
    EXPECT_EQ(nullptr, DCOM_Uif_OnLineFrame());
    DCOM_Uif_ClearDisplayHooks();
    EXPECT_EQ(nullptr, display_error_int);
    EXPECT_EQ(nullptr, display_err_string);
    EXPECT_EQ(nullptr, display_qst_int);
    EXPECT_EQ(nullptr, display_qst_reply_int1);
    EXPECT_EQ(nullptr, display_not_int);
    EXPECT_EQ(nullptr, mess_proj);
    EXPECT_EQ(nullptr, mess_proj_pause);
    EXPECT_EQ(nullptr, get_focus_int);
    ui_->settle();
}

TEST_F(Dialogs, PromptDialogTakesTheTypedValueAndClearsItOnCancel)
{
    struct Seen {
        short title_height = -1, value_y = -1;
        int32_t cancel_visibility = -1;
    } seen;
    ui_->answer_modal([&](FrmFrame *frame) {
        FrmField *sample = ui_->field(frame, "DIALOG_SAMPLE_PNL", "SAMPLE");
        seen.title_height = sample->tit_y_size;
        seen.value_y = sample->data_y;
        seen.cancel_visibility = ui_->field(frame, "DIALOG_CANCEL", "CANCEL")->visibility;
        ui_->type(frame, "DIALOG_SAMPLE_PNL", "SAMPLE", "plant-2");
        ui_->press(frame, "DIALOG_OK", "OK");
    });
    char value[16] = "old";
    short answer = -1;
    // Two lines of prompt: the title grows by 21 and the value moves 21 down;
    // a null Cancel title hides the button.
    ASSERT_EQ(RC_OK, DCOM_Uif_PromptDialog("Database\nname", value, sizeof value, 1, "Connect", nullptr, "", &answer));
    EXPECT_EQ(20 + 21, seen.title_height);
    EXPECT_EQ(10 + 21, seen.value_y);
    EXPECT_EQ(0, seen.cancel_visibility);
    EXPECT_STREQ("plant-2", value);
    EXPECT_EQ(1, answer);
    ui_->settle();

    ui_->answer_modal([&](FrmFrame *frame) { ui_->press(frame, "DIALOG_CANCEL", "CANCEL"); });
    EXPECT_EQ(RC_FAILED, DCOM_Uif_PromptDialog("Name", value, sizeof value, 1, nullptr, "Cancel", nullptr, &answer));
    EXPECT_STREQ("", value);
    EXPECT_EQ(0, answer);
    ui_->settle();
}

TEST_F(Dialogs, TheStopButtonStopsARunningSelect)
{
    // The select opens the panel through the query layer's hooks, shows its
    // progress between rows, and asks for the flag before each row.
    ASSERT_NE(nullptr, dqur_stop_panel.open);
    dqur_stop_panel.set_stop(0);
    ASSERT_EQ(RC_OK, dqur_stop_panel.open("STitQryPrg"));
    FrmObject *status = nullptr;
    {
        FrmLookupQuiet quiet;
        FrmFrame *root = FRM_GetRootFrame();
        ASSERT_NE(nullptr, root);
        status = FRM_GetObjByID("DISP_QRY_STTS", root);
    }
    ASSERT_NE(nullptr, status);
    ASSERT_EQ(RC_OK, dqur_stop_panel.show(30));
    EXPECT_EQ(30, kittest::value_short(status, "SLIDER"));
    EXPECT_EQ(RC_OK, dqur_stop_panel.show(120)); // out of range: the slider stays
    EXPECT_EQ(30, kittest::value_short(status, "SLIDER"));
    EXPECT_EQ(0, dqur_stop_panel.get_stop());
    // The user presses Stop while rows are fetched: the press waits in the
    // queue until the select shows its progress again.
    auto *stop = static_cast<QWidget *>(FRM_GetFldByID("STOP", status)->data_widget);
    ASSERT_NE(nullptr, stop);
    const QPointF centre = QRectF(stop->rect()).center();
    QApplication::postEvent(stop,
                            new QMouseEvent(QEvent::MouseButtonPress, centre, stop->mapToGlobal(centre), Qt::LeftButton,
                                            Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(stop,
                            new QMouseEvent(QEvent::MouseButtonRelease, centre, stop->mapToGlobal(centre),
                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    (void)dqur_stop_panel.show(40);
    EXPECT_EQ(1, dqur_stop_panel.get_stop());
    ASSERT_EQ(RC_OK, dqur_stop_panel.close());
    EXPECT_EQ(0, dqur_stop_panel.get_stop());
    ui_->settle();
}

// The user presses Stop as soon as the panel shows.
Rc (*g_real_open)(const char *) = nullptr;
[[nodiscard]] Rc open_and_press_stop(const char *title)
{
    const Rc rc = g_real_open(title);
    FrmLookupQuiet quiet;
    FrmObject *status = FRM_GetRootFrame() != nullptr ? FRM_GetObjByID("DISP_QRY_STTS", FRM_GetRootFrame()) : nullptr;
    FrmField *stop = status != nullptr ? FRM_GetFldByID("STOP", status) : nullptr;
    if (auto *button = stop != nullptr ? static_cast<QWidget *>(stop->data_widget) : nullptr) {
        const QPointF centre = QRectF(button->rect()).center();
        QApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    return rc;
}

TEST_F(Dialogs, ASelectOfManyRowsEndsEarlyWhenStopIsPressed)
{
    ASSERT_EQ(0, esql_execute_immediate("CREATE TABLE DOC (DOC_ID CHAR(20))"));
    for (int i = 0; i < 60; ++i) {
        const std::string row = "INSERT INTO DOC VALUES ('D-" + std::to_string(i) + "')";
        ASSERT_EQ(0, esql_execute_immediate(row.c_str()));
    }
    ASSERT_EQ(RC_OK, trans_commit());
    SelListEl sel[2] = {};
    std::snprintf(sel[0].table, sizeof sel[0].table, "D");
    std::snprintf(sel[0].column, sizeof sel[0].column, "DOC_ID");
    MDscEl *classes = nullptr;
    {
        const char *names[] = {"D"};
        short types[] = {KDT_STR_TYPE};
        short lengths[] = {32};
        void *block = nullptr;
        ASSERT_EQ(RC_OK, MDscCreate(&classes, 0, 1, &block, 1, names, types, lengths));
        (void)MDscSetValueN(classes, 0, 0, "DOC");
    }
    struct Case {
        bool press;
        int32_t rows;
    };
    g_real_open = dqur_stop_panel.open;
    for (const Case c : {Case{false, 60}, Case{true, 0}}) {
        dqur_stop_panel.open = c.press ? open_and_press_stop : g_real_open;
        Array *rows = nullptr;
        const Rc rc = SelectToArrayWithStop("SELECT D.DOC_ID FROM &D D", sel, nullptr, classes, OPEN_FLEXIBLE, &rows,
                                            nullptr, 0, 25, 1, nullptr, 20, 0);
        EXPECT_EQ(c.rows, rows != nullptr ? rows->row_count : -1)
            << c.press << " " << rc_number(rc) << ::testing::PrintToString(reported_codes());
        ArrayFree(rows, 1);
        ui_->settle();
        EXPECT_EQ(0, GetStopQuery());
    }
    dqur_stop_panel.open = g_real_open;
    MDscFree(classes, 1);
}

} // namespace
