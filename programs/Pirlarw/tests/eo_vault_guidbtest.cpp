// eo_vault_guidbtest.cpp - the comment files of an engineering order that
// lie in the release area of a real vault: the demo product on each engine,
// a vdserver on a socket in a temporary folder, the API library's session.
// Previewing the EO detailed report with "Print Comment Details" copies the
// two files out of the vault in one log-in, prints each and removes its copy.
#include "programs/Pirlarw/main_window.h"
#include "reports/api_binding.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/structure/link_source.h"
#include "reports/sys_util.h"
#include "programs/Pirlarw/tests/demo_product_fixture.h"
#include "reports/work_db.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "core/scramble.h"
#include "platform/esql/esql.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class EoVaultCommentsTest : public DemoProductFixture {
protected:
    static void SetUpTestSuite()
    {
        DemoProductFixture::SetUpTestSuite();
        if (!demo_error_.empty())
            return;
        server_ = std::make_unique<RunningVdServer>(2, "", "Torv");
        if (!server_->ready()) {
            demo_error_ = "the vault server did not start";
            return;
        }
        setenv("VPDM_VS_SOCKET", server_->socket_path().c_str(), 1);
        const std::string src = std::getenv("VPDM_SOURCE_DIR");
        const std::string cmd = "cd '" + demo_dir_ + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" +
                                server_->root() + "' demo >vault-files.out 2>&1 && cd demo && '" +
                                testdemo::program("readdb") + "' '" + database_->name() +
                                "' vault.job LOAD BATCH >../vault.out 2>&1";
        if (testdemo::run(cmd) != 0)
            demo_error_ = cmd;
    }
    static void TearDownTestSuite()
    {
        server_.reset();
        unsetenv("VPDM_VS_SOCKET");
        DemoProductFixture::TearDownTestSuite();
    }
    void SetUp() override
    {
        DemoProductFixture::SetUp();
        if (HasFatalFailure())
            return;
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw().ZuvVersion = 513;
        rw().ZuvConnectText = database_->name();
        rw_register_report_panels();
        rw_add_pdf_printer("PDF Test", folder());
        rw().PrinterDevice = "PDF Test";
        rw().PrintCopies = 1;
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmCrystal")
                w->close();
        window_.reset();
        rw_clear_pdf_printers();
        rw_clear_setup_panels();
        RwProductFixture::TearDown();
    }
    // A released text file of the release area, as the server stores it.
    void released(const std::string &id, const std::string &key, const std::string &name, const std::string &text)
    {
        put("DATASET", {{"ZZ_ID", id}, {"DSET_KEY", key}, {"REVISION", "001"}, {"DSET_NAME", name}, {"AREA_KEY", "MAIN"},
                        {"STATUS", "7"}});
        const std::string file = server_->root() + "/rel/" + name + ".1";
        std::ofstream(file) << text;
        ::chmod(file.c_str(), 0640);
    }
    // The password in the form an interface file carries it, made by the
    // API library as the client's tools make it.
    std::string transport_password(const char *plain)
    {
        void *lib = ::dlopen((std::string(std::getenv("VPDM_BINARY_DIR")) + "/lib/libvpdmapi.so").c_str(), RTLD_NOW);
        EXPECT_NE(lib, nullptr) << ::dlerror();
        if (lib == nullptr)
            return {};
        using Connect = int (*)(const char *, const char *);
        using Encode = int (*)(const char *, char *, int32_t, int32_t *);
        using Disconnect = void (*)();
        auto connect = reinterpret_cast<Connect>(::dlsym(lib, "PRL_Connect"));
        auto encode = reinterpret_cast<Encode>(::dlsym(lib, "PRL_PswdEncode"));
        auto disconnect = reinterpret_cast<Disconnect>(::dlsym(lib, "PRL_Disconnect"));
        std::string out;
        if (connect != nullptr && encode != nullptr && disconnect != nullptr &&
            connect(database_->name().c_str(), "test") == 1) {
            char buffer[256] = {};
            int32_t needed = 0;
            if (encode(plain, buffer, sizeof buffer, &needed) == 1)
                out = buffer;
            disconnect();
        }
        EXPECT_FALSE(out.empty()); // the library stays loaded for the reports' own binding
        return out;
    }

    // The form of a password under the installation key in force: keyed by
    // the user's name (the stored form) or by nothing (the transport form).
    static std::string form_of(const std::string &plain, const char *user)
    {
        std::string padded = plain;
        padded.resize(12, ' ');
        char *enc = str_revers_encrypt(padded.c_str(), 12, PSWD_ALPHABET, 1, user);
        std::string form = enc != nullptr ? enc : "";
        std::free(enc);
        return form;
    }
    // A password whose form begins with a blank.
    static std::string blank_led(const char *user)
    {
        for (int n = 0; n < 100000; ++n)
            if (const std::string plain = "pw" + std::to_string(n); form_of(plain, user).front() == ' ')
                return plain;
        return {};
    }
    static void set_stored(const std::string &user, std::string form)
    {
        std::string name = user;
        EsqlVar vars[] = {{ESQL_CHAR, static_cast<int32_t>(form.size() + 1), form.data(), nullptr, nullptr},
                          {ESQL_CHAR, static_cast<int32_t>(name.size() + 1), name.data(), nullptr, nullptr}};
        EsqlSqlda in{2, vars, false};
        ASSERT_EQ(esql_execute_text("UPDATE USERS SET PASSWORD = ? WHERE USER_NAME = ?", &in, nullptr), 0)
            << esql_ca()->sqlerrm;
    }

    std::unique_ptr<MainWindow> window_;
    static inline std::unique_ptr<RunningVdServer> server_;
};

} // namespace

TEST_F(EoVaultCommentsTest, TwoReleasedCommentsAreCopiedInOneSessionPrintedAndRemoved)
{
    put("EO", {{"EO_ID", "EO-09001"}, {"EO_TYPE", "1"}, {"STATUS", "1"}, {"AUTHOR", "admin"},
               {"RESPONSIBLE", "admin"}, {"CREATE_DATE", "20260105"}});
    released("90001", "CMT-000001", "belt.txt", "Tension the belt before the run\n");
    released("90002", "CMT-000002", "motor.txt", "Check the motor mounting\n");
    for (const auto &[id, key] : {std::pair{"90001", "CMT-000001"}, std::pair{"90002", "CMT-000002"}})
        put("EO_EXT_CMNT", {{"ZZ_ID", id}, {"EO_ID", "EO-09001"}, {"DSET_KEY", key}, {"REVISION", "001"}});
    write_intf("RELATION=USER\nUSER_NAME=admin\nPASSWORD=" + transport_password("secret1") +
               "\nRELATION=PROJ\nPROJECT_ID=CONV-200\nRELATION=EO\nEO_ID=EO-09001\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    std::ofstream(folder() + "/wrk/belt.txt") << "the user's own notes\n"; // of a copy's name
    window_ = std::make_unique<MainWindow>();
    window_->show();
    ASSERT_TRUE(window_->Activate());
    QTest::mouseClick(window_->tabMenu()->tabButton(3), Qt::LeftButton);
    QTest::mouseClick(window_->strip(3)->tabButton(0), Qt::LeftButton);
    auto *check = window_->findChild<QCheckBox *>("chkSetupEODetailed(0)");
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    ASSERT_TRUE(check->isChecked());
    QTest::mouseClick(window_->findChild<QToolButton *>("cmdPrint(1)"), Qt::LeftButton);
    const std::string log = rw_read_file(folder() + "/wrk/eoComm.log");
    for (const char *line : {"    Connect and Login Succeeded\r\n", "Comment No. 1 Printing Done\r\n",
                             "Comment No. 1 Copy of Released File Successfully Removed\r\n",
                             "Comment No. 2 Printing Done\r\n", "VpdmApi Logout\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Trying to Connect", log.find("Trying to Connect") + 1), std::string::npos) << log;
    EXPECT_EQ(rw().EoCommentStatus, 2) << log;
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-1.pdf").find("Tension the belt"), std::string::npos);
    EXPECT_NE(rw_pdf_text(folder() + "/PDF Test-2.pdf").find("motor mounting"), std::string::npos);
    // The copies are gone, the user's file of a copy's name is untouched, the
    // vault keeps its files.
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder() + "/wrk")) {
        if (e.path() != folder() + "/wrk/belt.txt") {
            EXPECT_NE(e.path().extension(), ".txt") << e.path();
        }
    }
    EXPECT_EQ(rw_read_file(folder() + "/wrk/belt.txt"), "the user's own notes\n");
    EXPECT_TRUE(std::filesystem::exists(server_->root() + "/rel/belt.txt.1"));
}

// The interface file's password logs in whether it is the user's row as the
// client writes it (the stored form) or a bridge's transport form; a
// password that is not the user's is refused with the library's reason.
TEST_F(EoVaultCommentsTest, TheInterfaceFilesPasswordLogsInInTheStoredOrTheTransportForm)
{
    RwRows row;
    ASSERT_EQ(rw_zuv_query("SELECT PASSWORD FROM USERS WHERE USER_NAME = ?", {"admin"}, 0, &row), 0);
    ASSERT_EQ(row.size(), 1u);
    const std::string stored = rw_trim(rw_text(row.rows[0][0]));
    ASSERT_FALSE(stored.empty());
    const struct {
        const char *what;
        std::string form;
        int result;
        const char *reason;
    } cases[] = {
        {"stored", stored, 1, ""},
        {"transport", transport_password("secret1"), 1, ""},
        {"another's", transport_password("secret2"), 3, "E-0224"},
    };
    for (const auto &c : cases) {
        write_intf("RELATION=USER\nUSER_NAME=admin\nPASSWORD=" + c.form + "\nRELATION=PROJ\nPROJECT_ID=CONV-200\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        EXPECT_EQ(mdlAPI::ConnectZuvApi(), c.result) << c.what;
        if (*c.reason == '\0')
            EXPECT_EQ(mdlAPI::LoginFailure(), "") << c.what;
        else
            EXPECT_NE(mdlAPI::LoginFailure().find(c.reason), std::string::npos) << c.what << ": " << mdlAPI::LoginFailure();
        EXPECT_EQ(mdlAPI::LoginFailure().find(c.form), std::string::npos) << c.what;
        mdlAPI::LogoutAndDisconnect();
    }
}

// Either form may begin with a blank, which the file's reader trims off with
// the rest of a value's blanks; the password still logs in.
TEST_F(EoVaultCommentsTest, AFormThatBeganWithABlankStillLogsIn)
{
    RwRows row;
    ASSERT_EQ(rw_zuv_query("SELECT PASSWORD FROM USERS WHERE USER_NAME = ?", {"admin"}, 0, &row), 0);
    ASSERT_EQ(row.size(), 1u);
    struct Restore {
        std::string form;
        ~Restore() { set_stored("admin", form); }
    } const restore{rw_text(row.rows[0][0])};
    for (const char *key : {"admin", static_cast<const char *>(nullptr)}) {
        const char *what = key != nullptr ? "stored" : "transport";
        const std::string plain = blank_led(key);
        ASSERT_FALSE(plain.empty()) << what;
        set_stored("admin", form_of(plain, "admin"));
        write_intf("RELATION=USER\nUSER_NAME=admin\nPASSWORD=" + form_of(plain, key) +
                   "\nRELATION=PROJ\nPROJECT_ID=CONV-200\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        EXPECT_NE(rw().IntfPswd.front(), ' ') << what;
        EXPECT_EQ(mdlAPI::ConnectZuvApi(), 1) << what << ": " << mdlAPI::LoginFailure();
        EXPECT_EQ(mdlAPI::LoginFailure(), "") << what;
        mdlAPI::LogoutAndDisconnect();
    }
}
