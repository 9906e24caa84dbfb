// kit_binding_guitest.cpp - the binding's small rules: justification codes,
// look-ups among direct children (the later child wins), graphic attributes
// whose font the kit lacks, text shown right to left and left to right,
// function icons only for the object kinds that have them.
#include "gui/kit/tests/kit_frames.h"

#include "core/result.h"
#include "meta/catalogue/grattr.h"
#include "testsupport/scratch_db.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

#include <algorithm>
#include <fstream>

using namespace kittest;

namespace {

// Adds nothing to KitDb; the tests share its set-up and helpers under a name of their own.
class KitBinding : public KitDb {};

TEST_F(KitBinding, JustificationCodes)
{
    // The place in the table is the code: code 0 gives 66, code 10 gives 20. Codes outside 0 to
    // 10, tried here on both sides, give 68, the same as code 9.
    const int expected[] = {66, 65, 4, 16, 32, 64, 128, 17, 33, 68, 20};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(expected[code], GUI_GetJust(code)) << code;
    EXPECT_EQ(68, GUI_GetJust(11));
    EXPECT_EQ(68, GUI_GetJust(-1));
}

TEST_F(KitBinding, LookupsSeeDirectChildrenAndTheLaterTwinWins)
{
    FrmFrame *frame = make_frame(FrameDef{"LOOK", {ObjectDef{"P", 0, {FieldDef{"A", 4, "A"}}}}});
    ASSERT_EQ(RC_OK, FRM_Frm_LoadGUI(frame));
    QWidget *holder = kit_container(static_cast<QWidget *>(frame->window));
    // The order of creation matters: both twins carry the same name under the same parent, and the
    // look-ups below must return the one made last.
    auto *first = new QWidget(holder);
    first->setObjectName("GEN_PNL_1:TWIN");
    auto *second = new QWidget(holder);
    second->setObjectName("GEN_PNL_1:TWIN");
    // A child of the second twin, hence a grandchild of holder. It must stay out of reach for a
    // search from the window, yet be found by one that starts at its own parent.
    auto *inner = new QWidget(second);
    inner->setObjectName("TED_1:DEEP");
    EXPECT_EQ(".GEN_PNL_1:TWIN", GUI_WgtPathName(second));
    EXPECT_EQ(second, GUI_FindWgtRc(frame->window, ".GEN_PNL_1:TWIN"));
    // The part look-up takes only the text after the colon, here TWIN of GEN_PNL_1:TWIN, and
    // follows the same rule for twins.
    EXPECT_EQ(second, GUI_FindPartWgtRc(frame->window, "TWIN"));
    // The same two-part path is used twice and only the starting widget differs, so the null here
    // comes from the depth of the search and not from a misspelt name.
    EXPECT_EQ(nullptr, GUI_FindWgtRc(frame->window, ".GEN_PNL_1:TWIN.TED_1:DEEP"));
    EXPECT_EQ(inner, GUI_FindWgtRc(second, ".GEN_PNL_1:TWIN.TED_1:DEEP"));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitBinding, GraphicAttributeWithAnUnknownFontStillSetsItsColours)
{
    // Row 9 names two valid colours, a font that does not exist and a cursor. The call must still
    // return 1 and apply the rest, so one bad resource does not cost the widget its other
    // attributes.
    ASSERT_EQ(RC_OK,
              FSQL_exec_immediately("INSERT INTO ZZ_GR_ATTR VALUES (9, 'NINE', 'prlcolor.#102030', "
                                    "'prlcolor.yellow', 'prlfont.NoSuchFont-12', ' ', ' ', 'prlcurs.Hand')",
                                    nullptr));
    ASSERT_EQ(RC_OK, trans_commit());
    // Freed after the insert so that the new row is read afresh, and again at the end so that row
    // 9 does not linger for later tests.
    GrAttr_FreeDescription();
    QWidget widget;
    EXPECT_EQ(RC_OK, GUI_SetGrAttr(&widget, 9));
    EXPECT_EQ(QColor("#102030"), widget.palette().color(QPalette::Window));
    EXPECT_EQ(QColor("yellow"), widget.palette().color(QPalette::WindowText));
    EXPECT_EQ(Qt::PointingHandCursor, widget.cursor().shape());
    // No row has the number 99; that is told apart from a row with an unusable font, which counts
    // as success.
    EXPECT_EQ(RC_NOT_FOUND, GUI_SetGrAttr(&widget, 99));
    GrAttr_FreeDescription();
}

TEST_F(KitBinding, TextShownRightToLeftLosesBothBlanksAndPutsTheCaretAtTheEnd)
{
    QLineEdit edit;
    // Seven characters go in. With the flag 1 both pairs of blanks go and the caret stands at 3,
    // the length of what is left.
    ASSERT_EQ(RC_OK, GUI_TEd_ShowValue(&edit, "  abc  ", 1));
    EXPECT_EQ("abc", edit.text().toStdString());
    EXPECT_EQ(3, edit.cursorPosition());
    // With the flag 0 only the trailing blanks go, which leaves five characters, and the caret
    // returns to the start.
    ASSERT_EQ(RC_OK, GUI_TEd_ShowValue(&edit, "  abc  ", 0));
    EXPECT_EQ("  abc", edit.text().toStdString());
    EXPECT_EQ(0, edit.cursorPosition());
}

TEST_F(KitBinding, FunctionIconsOnlyForPanelsAndListsWithClickEvents)
{
    // A has visibility 2 and an event numbered 2, B has no event, and C has visibility 0 and an
    // event numbered 0. D is set up like A but sits in an object of another kind.
    FrmFrame *frame = make_frame(
        FrameDef{"ICONS",
                 {ObjectDef{"P",
                            0,
                            {FieldDef{"A", 4, "A", KDT_STR_TYPE, 20, 2, 1, {{2, "KtNote"}}}, FieldDef{"B", 4, "B"},
                             FieldDef{"C", 4, "C", KDT_STR_TYPE, 20, 0, 1, {{0, "KtNote"}}}}},
                  ObjectDef{"R", 6, {FieldDef{"D", 3, "D", KDT_SHORT_TYPE, 2, 2, 1, {{2, "KtNote"}}}}}},
                 0});
    FrmObject *panel = FRM_GetObjByID("P", frame);
    EXPECT_EQ(1, GUI_IsDrawFuncIcon(&panel->fields[0], FRM_KIND_PANEL));
    EXPECT_EQ(0, GUI_IsDrawFuncIcon(&panel->fields[1], FRM_KIND_PANEL));
    EXPECT_EQ(0, GUI_IsDrawFuncIcon(&panel->fields[2], FRM_KIND_PANEL)); // hidden
    // The field is the one from the first check; only the kind passed in changes, so the answer
    // depends on that argument and not on the object that holds the field.
    EXPECT_EQ(1, GUI_IsDrawFuncIcon(&panel->fields[0], FRM_KIND_BROWSER_2));
    EXPECT_EQ(0, GUI_IsDrawFuncIcon(&FRM_GetObjByID("R", frame)->fields[0], FRM_KIND_RADIO_PANEL));
    // The frame was never run, so the checks above work on the field data alone, without any
    // widgets.
    FRM_Close(frame);
}

} // namespace

namespace {

TEST_F(KitBinding, PanelOperationsShowThroughTheWidgets)
{
    FieldDef heading{"HEAD", 0, "Heading", KDT_STR_TYPE, 30};
    heading.x = 10;
    heading.y = 10;
    heading.w = 200;
    heading.h = 20;
    FieldDef label{"LABEL", 0, "Label", KDT_STR_TYPE, 30};
    label.x = 10;
    label.y = 60;
    label.w = 200;
    label.h = 20;
    FrmFrame *frame = make_frame(
        FrameDef{"HOOKS", {ObjectDef{"P", 0, {heading, FieldDef{"NAME", 4, "Name"}}}, ObjectDef{"E", 7, {label}}}, 0});
    short reply = 0;
    // Has to come before the setters: the checks below read the live widgets, and these exist only
    // once the frame has been run.
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *panel = FRM_GetObjByID("P", frame);
    FrmObject *empty = FRM_GetObjByID("E", frame);

    // The last argument 1 asks for the change to be shown at once; each call is therefore checked
    // on the widget and not in the stored value.
    EXPECT_EQ(RC_OK, FRM_Pnl_SetTitleByID("HEAD", panel, "New heading", 1));
    EXPECT_EQ("New heading", qobject_cast<QLabel *>(ui_->widget(frame, "P", "HEAD"))->text().toStdString());
    // The same call on an object of another kind, 7 instead of 0, must reach its label as well.
    EXPECT_EQ(RC_OK, FRM_Pnl_SetTitleByID("LABEL", empty, "New label", 1));
    EXPECT_EQ("New label", qobject_cast<QLabel *>(ui_->widget(frame, "E", "LABEL"))->text().toStdString());
    EXPECT_EQ(RC_OK, FRM_Pnl_SetValueByID("NAME", panel, "Ken", 1));
    EXPECT_EQ("Ken", qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "NAME"))->text().toStdString());
    EXPECT_EQ(RC_OK, FRM_Pnl_ClrValueByID("NAME", panel, 1));
    EXPECT_EQ("", qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "NAME"))->text().toStdString());
    EXPECT_EQ(RC_OK, FRM_Fro_FldGainFocus(FRM_GetFldByID("NAME", panel), panel));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace

namespace {

TEST_F(KitBinding, WhileAQueryRunsOnlyItsWindowTakesInput)
{
    FrmFrame *busy = make_frame(FrameDef{"BUSY", {ObjectDef{"P", 0, {FieldDef{"A", 4, "A"}}}}});
    // Made with busy as its second argument, and for that reason closed before it at the end.
    FrmFrame *other = make_frame(FrameDef{"OTHER", {ObjectDef{"P", 0, {FieldDef{"A", 4, "A"}}}}}, busy);
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(busy, &reply, 1, 0));
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(other, &reply, 1, 0));
    auto *mine = qobject_cast<QLineEdit *>(ui_->widget(busy, "P", "A"));
    auto *theirs = qobject_cast<QLineEdit *>(ui_->widget(other, "P", "A"));
    // Posted events only wait in Qt's queue, which owns them from here on. Both keys are therefore
    // pending when the call below decides which window gets its input.
    QCoreApplication::postEvent(mine, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(theirs, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    // Only the key for the window passed in may arrive: the first edit shows a, while the other
    // one stays empty although its key was posted as well.
    EXPECT_EQ(1, GUI_Win_ProcessUserEvents(busy->window));
    EXPECT_EQ("a", mine->text().toStdString());
    EXPECT_EQ("", theirs->text().toStdString());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(other, 1));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(busy, 1));
    expect_all_freed();
}

} // namespace

namespace {

TEST_F(KitBinding, IconsThatAreMissingOrNoPictures)
{
    const std::string folder = make_temp_folder("kiticons");
    // VPDM_DIR must already be set when the test starts, since the string is built straight from
    // what getenv returns.
    const std::string saved = std::getenv("VPDM_DIR");
    ASSERT_EQ(0, std::system(("mkdir -p " + folder + "/resources/prlicon").c_str()));
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the frame looks for its icon.
    std::ofstream(folder + "/resources/prlicon/BROKEN.png") << "not a picture";
    setenv("VPDM_DIR", folder.c_str(), 1);

    // The icon prlicon.BROKEN leads to resources/prlicon/BROKEN.png in the folder made above;
    // prlicon.NOPE has no file there.
    FieldDef broken{"BROKEN", 2, "Broken", KDT_STR_TYPE, 20, 2, 1, {}, 1, "prlicon.BROKEN"};
    FieldDef missing{"MISSING", 2, "Missing", KDT_STR_TYPE, 20, 2, 1, {}, 2, "prlicon.NOPE"};
    FrmFrame *frame = make_frame(FrameDef{"ICONS", {ObjectDef{"TOOLS", 10, {broken, missing}, 0, 0, 300, 40}}});
    short reply = 0;
    // The frame opens; the picture that is none is reported, the missing one
    // leaves its button without icon.
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    const std::vector<std::string> reported = codes();
    // Two buttons lack a usable icon but one report is expected, since a missing file is passed
    // over silently.
    EXPECT_EQ(1, std::count(reported.begin(), reported.end(), std::string("S-0320-GUI-ICON-WRONG_CLASS")));
    // rfind with position 0 matches only at the start of the text, so this counts the codes that
    // do not begin with S-0320 and expects none.
    EXPECT_EQ(0u, std::count_if(reported.begin(), reported.end(), [](const std::string &c) {
                  return c.rfind("S-0320", 0) != 0;
              }));
    EXPECT_TRUE(qobject_cast<QToolButton *>(ui_->widget(frame, "TOOLS", "BROKEN"))->icon().isNull());
    EXPECT_TRUE(qobject_cast<QToolButton *>(ui_->widget(frame, "TOOLS", "MISSING"))->icon().isNull());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
    // Put back before the folder is removed, so that later tests in this process find their
    // resources again.
    setenv("VPDM_DIR", saved.c_str(), 1);
    remove_folder(folder);
}

} // namespace

namespace {

TEST_F(KitBinding, SlidersComeOnlyFromTemplates)
{
    FrmFrame *frame =
        make_frame(FrameDef{"SLIDE", {ObjectDef{"P", 0, {FieldDef{"LEVEL", 14, "", KDT_SHORT_TYPE, 2}}}}});
    short reply = 0;
    // The failure climbs: the field's load error is reported first, then the frame's, and the
    // caller gets 3.
    EXPECT_EQ(RC_FAILED, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(std::vector<std::string>({"E-0502-GUI-TBUT_LOAD_FAILURE", "E-0511-GUI-FRAME_LOAD_FAILURE"}), codes());
    // No close call comes before this check, so the failed run itself must have released the frame
    // and all it had built.
    expect_all_freed();
}

TEST_F(KitBinding, FieldAccessDecidesWhetherWidgetsTakeInput)
{
    // The last two numbers of a field are its visibility and its access. The first four fields
    // keep visibility 2 and vary access; H1 has access 1 and visibility 1, so its state comes from
    // the visibility.
    FrmFrame *frame = make_frame(FrameDef{
        "ACCESS",
        {ObjectDef{"P",
                   0,
                   {FieldDef{"C0", 10, "C0", KDT_STR_TYPE, 20, 2, 0}, FieldDef{"C2", 10, "C2", KDT_STR_TYPE, 20, 2, 2},
                    FieldDef{"T0", 4, "T0", KDT_STR_TYPE, 20, 2, 0}, FieldDef{"K0", 9, "K0", KDT_SHORT_TYPE, 2, 2, 0},
                    FieldDef{"H1", 4, "H1", KDT_STR_TYPE, 20, 1, 1}}}}});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_FALSE(ui_->widget(frame, "P", "C0")->isEnabled());
    EXPECT_TRUE(ui_->widget(frame, "P", "C2")->isEnabled());
    // A text edit without access is made read-only, whereas the fields of kinds 10 and 9 with
    // access 0 are disabled outright.
    EXPECT_TRUE(qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "T0"))->isReadOnly());
    EXPECT_FALSE(ui_->widget(frame, "P", "K0")->isEnabled());
    // Visibility 1: shown but disabled, its title too.
    EXPECT_FALSE(ui_->widget(frame, "P", "H1")->isHidden());
    EXPECT_FALSE(ui_->widget(frame, "P", "H1")->isEnabled());
    EXPECT_FALSE(static_cast<QWidget *>(ui_->field(frame, "P", "H1")->title_widget)->isEnabled());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace
