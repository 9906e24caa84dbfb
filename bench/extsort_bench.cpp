// extsort_bench.cpp - the external merge sort against GNU sort on 2,000,000 key lines.
//
// Both sort the same generated file of key lines (as the structure explosion
// writes them) with the same memory budget: our default sort buffer of 32767
// bytes, given to GNU sort as "-S 32767b", in the C locale. The outputs are
// compared once before timing.
#include "core/extsort.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 2000000;

struct Files {
    fs::path dir;
    std::string input, ours, reference;
    Files()
    {
        dir = fs::temp_directory_path() / ("extsort_bench_" + std::to_string(getpid()));
        fs::create_directories(dir / "tmp");
        input = (dir / "keys.txt").string();
        ours = (dir / "ours.txt").string();
        reference = (dir / "ref.txt").string();
        std::FILE *f = std::fopen(input.c_str(), "w");
        unsigned long long seed = 88172645463325252ull;
        for (int i = 0; i < kLines; ++i) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            std::fprintf(f, "%08llu|%04llu|%06d\n", seed % 100000000ull, (seed >> 32) % 10000ull, i % 999983);
        }
        std::fclose(f);
        setenv("TMP", (dir / "tmp").c_str(), 1);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        setenv("LC_ALL", "C", 1);
    }
    ~Files() { fs::remove_all(dir); }
};

Files &files()
{
    static Files f;
    return f;
}

Rc run_ours()
{
    Files &f = files();
    const char *argv[] = {"sort", "-o", f.ours.c_str(), f.input.c_str()};
    return prl_sort(4, argv);
}

int run_reference()
{
    Files &f = files();
    std::vector<std::string> args = {"sort", "-S", "32767b", "-o", f.reference, f.input};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "sort", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool outputs_agree()
{
    static const bool agree = [] {
        if (run_ours() != RC_OK || run_reference() != 0)
            return false;
        return slurp(files().ours) == slurp(files().reference);
    }();
    return agree;
}

void BM_ExtSort(benchmark::State &state)
{
    if (!outputs_agree()) {
        state.SkipWithError("outputs differ from GNU sort");
        return;
    }
    for (auto _ : state)
        if (run_ours() != RC_OK)
            state.SkipWithError("prl_sort failed");
}

void BM_ExtSort_Ref(benchmark::State &state)
{
    if (!outputs_agree()) {
        state.SkipWithError("outputs differ from GNU sort");
        return;
    }
    for (auto _ : state)
        if (run_reference() != 0)
            state.SkipWithError("sort failed");
}

} // namespace

BENCHMARK(BM_ExtSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExtSort_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);
