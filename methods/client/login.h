// methods/client/login.h - the password check of a log-in and the log-in and
// project methods of the client's first frames.
//
// A password is checked against the USERS row without touching the session:
// the typed text, padded with blanks to the width of USERS.PASSWORD, is
// encrypted under the installation key with the user's name as the tweak
// (core/scramble.h) and compared with the stored form. Only a check that
// passed makes the user current; a failed one leaves the session without a
// user. An unknown user and a wrong password fail alike, and both count.
#pragma once

#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct FrmFrame;

// The stored form of typed for user (the USERS.PASSWORD width, trailing
// blanks of the typed text kept as padding). 1; 3 when the column is no text
// column or the text cannot be encrypted (reported).
Rc LOGIN_StoredForm(const char *user, const char *typed, std::string &stored);
// *passed 1 when user has a USERS row whose password is typed. 1 when the
// check could be made (also for an unknown user: *passed 0); 3 on a failure.
[[nodiscard]] Rc LOGIN_CheckPassword(const char *user, const char *typed, short *passed);
// Whether the user may work in the project: type 7 and the empty project
// pass; else a USER_PROJECT row. 1 member, 5 not, 3 failure.
[[nodiscard]] Rc LOGIN_CheckUserProject(const char *user, const char *project);
// Overwrites a typed secret before it is let go, and empties it.
void login_wipe(std::string &secret);

[[nodiscard]] Rc METH_Login(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_InitProjectSelect(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SelectProjectOk(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ResetCurrentProject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ReloadPirla(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_CheckUser(MethCtx *ctx, uint16_t group);

// Closes the open frames off the path from frame to the main frame and
// rebuilds those that stay (refresh 1: also the given frame and the
// general-information frame).
[[nodiscard]] Rc PruneWindowsTree(FrmFrame *frame, short refresh);
