// workflow/router/wf_agent_bus.cpp - the agent's answers on the instance bus.
#include "workflow/router/wf_agent_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/guard.h"

namespace {

struct Peer {
    int fd;
    bool joined; // registered in the bus's format
};

std::vector<Peer> g_peers;
std::function<void()> g_beep;

void beep_twice()
{
    if (g_beep) {
        g_beep();
        g_beep();
    }
}

void send_notice(int fd, unsigned transaction)
{
    const std::uint32_t header[3] = {transaction, FIOB_IPC_GetFormat(), 0};
    // A peer that cannot take the answer at once misses it, as on the bus.
    (void)::send(fd, header, sizeof header, MSG_DONTWAIT | MSG_NOSIGNAL);
}

std::vector<Peer>::iterator find_peer(int fd)
{
    return std::find_if(g_peers.begin(), g_peers.end(), [fd](const Peer &p) { return p.fd == fd; });
}

// Reads exactly n bytes of a notice that has begun to arrive; false when the
// peer closed or broke off.
bool read_all(int fd, void *buffer, std::size_t n)
{
    auto *at = static_cast<char *>(buffer);
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t got = ::recv(fd, at, n, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        at += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Hands a notice of the peer on fd to the callback. The pump needs nothing
// back: what goes to the peer, the callback sends itself.
void notify(unsigned transaction, unsigned format, int fd, const std::string &data)
{
    (void)AWFD_DdeCallback(transaction, format, fd, data);
}

void drop(int fd)
{
    notify(WF_BUS_DISCONNECT, FIOB_IPC_GetFormat(), fd, std::string());
}

} // namespace

WfBusAnswer AWFD_DdeCallback(unsigned transaction, unsigned format, int conversation, const std::string &data)
{
    switch (transaction) {
    case IPC_ADVSTART: {
        const bool ours = format == FIOB_IPC_GetFormat();
        auto it = find_peer(conversation);
        if (ours && it != g_peers.end())
            it->joined = true;
        return ours ? WfBusAnswer::yes : WfBusAnswer::no;
    }
    case WF_BUS_CONNECT:
        if (find_peer(conversation) == g_peers.end())
            g_peers.push_back(Peer{conversation, false});
        return WfBusAnswer::yes;
    case IPC_REQUEST:
        beep_twice();
        send_notice(conversation, IPC_REQUEST);
        return WfBusAnswer::data;
    case IPC_POKE:
        beep_twice();
        (void)data; // the notice's data asks for nothing of the agent
        return WfBusAnswer::ack;
    case WF_BUS_DISCONNECT: {
        auto it = find_peer(conversation);
        if (it != g_peers.end()) {
            ::close(it->fd);
            g_peers.erase(it);
        }
        return WfBusAnswer::none;
    }
    default:
        return WfBusAnswer::none;
    }
}

void WFR_AgentBusPump()
{
    const int listen_fd = FIOB_IPC_GetListenFd();
    if (listen_fd < 0)
        return;
    for (;;) {
        pollfd p{listen_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        notify(WF_BUS_CONNECT, FIOB_IPC_GetFormat(), fd, std::string());
    }
    bool more = true;
    for (int round = 0; more && round < 64 && !g_peers.empty(); ++round) { // a flood waits for the next tick
        more = false;
        std::vector<pollfd> waiting;
        for (const Peer &peer : g_peers)
            waiting.push_back(pollfd{peer.fd, POLLIN, 0});
        if (::poll(waiting.data(), waiting.size(), 0) <= 0)
            break;
        for (const pollfd &w : waiting) {
            if ((w.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            std::uint32_t header[3] = {};
            if (!read_all(w.fd, header, sizeof header) || header[2] > 65536) {
                drop(w.fd);
                continue;
            }
            std::string data(header[2], '\0');
            if (header[2] > 0 && !read_all(w.fd, data.data(), data.size())) {
                drop(w.fd);
                continue;
            }
            notify(header[0], header[1], w.fd, data);
            more = true; // a peer may have sent more than one notice
        }
    }
}

std::size_t WFR_AgentBusPeers()
{
    return static_cast<std::size_t>(
        std::count_if(g_peers.begin(), g_peers.end(), [](const Peer &p) { return p.joined; }));
}

void WFR_SetAgentBeep(std::function<void()> beep)
{
    g_beep = std::move(beep);
}

void WFR_AgentBusClose()
{
    for (const Peer &peer : g_peers)
        ::close(peer.fd);
    g_peers.clear();
}
