// vault_fixture.h - the CAD bridge's scratch database with a vault: a
// vdserver of the test's own holds the release area VREL, W1 and W2 are
// work areas on this node (HOSTA), the check-out, check-in and undo classes
// and settings of the base data, and the session's link settings on "1"
// ("CHILD_LINKS" is the base data's).
//
// Released document R revision A holds the datasets DR1 ("r.tcp") and DR2
// ("r.stp"), both revision 001 in VREL.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "cadbridge/tests/cad_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace cadtest {

using Row = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

class CadVaultTest : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = std::make_unique<RunningVdServer>(0, "", "Torv");
        ASSERT_TRUE(server_->ready());
        rel_ = server_->root() + "/rel/";
        std::filesystem::create_directories(rel_);
        w1_ = work_ + "/w1";
        w2_ = work_ + "/w2";
        wrk_ = work_ + "/wrk";
        for (const std::string &d : {w1_, w2_, wrk_})
            std::filesystem::create_directories(d);
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r :
             objtest::base_class_rows({"CHECK_ITEM", "CHECK_FOLDER", "EO_DOC", "EO_ITEM", "FOLDER_PS", "DATASET_LOCK",
                                       "EO_ROUTE_STEP", "EO_RT_STP_DOC", "EO_RT_STP_ITEM", "ROUTE", "EO_ROUTE", "IDENT_LINKS",
                                       "SYS_CONFIG", "FOLDER", "TREE_TYPE"}))
            exec(r);
        // The setup frame's fields of the base data (the settings an undo changes for the session).
        for (const auto &r : objtest::read_dat("zz_frame_field.dat"))
            exec(objtest::insert_of("ZZ_FRAME_FIELD", r));
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        auto setting = [](const char *name, const char *cls, const std::string &value) {
            return std::pair{"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", cls},
                                                {"PREF_NAME", name}, {"PREF_VALUE", value}}};
        };
        seed_rows({{"NETNODE", Row{{"NETNODE_KEY", "127.0.0.1"}, {"NETNODE_NAME", "vault server"}}},
                   {"NETNODE", Row{{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}},
                   area("VREL", "127.0.0.1", rel_, "1"), area("W1", "HOSTA", w1_, "0"), area("W2", "HOSTA", w2_, "0"),
                   setting("RELEASE_AREA", " ", "VREL"), setting("WORKING_AREA", " ", "W1"),
                   setting("PORT", " ", std::to_string(server_->port())), setting("PROTOCOL", " ", "0"),
                   setting("UNDO_MODE", " ", "1"), setting("RELATED_DOCS", "ITEM", "1"),
                   setting("LOGICAL_LINK", "DOC", "1"), setting("PARENT_LINKS", "DOC", "1"),
                   setting("RELATED_ITEM", "DOC", "1"),
                   released("R"), dset("DR1", "r.tcp", "1", "VREL"), dset("DR2", "r.stp", "12", "VREL"),
                   has("R", "A", "DR1"), has("R", "A", "DR2")});
        write_text(rel_ + "r.tcp.1", "released part");
        write_text(rel_ + "r.stp.1", "released step");
    }
    void TearDown() override
    {
        server_.reset();
        CadDbTest::TearDown();
    }
    static std::pair<const char *, Row> area(const char *key, const char *node, const std::string &path,
                                             const char *kind)
    {
        return {"AREA", Row{{"AREA_KEY", key}, {"NETNODE_KEY", node}, {"AREA_NAME", path}, {"IS_REL_AREA", kind}}};
    }
    static std::pair<const char *, Row> released(const char *key, const char *status = "7")
    {
        return {"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("n") + key},
                           {"STATUS", status}, {"DOC_TYPE", "0"}, {"APP_FORMAT_TYPE", "1"}, {"CREATE_DATE", "20200101"},
                           {"DATE_APPROVAL", "20200102"}, {"DATE_EFF_FROM", "20200102"},
                           {"DATE_EFF_THRU", "2147483647"}, {"ZZ_SYSTIME", "2020010200001"}}};
    }
    static std::pair<const char *, Row> dset(const char *key, const char *name, const char *format, const char *area)
    {
        return {"DATASET", Row{{"DSET_KEY", key}, {"REVISION", "001"}, {"DSET_NAME", name}, {"FORMAT", format},
                               {"AREA_KEY", area}, {"PROJECT_ID", "P1"}}};
    }
    static std::pair<const char *, Row> has(const char *doc, const char *revision, const char *dset_key)
    {
        return {"DOC_DATASET",
                Row{{"DOC_KEY", doc}, {"REVISION", revision}, {"DSET_KEY", dset_key}, {"DSET_REVISION", "001"}}};
    }
    // A run connected as ann on this node with the session root of the test.
    Lines session(std::vector<std::string> script)
    {
        script.insert(script.begin(), {"@env VPDM_NETNODE HOSTA", "@env VPDM_WRK_DIR " + wrk_});
        return connected(script);
    }
    std::string session_dir() const { return wrk_ + "/Session/TC/"; }
    std::vector<std::string> rows(const std::string &sql)
    {
        EXPECT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        std::vector<std::string> out = testrows::select_rows(sql);
        (void)trans_disconnect();
        return out;
    }

    std::unique_ptr<RunningVdServer> server_;
    std::string rel_, w1_, w2_, wrk_;
};

inline bool has_line(const Lines &out, const std::string &line)
{
    return std::find(out.begin(), out.end(), line) != out.end();
}

} // namespace cadtest
