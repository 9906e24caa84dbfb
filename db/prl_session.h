// db/prl_session.h - the one session life cycle of every program: open
// (the connection), log in (the current user and project), release (the
// session's buffers and the connection). The desktop client, the API
// library, the worker programs (route worker, step wrapper, task runner),
// RouteDaemon and RouteHost go through these steps; each keeps its own
// messages and result codes around them.
//
//   not connected --trans_connect--> connected --prl_sess_enter--> logged in
//   logged in --prl_sess_set_logged_in(0)--> connected
//   connected or logged in --prl_sess_release--> not connected
//
// The connected flag is settings db_connected (set by trans_connect), the
// logged-in flag settings session_open; a release drops both at once.
// Messages use the area "PIRLA API" ("Login Check" for a wrong password).
//
// A program's main holds a PrlSessionScope: every step it takes that needs
// undoing (the window kit, the local tables, the session itself) is
// registered with the scope as it is taken, and the scope undoes them in
// reverse order however the main ends. The library calls, whose session
// outlives any one call, release through prl_sess_release themselves.
#pragma once

#include "core/noncopyable.h"
#include "core/result.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char *PRL_SESSION_AREA = "PIRLA API";

// 1 while connected, else 0; with report 1 a missing connection is reported
// as S-0012-API-NOT_CONNECTED.
[[nodiscard]] Rc prl_sess_connected(short report);
// 1 while a user is logged in, else 0; with report 1 a missing log-in is
// reported as S-0013-API-NOT_LOGIN.
[[nodiscard]] short prl_sess_logged_in(short report);
void prl_sess_set_logged_in(short on);

// The stored form of a typed password for a user (USERS.PASSWORD: the text
// padded to the column's width, encoded under the installation key with the
// user's name as tweak, trailing blanks cut). 1; 5 when the typed text is
// longer than the column or holds a character no stored password can hold
// (it can never match); 3 when the column is not a text column or the key
// is missing (reported by the scrambler).
[[nodiscard]] Rc prl_sess_stored_form(const char *user, const char *typed, std::string &stored);

// Width of USERS.PASSWORD (the longest password a user can have), 0 when the
// column is unknown or not a text column.
[[nodiscard]] short prl_sess_password_width();

// Compares a typed password with the current user's stored password (the
// session's "USERS" entry, db/session.h). 1 equal; 3 different, no stored
// password or no key (nothing reported: the caller reports its own code).
[[nodiscard]] Rc prl_sess_password_matches(const char *user, const char *typed);

// Overwrites a text before it is released.
void prl_sess_wipe(std::string &text);

// ---- open ----

// True when dir (trailing slashes and backslashes ignored) is a folder.
bool prl_sess_folder_exists(std::string dir);

// The connection text of a connect call: given without its trailing blanks.
// 1; 3 with S-0122-API-INVALID-DATABASE when it is absent or blank.
[[nodiscard]] Rc prl_sess_connection_text(const char *given, std::string &text);

// Connects with a connection text; when that fails, reports
// S-0016-COMM-CAN_NOT_CONNECT in area with the text as it may be shown
// (without its password). 1, or 3.
[[nodiscard]] Rc prl_sess_connect(const char *area, const std::string &connection);

// ---- log in ----

// Makes user the current user for project; a failure is reported as
// W-0125-API-INVALID-USER (project, user) and its code returned.
[[nodiscard]] Rc prl_sess_set_user(const std::string &user, const std::string &project);
// Makes project the current project; a failure is reported as
// W-0126-API-UNKNOWN-PROJECT (project) and its code returned.
[[nodiscard]] Rc prl_sess_set_project(const std::string &project);

// The password check of a log-in, for the current user (set before): 1 when
// typed (trailing blanks ignored) is the user's password; 3 with
// S-0013-API-NOT_LOGIN when the user has no stored password, with
// E-0224-COMM-PASSWORD ("Login Check") when the two differ.
[[nodiscard]] Rc prl_sess_has_password();
[[nodiscard]] Rc prl_sess_check_password(const char *user, const char *typed);

// Where a log-in takes its date template from.
enum class PrlDates {
    locale,       // the setup values dropped (they load again for the project), the locale's template
    fixed_default // the setup values kept, the template DATE_DEFAULT_TEMPLATE (the API library's)
};

// Logs the current user in: the date template as dates says, the logged-in
// flag set, and the database's version compared with the program's
// (warnings only).
void prl_sess_enter(PrlDates dates);

// ---- release ----

// Ends the session of the process: the log-in flag cleared, the SQL layer's
// resources, the record-file buffers, the setup values, the attribute
// defaults, the user-defined type values, the frame resources, the resource
// cache and the catalogue buffers freed; then before_close runs (what the
// program still does on the open connection) and the connection, when one
// is open, is closed. Safe to call again: what is freed stays freed.
void prl_sess_release(const std::function<void()> &before_close = {});

// The clean-up of a program's main: what the program has opened, undone in
// reverse order when the scope ends, whichever way it ends. A step is
// registered once it has been taken (or, for what must outlive everything
// else, such as the message catalogues, first of all).
class PrlSessionScope : NonCopyable {
public:
    PrlSessionScope() = default;
    ~PrlSessionScope()
    {
        while (!undo_.empty()) {
            const std::function<void()> step = std::move(undo_.back());
            undo_.pop_back();
            step();
        }
    }

    // Registers what undoes a step just taken.
    void on_end(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

    // Registers the session's release (prl_sess_release with before_close)
    // at this point: everything registered later is undone before it.
    void release_session(std::function<void()> before_close = {})
    {
        on_end([close = std::move(before_close)] { prl_sess_release(close); });
    }

private:
    std::vector<std::function<void()>> undo_;
};
