// scramble.h - password check, the keyed text scrambler and the reversible substitution.
//
// Passwords and connection texts are scrambled before they are written to
// files or tables. Both transforms are keyed: the key is an installation
// setting, the file "scramble.key" in the installation folder ("VPDM_DIR",
// else the current folder), which must be readable only by its owner (mode
// 0600). Its first line is the key text. Without the file the documented
// default key SCRAMBLE_DEFAULT_KEY is used. Every program of the suite uses
// the same key file, so a record scrambled by one program reads in the others.
//
// Scrambled text (pswd_scramble, buffer of n bytes): the text cut or padded
// with blanks to (n - 1) / 2 characters, transformed byte-wise (two chained
// passes of keyed table substitution) and written as 2 x ((n - 1) / 2)
// upper-case hexadecimal digits. pswd_unscramble reverses it; the caller trims
// the filler blanks.
//
// Substituted text (str_revers_encrypt): the same length as the input, every
// character a member of the caller's alphabet mapped to another member.
#pragma once

#include <string>

constexpr const char *SCRAMBLE_KEY_FILE = "scramble.key";
constexpr const char *SCRAMBLE_DEFAULT_KEY = "VPDM default scrambling key 1";

// The alphabet of user passwords: every printable ASCII character, blank first.
constexpr const char *PSWD_ALPHABET =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// 1 when every character of the password has a code of 32 or more (an empty
// password passes); else reports E-3058-COMM-CHECK_PASSWORD with the first bad
// character and returns 3. NULL: 3 without a message.
int chk_password(const char *password);

// Replaces the first count bytes of buffer by their upper-case hexadecimal
// digits, two per byte, and a terminating NUL (the buffer holds 2*count+1).
char *to_hex(char *buffer, int count);

// Scrambles the text in buffer (size n) into hexadecimal digits, in place.
char *pswd_scramble(char *buffer, int size);
// Unscrambles the digits in buffer (size n) back into the padded text, in place.
char *pswd_unscramble(char *buffer, int size);

// Substitutes every character of text (length, 0 for the whole text) over the
// alphabet: mode 1 encodes, 0 decodes. A new text (free() it) or NULL.
// The stored form of a user's password (USERS.PASSWORD) is the password padded
// with blanks to the column's width and encoded over PSWD_ALPHABET; a log-in
// check encodes what was typed the same way and compares the stored forms.
char *str_revers_encrypt(const char *text, int length, const char *alphabet, int mode);

// The key in force (read once per process from the key file).
const std::string &scramble_key();
// Forgets the key read, so the next use reads the key file again.
void scramble_reload_key();
