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
#include "mbc/tests/ahead_fixture.h"
#include "vault/copylinks_ahead.h"

namespace {

using namespace mbctest;

class CountsAhead : public ReadAheadDb {
protected:
    void read_ahead(bool on) override { Vault_SetReadsCountsAhead(on); }
    std::vector<std::string> statements_ahead() const override
    {
        return {"statement = 'SELECT count(*) FROM ITEM_PS_DEF WHERE CHILD_ITEM=$1'",
                "statement = 'SELECT count(*) FROM EO_ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'"};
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
             failing_in_the_middle(k, true);
             order_link(k("E1"), k("R"));
         }},
        {"a failing copy in the middle fails the rule",
         [this](const Keys &k) {
             failing_in_the_middle(k, false);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        off_and_on(++n, c.world);
    }
}

} // namespace
