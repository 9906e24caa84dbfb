// checkout_fixture.h - the vault fixture with what check-out and check-in
// need: the base metadata of the revisioned classes, their links and history
// tables, the copy-link setup (IDENT_LINKS and the setup values of the base
// data), user-defined types and revision masks, the project P1, and a
// vdserver on an ephemeral port holding the release area VREL. W1 is the
// working area.
//
// Document A revision A (released, DOC_TYPE 0) holds dataset DS1 revision
// 001 whose file "a.dwg" lies in VREL as "a.dwg.1".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/set.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "vault/checkout.h"
#include "vault/copylinks.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "vault/vaultset.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "testsupport/table_rows.h"

namespace cotest {

using namespace vaulttest;

// Each test starts from the same seeded vault. A test either drives the vault calls itself, in the
// order start_run, check_out or check_in, finish, or leaves the run to a method under test. set_
// and new_set_ carry the run between these helpers, and TearDown frees whatever a test that
// stopped early left behind.
class CheckOutDb : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before the server is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        start_server();
        // rel_ has to be known before the VREL area row is built and before the released file is
        // written below.
        rel_ = server_folder("rel");
        std::vector<std::string> rows =
            base_class_rows({"DOC_DATASET", "DOC_PS", "CHECK_DOC", "CHECK_ITEM", "CHECK_FOLDER", "IDENT_LINKS",
                             "ITEM_PS_DEF", "EO_DOC", "EO_ITEM", "PROJECT", "SYS_CONFIG", "FOLDER_PS"});
        // One counter runs through the mask, IDENT_LINKS and SYS_CONFIG rows, so their identities
        // start at 5001 and never repeat across the three tables. The ZZ_MASK_SERV and ZZ_UDCDTYPE
        // rows go in as they are read.
        int id = 5000;
        for (auto &r : read_dat("zz_mask.dat")) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(insert_of("ZZ_MASK", r));
        }
        for (auto &r : read_dat("zz_mask_serv.dat"))
            rows.push_back(insert_of("ZZ_MASK_SERV", r));
        for (auto &r : read_dat("zz_udcdtype.dat"))
            rows.push_back(insert_of("ZZ_UDCDTYPE", r));
        for (auto &r : read_dat("ident_links.dat")) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(insert_of("IDENT_LINKS", r));
        }
        for (auto &r : read_dat("sys_config.dat")) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            rows.push_back(insert_of("SYS_CONFIG", r));
        }
        rows.push_back(
            row("PROJECT", {{"ZZ_ID", "4001"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P1"}, {"PROJECT_NAME", "p"}}));
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        rows.push_back(area_row(31, "VREL", "127.0.0.1", rel_, 1, true));
        // The rows are only collected up to here; P1 has to be in the database before it becomes
        // the current project.
        seed(rows);
        ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
        STUP_Free();
        setup_servers();
        FreeLinksArr();
        // This setting and the question switch outlive the fixture object, so TearDown puts both
        // back.
        settings_get()->unattended = 1;
        VAULT_Set_Question(0);

        doc(101, "A", "A", 7, 0);
        dataset_row(201, "DS1", "001", "a.dwg", "VREL");
        link(301, "A", "A", "DS1", "001");
        write_file(rel_ + "a.dwg.1", "released drawing");
        // Reading the codes also empties them. Whatever the setup reported is dropped here, so
        // that a test comparing codes() with an exact list sees only its own messages.
        codes();
    }
    void TearDown() override
    {
        // The registration is withdrawn before the set is freed, so no pointer to freed memory
        // stays registered.
        VAULT_Set_NewSet(nullptr);
        // Both sets are null here unless a test called start_run and did not reach finish.
        if (new_set_)
            SetFree(new_set_, 1);
        if (set_)
            SetFree(set_, 1);
        FreeLinksArr();
        FRB_SetFree();
        settings_get()->unattended = 0;
        VAULT_Set_Question(1);
        VaultDb::TearDown();
    }
    void setup_servers()
    {
        use_server();
        // The names are area keys, not folders: VREL is the key of the area row added in SetUp.
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("PRE_RELEASE_AREA", "PRE", KDT_STR_TYPE, 31, nullptr), RC_OK);
        ASSERT_EQ(STUP_SetValue("WORKING_AREA", "W1", KDT_STR_TYPE, 31, nullptr), RC_OK);
    }

    // An INSERT of a whole row: unnamed columns take their empty value.
    static std::string row(const char *table, const std::map<std::string, std::string> &values)
    {
        return testrows::insert_row(table, values);
    }
    void put(const char *table, const std::map<std::string, std::string> &values) { exec(row(table, values)); }
    // Seeded rows take identities far above those the store draws.
    static std::string seeded(int id) { return std::to_string(id < 7000000 ? 7000000 + id : id); }
    // The row is written at once, under identity 7000000 + id: 101 becomes 7000101. An id from
    // 7000000 up is used unchanged, so 101 and 7000101 would collide. DATE_EFF_THRU holds the
    // largest signed 32-bit value, and a document without a predecessor has a blank PREV_REVISION.
    void doc(int id, const char *key, const char *rev, int status, int type, const char *prev = " ")
    {
        put("DOC",
            {{"ZZ_ID", seeded(id)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", key},
             {"REVISION", rev},
             {"PREV_REVISION", prev},
             {"STATUS", std::to_string(status)},
             {"DOC_TYPE", std::to_string(type)},
             {"CREATE_DATE", "20200101"},
             {"DATE_APPROVAL", "20200102"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"},
             {"ZZ_SYSTIME", "2020010200001"},
             {"DOC_NAME", "doc"}});
    }
    // Writes the row only. A test that needs the file too must write it, as SetUp does: DSET_NAME
    // is "a.dwg" while the file in the area is "a.dwg.1".
    void dataset_row(int id, const char *key, const char *rev, const char *name, const char *area)
    {
        put("DATASET",
            {{"ZZ_ID", seeded(id)},
             {"DB_ZZ_ID", "1"},
             {"DSET_KEY", key},
             {"REVISION", rev},
             {"DSET_NAME", name},
             {"AREA_KEY", area},
             {"PROJECT_ID", "P1"}});
    }
    void link(int id, const char *doc_key, const char *rev, const char *dset, const char *dset_rev)
    {
        put("DOC_DATASET",
            {{"ZZ_ID", seeded(id)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", doc_key},
             {"REVISION", rev},
             {"DSET_KEY", dset},
             {"DSET_REVISION", dset_rev}});
    }

    // The run's vault set and new set, as the methods make them.
    void start_run()
    {
        char **members = nullptr, **classes = nullptr;
        ASSERT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, 5), RC_OK);
        // These arrays run parallel to the five default names; the fourth entry of kinds differs
        // from the rest.
        const short kinds[5] = {1, 1, 1, 0, 1}, key_only[5] = {0, 0, 0, 0, 0};
        ASSERT_EQ(VAULT_InitProcess("VAULT", 5, kinds, key_only, members, classes, &set_), RC_OK);
        ASSERT_EQ(VAULT_InitProcess("NEW_VAULT", 5, kinds, key_only, members, classes, &new_set_), RC_OK);
        // Both sets are built from the same name arrays, so these can go only after the second
        // call.
        VAULT_SET_FreeDefaultNames(members, classes);
        // check_out and check_in pass only set_; the new set is made known through this
        // registration.
        VAULT_Set_NewSet(new_set_);
    }
    // A one-row selected list of DOC rows holding the identifier.
    Array *doc_list(const char *key, const char *rev)
    {
        // The caller owns the returned array and frees it with ArrayFree, as check_out and
        // check_in do.
        MDscOwner d;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, key), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
        // The mark is a two-byte KDT_SHORT_TYPE field, so the value has to be an int16_t.
        const int16_t one = 1;
        EXPECT_EQ(MDscSetValue(d.d, "ZZ_SEL_MARK", 0, &one), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        EXPECT_EQ(ArrayAddRow(a, d.d, 0), RC_OK);
        return a;
    }
    // Needs start_run first, since set_ is null until then, and finish afterwards to end the
    // transaction.
    [[nodiscard]] Rc check_out(const char *key, const char *rev)
    {
        Array *list = doc_list(key, rev);
        short not_filled = 0;
        const Rc rc = OBJECT_CheckOut(set_, "DOC", list, nullptr, &not_filled, 0, 0, TRANS_END_NO_ROLLBACK);
        ArrayFree(list, 1);
        return rc;
    }
    [[nodiscard]] Rc check_in(const char *key, const char *rev)
    {
        Array *list = doc_list(key, rev);
        short not_filled = 0;
        const Rc rc = OBJECT_CheckIn(set_, "DOC", list, nullptr, &not_filled, 0, TRANS_END_NO_ROLLBACK);
        ArrayFree(list, 1);
        return rc;
    }
    // Ends the run as the methods do.
    Rc finish(bool ok)
    {
        // The transaction ends while both sets still exist; its result is kept and returned after
        // they are freed.
        const Rc rc = FRB_EndTransaction(ok);
        if (new_set_)
            SetFree(new_set_, 1);
        if (set_)
            SetFree(set_, 1);
        // Null pointers keep TearDown from freeing the sets again and let a test call start_run
        // once more.
        new_set_ = set_ = nullptr;
        VAULT_Set_NewSet(nullptr);
        return rc;
    }
    std::vector<std::string> query(const std::string &select) { return testrows::select_rows(select); }

    // File names are appended to this folder directly, without a separator.
    std::string rel_;
    // Owned by the fixture from start_run until finish or TearDown.
    Set *set_ = nullptr, *new_set_ = nullptr;
};

} // namespace cotest
