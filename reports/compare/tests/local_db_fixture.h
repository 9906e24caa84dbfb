// local_db_fixture.h - the reports installation of RwFixture with the
// user's local report database open, for the tests that need no product
// database.
#pragma once

#include "reports/intf_file.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

class LocalDbFixture : public RwFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        write_intf("RELATION=USER\r\nUSER_NAME=u\r\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    }
};
