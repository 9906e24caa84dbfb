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
//  (1) a path is used only after it was confined under a root (vs_confine),
//      and then only through the descriptor of its folder;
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
#include <vector>

#include "core/noncopyable.h"
#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vs_settings.h"

// An open file descriptor, closed at scope end.
class VsFd {
public:
    VsFd() = default;
    explicit VsFd(int fd) : fd_(fd) {}
    ~VsFd() { reset(); }
    VsFd(VsFd &&o) noexcept : fd_(o.release()) {}
    VsFd &operator=(VsFd &&o) noexcept
    {
        if (this != &o)
            reset(o.release());
        return *this;
    }
    VsFd(const VsFd &) = delete;
    VsFd &operator=(const VsFd &) = delete;
    int get() const { return fd_; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// A path confined under a root. It is resolved once: the folder that holds it
// is opened from a descriptor of its root, one component at a time without
// following a link, and every operation works on that folder's descriptor
// and the name in it (*at calls, O_NOFOLLOW). A link swapped in afterwards is
// never followed.
struct VsPath {
    std::string path;     // the resolved path, for logs and the temporary-file list
    bool is_root = false; // the path is a root itself
    VsFd dir;             // the folder holding it (the root for a root); -1 when that folder is missing
    std::string name;     // its name in that folder ("." for a root)
};

// Turns '\' into '/', requires an absolute path without "." or ".."
// components, resolves the existing prefix (symlinks followed) and requires
// the result to lie under one of the roots; then opens the folder as above.
// 0, or 17 (also when a component of the folder is a link by then).
int vs_confine(const char *raw, const VsSettings &settings, VsPath *out);

// Logs a failed system call: the call, the path and the system's text, to
// syslog (and the debug log when it is on).
void VS_ReportError(const char *call, const std::string &path, int error);

// Operation 17: removes the folder p names and everything below it, never
// following a link. 0, or 6 when the folder is missing or anything in it
// cannot be removed (what was removed before stays removed).
int VS_DeleteTree(const VsPath &p);

// Removes the temporary files (".<name>.vdsrv-XXXXXX") a killed server left
// under its roots, never following a link. The number removed.
int vs_remove_leftovers(const VsSettings &settings);

// Splits a command line into its arguments: blanks separate them, single or
// double quotes hold blanks, a backslash outside single quotes takes the next
// character as it is. False for an unclosed quote or an empty line.
bool vs_split_command(const std::string &line, std::vector<std::string> *args);

// Operation 9: 10 unless AllowActivate is on, the line splits, the program
// starts (looked up in PATH) and ends with exit status 0.
int vs_activate(const VsSettings &settings, const char *command);

// What a worker's operations may need of the server.
class VsWorkerHooks {
public:
    virtual ~VsWorkerHooks() = default;
    // A temporary file that this worker writes now, and its end.
    virtual void temp_begin(const std::string &path) = 0;
    virtual void temp_end(const std::string &path) = 0;
    // The request's paths are confined and their folders open; the
    // operation itself follows (a test swaps a folder for a link here).
    virtual void paths_confined() {}
    // Whether the client that sent the request has gone (its connection
    // closed): a file is then not put in place, since nobody learns of it
    // and its owner may already have settled what it noted.
    virtual bool client_gone() const { return false; }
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

class VsServer : private VsWorkerHooks, NonCopyable {
public:
    explicit VsServer(VsSettings settings);
    ~VsServer() override;

    // Opens the transport and starts the acceptor. 0, or 3 with *error set.
    int start(std::string *error);
    int bound_port() const { return bound_port_; }
    void pause();
    void resume();
    // Stops as described above; returns when every worker has ended or was cut off.
    void stop();

private:
    void VS_AcceptLoop();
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
