// db/mask.h - the identifier mask language: checking a key mask, expanding
// it, the first key of a mask and the key that follows a given key.
//
// A mask is a pattern of fixed characters and variable positions ("?" one
// position, "*" a run that fills the key up to its length, "[" "]" groups,
// "/" escaping "[", "]" or "/"), an alphabet rule ("0..9", "[A..Z][0..9]",
// its groups matching the pattern's groups) and per-position minimum and
// maximum characters (blank: no limit). Keys follow one another like an
// odometer whose wheels run through their group's alphabet.
//
// Terms used below:
//   key buffer length L  the key attribute's length plus one; a key has at
//                        most L - 1 characters;
//   full mask            the pattern with its "*" repeated to L - 1 positions;
//   plain mask           the full mask without brackets, escapes reduced;
//   group number         of a key position: groups closed before it, plus
//                        one when any group was opened before it.
//
// Every function reports its first fault through mess_report and returns 3.
// Warnings "W-1002-MASK-ERRSYMKEY" carry the area "Generating new mask"; the
// other messages have an empty area. Buffers follow the column sizes:
// patterns and keys of 60 characters, rules of 100, expanded rules of 1,023.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>

// The parsed mask a check found, for the key generation that follows it to
// use without finding it again by its texts. It names one kept entry as it
// stood then: once that entry is given to another mask the handle is
// stale, and the generation finds the mask by its texts as before.
struct MaskFound {
    const void *entry = nullptr;
    uint64_t serial = 0;
};

inline constexpr int MASK_TEXT_LEN = 60;       // MASK, MIN_MASK, MAX_MASK, CURRENT_KEY
inline constexpr int MASK_RULE_LEN = 100;      // ALP_MASK
inline constexpr int MASK_FULL_ALP_LEN = 1023; // expanded alphabet rule
inline constexpr int MASK_RANGE_MAX = 910;     // characters one range may give

// Checks a mask definition and the key last issued against it (current may
// be empty). The key length is the key attribute's length (class metadata,
// else the table's description).
[[nodiscard]] Rc check_mask(const char *cls, const char *key_name, const char *pattern, const char *alp_rule,
                            const char *min_mask, const char *max_mask, const char *current_key);
// The same with the key attribute's length given.
[[nodiscard]] Rc check_mask_len(short key_len, const char *cls, const char *key_name, const char *pattern,
                                const char *alp_rule, const char *min_mask, const char *max_mask,
                                const char *current_key);
// The same, handing out the mask it checked (left empty when the check
// fails).
[[nodiscard]] Rc check_mask_len(short key_len, const char *cls, const char *key_name, const char *pattern,
                                const char *alp_rule, const char *min_mask, const char *max_mask,
                                const char *current_key, MaskFound *found);

// The same for texts and a key length a check handed out `known` for (a
// mask the transaction holds, whose texts stay while it is held): the texts
// are read only when the handle is stale or empty.
[[nodiscard]] Rc check_mask_len(const MaskFound &known, short key_len, const char *cls, const char *key_name,
                                const char *pattern, const char *alp_rule, const char *min_mask, const char *max_mask,
                                const char *current_key, MaskFound *found);

// Expands the alphabet rule (blanks ignored) into out (MASK_FULL_ALP_LEN + 1 bytes).
[[nodiscard]] Rc full_alp(const char *alp_rule, char *out);
// Bytes a full mask of the pattern needs for a key buffer length.
size_t full_mask_room(const char *pattern, short key_buf_len);
// Expands the pattern to the full mask for a key buffer length; out holds
// full_mask_room(pattern, key_buf_len) bytes.
[[nodiscard]] Rc convert_to_fullmask(char *out, const char *pattern, short key_buf_len);
// Checks that pattern and alphabet rule have the same group structure.
[[nodiscard]] Rc match_paragraph(const char *pattern, const char *alp_rule);
// Checks that a key fits the full mask and the per-position limits.
[[nodiscard]] Rc mask_instance_ok(const char *key, const char *full_mask, const char *full_alphabet,
                                  const char *min_mask, const char *max_mask);
// The first key of a mask into out (room for the full mask's positions + 1).
[[nodiscard]] Rc generate_first_instance(char *out, const char *full_mask, const char *full_alphabet,
                                         const char *min_mask, const char *max_mask);
// The character after c in a position whose limits are max and min (blank:
// none) and whose alphabet is group_alp; *carry set when the position wrapped.
// 0 (reported W-1002-MASK-ERRSYMKEY) when c is not in the position's range.
char next_char(char c, char max, char min, const char *group_alp, short *carry);
// The major group of a full mask (0 for a mask without groups).
[[nodiscard]] short get_major_group_number(const char *full_mask);
// The key that follows current_key into out (room for key_buf_len bytes).
// start_key is USER_MAX_MASK, the key numbering starts from (may be empty).
[[nodiscard]] Rc gen_mask_inst(short key_buf_len, const char *pattern, const char *alp_rule, const char *min_mask,
                               const char *max_mask, const char *current_key, const char *start_key, char *out,
                               short major_group);
// The same for the mask check_mask_len found for these very texts and key
// buffer length (key_len + 1): the texts are read only when the handle is
// stale or empty.
[[nodiscard]] Rc gen_mask_inst(const MaskFound &found, short key_buf_len, const char *pattern,
                               const char *alp_rule, const char *min_mask, const char *max_mask,
                               const char *current_key, const char *start_key, char *out, short major_group);
// The dataset revision is numbered by digits only: its rule must be "0..9".
[[nodiscard]] Rc S_check_numeric_reqired(const char *cls, const char *key_name, const char *alp_rule);
