// lostserver_dbtest.cpp - a check-in cut off by a vault server that is lost
// before one of its requests: the run fails and rolls back, and once the
// server is back the same check-in succeeds, with rows and files agreeing
// after every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/result.h"
#include "vault/rbjournal.h"
#include "vault/tests/checkout_fixture.h"
#include "vault/tests/cut_proxy.h"

namespace {

using namespace cotest;

class LostServer : public CheckOutDb {
protected:
    // A and C, each with a released dataset, checked out and in together.
    void SetUp() override
    {
        CheckOutDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        doc(102, "C", "A", 7, 0);
        dataset_row(202, "DS2", "001", "c.dwg", "VREL");
        link(302, "C", "A", "DS2", "001");
        write_file(rel_ + "c.dwg.1", "released c");
        FRB_JournalFolder(work_.c_str());
        proxy_ = std::make_unique<CutProxy>(server_->port());
        ASSERT_GT(proxy_->port(), 0);
        const std::string port = std::to_string(proxy_->port());
        ASSERT_EQ(STUP_SetValue("PORT", port.c_str(), KDT_STR_TYPE, 33, nullptr), RC_OK);
    }
    void TearDown() override
    {
        proxy_.reset();
        FRB_JournalFolder(nullptr); // the work folder goes with the test
        CheckOutDb::TearDown();
    }
    [[nodiscard]] Rc both(bool out, const std::string &rev)
    {
        MDscOwner d;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev.c_str()), RC_OK);
        const int16_t one = 1;
        EXPECT_EQ(MDscSetValue(d.d, "ZZ_SEL_MARK", 0, &one), RC_OK);
        Array *list = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&list, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const char *key : {"A", "C"}) {
            EXPECT_EQ(MDscSetValue(d.d, "DOC_KEY", 0, key), RC_OK);
            EXPECT_EQ(ArrayAddRow(list, d.d, 0), RC_OK);
        }
        short stop = 0;
        start_run();
        Rc rc = out ? OBJECT_CheckOut(set_, "DOC", list, nullptr, &stop, 0, 0, TRANS_END_NO_ROLLBACK)
                    : OBJECT_CheckIn(set_, "DOC", list, nullptr, &stop, 0, TRANS_END_NO_ROLLBACK);
        ArrayFree(list, 1);
        const Rc ended = finish(rc == RC_OK);
        return rc == RC_OK ? ended : RC_FAILED;
    }
    // Every row names a file that is there, and every file is named by a row.
    void rows_and_files_agree(const std::string &when)
    {
        SCOPED_TRACE(when);
        std::set<std::string> named;
        for (const std::string &r : query("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY FROM DATASET")) {
            std::vector<std::string> p;
            std::size_t at = 0;
            for (std::size_t bar; (bar = r.find('|', at)) != std::string::npos; at = bar + 1)
                p.push_back(r.substr(at, bar - at));
            p.push_back(r.substr(at));
            const std::string file =
                p[3] == "VREL" ? rel_ + p[2] + "." + std::to_string(std::atoi(p[1].c_str())) : path("w1", p[2].c_str());
            named.insert(file);
            EXPECT_TRUE(fs::exists(file)) << r << " names a missing file";
        }
        for (const std::string &dir : {rel_, root_ + "w1/"})
            for (const auto &e : fs::directory_iterator(dir))
                EXPECT_TRUE(named.count(e.path().string())) << "no row names " << e.path();
    }
    std::unique_ptr<CutProxy> proxy_;
};

TEST_F(LostServer, ACheckInCutOffIsDoneOnceTheServerIsBack)
{
    // A first round counts the requests of a check-in of the two.
    std::string rev = "A";
    auto next = [](std::string r) { return std::string(1, static_cast<char>(r[0] + 1)); };
    ASSERT_EQ(both(true, rev), RC_OK) << ::testing::PrintToString(codes());
    rev = next(rev);
    const int before = proxy_->count();
    ASSERT_EQ(both(false, rev), RC_OK) << ::testing::PrintToString(codes());
    const int requests = proxy_->count() - before;
    ASSERT_GT(requests, 0);
    rows_and_files_agree("a clean round");

    // Then the server is lost before each of them in turn.
    for (int cut = 0; cut < requests && !HasFailure(); ++cut) {
        SCOPED_TRACE("server lost before request " + std::to_string(cut));
        ASSERT_EQ(both(true, rev), RC_OK) << ::testing::PrintToString(codes());
        rev = next(rev);
        const std::string edited = "edited for " + rev;
        write_file(path("w1", "a.dwg"), edited);
        rows_and_files_agree("checked out");

        proxy_->cut_from(proxy_->count() + cut);
        const Rc lost = both(false, rev);
        proxy_->cut_from(-1);
        codes();
        if (lost == RC_OK) {
            rows_and_files_agree("done before the cut mattered");
        } else if (cut % 2 == 0) {
            // A new session finishes what the failed run could not undo.
            (void)trans_rollback();
            EXPECT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());
            rows_and_files_agree("a session started after the server is back");
            ASSERT_EQ(both(false, rev), RC_OK) << ::testing::PrintToString(codes());
        } else {
            // The same check-in again: its vault set finishes that first.
            ASSERT_EQ(both(false, rev), RC_OK) << ::testing::PrintToString(codes());
        }
        EXPECT_EQ(query("SELECT STATUS FROM DOC WHERE REVISION = '" + rev + "' ORDER BY DOC_KEY"),
                  (std::vector<std::string>{"7", "7"}));
        const int generation = rev[0] - 'A' + 1;
        EXPECT_EQ(read_file(rel_ + "a.dwg." + std::to_string(generation)), edited);
        rows_and_files_agree("checked in");
    }
}

} // namespace
