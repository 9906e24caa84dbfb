// route_worker.cpp - the route worker's run: the interface file, the
// session, the tool, the verdict and the record on the route.
#include "programs/RouteWorker/route_worker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/console.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/methods/meth_ctx.h"
#include "registry/all_methods.h"
#include "programs/worker_common/interface_file.h"
#include "programs/worker_common/line_read.h"
#include "programs/worker_common/worker_session.h"
#include "workflow/eo/eo_history.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_router_workers.h"
#include "workflow/router/wf_worker_link.h"

namespace {

constexpr const char *kEndLine = "'^'*'^'*'^'";

struct Reader {
    FILE *in;
    const std::string &program;
    const std::string &path;
    bool at_end = false;
};

// The next whole line without its line feed (and a carriage return before
// it). At the end of the file: an empty line once, then nothing.
bool next_line(Reader &r, std::string &line)
{
    switch (worker::read_line(r.in, r.program, r.path, r.at_end, line)) {
    case worker::LineRead::past_end:
        return false;
    case worker::LineRead::failed:
        errno = 0;
        return false;
    default:
        return true;
    }
}

// Reads n lines of a block into the targets; every missing line fails the
// block, but the remaining lines are still tried.
[[nodiscard]] Rc read_block(Reader &r, std::initializer_list<std::string *> targets)
{
    Rc rc = RC_OK;
    for (std::string *t : targets)
        if (!next_line(r, *t))
            rc = RC_FAILED;
    return rc;
}

[[nodiscard]] Rc read_tool(Reader &r, WorkerInput &input)
{
    Rc rc = read_block(r, {&input.tool});
    std::string line;
    while (!r.at_end) {
        if (!next_line(r, line)) {
            rc = RC_FAILED;
            break;
        }
        if (str_rtrimmed(line.c_str()) == kEndLine)
            break;
        input.options += line;
    }
    return rc;
}

// A step id must fit its column: a longer one would be cut and name another
// row. The column of the first id that is empty or does not fit, else null.
const char *bad_id(const WorkerInput &in, std::string &value)
{
    const std::pair<const char *, const std::string *> ids[] = {{"EO_ID", &in.eo},
                                                                {"ROUTE_ID", &in.route},
                                                                {"STEP_ID", &in.step},
                                                                {"THREAD_ID", &in.thread},
                                                                {"INSTR_ID", &in.instr}};
    for (const auto &[column, given] : ids) {
        short type = 0, width = 0;
        value = str_rtrimmed(given->c_str());
        if (value.empty() ||
            (get_db_attribute_type("EO_RT_CUR_STP", column, &type, &width) == RC_OK && width > 0 &&
             value.size() > static_cast<std::size_t>(width)))
            return column;
    }
    return nullptr;
}

[[nodiscard]] Rc check_ids(const WorkerInput &in, const std::string &program)
{
    std::string value;
    const char *column = bad_id(in, value);
    return column == nullptr ? RC_OK
                             : mess_report("E-2133-WKFL-BAD_STEP_ARG", program.c_str(), 2, column, value.c_str());
}

bool is_erp_tool(const std::string &tool)
{
    const std::string t = str_rtrimmed(tool.c_str());
    return t == "WkFl_ExtrToVESK" || t == "WkFl_TOP_ToVESK";
}

// Waits for the gateway's verdict file and reads its first record: 1 when
// its SUCCESS is "Ok"; 3 otherwise or when none came within the bound.
// The file is removed.
[[nodiscard]] Rc wait_for_verdict(const std::string &program, const std::string &file)
{
    const int bound = worker_verdict_bound();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bound);
    struct stat st {};
    while (::stat(file.c_str(), &st) != 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            const std::string secs = std::to_string(bound);
            return mess_report("E-2132-WKFL-VERDICT_TIMEOUT", program.c_str(), 2, file.c_str(), secs.c_str());
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(std::chrono::seconds(10), deadline - now));
    }
    MDscOwner record;
    Rc rc = FLST_FindRecord(file.c_str(), record.out(), nullptr, nullptr, nullptr);
    if (rc == RC_OK && wf::value_text(record.get(), "SUCCESS") != "Ok")
        rc = RC_FAILED;
    (void)FBAS_RemoveFile(file.c_str());
    return rc;
}

} // namespace

int worker_verdict_bound()
{
    const char *v = std::getenv("VPDM_VERDICT_WAIT");
    if (v != nullptr) {
        char *end = nullptr;
        const long n = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && n >= 0 && n <= 86400 * 7)
            return static_cast<int>(n);
    }
    return 3600;
}

Rc worker_read_interface(FILE *in, const std::string &program, const std::string &path, WorkerInput &input)
{
    Reader r{in, program, path};
    Rc rc = RC_OK;
    std::string line;
    while (rc == RC_OK && !r.at_end) {
        if (!next_line(r, line)) {
            rc = RC_FAILED;
            break;
        }
        if (line == "^*^CNCT_DATA") {
            rc = read_block(r, {&input.connection, &input.project});
            input.have_connection = true;
        } else if (line == "^*^WF_STEP_ID") {
            rc = read_block(r, {&input.eo, &input.route, &input.step, &input.instr, &input.thread});
            input.have_step = true;
        } else if (line == "^*^WF_TOOL") {
            rc = read_tool(r, input);
        }
    }
    return rc;
}

extern "C" Rc status_func(const MessLine *, int)
{
    return RC_OK;
}

extern "C" void void_func() {}

namespace {

// What the stages of a run share: the result so far, the program's name,
// the interface file's orders and whether the step's outcome is recorded.
struct Run {
    Rc rc = RC_OK;
    std::string program;
    WorkerInput input;
    bool recording = false;

    bool ok() const { return rc == RC_OK; }
};

// The console display without notices or focus changes.
void prepare()
{
    settings_init();
    uif_set_console_display();
    display_not_int = status_func;
    get_focus_int = void_func;
}

// The usage, and the mark that the worker has begun (unmarked, the step
// must not run). False when the run ends here.
bool begin(const Run &run, int argc)
{
    if (argc < 3) {
        std::printf("Usage - '%s -f <WF interface file>'\n", run.program.c_str());
        return false;
    }
    if (WFR_MarkWorkerStarted() != RC_OK) {
        mess_show_trans_messages();
        return false;
    }
    return true;
}

// The messages of the installation, when they are not loaded yet.
void load_messages()
{
    char dir[300] = {};
    if (get_fdir(dir) == RC_OK && !mess_loaded()) {
        std::string folder = str_rtrimmed(dir);
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        mess_init_or_codes(folder.c_str());
    }
}

// The interface file "-f <file>" read once and removed, whatever the outcome
// ("?" in its name stands for a blank).
void read_input(Run &run, int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "-f") != 0) {
        run.rc = RC_FAILED;
        return;
    }
    std::string path = argv[2];
    for (char &c : path)
        if (c == '?')
            c = ' ';
    FILE *in = worker_open_interface(run.program, path);
    if (in == nullptr) {
        run.rc = RC_FAILED;
        return;
    }
    run.rc = worker_read_interface(in, run.program, path, run.input);
    std::fclose(in);
    // Read once, whatever the outcome: the file carries the step's orders.
    (void)FBAS_RemoveFile(path.c_str());
    if (run.ok() && !run.input.have_step)
        run.rc = mess_report("S-0249-COMM-PROGRAM_ERROR", run.program.c_str());
}

// The step the interface file names.
WkFlStepKey step_key(const WorkerInput &input)
{
    return {str_rtrimmed(input.eo.c_str()), str_rtrimmed(input.route.c_str()), str_rtrimmed(input.step.c_str()),
            str_rtrimmed(input.thread.c_str()), str_rtrimmed(input.instr.c_str())};
}

// Connects (the file's connection, else the saved one), logs the daemon
// user in to the file's project and takes the workflow folder as VPDM_DIR.
void open_session(Run &run)
{
    WorkerInput &input = run.input;
    if (str_rtrimmed(input.connection.c_str()).empty()) {
        char *saved = nullptr;
        if (get_db_connection(&saved) == RC_OK && saved != nullptr)
            input.connection = saved;
        std::free(saved);
    }
    run.rc = rc_from_number(PRL_Connect(input.connection.c_str()));
    ng_uif_install();
    if (run.ok())
        worker_read_start_metadata({"ZZ_METHODS", "ZZ_METHOD_AUTH", "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "EO_ROUTE_STEP",
                                    "ZZ_DFLT_VALS", "EO_RT_CUR_STP"},
                                   {"EO_RT_CUR_STP", "EO_ROUTE_LINE", "EO", "EO_HISTORY", "EO_ROUTE_STEP",
                                    "EO_RT_TOOL_STP", "EO_RT_STP_DOC", "EO_RT_STP_ITEM"});
    if (run.ok()) {
        // What the start reads next goes with the log-in's reads after its write.
        // The context load's reads go too, for a step whose ids its check lets through.
        SESS_SetReadAfterLogIn([&input] {
            std::string value;
            const WkFlStepKey step = step_key(input);
            return WkFl_WorkerStartSelects(str_rtrimmed(input.tool.c_str()).c_str(),
                                           bad_id(input, value) == nullptr ? &step : nullptr);
        });
        run.rc = rc_from_number(PRL_LoginDaemon(input.project.c_str()));
        SESS_SetReadAfterLogIn(nullptr);
    }
    if (run.ok()) {
        std::string folder;
        run.rc = S_Get_WkflDir(folder);
        if (run.ok())
            ::setenv("VPDM_DIR", folder.c_str(), 1);
    }
    if (run.ok())
        run.rc = check_ids(input, run.program);
}

// The step's tool run in the step's context; an ERP tool's verdict waited
// for in the gateway's folder.
void run_tool(Run &run)
{
    const WorkerInput &input = run.input;
    run.recording = true;
    const WkFlStepKey key = step_key(input);
    WkFl_SetCurrentStep(&key);
    register_all_methods();
    run.rc = WkFl_LoadStepContext();
    const bool erp = is_erp_tool(input.tool);
    const std::string verdict_name =
        "extract_" + str_rtrimmed(input.eo.c_str()) + "_" + str_rtrimmed(input.step.c_str()) + ".log";
    if (run.ok() && erp)
        run.rc = STUP_SetValue("LOGFNAME", verdict_name.c_str(), KDT_STR_TYPE,
                               static_cast<short>(verdict_name.size()), nullptr);
    if (run.ok())
        run.rc = InvokePIRLAMethod(str_rtrimmed(input.tool.c_str()).c_str(), input.options.c_str());
    if (run.ok() && erp) {
        const char *gateway = std::getenv("GTWY_TEMP_PATH");
        if (gateway != nullptr) {
            std::string file = gateway;
            if (!file.empty() && file.back() != '/')
                file += '/';
            run.rc = wait_for_verdict(run.program, file + verdict_name);
        }
    }
}

// The step's outcome in its route line and its history, its packets
// unlocked; committed together or rolled back.
void record_outcome(Run &run)
{
    const WkFlStepKey key = *WkFl_CurrentStep();
    const Rc outcome = run.rc;
    Rc rc = AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(outcome, key.eo.c_str(), key.route.c_str(),
                                                             key.instr.c_str());
    if (rc == RC_NOT_FOUND)
        rc = RC_FAILED;
    if (rc == RC_OK) {
        char options[512];
        std::snprintf(options, sizeof options, "%s=%s,%s=%s,%s=%s,%s=%s,%s=%s,%s=%s", "FIELDS",
                      "EO_ID ROUTE_ID STEP_ID", "EO_ID", key.eo.c_str(), "ROUTE_ID", key.route.c_str(), "STEP_ID",
                      key.step.c_str(), "DATE_FIELD", "RESPONSE_DATE", "TIME_FIELD", "RESPONSE_TIME");
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "AddHistory");
        ctx.options = options;
        ctx.position = -1;
        // The worker runs tool steps: the history reads the tool with its other reads.
        rc = DCOM_WRKF_AddHistoryOfStep(&ctx, "EO_HISTORY", key.eo.c_str(), key.route.c_str(), key.step.c_str(),
                                        to_stored(outcome == RC_OK ? WF_HIST_STEP_DONE : WF_HIST_STEP_FAILED),
                                        "EO_RT_STP_DOC EO_RT_STP_ITEM", WF_STEP_TOOL);
    }
    // Released from the step the file named, never from a context that may be missing.
    if (rc == RC_OK)
        rc = PacketLocking(key.eo.c_str(), key.route.c_str(), key.thread.c_str(), WF_PKT_READY);
    if (rc == RC_OK)
        rc = trans_commit();
    else
        rollback_after_failure();
    WkFl_SetCurrentStep(nullptr);
    run.rc = rc;
}

// The mail of the run sent and committed; the messages shown.
void finish(Run &run)
{
    if (PRL_IsConnected(0) == 1) {
        (void)EWFD_MsgSvc_Send(nullptr);
        if (trans_commit() != RC_OK && run.ok())
            run.rc = RC_FAILED;
    }
    mess_show_trans_messages();
}

} // namespace

int WorkerMain(int argc, char **argv)
{
    prepare();
    Run run;
    run.program = argc > 0 ? argv[0] : "RouteWorker";
    if (!begin(run, argc))
        return rc_number(RC_FAILED);
    load_messages();
    PrlSessionScope scope;
    scope.on_end(PRL_Disconnect); // the session, whether or not it opened
    read_input(run, argc, argv);
    if (run.ok())
        open_session(run);
    if (run.ok())
        run_tool(run);
    if (run.recording)
        record_outcome(run);
    finish(run);
    return rc_number(run.rc == RC_DB_ERROR ? RC_FAILED : run.rc); // a failure never ends as a success status
}
