// wf_fixture.h - a scratch database with the route, EO, user and group
// classes of the base data, the key masks of the line tables and the step
// display names, the user-defined types, the session's user "ann" (type 3) in project P1, and a
// template route "R1" with its header row.
//
// Helpers: a map's lines list read back (lines()), its text form sorted
// (text_of_lines), the tables compared with a caller's lines list, and the
// shape checker of map_shape.h run on the tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "gui/currobj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"
#include "testsupport/descr_builder.h"
#include "testsupport/table_rows.h"
#include "workflow/map/instance.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/tests/map_shape.h"
#include "workflow/wf_db.h"

namespace wftest {

using namespace objtest;

inline const std::set<std::string> &route_classes()
{
    static const std::set<std::string> c = {"ROUTE",          "ROUTE_LINE",
                                            "ROUTE_STEP",     "RT_USR_STP",
                                            "RT_SYS_STP",     "RT_TRNS_STP",
                                            "RT_TOOL_STP",    "RT_TOOL_PRM",
                                            "ROUTE_STEP_DOC", "ROUTE_STP_ITEM",
                                            "EO_ROUTE",       "EO_ROUTE_LINE",
                                            "EO_ROUTE_STEP",  "EO_RT_USR_STP",
                                            "EO_RT_SYST_STP", "EO_RT_TRNS_STP",
                                            "EO_RT_TOOL_STP", "EO_RT_TOOL_PRM",
                                            "EO_RT_STP_DOC",  "EO_RT_STP_ITEM",
                                            "EO_RT_CUR_STP",  "EO",
                                            "EO_DOC",         "USERS",
                                            "GROUPS",         "USER_GROUP",
                                            "USER_PROJECT",   "ROUTE_LABEL",
                                            "EO_ROUTE_LABEL", "EO_EO"};
    return c;
}

class WfDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = base_class_rows(route_classes());
        int id = 700;
        for (auto &r : read_dat("zz_mask.dat"))
            if (r["CLASS_NAME"] == "ROUTE_LINE" || r["CLASS_NAME"] == "EO_ROUTE_LINE") {
                r["ZZ_ID"] = std::to_string(++id);
                r["DB_ZZ_ID"] = "1";
                rows.push_back(testrows::insert_row("ZZ_MASK", {r.begin(), r.end()}));
            }
        for (auto &r : read_dat("zz_udcdtype.dat"))
            rows.push_back(testrows::insert_row("ZZ_UDCDTYPE", {r.begin(), r.end()}));
        for (auto &r : read_dat("zz_dictionary.dat"))
            if (r["DICT_ENTRY"].rfind("Gen", 0) == 0)
                rows.push_back(testrows::insert_row("ZZ_DICTIONARY", {r.begin(), r.end()}));
        rows.push_back(testrows::insert_row(
            "USERS",
            {{"ZZ_ID", "901"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "ann"}, {"MAX_TYPE", "3"}, {"PROJECT_ID", "P1"}}));
        rows.push_back(testrows::insert_row("ROUTE", {{"ZZ_ID", "801"}, {"DB_ZZ_ID", "1"}, {"ROUTE_ID", "R1"}}));
        seed(rows);
        DICT_FreeAll();
        settings_get()->notifications_on = 0;
        ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
        codes();
    }
    void TearDown() override
    {
        settings_get()->notifications_on = 1;
        settings_get()->step_editing = 0;
        DICT_FreeAll();
        FRM_CurrObjFreeGlobal();
        SeededDb::TearDown();
    }

    // Runs the statements as the test's own committed data.
    void rows(const std::vector<std::string> &statements) { seed(statements); }

    // The lines list of a map as stored (a fresh read).
    Array *lines(const char *route, const char *eo = nullptr)
    {
        Array *l = nullptr;
        EXPECT_EQ(get_routeline_steps(route, eo, &l), RC_OK);
        return l;
    }

    // The tables equal the lines list and keep the shape.
    void expect_consistent(Array *list, const char *route, const char *eo = nullptr)
    {
        ArrayOwner stored(lines(route, eo));
        EXPECT_EQ(text_of_lines(list), text_of_lines(stored.a));
        EXPECT_EQ(shape_faults(route, eo), std::vector<std::string>{});
    }

    // The map list read from the tables and the one rebuilt from the lines.
    std::string map_text(const char *route, const char *eo = nullptr)
    {
        Array *m = nullptr;
        EXPECT_EQ(get_flowchart_map_from_database(route, eo, &m, 0), RC_OK);
        ArrayOwner map(m);
        return text_of_map(map.a);
    }
    std::string rebuilt_map_text(Array *list)
    {
        Array *m = nullptr;
        EXPECT_EQ(get_flowchart_map_from_array(list, &m), RC_OK);
        ArrayOwner map(m);
        return text_of_map(map.a);
    }

    // An EO's copy of a template map, committed.
    void make(const char *eo, const char *route = "R1")
    {
        TestDescr tables({{"EO_ROUTE", "ROUTE"},
                          {"EO_ROUTE_LINE", "ROUTE_LINE"},
                          {"EO_ROUTE_STEP", "ROUTE_STEP"},
                          {"EO_RT_USR_STP", "RT_USR_STP"},
                          {"EO_RT_TOOL_STP", "RT_TOOL_STP"}});
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(DCOM_WRKF_Make_Instance(eo, route, nullptr, nullptr, "P1", tables.d, nullptr, 0), RC_OK);
        commit();
    }

    // A template map with its new-map lines, committed.
    void make_map(const char *route)
    {
        if (std::string(route) != "R1")
            exec(testrows::insert_row(
                "ROUTE", {{"ZZ_ID", std::to_string(800 + route[1]).c_str()}, {"DB_ZZ_ID", "1"}, {"ROUTE_ID", route}}));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(new_map(route), RC_OK);
        commit();
    }
};

} // namespace wftest
