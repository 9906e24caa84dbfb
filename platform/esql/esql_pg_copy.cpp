// platform/esql/esql_pg_copy.cpp — inserts of plain values as COPY lines.
#include "platform/esql/esql_pg_copy.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Reads the text of an insert piece by piece; every step skips the blanks
// before what it reads.
class Reader {
public:
    explicit Reader(const std::string &text) : text_(text) {}

    bool at_end()
    {
        blanks();
        return at_ == text_.size();
    }
    // The word, in any case, not followed by more of a name.
    bool word(const char *w)
    {
        blanks();
        const size_t n = std::strlen(w);
        if (text_.size() - at_ < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(text_[at_ + i])) != w[i])
                return false;
        if (at_ + n < text_.size() && name_char(text_[at_ + n]))
            return false;
        at_ += n;
        return true;
    }
    bool sign(char c)
    {
        blanks();
        if (at_ == text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // A plain name (letters, digits, underscores, not first a digit), with
    // its schema when one is given.
    bool name(std::string *out)
    {
        blanks();
        const size_t from = at_;
        for (;;) {
            if (at_ == text_.size() || !(std::isalpha(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
                return false;
            while (at_ < text_.size() && name_char(text_[at_]))
                ++at_;
            if (at_ == text_.size() || text_[at_] != '.')
                break;
            ++at_;
        }
        out->assign(text_, from, at_ - from);
        return true;
    }
    // A placeholder $n; its number.
    bool placeholder(int *n)
    {
        blanks();
        if (at_ + 1 >= text_.size() || text_[at_] != '$' || !std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))
            return false;
        ++at_;
        long value = 0;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) && value < 100000)
            value = value * 10 + (text_[at_++] - '0');
        if (at_ < text_.size() && name_char(text_[at_]))
            return false;
        *n = static_cast<int>(value);
        return true;
    }

private:
    static bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    void blanks()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    const std::string &text_;
    size_t at_ = 0;
};

// Lines go to libpq in pieces of this size.
constexpr size_t kPiece = 256 * 1024;

} // namespace

bool pg_copy_form(const std::string &text, int params, PgCopyForm *out)
{
    if (params <= 0)
        return false;
    Reader in(text);
    std::string table, column;
    if (!in.word("insert") || !in.word("into") || !in.name(&table) || !in.sign('('))
        return false;
    std::string sql = "COPY " + table + " (";
    int columns = 0;
    do {
        if (!in.name(&column))
            return false;
        sql += columns++ ? ", " : "";
        sql += column;
    } while (in.sign(','));
    if (!in.sign(')') || !in.word("values") || !in.sign('(') || columns != params)
        return false;
    std::vector<int> order;
    std::vector<bool> seen(static_cast<size_t>(params), false);
    do {
        int n = 0;
        if (!in.placeholder(&n) || n < 1 || n > params || seen[static_cast<size_t>(n - 1)])
            return false;
        seen[static_cast<size_t>(n - 1)] = true;
        order.push_back(n - 1);
    } while (in.sign(','));
    if (!in.sign(')') || !in.at_end() || static_cast<int>(order.size()) != columns)
        return false;
    out->sql = sql + ") FROM STDIN";
    out->params = std::move(order);
    return true;
}

void pg_copy_append_text(const char *text, size_t size, std::string *out)
{
    // Text between the characters to escape goes in one piece: this runs
    // for every value of a load.
    const char *const end = text + size;
    while (text < end) {
        const char *run = text;
        while (text < end && *text != '\\' && *text != '\t' && *text != '\n' && *text != '\r')
            ++text;
        out->append(run, static_cast<size_t>(text - run));
        if (text == end)
            break;
        switch (*text++) {
        case '\\':
            *out += "\\\\";
            break;
        case '\t':
            *out += "\\t";
            break;
        case '\n':
            *out += "\\n";
            break;
        default:
            *out += "\\r";
            break;
        }
    }
}

std::vector<PgCopyResult> pg_copy_run(PGconn *conn, const std::vector<PgCopyBatch> &batches)
{
    std::vector<PgCopyResult> got;
    if (batches.empty())
        return got;
    std::string sql;
    for (const PgCopyBatch &batch : batches)
        sql += *batch.sql + ";";
    if (PQsendQuery(conn, sql.c_str()) != 1)
        return got;
    size_t next = 0;
    while (PGresult *r = PQgetResult(conn)) {
        PgCopyResult result(r);
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            got.push_back(std::move(result));
            continue;
        }
        // The server waits for the lines of its next COPY.
        const char *refused = "more COPYs than lines";
        if (next < batches.size()) {
            const std::string &data = *batches[next++].data;
            refused = nullptr;
            for (size_t at = 0; at < data.size() && !refused; at += kPiece) {
                const size_t n = std::min(kPiece, data.size() - at);
                if (PQputCopyData(conn, data.data() + at, static_cast<int>(n)) != 1)
                    refused = "lines not sent";
            }
        }
        // Without the end sent, the connection is gone and libpq would
        // give this COPY again and again.
        if (PQputCopyEnd(conn, refused) != 1)
            break;
    }
    return got;
}
