// store_update_dbtest.cpp - updating objects: the counter, index rows,
// referenced keys refused or cascaded, subclasses and the transaction.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/objdel.h"
#include "db/objins_run.h"
#include "db/objdesc.h"
#include "db/objupd.h"
#include "db/stmtbuild.h"
#include "db/fsql_cursor.h"
#include "db/store_refs.h"
#include "db/store_util.h"
#include "db/tests/store_ops.h"

using namespace storetest;

namespace {

class StoreUpdate : public StoreOpsTest {
protected:
    [[nodiscard]] Rc update(const MDscEl *key, MDscEl *values, short mode = 1, short end_mode = 1)
    {
        return ETRN_UpdateObj("ST_ITEM", 0, key, values, mode, end_mode, 1);
    }
};

TEST_F(StoreUpdate, CounterIsCheckedAndRaised)
{
    ASSERT_EQ(add_item("K1"), RC_OK);
    ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET ZZ_COUNTER = 4"), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(trans_commit(), RC_OK);
    struct Case {
        short passed;
        Rc result;
        short after; // the element after the call
        const char *stored;
    } cases[] = {{4, RC_OK, 5, "5"}, {4, RC_CONFLICT, 4, "5"}, {5, RC_OK, 6, "6"}};
    for (const Case &c : cases) {
        MDscOwner key(item_key("K1")), values(strings({{"DESCR", "changed"}}));
        ASSERT_EQ(MDscAddEl(&values.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &c.passed), RC_OK);
        EXPECT_EQ(update(key.d, values.d), c.result) << c.passed;
        EXPECT_EQ(store::el_long(values.d, "ZZ_COUNTER", -1), c.after) << c.passed;
        EXPECT_EQ(rows("SELECT ZZ_COUNTER FROM ST_ITEM", 1), std::vector<std::string>{c.stored});
        EXPECT_EQ(has_code(codes(), "E-0003"), c.result == RC_CONFLICT);
    }
}

TEST_F(StoreUpdate, TwoWritersWithTheSameCounterDoNotBothSucceed)
{
    ASSERT_EQ(add_item("K2"), RC_OK);
    // Both read counter 0; the first writes 1; the second must fail.
    short read = 0;
    MDscOwner key(item_key("K2")), first(strings({{"DESCR", "first"}})), second(strings({{"DESCR", "second"}}));
    ASSERT_EQ(MDscAddEl(&first.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &read), RC_OK);
    ASSERT_EQ(MDscAddEl(&second.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &read), RC_OK);
    EXPECT_EQ(update(key.d, first.d), RC_OK);
    EXPECT_EQ(update(key.d, second.d), RC_CONFLICT);
    EXPECT_EQ(rows("SELECT DESCR, ZZ_COUNTER FROM ST_ITEM", 2), std::vector<std::string>{"first|1"});
}

TEST_F(StoreUpdate, KeyChangeOfAReferencedItemIsRefusedOrCascaded)
{
    ASSERT_EQ(add_item("P1"), RC_OK);
    ASSERT_EQ(add_item("C1"), RC_OK);
    ASSERT_EQ(add_link("P1", "C1"), RC_OK);
    codes();
    MDscOwner key(item_key("P1")), values(strings({{"ITEM_NO", "P9"}}));
    EXPECT_EQ(update(key.d, values.d, 1), RC_REFUSED);
    EXPECT_TRUE(has_code(codes(), "E-0007"));
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P1"}));

    EXPECT_EQ(update(key.d, values.d, 3), RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P9"}));
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM ORDER BY ITEM_NO", 1), (std::vector<std::string>{"C1", "P9"}));
    EXPECT_EQ(links(), std::vector<std::string>{"P9|C1"});

    // Mode 2: the referencing link goes before the key changes.
    MDscOwner key9(item_key("P9")), values8(strings({{"ITEM_NO", "P8"}}));
    EXPECT_EQ(update(key9.d, values8.d, 2), RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P8"}));
    EXPECT_TRUE(links().empty());
}

TEST_F(StoreUpdate, AFailedCascadeLeavesNothingHalfDone)
{
    ASSERT_EQ(add_item("P1"), RC_OK);
    ASSERT_EQ(add_item("C1"), RC_OK);
    ASSERT_EQ(add_link("P1", "C1"), RC_OK);
    // A stray link already names P9 over C1: carrying P1's change over to
    // the first link collides with it.
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ST_BOM VALUES (0, 1, 0, 'P9', 'A', 'C1', 'A', 1)"), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(trans_commit(), RC_OK);
    MDscOwner key(item_key("P1")), values(strings({{"ITEM_NO", "P9"}}));
    EXPECT_NE(update(key.d, values.d, 3), RC_OK);
    EXPECT_EQ(items(), (std::vector<std::string>{"C1", "P1"}));
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM ORDER BY ITEM_NO", 1), (std::vector<std::string>{"C1", "P1"}));
    EXPECT_EQ(links(), (std::vector<std::string>{"P1|C1", "P9|C1"}));
}

TEST_F(StoreUpdate, PartialKeyReachesEveryMatchInClassAndSubclasses)
{
    ASSERT_EQ(add_item("M1", "A"), RC_OK);
    ASSERT_EQ(add_item("M1", "B"), RC_OK);
    ASSERT_EQ(add_item("M1", "C", "ST_PART"), RC_OK);
    ASSERT_EQ(add_item("M2", "A"), RC_OK);
    MDscOwner key(strings({{"ITEM_NO", "M1"}})), values(strings({{"DESCR", "bulk"}}));
    EXPECT_EQ(update(key.d, values.d), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_NO, REV, DESCR FROM ST_ITEM ORDER BY ITEM_NO, REV", 3),
              (std::vector<std::string>{"M1|A|bulk", "M1|B|bulk", "M2|A|fresh"}));
    EXPECT_EQ(rows("SELECT ITEM_NO, REV, DESCR FROM ST_PART", 3), std::vector<std::string>{"M1|C|bulk"});
}

TEST_F(StoreUpdate, RefusalsChangeNothing)
{
    ASSERT_EQ(add_item("R1"), RC_OK);
    codes();
    int32_t id = 5;
    struct Case {
        const char *what;
        const char *key_no;
        MDscEl *values;
        Rc result;
        const char *code;
    } cases[] = {
        {"identity in new values", "R1", nullptr, RC_FAILED, "S-0415"},
        {"mandatory set empty", "R1", strings({{"NOTE", ""}}), RC_FAILED, "E-0013"},
        {"unknown attribute", "R1", strings({{"NO_SUCH", "x"}}), RC_FAILED, "S-0009"},
        {"nothing matches", "R9", strings({{"DESCR", "x"}}), RC_NOT_FOUND, nullptr},
    };
    (void)MDscAddEl(&cases[0].values, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
    for (Case &c : cases) {
        MDscOwner key(item_key(c.key_no)), values(c.values);
        EXPECT_EQ(update(key.d, values.d), c.result) << c.what;
        std::vector<std::string> got = codes();
        if (c.code) {
            EXPECT_TRUE(has_code(got, c.code)) << c.what << testing::PrintToString(got);
        }
    }
    EXPECT_EQ(rows("SELECT ITEM_NO, DESCR, NOTE FROM ST_ITEM", 3), std::vector<std::string>{"R1|fresh|n"});
}

TEST_F(StoreUpdate, DirectUpdateByIdentityAndTheLog)
{
    ASSERT_EQ(add_item("L1"), RC_OK);
    set_setup("UPD_TRNS_LOG", 1);
    int32_t id = item_id("L1");
    int16_t db = 1;
    MDscOwner key, values(strings({{"DESCR", "direct"}}));
    (void)MDscAddEl(&key.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
    (void)MDscAddEl(&key.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
    EXPECT_EQ(update(key.d, values.d), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT DESCR FROM ST_ITEM", 1), std::vector<std::string>{"direct"});
    EXPECT_EQ(rows("SELECT OPERATION, CLASS_ID FROM ZZ_TRANS_LOG", 2), std::vector<std::string>{"2|ST_ITEM"});
}

// The objects a link's new values refer to must exist when the update runs:
// one the transaction stored or found before is taken as there only while
// nothing since could have removed it.
TEST_F(StoreUpdate, ALinksNewReferenceFindsOnlyObjectsStillThere)
{
    ASSERT_EQ(add_item("P1"), RC_OK);
    ASSERT_EQ(add_item("C1"), RC_OK);
    ASSERT_EQ(add_link("P1", "C1"), RC_OK);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'pending' WHERE ITEM_NO = 'C1'"), 0);
    ASSERT_EQ(add_item("C2"), RC_OK);
    ASSERT_EQ(add_item("C3"), RC_OK);
    codes();
    std::string child = "C1";
    struct Step {
        const char *removed; // deleted by plain statements before the update
        const char *to;
        bool ok;
    } steps[] = {
        {nullptr, "C3", true}, // stored by this transaction
        {nullptr, "C2", true}, // likewise, not the last stored
        {"C3", "C3", false},   // gone since it was stored
        {nullptr, "C1", true}, // found by a select
        {nullptr, "C2", true}, // known from before
        {"C1", "C1", false},   // gone since it was found
    };
    for (const Step &s : steps) {
        if (s.removed) {
            for (const char *table : {"ST_ITEM", "ST_ITEM_IX"}) {
                const std::string sql = std::string("DELETE FROM ") + table + " WHERE ITEM_NO = '" + s.removed + "'";
                ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0);
            }
        }
        MDscOwner key(strings({{"PARENT_NO", "P1"}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        MDscOwner values(strings({{"CHILD_NO", s.to}}));
        const Rc rc = ETRN_UpdateObj("ST_BOM", 0, key.d, values.d, 1, TRANS_END_NO_ROLLBACK, 1);
        EXPECT_EQ(rc, s.ok ? RC_OK : RC_FAILED) << s.to;
        if (rc == RC_OK)
            child = s.to;
        EXPECT_EQ(links(), std::vector<std::string>{"P1|" + child}) << s.to;
    }
    EXPECT_EQ(FSQL_GetTransState(), TRANS_CHANGES);
    (void)trans_rollback();
}

// An object a reference check found inside the transaction stays known by
// its key's columns across updates that set other columns, of any table;
// whatever may have removed it or changed those columns, or undone or ended
// the transaction, drops what was known, as a select would then answer.
TEST_F(StoreUpdate, AnObjectFoundStaysKnownOnlyWhileNothingMayHaveRemovedIt)
{
    for (const char *no : {"C1", "C2", "C3", "C4"})
        ASSERT_EQ(add_item(no), RC_OK);
    struct Drop {
        const char *what;
        std::function<bool()> run;
    } drops[] = {
        {"an update setting a key column",
         [] { return esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'b', REV = 'B' WHERE ITEM_NO = 'none'") >= 0; }},
        {"a plain delete of some table",
         [] { return esql_execute_immediate("DELETE FROM ST_BOM WHERE PARENT_NO = 'none'") >= 0; }},
        {"an update read with doubt",
         [] { return esql_execute_immediate("UPDATE ST_REV SET STATUS = 2 /* REV */ WHERE ITEM_NO = 'none'") >= 0; }},
        {"a delete through the store",
         [] {
             MDscOwner key(item_key("C4"));
             return ETRN_DeleteObj("ST_ITEM", 0, key.d, 0, TRANS_END_NO_ROLLBACK, 0) == RC_OK;
         }},
        {"a rollback to a savepoint",
         [] {
             return FSQL_Savepoint(ESQL_SAVEPOINT_SET, "kept_sp") == RC_OK &&
                 FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, "kept_sp") == RC_OK;
         }},
        {"a commit", [] { return trans_commit() == RC_OK; }},
        {"a rollback", [] { return trans_rollback() == RC_OK; }},
    };
    MDscOwner c1(item_key("C1")), c2(item_key("C2")), c3(item_key("C3"));
    for (const Drop &d : drops) {
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'a' WHERE ITEM_NO = 'C3'"), 0);
        store::note_present("ST_ITEM", c1.d);
        // Rows written since, none of their key columns set.
        ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'x', UNIT = 'kg' WHERE ITEM_NO = 'C1'"), 0);
        ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM_IX SET ZZ_CLASS_ID = 'ST_ITEM' WHERE ITEM_NO = 'C2'"), 0);
        MDscOwner values(strings({{"DESCR", "y"}}));
        ASSERT_EQ(update(c2.d, values.d, 1, TRANS_END_NO_ROLLBACK), RC_OK);
        store::note_present("ST_ITEM", c3.d);
        EXPECT_TRUE(store::known_present("ST_ITEM", c1.d)) << d.what;
        EXPECT_TRUE(store::known_present("ST_ITEM", c3.d)) << d.what;
        MDscOwner other(item_key("C1", "B"));
        EXPECT_FALSE(store::known_present("ST_ITEM", other.d)) << d.what;
        ASSERT_TRUE(d.run()) << d.what << ": " << esql_ca()->sqlerrm;
        EXPECT_FALSE(store::known_present("ST_ITEM", c1.d)) << d.what;
        EXPECT_FALSE(store::known_present("ST_ITEM", c3.d)) << d.what;
        (void)trans_rollback();
    }
}

// An object found outside a transaction with changes, or by a key whose
// names are not plain column names, stays known only while nothing at all
// may have removed rows: an update setting other columns drops it too. An
// operation the store marks as removing nothing of it (StoreRunKeep) keeps
// whatever was known, found by either way.
TEST_F(StoreUpdate, AnObjectFoundByAnyMarkIsDroppedByAnyRemoval)
{
    for (const char *no : {"C1", "C2"})
        ASSERT_EQ(add_item(no), RC_OK);
    MDscOwner plain(item_key("C1"));
    MDscOwner named(strings({{"ST_ITEM.ITEM_NO", "C2"}, {"REV", "A"}}));
    // Noted inside the transaction by plain names each time, and asked for
    // first, so that the answer asked for is not the one given last.
    MDscOwner other(item_key("C9"));
    const auto known = [&](const MDscEl *key) {
        (void)store::known_present("ST_ITEM", other.d);
        return store::known_present("ST_ITEM", key);
    };
    const auto run = [](const char *sql) {
        const int32_t rc = esql_execute_immediate(sql);
        ASSERT_TRUE(rc == 0 || rc == 100) << sql << ": " << esql_ca()->sqlerrm;
    };
    const struct {
        const char *what;
        bool in_changes; // noted inside a transaction with changes
        const MDscEl *key;
        bool kept; // by an update setting other columns
    } cases[] = {
        {"plain names inside a transaction with changes", true, plain.d, true},
        {"plain names outside one", false, plain.d, false},
        {"names that are not plain columns, inside one", true, named.d, false},
    };
    for (const auto &c : cases) {
        const auto note = [&] {
            FSQL_SetTransState(c.in_changes ? TRANS_CHANGES : TRANS_IDLE);
            store::note_present("ST_ITEM", c.key);
            FSQL_SetTransState(TRANS_CHANGES);
            store::note_present("ST_ITEM", other.d);
        };
        note();
        // Inserts remove nothing.
        run("INSERT INTO ST_ITEM_IX VALUES ('N1', 'A', 'ST_ITEM', 99, 1)");
        EXPECT_TRUE(known(c.key)) << c.what;
        run("UPDATE ST_ITEM SET DESCR = 'x' WHERE ITEM_NO = 'C1'");
        EXPECT_EQ(known(c.key), c.kept) << c.what;
        run("DELETE FROM ST_BOM WHERE PARENT_NO = 'none'");
        EXPECT_FALSE(known(c.key)) << c.what;
        (void)trans_rollback();
        // Told to remove nothing of it, a delete keeps it known.
        note();
        {
            StoreRunKeep keep;
            run("DELETE FROM ST_BOM WHERE PARENT_NO = 'none'");
        }
        EXPECT_TRUE(known(c.key)) << c.what;
        run("DELETE FROM ST_BOM WHERE PARENT_NO = 'none'");
        EXPECT_FALSE(known(c.key)) << c.what;
        (void)trans_rollback();
    }
}

// A link's new reference to an object found before: still accepted after
// other columns of its row were written, refused once the update that
// renamed it ran, as the plain select answers.
TEST_F(StoreUpdate, ALinksReferenceFoundBeforeIsAskedAgainAfterARename)
{
    for (const char *no : {"P1", "C1", "C2"})
        ASSERT_EQ(add_item(no), RC_OK);
    ASSERT_EQ(add_link("P1", "C1"), RC_OK);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'pending' WHERE ITEM_NO = 'P1'"), 0);
    auto repoint = [&](const char *from, const char *to) {
        MDscOwner key(strings({{"PARENT_NO", "P1"}, {"PARENT_REV", "A"}, {"CHILD_NO", from}, {"CHILD_REV", "A"}}));
        MDscOwner values(strings({{"CHILD_NO", to}}));
        return ETRN_UpdateObj("ST_BOM", 0, key.d, values.d, 1, TRANS_END_NO_ROLLBACK, 1);
    };
    codes();
    ASSERT_EQ(repoint("C1", "C2"), RC_OK); // found by a select
    ASSERT_EQ(esql_execute_immediate("UPDATE ST_ITEM SET DESCR = 'x' WHERE ITEM_NO = 'C2'"), 0);
    ASSERT_EQ(repoint("C2", "C1"), RC_OK);
    EXPECT_EQ(repoint("C1", "C2"), RC_OK); // known from before, its row written since
    for (const char *table : {"ST_ITEM", "ST_ITEM_IX"}) {
        const std::string sql = std::string("UPDATE ") + table + " SET ITEM_NO = 'C9' WHERE ITEM_NO = 'C2'";
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0);
    }
    ASSERT_EQ(repoint("C2", "C1"), RC_OK);
    EXPECT_EQ(repoint("C1", "C2"), RC_FAILED);
    EXPECT_EQ(links(), std::vector<std::string>{"P1|C1"});
    (void)trans_rollback();
}

// What an update plans for a class (identifiers, references of other classes
// and its own) is kept while the metadata stays: a change of the metadata
// that is discarded reaches the next update with the same names, either way.
TEST_F(StoreUpdate, AChangedMetadataReachesTheNextUpdate)
{
    ASSERT_EQ(add_item("P1"), RC_OK);
    ASSERT_EQ(add_item("C1"), RC_OK);
    ASSERT_EQ(add_link("P1", "C1"), RC_OK);
    const auto parent_refers = [&](bool refers) {
        const std::string sql = refers
            ? "UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE = 'ST_ITEM', ATTR_REFERENCE = CASE ATTR_NAME WHEN "
              "'PARENT_NO' THEN 'ITEM_NO' ELSE 'REV' END WHERE CLASS_ID = 'ST_BOM' AND ATTR_NAME IN ('PARENT_NO', "
              "'PARENT_REV')"
            : "UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE = ' ', ATTR_REFERENCE = ' ' WHERE CLASS_ID = 'ST_BOM' AND "
              "ATTR_NAME IN ('PARENT_NO', 'PARENT_REV')";
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << esql_ca()->sqlerrm;
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        free_buffers();
    };
    codes();
    const struct {
        bool refers; // the link's parent columns reference the item
        Rc result;
    } steps[] = {{true, RC_REFUSED}, {false, RC_OK}, {true, RC_REFUSED}, {false, RC_OK}};
    for (const auto &s : steps) {
        parent_refers(s.refers);
        MDscOwner key(item_key("P1")), values(strings({{"ITEM_NO", "P9"}}));
        EXPECT_EQ(update(key.d, values.d, 1, TRANS_END_NO_ROLLBACK), s.result) << s.refers;
        EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM_IX WHERE ITEM_NO LIKE 'P%'", 1),
                  std::vector<std::string>{s.result == RC_OK ? "P9" : "P1"})
            << s.refers;
        (void)trans_rollback();
        EXPECT_EQ(has_code(codes(), "E-0007"), s.result == RC_REFUSED) << s.refers;
    }
}

// An update from the row the caller read: the row laid out as the class's
// record is taken as it is, one laid out otherwise is copied, one of another
// object is read again; each gives what the plain update gives, and the
// caller's row stays as it was.
TEST_F(StoreUpdate, AnUpdateFromTheRowReadGivesThePlainResult)
{
    ASSERT_EQ(add_item("K1"), RC_OK);
    ASSERT_EQ(add_item("K2"), RC_OK);
    const auto read = [&](const char *no) {
        MDscOwner record, key(item_key(no));
        EXPECT_EQ(MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, "ST_ITEM"), RC_OK);
        std::vector<MDscEl *> got;
        EXPECT_EQ(store::read_rows(SQL_KIND_SELECT, "ST_ITEM", key.d, record.d, &got), RC_OK);
        EXPECT_EQ(got.size(), 1u);
        MDscEl *row = got.empty() ? nullptr : got[0];
        for (size_t i = 1; i < got.size(); ++i)
            MDscFree(got[i], 1);
        return row;
    };
    const struct {
        const char *what;
        const char *row_of;
        bool extra; // one element more than the record
        short passed;
        Rc result;
    } cases[] = {
        {"as read", "K1", false, 4, RC_OK},
        {"as read, counter differs", "K1", false, 3, RC_CONFLICT},
        {"one element more", "K1", true, 4, RC_OK},
        {"of another object", "K2", false, 4, RC_OK},
    };
    codes();
    for (const auto &c : cases) {
        ASSERT_EQ(esql_execute_immediate(
                      "UPDATE ST_ITEM SET ZZ_COUNTER = CASE ITEM_NO WHEN 'K1' THEN 4 ELSE 7 END, DESCR = 'old'"),
                  0);
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        MDscOwner known(read(c.row_of));
        ASSERT_NE(known.d, nullptr);
        if (c.extra) {
            ASSERT_EQ(MDscAddEl(&known.d, 1, "EXTRA", KDT_STR_TYPE, 8, 0, "x"), RC_OK);
        }
        MDscOwner key(item_key("K1")), values(strings({{"DESCR", "new"}}));
        ASSERT_EQ(MDscAddEl(&values.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &c.passed), RC_OK);
        EXPECT_EQ(ETRN_UpdateReadObj("ST_ITEM", key.d, known.d, values.d, 1, TRANS_END_COMMIT, 1), c.result)
            << c.what;
        const bool ok = c.result == RC_OK;
        EXPECT_EQ(store::el_long(values.d, "ZZ_COUNTER", -1), ok ? 5 : c.passed) << c.what;
        EXPECT_EQ(rows("SELECT ITEM_NO, DESCR, ZZ_COUNTER FROM ST_ITEM ORDER BY ITEM_NO", 3),
                  (std::vector<std::string>{ok ? "K1|new|5" : "K1|old|4", "K2|old|7"}))
            << c.what;
        EXPECT_EQ(has_code(codes(), "E-0003"), c.result == RC_CONFLICT) << c.what;
        EXPECT_EQ(store::el_long(known.d, "ZZ_COUNTER", -1), c.row_of[1] == '1' ? 4 : 7) << c.what;
        EXPECT_EQ(store::trimmed(static_cast<const char *>(store::el_value(known.d, "DESCR"))), "old") << c.what;
    }
}

// The row's identity is the condition's when the condition holds the
// identity elements as the row does; any other condition of one identity
// (an element of another type) or a key gives the identity of
// the row read. Every form reaches the same row, index row and log entry,
// run in turn on one class with different columns changed.
TEST_F(StoreUpdate, EveryFormOfTheConditionUpdatesTheRowItDesignates)
{
    ASSERT_EQ(add_item("I1"), RC_OK);
    ASSERT_EQ(add_item("I2"), RC_OK);
    set_setup("UPD_TRNS_LOG", 1);
    const int32_t id = item_id("I2");
    const std::string other = std::to_string(item_id("I1"));
    const auto condition = [&](int form) {
        MDscOwner c;
        const int16_t db = 1;
        switch (form) {
        case 0: // as the row holds it
            (void)MDscAddEl(&c.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
            (void)MDscAddEl(&c.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
            break;
        case 1: // the database number of another type
            (void)MDscAddEl(&c.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
            (void)MDscAddEl(&c.d, 1, "DB_ZZ_ID", KDT_SHORT_TYPE, 2, 0, &db);
            break;
        case 2: // the identity and the key
            (void)MDscAddEl(&c.d, 1, "ITEM_NO", KDT_STR_TYPE, 20, 0, "I2");
            (void)MDscAddEl(&c.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
            (void)MDscAddEl(&c.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
            break;
        default: // the key alone
            c.d = item_key("I2");
            break;
        }
        return c.release();
    };
    const struct {
        const char *column, *value;
    } changes[] = {{"DESCR", "d1"}, {"NOTE", "n2"}, {"ITEM_NO", "I3"}, {"DESCR", "d4"}};
    for (int form = 0; form < 4; ++form) {
        for (const auto &ch : changes) {
            for (const char *reset : {"DELETE FROM ZZ_TRANS_LOG", "UPDATE ST_ITEM SET ITEM_NO = 'I2' WHERE ITEM_NO = 'I3'",
                                      "UPDATE ST_ITEM_IX SET ITEM_NO = 'I2' WHERE ITEM_NO = 'I3'"}) {
                const int32_t r = esql_execute_immediate(reset);
                ASSERT_TRUE(r == 0 || r == 100) << reset << " " << r;
            }
            FSQL_SetTransState(TRANS_CHANGES);
            ASSERT_EQ(trans_commit(), RC_OK);
            codes();
            MDscOwner cond(condition(form)), values(strings({{ch.column, ch.value}}));
            const std::string what = std::to_string(form) + " " + ch.column;
            EXPECT_EQ(update_subclass("ST_ITEM", cond.d, values.d, 1, 1, TRANS_END_COMMIT), RC_OK)
                << what << " " << testing::PrintToString(codes());
            (void)trans_commit();
            const std::string no = std::string(ch.column) == "ITEM_NO" ? "I3" : "I2";
            EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM_IX ORDER BY ITEM_NO", 1),
                      (std::vector<std::string>{"I1", no}))
                << what;
            EXPECT_EQ(rows(std::string("SELECT ZZ_ID FROM ST_ITEM WHERE ITEM_NO = '") + no + "'", 1),
                      std::vector<std::string>{std::to_string(id)})
                << what;
            EXPECT_EQ(rows(std::string("SELECT ") + ch.column + " FROM ST_ITEM WHERE ZZ_ID = " + other, 1),
                      std::vector<std::string>{std::string(ch.column) == "ITEM_NO" ? "I1"
                                                   : std::string(ch.column) == "NOTE" ? "n"
                                                                                      : "fresh"})
                << what;
            EXPECT_EQ(rows("SELECT ZZ_ID, OPERATION FROM ZZ_TRANS_LOG", 2),
                      std::vector<std::string>{std::to_string(id) + "|2"})
                << what;
        }
    }
    EXPECT_EQ(rows("SELECT DESCR, NOTE FROM ST_ITEM WHERE ZZ_ID = " + std::to_string(id), 2),
              std::vector<std::string>{"d4|n2"});
}

// An update kept for its table, record and condition (store::run_statement)
// runs as one built afresh: each case's updates run once through the kept
// statements and once as the statement builder makes them, from the same
// rows (rolled back in between), and leave the same rows, results and
// messages. The cases reuse shapes in turn (another column, other values,
// no value, another table, conditions of other shapes), so that most kept
// runs refill an area made for an earlier one.
TEST_F(StoreUpdate, AKeptUpdateLeavesWhatAFreshlyBuiltOneLeaves)
{
    ASSERT_EQ(add_item("U1"), RC_OK);
    ASSERT_EQ(add_item("U2"), RC_OK);
    const int32_t u1 = item_id("U1"), u2 = item_id("U2");
    using Make = std::function<MDscEl *()>;
    const auto by_id = [](int32_t id, short db_type = KDT_DB_ID_TYPE) {
        return [=] {
            MDscOwner d;
            const int16_t db = 1;
            (void)MDscAddEl(&d.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
            (void)MDscAddEl(&d.d, 1, "DB_ZZ_ID", db_type, 2, 0, &db);
            return d.release();
        };
    };
    const auto counted = [&](int32_t id, int32_t counter) {
        return [=] {
            MDscOwner d(by_id(id)());
            (void)MDscAddEl(&d.d, 1, "ZZ_COUNTER", KDT_LONG_TYPE, 4, 0, &counter);
            return d.release();
        };
    };
    const auto texts = [](std::vector<std::pair<std::string, std::string>> pairs, short length = 20) {
        return [=] { return strings(pairs, length); };
    };
    const auto no_value = [](const char *name) {
        return [=] {
            MDscEl *d = nullptr;
            (void)MDscAddEl(&d, 1, name, KDT_STR_TYPE, 20, 0, nullptr);
            return d;
        };
    };
    const Make none = [] { return static_cast<MDscEl *>(nullptr); };
    struct Update {
        const char *table;
        Make where, record;
    };
    const std::string long_text(60, 'w');
    const struct {
        const char *what;
        std::vector<Update> updates;
        std::vector<Rc> want; // empty: whatever the built statement gives
    } cases[] = {
        {"one column by identity", {{"ST_ITEM", by_id(u1), texts({{"DESCR", "d1"}})}}, {RC_OK}},
        {"the same shape twice",
         {{"ST_ITEM", by_id(u2), texts({{"DESCR", "d2"}})}, {"ST_ITEM", by_id(u1), texts({{"DESCR", "d3"}})}},
         {RC_OK, RC_OK}},
        {"another column", {{"ST_ITEM", by_id(u1), texts({{"NOTE", "n1"}})}}, {RC_OK}},
        {"two columns, a percent sign", {{"ST_ITEM", by_id(u2), texts({{"DESCR", "x"}, {"NOTE", "50%"}})}}, {RC_OK}},
        {"no value", {{"ST_ITEM", by_id(u1), no_value("NOTE")}}, {}},
        {"an empty text", {{"ST_ITEM", by_id(u1), texts({{"DESCR", ""}})}}, {}},
        {"a text longer than its column", {{"ST_ITEM", by_id(u2), texts({{"DESCR", long_text}}, 60)}}, {}},
        {"a condition by key",
         {{"ST_ITEM", texts({{"ITEM_NO", "U2"}, {"REV", "A"}}), texts({{"DESCR", "k"}})},
          {"ST_ITEM", texts({{"ITEM_NO", "U9"}, {"REV", "A"}}), texts({{"DESCR", "k"}})}},
         {RC_OK, RC_NOT_FOUND}},
        {"a condition with the counter",
         {{"ST_ITEM", counted(u1, 0), texts({{"DESCR", "c0"}})}, {"ST_ITEM", counted(u1, 7), texts({{"DESCR", "c7"}})}},
         {RC_OK, RC_NOT_FOUND}},
        {"the database number of another type", {{"ST_ITEM", by_id(u2, KDT_SHORT_TYPE), texts({{"DESCR", "s"}})}},
         {RC_OK}},
        {"another table", {{"ST_ITEM_IX", by_id(u1), texts({{"ZZ_CLASS_ID", "ST_PART"}}, 32)}}, {RC_OK}},
        {"a duplicate key", {{"ST_ITEM", by_id(u1), texts({{"ITEM_NO", "U2"}})}}, {RC_DUPLICATE}},
        {"no condition", {{"ST_ITEM", none, texts({{"NOTE", "all"}})}}, {RC_OK}},
        {"a name that is no column",
         {{"ST_ITEM", by_id(u1), texts({{"NO TE", "x"}})}, {"ST_ITEM", by_id(u1), texts({{"NO TE", "x"}})}},
         {RC_FAILED, RC_FAILED}},
        {"no record", {{"ST_ITEM", by_id(u1), none}}, {RC_FAILED}},
        {"the first shape again", {{"ST_ITEM", by_id(u2), texts({{"DESCR", "again"}})}}, {RC_OK}},
    };
    struct Outcome {
        std::vector<Rc> results;
        std::vector<std::string> codes, items, index;
    };
    const auto run = [&](const std::vector<Update> &updates, bool kept) {
        Outcome o;
        for (const Update &u : updates) {
            MDscOwner where(u.where()), record(u.record());
            if (kept) {
                o.results.push_back(store::run_statement(SQL_KIND_UPDATE, u.table, where.d, record.d));
                continue;
            }
            std::string text;
            SqldaOwner in;
            Rc rc = sql_create(SQL_KIND_UPDATE, u.table, &text, &in.s, where.d, record.d, nullptr, 0);
            o.results.push_back(rc != RC_OK ? rc : NoSelectTransaction(text.c_str(), in.s, 1, TRANS_END_CALLER));
        }
        o.codes = codes();
        o.items = rows("SELECT ZZ_ID, ZZ_COUNTER, ITEM_NO, REV, DESCR, UNIT, NOTE FROM ST_ITEM ORDER BY ZZ_ID", 7);
        o.index = rows("SELECT ZZ_ID, ITEM_NO, REV, ZZ_CLASS_ID FROM ST_ITEM_IX ORDER BY ZZ_ID", 4);
        (void)trans_rollback();
        codes();
        return o;
    };
    const Outcome before = run({}, false);
    for (const auto &c : cases) {
        const Outcome built = run(c.updates, false);
        const Outcome kept = run(c.updates, true);
        EXPECT_EQ(kept.results, built.results) << c.what;
        EXPECT_EQ(kept.codes, built.codes) << c.what;
        EXPECT_EQ(kept.items, built.items) << c.what;
        EXPECT_EQ(kept.index, built.index) << c.what;
        if (!c.want.empty()) {
            EXPECT_EQ(kept.results, c.want) << c.what;
        }
        if (!c.want.empty() && c.want[0] == RC_OK) {
            EXPECT_FALSE(kept.items == before.items && kept.index == before.index) << c.what << ": nothing changed";
        }
    }
    EXPECT_EQ(run({}, true).items, before.items);
}

// The identity read from a descriptor, whatever the types of its elements,
// is the one ETRN_FindObjectID reads through its typed copy, with the same
// messages; and the identity pair made for a condition is the one
// ETRN_MDscCreateObjID lays out.
TEST_F(StoreUpdate, TheIdentityOfADescriptorIsTheOneItsTypedCopyGives)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const struct {
        const char *what;
        const char *zz_name;
        short zz_type, zz_length;
        const void *zz_value;
        const char *db_name;
        short db_type;
        const void *db_value;
    } cases[] = {
        {"as stored", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, "42", "DB_ZZ_ID", KDT_DB_ID_TYPE, "1"},
        {"a Long and a Short", "ZZ_ID", KDT_LONG_TYPE, 4, "43", "DB_ZZ_ID", KDT_SHORT_TYPE, "2"},
        {"a text", "ZZ_ID", KDT_STR_TYPE, 10, "44", "DB_ZZ_ID", KDT_STR_TYPE, "3"},
        {"no identity", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, "0", "DB_ZZ_ID", KDT_DB_ID_TYPE, "1"},
        {"empty values", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, "", "DB_ZZ_ID", KDT_DB_ID_TYPE, ""},
        {"the lowest number", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, "lowest", "DB_ZZ_ID", KDT_DB_ID_TYPE, "1"},
        {"no values", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, nullptr, "DB_ZZ_ID", KDT_DB_ID_TYPE, nullptr},
        {"no database number", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, "45", "OTHER", KDT_DB_ID_TYPE, "1"},
        {"names in small letters", "zz_id", KDT_OBJECT_ID_TYPE, 4, "46", "db_zz_id", KDT_DB_ID_TYPE, "1"},
    };
    // A value of the element's type from its text ("" the type's empty value).
    const auto add = [&](MDscOwner &d, const char *name, short type, short length, const void *text) {
        if (text == nullptr || type_is_text(type)) {
            ASSERT_EQ(MDscAddEl(&d.d, 1, name, type, length, 0, text), RC_OK);
            return;
        }
        const std::string t = static_cast<const char *>(text);
        const int32_t v = t.empty() ? KDT_EMPTY_LONG : t == "lowest" ? lowest : std::stoi(t);
        const int16_t s = t.empty() ? KDT_EMPTY_SHORT : static_cast<int16_t>(v);
        const bool wide = type == KDT_OBJECT_ID_TYPE || type == KDT_LONG_TYPE;
        ASSERT_EQ(MDscAddEl(&d.d, 1, name, type, wide ? 4 : 2, 0, wide ? static_cast<const void *>(&v) : &s), RC_OK);
    };
    for (const auto &c : cases) {
        MDscOwner d;
        add(d, "ITEM_NO", KDT_STR_TYPE, 20, "I1");
        add(d, c.zz_name, c.zz_type, c.zz_length, c.zz_value);
        add(d, c.db_name, c.db_type, 2, c.db_value);
        ObjectId typed{};
        const bool typed_found = store::find_el(d.d, "ZZ_ID") >= 0 && ETRN_FindObjectID(d.d, &typed, nullptr) == RC_OK &&
            typed.ZZ_ID != 0;
        const std::vector<std::string> typed_codes = codes();
        ObjectId read{-1, -1};
        EXPECT_EQ(store::identity_of(d.d, &read), typed_found) << c.what;
        EXPECT_EQ(codes(), typed_codes) << c.what;
        EXPECT_EQ(read.ZZ_ID, typed.ZZ_ID) << c.what;
        EXPECT_EQ(read.DB_ZZ_ID, typed.DB_ZZ_ID) << c.what;
    }

    MDscOwner made, laid_out;
    ASSERT_EQ(store::identity_descr(&made.d, ObjectId{47, 3}), RC_OK);
    ASSERT_EQ(ETRN_MDscCreateObjID(&laid_out.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr), RC_OK);
    ASSERT_EQ(MDscCount(made.d), MDscCount(laid_out.d));
    for (short i = 0; i < MDscCount(made.d); ++i) {
        EXPECT_STREQ(made.d[i].name, laid_out.d[i].name);
        EXPECT_EQ(made.d[i].type, laid_out.d[i].type);
        EXPECT_EQ(made.d[i].length, laid_out.d[i].length);
        EXPECT_EQ(made.d[i].flags, laid_out.d[i].flags);
    }
    ObjectId back{};
    EXPECT_TRUE(store::identity_of(made.d, &back));
    EXPECT_EQ(back.ZZ_ID, 47);
    EXPECT_EQ(back.DB_ZZ_ID, 3);
}

} // namespace
