// libFuzzer target of the vault server's request parser: the request block,
// the request check, the dispatch of one connection (over a socket pair, with
// no roots, so that no path is accepted and nothing is written), and the
// parsing of transfer blocks. Built and run by scripts/test.sh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vs_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static VsSettings settings = [] {
        VsSettings s;
        s.password = "pw";
        s.io_timeout = 1;
        return s;
    }();

    unsigned char raw[VP_REQUEST_LEN] = {};
    std::memcpy(raw, data, size < sizeof raw ? size : sizeof raw);
    VaultRequest req;
    vp_decode_request(raw, &req);
    if (std::strlen(req.source) >= VP_LEN_SOURCE || std::strlen(req.target) >= VP_LEN_TARGET)
        __builtin_trap();
    (void)vs_check_request(settings, req);
    (void)vp_op_name(req.op);
    (void)vp_status_text(req.op);
    VsPath path;
    (void)vs_confine(req.source, settings, &path);

    // The blocks after the request, as a receiving server reads them.
    for (size_t off = VP_REQUEST_LEN; off + VP_BLOCK_LEN <= size; off += VP_BLOCK_LEN) {
        int len = vp_block_length(data + off);
        if (len > static_cast<int>(VP_BLOCK_DATA))
            __builtin_trap();
        if (len < static_cast<int>(VP_BLOCK_DATA))
            break;
    }

    // One whole connection: the input is all the client ever sends.
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return 0;
    size_t n = size < 64 * 1024 ? size : 64 * 1024;
    if (n > 0)
        (void)!write(sv[1], data, n);
    shutdown(sv[1], SHUT_WR);
    VS_ServeConnection(settings, sv[0], nullptr);
    close(sv[0]);
    close(sv[1]);
    return 0;
}
