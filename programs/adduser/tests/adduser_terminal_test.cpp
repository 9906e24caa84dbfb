// adduser_terminal_test.cpp - adduser at a terminal: what the terminal, the
// process list and the installation see of the password.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads what the terminal shows until `until` appears or a few seconds pass.
std::string read_until(int master, std::string &seen, const std::string &until)
{
    // The deadline bounds the wait at ten seconds, and the 100 ms poll lets the loop look at the
    // clock even when the terminal stays silent.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(until) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        ssize_t n = read(master, buf, sizeof buf);
        // On Linux, reading the master fails once the last slave descriptor is closed, so a child
        // that ended early stops the loop before the deadline.
        if (n <= 0)
            break;
        seen.append(buf, static_cast<size_t>(n));
    }
    return seen;
}

// The kernel separates the arguments in this file with NUL bytes, hence the binary stream and a
// string that may hold them.
std::string cmdline(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AdduserTerminal, PasswordIsNeitherEchoedNorLeftInTheProcessList)
{
    const fs::path dir = fs::temp_directory_path() / ("adduser_tty_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string key = (dir / "site.key").string();
    const std::string binary = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/adduser";

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    const std::string slave = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so on Linux the slave opened next becomes the
        // child's.
        setsid();
        const int s = open(slave.c_str(), O_RDWR);
        dup2(s, 0);
        dup2(s, 1);
        dup2(s, 2);
        setenv("VPDM_KEY_FILE", key.c_str(), 1);
        execl(binary.c_str(), "adduser", "scott/Tiger5pw@no_such_database_x", "admin", static_cast<char *>(nullptr));
        _exit(127);
    }
    std::string seen;
    // read_password() prompts only after run_with_password() has taken the connection argument and
    // echo is off, so the prompt marks the moment when both can be checked.
    read_until(master, seen, "Password:");
    ASSERT_NE(std::string::npos, seen.find("Password:")) << seen;
    // Waiting for the password: the argument no longer holds the database password.
    const std::string args = cmdline(pid);
    EXPECT_EQ(std::string::npos, args.find("Tiger5pw"));
    // An empty or failed read of the command line would also pass the check above; finding the
    // user part shows that the text was really there.
    EXPECT_NE(std::string::npos, args.find("scott/"));

    // These 13 characters exceed ADDUSER_MAX_PASSWORD, but that check runs only after a successful
    // connection, which this run never gets.
    const char typed[] = "Zebra77secret\n";
    ASSERT_EQ(static_cast<ssize_t>(sizeof typed - 1), write(master, typed, sizeof typed - 1));
    // What the terminal shows until adduser ends (it cannot connect).
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    size_t answered = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        char buf[256];
        if (poll(&p, 1, 50) > 0) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                seen.append(buf, static_cast<size_t>(n));
        }
        size_t hit = seen.find("HIT RETURN", answered);
        if (hit != std::string::npos) { // a message waits for its reader
            // The next search starts one past this hit (found at 40, it resumes at 41), so each
            // prompt gets a single newline.
            answered = hit + 1;
            if (write(master, "\n", 1) != 1)
                break;
        }
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        // Reaps the killed child but leaves done at 0, so the expectation below still reports the
        // timeout.
        waitpid(pid, &status, 0);
    }
    EXPECT_NE(0, done) << "adduser did not end: " << seen;
    close(master);
    EXPECT_EQ(std::string::npos, seen.find("Zebra77secret")) << seen;
    EXPECT_EQ(std::string::npos, seen.find("Tiger5pw")) << seen;

    // The installation key was made, for its owner only.
    struct stat st {};
    ASSERT_EQ(0, stat(key.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    fs::remove_all(dir);
}

} // namespace
