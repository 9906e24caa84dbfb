// kit_toolbar_guitest.cpp - a tool bar whose button cannot be built fails its
// window with the button's message, as a field of any other panel does.
#include "gui/kit/tests/kit_frames.h"
#include "core/result.h"
#include "meta/frmkinds.h"

#include <algorithm>

using namespace kittest;

namespace {

class KitToolBar : public KitDb {};

TEST_F(KitToolBar, AButtonThatCannotBeBuiltFailsTheWindow)
{
    FieldDef button{"GONE", FRM_FLD_ICON_BUTTON, "Gone"};
    button.order = 1;
    button.alloc = 1; // taken from the panel's resources, which have no such button
    button.resource = "NO_SUCH_BUTTON";
    FrmFrame *frame = make_frame(FrameDef{"TBAR_FRAME", {ObjectDef{"TBAR", FRM_KIND_TOOL_BAR, {button}}}});
    short reply = 0;
    EXPECT_EQ(RC_FAILED, FRM_Frm_Processing(frame, &reply, 1, 0));
    const std::vector<std::string> codes = reported_codes();
    EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), "E-0506-GUI-IBUT_LOAD_FAILURE"));
    expect_all_freed();
}

} // namespace
