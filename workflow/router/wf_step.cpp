// workflow/router/wf_step.cpp - the current step and the workflow frame of
// this process.
#include "workflow/router/wf_step.h"

#include <optional>

namespace {

std::optional<WkFlStepKey> g_current_step;
FrmFrame *g_workflow_frame = nullptr; // remembered by WkFl_LoadEoCtxt

} // namespace

void WkFl_SetCurrentStep(const WkFlStepKey *key)
{
    if (key != nullptr)
        g_current_step = *key;
    else
        g_current_step.reset();
}

const WkFlStepKey *WkFl_CurrentStep()
{
    return g_current_step ? &*g_current_step : nullptr;
}

FrmFrame *WkFl_WorkflowFrame()
{
    return g_workflow_frame;
}

void WkFl_SetWorkflowFrame(FrmFrame *frame)
{
    g_workflow_frame = frame;
}
