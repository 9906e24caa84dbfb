// taskrun.cpp - the task runner's command line, block loop and actions.
#include "programs/taskrun/taskrun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/convert.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/prl_session.h"
#include "gui/kit/kit_display.h"
#include "platform/kit/kit.h"
#include "platform/proc/spawn.h"
#include "programs/worker_common/interface_file.h"
#include "programs/worker_common/line_read.h"
#include "programs/worker_common/worker_cmd.h"
#include "programs/worker_common/worker_session.h"
#include "vault/dsetfile.h"
#include "vault/locks.h"

namespace {

// Reads an interface file as a sequence of marked blocks and carries out each block's action in
// file order. A marker line picks the handler, which reads exactly the value lines it expects,
// then the end line below, and only then acts. Handlers share one Run: the connection block merely
// stores its data, and the first block that needs the database logs in with it. The first failure
// stops the reading. The interface file is then removed, and an open session is committed or
// rolled back once for the whole run.
constexpr const char *kEndLine = "'^'*'^'*'^'";

// State of one run, passed to every handler. Its destructor wipes the password and connection
// text, so the early returns of taskrun_main are covered too.
struct Run {
    std::string program; // the message area
    std::string file;
    FILE *in = nullptr;
    bool at_end = false;
    // Set once a connection block's four values are read; RT_Connect refuses to connect without
    // it.
    bool have_connect = false;
    std::string connection, user, password, project;
    bool logged_in = false;
    ~Run()
    {
        prl_sess_wipe(password);
        prl_sess_wipe(connection);
    }
};

void usage(const Run &r)
{
    // Shown at once because the callers return straight after, without reaching the message
    // display at the end of the run.
    mess_report("E-0313-PROG_ERR_MSG", r.program.c_str(), 3, "Usage:", r.program.c_str(), " -f <interface file name>");
    mess_show_trans_messages();
}

// The next whole line without its line feed; false at the end of the file
// (once, setting at_end) or on a read error (reported).
bool RT_GetIntrfStr(Run &r, std::string &line)
{
    return worker::read_line(r.in, r.program, r.file, r.at_end, line) == worker::LineRead::line;
}

bool is_end_line(const std::string &line)
{
    // Trailing blanks are ignored here, so a padded end line still closes its block.
    return str_rtrimmed(line.c_str()) == kEndLine;
}

[[nodiscard]] Rc RT_CheckEndOfAction(Run &r)
{
    std::string line;
    // End of file, a read error and a surplus value line all give the same report: a block must
    // have exactly the expected number of lines.
    if (!RT_GetIntrfStr(r, line) || !is_end_line(line))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", r.program.c_str());
    return RC_OK;
}

[[nodiscard]] Rc RT_GetConnectData(Run &r)
{
    std::string parts[4];
    for (std::string &p : parts)
        if (!RT_GetIntrfStr(r, p))
            return RC_FAILED;
    r.connection = parts[0];
    r.user = parts[1];
    // The old password is wiped before the assignment, since a file may hold more than one
    // connection block; the local copy is wiped as soon as it has been handed over.
    prl_sess_wipe(r.password);
    r.password = parts[2];
    prl_sess_wipe(parts[2]);
    r.project = parts[3];
    r.have_connect = true;
    return RT_CheckEndOfAction(r);
}

[[nodiscard]] Rc RT_Connect(Run &r)
{
    // One login serves all later blocks. A connection block read after it changes the stored
    // values but not the session.
    if (r.logged_in)
        return RC_OK;
    if (!r.have_connect)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", r.program.c_str());
    Rc rc = rc_from_number(PRL_Connect(r.connection.c_str()));
    if (rc == RC_OK) {
        uif_set_console_display();
        rc = rc_from_number(PRL_Login(r.user.c_str(), r.password.c_str(), r.project.c_str()));
    }
    if (rc == RC_OK)
        r.logged_in = true;
    return rc;
}

// One value line into element el, converted to its type; 3 for a missing
// value or the end line.
[[nodiscard]] Rc RT_GetKDTTypeFromIntrf(Run &r, MDscEl *el)
{
    std::string line;
    // An end line in place of a value means the block is too short; it must not be converted and
    // stored as data.
    if (!RT_GetIntrfStr(r, line) || is_end_line(line))
        return RC_FAILED;
    short status = 0;
    return FBAS_Conv_Value(line.c_str(), KDT_STR_TYPE, static_cast<short>(line.size()), 0, el->value, el->type,
                           el->length, &status) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

Rc read_short(Run &r, short &value)
{
    std::string line;
    int32_t v = 0;
    if (!RT_GetIntrfStr(r, line) || is_end_line(line) ||
        FBAS_Conv_CharToLong(line.c_str(), static_cast<short>(line.size()), &v) != RC_OK)
        return RC_FAILED;
    value = static_cast<short>(v);
    return RC_OK;
}

[[nodiscard]] Rc run_cmd(Run &r)
{
    std::string command;
    if (!RT_GetIntrfStr(r, command))
        return RC_FAILED;
    // The end line is checked before the start, so a truncated block starts nothing.
    Rc rc = RT_CheckEndOfAction(r);
    if (rc != RC_OK)
        return rc;
    pid_t pid = 0;
    const int err = worker_start(command, true, &pid);
    // Only a failed start counts as an error here; the command's own exit status does not reach
    // the result.
    if (err != 0)
        return mess_report("S-0306-SYS_ERR_MSG", r.program.c_str(), 2, command.c_str(), std::strerror(err));
    return RC_OK;
}

[[nodiscard]] Rc unlock(Run &r)
{
    Rc rc = RT_Connect(r);
    std::string cls;
    if (rc == RC_OK && !RT_GetIntrfStr(r, cls))
        rc = RC_FAILED;
    MDscOwner key;
    void *block = nullptr;
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(key.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block,
                                str_rtrimmed(cls.c_str()).c_str(), 0);
    // The class's identifier decides how many value lines follow, one per element up to the one
    // without a name. With two key columns the block is: class name, two values, end line.
    for (MDscEl *el = key.get(); rc == RC_OK && el != nullptr && el->name != nullptr; ++el)
        rc = RT_GetKDTTypeFromIntrf(r, el);
    if (rc == RC_OK)
        rc = RT_CheckEndOfAction(r);
    if (rc == RC_OK)
        rc = ECOM_UnLockDbObj(str_rtrimmed(cls.c_str()).c_str(), key.get(), 0, 1);
    return rc;
}

[[nodiscard]] Rc dataset_file(Run &r, bool change_mode)
{
    Rc rc = RT_Connect(r);
    MDscOwner dset;
    void *block = nullptr;
    if (rc == RC_OK)
        rc = MDscCreateDBObj(dset.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, 0, "DATASET");
    for (MDscEl *el = dset.get(); rc == RC_OK && el != nullptr && el->name != nullptr; ++el)
        rc = RT_GetKDTTypeFromIntrf(r, el);
    short v[5] = {};
    // After the DATASET values come five numbers for a mode change, or two for a removal, one per
    // line.
    const int count = change_mode ? 5 : 2;
    for (int i = 0; rc == RC_OK && i < count; ++i)
        rc = read_short(r, v[i]);
    if (rc == RC_OK)
        rc = RT_CheckEndOfAction(r);
    if (rc == RC_OK)
        rc = change_mode ? ECOM_MDscChangeFileModeOwner(dset.get(), v[0], v[1], v[2], v[3], v[4])
                         : ECOM_MDscRemoveFile(dset.get(), v[0], v[1]);
    return rc;
}

[[nodiscard]] Rc RT_MDscChangeFileModeOwner(Run &r)
{
    return dataset_file(r, true);
}

[[nodiscard]] Rc RT_MDscRemoveFile(Run &r)
{
    return dataset_file(r, false);
}

[[nodiscard]] Rc RT_FBAS_RemoveFile(Run &r)
{
    std::string path;
    if (!RT_GetIntrfStr(r, path))
        return RC_FAILED;
    Rc rc = RT_CheckEndOfAction(r);
    if (rc == RC_OK && FBAS_RemoveFile(path.c_str()) != RC_OK)
        rc = RC_FAILED;
    return rc;
}

// The file must be a regular file of our own user, closed to group and
// others; a link is not followed.
[[nodiscard]] Rc open_file(Run &r)
{
    r.in = worker_open_interface(r.program, r.file);
    return r.in != nullptr ? RC_OK : RC_FAILED;
}

// A display to show the error window on: DISPLAY or WAYLAND_DISPLAY set
// and VPDM_HEADLESS not. Without one nothing of the window kit starts and
// errors go to the console and the log only.
bool have_display()
{
    auto set = [](const char *name) {
        // A variable set to an empty text counts as unset, while VPDM_HEADLESS=0 counts as set and
        // keeps the window kit closed.
        const char *v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return !set("VPDM_HEADLESS") && (set("DISPLAY") || set("WAYLAND_DISPLAY"));
}

// Closes the window kit when the run opened it, whichever way the run ends.
struct WindowKit {
    bool opened = false;
    ~WindowKit()
    {
        if (opened)
            GUI_CloseInterface();
    }
};

} // namespace

int taskrun_main(int argc, char **argv)
{
    // Declared before the window kit guard, so on return the kit closes first and the wiping comes
    // last.
    Run r;
    r.program = argc > 0 ? argv[0] : "taskrun";
    settings_init();
    uif_set_console_display();
    // The display hooks stay on the console but for errors, which show in
    // the kit's error window when there is a display.
    WindowKit kit;
    if (have_display()) {
        GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
        kit.opened = GUI_KitOpened() == 1;
        if (kit.opened)
            display_error_int = DCOM_Uif_DisplayError;
    }
    char dir[300] = {};
    // A failed start-up is remembered, not returned: the arguments are still examined, and their
    // errors reported, before the usage ends the run.
    bool started = get_fdir(dir) == RC_OK;
    if (started) {
        std::string folder = str_rtrimmed(dir);
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        started = mess_init(folder.c_str()) == RC_OK;
    }
    bool have_name = false;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        if (w[0] == '-' || w[0] == '/') {
            const char s = w.size() > 1 ? w[1] : '\0';
            // Only the letter after the dash or slash counts. The name is taken as the next
            // argument whatever it begins with, so "-f /tmp/x" does not treat the path as a
            // switch; a final "-f" without a name leads to the usage.
            if (s == 'f') {
                have_name = i + 1 < argc;
                if (have_name)
                    r.file = argv[++i];
                continue;
            }
            if (s != '?' && s != 'h')
                mess_report("E-0313-PROG_ERR_MSG", r.program.c_str(), 2, "Invalid switch:", w.c_str());
            usage(r);
            return TASKRUN_FAILED;
        }
        if (w[0] != '?')
            mess_report("E-0313-PROG_ERR_MSG", r.program.c_str(), 2, "Unexpected command argument:", w.c_str());
        usage(r);
        return TASKRUN_FAILED;
    }
    if (!have_name || !started) {
        usage(r);
        return TASKRUN_FAILED;
    }
    Rc rc = open_file(r);
    const bool opened = rc == RC_OK;
    std::string line;
    while (rc == RC_OK && !r.at_end) {
        if (!RT_GetIntrfStr(r, line)) {
            // A plain end of file between blocks is the normal finish and keeps the result; a read
            // error fails the run.
            if (!r.at_end)
                rc = RC_FAILED;
            break;
        }
        // Markers are compared exactly, without trimming; a line that equals none of them is
        // passed over.
        if (line == "^*^CNCT_DATA")
            rc = RT_GetConnectData(r);
        else if (line == "^*^CMD_ACT")
            rc = run_cmd(r);
        else if (line == "^*^UNLOCK")
            rc = unlock(r);
        else if (line == "^*^RT_MDSC_CHANGE_FILE_MODE_OWNER")
            rc = RT_MDscChangeFileModeOwner(r);
        else if (line == "^*^RT_MDSC_REMOVE_FILE")
            rc = RT_MDscRemoveFile(r);
        else if (line == "^*^RT_FBAS_REMOVE_FILE")
            rc = RT_FBAS_RemoveFile(r);
    }
    if (opened) {
        std::fclose(r.in);
        // The file goes after failed blocks as well, but one that open_file refused stays. This
        // precedes the commit, so a failed removal also rolls the database work back.
        if (FBAS_RemoveFile(r.file.c_str()) != RC_OK && rc == RC_OK)
            rc = RC_FAILED;
    }
    // Asks the session, not logged_in: a connection whose login failed must be rolled back and
    // closed as well.
    if (PRL_IsConnected(0) == 1) {
        if (rc == RC_OK)
            rc = trans_commit();
        else
            rollback_after_failure(); // shows what the failed block reported
        mess_show_trans_messages();
        mess_leave_buffering();
        PRL_Disconnect();
    }
    mess_show_trans_messages();
    return rc == RC_OK ? TASKRUN_OK : TASKRUN_FAILED;
}
