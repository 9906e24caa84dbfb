// worker_common/interface_file.cpp - opening a private interface file.
#include "programs/worker_common/interface_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/mess.h"
#include "core/private_check.h"

FILE *worker_open_interface(const std::string &program, const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        mess_report("E-0207-COMM-FILE-ERROPEN", program.c_str(), 2, path.c_str(), std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    const char *why = ::fstat(fd, &st) != 0 ? "not a regular file" : private_fault(st);
    if (why != nullptr) {
        ::close(fd);
        mess_report("E-2131-WKFL-BAD_INTRF_FILE", program.c_str(), 2, path.c_str(), why);
        return nullptr;
    }
    FILE *in = ::fdopen(fd, "rb");
    if (in == nullptr)
        ::close(fd);
    return in;
}
