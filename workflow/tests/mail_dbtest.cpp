// mail_dbtest.cpp - workflow mail read back: the log-on and its failures,
// wake-ups read from a Maildir, notices through a real SMTP sink.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/result.h"
#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/router_fixture.h"
#include "workflow/router/wf_agent.h"
#include "workflow/router/wf_mail.h"
#include "workflow/router/wf_worker_link.h"

namespace {

namespace fs = std::filesystem;
using wftest::RouterDb;
using Rows = std::vector<std::string>;

// Gives each test its own Maildir path and settings file below the work directory, named to the
// mail code through the environment. Nothing is created up front: a test writes the settings and
// messages it needs, and one that writes none shows how the code behaves without them.
class Mail : public RouterDb {
protected:
    void SetUp() override
    {
        RouterDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The mail session is kept in the process between calls, so it is dropped before the first
        // call of a test and again in TearDown.
        WFM_Reset();
        maildir_ = work_ + "/Maildir";
        ini_ = work_ + "/vpdm_mail.ini";
        ::setenv("VPDM_MAIL_INI", ini_.c_str(), 1);
        ::setenv("VPDM_MBOX", "HOSTA PROFILE", 1);
    }
    void TearDown() override
    {
        // The sink runs as a child process: it is stopped and then waited for, or it would stay
        // behind as a zombie.
        if (sink_ > 0) {
            ::kill(sink_, SIGTERM);
            ::waitpid(sink_, nullptr, 0);
        }
        WFM_Reset();
        ::unsetenv("VPDM_MAIL_INI");
        ::unsetenv("VPDM_MBOX");
        RouterDb::TearDown();
    }
    // The row is committed before STUP_Free, so that settings read after it include the new value.
    void setup_value(const char *name, const char *value)
    {
        exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", name}, {"PREF_VALUE", value}}));
        commit();
        STUP_Free();
    }
    // Replaces the whole file. The stream is a temporary and is closed at the end of the
    // statement, so the text is on disk before the next call reads it.
    void ini(const std::string &text) { std::ofstream(ini_) << text; }
    void mail(const char *sub, const std::string &name, const std::string &text)
    {
        fs::create_directories(maildir_ + sub);
        std::ofstream(maildir_ + sub + "/" + name) << text;
    }
    // Both directories must exist, since the iterator throws on a missing one. Names come without
    // the leading slash, as in "new/4.a", and are sorted because directory order is not defined.
    Rows left()
    {
        Rows names;
        for (const char *sub : {"/new", "/cur"})
            for (const auto &e : fs::directory_iterator(maildir_ + sub))
                names.push_back(std::string(sub + 1) + "/" + e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Starts the SMTP sink; its port.
    int start_sink()
    {
        sink_dir_ = work_ + "/sink";
        fs::create_directories(sink_dir_);
        const std::string port_file = work_ + "/sink.port";
        // Needs python3 under /usr/bin and VPDM_SOURCE_DIR in the environment.
        sink_ = worker_test::start({"/usr/bin/python3",
                                    std::string(std::getenv("VPDM_SOURCE_DIR")) + "/workflow/tests/smtp_sink.py",
                                    sink_dir_, port_file},
                                   {}, work_ + "/sink.out");
        // The sink chooses its port and writes it to a file; the wait ends after 200 times 50 ms,
        // about ten seconds. Without a number in the file atoi gives 0, which the test's ASSERT_GT
        // catches.
        for (int i = 0; i < 200 && !fs::exists(port_file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::atoi(read_file(port_file).c_str());
    }
    Rows sunk()
    {
        Rows mails;
        if (!sink_dir_.empty())
            for (const auto &e : fs::directory_iterator(sink_dir_))
                mails.push_back(read_file(e.path().string()));
        return mails;
    }

    std::string maildir_, ini_, sink_dir_;
    // -1 means no sink. The tests for sink_ > 0 matter, because kill with -1 would signal every
    // process the user may signal.
    pid_t sink_ = -1;
};

TEST_F(Mail, WithMailUnsetNothingIsTouchedAndReadingReportsWork)
{
    EXPECT_EQ(EWFD_MsgSvc_Logon(), RC_OK);
    EXPECT_FALSE(fs::exists(wfdir_ + "/WFD_Mail.log"));
    short work = 0;
    EXPECT_EQ(EWFD_MsgSvc_Read(&work, "HOSTA"), RC_OK);
    // With mail off there is no way to know of a wake-up, so reading says that there is work,
    // where an empty mailbox says 0.
    EXPECT_EQ(work, 1);
    EXPECT_EQ(EWFD_MsgSvc_Send("WFHOST"), RC_OK);
    EXPECT_FALSE(fs::exists(maildir_));
}

// Only 1.a and 2.a may go. The subject is compared without regard to case or trailing blanks but
// as a whole, so HOSTAB does not match HOSTA; 3.a has the right subject but carries the Maildir
// flag S for seen.
TEST_F(Mail, OneReadingDeletesEveryWakeUpOfThisHostAndNothingElse)
{
    setup_value("EMAIL_ENABLE", "1");
    ini("[Mail]\nCMC=1\n[HOSTA PROFILE]\nMaildir=" + maildir_ + "\n");
    mail("/new", "1.a", "To: x\nSubject: WKFD_MSG to HOSTA\n\nbody\n");
    mail("/cur", "2.a:2,", "To: x\nSubject: wkfd_msg TO hosta  \n\nbody\n");
    mail("/cur", "3.a:2,S", "To: x\nSubject: WKFD_MSG to HOSTA\n\nalready seen\n");
    mail("/new", "4.a", "To: x\nSubject: WKFD_MSG to HOSTAB\n\nanother host\n");
    mail("/new", "5.a", "To: x\nSubject: hello\n\nhello\n");
    // The explicit length keeps the bytes after the embedded zero, which a plain C string would
    // cut off.
    mail("/new", "6.a", std::string("\x01\x02garbage\0\xff", 12));
    short work = 0;
    EXPECT_EQ(EWFD_MsgSvc_Read(&work, "HOSTA"), RC_OK);
    EXPECT_EQ(work, 1);
    EXPECT_EQ(left(), (Rows{"cur/3.a:2,S", "new/4.a", "new/5.a", "new/6.a"}));
    EXPECT_EQ(EWFD_MsgSvc_Read(&work, "HOSTA"), RC_OK);
    EXPECT_EQ(work, 0);
}

// Two different failures: first there is no settings file, then there is one whose only profile is
// not the HOSTA PROFILE named in VPDM_MBOX. The second call reads the file anew, so a failed
// log-on is not remembered.
TEST_F(Mail, AFailedLogOnIsLoggedAndReported)
{
    setup_value("EMAIL_ENABLE", "1");
    codes();
    EXPECT_EQ(EWFD_MsgSvc_Logon(), RC_FAILED); // no settings at all
    EXPECT_NE(read_file(wfdir_ + "/WFD_Mail.log").find("EMAIL_INIT_FAIL - CMC_INIT"), std::string::npos);
    ini("[Mail]\nCMC=1\n[OTHER PROFILE]\nMaildir=" + maildir_ + "\n");
    EXPECT_EQ(EWFD_MsgSvc_Logon(), RC_FAILED);
    const std::string log = read_file(wfdir_ + "/WFD_Mail.log");
    EXPECT_NE(log.find("EMAIL_LOGON_FAIL - CMC LOGON \nFailed logon into e-mail messaging system using  HOSTA PROFILE"),
              std::string::npos)
        << log;
    EXPECT_EQ(codes(), (Rows{"E-6006-COMM-EMAIL_INIT_FAIL", "E-6007-COMM-EMAIL_LOGON_FAIL"}));
}

TEST_F(Mail, AHostsAddressIsItsWorkflowAddressAndALogOffLogsOnAfresh)
{
    exec(row("NETNODE", {{"NETNODE_KEY", "HOSTM"}, {"WKFL_ADDRESS", "maildir:/var/mail/m  "}}));
    exec(row("NETNODE", {{"NETNODE_KEY", "HOSTE"}, {"WKFL_ADDRESS", " "}}));
    commit();
    // Starts with a value so that a failed look-up can be seen to clear it.
    std::string address = "old";
    codes();
    EXPECT_EQ(EWFD_MsgSvc_GetMailAdress("HOSTM", address), RC_FAILED); // e-mail off: no address, no message
    EXPECT_EQ(address, "");
    EXPECT_EQ(codes(), Rows{});
    setup_value("EMAIL_ENABLE", "1");
    const struct {
        const char *host;
        Rc rc;
        const char *address;
        Rows codes;
    } cases[] = {
        {"HOSTM", RC_OK, "maildir:/var/mail/m", {}},
        {"HOSTE", RC_FAILED, "", {"E-6010-COMM-EMAIL_ADDRS_FAIL"}},
        {"NOHOST", RC_FAILED, "", {"E-6011-COMM-EMAIL_ADDRS_MISS", "E-6010-COMM-EMAIL_ADDRS_FAIL"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EWFD_MsgSvc_GetMailAdress(c.host, address), c.rc) << c.host;
        EXPECT_EQ(address, c.address) << c.host;
        EXPECT_EQ(codes(), c.codes) << c.host;
        // A wake-up to a host without an address is refused by the same look-up.
        if (c.rc != RC_OK) {
            // No settings file has been written yet, and still no log-on code is expected: the
            // address is looked up before any log-on is tried.
            EXPECT_EQ(EWFD_MsgSvc_Send(c.host), RC_FAILED) << c.host;
            EXPECT_EQ(codes(), c.codes) << c.host;
        }
    }

    // The session stays until the log-off; the next log-on reads the settings again.
    ini("[Mail]\nCMC=1\n[HOSTA PROFILE]\nMaildir=" + maildir_ + "\n");
    ASSERT_EQ(EWFD_MsgSvc_Logon(), RC_OK);
    ini("[Mail]\nCMC=0\n");
    // The file now says CMC=0, yet this succeeds because the session is still open. Only after the
    // log-off is the file read again, and then the log-on fails.
    EXPECT_EQ(EWFD_MsgSvc_Logon(), RC_OK);
    EXPECT_EQ(EWFD_MsgSvc_Logoff(), RC_OK);
    EXPECT_EQ(EWFD_MsgSvc_Logon(), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-6006-COMM-EMAIL_INIT_FAIL"});
}

// The notice is sent by the router itself as it brings EO1 to user step A, so the test covers the
// way from the step's row to the received mail.
TEST_F(Mail, AUserStepNoticeReachesTheSinkByteForByte)
{
    const int port = start_sink();
    ASSERT_GT(port, 0);
    setup_value("MAIL_MODE", "1");
    exec("UPDATE USERS SET E_MAIL='bob@example.org' WHERE USER_NAME='bob'");
    exec("UPDATE EO_RT_USR_STP SET ACTIVITY_DESCR='Check the drawing' WHERE EO_ID='EO1' AND STEP_ID='A'");
    ini("[Mail]\nCMC=1\n[HOSTA PROFILE]\nSmtp=smtp://127.0.0.1:" + std::to_string(port) + "\nFrom=wf@example.org\n");
    put("EO1", "A");
    cycle();
    EXPECT_EQ(at("EO1"), "A|1");
    Rows mails = sunk();
    ASSERT_EQ(mails.size(), 1u);
    std::string text = mails[0];
    // SMTP ends lines with CR LF; they are turned into LF so that the text can be compared with
    // the literals below.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, "\n");
    EXPECT_NE(text.find("Subject: Please see a new step in your To Do List\n"), std::string::npos) << text;
    const std::string body = "User:\t\tbob\nProject:\t\tP1\nEO ID:\t\tEO1\nFlowchart ID:\tR1\nStep Name:\tA\n\n"
                             "Activity Description:\nCheck the drawing";
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), body + "\n"); // SMTP ends the last line

    // A server that refuses: the notice fails with its code, the step goes on.
    if (sink_ > 0) {
        ::kill(sink_, SIGTERM);
        ::waitpid(sink_, nullptr, 0);
    }
    // The process has been waited for, so its id may already belong to another; TearDown must not
    // signal it again.
    sink_ = -1;
    codes();
    EXPECT_EQ(EWFD_MsgUser_Send("bob", "P1", "EO1", "R1", "A", "x"), RC_FAILED);
    EXPECT_EQ(codes(), Rows{"E-6012-COMM-EMAIL_USER_SEND_FAIL"});
    // A user without an address gets nothing, and that is no failure.
    EXPECT_EQ(EWFD_MsgUser_Send("cy", "P1", "EO1", "R1", "A", "x"), RC_OK);
}

} // namespace
