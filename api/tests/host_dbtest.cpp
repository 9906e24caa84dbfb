// host_dbtest.cpp - the library in a host process of its own (apihost,
// built from the header and -lvpdmapi only), as a worker, a Java VM or a
// CAD host loads it: without a display it never reads the host's standard
// input, whether a pipe or a terminal, its questions answer cancel, and no
// GUI library is loaded; with a display the window part comes only when a
// routine needs a window.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api/tests/api_fixture.h"

namespace {

using apitest::ApiDbTest;

enum class Input { pipe, terminal };

class ApiHost : public ApiDbTest {
protected:
    // The child's environment: no display unless one is given.
    static void child_environment(const char *display)
    {
        unsetenv("VPDM_HEADLESS");
        unsetenv("WAYLAND_DISPLAY");
        if (display != nullptr) {
            setenv("DISPLAY", display, 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        } else {
            unsetenv("DISPLAY");
            unsetenv("QT_QPA_PLATFORM");
        }
    }

    [[noreturn]] void exec_host(const char *mode)
    {
        execl(VPDMAPI_HOST, VPDMAPI_HOST, connect_text_.c_str(), mode, static_cast<char *>(nullptr));
        _exit(127);
    }

    // Reads the child's output from fd until it ends (or 30 seconds pass,
    // when the child is killed); the exit status, -1 when it did not exit.
    static int collect(pid_t pid, int fd, std::string *out)
    {
        char buf[512];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 30000) != 1) {
                kill(pid, SIGKILL);
                break;
            }
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break; // end of output (a terminal gives EIO)
            out->append(buf, static_cast<std::size_t>(n));
        }
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs apihost with "y" waiting on its standard input.
    int run(const char *mode, Input input, const char *display, std::string *out)
    {
        if (input == Input::terminal) {
            int master = -1;
            const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
            if (pid < 0)
                return -1;
            if (pid == 0) {
                child_environment(display);
                exec_host(mode);
            }
            if (write(master, "y\n", 2) != 2)
                ADD_FAILURE() << "no write to the terminal";
            return collect(pid, master, out);
        }
        int in[2], output[2];
        if (pipe(in) != 0 || pipe(output) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid < 0)
            return -1;
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            for (int fd : {in[0], in[1], output[0], output[1]})
                close(fd);
            child_environment(display);
            exec_host(mode);
        }
        close(in[0]);
        close(output[1]);
        if (write(in[1], "y\n", 2) != 2)
            ADD_FAILURE() << "no write to the pipe";
        close(in[1]);
        return collect(pid, output[0], out);
    }

    static bool holds(const std::string &out, const char *text) { return out.find(text) != std::string::npos; }
};

TEST_F(ApiHost, WithoutADisplayTheQuestionAnswersCancelAndLeavesStandardInputAlone)
{
    for (Input input : {Input::pipe, Input::terminal}) {
        const char *kind = input == Input::pipe ? "pipe" : "terminal";
        std::string out;
        ASSERT_EQ(run("question", input, nullptr, &out), 0) << kind << ":\n" << out;
        EXPECT_TRUE(holds(out, "answer=3\n") || holds(out, "answer=3\r\n")) << kind << ":\n" << out;
        EXPECT_TRUE(holds(out, "stdin=y")) << kind << ": the library read the host's input\n" << out;
        EXPECT_FALSE(holds(out, "(y/n/c)")) << kind << ": the library prompted on the host's terminal\n" << out;
    }
}

TEST_F(ApiHost, WithoutADisplayNoGuiLibraryIsLoaded)
{
    std::string out;
    ASSERT_EQ(run("question", Input::pipe, nullptr, &out), 0) << out;
    EXPECT_FALSE(holds(out, "qt=1")) << out;
    EXPECT_TRUE(holds(out, "qt=0")) << out;
    // The GUI set's own routine, called by a host without a display, loads nothing either.
    out.clear();
    ASSERT_EQ(run("notify", Input::pipe, nullptr, &out), 0) << out;
    EXPECT_FALSE(holds(out, "qt=1")) << out;
}

TEST_F(ApiHost, WithADisplayTheWindowPartIsLoadedOnlyWhenAWindowIsNeeded)
{
    std::string out;
    ASSERT_EQ(run("notify", Input::pipe, ":0", &out), 0) << out;
    // Connected: nothing of a GUI; after the notification: the window part and Qt.
    const std::size_t connected = out.find("qt=");
    ASSERT_NE(connected, std::string::npos) << out;
    EXPECT_EQ(out.compare(connected, 4, "qt=0"), 0) << out;
    EXPECT_NE(out.find("qt=1", connected), std::string::npos) << out;
}

} // namespace
