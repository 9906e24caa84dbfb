// scramble.cpp - password check, the keyed scrambler and the reversible encryption.
//
// Key schedule: the installation key drives a permutation of the 256 byte values (and
// its inverse) and a byte stream; both transforms are built from them alone,
// so the key file is the only secret and changing it changes every result.
//
// Scrambler: pass 1 runs forwards, pass 2 backwards; each output byte is
//   c = S[((p XOR k) + previous c) mod 256]
// with k a byte of the key stream for that position and pass, so every byte
// depends on the key and on the bytes before it. The inverse runs the passes
// in the other order with S^-1.
#include "core/scramble.h"
#include "core/secret_text.h"
#include "core/result.h"

#include "core/ff1.h"
#include "core/mess.h"
#include "core/trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

struct KeySchedule {
    std::array<unsigned char, 256> forward{};
    std::array<unsigned char, 256> inverse{};
    std::vector<unsigned char> stream; // 512 bytes of key stream
};

std::unique_ptr<std::string> g_key;
std::unique_ptr<KeySchedule> g_schedule;

// The schedule of the installation key; NULL (reported) without a key.
const KeySchedule *schedule()
{
    if (g_schedule)
        return g_schedule.get();
    const std::string &key = scramble_key();
    if (key.empty())
        return nullptr;
    auto s = std::make_unique<KeySchedule>();
    for (int i = 0; i < 256; ++i)
        s->forward[i] = static_cast<unsigned char>(i);
    // Permutation mixed by the key, three rounds over the table.
    unsigned j = 0;
    for (int round = 0; round < 3; ++round)
        for (unsigned i = 0; i < 256; ++i) {
            j = (j + s->forward[i] + static_cast<unsigned char>(key[(i + round * 256u) % key.size()]) + round) & 255u;
            std::swap(s->forward[i], s->forward[j]);
        }
    for (int i = 0; i < 256; ++i)
        s->inverse[s->forward[i]] = static_cast<unsigned char>(i);
    // Key stream from the permutation (the keyed generator of the same table).
    std::array<unsigned char, 256> state = s->forward;
    unsigned a = 0, b = 0;
    s->stream.resize(512);
    for (unsigned char &out : s->stream) {
        a = (a + 1) & 255u;
        b = (b + state[a]) & 255u;
        std::swap(state[a], state[b]);
        out = state[(state[a] + state[b]) & 255u];
    }
    g_schedule = std::move(s);
    return g_schedule.get();
}

unsigned char stream_byte(const KeySchedule &s, size_t position, int pass)
{
    return s.stream[(position * 2 + static_cast<size_t>(pass)) % s.stream.size()];
}

void scramble_bytes(const KeySchedule &s, unsigned char *p, size_t n)
{
    unsigned char previous = stream_byte(s, n, 0);
    for (size_t i = 0; i < n; ++i) {
        p[i] = s.forward[static_cast<unsigned char>((p[i] ^ stream_byte(s, i, 0)) + previous)];
        previous = p[i];
    }
    previous = stream_byte(s, n, 1);
    for (size_t i = n; i-- > 0;) {
        p[i] = s.forward[static_cast<unsigned char>((p[i] ^ stream_byte(s, i, 1)) + previous)];
        previous = p[i];
    }
}

void unscramble_bytes(const KeySchedule &s, unsigned char *p, size_t n)
{
    unsigned char previous = stream_byte(s, n, 1);
    for (size_t i = n; i-- > 0;) {
        unsigned char c = p[i];
        p[i] = static_cast<unsigned char>(static_cast<unsigned char>(s.inverse[c] - previous) ^ stream_byte(s, i, 1));
        previous = c;
    }
    previous = stream_byte(s, n, 0);
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        p[i] = static_cast<unsigned char>(static_cast<unsigned char>(s.inverse[c] - previous) ^ stream_byte(s, i, 0));
        previous = c;
    }
}

} // namespace

const std::string &scramble_key()
{
    if (!g_key) {
        static const std::string none;
        auto key = std::make_unique<std::string>();
        if (keyfile_read(*key) != RC_OK)
            return none; // not kept: the next use reads (and reports) again
        g_key = std::move(key);
    }
    return *g_key;
}

void scramble_reload_key()
{
    g_key.reset();
    g_schedule.reset();
}

Rc chk_password(const char *password)
{
    TraceScope trace("chk_password");
    if (!password)
        return RC_FAILED;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(password); *p; ++p)
        if (*p < 32) {
            const char bad[2] = {static_cast<char>(*p), '\0'};
            return mess_report("E-3058-COMM-CHECK_PASSWORD", "chk_password", 1, bad);
        }
    return RC_OK;
}

char *to_hex(char *buffer, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    if (!buffer || count < 0)
        return buffer;
    buffer[2 * count] = '\0';
    for (int i = count; i-- > 0;) {
        unsigned char b = static_cast<unsigned char>(buffer[i]);
        buffer[2 * i] = digits[b >> 4];
        buffer[2 * i + 1] = digits[b & 15];
    }
    return buffer;
}

namespace {

// What both directions find first: the key schedule and the number of bytes
// a buffer of `size` holds as two hex digits each. Not ready, with what the
// call returns, when there is nothing to do: no buffer (itself), no schedule
// (nullptr) or no room for a byte (the empty text stays empty).
struct ScrambleJob {
    bool ready = false;
    char *early = nullptr;
    const KeySchedule *schedule = nullptr;
    size_t bytes = 0;
};

ScrambleJob scramble_job(char *buffer, int size)
{
    ScrambleJob job;
    job.early = buffer;
    if (!buffer || size < 1)
        return job;
    job.schedule = schedule();
    if (!job.schedule) {
        job.early = nullptr;
        return job;
    }
    job.bytes = static_cast<size_t>(size - 1) / 2;
    if (job.bytes == 0)
        buffer[0] = '\0';
    else
        job.ready = true;
    return job;
}

} // namespace

char *pswd_scramble(char *buffer, int size)
{
    TraceScope trace("pswd_scramble", TRACE_LEVEL_LIB);
    const ScrambleJob job = scramble_job(buffer, size);
    if (!job.ready)
        return job.early;
    const KeySchedule *s = job.schedule;
    const size_t n = job.bytes;
    std::vector<unsigned char> bytes(n, ' ');
    size_t length = strnlen(buffer, static_cast<size_t>(size));
    std::memcpy(bytes.data(), buffer, std::min(length, n));
    scramble_bytes(*s, bytes.data(), n);
    std::memcpy(buffer, bytes.data(), n);
    return to_hex(buffer, static_cast<int>(n));
}

char *pswd_unscramble(char *buffer, int size)
{
    TraceScope trace("pswd_unscramble", TRACE_LEVEL_LIB);
    const ScrambleJob job = scramble_job(buffer, size);
    if (!job.ready)
        return job.early;
    const KeySchedule *s = job.schedule;
    const size_t n = job.bytes;
    std::vector<unsigned char> bytes(n, 0);
    for (size_t i = 0; i < n; ++i) {
        int hi = secret_hex_value(buffer[2 * i]);
        int lo = hi < 0 ? -1 : secret_hex_value(buffer[2 * i + 1]);
        if (lo < 0)
            break; // not hexadecimal: the rest stays unusable, as the caller finds out
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    unscramble_bytes(*s, bytes.data(), n);
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = '\0';
    return buffer;
}

char *str_revers_encrypt(const char *text, int length, const char *alphabet, int mode, const char *tweak)
{
    TraceScope trace("str_revers_encrypt", TRACE_LEVEL_LIB);
    if (!text || !alphabet || (mode != 0 && mode != 1)) {
        mess_report("S-0208-COMM-INVPARAM", "str_revers_encrypt", 1, "str_revers_encrypt");
        return nullptr;
    }
    const size_t m = std::strlen(alphabet);
    if (m == 0)
        return nullptr;
    const size_t n = length > 0 ? strnlen(text, static_cast<size_t>(length)) : std::strlen(text);
    std::vector<uint16_t> digits(n), result;
    for (size_t i = 0; i < n; ++i) {
        const char *at = static_cast<const char *>(std::memchr(alphabet, text[i], m));
        if (!at) {
            // Neither the text nor the alphabet is shown.
            mess_report("E-0273-COMM", "str_revers_encrypt");
            return nullptr;
        }
        digits[i] = static_cast<uint16_t>(at - alphabet);
    }
    if (!ff1_domain_ok(static_cast<unsigned>(m), n)) {
        mess_report("E-3063-COMM-TEXT_TOO_SHORT", "str_revers_encrypt");
        return nullptr;
    }
    const std::string &key = scramble_key();
    if (key.empty())
        return nullptr;
    const bool done = ff1_crypt(reinterpret_cast<const unsigned char *>(key.data()), tweak ? tweak : "",
                                static_cast<unsigned>(m), digits, result, mode == 1);
    std::fill(digits.begin(), digits.end(), 0);
    if (!done) {
        mess_report("E-3063-COMM-TEXT_TOO_SHORT", "str_revers_encrypt");
        return nullptr;
    }
    char *out = static_cast<char *>(std::malloc(n + 1));
    if (!out) {
        mess_report("S-0200-COMM-NOMEMORY", "str_revers_encrypt");
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = alphabet[result[i]];
    out[n] = '\0';
    std::fill(result.begin(), result.end(), 0);
    return out;
}
