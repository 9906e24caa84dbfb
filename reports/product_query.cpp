// reports/product_query.cpp - static, read-only results over esql.
#include "reports/product_query.h"

#include "reports/work_db.h"

#include "platform/esql/esql.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kTextRoom = 4096;

struct Column {
    int16_t type = ESQL_VARCHAR;
    std::vector<char> data;
    int16_t ind = 0;
};

} // namespace

int32_t rw_zuv_each(const std::string &sql, const std::vector<std::string> &values, std::size_t limit,
                    const std::function<void(const RwRowView &)> &each, std::vector<std::string> *names)
{
    EsqlId *statement = esql_lookup("rw_query_st", ESQL_FOR_STATEMENT);
    if (statement == nullptr)
        return esql_status() != 0 ? esql_status() : -1;
    struct Free {
        EsqlId *id;
        ~Free() { esql_free(id); }
    } free_statement{statement};
    if (int32_t rc = esql_prepare(statement, sql.c_str()); rc != 0)
        return rc;
    EsqlSqlda *described = nullptr;
    if (int32_t rc = esql_describe(statement, &described); rc != 0)
        return rc;
    const int n = described != nullptr ? described->sqld : 0;
    std::vector<Column> columns(static_cast<std::size_t>(n));
    std::vector<EsqlVar> out_vars(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        const EsqlVar &d = described->sqlvar[c];
        Column &col = columns[static_cast<std::size_t>(c)];
        if (names != nullptr)
            names->emplace_back(d.sqlname != nullptr ? d.sqlname : "");
        int32_t room = kTextRoom + 2;
        if (d.sqltype == ESQL_CHAR && d.sqllen > 0 && d.sqllen < 32767) {
            col.type = ESQL_CHAR;
            room = d.sqllen + 1;
        }
        col.data.assign(static_cast<std::size_t>(room), '\0');
        out_vars[static_cast<std::size_t>(c)] = EsqlVar{col.type, room, col.data.data(), &col.ind, nullptr};
    }
    EsqlSqlda out_area{static_cast<int16_t>(n), out_vars.data(), false};

    std::vector<std::vector<char>> in_texts;
    std::vector<EsqlVar> in_vars;
    for (const auto &v : values) {
        in_texts.emplace_back(v.begin(), v.end());
        in_texts.back().push_back('\0');
    }
    for (auto &t : in_texts)
        in_vars.push_back(EsqlVar{ESQL_CHAR, static_cast<int32_t>(t.size()), t.data(), nullptr, nullptr});
    EsqlSqlda in_area{static_cast<int16_t>(in_vars.size()), in_vars.data(), false};

    EsqlId *cursor = esql_lookup("rw_query_cur", ESQL_FOR_CURSOR);
    if (cursor == nullptr)
        return esql_status() != 0 ? esql_status() : -1;
    if (int32_t rc = esql_declare(cursor, statement); rc != 0)
        return rc;
    if (int32_t rc = esql_open(cursor, values.empty() ? nullptr : &in_area); rc != 0)
        return rc;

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
            std::memcpy(&length, col.data.data(), sizeof length);
            return std::string_view(col.data.data() + 2, static_cast<std::size_t>(length));
        }

    private:
        const std::vector<Column> &c_;
    } view(columns);

    int32_t rc = 0;
    for (std::size_t rows = 0; limit == 0 || rows < limit; ++rows) {
        rc = esql_fetch(cursor, &out_area);
        if (rc != 0)
            break;
        each(view);
    }
    esql_close(cursor);
    return rc == 100 ? 0 : rc;
}

int32_t rw_zuv_query(const std::string &sql, const std::vector<std::string> &values, std::size_t limit, RwRows *out)
{
    *out = RwRows{};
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
