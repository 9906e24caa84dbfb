// kit_life_guitest.cpp - the life of frame windows: ends by the close box,
// by the runtime and by methods; cancel events; child frames freed before
// their parent; a modal chain asked to close unwinding one level per return;
// window operations on the wrong widgets.
#include "gui/kit/tests/kit_frames.h"
#include "core/result.h"

#include <QLineEdit>

using namespace kittest;

namespace {

// Carries the child's definition from a test body to kt_child, whose handler signature has no room
// for it. A test that presses GO must assign it first.
FrameDef g_child;

// Opens the test's child frame under the calling frame and runs it.
[[nodiscard]] Rc kt_child(MethCtx *ctx, uint16_t)
{
    // Passing the calling frame as parent links the child into that frame's tree, where the tests
    // find it as parent->first_child.
    FrmFrame *child = make_frame(g_child, ctx->frame);
    short reply = 0;
    const Rc rc = FRM_Frm_Processing(child, &reply, 1, 0);
    // Logged only after FRM_Frm_Processing returns. A modeless child is logged while its window is
    // still open, a modal one once its run has ended, so the line's place in the log shows how the
    // runs nest.
    calls().push_back("child " + std::to_string(rc_number(rc)) + " " + std::to_string(reply));
    return rc;
}

// Builds a frame with one panel P, holding a text field NAME and a button GO whose click event
// runs KtChild. The id serves as the window title too. GO matters only to tests that press it.
FrameDef simple(const char *id, short modal, std::vector<EventDef> frame_events = {})
{
    FrameDef def{id,
                 {ObjectDef{"P",
                            0,
                            {FieldDef{"NAME", 4, "Name"},
                             FieldDef{"GO",
                                      1,
                                      "Go",
                                      KDT_STR_TYPE,
                                      20,
                                      2,
                                      1,
                                      {{2, "KtChild", "GO"}},
                                      0,
                                      "",
                                      0,
                                      "",
                                      0,
                                      "",
                                      "",
                                      300,
                                      60,
                                      80,
                                      24}}}},
                 modal,
                 id};
    def.events = std::move(frame_events);
    return def;
}

class KitLife : public KitDb {
protected:
    void SetUp() override
    {
        // The name registered after the base set-up must match the "KtChild" in the GO event of
        // simple(), as the event finds its method by that string.
        KitDb::SetUp();
        (void)METH_RegisterHandler("KtChild", kt_child);
    }
};

TEST_F(KitLife, CloseBoxRunsTheCancelEventAndFreesTheFrame)
{
    // An event is its type, the method's name and a text the method logs: {7, "KtNote", "CANCEL"}
    // on a frame runs at the close box and leaves "note CANCEL".
    FrmFrame *frame = make_frame(simple("BOXED", 0, {{7, "KtNote", "CANCEL"}}));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    ui_->close(frame);
    ui_->settle();
    EXPECT_EQ(std::vector<std::string>({"note CANCEL"}), calls());
    expect_all_freed();
}

TEST_F(KitLife, CancelEventThatClosesItsFrameFreesItOnce)
{
    // Here the cancel method closes the frame while the close box is already ending it, so two
    // paths reach the same records. The log must show one run and the records must go once.
    FrmFrame *frame = make_frame(simple("SELFCLOSE", 0, {{7, "KtClose", "CANCEL"}}));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    ui_->close(frame);
    ui_->settle();
    EXPECT_EQ(std::vector<std::string>({"close"}), calls());
    expect_all_freed();
}

TEST_F(KitLife, ClosedFramesRunNoCancelEvent)
{
    FrmFrame *frame = make_frame(simple("CLOSED", 0, {{7, "KtNote", "CANCEL"}}));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    // Ending the window by this call goes past the close box, so the type 7 event must stay silent
    // although the frame has one.
    EXPECT_EQ(RC_OK, FRM_Frm_WinTerminate(frame));
    EXPECT_TRUE(calls().empty());
    expect_all_freed();
}

TEST_F(KitLife, RecordsFreedByTheRuntimeEndTheirWindow)
{
    FrmFrame *frame = make_frame(simple("FREED", 0));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    // QPointer becomes null when the widget is destroyed. The test therefore holds whether the
    // widget is gone right after FRM_Close or still exists for a while; a plain pointer could
    // dangle.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(ui_->widget(frame, "P", "NAME"));
    FRM_Close(frame);
    // A late notification of a widget finds no frame.
    if (edit) {
        edit->setText("late");
        emit edit->returnPressed();
    }
    expect_all_freed();
    EXPECT_TRUE(calls().empty());
}

TEST_F(KitLife, ChildFramesGoBeforeTheirParent)
{
    // Must be set before GO is pressed, since kt_child reads it at that moment.
    g_child = simple("CHILD", 0, {{7, "KtNote", "CHILD_CANCEL"}});
    FrmFrame *parent = make_frame(simple("PARENT", 0, {{7, "KtNote", "PARENT_CANCEL"}}));
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(parent, &reply, 1, 0));
    ui_->press(parent, "P", "GO");
    ASSERT_NE(nullptr, parent->first_child);
    // The first number is the return code and the second the reply. A modeless child answers at
    // once, so the line is there although the child is still open.
    EXPECT_EQ(std::vector<std::string>({"child 1 1"}), calls());

    // The parent's close box: the child ends first, then the parent.
    ui_->close(parent);
    ui_->settle();
    EXPECT_EQ(std::vector<std::string>({"child 1 1", "note CHILD_CANCEL", "note PARENT_CANCEL"}), calls());
    EXPECT_TRUE(codes().empty());
    expect_all_freed();
}

TEST_F(KitLife, ModalChainAskedToCloseUnwindsOneLevelPerReturn)
{
    // The child's answer closes its parent and then itself.
    g_child = simple("MCHILD", 1);
    FrmFrame *parent = make_frame(simple("MPARENT", 1, {{7, "KtNote", "PARENT_CANCEL"}}));
    // Answers are used in the order they are queued. The first serves the parent's run and presses
    // GO, which starts the child's run inside it; that run takes the second answer.
    ui_->answer_modal([this](FrmFrame *p) { ui_->press(p, "P", "GO"); });
    ui_->answer_modal([](FrmFrame *child) {
        (void)FRM_Frm_Close(child->parent, 5);
        (void)FRM_Frm_Close(child, 4);
    });
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(parent, &reply, 1, 0));
    EXPECT_EQ(1, reply);
    // The parent's cancel event runs while the child is still in its modal run, so its note comes
    // before "child 1 4". The 4 given to the child's close comes back as its reply, whereas the
    // parent's run ends with 1 and not with the 5 given to its close.
    EXPECT_EQ(std::vector<std::string>({"note PARENT_CANCEL", "child 1 4"}), calls());
    expect_all_freed();
}

TEST_F(KitLife, ChildOfAModalFrameWithATemplateIdRunsModally)
{
    for (const char *templ : {"", "TCHILD"}) {
        calls().clear();
        // The child is defined with modal 0 in both passes, so a modal value of 1 found later can
        // only come from the template id set next under a modal parent.
        g_child = simple("INHERIT", 0);
        g_child.templ = templ;
        FrmFrame *parent = make_frame(simple("MODAL", 1));
        ui_->answer_modal([this](FrmFrame *p) {
            ui_->press(p, "P", "GO");
            (void)FRM_Frm_ModalReturn(p, 1);
        });
        // Queued only for the pass whose child runs modally. In the other pass nothing would use
        // it, and the check for zero pending answers would fail.
        if (*templ)
            ui_->answer_modal([](FrmFrame *child) { (void)FRM_Frm_ModalReturn(child, 6); });
        short reply = 0;
        ASSERT_EQ(RC_OK, FRM_Frm_Processing(parent, &reply, 1, 0));
        // A modeless child answers 1 at once; a modal one what ended its run.
        EXPECT_EQ(std::vector<std::string>({*templ ? "child 1 6" : "child 1 1"}), calls()) << templ;
        // FRM_Frm_ModalReturn ends a run but keeps the frame, so the child is still linked here
        // and both frames need an explicit close, the child first.
        ASSERT_NE(nullptr, parent->first_child);
        EXPECT_EQ(*templ ? 1 : 0, parent->first_child->modal) << templ;
        EXPECT_EQ(0u, ui_->pending_answers());
        EXPECT_EQ(RC_OK, FRM_Frm_Close(parent->first_child, 1));
        EXPECT_EQ(RC_OK, FRM_Frm_Close(parent, 1));
        expect_all_freed();
    }
}

TEST_F(KitLife, WindowOperationsCheckTheirWidget)
{
    FrmFrame *frame = make_frame(simple("OPS", 1));
    // Creates the window without running it, so the operations below can be tried on a modal frame
    // that is in no modal run.
    ASSERT_EQ(RC_OK, FRM_Frm_LoadGUI(frame));
    short reply = 0;
    // A modal window is not shown modelessly; a panel is no window.
    EXPECT_EQ(RC_FAILED, GUI_Frm_Show(frame->window));
    EXPECT_EQ(RC_FAILED, GUI_Frm_ModalProcess(FRM_GetObjByID("P", frame)->widget, &reply));
    // Two calls have failed but there is one code, so one of the refusals is silent and shows only
    // in its return value.
    EXPECT_EQ(std::vector<std::string>({"S-0327-GUI-WIN-WRONG_CLASS"}), codes());
    // With the window's own mode set to 0, the call gets a widget of the right class and must
    // refuse it for its mode alone.
    kit_window(frame->window)->mode = 0;
    EXPECT_EQ(RC_FAILED, GUI_Frm_ModalProcess(frame->window, &reply));
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitLife, OpenEventFailureFreesTheFrame)
{
    // The method of the type 6 event fails, so FRM_Frm_Processing fails and frees the frame
    // itself. The pointer must not be used or closed afterwards.
    FrmFrame *frame = make_frame(simple("OPENFAIL", 0, {{6, "KtFail", "OPEN"}}));
    short reply = 0;
    EXPECT_EQ(RC_FAILED, FRM_Frm_Processing(frame, &reply, 1, 1));
    EXPECT_EQ(std::vector<std::string>({"fail OPEN"}), calls());
    expect_all_freed();
}

} // namespace
