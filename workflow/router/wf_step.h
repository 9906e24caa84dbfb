// workflow/router/wf_step.h - the step this process carries out and the
// workflow frame it remembers: what the context methods read of the process,
// set by the route worker and the router.
#pragma once

#include <string>

struct FrmFrame;

// The current step of this process (a worker carries out one step): the
// step from which the workflow context is built. Installed by the route
// worker; empty when none.
struct WkFlStepKey {
    std::string eo, route, step, thread, instr;
};
void WkFl_SetCurrentStep(const WkFlStepKey *key);
const WkFlStepKey *WkFl_CurrentStep();

// The workflow frame remembered by the first WkFl_LoadEoCtxt of the process;
// null before.
FrmFrame *WkFl_WorkflowFrame();
void WkFl_SetWorkflowFrame(FrmFrame *frame);
