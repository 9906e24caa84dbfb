// router_fixture.h - the EO of eo_fixture.h made ready for the router: a
// private workflow folder (0700), the router configured for host WFHOST,
// a clock that moves one second per reading, the router's methods recorded
// (their results from a table), a few helpers to read the run state.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "workflow/tests/eo_fixture.h"
#include "workflow/router/wf_router.h"

namespace wftest {

// Gives a derived test three EOs on route R1 and a router whose host, clock and method calls are
// under its control. SetUp seeds and commits, then the test puts a packet at a step, runs a cycle
// and reads the outcome from the tables and from ran_. The clock and the method runner are lambdas
// that capture the fixture, so TearDown takes them out before the base class is torn down. The
// readers return "-" when no row matches.
class RouterDb : public EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // asked for here before db_ and work_ are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(base_class_rows({"ZODUVA_TOOL", "PROJECT"}));
        exec(row("PROJECT", {{"PROJECT_ID", "P1"}}));
        exec(row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}));
        exec(row("EO", {{"EO_ID", "EO2"}, {"ROUTE_ID", "R1"}, {"STATUS", "1"}, {"PROJECT_ID", "P1"}}));
        exec(row("EO", {{"EO_ID", "EO3"}, {"ROUTE_ID", "R1"}, {"STATUS", "1"}, {"PROJECT_ID", "P1"}}));
        exec("UPDATE EO SET STATUS=1 WHERE EO_ID='EO1'");
        make("EO2");
        make("EO3");
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999");
        // The clock set below reports 20260105, so a stamp written during a test differs from
        // these old dates.
        exec("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=19800101, ARRIVAL_TIME=10000, EXIT_DATE=19810101, "
             "EXIT_TIME=10000");
        wfdir_ = work_ + "/wf";
        std::filesystem::create_directories(wfdir_);
        ::chmod(wfdir_.c_str(), 0700);
        ::setenv("VPDM_WF_DIR", wfdir_.c_str(), 1);
        WfRouterConfig config;
        config.connection = "@" + db_->name();
        config.folder = wfdir_;
        config.host = "WFHOST";
        WFR_Configure(config);
        clock_ = 120000;
        WFR_SetClock([this](long &date, long &time) {
            date = 20260105;
            // The first reading gives 120000 and the second 120001, so later readings compare as
            // greater.
            time = clock_++;
        });
        WFR_SetMethodRunner([this](const std::string &method, const std::string &options) {
            ran_.push_back(options.empty() ? method : method + "(" + options + ")");
            // The lookup uses the method name without its options: one entry decides the result
            // for each call of that method, and a method without an entry succeeds.
            auto it = results_.find(method);
            return it == results_.end() ? RC_OK : it->second;
        });
        commit();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, so these resets must work with nothing
        // installed.
        WFR_SetClock(nullptr);
        WFR_SetMethodRunner(nullptr);
        WFR_Configure(WfRouterConfig{});
        ::unsetenv("VPDM_WF_DIR");
        EoDb::TearDown();
    }
    // A packet of an EO at the step (the step's thread and instruction).
    void put(const char *eo, const std::string &step, int pstate = 0)
    {
        packet(step, pstate, 1, eo);
        commit();
    }
    void cycle()
    {
        // Ends the test's own transaction first, so its pending rows are committed before the
        // router looks for packets.
        commit();
        AWFD_MAIN_Listen();
        commit();
    }
    // "STEP_ID|PSTATE" of an EO's packet on thread.
    std::string at(const char *eo, const std::string &thread = "MAINthread")
    {
        auto r = sel(std::string("SELECT STEP_ID, PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='") + eo + "' AND THREAD_ID='" +
                     thread + "'");
        return r.empty() ? "-" : r[0];
    }
    std::string code(const char *eo, const std::string &step)
    {
        auto r = sel(std::string("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE LINE_TYPE=0 AND EO_ID='") + eo +
                     "' AND STEP_ID='" + step + "'");
        return r.empty() ? "-" : r[0];
    }
    // "ARRIVAL_DATE|ARRIVAL_TIME|EXIT_DATE|EXIT_TIME" of a step.
    std::string stamps(const char *eo, const std::string &step)
    {
        auto r = sel(std::string("SELECT ARRIVAL_DATE, ARRIVAL_TIME, EXIT_DATE, EXIT_TIME FROM EO_ROUTE_STEP WHERE "
                                 "EO_ID='") +
                     eo + "' AND STEP_ID='" + step + "'");
        return r.empty() ? "-" : r[0];
    }
    static std::string read_file(const std::string &path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string wfdir_;
    long clock_ = 0;
    std::vector<std::string> ran_;
    std::map<std::string, Rc> results_;
};

} // namespace wftest
