// tools/tool_start.h - how tools reach the operating system: the blocks of
// the run-tool interface file (connection, commands), the command runner that
// runs a tool's command once per condition of the client data's CNDT list,
// the condition list method, the report of unmatched objects, and the start
// of the task runner.
//
// Commands are split into arguments and each argument is substituted on its
// own, then started from the vector (posix_spawn, no shell); in deferred mode
// the command line goes into a "^*^CMD_ACT" block quoted so that the task
// runner splits it back into the same arguments.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct MethCtx;
struct FrmObject;

// The command text with its optional "[...]" parts resolved: a part whose
// parameters all have values stays (without its brackets), a part with a
// parameter that has none goes. RC_OK, RC_FAILED (reported).
[[nodiscard]] Rc tool_resolve_sections(MethCtx *ctx, const std::string &command, std::string &out);

// Writes the deferred "^*^CMD_ACT" block of a resolved command: its
// parameters substituted (from ctx, which may be null), then the end mark;
// a command that substitutes to blank writes nothing. RC_OK or the failure.
[[nodiscard]] Rc tool_put_command_block(MethCtx *ctx, const std::string &command);

// Writes the "^*^CNCT_DATA" block: the connection text without a database
// password, the current user, the user's password as the task runner's
// log-in takes it, the current project. RC_OK or RC_FAILED.
[[nodiscard]] Rc S_TOOL_PutCnctDataToTaskRunIntf();
// Runs (or, deferred, writes) the command for the tool frame object of
// TOOL_OBJ (else ctx's target), once per CNDT condition that some element
// meets, or once without CNDT. The selection is as before afterwards.
[[nodiscard]] Rc S_TaskRunCommandLine(MethCtx *ctx, const char *command, short no_wait);
// Starts "taskrun -f <file>" without waiting. RC_OK or RC_FAILED.
[[nodiscard]] Rc S_TOOL_SpawnTaskRun(const char *file);
// Reports code for each element whose flag is set, all shown together.
void S_FroElDisplayError(FrmObject *object, const std::vector<bool> &flags, const char *code, const char *area);
// Script method: the condition names of the method MTHD as CNDT.
[[nodiscard]] Rc TOOLMethCond(MethCtx *ctx, uint16_t group);
