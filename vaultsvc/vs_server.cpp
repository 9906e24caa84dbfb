// vaultsvc/vs_server.cpp - the acceptor, the workers and the stop of the
// vault server, and the request check.
#include "vaultsvc/vs_server.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include "platform/transport/transport.h"

namespace {

std::string now_text()
{
    time_t t = time(nullptr);
    struct tm tm;
    // Workers call this at the same time, so the reentrant form fills a local tm instead of a
    // shared one.
    localtime_r(&t, &tm);
    char buf[64];
    strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tm);
    return buf;
}

} // namespace

// Both passwords are first turned into fields of VP_LEN_PASSWORD bytes, so the comparison works on
// equal lengths. The password is judged before the version: a request with both wrong gets
// VST_AUTH_FAILURE.
int vs_check_request(const VsSettings &s, const VaultRequest &req)
{
    unsigned char expected[VP_LEN_PASSWORD], given[VP_LEN_PASSWORD];
    vp_password_field(s.password.c_str(), expected);
    vp_password_field(req.password, given);
    if (!vp_password_equal(expected, given))
        return VST_AUTH_FAILURE;
    if (std::strcmp(req.version, VP_VERSION) != 0)
        return VST_VERSION;
    return VST_OK;
}

// Serves exactly one request. The returned status also goes out as the closing byte, except for
// VST_NETWORK_ERROR, where the exchange has already broken down. If operation 12 finds no source,
// this byte reaches the client in place of the go-ahead that would precede the blocks.
int VS_ServeConnection(const VsSettings &s, int fd, VsWorkerHooks *hooks)
{
    unsigned char raw[VP_REQUEST_LEN];
    if (tr_recv_all(fd, raw, sizeof raw) != 0)
        return VST_NETWORK_ERROR;
    VaultRequest req;
    vp_decode_request(raw, &req);
    int status = vs_check_request(s, req);
    if (status != VST_OK) {
        // A refused request is logged as operation 0 with empty paths, so none of its fields reach
        // the log.
        VS_LogOperation(0, "", "");
        VS_LogStatus(status);
    } else {
        status = VS_PerformOperation(s, req, fd, hooks);
    }
    if (status == VST_NETWORK_ERROR)
        return status;
    unsigned char byte = static_cast<unsigned char>(status);
    if (tr_send_all(fd, &byte, 1) != 0)
        return VST_NETWORK_ERROR;
    return status;
}

VsServer::VsServer(VsSettings settings) : settings_(std::move(settings)) {}

VsServer::~VsServer()
{
    stop();
}

// Returns 0, or 3 with the reason in error. After a failure, stop() still closes whatever was
// opened, the wake pipe included.
int VsServer::start(std::string *error)
{
    if (pipe2(wake_, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return 3;
    }
    int err = 0;
    switch (settings_.protocol) {
    case 0:
        err = tr_tcp_listen(settings_.port, 100, &listen_fd_, &bound_port_);
        if (err)
            *error = "Socket error code: " + std::to_string(err) + " (" + std::strerror(err) +
                ")\nVeskZUV Vault SERVER: bind to port " + std::to_string(settings_.port);
        break;
    case 2:
        err = tr_unix_listen(settings_.socket_path, 100, 0660, settings_.group_id, &listen_fd_);
        if (err)
            *error = "Socket error code: " + std::to_string(err) + " (" + std::strerror(err) +
                ")\nVeskZUV Vault SERVER: bind to " + settings_.socket_path;
        break;
    default:
        *error = "Invalid protocol: " + std::to_string(settings_.protocol) + "\nVeskZUV Vault SERVER: start";
        return 3;
    }
    // A failed bind must leave before the cleanup below, which would otherwise run although this
    // server never got its address.
    if (err)
        return 3;
    vs_write_banner(settings_.protocol);
    // What a killed predecessor was writing is of no use to anyone now.
    vs_remove_leftovers(settings_);
    // Set before the acceptor starts, because the workers read it without a lock.
    console_ = isatty(STDOUT_FILENO) == 1;
    acceptor_ = std::thread([this] { VS_AcceptLoop(); });
    return 0;
}

void VsServer::pause()
{
    // The flag changes before the byte is written, so the woken loop sees the new value. Requests
    // already accepted carry on.
    paused_ = true;
    if (wake_[1] >= 0)
        (void)!write(wake_[1], "p", 1);
}

void VsServer::resume()
{
    paused_ = false;
    if (wake_[1] >= 0)
        (void)!write(wake_[1], "r", 1);
}

void VsServer::VS_AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        // While paused only the wake pipe is polled; the listening entry keeps its zero revents.
        int n = poll(fds, paused_ ? 1 : 2, -1);
        if (stopping_)
            return;
        if (n < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char buf[16];
            (void)!read(wake_[0], buf, sizeof buf);
            // The bytes only wake the loop and their values are not looked at. Polling again picks
            // up the current flags, and a waiting connection is still reported then.
            continue;
        }
        if (paused_ || !(fds[1].revents & POLLIN))
            continue;
        int fd = -1;
        unsigned peer = 0;
        if (int err = tr_accept(listen_fd_, &fd, &peer); err != 0) {
            // Out of descriptors or memory: wait a little instead of spinning.
            if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (settings_.io_timeout > 0)
            tr_set_timeouts(fd, settings_.io_timeout * 1000);
        int number;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Registered before the thread exists, so stop() cannot miss a connection whose worker
            // has not run yet.
            number = ++next_number_;
            workers_[fd] = number;
        }
        try {
            // Detached threads cannot be joined; stop() waits for workers_ to become empty
            // instead.
            std::thread([this, fd, peer, number] { serve(fd, peer, number); }).detach();
        } catch (const std::system_error &) {
            syslog(LOG_ERR, "VeskZUV Vault SERVER: beginthread failed");
            std::lock_guard<std::mutex> lock(mutex_);
            // No notification is needed here: stop() joins this thread before it waits on idle_.
            workers_.erase(fd);
            tr_close(fd);
        }
    }
}

void VsServer::serve(int fd, unsigned peer, int number)
{
    if (!console_)
        ;
    else if (settings_.protocol == 0)
        std::printf("VeskZUV Vault SERVER: connected %d to %03u.%03u.%03u.%03u at %s\n", number, peer >> 24,
                    (peer >> 16) & 255, (peer >> 8) & 255, peer & 255, now_text().c_str());
    else
        std::printf("VeskZUV Vault SERVER: connected %d at %s\n", number, now_text().c_str());
    VS_ServeConnection(settings_, fd, this);
    // Ends the stream but keeps the descriptor number taken until tr_close below.
    shutdown(fd, SHUT_RDWR);
    if (console_) {
        std::printf("VeskZUV Vault SERVER: disconnected %d at %s\n", number, now_text().c_str());
        std::fflush(stdout);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Erase comes before close, both under the lock. Otherwise a new connection could reuse the
    // number and lose its entry, or stop() could shut down the wrong descriptor.
    workers_.erase(fd);
    tr_close(fd);
    if (workers_.empty())
        idle_.notify_all();
}

void VsServer::temp_begin(const std::string &path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    temps_.emplace(path, 1);
}

void VsServer::temp_end(const std::string &path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The path may be absent, since stop() clears temps_ while a slow worker can still be running.
    auto it = temps_.find(path);
    if (it != temps_.end())
        temps_.erase(it);
}

void VsServer::stop()
{
    // Only the first call does the work, so the destructor may follow an explicit stop().
    if (stopping_.exchange(true))
        return;
    if (wake_[1] >= 0)
        (void)!write(wake_[1], "s", 1);
    // Once the acceptor has ended, workers_ can only shrink, which the waits below rely on.
    if (acceptor_.joinable())
        acceptor_.join();
    if (listen_fd_ >= 0) {
        tr_close(listen_fd_);
        listen_fd_ = -1;
        // Reached only when listening succeeded, so a failed bind never removes a socket file.
        if (settings_.protocol == 2)
            unlink(settings_.socket_path.c_str());
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!idle_.wait_for(lock, std::chrono::seconds(settings_.stop_wait), [this] { return workers_.empty(); })) {
        syslog(LOG_WARNING, "VeskZUV Vault SERVER: stop cuts off %zu running request(s)", workers_.size());
        // Shut down, not closed: each worker still owns its descriptor and closes it itself.
        for (auto &w : workers_)
            shutdown(w.first, SHUT_RDWR);
        // A cut-off worker fails its next read or write and removes its own
        // temporary file; wait for them a little, then remove what is left.
        idle_.wait_for(lock, std::chrono::seconds(5), [this] { return workers_.empty(); });
        for (auto &t : temps_)
            unlink(t.first.c_str());
        temps_.clear();
        // Workers that still run hold a pointer to this server: wait for them.
        idle_.wait(lock, [this] { return workers_.empty(); });
    }
    lock.unlock();
    for (int &fd : wake_) {
        tr_close(fd);
        // With -1 here, a later pause() or resume() skips its write.
        fd = -1;
    }
}
