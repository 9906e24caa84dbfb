// workflow/router/wf_router_steps.cpp - what the router starts for a step by its
// type: the user step's deadline, svcwrap for a system step, RouteWorker
// with a workflow interface file (or a built-in tool) for a tool step, the
// move to another host for a transport step.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_sqlda.h"
#include "db/session.h"
#include "db/setup.h"
#include "platform/proc/spawn.h"
#include "workflow/route.h"
#include "workflow/router/wf_builtin.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_mail.h"
#include "workflow/wf_values.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_workers.h"
#include "workflow/router/wf_worker_link.h"

namespace {

// Carries out what a packet's step asks for, going by the step's row in the table of its type.
// System and tool steps that need a worker only fill a WfSpawn with the arguments, the worker's
// key and its record descriptor; no process is started here. Built-in tools run at once inside the
// router, a transport step rewrites the packet's host, and a user step gets a deadline and
// notices. A step whose row is missing is reported and fails, so the handlers do not pass on
// RC_NOT_FOUND for it.
constexpr const char *kArea = "workflow router";
// The longest part accepted for the svcwrap command line, in bytes: 124 passes, 125 is refused.
constexpr std::size_t kPartLimit = 124;

[[nodiscard]] Rc missing_row(const EoPacket &p, const char *table)
{
    mess_report("S-3103-WKFL-INVALID_STEP_ID", kArea, 4, p.eo.c_str(), p.route.c_str(), p.step.c_str(), table);
    return RC_FAILED;
}

// Turns a missing row into a report and RC_FAILED, so that callers need not treat RC_NOT_FOUND as
// a case of its own.
[[nodiscard]] Rc step_row(const EoPacket &p, const char *table, MDscOwner &row)
{
    const Rc rc = wf::read_first(table, {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}}, row);
    if (rc == RC_NOT_FOUND)
        return missing_row(p, table);
    return rc;
}

// The column of the step's row in table, which must not be empty (the row
// counts as missing then).
[[nodiscard]] Rc step_value(const EoPacket &p, const char *table, const char *column, std::string &value)
{
    MDscOwner row;
    const Rc rc = step_row(p, table, row);
    if (rc != RC_OK)
        return rc;
    value = wf::value_text(row.get(), column);
    return value.empty() ? missing_row(p, table) : RC_OK;
}

// The connection text handed on: never its password.
std::string connection_without_password()
{
    // User U on database D gives "U/@D"; the empty place after the slash is where the password
    // stood. Without a login the result is "@D".
    const fsql::ConnectParts parts = fsql::split_connect_text(WFR_Config().connection);
    if (parts.has_login)
        return parts.user + "/@" + parts.database;
    return "@" + parts.database; // "@" keeps a path from reading as a login
}

bool too_long(const std::string &value)
{
    if (value.size() <= kPartLimit)
        return false;
    char limit[16];
    std::snprintf(limit, sizeof limit, "%zu", kPartLimit);
    // Only the first 40 characters go into the message, since the value is by definition too long.
    mess_report("E-2191-WKFL-STEP_ARG_TOO_LONG", kArea, 2, value.substr(0, 40).c_str(), limit);
    return true;
}

// The month must be 1 to 12, as it indexes the table. By the century rule February has 29 days in
// 2000 and 28 in 1900.
long days_in_month(long year, long month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// Days since 1970-01-01 of a civil date, and back.
long days_from_civil(long y, long m, long d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // the year. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(long z, long &y, long &m, long &d)
{
    // Undoes days_from_civil step by step. Day 0 becomes 719468, so era 4, doe 135080, yoe 369,
    // doy 306 and mp 10; that is day 1, month 1 and, with the year moved back for January, 1970.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

std::string random_name()
{
    unsigned char bytes[8] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        // A signal may interrupt the call before it delivers bytes; the loop then asks again for
        // what is still missing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::string name;
    for (unsigned char b : bytes)
        name += static_cast<char>('a' + b % 26);
    return name;
}

bool is_log_ext(const std::string &ext)
{
    std::string e;
    for (char c : ext)
        e += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == "log" || e == "txt";
}

} // namespace

// Takes the date as YYYYMMDD and the time as HHMMSS, but returns the time as HHMM without seconds.
// The units are 0 hours, 1 days, 2 weeks and 3 months; another unit adds nothing. 20241231 at
// 230000 plus 2 hours makes 1500 minutes, which is one day and 60 minutes: 20250101 at 100.
void WFR_Deadline(long date, long time, long duration, short unit, long &deadline_date, long &deadline_time)
{
    long y = date / 10000, m = date / 100 % 100, d = date % 100;
    long minutes = (time / 10000) * 60 + time / 100 % 100;
    long day = days_from_civil(y, m, d);
    if (unit == 3) {
        // Months are counted from 0 so that division gives the year to carry, rounded down for
        // negative durations too. The day is cut to the length of the new month: 20240131 plus 1
        // month gives 20240229.
        long months = m - 1 + duration;
        y += months >= 0 ? months / 12 : (months - 11) / 12;
        m = (months % 12 + 12) % 12 + 1;
        d = std::min(d, days_in_month(y, m));
        deadline_date = y * 10000 + m * 100 + d;
        deadline_time = (minutes / 60) * 100 + minutes % 60;
        return;
    }
    const long add = unit == 0 ? duration * 60 : unit == 1 ? duration * 1440 : unit == 2 ? duration * 10080 : 0;
    minutes += add;
    day += minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
    minutes = (minutes % 1440 + 1440) % 1440;
    civil_from_days(day, y, m, d);
    deadline_date = y * 10000 + m * 100 + d;
    deadline_time = (minutes / 60) * 100 + minutes % 60;
}

Rc WFR_SystemCommand(const std::string &text, const std::string &eo, const std::string &step, std::string &command)
{
    command.clear();
    std::vector<std::string> args;
    // The command is split before the values go in, so an id that contains a blank stays inside
    // its argument and does not become two.
    if (proc_split_command(text, args) != 0)
        return mess_report("E-2005-EXEC-ERROR", kArea, 2, text.c_str(), std::strerror(EINVAL));
    // Where each reference stands in the command as written: a value put in
    // is never searched again, whatever it holds.
    struct At {
        std::size_t arg = std::string::npos, pos = 0, length = 0;
        const std::string *value = nullptr;
    };
    auto find = [&](const char *reference, const std::string &value) {
        At at;
        for (std::size_t i = 0; i < args.size() && at.arg == std::string::npos; ++i)
            if (const auto pos = args[i].find(reference); pos != std::string::npos)
                at = At{i, pos, std::strlen(reference), &value};
        return at;
    };
    At refs[] = {find("&EO_ID", eo), find("&STEP_ID", step)};
    // In "x&EO_ID-&STEP_ID" the references stand at 1 and 8. Replacing the one at 1 first would
    // shift the other by the difference in length and make its stored place wrong, so the one at 8
    // has to go first.
    if (refs[0].arg == refs[1].arg && refs[0].pos < refs[1].pos)
        std::swap(refs[0], refs[1]); // the later place first, so the earlier one stays where it was
    for (const At &at : refs)
        if (at.arg != std::string::npos)
            args[at.arg].replace(at.pos, at.length, *at.value);
    command = proc_join_command(args);
    return RC_OK;
}

// Gives each EO a log file of its own. For EO "E1", "/t/run.LOG" becomes "/t/run_E1.log" and
// "/t/.txt" becomes "/t/E1.txt". An ending other than log or txt is kept as part of the name:
// "/t/run.out" becomes "/t/run.out_E1.log".
std::string S_AddEoIdToFileName(const std::string &file, const std::string &eo)
{
    const auto slash = file.find_last_of('/');
    const auto dot = file.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "/a.b/run" has no ending and becomes
    // "/a.b/run_E1.log".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string base = file.substr(0, dot);
        const std::string ext = file.substr(dot + 1);
        const bool no_base = base.empty() || base.back() == '/';
        if (is_log_ext(ext)) {
            std::string lower;
            for (char c : ext)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return base + (no_base ? "" : "_") + eo + "." + lower;
        }
    }
    if (file.empty() || file.back() == '/')
        return file + eo + ".log";
    return file + "_" + eo + ".log";
}

Rc S_ProcessUserPacket(const EoPacket &p)
{
    MDscOwner row;
    Rc rc = step_row(p, "EO_RT_USR_STP", row);
    if (rc != RC_OK)
        return rc;
    // The positions start at -1 and stay negative for a column the row does not have, which is how
    // a missing column is told from an empty value.
    short duration_at = -1, unit_at = -1;
    MDscFindValue(row.get(), "MAX_DURATION", &duration_at);
    MDscFindValue(row.get(), "TIME_UNIT", &unit_at);
    if (duration_at < 0 || unit_at < 0)
        return RC_OK; // the site's class keeps no deadline
    long date = 0, time = 0, deadline_date = 0, deadline_time = 0;
    WFR_Now(date, time);
    WFR_Deadline(date, time, wf::value_number(row.get(), "MAX_DURATION"),
                 static_cast<short>(wf::value_number(row.get(), "TIME_UNIT")), deadline_date, deadline_time);
    rc = wf::update("EO_RT_USR_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}},
                    {{"CALC_APPROV_DATE", static_cast<int32_t>(deadline_date)},
                     {"CALC_APPROV_TIME", static_cast<int32_t>(deadline_time)}});
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The order of the arguments is fixed: connection, EO, route, line, thread, command. Each of them
// is checked against kPartLimit before args is touched, so a refused packet leaves args as it was.
Rc SvcWrapCmdLine(const EoPacket &p, const std::string &command, std::vector<std::string> &args)
{
    const std::string connection = connection_without_password();
    for (const std::string *part : {&connection, &p.eo, &p.route, &p.instr, &p.thread, &command})
        if (too_long(*part))
            return RC_FAILED;
    args = {WFR_Config().svcwrap, connection, p.eo, p.route, p.instr, p.thread, command};
    return RC_OK;
}

Rc S_ProcessSystemPacket(const EoPacket &p, WfSpawn &spawn)
{
    std::string text;
    Rc rc = step_value(p, "EO_RT_SYST_STP", "SYSTEM_CMD_TEXT", text);
    if (rc != RC_OK)
        return rc;
    std::string joined;
    rc = WFR_SystemCommand(text, p.eo, p.step, joined);
    if (rc != RC_OK)
        return rc;
    rc = SvcWrapCmdLine(p, joined, spawn.args);
    if (rc != RC_OK)
        return rc;
    // The worker is prepared last, when nothing but this call can still fail; an earlier failure
    // therefore leaves no record behind for a worker that will not start.
    spawn.packet_key = WFR_WorkerKey(p.eo, p.route, p.thread);
    spawn.record_fd = WFR_PrepareWorker(spawn.packet_key);
    return spawn.record_fd >= 0 ? RC_OK : RC_FAILED;
}

// Builds the option text from TOOL_OPTN followed by one NAME='value' per stored parameter. With
// options "X" and a LOG_FILE of "run.log" for EO "E1" the result is "X,LOG_FILE='run_E1.log'".
Rc S_GetCurrentTool(const EoPacket &p, std::string &tool, std::string &options)
{
    MDscOwner row;
    Rc rc = step_row(p, "EO_RT_TOOL_STP", row);
    if (rc != RC_OK)
        return rc;
    tool = wf::value_text(row.get(), "TOOL_KEY");
    options = wf::value_text(row.get(), "TOOL_OPTN");
    if (tool.empty())
        return missing_row(p, "EO_RT_TOOL_STP");
    ArrayOwner prms;
    rc = wf::select("SELECT PRM_IDX, PRM_VALUE FROM EO_RT_TOOL_PRM WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3 AND "
                    "TOOL_KEY=&4",
                    {{"EO_RT_TOOL_PRM", "EO_ID", p.eo},
                     {"EO_RT_TOOL_PRM", "ROUTE_ID", p.route},
                     {"EO_RT_TOOL_PRM", "STEP_ID", p.step},
                     {"EO_RT_TOOL_PRM", "TOOL_KEY", tool}},
                    prms);
    return wf::each_row(rc, prms, [&](int32_t i) {
        const std::string idx = wf::cell(prms.a, i, 0);
        std::string value = wf::cell(prms.a, i, 1);
        ArrayOwner name;
        // The step stores parameters by index only; their names come from ZODUVA_TOOL. An index
        // without a name there fails the whole step.
        const Rc found = wf::select("SELECT PRM_NAME FROM ZODUVA_TOOL WHERE TOOL_KEY=&1 AND PRM_IDX=&2",
                                    {{"ZODUVA_TOOL", "TOOL_KEY", tool}, {"ZODUVA_TOOL", "PRM_IDX", idx}}, name);
        if (found == RC_NOT_FOUND) {
            mess_report("E-3104-WKFL-UNKNOWN_TOOL_PRMTR", "WKFL TOOL", 2, idx.c_str(), tool.c_str());
            return RC_FAILED;
        }
        if (found != RC_OK)
            return found;
        const std::string prm = wf::cell(name.a, 0, 0);
        if (prm == "LOG_FILE")
            value = S_AddEoIdToFileName(value, p.eo);
        if (!options.empty())
            options += ',';
        options += prm + "='" + value + "'";
        return RC_OK;
    });
}

std::string WorkflowIntrfFile(const EoPacket &p, const std::string &tool, const std::string &options)
{
    // The values carry no names and are told apart by their place after the marker lines. An empty
    // value still takes up its line, and lines must not be reordered or left out.
    const std::string lines[] = {"^*^CNCT_DATA",
                                 connection_without_password(),
                                 wf::trim(GetCurrentProject()),
                                 "^*^WF_STEP_ID",
                                 p.eo,
                                 p.route,
                                 p.step,
                                 p.instr,
                                 p.thread,
                                 "^*^WF_TOOL",
                                 tool,
                                 options,
                                 "'^'*'^'*'^'"};
    std::string text;
    for (const std::string &line : lines)
        text += wf::trim(line.c_str()) + "\n";
    return text;
}

// On success path names a file that now belongs to the caller, who has to remove it if no worker
// will read it. On failure path is empty, and a file already made has been removed.
Rc S_WF_PutCnctDataToWorker(const EoPacket &p, const std::string &tool, const std::string &options, std::string &path)
{
    std::string folder = WFR_Config().folder;
    if (folder.empty()) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", "S_WF_SpawnWorker");
        return RC_FAILED;
    }
    if (folder.back() != '/')
        folder += '/';
    int fd = -1;
    // O_EXCL refuses a name that is already there, and only that case draws a new name, up to
    // eight times. Other errors would come back with each name, so they end the loop.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        path = folder + random_name();
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        mess_report("E-3056-COMM-ERR_RETURNED", "open", 2, path.c_str(), std::strerror(errno));
        path.clear();
        return RC_FAILED;
    }
    const std::string text = WorkflowIntrfFile(p, tool, options);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Kept before close, which may set errno itself.
    const int err = errno;
    ::close(fd);
    if (!written) {
        mess_report("E-3056-COMM-ERR_RETURNED", "write", 2, path.c_str(), std::strerror(err));
        ::unlink(path.c_str());
        path.clear();
        return RC_FAILED;
    }
    return RC_OK;
}

Rc S_ProcessToolPacket(EoPacket &p, WfSpawn &spawn)
{
    std::string tool, options;
    Rc rc = S_GetCurrentTool(p, tool, options);
    if (rc != RC_OK)
        return rc;
    if (tool == WF_TOOL_FORK || tool == WF_TOOL_JOIN || tool == WF_TOOL_EVENT) {
        // A built-in tool needs no worker, so spawn stays unfilled. The tool's own result goes to
        // the route line; the return value only tells whether the state change and that record
        // worked, so a failed tool can still give RC_OK here.
        rc = WFR_SetPacketState(p, WF_PKT_READY);
        if (rc != RC_OK)
            return rc;
        const Rc result = WFB_RunBuiltIn(tool, options, p);
        const Rc written =
            AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(result, p.eo.c_str(), p.route.c_str(), p.instr.c_str());
        return written == RC_NOT_FOUND ? RC_FAILED : written;
    }
    std::string path;
    rc = S_WF_PutCnctDataToWorker(p, tool, options, path);
    if (rc != RC_OK)
        return rc;
    // The argument carries '?' for each blank, as in "/w?d/abc" for "/w d/abc", while
    // interface_file keeps the real path. The two must not be mixed up when the file is opened or
    // removed.
    std::string word = path;
    for (char &c : word)
        if (c == ' ')
            c = '?';
    spawn.args = {WFR_Config().routeworker, "-f", word};
    spawn.packet_key = WFR_WorkerKey(p.eo, p.route, p.thread);
    spawn.interface_file = path;
    spawn.record_fd = WFR_PrepareWorker(spawn.packet_key);
    if (spawn.record_fd < 0) {
        (void)::unlink(path.c_str()); // nobody will read it
        return RC_FAILED;
    }
    return RC_OK;
}

Rc S_ProcessTransportPacket(const EoPacket &p, WfSpawn &spawn)
{
    std::string target;
    Rc rc = step_value(p, "EO_RT_TRNS_STP", "NETNODE_KEY", target);
    if (rc != RC_OK)
        return rc;
    // Changes the host on the packet's own row, found by its thread; other threads of the EO stay
    // where they are.
    rc = wf::update("EO_RT_CUR_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"THREAD_ID", p.thread}},
                    {{"NETNODE_KEY", target}});
    if (rc == RC_NOT_FOUND)
        rc = RC_FAILED;
    // The line gets the result whether the move worked or not. A failed move stays the return
    // value even if this record succeeds.
    const Rc written =
        AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(rc, p.eo.c_str(), p.route.c_str(), p.instr.c_str());
    if (rc == RC_OK)
        rc = written == RC_NOT_FOUND ? RC_FAILED : written;
    // A host that cannot be woken fails the packet before anything commits;
    // the wake-up itself goes once the move has committed.
    if (rc == RC_OK)
        rc = EWFD_MsgSvc_Check(target.c_str());
    if (rc == RC_OK)
        spawn.wake_host = target;
    return rc;
}

void S_MailToUserOnStep(const EoPacket &p)
{
    if (!S_IsUserMailEnabled())
        return;
    MDscOwner row;
    if (wf::read_first("EO_RT_USR_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"STEP_ID", p.step}}, row) != RC_OK)
        return;
    const std::string activity = wf::value_text(row.get(), "ACTIVITY_DESCR");
    std::vector<std::string> users;
    char mode[20] = {};
    // Group mode is on when GRP_MODE reads "0", not "1". A missing setting means no group mode.
    const bool group_mode = STUP_GetValue("GRP_MODE", mode, 1, static_cast<short>(sizeof mode - 1), nullptr) == RC_OK &&
        wf::trim(mode) == "0";
    // Both the setting and the step's own flag must ask for the group; otherwise the notice goes
    // to the one user named in the row. If the members cannot be read, the list stays empty and no
    // notice is sent.
    if (group_mode && wf::value_number(row.get(), "GRP_ACTIVITY_FLAG") == 1) {
        ArrayOwner members;
        if (wf::select("SELECT USER_NAME FROM USER_GROUP WHERE GROUP_NAME=&1",
                       {{"USER_GROUP", "GROUP_NAME", wf::value_text(row.get(), "GROUP_NAME")}}, members) == RC_OK)
            for (int32_t i = 0; i < members.a->row_count; ++i)
                users.push_back(wf::cell(members.a, i, 0));
    } else {
        users.push_back(wf::value_text(row.get(), "USER_NAME"));
    }
    const std::string project = wf::trim(GetCurrentProject());
    for (const std::string &user : users)
        (void)EWFD_MsgUser_Send(user.c_str(), project.c_str(), p.eo.c_str(), p.route.c_str(), p.step.c_str(),
                                activity.c_str()); // one failed notice does not stop the others
}
