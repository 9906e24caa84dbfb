// modf_fixture.h - the API scratch database with the product classes the
// modifying exports work on (items, documents, their project links and
// document links, areas, datasets, structure links, changes with their
// rules, engineering orders with their tool parameters), their key masks
// and type values, and the administrator "admin" member of P1. SetUp leaves
// the process connected and logged in as admin in P1.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "meta/objects/tests/base_rows.h"
#include "testsupport/table_rows.h"
#include "testsupport/api_numbers.h"

namespace apitest {

// Prepares a scratch database in which the modifying exports can run, and gives tests short
// helpers to store rows, build descriptors and read results. SetUp gathers metadata, mask and type
// rows as SQL, runs and commits them, and only then logs in, because the login needs the project
// membership stored before it. Reads through rows and one end with a commit, and put commits too,
// so they also end whatever transaction a test has open. Descriptors made by descr stay valid
// until TearDown frees them.
class ApiModfTest : public ApiDbTest {
protected:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        // Checked here because a skip or fatal failure in the base SetUp ends only that function,
        // and there may be no database to connect to.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(connect(), 1) << join(api_codes());
        // Statements are collected in this list and run in order by the loop below. Inside SetUp
        // the name hides the rows() method.
        std::vector<std::string> rows = objtest::base_class_rows({"ITEM",
                                                                  "DOC",
                                                                  "ITEM_PROJECT",
                                                                  "DOC_PROJECT",
                                                                  "DOC_DOC",
                                                                  "ITEM_DOC",
                                                                  "AREA",
                                                                  "DATASET",
                                                                  "MBC",
                                                                  "MBC_RULES",
                                                                  "EO",
                                                                  "ITEM_PS_DEF",
                                                                  "ROUTE",
                                                                  "ROUTE_LINE",
                                                                  "ROUTE_STEP",
                                                                  "RT_SYS_STP",
                                                                  "RT_TRNS_STP",
                                                                  "RT_TOOL_STP",
                                                                  "RT_TOOL_PRM",
                                                                  "RT_USR_STP",
                                                                  "ROUTE_STEP_DOC",
                                                                  "ROUTE_STP_ITEM",
                                                                  "ROUTE_LABEL",
                                                                  "ROUTE_KEYWORD",
                                                                  "EO_ROUTE",
                                                                  "EO_ROUTE_LINE",
                                                                  "EO_ROUTE_STEP",
                                                                  "EO_ROUTE_LABEL",
                                                                  "EO_RT_SYST_STP",
                                                                  "EO_RT_TRNS_STP",
                                                                  "EO_RT_USR_STP",
                                                                  "EO_RT_TOOL_STP",
                                                                  "EO_RT_TOOL_PRM",
                                                                  "EO_DOC",
                                                                  "EO_RT_STP_DOC",
                                                                  "EO_ITEM",
                                                                  "EO_RT_STP_ITEM",
                                                                  "EO_EO",
                                                                  "EO_KEYWORD",
                                                                  "EO_PS",
                                                                  "EO_EXT_CMNT"});
        // Mask rows get ids counted up from 501 in place of any the data file gives. A derived
        // fixture that adds masks must pick ids outside that run, as 901 does for the route mask.
        int id = 500;
        for (auto &r : objtest::read_dat("zz_mask.dat")) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(testrows::insert_row("ZZ_MASK", std::map<std::string, std::string>(r.begin(), r.end())));
        }
        for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
            rows.push_back(objtest::insert_of("ZZ_MASK_SERV", r));
        for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
            rows.push_back(objtest::insert_of("ZZ_UDCDTYPE", r));
        for (const std::string &r : rows)
            exec(r);
        // Has to come before the login, which enters P1 as this user.
        add_user_project("admin", "P1", 7);
        commit_all();
        // Makes the login and the calls after it read the metadata just committed, not what was
        // cached before.
        reset_caches();
        ASSERT_EQ(PRL_Login("admin", "secret1", "P1"), RC_OK) << join(api_codes());
        // Takes away the messages left by the login, so that a test's first look at the codes
        // shows only its own calls.
        api_codes();
    }
    void TearDown() override
    {
        // Taken by reference because the free call is given the address of the handle itself.
        for (ApiDescrHandle &h : owned_)
            PRL_DescrFree(&h);
        owned_.clear();
        // Keys remembered for placeholders would otherwise outlive the test, and the next one
        // could read an old key under "&1".
        DAPI_Modf_ReleaseInternalSysID();
        ApiDbTest::TearDown();
    }
    // The rows a select yields, columns joined by "|", trailing blanks cut.
    std::vector<std::string> rows(const std::string &select)
    {
        std::vector<std::string> out = testrows::select_rows(select);
        // Ends the transaction the select ran in. Work a test has not committed is committed with
        // it, so a test that wants to roll back must read through testrows::select_rows directly.
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
    std::string one(const std::string &select)
    {
        const std::vector<std::string> r = rows(select);
        return r.empty() ? std::string("<none>") : r.front();
    }
    // A client descriptor of name/value pairs (freed by the fixture).
    ApiDescrHandle descr(const std::vector<std::pair<const char *, const char *>> &values)
    {
        // The handle starts null and the first added attribute creates the descriptor; an empty
        // list of values therefore gives a null handle.
        ApiDescrHandle h = nullptr;
        for (const auto &[n, v] : values)
            EXPECT_EQ(PRL_DescrAddAttr(&h, n, v), 1) << n;
        // The fixture owns the handle from here on, so a test must not free what descr returned.
        owned_.push_back(h);
        return h;
    }
    void put(const char *table, const std::map<std::string, std::string> &values)
    {
        exec(testrows::insert_row(table, values));
        // Committed at once, so the row survives when the call under test rolls its own work back.
        commit_all();
    }
    std::string sysid(const char *placeholder)
    {
        char buf[64] = "";
        short need = 0;
        if (DAPI_Modf_GetInternalSysID(placeholder, buf, sizeof buf, &need) != 1)
            return "<none>";
        return buf;
    }
    std::string mask_key(const char *mask_id)
    {
        return one(std::string("SELECT CURRENT_KEY FROM ZZ_MASK WHERE MASK_ID = '") + mask_id + "'");
    }
    std::vector<ApiDescrHandle> owned_;
};

} // namespace apitest
