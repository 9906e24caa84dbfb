// kit_print_meth_guitest.cpp - the print method of frame objects: a list
// printed to a PDF file under the method's title; tool bars refused.
#include "core/result.h"
#include "gui/kit/kit_lbox.h"
#include "gui/kit/kit_print.h"
#include "gui/kit/kit_print_meth.h"
#include "platform/kit/tests/kit_app.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Hand-builds a frame with a single one-column list, prints it through METH_PrintWgt into a PDF in
// a temporary folder and reads the page text back with pdftotext. The same method context is then
// pointed at a tool bar, where the refusal shows in the reported codes and in the absence of a
// file. The list has to be created, given its rows and loaded into its widget before the first
// print.
std::string run(const std::string &command)
{
    // Stays empty when the pipe cannot be opened, so the text searches in the test then fail
    // instead of passing by accident.
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the output. The buffer has no terminating zero, so the
        // count n is passed on to append.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(PrintMethod, PrintsTheTargetListUnderTheOptionTextAndRefusesToolBars)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    settings_init();
    (void)mess_init(std::getenv("VPDM_DIR"));
    QWidget window;
    window.resize(300, 200);
    auto *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "PRINTED");
    std::strcpy(frame->title, "Revisions");
    frame->window = &window;
    // Room for two objects though only one is counted at first. The tool bar takes the second slot
    // later, so the array never moves and the reference o stays valid.
    frame->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
    FrmObject &o = frame->objects[frame->object_count++];
    std::strcpy(o.id, "LIST");
    o.kind = FRM_KIND_TABLE;
    o.max_rows = 50;
    o.frame = frame;
    o.x_size = 280;
    o.y_size = 180;
    o.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &f = o.fields[o.field_count++];
    std::strcpy(f.id, "REVISION");
    std::strcpy(f.title, "Revision");
    f.data_type = DataType::Str;
    f.data_length = 10;
    f.vis_length = 10;
    f.visibility = 2;
    f.owner = &o;
    ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame, &o));
    ASSERT_EQ(RC_OK, GUI_LBox_BeforeInitSet(frame, &o));
    ASSERT_EQ(RC_OK, GUI_LBox_AfterInitSet(frame, &o));
    Array *rows = frm_array_of(&o);
    const char *revs[] = {"REV2", "REV10"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(RC_OK, ArrayAddRow(rows, ARRAY_ZERO_ROW, 0));
        // The value goes to column 3 although the list has a single field, so three other columns
        // come before it in the row.
        ASSERT_EQ(RC_OK, ArraySetValueN(rows, i, 3, revs[i]));
    }
    // The rows were added after the list box was set up, so they are loaded into the widget
    // explicitly.
    ASSERT_EQ(RC_OK, GUI_LBox_LoadArray(o.widget, nullptr));

    const std::string pdf = (folder.path() + "/list.pdf").toStdString();
    GUI_PrintSetOutputFile(pdf.c_str());
    MethCtx c{};
    c.frame = frame;
    c.target = &o;
    c.options = "Released revisions";
    EXPECT_EQ(RC_OK, METH_PrintWgt(&c, 0));
    const std::string text = run("pdftotext '" + pdf + "' -");
    EXPECT_NE(std::string::npos, text.find("Released revisions")) << text;
    // REV10 is in the second row, so finding it shows that printing goes past the first one.
    EXPECT_NE(std::string::npos, text.find("REV10")) << text;

    // A tool bar is no printable object: reported, nothing printed, still 1.
    std::remove(pdf.c_str());
    FrmObject &bar = frame->objects[frame->object_count++];
    std::strcpy(bar.id, "TOOLS");
    bar.kind = FRM_KIND_TOOL_BAR;
    bar.frame = frame;
    c.target = &bar;
    // Called to empty the captured codes, so that those read after the next call come from the
    // tool bar alone.
    reported_codes();
    // The refusal still returns RC_OK, so it can only be told from a successful print by its code.
    EXPECT_EQ(RC_OK, METH_PrintWgt(&c, 0));
    bool refused = false;
    for (const std::string &code : reported_codes())
        refused = refused || code.rfind("S-0500", 0) == 0;
    EXPECT_TRUE(refused);
    // The PDF of the first print was removed above, so a file found here could only come from the
    // second call.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));

    GUI_PrintSetOutputFile(nullptr);
    // The window lives on the stack, so the frame lets go of it before FRM_Free.
    frame->window = nullptr;
    delete static_cast<QWidget *>(o.widget);
    // Cleared after the delete so that FRM_Free does not find a dangling pointer.
    o.widget = nullptr;
    (void)FRM_Free(0, frame, 1);
}

} // namespace
