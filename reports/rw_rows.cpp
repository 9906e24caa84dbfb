// reports/rw_rows.cpp - look-ups in a result by column name.
#include "reports/rw_rows.h"

#include <strings.h>

int RwRows::column(const std::string &name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (strcasecmp(columns[i].c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

const RwValue &RwRows::at(std::size_t row, const std::string &name) const
{
    static const RwValue none;
    const int c = column(name);
    if (c < 0 || row >= rows.size() || static_cast<std::size_t>(c) >= rows[row].size())
        return none;
    return rows[row][static_cast<std::size_t>(c)];
}
