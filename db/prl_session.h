// db/prl_session.h - the session state that the programs opening a database
// session from outside the desktop client share: the API library and the
// worker programs (route worker, step wrapper, task runner) keep their own
// session calls, and build them on these.
//
// The connected flag is settings db_connected (set by trans_connect), the
// logged-in flag settings session_open. Messages use the area "PIRLA API".
//
// Every program ends its session the same way, through prl_sess_release
// (or a PrlSessionScope): the client, the API library, the worker programs
// and the route daemon.
#pragma once

#include "core/result.h"

#include <functional>
#include <string>
#include <utility>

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

// Ends the session of the process: the log-in flag cleared, the SQL layer's
// resources, the record-file buffers, the setup values, the attribute
// defaults, the user-defined type values, the frame resources, the resource
// cache and the catalogue buffers freed; then before_close runs (what the
// program still does on the open connection) and the connection, when one
// is open, is closed. Safe to call again: what is freed stays freed.
void prl_sess_release(const std::function<void()> &before_close = {});

// Releases the session when the scope ends, whichever way it ends.
class PrlSessionScope {
public:
    explicit PrlSessionScope(std::function<void()> before_close = {}) : before_close_(std::move(before_close)) {}
    PrlSessionScope(const PrlSessionScope &) = delete;
    PrlSessionScope &operator=(const PrlSessionScope &) = delete;
    ~PrlSessionScope() { prl_sess_release(before_close_); }

private:
    std::function<void()> before_close_;
};
