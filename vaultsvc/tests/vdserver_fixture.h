// vaultsvc/tests/vdserver_fixture.h - a vdserver process started by a test
// on an ephemeral TCP port or on a Unix socket in a temporary folder, with
// one vault root of its own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "testsupport/scratch_db.h"
#include "vaultsvc/vdclient.h"

extern char **environ;

class RunningVdServer {
public:
    // protocol 0 (TCP, ephemeral port) or 2 (Unix socket); extra: more
    // settings lines.
    explicit RunningVdServer(int protocol, const std::string &extra = "", const std::string &password = "s3cret")
        : protocol_(protocol), password_(password)
    {
        folder_ = make_temp_folder("vdserver");
        root_ = folder_ + "/vault";
        mkdir(root_.c_str(), 0700);
        socket_ = folder_ + "/vd.sock";
        extra_ = extra;
        write_settings(0);
        share_password();
        spawn();
        port_text_ = std::to_string(port_);
        descr_.server = const_cast<char *>(protocol == 0 ? "127.0.0.1" : socket_.c_str());
        descr_.port = const_cast<char *>(port_text_.c_str());
        descr_.password = const_cast<char *>(password_.c_str());
        descr_.protocol = static_cast<short>(protocol);
    }
    ~RunningVdServer()
    {
        stop();
        if (shared_password_) {
            if (previous_password_file_)
                setenv("VPDM_VAULT_PASSWORD_FILE", previous_password_file_->c_str(), 1);
            else
                unsetenv("VPDM_VAULT_PASSWORD_FILE");
        }
        remove_folder(folder_);
    }
    bool ready() const { return pid_ > 0 && port_ >= 0; }
    // Kills the server (SIGKILL, as a crash would) when it runs and starts it
    // again on the same port and root. True once it accepts again. Under a
    // loaded machine the port can be held for a moment by a socket of another
    // process, so a failed start is tried again for a few seconds.
    bool restart()
    {
        stop(SIGKILL);
        const int port = port_;
        for (int attempt = 0; attempt < 20; ++attempt) {
            write_settings(port);
            spawn();
            if (ready() && port_ == port)
                return true;
            stop(SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        port_ = port;
        return false;
    }
    // Sends the signal and waits; the exit status (-1 when killed).
    int stop(int sig = SIGTERM)
    {
        if (pid_ <= 0)
            return -1;
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const VaultServerDescr *descr() const { return &descr_; }
    const std::string &root() const { return root_; }
    const std::string &folder() const { return folder_; }
    const std::string &socket_path() const { return socket_; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    int protocol() const { return protocol_; }

private:
    // The clients of this process and of the programs it starts read the
    // server's password from a file, as an installation's do.
    void share_password()
    {
        if (password_.empty())
            return;
        const std::string file = folder_ + "/vault.password";
        std::ofstream(file) << password_ << "\n";
        chmod(file.c_str(), 0600);
        if (const char *was = std::getenv("VPDM_VAULT_PASSWORD_FILE"))
            previous_password_file_ = was;
        setenv("VPDM_VAULT_PASSWORD_FILE", file.c_str(), 1);
        shared_password_ = true;
    }
    void write_settings(int port)
    {
        const std::string ini = folder_ + "/vdserver.ini";
        std::ofstream(ini) << "[VDServer]\nPassword=" << password_ << "\nPort=" << port << "\nProtocol=" << protocol_
                           << "\nSocket=" << socket_ << "\nRoots=" << root_ << "\nIoTimeout=2\nStopWait=2\n"
                           << extra_;
        chmod(ini.c_str(), 0600);
    }
    void spawn()
    {
        const std::string ini = folder_ + "/vdserver.ini";
        std::string ready = folder_ + "/ready", bin = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/vdserver";
        std::string log = folder_ + "/out.log";
        unlink(ready.c_str());
        port_ = -1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const char *argv[] = {bin.c_str(), "-c", ini.c_str(), "--ready-file", ready.c_str(), nullptr};
        if (posix_spawn(&pid_, bin.c_str(), &fa, nullptr, const_cast<char **>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        for (int i = 0; i < 1500 && pid_ > 0; ++i) {
            std::ifstream in(ready);
            if (in >> port_)
                break;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // it ended without accepting (a port still held)
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int protocol_;
    std::string password_, folder_, root_, socket_, port_text_, extra_;
    pid_t pid_ = -1;
    int port_ = -1;
    bool shared_password_ = false;
    std::optional<std::string> previous_password_file_;
    VaultServerDescr descr_{};
};
