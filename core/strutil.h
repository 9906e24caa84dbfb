// core/strutil.h - small text routines: trimming, case, comparisons that
// ignore trailing blanks, SQL literals, number texts and bounded copies.
//
// Texts are NUL-terminated byte strings; routines that change a text work in
// place on the caller's buffer and never allocate unless they say so. Database
// CHAR columns come back blank-padded, so most comparisons ignore trailing
// blanks. Case follows the process locale (settings_init sets LC_CTYPE).
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Trimming and cleaning (in place).
int str_rtrim(char *text); // new length
int FBAS_rtrim(char *text);
// Drops trailing blanks (spaces only) of a string in place.
void str_rtrim(std::string &text);
// A copy without trailing blanks (spaces only); NULL gives an empty text.
std::string str_rtrimmed(const char *text);
std::string str_rtrimmed(std::string text);
// The text without trailing blanks (spaces only), as a view into it.
constexpr std::string_view str_rtrim_view(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
// A copy without leading and trailing blanks (spaces only); NULL gives an
// empty text.
std::string str_trimmed(const char *text);
void str_ltrim(char *text);
void FBAS_ltrim(char *text);
int str_remove_blanks(char *text); // new length
void str_remove_ctrl(char *text);  // drops characters below 32
char *str_upper(char *text);
// A copy in upper case (the C library's toupper, byte by byte; a text with
// nothing to change is left as it is without a look at each byte).
std::string str_uppered(std::string text);
// str_uppered in place.
void str_upper_in_place(std::string &text);
// A copy without trailing blanks (spaces only) in upper case; NULL gives an
// empty text.
std::string str_upper_trimmed(const char *text);
// True when str_upper_trimmed(text) is text as it is: no trailing blank, no
// small letter, no byte beyond ASCII.
bool str_is_upper_trimmed(std::string_view text);
char *str_lower(char *text);
void str_upper_copy(const char *source, char *destination);
void str_lower_copy(const char *source, char *destination);
// Pads with blanks up to `column`; a column above 299 pads an empty text to
// one blank and leaves others unchanged.
void str_pad_blanks(int column, char *text);
// The text without trailing blanks, right-aligned in `width` columns.
void str_right_align(const char *text, int width, char *destination);
void str_reverse(char *text);
void str_replace_char(char *text, char old_char, char new_char);

// Comparisons.
int str_cmp_trimmed(const char *a, const char *b);
int str_icmp(const char *a, const char *b);
int str_nicmp(const char *a, const char *b, std::size_t count);
int str_icmp_trimmed(const char *a, const char *b);
// First case-blind occurrence of part; NULL for an empty part.
char *str_istr(const char *text, const char *part);

// Right-to-left conversion: trims both sides and passes the text through
// heb_convert; a result of another length is reported and the text stays trimmed.
void str_conv_heb(char *text);
void FBAS_ConvHeb(char *text);

char str_last_char(char *text); // trims trailing blanks first
// Position after the last non-blank character; *more is 1 when blanks follow.
int str_content_end(const char *text, short *more);
int is_yes_char(char c);
int str_is_digits(const char *text);  // 1 or 0 (1 for an empty text)
Rc str_is_decimal(const char *text);  // 1 or 3
void int_to_text(char *out, long value);
void real_to_text(char *out, double value); // "%.4f", at most 14 characters; out >= 15 bytes
const char *skip_blanks(const char *text);
char *skip_blanks(char *text);

// Short-lived copies (at most 511 characters) in two rings of 10 buffers.
const char *rotating_copy_a(const char *text);
const char *rotating_copy_b(const char *text);

// Moves `used` elements of `size` bytes by `shift` places inside a buffer of
// `capacity` elements, zero-filling what was vacated.
void shift_buff(void *buffer, int capacity, int size, int used, int shift);
int is_left_aligned();

// SQL literals.
// Writes 'text' (quotes doubled when `dbl`) into buf within `size` bytes;
// a positive pad appends blanks, a negative one drops characters. Returns the
// literal's length including both quotes.
short ap_value(const char *text, char *buf, int size, int pad, int dbl);
// A new malloc'ed quoted literal (free it with PRL_Free); NULL on failure (reported).
char *FBAS_select_prepare(const char *text);
// A new malloc'ed copy; NULL stays NULL; NULL on failure (reported).
char *FBAS_dyn_copy(const char *text);
// Replaces the first occurrence of old_part (NULL new_part counts as empty)
// when the result fits `size` bytes. 1, or 3 for NULL text/old part or no room.
Rc PRL_StrReplace(char *text, int size, const char *old_part, const char *new_part);
// Copies at most size - 1 characters; a longer source is also announced on
// `report` and through the mess_proj hook.
void CPY_WithControl(char *destination, const char *source, int size, FILE *report);

// Bounded copy: at most `length` characters, always terminated (target holds length + 1).
void str_copy_bounded(char *target, const char *source, std::size_t length);
// Where tail begins when text ends with it, else NULL.
const char *str_ends_with(const char *text, const char *tail);
// Where the last occurrence of part begins, else NULL.
const char *str_find_last(const char *text, const char *part);
