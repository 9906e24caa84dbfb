// platform/esql/tests/esql_distinct_dbtest.cpp — a SELECT DISTINCT over a
// table's unique key gives the rows and order DISTINCT gives, also after the
// key went away (dropped by this session, by another one, or made in a
// transaction rolled back) and duplicate rows came (runs once per engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/other_session.h"
#include "testsupport/scratch_db.h"

namespace {

constexpr const char *kSelect = "SELECT DISTINCT T.ZZ_ID,T.DB_ZZ_ID,T.K FROM D1 T WHERE T.V > ? ORDER BY T.K";

class EsqlDistinctDb : public ScratchDbTest {
protected:
    int32_t exec(const std::string &text)
    {
        const int32_t rc = esql_execute_immediate(text.c_str());
        EXPECT_EQ(rc, 0) << text << ": " << esql_ca()->sqlerrm;
        return rc;
    }
    // The rows of kSelect as "zz/db k" joined by blanks.
    std::string rows()
    {
        EsqlId *cursor = esql_lookup("d_cu", ESQL_FOR_CURSOR);
        std::string out;
        if (esql_declare_text(cursor, kSelect) != 0)
            return std::string("declare: ") + esql_ca()->sqlerrm;
        TestArea in, row;
        in.integer(0);
        row.out(ESQL_INT, 4).out(ESQL_INT, 4).out_text(2);
        if (esql_open(cursor, in.area()) != 0)
            return std::string("open: ") + esql_ca()->sqlerrm;
        int32_t rc;
        while ((rc = esql_fetch(cursor, row.area())) == 0)
            out += (out.empty() ? "" : " ") + std::to_string(row.int_at(0)) + "/" + std::to_string(row.int_at(1)) +
                row.text_at(2).substr(0, 1);
        esql_close(cursor);
        esql_free(cursor);
        if (rc != 100)
            return "fetch: " + std::to_string(rc);
        return db().is_pg() ? out : in_order_of_k(out);
    }
    // SQLite orders rows that tie in K as it likes (with DISTINCT as without):
    // each tie's rows are put in the order of their identifiers.
    static std::string in_order_of_k(const std::string &rows)
    {
        std::vector<std::string> each;
        std::istringstream in(rows);
        for (std::string r; in >> r;)
            each.push_back(r);
        std::stable_sort(each.begin(), each.end(), [](const std::string &a, const std::string &b) {
            return a.back() != b.back() ? a.back() < b.back() : a < b;
        });
        std::string out;
        for (const std::string &r : each)
            out += (out.empty() ? "" : " ") + r;
        return out;
    }
};

TEST_F(EsqlDistinctDb, TheRowsAndTheirOrderAreDistinctOnesWhateverBecomesOfTheKey)
{
    struct Case {
        const char *what;
        bool other_session;
        bool key_rolled_back; // the key is made in a transaction rolled back
    };
    const Case cases[] = {
        {"this session drops the key", false, false},
        {"another session drops the key", true, false},
        {"the key made in a transaction rolled back", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OtherSession other(db());
        ASSERT_EQ(exec("CREATE TABLE D1 (ZZ_ID INTEGER NOT NULL, DB_ZZ_ID INTEGER NOT NULL, K CHAR(2), V INTEGER)"),
                  0);
        // Rows stored out of their identifiers' order; ties in K.
        for (const char *values : {"(3, 1, 'a', 1)", "(1, 2, 'a', 1)", "(2, 1, 'b', 1)", "(1, 1, 'a', 1)"})
            ASSERT_EQ(exec(std::string("INSERT INTO D1 VALUES ") + values), 0);
        ASSERT_EQ(esql_commit_work(), 0);
        if (c.key_rolled_back) {
            ASSERT_EQ(esql_begin_work(), 0);
        }
        ASSERT_EQ(exec("CREATE UNIQUE INDEX D1_zz ON D1 (ZZ_ID, DB_ZZ_ID)"), 0);
        const std::string ordered = "1/1a 1/2a 3/1a 2/1b";
        EXPECT_EQ(rows(), ordered);
        if (db().is_pg()) {
            // The server was sent the select without DISTINCT.
            TestArea part, count;
            part.text("SELECT T.ZZ_ID,T.DB_ZZ_ID,T.K FROM D1 T");
            count.out(ESQL_INT, 4);
            ASSERT_EQ(esql_execute_text("SELECT COUNT(*) FROM pg_prepared_statements WHERE strpos(statement, ?) > 0",
                                        part.area(), count.area()),
                      0);
            EXPECT_EQ(count.int_at(0), 1);
        }
        if (c.key_rolled_back) {
            ASSERT_EQ(esql_rollback_work(), 0);
        } else if (c.other_session) {
            ASSERT_EQ(esql_commit_work(), 0);
            ASSERT_TRUE(other.exec("DROP INDEX D1_zz"));
        } else {
            ASSERT_EQ(exec("DROP INDEX D1_zz"), 0);
        }
        if (c.other_session) {
            ASSERT_TRUE(other.exec("INSERT INTO D1 VALUES (3, 1, 'a', 1)"));
        } else {
            ASSERT_EQ(exec("INSERT INTO D1 VALUES (3, 1, 'a', 1)"), 0);
            ASSERT_EQ(esql_commit_work(), 0);
        }
        // The same rows once each, in the same order; then with the key again.
        EXPECT_EQ(rows(), ordered);
        EXPECT_EQ(rows(), ordered);
        ASSERT_EQ(exec("DELETE FROM D1 WHERE ZZ_ID = 3"), 0);
        ASSERT_EQ(exec("INSERT INTO D1 VALUES (3, 1, 'a', 1)"), 0);
        ASSERT_EQ(exec("CREATE UNIQUE INDEX D1_zz ON D1 (ZZ_ID, DB_ZZ_ID)"), 0);
        EXPECT_EQ(rows(), ordered);
        ASSERT_EQ(exec("DROP TABLE D1"), 0);
        ASSERT_EQ(esql_commit_work(), 0);
    }
}

} // namespace
