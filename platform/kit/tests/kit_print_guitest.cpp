// kit_print_guitest.cpp - page numbers, the printer set-up file, and a list
// printed to a PDF file (pages counted, texts read back with pdftotext).
#include "core/result.h"
#include "gui/kit/kit_print.h"
#include "gui/kit/kit_lbox.h"
#include "platform/kit/tests/kit_app.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

TEST(PrintPageNumber, FollowsTheOrderOfThePages)
{
    // The first four numbers are column, row, columns and rows. Then come 1 for across first or 0
    // for down first, 1 or 0 for columns left to right or right to left, and 1 or 0 for rows top
    // to bottom or bottom to top.
    struct Case {
        GuiPageOrder order;
        int32_t page;
    };
    // Across first, column 2 of row 2 in a 3 by 2 grid is (2 - 1) * 3 + 2 = 5; down first it is (2
    // - 1) * 2 + 2 = 4. A reversed direction mirrors its coordinate first: row 1 of 2 counts as
    // row 2, so column 1 gives 3 + 1 = 4. An unknown order or direction value gives 0, which is
    // never a real page.
    const Case cases[] = {
        {{2, 2, 3, 2, 1, 1, 1}, 5},                             // across first, forward, forward
        {{2, 2, 3, 2, 0, 1, 1}, 4},                             // down first
        {{1, 1, 3, 2, 1, 1, 0}, 4},                             // across first, bottom to top
        {{1, 1, 3, 2, 1, 0, 1}, 3},                             // across first, right to left
        {{3, 2, 3, 2, 1, 0, 0}, 1}, {{1, 2, 3, 2, 0, 1, 0}, 1}, // down first, bottom to top
        {{3, 1, 3, 2, 0, 0, 1}, 1},                             // down first, right to left
        {{1, 1, 3, 2, 2, 1, 1}, 0},                             // no such order
        {{1, 1, 3, 2, 1, 5, 1}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.page, GUI_PrintPageNumber(c.order)) << c.order.column << "," << c.order.row;
}

TEST(PrintSetAreas, TitlePartAndBodyKeepTheMarginsAndTheGap)
{
    struct Case {
        double width, height, title_width, title_height;
        GuiPrintAreas areas;
    };
    // The body starts 10 past the title part on both axes and keeps 5 free on the right and 70 at
    // the bottom: x = 50 + 40 + 10 = 100, width = 595 - 100 - 5 = 490, height = 842 - 180 - 70 =
    // 592. A title width of 0 is drawn as 1 but still counts as 0 for the body, hence x = 60 and
    // not 61.
    const Case cases[] = {
        // A4 in points, a list's title row without row titles.
        {595, 842, 0, 20, {{50, 150, 1, 20}, {60, 180, 530, 592}}},
        // Row titles and column titles.
        {595, 842, 40, 20, {{50, 150, 40, 20}, {100, 180, 490, 592}}},
        // A page too small for its margins: the body is still 1 by 1.
        {100, 200, 60, 40, {{50, 150, 60, 40}, {120, 200, 1, 1}}},
    };
    for (const Case &c : cases) {
        const GuiPrintAreas a = GUI_PrintSetAreas(c.width, c.height, c.title_width, c.title_height);
        // Both boxes go through the same four checks; in a failure message box 0 is the title part
        // and box 1 the body.
        const GuiPrintBox got[] = {a.title, a.body}, want[] = {c.areas.title, c.areas.body};
        for (int k = 0; k < 2; ++k) {
            EXPECT_DOUBLE_EQ(want[k].x, got[k].x) << c.width << "x" << c.height << " box " << k;
            EXPECT_DOUBLE_EQ(want[k].y, got[k].y) << c.width << "x" << c.height << " box " << k;
            EXPECT_DOUBLE_EQ(want[k].width, got[k].width) << c.width << "x" << c.height << " box " << k;
            EXPECT_DOUBLE_EQ(want[k].height, got[k].height) << c.width << "x" << c.height << " box " << k;
        }
    }
}

// Points VPDM_DIR at a fresh folder for each test, so the printer set-up file starts out absent
// and nothing is written to the real directory.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returned. It is also what TearDown puts back.
        saved_dir_ = std::getenv("VPDM_DIR") != nullptr ? std::getenv("VPDM_DIR") : "";
        settings_init();
        (void)mess_init(saved_dir_.c_str());
        // Changed only after mess_init was given the original directory; from here on the printer
        // set-up path lies in the temporary folder.
        setenv("VPDM_DIR", folder_.path().toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        setenv("VPDM_DIR", saved_dir_.c_str(), 1);
        // The output file is a setting that outlives the test, so it is cleared here; otherwise
        // the next print would still go to a path in a deleted folder.
        GUI_PrintSetOutputFile(nullptr);
    }
    QTemporaryDir folder_;
    std::string saved_dir_;
};

TEST_F(Printing, SetupFileKeepsTheRecordAndItsLineFeeds)
{
    // No file: the defaults.
    GUI_PrinterSetupLoad();
    EXPECT_EQ(15, GUI_PrintPageInfo().words[0]);
    EXPECT_EQ(2, GUI_PrintPageInfo().words[16]);
    // A word holding the byte 0x0A is written as 0x0D 0x0A and read back.
    GUI_PrintPageInfo().words[5] = 0x0A0A;
    ASSERT_EQ(RC_OK, GUI_PrinterSetupSave());
    // Binary mode hands over the bytes as stored, so the added 0x0D bytes are counted too.
    std::ifstream in(GUI_PrinterSetupPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(128u + 2u, bytes.size());
    // Cleared in memory so that the value checked after the load can only have come from the file.
    GUI_PrintPageInfo().words[5] = 0;
    GUI_PrinterSetupLoad();
    EXPECT_EQ(0x0A0A, GUI_PrintPageInfo().words[5]);
    EXPECT_EQ(15, GUI_PrintPageInfo().words[0]);
    // A short file gives the defaults.
    std::ofstream(GUI_PrinterSetupPath(), std::ios::binary | std::ios::trunc) << "short";
    // The stream above was a temporary, closed at the end of its statement, so the five bytes are
    // on disk by now. Word 5 still holds 0x0A0A in memory, so reading 0 proves that a bad file
    // resets the record and does not leave it alone.
    GUI_PrinterSetupLoad();
    EXPECT_EQ(0, GUI_PrintPageInfo().words[5]);
}

// Answers the next print dialog with a key pressed in it, as a person does.
void answer_print_dialog(Qt::Key key)
{
    // The step holds itself only weakly: the pending timer keeps it alive.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [key, self = std::weak_ptr(attempt)](int left) {
        // Null as long as no modal print dialog is up; the cast also gives null for a modal widget
        // of another type.
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Tries again every 20 ms. Starting from 250 this waits about 5 seconds, then stops
            // without a failure of its own, and the last reference to the step goes with its
            // timer.
            if (left > 0)
                QTimer::singleShot(20, [again = self.lock(), left] { (*again)(left - 1); });
            return;
        }
        // Keys go to the widget with the focus, as real typing would; the dialog itself is used if
        // no widget has the focus yet.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog, key);
        // Not gone: the test fails, it does not hang.
        QTimer::singleShot(2000, [dialog = QPointer<QPrintDialog>(dialog)] {
            // The QPointer has become null if the dialog was destroyed within the two seconds, so
            // a dialog that closed as it should is not touched.
            if (dialog != nullptr && dialog->isVisible()) {
                ADD_FAILURE() << "the print dialog stayed open";
                dialog->reject();
            }
        });
    };
    // Runs only once an event loop turns, which is the dialog's own loop. Callers therefore call
    // this function before the blocking call that opens the dialog.
    QTimer::singleShot(0, [attempt] { (*attempt)(250); });
}

TEST_F(Printing, TheSetUpIsSavedWhateverTheDialogAnswered)
{
    // No set-up file yet; the dialog is left with Esc.
    ASSERT_FALSE(QFile::exists(QString::fromStdString(GUI_PrinterSetupPath())));
    answer_print_dialog(Qt::Key_Escape);
    EXPECT_EQ(RC_OK, GUI_PrinterSetUp());
    std::ifstream in(GUI_PrinterSetupPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 32 words of 4 bytes. The defaults hold no 0x0A byte, so nothing is added here, unlike the
    // 130 bytes of the test above.
    ASSERT_EQ(128u, bytes.size());
    int32_t first = 0, seventeenth = 0;
    std::memcpy(&first, bytes.data(), 4);
    // Offset 64 is 16 * 4, the place of words[16]; the copy avoids reading an int through an
    // unaligned char pointer.
    std::memcpy(&seventeenth, bytes.data() + 64, 4);
    EXPECT_EQ(15, first);
    EXPECT_EQ(2, seventeenth);
}

// Returns what the command wrote to its standard output. A command that cannot be started gives an
// empty string, which the callers notice because the text they search for is missing.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST_F(Printing, AListPrintsEveryRowWithTitlesHeaderAndPageNumbers)
{
    QWidget window;
    window.resize(300, 200);
    // Zeroed memory leaves every member not set below at 0 or null, so only the members this test
    // needs are filled in.
    auto *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "PRINTED");
    std::strcpy(frame->title, "Parts on order");
    frame->window = &window;
    frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &o = frame->objects[frame->object_count++];
    std::strcpy(o.id, "LIST");
    o.kind = FRM_KIND_TABLE;
    o.max_rows = 200;
    o.frame = frame;
    o.x_size = 280;
    o.y_size = 180;
    o.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &f = o.fields[o.field_count++];
    std::strcpy(f.id, "PART");
    std::strcpy(f.title, "Part number");
    f.data_type = DataType::Str;
    f.data_length = 20;
    f.vis_length = 20;
    f.visibility = 2;
    f.owner = &o;
    // The three calls have to run in this order: the internal object first, then the list's set-up
    // before and after its initial settings. The row array and the list widget used below come out
    // of them.
    ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame, &o));
    ASSERT_EQ(RC_OK, GUI_LBox_BeforeInitSet(frame, &o));
    ASSERT_EQ(RC_OK, GUI_LBox_AfterInitSet(frame, &o));
    Array *rows = frm_array_of(&o);
    for (int i = 0; i < 150; ++i) {
        char part[21];
        std::snprintf(part, sizeof part, "P-%05d", i);
        ASSERT_EQ(RC_OK, ArrayAddRow(rows, ARRAY_ZERO_ROW, 0));
        // PART is the only field and yet its value has index 3, so indexes 0 to 2 of a row are not
        // free for field values.
        ASSERT_EQ(RC_OK, ArraySetValueN(rows, i, 3, part));
    }
    ASSERT_EQ(RC_OK, GUI_LBox_LoadArray(o.widget, nullptr));

    const std::string pdf = (folder_.path() + "/list.pdf").toStdString();
    // Set before printing, so that GUI_PrintWgt writes a PDF file and returns its number of pages.
    GUI_PrintSetOutputFile(pdf.c_str());
    GUI_PrintSetTitle("Open orders");
    const int pages = GUI_PrintWgt(o.widget);
    GUI_PrintSetTitle(nullptr);
    // With three pages or more, page 2 is neither the first nor the last, which the checks on it
    // below rely on.
    EXPECT_GE(pages, 3);
    const std::string info = run("pdfinfo '" + pdf + "'");
    const auto at = info.find("Pages:");
    ASSERT_NE(std::string::npos, at) << info;
    // Skips the six characters of "Pages:"; atoi passes over the blanks that follow.
    EXPECT_EQ(pages, std::atoi(info.c_str() + at + 6));
    const std::string first = run("pdftotext -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(std::string::npos, first.find("Parts on order"));
    EXPECT_NE(std::string::npos, first.find("Open orders"));
    EXPECT_NE(std::string::npos, first.find("P-00000"));
    EXPECT_NE(std::string::npos, first.find("PAGE:1"));
    const std::string second = run("pdftotext -f 2 -l 2 '" + pdf + "' -");
    EXPECT_NE(std::string::npos, second.find("PAGE:2"));
    EXPECT_NE(std::string::npos, second.find("Part number"));
    // The column title is repeated on page 2, but the frame title stands on the first page only.
    EXPECT_EQ(std::string::npos, second.find("Parts on order"));
    const std::string last =
        run("pdftotext -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" + pdf + "' -");
    // The 150 rows are numbered from 0, so P-00149 on the last page shows that the end of the list
    // was not cut off.
    EXPECT_NE(std::string::npos, last.find("P-00149"));
    QDir().mkpath(QString::fromUtf8(std::getenv("VPDM_BINARY_DIR")) + "/screenshots");
    // The temporary folder is deleted with the fixture; the copy lets a person look at the result
    // afterwards.
    QFile::copy(QString::fromStdString(pdf),
                QString::fromUtf8(std::getenv("VPDM_BINARY_DIR")) + "/screenshots/printed_list.pdf");

    // The window lives on the stack, so the frame must not point to it when it is freed. The list
    // widget is deleted here by hand, and its pointer cleared for the same reason.
    frame->window = nullptr;
    delete static_cast<QWidget *>(o.widget);
    o.widget = nullptr;
    (void)FRM_Free(0, frame, 1);
}

} // namespace
