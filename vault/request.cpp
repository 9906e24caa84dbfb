// vault/request.cpp - vault requests of the file layer over the client
// library: the generation suffix, the repeat of truncated transfers and the
// statuses that count as answers rather than failures.
#include "vault/request.h"

#include <cstring>
#include <string>

#include "core/mess.h"
#include "core/trace.h"
#include "vault/vault_util.h"
#include "vaultsvc/vdclient.h"

namespace {

constexpr int kTruncated = 30;
constexpr int kMaxCalls = 10;

// The path with ".generation" for a release-area file; false when it would
// not fit a request.
bool with_suffix(const VaultPath &p, std::string &out)
{
    if (p.path.size() >= VDCA_FULL_PATH_LEN) return false;
    char buf[VDCA_FULL_PATH_LEN + 1] = {};
    std::memcpy(buf, p.path.data(), p.path.size());
    if (p.kind == AREA_KIND_RELEASE && p.generation >= 0 &&
        VDCAMakeVaultAreaFullFileName(buf, static_cast<unsigned>(p.generation)) != 0)
        return false;
    out = buf;
    return true;
}

} // namespace

int vault_request_status(int op, const std::string &source, const std::string &target, const AreaServer &server)
{
    int status = 0;
    for (int call = 0; call < kMaxCalls; ++call) {
        status = VDCAOperationPerform(static_cast<signed char>(op), source.c_str(), target.c_str(),
                                      server.server.c_str(), server.port.c_str(), server.password.c_str(),
                                      server.protocol);
        if (status != kTruncated) break;
    }
    return status;
}

short vault_report_status(const MDscEl *, const MDscEl *, int, int status, short, short quiet)
{
    const std::string number = std::to_string(status);
    return vaultutil::fail(quiet, "E-0279-VAULT-NET", "Vault Client", 1, number.c_str());
}

short vault_request(const MDscEl *first, const MDscEl *second, const char *, int op, const VaultPath &source,
                    const VaultPath &target, const AreaServer &server, short *flag, short flags, short quiet)
{
    TraceScope trace("S_ECOM_VDCAOperPerform");
    if (server.empty()) return vaultutil::fail(quiet, "S-0249-COMM-PROGRAM_ERROR", "S_ECOM_VDCAOperPerform");
    std::string src, trg;
    if (!with_suffix(source, src) || !with_suffix(target, trg))
        return vault_report_status(first, second, op, 26, flags, quiet);
    const int status = vault_request_status(op, src, trg, server);
    if (op == VOP_DELETE && (status == 3 || status == 4)) return 1;
    if (op == VOP_EXISTS && (status == 0 || status == 15)) {
        if (flag) *flag = status == 0 ? 1 : 0;
        return 1;
    }
    if (op == VOP_MKDIR && (status == 0 || status == 1)) {
        if (flag) *flag = static_cast<short>(status);
        return 1;
    }
    if (status == 0) return 1;
    return vault_report_status(first, second, op, status, flags, quiet);
}
