// vault_fixture.h - a scratch database with the area, dataset, lock and
// session classes of the base data, the current host HOSTA, a user "ann"
// (type 3) and folders for the areas under the test's work folder:
//
//   W1, W2   work areas on HOSTA (w1/, w2/)
//   LINKED   work area of HOSTB that HOSTA reaches as lnk/
//   FAR      work area of HOSTB without a folder for HOSTA
//   REL, PRE release and pre-release areas on HOSTA (rel/, pre/)
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace vaulttest {

using namespace objtest;
namespace fs = std::filesystem;

inline void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VaultDb : public SeededDb {
protected:
    void SetUp() override
    {
        setenv("VPDM_NETNODE", "HOSTA", 1);
        SeededDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FRM_CurrObjFree(nullptr, "NETNODE");
        root_ = work_ + "/areas/";
        for (const char *d : {"w1", "w2", "lnk", "rel", "pre"})
            fs::create_directories(root_ + d);
        std::vector<std::string> rows =
            base_class_rows({"AREA", "AREA_NETNODE", "NETNODE", "DATASET", "DATASET_LOCK", "USERS", "DOC", "ITEM",
                             "FOLDER", "EO", "ITEM_DOC", "TREE_TYPE"});
        const std::vector<std::string> data = {
            "INSERT INTO NETNODE VALUES (1, 1, 0, 'HOSTA', 'host a', ' ', ' ')",
            "INSERT INTO NETNODE VALUES (2, 1, 0, 'HOSTB', 'host b', ' ', ' ')",
            area_row(11, "W1", "HOSTA", "w1", 0),
            area_row(12, "W2", "HOSTA", "w2", 0),
            area_row(13, "LINKED", "HOSTB", "/elsewhere/linked", 0, true),
            area_row(14, "FAR", "HOSTB", "/elsewhere/far", 0, true),
            area_row(15, "REL", "HOSTA", "rel", 1),
            area_row(16, "PRE", "HOSTA", "pre", 2),
            "INSERT INTO AREA_NETNODE VALUES (21, 1, 0, 'LINKED', 'HOSTA', '" + root_ + "lnk')",
        };
        rows.insert(rows.end(), data.begin(), data.end());
        for (const char *user : {"ann", "bob", "root"}) {
            char buf[512];
            std::snprintf(buf, sizeof buf,
                          "INSERT INTO USERS (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, PROJECT_ID, USER_NAME, MAX_TYPE, "
                          "CLASSIFICATION, HOST_NAME, OS_LOGIN_NAME, PASSWORD, FULL_NAME, POSITION, PLANT_NAME, "
                          "DEPARTMENT_NAME, PHONE, E_MAIL) VALUES (%d, 1, 0, ' ', '%s', %d, 0, ' ', ' ', 'pw', 'F', "
                          "' ', ' ', ' ', ' ', ' ')",
                          900 + static_cast<int>(user[0]), user, user[0] == 'r' ? 7 : 3);
            rows.push_back(buf);
        }
        seed(rows);
        ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
        // The setup areas that name the vault servers' settings.
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "REL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "PRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
        codes();
    }
    void TearDown() override
    {
        server_.reset();
        STUP_Free();
        FRM_CurrObjFreeGlobal();
        SeededDb::TearDown();
        unsetenv("VPDM_NETNODE");
    }

    std::string area_row(int id, const char *key, const char *host, const std::string &folder, int kind,
                         bool absolute = false)
    {
        char buf[768];
        std::snprintf(buf, sizeof buf, "INSERT INTO AREA VALUES (%d, 1, 0, '%s', '%s', '%s', ' ', %d)", id, key, host,
                      (absolute ? folder : root_ + folder).c_str(), kind);
        return buf;
    }

    // A whole DATASET row (no database row needed: the layer takes it as it is).
    MDscEl *dataset(const char *key, const char *rev, const char *name, const char *area, const char *storage = " ")
    {
        MDscEl *d = nullptr;
        void *block = nullptr;
        EXPECT_EQ(MDscCreateDBObj(&d, 0, 1, &block, 1, "DATASET"), RC_OK);
        MDscSetEmptyAll(d);
        EXPECT_EQ(MDscSetValue(d, "DSET_KEY", 0, key), RC_OK);
        EXPECT_EQ(MDscSetValue(d, "REVISION", 0, rev), RC_OK);
        EXPECT_EQ(MDscSetValue(d, "DSET_NAME", 0, name), RC_OK);
        EXPECT_EQ(MDscSetValue(d, "AREA_KEY", 0, area), RC_OK);
        EXPECT_EQ(MDscSetValue(d, "STORAGE_ID", 0, storage), RC_OK);
        return d;
    }
    // The stored DATASET row of a dataset (committed unless asked not to).
    void store_dataset(int id, const char *key, const char *rev, const char *name, const char *area,
                       bool commit_it = true)
    {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO DATASET VALUES (%d, 1, 0, '%s', '%s', '%s', '%s', 0, 0, 'P1', ' ', ' ', ' ', 0, 0, "
                      "0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ')",
                      id, key, rev, name, area);
        if (commit_it)
            return exec(buf);
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(buf), 0) << buf;
    }
    std::string path(const char *folder, const char *name) { return root_ + folder + "/" + name; }

    // A vdserver on an ephemeral port, its password in a file the clients read;
    // stopped at TearDown.
    void start_server()
    {
        server_ = std::make_unique<RunningVdServer>(0, "", "Torv");
        ASSERT_TRUE(server_->ready());
    }
    // A folder of the server's root (made), as "<root>/<name>/".
    std::string server_folder(const char *name)
    {
        const std::string folder = server_->root() + "/" + name + "/";
        fs::create_directories(folder);
        return folder;
    }
    // The setup values PORT and PROTOCOL (TCP) that lead to the server.
    void use_server()
    {
        const std::string port = std::to_string(server_->port());
        ASSERT_EQ(STUP_SetValue("PORT", port.c_str(), KDT_STR_TYPE, 33, nullptr), RC_OK);
        const int16_t tcp = 0;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &tcp, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    }

    std::unique_ptr<RunningVdServer> server_;

    std::string root_;
};

} // namespace vaulttest
