// platform/esql/tests/esql_test.cpp — the engine-independent parts of the
// embedded-SQL interface: dialect translation, identifiers, decimals, and the
// writing of values into descriptor areas.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_dialect.h"
#include "platform/esql/esql_engine.h"
#include "platform/esql/esql_pg_statements.h"

namespace {

// Answers the translator's question of which column of a table is serial. Only T, in either case,
// has one: the expected inserts into T have their serial value wrapped, while those into x or b
// come through with their values as they were.
EsqlSerialColumn serial_of(const std::string &table)
{
    // Column name, position and sequence name. The 0 goes with the first value being the one
    // wrapped when an insert into T lists no columns; with a column list, as in "(name, id)", the
    // name decides, and in any case.
    if (table == "T" || table == "t")
        return {"ID", 0, "public.t_id_seq"};
    return {};
}

// Translates a text that must succeed and hands back the new text. A fresh EsqlTranslation is
// filled on each call and copied out whole, so a caller reusing one object sees nothing left from
// the call before.
std::string translate(const std::string &text, EsqlFlavour fl, EsqlTranslation *out = nullptr)
{
    EsqlTranslation tr;
    std::string error;
    // EXPECT rather than ASSERT because ASSERT returns from its function without a value, which
    // does not compile in one returning a string.
    EXPECT_EQ(esql_translate(text, fl, serial_of, &tr, &error), 0) << error;
    if (out)
        *out = tr;
    return tr.text;
}

// Expected texts are compared whole, so they also pin what must not change: the "CURRENT ?" inside
// a literal stays, and the blank before a dropped LOCK MODE ROW is still there at the end.
TEST(EsqlDialect, TranslatesPerEngine)
{
    struct Case {
        const char *text;
        // SQLite does not enforce the length of CHAR(20), so the translation adds a CHECK, and
        // COLLATE RTRIM makes comparisons ignore trailing blanks. LIKE gets ESCAPE '\' because
        // SQLite has no default escape character; a statement naming its own keeps just that one.
        const char *sqlite;
        // PostgreSQL takes numbered markers, so each "?" becomes $1, $2 and so on from left to
        // right. Its LIKE already escapes with a backslash and needs no clause, but the column is
        // cast to text. An insert into a table with a serial column ends in RETURNING, which
        // brings back the number assigned.
        const char *pg;
    } cases[] = {
        {"CREATE TABLE a (c CHAR(20) NOT NULL, n DECIMAL(10), d DATETIME YEAR TO SECOND, f FLOAT) LOCK MODE ROW",
         "CREATE TABLE a (c CHAR(20) COLLATE RTRIM CHECK (length(c) <= 20) NOT NULL, n DECIMAL(10,0), d DATETIME, f DOUBLE PRECISION) ",
         "CREATE TABLE a (c character(20) COLLATE \"C\" NOT NULL, n DECIMAL(10,0), d timestamp(0), f double precision) "},
        {"CREATE TABLE b (id SERIAL, x DECIMAL(5,0), char_col CHAR(2))",
         "CREATE TABLE b (id INTEGER PRIMARY KEY AUTOINCREMENT, x DECIMAL(5,0), char_col CHAR(2) COLLATE RTRIM CHECK (length(char_col) <= 2))",
         "CREATE TABLE b (id serial, x DECIMAL(5,0), char_col character(2) COLLATE \"C\")"},
        {"SELECT a FROM b WHERE c = ? AND d = ?", "SELECT a FROM b WHERE c = ? AND d = ?",
         "SELECT a FROM b WHERE c = $1 AND d = $2"},
        {"SELECT 'CURRENT ?', \"it's\" FROM b", "SELECT 'CURRENT ?', 'it''s' FROM b",
         "SELECT 'CURRENT ?', 'it''s' FROM b"},
        {"INSERT INTO x VALUES (CURRENT, CURRENT YEAR TO SECOND)",
         "INSERT INTO x VALUES (strftime('%Y-%m-%d %H:%M:%S','now','localtime'), "
         "strftime('%Y-%m-%d %H:%M:%S','now','localtime'))",
         "INSERT INTO x VALUES (LOCALTIMESTAMP(0), LOCALTIMESTAMP(0))"},
        {"INSERT INTO T VALUES (?, 'a')", "INSERT INTO T VALUES (NULLIF(?,0), 'a')",
         "INSERT INTO T VALUES (vpdm_serial_value('public.t_id_seq',$1), 'a') RETURNING ID"},
        {"INSERT INTO T (name, id) VALUES (?, 0)", "INSERT INTO T (name, id) VALUES (?, NULLIF(0,0))",
         "INSERT INTO T (name, id) VALUES ($1, vpdm_serial_value('public.t_id_seq',0)) RETURNING ID"},
        {"SELECT a FROM b WHERE c LIKE ? AND d NOT LIKE 'x%'",
         "SELECT a FROM b WHERE c LIKE ? ESCAPE '\\' AND d NOT LIKE 'x%' ESCAPE '\\'",
         "SELECT a FROM b WHERE c::text LIKE $1 AND d::text NOT LIKE 'x%'"},
        {"SELECT a FROM b WHERE t.c LIKE 'x/%' escape '/'", "SELECT a FROM b WHERE t.c LIKE 'x/%' escape '/'",
         "SELECT a FROM b WHERE t.c::text LIKE 'x/%' escape '/'"},
        {"UPDATE c SET d = 1 WHERE CURRENT OF k", "UPDATE c SET d = 1 WHERE CURRENT OF k",
         "UPDATE c SET d = 1 WHERE CURRENT OF k"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // For T a serial value of 0 turns into NULL through NULLIF, and SQLite fills a NULL in an
        // INTEGER PRIMARY KEY with the next number. Any other value is stored as given.
        EXPECT_EQ(translate(c.text, EsqlFlavour::Sqlite), c.sqlite);
        EXPECT_EQ(translate(c.text, EsqlFlavour::Pg), c.pg);
    }
}

// Keywords are told in any case, and only as whole words: a word that a
// keyword begins, or one that begins a keyword, stays as it is.
TEST(EsqlDialect, KeywordsAreWholeWordsInAnyCase)
{
    struct Case {
        const char *text;
        const char *pg;
        // True for FOR UPDATE alone, in any case. UPDATES, FORM and FO each miss one of the two
        // words by a letter and must leave the flag false.
        bool locks;
    } cases[] = {
        {"insert into x values (current, Today, current year to second)",
         "insert into x values (LOCALTIMESTAMP(0), CURRENT_DATE, LOCALTIMESTAMP(0))", false},
        {"SELECT CURRENTLY, CURREN, TODAYS, TODA, CURRENT_X FROM b", "SELECT CURRENTLY, CURREN, TODAYS, TODA, CURRENT_X FROM b",
         false},
        {"update c set d = 1 where Current Of k", "update c set d = 1 where Current Of k", false},
        {"select a from b For Update", "select a from b For Update", true},
        {"SELECT a FROM b FOR UPDATES", "SELECT a FROM b FOR UPDATES", false},
        {"SELECT a FROM b FORM UPDATE", "SELECT a FROM b FORM UPDATE", false},
        {"SELECT a FROM b FO UPDATE", "SELECT a FROM b FO UPDATE", false},
        {"SELECT a FROM b WHERE c like ?", "SELECT a FROM b WHERE c::text like $1", false},
        {"SELECT a FROM b WHERE c LIKELY ?", "SELECT a FROM b WHERE c LIKELY $1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EsqlTranslation tr;
        // "Current Of k" must survive here: it names a cursor's row, not the time, so the word
        // after CURRENT has to be looked at before it is replaced.
        EXPECT_EQ(translate(c.text, EsqlFlavour::Pg, &tr), c.pg);
        EXPECT_EQ(tr.locks, c.locks);
    }
}

// A text holding two statements is refused on both engines (SQLite would run
// the first and drop the rest); a ";" inside a literal or at the end is fine.
TEST(EsqlDialect, OneStatementPerText)
{
    for (EsqlFlavour fl : {EsqlFlavour::Sqlite, EsqlFlavour::Pg}) {
        // The third text has a comment between the ";" and the second statement: skipping the
        // comment must not end the search, since SELECT 1 follows on the next line.
        for (const char *refused :
             {"SELECT A FROM T; DELETE FROM T", "SELECT A FROM T;DROP TABLE T;", "SELECT A FROM T ; -- x\n SELECT 1"}) {
            EsqlTranslation tr;
            std::string error;
            // Calls esql_translate directly, as translate() would report the expected refusal as a
            // failure.
            EXPECT_EQ(esql_translate(refused, fl, serial_of, &tr, &error), -201) << refused;
            EXPECT_EQ(error, "more than one statement in one text");
        }
        // Blanks and line ends after the last ";" do not count as a second statement.
        for (const char *taken : {"SELECT A FROM T WHERE B = 'x;y'", "SELECT A FROM T;", "SELECT A FROM T ;  \n"}) {
            EsqlTranslation tr;
            std::string error;
            EXPECT_EQ(esql_translate(taken, fl, serial_of, &tr, &error), 0) << taken << ": " << error;
        }
    }
}

// Some statements set up the session or have no direct counterpart, so the translation gives a
// kind to act on, with its details in separate fields, and the tests look at those instead of the
// text.
TEST(EsqlDialect, SessionStatementsBecomeActions)
{
    EsqlTranslation tr;
    translate(" SET ISOLATION TO DIRTY READ", EsqlFlavour::Pg, &tr);
    EXPECT_EQ(tr.kind, EsqlTranslation::Isolation);
    EXPECT_EQ(tr.level, "DIRTY READ");
    struct Wait {
        const char *text;
        // WAIT 30 gives 30, WAIT without a number gives -1, and NOT WAIT gives 0. The sign
        // therefore matters: -1 must not be read as a short wait.
        int seconds;
    } waits[] = {{" SET LOCK MODE TO WAIT 30", 30}, {"set lock mode to wait", -1}, {"SET LOCK MODE TO NOT WAIT", 0}};
    for (const Wait &w : waits) {
        translate(w.text, EsqlFlavour::Sqlite, &tr);
        EXPECT_EQ(tr.kind, EsqlTranslation::LockWait) << w.text;
        EXPECT_EQ(tr.wait_seconds, w.seconds) << w.text;
    }
    translate(" ALTER TABLE ZZ_MAX_ID MODIFY MAX_OBJECT_ID SERIAL", EsqlFlavour::Pg, &tr);
    EXPECT_EQ(tr.kind, EsqlTranslation::ModifySerial);
    // Table and column come back spelled as in the statement, without folding of case.
    EXPECT_EQ(tr.table, "ZZ_MAX_ID");
    EXPECT_EQ(tr.column, "MAX_OBJECT_ID");
    // A change of lock mode alone is accepted and leaves nothing to do, so programs issuing it go
    // on without an error.
    translate("ALTER TABLE a LOCK MODE (ROW)", EsqlFlavour::Pg, &tr);
    EXPECT_EQ(tr.kind, EsqlTranslation::Nothing);

    std::string error;
    // An unclosed literal and a MODIFY to a type other than SERIAL are refused. Only the sign of
    // the code is checked, not which error it is.
    EXPECT_LT(esql_translate("SELECT 'open", EsqlFlavour::Sqlite, serial_of, &tr, &error), 0);
    EXPECT_LT(esql_translate("ALTER TABLE a MODIFY b CHAR(3)", EsqlFlavour::Sqlite, serial_of, &tr, &error), 0);
}

// A leading "@" is dropped first. An "@" still left then splits database from server and chooses
// PostgreSQL, even with an empty server as in "pdm@". Without one the name is a file: "@pdm" ends
// as plain "pdm", and "@" alone as the empty name.
TEST(EsqlTarget, DatabaseNamesChooseTheEngineAndTheFile)
{
    // Only a bare name is put in this directory and given ".db". A name with a slash ("work/pdm")
    // or one already ending in ".db" is used unchanged.
    setenv("VPDM_DB_DIR", "/data/dbs", 1);
    struct Case {
        const char *name;
        bool pg;
        const char *database;
        const char *server;
    } cases[] = {
        {"pdm@dbhost", true, "pdm", "dbhost"},
        {"@pdm@svc", true, "pdm", "svc"},
        {"pdm@", true, "pdm", ""},
        {"pdm", false, "/data/dbs/pdm.db", ""},
        {"@pdm", false, "/data/dbs/pdm.db", ""},
        {"work/pdm", false, "work/pdm", ""},
        {"pdm.db", false, "pdm.db", ""},
        {"@", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        EsqlTarget t = esql_target(c.name);
        EXPECT_EQ(t.pg, c.pg) << c.name;
        EXPECT_EQ(t.database, c.database) << c.name;
        EXPECT_EQ(t.server, c.server) << c.name;
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // resolve names.
    unsetenv("VPDM_DB_DIR");
}

// A database file holds every row: it is made for its owner only, and one
// that group or others may read is refused, as libpq refuses such a .pgpass.
TEST(EsqlTarget, DatabaseFilesArePrivate)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("esql_mode_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "private.db").string();
    ASSERT_EQ(esql_create_database(path.c_str()), 0) << esql_ca()->sqlerrm;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits, which must be exactly
    // read and write for the owner.
    EXPECT_EQ(st.st_mode & 0777u, 0600u);

    // One mode lets the group read, one lets others read, and either is enough for a refusal. 0600
    // comes last, so the same file is shown to connect again once private, and it is left that way
    // for the drop.
    const struct {
        mode_t mode;
        bool connects;
    } cases[] = {{0640, false}, {0604, false}, {0600, true}};
    for (const auto &c : cases) {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const int32_t status = esql_connect(path.c_str());
        EXPECT_EQ(status == 0, c.connects) << std::oct << c.mode;
        // A connection is closed only where one was made; a refusal must instead tell the user the
        // command that cures it.
        if (status == 0)
            esql_disconnect();
        else
            EXPECT_NE(std::string(esql_ca()->sqlerrm).find("chmod 600"), std::string::npos) << esql_ca()->sqlerrm;
    }
    esql_drop_database(path.c_str());
    std::filesystem::remove_all(dir);
}

// The storage of an embedded database is read from its file alone; a name
// that is no embedded database is refused.
TEST(EsqlDatabaseSize, ReadsAnEmbeddedDatabaseFileOnly)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/esql_sizeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/size.db";
    ASSERT_EQ(esql_create_database(path.c_str()), 0);
    EsqlDatabaseSize size;
    ASSERT_EQ(esql_database_size(path.c_str(), &size), 0);
    EXPECT_GT(size.page_size, 0);
    EXPECT_GE(size.pages, 1);
    EXPECT_GE(size.free_pages, 0);
    // Reading the size must not leave the program connected to the database it measured.
    EXPECT_FALSE(esql_connected());
    // A file that does not exist and a server's database give the same code. The size object still
    // holds the counts of the successful call, so pages being 0 shows that a failure clears it.
    for (const std::string &name : {std::string(dir) + "/missing.db", std::string("pdm@dbhost")}) {
        EXPECT_EQ(esql_database_size(name.c_str(), &size), -329) << name;
        EXPECT_EQ(size.pages, 0) << name;
    }
    EXPECT_EQ(esql_drop_database(path.c_str()), 0);
    // rmdir removes only an empty directory, so the database has to be dropped first.
    rmdir(dir);
}

TEST(EsqlIdentifier, AcceptsOnlyPlainNames)
{
    // The last name is 32 characters long, the longest accepted; the list below has the same name
    // with one digit more, 33, which is refused.
    for (const char *good : {"ITEM", "zz_max_id", "_x", "A1234567890123456789012345678901"})
        EXPECT_TRUE(esql_valid_identifier(good)) << good;
    // Besides length, these cover an empty name, a leading digit, characters that could end or
    // split a statement, and a letter outside ASCII.
    for (const char *bad :
         {"", "1abc", "a b", "a;drop", "a'b", "a-b", "A12345678901234567890123456789012", "t\xc3\xa9"})
        EXPECT_FALSE(esql_valid_identifier(bad)) << bad;
}

TEST(EsqlDecimal, ConvertsIntegersExactlyAndChecksRanges)
{
    EsqlDecimal d;
    int16_t s = 0;
    int32_t l = 0;
    for (int32_t v : {0, -1, 32767, -32767, 2147483647, -2147483647}) {
        ASSERT_EQ(esql_decimal_from_long(v, &d), 0);
        ASSERT_EQ(esql_decimal_to_long(&d, &l), 0);
        EXPECT_EQ(l, v);
    }
    // 40000 is above 32767, the largest short, so the conversion reports a range error instead of
    // wrapping.
    ASSERT_EQ(esql_decimal_from_long(40000, &d), 0);
    EXPECT_EQ(esql_decimal_to_short(&d, &s), -1200);
    // The fraction is cut off, not rounded: 12.75 gives 12, not 13.
    ASSERT_EQ(esql_decimal_from_double(12.75, &d), 0);
    EXPECT_EQ(esql_decimal_to_short(&d, &s), 0);
    EXPECT_EQ(s, 12);
    // With state 0 the 12.75 still held no longer counts: the call succeeds and the short comes
    // out as -32767.
    d.state = 0;
    EXPECT_EQ(esql_decimal_to_short(&d, &s), 0);
    EXPECT_EQ(s, -32767);
}

// A whole-number decimal reads back everywhere as the decimal text of the
// same integer does: the same values, the same range errors.
TEST(EsqlDecimal, WholeNumbersReadAsTheirText)
{
    // The list crosses the edges of a short on both sides (32767 and 32768, -32767 and -32768) and
    // reaches both ends of a long, INT32_MIN included.
    for (int32_t v : {0, -1, 32767, -32767, 32768, -32768, 40000, 2147483647, -2147483647, INT32_MIN}) {
        EsqlDecimal text{}, whole{};
        ASSERT_EQ(esql_decimal_from_long(v, &text), 0);
        ASSERT_EQ(esql_decimal_from_whole(v, &whole), 0);
        // Each pair starts out equal, so the outputs can be compared even where both conversions
        // fail and may leave them untouched.
        int16_t s1 = 0, s2 = 0;
        int32_t l1 = 0, l2 = 0;
        double d1 = 0, d2 = 0;
        EXPECT_EQ(esql_decimal_to_short(&whole, &s2), esql_decimal_to_short(&text, &s1)) << v;
        EXPECT_EQ(s2, s1) << v;
        EXPECT_EQ(esql_decimal_to_long(&whole, &l2), esql_decimal_to_long(&text, &l1)) << v;
        EXPECT_EQ(l2, l1) << v;
        EXPECT_EQ(esql_decimal_to_double(&whole, &d2), esql_decimal_to_double(&text, &d1)) << v;
        EXPECT_EQ(d2, d1) << v;
        // The same decimal read as an input column must arrive as an integer value, not as text or
        // a float.
        EsqlVar var{ESQL_DECIMAL, 2560, reinterpret_cast<char *>(&whole), nullptr, nullptr};
        EsqlValue value;
        ASSERT_EQ(esql_input_value(var, &value), 0);
        EXPECT_EQ(value.kind, EsqlValue::Integer);
        EXPECT_EQ(value.integer, v);
    }
}

TEST(EsqlValues, FixedTextIsPaddedAndCutAtCharacterBoundaries)
{
    struct Case {
        const char *value;
        // Counts the terminator as well: 6 leaves room for five characters, so "ab" gets three
        // blanks, and 4 cuts "abcdefgh" to "abc". With 5, four bytes are free: one three-byte
        // character fits, the second does not, and a blank fills the rest.
        int sqllen;
        const char *expected;
    } cases[] = {
        {"ab", 6, "ab   "},
        {"abcdefgh", 4, "abc"},
        {"a\xc3\xa9", 3, "a "}, // the two-byte character does not fit
        {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac "},
    };
    for (const Case &c : cases) {
        char buffer[16];
        EsqlVar var;
        var.sqltype = ESQL_CHAR;
        var.sqllen = c.sqllen;
        var.sqldata = buffer;
        EsqlValue v;
        v.kind = EsqlValue::Text;
        v.text = c.value;
        v.size = std::strlen(c.value);
        ASSERT_EQ(esql_output_value(&var, v), 0);
        EXPECT_STREQ(buffer, c.expected) << c.value;
    }
    // Integers out of range are refused, not wrapped.
    int16_t small = 0;
    // 70000 wrapped to 16 bits would be 4464, a believable wrong number, which is why an error is
    // required.
    EsqlVar var;
    var.sqltype = ESQL_SMINT;
    var.sqllen = 2;
    var.sqldata = reinterpret_cast<char *>(&small);
    EsqlValue big;
    big.kind = EsqlValue::Integer;
    big.integer = 70000;
    EXPECT_EQ(esql_output_value(&var, big), -1214);
}

// A number fetched into a text column reads as printf writes it: "%lld" for
// integers, "%.15g" for floats, byte for byte, in both text column types.
TEST(EsqlValues, NumbersInTextColumnsAreThePrintfTexts)
{
    // Writes one value into a column of each text type and returns both as plain strings. The
    // fixed column is padded with blanks, which are stripped here; the varying one starts with a
    // two-byte length, and its text is taken by that length from the third byte on.
    auto texts = [](const EsqlValue &v) {
        char fixed[48], varying[48];
        EsqlVar c{ESQL_CHAR, 41, fixed, nullptr, nullptr};
        EsqlVar vc{ESQL_VARCHAR, 42, varying, nullptr, nullptr};
        EXPECT_EQ(esql_output_value(&c, v), 0);
        EXPECT_EQ(esql_output_value(&vc, v), 0);
        int16_t n = 0;
        // The buffer is an array of char with no promised alignment for a 16-bit integer, so the
        // length is copied out.
        std::memcpy(&n, varying, sizeof n);
        std::string padded(fixed);
        padded.erase(padded.find_last_not_of(' ') + 1);
        return std::make_pair(padded, std::string(varying + 2, static_cast<size_t>(n)));
    };
    auto expect_printf = [&](const EsqlValue &v) {
        char want[64];
        if (v.kind == EsqlValue::Integer)
            std::snprintf(want, sizeof want, "%lld", static_cast<long long>(v.integer));
        else
            std::snprintf(want, sizeof want, "%.15g", v.real);
        const auto [fixed, varying] = texts(v);
        EXPECT_EQ(fixed, want);
        EXPECT_EQ(varying, want);
    };
    EsqlValue v;
    v.kind = EsqlValue::Integer;
    // Includes both ends of the 64-bit range; the lowest has no positive counterpart, so writing
    // digits after a plain negation would go wrong there.
    for (int64_t i : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{7}, int64_t{10}, int64_t{-10}, int64_t{20250101},
                      int64_t{2147483647}, int64_t{-2147483648LL}, int64_t{1000000000000000000LL},
                      std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        v.integer = i;
        expect_printf(v);
    }
    v.kind = EsqlValue::Real;
    const double inf = std::numeric_limits<double>::infinity();
    // Chosen around the places where "%.15g" changes form: 0.0001 stays as it is but 0.00001
    // becomes 1e-05, and 123456789012345 stays whole but 1e15 becomes 1e+15. Others need rounding
    // (0.1 + 0.2 gives 0.3), keep the sign of zero, or are not finite.
    for (double d : {0.0, -0.0, 1.0, -1.0, 0.5, 2.5, 0.1, 1.0 / 3, -2.0 / 3, 100.0, 1e15, 1e16, 123456789012345.0,
                     1234567890123456.0, 0.0001, 0.00001, 1.5e-7, 12.345, 1.000000000000005, 0.1 + 0.2, 1e300,
                     -1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, inf, -inf,
                     std::numeric_limits<double>::quiet_NaN()}) {
        v.real = d;
        expect_printf(v);
    }
    // Any bit pattern, and the whole numbers and two-place decimals quantities are.
    std::mt19937_64 random(11);
    // The generator has a fixed seed, so a failing value turns up again on the next run.
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        std::memcpy(&v.real, &bits, sizeof v.real);
        expect_printf(v);
        // The remainder is 0 to 2000000, made signed before the subtraction so it can go below
        // zero, giving -10000.00 to 10000.00. A remainder of 1234567, for example, gives 2345.67.
        v.real = static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 100;
        expect_printf(v);
    }
    // Under a locale whose decimal point is a comma the texts follow it, as printf's do.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        v.real = 2.5;
        EXPECT_EQ(texts(v).second, "2,5");
        // The locale is shared by the whole process; left as it was, later number texts would have
        // commas too.
        std::setlocale(LC_NUMERIC, "C");
    }
}

// The bytes an input column's value is read from: a text's end at its
// terminator even when its length says more (its data may end there), and
// they compare as bytes for numbers, whose bytes may be zero.
TEST(EsqlValues, AnInputColumnIsTheSameValueWhileTheBytesItIsReadFromAre)
{
    struct Case {
        int16_t type;
        int32_t sqllen;
        std::string held, now; // the data of the column, then and now
        // Bytes to keep for a later comparison. For text it includes the terminator if there is
        // one within sqllen: "ab" in a column of 40 gives 3. Numbers give their full width, and a
        // decimal 22 whatever its sqllen says. 0 means the column cannot be compared this way, as
        // for VARCHAR or a CHAR of length 0.
        size_t span;
        bool same;
    } cases[] = {
        {ESQL_CHAR, 40, std::string("ab\0", 3), std::string("ab\0", 3), 3, true},
        {ESQL_CHAR, 40, std::string("ab\0", 3), std::string("abc\0", 4), 3, false},
        {ESQL_CHAR, 40, std::string("ab\0", 3), std::string("a\0", 2), 3, false},
        {ESQL_CHAR, 4, "abcd", "abcd", 4, true}, // no terminator within its length
        {ESQL_CHAR, 4, "abcd", "abce", 4, false},
        {ESQL_DATETIME, 20, std::string("2026-01-02 03:04:05\0", 20), std::string("2026-01-02 03:04:05\0", 20), 20,
         true},
        {ESQL_INT, 4, std::string("\0\1\0\0", 4), std::string("\0\2\0\0", 4), 4, false},
        {ESQL_INT, 4, std::string("\0\1\0\0", 4), std::string("\0\1\0\0", 4), 4, true},
        {ESQL_SMINT, 2, std::string("\0\1", 2), std::string("\0\2", 2), 2, false},
        {ESQL_FLOAT, 4, std::string("\0\0\0\1", 4), std::string("\0\0\0\2", 4), 4, false},
        {ESQL_FLOAT, 8, std::string(8, '\0'), std::string(7, '\0') + '\x80', 8, false}, // 0.0, -0.0
        {ESQL_DECIMAL, 2560, std::string(22, '\0'), std::string(21, '\0') + '\1', 22, false},
        {ESQL_VARCHAR, 10, std::string("\2\0ab", 4), std::string("\2\0ab", 4), 0, false},
        {ESQL_CHAR, 0, std::string("ab\0", 3), std::string("ab\0", 3), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.sqllen) + " " + c.held);
        // Each copy is exactly as long as its data. Where "ab" was held and "a" is there now, the
        // span is 3 but the column has two bytes, so the comparison must stop at the difference
        // without reading on.
        std::vector<char> held(c.held.begin(), c.held.end()), now(c.now.begin(), c.now.end());
        EsqlVar var;
        var.sqltype = c.type;
        var.sqllen = c.sqllen;
        var.sqldata = held.data();
        ASSERT_EQ(esql_input_span(var), c.span);
        if (c.span == 0)
            continue;
        var.sqldata = now.data();
        EXPECT_EQ(esql_input_same(var, held.data(), c.span), c.same);
        // Whatever the column holds now must equal itself, with the span taken afresh because the
        // new text may be longer or shorter than the old.
        EXPECT_TRUE(esql_input_same(var, now.data(), esql_input_span(var)));
    }
}

TEST(EsqlKeptStatements, TheLeastRecentlyGivenBackGoFirstAndATextKeepsFew)
{
    PgStatementCache cache;
    // Only the name matters to these checks, as give() and clear() report the statements leaving
    // the cache by name.
    auto kept = [](const std::string &name) { return PgKeptStatement{name, {}, {}, {}, false}; };
    // Full: each one more pushes out the one given back longest ago.
    for (size_t i = 0; i < PgStatementCache::kMaxKept; ++i)
        EXPECT_TRUE(cache.give("text " + std::to_string(i), kept("s" + std::to_string(i))).empty());
    // Taking removes the entry, so the cache is one below its limit: "new" then fits without
    // pushing anything out, and "newer" pushes out s1, the oldest left.
    ASSERT_TRUE(cache.take("text 0").has_value()); // taken, so not pushed out
    EXPECT_EQ(cache.give("new", kept("n")), std::vector<std::string>{});
    EXPECT_EQ(cache.give("newer", kept("m")), std::vector<std::string>{"s1"});
    EXPECT_FALSE(cache.take("text 1").has_value());
    EXPECT_EQ(cache.size(), PgStatementCache::kMaxKept);

    // One text: the last given back comes out first, and only so many are kept.
    cache.clear();
    for (size_t i = 0; i < PgStatementCache::kMaxSameText; ++i)
        EXPECT_TRUE(cache.give("same", kept("a" + std::to_string(i))).empty());
    // At the limit for one text it is the newcomer that is turned away and named in the result,
    // not the oldest kept, unlike when the whole cache is full.
    EXPECT_EQ(cache.give("same", kept("extra")), std::vector<std::string>{"extra"});
    EXPECT_EQ(cache.take("same")->name, "a" + std::to_string(PgStatementCache::kMaxSameText - 1));
    // clear() returns the names of all it held: one was taken just above, so one fewer than the
    // limit.
    EXPECT_EQ(cache.clear().size(), PgStatementCache::kMaxSameText - 1);
    EXPECT_FALSE(cache.take("same").has_value());
}

} // namespace
