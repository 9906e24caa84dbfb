// api/api_sqlutil.cpp - see api_sqlutil.h.
#include "api/api_sqlutil.h"

#include <vector>

#include "api/api_descr.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"

namespace apisql {

namespace {

// The value list of the binds; the texts stay owned by values.
std::vector<QueryDescrEl> value_list(const Binds &binds, std::vector<std::string> &values)
{
    values.clear();
    for (const Bind &b : binds)
        values.push_back(b.value);
    // The list goes to the SQL layer without a count, so the extra zeroed element marks its end:
    // two binds give three elements.
    std::vector<QueryDescrEl> list(binds.size() + 1, QueryDescrEl{});
    for (std::size_t i = 0; i < binds.size(); ++i) {
        sql_list_name(list[i], binds[i].table.c_str(), binds[i].column.c_str());
        // These pointers aim into the strings of values, which is why all the texts are pushed in
        // a loop of their own first: a push_back here could reallocate the vector and leave
        // earlier elements dangling. For the same reason the caller must keep values alive and
        // unchanged until the statement has run.
        list[i].value = values[i].data();
    }
    return list;
}

} // namespace

Rc select(const std::string &text, const Binds &binds, Rows &rows)
{
    rows.clear();
    std::vector<std::string> values;
    std::vector<QueryDescrEl> list = value_list(binds, values);
    ArrayOwner arr;
    const Rc rc = ArraySelect(text.c_str(), binds.empty() ? nullptr : list.data(), 1, &arr.a, 0, 25, 0, nullptr, 0);
    // RC_NOT_FOUND passes this test and is answered below together with an empty array, so a
    // select without rows gives 5 and not 3.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (arr.a == nullptr || arr.a->row_count == 0)
        return RC_NOT_FOUND;
    for (int32_t r = 0; r < arr.a->row_count; ++r) {
        // The array has one descriptor for all its rows; it is set to row r before value_text
        // reads through it and put back to the base after the row. A failure here leaves the rows
        // gathered so far in rows, so callers must go by the result code.
        if (ArrayMDscToRow(arr.a, r) != RC_OK)
            return RC_FAILED;
        std::vector<std::string> row;
        for (short i = 0; arr.a->descr[i].name != nullptr; ++i)
            row.push_back(str_rtrimmed(api::value_text(arr.a->descr[i]).c_str()));
        ArrayMDscToBase(arr.a);
        rows.push_back(std::move(row));
    }
    return RC_OK;
}

Rc exec(const std::string &text, const Binds &binds)
{
    std::vector<std::string> values;
    std::vector<QueryDescrEl> list = value_list(binds, values);
    return FSQL_exec_immediately(text.c_str(), binds.empty() ? nullptr : list.data());
}

Rc add_text(MDscEl *&dsc, const char *name, const std::string &value)
{
    return MDscAddEl(&dsc, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str());
}

} // namespace apisql
