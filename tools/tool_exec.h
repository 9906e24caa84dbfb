// tools/tool_exec.h - running a tool: ToolExecute (the script method with
// which frames run a tool on the objects of a tool frame) and the step runner
// it shares with the common tool execution: lock, pre, command, post and
// unlock steps, datasets of release areas fetched into read-only local
// copies, and the hand-over of a deferred run to the task runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// One run of the step runner. The tool context's option text lives here.
struct ToolRun {
    MethCtx *ctx = nullptr; // the method's context
    uint16_t group = 0;
    FrmObject *object = nullptr; // the tool frame object
    bool in_tool_frame = false;  // found through FRM_OBJ in the tool frame (else the target itself)
    std::string base_class;
    std::string tool_key;
    short no_wait_switch = 0; // NO_WAIT is 1
    MethCtx tool_ctx{};       // calling frame: the base frame of LEVEL
    std::string tool_options; // the tool context's option text
    std::string lock_text, pre_text, post_text, unlock_text;
    std::string lock_id, pre_id, post_id, unlock_id;
    std::string command;
    short no_wait = 0;
    short mode = 0; // 0 ToolExecute, 1 the common tool execution
    // Out.
    std::vector<std::string> local_files;
    bool deferred = false;
    bool locked = false;
    std::string intrf_name;
};

// One "&" parameter of a command text.
struct ToolParam {
    std::string name;
    bool obligatory; // outside every square bracket
};
// The parameters of a command text in text order. RC_OK, or RC_FAILED after
// S-0217-COMM-SYNTAX_ERROR for brackets that do not pair.
[[nodiscard]] Rc tool_command_params(const std::string &command, std::vector<ToolParam> &params);

// RC_OK, RC_NOT_FOUND or RC_FAILED; later steps do not run after a failure.
[[nodiscard]] Rc S_ExecuteToolProc(ToolRun &run);
// Script method. Options LEVEL, FRM_OBJ, TOOL_FRAME, TOOL_KEY, FORMAT and
// any other key column of TOOL_FORMAT.
[[nodiscard]] Rc ToolExecute(MethCtx *ctx, uint16_t group);

// Shared with the common tool execution: the end of a run's files. A deferred
// run that succeeded gets its remove block, is closed and handed to the task
// runner; otherwise the run-tool file and the run's interface file go.
[[nodiscard]] Rc tool_finish_files(bool handed_over, Rc rc);
// Clears the dataset slots, the generated interface name and the switches.
void tool_clear_run_state();
// Reads the TOOL_PROC row of a procedure name into its text and method id
// (nothing for a blank name). RC_OK, or RC_FAILED after
// E-1037-TOOL_NAME_NOT_FOUND.
[[nodiscard]] Rc tool_step(const std::string &name, std::string &text, std::string &method_id);
