// fsql_reuse_dbtest.cpp - a text opened again on its slot re-uses what was
// built for it, within a transaction and after it, yet every open sees its
// own values and the rows as they are then.
#include "testsupport/fsql_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_lists.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "testsupport/other_session.h"

namespace {

struct Row {
    char code[11];
    int16_t qty;
    int32_t n;
    double price;
};

QueryDescrEl val(const char *table, const char *column, const void *value)
{
    QueryDescrEl el{};
    sql_list_name(el, table, column);
    el.value = const_cast<void *>(value);
    return el;
}

class FsqlReuse : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE T (CODE CHAR(10) NOT NULL, QTY DECIMAL(5,0), N DECIMAL(10,0), "
                                        "PRICE FLOAT)",
                                        nullptr),
                  RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO T VALUES ('A', 1, 10, 1.5)", nullptr), RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO T VALUES ('BBBBBBBBBB', 2, 20, 2.5)", nullptr), RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO T (CODE) VALUES ('D')", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    // One select to buffer of T's rows; the result and the rows.
    Rc select(const char *text, const QueryDescrEl *values, std::vector<Row> &rows)
    {
        SelListEl s[2] = {};
        sql_list_name(s[0], "T", "*");
        rows.assign(5, Row{});
        short n = 0;
        Rc r = FSQL_select_to_buffer_readonly(text, s, values, rows.data(), &n, 0, 5);
        rows.resize(static_cast<size_t>(n));
        return r;
    }
};

TEST_F(FsqlReuse, EveryOpenOfARepeatedTextSeesItsOwnValues)
{
    // A long code before a short one (no tail of the earlier value may stay),
    // a code without a row, a row of NULLs after a full row, and the
    // descriptions dropped in between (the slot builds again).
    struct Case {
        const char *code;
        Rc result;
        int16_t qty;
        bool drop_descriptions;
    };
    const Case cases[] = {
        {"BBBBBBBBBB", RC_OK, 2, false},      {"A", RC_OK, 1, false}, {"Z", RC_NOT_FOUND, 0, false},
        {"D", RC_OK, KDT_EMPTY_SHORT, false}, {"A", RC_OK, 1, true},  {"BBBBBBBBBB", RC_OK, 2, false},
    };
    char code[11] = "";
    QueryDescrEl v[2] = {val("T", "CODE", code), QueryDescrEl{}};
    std::string statement;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        if (c.drop_descriptions)
            FSQL_FreeAllDescriptions();
        std::snprintf(code, sizeof code, "%s", c.code);
        std::vector<Row> rows;
        ASSERT_EQ(select("SELECT * FROM T WHERE CODE = &1", v, rows), c.result);
        if (statement.empty())
            statement = fsql_slot_statement(17);
        EXPECT_EQ(fsql_slot_statement(17), statement); // prepared once in the transaction
        if (c.result != RC_OK)
            continue;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::string(rows[0].code).substr(0, std::strlen(c.code)), c.code);
        EXPECT_EQ(rows[0].qty, c.qty);
    }
    // Integer values pass their own decimal at every open.
    int32_t n = 0;
    QueryDescrEl by_n[2] = {val("T", "N", &n), QueryDescrEl{}};
    for (int32_t key : {20, 10, 30, 20}) {
        n = key;
        std::vector<Row> rows;
        EXPECT_EQ(select("SELECT * FROM T WHERE N = &1", by_n, rows), key == 30 ? RC_NOT_FOUND : RC_OK) << key;
        if (!rows.empty()) {
            EXPECT_EQ(rows[0].n, key);
        }
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(FsqlReuse, AValueThatComesOrGoesRebuildsTheText)
{
    int16_t qty = 2;
    const char *text = "SELECT * FROM T WHERE CODE <> 'X'[ AND QTY = &1] ORDER BY CODE";
    QueryDescrEl with[2] = {val("T", "QTY", &qty), QueryDescrEl{}};
    QueryDescrEl without[2] = {val("T", "QTY", nullptr), QueryDescrEl{}};
    std::vector<Row> rows;
    ASSERT_EQ(select(text, with, rows), RC_OK);
    EXPECT_EQ(rows.size(), 1u);
    ASSERT_EQ(select(text, without, rows), RC_OK);
    EXPECT_EQ(rows.size(), 3u);
    qty = 1;
    ASSERT_EQ(select(text, with, rows), RC_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].code, "A         ");
}

TEST_F(FsqlReuse, CursorsOfOneSlotTakeTheirValuesAcrossCommits)
{
    SelListEl s[2] = {};
    sql_list_name(s[0], "T", "CODE");
    char code[11] = "";
    QueryDescrEl v[2] = {val("T", "CODE", code), QueryDescrEl{}};
    for (const char *c : {"A", "D", "A"}) {
        std::snprintf(code, sizeof code, "%s", c);
        SqlCursor *cursor = nullptr;
        ASSERT_EQ(open_cursor("SELECT CODE FROM T WHERE CODE = &1", s, v, 1, &cursor), RC_OK);
        char got[11] = "";
        EXPECT_EQ(exec_fetch(got, sizeof got, cursor), RC_OK);
        EXPECT_EQ(got[0], c[0]);
        EXPECT_EQ(exec_fetch(got, sizeof got, cursor), RC_NOT_FOUND);
        close_cursor(&cursor);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
}

// A slot's select outlives its transaction: it stays the one statement
// through commits, a rollback and failed statements (one of them a failed
// open of another text on the slot), and every transaction reads the rows
// as they are then, another session's included.
TEST_F(FsqlReuse, ASlotsSelectOutlivesItsTransaction)
{
    char code[11] = "A";
    QueryDescrEl v[2] = {val("T", "CODE", code), QueryDescrEl{}};
    const char *text = "SELECT * FROM T WHERE CODE >= &1 ORDER BY CODE";
    auto codes_read = [&] {
        std::vector<Row> rows;
        std::string seen;
        if (select(text, v, rows) != RC_OK)
            return std::string("failed");
        for (const Row &r : rows)
            seen += r.code[0];
        return seen;
    };
    ASSERT_EQ(codes_read(), "ABD");
    const std::string statement = fsql_slot_statement(17);
    ASSERT_EQ(trans_commit(), RC_OK);
    {
        OtherSession other(*db_);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("INSERT INTO T (CODE) VALUES ('E')"));
    }
    EXPECT_EQ(codes_read(), "ABDE");
    ASSERT_EQ(FSQL_exec_immediately("DELETE FROM T WHERE CODE = 'A'", nullptr), RC_OK);
    EXPECT_EQ(codes_read(), "BDE");
    ASSERT_EQ(trans_rollback(), RC_OK);
    EXPECT_EQ(codes_read(), "ABDE");
    EXPECT_NE(FSQL_exec_immediately("DELETE FROM NO_SUCH_TABLE", nullptr), RC_OK);
    std::vector<Row> rows;
    EXPECT_NE(select("SELECT * FROM T WHERE NO_SUCH_COLUMN = &1", v, rows), RC_OK);
    ASSERT_EQ(trans_rollback(), RC_OK);
    EXPECT_EQ(codes_read(), "ABDE");
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes_read(), "ABDE");
    EXPECT_EQ(fsql_slot_statement(17), statement);
    fsql_test_codes().clear();
}

// A slot's kept select reopened after a change of the schema under it (an
// index made, by this session or another, which the engine's statement is
// compiled anew for), after a failed open of the slot and after the kept
// statements were freed gives the rows, status and messages a first open of
// its text gives, with new values (of other lengths too) and with the values
// of the open before.
TEST_F(FsqlReuse, AKeptSelectReadsAsAFirstOpenAfterASchemaChangeAndAFailure)
{
    SelListEl s[2] = {};
    sql_list_name(s[0], "T", "CODE");
    char code[11] = "";
    QueryDescrEl v[2] = {val("T", "CODE", code), QueryDescrEl{}};
    auto read = [&](const char *text, const char *value) {
        std::snprintf(code, sizeof code, "%s", value);
        SqlCursor *cursor = nullptr;
        if (open_cursor_base(text, s, v, 17, &cursor, OPEN_READONLY, 1) != RC_OK)
            return std::string("failed");
        std::string seen;
        char got[11] = "";
        Rc r = RC_OK;
        while ((r = exec_fetch(got, sizeof got, cursor)) == RC_OK)
            seen += got[0];
        close_cursor(&cursor);
        return r == RC_NOT_FOUND ? seen : std::string("fetch failed");
    };
    const char *kept = "SELECT CODE FROM T WHERE CODE >= &1 ORDER BY CODE";
    struct Step {
        const char *what;
        const char *value;
        const char *codes;
    };
    const Step steps[] = {{"", "A", "ABD"},         {"", "B", "BD"},           {"", "BB", "BD"},
                          {"", "BBBBBBBBBB", "BD"}, {"index", "B", "BD"},      {"index", "A", "ABD"},
                          {"failure", "A", "ABD"},  {"failure", "C", "D"},     {"commit", "C", "D"},
                          {"", "C", "D"},           {"other", "B", "BD"},      {"other", "A", "ABD"},
                          {"dropped", "A", "ABD"},  {"dropped", "B", "BD"},    {"rollback", "Z", ""},
                          {"", "A", "ABD"}};
    int made = 0;
    int fresh = 0;
    for (const Step &st : steps) {
        SCOPED_TRACE(std::string(st.what) + " " + st.value);
        if (std::string(st.what) == "index") {
            const std::string index = "CREATE INDEX T_CODE_" + std::to_string(made++) + " ON T (CODE)";
            ASSERT_EQ(FSQL_exec_immediately(index.c_str(), nullptr), RC_OK);
        } else if (std::string(st.what) == "failure") {
            std::vector<Row> rows;
            EXPECT_NE(select("SELECT * FROM T WHERE NO_SUCH_COLUMN = &1", v, rows), RC_OK);
            ASSERT_EQ(trans_rollback(), RC_OK);
        } else if (std::string(st.what) == "other") {
            // Another session changes the schema between two transactions.
            ASSERT_EQ(trans_commit(), RC_OK);
            OtherSession other(*db_);
            ASSERT_TRUE(other.ok());
            const std::string index = "CREATE INDEX T_OTHER_" + std::to_string(made++) + " ON T (CODE, QTY)";
            ASSERT_TRUE(other.exec(index));
        } else if (std::string(st.what) == "dropped") {
            // The statements the layer keeps for later opens are freed.
            fsql_free_kept_statements();
        } else if (std::string(st.what) == "commit") {
            ASSERT_EQ(trans_commit(), RC_OK);
        } else if (std::string(st.what) == "rollback") {
            ASSERT_EQ(trans_rollback(), RC_OK);
        }
        // The same select as a text never opened before: its first open.
        const std::string first = "SELECT CODE FROM T WHERE CODE >= &1 AND " + std::to_string(++fresh) +
                                  " > 0 ORDER BY CODE";
        fsql_test_codes().clear();
        const std::string expected = read(first.c_str(), st.value);
        EXPECT_EQ(expected, st.codes);
        const std::vector<std::string> messages = fsql_test_codes();
        for (int again = 0; again < 2; ++again) { // the second with the same values
            fsql_test_codes().clear();
            EXPECT_EQ(read(kept, st.value), expected) << again;
            EXPECT_EQ(fsql_test_codes(), messages) << again;
        }
    }
    ASSERT_EQ(trans_commit(), RC_OK);
    fsql_test_codes().clear();
}

// A held select whose reopen fails (its table dropped by another session,
// a second open of its slot while the first is open) fails as the first
// open of a text never opened before does: the same result, messages and
// transaction state; and it reads again once the table is back.
TEST_F(FsqlReuse, AHeldSelectsFailedReopenFailsAsAFirstOpenDoes)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE W (CODE CHAR(10) NOT NULL)", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO W VALUES ('A')", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    SelListEl s[2] = {};
    sql_list_name(s[0], "W", "CODE");
    char code[11] = "A";
    QueryDescrEl v[2] = {val("W", "CODE", code), QueryDescrEl{}};
    struct Outcome {
        Rc open;
        std::string rows;
        std::vector<std::string> messages;
        short state;
        bool operator==(const Outcome &) const = default;
    };
    // Opens text (a second open of its slot with `twice`), reads what it
    // gives and closes.
    auto read = [&](const std::string &text, bool twice) {
        Outcome o{};
        codes();
        SqlCursor *first = nullptr, *second = nullptr;
        o.open = open_cursor_base(text.c_str(), s, v, 17, &first, OPEN_READONLY, 1);
        if (twice && o.open == RC_OK)
            o.open = open_cursor_base(text.c_str(), s, v, 17, &second, OPEN_READONLY, 1);
        char got[11] = "";
        for (SqlCursor *c : {twice ? nullptr : first, second})
            while (c != nullptr && exec_fetch(got, sizeof got, c) == RC_OK)
                o.rows += got[0];
        close_cursor(&second);
        close_cursor(&first);
        o.messages = codes();
        o.state = FSQL_GetTransState();
        return o;
    };
    const std::string held = "SELECT CODE FROM W WHERE CODE = &1";
    int fresh = 0;
    auto first_open = [&](bool twice) {
        return read("SELECT CODE FROM W WHERE CODE = &1 AND " + std::to_string(++fresh) + " > 0", twice);
    };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(read(held, false).rows, "A");
    const Outcome twice = first_open(true);
    EXPECT_NE(twice.open, RC_OK);
    EXPECT_EQ(read(held, true), twice);
    EXPECT_EQ(read(held, false).rows, "A"); // the slot opens again
    ASSERT_EQ(trans_commit(), RC_OK);

    {
        OtherSession other(*db_);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("DROP TABLE W"));
    }
    const Outcome gone = first_open(false);
    EXPECT_NE(gone.open, RC_OK);
    EXPECT_FALSE(gone.messages.empty());
    (void)trans_rollback();
    EXPECT_EQ(read(held, false), gone);
    (void)trans_rollback();
    {
        OtherSession other(*db_);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.exec("CREATE TABLE W (CODE CHAR(10) NOT NULL)"));
        ASSERT_TRUE(other.exec("INSERT INTO W VALUES ('A')"));
    }
    const Outcome back = read(held, false);
    EXPECT_EQ(back.open, RC_OK);
    EXPECT_EQ(back.rows, "A");
    EXPECT_TRUE(back.messages.empty());
    ASSERT_EQ(trans_commit(), RC_OK);
}

// A caller's ref takes up the open kept for its select only while the slot
// still keeps that open: once the slot has given its place to other selects,
// or the descriptions were dropped, the open is found (or built) by its text.
TEST_F(FsqlReuse, AnOpenRefServesOnlyTheOpenItWasGivenFor)
{
    SelListEl s[2] = {};
    sql_list_name(s[0], "T", "CODE");
    char code[11] = "";
    QueryDescrEl v[2] = {val("T", "CODE", code), QueryDescrEl{}};
    auto codes_read = [&](const char *text, const char *value, FsqlOpenRef *ref) {
        std::snprintf(code, sizeof code, "%s", value);
        SqlCursor *cursor = nullptr;
        if (open_cursor_base(text, s, v, 17, &cursor, OPEN_READONLY, 1, ref) != RC_OK)
            return std::string("failed");
        std::string seen;
        char got[11] = "";
        while (exec_fetch(got, sizeof got, cursor) == RC_OK)
            seen += got[0];
        close_cursor(&cursor);
        return seen;
    };
    const char *mine = "SELECT CODE FROM T WHERE CODE = &1";
    FsqlOpenRef ref;
    EXPECT_EQ(codes_read(mine, "A", &ref), "A");
    EXPECT_EQ(codes_read(mine, "D", &ref), "D");
    // More other selects than the slot keeps: each takes the place of the
    // one used longest ago, mine's among them.
    for (int k = 0; k < 9; ++k) {
        const std::string other =
            "SELECT CODE FROM T WHERE CODE <> &1 AND " + std::to_string(k) + " = " + std::to_string(k) + " ORDER BY CODE";
        EXPECT_EQ(codes_read(other.c_str(), "A", nullptr), "BD") << k;
    }
    EXPECT_EQ(codes_read(mine, "A", &ref), "A");
    EXPECT_EQ(codes_read(mine, "D", &ref), "D");
    FSQL_FreeAllDescriptions();
    EXPECT_EQ(codes_read(mine, "A", &ref), "A");
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes_read(mine, "D", &ref), "D");
    EXPECT_TRUE(codes().empty());
}

// A select is described as its table is: the same after a commit, anew
// once the table was made again (its description dropped, as the layer's
// table changes do) and after a reconnect.
TEST_F(FsqlReuse, ASelectIsDescribedAsItsTableIsAcrossCommitsAndAReconnect)
{
    auto described = [] {
        MDscEl *d = nullptr;
        std::string names;
        if (MDscCreateSelect(&d, 0, 0, nullptr, "SELECT * FROM T WHERE CODE = 'A'") != RC_OK)
            names = "failed";
        for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
            names += std::string(i > 0 ? " " : "") + d[i].name;
        MDscFree(d, 1);
        return names;
    };
    EXPECT_EQ(described(), "CODE QTY N PRICE");
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(described(), "CODE QTY N PRICE");
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("DROP TABLE T", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE T (CODE CHAR(10) NOT NULL, EXTRA CHAR(3))", nullptr), RC_OK);
    FSQL_FreeDescription("T");
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(described(), "CODE EXTRA");
    disconnect_at_end();
    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK) << esql_ca()->sqlerrm;
    EXPECT_EQ(described(), "CODE EXTRA");
    EXPECT_TRUE(codes().empty());
}

} // namespace

namespace {

TEST_F(FsqlReuse, DescriptorCursorsOfARepeatedTextFillTheLayoutAgain)
{
    const char *names[] = {"CODE", "QTY"};
    short types[] = {KDT_STR_TYPE, KDT_SHORT_TYPE};
    short lengths[] = {10, 2};
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscCreate(&layout, 0, 0, nullptr, 2, const_cast<char **>(names), types, lengths), RC_OK);
    int32_t key = 0;
    EsqlVar in_var{FSQL_CODE_LONG, 4, reinterpret_cast<char *>(&key), nullptr, nullptr};
    SQLDA in{1, &in_var};
    struct Case {
        int32_t key;
        Rc result;
        const char *code;
        int16_t qty;
    };
    const Case cases[] = {{20, RC_OK, "BBBBBBBBBB", 2},
                          {10, RC_OK, "A         ", 1},
                          {30, RC_NOT_FOUND, "", 0},
                          {20, RC_OK, "BBBBBBBBBB", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        key = c.key;
        SqlCursor *cursor = nullptr;
        ASSERT_EQ(SelectTransaction("SELECT CODE, QTY FROM T WHERE N = ?", &in, layout, 1, OPEN_READONLY, &cursor), RC_OK);
        MDscEl *row = nullptr;
        ASSERT_EQ(FetchDB(&row, cursor), c.result);
        if (c.result == RC_OK) {
            EXPECT_STREQ(static_cast<char *>(row[0].value), c.code);
            EXPECT_EQ(*static_cast<int16_t *>(row[1].value), c.qty);
            EXPECT_EQ(FetchDB(&row, cursor), RC_NOT_FOUND);
        }
        close_cursor(&cursor);
        EXPECT_EQ(in_var.sqltype, FSQL_CODE_LONG); // the caller's area is given back as it was
    }
    EXPECT_EQ(FSQL_GetReadCursorCount(), 0);
    MDscFree(layout, 1);
}

} // namespace
