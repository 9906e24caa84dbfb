// vaultsvc/vs_server.h - the vault server: accepting connections and serving
// one request of the vault request protocol on each.
//
// Threads: the caller of VsServer (the daemon's main thread, which waits for
// signals), one acceptor thread, one worker thread per connection. Settings
// are fixed before the acceptor starts and only read afterwards; the only
// shared mutable state is the list of running workers (their sockets and the
// temporary files they are writing), guarded by one mutex.
//
// Invariants a worker keeps:
//  (1) a path is used only after it was confined under a root (vs_confine);
//  (2) data that arrives over the wire is written only to a temporary file
//      beside its target, renamed over the target after the size check (and
//      fsync when SyncWrites is on); a failed or broken transfer removes the
//      temporary file, so a target is always either its complete old or its
//      complete new content;
//  (3) a broken connection (read or write failure, I/O timeout, an invalid
//      block length) ends the exchange without a status byte (104 inside);
//  (4) the password is compared in constant time and never written anywhere.
//
// Stop: the acceptor stops taking connections; running workers get StopWait
// seconds to finish; the connections of those still running are shut down,
// which fails their next read or write, and the temporary files that remain
// are removed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vs_settings.h"

// A path confined under a root: its resolved form and the root it lies in.
struct VsPath {
    std::string path;
    bool is_root = false;
};

// Turns '\' into '/', requires an absolute path without "." or ".."
// components, resolves the existing prefix (symlinks followed) and requires
// the result to lie under one of the roots. 0, or 17.
int vs_confine(const char *raw, const VsSettings &settings, VsPath *out);

// What a worker's operations may need of the server.
class VsWorkerHooks {
public:
    virtual ~VsWorkerHooks() = default;
    // A temporary file that this worker writes now, and its end.
    virtual void temp_begin(const std::string &path) = 0;
    virtual void temp_end(const std::string &path) = 0;
};

// Performs one decoded request on a connection; the status, 104 when the
// connection broke (nothing is sent then). The status byte is not sent here.
int VS_PerformOperation(const VsSettings &settings, const VaultRequest &req, int fd, VsWorkerHooks *hooks);

// Serves one connection: reads the request, checks password and version,
// performs it and sends the status byte. The connection is closed by the caller.
int VS_ServeConnection(const VsSettings &settings, int fd, VsWorkerHooks *hooks);

// The check of a decoded request before anything is performed: 106 for a
// wrong password, 107 for a wrong version, else 0.
int vs_check_request(const VsSettings &settings, const VaultRequest &req);

// Debug log ("VPDM_VS.LOG" while "VPDM_VS_DEBUG" is "Y"/"y") and the start banner.
void VS_LogOperation(int op, const char *source, const char *target);
void VS_LogStatus(int status);
std::string vs_work_dir();
void vs_write_banner(int protocol);

class VsServer : private VsWorkerHooks {
public:
    explicit VsServer(VsSettings settings);
    ~VsServer() override;
    VsServer(const VsServer &) = delete;
    VsServer &operator=(const VsServer &) = delete;

    // Opens the transport and starts the acceptor. 0, or 3 with *error set.
    int start(std::string *error);
    int bound_port() const { return bound_port_; }
    void pause();
    void resume();
    // Stops as described above; returns when every worker has ended or was cut off.
    void stop();

private:
    void accept_loop();
    void serve(int fd, unsigned peer, int number);
    void temp_begin(const std::string &path) override;
    void temp_end(const std::string &path) override;

    VsSettings settings_;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    int bound_port_ = 0;
    std::thread acceptor_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
    std::map<int, int> workers_;            // connection fd -> connection number
    std::multimap<std::string, int> temps_; // temporary file -> count
    int next_number_ = 0;
    bool console_ = false; // connection lines only when a console is attached
};
