// worker_session.h - the session calls of the worker programs (RouteWorker,
// svcwrap, taskrun). Each program links this file and exports the calls;
// the API library has calls of the same names with their own behaviour and
// is never linked into these programs.
//
// States: not connected -> PRL_Connect -> connected -> PRL_LoginDaemon or
// PRL_Login -> logged in -> PRL_Logout -> connected -> PRL_Disconnect -> not
// connected (from logged in, both flags drop at once). The flags are the
// process settings' connected and logged-in flags (db/prl_session.h).
// Messages use the area "PIRLA API" ("Login Check" for a wrong password);
// failures give 3. A session never asks questions: the connect clears the
// interactive switch.
#pragma once

#include <initializer_list>

// Reads ahead what every worker's log-in reads of the metadata, and the
// program's own: the tables' descriptions in one look-up (FSQL_DescribeTables)
// and the classes' structures in one select (meta_read_class_structures),
// where each would otherwise be a round trip of its own when first met.
// Right after the connect, once the program's messages go where they belong.
void worker_read_start_metadata(std::initializer_list<const char *> tables,
                                std::initializer_list<const char *> classes);

extern "C" {

// 1 while connected; report 1 reports S-0012-API-NOT_CONNECTED when not.
[[nodiscard]] short PRL_IsConnected(short report);
// 1 while logged in; report 1 reports S-0013-API-NOT_LOGIN when not.
[[nodiscard]] short PRL_IsLoggedIn(short report);
// Connects with a connection text ("user/password@database", "user/@database"
// or "database"; without a password the engine takes it as libpq does).
// S-0014 when connected already; S-0123 / S-0124 for VPDM_DIR; S-0121 when
// the message catalogues cannot be loaded; S-0122 for a blank text.
[[nodiscard]] short PRL_Connect(const char *connection);
// Logs in as "WF_DEMON" to the project (absent: the empty project). An
// unknown user or project only warns (W-0125, W-0126).
[[nodiscard]] short PRL_LoginDaemon(const char *project);
// Logs in as a user with a password (taskrun). E-0100 / E-0101 / E-0102 for
// a missing part, E-0224-COMM-PASSWORD for a wrong password.
[[nodiscard]] short PRL_Login(const char *user, const char *password, const char *project);
// 1 and the logged-in flag cleared; 3 (S-0013) when nobody is logged in.
[[nodiscard]] short PRL_Logout();
// Frees the session's caches and closes the connection; nothing when not
// connected.
void PRL_Disconnect();

} // extern "C"
