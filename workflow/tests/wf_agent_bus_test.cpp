// wf_agent_bus_test.cpp - the agent on the instance bus: a peer that
// registers joins its conversations, a request is answered with data, a
// peer in another format is refused, and a peer's disconnect only removes
// that peer.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/guard.h"
#include "core/result.h"
#include "workflow/router/wf_agent_bus.h"

namespace {

// Plays raw socket clients against the agent's bus from within the agent's own process. A client
// finds the socket by the process id and sends bare headers of three 32-bit words; the test pumps
// the bus after sending and then checks the peer count or the answer. XDG_RUNTIME_DIR points to a
// private directory before the bus starts and is put back after it has ended.
int connect_peer()
{
    const std::string path = ipc_socket_dir() + "/" + IPC_SERVICE_NAME + "." + std::to_string(::getpid());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address is zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void notice(int fd, unsigned transaction, unsigned format)
{
    // The third word is 0 because no data follows the header.
    const std::uint32_t header[3] = {transaction, format, 0};
    ASSERT_EQ(::send(fd, header, sizeof header, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof header));
}

TEST(AgentBus, PeersJoinAreAnsweredAndLeaveWithoutEndingTheAgent)
{
    const std::string run = std::filesystem::temp_directory_path() / ("agentbus." + std::to_string(::getpid()));
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    const char *before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because the setenv below may invalidate the pointer from getenv.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ASSERT_EQ(FIOB_IPC_Initiate(), RC_OK);
    int beeps = 0;
    WFR_SetAgentBeep([&beeps] { ++beeps; });

    const int first = connect_peer();
    // Connecting completes once the kernel has queued the connection, so both clients can connect
    // before the first pump.
    const int stranger = connect_peer();
    ASSERT_GE(first, 0);
    ASSERT_GE(stranger, 0);
    notice(first, IPC_ADVSTART, FIOB_IPC_GetFormat());
    notice(stranger, IPC_ADVSTART, FIOB_IPC_GetFormat() + 1);
    WFR_AgentBusPump();
    EXPECT_EQ(WFR_AgentBusPeers(), 1u); // the stranger's format is not the bus's

    notice(first, IPC_REQUEST, FIOB_IPC_GetFormat());
    WFR_AgentBusPump();
    std::uint32_t answer[3] = {};
    // This receive blocks, so the pump that sends the answer has to come first.
    ASSERT_EQ(::recv(first, answer, sizeof answer, 0), static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(answer[0], static_cast<std::uint32_t>(IPC_REQUEST));
    EXPECT_EQ(answer[1], FIOB_IPC_GetFormat());
    EXPECT_EQ(answer[2], 0u); // empty data
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(AWFD_DdeCallback(IPC_POKE, FIOB_IPC_GetFormat(), first, "x"), WfBusAnswer::ack);
    EXPECT_EQ(AWFD_DdeCallback(IPC_ADVSTOP, FIOB_IPC_GetFormat(), first, ""), WfBusAnswer::none);

    // A peer closing normally: it leaves the list, the agent goes on.
    ::close(first);
    WFR_AgentBusPump();
    EXPECT_EQ(WFR_AgentBusPeers(), 0u);
    // The new socket may get the descriptor number that first had, so the old peer must have left
    // the list by now.
    const int again = connect_peer();
    ASSERT_GE(again, 0);
    notice(again, IPC_ADVSTART, FIOB_IPC_GetFormat());
    WFR_AgentBusPump();
    EXPECT_EQ(WFR_AgentBusPeers(), 1u);

    ::close(again);
    ::close(stranger);
    WFR_AgentBusClose();
    // The beep lambda refers to the local counter and must be gone before the test returns.
    WFR_SetAgentBeep(nullptr);
    FIOB_IPC_Terminate();
    if (saved.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(run);
}

} // namespace
