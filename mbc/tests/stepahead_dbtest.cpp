// stepahead_dbtest.cpp - a replace whose parents' check-outs read their
// first two selects ahead, and whose link read and loop test are read ahead
// together, gives the rows, messages and results it gives without: each
// case runs twice in one database, under its own keys, with the read-ahead
// off and on; on PostgreSQL the server runs each of those selects as many
// times either way (an open took what was read ahead).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/mbc_linkahead.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/prepared_count.h"

namespace {

using namespace mbctest;

class StepAhead : public MbcDb {
protected:
    void TearDown() override
    {
        MBC_SetReadsStepAhead(true);
        MbcDb::TearDown();
    }

    // The keys of one run: each name given with the run's prefix.
    struct Keys {
        std::string prefix;
        std::string operator()(const std::string &name) const { return prefix + name; }
    };

    // The case's world under the keys, its change performed: the result,
    // the messages, the items, links and history rows under the keys and
    // the rule and change statuses, with the keys' prefix taken out; `ran`:
    // (PostgreSQL) the server's runs of the selects read ahead.
    std::string run(const std::function<void(const Keys &)> &world, const Keys &k, bool ahead, std::string &ran)
    {
        world(k);
        codes();
        MBC_SetReadsStepAhead(ahead);
        const std::vector<std::string> selects = {
            "statement = 'SELECT DISTINCT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM=$1'",
            "statement LIKE 'SELECT TRG.ZZ_ID,% FROM ITEM_PS_DEF TRG WHERE TRG.PARENT_ITEM=$1 "
            "AND TRG.PARENT_REVISION=$2 AND TRG.CHILD_ITEM=$3'",
            "statement = 'SELECT TRG.REVISION FROM ITEM TRG WHERE TRG.ITEM_KEY=$1 AND TRG.STATUS=$2'",
            "statement LIKE 'SELECT ZZ_ID, DB_ZZ_ID, % FROM ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'"};
        const bool pg = is_pg();
        std::vector<int32_t> runs;
        for (const std::string &where : selects)
            runs.push_back(pg ? preparedtest::prepared_runs(where) : 0);
        const Rc rc = perform({k("C")});
        std::string seen = "rc " + std::to_string(static_cast<int>(rc));
        ran.clear();
        for (std::size_t i = 0; pg && i < selects.size(); ++i)
            ran += " " + std::to_string(preparedtest::prepared_runs(selects[i]) - runs[i]);
        for (const std::string &c : codes())
            seen += " | " + c;
        const std::string like = "'" + k.prefix + "%'";
        for (const std::string &select :
             {"SELECT ITEM_KEY, REVISION, PREV_REVISION, STATUS FROM ITEM WHERE ITEM_KEY LIKE " + like +
                  " ORDER BY ITEM_KEY, REVISION",
              "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM "
              "LIKE " + like + " ORDER BY PARENT_ITEM, PARENT_REVISION, FIND_NO, CHILD_ITEM",
              "SELECT ITEM_KEY_FROM, REVISION_FROM, REVISION_TO FROM CHECK_ITEM WHERE ITEM_KEY_FROM LIKE " + like +
                  " ORDER BY ITEM_KEY_FROM",
              "SELECT POSITION_NUMBER, RULE_STATUS FROM MBC_RULES WHERE MBC_ID = '" + k("C") +
                  "' ORDER BY POSITION_NUMBER",
              "SELECT MBC_STATUS FROM MBC WHERE MBC_ID = '" + k("C") + "'"})
            for (const std::string &r : query(select))
                seen += " | " + r;
        for (std::size_t at = seen.find(k.prefix); at != std::string::npos; at = seen.find(k.prefix, at))
            seen.erase(at, k.prefix.size());
        return seen;
    }

    // The items, their logical objects in the change and the change itself.
    void base(const Keys &k, const std::vector<std::string> &items)
    {
        change(k("C"));
        for (const std::string &i : items) {
            item(k(i).c_str());
            logical(k("C"), k("OBJ-" + i), "ITEM", {k(i), "A"});
        }
    }

    // Replace Y by X under the parents.
    void replace(const Keys &k, const std::vector<std::string> &parents)
    {
        std::vector<std::string> objs;
        for (const std::string &p : parents)
            objs.push_back(k("OBJ-" + p));
        rule(k("C"), {"1", 10, 2, 4, 2, {{k("OBJ-Y"), 1, 0}, {k("OBJ-X"), 1, 1}}, objs});
    }
};

TEST_F(StepAhead, AReplaceReadAheadGivesWhatItGivesWithout)
{
    struct Case {
        const char *name;
        std::function<void(const Keys &)> world;
        // Every select read ahead is opened (a refused check-out does not
        // read the record read ahead with its first select).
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
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("X").c_str(), k("Q").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(3, 1);
         }},
        {"a failing parent in the middle fails the rule",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("X").c_str(), k("Q").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(3, 0);
         }},
        {"a parent with another revision under change",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             item(k("Q").c_str(), "B", 8);
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(3, 1);
         },
         false},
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
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Keys off{"k" + std::to_string(++n) + "a"}, on{"k" + std::to_string(n) + "b"};
        std::string ran_without, ran_with;
        const std::string without = run(c.world, off, false, ran_without);
        EXPECT_EQ(run(c.world, on, true, ran_with), without);
        if (c.every_open) {
            EXPECT_EQ(ran_with, ran_without);
        }
    }
}

} // namespace
