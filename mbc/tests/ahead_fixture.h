// ahead_fixture.h - a replace run with a read-ahead off and then on, each
// case in one database under its own keys: what the change gave (the
// result, the messages, the items, links, engineering-order links and
// history rows under the keys, the rule and change statuses, the keys'
// prefix taken out) and, on PostgreSQL, how often the server ran each of
// the statements the read-ahead sends (an open took what was read ahead).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "mbc/tests/mbc_fixture.h"
#include "testsupport/prepared_count.h"

namespace mbctest {

class ReadAheadDb : public MbcDb {
protected:
    // The read-ahead under test switched on or off.
    virtual void read_ahead(bool on) = 0;
    // The server's statements it sends, as conditions on their text.
    virtual std::vector<std::string> statements_ahead() const = 0;

    void TearDown() override
    {
        read_ahead(true);
        MbcDb::TearDown();
    }

    // The keys of one run: each name given with the run's prefix.
    struct Keys {
        std::string prefix;
        std::string operator()(const std::string &name) const { return prefix + name; }
    };

    // The case's world under the keys, its change performed with the
    // read-ahead on or off; `ran`: (PostgreSQL) the server's runs of the
    // statements read ahead.
    std::string run(const std::function<void(const Keys &)> &world, const Keys &k, bool ahead, std::string &ran)
    {
        world(k);
        codes();
        read_ahead(ahead);
        const std::vector<std::string> watched = statements_ahead();
        const bool pg = is_pg();
        std::vector<int32_t> runs;
        for (const std::string &where : watched)
            runs.push_back(pg ? preparedtest::prepared_runs(where) : 0);
        const Rc rc = perform({k("C")});
        std::string seen = "rc " + std::to_string(static_cast<int>(rc));
        ran.clear();
        for (std::size_t i = 0; pg && i < watched.size(); ++i)
            ran += " " + std::to_string(preparedtest::prepared_runs(watched[i]) - runs[i]);
        for (const std::string &c : codes())
            seen += " | " + c;
        const std::string like = "'" + k.prefix + "%'";
        for (const std::string &select :
             {"SELECT ITEM_KEY, REVISION, PREV_REVISION, STATUS FROM ITEM WHERE ITEM_KEY LIKE " + like +
                  " ORDER BY ITEM_KEY, REVISION",
              "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM "
              "LIKE " +
                  like + " ORDER BY PARENT_ITEM, PARENT_REVISION, FIND_NO, CHILD_ITEM",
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

    // The items, their logical objects in the change and the change itself.
    void base(const Keys &k, const std::vector<std::string> &items)
    {
        change(k("C"));
        for (const std::string &i : items) {
            item(k(i).c_str());
            logical(k("C"), k("OBJ-" + i), "ITEM", {k(i), "A"});
        }
    }

    // An engineering-order link of the item (revision A).
    void order_link(const std::string &eo, const std::string &key)
    {
        put("EO_ITEM", {{"ZZ_ID", next_id()}, {"DB_ZZ_ID", "1"}, {"EO_ID", eo}, {"ITEM_KEY", key}, {"REVISION", "A"}});
    }

    // Replace Y by X under the parents.
    void replace(const Keys &k, const std::vector<std::string> &parents)
    {
        std::vector<std::string> objs;
        for (const std::string &p : parents)
            objs.push_back(k("OBJ-" + p));
        rule(k("C"), {"1", 10, 2, 4, 2, {{k("OBJ-Y"), 1, 0}, {k("OBJ-X"), 1, 1}}, objs});
    }

    // Y replaced by X under three parents, each with a second link (to Z).
    void two_links_each(const Keys &k)
    {
        base(k, {"P", "Q", "R", "Y", "X", "Z"});
        for (const char *p : {"P", "Q", "R"}) {
            ps(k(p).c_str(), k("Y").c_str(), "10", 1);
            ps(k(p).c_str(), k("Z").c_str(), "20", 2);
        }
        replace(k, {"P", "Q", "R"});
        choose(0);
    }

    // Y replaced by X under three parents, the middle one without links.
    void one_without_links(const Keys &k)
    {
        base(k, {"P", "Q", "R", "Y", "X"});
        ps(k("P").c_str(), k("Y").c_str(), "10", 1);
        ps(k("R").c_str(), k("Y").c_str(), "10", 1);
        replace(k, {"P", "Q", "R"});
        choose(0);
    }

    // Y replaced by X under three parents, the middle one with another
    // revision under change.
    void another_revision_in_the_middle(const Keys &k, short top_commit, short top_rulevalid)
    {
        base(k, {"P", "Q", "R", "Y", "X"});
        item(k("Q").c_str(), "B", 8);
        for (const char *p : {"P", "Q", "R"})
            ps(k(p).c_str(), k("Y").c_str(), "10", 1);
        replace(k, {"P", "Q", "R"});
        choose(top_commit, top_rulevalid);
    }

    // Y replaced by X under three parents, the last one's replace finding a
    // loop (R under X).
    void loop_at_the_last(const Keys &k, short top_commit, short top_rulevalid)
    {
        base(k, {"P", "Q", "R", "Y", "X"});
        for (const char *p : {"P", "Q", "R"})
            ps(k(p).c_str(), k("Y").c_str(), "10", 1);
        ps(k("X").c_str(), k("R").c_str(), "10", 1);
        replace(k, {"P", "Q", "R"});
        choose(top_commit, top_rulevalid);
    }

    // Y replaced by X under three parents, the middle one's replace
    // failing (X is its parent): passed over or failing the rule.
    void failing_in_the_middle(const Keys &k, bool passed_over)
    {
        base(k, {"P", "Q", "R", "Y", "X"});
        for (const char *p : {"P", "Q", "R"})
            ps(k(p).c_str(), k("Y").c_str(), "10", 1);
        ps(k("X").c_str(), k("Q").c_str(), "10", 1);
        replace(k, {"P", "Q", "R"});
        choose(3, passed_over ? 1 : 0);
    }

    // A case's two runs, under keys "k<n>a" (off) and "k<n>b" (on): the same
    // world; `every_open`: the server runs each statement read ahead as
    // often either way.
    void off_and_on(int n, const std::function<void(const Keys &)> &world, bool every_open = true)
    {
        const Keys off{"k" + std::to_string(n) + "a"}, on{"k" + std::to_string(n) + "b"};
        std::string ran_without, ran_with;
        const std::string without = run(world, off, false, ran_without);
        EXPECT_EQ(run(world, on, true, ran_with), without);
        if (every_open) {
            EXPECT_EQ(ran_with, ran_without);
        }
    }
};

} // namespace mbctest
