// eo_dbtest.cpp - engineering orders from the CAD side through cadhost: a
// dataset's file replaced under an order (mode kept, the earlier file kept
// when the new one cannot be copied in, each user's own work area, looked
// up once per session), an order with defaults and a drawn id, documents
// and items attached to the user and tool steps of an order's route.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "cadbridge/tests/vault_fixture.h"
#include "workflow/tests/template_route.h"
#include "workflow/tests/wf_fixture.h"

namespace {

using cadtest::CadVaultTest;
using cadtest::has_line;
using cadtest::Lines;
using cadtest::read_text;
using cadtest::Row;
using cadtest::write_text;
namespace fs = std::filesystem;

class CadEo : public CadVaultTest {
protected:
    void SetUp() override
    {
        CadVaultTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w3_ = work_ + "/w3";
        fs::create_directories(w3_);
        // Dataset E1 of a document under an order: its file lies in W2,
        // read-only (mode 0444).
        seed_rows({area("W3", "HOSTA", w3_, "0"), dset("E1", "e.tcp", "1", "W2"),
                   {"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "admin"}, {"CLASS_ID", " "},
                                       {"PREF_NAME", "WORKING_AREA"}, {"PREF_VALUE", "W3"}}}});
        write_text(w2_ + "/e.tcp", "as released");
        ::chmod((w2_ + "/e.tcp").c_str(), 0444);
        write_text(host_ + "/e.tcp", "saved by the CAD program");
        write_text(host_ + "/other.tcp", "saved under another name");
    }
    static unsigned mode_of(const std::string &path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    std::string text(const Lines &out) { return testing::PrintToString(out); }
    std::string w3_;
};

TEST_F(CadEo, UpdateEOFileReplacesTheFileAndKeepsItsMode)
{
    const Lines out = session({"CAD_UpdateEOFile " + host_ + "/e.tcp E1 001", "CAD_UpdateEOFile " + host_ + "/ E1 001",
                               "CAD_UpdateEOFile " + host_ + "/e.tcp NOPE 001"});
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "CAD_UpdateEOFile -> 1") << text(out);
    EXPECT_EQ(out[1], "CAD_UpdateEOFile -> 3") << text(out);
    EXPECT_NE(out.back(), "CAD_UpdateEOFile -> 1") << text(out);
    EXPECT_EQ(read_text(w2_ + "/e.tcp"), "saved by the CAD program");
    EXPECT_EQ(mode_of(w2_ + "/e.tcp"), 0444u);
    // The copy went through ann's work area.
    EXPECT_EQ(read_text(w1_ + "/e.tcp"), "saved by the CAD program");
}

TEST_F(CadEo, FailingCopyKeepsTheEarlierFileAndItsMode)
{
    // The work area receives "other.tcp"; the dataset's own name is not there.
    const Lines out = session({"CAD_UpdateEOFile " + host_ + "/other.tcp E1 001"});
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.back(), "CAD_UpdateEOFile -> 1") << text(out);
    EXPECT_EQ(read_text(w2_ + "/e.tcp"), "as released");
    EXPECT_EQ(mode_of(w2_ + "/e.tcp"), 0444u);
    for (const auto &e : fs::directory_iterator(w1_))
        EXPECT_EQ(e.path().filename().string().rfind(".vpdm_eo_", 0), std::string::npos) << e.path();
}

TEST_F(CadEo, AnotherLogInUsesItsOwnWorkArea)
{
    const Lines out = session({"CAD_UpdateEOFile " + host_ + "/e.tcp E1 001", "CAD_Disconnect",
                               "CAD_Connect admin secret1 P1 TC 0 0 app",
                               "CAD_UpdateEOFile " + host_ + "/other.tcp E1 001"});
    EXPECT_EQ(out.front(), "CAD_UpdateEOFile -> 1") << text(out);
    EXPECT_TRUE(has_line(out, "CAD_Connect -> 1")) << text(out);
    EXPECT_TRUE(fs::exists(w3_ + "/other.tcp")) << text(out);
    EXPECT_FALSE(fs::exists(w1_ + "/other.tcp")) << text(out);
}

// The work area is looked up once per session: the second call of a session
// keeps it, the first call after the user logs in again looks it up anew.
TEST_F(CadEo, WorkAreaIsKeptForOneSession)
{
    const std::string log = host_ + "/eo.log";
    const Lines out = session({"CAD_SetDebugInfo 1 " + log, "CAD_UpdateEOFile " + host_ + "/e.tcp E1 001",
                               "CAD_UpdateEOFile " + host_ + "/e.tcp E1 001", "CAD_Disconnect",
                               "CAD_Connect ann annpw P1 TC 0 0 app", "CAD_SetDebugInfo 1 " + log,
                               "CAD_UpdateEOFile " + host_ + "/e.tcp E1 001"});
    EXPECT_EQ(std::count(out.begin(), out.end(), "CAD_UpdateEOFile -> 1"), 3) << text(out);
    const std::string written = read_text(log);
    std::size_t kept = 0;
    for (std::size_t at = written.find("work area (W1) of (ann P1) kept"); at != std::string::npos;
         at = written.find("work area (W1) of (ann P1) kept", at + 1))
        ++kept;
    EXPECT_EQ(kept, 1u) << written;
}

// The lock and step attributes of the order tables typed by the base data's
// lock and step types.
class CadOrderTypes : public CadVaultTest {
protected:
    void SetUp() override
    {
        CadVaultTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const char *cls : {"EO_DOC", "EO_ITEM"})
            exec(std::string("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'LOCK_TYPE' WHERE CLASS_ID = '") + cls +
                 "' AND ATTR_NAME = 'LOCK_TYPE'");
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'STEP_TYPE' WHERE CLASS_ID = 'EO_ROUTE_STEP' AND "
             "ATTR_NAME = 'STEP_TYPE'");
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }
    std::string text(const Lines &out) { return testing::PrintToString(out); }
};

class CadOrders : public CadOrderTypes {
protected:
    void SetUp() override
    {
        CadOrderTypes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto step = [](const char *id, const char *type) {
            return std::pair{"EO_ROUTE_STEP",
                             Row{{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", id}, {"STEP_TYPE", type}}};
        };
        // A user, a system and a tool step (the base data's step types).
        seed_rows({{"EO", Row{{"EO_ID", "EO1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}}, step("S1", "1"),
                   step("S2", "2"), step("S3", "5"),
                   {"ITEM", Row{{"ITEM_KEY", "I"}, {"REVISION", "A"}, {"STATUS", "7"}}}, released("Q")});
    }
};

TEST_F(CadOrders, AttachLinksTheUserAndToolStepsOnly)
{
    const Lines out = session({"CAD_AttachDocToEO EO1 R A Locked", "CAD_AttachObjectToEO EO1 I A NOPE A",
                               "CAD_AttachItemToEO EO1 I A Unknown"});
    ASSERT_EQ(out.size(), 3u) << text(out);
    EXPECT_EQ(out[0], "CAD_AttachDocToEO -> 1") << text(out);
    // The document of the object is not there: the item is left alone.
    EXPECT_NE(out[1], "CAD_AttachObjectToEO -> 1") << text(out);
    EXPECT_NE(out[2], "CAD_AttachItemToEO -> 1") << text(out);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM EO_ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(session({"CAD_AttachObjectToEO EO1 I A Q A"}), Lines{"CAD_AttachObjectToEO -> 1"});
    // Every object under the order with the value id of "Locked", linked to
    // the user and tool steps, not to the system step.
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, LOCK_TYPE FROM EO_DOC ORDER BY DOC_KEY"),
              (std::vector<std::string>{"Q|A|0", "R|A|0"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, LOCK_TYPE FROM EO_ITEM"), std::vector<std::string>{"I|A|0"});
    EXPECT_EQ(rows("SELECT DOC_KEY, STEP_ID, RESPONSE FROM EO_RT_STP_DOC ORDER BY DOC_KEY, STEP_ID"),
              (std::vector<std::string>{"Q|S1|0", "Q|S3|0", "R|S1|0", "R|S3|0"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, STEP_ID FROM EO_RT_STP_ITEM ORDER BY STEP_ID"),
              (std::vector<std::string>{"I|S1", "I|S3"}));
}

TEST_F(CadOrders, DefaultOrderDrawsItsId)
{
    const Lines out = session({"CAD_AddDefaultEO \"\" \"Change order\" \"\" \"from the CAD\" 257",
                               "CAD_AddDefaultEO \"\" \"No such type\" \"\" \"x\" 257"});
    ASSERT_EQ(out.size(), 2u) << text(out);
    ASSERT_EQ(out[0].rfind("CAD_AddDefaultEO -> 1 \"", 0), 0u) << text(out);
    const std::string id = out[0].substr(23, out[0].size() - 24);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(rows("SELECT EO_TYPE, AUTHOR, RESPONSIBLE, STATUS, DESCRIPTION FROM EO WHERE EO_ID = '" + id + "'"),
              std::vector<std::string>{"1|ann|ann|0|from the CAD"});
    EXPECT_NE(out[1].rfind("CAD_AddDefaultEO -> 1", 0), 0u) << text(out);
}

// An order on the template route R1 (begin > A, a user step of ann's > end)
// made in the vault's pre-release area VPRE; document D in work, its dataset
// DD1 ("d.tcp") in ann's work area W1.
class CadInitiate : public CadOrderTypes {
protected:
    void SetUp() override
    {
        CadOrderTypes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pre_ = server_->root() + "/pre/";
        fs::create_directories(pre_);
        std::set<std::string> classes = wftest::route_classes();
        for (const char *c : {"EO", "EO_DOC", "USERS", "USER_PROJECT", "ROUTE", "EO_ROUTE", "EO_ROUTE_STEP",
                              "EO_RT_STP_DOC", "EO_RT_STP_ITEM"})
            classes.erase(c);
        for (const char *c : {"EO_HISTORY", "EO_CONTEXT", "EO_EXT_CMNT"})
            classes.insert(c);
        add_classes(classes);
        auto setting = [](const char *name, const char *value) {
            return std::pair{"SYS_CONFIG", Row{{"CLASS_ID", " "}, {"PREF_NAME", name}, {"PREF_VALUE", value}}};
        };
        seed_rows({{"ROUTE", Row{{"ROUTE_ID", "R1"}}}, area("VPRE", "127.0.0.1", pre_, "2"),
                   {"AREA_NETNODE", Row{{"AREA_KEY", "VPRE"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", pre_}}},
                   setting("PRE_RELEASE_AREA", "VPRE"), setting("DEFAULT_WFD_HOST", "HOSTA"),
                   setting("EMAIL_ENABLE", "N"),
                   {"DOC", Row{{"DOC_KEY", "D"}, {"REVISION", "A"}, {"STATUS", "0"}, {"DOC_TYPE", "0"},
                               {"APP_FORMAT_TYPE", "1"}, {"EO_ID", " "}}},
                   dset("DD1", "d.tcp", "1", "W1"), has("D", "A", "DD1")});
        write_text(w1_ + "/d.tcp", "part in work");
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (auto &r : objtest::read_dat("zz_dictionary.dat"))
            if (r["DICT_ENTRY"].rfind("Gen", 0) == 0)
                exec(objtest::insert_of("ZZ_DICTIONARY", r));
        commit_all();
        reset_caches();
        wftest::make_template_route("R1", {{"A", WF_STEP_USER, "ann"}});
        (void)trans_disconnect();
    }
    std::string pre_;
};

TEST_F(CadInitiate, StartsTheRouteOnce)
{
    const Lines out = session({"CAD_AddDefaultEO EO7 \"Change order\" R1 \"from the CAD\" 257",
                               "CAD_AttachDocToEO EO7 D A Locked", "CAD_InitiateEO EO7", "CAD_InitiateEO EO7"});
    ASSERT_GE(out.size(), 4u) << text(out);
    EXPECT_EQ(out[0], "CAD_AddDefaultEO -> 1 \"EO7\"") << text(out);
    EXPECT_EQ(out[1], "CAD_AttachDocToEO -> 1") << text(out);
    EXPECT_EQ(out[2], "CAD_InitiateEO -> 1") << text(out);
    // Running: the packet stands at the first step, the document's file in
    // the order's area.
    EXPECT_EQ(rows("SELECT STATUS FROM EO WHERE EO_ID = 'EO7'"), std::vector<std::string>{"1"});
    EXPECT_EQ(rows("SELECT STEP_ID, PSTATE, STATUS FROM EO_RT_CUR_STP WHERE EO_ID = 'EO7'"),
              std::vector<std::string>{"A|0|1"});
    EXPECT_EQ(rows("SELECT AREA_KEY FROM DATASET WHERE DSET_KEY = 'DD1'"), std::vector<std::string>{"EO7"});
    EXPECT_EQ(read_text(pre_ + "EO7/d.tcp"), "part in work");
    // Started already: refused with the library's warning, nothing changed.
    EXPECT_EQ(out.back(), "CAD_InitiateEO -> 3") << text(out);
    EXPECT_NE(text(out).find("W-2019-WF-EO-NOT-UNDEFINE"), std::string::npos) << text(out);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM EO_RT_CUR_STP WHERE EO_ID = 'EO7'"), std::vector<std::string>{"1"});
}

} // namespace
