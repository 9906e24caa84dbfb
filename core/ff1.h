// ff1.h - format-preserving encryption of numeral strings (FF1 mode over AES-256).
//
// A numeral string is a sequence of digits 0 .. radix-1. Encryption maps it to
// another numeral string of the same length and radix, under a 32-byte key and
// a tweak (any bytes, may be empty); decryption with the same key and tweak
// gives the input back. Different tweaks give unrelated results for one input.
//
// Limits (those of the mode): 2 <= radix <= 65536, length >= 2 and
// radix^length >= 1,000,000. Outside them ff1_crypt returns false and leaves
// out untouched; it reports nothing (the caller says what failed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int FF1_KEY_BYTES = 32;

// Encrypts (encrypt true) or decrypts the numeral string in into out.
bool ff1_crypt(const unsigned char key[FF1_KEY_BYTES], const std::string &tweak, unsigned radix,
               const std::vector<uint16_t> &in, std::vector<uint16_t> &out, bool encrypt);

// True when a string of that length over that radix is inside the limits.
bool ff1_domain_ok(unsigned radix, size_t length);
