// workflow/router/wf_router_retry.cpp - packets that fail again and again: each
// failure recorded and counted, the packet set aside after the retry limit
// so that it never holds back the other packets of its host for good.
#include <cstdlib>
#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "db/setup.h"
#include "workflow/eo/eo_history.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_mail.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_log.h"
#include "workflow/router/wf_router_state.h"

namespace {

constexpr int kDefaultRetryLimit = 10;

std::string packet_name(const EoPacket &p)
{
    return p.eo + "\t" + p.route + "\t" + p.thread + "\t" + p.step + "\t" + p.instr;
}

// The order's owner: its responsible user, else its author ("" when neither).
std::string owner_of(const EoPacket &p)
{
    MDscOwner eo;
    if (wf::read_first("EO", {{"EO_ID", p.eo}}, eo) != RC_OK)
        return {};
    std::string owner = wf::value_text(eo.get(), "RESPONSIBLE");
    return owner.empty() ? wf::value_text(eo.get(), "AUTHOR") : owner;
}

// A history comment of the router on the packet's step. A comment that cannot
// be written (reported by the store) leaves the router's course as it is.
void comment(const EoPacket &p, const std::string &text)
{
    (void)DCOM_WRKF_AddComment(p.eo.c_str(), p.route.c_str(), p.step.c_str(), WF_HISTORY_STEP_FAILED, "Router", text);
}

// Out of the cycles until its order is resumed (the status changes give all
// its packets STATUS 1 again); the owner is told. False, with nothing
// announced, when the packet's status could not be changed: it is still in
// the cycles and the next failure tries again.
bool set_aside(const EoPacket &p, int count)
{
    const std::string times = std::to_string(count);
    if (wf::update("EO_RT_CUR_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"THREAD_ID", p.thread}},
                   {{"STATUS", WF_PKT_SUSPENDED}}) != RC_OK) {
        EWFD_WriteLog("routedaemon.log", {"Packet could not be set aside:", p.eo, p.route, p.step, p.thread}, false);
        return false;
    }
    comment(p,
            "The packet of thread " + p.thread + " failed " + times +
                " times in a row and is set aside until the order is resumed.");
    mess_report("E-2196-WKFL-PACKET_SET_ASIDE", "workflow router", 5, p.eo.c_str(), p.route.c_str(), p.step.c_str(),
                p.thread.c_str(), times.c_str());
    EWFD_WriteLog("routedaemon.log", {"Packet set aside:", p.eo, p.route, p.step, p.thread}, false);
    const std::string owner = owner_of(p);
    if (!owner.empty())
        (void)EWFD_MsgUser_Notice(owner.c_str(), "A step of order " + p.eo + " is set aside",
                                  "EO ID:\t\t" + p.eo + "\nFlowchart ID:\t" + p.route + "\nStep Name:\t" + p.step +
                                      "\nThread:\t\t" + p.thread + "\n\nThe workflow service failed " + times +
                                      " times in a row on this step and has set it aside. See the order's "
                                      "history; resume the order when the cause is mended.");
    return true;
}

} // namespace

int WFR_RetryLimit()
{
    char value[20] = {};
    if (STUP_GetValue("WKFL_RETRY_LIMIT", value, 1, static_cast<short>(sizeof value - 1), nullptr) != RC_OK)
        return kDefaultRetryLimit;
    const int limit = std::atoi(value);
    return limit > 0 ? limit : kDefaultRetryLimit;
}

int WFR_RecordFailure(RouterState &state, const EoPacket &p)
{
    const int count = ++state.failures[packet_name(p)];
    const int limit = WFR_RetryLimit();
    EWFD_WriteLog("routedaemon.log",
            {"Packet failed:", p.eo + " " + p.route + " " + p.step + " " + p.thread,
             "(" + std::to_string(count) + " of", std::to_string(limit) + ")"},
            false);
    comment(p,
            "The workflow service could not process the packet of thread " + p.thread + " at line " + p.instr +
                " (failure " + std::to_string(count) + " of " + std::to_string(limit) + ").");
    if (count < limit)
        return count;
    if (set_aside(p, count))
        state.failures.erase(packet_name(p));
    return count;
}

void WFR_ForgetFailures(RouterState &state, const EoPacket &p)
{
    state.failures.erase(packet_name(p));
}
