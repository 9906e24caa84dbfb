// reports/rw_rows.cpp - look-ups in a result by column name.
#include "reports/rw_rows.h"

namespace {

constexpr char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool rw_same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

int RwRows::column(std::string_view name) const
{
    // Callers mostly spell a name as the engine does: that costs a length
    // check and one comparison per column, the case-blind walk only after.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (rw_same_name(columns[i], name))
            return static_cast<int>(i);
    return -1;
}

const RwValue &RwRows::at(std::size_t row, std::string_view name) const
{
    static const RwValue none;
    const int c = column(name);
    if (c < 0 || row >= rows.size() || static_cast<std::size_t>(c) >= rows[row].size())
        return none;
    return rows[row][static_cast<std::size_t>(c)];
}
