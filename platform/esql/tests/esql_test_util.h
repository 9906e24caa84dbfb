// platform/esql/tests/esql_test_util.h — descriptor areas built for tests.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/esql/esql.h"

// An area whose columns own their data.
class TestArea {
public:
    // The buffer holds the longer of value and length, plus a terminator, and sqllen is that whole
    // size: text("AB", 5) gives 6 bytes, "AB" then four NULs. A value longer than length is not
    // cut.
    TestArea &text(const std::string &value, int length = 0)
    {
        auto &d = data_.emplace_back(std::max<size_t>(value.size(), static_cast<size_t>(length)) + 1, '\0');
        std::memcpy(d.data(), value.data(), value.size());
        return add(ESQL_CHAR, static_cast<int32_t>(d.size()), d.data());
    }
    TestArea &out_text(int length) { return add(ESQL_CHAR, length + 1, data_.emplace_back(length + 1, '\0').data()); }
    // The two extra bytes are the length prefix that varchar_at reads, and sqllen counts them:
    // out_varchar(10) has sqllen 12.
    TestArea &out_varchar(int length)
    {
        return add(ESQL_VARCHAR, length + 2, data_.emplace_back(length + 2, '\0').data());
    }
    TestArea &integer(int32_t value)
    {
        auto &d = data_.emplace_back(4, '\0');
        std::memcpy(d.data(), &value, 4);
        return add(ESQL_INT, 4, d.data());
    }
    TestArea &small(int16_t value)
    {
        auto &d = data_.emplace_back(2, '\0');
        std::memcpy(d.data(), &value, 2);
        return add(ESQL_SMINT, 2, d.data());
    }
    TestArea &real(double value)
    {
        auto &d = data_.emplace_back(8, '\0');
        std::memcpy(d.data(), &value, 8);
        return add(ESQL_FLOAT, 8, d.data());
    }
    TestArea &decimal(int32_t value)
    {
        auto &d = data_.emplace_back(sizeof(EsqlDecimal), '\0');
        esql_decimal_from_long(value, reinterpret_cast<EsqlDecimal *>(d.data()));
        // The sqllen passed here is 2560, not the size of the buffer, which is
        // sizeof(EsqlDecimal).
        return add(ESQL_DECIMAL, 2560, d.data());
    }
    TestArea &null(int16_t type = ESQL_CHAR)
    {
        add(type, 8, data_.emplace_back(24, '\0').data());
        // add() has just appended the column, so back() is the one that gets the indicator.
        vars_.back().sqlind = &inds_.emplace_back(int16_t{-1});
        return *this;
    }
    TestArea &out(int16_t type, int32_t length)
    {
        // The buffer has at least 25 bytes, but sqllen stays as asked: out(ESQL_INT, 4) reports 4.
        add(type, length, data_.emplace_back(std::max(length, 24) + 1, '\0').data());
        vars_.back().sqlind = &inds_.emplace_back(int16_t{0});
        return *this;
    }

    // Call this after the last column is added: vars_ may move when it grows, which leaves an
    // earlier sqlvar pointing at freed memory.
    EsqlSqlda *area()
    {
        sqlda_.sqld = static_cast<int16_t>(vars_.size());
        sqlda_.sqlvar = vars_.data();
        return &sqlda_;
    }
    std::string text_at(size_t i) const { return vars_[i].sqldata; }
    std::string varchar_at(size_t i) const
    {
        int16_t n;
        // The prefix gives the length, so the text may contain NULs; a column not yet written
        // reads as "".
        std::memcpy(&n, vars_[i].sqldata, 2);
        return std::string(vars_[i].sqldata + 2, n);
    }
    int32_t int_at(size_t i) const
    {
        int32_t v;
        std::memcpy(&v, vars_[i].sqldata, 4);
        return v;
    }
    int16_t small_at(size_t i) const
    {
        int16_t v;
        std::memcpy(&v, vars_[i].sqldata, 2);
        return v;
    }
    double real_at(size_t i) const
    {
        double v;
        std::memcpy(&v, vars_[i].sqldata, 8);
        return v;
    }
    int32_t decimal_at(size_t i) const
    {
        int32_t v = 0;
        esql_decimal_to_long(reinterpret_cast<const EsqlDecimal *>(vars_[i].sqldata), &v);
        return v;
    }
    // A column without an indicator counts as not null.
    bool null_at(size_t i) const { return vars_[i].sqlind && *vars_[i].sqlind < 0; }

private:
    TestArea &add(int16_t type, int32_t length, char *data)
    {
        EsqlVar v;
        v.sqltype = type;
        v.sqllen = length;
        v.sqldata = data;
        vars_.push_back(v);
        return *this;
    }
    // Deques, because emplace_back leaves existing elements where they are: sqldata and sqlind
    // point into data_ and inds_.
    std::deque<std::vector<char>> data_;
    std::deque<int16_t> inds_;
    std::vector<EsqlVar> vars_;
    EsqlSqlda sqlda_;
};
