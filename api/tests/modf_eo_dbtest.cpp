// modf_eo_dbtest.cpp - engineering orders and route maps through the
// library: an order gets the instance of its route, a new route replaces
// it, maps are created empty or copied, and copies draw new ids.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "api/modify/api_modf.h"
#include "api/tests/modf_fixture.h"
#include "core/mdsc.h"
#include "core/strutil.h"
#include "meta/objects/tests/base_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

// Drives engineering orders and route maps through the exported PRL calls and checks the outcome
// by reading the stored rows back. The fixture adds what the shared one lacks: a mask that numbers
// routes and glossary rows that name the tables of a map. Each fixture test then creates maps or
// orders, often under a placeholder such as "&R", and asks sysid for the key that was drawn. The
// last test works without the fixture and checks only the shape of the table lists built for map
// copies.
class ApiEo : public ApiModfTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for again before any row is stored.
        ApiModfTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // With three places and the digits as alphabet, this mask gives RT-000 first and RT-001
        // next; the expected ids below depend on it.
        put("ZZ_MASK",
            {{"ZZ_ID", "901"},
             {"DB_ZZ_ID", "1"},
             {"MASK_ID", "ROUTE_ID"},
             {"DEFAULT_SIGN", "1"},
             {"READY_FLAG", "1"},
             {"CLASS_NAME", "ROUTE"},
             {"PRIMARY_SIGN", "1"},
             {"KEY_NAME", "ROUTE_ID"},
             {"KEY_LENGTH", "30"},
             {"MASK", "RT-???"},
             {"ALP_MASK", "0..9"}});
        put("ZZ_MASK_SERV",
            {{"CLASS_NAME", "ROUTE"},
             {"PRIMARY_SIGN", "1"},
             {"CLASS_TITLE", "ROUTE"},
             {"KEY_NAME", "ROUTE_ID"},
             {"KEY_TITLE", "ROUTE_ID"},
             {"KEY_LENGTH", "30"}});
        // Together these rows name ROUTE_LINE and ROUTE_STEP as the tables a map copy takes along;
        // only the first carries the TABLES= prefix.
        put("ZZ_GLOSSARY", {{"PARM_NAME", "TABS1"}, {"FRAME_ID", "FC_DETAILS"}, {"PATH", "TABLES=ROUTE_LINE"}});
        put("ZZ_GLOSSARY", {{"PARM_NAME", "TABS2"}, {"FRAME_ID", "FC_DETAILS"}, {"PATH", "ROUTE_STEP"}});
        put("ZZ_GLOSSARY", {{"PARM_NAME", "TABS3"}, {"FRAME_ID", "FC_DETAILS"}, {"PATH", " "}});
        // The base SetUp has already logged in, so the caches are dropped to have the new mask and
        // glossary rows read.
        reset_caches();
    }
    std::string count(const char *table, const std::string &where)
    {
        // The condition goes into the SQL as it stands, so callers quote their own literals. The
        // count comes back as text and is compared with "0", not 0.
        return one(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + where);
    }
};

// The base data's glossary names every table of a map: the demo's route
// copies whole, its lines, steps and system, tool and user steps.
TEST_F(ApiEo, TheBaseGlossaryCopiesTheDemosRouteWhole)
{
    // The fixture's short list would leave out the system, tool and user steps, so the base data's
    // rows for this frame take its place.
    exec("DELETE FROM ZZ_GLOSSARY WHERE FRAME_ID = 'FC_DETAILS'");
    for (auto &r : objtest::read_dat("zz_glossary.dat"))
        if (r["FRAME_ID"] == "FC_DETAILS")
            exec(objtest::insert_of("ZZ_GLOSSARY", r));
    const std::vector<std::string> tables = {"ROUTE",      "ROUTE_LINE",  "ROUTE_STEP",
                                             "RT_SYS_STP", "RT_TOOL_STP", "RT_USR_STP"};
    // One counter runs across all six tables, so no two demo rows share an id; the first gets 801.
    int id = 800;
    for (const std::string &table : tables) {
        std::string file = table;
        // The data files have lower-case names, so RT_SYS_STP is read from rt_sys_stp.dat.
        for (char &c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto demo_rows = objtest::read_dat("../demo/" + file + ".dat");
        ASSERT_FALSE(demo_rows.empty()) << file;
        for (auto r : demo_rows) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            exec(testrows::insert_row(table.c_str(), r));
        }
    }
    commit_all();
    reset_caches();
    ASSERT_EQ(PRL_copy_flowchart("DEMO-ROUTE", "DEMO-COPY"), 1) << join(api_codes());
    EXPECT_EQ(one("SELECT DESCRIPTION, STATUS FROM ROUTE WHERE ROUTE_ID = 'DEMO-COPY'"), "Demo approval route|2");
    // Starts at 1 because ROUTE itself was checked just above. The copy must also be non-empty,
    // since two counts of "0" would be equal too.
    for (size_t i = 1; i < tables.size(); ++i) {
        const std::string copied = count(tables[i].c_str(), "ROUTE_ID = 'DEMO-COPY'");
        EXPECT_NE(copied, "0") << tables[i];
        EXPECT_EQ(copied, count(tables[i].c_str(), "ROUTE_ID = 'DEMO-ROUTE'")) << tables[i];
    }
}

TEST_F(ApiEo, AnOrderFollowsTheInstanceOfItsRoute)
{
    ASSERT_EQ(PRL_add_flowchart(descr({{"ROUTE_ID", "&R"}, {"DESCRIPTION", "first"}})), 1) << join(api_codes());
    EXPECT_EQ(sysid("&R"), "RT-000");
    // The placeholder is used a second time and from then on stands for the newer key, RT-001.
    ASSERT_EQ(PRL_InsertObj("ROUTE", descr({{"ROUTE_ID", "&R"}, {"DESCRIPTION", "second"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(sysid("&R"), "RT-001");
    // Even a map created without a source has lines. Their number is kept to compare with the
    // order's instance.
    const std::string lines = count("ROUTE_LINE", "ROUTE_ID = 'RT-000'");
    EXPECT_NE(lines, "0");
    EXPECT_EQ(one("SELECT STATUS, AUTHOR FROM ROUTE WHERE ROUTE_ID = 'RT-000'"), "0|admin");

    ASSERT_EQ(PRL_add_eo(descr({{"EO_ID", "&E"}, {"ROUTE_ID", "RT-000"}, {"STATUS", "4"}, {"AUTHOR", ""}})), 1)
        << join(api_codes());
    // Kept in a variable because "&E" is used again for the bare order below, after which sysid
    // gives that order's id.
    const std::string eo = sysid("&E");
    EXPECT_EQ(eo, "EO-00000");
    // The given status 4 and empty author are not what is stored: the order starts at 0 under the
    // logged-in user and in the current project.
    EXPECT_EQ(one("SELECT STATUS, AUTHOR, PROJECT_ID, ROUTE_ID FROM EO"), "0|admin|P1|RT-000");
    EXPECT_EQ(count("EO_ROUTE", "EO_ID = '" + eo + "' AND ROUTE_ID = 'RT-000'"), "1");
    EXPECT_EQ(count("EO_ROUTE_LINE", "EO_ID = '" + eo + "'"), lines);

    // Another route: a fresh instance of it replaces the old one.
    ASSERT_EQ(PRL_upd_eo(descr({{"EO_ID", eo.c_str()}, {"ROUTE_ID", "RT-001"}, {"DESCRIPTION", "moved"}})), 1)
        << join(api_codes());
    // Read without a condition, so a leftover RT-000 instance would show up as a second row.
    EXPECT_EQ(rows("SELECT ROUTE_ID FROM EO_ROUTE"), std::vector<std::string>{"RT-001"});
    // The same number fits both routes because both maps were created the same way.
    EXPECT_EQ(count("EO_ROUTE_LINE", "EO_ID = '" + eo + "'"), lines);
    EXPECT_EQ(one("SELECT ROUTE_ID, DESCRIPTION FROM EO"), "RT-001|moved");

    // An order without a route has no instance; a copy of the routed order
    // gets a new id and the instance of its source.
    ASSERT_EQ(PRL_add_eo(descr({{"EO_ID", "&E"}, {"DESCRIPTION", "bare"}})), 1) << join(api_codes());
    EXPECT_EQ(count("EO_ROUTE", "EO_ID = '" + sysid("&E") + "'"), "0");
    ASSERT_EQ(PRL_copy_eo(descr({{"EO_ID", eo.c_str()}}), 0), 1) << join(api_codes());
    // One instance belongs to the moved order and one to its copy; the bare order adds none.
    EXPECT_EQ(count("EO_ROUTE", "ROUTE_ID = 'RT-001'"), "2");
}

TEST_F(ApiEo, CopiedMapsDrawTheirOwnIds)
{
    // A literal id draws nothing from the mask, so the first copy below still gets RT-000.
    ASSERT_EQ(PRL_add_flowchart(descr({{"ROUTE_ID", "SRC"}, {"DESCRIPTION", "source"}})), 1) << join(api_codes());
    const std::string lines = count("ROUTE_LINE", "ROUTE_ID = 'SRC'");
    // A null target and an empty one both draw from the mask, giving RT-000 and RT-001, while
    // "MINE" is taken as given.
    ASSERT_EQ(PRL_copy_flowchart("SRC", nullptr), 1) << join(api_codes());
    ASSERT_EQ(PRL_copy_flowchart("SRC", ""), 1) << join(api_codes());
    ASSERT_EQ(PRL_copy_flowchart("SRC", "MINE"), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT ROUTE_ID, DESCRIPTION FROM ROUTE ORDER BY ROUTE_ID"),
              (std::vector<std::string>{"MINE|source", "RT-000|source", "RT-001|source", "SRC|source"}));
    EXPECT_EQ(count("ROUTE_LINE", "ROUTE_ID = 'RT-001'"), lines);
    EXPECT_EQ(count("ROUTE_STEP", "ROUTE_ID = 'MINE'"), count("ROUTE_STEP", "ROUTE_ID = 'SRC'"));

    // Without the list of map tables nothing is copied.
    exec("DELETE FROM ZZ_GLOSSARY");
    commit_all();
    reset_caches();
    EXPECT_EQ(PRL_copy_flowchart("SRC", "NEVER"), 3);
    EXPECT_TRUE(has(api_codes(), "E-0118-COMM-SYNTAX_ERROR"));
    // The refused copy must not leave a route header behind either.
    EXPECT_EQ(count("ROUTE", "ROUTE_ID = 'NEVER'"), "0");
}

} // namespace

TEST(ApiEoTables, TheTableListsOfAnOrdersMapCopy)
{
    const struct {
        const char *what;
        MDscEl *list;
        std::vector<std::string> first_and_last; // target, source of each
    } cases[] = {
        {"form list", DAPI_MDscCreateFCtablist(false), {"EO_ROUTE", "ROUTE", "EO_RT_STP_ITEM", "ROUTE_STP_ITEM"}},
        {"with links", DAPI_MDscCreateFCtablist(true), {"EO_ROUTE", "ROUTE", "EO_EXT_CMNT", ""}},
        {"route part", DAPI_MDscCreateFCtablistForCopy(), {"EO_ROUTE", "ROUTE", "EO_RT_TOOL_PRM", "RT_TOOL_PRM"}},
        {"map tables", DAPI_MDscCreateFCtablistCopy(), {"ROUTE_LINE", "", "ROUTE_KEYWORD", ""}},
    };
    // Matched to the cases by index, so both arrays must keep the same order. The list with links
    // has 17 entries, four more than the form list.
    const std::size_t sizes[] = {13, 17, 9, 11};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.list, nullptr);
        std::size_t n = 0;
        // A null name marks the end of a list, so n counts the entries before it.
        while (c.list[n].name != nullptr)
            ++n;
        ASSERT_EQ(n, sizes[i]);
        // Names and sources are compared without trailing blanks, and an entry without a source
        // reads as an empty text.
        auto source = [](const MDscEl &el) {
            return el.value != nullptr ? str_rtrimmed(static_cast<const char *>(el.value)) : std::string();
        };
        const std::vector<std::string> got = {str_rtrimmed(c.list[0].name), source(c.list[0]),
                                              str_rtrimmed(c.list[n - 1].name), source(c.list[n - 1])};
        EXPECT_EQ(got, c.first_and_last);
        MDscFree(c.list, 1);
    }
}
