// bench/bench_sync.h - making a benchmark's files durable as the code it
// measures makes its own: one sync of the file system that holds a folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace benchsync {

inline bool durable(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace benchsync
