// fsql_kept_ahead_dbtest.cpp - a select that its slot holds prepared, read
// ahead with others and then opened again from the slot, gives the rows,
// result and messages its open gives without the read ahead: with the same
// values, with other values, with a write or a transaction's end between,
// and when a select read ahead with it fails.
#include "testsupport/fsql_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_describe.h"
#include "db/fsql_lists.h"
#include "testsupport/other_session.h"
#include "testsupport/prepared_count.h"

namespace {

struct Row {
    char code[11];
    int16_t qty;
    int32_t n;
    double price;
};

const char *const kByCode = "SELECT * FROM T WHERE CODE >= &1 ORDER BY CODE";
const char *const kAll = "SELECT * FROM T ORDER BY CODE";
// Made as any select is; fails on the server (a division by zero).
const char *const kFails = "SELECT * FROM T WHERE N / (QTY - QTY) > 0";

QueryDescrEl val(const char *table, const char *column, const void *value)
{
    QueryDescrEl el{};
    sql_list_name(el, table, column);
    el.value = const_cast<void *>(value);
    return el;
}

// What comes between the read ahead and the open.
enum class Between { Nothing, Write, OtherTransaction };

struct Case {
    const char *name;
    const char *ahead_code; // the value read ahead with
    const char *open_code;  // the value the open binds
    Between between;
    const char *other; // the select read ahead beside it
    bool taken;        // PostgreSQL: the open takes the rows read ahead
};

class FsqlKeptAhead : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *sql : {"CREATE TABLE T (CODE CHAR(10) NOT NULL, QTY DECIMAL(5,0), N DECIMAL(10,0), "
                                "PRICE FLOAT)",
                                "INSERT INTO T VALUES ('A', 1, 10, 1.5)", "INSERT INTO T VALUES ('B', 2, 20, 2.5)",
                                "INSERT INTO T (CODE) VALUES ('D')"})
            ASSERT_EQ(FSQL_exec_immediately(sql, nullptr), RC_OK) << sql;
        ASSERT_EQ(trans_commit(), RC_OK);
    }

    // The select by code (held by its slot after the first) as text: the
    // result, then each row's code, quantity and number.
    std::string read(const char *code_value)
    {
        std::snprintf(code_, sizeof code_, "%s", code_value);
        return read_text(kByCode, values_);
    }

    static std::string read_text(const char *text, const QueryDescrEl *values)
    {
        SelListEl s[2] = {};
        sql_list_name(s[0], "T", "*");
        std::vector<Row> rows(5);
        short n = 0;
        const Rc r = FSQL_select_to_buffer(text, s, values, rows.data(), &n, 0, 5);
        std::string seen = std::to_string(static_cast<int>(r));
        for (short i = 0; i < n; ++i)
            seen += " " + std::string(rows[static_cast<size_t>(i)].code, 1) + ":" +
                std::to_string(rows[static_cast<size_t>(i)].qty) + ":" + std::to_string(rows[static_cast<size_t>(i)].n);
        return seen;
    }

    // One case, read ahead or not: what the opens gave and the messages.
    std::string run(const Case &c, bool ahead)
    {
        std::string seen = read("B"); // the slot now holds the select
        if (ahead) {
            char ahead_code[11];
            std::snprintf(ahead_code, sizeof ahead_code, "%s", c.ahead_code);
            QueryDescrEl v[2] = {val("T", "CODE", ahead_code), QueryDescrEl{}};
            FSQL_ReadAheadSelects({{kByCode, v}, {c.other, nullptr}});
        }
        switch (c.between) {
        case Between::Nothing:
            break;
        case Between::Write:
            EXPECT_EQ(FSQL_exec_immediately("UPDATE T SET QTY = 9 WHERE CODE = 'B'", nullptr), RC_OK);
            break;
        case Between::OtherTransaction: {
            EXPECT_EQ(trans_commit(), RC_OK);
            OtherSession other(*db_);
            EXPECT_TRUE(other.ok() && other.exec("UPDATE T SET QTY = 8 WHERE CODE = 'B'"));
            break;
        }
        }
        seen += " | " + read(c.open_code);
        if (c.other == kAll)
            seen += " | " + read_text(kAll, nullptr); // prepared by its open, read ahead beside it
        seen += " | " + read("A"); // the slot goes on as before
        for (const std::string &code : codes())
            seen += " " + code;
        EXPECT_EQ(trans_rollback(), RC_OK);
        if (c.between == Between::OtherTransaction) {
            OtherSession other(*db_);
            EXPECT_TRUE(other.ok() && other.exec("UPDATE T SET QTY = 2 WHERE CODE = 'B'"));
        }
        return seen;
    }

    // How many times the server ran the select by code.
    static int32_t runs_by_code()
    {
        return preparedtest::prepared_runs("statement LIKE 'SELECT % WHERE CODE >= $1 ORDER BY CODE'");
    }

    char code_[11] = "";
    QueryDescrEl values_[2] = {val("T", "CODE", code_), QueryDescrEl{}};
};

TEST_F(FsqlKeptAhead, AnOpenFromTheSlotGivesWhatItsOwnRunGives)
{
    const Case cases[] = {
        {"the same values", "B", "B", Between::Nothing, kAll, true},
        {"other values", "A", "B", Between::Nothing, kAll, false},
        {"a write between", "B", "B", Between::Write, kAll, false},
        {"another transaction", "B", "B", Between::OtherTransaction, kAll, false},
        {"a select ahead that fails", "B", "B", Between::Nothing, kFails, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = run(c, false);
        const int32_t runs_before = is_pg() ? runs_by_code() : 0;
        EXPECT_EQ(run(c, true), plain);
        if (is_pg()) {
            // Three opens; the one that takes the rows read ahead runs no select of its own.
            EXPECT_EQ(runs_by_code() - runs_before, c.taken ? 3 : 4) << plain;
        }
    }
}

} // namespace
