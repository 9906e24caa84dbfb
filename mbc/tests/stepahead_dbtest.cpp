// stepahead_dbtest.cpp - a replace whose parents' check-outs read their
// first two selects ahead, and whose link read and loop test are read ahead
// together (with the copy of links' last counts once the run knows what
// they need), gives the rows, messages and results it gives without: each
// case runs twice in one database, under its own keys, with the read-ahead
// off and on; on PostgreSQL the server runs each of those selects as many
// times either way (an open took what was read ahead).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_linkahead.h"
#include "mbc/tests/ahead_fixture.h"

namespace {

using namespace mbctest;

class StepAhead : public ReadAheadDb {
protected:
    void read_ahead(bool on) override { MBC_SetReadsStepAhead(on); }
    std::vector<std::string> statements_ahead() const override
    {
        return {"statement = 'SELECT DISTINCT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM=$1'",
                "statement LIKE 'SELECT TRG.ZZ_ID,% FROM ITEM_PS_DEF TRG WHERE TRG.PARENT_ITEM=$1 "
                "AND TRG.PARENT_REVISION=$2 AND TRG.CHILD_ITEM=$3'",
                "statement = 'SELECT TRG.REVISION FROM ITEM TRG WHERE TRG.ITEM_KEY=$1 AND TRG.STATUS=$2'",
                "statement LIKE 'SELECT ZZ_ID, DB_ZZ_ID, % FROM ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'"};
    }
};

TEST_F(StepAhead, AReplaceReadAheadGivesWhatItGivesWithout)
{
    struct Case {
        const char *name;
        std::function<void(const Keys &)> world;
        // Every select read ahead is opened (a refused check-out does not
        // read the record read ahead with its first select; a count sent
        // with the link read and loop test that finds links writes their
        // copies, so both are read again).
        bool every_open = true;
    };
    const Case cases[] = {
        {"the loop test finds a loop",
         [this](const Keys &k) {
             base(k, {"P", "Y", "X"});
             ps(k("P").c_str(), k("Y").c_str(), "10", 1);
             ps(k("X").c_str(), k("P").c_str(), "10", 1);
             replace(k, {"P"});
             choose(0);
         }},
        {"a parent without links",
         [this](const Keys &k) {
             base(k, {"P", "Q", "Y", "X"});
             ps(k("P").c_str(), k("Y").c_str(), "10", 1);
             replace(k, {"P", "Q"});
             choose(0);
         }},
        {"a failing parent in the middle passed over",
         [this](const Keys &k) {
             failing_in_the_middle(k, true);
         }},
        {"a failing parent in the middle fails the rule",
         [this](const Keys &k) {
             failing_in_the_middle(k, false);
         }},
        {"a parent with another revision under change",
         [this](const Keys &k) { another_revision_in_the_middle(k, 3, 1); }, false},
        {"several parents, two links each",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X", "Z"});
             for (const char *p : {"P", "Q", "R"}) {
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
                 ps(k(p).c_str(), k("Z").c_str(), "20", 2);
                 ps(k(p).c_str(), k("Y").c_str(), "30", 3);
             }
             ps(k("X").c_str(), k("Z").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(0);
         }},
        {"parents with engineering-order links",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "S", "Y", "X"});
             for (const char *p : {"P", "Q", "R", "S"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             order_link(k("E1"), k("Q"));
             order_link(k("E2"), k("S"));
             replace(k, {"P", "Q", "R", "S"});
             choose(0);
         },
         false},
        {"a parent that is itself a child",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X", "T"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("T").c_str(), k("Q").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(0);
         },
         false},
        {"a loop found at a later parent", [this](const Keys &k) { loop_at_the_last(k, 3, 1); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        off_and_on(++n, c.world, c.every_open);
    }
}

} // namespace
