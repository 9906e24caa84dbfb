// countsahead_dbtest.cpp - a replace whose parents' copies of links read the
// counts of the link types after the copied part list (the links to the item
// as a child, its engineering-order links) ahead together gives the rows,
// messages and results it gives without: each case runs twice in one
// database, under its own keys, with the counts read ahead off and on; on
// PostgreSQL the server runs each count as many times either way (an open
// took what was read ahead).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/prepared_count.h"
#include "vault/copylinks_ahead.h"

namespace {

using namespace mbctest;

class CountsAhead : public MbcDb {
protected:
    void TearDown() override
    {
        Vault_SetReadsCountsAhead(true);
        MbcDb::TearDown();
    }

    struct Keys {
        std::string prefix;
        std::string operator()(const std::string &name) const { return prefix + name; }
    };

    // The case's world under the keys, its change performed: the result, the
    // messages, the items, links, engineering-order links and history rows
    // under the keys and the rule and change statuses, the keys' prefix taken
    // out; `ran`: (PostgreSQL) the server's runs of the two counts.
    std::string run(const std::function<void(const Keys &)> &world, const Keys &k, bool ahead, std::string &ran)
    {
        world(k);
        codes();
        Vault_SetReadsCountsAhead(ahead);
        const std::vector<std::string> counts = {
            "statement = 'SELECT count(*) FROM ITEM_PS_DEF WHERE CHILD_ITEM=$1'",
            "statement = 'SELECT count(*) FROM EO_ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'"};
        const bool pg = is_pg();
        std::vector<int32_t> runs;
        for (const std::string &where : counts)
            runs.push_back(pg ? preparedtest::prepared_runs(where) : 0);
        const Rc rc = perform({k("C")});
        std::string seen = "rc " + std::to_string(static_cast<int>(rc));
        ran.clear();
        for (std::size_t i = 0; pg && i < counts.size(); ++i)
            ran += " " + std::to_string(preparedtest::prepared_runs(counts[i]) - runs[i]);
        for (const std::string &c : codes())
            seen += " | " + c;
        const std::string like = "'" + k.prefix + "%'";
        for (const std::string &select :
             {"SELECT ITEM_KEY, REVISION, PREV_REVISION, STATUS FROM ITEM WHERE ITEM_KEY LIKE " + like +
                  " ORDER BY ITEM_KEY, REVISION",
              "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM "
              "LIKE " + like + " ORDER BY PARENT_ITEM, PARENT_REVISION, FIND_NO, CHILD_ITEM",
              "SELECT EO_ID, ITEM_KEY, REVISION FROM EO_ITEM WHERE ITEM_KEY LIKE " + like +
                  " ORDER BY ITEM_KEY, REVISION, EO_ID",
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

    void order_link(const std::string &eo, const std::string &key)
    {
        put("EO_ITEM", {{"ZZ_ID", next_id()}, {"DB_ZZ_ID", "1"}, {"EO_ID", eo}, {"ITEM_KEY", key}, {"REVISION", "A"}});
    }
};

TEST_F(CountsAhead, TheCopyOfLinksGivesWhatItGivesWithout)
{
    struct Case {
        const char *name;
        std::function<void(const Keys &)> world;
    };
    const Case cases[] = {
        {"several parents, their links copied",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X", "Z"});
             for (const char *p : {"P", "Q", "R"}) {
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
                 ps(k(p).c_str(), k("Z").c_str(), "20", 2);
             }
             replace(k, {"P", "Q", "R"});
             choose(0);
         }},
        {"a parent without links",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             ps(k("P").c_str(), k("Y").c_str(), "10", 1);
             ps(k("R").c_str(), k("Y").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(0);
         }},
        {"parents with engineering-order links",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             order_link(k("E1"), k("Q"));
             order_link(k("E2"), k("R"));
             order_link(k("E1"), k("R"));
             replace(k, {"P", "Q", "R"});
             choose(0);
         }},
        {"a parent that is itself a child",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X", "T"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("T").c_str(), k("Q").c_str(), "10", 1);
             order_link(k("E1"), k("Q"));
             replace(k, {"P", "Q", "R"});
             choose(0);
         }},
        {"a failing copy in the middle passed over",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("X").c_str(), k("Q").c_str(), "10", 1);
             order_link(k("E1"), k("R"));
             replace(k, {"P", "Q", "R"});
             choose(3, 1);
         }},
        {"a failing copy in the middle fails the rule",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             ps(k("X").c_str(), k("Q").c_str(), "10", 1);
             replace(k, {"P", "Q", "R"});
             choose(3, 0);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Keys off{"k" + std::to_string(++n) + "a"}, on{"k" + std::to_string(n) + "b"};
        std::string ran_without, ran_with;
        const std::string without = run(c.world, off, false, ran_without);
        EXPECT_EQ(run(c.world, on, true, ran_with), without);
        EXPECT_EQ(ran_with, ran_without);
    }
}

} // namespace
