// eo_dbtest.cpp - engineering orders from the CAD side through cadhost: a
// dataset's file replaced under an order (mode kept, the earlier file kept
// when the new one cannot be copied in, each user's own work area), an
// order with defaults and a drawn id, documents and items attached to the
// user and tool steps of an order's route.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cadbridge/tests/vault_fixture.h"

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

class CadOrders : public CadVaultTest {
protected:
    void SetUp() override
    {
        CadVaultTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The lock and step attributes typed by the base data's lock and step types.
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const char *cls : {"EO_DOC", "EO_ITEM"})
            exec(std::string("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'LOCK_TYPE' WHERE CLASS_ID = '") + cls +
                 "' AND ATTR_NAME = 'LOCK_TYPE'");
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'STEP_TYPE' WHERE CLASS_ID = 'EO_ROUTE_STEP' AND "
             "ATTR_NAME = 'STEP_TYPE'");
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        auto step = [](const char *id, const char *type) {
            return std::pair{"EO_ROUTE_STEP",
                             Row{{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", id}, {"STEP_TYPE", type}}};
        };
        // A user, a system and a tool step (the base data's step types).
        seed_rows({{"EO", Row{{"EO_ID", "EO1"}, {"STATUS", "0"}, {"PROJECT_ID", "P1"}}}, step("S1", "1"),
                   step("S2", "2"), step("S3", "5"),
                   {"ITEM", Row{{"ITEM_KEY", "I"}, {"REVISION", "A"}, {"STATUS", "7"}}}, released("Q")});
    }
    std::string text(const Lines &out) { return testing::PrintToString(out); }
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

} // namespace
