// platform/esql/esql_dialect.cpp — translation of the suite's SQL dialect.
//
// The text is cut into tokens (words, numbers, quoted literals, "?", other
// characters, blanks); rewrites work on whole tokens, so nothing inside a
// literal is ever touched. The rewrites:
//  - column types in CREATE TABLE and ALTER TABLE ADD: CHAR(n) compares
//    ignoring trailing blanks and sorts by bytes (SQLite COLLATE RTRIM,
//    PostgreSQL character(n) COLLATE "C") and refuses a longer value on
//    both engines (SQLite: a CHECK on its length); DECIMAL(p) is DECIMAL(p,0);
//    SERIAL; DATETIME YEAR TO SECOND; FLOAT and SMALLFLOAT; INTEGER;
//  - a trailing LOCK MODE ROW/PAGE is dropped;
//  - CURRENT [YEAR TO SECOND] and TODAY become the engine's local clock;
//  - SET ISOLATION, SET LOCK MODE and ALTER TABLE .. LOCK MODE / MODIFY ..
//    SERIAL are returned as actions for the engine;
//  - INSERT into a table with a serial column: the value 0 (or NULL) for that
//    column draws the next value of the column's counter;
//  - "text" literals become 'text'; PostgreSQL placeholders become $1, $2 ...
//  - LIKE without ESCAPE escapes with a backslash on both engines, and
//    ignores the trailing blanks of fixed text on both.
#include "platform/esql/esql_dialect.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Token {
    enum Kind { Space, Word, Number, Literal, Param, Punct } kind;
    std::string text;
};

bool word_start(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}
bool word_char(char c)
{
    return word_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

bool tokenize(const std::string &text, std::vector<Token> *tokens, std::string *error)
{
    size_t i = 0, n = text.size();
    tokens->reserve(tokens->size() + n / 4 + 8); // about a word and a blank in 8 characters
    while (i < n) {
        char c = text[i];
        size_t start = i;
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            tokens->push_back({Token::Space, " "});
        } else if (c == '\'' || c == '"') {
            // A literal in either quote; a doubled quote stands for itself.
            std::string value;
            ++i;
            for (;;) {
                if (i >= n) {
                    *error = "unterminated literal";
                    return false;
                }
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            std::string quoted = "'";
            for (char v : value) {
                if (v == '\'')
                    quoted += '\'';
                quoted += v;
            }
            quoted += '\'';
            tokens->push_back({Token::Literal, quoted});
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n')
                ++i; // comment
            tokens->push_back({Token::Space, " "});
        } else if (word_start(c)) {
            while (i < n && word_char(text[i]))
                ++i;
            tokens->push_back({Token::Word, text.substr(start, i - start)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                ++i;
            tokens->push_back({Token::Number, text.substr(start, i - start)});
        } else if (c == '?') {
            ++i;
            tokens->push_back({Token::Param, "?"});
        } else {
            ++i;
            tokens->push_back({Token::Punct, std::string(1, c)});
        }
    }
    return true;
}

// Whether `text` in upper case is `word` (given in upper case), as
// esql_upper(text) == word tells, without making the copy: the statements of
// a start ask this of most of their tokens, several times each.
bool upper_is(const std::string &text, const char *word)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
        if (word[i] == '\0' ||
            static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) != word[i])
            return false;
    return word[n] == '\0';
}

// The significant tokens (no blanks), by index into the full list.
struct Cursor {
    std::vector<Token> &t;
    std::vector<size_t> sig;
    explicit Cursor(std::vector<Token> &tokens) : t(tokens)
    {
        sig.reserve(t.size());
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].kind != Token::Space)
                sig.push_back(i);
    }
    size_t size() const { return sig.size(); }
    Token &at(size_t k) { return t[sig[k]]; }
    bool is(size_t k, const char *word)
    {
        return k < sig.size() && (at(k).kind == Token::Word || at(k).kind == Token::Punct) &&
            upper_is(at(k).text, word);
    }
    bool punct(size_t k, char c) { return k < sig.size() && at(k).kind == Token::Punct && at(k).text[0] == c; }
};

std::string join(const std::vector<Token> &tokens)
{
    std::string out;
    for (const Token &tk : tokens)
        out += tk.text;
    return out;
}

// Replaces the significant tokens [from, to) by one token of text `text`.
void replace_range(Cursor &cur, size_t from, size_t to, const std::string &text)
{
    size_t first = cur.sig[from];
    size_t last = cur.sig[to - 1];
    for (size_t i = first; i <= last; ++i)
        cur.t[i].text.clear();
    cur.t[first].text = text;
}

// A qualifier word of DATETIME.
bool datetime_unit(const std::string &w)
{
    static const char *units[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "FRACTION"};
    for (const char *u : units)
        if (w == u)
            return true;
    return false;
}

// Rewrites one column type starting at significant token k; returns the
// index after it.
size_t rewrite_type(Cursor &cur, size_t k, EsqlFlavour fl)
{
    // The column's name stands right before its type.
    const std::string column = k > 0 && cur.at(k - 1).kind == Token::Word ? cur.at(k - 1).text : "";
    if (k >= cur.size() || cur.at(k).kind != Token::Word)
        return k + 1;
    const std::string w = esql_upper(cur.at(k).text);
    const bool pg = fl == EsqlFlavour::Pg;
    // Argument list "(a[,b])" right after the type word.
    auto args = [&](size_t p, std::vector<std::string> *values) -> size_t {
        if (!cur.punct(p, '('))
            return p;
        size_t q = p + 1;
        while (q < cur.size() && !cur.punct(q, ')')) {
            if (cur.at(q).kind == Token::Number)
                values->push_back(cur.at(q).text);
            ++q;
        }
        return q < cur.size() ? q + 1 : q;
    };
    std::vector<std::string> a;
    if (w == "CHAR" || w == "CHARACTER" || w == "NCHAR") {
        size_t end = args(k + 1, &a);
        std::string n = a.empty() ? "1" : a[0];
        // SQLite stores any length: a longer value is refused there as the
        // server refuses it.
        std::string lite = "CHAR(" + n + ") COLLATE RTRIM";
        if (!column.empty())
            lite += " CHECK (length(" + column + ") <= " + n + ")";
        replace_range(cur, k, end, pg ? "character(" + n + ") COLLATE \"C\"" : lite);
        return end;
    }
    if (w == "VARCHAR" || w == "NVARCHAR" || w == "LVARCHAR") {
        size_t end = args(k + 1, &a);
        std::string n = a.empty() ? "255" : a[0];
        replace_range(cur, k, end, pg ? "varchar(" + n + ") COLLATE \"C\"" : "VARCHAR(" + n + ")");
        return end;
    }
    if (w == "DECIMAL" || w == "DEC" || w == "NUMERIC" || w == "MONEY") {
        size_t end = args(k + 1, &a);
        std::string p = a.empty() ? "16" : a[0];
        std::string s = a.size() > 1 ? a[1] : (w == "MONEY" ? "2" : "0");
        replace_range(cur, k, end, "DECIMAL(" + p + "," + s + ")");
        return end;
    }
    if (w == "SERIAL") {
        size_t end = args(k + 1, &a);
        replace_range(cur, k, end, pg ? "serial" : "INTEGER PRIMARY KEY AUTOINCREMENT");
        return end;
    }
    if (w == "DATETIME") {
        size_t end = k + 1;
        std::string first, last;
        while (end < cur.size() && cur.at(end).kind == Token::Word) {
            std::string u = esql_upper(cur.at(end).text);
            if (datetime_unit(u)) {
                (first.empty() ? first : last) = u;
                if (!last.empty())
                    last = u;
            } else if (u != "TO") {
                break;
            }
            ++end;
            if (u == "FRACTION" && cur.punct(end, '('))
                end = args(end, &a);
        }
        std::string type;
        if (pg) {
            if (first == "HOUR" || first == "MINUTE" || first == "SECOND")
                type = "time(0)";
            else if (last == "DAY")
                type = "date";
            else
                type = last == "FRACTION" ? "timestamp(3)" : "timestamp(0)";
        } else {
            type = "DATETIME";
        }
        replace_range(cur, k, end, type);
        return end;
    }
    if (w == "FLOAT" || w == "DOUBLE") {
        size_t end = k + 1;
        if (w == "DOUBLE" && cur.is(end, "PRECISION"))
            ++end;
        if (cur.punct(end, '('))
            end = args(end, &a);
        replace_range(cur, k, end, pg ? "double precision" : "DOUBLE PRECISION");
        return end;
    }
    if (w == "SMALLFLOAT" || w == "REAL") {
        replace_range(cur, k, k + 1, "REAL");
        return k + 1;
    }
    if (w == "INTEGER" || w == "INT") {
        replace_range(cur, k, k + 1, pg ? "integer" : "INT");
        return k + 1;
    }
    if (w == "BYTE") {
        replace_range(cur, k, k + 1, pg ? "bytea" : "BLOB");
        return k + 1;
    }
    return k + 1;
}

// Column definitions inside "( ... )" starting at significant token k (the
// "("); each element's second word is its type. Returns the index after ")".
size_t rewrite_column_list(Cursor &cur, size_t k, EsqlFlavour fl)
{
    int depth = 0;
    bool element_start = true;
    size_t i = k;
    for (; i < cur.size(); ++i) {
        if (cur.punct(i, '(')) {
            ++depth;
            if (depth == 1)
                element_start = true;
            continue;
        }
        if (cur.punct(i, ')')) {
            if (--depth == 0)
                return i + 1;
            continue;
        }
        if (depth == 1 && cur.punct(i, ',')) {
            element_start = true;
            continue;
        }
        if (depth == 1 && element_start) {
            element_start = false;
            const std::string w = esql_upper(cur.at(i).text);
            // Table constraints are not column definitions.
            if (w == "PRIMARY" || w == "UNIQUE" || w == "CHECK" || w == "FOREIGN" || w == "CONSTRAINT")
                continue;
            size_t next = rewrite_type(cur, i + 1, fl);
            i = next - 1;
        }
    }
    return i;
}

// Drops "LOCK MODE ROW|PAGE" (or "LOCK MODE (ROW)") starting at k.
bool drop_lock_mode(Cursor &cur, size_t k)
{
    if (!(cur.is(k, "LOCK") && cur.is(k + 1, "MODE")))
        return false;
    size_t end = k + 2;
    if (cur.punct(end, '(')) {
        while (end < cur.size() && !cur.punct(end, ')'))
            ++end;
        ++end;
    } else {
        ++end;
    }
    replace_range(cur, k, std::min(end, cur.size()), "");
    return true;
}

// Splits the top-level elements of "( ... )" starting at significant token k.
// Returns the ranges [from, to) of each element and the index after ")".
size_t split_list(Cursor &cur, size_t k, std::vector<std::pair<size_t, size_t>> *parts)
{
    int depth = 0;
    size_t from = k + 1;
    for (size_t i = k; i < cur.size(); ++i) {
        if (cur.punct(i, '(')) {
            ++depth;
        } else if (cur.punct(i, ')')) {
            if (--depth == 0) {
                parts->push_back({from, i});
                return i + 1;
            }
        } else if (depth == 1 && cur.punct(i, ',')) {
            parts->push_back({from, i});
            from = i + 1;
        }
    }
    return cur.size();
}

std::string range_text(Cursor &cur, size_t from, size_t to)
{
    if (from >= to)
        return {};
    std::string s;
    for (size_t i = cur.sig[from]; i <= cur.sig[to - 1]; ++i)
        s += cur.t[i].text;
    return s;
}

// One statement per text on both engines: SQLite would run the first and
// drop the rest without a word. A last ";" alone may end the text.
bool single_statement(const std::vector<Token> &tokens, std::string *error)
{
    for (size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != Token::Punct || tokens[k].text != ";")
            continue;
        for (size_t j = k + 1; j < tokens.size(); ++j)
            if (tokens[j].kind != Token::Space) {
                *error = "more than one statement in one text";
                return false;
            }
    }
    return true;
}

// SET ISOLATION and SET LOCK MODE are settings of the session, not statements: the result's
// code when the text is one of them.
std::optional<int32_t> session_setting(Cursor &cur, const std::string &verb, EsqlTranslation *out,
                                       std::string *error)
{
    if (verb == "SET" && cur.is(1, "ISOLATION")) {
        out->kind = EsqlTranslation::Isolation;
        for (size_t k = cur.is(2, "TO") ? 3 : 2; k < cur.size(); ++k) {
            if (!out->level.empty())
                out->level += ' ';
            out->level += esql_upper(cur.at(k).text);
        }
        return 0;
    }
    if (verb == "SET" && cur.is(1, "LOCK") && cur.is(2, "MODE")) {
        out->kind = EsqlTranslation::LockWait;
        size_t k = cur.is(3, "TO") ? 4 : 3;
        if (cur.is(k, "NOT")) {
            out->wait_seconds = 0;
        } else if (cur.is(k, "WAIT")) {
            out->wait_seconds =
                k + 1 < cur.size() && cur.at(k + 1).kind == Token::Number ? std::atoi(cur.at(k + 1).text.c_str()) : -1;
        } else {
            *error = "SET LOCK MODE needs WAIT or NOT WAIT";
            return -201;
        }
        return 0;
    }
    return std::nullopt;
}

// ALTER TABLE: LOCK does nothing, MODIFY only makes a column serial (both end the translation,
// with the result's code), ADD has its types rewritten.
std::optional<int32_t> alter_table(Cursor &cur, const std::string &verb, EsqlFlavour fl, EsqlTranslation *out,
                                   std::string *error)
{
    if (!(verb == "ALTER" && cur.is(1, "TABLE") && cur.size() > 2))
        return std::nullopt;
    out->verb = EsqlTranslation::Ddl;
    out->table = cur.at(2).text;
    if (cur.is(3, "LOCK")) {
        out->kind = EsqlTranslation::Nothing;
        return 0;
    }
    if (cur.is(3, "MODIFY")) {
        size_t k = 4;
        bool paren = cur.punct(k, '(');
        if (paren)
            ++k;
        if (cur.is(k + 1, "SERIAL")) {
            out->kind = EsqlTranslation::ModifySerial;
            out->column = cur.at(k).text;
            return 0;
        }
        *error = "ALTER TABLE MODIFY is supported only for SERIAL";
        return -201;
    }
    if (cur.is(3, "ADD")) {
        if (cur.punct(4, '('))
            rewrite_column_list(cur, 4, fl);
        else
            rewrite_type(cur, cur.is(4, "COLUMN") ? 6 : 5, fl);
    }
    return std::nullopt;
}

// The statement's verb; CREATE TABLE has its column types rewritten and its lock mode dropped.
void statement_verb(Cursor &cur, const std::string &verb, EsqlFlavour fl, EsqlTranslation *out)
{
    if (verb == "CREATE" && (cur.is(1, "TABLE") || (cur.is(1, "TEMP") && cur.is(2, "TABLE")))) {
        out->verb = EsqlTranslation::Ddl;
        size_t k = cur.is(1, "TEMP") ? 3 : 2;
        if (k < cur.size())
            out->table = cur.at(k).text;
        if (cur.punct(k + 1, '(')) {
            size_t after = rewrite_column_list(cur, k + 1, fl);
            for (size_t i = after; i < cur.size(); ++i)
                drop_lock_mode(cur, i);
        }
    } else if (verb == "CREATE" || verb == "DROP" || verb == "ALTER" || verb == "RENAME") {
        out->verb = EsqlTranslation::Ddl;
    } else if (verb == "SELECT") {
        out->verb = EsqlTranslation::Select;
    } else if (verb == "UPDATE") {
        out->verb = EsqlTranslation::Update;
    } else if (verb == "DELETE") {
        out->verb = EsqlTranslation::Delete;
    } else if (verb == "INSERT") {
        out->verb = EsqlTranslation::Insert;
    }
}

// LIKE escapes with a backslash unless the statement names another
// escape character; SQLite has no default escape, so it is named there.
// On PostgreSQL a character(n) value keeps its padding under LIKE; its
// text form (which drops it) is matched instead, as on SQLite, where
// fixed text is stored without trailing blanks.
void rewrite_like(Cursor &cur, bool pg)
{
    if (pg)
        for (size_t k = 1; k < cur.size(); ++k) {
            if (!cur.is(k, "LIKE"))
                continue;
            size_t left = cur.is(k - 1, "NOT") && k >= 2 ? k - 2 : k - 1;
            Token &operand = cur.at(left);
            if (operand.kind == Token::Word || operand.kind == Token::Literal || operand.kind == Token::Param ||
                (operand.kind == Token::Punct && operand.text == ")"))
                operand.text += "::text";
        }
    if (!pg)
        for (size_t k = 0; k + 1 < cur.size(); ++k) {
            if (!cur.is(k, "LIKE") || cur.is(k + 2, "ESCAPE"))
                continue;
            Token &operand = cur.at(k + 1);
            if (operand.kind == Token::Literal || operand.kind == Token::Param || operand.kind == Token::Word)
                cur.t[cur.sig[k + 1]].text += " ESCAPE '\\'";
        }
}

// The clock: CURRENT [first TO last] and TODAY. "WHERE CURRENT OF" stays.
void rewrite_clock(Cursor &cur, bool pg)
{
    for (size_t k = 0; k < cur.size(); ++k) {
        if (cur.at(k).kind != Token::Word)
            continue;
        const std::string &w = cur.at(k).text;
        if (upper_is(w, "CURRENT") && !cur.is(k + 1, "OF") && !(k > 0 && cur.is(k - 1, "WHERE") && cur.is(k + 1, "OF"))) {
            size_t end = k + 1;
            if (end < cur.size() && datetime_unit(esql_upper(cur.at(end).text)) && cur.is(end + 1, "TO")) {
                end += 3;
                if (cur.punct(end, '('))
                    end += 3;
            }
            replace_range(cur, k, end, pg ? "LOCALTIMESTAMP(0)" : "strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
        } else if (upper_is(w, "TODAY")) {
            replace_range(cur, k, k + 1, pg ? "CURRENT_DATE" : "date('now','localtime')");
        }
    }
}

// INSERT INTO t [(cols)] VALUES (exprs) with a serial column in t.
void insert_serial(Cursor &cur, std::vector<Token> &tokens, bool pg, const EsqlSerialLookup &serials,
                   EsqlTranslation *out)
{
    if (!(out->verb == EsqlTranslation::Insert && cur.is(1, "INTO") && cur.size() > 2 && serials))
        return;
    out->table = cur.at(2).text;
    EsqlSerialColumn serial = serials(out->table);
    if (serial.name.empty())
        return;
    size_t k = 3;
    int position = serial.ordinal;
    if (cur.punct(k, '(')) {
        std::vector<std::pair<size_t, size_t>> cols;
        k = split_list(cur, k, &cols);
        position = -1;
        for (size_t c = 0; c < cols.size(); ++c)
            if (esql_upper(range_text(cur, cols[c].first, cols[c].second)) == esql_upper(serial.name))
                position = static_cast<int>(c);
    }
    if (cur.is(k, "VALUES") && cur.punct(k + 1, '(') && position >= 0) {
        std::vector<std::pair<size_t, size_t>> values;
        split_list(cur, k + 1, &values);
        if (static_cast<size_t>(position) < values.size()) {
            auto [from, to] = values[position];
            if (from < to) {
                std::string expr = range_text(cur, from, to);
                std::string wrapped =
                    pg ? "vpdm_serial_value('" + serial.sequence + "'," + expr + ")" : "NULLIF(" + expr + ",0)";
                replace_range(cur, from, to, wrapped);
            }
        }
    }
    out->serial_column = serial.name;
    if (pg)
        tokens.push_back({Token::Word, " RETURNING " + serial.name});
}

} // namespace

int32_t esql_translate(const std::string &text, EsqlFlavour fl, const EsqlSerialLookup &serials, EsqlTranslation *out,
                       std::string *error)
{
    *out = EsqlTranslation{};
    std::vector<Token> tokens;
    if (!tokenize(text, &tokens, error))
        return -201;
    if (!single_statement(tokens, error))
        return -201;
    Cursor cur(tokens);
    const bool pg = fl == EsqlFlavour::Pg;
    const std::string verb = cur.size() ? esql_upper(cur.at(0).text) : "";

    if (const auto done = session_setting(cur, verb, out, error))
        return *done;
    if (const auto done = alter_table(cur, verb, fl, out, error))
        return *done;
    statement_verb(cur, verb, fl, out);

    for (size_t k = 0; k + 1 < cur.size(); ++k)
        if (cur.is(k, "FOR") && cur.is(k + 1, "UPDATE"))
            out->locks = true;

    rewrite_like(cur, pg);
    rewrite_clock(cur, pg);

    // Placeholders.
    for (Token &tk : tokens)
        if (tk.kind == Token::Param) {
            ++out->params;
            if (pg) {
                tk.text = '$';
                tk.text += std::to_string(out->params);
            }
        }

    insert_serial(cur, tokens, pg, serials, out);

    out->text = join(tokens);
    return 0;
}

std::string esql_rewrite_column(const std::string &create_sql, const std::string &new_table, const std::string &column,
                                const std::string &definition)
{
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(create_sql, &tokens, &error))
        return {};
    Cursor cur(tokens);
    if (!(cur.is(0, "CREATE") && cur.is(1, "TABLE")) || cur.size() < 4)
        return {};
    cur.at(2).text = new_table;
    std::vector<std::pair<size_t, size_t>> parts;
    if (!cur.punct(3, '('))
        return {};
    split_list(cur, 3, &parts);
    for (auto [from, to] : parts) {
        if (from + 1 < to && esql_upper(cur.at(from).text) == esql_upper(column)) {
            replace_range(cur, from + 1, to, " " + definition);
            return join(tokens);
        }
    }
    return {};
}

std::string esql_upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
