// cad_classes.h - a CAD test database that also holds further classes of the
// base data (REF_DES_DEF, DATASET_LOCK, ...), added after the fixture's own.
#pragma once

#include <string>
#include <set>
#include <utility>

#include "cadbridge/tests/cad_fixture.h"

namespace cadtest {

class CadDbTestWithClasses : public CadDbTest {
protected:
    explicit CadDbTestWithClasses(std::set<std::string> classes) : classes_(std::move(classes)) {}
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r : objtest::base_class_rows(classes_))
            exec(r);
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }

private:
    std::set<std::string> classes_;
};

} // namespace cadtest
