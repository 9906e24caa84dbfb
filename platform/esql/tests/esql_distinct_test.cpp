// platform/esql/tests/esql_distinct_test.cpp — which selects are sent
// without a needless DISTINCT, and their texts then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/esql/esql_distinct.h"

namespace {

// Runs the two steps that take DISTINCT out of a select on plain strings, with no database. sent()
// lets esql_distinct_select take the text apart and, only if that succeeds, hands the parts and
// these keys to esql_without_distinct. The test then compares the resulting text and key places
// with a table of cases. Either key is enough, but it must be whole: ZZ_ID with ITEM_KEY takes one
// column from each and does not count.
const EsqlUniqueKeys kKeys = {{"ZZ_ID", "DB_ZZ_ID"}, {"ITEM_KEY", "REVISION"}};

// The text sent for `text` ("" when it is sent as it stands) and the key's places.
std::string sent(const std::string &text, std::vector<int> *at = nullptr)
{
    EsqlDistinctSelect select;
    std::vector<int> places;
    // An empty result can come from either step, so a case expecting "" does not tell which one
    // refused.
    const std::string out = esql_distinct_select(text, &select) ? esql_without_distinct(text, select, kKeys, &places)
                                                                 : std::string();
    if (at)
        *at = places;
    return out;
}

// Added order columns go at the very end of the text, so what ends it matters: after a semicolon
// they would be outside the statement, and after a "--" comment they would be part of it. A
// trailing blank is dropped instead.
TEST(EsqlDistinct, ASelectOfOneTableWithAWholeKeyAndAnOrderLosesItsDistinct)
{
    struct Case {
        const char *text, *sent;
        // Places in the select list, counted from 0: item_key and revision as second and fourth
        // columns give {1, 3}.
        std::vector<int> at;
    };
    const Case cases[] = {
        {"SELECT DISTINCT TRG.ZZ_ID,TRG.DB_ZZ_ID,TRG.ITEM_KEY FROM ITEM TRG WHERE ((TRG.ITEM_KEY)=$1) ORDER BY "
         "TRG.ITEM_KEY",
         "SELECT TRG.ZZ_ID,TRG.DB_ZZ_ID,TRG.ITEM_KEY FROM ITEM TRG WHERE ((TRG.ITEM_KEY)=$1) ORDER BY "
         "TRG.ITEM_KEY,TRG.ZZ_ID,TRG.DB_ZZ_ID",
         {0, 1}},
        // The order is completed up to the key's last column, whichever key ends first.
        {"select distinct a.NAME, a.item_key, a.COST, a.revision, a.zz_id, a.db_zz_id from item a order by a.COST desc ",
         "select a.NAME, a.item_key, a.COST, a.revision, a.zz_id, a.db_zz_id from item a order by a.COST desc,a.NAME,"
         "a.item_key,a.COST,a.revision",
         {1, 3}},
        {"SELECT DISTINCT ZZ_ID, DB_ZZ_ID FROM ITEM AS T WHERE T.STATUS IN (SELECT S FROM X, Y) AND T.A = 'a,b FROM' "
         "ORDER BY 1",
         "SELECT ZZ_ID, DB_ZZ_ID FROM ITEM AS T WHERE T.STATUS IN (SELECT S FROM X, Y) AND T.A = 'a,b FROM' "
         "ORDER BY 1,ZZ_ID,DB_ZZ_ID",
         {0, 1}},
        // Sent as they stand: no whole key, no order, other forms.
        {"SELECT DISTINCT T.ZZ_ID, T.ITEM_KEY FROM ITEM T ORDER BY T.ITEM_KEY", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T WHERE T.A = $1", "", {}},
        {"SELECT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY T.ZZ_ID", "", {}},
        {"SELECT DISTINCT ON (T.ZZ_ID) T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY T.ZZ_ID", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T, ITEM_PS_DEF L ORDER BY T.ZZ_ID", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T JOIN X ON X.A = T.ZZ_ID ORDER BY T.ZZ_ID", "", {}},
        {"SELECT DISTINCT L.ZZ_ID, L.DB_ZZ_ID FROM ITEM T ORDER BY L.ZZ_ID", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID, COUNT(*) FROM ITEM T GROUP BY 1, 2 ORDER BY 1", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY 1 UNION SELECT 1, 2", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY 1 LIMIT 5", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID, upper(T.A) FROM ITEM T ORDER BY 1", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY 1;", "", {}},
        {"SELECT DISTINCT \"T\".ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY 1", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T WHERE T.A = 'open ORDER BY 1", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T ORDER BY 1 -- by the key", "", {}},
        {"SELECT DISTINCT T.ZZ_ID, T.DB_ZZ_ID FROM ITEM T WHERE (T.A /* ) */ = 1) ORDER BY 1", "", {}},
    };
    for (const Case &c : cases) {
        std::vector<int> at;
        EXPECT_EQ(sent(c.text, &at), c.sent) << c.text;
        // A refused select must also leave the places empty, even where the refusal comes only
        // from the key check.
        EXPECT_EQ(at, c.at) << c.text;
    }
}

} // namespace
