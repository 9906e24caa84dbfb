// wf_select_dbtest.cpp - a select of one column of one table laid out from
// the table's description: the same layout and the same rows as the select
// described by the server, and the selects it leaves to the server.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/sqllists.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "workflow/tests/wf_fixture.h"
#include "workflow/wf_db.h"

namespace wftest {
namespace {

// Compares two ways of getting the row layout of a one-column select: built from the table's
// description, or described by the server. The tests first compare bare layouts, then feed
// statements that must be refused, then run selects both ways on a template map and its EO copy.
// Layouts and rows are flattened to strings, so one comparison covers them and a failure prints
// both sides.
class WfSelectDb : public WfDb {};

// The element without a name ends the walk, and a null d gives an empty string. Of the flags only
// the precision bits are compared.
std::string layout_text(const MDscEl *d)
{
    std::string out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out += std::string(d[i].name) + "/" + std::to_string(d[i].type) + "/" + std::to_string(d[i].length) + "/" +
            std::to_string(d[i].flags & MDSC_PRECISION_MASK) + ";";
    return out;
}

// The layout goes in front of the bar, so two empty results still have to agree on their column. A
// null array gives just "|".
std::string rows_text(Array *a)
{
    std::string out = layout_text(a != nullptr ? ArrayGetMDsc(a) : nullptr) + "|";
    for (int32_t r = 0; a != nullptr && r < a->row_count; ++r)
        out += wf::cell(a, r, 0) + "," + std::to_string(wf::cell_number(a, r, 0)) + ";";
    return out;
}

TEST_F(WfSelectDb, EveryColumnOfTheRouteTablesIsLaidOutAsTheServerDescribesIt)
{
    int compared = 0;
    for (const char *table : {"EO_RT_CUR_STP", "EO_ROUTE_LINE", "EO_ROUTE_STEP", "EO_RT_TOOL_STP", "ROUTE",
                              "ROUTE_LINE", "ROUTE_STEP", "ZZ_METHODS", "USERS", "EO_HISTORY"}) {
        const SQLDA *d = FSQL_GetDescription_int(table, 0);
        ASSERT_NE(d, nullptr) << table;
        for (int i = 0; i < d->sqld; ++i) {
            // The condition is there because select_layout demands a WHERE; &1 gets no value, as
            // both ways stop at the layout.
            const std::string text =
                std::string("SELECT ") + wf::trim(d->sqlvar[i].sqlname) + " FROM " + table + " WHERE ZZ_ID=&1";
            MDscOwner ours, server;
            if (!wf::select_layout(text, ours))
                continue; // a name longer than the description keeps
            ASSERT_EQ(MDscCreateSelect(server.out(), 0, 0, nullptr, text.c_str()), RC_OK) << text;
            EXPECT_EQ(layout_text(ours.d), layout_text(server.d)) << text;
            ++compared;
        }
    }
    // Refused columns are skipped above, so without this count a select_layout that refused
    // everything would pass.
    EXPECT_GT(compared, 50);
}

TEST_F(WfSelectDb, SelectsOfOtherShapesAreLeftToTheServer)
{
    MDscOwner layout;
    // The unknown names pass the parse and fail on the lookup. The others break the word order:
    // DISTINCT is taken for the column, S stands where WHERE should be, and a comma or bracket is
    // no blank.
    for (const char *text : {"SELECT ROUTE_ID, STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID=&1",
                             "SELECT NO_SUCH_COLUMN FROM ROUTE_STEP WHERE ROUTE_ID=&1",
                             "SELECT ROUTE_ID FROM NO_SUCH_TABLE WHERE ROUTE_ID=&1", "SELECT ROUTE_ID FROM ROUTE_STEP",
                             "SELECT COUNT(*) FROM ROUTE_STEP WHERE ROUTE_ID=&1",
                             "SELECT ROUTE_ID FROM ROUTE_STEP S WHERE S.ROUTE_ID=&1",
                             "SELECT DISTINCT ROUTE_ID FROM ROUTE_STEP WHERE ROUTE_ID=&1"})
        EXPECT_FALSE(wf::select_layout(text, layout)) << text;
    EXPECT_TRUE(wf::select_layout("select route_id from route_step where route_id=&1", layout));
    // The upper-case form of the statement just accepted is now refused, so the setting alone
    // decides. It is global and is put back for later tests.
    settings_get()->complex_names_exact = 1;
    EXPECT_FALSE(wf::select_layout("SELECT ROUTE_ID FROM ROUTE_STEP WHERE ROUTE_ID=&1", layout));
    settings_get()->complex_names_exact = 0;
}

TEST_F(WfSelectDb, ASelectLaidOutFromTheTableReadsTheRowsOfTheDescribedSelect)
{
    // The template map must be committed first, as make copies its lines to E1.
    make_map("R1");
    make("E1");
    struct Case {
        std::string text;
        std::vector<wf::Bind> binds;
    };
    // The last case binds a route that is not set up here, so the return code and layout of an
    // empty result are compared too.
    const Case cases[] = {
        {"SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID=&1 ORDER BY STEP_ID", {{"ROUTE_STEP", "ROUTE_ID", "R1"}}},
        {"SELECT STEP_TYPE FROM EO_ROUTE_STEP WHERE EO_ID=&1 AND ROUTE_ID=&2 ORDER BY STEP_ID",
         {{"EO_ROUTE_STEP", "EO_ID", "E1"}, {"EO_ROUTE_STEP", "ROUTE_ID", "R1"}}},
        {"SELECT LINE_TYPE FROM EO_ROUTE_LINE WHERE EO_ID=&1 ORDER BY INSTR_ID", {{"EO_ROUTE_LINE", "EO_ID", "E1"}}},
        {"SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID=&1", {{"EO_RT_CUR_STP", "EO_ID", "E1"}}},
        {"SELECT STEP_ID FROM ROUTE_STEP WHERE ROUTE_ID=&1", {{"ROUTE_STEP", "ROUTE_ID", "NONE"}}},
    };
    for (const Case &c : cases) {
        MDscOwner layout;
        // Makes sure wf::select takes its own layout path; otherwise both sides would run the same
        // ArraySelect and prove nothing.
        ASSERT_TRUE(wf::select_layout(c.text, layout)) << c.text;
        ArrayOwner ours;
        const Rc rc = wf::select(c.text, c.binds, ours);
        // The plain path: the select described by the server.
        std::vector<QueryDescrEl> q(c.binds.size() + 1, QueryDescrEl{});
        std::vector<std::vector<char>> texts;
        texts.reserve(c.binds.size());
        for (std::size_t i = 0; i < c.binds.size(); ++i) {
            std::snprintf(q[i].table, sizeof q[i].table, "%s", c.binds[i].table);
            std::snprintf(q[i].column, sizeof q[i].column, "%s", c.binds[i].column);
            texts.emplace_back(c.binds[i].text.begin(), c.binds[i].text.end());
            // The added zero bytes end the string and leave room behind it: "R1" takes 258 bytes.
            texts.back().resize(c.binds[i].text.size() + 256, '\0');
            q[i].value = texts.back().data();
        }
        ArrayOwner plain;
        const Rc plain_rc = ArraySelect(c.text.c_str(), q.data(), 2, &plain.a, 0, 25, 0, nullptr, 0);
        EXPECT_EQ(rc, plain_rc) << c.text;
        EXPECT_EQ(rows_text(ours.a), rows_text(plain.a)) << c.text;
    }
    bool found = false;
    ASSERT_EQ(wf::exists("SELECT EO_ID FROM EO_ROUTE_LINE WHERE EO_ID=&1", {{"EO_ROUTE_LINE", "EO_ID", "E1"}}, &found),
              RC_OK);
    EXPECT_TRUE(found);
    // No rows for E9 must come back as RC_OK with found false, not as an error.
    ASSERT_EQ(wf::exists("SELECT EO_ID FROM EO_ROUTE_LINE WHERE EO_ID=&1", {{"EO_ROUTE_LINE", "EO_ID", "E9"}}, &found),
              RC_OK);
    EXPECT_FALSE(found);
}

} // namespace
} // namespace wftest
