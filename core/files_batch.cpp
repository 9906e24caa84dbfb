// core/files_batch.cpp - one sync for many file copies (see files_batch.h).
#include "core/files_batch.h"

#include "core/files_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct BatchState {
    int depth = 0;
    std::set<std::string> paths;
};

thread_local BatchState g_batch;

} // namespace

FilesSyncBatch::FilesSyncBatch()
{
    ++g_batch.depth;
}

FilesSyncBatch::~FilesSyncBatch()
{
    if (--g_batch.depth == 0)
        g_batch.paths.clear();
}

Rc FilesSyncBatch::sync()
{
    std::vector<dev_t> synced;
    for (const std::string &path : g_batch.paths) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return files_report_call("stat", path, errno);
        bool done = false;
        for (dev_t d : synced)
            done = done || d == st.st_dev;
        if (done)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return files_report_call("open", path, errno);
        const bool ok = ::syncfs(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!ok)
            return files_report_call("fsync", path, err);
        synced.push_back(st.st_dev);
    }
    g_batch.paths.clear();
    return RC_OK;
}

bool files_sync_batched()
{
    return g_batch.depth > 0;
}

void files_sync_note(const std::string &path)
{
    if (g_batch.depth > 0)
        g_batch.paths.insert(path);
}
