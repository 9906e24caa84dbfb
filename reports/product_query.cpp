// reports/product_query.cpp - static, read-only results over esql.
#include "reports/product_query.h"

#include "reports/work_db.h"

#include "platform/esql/esql.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Runs a select through prepare, describe, declare, open, fetch and close, and hands each row to a
// callback straight from the fetch buffers. rw_zuv_each picks the Prepared to use: one kept by
// statement text while a reuse scope lives, or one made for the single call. prepare() sets up the
// ids and the output area, walk() binds the values and fetches, and the destructors close the
// cursor and free the statement. rw_zuv_query sits on top and copies the rows out.
constexpr int32_t kTextRoom = 4096;
// Statement texts kept prepared at once while a reuse scope lives.
constexpr std::size_t kMaxKept = 64;

// One output column: the buffer esql_fetch writes into and its indicator, which is negative for
// Null. The defaults suit a varying-length column.
struct Column {
    int16_t type = ESQL_VARCHAR;
    std::vector<char> data;
    int16_t ind = 0;
};

// A select prepared and its cursor declared, with the output area its rows
// are fetched into.
struct Prepared {
    std::string statementName, cursorName;
    EsqlId *statement = nullptr, *cursor = nullptr;
    uint64_t generation = 0; // esql_id_generation() when the ids were last known good
    std::vector<std::string> names;
    std::vector<Column> columns;
    // Each entry points into the data and ind of the matching element of columns, so columns must
    // not be resized or reassigned without rebuilding this. That is also why a Prepared cannot be
    // copied.
    std::vector<EsqlVar> outVars;
    bool busy = false; // a walk of its rows is under way

    Prepared(std::string s, std::string c) : statementName(std::move(s)), cursorName(std::move(c)) {}
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
    ~Prepared()
    {
        // After a disconnect the pointer no longer refers to this statement, so usable() has to
        // confirm it before the free.
        if (statement != nullptr && usable())
            esql_free(statement); // with the cursor declared on it
    }
    // Whether the ids are still those this prepared (a disconnect frees all).
    bool usable()
    {
        if (statement == nullptr)
            return false;
        if (esql_id_generation() == generation)
            return true;
        // The generation has moved, which need not concern these ids. They are looked up again by
        // name: if both are still the same pointers, the new generation is noted and the next
        // check is quick. Otherwise both are dropped, so nothing uses or frees them later. The
        // cursor may be null when prepare() stopped halfway.
        if (esql_lookup(statementName.c_str(), ESQL_FOR_FREE) != statement ||
            (cursor != nullptr && esql_lookup(cursorName.c_str(), ESQL_FOR_FREE) != cursor)) {
            statement = cursor = nullptr;
            return false;
        }
        generation = esql_id_generation();
        return true;
    }
};

// The selects kept by text while some reuse scope lives.
struct KeptSelects {
    int scopes = 0;
    // Numbers the statement and cursor names. It is not reset when the selects are cleared, so a
    // later select does not take up an earlier one's name.
    long named = 0;
    std::unordered_map<std::string, std::unique_ptr<Prepared>> byText;
};

KeptSelects &kept()
{
    static KeptSelects k;
    return k;
}

int32_t failed_status()
{
    // Called after a lookup gave null. A status of 0 would read as success to the callers, so -1
    // stands in for it.
    return esql_status() != 0 ? esql_status() : -1;
}

// Prepares the text, describes its columns and declares the cursor.
int32_t prepare(Prepared &p, const std::string &sql)
{
    p.statement = esql_lookup(p.statementName.c_str(), ESQL_FOR_STATEMENT);
    if (p.statement == nullptr)
        return failed_status();
    if (int32_t rc = esql_prepare(p.statement, sql.c_str()); rc != 0)
        return rc;
    EsqlSqlda *described = nullptr;
    if (int32_t rc = esql_describe(p.statement, &described); rc != 0)
        return rc;
    const int n = described != nullptr ? described->sqld : 0;
    p.names.clear();
    // Sized once before the loop, because the loop stores addresses of the elements in outVars.
    p.columns.assign(static_cast<std::size_t>(n), Column{});
    p.outVars.assign(static_cast<std::size_t>(n), EsqlVar{});
    for (int c = 0; c < n; ++c) {
        const EsqlVar &d = described->sqlvar[c];
        Column &col = p.columns[static_cast<std::size_t>(c)];
        p.names.emplace_back(d.sqlname != nullptr ? d.sqlname : "");
        // Room for a two-byte length and up to 4096 bytes of text, the layout that View::text
        // reads back.
        int32_t room = kTextRoom + 2;
        // A fixed-width column gets its own width plus a terminating zero, so a CHAR of 10 has an
        // 11-byte buffer. Other types, and widths outside 1 to 32766, are fetched as
        // varying-length text.
        if (d.sqltype == ESQL_CHAR && d.sqllen > 0 && d.sqllen < 32767) {
            col.type = ESQL_CHAR;
            room = d.sqllen + 1;
        }
        col.data.assign(static_cast<std::size_t>(room), '\0');
        p.outVars[static_cast<std::size_t>(c)] = EsqlVar{col.type, room, col.data.data(), &col.ind, nullptr};
    }
    p.cursor = esql_lookup(p.cursorName.c_str(), ESQL_FOR_CURSOR);
    if (p.cursor == nullptr)
        return failed_status();
    if (int32_t rc = esql_declare(p.cursor, p.statement); rc != 0)
        return rc;
    p.generation = esql_id_generation();
    return 0;
}

// Opens the prepared select with the values and hands each row on.
int32_t walk(Prepared &p, const std::vector<std::string> &values, std::size_t limit,
             const std::function<void(const RwRowView &)> &each, std::vector<std::string> *names)
{
    // Appended before the cursor opens, so the caller has the column names even when no row comes
    // back or the open fails.
    if (names != nullptr)
        names->insert(names->end(), p.names.begin(), p.names.end());
    EsqlSqlda out_area{static_cast<int16_t>(p.outVars.size()), p.outVars.data(), false};

    std::vector<std::vector<char>> in_texts;
    std::vector<EsqlVar> in_vars;
    in_texts.reserve(values.size());
    in_vars.reserve(values.size());
    for (const auto &v : values) {
        in_texts.emplace_back(v.begin(), v.end());
        // The bound length counts the terminating zero: "abc" is passed with length 4. The buffers
        // live in in_texts until the walk ends.
        in_texts.back().push_back('\0');
        in_vars.push_back(EsqlVar{ESQL_CHAR, static_cast<int32_t>(in_texts.back().size()), in_texts.back().data(),
                                  nullptr, nullptr});
    }
    EsqlSqlda in_area{static_cast<int16_t>(in_vars.size()), in_vars.data(), false};
    if (int32_t rc = esql_open(p.cursor, values.empty() ? nullptr : &in_area); rc != 0)
        return rc;

    // Reads the column buffers in place. The next fetch overwrites them, so a callback must copy
    // any text it wants to keep.
    class View final : public RwRowView {
    public:
        explicit View(const std::vector<Column> &c) : c_(c) {}
        std::size_t size() const override { return c_.size(); }
        bool null(std::size_t i) const override { return c_[i].ind < 0; }
        std::string_view text(std::size_t i) const override
        {
            const Column &col = c_[i];
            if (col.ind < 0)
                return {};
            if (col.type == ESQL_CHAR)
                return std::string_view(col.data.data());
            int16_t length = 0;
            // The length is copied out because a char buffer gives no promise of alignment for an
            // int16_t.
            std::memcpy(&length, col.data.data(), sizeof length);
            return std::string_view(col.data.data() + 2, static_cast<std::size_t>(length));
        }

    private:
        const std::vector<Column> &c_;
    } view(p.columns);

    // Created only after a successful open, so a failed open closes nothing. The destructor also
    // runs when the callback throws, and checks the ids first because the callback may have
    // disconnected.
    struct Busy {
        Prepared &p;
        explicit Busy(Prepared &prepared) : p(prepared) { p.busy = true; }
        ~Busy()
        {
            p.busy = false;
            if (p.usable())
                esql_close(p.cursor);
        }
    } busy(p);
    int32_t rc = 0;
    // The limit is tested before the fetch: with limit 1, one row is fetched and no second fetch
    // is made.
    for (std::size_t rows = 0; limit == 0 || rows < limit; ++rows) {
        rc = esql_fetch(p.cursor, &out_area);
        if (rc != 0)
            break;
        each(view);
    }
    // Status 100 means no more rows, the normal end of a select, and is reported as success.
    return rc == 100 ? 0 : rc;
}

} // namespace

RwZuvReuse::RwZuvReuse()
{
    ++kept().scopes;
}

RwZuvReuse::~RwZuvReuse()
{
    if (--kept().scopes == 0)
        kept().byText.clear();
}

int32_t rw_zuv_each(const std::string &sql, const std::vector<std::string> &values, std::size_t limit,
                    const std::function<void(const RwRowView &)> &each, std::vector<std::string> *names)
{
    KeptSelects &k = kept();
    if (k.scopes > 0) {
        auto it = k.byText.find(sql);
        // A callback may run the same statement text again while its outer walk is still fetching.
        // The busy select is then left alone, and the inner call falls through to a Prepared of
        // its own, as does a new text once 64 are kept.
        if (it != k.byText.end() && !it->second->busy) {
            if (it->second->usable())
                return walk(*it->second, values, limit, each, names);
            k.byText.erase(it); // its ids went with a disconnect
            it = k.byText.end();
        }
        if (it == k.byText.end() && k.byText.size() < kMaxKept) {
            const std::string n = std::to_string(++k.named);
            auto p = std::make_unique<Prepared>("rw_zq_st" + n, "rw_zq_cur" + n);
            // A select enters the map only once it is fully prepared, so a failed text is prepared
            // afresh on the next call.
            if (int32_t rc = prepare(*p, sql); rc != 0)
                return rc; // freed with p
            Prepared &select = *k.byText.emplace(sql, std::move(p)).first->second;
            return walk(select, values, limit, each, names);
        }
    }
    // Prepared for this call alone.
    Prepared once("rw_query_st", "rw_query_cur");
    if (int32_t rc = prepare(once, sql); rc != 0)
        return rc;
    return walk(once, values, limit, each, names);
}

int32_t rw_zuv_query(const std::string &sql, const std::vector<std::string> &values, std::size_t limit, RwRows *out)
{
    *out = RwRows{};
    // Each text is copied, since the view is valid only during the callback, and Null becomes
    // nullopt, distinct from an empty string. Rows read before a failure remain in *out.
    return rw_zuv_each(
        sql, values, limit,
        [out](const RwRowView &row) {
            std::vector<RwValue> values;
            values.reserve(row.size());
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (row.null(c))
                    values.emplace_back(std::nullopt);
                else
                    values.emplace_back(std::string(row.text(c)));
            }
            out->rows.push_back(std::move(values));
        },
        &out->columns);
}

std::string rw_zuv_error_text()
{
    return rw_error_text(esql_ca()->sqlcode, esql_ca()->sqlerrm);
}
