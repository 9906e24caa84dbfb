// core/fdwrite.h — writing a whole buffer to a file descriptor.
//
// write(2) may write less than asked or be interrupted by a signal; the loop
// goes on until every byte is written, and fails on any other error (errno
// then tells which) or on a write that makes no progress.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

inline bool fd_write_all(int fd, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
