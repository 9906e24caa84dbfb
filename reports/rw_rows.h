// reports/rw_rows.h - the rows of a static, read-only result: column names
// and values as texts, a Null as an empty optional. Both the product database
// (reports/product_query.h) and the work databases (reports/work_db.h) give
// their results in this form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using RwValue = std::optional<std::string>;

struct RwRows {
    std::vector<std::string> columns; // as the engine names them
    std::vector<std::vector<RwValue>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    // The column's index, names compared ignoring case (a name spelt as the
    // engine spells it is found first); -1 when absent.
    int column(std::string_view name) const;
    // The value of a column by name in a row; nullopt for Null or an absent column.
    const RwValue &at(std::size_t row, std::string_view name) const;
};

// Whether two names are equal ignoring the case of ASCII letters.
bool rw_same_name(std::string_view a, std::string_view b);

// A text's value or "" for Null.
inline std::string rw_text(const RwValue &v)
{
    return v ? *v : std::string();
}
