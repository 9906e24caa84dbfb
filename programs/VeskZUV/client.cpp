// programs/VeskZUV/client.cpp - ClientMain: preparing the process, choosing
// and opening the database, the log-in loop over LOGIN, PROJECT_LOGIN and
// MAIN_MENU, and the clean-up.
//
// Passwords: "-p" is blanked in argv as soon as it is read; without it the
// password may come from VPDM_PASSWORD (removed from the environment once
// read), so scripts need not put it on a command line. Before anybody has
// logged in the session has no user (the start-up identity is used only
// for the connection's own bookkeeping), and LOGIN is pre-filled only with a
// real user's name.
#include "programs/VeskZUV/client.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/dates.h"
#include "core/files.h"
#include "core/ltb.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/settings.h"
#include "core/trace.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_cache.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_objreg.h"
#include "gui/frm_run.h"
#include "gui/kit/gui_kit.h"
#include "methods/common/gen_util.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/udtp.h"
#include "registry/all_methods.h"
#include "methods/client/login.h"
#include "platform/kit/kit.h"
#include "gui/kit/kit_display.h"
#include "gui/kit/kit_msgwin.h"
#include "vault/common.h"

// Qt last: its keyword macros must not meet our headers.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

constexpr const char *kMain = "Main";
constexpr std::size_t kMaxValue = 255;

void blank(char *word)
{
    for (char *p = word; p != nullptr && *p; ++p)
        *p = '*';
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Removes the regular files of the temporary folder (not its sub-folders).
void delete_temp_files()
{
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    if (wrk == nullptr || *wrk == '\0')
        return;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(wrk) / "TempZUV";
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove(entry.path(), ec);
    }
}

bool unattended()
{
    const char *shot = std::getenv("VPDM_SCREENSHOT");
    return shot != nullptr && *shot != '\0';
}

// Unattended runs show their messages on the standard error, not in windows
// that nobody answers (they are in the error log as well).
int print_messages(const MessLine *lines, int count)
{
    for (int i = 0; i < count; ++i)
        std::fprintf(stderr, "%s\n", lines[i]);
    return 1;
}

// Loads a frame of the start-up without invoking context, as the tree's root.
FrmFrame *read_frame(const char *id, const char *cls)
{
    return FRM_Frm_ReadDB(id, nullptr, 1, nullptr, nullptr, cls, 1);
}

// With VPDM_SCREENSHOT set, the main menu is photographed once it shows and
// the session then ends as after its exit command.
void plan_screenshot(FrmFrame *main)
{
    const char *file = std::getenv("VPDM_SCREENSHOT");
    if (file == nullptr || *file == '\0')
        return;
    const std::string path = file;
    QTimer::singleShot(1500, [main, path]() {
        if (FRM_GetRootFrame() != main)
            return;
        if (auto *w = static_cast<QWidget *>(main->window))
            w->grab().save(QString::fromStdString(path), "PNG");
        DCOM_Uif_CloseGeneral();
        FRM_Frm_Close(main, 1);
    });
}

// Runs the event loop while the main frame is open.
void main_loop(FrmFrame *main)
{
    (void)main;
    while (FRM_GetRootFrame() != nullptr && !FRM_GetRootFrame()->closed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 200);
    GUI_KitSettle();
}

} // namespace

void (*client_after_display_hooks)() = nullptr;

ClientArgs ParseParams(int argc, char **argv)
{
    ClientArgs a;
    a.given = argc > 1;
    int state = 0;
    for (int i = 1; i < argc; ++i) {
        char *word = argv[i];
        if (state == 0) {
            if (word[0] == '-') {
                switch (word[1]) {
                case 'u':
                    state = 1;
                    break;
                case 'p':
                    state = 2;
                    break;
                case 'P':
                    state = 3;
                    break;
                default:
                    break;
                }
            } else {
                a.connection = fsql::connect_arg_take(word);
            }
            continue;
        }
        const std::string value = std::string(word).substr(0, kMaxValue);
        if (state == 1)
            a.user = value;
        else if (state == 2) {
            a.password = value;
            blank(word);
        } else {
            a.project = upper(value) == "NOPROJECT" ? "" : value;
        }
        state = 0;
    }
    return a;
}

int ClientMain(int argc, char **argv)
{
    TraceScope trace("ClientMain");
    short rc = 1;
    int exit_code = 0;
    short close_code = 1;
    bool save_connection = false;
    settings_init();
    if (const char *shot = std::getenv("VPDM_SCREENSHOT"); shot != nullptr && *shot) {
        // Unattended: a session that has not reached its picture in time (a
        // message window waiting for an answer) ends with a failure.
        QTimer::singleShot(60000, []() {
            std::fprintf(stderr, "VeskZUV: no main menu within 60 s (see pirlaerr.log)\n");
            std::_Exit(4);
        });
    }
    GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
    GUI_KitInstall();
    GUI_KitInstallPackages();
    METH_RegisterAllMethods();
    // The generic methods close frames and register the objects they show
    // through the frame runtime of this program.
    gen_frame_hooks().close_frame = FRM_Frm_Close;
    gen_frame_hooks().register_object = BCOM_ObjectRegistration;
    gen_frame_hooks().unregister_frame = BCOM_ObjRegBlkDelRec;
    const char *dir = std::getenv("VPDM_DIR");
    if (dir == nullptr || *dir == '\0') {
        rc = 3;
        mess_report("E-0203-COMM-SETENVVAR", kMain, 1, "VPDM_DIR");
    } else {
        std::string install = dir;
        if (install.back() != '/')
            install += '/';
        if (mess_init(install.c_str()) != 1)
            rc = 3;
    }
    DCOM_Uif_SetDisplayHooks();
    if (unattended())
        display_error_int = print_messages;
    if (client_after_display_hooks != nullptr)
        client_after_display_hooks();
    if (rc == 1 && check_work_dir() != 1)
        rc = 3;
    if (rc == 1) {
        if (const char *ltb = std::getenv("VPDM_LTB_PATH"); ltb != nullptr && *ltb) {
            std::string folder = std::string(ltb).substr(0, 257);
            if (folder.back() != '/')
                folder += '/';
            settings_get()->ltb_mode = 1;
            rc = LTB_connect(folder.c_str());
        }
    }
    ClientArgs args;
    if (argc > 1)
        args = ParseParams(argc, argv);
    if (args.password.empty()) {
        if (const char *p = std::getenv("VPDM_PASSWORD"); p != nullptr) {
            args.password = p;
            unsetenv("VPDM_PASSWORD");
        }
    }
    std::string connection = args.connection;
    if (rc == 1 && connection.empty()) {
        char *saved = nullptr;
        rc = get_db_connection(&saved);
        if (saved != nullptr) {
            connection = saved;
            std::memset(saved, 0, std::strlen(saved));
            std::free(saved);
        }
        if (rc == 5)
            rc = 1;
    }
    if (rc == 1 && connection.empty()) {
        char *typed = GUI_AskDBName(nullptr);
        if (typed != nullptr) {
            connection = typed;
            std::memset(typed, 0, std::strlen(typed));
            std::free(typed);
        }
        save_connection = true;
    }
    if (rc == 1 && connection.empty()) {
        rc = 3;
        mess_report("S-0017-COMM-NO_DATABASE", kMain);
        exit_code = 1;
    }
    if (rc == 1) {
        setenv("GATEWAY_JAR_BASE_PATH", dir, 1);
        if (trans_connect(connection.c_str()) != 1) {
            rc = 3;
            exit_code = 1;
            mess_report("S-0016-COMM-CAN_NOT_CONNECT", kMain, 1, fsql::connect_text_shown(connection).c_str());
        } else {
            const fsql::ConnectParts parts = fsql::split_connect_text(connection);
            const std::string shown =
                (parts.has_login ? parts.user : fsql::connect_text_shown(connection)).substr(0, 30);
            display_notification("N-0010-COMM-DBCONNECT", "DataBase", 1, shown.c_str());
            if (save_connection)
                rc = save_db_connection(connection.c_str());
        }
    }
    for (char &c : connection)
        c = 0;
    display_notification("N-2002-COMM_COMPLETE", "");
    if (rc == 1) {
        rc = SetCurrentStartupUser();
        if (rc == 1)
            rc = SetCurrentProject("");
        if (rc == 1)
            rc = ClientRecordHostOS();
    }
    if (settings_get()->db_connected) {
        if (rc != 1)
            trans_rollback();
        else
            rc = trans_commit();
    }
    if (rc != 1 && exit_code == 0)
        exit_code = 3;
    // Nobody is logged in yet: the session drops the start-up identity.
    if (rc == 1)
        SetCurrentNoUser();

    bool first = true;
    do {
        settings_get()->restart_request = 0;
        settings_get()->checking_password = 0;
        short passed = 0;
        close_code = 1;
        if (rc == 1 && first && args.given && !args.user.empty()) {
            rc = LOGIN_CheckPassword(args.user.c_str(), args.password.c_str(), &passed);
            if (rc == 1 && passed == 1) {
                rc = SetCurrentUser(args.user.c_str(), "");
                if (rc == 1)
                    rc = SetCurrentProject("");
            }
        }
        for (char &c : args.password)
            c = 0;
        args.password.clear();
        if (rc == 1 && passed != 1) {
            FrmFrame *login = read_frame("LOGIN", nullptr);
            FrmObject *attrs = login != nullptr ? FRM_GetObjByID("LOGIN_ATTRIBUTES", login) : nullptr;
            if (attrs == nullptr) {
                if (login != nullptr)
                    FRM_Close(login);
                rc = 3;
            } else {
                const char *user = GetCurrentUser();
                const int16_t *type = GetCurrentUserType();
                if (user != nullptr && *user && type != nullptr && *type >= 0)
                    FRM_Pnl_SetValueByID("LOG", attrs, user, 0);
                login->modal = 1;
                rc = FRM_Frm_Processing(login, &close_code, 1, 1);
            }
        }
        if (rc == 1 && close_code != 1)
            rc = 3;
        if (rc == 1) {
            bool project_done = false;
            if (first && args.given && args.project != "NOVALUE") {
                const std::string user = GetCurrentUser() != nullptr ? GetCurrentUser() : "";
                short prc = LOGIN_CheckUserProject(user.c_str(), args.project.c_str());
                if (prc == 1)
                    prc = SetCurrentUser(user.c_str(), args.project.c_str());
                if (prc == 1)
                    prc = SetCurrentProject(args.project.c_str());
                if (prc == 1) {
                    STUP_Free();
                    init_date_mask();
                    project_done = true;
                }
            }
            if (!project_done) {
                FrmFrame *choose = read_frame("PROJECT_LOGIN", nullptr);
                if (choose != nullptr) {
                    choose->modal = 1;
                    close_code = 1;
                    rc = FRM_Frm_Processing(choose, &close_code, 1, 1);
                    if (rc == 1 && close_code == 0)
                        rc = 3;
                }
            }
        }
        if (rc != 1 && exit_code == 0)
            exit_code = 2;
        first = false;
        if (rc != 1) {
            DCOM_Uif_CloseOnLine();
        } else {
            ECOM_GenCheckDBver();
            FrmFrame *main = read_frame("MAIN_MENU", "*");
            if (main == nullptr) {
                rc = 3;
                exit_code = 3;
            } else {
                short reply = 1;
                rc = FRM_Frm_Processing(main, &reply, 1, 1);
                display_notification("", "");
                MESS_GetFocus();
                if (rc == 1) {
                    plan_screenshot(main);
                    main_loop(main);
                } else {
                    exit_code = 3;
                }
            }
        }
        STUP_Free();
        trans_commit();
    } while (settings_get()->restart_request == 1 && rc == 1);

    if (settings_get()->ltb_mode)
        LTB_disconnect();
    BCOM_ObjRegBlkFree();
    FRM_CurrObjFreeAll(nullptr);
    STUP_Free();
    DFLT_Free();
    UDTP_FreeAll();
    FRM_RSRC_FreeAll();
    RsrcDeleteAll();
    free_buffers();
    MESS_DisplayTransMessages();
    if (settings_get()->db_connected)
        trans_disconnect();
    GUI_CloseInterface();
    if (std::getenv("VPDM_DELETE_TEMP") != nullptr)
        delete_temp_files();
    mess_free();
    return rc == 1 ? 0 : (exit_code != 0 ? exit_code : 3);
}
