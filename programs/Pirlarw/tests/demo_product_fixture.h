// demo_product_fixture.h - the reports installation of RwFixture over the
// demo product, built once per test suite into a scratch database of the
// test's engine by the suite's own programs, and connected through a data
// source with the combo lists loaded. A demo that did not build fails each
// test with the command that failed.
#pragma once

#include "reports/caches.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"
#include "testsupport/demo_db.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class DemoProductFixture : public RwProductFixture {
protected:
    static void SetUpTestSuite()
    {
        rw_test_app();
        demo_dir_ = make_temp_folder("rwdemo");
        database_ = std::make_unique<ScratchDatabase>();
        demo_error_ =
            database_->error().empty() ? testdemo::build_demo(demo_dir_, database_->name()) : database_->error();
    }
    static void TearDownTestSuite()
    {
        database_.reset();
        remove_folder(demo_dir_);
    }
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(demo_error_, "") << "the demo did not load (its output is in " << demo_dir_ << ")";
        connect_to(database_->name());
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    }

    static inline std::string demo_dir_, demo_error_;
    static inline std::unique_ptr<ScratchDatabase> database_;
};
