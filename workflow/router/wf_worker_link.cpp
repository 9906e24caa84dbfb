// workflow/router/wf_worker_link.cpp - packet release, return code, workflow folder,
// service log and wake-up mail for the worker programs.
#include "workflow/router/wf_worker_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "core/console.h"
#include "core/dates.h"
#include "core/mess.h"
#include "core/privfile.h"
#include "core/result.h"
#include "core/types.h"
#include "core/strutil.h"
#include "db/session.h"
#include "db/fsql_describe.h"
#include "db/setup.h"
#include "core/set.h"
#include "gui/frm_load.h"
#include "meta/catalogue/udtp.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_exec.h"
#include "workflow/router/wf_context_meth.h"
#include "workflow/router/wf_step.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_mail.h"

namespace {

constexpr const char *kAgentArea = "Workflow Agent";
constexpr const char *kMailArea = "EWFD_MsgSvc_Send";
constexpr const char *kLogName = "routedaemon.log";

bool is_directory(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The service log in the workflow folder; none without one (the messages
// then go to standard error only, never into a folder of chance).
std::string log_path()
{
    const char *dir = std::getenv("VPDM_WF_DIR");
    if (dir == nullptr || !*dir || !is_directory(dir))
        return std::string();
    std::string path = dir;
    if (path.back() != '/')
        path += '/';
    return path + kLogName;
}

void log_lines(const MessLine *lines, int count)
{
    const std::string path = log_path();
    FILE *log = path.empty() ? nullptr : private_fopen(path.c_str(), "a");
    for (int i = 0; i < count; ++i) {
        const std::string line = str_rtrimmed(std::string(lines[i], strnlen(lines[i], MESS_LINE_LEN)).c_str());
        if (line.empty() || line.find_first_not_of('-') == std::string::npos)
            continue;
        std::fprintf(stderr, "%s\n", line.c_str());
        if (log != nullptr)
            std::fprintf(log, "%s\n", line.c_str());
    }
    if (log != nullptr)
        std::fclose(log);
}

Rc log_error(const MessLine *lines, int count)
{
    log_lines(lines, count);
    return RC_FAILED;
}

Rc log_notice(const MessLine *lines, int count)
{
    log_lines(lines, count);
    return RC_OK;
}

// A service asks nobody: every question is answered no.
Rc log_question(const MessLine *lines, int count)
{
    log_lines(lines, count);
    return RC_FAILED;
}

Rc log_question_reply(void *, int *reply, const MessLine *lines, int count)
{
    log_lines(lines, count);
    if (reply != nullptr)
        *reply = MESS_REPLY_CANCEL;
    return RC_FAILED;
}

Rc log_string(const char *text)
{
    MessLine line = {};
    std::snprintf(line, sizeof line, "%s", text != nullptr ? text : "");
    log_lines(&line, 1);
    return RC_OK;
}

void no_focus() {}

bool email_enabled()
{
    char value[20] = {};
    if (STUP_GetValue("EMAIL_ENABLE", value, 1, static_cast<short>(sizeof value - 1), nullptr) != RC_OK)
        return false;
    const std::string v = str_rtrimmed(value);
    return v == "Y" || v == "y" || v == "YES" || v == "Yes" || v == "1";
}

FrmFrame *g_context_frame = nullptr;

// The parameter object: the rows PARAM_NAME, THREAD_ID, PARAM_VALUE that the
// method engine reads as a thread's variables.
FrmFrame *make_context_frame()
{
    auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    if (f == nullptr)
        return nullptr;
    std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", "WF_CTXT");
    f->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &o = f->objects[f->object_count++];
    std::snprintf(o.id, sizeof o.id, "%s", "WF_CTXT_PRMT");
    o.kind = FRM_KIND_PANEL;
    o.frame = f;
    const struct {
        const char *name;
        short length;
    } fields[] = {{"PARAM_NAME", 32}, {"THREAD_ID", 10}, {"PARAM_VALUE", 255}};
    o.fields = static_cast<FrmField *>(std::calloc(3, sizeof(FrmField)));
    for (const auto &fd : fields) {
        FrmField &fl = o.fields[o.field_count++];
        std::snprintf(fl.id, sizeof fl.id, "%s", fd.name);
        std::snprintf(fl.name, sizeof fl.name, "%s", fd.name);
        fl.data_type = DataType::Str;
        fl.data_length = fd.length;
        fl.visibility = 2;
        fl.owner = &o;
    }
    f->cld = SetCreate("CLD");
    if (FRM_CreateInternObject(f, &o) != RC_OK) {
        SetFree(f->cld, 1);
        f->cld = nullptr;
        frm_free_frame(0, f, 1);
        return nullptr;
    }
    return f;
}

} // namespace

FrmFrame *WkFl_ContextFrame()
{
    if (FrmFrame *workflow = WkFl_WorkflowFrame(); workflow != nullptr)
        return workflow;
    if (g_context_frame == nullptr)
        g_context_frame = make_context_frame();
    return g_context_frame;
}

void WkFl_FreeContextFrame()
{
    if (g_context_frame == nullptr)
        return;
    if (WkFl_WorkflowFrame() == g_context_frame) // remembered by a context load
        WkFl_SetWorkflowFrame(nullptr);
    SetFree(g_context_frame->cld, 1);
    g_context_frame->cld = nullptr;
    for (short i = 0; i < g_context_frame->object_count; ++i)
        S_CTXT_FreeParams(&g_context_frame->objects[i]);
    frm_free_frame(0, g_context_frame, 1);
    g_context_frame = nullptr;
}

FrmObject *WkFl_ContextObject()
{
    FrmFrame *f = WkFl_ContextFrame();
    if (f == nullptr)
        return nullptr;
    for (short i = 0; i < f->object_count; ++i)
        if (std::strcmp(f->objects[i].id, "WF_CTXT_PRMT") == 0)
            return &f->objects[i];
    return nullptr;
}

Rc InvokePIRLAMethod(const char *method, const char *options)
{
    MethCtx ctx{};
    ctx.frame = WkFl_ContextFrame();
    ctx.target = WkFl_ContextObject();
    ctx.cld = ctx.frame != nullptr ? ctx.frame->cld : nullptr;
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method != nullptr ? method : "");
    ctx.options = options != nullptr ? options : "";
    ctx.position = -1;
    return METH_Execute(&ctx);
}

namespace {

constexpr const char *kContextLoader = "WkflInvsFrmLd";

// Whether the method catalogue defines the context's loader.
const char *const kLoaderDefined = "SELECT METHOD_ID FROM ZZ_METHODS WHERE METHOD_ID=&1";

std::vector<wf::Bind> loader_binds()
{
    return {{"ZZ_METHODS", "METHOD_ID", std::string(kContextLoader)}};
}

} // namespace

std::vector<FsqlReadAheadSelect> WkFl_WorkerStartSelects(const char *tool, const WkFlStepKey *step)
{
    if (!FSQL_ReadsAhead())
        return {};
    std::vector<FsqlReadAheadSelect> selects = UDTP_ReadAheadSelects(DATE_MASK_TYPE);
    selects.push_back(wf::read_ahead_select(kLoaderDefined, loader_binds()));
    for (FsqlReadAheadSelect &rule : METH_AUTH_ReadAheadSelects(tool, nullptr))
        selects.push_back(std::move(rule));
    if (step != nullptr)
        for (FsqlReadAheadSelect &context : S_CurrentEoInstrSelects(*step))
            selects.push_back(std::move(context));
    return selects;
}

Rc WkFl_LoadStepContext()
{
    bool defined = false;
    const Rc rc = wf::exists(kLoaderDefined, loader_binds(), &defined);
    if (rc != RC_OK)
        return rc;
    if (defined)
        return InvokePIRLAMethod(kContextLoader, "");
    // No loader of the site's: the context frame gets the step's context
    // itself, unless the router has loaded it already. Its parameter object
    // stays as it is: a tool method runs on it as on an empty panel.
    FrmFrame *frame = WkFl_ContextFrame();
    if (frame == nullptr || frame->cld == nullptr)
        return RC_FAILED;
    if (SetGetAddressByName(frame->cld, "WKFL_CTXT") != nullptr)
        return RC_OK;
    MethCtx ctx{};
    ctx.frame = frame;
    ctx.target = WkFl_ContextObject();
    ctx.cld = frame->cld;
    ctx.position = -1;
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "WkFl_LoadCLD");
    ctx.options = "";
    return METH_WkFl_LoadCLD(&ctx, 0);
}

namespace {

// The release by a select of an ended packet, then the update of the key's rows.
Rc release_by_key(const char *eo, const char *route, const char *thread, const wf::Fields &key, PacketState state)
{
    bool ended = false;
    const Rc rc = wf::exists("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND THREAD_ID=&3 "
                             "AND PSTATE=&4",
                             {{"EO_RT_CUR_STP", "EO_ID", wf::trim(eo)},
                              {"EO_RT_CUR_STP", "ROUTE_ID", wf::trim(route)},
                              {"EO_RT_CUR_STP", "THREAD_ID", wf::trim(thread)},
                              {"EO_RT_CUR_STP", "PSTATE", WF_PKT_ENDED}},
                             &ended);
    if (rc != RC_OK)
        return rc;
    if (ended)
        return RC_FAILED;
    return wf::update("EO_RT_CUR_STP", key, {{"PSTATE", state}});
}

} // namespace

Rc PacketLocking(const char *eo, const char *route, const char *thread, PacketState state)
{
    const wf::Fields key = {{"EO_ID", wf::trim(eo)}, {"ROUTE_ID", wf::trim(route)}, {"THREAD_ID", wf::trim(thread)}};
    // The packet's rows read whole once: the check for an ended packet looks
    // at them, and the update of the one row the key names (the packet's
    // identifier) starts from it instead of reading it again.
    ArrayOwner rows;
    const Rc rc = wf::read_rows("EO_RT_CUR_STP", key, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (rc == RC_NOT_FOUND) // none to release: the update says so
        return wf::update("EO_RT_CUR_STP", key, {{"PSTATE", state}});
    const short pstate = wf::field_index(rows.a, "PSTATE");
    if (pstate < 0) // rows without their state: checked by a select of their own
        return release_by_key(eo, route, thread, key, state);
    for (int32_t r = 0; r < rows.a->row_count; ++r)
        if (wf::cell_number(rows.a, r, pstate) == to_stored(WF_PKT_ENDED))
            return RC_FAILED;
    MDscOwner packet;
    if (rows.a->row_count == 1 && ArrayCopyFromRow(rows.a, 0, packet.out(), 0, 1) == RC_OK)
        return wf::update_read("EO_RT_CUR_STP", key, packet.get(), {{"PSTATE", state}});
    return wf::update("EO_RT_CUR_STP", key, {{"PSTATE", state}});
}

Rc AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(Rc code, const char *eo, const char *route, const char *instr)
{
    return wf::update("EO_ROUTE_LINE",
                      {{"EO_ID", wf::trim(eo)}, {"ROUTE_ID", wf::trim(route)}, {"INSTR_ID", wf::trim(instr)}},
                      {{"RETURN_CODE", static_cast<int32_t>(code)}});
}

Rc S_Get_WkflDir(std::string &folder)
{
    folder.clear();
    const char *dir = std::getenv("VPDM_WF_DIR");
    if (dir == nullptr)
        return mess_report("E-0203-COMM-SETENVVAR", "", 1, "VPDM_WF_DIR");
    if (!is_directory(dir))
        return mess_report("E-0265-COMM-INVALID_DIRECTORY", kAgentArea, 1, dir);
    ::setenv("VPDM_WRK_DIR", dir, 1);
    folder = dir;
    return RC_OK;
}

void ng_uif_install()
{
    display_error_int = log_error;
    display_err_string = log_string;
    display_not_int = log_notice;
    display_qst_int = log_question;
    display_qst_reply_int1 = log_question_reply;
    get_focus_int = no_focus;
    mess_proj = log_string;
    mess_proj_pause = log_string;
}

namespace {

// The workflow address of the host (this host for null), looked up as the
// mail address is: 1; 3 after E-6010-COMM-EMAIL_ADDRS_FAIL when it has none.
[[nodiscard]] Rc wake_address(const char *target, std::string &node, std::string &address)
{
    node = target != nullptr ? wf::trim(target) : wf::trim(GetCurrentHost());
    return EWFD_MsgSvc_GetMailAdress(node.c_str(), address);
}

} // namespace

Rc EWFD_MsgSvc_GetMailAdress(const char *host, std::string &address)
{
    address.clear();
    if (!email_enabled())
        return RC_FAILED;
    const std::string node = host != nullptr ? wf::trim(host) : wf::trim(GetCurrentHost());
    MDscOwner row;
    if (wf::read_first("NETNODE", {{"NETNODE_KEY", node}}, row) == RC_OK)
        address = wf::value_text(row.get(), "WKFL_ADDRESS");
    else
        mess_report("E-6011-COMM-EMAIL_ADDRS_MISS", "addrs resolve", 1, node.c_str());
    if (address.empty())
        return mess_report("E-6010-COMM-EMAIL_ADDRS_FAIL", "CMC ADDRS", 1, node.c_str());
    return RC_OK;
}

Rc EWFD_MsgSvc_Check(const char *target)
{
    if (!email_enabled())
        return RC_OK;
    std::string node, address;
    return wake_address(target, node, address);
}

Rc EWFD_MsgSvc_Send(const char *target)
{
    if (!email_enabled())
        return RC_OK;
    std::string node, address;
    Rc rc = wake_address(target, node, address);
    if (rc != RC_OK)
        return rc;
    char subject[128];
    std::snprintf(subject, sizeof subject, "%s to %s", "WKFD_MSG", node.c_str());
    std::string error;
    rc = WFM_Deliver(address, subject,
                     "This is a workflow process internal message if you read this message please mark it as unread",
                     error);
    if (rc != RC_OK)
        return mess_report("E-6009-COMM-EMAIL_SEND_FAIL", kMailArea, 2, node.c_str(), error.c_str());
    return RC_OK;
}
