// countsahead_dbtest.cpp - a replace whose parents' copies of links read the
// counts of their link types ahead together (the documents' with the part
// list's bulk count once the new revision is stored; after the copied part
// list the links to the item as a child and its engineering-order links)
// gives the rows, messages and results it gives without: each case runs
// twice in one database, under its own keys, with the counts read ahead off
// and on; on PostgreSQL the server runs each count as many times either way
// (an open took what was read ahead).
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
        return {"statement = 'SELECT count(*) FROM ITEM_DOC WHERE ITEM_KEY=$1 AND ITEM_REVISION=$2'",
                "statement LIKE 'SELECT (SELECT COUNT(*) FROM ITEM_PS_DEF WHERE PARENT_ITEM = $1 %'",
                "statement = 'SELECT count(*) FROM ITEM_PS_DEF WHERE CHILD_ITEM=$1'",
                "statement = 'SELECT count(*) FROM EO_ITEM WHERE ITEM_KEY=$1 AND REVISION=$2'"};
    }
};

TEST_F(CountsAhead, TheCopyOfLinksGivesWhatItGivesWithout)
{
    struct Case {
        const char *name;
        std::function<void(const Keys &)> world;
        // Each count opened as often either way: not when a parent's
        // documents are copied (a write after the part list's count was
        // read ahead with theirs: it runs again).
        bool every_open = true;
    };
    const Case cases[] = {
        {"several parents, their links copied", [this](const Keys &k) { two_links_each(k); }},
        {"a parent without links", [this](const Keys &k) { one_without_links(k); }},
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
        {"a parent whose documents are copied before its part list",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "Y", "X"});
             for (const char *p : {"P", "Q", "R"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             put("ITEM_DOC", {{"ZZ_ID", next_id()},
                              {"DB_ZZ_ID", "1"},
                              {"ITEM_KEY", k("Q")},
                              {"ITEM_REVISION", "A"},
                              {"DOC_KEY", k("D")},
                              {"DOC_REVISION", "A"}});
             replace(k, {"P", "Q", "R"});
             choose(0);
         },
         false},
        {"a parent without a part list among parents with one",
         [this](const Keys &k) {
             base(k, {"P", "Q", "R", "S", "Y", "X"});
             for (const char *p : {"P", "R", "S"})
                 ps(k(p).c_str(), k("Y").c_str(), "10", 1);
             order_link(k("E1"), k("Q"));
             replace(k, {"P", "Q", "R", "S"});
             choose(0);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        off_and_on(++n, c.world, c.every_open);
    }
}

} // namespace
