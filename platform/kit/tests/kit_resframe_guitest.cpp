// kit_resframe_guitest.cpp - frame records made from windows designed in a
// resource file: object kinds by class, paired title and text-edit fields in
// either order, list columns, passed-over widgets, and the failures.
#include "gui/kit/kit_resframe.h"
#include "platform/kit/tests/kit_app.h"

#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/kit/gui_kit.h"
#include "platform/kit/kit.h"
#include "testsupport/kit/kit_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

// The part of a widget name after the colon becomes the object or field id. A label $CUST$ belongs
// to the edit $CUST; the CUST pair has its label first and the NOTE pair its edit first, so both
// orders are tried.
const char *const kOrderWindow = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="QWidget" name="WIN_1:ORDER">
  <property name="geometry"><rect><x>0</x><y>0</y><width>600</width><height>400</height></rect></property>
  <property name="windowTitle"><string>Order entry window</string></property>
  <widget class="QFrame" name="GEN_PNL_1:HEADER">
   <property name="geometry"><rect><x>10</x><y>10</y><width>580</width><height>120</height></rect></property>
   <widget class="QLabel" name="TAREA_1:$CUST$"><property name="text"><string>Customer</string></property></widget>
   <widget class="QLineEdit" name="TED_1:$CUST"><property name="maxLength"><number>20</number></property></widget>
   <widget class="QLineEdit" name="TED_2:$NOTE"/>
   <widget class="QLabel" name="TAREA_2:$NOTE$"><property name="text"><string>Note</string></property></widget>
   <widget class="QComboBox" name="CBOX_1:KIND"/>
   <widget class="QPushButton" name="TBUT_1:SAVE"><property name="text"><string>Save</string></property></widget>
  </widget>
  <widget class="QTableWidget" name="LBOX_1:LINES">
   <property name="geometry"><rect><x>10</x><y>140</y><width>580</width><height>200</height></rect></property>
   <property name="columnCount"><number>4</number></property>
   <column><property name="text"><string>Item</string></property></column>
   <column><property name="text"><string>Quantity</string></property></column>
   <column><property name="text"><string>Unit</string></property></column>
   <column><property name="text"><string>Note</string></property></column>
  </widget>
  <widget class="QScrollArea" name="ToolBar_1:TOOLS">
   <property name="geometry"><rect><x>10</x><y>350</y><width>300</width><height>40</height></rect></property>
   <widget class="QWidget" name="TOOLS_IN">
    <widget class="QToolButton" name="IBUT_1:FIND"/>
   </widget>
  </widget>
  <widget class="QPushButton" name="TBUT_2:OK">
   <property name="geometry"><rect><x>490</x><y>350</y><width>100</width><height>30</height></rect></property>
   <property name="text"><string>OK</string></property>
  </widget>
 </widget>
</ui>
)";

// The edit $ORPHAN has no label $ORPHAN$, so the panel's titles and edits do not pair up.
const char *const kUnbalancedWindow = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="QWidget" name="WIN_1:BAD">
  <widget class="QFrame" name="GEN_PNL_1:DATA">
   <widget class="QLineEdit" name="TED_1:$ORPHAN"/>
  </widget>
 </widget>
</ui>
)";

// Holds two problems at once: a window id of 38 characters, which is only warned about, and a
// slider, which is no known kind of object and makes the load fail.
const char *const kStrangeWindow = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="QWidget" name="WIN_1:STRANGE_WINDOW_WITH_A_VERY_LONG_NAME_X">
  <widget class="QSlider" name="SLIDER_1:LEVEL"/>
 </widget>
</ui>
)";

// A designed main window: its menu bar and central part become the window's.
const char *const kMainWindow = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="QMainWindow" name="WIN_1:MAIN">
  <property name="geometry"><rect><x>0</x><y>0</y><width>420</width><height>260</height></rect></property>
  <property name="windowTitle"><string>Main parts window</string></property>
  <widget class="QWidget" name="centralwidget">
   <widget class="QPushButton" name="TBUT_1:GO">
    <property name="geometry"><rect><x>10</x><y>10</y><width>100</width><height>30</height></rect></property>
    <property name="text"><string>Go</string></property>
   </widget>
  </widget>
  <widget class="QMenuBar" name="MBAR_1:BAR"/>
 </widget>
</ui>
)";

// Gives each test its own folder with the four designed windows, and closes whatever frames a test
// leaves open, even when it stopped halfway at a failed ASSERT.
class ResourceFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        settings_init();
        saved_ = std::getenv("VPDM_DIR") != nullptr ? std::getenv("VPDM_DIR") : "";
        (void)mess_init(saved_.c_str());
        ui_ = std::make_unique<KitDriver>();
        // Reading the reported codes also empties the list, so messages from the set-up do not
        // show up in a test's comparison.
        reported_codes();
        // GUI_FixFrameLdSet("test", "ORDER", ...) finds its window as resources/test/ORDER.ui
        // below VPDM_DIR, so folder and file names have to match the arguments used in the tests.
        const QString dir = folder_.path() + "/resources/test";
        QDir().mkpath(dir);
        write(dir + "/ORDER.ui", kOrderWindow);
        write(dir + "/BAD.ui", kUnbalancedWindow);
        write(dir + "/STRANGE.ui", kStrangeWindow);
        write(dir + "/MAIN.ui", kMainWindow);
        // Comes after mess_init, which was given the original directory; the loads in the tests
        // then look in the temporary folder.
        setenv("VPDM_DIR", folder_.path().toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        setenv("VPDM_DIR", saved_.c_str(), 1);
        // Ends frames from the innermost child outwards: each pass walks down the first children
        // and terminates the last one, until no root frame is left.
        while (FrmFrame *root = FRM_GetRootFrame()) {
            FrmFrame *f = root;
            while (f->first_child)
                f = f->first_child;
            (void)FRM_Frm_WinTerminate(f);
            // Lets pending window events run, so that the check below sees the state after the
            // termination took effect.
            ui_->settle();
            // A root without children that survived its termination is closed directly; without
            // this the loop would meet the same frame for ever. After the termination root and f
            // are only compared, not read, as the record may be gone.
            if (FRM_GetRootFrame() == root && f == root)
                FRM_Close(f);
        }
        // Released last, because the loop above still needs it to settle the windows.
        ui_.reset();
    }
    // Returns void because ASSERT_TRUE can only be used in such a function; the file is closed
    // when the QFile goes out of scope.
    static void write(const QString &path, const char *text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir folder_;
    std::string saved_;
    std::unique_ptr<KitDriver> ui_;
};

TEST_F(ResourceFrames, ObjectsAndFieldsFollowTheWidgets)
{
    FrmFrame *frame = GUI_FixFrameLdSet("test", "ORDER", 1, nullptr, nullptr);
    ASSERT_NE(nullptr, frame) << ::testing::PrintToString(reported_codes());
    EXPECT_STREQ("ORDER", frame->FRM_ID);
    // Titles are cut to 15 characters: "Order entry window" loses its last three.
    EXPECT_STREQ("Order entry win", frame->title);
    EXPECT_EQ(1, frame->gr_alloc_type);
    EXPECT_EQ(-1, frame->gr_attr);
    // One object for each direct child of the window, in the order of the file: panel, list, tool
    // bar and button.
    ASSERT_EQ(4, frame->object_count);

    // The panel: one field per title-and-edit pair (in either order), then
    // the button; the combo box is passed over.
    FrmObject &header = frame->objects[0];
    EXPECT_EQ(FRM_KIND_BROWSER, header.kind);
    EXPECT_STREQ("HEADER", header.id);
    // The panel has six widgets: two label-and-edit pairs make two fields, the button makes the
    // third, and the combo box makes none.
    ASSERT_EQ(3, header.field_count);
    struct Expect {
        const char *id;
        FrmFldKind kind;
        const char *title;
        short order;
    };
    // The order numbers run without a gap although the combo box stands between the NOTE pair and
    // the button, so a widget passed over uses up no number.
    const Expect fields[] = {{"$CUST", FRM_FLD_TEXT_EDIT, "Customer", 0},
                             {"$NOTE", FRM_FLD_TEXT_EDIT, "Note", 1},
                             {"SAVE", FRM_FLD_TEXT_BUTTON, "Save", 2}};
    for (short i = 0; i < 3; ++i) {
        EXPECT_STREQ(fields[i].id, header.fields[i].id);
        EXPECT_EQ(fields[i].kind, header.fields[i].kind) << fields[i].id;
        EXPECT_STREQ(fields[i].title, header.fields[i].title) << fields[i].id;
        EXPECT_EQ(fields[i].order, header.fields[i].order_no) << fields[i].id;
        EXPECT_NE(nullptr, header.fields[i].data_widget) << fields[i].id;
    }
    // Taken from the maxLength property of the edit in the resource file.
    EXPECT_EQ(20, header.fields[0].data_length);
    EXPECT_EQ(1, header.fields[0].access);
    EXPECT_EQ(0, header.fields[2].access);

    // The list: one column field per list column, on our list box.
    FrmObject &lines = frame->objects[1];
    EXPECT_EQ(FRM_KIND_TABLE, lines.kind);
    // The resource file names no number of rows, so this is the value the loader fills in.
    EXPECT_EQ(50, lines.max_rows);
    // Follows columnCount; the ids LBOX0 to LBOX3 are made from the column index, because list
    // columns have no widget name of their own.
    ASSERT_EQ(4, lines.field_count);
    for (short i = 0; i < 4; ++i)
        EXPECT_EQ("LBOX" + std::to_string(i), std::string(lines.fields[i].id));
    EXPECT_STREQ("Quantity", lines.fields[1].title);
    EXPECT_NE(nullptr, frm_array_of(&lines));

    // A scrolled panel named ToolBar... is a tool bar; a lone button an empty panel.
    EXPECT_EQ(FRM_KIND_TOOL_BAR, frame->objects[2].kind);
    EXPECT_EQ(FRM_KIND_EMPTY_PANEL, frame->objects[3].kind);
    EXPECT_STREQ("OK", frame->objects[3].id);
    // A window designed without a menu bar has none (asking makes none).
    EXPECT_EQ(nullptr, WIN_GetMenuBar(frame->window));
    // Passing over the combo box is no error and leaves no message.
    EXPECT_TRUE(reported_codes().empty());
    kit_test_screenshot(static_cast<QWidget *>(frame->window), "resource_frame");
}

TEST_F(ResourceFrames, ADesignedMainWindowGivesItsNameTitleAndBox)
{
    FrmFrame *frame = GUI_FixFrameLdSet("test", "MAIN", 1, nullptr, nullptr);
    ASSERT_NE(nullptr, frame) << ::testing::PrintToString(reported_codes());
    EXPECT_STREQ("MAIN", frame->FRM_ID);
    // Cut to 15 characters here as well, from "Main parts window".
    EXPECT_STREQ("Main parts wind", frame->title);
    // The size is that of the QMainWindow's geometry, not that of its central part, which has none
    // in the file.
    EXPECT_EQ(420, frame->x_size);
    EXPECT_EQ(260, frame->y_size);
    // Neither the central widget nor the menu bar counts as an object; only the button inside the
    // central part does.
    ASSERT_EQ(1, frame->object_count);
    EXPECT_EQ(FRM_KIND_EMPTY_PANEL, frame->objects[0].kind);
    EXPECT_STREQ("GO", frame->objects[0].id);
    EXPECT_NE(nullptr, WIN_GetMenuBar(frame->window));
}

TEST_F(ResourceFrames, FailuresLeaveNoFrame)
{
    struct Case {
        const char *window;
        std::vector<std::string> codes;
    };
    // The codes are compared in the order they were reported, so for STRANGE the warning must come
    // before the error. No file is written for MISSING, which makes the load itself fail.
    const Case cases[] = {
        {"BAD", {"E-0512-GUI-NO_BALANCE"}},
        {"STRANGE", {"W-1100-GUI-NAME_TOO_LONG", "E-0515-GUI-WRONG_OBJ_TYPE"}},
        {"MISSING", {"E-0510-GUI-WIN_LOAD_FAILURE"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nullptr, GUI_FixFrameLdSet("test", c.window, 1, nullptr, nullptr)) << c.window;
        // Reading the codes empties them, so each case sees its own messages only.
        EXPECT_EQ(c.codes, reported_codes()) << c.window;
        ui_->settle();
        // A failed load must not leave a half-built frame behind as the root, where the next case
        // would find it.
        EXPECT_EQ(nullptr, FRM_GetRootFrame()) << c.window;
    }
}

} // namespace
