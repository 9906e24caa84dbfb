// vault/request.cpp - vault requests of the file layer, made through the
// client binding (vault/vsbind.h), which adds the generation suffix, repeats
// truncated transfers and reports failed statuses.
#include "vault/request.h"

#include <cstring>
#include <string>

#include "core/result.h"
#include "core/trace.h"
#include "vault/vault_util.h"
#include "vault/vsbind.h"

namespace {

// The server descriptor over the texts of an AreaServer (borrowed).
VaultServerDescr descr_of(const AreaServer &s)
{
    VaultServerDescr d{};
    d.server = const_cast<char *>(s.server.c_str());
    d.port = const_cast<char *>(s.port.c_str());
    d.password = const_cast<char *>(s.password.c_str());
    d.protocol = s.protocol;
    return d;
}

bool fill(char *buf, const std::string &path)
{
    if (path.size() >= VDCA_FULL_PATH_LEN)
        return false;
    std::memcpy(buf, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

Rc vault_request(const MDscEl *first, const MDscEl *second, const char *cls, int op, const VaultPath &source,
                 const VaultPath &target, const AreaServer &server, short *flag, short flags, short quiet)
{
    TraceScope trace("vault_request");
    char src[VDCA_FULL_PATH_LEN + 1] = {}, trg[VDCA_FULL_PATH_LEN + 1] = {};
    // A path that does not fit a request is refused as the client would
    // ("client invalid path"), never cut.
    if (!fill(src, source.path) || !fill(trg, target.path))
        return vault_report_status(first, second, op, 26, flags, quiet);
    const unsigned src_gen = source.generation < 0 ? 0u : static_cast<unsigned>(source.generation);
    const unsigned trg_gen = target.generation < 0 ? 0u : static_cast<unsigned>(target.generation);
    const VaultServerDescr d = descr_of(server);
    return S_ECOM_VDCAOperPerform(first, second, cls, static_cast<signed char>(op), src, &source.kind,
                                  source.generation < 0 ? nullptr : &src_gen, trg, &target.kind,
                                  target.generation < 0 ? nullptr : &trg_gen, &d, flag, flags, quiet);
}

int vault_request_status(int op, const std::string &source, const std::string &target, const AreaServer &server)
{
    return VDCAOperationPerform(static_cast<signed char>(op), source.c_str(), target.c_str(), server.server.c_str(),
                                server.port.c_str(), server.password.c_str(), server.protocol);
}

