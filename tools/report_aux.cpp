// tools/report_aux.cpp - the steps of a report tool around the record
// interface file (see report_aux.h).
#include "tools/report_aux.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/blockfile.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/process.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "meta/methods/meth_params.h"
#include "platform/proc/spawn.h"
#include "tools/recintrf.h"
#include "tools/tool_opts.h"

namespace {

constexpr const char *kArea = "Tool";
constexpr size_t kPathMax = 260;

// The reports program started without waiting by the last RUNRW, if any.
pid_t g_unwaited = -1;


// Appends one record, RELATION, PROCESS_ID and the closing empty line, to the interface file. A
// missing TITLE is accepted; a missing file name is a failure. The process id is that of this
// program, not of a reports program started by action_runrw.
[[nodiscard]] Rc action_pid(MethCtx *ctx)
{
    std::string title, file;
    if (tool_option(ctx, "TITLE", ToolOpt::Own, title) == RC_FAILED || tool_intrf_file(ctx, kArea, file) != RC_OK)
        return RC_FAILED;
    title = title.substr(0, 64);
    // The text-record layout is process-wide state, so every path from here on must reach the
    // switch back below. That is why a failed open does not return early but falls through with rc
    // still RC_FAILED.
    const short saved = FLST_GetFileFormat();
    FLST_SwitchFileFormat(2);
    Rc rc = RC_FAILED;
    if (IntrfFile out = TOOL_OpenIntrfFile(file.c_str())) {
        const std::string pid = std::to_string(static_cast<long>(::getpid()));
        rc = FLST_Tools_PutString(out.get(), nullptr, "RELATION", title.c_str(), 0, nullptr) == RC_OK &&
                FLST_Tools_PutString(out.get(), nullptr, "PROCESS_ID", pid.c_str(), 0, nullptr) == RC_OK &&
                FLST_PutEmpty(out.get()) == RC_OK
            ? RC_OK
            : RC_FAILED;
    }
    FLST_SwitchFileFormat(saved);
    return rc;
}

// The seconds DELINTRF waits for a reports program started without waiting.
int wait_limit()
{
    const char *text = std::getenv("VPDM_RW_WAIT_SECONDS");
    // Unset, non-numeric, zero and negative settings all end at 60: "abc" converts to 0 and gives
    // 60, while "10s" converts to 10 and is used.
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 60;
}

// The program comes from RWEXECNAME, else from VPDM_RW_PROGRAM when that is not empty, else from
// the built-in name. An RWEXECNAME that is given but blank is a failure and does not fall back to
// the setting.
[[nodiscard]] Rc action_runrw(MethCtx *ctx)
{
    std::string program, file;
    const Rc has = tool_option(ctx, "RWEXECNAME", ToolOpt::Own, program);
    if (has == RC_FAILED)
        return RC_FAILED;
    if (has == RC_OK) {
        program = tool_squeeze(program.substr(0, kPathMax));
        if (program.empty())
            return RC_FAILED;
    } else {
        const char *setting = std::getenv("VPDM_RW_PROGRAM");
        program = setting != nullptr && *setting != '\0' ? setting : "PIRLARW.EXE";
    }
    short wait = 0;
    if (tool_flag(ctx, "WAIT", ToolOpt::Own, &wait) != RC_OK || tool_intrf_file(ctx, kArea, file) != RC_OK)
        return RC_FAILED;
    // The program's own words, then the file as one argument of its own.
    std::vector<std::string> args;
    if (proc_split_command(program, args) != 0 || args.empty())
        return mess_report("E-2005-EXEC-ERROR", kArea, 2, program.c_str(), "invalid command");
    // Added after the split, so a path containing blanks still arrives as a single argument, the
    // last one.
    args.push_back(file);
    pid_t pid = -1;
    const int err = proc_start(args, wait == 0, &pid);
    if (err != 0) {
        mess_report("E-2005-EXEC-ERROR", kArea, 2, program.c_str(), std::strerror(err));
        errno = 0;
        return RC_FAILED;
    }
    if (wait == 0) {
        // Remembered for action_delintrf, which must not remove the file while this process may
        // still be reading it. Only one id is held, so a later start replaces it.
        g_unwaited = pid;
        return RC_OK;
    }
    g_unwaited = -1;
    // When a modal wait hook is installed it takes the place of proc_wait, and any result of it
    // other than RC_OK becomes RC_FAILED.
    if (proc_modal_wait != nullptr)
        return proc_modal_wait(pid) == RC_OK ? RC_OK : RC_FAILED;
    const int werr = proc_wait(pid);
    if (werr != 0) {
        mess_report("E-2005-EXEC-ERROR", kArea, 2, program.c_str(), std::strerror(werr));
        errno = 0;
        return RC_FAILED;
    }
    return RC_OK;
}

[[nodiscard]] Rc action_delintrf(MethCtx *ctx)
{
    std::string file;
    if (tool_intrf_file(ctx, kArea, file) != RC_OK)
        return RC_FAILED;
    // A reports program still reading the file keeps it a while longer.
    if (g_unwaited > 0) {
        // The deadline uses the steady clock, so setting the system time neither shortens nor
        // stretches the wait. The loop polls every 20 ms; once the limit is reached the file is
        // removed even if the program still runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait_limit());
        while (proc_running(g_unwaited) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_unwaited = -1;
    }
    // The result is ignored on purpose of the return code: a file that is already gone still
    // counts as success, and errno is cleared so the failed removal leaves no trace.
    std::remove(file.c_str());
    errno = 0;
    return RC_OK;
}

// Puts a VALUE_LEVEL number into the client data under the entry named by CLD_OBJ, upper-cased, or
// VALUE_LEVEL when that is absent or blank. The number is LVLNO, else the TREE_LEVELS_NUM setup
// value, else -1.
[[nodiscard]] Rc action_cldobj(MethCtx *ctx)
{
    std::string entry, levels;
    if (tool_option(ctx, "CLD_OBJ", ToolOpt::Both, entry) == RC_FAILED)
        return RC_FAILED;
    entry = str_uppered(tool_rtrim(entry));
    if (entry.empty())
        entry = "VALUE_LEVEL";
    const Rc has = tool_option(ctx, "LVLNO", ToolOpt::Both, levels);
    if (has == RC_FAILED)
        return RC_FAILED;
    short count = -1;
    if (has == RC_OK) {
        char *end = nullptr;
        const long n = std::strtol(levels.c_str(), &end, 10);
        // Requires at least one digit and allows only white space after the number: "12 " gives
        // 12, while "12x", "" and "-2" are refused. The upper bound is the largest short, so the
        // cast below loses nothing.
        if (end == levels.c_str() || tool_rtrim(end) != "" || n < -1 || n > 32767)
            return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "LVLNO");
        count = static_cast<short>(n);
    } else {
        short setup = 0;
        if (STUP_GetValue("TREE_LEVELS_NUM", &setup, KDT_SHORT_TYPE, sizeof setup, "*") == RC_OK)
            count = setup;
    }
    // The client data of the context that invoked the frame takes precedence; the context's own is
    // used when there is no frame, no invoking context or no client data there.
    Set *cld = ctx->frame != nullptr && ctx->frame->invocation_ctx != nullptr && ctx->frame->invocation_ctx->cld
        ? ctx->frame->invocation_ctx->cld
        : ctx->cld;
    if (cld == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    MDscEl *d = nullptr;
    if (MDscAddEl(&d, 1, "VALUE_LEVEL", KDT_SHORT_TYPE, sizeof(short), 0, &count) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(cld, d, entry.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

// Builds the interface file's path from the directory held in the environment variable that
// DIR_SYS_ENV names and the file name in RWINTRF, then stores it in the client data as the RWINTRF
// parameter.
[[nodiscard]] Rc action_rwintrf2cld(MethCtx *ctx)
{
    std::string var, name;
    Rc rc = tool_option(ctx, "DIR_SYS_ENV", ToolOpt::Own, var);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0263-COMM-OBLIG_PAR_ABS", kArea, 1, "DIR_SYS_ENV");
        return RC_NOT_FOUND;
    }
    var = tool_squeeze(var);
    if (var.empty())
        return mess_report("E-0264-COMM-OBLIG_PAR_EMPTY", kArea, 1, "DIR_SYS_ENV");
    const char *dir_value = std::getenv(var.c_str());
    if (dir_value == nullptr)
        return mess_report("E-0262-COMM-RPRT_ERROR", kArea, 1, var.c_str());
    std::string dir = dir_value;
    // "/var/tmp" becomes "/var/tmp/", a value already ending in a slash is kept, and an empty
    // value becomes "/".
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    rc = tool_option(ctx, "RWINTRF", ToolOpt::Own, name);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0263-COMM-OBLIG_PAR_ABS", kArea, 1, "RWINTRF");
    name = tool_squeeze(name);
    if (name.empty())
        return mess_report("E-0264-COMM-OBLIG_PAR_EMPTY", kArea, 1, "RWINTRF");
    const std::string full = dir + name;
    if (full.size() > kPathMax)
        return mess_report("E-0121-COMM-TOO_LONG_PATH", kArea, 1, name.c_str());
    // The path is handed over as quoted option text, so a quote inside it is doubled to keep it
    // from ending the value: /tmp/o'b becomes RWINTRF='/tmp/o''b'.
    std::string quoted = "RWINTRF='";
    for (char c : full) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += "'";
    if (DCOM_GEN_AnalizeParam(quoted.c_str(), ctx->cld, "PARAM") != RC_OK) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", kArea, 1, "ToolAuxToIntrf");
        return RC_FAILED;
    }
    // The record writers append, so a file left from an earlier run would put its old records
    // ahead of the new ones. This happens only after the path has been stored; a file that does
    // not exist is no error.
    std::remove(full.c_str());
    errno = 0;
    return RC_OK;
}

} // namespace

// Runs the one step named by ACTION. The steps share the interface file and, between RUNRW and
// DELINTRF, the remembered process id. RWINTRF2CLD deletes any existing file, so it belongs before
// the steps that write records, and DELINTRF after the reports program was started. A missing
// ACTION is returned as tool_option's own code, without a message from here.
Rc ToolAuxToIntrf(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ToolAuxToIntrf");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string action;
    const Rc rc = tool_option(ctx, "ACTION", ToolOpt::Own, action);
    if (rc != RC_OK)
        return rc;
    if (tool_same(action, "PID"))
        return action_pid(ctx);
    if (tool_same(action, "RUNRW"))
        return action_runrw(ctx);
    if (tool_same(action, "DELINTRF"))
        return action_delintrf(ctx);
    if (tool_same(action, "CLDOBJ"))
        return action_cldobj(ctx);
    if (tool_same(action, "RWINTRF2CLD"))
        return action_rwintrf2cld(ctx);
    return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "ACTION");
}
