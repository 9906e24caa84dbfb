// db/mask.cpp - the identifier mask language (see db/mask.h).
//
// The pattern is first expanded to the full mask (its "*" repeated to the key
// length) and laid out as one MaskPos per key position: the character (for a
// fixed position), whether it is variable, whether it belongs to the star
// run, and its group number. The expanded alphabet rule is split into group
// alphabets numbered in the order in which groups close, which is the same
// numbering the positions get, so position and alphabet meet by number.
#include "db/mask.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/kept_text.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_sqlda.h"

namespace {

constexpr const char *kGenArea = "Generating new mask";

struct MaskPos {
    char ch = ' ';     // the fixed character, '?' or '*'
    bool var = false;  // a variable position
    bool star = false; // part of the star run
    short group = 0;
};

bool is_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Null gives an empty string. Blanks, tabs and line ends are taken from the end only; those inside
// the text stay.
std::string rtrim(const char *text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// The text without its trailing blanks, in place.
std::string_view rtrimmed(const char *text)
{
    // Null reads as empty. The result points into the caller's text, so it is good only while that
    // text stays in place and unchanged.
    std::string_view s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The same for a text that holds no zero byte (one read from a C string or
// made of a mask's characters): what rtrim gives of it, in place.
std::string_view rtrimmed(std::string_view text)
{
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Takes out blanks and tabs everywhere, not just at the end, so that the rule "0 .. 9" reads the
// same as "0..9". Null gives an empty string.
std::string without_blanks(const char *text)
{
    std::string s;
    for (const char *p = text != nullptr ? text : ""; *p; ++p)
        if (*p != ' ' && *p != '\t')
            s += *p;
    return s;
}

std::string one_char(char c)
{
    return std::string(1, c);
}

Rc report(const char *code, int argc = 0, const char *a1 = nullptr, const char *a2 = nullptr)
{
    return mess_report(code, "", argc, a1, a2);
}

// One MaskPos per key position of a (full) mask.
std::vector<MaskPos> layout(const std::string &mask)
{
    std::vector<MaskPos> out;
    short closed = 0;
    // Set at the first [ and left set. A position thus carries the number of the group that closes
    // next, which is the right one for a wildcard: match_paragraph does not let a group hold both
    // wildcards and further groups, so a wildcard's own group is the next to close.
    bool opened = false;
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        MaskPos p;
        // A slash before [, ] or / makes one fixed position of the character after it, so "/[" is
        // a literal bracket that opens no group. convert_to_fullmask and get_major_group_number
        // make the same test; the three must count positions alike. A slash before anything else
        // is a fixed position itself.
        if (c == '/' && i + 1 < mask.size() && (mask[i + 1] == '[' || mask[i + 1] == ']' || mask[i + 1] == '/')) {
            p.ch = mask[++i];
        } else if (c == '[') {
            opened = true;
            continue;
        } else if (c == ']') {
            ++closed;
            continue;
        } else {
            p.ch = c;
            p.var = c == '?' || c == '*';
            p.star = c == '*';
        }
        p.group = static_cast<short>(closed + (opened ? 1 : 0));
        out.push_back(p);
    }
    return out;
}

// The group alphabets of an expanded rule, in the order in which groups close.
std::vector<std::string> group_alphabets(const std::string &alp)
{
    std::vector<std::string> groups;
    // The brackets still open; a ] closes the innermost. [[A][B]] gives A, then B, then [A][B]:
    // the text of an outer group keeps its inner brackets. A ] with nothing open is passed over
    // here.
    std::vector<size_t> starts;
    for (size_t i = 0; i < alp.size(); ++i) {
        if (alp[i] == '[') {
            starts.push_back(i);
        } else if (alp[i] == ']' && !starts.empty()) {
            groups.push_back(alp.substr(starts.back() + 1, i - starts.back() - 1));
            starts.pop_back();
        }
    }
    return groups;
}

// A blank or a zero byte in a limit mask means that the position has no limit there.
bool given(char c)
{
    return c != ' ' && c != '\0';
}

// Brings a limit mask to exactly n characters. A short one is filled with blanks, which given()
// reads as no limit; a long one is cut. This is what lets min and max be indexed at every
// position.
std::string fit(const char *text, size_t n)
{
    std::string s = text != nullptr ? text : "";
    s.resize(n, ' ');
    for (char &c : s)
        if (c == '\0')
            c = ' ';
    return s;
}

std::string plain_of(const std::vector<MaskPos> &pos)
{
    std::string s;
    for (const MaskPos &p : pos)
        s += p.ch;
    return s;
}

// Everything the key computations need about one mask.
struct Mask {
    // pos, plain, min and max have one entry per key position, so one index serves all four. full
    // still holds the brackets and slashes and can be longer, so its indexes are not positions.
    std::string full;
    std::vector<MaskPos> pos;
    std::string plain;
    std::string alp;
    std::string min, max;
    std::vector<std::string> groups; // the group alphabets of alp
    std::string whole;               // alp without its brackets

    // Alphabet of group n (0, or a rule without groups: the whole rule).
    const std::string &alphabet_of(short n) const
    {
        // Groups are numbered from 1, the vector from 0. A fixed character after the last ] has a
        // number past the end and falls back to the whole rule.
        return n > 0 && n <= static_cast<short>(groups.size()) ? groups[n - 1] : whole;
    }

    // The character a position starts from and is reset to: its minimum when one is given, else
    // the first of its alphabet. With the rule 0..9 and the minimum 3 that is 3. An empty alphabet
    // gives a blank.
    char first_of(size_t i) const
    {
        if (given(min[i]))
            return min[i];
        const std::string &a = alphabet_of(pos[i].group);
        return a.empty() ? ' ' : a[0];
    }
};

// Expects the mask and the rule already expanded by convert_to_fullmask and full_alp. The layout
// is made before the limits because its size sets their length.
Mask make_mask(const char *full_mask, const char *full_alphabet, const char *min_mask, const char *max_mask)
{
    Mask m;
    m.full = full_mask != nullptr ? full_mask : "";
    m.pos = layout(m.full);
    m.plain = plain_of(m.pos);
    m.alp = full_alphabet != nullptr ? full_alphabet : "";
    m.min = fit(min_mask, m.pos.size());
    m.max = fit(max_mask, m.pos.size());
    m.groups = group_alphabets(m.alp);
    for (char c : m.alp)
        if (c != '[' && c != ']')
            m.whole += c;
    return m;
}

[[nodiscard]] Rc fits(std::string_view key_text, const Mask &m)
{
    const std::string_view key = rtrimmed(key_text);
    if (key.size() > m.plain.size())
        return report("E-1013-MASK-KEYLONG", 1, std::string(key).c_str());
    // A key may stop early only where the rest of the mask is star positions: for the mask AB****
    // the key AB7 fits, while A is too short because B is missing.
    for (size_t i = key.size(); i < m.plain.size(); ++i)
        if (!m.pos[i].star)
            return report("E-1015-MASK-KEYSHORT", 1, std::string(key).c_str());
    // Goes from the right, so of several misfits the rightmost is reported. A variable position is
    // held to its limits here, compared by byte value; its alphabet comes into play when next_char
    // steps it.
    for (size_t i = key.size(); i-- > 0;) {
        char c = key[i];
        bool bad =
            m.pos[i].var ? (given(m.min[i]) && c < m.min[i]) || (given(m.max[i]) && c > m.max[i]) : c != m.pos[i].ch;
        if (bad)
            return mess_report("W-1002-MASK-ERRSYMKEY", kGenArea, 2, one_char(c).c_str(), std::string(key).c_str());
    }
    return RC_OK;
}

// The whole star run gives a single character, so keys start at their shortest: AB**** with the
// rule 0..9 gives AB0.
std::string first_key(const Mask &m)
{
    std::string out;
    bool in_star = false;
    for (size_t i = 0; i < m.pos.size(); ++i) {
        const MaskPos &p = m.pos[i];
        if (p.star) {
            if (!in_star)
                out += m.first_of(i);
            in_star = true;
            continue;
        }
        in_star = false;
        out += p.var ? m.first_of(i) : p.ch;
    }
    return rtrim(out.c_str());
}

// The key after key (which fits the mask); 1 with *out, or 3 (reported).
[[nodiscard]] Rc successor(std::string_view key_text, const Mask &m, short major, short key_buf_len, std::string *out)
{
    // Works on a copy and writes *out at the very end, so key_text may point into *out, as in the
    // second call gen_mask_inst makes.
    std::string k(rtrimmed(key_text));
    size_t n = k.size();
    if (n == 0)
        return report("E-9004-MASK-NO_MORE_MASK");
    short last_group = m.pos[n - 1].group;
    short carry = 1;
    // Counts like an odometer: the carry starts at 1 to step the last variable position, and moves
    // left for as long as positions wrap round. Fixed positions pass it on unchanged.
    for (size_t i = n; i-- > 0 && carry;) {
        const MaskPos &p = m.pos[i];
        if (p.group > major) {
            if (p.var)
                k[i] = m.first_of(i);
        } else if (p.var) {
            char c = next_char(k[i], m.max[i], m.min[i], m.alphabet_of(p.group).c_str(), &carry);
            if (c == '\0')
                return RC_FAILED;
            k[i] = c;
        }
        // The key can still grow when the mask has a star position just past its end and the
        // buffer has room for one more character besides the closing zero.
        bool star_follows = n < m.plain.size() && m.pos[n].star && static_cast<int>(n) < key_buf_len - 1;
        // A star run that has wrapped at every position gets longer before the carry may reach
        // what stands left of it: with AB**** and 0..9, AB9 is followed by AB00 and AB99 by AB000.
        // A key that ends just before the run, AB, grows to AB0.
        bool run_start = i == 0 ? m.pos[0].star : !m.pos[i - 1].star;
        if (carry && p.group == last_group && star_follows && run_start) {
            k += m.first_of(n);
            carry = 0;
        }
    }
    // The carry ran off the left end: every position that counts has wrapped and the key cannot
    // grow, so the mask is used up.
    if (carry)
        return report("E-9004-MASK-NO_MORE_MASK");
    k.resize(rtrimmed(std::string_view(k)).size());
    *out = std::move(k);
    return RC_OK;
}

// What the texts of a mask and a key buffer length make of it, kept for the
// masks used last: every key drawn from a mask parses the same texts again.
// The mask depends on nothing but these inputs. checked: check_mask_len
// found the definition sound (a failed check is never kept: it reports
// again every time).
struct KeptMask {
    // A MaskFound handle carries this number along with the entry's address, so a handle from
    // before the entry was reused no longer matches.
    uint64_t serial = 0; // new each time the entry is given to a mask
    short key_buf_len = 0;
    std::string pattern, alp_rule, min_mask, max_mask; // as given
    bool checked = false;
    Mask m;
    short major = -1;        // the major group, once asked for
    std::string fitting_key; // the key last found to fit the mask

    // fits(), passed over for the key that fitted last.
    [[nodiscard]] Rc key_fits(std::string_view key)
    {
        // Every key that reaches fitting_key has passed fits() against this entry's mask, whose
        // texts do not change until keep() reuses the entry and clears the key. An empty key is
        // not taken from here, since empty means that none is noted.
        if (!fitting_key.empty() && key == fitting_key)
            return RC_OK;
        if (fits(key, m) != RC_OK)
            return RC_FAILED;
        fitting_key.assign(key);
        return RC_OK;
    }

    short major_group()
    {
        // -1 stands for not worked out yet; get_major_group_number gives 0 or more.
        if (major < 0)
            major = get_major_group_number(m.full.c_str());
        return major;
    }
};

constexpr size_t kKeptMasks = 8;
// A fixed array, so entries do not move and the pointers in handles stay comparable. When all
// eight are used they are replaced in turn: the ninth mask takes entry 0, the tenth entry 1,
// however recently those were used.
KeptMask g_kept[kKeptMasks];
size_t g_kept_count = 0;
size_t g_kept_next = 0; // the entry a new mask replaces once all are used
uint64_t g_kept_serial = 0;

// kept == given, null as empty.
bool same_text(const std::string &kept, const char *given)
{
    return given == nullptr ? kept.empty() : kept_text_is(kept, given);
}

KeptMask *find_kept(short key_buf_len, const char *pattern, const char *alp_rule, const char *min_mask,
                    const char *max_mask)
{
    for (size_t i = 0; i < g_kept_count; ++i) {
        KeptMask &k = g_kept[i];
        if (k.key_buf_len == key_buf_len && same_text(k.pattern, pattern) && same_text(k.alp_rule, alp_rule) &&
            same_text(k.min_mask, min_mask) && same_text(k.max_mask, max_mask))
            return &k;
    }
    return nullptr;
}

KeptMask &keep(short key_buf_len, const char *pattern, const char *alp_rule, const char *min_mask, const char *max_mask,
               Mask m, bool checked)
{
    // Looked up again because the texts may already be held unchecked, put there by gen_mask_inst.
    // In that case only the checked flag is raised and the mask passed in is dropped.
    KeptMask *k = find_kept(key_buf_len, pattern, alp_rule, min_mask, max_mask);
    if (k == nullptr) {
        if (g_kept_count < kKeptMasks) {
            k = &g_kept[g_kept_count++];
        } else {
            k = &g_kept[g_kept_next];
            g_kept_next = (g_kept_next + 1) % kKeptMasks;
        }
        // The new number makes handles to the entry's former mask stale. The major group and the
        // fitting key belonged to that mask too, so both must be reset below.
        k->serial = ++g_kept_serial;
        k->key_buf_len = key_buf_len;
        k->pattern = pattern != nullptr ? pattern : "";
        k->alp_rule = alp_rule != nullptr ? alp_rule : "";
        k->min_mask = min_mask != nullptr ? min_mask : "";
        k->max_mask = max_mask != nullptr ? max_mask : "";
        k->major = -1;
        k->fitting_key.clear();
        k->checked = checked;
        k->m = std::move(m);
        return *k;
    }
    // The flag is only ever raised here: a later call with checked false does not undo a check
    // that passed.
    k->checked = k->checked || checked; // the same texts make the same mask
    return *k;
}

// The entry a handle names, while it still holds the mask it was handed
// out for; null when stale or empty.
KeptMask *kept_of(const MaskFound &found, short key_buf_len)
{
    // The handle's pointer is compared with the table's own entries and is not followed. The texts
    // are not compared, so a caller must pass a handle together with the same texts it was handed
    // out for.
    for (size_t i = 0; found.entry != nullptr && i < g_kept_count; ++i)
        if (found.entry == &g_kept[i])
            return g_kept[i].serial == found.serial && g_kept[i].key_buf_len == key_buf_len ? &g_kept[i] : nullptr;
    return nullptr;
}

// The checks of a mask definition that do not involve the current key, in
// the order check_mask_len makes them; *out gets the mask when they pass.
[[nodiscard]] Rc check_definition(short key_len, const char *pattern, const char *alp_rule, const char *min_mask,
                                  const char *max_mask, Mask *out)
{
    std::string rule = without_blanks(alp_rule);
    if (rule.empty())
        return report("E-1009-MASK-RULEEMPTY");
    // full_alp writes at most MASK_FULL_ALP_LEN characters and the closing zero.
    char alp[MASK_FULL_ALP_LEN + 2];
    if (full_alp(rule.c_str(), alp) != RC_OK)
        return RC_FAILED;
    std::string p = rtrim(pattern);
    if (p.empty())
        return report("E-1008-MASK-MASKEMPTY");
    if (key_len < 1 || static_cast<int>(layout(p).size()) > key_len)
        return report("E-1007-MASK-MASKLONG");
    size_t first_star = p.find('*');
    if (first_star != std::string::npos && p.find('*', first_star + 1) != std::string::npos)
        return report("E-1006-MASK-STARATEND");
    std::vector<char> full(full_mask_room(p.c_str(), static_cast<short>(key_len + 1)));
    if (convert_to_fullmask(full.data(), p.c_str(), static_cast<short>(key_len + 1)) != RC_OK)
        return RC_FAILED;
    // The limits can be tested only now, since they go by key position and the positions of the
    // star run exist only in the full mask.
    Mask m = make_mask(full.data(), alp, min_mask, max_mask);
    for (size_t i = 0; i < m.pos.size(); ++i)
        if (given(m.min[i]) && given(m.max[i]) && m.max[i] < m.min[i])
            return report("E-1005-MASK-MINMAX");
    // Looks at the first position of the star run and stops there. A minimum given for it must be
    // a character of its alphabet and must differ from the maximum: with 0..9, a minimum of A is
    // refused, and so is 5 for both limits.
    for (size_t i = 0; i < m.pos.size(); ++i) {
        if (!m.pos[i].star)
            continue;
        if (given(m.min[i])) {
            const std::string &a = m.alphabet_of(m.pos[i].group);
            if (a.find(m.min[i]) == std::string::npos || m.min[i] == m.max[i])
                return report("E-1005-MASK-MINMAX");
        }
        break;
    }
    // Takes the pattern and the rule as written, not their expanded forms; it settles that the
    // groups of the two correspond, on which the numbering in layout and group_alphabets relies.
    if (match_paragraph(p.c_str(), rule.c_str()) != RC_OK)
        return RC_FAILED;
    *out = std::move(m);
    return RC_OK;
}

} // namespace

// Enough for convert_to_fullmask: the pattern with its brackets and slashes, the stars it adds
// (fewer than key_buf_len) and the closing zero. A length of zero or less adds nothing.
size_t full_mask_room(const char *pattern, short key_buf_len)
{
    size_t pattern_len = pattern != nullptr ? std::strlen(pattern) : 0;
    return pattern_len + static_cast<size_t>(key_buf_len > 0 ? key_buf_len : 0) + 2;
}

Rc full_alp(const char *alp_rule, char *out)
{
    TraceScope trace("full_alp");
    std::string s = without_blanks(alp_rule);
    std::string result;
    // One set of characters per open bracket, with the top level at the bottom. A character may
    // thus stand in two groups, as in [0..9][0..9], but not twice in one.
    std::vector<std::string> seen(1);
    auto emit = [&](char c) -> Rc {
        if (seen.back().find(c) != std::string::npos)
            return report("E-1018-MASK-TWICEINRULE", 1, one_char(c).c_str());
        seen.back() += c;
        result += c;
        if (result.size() > static_cast<size_t>(MASK_FULL_ALP_LEN))
            return report("E-1016-MASK-RULELONG");
        return RC_OK;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '[') {
            seen.emplace_back();
            result += c;
        } else if (c == ']') {
            // The top level's set is never popped, so that seen.back() stays valid when a ] has no
            // partner; the bracket is still copied to the result.
            if (seen.size() > 1)
                seen.pop_back();
            result += c;
        } else if (c == '.') {
            // Dots that belong to a range are skipped together with it below, so a dot met here is
            // a stray one and is dropped: A.B gives AB.
            continue;
        } else if (!is_alnum(c)) {
            return report("E-1001-MASK-ERRSYMRULE", 1, one_char(c).c_str());
        } else if (i + 3 < s.size() && s[i + 1] == '.' && s[i + 2] == '.') {
            char last = s[i + 3];
            if (!is_alnum(last))
                return report("E-1001-MASK-ERRSYMRULE", 1, one_char(last).c_str());
            // A range must rise in byte order, so 9..0 and A..A are both refused.
            if (static_cast<unsigned char>(last) <= static_cast<unsigned char>(c))
                return report("E-1015-MASK-WRONGORDER");
            int given_chars = 0;
            // Bytes between the ends that are neither digit nor letter are left out, so 8..B gives
            // 89AB. MASK_RANGE_MAX bounds the characters taken from one range.
            for (int x = static_cast<unsigned char>(c);
                 x <= static_cast<unsigned char>(last) && given_chars < MASK_RANGE_MAX; ++x) {
                if (!is_alnum(static_cast<char>(x)))
                    continue;
                if (emit(static_cast<char>(x)) != RC_OK)
                    return RC_FAILED;
                ++given_chars;
            }
            // Leaves i on the range's last character; the loop's own step moves past it.
            i += 3;
        } else if (emit(c) != RC_OK) {
            return RC_FAILED;
        }
        // emit() tests the length for characters only; this test counts the brackets too. It keeps
        // the copy to out within MASK_FULL_ALP_LEN characters and the closing zero, and out stays
        // untouched when the rule is refused.
        if (result.size() > static_cast<size_t>(MASK_FULL_ALP_LEN))
            return report("E-1016-MASK-RULELONG");
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    return RC_OK;
}

Rc convert_to_fullmask(char *out, const char *pattern, short key_buf_len)
{
    TraceScope trace("convert_to_fullmask");
    std::string p = rtrim(pattern);
    int positions = 0;
    size_t star = std::string::npos;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '/' && i + 1 < p.size() && (p[i + 1] == '[' || p[i + 1] == ']' || p[i + 1] == '/')) {
            ++i;
            ++positions;
        } else if (c == '[' || c == ']') {
            continue;
        } else {
            if (c == '*') {
                // Only closing brackets may follow the star, so [A*] is accepted while *A and **
                // are not.
                if (p.find_first_not_of(']', i + 1) != std::string::npos)
                    return report("E-1006-MASK-STARATEND");
                star = i;
            }
            ++positions;
        }
    }
    // One byte of the key buffer is for the closing zero. The test below also makes sure that the
    // number of stars inserted is not negative.
    int room = key_buf_len - 1;
    if (positions > room)
        return report("E-1007-MASK-MASKLONG");
    // The stars go in where the first one stands, inside its group: [A*] with a buffer length of 7
    // has 2 positions and room for 6, so 4 are added and it becomes [A*****]. A pattern without a
    // star is copied as it is, even when shorter than the key.
    if (star != std::string::npos)
        p.insert(star, static_cast<size_t>(room - positions), '*');
    std::memcpy(out, p.c_str(), p.size() + 1);
    return RC_OK;
}

Rc match_paragraph(const char *pattern, const char *alp_rule)
{
    TraceScope trace("match_paragraph");
    enum State { NONE, GROUPS, VARS };
    std::string p = rtrim(pattern);
    std::string a = without_blanks(alp_rule);
    // What each open level holds so far: nothing, groups or wildcards. Wildcards and groups may
    // not share a level; fixed characters may stand beside either.
    std::vector<State> state{NONE};
    size_t r = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        // Refers into the vector, so it must not be used after the push_back or pop_back below;
        // the branches read and set it before those calls.
        State &s = state.back();
        if (c == '?' || c == '*') {
            if (s == GROUPS)
                return report("E-9003-MASK-WILDCARD_NOT_IN_GROUP");
            // The first wildcard of a level takes the rule's text up to the next bracket as its
            // alphabet; later ones on that level share it and do not move r. No text there, as in
            // the rule [], means there is no alphabet to draw from.
            if (s == NONE) {
                s = VARS;
                size_t stop = a.find_first_of("[]", r);
                if (stop == std::string::npos)
                    stop = a.size();
                if (stop == r)
                    return report("E-9011-MASK-NO_MATCH_GROUP_ALPH");
                r = stop;
            }
        } else if (c == '[') {
            if (s == VARS)
                return report("E-9003-MASK-WILDCARD_NOT_IN_GROUP");
            if (r >= a.size() || a[r] != '[')
                return report("E-9008-MASK-GROUPS_NOT_MATCH");
            s = GROUPS;
            ++r;
            // Limits how deeply groups nest, to nine, not how many there are: ten groups side by
            // side are accepted.
            if (state.size() > 9)
                return report("E-9007-MASK-TOO_MANY_GROUPS");
            state.push_back(NONE);
        } else if (c == ']') {
            if (state.size() == 1)
                return report("E-9009-MASK-UNOPEN_PARAGRAPH_CLOSE");
            if (s == NONE)
                return report("E-9010-MASK-GROUP_HAS_NO_WILDCARD");
            state.pop_back();
            if (r >= a.size() || a[r] != ']')
                return report("E-9008-MASK-GROUPS_NOT_MATCH");
            ++r;
        } else if (c == '/') {
            if (i + 1 >= p.size() || (p[i + 1] != '[' && p[i + 1] != ']' && p[i + 1] != '/'))
                return report("E-9001-MASK-BAD_CHAR_AFTER_SLASH");
            ++i;
        }
    }
    if (state.size() > 1)
        return report("E-9002-MASK-PARAGRAPH_NOT_CLOSED");
    // The pattern has neither a wildcard nor a group, so it could make only one key.
    if (state[0] == NONE)
        return report("E-1008-MASK-MASKEMPTY");
    if (r < a.size())
        return report("E-9008-MASK-GROUPS_NOT_MATCH");
    return RC_OK;
}

// Takes the full mask and the expanded rule, and parses them at every call: the kept masks are not
// used here.
Rc mask_instance_ok(const char *key, const char *full_mask, const char *full_alphabet, const char *min_mask,
                    const char *max_mask)
{
    TraceScope trace("mask_instance_ok");
    return fits(key != nullptr ? key : "", make_mask(full_mask, full_alphabet, min_mask, max_mask));
}

// out must have room for one character per position of the mask and the closing zero; no length is
// passed in to check against.
Rc generate_first_instance(char *out, const char *full_mask, const char *full_alphabet, const char *min_mask,
                           const char *max_mask)
{
    TraceScope trace("generate_first_instance");
    std::string k = first_key(make_mask(full_mask, full_alphabet, min_mask, max_mask));
    std::memcpy(out, k.c_str(), k.size() + 1);
    return RC_OK;
}

// With the alphabet 0..9, minimum 2 and maximum 5: 3 gives 4 with carry 0, and 5 gives 2 with
// carry 1. The order is the alphabet's own, not that of byte values.
char next_char(char c, char max, char min, const char *group_alp, short *carry)
{
    std::string_view a = group_alp != nullptr ? group_alp : "";
    char wrap = given(min) ? min : (a.empty() ? '\0' : a[0]);
    if (given(max) && c == max) {
        *carry = 1;
        return wrap;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == c) {
            if (i + 1 < a.size()) {
                *carry = 0;
                return a[i + 1];
            }
            *carry = 1;
            return wrap;
        }
        // Reaching the maximum before c was found means that c lies beyond it, so 7 with the
        // maximum 5 is reported like a character that the alphabet lacks.
        if (given(max) && a[i] == max)
            break;
    }
    mess_report("W-1002-MASK-ERRSYMKEY", kGenArea, 1, one_char(c).c_str());
    return '\0';
}

short get_major_group_number(const char *full_mask)
{
    std::string m = full_mask != nullptr ? full_mask : "";
    // Tokens: 'o' open, 'c' close, 'v' variable (with its position), 'f' fixed.
    struct Tok {
        char kind;
        size_t pos;
    };
    std::vector<Tok> toks;
    size_t pos = 0;
    bool any_group = false;
    for (size_t i = 0; i < m.size(); ++i) {
        char c = m[i];
        if (c == '/' && i + 1 < m.size() && (m[i + 1] == '[' || m[i + 1] == ']' || m[i + 1] == '/')) {
            ++i;
            toks.push_back({'f', pos++});
        } else if (c == '[') {
            any_group = true;
            toks.push_back({'o', 0});
        } else if (c == ']') {
            toks.push_back({'c', 0});
        } else {
            toks.push_back({(c == '?' || c == '*') ? 'v' : 'f', pos++});
        }
    }
    if (!any_group)
        return 0;
    // The tokens' pos values index this layout, which holds only because both loops treat slashes
    // and brackets in the same way.
    std::vector<MaskPos> lay = layout(m);
    int depth = 0;
    bool left_last = false;
    // Read from the right, a ] goes one level in and a [ one level out. Depth 0 at a [ means that
    // the last outermost group is behind, and the next variable position to the left is in the
    // group looked for.
    for (size_t t = toks.size(); t-- > 0;) {
        const Tok &k = toks[t];
        if (k.kind == 'c') {
            ++depth;
        } else if (k.kind == 'o') {
            if (--depth == 0)
                left_last = true;
        } else if (k.kind == 'v' && left_last) {
            return lay[k.pos].group;
        }
    }
    return 1;
}

// The empty handle matches no entry, so the mask is looked up by its texts.
Rc gen_mask_inst(short key_buf_len, const char *pattern, const char *alp_rule, const char *min_mask,
                 const char *max_mask, const char *current_key, const char *start_key, char *out, short major_group)
{
    return gen_mask_inst(MaskFound{}, key_buf_len, pattern, alp_rule, min_mask, max_mask, current_key, start_key, out,
                         major_group);
}

// Draws the key after current_key. out must have key_buf_len bytes; it is written only on success.
Rc gen_mask_inst(const MaskFound &found, short key_buf_len, const char *pattern, const char *alp_rule,
                 const char *min_mask, const char *max_mask, const char *current_key, const char *start_key, char *out,
                 short major_group)
{
    TraceScope trace("gen_mask_inst");
    KeptMask *kept = kept_of(found, key_buf_len);
    if (kept == nullptr)
        kept = find_kept(key_buf_len, pattern, alp_rule, min_mask, max_mask);
    if (kept == nullptr) {
        char alp[MASK_FULL_ALP_LEN + 2];
        if (full_alp(alp_rule, alp) != RC_OK)
            return RC_FAILED;
        std::vector<char> full(full_mask_room(pattern, key_buf_len));
        if (convert_to_fullmask(full.data(), pattern, key_buf_len) != RC_OK)
            return RC_FAILED;
        // Kept as unchecked, because only the expansion has been done here; check_mask_len still
        // runs its full checks when it meets this entry.
        kept = &keep(key_buf_len, pattern, alp_rule, min_mask, max_mask,
                     make_mask(full.data(), alp, min_mask, max_mask), false);
    }
    const Mask &m = kept->m;
    const std::string_view current = rtrimmed(current_key);
    const std::string_view start = rtrimmed(start_key);
    auto put = [&](std::string_view k) {
        // memmove, because k can be a view into start_key, and the caller may pass that same
        // buffer as out.
        std::memmove(out, k.data(), k.size());
        out[k.size()] = '\0';
        return RC_OK;
    };
    // Nothing has been drawn yet: the start key is handed out first when there is one. It is
    // tested for its length only, so it need not fit the mask.
    if (current.empty()) {
        if (start.empty())
            return put(first_key(m));
        if (static_cast<int>(start.size()) >= key_buf_len)
            return report("E-9006-MASK-FIRST_KEY_TO_LONG", 1, std::string(start).c_str());
        return put(start);
    }
    // The start key stands outside the mask's sequence, so the mask's own first key comes after
    // it. With AB*, the rule 0..9 and the start key X1, the keys run X1, AB0, AB1.
    if (!start.empty() && current == start)
        return put(first_key(m));
    if (kept->key_fits(current) != RC_OK)
        return RC_FAILED;
    // 32767 is above any group number a mask can reach here, so without major_group no group is
    // reset and all variable positions count.
    short major = major_group ? kept->major_group() : 32767;
    std::string next;
    if (successor(current, m, major, key_buf_len, &next) != RC_OK)
        return RC_FAILED;
    // When the sequence reaches the start key, which was handed out at the beginning, it is
    // stepped over: with the start key AB5, AB4 is followed by AB6.
    if (!start.empty() && next == start && successor(next, m, major, key_buf_len, &next) != RC_OK)
        return RC_FAILED;
    return put(next);
}

// Revisions of a DATASET must be plain numbers. The rule is compared as text, so [0..9] and
// 0123456789 are refused although they list the same digits.
Rc S_check_numeric_reqired(const char *cls, const char *key_name, const char *alp_rule)
{
    TraceScope trace("S_check_numeric_reqired");
    if (rtrimmed(cls) == "DATASET" && rtrimmed(key_name) == "REVISION" && without_blanks(alp_rule) != "0..9")
        return report("E-9013-MASK-NOT_NUM");
    return RC_OK;
}

Rc check_mask_len(short key_len, const char *cls, const char *key_name, const char *pattern, const char *alp_rule,
                  const char *min_mask, const char *max_mask, const char *current_key)
{
    return check_mask_len(key_len, cls, key_name, pattern, alp_rule, min_mask, max_mask, current_key, nullptr);
}

namespace {

// What check_mask_len checks of a sound definition: the current key and the
// numbering of a dataset revision; *found (when not null) names the entry.
[[nodiscard]] Rc check_current(KeptMask *kept, const char *cls, const char *key_name, const char *alp_rule,
                               const char *current_key, MaskFound *found)
{
    // Done at every call, also for a kept definition: the current key, the class and the key name
    // are not part of what the entry is found by.
    const std::string_view current = rtrimmed(current_key);
    if (!current.empty() && kept->key_fits(current) != RC_OK)
        return RC_FAILED;
    const Rc rc = S_check_numeric_reqired(cls, key_name, alp_rule);
    if (rc != RC_OK)
        return rc;
    // Filled in only after all checks have passed, so a caller that gets a failure is left with
    // the empty handle set at the start.
    if (found != nullptr)
        *found = MaskFound{kept, kept->serial};
    return RC_OK;
}

} // namespace

Rc check_mask_len(short key_len, const char *cls, const char *key_name, const char *pattern, const char *alp_rule,
                  const char *min_mask, const char *max_mask, const char *current_key, MaskFound *found)
{
    TraceScope trace("check_mask");
    if (found != nullptr)
        *found = MaskFound{};
    // The same length gen_mask_inst goes by, one more than the key for the closing zero, so both
    // find the same entry.
    const short key_buf_len = static_cast<short>(key_len + 1);
    KeptMask *kept = find_kept(key_buf_len, pattern, alp_rule, min_mask, max_mask);
    // An entry that gen_mask_inst made counts as unknown here until its definition has been
    // checked once.
    if (kept == nullptr || !kept->checked) {
        Mask m;
        Rc rc = check_definition(key_len, pattern, alp_rule, min_mask, max_mask, &m);
        if (rc != RC_OK)
            return rc;
        kept = &keep(key_buf_len, pattern, alp_rule, min_mask, max_mask, std::move(m), true);
    }
    return check_current(kept, cls, key_name, alp_rule, current_key, found);
}

Rc check_mask_len(const MaskFound &known, short key_len, const char *cls, const char *key_name, const char *pattern,
                  const char *alp_rule, const char *min_mask, const char *max_mask, const char *current_key,
                  MaskFound *found)
{
    // The handle is resolved before *found is cleared, so the caller may pass one object as both
    // known and found. A stale or unchecked handle costs only the search by texts.
    KeptMask *kept = kept_of(known, static_cast<short>(key_len + 1));
    if (kept == nullptr || !kept->checked)
        return check_mask_len(key_len, cls, key_name, pattern, alp_rule, min_mask, max_mask, current_key, found);
    TraceScope trace("check_mask");
    if (found != nullptr)
        *found = MaskFound{};
    return check_current(kept, cls, key_name, alp_rule, current_key, found);
}

Rc check_mask(const char *cls, const char *key_name, const char *pattern, const char *alp_rule, const char *min_mask,
              const char *max_mask, const char *current_key)
{
    TraceScope trace("check_mask");
    short type = 0, length = 0;
    // The key length comes from the class attribute's own description, so the mask is checked
    // against the length the attribute has in the database.
    if (get_db_attribute_type(cls, key_name, &type, &length) != RC_OK)
        return RC_FAILED;
    return check_mask_len(length, cls, key_name, pattern, alp_rule, min_mask, max_mask, current_key);
}
