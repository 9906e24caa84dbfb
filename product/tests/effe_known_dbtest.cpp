// effe_known_dbtest.cpp - the check-in's updates of one item in one
// transaction (the previous revision released again, then the new one
// released), each from the row the transaction read: the later checks take
// their neighbours from the rows the first one read, while nothing else has
// run. Every case runs twice from the same rows, once as it comes and once
// with an unrelated statement before each update (the first check of each
// update reads), and must give the same results, messages and stored dates
// both ways, and the dates the rule gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/from_product.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "platform/esql/esql.h"
#include "product/tests/descr_text.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/table_rows.h"

namespace {

constexpr int32_t kForever = KDT_DATE_FOREVER;

struct Outcome {
    Rc first = RC_OK, second = RC_OK;
    std::vector<std::string> codes;
    std::vector<std::string> rows; // REVISION|STATUS|FROM|THRU of item Q
    uint64_t statements = 0;       // counted operations of the two updates
    bool operator==(const Outcome &o) const
    {
        return first == o.first && second == o.second && codes == o.codes && rows == o.rows;
    }
};

void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << int(o.first) << "/" << int(o.second) << " " << testing::PrintToString(o.codes) << " "
        << testing::PrintToString(o.rows);
}

class KnownNeighbours : public treetest::TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setup("CONSIST_MODE", 0);
        setup("CONSIST_FIX", 1);
        settings_get()->interactive = 0; // a batch run: nobody to ask
    }
    void TearDown() override
    {
        settings_get()->interactive = 1;
        TreeDbTest::TearDown();
    }
    static void setup(const char *name, short value)
    {
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, nullptr), RC_OK) << name;
    }
    void revision(const char *rev, int status, int32_t from, int32_t thru)
    {
        item("Q", rev, status, "20200101000000", from, thru);
    }
    // The whole stored row of Q/rev, as the check-in holds it.
    static MDscEl *whole_row(const char *rev)
    {
        MDscEl *row = nullptr;
        MDscOwner key;
        EXPECT_EQ(MDscCreateDBObj(&row, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, "ITEM"), RC_OK);
        (void)MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "Q");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
        EXPECT_EQ(db_retrieve("ITEM", 1, key.d, row, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), RC_OK) << rev;
        return row;
    }
    static Rc update(const char *rev, const MDscEl *row, MDscEl *values)
    {
        MDscOwner key;
        (void)MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "Q");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
        return ETRN_UpdateReadObj("ITEM", key.d, row, values, 0, TRANS_END_NO_ROLLBACK, 1);
    }
    // Q/A released again as it is, then Q/B released for [from, thru), in
    // one transaction, rolled back afterwards. between: a statement run
    // after the first update; plain: a statement that changes nothing
    // before each update besides.
    Outcome check_in(int32_t from, int32_t thru, const std::string &between, bool plain)
    {
        Outcome o;
        codes();
        MDscOwner a(whole_row("A")), b(whole_row("B"));
        const short released = 7;
        MDscOwner first, second;
        (void)MDscAddEl(first.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &released);
        (void)MDscAddEl(second.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &released);
        (void)MDscAddEl(second.out(), 1, "DATE_EFF_FROM", KDT_LONG_TYPE, 4, 0, &from);
        (void)MDscAddEl(second.out(), 1, "DATE_EFF_THRU", KDT_LONG_TYPE, 4, 0, &thru);
        const char *nothing = "UPDATE ITEM SET STATUS = STATUS WHERE ITEM_KEY = 'none'";
        FSQL_SetTransState(TRANS_CHANGES);
        const uint64_t start = esql_change_count();
        if (plain)
            nothing_changed(nothing);
        o.first = update("A", a.d, first.d);
        if (!between.empty()) {
            EXPECT_EQ(esql_execute_immediate(between.c_str()), 0) << between;
        }
        if (plain)
            nothing_changed(nothing);
        if (o.first == RC_OK)
            o.second = update("B", b.d, second.d);
        o.statements = esql_change_count() - start - (plain ? 2 : 0);
        o.rows = testrows::esql_rows(
            "SELECT REVISION, STATUS, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY = 'Q' ORDER BY REVISION",
            4);
        (void)trans_rollback();
        o.codes = FsqlDbTest::codes();
        return o;
    }
    static void nothing_changed(const char *text)
    {
        const int32_t rc = esql_execute_immediate(text);
        EXPECT_TRUE(rc == 0 || rc == 100) << rc;
    }
    static std::string row(const char *rev, int status, int32_t from, int32_t thru)
    {
        return std::string(rev) + "|" + std::to_string(status) + "|" + std::to_string(from) + "|" +
            std::to_string(thru);
    }
};

TEST_F(KnownNeighbours, LaterChecksGiveWhatTheirOwnReadsWould)
{
    const int32_t today = DATE_Current();
    struct Case {
        const char *what;
        short fix;
        std::vector<std::string> others; // "REV STATUS FROM THRU" besides A and B
        int32_t a_from, a_thru, b_from, b_thru;
        std::string between;
        Rc second;
        bool refused; // E-1021 reported
        std::vector<std::string> after;
        int reads_saved; // reads the kept rows answered after an update
    } cases[] = {
        {"the open-ended previous revision is cut before the new one",
         1,
         {},
         20200101,
         kForever,
         20990101,
         kForever,
         "",
         RC_OK,
         false,
         {row("A", 7, 20200101, 20990101), row("B", 7, 20990101, kForever)},
         2},
        {"a new revision from a past date starts today",
         1,
         {},
         20200101,
         kForever,
         20210101,
         kForever,
         "",
         RC_OK,
         false,
         {row("A", 7, 20200101, today), row("B", 7, today, kForever)},
         2},
        {"a previous revision ending where the new one starts is left alone",
         1,
         {},
         20200101,
         20990101,
         20990101,
         kForever,
         "",
         RC_OK,
         false,
         {row("A", 7, 20200101, 20990101), row("B", 7, 20990101, kForever)},
         0},
        {"an earlier released revision touching the cut one stays as it is",
         1,
         {"E 7 20100101 20200101"},
         20200101,
         kForever,
         20990101,
         kForever,
         "",
         RC_OK,
         false,
         {row("A", 7, 20200101, 20990101), row("B", 7, 20990101, kForever), row("E", 7, 20100101, 20200101)},
         2},
        {"a revision released by another statement between the updates refuses the cut",
         1,
         {"E 3 20100101 20500101"},
         20200101,
         kForever,
         20990101,
         kForever,
         "UPDATE ITEM SET STATUS = 7 WHERE ITEM_KEY = 'Q' AND REVISION = 'E'",
         RC_FAILED,
         true,
         {row("A", 7, 20200101, kForever), row("B", 8, 20200101, kForever), row("E", 7, 20100101, 20500101)},
         0},
        {"dates changed by another statement between the updates are those checked",
         1,
         {},
         20200101,
         kForever,
         20990101,
         kForever,
         "UPDATE ITEM SET DATE_EFF_FROM = 20990601 WHERE ITEM_KEY = 'Q' AND REVISION = 'A'",
         RC_OK,
         false,
         {row("A", 7, kForever, kForever), row("B", 7, 20990101, kForever)},
         0},
        {"a released revision inside the window is moved by the first update",
         1,
         {"F 7 20300101 20400101"},
         20200101,
         kForever,
         20990101,
         kForever,
         "",
         RC_OK,
         false,
         {row("A", 7, today, 20990101), row("B", 7, 20990101, kForever), row("F", 7, kForever, kForever)},
         2},
        {"without repair the overlap is refused",
         0,
         {},
         20200101,
         kForever,
         20990101,
         kForever,
         "",
         RC_FAILED,
         true,
         {row("A", 7, 20200101, kForever), row("B", 8, 20200101, kForever)},
         1},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM ITEM WHERE ITEM_KEY = 'Q'");
        revision("A", 8, c.a_from, c.a_thru);
        revision("B", 8, 20200101, kForever);
        for (const std::string &o : c.others) {
            char rev[8] = {};
            int status = 0;
            long from = 0, thru = 0;
            ASSERT_EQ(std::sscanf(o.c_str(), "%7s %d %ld %ld", rev, &status, &from, &thru), 4);
            revision(rev, status, static_cast<int32_t>(from), static_cast<int32_t>(thru));
        }
        ASSERT_EQ(trans_commit(), RC_OK);
        setup("CONSIST_FIX", c.fix);

        // The plain run first, so that both find the metadata read.
        const Outcome plain = check_in(c.b_from, c.b_thru, c.between, true);
        const Outcome kept = check_in(c.b_from, c.b_thru, c.between, false);
        const Outcome again = check_in(c.b_from, c.b_thru, c.between, true);
        EXPECT_EQ(kept, plain) << c.what;
        EXPECT_EQ(again, plain) << c.what;
        EXPECT_EQ(kept.first, RC_OK) << c.what;
        EXPECT_EQ(kept.second, c.second) << c.what;
        bool refused = false;
        for (const std::string &code : kept.codes)
            refused = refused || code.rfind("E-1021", 0) == 0;
        EXPECT_EQ(refused, c.refused) << c.what << " " << testing::PrintToString(kept.codes);
        EXPECT_EQ(kept.rows, c.after) << c.what;
        EXPECT_EQ(again.statements - kept.statements, static_cast<uint64_t>(c.reads_saved)) << c.what;
    }
}

// The rule's update of a row it need not check (not released as it will
// be) gives the descriptor the whole row gives: the same row handed over
// with one element more than the record's layout, or with its elements in
// the other order, takes the whole-row way (copied into the record by name,
// where the row in the record's layout is copied in order). Compared element for element, with the result, the
// messages and the stored rows, for new values of several forms, released
// ones among them (checked both ways, refused and repaired).
TEST_F(KnownNeighbours, AnUncheckedUpdateGivesWhatTheWholeRowGives)
{
    // Each value in the record's type and length (given as text, a number
    // for other types; nullptr: empty), or, with a type, in that type.
    struct Value {
        const char *name, *text;
        short type = 0, length = 0;
    };
    struct Values {
        const char *what;
        int stored_status;
        std::vector<Value> values;
        Rc result;
    } cases[] = {
        {"in work again", 7, {{"STATUS", "8"}}, RC_OK},
        {"in work with dates",
         7,
         {{"STATUS", "3"}, {"DATE_EFF_FROM", "20300101"}, {"DATE_EFF_THRU", "20400101"}},
         RC_OK},
        {"one date only", 8, {{"DATE_EFF_THRU", "20400101"}}, RC_OK},
        {"a name and an element the class lacks",
         8,
         {{"ITEM_NAME", "renamed"}, {"NOT_A_COLUMN", "x", KDT_STR_TYPE, 8}},
         RC_OK},
        {"an empty status", 7, {{"STATUS", nullptr}}, RC_OK},
        {"an empty name", 8, {{"ITEM_NAME", nullptr}}, RC_OK},
        {"a status of another type", 7, {{"STATUS", "3", KDT_LONG_TYPE, 4}}, RC_OK},
        {"a name of another length", 8, {{"ITEM_NAME", "a name given in a longer element", KDT_STR_TYPE, 120}}, RC_OK},
        {"released from the stored status", 7, {{"ITEM_NAME", "other"}}, RC_FAILED},
        {"released, overlapping, refused", 8, {{"STATUS", "7"}}, RC_FAILED},
        {"released, not overlapping",
         8,
         {{"STATUS", "7"}, {"DATE_EFF_FROM", "20100101"}, {"DATE_EFF_THRU", "20200101"}},
         RC_OK},
        {"released, ending where the other starts",
         8,
         {{"STATUS", "7"}, {"DATE_EFF_FROM", "19990101"}, {"DATE_EFF_THRU", "20200101"}},
         RC_OK},
        {"released for one day at the other's start",
         8,
         {{"STATUS", "7"}, {"DATE_EFF_FROM", "20200101"}, {"DATE_EFF_THRU", "20200102"}},
         RC_FAILED},
        {"released for ever, with a name",
         8,
         {{"STATUS", "7"}, {"ITEM_NAME", "renamed"}, {"DATE_EFF_FROM", "20300101"}, {"DATE_EFF_THRU", "99991231"}},
         RC_FAILED},
        {"released with empty dates",
         8,
         {{"STATUS", "7"}, {"DATE_EFF_FROM", nullptr}, {"DATE_EFF_THRU", nullptr}},
         RC_OK},
        {"released, dates of another type",
         8,
         {{"STATUS", "7"}, {"DATE_EFF_FROM", "20300101", KDT_STR_TYPE, 9}, {"DATE_EFF_THRU", "20400101"}},
         RC_FAILED},
    };
    for (const short fix : {0, 1})
        for (const Values &c : cases) {
            setup("CONSIST_FIX", fix);
            exec("DELETE FROM ITEM WHERE ITEM_KEY = 'Q'");
            revision("A", 7, 20200101, kForever);
            revision("B", c.stored_status, 20200101, kForever);
            ASSERT_EQ(trans_commit(), RC_OK);
            std::string got[3];
            Rc rc[3];
            std::vector<std::string> messages[3], rows[3];
            for (int way = 0; way < 3; ++way) {
                MDscOwner row(whole_row("B")), values;
                if (way == 1) {
                    ASSERT_EQ(MDscAddEl(&row.d, 1, "EXTRA", KDT_STR_TYPE, 8, 0, "x"), RC_OK);
                }
                if (way == 2) { // the same elements, last first
                    std::vector<short> places;
                    for (short i = static_cast<short>(MDscCount(row.d) - 1); i >= 0; --i)
                        places.push_back(i);
                    MDscOwner reversed;
                    ASSERT_EQ(MDscCreateMDscPart(&reversed.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, row.d,
                                                 places.data(), static_cast<short>(places.size())),
                              RC_OK);
                    ASSERT_EQ(MDscCopyValues(reversed.d, row.d, 0), RC_OK);
                    MDscFree(row.d, 1);
                    row.d = reversed.release();
                }
                for (const Value &v : c.values) {
                    const short at = store::find_el(row.d, v.name);
                    const short type = v.type ? v.type : row.d[at].type,
                                length = v.length ? v.length : row.d[at].length;
                    ASSERT_EQ(MDscAddEl(&values.d, 1, v.name, type, length, 0, nullptr), RC_OK);
                    if (v.text && type_is_text(type)) {
                        ASSERT_EQ(MDscSetValueTypeN(values.d, MDscCount(values.d) - 1, KDT_STR_TYPE, 0, v.text), RC_OK);
                    } else if (v.text) {
                        const int32_t number = static_cast<int32_t>(std::atol(v.text));
                        ASSERT_EQ(MDscSetValueTypeN(values.d, MDscCount(values.d) - 1, KDT_LONG_TYPE, 0, &number),
                                  RC_OK);
                    }
                }
                const std::string before = descr_text(values.d);
                codes();
                MDscEl *handed = values.d;
                rc[way] = EFFE_UpdateConsist(row.d, &handed, "ITEM", TRANS_END_NO_ROLLBACK);
                messages[way] = FsqlDbTest::codes();
                got[way] = descr_text(handed);
                EXPECT_EQ(descr_text(values.d), before) << c.what;
                if (handed != values.d)
                    MDscFree(handed, 1);
                rows[way] = testrows::esql_rows("SELECT REVISION, STATUS, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE "
                                                "ITEM_KEY = 'Q' ORDER BY REVISION",
                                                4);
                (void)trans_rollback();
            }
            const std::string what = std::string(c.what) + (fix ? ", repaired" : "");
            if (fix == 0) {
                EXPECT_EQ(rc[0], c.result) << what;
            }
            for (int way = 1; way < 3; ++way) {
                EXPECT_EQ(rc[way], rc[0]) << what << " " << way;
                EXPECT_EQ(messages[way], messages[0]) << what << " " << way;
                EXPECT_EQ(got[way], got[0]) << what << " " << way;
                EXPECT_EQ(rows[way], rows[0]) << what << " " << way;
            }
        }
}

} // namespace
