// route_rows_dbtest.cpp - lines and steps of a new map read as records from
// the template's tables and from an EO's copy, and a record made from a
// descriptor that holds only some of the columns.
#include <gtest/gtest.h>

#include <string>

#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "workflow/route.h"
#include "workflow/route_rows.h"
#include "workflow/tests/wf_fixture.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"

namespace wftest {
namespace {

class RouteRowsDb : public WfDb {};

std::string text_of(const RouteLine &l)
{
    return l.eo + "|" + l.route + "|" + l.instr + "|" + std::to_string(l.line_type) + "|" + l.thread + "|" + l.step +
        "|" + l.prev_instr + "|" + l.next_instr + "|" + std::to_string(l.return_code);
}

std::string text_of(const RouteStep &s)
{
    return s.eo + "|" + s.route + "|" + s.step + "|" + std::to_string(s.step_type) + "|" +
        std::to_string(s.arrival_date) + "/" + std::to_string(s.arrival_time) + "|" + std::to_string(s.exit_date) +
        "/" + std::to_string(s.exit_time) + "|" + std::to_string(s.response);
}

TEST_F(RouteRowsDb, LinesAndStepsOfATemplateAndOfAnEoCopyAreReadAsRecords)
{
    make_map("R1");
    make("E1");
    // The EO's step has run: its arrival and exit are stamped.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(wf::update("EO_ROUTE_STEP", {{"EO_ID", "E1"}, {"ROUTE_ID", "R1"}, {"STEP_ID", WF_END_STEP}},
                         {{"ARRIVAL_DATE", 20240102}, {"ARRIVAL_TIME", 101500}, {"EXIT_DATE", 20240103},
                          {"EXIT_TIME", 90000}, {"RESPONSE", 1}}),
              RC_OK);
    commit();

    struct LineCase {
        const char *eo, *instr;
        Rc rc;
        std::string record;
    };
    const LineCase lines[] = {
        {nullptr, WF_BEGIN_INSTR, RC_OK, "|R1|iBEGIN|0|MAINthread|step_BEGIN|iBEGIN|iEND|-999"},
        // the end line: type 1, no step, NEXT itself
        {nullptr, WF_END_LINE, RC_OK, "|R1|_x_END|1|MAINthread||iEND|_x_END|-999"},
        {"E1", WF_END_INSTR, RC_OK, "E1|R1|iEND|0|MAINthread|step_END|iBEGIN|_x_END|-999"},
        {" ", WF_END_INSTR, RC_OK, "|R1|iEND|0|MAINthread|step_END|iBEGIN|_x_END|-999"}, // blank: the template
        {"E2", WF_END_INSTR, RC_NOT_FOUND, ""},
        {nullptr, "iNONE", RC_NOT_FOUND, ""},
    };
    for (const LineCase &c : lines) {
        SCOPED_TRACE(std::string(c.eo ? c.eo : "-") + " " + c.instr);
        RouteLine l;
        EXPECT_EQ(wf::read_route_line("R1", c.eo, c.instr, l), c.rc);
        if (c.rc == RC_OK) {
            EXPECT_EQ(text_of(l), c.record);
        }
    }

    struct StepCase {
        const char *eo, *step;
        Rc rc;
        std::string record;
    };
    const StepCase steps[] = {
        {nullptr, WF_BEGIN_STEP, RC_OK, "|R1|step_BEGIN|4|19800101/10000|19810101/10000|0"},
        {"E1", WF_END_STEP, RC_OK, "E1|R1|step_END|6|20240102/101500|20240103/90000|1"},
        {"E1", "step_NONE", RC_NOT_FOUND, ""},
    };
    for (const StepCase &c : steps) {
        SCOPED_TRACE(std::string(c.eo ? c.eo : "-") + " " + c.step);
        RouteStep s;
        EXPECT_EQ(wf::read_route_step("R1", c.eo, c.step, s), c.rc);
        if (c.rc == RC_OK) {
            EXPECT_EQ(text_of(s), c.record);
        }
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// A row that holds only some columns: the others keep a new row's values.
TEST(RouteRows, ColumnsMissingFromARowKeepTheValuesOfANewRow)
{
    MDscOwner row;
    ASSERT_EQ(MDscAddEl(row.out(), 1, "INSTR_ID", KDT_STR_TYPE, 7, 0, "i7    "), RC_OK);
    ASSERT_EQ(MDscAddEl(row.out(), 1, "STEP_ID", KDT_STR_TYPE, 16, 0, "S1"), RC_OK);
    const int32_t arrival = 20240105;
    ASSERT_EQ(MDscAddEl(row.out(), 1, "ARRIVAL_DATE", KDT_LONG_TYPE, 4, 0, &arrival), RC_OK);
    EXPECT_EQ(text_of(wf::route_line_of(row.d)), "||i7|0||S1|||-999");
    EXPECT_EQ(text_of(wf::route_step_of(row.d)), "||S1|0|20240105/10000|19810101/10000|0");
}

// Two like packets, one released by the update that reads it, the other by
// the update that starts from the row the caller read (stored): each case
// must leave both packets alike and give the same result.
TEST_F(RouteRowsDb, AnUpdateFromTheRowJustReadEndsAsTheUpdateThatReadsIt)
{
    auto packet_text = [](const char *thread) {
        MDscOwner row;
        if (wf::read_first("EO_RT_CUR_STP", {{"EO_ID", "E1"}, {"ROUTE_ID", "R1"}, {"THREAD_ID", thread}}, row) != RC_OK)
            return std::string("-");
        std::string t;
        for (const char *c : {"EO_ID", "ROUTE_ID", "STEP_ID", "INSTR_ID", "NETNODE_KEY"})
            t += wf::value_text(row.get(), c) + "|";
        for (const char *c : {"PSTATE", "STATUS"})
            t += std::to_string(wf::value_number(row.get(), c)) + "|";
        return t;
    };
    struct Case {
        const char *name;
        int key_state;      // PSTATE the update's key asks for
        const char *stored; // the thread whose row the caller read
        Rc rc;
    };
    const Case cases[] = {
        {"the packet read, still taken", 1, "self", RC_OK},
        {"the key no longer the read row's", 0, "self", RC_NOT_FOUND},
        {"the row of another packet", 1, "other", RC_OK},
    };
    int id = 900;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *thread : {"TA", "TB", "TC"})
            exec("INSERT INTO EO_RT_CUR_STP (ZZ_ID, DB_ZZ_ID, EO_ID, ROUTE_ID, STEP_ID, THREAD_ID, INSTR_ID, "
                 "NETNODE_KEY, PSTATE, STATUS) VALUES (" +
                 std::to_string(++id) + ", 1, 'E1', 'R1', 'S1', '" + thread + "', 'I1', 'HOST', 1, 2)");
        FSQL_SetTransState(TRANS_CHANGES);
        auto key = [&](const char *thread) {
            return wf::Fields{{"EO_ID", "E1"}, {"ROUTE_ID", "R1"}, {"THREAD_ID", thread},
                              {"PSTATE", static_cast<int32_t>(c.key_state)}};
        };
        MDscOwner stored;
        ASSERT_EQ(wf::read_first("EO_RT_CUR_STP",
                                 {{"EO_ID", "E1"}, {"ROUTE_ID", "R1"},
                                  {"THREAD_ID", std::string(c.stored) == "self" ? "TB" : "TC"}},
                                 stored),
                  RC_OK);
        EXPECT_EQ(wf::update("EO_RT_CUR_STP", key("TA"), {{"PSTATE", static_cast<int32_t>(0)}}), c.rc);
        EXPECT_EQ(wf::update_read("EO_RT_CUR_STP", key("TB"), stored.get(), {{"PSTATE", static_cast<int32_t>(0)}}),
                  c.rc);
        commit();
        EXPECT_EQ(packet_text("TB"), packet_text("TA"));
        EXPECT_EQ(packet_text("TC"), "E1|R1|S1|I1|HOST|1|2|"); // the other packet is left as it was
        EXPECT_EQ(packet_text("TA"), c.rc == RC_OK ? "E1|R1|S1|I1|HOST|0|2|" : "E1|R1|S1|I1|HOST|1|2|");
        exec("DELETE FROM EO_RT_CUR_STP WHERE EO_ID='E1'");
    }
}

} // namespace
} // namespace wftest
