// vaultsvc/async_writer.cpp - the writer thread behind a transfer.
#include "vaultsvc/async_writer.h"

#include <cerrno>
#include <unistd.h>

// Writes a byte stream to a descriptor without making the producer wait for each write. put fills
// current_, which the producer alone touches; hand_over queues it in full_ for the thread in run,
// which returns emptied buffers through spare_. The mutex guards the queues, the count and the
// flags while the thread runs. finish must come last, as it ends the thread and writes the partly
// filled buffer.
AsyncFileWriter::AsyncFileWriter(int fd) : fd_(fd)
{
    current_.reserve(BUFFER);
}

AsyncFileWriter::~AsyncFileWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        abandon_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool AsyncFileWriter::write_buffer(const std::vector<unsigned char> &buf)
{
    std::size_t off = 0;
    while (off < buf.size()) {
        // write may take fewer bytes than offered, so the loop continues from the offset. Zero
        // counts as failure, or the loop might not end.
        ssize_t n = write(fd_, buf.data() + off, buf.size() - off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

bool AsyncFileWriter::put(const unsigned char *data, std::size_t len)
{
    while (len > 0) {
        // With 262128 bytes held, a 508-byte block is split: 16 bytes complete the buffer and 492
        // start the next.
        std::size_t k = std::min(len, BUFFER - current_.size());
        current_.insert(current_.end(), data, data + k);
        data += k;
        len -= k;
        if (current_.size() == BUFFER && !hand_over())
            return false;
    }
    return true;
}

bool AsyncFileWriter::hand_over()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    // Waiting for failed_ as well matters: after a failure the thread is gone and no place would
    // come free.
    changed_.wait(lock, [this] { return in_flight_ < DEPTH || failed_; });
    if (failed_)
        return false;
    full_.push_back(std::move(current_));
    ++in_flight_;
    if (!spare_.empty()) {
        current_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        current_ = std::vector<unsigned char>();
        current_.reserve(BUFFER);
    }
    current_.clear();
    lock.unlock();
    changed_.notify_all();
    return true;
}

void AsyncFileWriter::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !full_.empty() || closing_; });
        // Closing still drains the queue; abandoning leaves it unwritten.
        if (abandon_ || (full_.empty() && closing_))
            return;
        std::vector<unsigned char> buf = std::move(full_.front());
        full_.pop_front();
        // The lock is released during the write so that put can queue more meanwhile.
        lock.unlock();
        bool ok = write_buffer(buf);
        lock.lock();
        buf.clear();
        spare_.push_back(std::move(buf));
        // Counted down after the write, so the buffer being written still counts towards DEPTH.
        --in_flight_;
        if (!ok)
            failed_ = true;
        changed_.notify_all();
        if (failed_)
            return;
    }
}

bool AsyncFileWriter::finish()
{
    if (thread_.joinable()) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    if (failed_)
        return false;
    // Written after the join, so these last bytes follow all queued ones.
    bool ok = write_buffer(current_);
    current_.clear();
    return ok;
}
