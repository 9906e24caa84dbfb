// vaultsvc/async_writer.h - writes a received file behind the transfer.
//
// A transfer answers every 508-byte block before the next one comes, so a
// write() that stalls (the disk busy, the kernel throttling dirty pages)
// stalls the whole exchange. The writer collects data in 256 KiB buffers and,
// once the first buffer is full, hands full buffers to a thread of its own,
// so the exchange goes on while the disk catches up. Files smaller than one
// buffer never start the thread. At most four buffers are in flight; put
// waits when all are.
//
// Invariant: finish() returns only when every byte handed to put() is written
// (true) or a write failed (false); the destructor abandons what is not
// written yet and joins the thread, so the descriptor may be closed after it.
#pragma once

#include "core/noncopyable.h"
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class AsyncFileWriter : NonCopyable {
public:
    explicit AsyncFileWriter(int fd);
    ~AsyncFileWriter();

    // Appends bytes; false once a write has failed.
    bool put(const unsigned char *data, std::size_t len);
    // Writes what is left and waits for it; true when every write succeeded.
    bool finish();

private:
    static constexpr std::size_t BUFFER = 256 * 1024;
    static constexpr std::size_t DEPTH = 4;

    bool hand_over();
    void run();
    bool write_buffer(const std::vector<unsigned char> &buf);

    int fd_;
    std::vector<unsigned char> current_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<unsigned char>> full_;
    std::vector<std::vector<unsigned char>> spare_;
    std::size_t in_flight_ = 0;
    bool failed_ = false, closing_ = false, abandon_ = false;
    std::thread thread_;
};
