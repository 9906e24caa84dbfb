// db/fsql_copy.cpp - the bulk load of rows into one table, and input areas
// over descriptor values.
//
// The rows go to the engine's bulk path (esql_copy_in, or streamed with
// esql_copy_begin/put/end), which sends the values as data, never as
// statement text. A refused load leaves the
// transaction as a refused INSERT does: nothing of it stays, and the work
// before it is kept.
//
// Short and long input columns reach the bulk path as the engine's own
// integers rather than through the decimal exchange that statements use:
// both give the engine the same integer, and a load of many rows then needs
// no allocation per value.
#include "db/fsql_copy.h"

#include <cstring>
#include <limits>

#include "core/mess.h"
#include "core/noncopyable.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"

namespace {

// Turns the layer's short and long codes into the engine's integer codes
// for the life of the guard, and back.
class IntegerInput : NonCopyable {
public:
    explicit IntegerInput(SQLDA *in) : in_(in)
    {
        if (in_ == nullptr)
            return;
        codes_.reserve(static_cast<size_t>(in_->sqld));
        for (int i = 0; i < in_->sqld; ++i) {
            int16_t &code = in_->sqlvar[i].sqltype;
            codes_.push_back(code);
            if (code == FSQL_CODE_SHORT)
                code = ESQL_SMINT;
            else if (code == FSQL_CODE_LONG)
                code = ESQL_INT;
        }
    }
    ~IntegerInput()
    {
        for (size_t i = 0; i < codes_.size(); ++i)
            in_->sqlvar[i].sqltype = codes_[i];
    }

private:
    SQLDA *in_;
    std::vector<int16_t> codes_;
};

// Data for an element without a value: a zeroed place, as a new area holds.
char g_zero[16] = {};

} // namespace

bool FSQL_CopySupported(const char *table)
{
    return esql_copy_supported(table);
}

namespace {

// The result of a load that has ended, as a refused INSERT gives it.
[[nodiscard]] Rc copy_result()
{
    Rc result = FSQL_MapSqlStatus();
    if (result == RC_NOT_FOUND)
        result = RC_OK; // no rows: nothing to load
    if (result == RC_DB_ERROR)
        mess_report("S-0001-TRANS-DBERROR", "Dynamic SQL", 1, FSQL_LastErrorText());
    return result;
}

} // namespace

Rc FSQL_CopyIn(const char *table, const std::vector<std::string> &columns, SQLDA *in, long rows)
{
    TraceScope trace("FSQL_CopyIn", TRACE_LEVEL_LIB);
    if (Rc owed = fsql_before_statement(("INSERT INTO " + std::string(table != nullptr ? table : "")).c_str());
        owed != RC_OK)
        return owed;
    fsql_mark_transaction(OPEN_UPDATE);
    {
        IntegerInput integers(in);
        esql_copy_in(table, columns, in, static_cast<int>(rows));
    }
    return copy_result();
}

namespace {
// The result that refused the streamed load before it began (1: none).
Rc g_stream_refused = RC_OK;
} // namespace

void FSQL_CopyBegin(const char *table, const std::vector<std::string> &columns)
{
    TraceScope trace("FSQL_CopyBegin", TRACE_LEVEL_LIB);
    g_stream_refused = fsql_before_statement(("INSERT INTO " + std::string(table != nullptr ? table : "")).c_str());
    if (g_stream_refused != RC_OK)
        return;
    fsql_mark_transaction(OPEN_UPDATE);
    esql_copy_begin(table, columns);
}

void FSQL_CopyPut(SQLDA *in, long rows)
{
    if (g_stream_refused != RC_OK)
        return;
    IntegerInput integers(in);
    esql_copy_put(in, static_cast<int>(rows));
}

Rc FSQL_CopyEnd()
{
    TraceScope trace("FSQL_CopyEnd", TRACE_LEVEL_LIB);
    if (Rc refused = g_stream_refused; refused != RC_OK) {
        g_stream_refused = RC_OK;
        return refused;
    }
    esql_copy_end();
    return copy_result();
}

Rc FsqlValuesArea::bind(const MDscEl *values, long count)
{
    if (count < 0 || count > std::numeric_limits<int16_t>::max())
        return mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
    vars_.resize(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        const MDscEl &el = values[i];
        EsqlVar &v = vars_[static_cast<size_t>(i)];
        v.sqltype = FSQL_SqlTypeOfKdt(el.type);
        v.sqllen = el.length;
        v.sqlind = nullptr;
        v.sqlname = el.name;
        v.sqldata = el.value != nullptr ? static_cast<char *>(el.value) : g_zero;
        if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
            // The text up to its terminator, the terminator counted where the
            // value's room holds one (the engine may then read it in place).
            const size_t room = static_cast<size_t>(el.value != nullptr ? mdsc_value_capacity(el) : 1);
            const size_t n = strnlen(v.sqldata, room);
            v.sqllen = static_cast<int32_t>(n < room ? n + 1 : n);
        }
    }
    sqlda_.sqld = static_cast<int16_t>(count);
    sqlda_.sqlvar = vars_.data();
    return RC_OK;
}
