// store_effe_dbtest.cpp - date effectivity of released revisions kept free
// of overlaps by the object store's insert and update.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/tests/store_fixture.h"
#include "product/effe_consist.h"

using storetest::StoreDbTest;

namespace {

// Drives the object store's insert and update of item revisions and checks the return code, the
// message codes reported and the rows left in ST_REV. Neighbouring revisions go in by plain SQL
// through stored(), while the revision under test goes through ETRN_InsertObj or ETRN_UpdateObj.
// CONSIST_MODE and CONSIST_FIX decide whether an overlap is refused, repaired or left alone, so
// they must be set before that call. Intervals are half-open: the day in DATE_EFF_THRU no longer
// belongs to the revision.
constexpr int32_t kForever = KDT_DATE_FOREVER;

class StoreEffectivity : public StoreDbTest {
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A return from the base SetUp does not end this one, so a skip or failure there has to be
        // noticed before the setup is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Mode 0 is the one in which overlaps are checked; tests that need another mode overwrite
        // it.
        set_setup("CONSIST_MODE", 0);
    }
    void TearDown() override
    {
        // Some tests set interactive to 0, so it goes back to 1 here whatever the test did.
        settings_get()->interactive = 1;
        StoreDbTest::TearDown();
    }
    // A stored revision of item X.
    void stored(const char *rev, short status, int32_t from, int32_t thru)
    {
        // The id is built from the first letter of the revision: B gives 900 + 66 = 966, D gives
        // 968. Revisions stored in one test need different first letters to get different ids.
        std::string sql = std::string("INSERT INTO ST_REV VALUES (") + std::to_string(900 + rev[0]) + ", 1, 0, 'X', '" +
            rev + "', " + std::to_string(status) + ", " + std::to_string(from) + ", " + std::to_string(thru) + ", ' ')";
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql;
        // The row went in by plain SQL and not through ETRN_InsertObj, so the transaction is
        // marked as changed by hand before the commit.
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(trans_commit(), RC_OK);
    }
    [[nodiscard]] Rc insert(const char *rev, short status, int32_t from, int32_t thru)
    {
        // The addresses of the by-value parameters are handed over below; they stay valid until
        // the store call has returned.
        MDscOwner o(strings({{"ITEM_NO", "X"}, {"REVISION", rev}}));
        (void)MDscAddEl(&o.d, 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &status);
        (void)MDscAddEl(&o.d, 1, "DATE_EFF_FROM", KDT_LONG_TYPE, 4, 0, &from);
        (void)MDscAddEl(&o.d, 1, "DATE_EFF_THRU", KDT_LONG_TYPE, 4, 0, &thru);
        return ETRN_InsertObj("ST_REV", o.d, 0, TRANS_END_COMMIT, 1, 0, 0);
    }
    std::vector<std::string> revisions()
    {
        return rows("SELECT REVISION, DATE_EFF_FROM, DATE_EFF_THRU FROM ST_REV ORDER BY REVISION", 3);
    }
    // Same form as the strings from revisions(), so the two compare directly: B from 20000101 to
    // 20990101 is "B|20000101|20990101".
    static std::string row(const char *rev, int32_t from, int32_t thru)
    {
        return std::string(rev) + "|" + std::to_string(from) + "|" + std::to_string(thru);
    }
};

TEST_F(StoreEffectivity, OverlapsAreRepairedOrRefused)
{
    const int32_t today = DATE_Current();
    // B is stored first, then C is inserted with an open end. With the fix on, a B starting before
    // C gets C's start as its end: 20000101 to forever becomes 20000101 to 20990101. A B starting
    // after C, at 20990601, becomes forever to forever, which covers no day. A C starting in 2010
    // is moved to today, and B is cut at today as well.
    struct Case {
        const char *what;
        short fix;
        short b_status;
        int32_t b_from, b_thru;
        short c_status;
        int32_t c_from;
        Rc result;
        std::vector<std::string> after; // B then C
    } cases[] = {
        {"earlier B is cut before C",
         1,
         7,
         20000101,
         kForever,
         7,
         20990101,
         RC_OK,
         {row("B", 20000101, 20990101), row("C", 20990101, kForever)}},
        {"later B moves behind C and is effective on no day",
         1,
         7,
         20990601,
         kForever,
         7,
         20990101,
         RC_OK,
         {row("B", kForever, kForever), row("C", 20990101, kForever)}},
        {"a start in the past becomes today",
         1,
         7,
         20000101,
         kForever,
         7,
         20100101,
         RC_OK,
         {row("B", 20000101, today), row("C", today, kForever)}},
        {"refused without repair", 0, 7, 20000101, kForever, 7, 20990101, RC_FAILED, {row("B", 20000101, kForever)}},
        {"touching intervals do not overlap",
         0,
         7,
         20000101,
         20990101,
         7,
         20990101,
         RC_OK,
         {row("B", 20000101, 20990101), row("C", 20990101, kForever)}},
        {"an unreleased record is not checked",
         0,
         7,
         20000101,
         kForever,
         3,
         20990101,
         RC_OK,
         {row("B", 20000101, kForever), row("C", 20990101, kForever)}},
        {"an unreleased neighbour is not repaired",
         1,
         3,
         20000101,
         kForever,
         7,
         20990101,
         RC_OK,
         {row("B", 20000101, kForever), row("C", 20990101, kForever)}},
    };
    for (const Case &c : cases) {
        // The cases share one table, so each starts by emptying it and committing that. The result
        // is not asserted because the first pass finds no rows.
        esql_execute_immediate("DELETE FROM ST_REV"); // 100 when empty
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(trans_commit(), RC_OK);
        set_setup("CONSIST_FIX", c.fix);
        stored("B", c.b_status, c.b_from, c.b_thru);
        EXPECT_EQ(insert("C", c.c_status, c.c_from, kForever), c.result) << c.what;
        std::vector<std::string> got = codes();
        // Checked in both directions: a refusal must report the code, and an accepted insert must
        // not.
        EXPECT_EQ(has(got, "E-1021"), c.result == RC_FAILED) << c.what;
        (void)trans_rollback();
        // Read after the rollback, so changes still pending at that point do not count as stored.
        EXPECT_EQ(revisions(), c.after) << c.what;
    }
}

// Two neighbours of a new released revision, both repaired: the first from
// its row as the check read it, the second read again after the first
// repair (which may have changed it), each as if the store read it.
TEST_F(StoreEffectivity, EveryOverlappingNeighbourIsRepaired)
{
    set_setup("CONSIST_FIX", 1);
    // C will start at 20550101. B runs past that day and is cut to end there; D starts later, at
    // 20600101, and is moved to forever. Both neighbours overlap C, so stopping after the first
    // repair would leave D wrong.
    stored("B", 7, 20000101, 20600101);
    stored("D", 7, 20600101, kForever);
    EXPECT_EQ(insert("C", 7, 20550101, kForever), RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    EXPECT_EQ(revisions(),
              (std::vector<std::string>{row("B", 20000101, 20550101), row("C", 20550101, kForever),
                                        row("D", kForever, kForever)}));
}

// Revisions that overlap each other already: the repair of each runs the rule
// again for it, which must not repair a row whose own repair is under way
// further up (every question answered yes).
TEST_F(StoreEffectivity, RepairsOfRevisionsThatAlreadyOverlapComeToAnEnd)
{
    set_setup("CONSIST_FIX", 1);
    display_qst_int = [](const MessLine *, int) { return RC_OK; };
    stored("B", 7, 20000101, kForever);
    // B and D already share the days from 20100101 on, before C arrives.
    stored("D", 7, 20100101, kForever);
    const Rc rc = insert("C", 7, 20550101, kForever);
    // The hook outlives the test object, so it is cleared before the first assertion, and the
    // result is kept in rc until then.
    display_qst_int = nullptr;
    EXPECT_EQ(rc, RC_OK) << testing::PrintToString(codes());
    (void)trans_rollback();
    // C as given, and no two revisions effective on one day.
    const std::vector<std::string> stored_rows = revisions();
    // Stops the test here if the count is off, because the next line indexes the list. Rows are
    // ordered by revision, so C is at index 1.
    ASSERT_EQ(stored_rows.size(), 3u);
    EXPECT_EQ(stored_rows[1], row("C", 20550101, kForever));
    std::vector<std::pair<long, long>> spans;
    for (const std::string &r : stored_rows) {
        // In "C|20550101|..." the bars are at 1 and 10, so the start is the 8 characters from 2
        // and the end is the rest from 11.
        const size_t bar = r.find('|'), second = r.find('|', bar + 1);
        spans.emplace_back(std::stol(r.substr(bar + 1, second - bar - 1)), std::stol(r.substr(second + 1)));
    }
    // Two half-open spans overlap when each starts before the other ends. B ending at 20550101 and
    // C starting there pass, since 20550101 < 20550101 is false. A row at forever to forever
    // passes too, as its start is not before any end.
    for (size_t i = 0; i < spans.size(); ++i)
        for (size_t j = i + 1; j < spans.size(); ++j)
            EXPECT_FALSE(spans[i].first < spans[j].second && spans[j].first < spans[i].second)
                << stored_rows[i] << " and " << stored_rows[j];
}

TEST_F(StoreEffectivity, ReleasedRecordEndingBeforeItStartsIsRefused)
{
    // No neighbour is stored, so the refusal comes from the record's own dates.
    EXPECT_EQ(insert("C", 7, 20990101, 20980101), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-1021"));
    EXPECT_TRUE(revisions().empty());
}

TEST_F(StoreEffectivity, MissingModeStopsTheInsertOfAReleasedRevision)
{
    // In these tests -1 stands for a mode that is not set.
    set_setup("CONSIST_MODE", -1);
    EXPECT_NE(insert("C", 7, 20990101, kForever), RC_OK);
    EXPECT_TRUE(has(codes(), "E-3056"));
    EXPECT_TRUE(revisions().empty());
    // An unreleased one needs no rule.
    EXPECT_EQ(insert("D", 0, 20990101, kForever), RC_OK);
}

// The rule's setup values are read as they stand at each check: a value
// set between two checks decides the second, and a missing mode is reported
// at every check that needs it.
TEST_F(StoreEffectivity, EachCheckTakesTheSetupAsItStands)
{
    settings_get()->interactive = 0;
    stored("B", 7, 20000101, kForever);
    // The steps build on each other and nothing is deleted between them, so their order matters.
    // Rows go from 1 (B) to 2 with C and 3 with D, then stay at 3 because E, F and G are turned
    // away.
    struct Step {
        const char *what;
        short mode, fix;
        const char *rev;
        Rc result;
        const char *code; // reported, or nullptr for none
        size_t rows;      // revisions stored after it
    } steps[] = {
        {"refused", 0, 0, "C", RC_FAILED, "E-1021", 1},
        {"repaired once the fix is set", 0, 1, "C", RC_OK, nullptr, 2},
        {"left alone in the other mode", 1, 1, "D", RC_OK, nullptr, 3},
        {"a missing mode reported", -1, 1, "E", RC_NOT_FOUND, "E-3056", 3},
        {"reported again", -1, 1, "F", RC_NOT_FOUND, "E-3056", 3},
        {"refused once the fix is off again", 0, 0, "G", RC_FAILED, "E-1021", 3},
    };
    for (const Step &s : steps) {
        // Both values are set anew in each step, because a value set earlier would otherwise carry
        // over.
        set_setup("CONSIST_MODE", s.mode);
        set_setup("CONSIST_FIX", s.fix);
        EXPECT_EQ(insert(s.rev, 7, 20990101, kForever), s.result) << s.what;
        const std::vector<std::string> reported = codes();
        if (s.code) {
            EXPECT_TRUE(has(reported, s.code)) << s.what << " " << testing::PrintToString(reported);
        } else {
            // A step without a code must report nothing at all, which also shows that no message
            // is left from the step before.
            EXPECT_TRUE(reported.empty()) << s.what << " " << testing::PrintToString(reported);
        }
        EXPECT_EQ(revisions().size(), s.rows) << s.what;
    }
    // B was cut by the repair for C. D keeps the same dates as C, because mode 1 neither refused
    // nor repaired that overlap.
    EXPECT_EQ(revisions(),
              (std::vector<std::string>{row("B", 20000101, 20990101), row("C", 20990101, kForever),
                                        row("D", 20990101, kForever)}));
}

TEST_F(StoreEffectivity, UpdateOfAReleasedRevisionWithoutAUserToAskIsRefused)
{
    set_setup("CONSIST_FIX", 1);
    // With nobody to ask, the update below is refused although the fix is on. The insert in the
    // setup test above is repaired under the same two settings.
    settings_get()->interactive = 0;
    // B and C touch at 20500101. Stretching B to 20600101 would run ten years into C.
    stored("B", 7, 20000101, 20500101);
    stored("C", 7, 20500101, kForever);
    MDscOwner key(strings({{"ITEM_NO", "X"}, {"REVISION", "B"}}));
    MDscOwner values;
    int32_t thru = 20600101;
    (void)MDscAddEl(&values.d, 1, "DATE_EFF_THRU", KDT_LONG_TYPE, 4, 0, &thru);
    EXPECT_EQ(ETRN_UpdateObj("ST_REV", 0, key.d, values.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-1021"));
    EXPECT_EQ(revisions(), (std::vector<std::string>{row("B", 20000101, 20500101), row("C", 20500101, kForever)}));

    // A change that overlaps nothing goes through, dates and all.
    thru = 20400101;
    (void)MDscSetValueN(values.d, 0, 0, &thru);
    EXPECT_EQ(ETRN_UpdateObj("ST_REV", 0, key.d, values.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1), RC_OK)
        << testing::PrintToString(codes());
    // B now ends ten years before C starts: a gap is accepted, only an overlap is refused. B's
    // start stays as it was, since the values held the end date alone.
    EXPECT_EQ(revisions(), (std::vector<std::string>{row("B", 20000101, 20400101), row("C", 20500101, kForever)}));
}

} // namespace
