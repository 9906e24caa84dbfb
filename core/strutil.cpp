// core/strutil.cpp - small text routines (see strutil.h).
#include "core/strutil.h"
#include "core/result.h"

#include "core/heb_convert.h"
#include "core/mess.h"
#include "core/memwrap.h"
#include "core/trace.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// With ten slots, a returned pointer keeps its text through the next nine calls on the same ring;
// the tenth overwrites it. Whoever needs the text longer must copy it.
constexpr int kRotatingCopies = 10;
constexpr int kRotatingSize = 512;

struct RotatingRing {
    char buffers[kRotatingCopies][kRotatingSize];
    int next = 0;
};

// The rings are separate so that copies taken through rotating_copy_b never push out those taken
// through rotating_copy_a.
RotatingRing g_ring_a;
RotatingRing g_ring_b;

const char *rotating_copy(RotatingRing &ring, const char *text)
{
    char *slot = ring.buffers[ring.next];
    ring.next = (ring.next + 1) % kRotatingCopies;
    // One byte less than the slot is passed because str_copy_bounded writes its terminator behind
    // the bytes it copies. Texts over 511 bytes are cut, and null becomes an empty text.
    str_copy_bounded(slot, text ? text : "", kRotatingSize - 1);
    return slot;
}

// Counts only the space character as a blank, so a trailing tab or newline stays part of the text.
// An all-blank text gives 0. The text must not be null.
std::size_t trimmed_length(const char *text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return n;
}

int upper(char c)
{
    // std::toupper is defined only for unsigned char values and EOF; without the cast, a byte
    // above 127 could arrive as a negative number.
    return std::toupper(static_cast<unsigned char>(c));
}

} // namespace

int str_rtrim(char *text)
{
    if (!text)
        return 0;
    const std::size_t n = trimmed_length(text);
    text[n] = '\0';
    return static_cast<int>(n);
}

int FBAS_rtrim(char *text)
{
    return str_rtrim(text);
}

void str_rtrim(std::string &text)
{
    const std::size_t end = text.find_last_not_of(' ');
    // For "AB  " the last non-blank is at 1, so erasing starts at 2. When nothing but blanks is
    // found, the whole text goes.
    text.erase(end == std::string::npos ? 0 : end + 1);
}

std::string str_rtrimmed(const char *text)
{
    std::string out = text ? text : "";
    str_rtrim(out);
    return out;
}

std::string str_rtrimmed(std::string text)
{
    str_rtrim(text);
    return text;
}

std::string str_trimmed(const char *text)
{
    const std::string_view t = str_rtrim_view(text ? text : "");
    const std::size_t first = t.find_first_not_of(' ');
    // An all-blank text is handled apart because substr throws when its start lies beyond the end.
    return first == std::string_view::npos ? std::string() : std::string(t.substr(first));
}

void str_ltrim(char *text)
{
    if (!text)
        return;
    std::size_t skip = 0;
    while (text[skip] == ' ')
        ++skip;
    // Source and target overlap, hence memmove. The extra byte carries the terminator along.
    if (skip)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void FBAS_ltrim(char *text)
{
    str_ltrim(text);
}

int str_remove_blanks(char *text)
{
    if (!text)
        return 0;
    // The write position never gets ahead of the read position, so the text can be packed in its
    // own buffer.
    char *out = text;
    for (const char *p = text; *p; ++p)
        if (*p != ' ')
            *out++ = *p;
    *out = '\0';
    return static_cast<int>(out - text);
}

void str_remove_ctrl(char *text)
{
    if (!text)
        return;
    char *out = text;
    // The comparison is unsigned so that bytes from 128 up, such as Hebrew letters, are kept; as
    // signed values they would count as below 32. Tabs and line ends are dropped.
    for (const char *p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 32)
            *out++ = *p;
    *out = '\0';
}

char *str_upper(char *text)
{
    // Names are mostly upper case already: an ASCII character other than a
    // small letter stays as it is in every locale.
    for (char *p = text; p && *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80 && !(c >= 'a' && c <= 'z'))
            continue;
        *p = static_cast<char>(std::toupper(c));
    }
    return text;
}

namespace {

// Only small letters and bytes beyond ASCII can change with the locale:
// every other ASCII character is its own upper case.
bool may_change(unsigned char u)
{
    return (u >= 'a' && u <= 'z') || u >= 0x80;
}

// True when a character of the text may change in upper case. Eight bytes
// are looked at together: with no byte beyond ASCII, adding 0x1f to each
// sets its high bit exactly for 'a' (0x61) and above, adding 0x05 exactly
// for '{' (0x7b) and above, and neither sum carries into the next byte.
bool any_may_change(std::string_view text)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w = 0;
        // Copying into a local word avoids an unaligned read, as the text may start at any
        // address.
        std::memcpy(&w, text.data() + i, sizeof w);
        // This test has to come before the sums: a byte such as 0xff would carry into its
        // neighbour and spoil the result there.
        if ((w & kHigh) != 0)
            return true;
        const uint64_t from_a = (w + kOnes * (0x80 - 'a')) & kHigh;
        const uint64_t past_z = (w + kOnes * (0x80 - ('z' + 1))) & kHigh;
        // Only bytes that reach 'a' but do not pass 'z' keep their high bit. 'm' (0x6d) gives 0x8c
        // and 0x72, so it counts; '{' (0x7b) gives 0x9a and 0x80, so it is masked out.
        if ((from_a & ~past_z) != 0)
            return true;
    }
    // Checks the last bytes, at most seven, that do not fill a word.
    for (; i < text.size(); ++i)
        if (may_change(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

} // namespace

void str_upper_in_place(std::string &text)
{
    if (!any_may_change(text))
        return;
    for (char &c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (may_change(u))
            c = static_cast<char>(std::toupper(u));
    }
}

std::string str_uppered(std::string text)
{
    str_upper_in_place(text);
    return text;
}

std::string str_upper_trimmed(const char *text)
{
    std::string_view v = text != nullptr ? std::string_view(text) : std::string_view();
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    std::string out(v);
    str_upper_in_place(out);
    return out;
}

// True means str_upper_trimmed would give back the same text, so a caller can skip that copy. The
// answer is cautious: any byte beyond ASCII yields false, even one that has no upper case. An
// empty text yields true.
bool str_is_upper_trimmed(std::string_view text)
{
    return (text.empty() || text.back() != ' ') && !any_may_change(text);
}

char *str_lower(char *text)
{
    for (char *p = text; p && *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

// The destination needs room for the whole source and its terminator, and the two must not
// overlap.
void str_upper_copy(const char *source, char *destination)
{
    std::strcpy(destination, source);
    str_upper(destination);
}

void str_lower_copy(const char *source, char *destination)
{
    std::strcpy(destination, source);
    str_lower(destination);
}

void str_pad_blanks(int column, char *text)
{
    if (!text)
        return;
    std::size_t n = std::strlen(text);
    // Columns from 300 up are not padded; an empty text merely becomes a single blank.
    if (column > 299) {
        if (n == 0)
            std::strcpy(text, " ");
        return;
    }
    // The length is compared as a signed number, so a negative column adds nothing. The buffer
    // must hold column + 1 bytes; a text already longer keeps its length.
    while (static_cast<int>(n) < column)
        text[n++] = ' ';
    text[n] = '\0';
}

// "AB " with width 5 becomes three blanks and "AB". A text wider than the width is not cut, so the
// destination must hold the larger of the two lengths plus the terminator.
void str_right_align(const char *text, int width, char *destination)
{
    const std::size_t n = trimmed_length(text);
    const std::size_t pad = width > static_cast<int>(n) ? static_cast<std::size_t>(width) - n : 0;
    std::memset(destination, ' ', pad);
    std::memmove(destination + pad, text, n);
    destination[pad + n] = '\0';
}

void str_reverse(char *text)
{
    if (text)
        std::reverse(text, text + std::strlen(text));
}

void str_replace_char(char *text, char old_char, char new_char)
{
    for (char *p = text; p && *p; ++p)
        if (*p == old_char)
            *p = new_char;
}

int str_cmp_trimmed(const char *a, const char *b)
{
    const std::size_t na = trimmed_length(a);
    const std::size_t nb = trimmed_length(b);
    const int c = std::strncmp(a, b, std::min(na, nb));
    // With the common part equal, the shorter text sorts first: "AB" against "AB  " gives 0, "AB"
    // against "ABC" gives -1.
    if (c != 0 || na == nb)
        return c;
    return na < nb ? -1 : 1;
}

int str_icmp(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        // A zero difference at the end of a means b ends there too, so neither text is read past
        // its terminator.
        const int d = upper(*a) - upper(*b);
        if (d != 0 || *a == '\0')
            return d;
    }
}

int str_nicmp(const char *a, const char *b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int d = upper(a[i]) - upper(b[i]);
        if (d != 0 || a[i] == '\0')
            return d;
    }
    return 0;
}

int str_icmp_trimmed(const char *a, const char *b)
{
    // Texts whose first characters differ are told apart at once.
    if (a[0] != ' ' && a[0] != '\0' && b[0] != ' ' && b[0] != '\0') {
        const int ca = upper(a[0]), cb = upper(b[0]);
        if (ca != cb)
            return ca - cb;
    }
    // The same bytes are the same text (the most frequent case of a name
    // looked up).
    if (std::strcmp(a, b) == 0)
        return 0;
    const std::size_t na = trimmed_length(a);
    const std::size_t nb = trimmed_length(b);
    for (std::size_t i = 0;; ++i) {
        // Positions past the trimmed end read as 0. The shorter text therefore sorts first, and 0
        // on both sides ends the loop with equality.
        const int ca = i < na ? upper(a[i]) : 0;
        const int cb = i < nb ? upper(b[i]) : 0;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// The result points into text itself. An empty part finds nothing, unlike with strstr.
char *str_istr(const char *text, const char *part)
{
    if (!text || !part || !*part)
        return nullptr;
    const std::size_t n = std::strlen(part);
    for (const char *p = text; *p; ++p)
        if (str_nicmp(p, part, n) == 0)
            return const_cast<char *>(p);
    return nullptr;
}

void str_conv_heb(char *text)
{
    TraceScope trace("str_conv_heb", TRACE_LEVEL_SMALL);
    if (!text)
        return;
    str_rtrim(text);
    str_ltrim(text);
    const std::size_t n = std::strlen(text);
    std::string converted(n + 1, '\0');
    heb_convert(text, converted.data());
    // The result is copied back over the original bytes, so its length must match. On a mismatch
    // the text stays unconverted, though already trimmed at both ends.
    if (std::strlen(converted.c_str()) != n) {
        mess_report("S-0312-COMM-CONV_HEB_ERROR", "Common Functions", 1, text);
        return;
    }
    // No terminator is copied, since text[n] already holds one.
    std::memcpy(text, converted.data(), n);
}

void FBAS_ConvHeb(char *text)
{
    str_conv_heb(text);
}

// The trailing blanks are really cut off the caller's text, so it must be writable. Null or
// all-blank text gives '\0'.
char str_last_char(char *text)
{
    const int n = str_rtrim(text);
    return n > 0 ? text[n - 1] : '\0';
}

int str_content_end(const char *text, short *more)
{
    const std::size_t n = trimmed_length(text);
    // Anything behind the content can only be blanks: "AB  " returns 2 and sets more to 1, "AB"
    // returns 2 and sets it to 0.
    if (more)
        *more = text[n] != '\0' ? 1 : 0;
    return static_cast<int>(n);
}

int is_yes_char(char c)
{
    return (c == 'Y' || c == 'y') ? 1 : 0;
}

// A sign or blank makes the answer 0, while null and empty text give 1.
int str_is_digits(const char *text)
{
    for (const char *p = text; p && *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return 1;
}

// Accepts digits with at most one dot, wherever it stands: "12.5" passes, "1.2.3" and "-1" fail.
Rc str_is_decimal(const char *text)
{
    int dots = 0;
    for (const char *p = text; p && *p; ++p) {
        if (*p == '.') {
            if (++dots > 1)
                return RC_FAILED;
        } else if (!std::isdigit(static_cast<unsigned char>(*p))) {
            return RC_FAILED;
        }
    }
    return RC_OK;
}

void int_to_text(char *out, long value)
{
    std::sprintf(out, "%ld", value);
}

void real_to_text(char *out, double value)
{
    // The caller's buffer must have at least 15 bytes, as all of them are cleared. 2.5 becomes
    // "2.5000"; longer results are cut to 14 characters.
    std::memset(out, 0, 15);
    std::snprintf(out, 15, "%.*f", 4, value);
}

const char *skip_blanks(const char *text)
{
    while (text && (*text == ' ' || *text == '\t'))
        ++text;
    return text;
}

char *skip_blanks(char *text)
{
    return const_cast<char *>(skip_blanks(static_cast<const char *>(text)));
}

const char *rotating_copy_a(const char *text)
{
    return rotating_copy(g_ring_a, text);
}
const char *rotating_copy_b(const char *text)
{
    return rotating_copy(g_ring_b, text);
}

// Capacity, used and shift count elements of size bytes each. A positive shift moves contents
// towards the end, a negative one towards the start, and vacated elements are zeroed.
void shift_buff(void *buffer, int capacity, int size, int used, int shift)
{
    if (!buffer || used <= 0 || shift == 0 || size <= 0)
        return;
    char *base = static_cast<char *>(buffer);
    const std::size_t elem = static_cast<std::size_t>(size);
    used = std::min(used, capacity);
    if (shift > 0) {
        // Elements pushed beyond the capacity are lost. With capacity 5, used 4 and shift 2, three
        // elements move to places 2 to 4 and the fourth is dropped.
        const int keep = std::max(0, std::min(used, capacity - shift));
        if (keep > 0)
            std::memmove(base + static_cast<std::size_t>(shift) * elem, base, static_cast<std::size_t>(keep) * elem);
        std::memset(base, 0, static_cast<std::size_t>(std::min(shift, capacity)) * elem);
        return;
    }
    // With used 4 and shift -1, elements 1 to 3 move to 0 to 2 and place 3 is zeroed. A shift
    // beyond used clears them all.
    const int drop = std::min(-shift, used);
    std::memmove(base, base + static_cast<std::size_t>(drop) * elem, static_cast<std::size_t>(used - drop) * elem);
    std::memset(base + static_cast<std::size_t>(used - drop) * elem, 0, static_cast<std::size_t>(drop) * elem);
}

int is_left_aligned()
{
    return 0;
}

// Writes text between single quotes and returns the length with both quotes, or 0 with nothing
// written when the buffer cannot hold even an empty pair.
short ap_value(const char *text, char *buf, int size, int pad, int dbl)
{
    if (!buf || size < 3)
        return 0;
    if (!text)
        text = "";
    // Room for the text: everything except both quotes and the terminator.
    const int room = size - 3;
    std::string body;
    for (const char *p = text; *p; ++p) {
        // A doubled quote is added whole or not at all. With size 6 there is room for 3, so "ab'c"
        // stops after "ab", and the result is 'ab' with length 4.
        const int need = (*p == '\'' && dbl) ? 2 : 1;
        if (static_cast<int>(body.size()) + need > room)
            break;
        body += *p;
        if (need == 2)
            body += '\'';
    }
    // A positive pad adds up to that many blanks while room lasts; a negative one takes that many
    // characters off the end, down to an empty body.
    if (pad > 0) {
        for (int i = 0; i < pad && static_cast<int>(body.size()) < room; ++i)
            body += ' ';
    } else if (pad < 0) {
        body.resize(body.size() > static_cast<std::size_t>(-pad) ? body.size() - static_cast<std::size_t>(-pad) : 0);
    }
    buf[0] = '\'';
    std::memcpy(buf + 1, body.data(), body.size());
    buf[body.size() + 1] = '\'';
    buf[body.size() + 2] = '\0';
    return static_cast<short>(body.size() + 2);
}

char *FBAS_select_prepare(const char *text)
{
    TraceScope trace("FBAS_select_prepare");
    if (!text) {
        mess_report("S-0314-COMM-NULL_SRC_STRING", "Common Functions", 1, "FBAS_dyn_copy");
        return nullptr;
    }
    std::size_t quotes = 0;
    for (const char *p = text; *p; ++p)
        quotes += *p == '\'';
    // The 3 covers the outer quotes and the terminator, so ap_value has no need to cut. "it's"
    // takes 4 + 1 + 3 = 8 bytes. The block comes from PRL_Alloc and passes to the caller.
    const std::size_t size = std::strlen(text) + quotes + 3;
    char *out = static_cast<char *>(PRL_Alloc(size));
    if (!out) {
        mess_report("S-0200-COMM-NOMEMORY", "Common Functions", 0);
        return nullptr;
    }
    ap_value(text, out, static_cast<int>(size), 0, 1);
    return out;
}

char *FBAS_dyn_copy(const char *text)
{
    // Null is an accepted input here and gives null without a message, unlike in
    // FBAS_select_prepare.
    if (!text)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char *out = static_cast<char *>(PRL_Alloc(size));
    if (!out) {
        mess_report("S-0200-COMM-NOMEMORY", "Common Functions", 0);
        return nullptr;
    }
    std::memcpy(out, text, size);
    return out;
}

// Replaces only the first occurrence. Finding none, or an empty old_part, still counts as RC_OK.
Rc PRL_StrReplace(char *text, int size, const char *old_part, const char *new_part)
{
    if (!text || !old_part)
        return RC_FAILED;
    if (!new_part)
        new_part = "";
    const std::size_t old_len = std::strlen(old_part);
    char *at = old_len ? std::strstr(text, old_part) : nullptr;
    if (!at)
        return RC_OK;
    const std::size_t new_len = std::strlen(new_part);
    const std::size_t total = std::strlen(text) - old_len + new_len;
    // size is the whole buffer including the terminator: turning "A.B" into "A--B" needs 5. On
    // failure the text is left as it was.
    if (size <= 0 || total + 1 > static_cast<std::size_t>(size))
        return RC_FAILED;
    // The tail moves first, with its terminator; a longer new_part written earlier would overwrite
    // it.
    std::memmove(at + new_len, at + old_len, std::strlen(at + old_len) + 1);
    std::memcpy(at, new_part, new_len);
    return RC_OK;
}

void CPY_WithControl(char *destination, const char *source, int size, FILE *report)
{
    if (!destination || size <= 0)
        return;
    if (!source)
        source = "";
    // An overlong source is reported, to the report file if given and through mess_proj_text, but
    // its first size - 1 bytes are still copied below.
    if (std::strlen(source) > static_cast<std::size_t>(size - 1)) {
        const std::string text = std::string("ERROR!!! length of ") + source + " > " + std::to_string(size - 1) + "\n";
        if (report)
            std::fputs(text.c_str(), report);
        mess_proj_text(text.c_str());
    }
    str_copy_bounded(destination, source, static_cast<std::size_t>(size - 1));
}

// Writes up to length + 1 bytes, so callers pass the buffer size less one. A null source gives an
// empty text.
void str_copy_bounded(char *target, const char *source, std::size_t length)
{
    if (!target)
        return;
    std::size_t n = 0;
    if (source)
        while (n < length && source[n])
            ++n;
    std::memcpy(target, source ? source : "", n);
    target[n] = '\0';
}

const char *str_ends_with(const char *text, const char *tail)
{
    if (!text || !tail || !*text || !*tail)
        return nullptr;
    const std::size_t nt = std::strlen(text), nk = std::strlen(tail);
    if (nk > nt || std::strcmp(text + nt - nk, tail) != 0)
        return nullptr;
    return text + nt - nk;
}

const char *str_find_last(const char *text, const char *part)
{
    if (!text || !part || !*part)
        return nullptr;
    const std::size_t nt = std::strlen(text), np = std::strlen(part);
    // Starts at the last place where part fits and goes down to 0; for lengths 5 and 2 that is 3.
    // Testing before the decrement keeps the unsigned counter from wrapping, and a part longer
    // than the text skips the loop.
    for (std::size_t start = nt >= np ? nt - np + 1 : 0; start-- > 0;)
        if (std::memcmp(text + start, part, np) == 0)
            return text + start;
    return nullptr;
}
