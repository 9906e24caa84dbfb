// kit_template_guitest.cpp - windows adopted from Qt Designer templates:
// widgets found by their path names, titles and function buttons by the
// naming rule, a modal run answered through the template's button; and the
// templates and names that cannot be used: a coded message, no frame left.
#include "gui/kit/tests/kit_frames.h"

#include "core/result.h"
#include "testsupport/scratch_db.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <fstream>

using namespace kittest;

namespace {

// Runs frames whose window, panel and fields are taken from a template by resource name instead of
// being created from the records. person_template describes the frame, make_frame turns the
// description into a FrmFrame, and FRM_Frm_Processing loads the template and ties its widgets to
// the records. The working cases drive those widgets and then close the frame; the parameterised
// ones spoil a single resource name and expect processing to fail and free the frame itself. Both
// ways end in the same check that all records are gone.
constexpr const char *kPanel = "demo.WIN_1:PERSON.GEN_PNL_1:DATA";

// Describes a field whose widget comes from the template: alloc is set to 1 and resource holds the
// widget's full path name, while the field's own id doubles as its template name.
FieldDef adopted(const char *id, int32_t kind, const char *resource, const char *title = "",
                 std::vector<EventDef> events = {}, short type = KDT_STR_TYPE)
{
    // The data length follows the type: ACTIVE with KDT_SHORT_TYPE gets 2, the size of a short,
    // and NAME with the default string type gets 20.
    FieldDef f{id, kind, title, type, static_cast<short>(type == KDT_SHORT_TYPE ? 2 : 20), 2, 1, std::move(events)};
    f.alloc = 1;
    f.resource = resource;
    f.templ = id;
    return f;
}

// With the defaults the description fits the demo template. The failing cases replace either the
// window's or the text field's resource name and leave the rest alone, so the reported codes can
// be traced to that one name.
FrameDef person_template(short modal = 0, const char *resource = "demo.PERSON",
                         const char *name_resource = "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_1:NAME")
{
    // NAME carries two events: type 2 runs KtNote when its function button is clicked, type 5 runs
    // KtWrite when typed text is committed.
    ObjectDef panel{
        "PANEL",
        0,
        {adopted("NAME", 4, name_resource, "Name", {{2, "KtNote", "LOOKUP"}, {5, "KtWrite", "NAME"}}),
         adopted("CITY", 10, "demo.WIN_1:PERSON.GEN_PNL_1:DATA.CBOX_1:CITY", "City"),
         adopted("ACTIVE", 9, "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TBUT_1:ACTIVE", "Active", {}, KDT_SHORT_TYPE),
         adopted("LEVEL", 14, "demo.WIN_1:PERSON.GEN_PNL_1:DATA.SLIDER_1:LEVEL", "", {}, KDT_SHORT_TYPE)}};
    // The records place the fields as the template does.
    const short boxes[][4] = {{140, 10, 260, 24}, {140, 50, 260, 24}, {140, 90, 200, 24}, {140, 130, 200, 24}};
    // Boxes are matched to fields by position: i = 1 gives CITY x 140, y 50, width 260 and height
    // 24. A field added to the panel needs its own row in boxes, or the loop reads past the table.
    for (std::size_t i = 0; i < panel.fields.size(); ++i) {
        panel.fields[i].x = boxes[i][0];
        panel.fields[i].y = boxes[i][1];
        panel.fields[i].w = boxes[i][2];
        panel.fields[i].h = boxes[i][3];
    }
    panel.alloc = 1;
    panel.resource = kPanel;
    panel.w = 0;
    panel.h = 0;
    // The options R=7 are where the modal run gets its reply of 7.
    ObjectDef buttons{"BUTTONS", 7, {adopted("OK", 1, "demo.WIN_1:PERSON.TBUT_2:OK", "OK", {{2, "KtReturn", "R=7"}})}};
    FrameDef frame{"PERSON_T", {panel, buttons}, modal, "Person"};
    frame.alloc = 1;
    frame.resource = resource;
    frame.w = 0;
    frame.h = 0;
    return frame;
}

class KitTemplate : public KitDb {};

TEST_F(KitTemplate, WidgetsAreAdoptedByTheirPathNames)
{
    FrmFrame *frame = make_frame(person_template());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    ASSERT_NE(nullptr, panel->widget);
    // The path name is checked in both directions, from the widget to its name and from the name
    // back to the same widget.
    EXPECT_EQ(kPanel, GUI_WgtPathName(panel->widget));
    EXPECT_EQ(panel->widget, GUI_FindWgtRc(frame->window, kPanel));
    // Look-ups never descend: the text field is not a child of the window.
    EXPECT_EQ(nullptr, GUI_FindWgtRc(frame->window, "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_1:NAME"));
    // Starting from the panel, the short name NAME is enough to reach the widget that the full
    // path did not find from the window.
    EXPECT_EQ(ui_->widget(frame, "PANEL", "NAME"), GUI_FindPartWgtRc(panel->widget, "NAME"));

    FrmField *name = ui_->field(frame, "PANEL", "NAME");
    // qobject_cast gives null for a widget of another class, so the check below proves the kind of
    // widget as well as its presence.
    auto *title = qobject_cast<QLabel *>(static_cast<QObject *>(name->title_widget));
    ASSERT_NE(nullptr, title);
    // No record names this label. It is found by the naming rule: the title beside TED_1:NAME is
    // TAREA_1:NAME$ in the same panel.
    EXPECT_EQ("demo.WIN_1:PERSON.GEN_PNL_1:DATA.TAREA_1:NAME$", GUI_WgtPathName(title));
    auto *icon = qobject_cast<QToolButton *>(static_cast<QObject *>(name->icon_widget));
    ASSERT_NE(nullptr, icon);
    EXPECT_NE(nullptr, qobject_cast<QComboBox *>(ui_->widget(frame, "PANEL", "CITY")));
    EXPECT_NE(nullptr, qobject_cast<QSlider *>(ui_->widget(frame, "PANEL", "LEVEL")));

    // The function button runs the field's click event; typing commits.
    icon->click();
    ui_->type(frame, "PANEL", "NAME", "Barbara");
    // The click comes first and the commit second, and the calls must appear in that order. Only
    // KtWrite adds a row, so a single row is expected.
    EXPECT_EQ(std::vector<std::string>({"note LOOKUP", "write NAME"}), calls());
    EXPECT_EQ(std::vector<std::string>({"Barbara"}), rows());
    // LEVEL is a KDT_SHORT_TYPE field and its value is passed by address, so the variable has to
    // be a short.
    const short level = 40;
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("LEVEL", panel, &level, 0));
    // The value is set on the panel object first; the refresh then brings it to the slider.
    ASSERT_EQ(RC_OK, FRM_Fro_Refresh(panel));
    EXPECT_EQ(40, qobject_cast<QSlider *>(ui_->widget(frame, "PANEL", "LEVEL"))->value());
    shoot(frame, "person_template");

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitTemplate, ModalRunReturnsTheReplyOfItsMethod)
{
    FrmFrame *frame = make_frame(person_template(1));
    // The answer is queued before processing starts, because the modal call does not return until
    // the OK button has ended the run.
    ui_->answer_modal([this](FrmFrame *f) {
        ui_->type(f, "PANEL", "NAME", "Edsger");
        ui_->press(f, "BUTTONS", "OK");
    });
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    EXPECT_EQ(7, reply);
    // Nothing pending means the queued answer really ran, so the reply did not come about in some
    // other way.
    EXPECT_EQ(0u, ui_->pending_answers());
    // The frame stays after its run with its values; closing it ends it.
    EXPECT_EQ("Edsger", value_text(FRM_GetObjByID("PANEL", frame), "NAME"));
    // The typed name is committed before OK ends the run. There is no note entry, as the function
    // button is not clicked here.
    EXPECT_EQ(std::vector<std::string>({"write NAME", "return"}), calls());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

// Templates and names that cannot be used.
struct BadCase {
    const char *what;
    const char *frame_resource;
    const char *name_resource;
    // Compared as a whole, so the number of codes and their order matter: the cause comes first
    // and the frame's own failure last.
    std::vector<std::string> codes;
};

class KitTemplateBad : public KitDb, public ::testing::WithParamInterface<BadCase> {};

TEST_P(KitTemplateBad, ReportsItsCodeAndLeavesNoFrame)
{
    const BadCase &c = GetParam();
    // A resource library with a malformed window beside the demo ones.
    const std::string folder = make_temp_folder("kitres");
    // Kept as a std::string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string saved = std::getenv("VPDM_DIR");
    const std::string library = folder + "/resources";
    // The whole library is copied, so the good templates stay loadable under the new folder and
    // the broken one is never written into the real library.
    ASSERT_EQ(0, std::system(("cp -r " + saved + "/resources " + folder + "/").c_str()));
    // The elements are left unclosed on purpose. The temporary stream is destroyed at the end of
    // the statement, so the file is complete on disk before the frame is loaded.
    std::ofstream(library + "/demo/BROKEN.ui") << "<ui version=\"4.0\"><widget class=\"QWidget\" name=\"x\">";
    setenv("VPDM_DIR", folder.c_str(), 1);

    FrmFrame *frame = make_frame(person_template(0, c.frame_resource, c.name_resource));
    short reply = 0;
    EXPECT_EQ(RC_FAILED, FRM_Frm_Processing(frame, &reply, 1, 0)) << c.what;
    EXPECT_EQ(c.codes, codes()) << c.what;
    // FRM_Frm_Close is not called: the failed processing must already have freed the frame, and
    // the pointer may not be used after it.
    expect_all_freed();

    // The environment belongs to the whole process, so later tests need the original folder back
    // before the copy is removed.
    setenv("VPDM_DIR", saved.c_str(), 1);
    remove_folder(folder);
}

// The chain of codes shows how far loading got. A name without a dot adds the separator code in
// front; a missing and a malformed template both give the same window and frame codes. With an
// unknown widget the window itself loads, so the field's code takes the place of the window's.
INSTANTIATE_TEST_SUITE_P(Cases, KitTemplateBad,
                         ::testing::Values(BadCase{"no dot",
                                                   "demoPERSON",
                                                   "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_1:NAME",
                                                   {"E-0513-GUI-SEP_NOT_FOUND", "E-0510-GUI-WIN_LOAD_FAILURE",
                                                    "E-0511-GUI-FRAME_LOAD_FAILURE"}},
                                           BadCase{"missing",
                                                   "demo.NOWHERE",
                                                   "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_1:NAME",
                                                   {"E-0510-GUI-WIN_LOAD_FAILURE", "E-0511-GUI-FRAME_LOAD_FAILURE"}},
                                           BadCase{"malformed",
                                                   "demo.BROKEN",
                                                   "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_1:NAME",
                                                   {"E-0510-GUI-WIN_LOAD_FAILURE", "E-0511-GUI-FRAME_LOAD_FAILURE"}},
                                           BadCase{"unknown widget",
                                                   "demo.PERSON",
                                                   "demo.WIN_1:PERSON.GEN_PNL_1:DATA.TED_9:NOPE",
                                                   {"E-0504-GUI-DATAFIELD_LOAD_FAILURE",
                                                    "E-0511-GUI-FRAME_LOAD_FAILURE"}}));

} // namespace
