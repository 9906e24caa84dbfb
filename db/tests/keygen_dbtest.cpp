// keygen_dbtest.cpp - keys generated from masks under a row lock: the
// applicable mask, keys passed over, follow-on masks, give-back, and two
// processes drawing keys from one mask.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/keygen.h"
#include "db/objget.h"
#include "db/objins_run.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "db/session.h"
#include "db/tests/session_fixture.h"
#include "platform/esql/esql.h"
#include "testsupport/other_session.h"

namespace {

class KeygenTest : public sessiontest::SessionDbTest {
protected:
    void SetUp() override
    {
        SessionDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE KG_ITEM (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_KEY CHAR(8) NOT "
             "NULL, REV_KEY CHAR(2) NOT NULL)");
        commit_all();
    }
    void add_mask(const char *id, int dflt, const char *pattern, const char *rule, const char *current = " ",
                  const char *ref = " ", int primary = 1, const char *key = "ITEM_KEY", const char *start = " ",
                  const char *cls = "KG_ITEM")
    {
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO ZZ_MASK VALUES (%d, 1, '%s', %d, 1, '%s', %d, '%s', 8, '%s', '%s', ' ', ' ', "
                      "'%s', '%s', '%s')",
                      ++next_id_, id, dflt, cls, primary, key, pattern, rule, start, current, ref);
        exec(buf);
    }
    void bind_mask(const char *project, const char *id)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO PROJ_MASK VALUES (%d, 1, 0, '%s', 'KG_ITEM', 'ITEM_KEY', '%s')",
                      ++next_id_, project, id);
        exec(buf);
    }
    void add_item(const std::string &key)
    {
        exec("INSERT INTO KG_ITEM VALUES (" + std::to_string(++next_id_) + ", 1, '" + key + "', ' ')");
    }
    // Draws one key (lock on) and commits; "rcN" on failure.
    std::string draw(const char *project = "", char *mask_id = nullptr, std::string *previous = nullptr)
    {
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        Rc rc = SystemGenName("KG_ITEM", "ITEM_KEY", id, base, key, project, nullptr, 0, 1, 1, -1);
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        if (mask_id != nullptr)
            std::snprintf(mask_id, 16, "%s", id);
        if (previous != nullptr)
            *previous = base;
        return rc == RC_OK ? std::string(key) : "rc" + std::to_string(rc_number(rc));
    }
    // Draws one key of the class (lock on) and leaves the transaction open; "rcN" on failure.
    static std::string draw_open(const char *cls = "KG_ITEM")
    {
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        Rc rc = SystemGenName(cls, "ITEM_KEY", id, base, key, "", nullptr, 0, 1, 1, -1);
        return rc == RC_OK ? std::string(key) : "rc" + std::to_string(rc_number(rc));
    }
    // A second class's table beside KG_ITEM, laid out the same.
    void create_doc_table()
    {
        exec("CREATE TABLE KG_DOC (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_KEY CHAR(8) "
             "NOT NULL, REV_KEY CHAR(2) NOT NULL)");
    }
    // CURRENT_KEY as a select through the SQL layer reads it in the pending transaction.
    std::string read_current_key(const char *mask_id)
    {
        SelListEl sel[2] = {};
        sql_list_name(sel[0], "ZZ_MASK", "CURRENT_KEY");
        QueryDescrEl values[2] = {};
        sql_list_name(values[0], "ZZ_MASK", "MASK_ID");
        std::string id = mask_id;
        values[0].value = id.data();
        char key[61] = {};
        short n = 0;
        EXPECT_EQ(
            FSQL_select_to_buffer("SELECT CURRENT_KEY FROM ZZ_MASK WHERE MASK_ID = &1", sel, values, key, &n, 0, 1),
            RC_OK);
        return sessiontest::trimmed(key);
    }
    void savepoint(short op) { ASSERT_EQ(FSQL_Savepoint(op, "kg_sp"), RC_OK); }
    std::string current_key(const char *mask_id)
    {
        MaskRow row{};
        EXPECT_EQ(get_mask_by_id(mask_id, "KG_ITEM", "ITEM_KEY", &row), RC_OK);
        return row.CURRENT_KEY;
    }
};

TEST_F(KeygenTest, TheProjectsOwnMaskBeforeTheDefault)
{
    add_mask("DEF", 1, "A??", "0..9");
    add_mask("OWN", 0, "P??", "0..9");
    bind_mask("P1", "OWN");
    commit_all();
    EXPECT_EQ(draw("P1"), "P00");
    EXPECT_EQ(draw("P1"), "P01");
    EXPECT_EQ(draw("P2"), "A00");
    EXPECT_EQ(draw(""), "A01");
    EXPECT_EQ(current_key("OWN"), "P01");
    EXPECT_EQ(current_key("DEF"), "A01");
    MaskRow row{};
    ASSERT_EQ(get_mask("P1", "KG_ITEM", "ITEM_KEY", &row), RC_OK);
    EXPECT_EQ(row.KEY_LENGTH, 9);
    EXPECT_TRUE(codes().empty());
}

// The mask that applies is locked and read as one (on PostgreSQL in one
// statement): a binding to a mask that does not exist finds none rather than
// the default, and of several defaults the key comes from the one a read of
// the mask gives, which alone moves on.
TEST_F(KeygenTest, TheLockedMaskIsTheOneThatApplies)
{
    add_mask("DEF", 1, "A??", "0..9");
    add_mask("DEF2", 1, "B??", "0..9");
    bind_mask("P1", "GONE");
    commit_all();
    EXPECT_EQ(draw("P1"), "rc5");
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1013-COMM-FINDNOMASK"});
    MaskRow first{};
    ASSERT_EQ(get_mask("P2", "KG_ITEM", "ITEM_KEY", &first), RC_OK);
    (void)trans_rollback();
    const bool a = std::string(first.MASK_ID) == "DEF";
    EXPECT_EQ(draw("P2"), a ? "A00" : "B00");
    EXPECT_EQ(draw(""), a ? "A01" : "B01");
    EXPECT_EQ(current_key("DEF"), a ? "A01" : "");
    EXPECT_EQ(current_key("DEF2"), a ? "" : "B01");
    EXPECT_TRUE(codes().empty());
}

// Every mask a transaction drew from is written back with its commit, and
// none after a rollback.
TEST_F(KeygenTest, EveryMaskOfATransactionIsWrittenBack)
{
    add_mask("ITEMS", 1, "A??", "0..9", "A04");
    add_mask("REVS", 1, "R?", "0..9", "R1", " ", 1, "REV_KEY");
    commit_all();
    auto draw_key = [](const char *key_name) {
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        EXPECT_EQ(SystemGenName("KG_ITEM", key_name, id, base, key, "", nullptr, 0, 1, 1, -1), RC_OK);
        return std::string(key);
    };
    EXPECT_EQ(draw_key("ITEM_KEY"), "A05");
    EXPECT_EQ(draw_key("REV_KEY"), "R2");
    EXPECT_EQ(draw_key("ITEM_KEY"), "A06");
    (void)trans_rollback();
    EXPECT_EQ(current_key("ITEMS"), "A04");
    EXPECT_EQ(current_key("REVS"), "R1");
    EXPECT_EQ(draw_key("ITEM_KEY"), "A05");
    EXPECT_EQ(draw_key("REV_KEY"), "R2");
    EXPECT_EQ(draw_key("REV_KEY"), "R3");
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(current_key("ITEMS"), "A05");
    EXPECT_EQ(current_key("REVS"), "R3");
    EXPECT_TRUE(codes().empty());
}

// Where the mask's lock also reads the first key stored above its
// CURRENT_KEY (a class's text key), a first key below that one needs no
// look-up: stored keys are still passed over, also one that another session
// stores between two transactions.
TEST_F(KeygenTest, AFirstKeyPassesOverEveryStoredKey)
{
    add_mask("PRJ", 1, "A??", "0..9", "A04", " ", 1, "PROJECT_ID", " ", "PROJECT");
    const auto project = [&](const char *id) {
        return "INSERT INTO PROJECT VALUES (" + std::to_string(++next_id_) + ", 1, 0, 'p', '" + id +
               "', ' ', ' ', 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ')";
    };
    exec(project("A05"));
    exec(project("A07"));
    commit_all();
    const auto draw_project = [] {
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        const Rc rc = SystemGenName("PROJECT", "PROJECT_ID", id, base, key, "", nullptr, 0, 1, 1, -1);
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc == RC_OK ? std::string(key) : "rc" + std::to_string(rc_number(rc));
    };
    EXPECT_EQ(draw_project(), "A06");
    EXPECT_EQ(draw_project(), "A08");
    EXPECT_EQ(draw_project(), "A09");
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.exec(project("A10")));
    EXPECT_EQ(draw_project(), "A11");
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, ExistingKeysArePassedOverUpToTwenty)
{
    add_mask("DEF", 1, "A??", "0..9");
    for (int i = 0; i < 19; ++i)
        add_item("A" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    commit_all();
    EXPECT_EQ(draw(), "A19");
    EXPECT_TRUE(codes().empty()) << "the keys tried are not shown";
    for (int i = 20; i < 40; ++i)
        add_item("A" + std::to_string(i));
    commit_all();
    EXPECT_EQ(draw(), "rc3");
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1020-MASK-DUPIDENT"});
}

// Inside a run of inserts the look-up of a key also learns how far the keys
// above it are free: stored keys (also of other masks' ranges), keys the
// run's inserts write and keys changed by a statement that may move rows
// are all still passed over.
TEST_F(KeygenTest, ARunOfInsertsPassesOverEveryStoredKey)
{
    add_mask("DEF", 1, "A??", "0..9");
    for (const char *k : {"A00", "A01", "A03", "Z00"})
        add_item(k);
    commit_all();
    StoreInsertRun run;
    EXPECT_EQ(draw_open(), "A02");
    EXPECT_EQ(draw_open(), "A04");
    // A row the run's object store writes narrows what is known free.
    MDscEl *row = nullptr;
    ASSERT_EQ(MDscAddEl(&row, 1, "ITEM_KEY", KDT_STR_TYPE, 8, 0, "A05"), RC_OK);
    store::key_gap_stored("KG_ITEM", row);
    MDscFree(row, 1);
    add_item("A05");
    EXPECT_EQ(draw_open(), "A06");
    // A row changed to a key ahead: what was known is read again.
    exec("UPDATE KG_ITEM SET ITEM_KEY = 'A08' WHERE ITEM_KEY = 'A00'");
    EXPECT_EQ(draw_open(), "A07");
    EXPECT_EQ(draw_open(), "A09");
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, ARunOfInsertsKeepsEachClassItsOwnFreeKeys)
{
    create_doc_table();
    add_mask("DEF", 1, "A??", "0..9");
    add_mask("DOC", 1, "A??", "0..9", "A04", " ", 1, "ITEM_KEY", " ", "KG_DOC");
    for (const char *k : {"A00", "A01", "A03"})
        add_item(k);
    for (const char *k : {"A05", "A06"})
        exec("INSERT INTO KG_DOC VALUES (" + std::to_string(900 + k[2]) + ", 1, '" + k + "', ' ')");
    commit_all();
    // The two classes in turn, one run: the item's keys above A03 are free,
    // the document's A05 and A06 are stored all the same.
    StoreInsertRun run;
    const std::vector<std::pair<const char *, const char *>> draws = {
        {"KG_ITEM", "A02"}, {"KG_ITEM", "A04"}, {"KG_DOC", "A07"},  {"KG_ITEM", "A05"},
        {"KG_DOC", "A08"},  {"KG_ITEM", "A06"}, {"KG_ITEM", "A07"}, {"KG_DOC", "A09"}};
    for (const auto &[cls, expected] : draws)
        EXPECT_EQ(draw_open(cls), expected) << cls;
    EXPECT_TRUE(codes().empty());
}

// Keys drawn one call after another, each inside its own run of inserts
// (the mask held from the first key on, its parsed mask kept with it, the
// free range handed from call to call) are the keys drawn with none of that:
// no run, and the parsed masks pushed out before every key, so that each
// check finds its mask by its texts.
TEST_F(KeygenTest, KeysOfASeriesOfRunsAreThoseDrawnWithoutWhatTheyKeep)
{
    create_doc_table();
    add_mask("DEF", 1, "A??", "0..9");
    add_mask("DOC", 1, "B??", "0..9", " ", " ", 1, "ITEM_KEY", " ", "KG_DOC");
    for (const char *k : {"A01", "A03", "A07"})
        add_item(k);
    commit_all();
    struct Step {
        char what; // d: an item's key, D: a document's, i: an item stored first, o: a statement, r: rollback,
                   // s / b: savepoint set / rolled back to
        const char *text;
        const char *expected;
    };
    const Step steps[] = {
        {'d', "", "A00"},
        {'d', "", "A02"},
        {'s', "", ""},
        {'d', "", "A04"},
        {'b', "", ""},
        {'o', "UPDATE ZZ_MASK SET ALP_MASK = '0..5' WHERE MASK_ID = 'DEF'", ""},
        {'d', "", "A04"},
        {'i', "A05", "A10"}, // the range the call before handed on loses its first key
        {'d', "", "A11"},
        {'D', "", "B00"},
        {'d', "", "A12"},
        {'o', "UPDATE ZZ_MASK SET MAX_MASK = '  2' WHERE MASK_ID = 'DEF'", ""},
        {'d', "", "A20"},
        {'r', "", ""},
        {'d', "", "A00"},
        {'D', "", "B00"},
        {'d', "", "A02"},
    };
    const auto push_out_parsed_masks = [] {
        const char *const rules[] = {"0..1", "0..2", "0..3", "0..4", "0..5", "0..6", "0..7", "0..8"};
        for (const char *rule : rules)
            ASSERT_EQ(check_mask_len(8, "KG_OTHER", "ITEM_KEY", "Z?", rule, "", "", "", nullptr), RC_OK);
    };
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "without");
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(1, step.what) + " " + step.text);
            std::optional<StoreInsertRun> run;
            std::optional<KeyGapCarry> carry;
            if (kept) {
                run.emplace();
                carry.emplace();
            } else {
                push_out_parsed_masks();
            }
            std::string key;
            switch (step.what) {
            case 'i': {
                MDscEl *row = nullptr;
                ASSERT_EQ(MDscAddEl(&row, 1, "ITEM_KEY", KDT_STR_TYPE, 8, 0, step.text), RC_OK);
                store::key_gap_stored("KG_ITEM", row);
                MDscFree(row, 1);
                add_item(step.text);
                key = draw_open("KG_ITEM");
                break;
            }
            case 'd':
                key = draw_open("KG_ITEM");
                break;
            case 'D':
                key = draw_open("KG_DOC");
                break;
            case 'o':
                ASSERT_EQ(FSQL_exec_immediately(step.text, nullptr), RC_OK);
                break;
            case 'r':
                (void)trans_rollback();
                break;
            case 's':
                savepoint(ESQL_SAVEPOINT_SET);
                break;
            case 'b':
                savepoint(ESQL_SAVEPOINT_ROLLBACK);
                savepoint(ESQL_SAVEPOINT_RELEASE);
                break;
            }
            EXPECT_EQ(key, step.expected);
        }
        (void)trans_rollback();
    }
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, UsedUpMaskFallsOverToItsFollowOn)
{
    add_mask("FIRST", 1, "A?", "0..1", "A1", "SECOND");
    add_mask("SECOND", 0, "B?", "0..9");
    commit_all();
    char id[16] = {};
    EXPECT_EQ(draw("", id), "B0");
    EXPECT_STREQ(id, "SECOND");
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(current_key("SECOND"), "B0");

    add_mask("LONE", 1, "C?", "0..1", "C1", " ", 1, "OTHER_KEY");
    commit_all();
    char base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
    EXPECT_EQ(SystemGenName("KG_ITEM", "ITEM_KEY", id, base, key, "", nullptr, 0, 1, 1, -1), RC_OK);
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(SystemGenName("KG_ITEM", "NO_KEY", id, base, key, "", nullptr, 0, 1, 1, -1), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1013-COMM-FINDNOMASK"});
}

TEST_F(KeygenTest, UsedUpMaskWithoutFollowOnFails)
{
    add_mask("ONLY", 1, "A?", "0..1", "A1");
    commit_all();
    EXPECT_EQ(draw(), "rc3");
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-9004-MASK-NO_MORE_MASK", "W-1014-COMM-ERRMASK"}));
    EXPECT_EQ(current_key("ONLY"), "A1");
}

TEST_F(KeygenTest, GivingBackOnlyWhileNobodyTookALaterKey)
{
    add_mask("DEF", 1, "A??", "0..9", "A04");
    commit_all();
    char id[16] = {};
    std::string previous;
    ASSERT_EQ(draw("", id, &previous), "A05");
    EXPECT_EQ(previous, "A04");
    ASSERT_EQ(unsave_gen_name(id, previous.c_str(), "A05", TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(current_key("DEF"), "A04");

    ASSERT_EQ(draw("", id, &previous), "A05");
    ASSERT_EQ(draw(), "A06");
    ASSERT_EQ(unsave_gen_name(id, previous.c_str(), "A05", TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(current_key("DEF"), "A06");
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, KeysOfOneTransactionFollowItsCommitRollbackAndSavepoints)
{
    add_mask("DEF", 1, "A??", "0..9", "A04");
    commit_all();
    // A savepoint set before the first key (of the process, too): the lock
    // goes with the rollback to it, the next key locks and reads the row again.
    savepoint(ESQL_SAVEPOINT_SET);
    EXPECT_EQ(draw_open(), "A05");
    EXPECT_EQ(draw_open(), "A06");
    savepoint(ESQL_SAVEPOINT_ROLLBACK);
    savepoint(ESQL_SAVEPOINT_RELEASE);
    EXPECT_EQ(read_current_key("DEF"), "A04");
    EXPECT_EQ(draw_open(), "A05");
    commit_all();
    EXPECT_EQ(current_key("DEF"), "A05");
    exec("UPDATE ZZ_MASK SET CURRENT_KEY = 'A04' WHERE MASK_ID = 'DEF'");
    commit_all();

    // A rollback gives the keys drawn in the transaction again.
    EXPECT_EQ(draw_open(), "A05");
    EXPECT_EQ(draw_open(), "A06");
    (void)trans_rollback();
    EXPECT_EQ(current_key("DEF"), "A04");
    EXPECT_EQ(draw_open(), "A05");

    // A select of the mask inside the transaction reads the key last drawn.
    EXPECT_EQ(draw_open(), "A06");
    EXPECT_EQ(read_current_key("DEF"), "A06");
    EXPECT_EQ(draw_open(), "A07");
    int32_t count = 0;
    std::string last = "A07";
    ASSERT_EQ(count_records("ZZ_MASK", &count, 1, "CURRENT_KEY", last.data()), RC_OK);
    EXPECT_EQ(count, 1);

    // Rolling back to a savepoint gives the keys drawn after it again, also
    // when a select in between had the row written.
    savepoint(ESQL_SAVEPOINT_SET);
    EXPECT_EQ(draw_open(), "A08");
    EXPECT_EQ(read_current_key("DEF"), "A08");
    EXPECT_EQ(draw_open(), "A09");
    savepoint(ESQL_SAVEPOINT_ROLLBACK);
    EXPECT_EQ(read_current_key("DEF"), "A07");
    EXPECT_EQ(draw_open(), "A08");
    savepoint(ESQL_SAVEPOINT_RELEASE);
    commit_all();
    EXPECT_EQ(current_key("DEF"), "A08");

    // A savepoint released keeps what was drawn under it.
    EXPECT_EQ(draw_open(), "A09");
    savepoint(ESQL_SAVEPOINT_SET);
    EXPECT_EQ(draw_open(), "A10");
    savepoint(ESQL_SAVEPOINT_RELEASE);
    commit_all();
    EXPECT_EQ(current_key("DEF"), "A10");

    // A statement that changes the mask inside the transaction: the next key
    // follows the row as it left it.
    EXPECT_EQ(draw_open(), "A11");
    ASSERT_EQ(FSQL_exec_immediately("UPDATE ZZ_MASK SET CURRENT_KEY = 'A50' WHERE MASK_ID = 'DEF'", nullptr), RC_OK);
    EXPECT_EQ(draw_open(), "A51");
    EXPECT_EQ(draw_open(), "A52");
    commit_all();
    EXPECT_EQ(current_key("DEF"), "A52");
    EXPECT_TRUE(codes().empty());
}

// The texts of a mask changed by the transaction itself make the next key,
// with another mask's key drawn in between, and a rollback brings the old
// texts back.
TEST_F(KeygenTest, KeysFollowTheMaskTextsAsTheTransactionChangesThem)
{
    add_mask("DEF", 1, "A??", "0..9", "A04");
    add_mask("REV", 1, "?", "0..9", "1", " ", 1, "REV_KEY");
    commit_all();
    const auto own = [](const char *text) { ASSERT_EQ(FSQL_exec_immediately(text, nullptr), RC_OK); };
    const auto draw_rev = [] {
        char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        const Rc rc = SystemGenName("KG_ITEM", "REV_KEY", id, base, key, "", nullptr, 0, 1, 1, -1);
        return rc == RC_OK ? std::string(key) : "rc" + std::to_string(rc_number(rc));
    };
    EXPECT_EQ(draw_open(), "A05");
    own("UPDATE ZZ_MASK SET ALP_MASK = '0..5' WHERE MASK_ID = 'DEF'");
    EXPECT_EQ(draw_open(), "A10");
    EXPECT_EQ(draw_rev(), "2");
    EXPECT_EQ(draw_open(), "A11");
    // the last position's maximum becomes the key's own digit: it wraps
    own("UPDATE ZZ_MASK SET MAX_MASK = '  1' WHERE MASK_ID = 'DEF'");
    EXPECT_EQ(draw_open(), "A20");
    EXPECT_EQ(draw_open(), "A21");
    EXPECT_EQ(draw_open(), "A30");
    (void)trans_rollback();
    EXPECT_EQ(draw_open(), "A05");
    EXPECT_EQ(draw_open(), "A06");
    commit_all();
    EXPECT_EQ(current_key("DEF"), "A06");
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, AnotherSessionWaitsForTheMaskFromTheFirstKeyToTheCommit)
{
    add_mask("DEF", 1, "A??", "0..9", "A04");
    commit_all();
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    // PostgreSQL: the other session gives up a wait quickly instead of blocking the test.
    if (db_->is_pg()) {
        ASSERT_TRUE(other.exec("SET lock_timeout = '200ms'"));
    }
    // The other session holds the row: our first key waits for its commit
    // and continues from what it stored.
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.exec("UPDATE ZZ_MASK SET CURRENT_KEY = 'A09' WHERE MASK_ID = 'DEF'"));
    std::vector<std::string> keys = other.release_at_wait(1, "COMMIT", [&] {
        return std::vector<std::string>{draw_open(), draw_open()};
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"A10", "A11"}));
    // Now ours holds it: the other session cannot change the row until our
    // commit, and then finds the last key drawn.
    const std::string copy_key = "UPDATE ZZ_MASK SET REF_MASK_ID = CURRENT_KEY WHERE MASK_ID = 'DEF'";
    EXPECT_FALSE(other.run(copy_key));
    commit_all();
    EXPECT_TRUE(other.exec(copy_key));
    MaskRow row{};
    ASSERT_EQ(get_mask_by_id("DEF", "KG_ITEM", "ITEM_KEY", &row), RC_OK);
    EXPECT_STREQ(row.CURRENT_KEY, "A11");
    EXPECT_STREQ(row.REF_MASK_ID, "A11");
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, RevisionCodesFollowTheBaseKeyAndLeaveTheMask)
{
    add_mask("REV", 1, "?", "A..Z", " ", " ", 0, "REV_KEY");
    commit_all();
    char id[16] = {}, base[MASK_TEXT_LEN + 1] = "C", key[MASK_TEXT_LEN + 1] = {};
    ASSERT_EQ(SystemGenName("KG_ITEM", "REV_KEY", id, base, key, "", nullptr, 0, 1, 1, -1), RC_OK);
    EXPECT_STREQ(key, "D");
    EXPECT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(current_key("REV"), "");
    char *new_key = nullptr, *mask = nullptr;
    ASSERT_EQ(generate_new_id_mask("KG_ITEM", "REV_KEY", &new_key, &mask, 1), RC_OK);
    EXPECT_STREQ(new_key, "A");
    EXPECT_STREQ(mask, "REV");
    std::free(new_key);
    std::free(mask);
}

TEST_F(KeygenTest, NewObjectsGetTheirKeysAndUnusedOnesGoBack)
{
    add_mask("DEF", 1, "A??", "0..9", "A04");
    exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 1, 'Item', 'ITEM_KEY', 'Key', 8)");
    exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 0, 'Item', 'GHOST_KEY', 'Ghost', 8)");
    commit_all();
    Array *list = nullptr;
    ASSERT_EQ(DCOM_MSK_BuildAttrList("KG_OTHER", 1, &list), RC_OK);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(DCOM_MSK_BuildAttrList("KG_ITEM", 1, &list), RC_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->row_count, 2);

    const char *names[] = {"ITEM_KEY", "DESCR"};
    short types[] = {KDT_STR_TYPE, KDT_STR_TYPE}, lengths[] = {8, 10};
    MDscEl *object = nullptr;
    ASSERT_EQ(MDscCreate(&object, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths), RC_OK);
    MDscEl *new_values = nullptr, *previous = nullptr;
    ASSERT_EQ(DCOM_MSK_SetValuesByMask("KG_ITEM", object, &new_values, &previous, list), RC_OK);
    EXPECT_STREQ(static_cast<char *>(MDscFindValue(object, "ITEM_KEY", nullptr)), "A05");
    EXPECT_STREQ(static_cast<char *>(MDscFindValue(previous, "ITEM_KEY", nullptr)), "A04");
    ASSERT_EQ(list->row_count, 1) << "the key the object lacks leaves the list";
    short field = -1;
    EXPECT_STREQ(static_cast<char *>(ArrayFindValue(list, 0, "MASK_ID", &field)), "DEF");
    ArrayMDscToBase(list);
    EXPECT_EQ(current_key("DEF"), "A05") << "committed at once";

    // saved with the generated key: nothing goes back
    ASSERT_EQ(DCOM_MSK_CheckMaskSetting(object, new_values, previous, list, TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(current_key("DEF"), "A05");
    // not saved: the key goes back
    ASSERT_EQ(DCOM_MSK_CheckMaskSetting(nullptr, new_values, previous, list, TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(current_key("DEF"), "A04");
    EXPECT_TRUE(codes().empty());
    MDscFree(object, 1);
    MDscFree(new_values, 1);
    MDscFree(previous, 1);
    ArrayFree(list, 1);
}

TEST_F(KeygenTest, MaskServicesAreReadAgainAfterEveryChangeOfOursOrAnotherSessions)
{
    exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 1, 'Item', 'ITEM_KEY', 'Key', 8)");
    commit_all();
    const auto keys = [] {
        Array *list = nullptr;
        EXPECT_EQ(DCOM_MSK_BuildAttrList("KG_ITEM", 1, &list), RC_OK);
        std::vector<std::string> out;
        for (int32_t row = 0; list != nullptr && row < list->row_count; ++row) {
            short field = -1;
            out.push_back(
                sessiontest::trimmed(static_cast<const char *>(ArrayFindValue(list, row, "KEY_NAME", &field))));
        }
        if (list != nullptr) {
            ArrayMDscToBase(list);
            ArrayFree(list, 1);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(), Keys{"ITEM_KEY"});
    // A statement of the transaction that writes the services is seen by the next list.
    ASSERT_EQ(
        FSQL_exec_immediately("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 2, 'Item', 'REV_KEY', 'Rev', 2)", nullptr),
        RC_OK);
    EXPECT_EQ(keys(), (Keys{"ITEM_KEY", "REV_KEY"}));
    // Rolling back to a savepoint undoes a change made after it.
    savepoint(ESQL_SAVEPOINT_SET);
    ASSERT_EQ(FSQL_exec_immediately("DELETE FROM ZZ_MASK_SERV WHERE KEY_NAME = 'ITEM_KEY'", nullptr), RC_OK);
    EXPECT_EQ(keys(), Keys{"REV_KEY"});
    savepoint(ESQL_SAVEPOINT_ROLLBACK);
    savepoint(ESQL_SAVEPOINT_RELEASE);
    EXPECT_EQ(keys(), (Keys{"ITEM_KEY", "REV_KEY"}));
    // A rollback forgets the transaction's list with its change.
    (void)trans_rollback();
    EXPECT_EQ(keys(), Keys{"ITEM_KEY"});
    commit_all();
    // What another session committed is read by the next transaction.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 3, 'Item', 'OTHER_KEY', 'Other', 8)"));
    EXPECT_EQ(keys(), (Keys{"ITEM_KEY", "OTHER_KEY"}));
    // Kept past commits of ours, the list still follows another session's
    // commit, also one made while our transaction held the list.
    commit_all();
    EXPECT_EQ(keys(), (Keys{"ITEM_KEY", "OTHER_KEY"}));
    commit_all();
    EXPECT_EQ(keys(), (Keys{"ITEM_KEY", "OTHER_KEY"}));
    ASSERT_TRUE(other.exec("DELETE FROM ZZ_MASK_SERV WHERE KEY_NAME = 'ITEM_KEY'"));
    commit_all();
    EXPECT_EQ(keys(), Keys{"OTHER_KEY"});
    // A commit of ours keeps what the transaction wrote.
    ASSERT_EQ(
        FSQL_exec_immediately("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 2, 'Item', 'REV_KEY', 'Rev', 2)", nullptr),
        RC_OK);
    commit_all();
    EXPECT_EQ(keys(), (Keys{"OTHER_KEY", "REV_KEY"}));
    EXPECT_TRUE(codes().empty());
}

// A mask read without a lock (a revision code's) is kept for the
// transaction: every answer equals what a plain read gives at that moment,
// through changes of the transaction's own statements (between two reads),
// a savepoint rolled back to, a rollback, the keys it draws from a mask it
// holds, and another session's commit.
TEST_F(KeygenTest, AMaskReadWithoutALockFollowsEveryChange)
{
    add_mask("DEF", 1, "A??", "0..9", "A03");
    add_mask("OWN", 0, "P??", "0..9", "P07");
    commit_all();
    struct Seen {
        std::string rc, id, mask, current;
        bool operator==(const Seen &) const = default;
    };
    const auto seen = [](const char *project, const char *key = "ITEM_KEY") {
        MaskRow row{};
        const Rc rc = get_mask(project, "KG_ITEM", key, &row);
        if (rc != RC_OK)
            return Seen{"rc" + std::to_string(rc_number(rc)), "", "", ""};
        EXPECT_EQ(row.KEY_LENGTH, std::string(key) == "ITEM_KEY" ? 9 : 3);
        return Seen{"ok", row.MASK_ID, row.MASK, row.CURRENT_KEY};
    };
    const auto own = [](const std::string &text) { ASSERT_EQ(FSQL_exec_immediately(text.c_str(), nullptr), RC_OK); };
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "A??", "A03"}));
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "A??", "A03"}));
    EXPECT_EQ(seen("P1", "REV_KEY"), (Seen{"rc5", "", "", ""}));
    EXPECT_EQ(seen("P1", "REV_KEY"), (Seen{"rc5", "", "", ""}));
    // The transaction's own writes of either table, between two reads.
    own("UPDATE ZZ_MASK SET MASK = 'B?' WHERE MASK_ID = 'DEF'");
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "B?", "A03"}));
    own("INSERT INTO PROJ_MASK VALUES (900, 1, 0, 'P1', 'KG_ITEM', 'ITEM_KEY', 'OWN')");
    EXPECT_EQ(seen("P1"), (Seen{"ok", "OWN", "P??", "P07"}));
    EXPECT_EQ(seen("P2"), (Seen{"ok", "DEF", "B?", "A03"}));
    own("INSERT INTO ZZ_MASK VALUES (901, 1, 'REV', 1, 1, 'KG_ITEM', 0, 'REV_KEY', 2, '?', '0..9', ' ', ' ', ' ', "
        "'1', ' ')");
    EXPECT_EQ(seen("P1", "REV_KEY"), (Seen{"ok", "REV", "?", "1"}));
    // A savepoint rolled back to undoes what came after it.
    savepoint(ESQL_SAVEPOINT_SET);
    own("DELETE FROM PROJ_MASK WHERE PROJECT_ID = 'P1'");
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "B?", "A03"}));
    savepoint(ESQL_SAVEPOINT_ROLLBACK);
    savepoint(ESQL_SAVEPOINT_RELEASE);
    EXPECT_EQ(seen("P1"), (Seen{"ok", "OWN", "P??", "P07"}));
    // A rollback undoes the whole transaction's changes.
    (void)trans_rollback();
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "A??", "A03"}));
    EXPECT_EQ(seen("P1", "REV_KEY"), (Seen{"rc5", "", "", ""}));
    // Keys drawn from a mask the transaction holds show in its CURRENT_KEY,
    // as a plain read of the row gives it.
    EXPECT_EQ(draw_open(), "A04");
    EXPECT_EQ(seen(""), (Seen{"ok", "DEF", "A??", "A04"}));
    EXPECT_EQ(draw_open(), "A05");
    EXPECT_EQ(seen(""), (Seen{"ok", "DEF", "A??", "A05"}));
    EXPECT_EQ(read_current_key("DEF"), "A05");
    commit_all();
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "A??", "A05"}));
    commit_all();
    // Another session's commit is seen by the next transaction.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.exec("UPDATE ZZ_MASK SET MASK = 'C?' WHERE MASK_ID = 'DEF'"));
    EXPECT_EQ(seen("P1"), (Seen{"ok", "DEF", "C?", "A05"}));
    commit_all();
    ASSERT_TRUE(other.exec("INSERT INTO PROJ_MASK VALUES (902, 1, 0, 'P1', 'KG_ITEM', 'ITEM_KEY', 'OWN')"));
    EXPECT_EQ(seen("P1"), (Seen{"ok", "OWN", "P??", "P07"}));
    commit_all();
    EXPECT_TRUE(codes().empty());
}

// Read for every class at once where a transaction's reads end with it: a
// class read after another, with rows or none, still sees its own rows and
// every change to them.
TEST_F(KeygenTest, MaskServicesOfEveryClassFollowChanges)
{
    exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_ITEM', 1, 'Item', 'ITEM_KEY', 'Key', 8)");
    exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_DOC', 1, 'Doc', 'DOC_KEY', 'Key', 8)");
    commit_all();
    // Both forms of the list: the copy and the shared one agree every time.
    const auto keys = [](const char *cls) {
        std::vector<std::string> out;
        EXPECT_EQ(mask_service_keys(cls, &out), RC_OK);
        std::shared_ptr<const std::vector<std::string>> shared;
        EXPECT_EQ(mask_service_keys(cls, &shared), RC_OK);
        EXPECT_TRUE(shared != nullptr && *shared == out) << cls;
        for (std::string &k : out)
            k = sessiontest::trimmed(k.c_str());
        std::sort(out.begin(), out.end());
        return out;
    };
    using Keys = std::vector<std::string>;
    // The first list begins the transaction; the next ones read within it.
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_DOC"), Keys{"DOC_KEY"});
    EXPECT_EQ(keys("KG_NONE"), Keys{});
    // Our own change to a class read as one without rows; a list handed out
    // before it stays as it was read.
    std::shared_ptr<const std::vector<std::string>> before;
    ASSERT_EQ(mask_service_keys("KG_ITEM", &before), RC_OK);
    ASSERT_EQ(
        FSQL_exec_immediately("INSERT INTO ZZ_MASK_SERV VALUES ('KG_NONE', 1, 'None', 'NEW_KEY', 'New', 8)", nullptr),
        RC_OK);
    EXPECT_EQ(keys("KG_NONE"), Keys{"NEW_KEY"});
    ASSERT_TRUE(before != nullptr);
    EXPECT_EQ(before->size(), 1U);
    EXPECT_EQ(keys("KG_DOC"), Keys{"DOC_KEY"});
    // A rollback forgets it.
    (void)trans_rollback();
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_NONE"), Keys{});
    commit_all();
    // Another session's commit to a class other than the one read first.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_DOC"), Keys{"DOC_KEY"});
    commit_all();
    ASSERT_TRUE(other.exec("INSERT INTO ZZ_MASK_SERV VALUES ('KG_DOC', 2, 'Doc', 'REV_KEY', 'Rev', 2)"));
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_DOC"), (Keys{"DOC_KEY", "REV_KEY"}));
    commit_all();
    ASSERT_TRUE(other.exec("DELETE FROM ZZ_MASK_SERV WHERE CLASS_NAME = 'KG_DOC'"));
    EXPECT_EQ(keys("KG_ITEM"), Keys{"ITEM_KEY"});
    EXPECT_EQ(keys("KG_DOC"), Keys{});
    EXPECT_TRUE(codes().empty());
}

TEST_F(KeygenTest, FindNumbersAndTheSiteSwitch)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1", ""},
        {"007", ""},
        {"120", ""},
        {"0", "E-9015-ZERO-FIND-NO"},
        {"000", "E-9015-ZERO-FIND-NO"},
        {"", "E-9015-ZERO-FIND-NO"},
        {"1A", "E-9016-NOT-NUMERIC-FIND-NO"},
        {"-1", "E-9016-NOT-NUMERIC-FIND-NO"},
    };
    for (const auto &[text, code] : cases) {
        Rc rc = DCOM_ChkFindNumber(text);
        std::vector<std::string> got = codes();
        EXPECT_EQ(rc, *code ? RC_FAILED : RC_OK) << text;
        EXPECT_EQ(got.empty() ? "" : got.front(), code) << text;
    }
    add_setup("SYS_CONFIG", "", "", "SYS_GEN_VALUES_SIGN", "1", "KG_ITEM");
    commit_all();
    (void)SetCurrentUser("nobody", "");
    codes();
    EXPECT_EQ(DCOM_MSK_GetSysGenSign("KG_ITEM"), 1);
    EXPECT_EQ(DCOM_MSK_GetSysGenSign("OTHER"), 0);
}

TEST_F(KeygenTest, TwoProcessesNeverDrawTheSameKey)
{
    add_mask("DEF", 1, "K*", "0..9");
    commit_all();
    const std::string conn = "@" + db_->name();
    ASSERT_EQ(trans_disconnect(), RC_OK);
    constexpr int kKeys = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 1;
            if (trans_connect(conn.c_str()) == RC_OK) {
                std::ofstream out(work_ + "/keys" + std::to_string(p));
                status = 0;
                for (int i = 0; i < kKeys && status == 0; ++i) {
                    char id[16] = {}, base[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
                    if (SystemGenName("KG_ITEM", "ITEM_KEY", id, base, key, "", nullptr, 0, 1, 1, -1) != RC_OK ||
                        trans_commit() != RC_OK)
                        status = 2;
                    out << key << "\n";
                }
                (void)trans_disconnect();
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::set<std::string> keys;
    size_t drawn = 0;
    for (int p = 0; p < 2; ++p) {
        std::ifstream in(work_ + "/keys" + std::to_string(p));
        for (std::string line; std::getline(in, line);) {
            ++drawn;
            keys.insert(line);
        }
    }
    EXPECT_EQ(drawn, 2u * kKeys);
    EXPECT_EQ(keys.size(), drawn) << "a key was drawn twice";
    ASSERT_EQ(trans_connect(conn.c_str()), RC_OK);
    EXPECT_EQ(current_key("DEF"), "K289");
}

} // namespace
