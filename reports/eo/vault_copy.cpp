// reports/eo/vault_copy.cpp - the vault copy of a comment file.
#include "reports/eo/vault_copy.h"

#include "reports/api_binding.h"
#include "reports/eo/comment_log.h"
#include "reports/rw_state.h"

#include <sys/stat.h>

bool &rw_api_session_open()
{
    static bool open = false;
    return open;
}

namespace {

bool plain_file_name(const std::string &name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

namespace mdlCrystalEO {

std::string CopyVaultFile(const std::string &dsetKey, const std::string &revision, const std::string &dsetName,
                          EoCommentLog &log, EoCopyFolder &folder)
{
    log.line("    Enter CopyVaultFile(). DSET_KEY=" + dsetKey + ", DSET_REV=" + revision + ", DSET_NAME=" + dsetName);
    if (!rw_api_session_open()) {
        log.line("    Trying to Connect and Login. " + rw().IntfUserName + ";" + rw().IntfProjectId);
        if (mdlAPI::ConnectZuvApi() != 1) {
            log.line("    Faild to Connect or Login");
            if (!mdlAPI::LoginFailure().empty())
                log.line("    " + mdlAPI::LoginFailure());
            log.line("    CopyVaultFile Faild");
            return {};
        }
        log.line("    Connect and Login Succeeded");
        rw_api_session_open() = true;
    }
    const std::string &into = folder.path();
    if (!plain_file_name(dsetName) || into.empty() ||
        mdlAPI::FileCopy2Dir(into, dsetKey, revision, 1, 1) != 1) {
        log.line("    CopyVaultFile Faild");
        return {};
    }
    const std::string path = into + "/" + dsetName;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        log.line("    CopyVaultFile Faild");
        return {};
    }
    log.line("    CopyVaultFile Succeeded. Return: " + path);
    return path;
}

} // namespace mdlCrystalEO
