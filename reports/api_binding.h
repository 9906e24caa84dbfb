// reports/api_binding.h - the calls of the reports program into the API
// library and into the user's data sources.
//
// libvpdmapi.so is loaded with dlopen at the first call of any of its
// functions (LD_LIBRARY_PATH, then the program's ../lib folder) and each
// function is bound by its exported name at its first call. A missing
// library or export fails the call: the result is kRwApiUnbound and
// rw_api_error() says which. Decoded texts are handed back to the caller
// only; they never reach a message or a log.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kRwApiUnbound = -1;

namespace mdlAPI {

bool IsDsnForDb(const std::string &dsn, const std::string &value, bool by_server);
std::string FindDsnForDb(const std::string &value);
std::string DecodeText(const std::string &scrambled);
// The transport form of a password (PRL_PswdDecode) back into the password.
std::string DecodePswd(const std::string &scrambled);
// A user's stored USERS.PASSWORD (PRL_PswdDecodeUser) back into the password.
std::string DecodeUserPswd(const std::string &user, const std::string &stored);
// Connects and logs in as the interface file's user with its password, in
// the stored form the client writes or in the transport form. 1 connected
// and logged in; the log-in's code; 0 when neither connection works;
// kRwApiUnbound when the library or a function is missing.
int ConnectZuvApi();
// Why the last ConnectZuvApi's log-in was refused: the library's messages
// (E-0224-COMM-PASSWORD for a password that is not the user's, say); empty
// after a log-in that worked or a connection that failed.
const std::string &LoginFailure();

// PRL_FileCopy2Dir: the dataset revision's file into folder; the library's
// code (1 copied), kRwApiUnbound when it is missing.
int FileCopy2Dir(const std::string &folder, const std::string &dsetKey, const std::string &revision, int16_t replace,
                 int16_t direction);
// PRL_Logout, then PRL_Disconnect; nothing when the library is missing.
void LogoutAndDisconnect();

} // namespace mdlAPI

// Which library or export the last unbound call missed.
const std::string &rw_api_error();
// The library file to load in place of the default (tests); "" for the default.
void rw_api_set_library(const std::string &path);
