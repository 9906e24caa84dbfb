// adm_rights_dbtest.cpp - the method rights the base data ships: each
// administration method is refused by the method engine itself to a user who
// is not an administrator, before it runs and with nothing stored, and runs
// for an administrator.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "db/session.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/tests/base_rows.h"
#include "methods/tests/frames_db.h"
#include "platform/esql/esql.h"

namespace {

// What a method of the base data would store, as one row of T_WRITES.
[[nodiscard]] Rc write_row(MethCtx *ctx, uint16_t)
{
    // One handler stands in for all the methods, so the id it stores is what ties a row to the
    // method that ran.
    const std::string statement = std::string("INSERT INTO T_WRITES VALUES ('") + ctx->method_id + "')";
    return esql_execute_immediate(statement.c_str()) == 0 ? RC_OK : RC_FAILED;
}

// Loads the shipped rights into the test database and gives each method named there a function
// that does nothing but add a row to T_WRITES. A method refused by the engine before it starts
// leaves no row, so counting that table shows whether the function was reached.
class AdminRights : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // bob is known as a user and belongs to P1, so his refusals come from the rights and not
        // from a missing user or project.
        put("USERS", {{"ZZ_ID", "3"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"MAX_TYPE", "3"}});
        put("USER_PROJECT",
            {{"ZZ_ID", "4"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"PROJECT_ID", "P1"}, {"USER_TYPE", "3"}});
        // The shipped rights, and every method they name as one that writes.
        std::vector<std::string> rows = {"CREATE TABLE T_WRITES (M VARCHAR(20))"};
        // A method may have rules for several classes. The set gives it one ZZ_METHODS row and one
        // ZZ_MTHD_FUNC row, while rules_ keeps each pair of method and class.
        std::set<std::string> methods;
        for (auto &r : objtest::read_dat("zz_method_auth.dat")) {
            rows.push_back(objtest::insert_of("ZZ_METHOD_AUTH", r));
            rules_.emplace_back(r["METHOD_ID"], r["CLASS_ID"]);
            methods.insert(r["METHOD_ID"]);
        }
        for (const std::string &m : methods) {
            rows.push_back("INSERT INTO ZZ_METHODS VALUES ('" + m + "', ' ', ' ', 1, 0, 1, 0)");
            // The function name here must match the one registered with METH_RegisterHandler
            // below, or the engine has nothing to call.
            rows.push_back("INSERT INTO ZZ_MTHD_FUNC VALUES ('" + m + "', '*', ' ', 1, 'AdmRightsWrite', 0, 0, ' ')");
        }
        for (const std::string &s : rows)
            ASSERT_EQ(esql_execute_immediate(s.c_str()), 0) << s;
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)METH_RegisterHandler("AdmRightsWrite", write_row);
        // Drops method and rights data loaded earlier in the process, so that the runs below work
        // from the rows just committed.
        METH_FreeAll();
        METH_AUTH_FreeAll();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            METH_FreeAll();
            METH_AUTH_FreeAll();
            (void)SetCurrentUser("ann", "P1");
        }
        FramesDb::TearDown();
    }
    // Calls the method through METH_Execute, never write_row directly, because the rights check is
    // part of the engine. The context just points at the class name, so klass must live until the
    // call returns.
    Rc run(const std::string &method, const std::string &cls)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method.c_str());
        const std::string klass = cls == "*" ? "ITEM" : cls; // a "*" rule holds for any class
        ctx.class_name = klass.c_str();
        return METH_Execute(&ctx);
    }
    long written()
    {
        const std::vector<std::string> got = rows("SELECT COUNT(*) FROM T_WRITES");
        // Anything but a single count row gives -1, so a failed query cannot pass for zero rows
        // written.
        return got.size() == 1 ? std::stol(got[0]) : -1;
    }

    std::vector<std::pair<std::string, std::string>> rules_;
};

TEST_F(AdminRights, OnlyAnAdministratorRunsTheAdministrationMethods)
{
    // With no rules both loops below would do nothing and 0 would equal 0, so an unread rights
    // file must fail here.
    ASSERT_FALSE(rules_.empty());
    // The loops cover just the methods the rights file names. These names catch a rule dropped
    // from the file, which the loops alone would not notice.
    for (const std::string m :
         {"AdmMetaSave", "SaveContempInfo", "MskProjAdd", "UDTPUpdateDB", "AddClassDefault", "KWRDUpdate"})
        EXPECT_TRUE(std::any_of(rules_.begin(), rules_.end(), [&](const auto &r) { return r.first == m; })) << m;
    ASSERT_EQ(SetCurrentUser("bob", "P1"), RC_OK);
    codes();
    for (const auto &[method, cls] : rules_) {
        SCOPED_TRACE(method + " on " + cls);
        EXPECT_EQ(run(method, cls), RC_FAILED);
        // Exactly one code per run: codes() empties the record each time, so a message from one
        // rule cannot count for the next.
        EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    }
    EXPECT_EQ(written(), 0);

    ASSERT_EQ(SetCurrentUser("ann", "P1"), RC_OK);
    for (const auto &[method, cls] : rules_)
        EXPECT_EQ(run(method, cls), RC_OK) << method << " on " << cls << " " << testing::PrintToString(codes());
    // The count is of rules, not of distinct methods: a method with rules for two classes runs
    // twice and leaves two rows.
    EXPECT_EQ(written(), static_cast<long>(rules_.size()));
}

// The generic object methods stay free on the product's own classes.
TEST_F(AdminRights, TheGenericMethodsStayFreeOnOtherClasses)
{
    ASSERT_EQ(SetCurrentUser("bob", "P1"), RC_OK);
    for (const char *m : {"InsertObjectDB", "SingleUpdate", "DeleteObjDB"}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(run(m, "ITEM"), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(written(), 1);
        // Clears the row of the permitted run, so the zero below speaks for the USERS run alone
        // and the next method starts from an empty table.
        exec("DELETE FROM T_WRITES");
        // The same user and method are refused once the class is USERS, so the right depends on
        // the pair and not on the method alone.
        EXPECT_EQ(run(m, "USERS"), RC_FAILED);
        EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
        EXPECT_EQ(written(), 0);
    }
}

} // namespace
