// wfapi_fixture.h - a scratch database for the library's workflow calls, on
// a vdserver started on a Unix socket in a temporary folder:
//
//   host HOSTA (the workflow host; its wake-up mails go to <work>/Maildir),
//   work area W1 (the project's working area), pre-release area VPRE and
//   release area VREL on the server;
//   users ann (3), bob (3, leader of G1), cy (3, member of G1), dan (3),
//   root (7), WF_DEMON (7); project P1;
//   route R1:      begin > A (user bob) > B (system "true") > end
//   route REJECT:  begin > USER (user root) > end
//   document D1/A with dataset DS1/1 (file a.dwg in W1).
//
// The library's session is as after a log-in of the user given to as();
// e-mail is on.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "testsupport/table_rows.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/route.h"
#include "workflow/tests/template_route.h"
#include "workflow/tests/wf_fixture.h"
#include "workflow/wf_db.h"
#include "testsupport/api_numbers.h"

namespace wfapitest {

using namespace vaulttest;
namespace fs = std::filesystem;
using Codes = std::vector<std::string>;
using Rows = std::vector<std::string>;

class WfApiDb : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        ASSERT_TRUE(server_->ready());
        setenv("VPDM_VS_SOCKET", server_->socket_path().c_str(), 1);
        pre_ = server_->root() + "/pre/";
        rel_ = server_->root() + "/rel/";
        maildir_ = work_ + "/Maildir";
        fs::create_directories(pre_);
        fs::create_directories(rel_);
        std::set<std::string> classes = wftest::route_classes();
        for (const char *c : {"USERS", "DOC", "EO"})
            classes.erase(c);
        for (const char *c : {"DOC_DATASET", "EO_ITEM", "EO_HISTORY", "EO_CONTEXT", "EO_EXT_CMNT", "SYS_CONFIG",
                              "BASE_CONFIG", "EO_KEYWORD", "EO_PS", "PROJECT"})
            classes.insert(c);
        std::vector<std::string> rows = base_class_rows(classes);
        int id = 700;
        for (auto &r : read_dat("zz_mask.dat"))
            if (r["CLASS_NAME"] == "ROUTE_LINE" || r["CLASS_NAME"] == "EO_ROUTE_LINE" || r["CLASS_NAME"] == "EO") {
                r["ZZ_ID"] = std::to_string(++id);
                r["DB_ZZ_ID"] = "1";
                rows.push_back(testrows::insert_row("ZZ_MASK", {r.begin(), r.end()}));
            }
        for (auto &r : read_dat("zz_udcdtype.dat"))
            rows.push_back(testrows::insert_row("ZZ_UDCDTYPE", {r.begin(), r.end()}));
        for (auto &r : read_dat("zz_dictionary.dat"))
            if (r["DICT_ENTRY"].rfind("Gen", 0) == 0)
                rows.push_back(testrows::insert_row("ZZ_DICTIONARY", {r.begin(), r.end()}));
        for (auto &r : read_dat("zz_glossary.dat"))
            rows.push_back(testrows::insert_row("ZZ_GLOSSARY", {r.begin(), r.end()}));
        rows.push_back("UPDATE NETNODE SET WKFL_ADDRESS='" + maildir_ + "' WHERE NETNODE_KEY='HOSTA'");
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        rows.push_back(area_row(41, "VPRE", "127.0.0.1", pre_, 2, true));
        rows.push_back(area_row(42, "VREL", "127.0.0.1", rel_, 1, true));
        rows.push_back("INSERT INTO AREA_NETNODE VALUES (43, 1, 0, 'VPRE', 'HOSTA', '" + pre_ + "')");
        for (auto [user, type] :
             std::vector<std::pair<const char *, const char *>>{{"cy", "3"}, {"dan", "3"}, {"WF_DEMON", "7"}})
            rows.push_back(row("USERS", {{"USER_NAME", user}, {"MAX_TYPE", type}}));
        for (const char *user : {"ann", "bob", "cy", "dan"})
            rows.push_back(row("USER_PROJECT", {{"USER_NAME", user}, {"PROJECT_ID", "P1"}, {"USER_TYPE", "3"}}));
        rows.push_back(row("PROJECT", {{"PROJECT_ID", "P1"}}));
        rows.push_back(row("PROJECT", {{"PROJECT_ID", "P'2"}}));
        rows.push_back(row("GROUPS", {{"GROUP_NAME", "G1"}, {"LEADER", "bob"}}));
        rows.push_back(row("USER_GROUP", {{"USER_NAME", "cy"}, {"GROUP_NAME", "G1"}}));
        rows.push_back(row("BASE_CONFIG",
                           {{"PROJECT_ID", "*"},
                            {"USER_NAME", "*"},
                            {"CLASS_ID", " "},
                            {"PREF_NAME", "WORKING_AREA"},
                            {"PREF_VALUE", "W1"}}));
        for (const char *r : {"R1", "REJECT"})
            rows.push_back(row("ROUTE", {{"ROUTE_ID", r}}));
        rows.push_back(row("DOC", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"STATUS", "0"}, {"EO_ID", " "}}));
        rows.push_back(
            row("DOC_DATASET", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "DS1"}, {"DSET_REVISION", "1"}}));
        seed(rows);
        store_dataset(51, "DS1", "1", "a.dwg", "W1");
        write_file(path("w1", "a.dwg"), "drawing one");
        DICT_FreeAll();
        GLOS_FreeAll();
        settings_get()->notifications_on = 0;
        const int16_t socket_protocol = 2;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &socket_protocol, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("DEFAULT_WFD_HOST", "HOSTA", KDT_STR_TYPE, 16, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("EMAIL_ENABLE", "Y", KDT_STR_TYPE, 2, nullptr), RC_OK);
        make_route("R1", {{"A", WF_STEP_USER}, {"B", WF_STEP_SYSTEM}});
        make_route("REJECT", {{"USER", WF_STEP_USER}});
        // The library's session, as after a log-in.
        ProcSettings *s = settings_get();
        s->db_connected = 1;
        s->session_open = 1;
        s->api_mode = 1;
        as("bob");
        codes();
    }
    void TearDown() override
    {
        FRB_SetFree();
        apitest::end_session();
        settings_get()->api_mode = 0;
        settings_get()->notifications_on = 1;
        GLOS_FreeAll();
        DICT_FreeAll();
        server_.reset();
        unsetenv("VPDM_VS_SOCKET");
        VaultDb::TearDown();
    }

    std::string row(const char *table, std::map<std::string, std::string> v)
    {
        v["ZZ_ID"] = std::to_string(++id_);
        v["DB_ZZ_ID"] = "1";
        return testrows::insert_row(table, v);
    }
    Rows sel(const std::string &select) { return testrows::select_rows(select); }
    std::string one(const std::string &select)
    {
        const Rows r = sel(select);
        return r.empty() ? std::string("<none>") : r[0];
    }

    // A template route: begin > the steps in order > end, typed and complete;
    // the user steps are bob's on R1, root's elsewhere.
    void make_route(const char *route, const std::vector<std::pair<const char *, short>> &steps)
    {
        std::vector<wftest::TemplateStep> typed;
        for (const auto &[step, type] : steps)
            typed.push_back({step, type, std::string(route) == "R1" ? "bob" : "root"});
        wftest::make_template_route(route, typed);
    }

    // The session's user (and project P1).
    void as(const char *user)
    {
        ASSERT_EQ(SetCurrentUser(user, "P1"), RC_OK);
        STUP_Free();
        const int16_t socket_protocol = 2;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &socket_protocol, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "VPRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("DEFAULT_WFD_HOST", "HOSTA", KDT_STR_TYPE, 16, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("EMAIL_ENABLE", email_ ? "Y" : "N", KDT_STR_TYPE, 2, nullptr), RC_OK);
        for (const auto &[name, value] : extra_setup_)
            ASSERT_EQ(STUP_SetValue(name.c_str(), &value, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    }
    // A short setup value kept across as().
    void setup_short(const char *name, int16_t value)
    {
        extra_setup_[name] = value;
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    }

    // A client descriptor of texts, freed at the end of the test.
    ApiDescrHandle descr(const std::vector<std::pair<const char *, std::string>> &values)
    {
        ApiDescrHandle h = nullptr;
        PRL_DescrInit(&h);
        for (const auto &[name, value] : values)
            EXPECT_EQ(PRL_DescrAddAttr(&h, name, value.c_str()), 1) << name;
        held_.push_back(std::make_unique<Held>(h));
        return h;
    }
    // The order through PRL_add_eo (RESPONSIBLE cy), committed.
    void add_eo(const char *eo, const char *route = "R1")
    {
        ASSERT_EQ(PRL_add_eo(descr({{"EO_ID", eo}, {"ROUTE_ID", route}, {"RESPONSIBLE", "cy"}})), 1)
            << ::testing::PrintToString(codes());
        codes();
    }
    // The order with D1 attached with its lock, initiated.
    void initiated(const char *eo = "EO1")
    {
        add_eo(eo);
        ASSERT_EQ(
            PRL_lnk_eo_step_doc(
                descr({{"EO_ID", eo}, {"ROUTE_ID", "R1"}, {"STEP_ID", "A"}, {"DOC_KEY", "D1"}, {"REVISION", "A"}}), 1),
            1)
            << ::testing::PrintToString(codes());
        ASSERT_EQ(PRL_CommitDB(), 1);
        ASSERT_EQ(PRL_WF_initiate_eo(descr({{"EO_ID", eo}})), 1) << ::testing::PrintToString(codes());
        codes();
    }
    // What the router does when a thread reaches a step: the packet stands
    // there, held (PSTATE 1), the step arrived.
    void router_moves(const char *eo, const char *route, const char *step)
    {
        const std::string instr = one(std::string("SELECT INSTR_ID FROM EO_ROUTE_LINE WHERE EO_ID='") + eo +
                                      "' AND LINE_TYPE=0 AND STEP_ID='" + step + "'");
        exec(std::string("UPDATE EO_RT_CUR_STP SET STEP_ID='") + step + "', INSTR_ID='" + instr +
             "', PSTATE=1 WHERE EO_ID='" + eo + "' AND ROUTE_ID='" + route + "'");
        exec(std::string("UPDATE EO_ROUTE_STEP SET ARRIVAL_DATE=20261218, ARRIVAL_TIME=") + std::to_string(++clock_) +
             " WHERE EO_ID='" + eo + "' AND STEP_ID='" + step + "'");
    }
    std::string key_step(const char *eo, const char *step) { return std::string(eo) + "|" + step; }
    // "STEP_ID|PSTATE|STATUS" of the order's packets.
    Rows packets(const char *eo)
    {
        return sel(std::string("SELECT STEP_ID, PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID='") + eo +
                   "' ORDER BY STEP_ID");
    }
    // "STEP_ID|RESPONSE" of the order's history.
    Rows history(const char *eo)
    {
        return sel(std::string("SELECT STEP_ID, RESPONSE FROM EO_HISTORY WHERE EO_ID='") + eo + "' ORDER BY ZZ_ID");
    }
    int mails()
    {
        int n = 0;
        std::error_code ec;
        for (auto it = fs::directory_iterator(maildir_ + "/new", ec); !ec && it != fs::directory_iterator(); ++it)
            ++n;
        return n;
    }
    // Protected by the vault server: its clients (the vault group) may only read it.
    static bool read_only(const std::string &file)
    {
        struct stat st {};
        return stat(file.c_str(), &st) == 0 && (st.st_mode & 0077) == 0040;
    }
    // Every row of the workflow tables of an order, as text.
    Rows state_of(const char *eo)
    {
        Rows out;
        for (const char *t : {"EO", "EO_RT_CUR_STP", "EO_ROUTE_STEP", "EO_HISTORY", "EO_RT_USR_STP", "EO_RT_STP_DOC"})
            for (const std::string &r : sel(std::string("SELECT * FROM ") + t + " WHERE EO_ID='" + eo + "'"))
                out.push_back(std::string(t) + ":" + r);
        for (const std::string &r : sel("SELECT * FROM DATASET"))
            out.push_back("DATASET:" + r);
        for (const std::string &r : sel("SELECT DOC_KEY, EO_ID FROM DOC"))
            out.push_back("DOC:" + r);
        std::sort(out.begin(), out.end());
        return out;
    }

    struct Held {
        ApiDescrHandle h;
        explicit Held(ApiDescrHandle x) : h(x) {}
        ~Held() { PRL_DescrFree(&h); }
    };

    std::unique_ptr<RunningVdServer> server_;
    std::string pre_, rel_, maildir_;
    std::vector<std::unique_ptr<Held>> held_;
    std::map<std::string, int16_t> extra_setup_;
    bool email_ = true;
    int id_ = 3000;
    int clock_ = 80000;
};

} // namespace wfapitest
