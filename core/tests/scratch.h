// scratch.h - test helper: a fresh scratch folder per test, removed afterwards.
//
// The base is "TMPDIR", else /tmp (not "TMP", which some tests point at their
// own folders).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchDir {
public:
    explicit ScratchDir(const std::string &tag)
    {
        const char *base = std::getenv("TMPDIR");
        path_ = std::filesystem::path(base && *base ? base : "/tmp") / (tag + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};
