// guard_test.cpp - the single-application guard across processes, and the
// product information.
#include "core/guard.h"
#include "core/prodinfo.h"
#include "core/result.h"
#include "core/tests/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that runs the guard, writes "<result> <conversations>" to
// the parent and then waits until the parent closes its pipe.
struct Instance {
    pid_t pid = -1;
    int to_parent = -1;
    int from_parent = -1;

    static Instance start()
    {
        // The parent reads reports from up, and the child waits on down. Each side closes the ends
        // it does not use: were up[1] left open in the parent, report() would block forever on a
        // child that exits without writing.
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            std::abort();
        Instance i;
        i.pid = ::fork();
        if (i.pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            const Rc rc = FIOB_IPC_Initiate();
            const auto *convs = FIOB_IPC_GetConvList();
            char line[32];
            const int n = std::snprintf(line, sizeof line, "%d %zu", rc_number(rc), convs ? convs->size() : 0u);
            (void)!::write(up[1], line, static_cast<size_t>(n) + 1);
            char c;
            (void)!::read(down[0], &c, 1);
            FIOB_IPC_Terminate();
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        i.to_parent = up[0];
        i.from_parent = down[1];
        return i;
    }
    std::string report() const
    {
        // Zero-filled with the last byte kept back, so the text is always terminated; end of file
        // with nothing written gives "".
        char buf[32] = {};
        (void)!::read(to_parent, buf, sizeof buf - 1);
        return buf;
    }
    // Closing from_parent ends the child's read, which lets it terminate. Later children inherit
    // copies of the earlier instances' from_parent, so finish the newest first: an older child
    // sees no end of file while a newer one lives, and waitpid would hang.
    int finish()
    {
        ::close(from_parent);
        ::close(to_parent);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal gives -1, distinct from any exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(Guard, ThirdInstanceExitsWithCodeOne)
{
    ScratchDir runtime("guard_test");
    // Set before the first fork, so every child inherits the same scratch folder.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    Instance first = Instance::start();
    EXPECT_EQ(first.report(), "1 0");
    Instance second = Instance::start();
    // Result 1, then one conversation: the first instance.
    EXPECT_EQ(second.report(), "1 1");
    Instance third = Instance::start();
    EXPECT_EQ(third.report(), ""); // never got to report
    EXPECT_EQ(third.finish(), 1);

    EXPECT_EQ(second.finish(), 0);
    // With one instance left, a new one is the second again.
    Instance again = Instance::start();
    EXPECT_EQ(again.report(), "1 1");
    EXPECT_EQ(again.finish(), 0);
    EXPECT_EQ(first.finish(), 0);
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(Guard, RefusesAFolderOthersCanReach)
{
    ScratchDir runtime("guard_open_test");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string dir = ipc_socket_dir();
    // The umask may cut mkdir's mode, so chmod sets 0777 afterwards.
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    ::chmod(dir.c_str(), 0777);
    EXPECT_EQ(FIOB_IPC_Initiate(), RC_FAILED);
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(ProductInfo, Texts)
{
    EXPECT_STREQ(get_product_name(), "VeskZUV");
    for (const char *t : {get_hardware_name(), get_os_name(), get_product_version(), get_product_build_no(),
                          get_product_build_date(), get_copyright_year(), get_copyright_owner()}) {
        // Stops here on null, before strlen would read through it.
        ASSERT_NE(t, nullptr);
        EXPECT_GT(std::strlen(t), 0u);
    }
}

} // namespace
