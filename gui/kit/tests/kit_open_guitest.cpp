// kit_open_guitest.cpp - a frame read from the frame dictionary opens as a
// window (FRM_Frm_Open), answers its modal run and closes; a frame that does
// not exist reports and leaves nothing.
#include "core/result.h"
#include "gui/frm_run.h"
#include "gui/kit/gui_kit.h"
#include "gui/tests/frm_db.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"
#include "testsupport/kit/kit_driver.h"

#include <QLineEdit>

namespace {

class KitOpen : public frmtest::FrmDb {
protected:
    void SetUp() override
    {
        // The database part is set up before the driver and taken down after it, so the driver
        // never outlives what its frames were read from.
        frmtest::FrmDb::SetUp();
        ui_ = std::make_unique<KitDriver>();
    }
    void TearDown() override
    {
        ui_.reset();
        // A failed ASSERT leaves the test early with its frame still open. Closing the root here
        // keeps that frame from reaching the next test.
        if (FRM_GetRootFrame())
            FRM_Close(FRM_GetRootFrame());
        frmtest::FrmDb::TearDown();
    }
    std::unique_ptr<KitDriver> ui_;
};

TEST_F(KitOpen, DictionaryFrameOpensAsAWindowAndReturnsItsReply)
{
    bool seen = false;
    // Runs inside FRM_Frm_Open, and only if MAIN is modal in the dictionary. The flag records
    // whether it did; capturing by reference works because the locals outlive that call.
    ui_->answer_modal([&](FrmFrame *frame) {
        seen = true;
        EXPECT_NE(nullptr, qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "ITEM_ID")));
        EXPECT_NE(nullptr, qobject_cast<QLineEdit *>(ui_->widget(frame, "PANEL", "NOTE")));
        EXPECT_EQ("Main frame", kit_window(frame->window)->windowTitle().toStdString());
        (void)FRM_Frm_ModalReturn(frame, 3);
    });
    short reply = 0;
    // The two blanks after the id must not keep the frame from being found.
    ASSERT_EQ(RC_OK, FRM_Frm_Open("MAIN  ", nullptr, 1, nullptr, nullptr, &reply, FRM_SRC_DICTIONARY));
    FrmFrame *frame = FRM_GetRootFrame();
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, frame->window);
    // The dictionary decides the mode, so both outcomes are covered: a modal run replies with the
    // 3 given to FRM_Frm_ModalReturn, a modeless opening with 1 at once.
    if (frame->modal == 1) {
        EXPECT_TRUE(seen);
        EXPECT_EQ(3, reply);
    } else {
        EXPECT_EQ(1, reply);
        EXPECT_TRUE(kit_window(frame->window)->isVisible());
    }
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    ui_->settle();
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
    EXPECT_EQ(0, kit_live_windows());
    EXPECT_EQ(0, kit_live_client_data());
}

TEST_F(KitOpen, UnknownFrameReportsAndLeavesNoFrame)
{
    short reply = 0;
    EXPECT_EQ(RC_FAILED, FRM_Frm_Open("NOPE", nullptr, 1, nullptr, nullptr, &reply, FRM_SRC_DICTIONARY));
    const std::vector<std::string> reported = codes();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // reported. Only the last code is compared; others may come before it.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ("E-0511-GUI-FRAME_LOAD_FAILURE", reported.back());
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
    EXPECT_EQ(0, kit_live_windows());
}

TEST_F(KitOpen, RefreshConfigRebuildsTheFrameAndKeepsItsChildren)
{
    // Whether MAIN runs modally or not, its runs end at once.
    for (int i = 0; i < 2; ++i)
        ui_->answer_modal([](FrmFrame *frame) { (void)FRM_Frm_ModalReturn(frame, 1); });
    FrmFrame *old = FRM_Frm_ReadDB("MAIN", nullptr, 1, nullptr, nullptr, nullptr, 1);
    ASSERT_NE(nullptr, old);
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(old, &reply, 1, 0));
    // A child frame of the old frame, made in memory.
    auto *child = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    // The record is zeroed, so it has no window pointer and does not count among the live windows
    // below.
    std::strcpy(child->FRM_ID, "CHILD");
    ASSERT_EQ(RC_OK, FRM_AddTree(child, 1, old));
    // The user has moved and sized the window: the new one takes its place.
    const QRect place(140, 90, 520, 380);
    kit_window(old->window)->setGeometry(place);

    FrmFrame *frame = old;
    // The call puts a new frame into its argument. From here on old serves only for comparison,
    // and work goes on through frame.
    ASSERT_EQ(RC_OK, FRM_RefreshConfig(&frame));
    ui_->settle();
    ASSERT_NE(old, frame);
    EXPECT_EQ(frame, FRM_GetRootFrame());
    // Both directions of the link must move. A child whose parent pointer still named the old
    // frame would point to a record that has been replaced.
    EXPECT_EQ(child, frame->first_child);
    EXPECT_EQ(frame, child->parent);
    ASSERT_NE(nullptr, frame->window);
    EXPECT_EQ(place, kit_window(frame->window)->geometry());
    // One window means the old one is gone, since the child never had any.
    EXPECT_EQ(1, kit_live_windows());

    FRM_Close(child);
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    ui_->settle();
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
    EXPECT_EQ(0, kit_live_windows());
}

} // namespace
