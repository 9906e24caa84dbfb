// vaultsvc/vdclient_request.cpp - one request of the vault client library:
// building the request block, connecting, the client's half of the exchange.
//
// The transfer state machine of the client (operations 10, 11 and 12):
//   send request -> read first byte
//     10/11, byte 0: { send block; read byte } until byte != 0 or block < 508
//     12,    byte 0: { read block; answer 0; write } until block < 508,
//                    then read the final status byte
//     otherwise: the first byte is the status
// A failed send or receive at any step is 104. The local file of a get is a
// temporary file beside the target, renamed over it only on status 0, so a
// failed get leaves neither a partial file nor a lost old one. Received
// bytes are written behind the exchange (AsyncFileWriter), so a slow disk
// does not hold up the round trips.
#include "vaultsvc/vdclient_internal.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/transport/transport.h"
#include "vaultsvc/async_writer.h"
#include "vaultsvc/vault_proto.h"

namespace {

constexpr std::size_t FILE_CHUNK = 64 * 1024;

// Reads a local file in large pieces and hands it out in slices, so that a
// transfer makes one read call per 64 KiB, not one per block.
class ChunkReader {
public:
    explicit ChunkReader(int fd) : fd_(fd), buf_(FILE_CHUNK) {}
    // Fills out with up to want bytes; returns the count, -1 on a read error.
    long take(unsigned char *out, std::size_t want)
    {
        std::size_t got = 0;
        while (got < want) {
            if (pos_ == end_) {
                if (eof_)
                    break;
                ssize_t n = read(fd_, buf_.data(), buf_.size());
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return -1;
                }
                if (n == 0) {
                    eof_ = true;
                    break;
                }
                pos_ = 0;
                end_ = static_cast<std::size_t>(n);
            }
            std::size_t k = std::min(want - got, end_ - pos_);
            std::memcpy(out + got, buf_.data() + pos_, k);
            pos_ += k;
            got += k;
        }
        return static_cast<long>(got);
    }

private:
    int fd_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

// The mode of a newly created file: 0666 less the process's umask.
mode_t new_file_mode()
{
    mode_t mask = 022;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f)) {
            unsigned m;
            if (std::sscanf(line, "Umask: %o", &m) == 1) {
                mask = static_cast<mode_t>(m);
                break;
            }
        }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

// Parses a port text; absent or empty is the default. -1 when not a port.
int parse_port(const char *text)
{
    if (!text || !*text)
        return VP_DEFAULT_PORT;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    while (end && (*end == ' '))
        ++end;
    if (!end || *end || v <= 0 || v > 65535)
        return -1;
    return static_cast<int>(v);
}

// Four decimal numbers separated by '.'; false when a '.' or a number is missing.
bool parse_dotted(const char *text, unsigned *ipv4)
{
    unsigned v = 0;
    const char *p = text;
    for (int i = 0; i < 4; ++i) {
        if (*p < '0' || *p > '9')
            return false;
        unsigned n = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + static_cast<unsigned>(*p - '0');
            if (n > 255)
                return false;
            ++p;
        }
        v = (v << 8) | n;
        if (i < 3) {
            if (*p != '.')
                return false;
            ++p;
        }
    }
    if (*p)
        return false;
    *ipv4 = v;
    return true;
}

} // namespace

int VDCA_ResolveHost(const char *server, unsigned *ipv4)
{
    if (std::strlen(server) > 3 && server[3] == '.')
        return parse_dotted(server, ipv4) ? VST_OK : VST_ADDRESS_NOT_FOUND;
    return tr_resolve_ipv4(server, ipv4) == 0 ? VST_OK : VST_ADDRESS_NOT_FOUND;
}

int VDCA_Connect(const char *server, const char *port, short protocol, int *fd)
{
    switch (protocol) {
    case 0: {
        int p = parse_port(port);
        if (p < 0)
            return VST_ADDRESS_NOT_FOUND;
        unsigned ip = 0;
        if (int status = VDCA_ResolveHost(server, &ip); status != VST_OK)
            return status;
        int err = tr_tcp_connect(ip, p, fd);
        if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == EAFNOSUPPORT)
            return VST_SOCKET_UNAVAILABLE;
        return err ? VST_NETWORK_ERROR : VST_OK;
    }
    case 1:
        // SPX: the address is checked as the original did; there is no SPX
        // stack to open a socket on.
        if (!vdca_parse_ipx_address(server))
            return VST_ADDRESS_NOT_FOUND;
        return VST_SOCKET_UNAVAILABLE;
    case 2: {
        std::string path = vdca_local_socket_path(server);
        int err = tr_unix_connect(path, fd);
        if (err == ENOENT || err == ENAMETOOLONG)
            return VST_ADDRESS_NOT_FOUND;
        if (err == EMFILE || err == ENFILE || err == ENOBUFS)
            return VST_SOCKET_UNAVAILABLE;
        return err ? VST_NETWORK_ERROR : VST_OK;
    }
    default:
        return VST_NETWORK_ERROR;
    }
}

int VDCA_Exchange(int sock, int op, const unsigned char *request, int local_fd, bool *read_error)
{
    if (tr_send_all(sock, request, VP_REQUEST_LEN) != 0)
        return VST_NETWORK_ERROR;
    unsigned char byte = 0;
    if (tr_recv_all(sock, &byte, 1) != 0)
        return VST_NETWORK_ERROR;
    std::array<unsigned char, VP_BLOCK_LEN> block{};
    if ((op == VOP_SEND || op == VOP_SEND_REPLACE) && byte == 0) {
        ChunkReader reader(local_fd);
        for (;;) {
            long n = reader.take(block.data() + 2, VP_BLOCK_DATA);
            if (n < 0) {
                *read_error = true;
                n = 0;
            }
            vp_block_set_length(block.data(), static_cast<std::size_t>(n));
            if (tr_send_all(sock, block.data(), VP_BLOCK_LEN) != 0)
                return VST_NETWORK_ERROR;
            if (tr_recv_all(sock, &byte, 1) != 0)
                return VST_NETWORK_ERROR;
            if (byte != 0 || n < static_cast<long>(VP_BLOCK_DATA))
                break;
        }
        return *read_error ? static_cast<int>(VST_READ_ERROR) : static_cast<int>(byte);
    }
    if (op == VOP_RECEIVE && byte == 0) {
        AsyncFileWriter writer(local_fd);
        const unsigned char ack = 0;
        for (;;) {
            if (tr_recv_all(sock, block.data(), VP_BLOCK_LEN) != 0)
                return VST_NETWORK_ERROR;
            int len = vp_block_length(block.data());
            if (len < 0)
                return VST_NETWORK_ERROR;
            if (tr_send_all(sock, &ack, 1) != 0)
                return VST_NETWORK_ERROR;
            if (!writer.put(block.data() + 2, static_cast<std::size_t>(len)))
                return VST_WRITE_ERROR;
            if (len < static_cast<int>(VP_BLOCK_DATA))
                break;
        }
        if (!writer.finish())
            return VST_WRITE_ERROR;
        if (tr_recv_all(sock, &byte, 1) != 0)
            return VST_NETWORK_ERROR;
        return byte;
    }
    return byte;
}

bool vdca_parse_ipx_address(const char *text)
{
    if (std::strlen(text) != 20)
        return false;
    for (const char *p = text; *p; ++p) {
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
            return false;
    }
    return true;
}

std::string vdca_local_socket_path(const char *server)
{
    if (std::strchr(server, '/'))
        return server;
    const char *env = std::getenv("VPDM_VS_SOCKET");
    if (env && *env)
        return env;
    return VDCA_DEFAULT_SOCKET;
}

int VDCA_Request(int op, const char *source, const char *target, const char *server, const char *port,
                 const char *password, short protocol)
{
    if (!server || !*server)
        return VST_SERVER_NOT_DEFINED;
    if (!source)
        source = "";
    if (!target)
        target = "";
    if (password && std::strlen(password) >= VP_LEN_PASSWORD)
        return VST_PARAM_INCORRECT;
    if (std::strlen(source) >= VP_LEN_SOURCE || std::strlen(target) >= VP_LEN_TARGET)
        return VST_CLIENT_INVALID_PATH;

    int32_t size = 0;
    const bool sends = op == VOP_SEND || op == VOP_SEND_REPLACE;
    if ((op >= 1 && op <= 4) || sends) {
        struct stat st;
        if (stat(source, &st) == 0) {
            if (st.st_size > INT32_MAX) {
                if (sends)
                    return VST_PARAM_INCORRECT; // the size field cannot carry it
                size = INT32_MAX;
            } else {
                size = static_cast<int32_t>(st.st_size);
            }
        }
    } else if (op == VOP_MOVE_FROM_AREA || op == VOP_COPY_FROM_AREA || op == VOP_RECEIVE) {
        size = -1;
    }
    unsigned char request[VP_REQUEST_LEN];
    if (!vp_encode_request(request, op, password, source, target, size))
        return VST_PARAM_INCORRECT;

    int local_fd = -1;
    std::string temp;
    if (sends) {
        local_fd = open(source, O_RDONLY | O_CLOEXEC);
        if (local_fd < 0)
            return VST_NOT_SENT;
    } else if (op == VOP_RECEIVE) {
        std::string dir = target;
        std::size_t slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
        // The process id in the name lets a recovery find what a killed process left.
        temp = dir + (dir.back() == '/' ? "" : "/") + ".vdca-get-" + std::to_string(getpid()) + "-XXXXXX";
        local_fd = mkostemp(temp.data(), O_CLOEXEC);
        if (local_fd < 0)
            return VST_CLIENT_FILE_CREATE;
    }

    int sock = -1;
    bool read_error = false;
    int status = VDCA_Connect(server, port, protocol, &sock);
    if (status == VST_OK) {
        status = VDCA_Exchange(sock, op, request, local_fd, &read_error);
        tr_close(sock);
    }
    if (op == VOP_RECEIVE) {
        if (status == VST_OK && fchmod(local_fd, new_file_mode()) != 0)
            status = VST_CLIENT_FILE_CREATE;
        if (close(local_fd) != 0 && status == VST_OK)
            status = VST_WRITE_ERROR;
        if (status == VST_OK && rename(temp.c_str(), target) != 0)
            status = VST_CLIENT_FILE_CREATE;
        if (status != VST_OK)
            unlink(temp.c_str());
    } else if (local_fd >= 0) {
        close(local_fd);
    }
    return status;
}
