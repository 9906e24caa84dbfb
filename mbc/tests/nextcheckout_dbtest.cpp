// nextcheckout_dbtest.cpp - a replace whose parents' first two check-out
// reads go with the last write before them (the parent's change mark, or
// without one the history record of the parent before) gives the rows,
// messages and results it gives without: each case runs twice in one
// database, under its own keys, with the carrying off and on (the step's
// own read-ahead on both times); on PostgreSQL the server runs each of
// those selects, and the history inserts, as many times either way (the
// check-out took what the write's round trip read).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_linkahead.h"
#include "mbc/tests/ahead_fixture.h"

namespace {

using namespace mbctest;

class NextCheckOutAhead : public ReadAheadDb {
protected:
    void read_ahead(bool on) override { MBC_SetReadsNextCheckOutAhead(on); }
    std::vector<std::string> statements_ahead() const override
    {
        return {"statement = 'SELECT TRG.REVISION FROM ITEM TRG WHERE TRG.ITEM_KEY=$1 AND TRG.STATUS=$2'",
                "statement LIKE 'SELECT ZZ_ID, DB_ZZ_ID, % FROM ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'",
                "statement LIKE 'INSERT INTO CHECK_ITEM %'"};
    }

    // Each case with the reads carried and without.
    void every_case()
    {
        struct Case {
            const char *name;
            std::function<void(const Keys &)> world;
            // Every select carried is opened (a refused check-out does not
            // read the record carried with its first select).
            bool every_open = true;
        };
        const Case cases[] = {
            {"several parents, two links each", [this](const Keys &k) { two_links_each(k); }},
            {"a parent without links among them", [this](const Keys &k) { one_without_links(k); }},
            {"a failing parent in the middle passed over",
             [this](const Keys &k) { failing_in_the_middle(k, true); }},
            {"a failing parent in the middle fails the rule",
             [this](const Keys &k) { failing_in_the_middle(k, false); }},
            {"the next parent with another revision under change",
             [this](const Keys &k) { another_revision_in_the_middle(k, 0, 0); }, false},
            {"a loop found at the last parent", [this](const Keys &k) { loop_at_the_last(k, 0, 0); }},
        };
        // The first change in the database has the server drop and prepare
        // again statements that later changes keep, and their runs go with
        // them: one change first, so that each case's counts compare alike.
        std::string warm;
        (void)run(cases[0].world, Keys{"k0w"}, true, warm);
        int n = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            off_and_on(++n, c.world, c.every_open);
        }
    }
};

// Without the item's change mark the reads go with the history record of
// the parent before.
class NextCheckOutAheadUnmarked : public NextCheckOutAhead {
protected:
    bool item_marks() const override { return false; }
};

TEST_F(NextCheckOutAhead, AReplaceCarryingItsCheckOutReadsGivesWhatItGivesWithout)
{
    every_case();
}

TEST_F(NextCheckOutAheadUnmarked, AReplaceCarryingTheNextCheckOutsReadsGivesWhatItGivesWithout)
{
    every_case();
}

} // namespace
