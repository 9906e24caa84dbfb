// reports/select_test.h - the selection test and the keyword text that every
// report builder uses.
//
// A selection is what the user chose for one criterion of a setup panel:
// the chosen entries (shown text, code) in the dialog's order, the count
// (-1 for optional columns set to None), and the All and None flags. The
// test looks at the entries and the count only; callers combine it with
// All themselves.
//
// The keyword text reads the keywords of one document or item with the key
// bound as a value, never written into the statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RwRows;

struct RwSelection {
    std::vector<std::pair<std::string, long>> entries; // shown text, code
    int16_t count = 0;
    bool all = false;
    bool none = false;
};

// The keywords of an EO (the EO catalogue's kind of GetKeywordsText).
inline constexpr int16_t kRwEoKeywords = 6;

// The keyword-class selection of the document catalogue (kind 1), the item
// catalogue (kind 2) or the EO catalogue (kRwEoKeywords); their builders fill
// them.
RwSelection &rw_keyword_class_selection(int16_t kind);

namespace mdlCrystalDoc {

// True when a row 0 .. count - 1 holds a code c with low <= c <= high
// (high defaults to low). A count of 0 or less is False.
bool IsInSelection(const RwSelection &selection, int16_t count, long low, std::optional<long> high = std::nullopt);

struct KeywordSwitches {
    bool with_keywords = true;
    bool with_classes = true;
    bool all_classes = true;
    bool without_keywords_only = false;
    bool accept_without_keywords = true;
};

// The keywords of a document (kind 1), an EO (kRwEoKeywords) or an item (other kinds) and the
// names of their classes, as two line-aligned texts; *skip set when the
// object fails the keyword-class criterion (never cleared here). A failure
// is shown as the standard error text and leaves what was built.
void GetKeywordsText(const std::string &key, int16_t kind, std::string *keyword_text, std::string *class_text,
                     const KeywordSwitches &switches, bool *skip);

// The keyword query of GetKeywordsText for one key or many (ordered by key
// first); the keys, then the class codes, are appended to *values. The key
// comes back as KEY_OF.
std::string KeywordQuery(int16_t kind, const KeywordSwitches &switches, const std::vector<std::string> &keys,
                         std::vector<std::string> *values);
// The two texts of GetKeywordsText from the rows of one object (which: their
// indexes in the query's order).
void KeywordTexts(const RwRows &rows, const std::vector<std::size_t> &which, const KeywordSwitches &switches,
                  std::string *keyword_text, std::string *class_text, bool *skip);

} // namespace mdlCrystalDoc

// A keyword or formula text longer than 254 characters as its first 250
// and " ***".
std::string rw_cut_254(const std::string &text);
