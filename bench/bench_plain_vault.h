// bench/bench_plain_vault.h - what the references of the benchmarks that
// move dataset files use in place of our file layer and vault client: a bare
// client of the vault server written over plain POSIX sockets and file
// calls, and the world's database opened with the engine's own client
// (sqlite3 or libpq) for the statements a reference writes by hand.
//
// The wire, as the server speaks it: one connection per request; the client
// sends a 512-byte request (byte 0 the operation, bytes 2-13 the password,
// 14-19 the version "00001", 20-262 the source, 263-507 the target, 508-511
// the size, little-endian; texts NUL-terminated in their fields) and reads
// one byte. For a send (11) a 0 is the go-ahead: the client sends 510-byte
// blocks (two length bytes, len / 254 and len % 254, then up to 508 bytes),
// reading one byte after each, until a block shorter than 508; the last byte
// read is the status. For a get (12) a 0 is followed by blocks from the
// server, each answered by a 0 byte, until one shorter than 508, then the
// status byte. Any other first byte is the status.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plainvault {

class Client {
public:
    // The server on 127.0.0.1:port over TCP; the password is read from the
    // file VPDM_VAULT_PASSWORD_FILE names (its first line), as the world's
    // client takes it.
    explicit Client(int port) : port_(port)
    {
        const char *file = std::getenv("VPDM_VAULT_PASSWORD_FILE");
        std::ifstream in(file ? file : "");
        std::getline(in, password_);
    }

    // The server's file source copied to the local path target (written to
    // target directly, made read-write for the owner). The status byte (0
    // when done), or -1 when the connection failed.
    int get(const std::string &source, const std::string &target)
    {
        const int fd = connect_to();
        if (fd < 0)
            return -1;
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int status = out < 0 ? -1 : request(fd, 12, source, "", -1);
        if (status == 0) {
            // Blocks are gathered into 64 KiB writes: one write per block
            // would put a system call into every round trip.
            unsigned char block[510];
            std::vector<unsigned char> buf;
            buf.reserve(kChunk);
            const unsigned char ack = 0;
            for (;;) {
                if (!recv_all(fd, block, sizeof block) || block[0] > 2 || block[1] > 253) {
                    status = -1;
                    break;
                }
                const std::size_t len = block[0] * 254u + block[1];
                if (len > 508 || !send_all(fd, &ack, 1)) {
                    status = -1;
                    break;
                }
                buf.insert(buf.end(), block + 2, block + 2 + len);
                if ((buf.size() + 508 > kChunk || len < 508) && !write_all(out, buf.data(), buf.size())) {
                    status = -1;
                    break;
                }
                if (buf.size() + 508 > kChunk)
                    buf.clear();
                if (len < 508) {
                    unsigned char byte = 0;
                    status = recv_all(fd, &byte, 1) ? byte : -1;
                    break;
                }
            }
        }
        if (out >= 0 && ::close(out) != 0 && status == 0)
            status = -1;
        ::close(fd);
        return status;
    }

    // The local file source put to the server's path target, replacing it
    // (11) or, with replace false, only when it is not there (10). The
    // status byte (0 when done), or -1.
    int put(const std::string &source, const std::string &target, bool replace = true)
    {
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return -1;
        struct stat st;
        const int fd = ::fstat(in, &st) == 0 ? connect_to() : -1;
        int status = fd < 0 ? -1 : request(fd, replace ? 11 : 10, "", target, static_cast<int32_t>(st.st_size));
        if (status == 0) {
            // The file is read in 64 KiB pieces and cut into blocks.
            unsigned char block[510];
            std::vector<unsigned char> buf(kChunk);
            std::size_t pos = 0, end = 0;
            bool eof = false;
            for (;;) {
                std::size_t len = 0;
                while (len < 508) {
                    if (pos == end) {
                        if (eof)
                            break;
                        const ssize_t n = ::read(in, buf.data(), buf.size());
                        if (n < 0 && errno == EINTR)
                            continue;
                        if (n <= 0) {
                            eof = true;
                            break;
                        }
                        pos = 0;
                        end = static_cast<std::size_t>(n);
                    }
                    const std::size_t k = std::min(508 - len, end - pos);
                    std::memcpy(block + 2 + len, buf.data() + pos, k);
                    pos += k;
                    len += k;
                }
                block[0] = static_cast<unsigned char>(len / 254);
                block[1] = static_cast<unsigned char>(len % 254);
                unsigned char byte = 0;
                if (!send_all(fd, block, sizeof block) || !recv_all(fd, &byte, 1)) {
                    status = -1;
                    break;
                }
                status = byte;
                if (byte != 0 || len < 508)
                    break;
            }
        }
        if (fd >= 0)
            ::close(fd);
        ::close(in);
        return status;
    }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    int connect_to() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Sends the request and reads the first byte: its value, or -1.
    int request(int fd, int op, const std::string &source, const std::string &target, int32_t size) const
    {
        unsigned char r[512] = {};
        if (password_.size() >= 12 || source.size() >= 243 || target.size() >= 245)
            return -1;
        r[0] = static_cast<unsigned char>(op);
        std::memcpy(r + 2, password_.data(), password_.size());
        std::memcpy(r + 14, "00001", 5);
        std::memcpy(r + 20, source.data(), source.size());
        std::memcpy(r + 263, target.data(), target.size());
        const uint32_t u = static_cast<uint32_t>(size);
        for (int i = 0; i < 4; ++i)
            r[508 + i] = static_cast<unsigned char>(u >> (8 * i));
        unsigned char byte = 0;
        if (!send_all(fd, r, sizeof r) || !recv_all(fd, &byte, 1))
            return -1;
        return byte;
    }

    static bool send_all(int fd, const void *p, std::size_t len)
    {
        const char *c = static_cast<const char *>(p);
        while (len > 0) {
            const ssize_t n = ::send(fd, c, len, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            c += n;
            len -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static bool recv_all(int fd, void *p, std::size_t len)
    {
        char *c = static_cast<char *>(p);
        while (len > 0) {
            const ssize_t n = ::recv(fd, c, len, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            c += n;
            len -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static bool write_all(int fd, const unsigned char *p, std::size_t len)
    {
        while (len > 0) {
            const ssize_t n = ::write(fd, p, len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            len -= static_cast<std::size_t>(n);
        }
        return true;
    }

    int port_;
    std::string password_;
};

// A plain local file copy (the working-area side of a transfer).
inline bool copy_file(const std::string &from, const std::string &to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    std::vector<char> buf(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = ::write(out, buf.data(), static_cast<std::size_t>(n)) == n;
    }
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    ::close(in);
    return ok;
}

// Whether two files hold the same bytes.
inline bool same_bytes(const std::string &a, const std::string &b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y)
        return false;
    const std::string s((std::istreambuf_iterator<char>(x)), std::istreambuf_iterator<char>()),
        t((std::istreambuf_iterator<char>(y)), std::istreambuf_iterator<char>());
    return s == t;
}

// A bare client of the server on port, checked once: a file fetched equals
// its source. With put_from, that file is put as stored first and fetched
// back; without, the stored file is fetched. The stored copy put and the
// fetched one (back) are removed. Null when the check fails.
inline std::unique_ptr<Client> checked_client(int port, const std::string &stored, const std::string &back,
                                              const std::string &put_from = "")
{
    auto client = std::make_unique<Client>(port);
    const std::string &source = put_from.empty() ? stored : put_from;
    const bool same = (put_from.empty() || client->put(put_from, stored) == 0) && client->get(stored, back) == 0 &&
        same_bytes(back, source);
    std::error_code ec;
    if (!put_from.empty()) {
        std::filesystem::permissions(stored, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove(stored, ec);
    }
    std::filesystem::remove(back, ec);
    return same ? std::move(client) : nullptr;
}

// The world's database through the engine's own client: db is the SQLite
// file's path, or "name@host" of a PostgreSQL database (host, port and user
// from the environment).
class Db {
public:
    Db(const std::string &engine, const std::string &db) : pg_(engine == "pg")
    {
        if (pg_) {
            conn_ = PQconnectdb(("dbname=" + db.substr(0, db.find('@'))).c_str());
            ok_ = PQstatus(conn_) == CONNECTION_OK;
        } else {
            ok_ = sqlite3_open_v2(db.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
            if (ok_)
                sqlite3_busy_timeout(db_, 10000);
        }
    }
    ~Db()
    {
        for (auto &s : stmts_)
            sqlite3_finalize(s.second);
        if (conn_ != nullptr)
            PQfinish(conn_);
        sqlite3_close(db_);
    }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    bool ok() const { return ok_; }

    // Runs one statement with text parameters ("?" on both engines), handing
    // each row's column texts to row (when given). false on failure (printed).
    bool run(const std::string &sql, const std::vector<std::string> &params,
             const std::function<void(const std::vector<const char *> &)> &row = {})
    {
        return pg_ ? run_pg(sql, params, row) : run_sqlite(sql, params, row);
    }
    bool exec(const std::string &sql) { return run(sql, {}); }

private:
    bool run_sqlite(const std::string &sql, const std::vector<std::string> &params,
                    const std::function<void(const std::vector<const char *> &)> &row)
    {
        // Statements are prepared once and kept, as a program would.
        sqlite3_stmt *&st = stmts_[sql];
        if (st == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite3: %s\n", sqlite3_errmsg(db_));
            return false;
        }
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                              SQLITE_STATIC);
        const int n = sqlite3_column_count(st);
        std::vector<const char *> values(static_cast<std::size_t>(n));
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                const unsigned char *t = sqlite3_column_text(st, c);
                values[static_cast<std::size_t>(c)] = t != nullptr ? reinterpret_cast<const char *>(t) : "";
            }
            if (row)
                row(values);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "raw sqlite3: %s\n", sqlite3_errmsg(db_));
        return rc == SQLITE_DONE;
    }

    bool run_pg(const std::string &sql, const std::vector<std::string> &params,
                const std::function<void(const std::vector<const char *> &)> &row)
    {
        std::string text;
        int mark = 0;
        for (const char c : sql)
            text += c == '?' ? "$" + std::to_string(++mark) : std::string(1, c);
        // Statements are prepared once and kept, as a program would.
        std::string &name = prepared_[sql];
        if (name.empty()) {
            const std::string wanted = "s" + std::to_string(prepared_.size());
            PGresult *p = PQprepare(conn_, wanted.c_str(), text.c_str(), mark, nullptr);
            const bool made = PQresultStatus(p) == PGRES_COMMAND_OK;
            PQclear(p);
            if (!made) {
                std::fprintf(stderr, "raw libpq: %s\n", PQerrorMessage(conn_));
                prepared_.erase(sql);
                return false;
            }
            name = wanted;
        }
        std::vector<const char *> values;
        for (const std::string &p : params)
            values.push_back(p.c_str());
        PGresult *r =
            PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        const bool ok = s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "raw libpq: %s\n", PQerrorMessage(conn_));
        const int n = ok ? PQnfields(r) : 0;
        std::vector<const char *> cols(static_cast<std::size_t>(n));
        for (int i = 0; ok && row && i < PQntuples(r); ++i) {
            for (int c = 0; c < n; ++c)
                cols[static_cast<std::size_t>(c)] = PQgetvalue(r, i, c);
            row(cols);
        }
        PQclear(r);
        return ok;
    }

    bool pg_, ok_ = false;
    sqlite3 *db_ = nullptr;
    PGconn *conn_ = nullptr;
    std::map<std::string, sqlite3_stmt *> stmts_;
    std::map<std::string, std::string> prepared_; // PostgreSQL: a statement's text to its name
};

// The median of a list of timings (0 for none).
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Opens what a reference works with: its own connection to the world's
// database (engine, db as for Db) and a bare client of the server on port,
// checked once as checked_client checks it. false with why set.
inline bool open_reference(const std::string &engine, const std::string &db, int port, const std::string &stored,
                           const std::string &back, const std::string &put_from, std::unique_ptr<Db> &raw,
                           std::unique_ptr<Client> &plain, std::string &why)
{
    why = "the reference's database connection";
    raw = std::make_unique<Db>(engine, db);
    if (!raw->ok())
        return false;
    why = "the bare vault client's self-check";
    plain = checked_client(port, stored, back, put_from);
    return plain != nullptr;
}

} // namespace plainvault
