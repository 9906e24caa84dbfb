// reports/eo/vault_copy.h - a dataset revision's file copied out of the
// vault through the API library, for the EO comment printing.
#pragma once

#include <string>

class EoCommentLog;
class EoCopyFolder;

// Whether the program is connected and logged in to the API library.
bool &rw_api_session_open();

namespace mdlCrystalEO {

// Copies the file into the walk's private folder, connecting and logging in
// first when no session is open; the copy's path, or "" (logged) when the
// connect, the copy or the name fails. A name holding "/", "\" or ".." is
// refused.
std::string CopyVaultFile(const std::string &dsetKey, const std::string &revision, const std::string &dsetName,
                          EoCommentLog &log, EoCopyFolder &folder);

} // namespace mdlCrystalEO
