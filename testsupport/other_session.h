// testsupport/other_session.h — a second session on a scratch database, for
// tests that step two sessions through a fixed interleaving.
//
// The other session talks to the engine through its own client library
// (libpq, or SQLite's C interface on the same file), beside the process's
// one esql connection ("our session"). Steps never sleep on a guess: the
// other session waits until our session has begun its n-th wait for a lock
// it holds, as the engine itself shows it — on PostgreSQL a lock of ours not
// yet granted and blocked by the other session's backend (each wait counted
// once by its start time in pg_locks), on SQLite the busy handler of our
// connection (esql_lock_waits) — and only then takes its next step.
//
//   OtherSession other(db);
//   ASSERT_TRUE(other.lock("T"));                  // holds T's rows / the write lock
//   Rc rc = other.release_at_wait(1, "COMMIT", [&] { return our_update(); });
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "testsupport/scratch_db.h"

struct pg_conn;
struct sqlite3;

class OtherSession {
public:
    explicit OtherSession(const ScratchDatabase &db);
    ~OtherSession();
    OtherSession(const OtherSession &) = delete;
    OtherSession &operator=(const OtherSession &) = delete;

    bool ok() const { return pg_ != nullptr || lite_ != nullptr; }
    // Runs a statement; false when it fails (run: quietly; exec: the failure
    // is added to the test's).
    bool run(const std::string &sql);
    bool exec(const std::string &sql);
    // Begins a transaction that writes (SQLite: takes the write lock at once).
    bool begin();
    // The write lock of the whole database (SQLite) or of table's rows
    // (PostgreSQL), held until the transaction ends.
    bool lock(const std::string &table);

    // PostgreSQL: sends a statement and returns at once (it may wait for a
    // lock of ours); finish() waits for its end, true when it succeeded.
    bool send(const std::string &sql);
    bool finish();

    // Where our session's lock waits stand; take it before our session
    // starts the work that may wait.
    uint64_t mark() const;
    // Waits until our session has begun its n-th lock wait on this session
    // since mark (n >= 1), or until done becomes true; true for the wait.
    bool wait_for_our_wait(int n, uint64_t mark, const std::atomic<bool> &done);

    // Runs work in this thread while the other session, in a thread of its
    // own, runs step once our session has begun its n-th lock wait (or work
    // has ended without it). Returns what work returned.
    template <class Work>
    auto release_at_wait(int n, const std::string &step, Work work)
    {
        std::atomic<bool> done{false};
        const uint64_t since = mark();
        std::thread other([&] {
            wait_for_our_wait(n, since, done);
            run(step);
        });
        auto result = work();
        done = true;
        other.join();
        return result;
    }

private:
    pg_conn *pg_ = nullptr;
    sqlite3 *lite_ = nullptr;
};
