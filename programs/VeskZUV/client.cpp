// programs/VeskZUV/client.cpp - ClientMain in stages: preparing the process,
// opening the database, logging in (LOGIN, PROJECT_LOGIN), running MAIN_MENU
// until its window ends. What a stage opens it registers with the run's
// scope guard, which undoes it in reverse order however the stages end.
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
#include <functional>
#include <string>
#include <system_error>

#include "core/dates.h"
#include "core/files.h"
#include "core/ltb.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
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
#include "workflow/eo/eo_effdate.h"

// Qt last: its keyword macros must not meet our headers.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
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
Rc print_messages(const MessLine *lines, int count)
{
    for (int i = 0; i < count; ++i)
        std::fprintf(stderr, "%s\n", lines[i]);
    return RC_OK;
}

// The same for the one-line notes that would wait for an acknowledgement
// (an SQL error on connecting, for one).
Rc print_note(const char *text)
{
    std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    return RC_OK;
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
        (void)DCOM_Uif_CloseGeneral();
        (void)FRM_Frm_Close(main, 1);
    });
}

// Wakes the session's event loop when the window it watches is hidden or
// goes: a root frame that closes hides its window at once (the window itself
// may end only after the running event).
class RootWatch : public QObject {
public:
    explicit RootWatch(QEventLoop &loop) : loop_(loop) {}

    // Watches the root frame's window; false when there is none to watch.
    bool follow()
    {
        FrmFrame *root = FRM_GetRootFrame();
        QWidget *window = root != nullptr && root->closed == 0 ? static_cast<QWidget *>(root->window) : nullptr;
        if (window == watched_)
            return watched_ != nullptr;
        if (watched_ != nullptr)
            watched_->removeEventFilter(this);
        watched_ = window;
        if (window == nullptr)
            return false;
        window->installEventFilter(this);
        QObject::connect(window, &QObject::destroyed, this, [this]() {
            watched_ = nullptr;
            check();
        });
        return true;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == watched_ && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this]() { check(); });
        return false;
    }

private:
    void check()
    {
        if (!follow())
            loop_.quit();
    }
    QEventLoop &loop_;
    QPointer<QWidget> watched_;
};

// Runs the event loop until the session's root frame has closed. A root
// rebuilt in its place (a new configuration, another project) is followed.
void run_until_root_ends()
{
    QEventLoop loop;
    RootWatch watch(loop);
    if (watch.follow())
        loop.exec();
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
            a.project = str_uppered(value) == "NOPROJECT" ? "" : value;
        }
        state = 0;
    }
    return a;
}

namespace {

// What the stages of a run share: the result so far, the exit code chosen
// by the stage that failed, and the arguments.
struct Run {
    Rc rc = RC_OK;
    int exit_code = 0;
    ClientArgs args;
    bool first = true;

    bool ok() const { return rc == RC_OK; }
    // A failure of the stage gives its exit code, unless one was chosen.
    void fail(int code)
    {
        if (exit_code == 0)
            exit_code = code;
    }
};

// What every run undoes at its end, whichever stage it ended in, before
// anything is opened: the message catalogues go last, the temporary files
// just before them.
void plan_end(PrlSessionScope &scope)
{
    scope.on_end(mess_free);
    scope.on_end([] {
        if (std::getenv("VPDM_DELETE_TEMP") != nullptr)
            delete_temp_files();
    });
}

// The kit, the methods, the messages, the working folder and the local
// table files, each registered with the run's scope for its end: the
// session's release (frames, caches and buffers, the connection) once the kit
// is open, the frame runtime's object registries once the methods are
// registered.
void prepare(Run &run, PrlSessionScope &scope)
{
    if (unattended()) {
        // Unattended: a session that has not reached its picture in time (a
        // message window waiting for an answer) ends the process with 4.
        QTimer::singleShot(60000, []() {
            std::fprintf(stderr, "VeskZUV: no main menu within 60 s (see pirlaerr.log)\n");
            std::_Exit(4);
        });
    }
    GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
    scope.on_end(GUI_CloseInterface);
    scope.release_session([] { mess_show_trans_messages(); });
    GUI_KitInstall();
    GUI_KitInstallPackages();
    register_all_methods();
    scope.on_end([] {
        BCOM_ObjRegBlkFree();
        FRM_CurrObjFreeAll(nullptr);
    });
    // The generic methods close frames and register the objects they show
    // through the frame runtime of this program.
    gen_frame_hooks().close_frame = FRM_Frm_Close;
    gen_frame_hooks().register_object = BCOM_ObjectRegistration;
    gen_frame_hooks().unregister_frame = BCOM_ObjRegBlkDelRec;
    // While an order's re-extract waits for the gateway's log, the windows
    // keep painting and timers keep running; user input waits for the end.
    eoeff_wait_hook = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    const char *dir = std::getenv("VPDM_DIR");
    if (dir == nullptr || *dir == '\0') {
        run.rc = RC_FAILED;
        mess_report("E-0203-COMM-SETENVVAR", kMain, 1, "VPDM_DIR");
    } else {
        std::string install = dir;
        if (install.back() != '/')
            install += '/';
        if (mess_init(install.c_str()) != RC_OK)
            run.rc = RC_FAILED;
    }
    DCOM_Uif_SetDisplayHooks();
    if (unattended()) {
        display_error_int = print_messages;
        mess_proj_pause = print_note;
    }
    if (client_after_display_hooks != nullptr)
        client_after_display_hooks();
    if (run.ok() && check_work_dir() != RC_OK)
        run.rc = RC_FAILED;
    if (run.ok()) {
        if (const char *ltb = std::getenv("VPDM_LTB_PATH"); ltb != nullptr && *ltb) {
            std::string folder = std::string(ltb).substr(0, 257);
            if (folder.back() != '/')
                folder += '/';
            settings_get()->ltb_mode = 1;
            scope.on_end([] { ltb_disconnect_at_end(); });
            run.rc = LTB_connect(folder.c_str());
        }
    }
}

// The connection text: the argument, else the saved one, else typed (and
// then saved once it connects).
std::string choose_connection(Run &run, bool &save)
{
    std::string connection = run.args.connection;
    if (run.ok() && connection.empty()) {
        char *saved = nullptr;
        run.rc = get_db_connection(&saved);
        if (saved != nullptr) {
            connection = saved;
            std::memset(saved, 0, std::strlen(saved));
            std::free(saved);
        }
        if (run.rc == RC_NOT_FOUND)
            run.rc = RC_OK;
    }
    if (run.ok() && connection.empty()) {
        char *typed = GUI_AskDBName(nullptr);
        if (typed != nullptr) {
            connection = typed;
            std::memset(typed, 0, std::strlen(typed));
            std::free(typed);
        }
        save = true;
    }
    return connection;
}

// Connects, and sets up the session without a user.
void open_database(Run &run)
{
    bool save = false;
    std::string connection = choose_connection(run, save);
    if (run.ok() && connection.empty()) {
        run.rc = RC_FAILED;
        mess_report("S-0017-COMM-NO_DATABASE", kMain);
        run.fail(1);
    }
    if (run.ok()) {
        setenv("GATEWAY_JAR_BASE_PATH", std::getenv("VPDM_DIR"), 1);
        if (prl_sess_connect(kMain, connection) != RC_OK) {
            run.rc = RC_FAILED;
            run.fail(1);
        } else {
            const fsql::ConnectParts parts = fsql::split_connect_text(connection);
            const std::string shown =
                (parts.has_login ? parts.user : fsql::connect_text_shown(connection)).substr(0, 30);
            display_notification("N-0010-COMM-DBCONNECT", "DataBase", 1, shown.c_str());
            if (save)
                run.rc = save_db_connection(connection.c_str());
        }
    }
    for (char &c : connection)
        c = 0;
    display_notification("N-2002-COMM_COMPLETE", "");
    if (run.ok()) {
        run.rc = SetCurrentStartupUser();
        if (run.ok())
            run.rc = SetCurrentProject("");
        if (run.ok())
            run.rc = ClientRecordHostOS();
    }
    if (settings_get()->db_connected) {
        if (!run.ok())
            rollback_after_failure();
        else
            run.rc = trans_commit();
    }
    if (!run.ok())
        run.fail(3);
    // Nobody is logged in yet: the session drops the start-up identity.
    if (run.ok())
        (void)SetCurrentNoUser();
}

// The client works in its work folder (checked at start-up, the connection
// already open): the files its tools name without a folder, such as the
// reports program's interface file, lie where the programs they start read
// them. The folder it was started in is taken back at the end.
void enter_work_folder(const Run &run, PrlSessionScope &scope)
{
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    if (!run.ok() || wrk == nullptr || *wrk == '\0')
        return;
    std::error_code ec;
    const std::filesystem::path started_in = std::filesystem::current_path(ec);
    if (ec)
        return;
    std::filesystem::current_path(wrk, ec);
    if (ec)
        return; // it stays where it was started
    scope.on_end([started_in] {
        std::error_code ignored;
        std::filesystem::current_path(started_in, ignored);
    });
}

// The user of the command line on the first pass, else the LOGIN frame.
void log_in(Run &run)
{
    short passed = 0;
    if (run.ok() && run.first && run.args.given && !run.args.user.empty()) {
        run.rc = LOGIN_CheckPassword(run.args.user.c_str(), run.args.password.c_str(), &passed);
        if (run.ok() && passed == 1) {
            run.rc = SetCurrentUser(run.args.user.c_str(), "");
            if (run.ok())
                run.rc = SetCurrentProject("");
        }
    }
    for (char &c : run.args.password)
        c = 0;
    run.args.password.clear();
    if (!run.ok() || passed == 1)
        return;
    FrmFrame *login = read_frame("LOGIN", nullptr);
    FrmObject *attrs = login != nullptr ? FRM_GetObjByID("LOGIN_ATTRIBUTES", login) : nullptr;
    if (attrs == nullptr) {
        if (login != nullptr)
            FRM_Close(login);
        run.rc = RC_FAILED;
        return;
    }
    const char *user = GetCurrentUser();
    const int16_t *type = GetCurrentUserType();
    if (user != nullptr && *user && type != nullptr && *type >= 0)
        (void)FRM_Pnl_SetValueByID("LOG", attrs, user, 0);
    login->modal = 1;
    short close_code = 1;
    run.rc = FRM_Frm_Processing(login, &close_code, 1, 1);
    if (run.ok() && close_code != 1)
        run.rc = RC_FAILED;
}

// The project of the command line on the first pass, else PROJECT_LOGIN.
void choose_project(Run &run)
{
    if (!run.ok())
        return;
    if (run.first && run.args.given && run.args.project != "NOVALUE") {
        const std::string user = GetCurrentUser() != nullptr ? GetCurrentUser() : "";
        Rc prc = LOGIN_CheckUserProject(user.c_str(), run.args.project.c_str());
        if (prc == RC_OK)
            prc = SetCurrentUser(user.c_str(), run.args.project.c_str());
        if (prc == RC_OK)
            prc = SetCurrentProject(run.args.project.c_str());
        if (prc == RC_OK) {
            STUP_Free();
            (void)init_date_mask();
            return;
        }
    }
    FrmFrame *choose = read_frame("PROJECT_LOGIN", nullptr);
    if (choose == nullptr)
        return;
    choose->modal = 1;
    short close_code = 1;
    run.rc = FRM_Frm_Processing(choose, &close_code, 1, 1);
    if (run.ok() && close_code == 0)
        run.rc = RC_FAILED;
}

// The main menu's title names who is logged in and in which project:
// "VPDM main menu - admin, project DEMO".
void title_with_session(FrmFrame *main)
{
    const std::string user = str_rtrimmed(GetCurrentUser() != nullptr ? GetCurrentUser() : "");
    const std::string project = str_rtrimmed(GetCurrentProject() != nullptr ? GetCurrentProject() : "");
    if (user.empty())
        return;
    std::string title = std::string(main->title) + " - " + user;
    if (!project.empty())
        title += ", project " + project;
    std::snprintf(main->title, sizeof main->title, "%s", title.c_str());
}

// MAIN_MENU, until its window (or the one rebuilt in its place) ends.
void run_main_menu(Run &run)
{
    (void)ECOM_GenCheckDBver();
    FrmFrame *main = read_frame("MAIN_MENU", "*");
    if (main == nullptr) {
        run.rc = RC_FAILED;
        run.fail(3);
        return;
    }
    title_with_session(main);
    short reply = 1;
    run.rc = FRM_Frm_Processing(main, &reply, 1, 1);
    display_notification("", "");
    MESS_GetFocus();
    if (!run.ok()) {
        run.fail(3);
        return;
    }
    plan_screenshot(main);
    run_until_root_ends();
}

} // namespace

int ClientMain(int argc, char **argv)
{
    TraceScope trace("ClientMain");
    settings_init();
    Run run;
    PrlSessionScope scope;
    plan_end(scope);
    prepare(run, scope);
    if (argc > 1)
        run.args = ParseParams(argc, argv);
    if (run.args.password.empty()) {
        if (const char *p = std::getenv("VPDM_PASSWORD"); p != nullptr) {
            run.args.password = p;
            unsetenv("VPDM_PASSWORD");
        }
    }
    open_database(run);
    enter_work_folder(run, scope);
    // A new log-in asked in the main menu comes back here.
    do {
        settings_get()->restart_request = 0;
        settings_get()->checking_password = 0;
        log_in(run);
        choose_project(run);
        if (!run.ok())
            run.fail(2);
        run.first = false;
        if (run.ok())
            run_main_menu(run);
        else
            (void)DCOM_Uif_CloseOnLine();
        STUP_Free();
        if (trans_commit() != RC_OK)
            run.rc = RC_FAILED; // what the session left pending is lost
    } while (settings_get()->restart_request == 1 && run.ok());
    return run.ok() ? 0 : (run.exit_code != 0 ? run.exit_code : 3);
}
