// ff1.cpp - format-preserving encryption of numeral strings (FF1 mode over AES-256).
//
// Ten Feistel rounds over the two halves A (u digits) and B (v digits). Each
// round's function is a CBC-MAC under AES-256 of a fixed block P (radix,
// lengths, tweak length) followed by the tweak, a round number and the value
// of one half, widened by counter-mode blocks to d bytes; its value is added
// to the other half modulo radix^m. Numbers are OpenSSL big numbers, so any
// length within the limits works.
#include "core/ff1.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Block = std::array<unsigned char, 16>;

struct BnFree {
    void operator()(BIGNUM *b) const { BN_clear_free(b); }
};
struct CtxFree {
    void operator()(BN_CTX *c) const { BN_CTX_free(c); }
};
struct EvpFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bn()
{
    return Bn(BN_new());
}

// AES-256 on single blocks.
class Cipher {
public:
    explicit Cipher(const unsigned char *key) : ctx_(EVP_CIPHER_CTX_new())
    {
        ok_ = ctx_ && EVP_EncryptInit_ex(ctx_.get(), EVP_aes_256_ecb(), nullptr, key, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
    }
    bool ok() const { return ok_; }
    bool encrypt(const Block &in, Block &out)
    {
        int len = 0;
        return EVP_EncryptUpdate(ctx_.get(), out.data(), &len, in.data(), 16) == 1 && len == 16;
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, EvpFree> ctx_;
    bool ok_ = false;
};

// Value of digits [from, from+count) read most significant first.
bool num_radix(const std::vector<uint16_t> &x, size_t from, size_t count, unsigned radix, BIGNUM *out)
{
    BN_zero(out);
    for (size_t i = from; i < from + count; ++i)
        if (BN_mul_word(out, radix) != 1 || BN_add_word(out, x[i]) != 1)
            return false;
    return true;
}

// The m digits of value (value < radix^m), most significant first.
bool str_radix(const BIGNUM *value, unsigned radix, size_t m, std::vector<uint16_t> &out)
{
    Bn v(BN_dup(value));
    if (!v)
        return false;
    out.assign(m, 0);
    for (size_t i = m; i-- > 0;) {
        BN_ULONG r = BN_div_word(v.get(), radix);
        if (r == static_cast<BN_ULONG>(-1))
            return false;
        out[i] = static_cast<uint16_t>(r);
    }
    return true;
}

// Bytes needed for a number below radix^v: ceil(ceil(v * log2(radix)) / 8).
int half_bytes(unsigned radix, size_t v, BN_CTX *ctx)
{
    Bn r = bn(), e = bn(), p = bn();
    if (!r || !e || !p || BN_set_word(r.get(), radix) != 1 || BN_set_word(e.get(), v) != 1 ||
        BN_exp(p.get(), r.get(), e.get(), ctx) != 1)
        return -1;
    int bits = BN_num_bits(p.get());
    // radix^v is a power of two exactly when it has one bit set: then
    // v * log2(radix) is the whole number bits - 1.
    Bn one = bn();
    if (!one || BN_set_word(one.get(), 1) != 1 || BN_lshift(one.get(), one.get(), bits - 1) != 1)
        return -1;
    if (BN_cmp(one.get(), p.get()) == 0)
        --bits;
    return (bits + 7) / 8;
}

} // namespace

bool ff1_domain_ok(unsigned radix, size_t length)
{
    if (radix < 2 || radix > 65536 || length < 2 || length > 4096)
        return false;
    return static_cast<double>(length) * std::log10(static_cast<double>(radix)) >= 6.0 - 1e-9;
}

bool ff1_crypt(const unsigned char key[FF1_KEY_BYTES], const std::string &tweak, unsigned radix,
               const std::vector<uint16_t> &in, std::vector<uint16_t> &out, bool encrypt)
{
    const size_t n = in.size();
    if (!ff1_domain_ok(radix, n) || tweak.size() > 0xFFFFFFFFu)
        return false;
    for (uint16_t digit : in)
        if (digit >= radix)
            return false;
    Cipher aes(key);
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    if (!aes.ok() || !ctx)
        return false;

    const size_t u = n / 2, v = n - u;
    const int b = half_bytes(radix, v, ctx.get());
    if (b < 0)
        return false;
    const size_t d = 4 * ((static_cast<size_t>(b) + 3) / 4) + 4;
    const size_t t = tweak.size();

    // P and the fixed head of Q.
    std::vector<unsigned char> pq;
    const unsigned char p[16] = {1,
                                 2,
                                 1,
                                 static_cast<unsigned char>(radix >> 16),
                                 static_cast<unsigned char>(radix >> 8),
                                 static_cast<unsigned char>(radix),
                                 10,
                                 static_cast<unsigned char>(u % 256),
                                 static_cast<unsigned char>(n >> 24),
                                 static_cast<unsigned char>(n >> 16),
                                 static_cast<unsigned char>(n >> 8),
                                 static_cast<unsigned char>(n),
                                 static_cast<unsigned char>(t >> 24),
                                 static_cast<unsigned char>(t >> 16),
                                 static_cast<unsigned char>(t >> 8),
                                 static_cast<unsigned char>(t)};
    pq.assign(p, p + 16);
    pq.insert(pq.end(), tweak.begin(), tweak.end());
    const size_t pad = (16 - (t + static_cast<size_t>(b) + 1) % 16) % 16;
    pq.insert(pq.end(), pad, 0);
    const size_t round_at = pq.size();
    pq.resize(pq.size() + 1 + static_cast<size_t>(b));

    Bn a = bn(), bb = bn(), y = bn(), c = bn(), modulus = bn(), r = bn(), e = bn();
    if (!a || !bb || !y || !c || !modulus || !r || !e || BN_set_word(r.get(), radix) != 1)
        return false;
    // The halves as digit strings; A is the one changed in a round.
    std::vector<uint16_t> half_a(in.begin(), in.begin() + static_cast<long>(u));
    std::vector<uint16_t> half_b(in.begin() + static_cast<long>(u), in.end());
    if (!encrypt)
        std::swap(half_a, half_b); // decryption runs from the last round with the roles turned
    std::vector<unsigned char> s(((d + 15) / 16) * 16);
    std::vector<uint16_t> next;

    for (int step = 0; step < 10; ++step) {
        const int i = encrypt ? step : 9 - step;
        // Q's round number and the value of the half that is not changed.
        pq[round_at] = static_cast<unsigned char>(i);
        if (!num_radix(half_b, 0, half_b.size(), radix, bb.get()) ||
            BN_bn2binpad(bb.get(), pq.data() + round_at + 1, b) != b)
            return false;
        // R = CBC-MAC(P || Q).
        Block mac{};
        for (size_t off = 0; off < pq.size(); off += 16) {
            for (size_t k = 0; k < 16; ++k)
                mac[k] ^= pq[off + k];
            if (!aes.encrypt(mac, mac))
                return false;
        }
        // S = R || CIPH(R xor [1]) || CIPH(R xor [2]) ..., its first d bytes.
        std::memcpy(s.data(), mac.data(), 16);
        for (size_t j = 1; j * 16 < d; ++j) {
            Block x = mac, o{};
            for (int k = 0; k < 8; ++k)
                x[15 - k] ^= static_cast<unsigned char>(j >> (8 * k));
            if (!aes.encrypt(x, o))
                return false;
            std::memcpy(s.data() + 16 * j, o.data(), 16);
        }
        if (!BN_bin2bn(s.data(), static_cast<int>(d), y.get()))
            return false;
        const size_t m = i % 2 == 0 ? u : v;
        if (BN_set_word(e.get(), m) != 1 || BN_exp(modulus.get(), r.get(), e.get(), ctx.get()) != 1 ||
            !num_radix(half_a, 0, half_a.size(), radix, a.get()))
            return false;
        int ok = encrypt ? BN_mod_add(c.get(), a.get(), y.get(), modulus.get(), ctx.get())
                         : BN_mod_sub(c.get(), a.get(), y.get(), modulus.get(), ctx.get());
        if (ok != 1 || !str_radix(c.get(), radix, m, next))
            return false;
        half_a = std::move(half_b);
        half_b = std::move(next);
        next.clear();
    }
    if (!encrypt)
        std::swap(half_a, half_b);
    out = std::move(half_a);
    out.insert(out.end(), half_b.begin(), half_b.end());
    return true;
}
