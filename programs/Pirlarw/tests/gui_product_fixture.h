// gui_product_fixture.h - RwProductFixture for the window tests: the
// offscreen application, the reports fixture and the product tables a test
// names, opened in one step of its SetUp.
#pragma once

#include "reports/tests/rw_fixture.h"
#include "reports/tests/rw_product_fixture.h"

#include <cstdlib>
#include <initializer_list>

class GuiProductFixture : public RwProductFixture {
protected:
    // False after a fatal failure, which the test's SetUp then ends on.
    bool open_product(std::initializer_list<const char *> tables)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        rw_test_app();
        RwFixture::SetUp();
        if (HasFatalFailure())
            return false;
        connect(tables);
        return !HasFatalFailure();
    }
};
