// reports/eo/comment_log.cpp - the comment walk's log and copy folder.
#include "reports/eo/comment_log.h"

#include "reports/dispatcher.h"
#include "reports/sys_util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Gives a comment walk its file system side: the folder it works in, its trace and its temporary
// copies. The work folder read from the environment is the parent of both. The log opens its file
// on construction and reports failures by throwing RwBuildError, while the copy folder signals
// failure through an empty path and cleans up in its destructor.
std::string rw_work_folder()
{
    const char *v = std::getenv("VPDM_WRK_DIR");
    return v != nullptr && !rw_trim(v).empty() ? std::string(v) : std::string();
}

EoCommentLog::EoCommentLog(const std::string &folder)
{
    // Must come before folder.back(), which is undefined on an empty string.
    if (folder.empty())
        throw RwBuildError(76, "Path not found (VPDM_WRK_DIR)");
    path_ = folder + (folder.back() == '/' ? "" : "/") + "eoComm.log";
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw RwBuildError(75, "Path/File access error (" + path_ + ": " + std::strerror(errno) + ")");
    (void)::fchmod(fd_, 0600); // an earlier log of wider mode
}

EoCommentLog::~EoCommentLog()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void EoCommentLog::line(const std::string &text)
{
    const std::string out = text + "\r\n";
    std::size_t done = 0;
    while (done < out.size()) {
        // write may accept only part of the text: with 10 bytes left and 6 taken, the next pass
        // sends the last 4.
        const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw RwBuildError(57, "Device I/O error (" + path_ + ")");
        done += static_cast<std::size_t>(n);
    }
}

EoCopyFolder::~EoCopyFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

const std::string &EoCopyFolder::path()
{
    if (path_.empty() && !parent_.empty()) {
        std::string pattern = parent_ + (parent_.back() == '/' ? "" : "/") + ".eoComm.XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // buffer.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) != nullptr) // mode 0700
            path_ = buf.data();
    }
    return path_;
}
