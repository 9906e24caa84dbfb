// vault_bench.cpp - the vault service's transfers against their ceiling.
//
// The protocol sends a file in 508-byte blocks, each acknowledged by one byte
// before the next: its ceiling is one block per round trip. The reference of
// each put and get (X_Ref) is that ceiling measured in the same run: a bare
// ping-pong of 510-byte blocks and 1-byte answers over the same transport.
// Goal: ours / reference <= 1.25 (at least 0.8x of the ceiling).
//
// Also, for the record: a plain socket copy of the same bytes (MB/s),
// durable puts (the server fsyncs before its final status), and 10,000 puts
// of 4 KiB (files per second). The file size is VPDM_BENCH_VAULT_MB (256).
// Each figure is the fastest of three runs (the machine may be shared).
#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/transport/transport.h"
#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vdclient.h"
#include "vaultsvc/vs_server.h"

namespace {

enum Transport { TCP = 0, UNIX_SOCKET = 2 };

std::string make_temp_dir()
{
    const char *t = std::getenv("TMPDIR");
    std::string dir = std::string(t && *t ? t : "/tmp") + "/vault-bench-XXXXXX";
    if (!mkdtemp(dir.data()))
        std::abort();
    return dir;
}

long long file_bytes()
{
    const char *mb = std::getenv("VPDM_BENCH_VAULT_MB");
    return (mb && *mb ? std::atoll(mb) : 256) * 1024 * 1024;
}

struct Env {
    std::string dir = make_temp_dir();
    std::string vault = dir + "/vault", local = dir + "/local", big = local + "/big";

    Env()
    {
        mkdir(vault.c_str(), 0700);
        mkdir(local.c_str(), 0700);
        int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> chunk(1 << 20);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 131);
        for (long long left = file_bytes(); left > 0; left -= static_cast<long long>(chunk.size()))
            if (write(fd, chunk.data(), std::min<long long>(left, chunk.size())) < 0)
                std::abort();
        fsync(fd); // no write-back of the fixture during the timings
        close(fd);
        std::string small(4096, 's');
        fd = open((local + "/small").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (write(fd, small.data(), small.size()) < 0)
            std::abort();
        close(fd);
    }
    ~Env()
    {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
};

Env &env()
{
    static Env e;
    return e;
}

// An in-process vault server per transport and durability.
struct Server {
    std::unique_ptr<VsServer> server;
    std::string port, socket;
    VaultServerDescr descr{};
};

Server &server(Transport t, bool durable)
{
    static Server servers[2][2];
    Server &s = servers[t == TCP ? 0 : 1][durable ? 1 : 0];
    if (!s.server) {
        VsSettings settings;
        settings.password = "bench";
        settings.port = 0;
        settings.protocol = t;
        s.socket = env().dir + "/vd" + std::to_string(durable) + ".sock";
        settings.socket_path = s.socket;
        settings.roots = {env().vault};
        settings.sync_writes = durable;
        std::string error;
        vs_resolve_settings(&settings, &error);
        s.server = std::make_unique<VsServer>(settings);
        if (s.server->start(&error) != 0)
            std::abort();
        s.port = std::to_string(s.server->bound_port());
        s.descr = {const_cast<char *>(t == TCP ? "127.0.0.1" : s.socket.c_str()), s.port.data(),
                   const_cast<char *>("bench"), static_cast<short>(t)};
    }
    return s;
}

int perform(const VaultServerDescr &d, int op, const std::string &source, const std::string &target)
{
    return VDCAOperationPerform(static_cast<signed char>(op), source.c_str(), target.c_str(), d.server, d.port,
                                d.password, d.protocol);
}

// A listener on the transport and a connected pair of sockets from it.
void socket_pair(Transport t, int *client, int *server_side)
{
    int listener = -1, port = 0;
    std::string path = env().dir + "/pingpong.sock";
    if (t == TCP) {
        tr_tcp_listen(0, 1, &listener, &port);
    } else {
        tr_unix_listen(path, 1, 0600, -1, &listener);
    }
    std::thread acceptor([&] { tr_accept(listener, server_side, nullptr); });
    if (t == TCP)
        tr_tcp_connect(0x7f000001, port, client);
    else
        tr_unix_connect(path, client);
    acceptor.join();
    tr_close(listener);
    if (t != TCP)
        unlink(path.c_str());
}

// The machine is shared: each benchmark times its work three times and
// reports the fastest, so a passing load does not decide a ratio.
template <class Fn>
void best_of_three(benchmark::State &state, Fn fn)
{
    for (auto _ : state) {
        double best = 1e30;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            if (!fn()) {
                state.SkipWithError("transfer failed");
                return;
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetIterationTime(best);
    }
}

long long block_count()
{
    return file_bytes() / static_cast<long long>(VP_BLOCK_DATA) + 1;
}

// The ceiling: blocks one way, one byte back for each.
void ping_pong(benchmark::State &state, Transport t, bool blocks_from_client)
{
    env();
    best_of_three(state, [&] {
        int a = -1, b = -1;
        socket_pair(t, &a, &b);
        int sender = blocks_from_client ? a : b, receiver = blocks_from_client ? b : a;
        std::thread peer([&] {
            unsigned char block[VP_BLOCK_LEN];
            const unsigned char ack = 0;
            for (long long i = 0; i < block_count(); ++i) {
                if (tr_recv_all(receiver, block, sizeof block) != 0)
                    break;
                tr_send_all(receiver, &ack, 1);
            }
        });
        unsigned char block[VP_BLOCK_LEN] = {2, 0};
        unsigned char ack;
        for (long long i = 0; i < block_count(); ++i) {
            tr_send_all(sender, block, sizeof block);
            if (tr_recv_all(sender, &ack, 1) != 0)
                break;
        }
        peer.join();
        tr_close(a);
        tr_close(b);
        return true;
    });
    state.SetBytesProcessed(state.iterations() * file_bytes());
}

void put(benchmark::State &state, Transport t, bool durable)
{
    const Server &s = server(t, durable);
    perform(s.descr, VOP_SEND_REPLACE, env().big, env().vault + "/big"); // warm-up
    best_of_three(state, [&] { return perform(s.descr, VOP_SEND_REPLACE, env().big, env().vault + "/big") == 0; });
    state.SetBytesProcessed(state.iterations() * file_bytes());
}

void get(benchmark::State &state, Transport t)
{
    const Server &s = server(t, false);
    perform(s.descr, VOP_SEND_REPLACE, env().big, env().vault + "/big");
    perform(s.descr, VOP_RECEIVE, env().vault + "/big", env().local + "/big.back"); // warm-up
    best_of_three(state,
                  [&] { return perform(s.descr, VOP_RECEIVE, env().vault + "/big", env().local + "/big.back") == 0; });
    state.SetBytesProcessed(state.iterations() * file_bytes());
}

void VaultPut(benchmark::State &state, Transport t)
{
    put(state, t, false);
}
void VaultPut_Ref(benchmark::State &state, Transport t)
{
    ping_pong(state, t, true);
}
void VaultGet(benchmark::State &state, Transport t)
{
    get(state, t);
}
void VaultGet_Ref(benchmark::State &state, Transport t)
{
    ping_pong(state, t, false);
}
void VaultPutDurable(benchmark::State &state, Transport t)
{
    put(state, t, true);
}

// For the record: the same bytes through a plain socket, in large writes.
void PlainSocketCopy(benchmark::State &state, Transport t)
{
    env();
    best_of_three(state, [&] {
        int a = -1, b = -1;
        socket_pair(t, &a, &b);
        std::thread peer([&] {
            std::vector<char> buf(1 << 16);
            while (recv(b, buf.data(), buf.size(), 0) > 0) {
            }
        });
        std::vector<char> buf(1 << 16, 'x');
        for (long long left = file_bytes(); left > 0; left -= static_cast<long long>(buf.size()))
            tr_send_all(a, buf.data(), std::min<long long>(left, buf.size()));
        shutdown(a, SHUT_WR);
        peer.join();
        tr_close(a);
        tr_close(b);
        return true;
    });
    state.SetBytesProcessed(state.iterations() * file_bytes());
}

// 10,000 puts of 4 KiB, each a connection of its own.
void VaultSmallPuts(benchmark::State &state, Transport t)
{
    const Server &s = server(t, false);
    const std::string small = env().local + "/small";
    best_of_three(state, [&] {
        for (int i = 0; i < 10000; ++i)
            if (perform(s.descr, VOP_SEND_REPLACE, small, env().vault + "/s" + std::to_string(i)) != 0)
                return false;
        return true;
    });
    state.SetItemsProcessed(state.iterations() * 10000);
}

#define VAULT_BENCH(fn)                                                                                                \
    BENCHMARK_CAPTURE(fn, tcp, TCP)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);                    \
    BENCHMARK_CAPTURE(fn, unixsocket, UNIX_SOCKET)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

VAULT_BENCH(VaultPut);
VAULT_BENCH(VaultPut_Ref);
VAULT_BENCH(VaultGet);
VAULT_BENCH(VaultGet_Ref);
VAULT_BENCH(VaultPutDurable);
VAULT_BENCH(PlainSocketCopy);
VAULT_BENCH(VaultSmallPuts);

} // namespace
