// rollback_dbtest.cpp - PRL_CommitDB and PRL_RollBackDB end the database
// transaction together with the vault file operations recorded in it.
#include <gtest/gtest.h>

#include <string>

#include "api/api_common.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "vault/dsetfile.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace vaulttest;

class ApiRollback : public VaultDb {
protected:
    void TearDown() override
    {
        FRB_SetFree();
        VaultDb::TearDown();
    }
    long datasets(const char *key) { return count("DATASET", strings({{"DSET_KEY", key}}, 15)); }
};

TEST_F(ApiRollback, ARollbackRemovesTheFilesPlacedInTheTransaction)
{
    write_file(path("w1", "A.DWG"), "a");
    Dsc a1(dataset("A", "1", "A.DWG", "W1")), a2(dataset("A", "2", "A.DWG", "W2"));
    for (bool commit_it : {false, true}) {
        store_dataset(701, "A", "2", "A.DWG", "W2", false);
        ASSERT_EQ(ECOM_MDscCopyFile(a2, a1, 0, OPEN_FLEXIBLE, 0), RC_OK);
        ASSERT_EQ(FRB_SetAdd(nullptr, a2, a1, FRB_MODE_COPY), RC_OK);
        ASSERT_EQ(read_file(path("w2", "A.DWG")), "a");
        EXPECT_EQ(commit_it ? PRL_CommitDB() : PRL_RollBackDB(), 1);
        EXPECT_EQ(FRB_SetGet(), nullptr);
        EXPECT_EQ(read_file(path("w2", "A.DWG")), commit_it ? "a" : "<missing>") << commit_it;
        EXPECT_EQ(datasets("A"), commit_it ? 1 : 0) << commit_it;
        EXPECT_EQ(read_file(path("w1", "A.DWG")), "a");
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
