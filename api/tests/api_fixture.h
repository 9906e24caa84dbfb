// api_fixture.h - a scratch database for the API library's exports, called
// in process (the tests link the library's objects with the shared code):
// the session classes, the users WF_DEMON (type 7, password "gate-pw1"),
// admin (type 7, "secret1") and ann (type 3, "annpw"; member of P1), the
// project P1 (PROJECT objects can be inserted), and the user-defined type API_STAT (1 Open, 2 Released) on
// PROJECT.INTEGER1. SetUp leaves the process unconnected with no display
// hook set and no reporting level open, as a fresh host process.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/tests/session_fixture.h"
#include "testsupport/mess_capture.h"
#include "testsupport/api_numbers.h"

namespace apitest {

inline constexpr const char *kGatewayPassword = "gate-pw1";

// Ends the library's session as a caller must: log out, then disconnect.
// That releases what the session kept for the process (its last inserted
// object, the type dependences read from its database), so that the next
// test's session starts as a fresh host's.
inline void end_session()
{
    if (PRL_IsLoggedIn(0) == 1)
        PRL_Logout();
    PRL_Disconnect();
}

class ApiDbTest : public sessiontest::SessionDbTest {
protected:
    void SetUp() override
    {
        SessionDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_user_with_password("WF_DEMON", 7, kGatewayPassword);
        add_user_with_password("admin", 7, "secret1");
        add_user_with_password("ann", 3, "annpw");
        add_project("P1", "First project");
        add_user_project("ann", "P1", 3);
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'API_STAT' WHERE CLASS_ID = 'PROJECT' AND ATTR_NAME = "
             "'INTEGER1'");
        // PROJECT objects are inserted through the object store.
        exec("INSERT INTO ZZ_CLASS_ATTR VALUES ('PROJECT', 'ZZ_COUNTER', ' ', ' ', 0, 0, 3, 2, 0, ' ', ' ', ' ', 0, 0, "
             "0, 0, 0, 0, 99, 0)");
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'API_STAT', 1, 1, 'O', 'Open')");
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'API_STAT', 2, 2, 'R', 'Released')");
        // The database's version and build are the program's: no warnings at log-in.
        add_setup("SYS_CONFIG", "", "", "VERSION", get_product_version());
        add_setup("SYS_CONFIG", "", "", "BUILD", get_product_build_no());
        commit_all();
        STUP_Free();
        FRM_CurrObjFreeGlobal();
        reset_caches();
        (void)trans_disconnect();
        fresh_process();
        // The exports are tested without windows, whatever display the test runs under.
        setenv("VPDM_HEADLESS", "1", 1);
        connect_text_ = "@" + db_->name();
    }
    void TearDown() override
    {
        end_session();
        fresh_process();
        unsetenv("VPDM_SPEC_DEBUG");
        unsetenv("VPDM_HEADLESS");
        SessionDbTest::TearDown();
    }
    // No hooks, no reporting level, default settings.
    void fresh_process()
    {
        api::clear_hooks();
        while (MESS_ExitBuffering() == RC_OK) {
        }
        settings_init();
        mess_capture_sink().clear();
    }
    void add_user_with_password(const char *name, int type, const char *password)
    {
        std::string stored;
        ASSERT_EQ(prl_sess_stored_form(name, password, stored), RC_OK);
        std::string quoted;
        for (char c : stored) {
            quoted += c;
            if (c == '\'')
                quoted += '\'';
        }
        const std::string sql =
            "INSERT INTO USERS (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, PROJECT_ID, USER_NAME, MAX_TYPE, CLASSIFICATION, "
            "HOST_NAME, OS_LOGIN_NAME, PASSWORD, FULL_NAME, POSITION, PLANT_NAME, DEPARTMENT_NAME, PHONE, E_MAIL) "
            "VALUES (" +
            std::to_string(++next_id_) + ", 1, 0, ' ', '" + name + "', " + std::to_string(type) + ", 0, ' ', ' ', '" +
            quoted + "', 'Full Name', ' ', ' ', ' ', ' ', ' ')";
        exec(sql);
    }
    int connect() { return PRL_Connect(connect_text_.c_str(), "tests"); }
    // Connected and logged in as the workflow service user.
    void log_in(const char *user = "VPDM_GATEWAY", const char *password = kGatewayPassword,
                const char *project = nullptr)
    {
        ASSERT_EQ(connect(), 1) << join(api_codes());
        ASSERT_EQ(PRL_Login(user, password, project), RC_OK) << join(api_codes());
        api_codes();
    }
    // The codes reported since the last call: those collected by the current
    // reporting level (which is emptied) and those shown without one.
    std::vector<std::string> api_codes()
    {
        std::vector<std::string> out;
        char *buf = nullptr;
        long length = 0;
        if (MESS_GetBuffer(&buf, 0, &length) == RC_OK) {
            for (long at = 0; at + MESS_LINE_LEN <= length; at += MESS_LINE_LEN) {
                const char *l = buf + at;
                if (std::strchr("SEWINQ", l[0]) && l[0] && l[1] == '-' &&
                    std::isdigit(static_cast<unsigned char>(l[2])))
                    out.emplace_back(l, std::strcspn(l, " "));
            }
            S_MESS_FreeBuffer(&buf);
            clear_level();
        }
        for (const std::string &c : reported_codes())
            out.push_back(c);
        return out;
    }
    static std::string join(const std::vector<std::string> &codes)
    {
        std::string s;
        for (const std::string &c : codes)
            s += c + " ";
        return s;
    }
    static bool has(const std::vector<std::string> &codes, const char *code)
    {
        for (const std::string &c : codes)
            if (c == code)
                return true;
        return false;
    }
    // Drops the lines of the current level, keeping its classes.
    static void clear_level()
    {
        ProcSettings *s = settings_get();
        if (s->buffer_top != s->buffer_bottom)
            s->buffer_levels[s->buffer_top].length = 0;
    }

    std::string connect_text_;
};

} // namespace apitest
