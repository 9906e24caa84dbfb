// router_agent_dbtest.cpp - the agent's tick: a cycle on every tick with
// e-mail off; with e-mail on only after a wake-up for this host.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/result.h"
#include "workflow/tests/router_fixture.h"
#include "workflow/router/wf_agent_tick.h"
#include "workflow/router/wf_mail.h"

namespace {

using wftest::RouterDb;

TEST_F(RouterDb, TheAgentCyclesOnEveryTickOrOnlyAfterAWakeUp)
{
    WFM_Reset();
    put("EO1", "A");
    EXPECT_TRUE(WFR_AgentTick()); // e-mail off: every tick
    EXPECT_EQ(at("EO1"), "A|1");

    const std::string maildir = work_ + "/Maildir", ini = work_ + "/vpdm_mail.ini";
    std::ofstream(ini) << "[Mail]\nCMC=1\n[VPDM PROFILE]\nMaildir=" << maildir << "\n";
    ::setenv("VPDM_MAIL_INI", ini.c_str(), 1);
    exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "EMAIL_ENABLE"}, {"PREF_VALUE", "1"}}));
    exec(row("NETNODE",
             {{"NETNODE_KEY", "WFHOST"}, {"NETNODE_NAME", "WFHOST"}, {"WKFL_ADDRESS", "maildir:" + maildir}}));
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=0 WHERE EO_ID='EO1'");
    commit();
    STUP_Free();
    EXPECT_FALSE(WFR_AgentTick()); // no wake-up: no cycle
    EXPECT_EQ(at("EO1"), "A|0");
    EXPECT_EQ(WFR_AgentStart(), RC_OK); // the wake-up the agent sends itself
    EXPECT_TRUE(WFR_AgentTick());
    EXPECT_EQ(at("EO1"), fork_ + "|0");
    EXPECT_TRUE(WFR_AgentTick());                              // the router woke its host after the packet
    EXPECT_FALSE(std::filesystem::is_empty(maildir + "/new")); // and again
    ::unsetenv("VPDM_MAIL_INI");
    WFM_Reset();
}

} // namespace
