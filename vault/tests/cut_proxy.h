// vault/tests/cut_proxy.h - a TCP relay between the vault client and a
// vdserver that can play a lost server: from a chosen connection on (every
// vault request is one connection) it closes each connection at once, as a
// server that is gone would, until it is told the server is back.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

class CutProxy {
public:
    explicit CutProxy(int target_port) : target_port_(target_port)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        if (::pipe2(wake_, O_CLOEXEC) != 0)
            return;
        thread_ = std::thread([this] { run(); });
    }
    ~CutProxy()
    {
        if (thread_.joinable()) {
            (void)!::write(wake_[1], "x", 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    int port() const { return port_; }
    // Connections are counted from 0; from number n on each is cut (-1: none).
    void cut_from(int n) { cut_from_ = n; }
    int count() const { return count_; }

private:
    void run()
    {
        for (;;) {
            pollfd p[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0)
                continue;
            if (p[1].revents)
                return;
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int n = count_++;
            if (cut_from_ >= 0 && n >= cut_from_) {
                ::close(client);
                continue;
            }
            relay(client);
            ::close(client);
        }
    }
    void relay(int client)
    {
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(target_port_));
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            if (server >= 0)
                ::close(server);
            return;
        }
        char buf[4096];
        for (bool open = true; open;) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 10000) <= 0)
                break;
            for (int i = 0; i < 2 && open; ++i) {
                if (!p[i].revents)
                    continue;
                const ssize_t got = ::read(p[i].fd, buf, sizeof buf);
                open = got > 0 && ::send(p[1 - i].fd, buf, static_cast<size_t>(got), MSG_NOSIGNAL) == got;
            }
        }
        ::close(server);
    }

    int target_port_;
    int listen_ = -1, port_ = -1, wake_[2] = {-1, -1};
    std::atomic<int> cut_from_{-1}, count_{0};
    std::thread thread_;
};
