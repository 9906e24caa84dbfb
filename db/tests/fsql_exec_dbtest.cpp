// fsql_exec_dbtest.cpp - statements, cursors, transactions and status mapping
// on both engines.
#include "testsupport/fsql_fixture.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "core/errlog.h"
#include "core/trace.h"
#include "db/fsql_lists.h"
#include "db/fsql_print.h"
#include "db/fsql_describe.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_stmt.h"

namespace {

// Builds one input value for a statement. The element keeps the caller's pointer, not a copy, so
// the variable behind it must live until the statement has run. A null pointer is a valid value:
// it switches off an optional section of the text.
QueryDescrEl val(const char *table, const char *column, const void *value)
{
    // Value-initialised, so every member not set below is zero. The callers end their lists with
    // an element made the same way and left unnamed.
    QueryDescrEl el{};
    sql_list_name(el, table, column);
    el.value = const_cast<void *>(value);
    return el;
}

// Names one column of a select list. The column "*" asks for the table's whole row, so one element
// followed by an empty one is enough to fill a Row.
SelListEl sel(const char *table, const char *column)
{
    SelListEl el{};
    sql_list_name(el, table, column);
    return el;
}

// The record of a select of T's columns CODE, QTY, N, PRICE.
struct Row {
    // Ten characters of CHAR(10) and the ending zero. The members must keep the order and types of
    // T's columns, because rows are written here as raw memory of sizeof(Row) bytes. With the
    // usual alignment qty lies at 12, n at 16 and price at 24, 32 bytes in all.
    char code[11];
    int16_t qty;
    int32_t n;
    double price;
};

// Gives each test a committed, empty table T, with insert and select as short ways to write and
// read it. Neither helper commits, so a test decides itself what a later rollback takes away.
class FsqlExec : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE T (CODE CHAR(10) NOT NULL, QTY DECIMAL(5,0), N DECIMAL(10,0), "
                                        "PRICE FLOAT)",
                                        nullptr),
                  RC_OK);
        // The unique key on CODE is what makes a second insert of the same code return
        // RC_DUPLICATE in the tests below.
        ASSERT_EQ(FSQL_exec_immediately("CREATE UNIQUE INDEX T_IDX ON T (CODE)", nullptr), RC_OK);
        // Committed so that the rollbacks which many tests provoke undo their rows but not the
        // table itself.
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    // Inserts one row and leaves the transaction open. The numbers are parameters of this
    // function, so the pointers taken to them hold until the call below returns.
    [[nodiscard]] Rc insert(const char *code, int16_t qty, int32_t n, double price)
    {
        // The position in the list is the number in the text: the first element is &1, the fourth
        // &4. The fifth, empty one ends the list.
        QueryDescrEl v[5] = {val("T", "CODE", code), val("T", "QTY", &qty), val("T", "N", &n),
                             val("T", "PRICE", &price), QueryDescrEl{}};
        return FSQL_exec_immediately("INSERT INTO T (CODE, QTY, N, PRICE) VALUES (&1, &2, &3, &4)", v);
    }
    // Runs a select over T and returns its rows, at most 20. Finding nothing is a normal outcome
    // and gives an empty vector; any other result fails the test but still returns.
    std::vector<Row> select(const char *text, const QueryDescrEl *values)
    {
        SelListEl s[2] = {sel("T", "*"), SelListEl{}};
        std::vector<Row> rows(20);
        // Starts at 0 so that a select which fails before it counts any rows leaves an empty
        // vector after the resize.
        short n = 0;
        Rc r = FSQL_select_to_buffer(text, s, values, rows.data(), &n, sizeof(Row), 20);
        EXPECT_TRUE(r == RC_OK || r == RC_NOT_FOUND) << rc_number(r);
        rows.resize(static_cast<size_t>(n));
        return rows;
    }
};

TEST_F(FsqlExec, ValuesRoundTripPaddedAndNullsArriveEmpty)
{
    ASSERT_EQ(insert("A1", 7, 123456, 2.5), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO T (CODE) VALUES ('B2')", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    std::vector<Row> rows = select("SELECT * FROM T ORDER BY CODE", nullptr);
    ASSERT_EQ(rows.size(), 2u);
    // The two characters come back with eight blanks behind them, the full width of CHAR(10).
    EXPECT_STREQ(rows[0].code, "A1        ");
    EXPECT_EQ(rows[0].qty, 7);
    EXPECT_EQ(rows[0].n, 123456);
    EXPECT_DOUBLE_EQ(rows[0].price, 2.5);
    // The second insert named only CODE, so the other columns are NULL. A record has no separate
    // mark for that; the empty value of each type stands for it.
    EXPECT_EQ(rows[1].qty, KDT_EMPTY_SHORT);
    EXPECT_EQ(rows[1].n, KDT_EMPTY_LONG);
    EXPECT_DOUBLE_EQ(rows[1].price, KDT_EMPTY_DOUBLE);
}

TEST_F(FsqlExec, CharComparesIgnoringTrailingBlanksAndLikeIsCaseSensitive)
{
    ASSERT_EQ(insert("ab", 1, 1, 1), RC_OK);
    ASSERT_EQ(insert("AB", 2, 2, 2), RC_OK);
    // Three blanks here against eight in the stored value: the comparison must ignore the
    // difference, yet still tell "ab" from "AB".
    const char *padded = "ab   ";
    QueryDescrEl v[2] = {val("T", "CODE", padded), QueryDescrEl{}};
    EXPECT_EQ(select("SELECT * FROM T WHERE CODE = &1", v).size(), 1u);
    // The percent sign also covers the padding of the stored text, so "ab" matches; "AB" must not,
    // which the quantity 1 confirms.
    const char *pattern = "a%";
    QueryDescrEl like[2] = {val("T", "CODE", pattern), QueryDescrEl{}};
    std::vector<Row> rows = select("SELECT * FROM T WHERE CODE LIKE &1", like);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qty, 1);
}

TEST_F(FsqlExec, OptionalSectionsFollowTheValues)
{
    ASSERT_EQ(insert("A", 1, 10, 0), RC_OK);
    ASSERT_EQ(insert("B", 1, 20, 0), RC_OK);
    int16_t qty = 1;
    int32_t n = 20;
    QueryDescrEl both[3] = {val("T", "QTY", &qty), val("T", "N", &n), QueryDescrEl{}};
    // Both values are given, so the bracketed part stays and only row B, with N = 20, is left.
    EXPECT_EQ(select("SELECT * FROM T WHERE QTY = &1[ AND N = &2]", both).size(), 1u);
    // The null pointer for &2 drops the whole bracketed part. Only QTY = 1 remains as the
    // condition, and both rows meet it.
    QueryDescrEl one[3] = {val("T", "QTY", &qty), val("T", "N", nullptr), QueryDescrEl{}};
    EXPECT_EQ(select("SELECT * FROM T WHERE QTY = &1[ AND N = &2]", one).size(), 2u);
}

// A long list of values mostly names one column many times: each value is
// still bound with its own column's type, and each text for a DATETIME
// column is checked, the tenth as the first, also when the same text runs
// again with new values.
TEST_F(FsqlExec, EveryValueOfAListIsTypedAndCheckedByItsColumn)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE TD (K CHAR(4), AT DATETIME YEAR TO SECOND)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(insert("A", 7, 10, 0), RC_OK);
    std::vector<std::string> times(12, "2026-01-02 03:04:05");
    std::vector<QueryDescrEl> v;
    // The bracket opens with a false term so that each EXISTS can be appended with the same " OR
    // ". TD stays empty, so none of them is true; the closing 1 = 1 makes the bracket true and
    // leaves the choice to the three conditions on T.
    std::string text = "SELECT * FROM T WHERE CODE = &1 AND QTY = &2 AND N = &3 AND (1 = 0";
    const char *code = "A";
    int16_t qty = 7;
    int32_t n = 10;
    v.push_back(val("T", "CODE", code));
    v.push_back(val("T", "QTY", &qty));
    v.push_back(val("T", "N", &n));
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The element points into the string, so times must not grow or be reassigned without
        // setting the pointer again. The size after the push is the value's number: the first time
        // is &4, the twelfth &15.
        v.push_back(val("TD", "AT", times[i].c_str()));
        text += " OR EXISTS (SELECT 1 FROM TD WHERE AT = &" + std::to_string(v.size()) + ")";
    }
    text += " OR 1 = 1)";
    v.push_back(QueryDescrEl{});
    EXPECT_EQ(select(text.c_str(), v.data()).size(), 1u);
    EXPECT_TRUE(codes().empty());
    // Month 13 in the tenth time. Three values for T come before the times, so it is element 3 +
    // 9, which is &13.
    times[9] = "2026-13-02 03:04:05";
    // Set again because assigning to a string may move its characters.
    v[3 + 9].value = const_cast<char *>(times[9].c_str());
    SelListEl s[2] = {sel("T", "*"), SelListEl{}};
    std::vector<Row> rows(2);
    short got = 0;
    // Refused here (result 3), as the first run of the text would refuse
    // it, before the server sees it.
    EXPECT_EQ(FSQL_select_to_buffer(text.c_str(), s, v.data(), rows.data(), &got, sizeof(Row), 2), RC_FAILED);
    // The refusal is only a result to the caller; no message code is reported for it.
    EXPECT_TRUE(codes().empty());
}

TEST_F(FsqlExec, StatusesMapToResults)
{
    ASSERT_EQ(insert("A", 1, 1, 1), RC_OK);
    // The key A is already there, though uncommitted: the unique index applies within the
    // transaction as well.
    EXPECT_EQ(insert("A", 2, 2, 2), RC_DUPLICATE); // duplicate key
    const char *missing = "ZZZ";
    QueryDescrEl v[2] = {val("T", "CODE", missing), QueryDescrEl{}};
    EXPECT_EQ(FSQL_exec_immediately("UPDATE T SET QTY = 5 WHERE CODE = &1", v), RC_NOT_FOUND); // no row touched
    EXPECT_EQ(FSQL_exec_immediately("DELETE FROM T WHERE CODE = &1", v), RC_NOT_FOUND);
    // The failed statements left the transaction usable: the first row commits.
    ASSERT_EQ(insert("B", 3, 3, 3), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(select("SELECT * FROM T", nullptr).size(), 2u);
    // A database error is logged once, rolls back and reports S-0001.
    codes();
    // An uncommitted row that the database error below must take away; the count of 2 afterwards
    // shows that A and B, committed earlier, are all that is left.
    ASSERT_EQ(insert("C", 4, 4, 4), RC_OK);
    EXPECT_EQ(FSQL_exec_immediately("INSERT INTO NO_SUCH_TABLE VALUES (1)", nullptr), RC_DB_ERROR);
    EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
    EXPECT_EQ(select("SELECT * FROM T", nullptr).size(), 2u);
    // Nothing is open after the rollback, and a commit is still accepted and adds no further code.
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0001-TRANS-DBERROR"});
}

TEST_F(FsqlExec, ReportedResultsRollBack)
{
    struct Case {
        Rc result;
        const char *code;
    };
    // Each result with the one code it must report. Number 9 stands for a result without a code of
    // its own, which falls to the unknown error.
    const Case cases[] = {{RC_DUPLICATE, "E-0002-TRANS-DUPLICATED_KEY"},
                          {RC_NOT_FOUND, "E-0004-TRANS-RECORD_NOT_FOUND"},
                          {RC_LOCKED, "S-0400-TRANS-DEADLOCK"},
                          {RC_CONFLICT, "E-0003-TRANS-MODIFYCONFLICT"},
                          {rc_from_number(9), "S-0423-TRANS-UNKNOWN_ERROR"}};
    for (const Case &c : cases) {
        // Works in every round only because the round before was rolled back; a surviving row A
        // would make this insert a duplicate.
        ASSERT_EQ(insert("A", 1, 1, 1), RC_OK);
        FSQL_ReportResult(c.result);
        EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
        EXPECT_EQ(codes(), std::vector<std::string>{c.code});
    }
    EXPECT_TRUE(select("SELECT * FROM T", nullptr).empty());
}

TEST_F(FsqlExec, ConnectionTextWithoutDatabaseIsRefused)
{
    (void)trans_disconnect();
    // A text with an @ but no name after it, an empty text, and one whose database part is empty
    // before the second @. Each must fail and leave neither a connected mark nor a remembered
    // connect text.
    for (const char *text : {"scott/tiger@", "", "@@srv"}) {
        EXPECT_EQ(trans_connect(text), RC_FAILED) << text;
        EXPECT_EQ(settings_get()->db_connected, 0);
        EXPECT_EQ(settings_get()->connect_text, nullptr);
        EXPECT_EQ(codes(), std::vector<std::string>{"S-0017-COMM-NO_DATABASE"}) << text;
    }
    // After the refusals a complete text must still connect: a failed try leaves nothing behind
    // that blocks the next one. The text is kept as given, with its leading @.
    EXPECT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
    EXPECT_EQ(settings_get()->db_connected, 1);
    EXPECT_STREQ(settings_get()->connect_text, ("@" + db_->name()).c_str());
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // A database file named by its path alone, as the schema tools take it.
    if (!db_->is_pg() && db_->name().find('/') != std::string::npos) {
        (void)trans_disconnect();
        EXPECT_EQ(trans_connect(db_->name().c_str()), RC_OK) << ::testing::PrintToString(codes());
        EXPECT_EQ(settings_get()->db_connected, 1);
    }
}

TEST_F(FsqlExec, NoSelectEndModes)
{
    int16_t qty = 1;
    int32_t n = 1;
    double price = 1;
    const char *code = "A";
    QueryDescrEl v[5] = {val("T", "CODE", code), val("T", "QTY", &qty), val("T", "N", &n), val("T", "PRICE", &price),
                         QueryDescrEl{}};
    std::string text = "INSERT INTO T VALUES (&1, &2, &3, &4)";
    SQLDA *in = nullptr;
    // Turns &1 to &4 into question marks within text itself and builds the matching input area.
    // Both are then used for two runs, so the area is freed only after the second.
    ASSERT_EQ(FSQL_WhereChange(text, v, nullptr, &in), RC_OK);
    EXPECT_EQ(text, "INSERT INTO T VALUES (?, ?, ?, ?)");
    EXPECT_EQ(NoSelectTransaction(text.c_str(), in, 1, TRANS_END_COMMIT), RC_OK); // committed
    EXPECT_EQ(FSQL_GetTransState(), TRANS_IDLE);
    // The first run has committed key A, so the same values collide. In this mode the failure does
    // not end the transaction, which is why the state shows changes and the test rolls back
    // itself.
    EXPECT_EQ(NoSelectTransaction(text.c_str(), in, 1, TRANS_END_COMMIT_NO_ROLLBACK), RC_DUPLICATE); // duplicate, left open
    EXPECT_EQ(FSQL_GetTransState(), TRANS_CHANGES);
    FSQL_FreeSQLDA(in);
    EXPECT_EQ(trans_rollback(), RC_OK);
    EXPECT_EQ(select("SELECT * FROM T", nullptr).size(), 1u);
}

TEST_F(FsqlExec, BusySlotIsRefusedAndCursorsOfOtherSlotsNest)
{
    for (const char *c : {"A", "B", "C"})
        ASSERT_EQ(insert(c, 1, 1, 1), RC_OK);
    // The select list is shared by all the cursors of this test; only the slot number tells them
    // apart.
    SelListEl s[2] = {sel("T", "CODE"), SelListEl{}};
    SqlCursor *outer = nullptr, *again = nullptr, *inner = nullptr;
    ASSERT_EQ(open_cursor("SELECT CODE FROM T ORDER BY CODE", s, nullptr, 17, &outer), RC_OK);
    // Slot 17 is held by the outer cursor. The refusal must leave the caller's pointer null and
    // must not disturb the open cursor, which goes on to deliver its three rows.
    EXPECT_EQ(open_cursor("SELECT CODE FROM T", s, nullptr, 17, &again), RC_FAILED);
    EXPECT_EQ(again, nullptr);
    char code[11];
    int rows = 0;
    while (exec_fetch(code, sizeof code, outer) == RC_OK) {
        ++rows;
        // Opened anew for each outer row, so it must be closed at the end of every round;
        // otherwise slot 18 would be busy when the second row comes.
        ASSERT_EQ(open_cursor("SELECT CODE FROM T", s, nullptr, 18, &inner), RC_OK);
        int inner_rows = 0;
        char c2[11];
        while (exec_fetch(c2, sizeof c2, inner) == RC_OK)
            ++inner_rows;
        EXPECT_EQ(inner_rows, 3);
        close_cursor(&inner);
    }
    EXPECT_EQ(rows, 3);
    close_cursor(&outer);
    // Closing takes the address of the pointer and clears it, so the variable can't be used for
    // the closed cursor by mistake.
    EXPECT_EQ(outer, nullptr);
    SqlCursor *k5 = nullptr;
    // Slot 5 is refused although no cursor is open on it: not every number is a slot for
    // open_cursor.
    EXPECT_EQ(open_cursor("SELECT CODE FROM T", s, nullptr, 5, &k5), RC_FAILED);
}

TEST_F(FsqlExec, PreparedStatementsAreReusedForTheSameTextAcrossTransactions)
{
    ASSERT_EQ(insert("a", 1, 1, 1), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    // Opens the text on slot 1, fetches once and closes. Returns the name of the statement the
    // slot used and the number of the fetch result: 1 for a row, 5 for none. Equal names mean the
    // prepared statement was reused.
    auto open_close = [&](const char *text) {
        SelListEl s[2] = {sel("T", "CODE"), SelListEl{}};
        SqlCursor *c = nullptr;
        EXPECT_EQ(open_cursor(text, s, nullptr, 1, &c), RC_OK) << text;
        char code[11] = "";
        Rc r = exec_fetch(code, sizeof code, c);
        close_cursor(&c);
        // Asked for after the close: the slot still knows its statement then.
        std::string name = fsql_slot_statement(1);
        return std::make_pair(name, rc_number(r));
    };
    auto first = open_close("SELECT CODE FROM T WHERE CODE = 'a'");
    EXPECT_EQ(first.second, 1);
    // Letter case and extra blanks outside quotes do not make a different text. Inside quotes they
    // must count, as the next call shows: 'A' finds no row where 'a' does.
    EXPECT_EQ(open_close("select  code from t where code = 'a'").first, first.first); // same statement
    auto other = open_close("SELECT CODE FROM T WHERE CODE = 'A'");                   // literal differs
    EXPECT_NE(other.first, first.first);
    EXPECT_EQ(other.second, 5);
    ASSERT_EQ(trans_commit(), RC_OK);
    // The commit forgets the saved texts, not the prepared statements.
    short reuse = 1;
    // reuse starts at 1, so the 0 checked below has to come from the call.
    EXPECT_EQ(FSQL_SelectsCompare(1, "SELECT CODE FROM T WHERE CODE = 'A'", &reuse), RC_OK);
    EXPECT_EQ(reuse, 0);
    EXPECT_EQ(open_close("SELECT CODE FROM T WHERE CODE = 'A'"), std::make_pair(other.first, short{5}));
    ASSERT_EQ(trans_commit(), RC_OK);
    // Another statement has used slot 1 since, and a commit lies between, yet the first text gets
    // back its own statement and finds its row.
    EXPECT_EQ(open_close("SELECT CODE FROM T WHERE CODE = 'a'"), std::make_pair(first.first, short{1})); // parked
}

// More statement texts in one transaction than are kept: each still runs
// its own statement, whether kept, dropped to make room or prepared again.
TEST_F(FsqlExec, StatementsBeyondTheKeptOnesRunTheirOwnTexts)
{
    ASSERT_EQ(insert("A", 0, 0, 0), RC_OK);
    // Puts i into the text, so each i is a text of its own, and passes qty as a value. Reading the
    // row back shows both: N tells which statement ran, QTY whether it ran with the new value.
    auto update = [&](int i, int16_t qty) {
        const char *code = "A";
        QueryDescrEl v[3] = {val("T", "QTY", &qty), val("T", "CODE", code), QueryDescrEl{}};
        const std::string text = "UPDATE T SET QTY=&1, N=" + std::to_string(i) + " WHERE CODE=&2";
        EXPECT_EQ(FSQL_exec_immediately(text.c_str(), v), RC_OK) << i;
        std::vector<Row> rows = select("SELECT * FROM T", nullptr);
        EXPECT_EQ(rows.size(), 1u);
        // The pair of -1 can't equal an expected one, so a missing row fails the comparison
        // instead of reading past an empty vector.
        return rows.empty() ? std::make_pair(-1, -1) : std::make_pair(static_cast<int>(rows[0].n), int{rows[0].qty});
    };
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(update(i, static_cast<int16_t>(i)), std::make_pair(i, i));
    // Mixes texts from the start of the first pass with its latest ones, and takes 0 a second time
    // after others. Adding 100 keeps the results apart from the first pass: text 5 must give 5 and
    // 105.
    for (int i : {0, 69, 5, 68, 0})
        EXPECT_EQ(update(i, static_cast<int16_t>(100 + i)), std::make_pair(i, 100 + i));
    // a text whose statement failed is prepared anew for its next run
    EXPECT_EQ(insert("A", 1, 1, 1), RC_DUPLICATE);
    // The same text as the failed insert, with another key: the earlier failure must not stick to
    // it.
    EXPECT_EQ(insert("B", 1, 1, 1), RC_OK);
    EXPECT_EQ(select("SELECT * FROM T", nullptr).size(), 2u);
}

TEST_F(FsqlExec, SelectToBufferChecksRecordLength)
{
    ASSERT_EQ(insert("A", 1, 1, 1), RC_OK);
    SelListEl s[2] = {sel("T", "*"), SelListEl{}};
    std::vector<char> buf(1000);
    short n = 0;
    // A record length that is given must match the row exactly: 4 is too short and one byte more
    // than Row is refused too, each with the same code. A length of 0 skips the check, but a null
    // buffer is refused even then.
    EXPECT_EQ(FSQL_select_to_buffer("SELECT * FROM T", s, nullptr, buf.data(), &n, 4, 10), RC_FAILED);
    EXPECT_EQ(FSQL_select_to_buffer("SELECT * FROM T", s, nullptr, buf.data(), &n, sizeof(Row) + 1, 10), RC_FAILED);
    EXPECT_EQ(FSQL_select_to_buffer("SELECT * FROM T", s, nullptr, nullptr, &n, 0, 10), RC_FAILED);
    EXPECT_EQ(FSQL_select_to_buffer("SELECT * FROM T", s, nullptr, buf.data(), &n, 0, 10), RC_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(
        codes(),
        (std::vector<std::string>{"E-0010-TRNS-INVRECLEN", "E-0010-TRNS-INVRECLEN", "S-0425-TRNS-BUFFER_NOT_DEF"}));
}

TEST_F(FsqlExec, SelectTransactionFillsTheCallersLayout)
{
    ASSERT_EQ(insert("A", 3, 30, 0.5), RC_OK);
    // The layout describes the two selected columns in their order. The length of a text leaves
    // out its ending zero, so CHAR(10) is 10 here.
    const char *names[] = {"CODE", "N"};
    short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE};
    short lengths[] = {10, 4};
    MDscEl *layout = nullptr;
    ASSERT_EQ(MDscCreate(&layout, 0, 0, nullptr, 2, const_cast<char **>(names), types, lengths), RC_OK);
    SqlCursor *c = nullptr;
    ASSERT_EQ(SelectTransaction("SELECT CODE, N FROM T", nullptr, layout, 1, OPEN_READONLY, &c), RC_OK);
    EXPECT_EQ(FSQL_CursorKind(c), 3);
    // An open read cursor is counted until close_cursor, which must bring the number back to 0.
    EXPECT_EQ(FSQL_GetReadCursorCount(), 1);
    MDscEl *row = nullptr;
    ASSERT_EQ(FetchDB(&row, c), RC_OK);
    EXPECT_STREQ(static_cast<char *>(row[0].value), "A         ");
    EXPECT_EQ(*static_cast<int32_t *>(row[1].value), 30);
    EXPECT_EQ(FetchDB(&row, c), RC_NOT_FOUND);
    close_cursor(&c);
    EXPECT_EQ(FSQL_GetReadCursorCount(), 0);
    // Released only after the cursor opened with it is closed, and after the last look at a
    // fetched row.
    MDscFree(layout, 1);
}

TEST_F(FsqlExec, TableProbeNeitherLogsNorRollsBack)
{
    ASSERT_EQ(insert("A", 1, 1, 1), RC_OK);
    EXPECT_EQ(FSQL_TableExists("NO_SUCH_TABLE"), RC_DB_ERROR);
    EXPECT_EQ(FSQL_TableExists("T"), RC_OK);
    // More than a plain table name counts as no table. T still being there with its row at the end
    // shows that the second half was not run.
    EXPECT_EQ(FSQL_TableExists("T; DROP TABLE T"), RC_DB_ERROR);
    // The insert above is still pending after three probes, two of them failed, and the commit
    // below keeps it.
    EXPECT_EQ(FSQL_GetTransState(), TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(select("SELECT * FROM T", nullptr).size(), 1u);
    EXPECT_TRUE(codes().empty());
    // Opening for reading does not create the file, so a stream that is not good means that
    // nothing has been logged.
    std::ifstream log(work_ + "/pirlaerr.log");
    EXPECT_FALSE(log.good());
}

TEST_F(FsqlExec, DescriptionsGiveLayerTypes)
{
    ASSERT_EQ(
        FSQL_exec_immediately("CREATE TABLE D (S DECIMAL(5,0), L DECIMAL(10,0), F DECIMAL(16,4), C CHAR(7))", nullptr),
        RC_OK);
    SQLDA *d = FSQL_GetDescription("D");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->sqld, 4);
    struct Want {
        const char *name;
        int16_t code;
        int32_t len;
    };
    // Whole decimals become integers by their digits: 5 digits a two-byte one, 10 digits a
    // four-byte one. A decimal with places becomes an eight-byte real, and a text keeps its
    // declared length without the ending zero.
    const Want want[] = {{"S", 2, 2}, {"L", 4, 4}, {"F", 3, 8}, {"C", 0, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(d->sqlvar[i].sqlname, want[i].name);
        EXPECT_EQ(d->sqlvar[i].sqltype, want[i].code) << want[i].name;
        EXPECT_EQ(d->sqlvar[i].sqllen, want[i].len) << want[i].name;
    }
    // The same address, not just equal contents: the second call returns the description already
    // held.
    EXPECT_EQ(FSQL_GetDescription("D"), d); // cached
    short type = 0, len = 0;
    // The column was created as L; its name is found in lower case too.
    EXPECT_EQ(get_db_attribute_type("D", "l", &type, &len), RC_OK);
    EXPECT_EQ(type, KDT_LONG_TYPE);
    // For CONST_NAME no table is looked up; the name itself gives type and length, so C40 is a
    // text of 40. X4 is no such form, fails, and causes the one code checked at the end.
    EXPECT_EQ(get_db_attribute_type("CONST_NAME", "C40", &type, &len), RC_OK);
    EXPECT_EQ(len, 40);
    EXPECT_EQ(get_db_attribute_type("CONST_NAME", "X4", &type, &len), RC_FAILED);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0002-TRNS-DYNSYNTAX"});
}

TEST_F(FsqlExec, TablesDescribedTogetherAreDescribedAsEachAloneAndAMissingOneIsLeftToItsFirstUse)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE D (S DECIMAL(5,0), C CHAR(7))", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE E (N DECIMAL(10,0), AT DATETIME YEAR TO SECOND)", nullptr), RC_OK);
    // LATER does not exist yet. It must neither report a code nor keep D and E, named before and
    // after it, from being described.
    FSQL_DescribeTables({"D", "LATER", "E"});
    EXPECT_TRUE(codes().empty());
    SQLDA *d = FSQL_GetDescription_int("D", 0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->sqld, 2);
    EXPECT_STREQ(d->sqlvar[0].sqlname, "S");
    EXPECT_EQ(d->sqlvar[0].sqltype, 2);
    EXPECT_EQ(d->sqlvar[1].sqllen, 7);
    EXPECT_TRUE(FSQL_IsDateTimeColumn("E", "AT"));
    EXPECT_FALSE(FSQL_IsDateTimeColumn("E", "N"));
    // Drops only D's description, so the next call has to fetch it by itself.
    FSQL_FreeDescription("D");
    EXPECT_NE(FSQL_GetDescription_int("D", 0), nullptr); // described again alone
    // The table missing then is looked up again when first described, and
    // found once it exists.
    EXPECT_EQ(FSQL_GetDescription_int("LATER", 0), nullptr);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE LATER (X CHAR(3))", nullptr), RC_OK);
    EXPECT_NE(FSQL_GetDescription_int("LATER", 0), nullptr);
    EXPECT_EQ(trans_commit(), RC_OK);
}

// The look-up together does not tell a serial from an integer: the
// descriptions kept must still be those each table gets alone.
TEST_F(FsqlExec, TablesDescribedTogetherKeepTheColumnsEachAloneKeeps)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE DS (ID SERIAL, N INTEGER DEFAULT 7, S SMALLINT, C CHAR(4), "
                                    "AT DATETIME YEAR TO SECOND)",
                                    nullptr),
              RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE DN (K DECIMAL(10,0), M INTEGER)", nullptr), RC_OK);
    using Column = std::tuple<std::string, int16_t, int32_t>;
    // Copies name, type and length of each column, since the description is freed before the
    // comparison. A table without a description gives an empty list.
    const auto columns = [](const char *table) {
        std::vector<Column> out;
        if (const SQLDA *d = FSQL_GetDescription_int(table, 0))
            for (int i = 0; i < d->sqld; ++i)
                out.emplace_back(d->sqlvar[i].sqlname, d->sqlvar[i].sqltype, d->sqlvar[i].sqllen);
        return out;
    };
    std::vector<std::vector<Column>> alone;
    for (const char *table : {"DS", "DN"}) {
        alone.push_back(columns(table));
        // Without this the call for both tables could find the descriptions already held, and the
        // comparison would prove nothing.
        FSQL_FreeDescription(table);
    }
    FSQL_DescribeTables({"DS", "DN"});
    EXPECT_EQ(columns("DS"), alone[0]);
    EXPECT_EQ(columns("DN"), alone[1]);
    // Guards against two empty lists passing as equal.
    EXPECT_EQ(alone[0].size(), 5u);
    EXPECT_TRUE(FSQL_IsDateTimeColumn("DS", "AT"));
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(trans_commit(), RC_OK);
}

TEST_F(FsqlExec, FailedStatementsGoToTheErrorLogWithoutPasswords)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE U (NAME CHAR(8) NOT NULL, PASSWORD CHAR(8))", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE UNIQUE INDEX U_IDX ON U (NAME)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    const char *name = "bob", *password = "s3cret";
    QueryDescrEl v[3] = {val("U", "NAME", name), val("U", "PASSWORD", password), QueryDescrEl{}};
    const char *text = "INSERT INTO U VALUES (&1, &2)";
    ASSERT_EQ(FSQL_exec_immediately(text, v), RC_OK);
    // Opens the file again on each call, so it sees what was written since the last one.
    auto log_text = [&] {
        std::ifstream f(work_ + "/pirlaerr.log");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    short saved = get_sql_log_flag();
    // With the flag at 0 a duplicate is only a result for the caller; at 1 the same failure is
    // written to the log. The old setting is put back before the checks on the log.
    set_sql_log_flag(0);
    EXPECT_EQ(FSQL_exec_immediately(text, v), RC_DUPLICATE);
    EXPECT_EQ(log_text().find("INSERT INTO U"), std::string::npos); // duplicates not logged
    set_sql_log_flag(1);
    EXPECT_EQ(FSQL_exec_immediately(text, v), RC_DUPLICATE);
    set_sql_log_flag(saved);
    std::string log = log_text();
    EXPECT_NE(log.find("INSERT INTO U VALUES (?, ?)"), std::string::npos) << log;
    EXPECT_NE(log.find("bob"), std::string::npos);
    // The value of NAME is logged and that of PASSWORD is not, so the column decides what is left
    // out.
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

TEST_F(FsqlExec, FullTraceLogsEveryStatementBeforeItRuns)
{
    setenv("VPDM_DEBUG", "Y", 1);
    // Called after each change of the variable, so that the trace setting is read anew. The result
    // is checked only once the trace is off again, so a failed insert can't leave it on for later
    // tests.
    trace_reset();
    Rc r = insert("TR", 1, 1, 1);
    unsetenv("VPDM_DEBUG");
    trace_reset();
    ASSERT_EQ(r, RC_OK);
    std::ifstream f(work_ + "/pirlaerr.log");
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("INSERT INTO T (CODE, QTY, N, PRICE) VALUES (?, ?, ?, ?)"), std::string::npos);
    // The value appears as it was bound, filled to the ten characters of CODE.
    EXPECT_NE(text.str().find("data = |TR        |"), std::string::npos);
}

TEST_F(FsqlExec, StatementFileShowsValuesButNoPasswords)
{
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE U (NAME CHAR(8), PASSWORD CHAR(8), AGE DECIMAL(5,0))", nullptr), RC_OK);
    fsql_set_print_switch("SQL_PRINT_ALL", "1");
    int16_t age = 42;
    const char *name = "bob", *password = "s3cret";
    QueryDescrEl v[4] = {val("U", "NAME", name), val("U", "PASSWORD", password), val("U", "AGE", &age), QueryDescrEl{}};
    // The result is held back until the switch is cleared, because a failed ASSERT leaves the test
    // at once.
    Rc r = FSQL_exec_immediately("INSERT INTO U VALUES (&1, &2, &3)", v);
    fsql_set_print_switch("SQL_PRINT_ALL", nullptr);
    ASSERT_EQ(r, RC_OK);
    std::string path = fsql_statement_file_path();
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    // Values are put in place of their marks: texts filled to the column's width, the password as
    // stars, the number in quotes as well.
    EXPECT_NE(text.str().find("INSERT INTO U VALUES ('bob     ', '*****', '42');"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("s3cret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Read and write for the owner only, since the file holds the values of statements.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A process whose work folder changes prints its statements into the file
// in the new folder from then on.
TEST_F(FsqlExec, TheStatementFileFollowsTheWorkFolder)
{
    auto printed = [](const std::string &path) {
        std::ifstream f(path);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    };
    const char *old_dir = std::getenv("VPDM_WRK_DIR");
    // Copied, because the pointer from getenv may no longer hold once setenv has changed the
    // variable.
    const std::string first = old_dir != nullptr ? old_dir : "";
    const std::string second = work_ + "/second";
    ASSERT_EQ(::mkdir(second.c_str(), 0700), 0);
    fsql_set_print_switch("SQL_PRINT_ALL", "1");
    ASSERT_EQ(insert("F1", 1, 1, 1.0), RC_OK);
    const std::string first_path = fsql_statement_file_path();
    // Changed while printing is on and the first file is in use: the next insert must already go
    // to the new folder.
    setenv("VPDM_WRK_DIR", second.c_str(), 1);
    ASSERT_EQ(insert("F2", 1, 1, 1.0), RC_OK);
    const std::string second_path = fsql_statement_file_path();
    fsql_set_print_switch("SQL_PRINT_ALL", nullptr);
    // A variable that was not set before is removed again rather than left as an empty text.
    if (old_dir != nullptr)
        setenv("VPDM_WRK_DIR", first.c_str(), 1);
    else
        unsetenv("VPDM_WRK_DIR");
    EXPECT_NE(first_path, second_path);
    // Searched without the closing quote, as blanks fill the value up to ten characters.
    EXPECT_NE(printed(first_path).find("('F1"), std::string::npos);
    EXPECT_EQ(printed(first_path).find("('F2"), std::string::npos);
    EXPECT_NE(printed(second_path).find("('F2"), std::string::npos) << printed(second_path);
}

TEST_F(FsqlExec, TheSelectSwitchPrintsCursorOpensOnlyAndStopsWhenCleared)
{
    const std::string path = fsql_statement_file_path();
    auto printed = [&] {
        std::ifstream f(path);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    };
    // The file may already hold statements, so its present text is kept and only what comes after
    // it is checked.
    const std::string before = printed();
    fsql_set_print_switch("SQL_PRINT_SEL", "1");
    // Must not be printed: this switch covers selects, not changes.
    ASSERT_EQ(insert("P1", 1, 1, 1.0), RC_OK);
    (void)select("SELECT * FROM T WHERE CODE = 'P1'", nullptr);
    fsql_set_print_switch("SQL_PRINT_SEL", nullptr);
    (void)select("SELECT * FROM T WHERE CODE = 'P2'", nullptr);
    // Relies on the file only growing. Of the three statements just the select for P1 may appear,
    // as the one for P2 ran after the switch was cleared.
    const std::string added = printed().substr(before.size());
    EXPECT_NE(added.find("CODE = 'P1'"), std::string::npos) << added;
    EXPECT_EQ(added.find("INSERT"), std::string::npos) << added;
    EXPECT_EQ(added.find("CODE = 'P2'"), std::string::npos) << added;
}

} // namespace
