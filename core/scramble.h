// scramble.h - password check, the keyed text scrambler and the reversible substitution.
//
// Passwords and connection texts are scrambled before they are written to
// files or tables. Both transforms are keyed by the installation key
// (core/keyfile.h: a file of 32 random bytes made at installation, readable
// by its owner only). No key is built in: without a usable key file every
// function here fails with a coded message. Every program of the suite uses
// the same key file, so a record scrambled by one program reads in the others.
//
// Scrambled text (pswd_scramble, buffer of n bytes): the text cut or padded
// with blanks to (n - 1) / 2 characters, transformed byte-wise (two chained
// passes of keyed table substitution) and written as 2 x ((n - 1) / 2)
// upper-case hexadecimal digits. pswd_unscramble reverses it; the caller trims
// the filler blanks.
//
// Encrypted text (str_revers_encrypt): format-preserving encryption (FF1 over
// AES-256, core/ff1.h) of the text read as digits over the caller's alphabet:
// the same length, every character a member of the alphabet, and without the
// key nothing about the text shows but its length. The optional tweak (for a
// password: the user's name) makes equal texts under different tweaks
// encrypt differently; decoding needs the same tweak.
#pragma once

#include <string>

#include "core/keyfile.h"
#include "core/result.h"

constexpr const char *SCRAMBLE_KEY_FILE = KEYFILE_NAME;

// The alphabet of user passwords: every printable ASCII character, blank first.
constexpr const char *PSWD_ALPHABET =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// 1 when every character of the password has a code of 32 or more (an empty
// password passes); else reports E-3058-COMM-CHECK_PASSWORD with the first bad
// character and returns 3. NULL: 3 without a message.
Rc chk_password(const char *password);

// Replaces the first count bytes of buffer by their upper-case hexadecimal
// digits, two per byte, and a terminating NUL (the buffer holds 2*count+1).
char *to_hex(char *buffer, int count);

// Scrambles the text in buffer (size n) into hexadecimal digits, in place.
// NULL (reported) when the installation key cannot be read; the buffer is
// then left as it was.
char *pswd_scramble(char *buffer, int size);
// Unscrambles the digits in buffer (size n) back into the padded text, in
// place; NULL (reported) without the installation key.
char *pswd_unscramble(char *buffer, int size);

// Encrypts the text (length, 0 for the whole text) over the alphabet: mode 1
// encodes, 0 decodes. A new text (free() it) or NULL. The text must be long
// enough for the alphabet (alphabet size ^ length >= 1,000,000, and at least
// 2 characters; else E-3063-COMM-TEXT_TOO_SHORT).
// The stored form of a user's password (USERS.PASSWORD) is the password padded
// with blanks to the column's width (12) and encoded over PSWD_ALPHABET with
// the user's name (USER_NAME as stored, trailing blanks cut) as the tweak; a
// log-in check encodes what was typed the same way and compares the stored
// forms; renaming a user means storing the password afresh.
char *str_revers_encrypt(const char *text, int length, const char *alphabet, int mode, const char *tweak = nullptr);

// The installation key in force (read once per process from the key file):
// 32 bytes, or empty when the key file is missing or refused (reported).
const std::string &scramble_key();
// Forgets the key read, so the next use reads the key file again.
void scramble_reload_key();
