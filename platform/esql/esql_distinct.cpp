// platform/esql/esql_distinct.cpp — a SELECT DISTINCT that cannot remove a row.
#include "platform/esql/esql_distinct.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// A piece of the text at the top level: a word, a dot, a comma, or anything
// else (an operator, a literal, a parenthesised part).
struct Token {
    enum Kind { Word, Dot, Comma, Other } kind;
    // Byte offsets into the scanned text, end exclusive; the select list and the DISTINCT keyword
    // are later cut out of the original text by them.
    size_t begin, end;
    std::string upper; // a word's text, upper case
};

// Digits count too, so a bare number is also scanned as a Word; the select list refuses it by its
// first character.
bool word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// The end of the quoted text that begins at `i` (past its closing quote), or
// npos when it is not closed.
size_t past_quote(std::string_view s, size_t i)
{
    // A doubled quote is stepped over as part of the literal: in 'a''b' starting at 0, the pair at
    // 2 and 3 is skipped and the quote at 5 ends it, giving 6.
    for (size_t j = i + 1; j < s.size(); ++j)
        if (s[j] == '\'') {
            if (j + 1 < s.size() && s[j + 1] == '\'')
                ++j;
            else
                return j + 1;
        }
    return std::string_view::npos;
}

// Whether a comment begins at `i`.
bool comment_at(std::string_view s, size_t i)
{
    return i + 1 < s.size() && ((s[i] == '-' && s[i + 1] == '-') || (s[i] == '/' && s[i + 1] == '*'));
}

// The top-level tokens of `s`; false for a text not taken (a quoted name,
// a comment, an unclosed quote or parenthesis).
bool tokens_of(std::string_view s, std::vector<Token> *out)
{
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (comment_at(s, i))
            return false;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        const size_t begin = i;
        if (c == '"')
            return false;
        if (word_char(c)) {
            while (i < s.size() && word_char(s[i]))
                ++i;
            std::string upper(s.substr(begin, i - begin));
            for (char &u : upper)
                u = static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
            out->push_back({Token::Word, begin, i, std::move(upper)});
            continue;
        }
        if (c == '.' || c == ',') {
            out->push_back({c == '.' ? Token::Dot : Token::Comma, begin, ++i, {}});
            continue;
        }
        if (c == '\'') {
            if ((i = past_quote(s, i)) == std::string_view::npos)
                return false;
        } else if (c == '(') {
            // The whole parenthesised part becomes one Other token, so a FROM, a comma or an ORDER
            // BY inside a subquery or call is never seen by the checks on the top level. Quoted
            // text is jumped over so that a parenthesis in it does not change the depth.
            int depth = 0;
            while (i < s.size()) {
                if (s[i] == '"' || comment_at(s, i))
                    return false;
                if (s[i] == '\'') {
                    if ((i = past_quote(s, i)) == std::string_view::npos)
                        return false;
                    continue;
                }
                if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')' && --depth == 0)
                    break;
                ++i;
            }
            if (i == s.size())
                return false;
            ++i;
        } else {
            ++i;
        }
        out->push_back({Token::Other, begin, i, {}});
    }
    return true;
}

bool is_word(const std::vector<Token> &t, size_t i, const char *word)
{
    // False past the last token, so callers may look ahead without a bounds check; `word` must be
    // given in upper case.
    return i < t.size() && t[i].kind == Token::Word && t[i].upper == word;
}

// Words that make a select another form than the one taken.
bool other_form(const Token &t)
{
    // FROM is listed because the statement's own FROM has been passed when these words are looked
    // for; a second one at the top level, even in IS DISTINCT FROM, refuses the text.
    static constexpr const char *kWords[] = {"GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "LIMIT", "OFFSET",
                                             "FETCH", "FOR",   "INTO",   "WINDOW",    "JOIN",  "FROM"};
    return t.kind == Token::Word &&
        std::any_of(std::begin(kWords), std::end(kWords), [&](const char *w) { return t.upper == w; });
}

} // namespace

// Accepts only a plain select from one table that ends in its ORDER BY clause. On false, `out` may
// be partly filled and must not be used.
bool esql_distinct_select(const std::string &text, EsqlDistinctSelect *out)
{
    *out = {};
    std::vector<Token> t;
    if (!tokens_of(text, &t) || !is_word(t, 0, "SELECT") || !is_word(t, 1, "DISTINCT") || is_word(t, 2, "ON"))
        return false;
    size_t from = 2;
    while (from < t.size() && !is_word(t, from, "FROM"))
        ++from;
    if (from == t.size())
        return false;
    // The select list: name or qualifier.name, separated by commas.
    std::vector<std::string> qualifiers;
    for (size_t i = 2; i < from;) {
        if (t[i].kind != Token::Word)
            return false;
        std::string qualifier, column = t[i].upper;
        size_t end = i + 1;
        if (end < from && t[end].kind == Token::Dot) {
            if (end + 1 >= from || t[end + 1].kind != Token::Word)
                return false;
            qualifier = column;
            column = t[end + 1].upper;
            end += 2;
        }
        if (std::isdigit(static_cast<unsigned char>(column[0])) || other_form(t[i]))
            return false;
        // Columns are kept in upper case for comparison with the keys, items as written, qualifier
        // included, for putting back into the statement.
        out->columns.push_back(column);
        out->items.push_back(text.substr(t[i].begin, t[end - 1].end - t[i].begin));
        qualifiers.push_back(qualifier);
        if (end < from && t[end].kind != Token::Comma)
            return false;
        i = end + 1;
        if (end + 1 == from) // a comma before FROM
            return false;
    }
    if (out->columns.empty())
        return false;
    // FROM table [[AS] alias], then WHERE or ORDER BY.
    size_t i = from + 1;
    if (i >= t.size() || t[i].kind != Token::Word || other_form(t[i]))
        return false;
    out->table = text.substr(t[i].begin, t[i].end - t[i].begin);
    const std::string table = t[i].upper;
    std::string alias;
    ++i;
    if (is_word(t, i, "AS"))
        ++i;
    if (i < t.size() && t[i].kind == Token::Word && t[i].upper != "WHERE" && t[i].upper != "ORDER") {
        if (other_form(t[i]))
            return false;
        alias = t[i++].upper;
    }
    // This also refuses a second table after a comma and a table name with a dot, since neither is
    // followed here by WHERE or ORDER.
    if (!is_word(t, i, "WHERE") && !is_word(t, i, "ORDER"))
        return false;
    // Once an alias is given, only the alias may qualify a column.
    const std::string &own = alias.empty() ? table : alias;
    for (const std::string &q : qualifiers)
        if (!q.empty() && q != own)
            return false;
    bool ordered = false;
    for (; i < t.size(); ++i) {
        if (other_form(t[i]))
            return false;
        if (is_word(t, i, "ORDER") && is_word(t, i + 1, "BY"))
            ordered = true;
    }
    // More sort keys get appended at the very end of the text, so it has to end inside the ORDER
    // BY list; a closing semicolon would cut them off.
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (!ordered || text[last] == ';')
        return false;
    // The range runs up to the next token, so the blanks after DISTINCT go with it: in "SELECT
    // DISTINCT a" it is 7 to 16, leaving "SELECT a".
    out->distinct_begin = t[1].begin;
    out->distinct_end = t[2].begin;
    return true;
}

// `text` must be the one `select` was read from, as its offsets are used here, and key columns
// must be in upper case. An empty result means no key is wholly selected and DISTINCT has to stay;
// `at` is then empty, otherwise it holds the key's places in the select list, from 0.
std::string esql_without_distinct(const std::string &text, const EsqlDistinctSelect &select,
                                  const EsqlUniqueKeys &keys, std::vector<int> *at)
{
    // The shortest start of the select list that holds a whole key.
    at->clear();
    // One more than the number of columns stands for "no key found"; a key with a missing column
    // gets the same value and so never wins.
    size_t shortest = select.columns.size() + 1;
    for (const std::vector<std::string> &key : keys) {
        // An empty key would need 0 columns and win over every real one, dropping DISTINCT with no
        // proof that rows differ.
        if (key.empty())
            continue;
        size_t needed = 0;
        std::vector<int> places;
        for (const std::string &column : key) {
            const auto found = std::find(select.columns.begin(), select.columns.end(), column);
            if (found == select.columns.end()) {
                needed = select.columns.size() + 1;
                break;
            }
            places.push_back(static_cast<int>(found - select.columns.begin()));
            needed = std::max(needed, static_cast<size_t>(places.back()) + 1);
        }
        // With columns A, B, C, D and keys (D) and (A, C), the first needs 4 columns and the
        // second 3, so `shortest` is 3 and `at` is 0, 2. On a tie the earlier key stays.
        if (needed < shortest) {
            shortest = needed;
            *at = std::move(places);
        }
    }
    if (shortest > select.columns.size())
        return {};
    std::string out = text.substr(0, select.distinct_begin);
    out.append(text, select.distinct_end, text.find_last_not_of(" \t\r\n") + 1 - select.distinct_end);
    // These land after the existing ORDER BY keys and break their ties by the select list from the
    // left. The start holds a whole unique key, so further columns could not change the order:
    // "ORDER BY b" becomes "ORDER BY b,a,b,c" in the example above.
    for (size_t i = 0; i < shortest; ++i)
        out.append(",").append(select.items[i]);
    return out;
}
