// reports/product_query.h - static, read-only results of the product
// database over the one esql connection.
//
// Values go into statements only as bound texts ("?" placeholders). Fixed
// text columns come back blank-padded to their width, as the server gives
// them; other columns as their plain text. A failure leaves the esql status
// and its text for the caller's message.
#pragma once

#include "reports/rw_rows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

// One fetched row, valid during the call that hands it out.
class RwRowView {
public:
    virtual ~RwRowView() = default;
    virtual std::size_t size() const = 0;
    virtual bool null(std::size_t column) const = 0;
    // The column's text ("" for Null).
    virtual std::string_view text(std::size_t column) const = 0;
};

// While one lives (they nest), the selects rw_zuv_each runs stay prepared by
// their text and are opened again with the next values, instead of being
// prepared, described and freed per call: for the many statements of one
// text that a structure read runs. The selects are freed with the last one.
class RwZuvReuse {
public:
    RwZuvReuse();
    ~RwZuvReuse();
    RwZuvReuse(const RwZuvReuse &) = delete;
    RwZuvReuse &operator=(const RwZuvReuse &) = delete;
};

// Hands each row to each (at most limit rows; 0: all) without keeping them.
// Returns 0 or the esql status.
int32_t rw_zuv_each(const std::string &sql, const std::vector<std::string> &values, std::size_t limit,
                    const std::function<void(const RwRowView &)> &each, std::vector<std::string> *columns = nullptr);
// Reads at most limit rows (0: all). Returns 0 or the esql status.
int32_t rw_zuv_query(const std::string &sql, const std::vector<std::string> &values, std::size_t limit, RwRows *out);
// The last failure as the standard error text.
std::string rw_zuv_error_text();
