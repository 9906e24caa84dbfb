// vaultset_dbtest.cpp - vault sets: construction, registration, lookup and
// the dataset file rows of an unattended process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "vault/tests/vault_fixture.h"
#include "db/objins.h"
#include "meta/methods/meth_ctx.h"
#include "vault/vaultctx.h"
#include "vault/vaultset.h"

namespace {

using namespace vaulttest;

// The value pointer is dereferenced unchecked, so the entity's description must hold a
// VAULT_STATUS element with a value.
[[nodiscard]] short vaultutil_status(Entity *e)
{
    return *static_cast<int16_t *>(MDscFindValue(e->descr, "VAULT_STATUS", nullptr));
}

// One set per test is held in set_. A test that needs a second set must free the first and clear
// the pointer itself, because TearDown frees what set_ holds at the end.
class VaultSets : public VaultDb {
protected:
    void TearDown() override
    {
        // The set goes before the base class takes the database down. The unattended switch lives
        // in settings shared by the whole process, so it is put back to 0 for the tests that
        // follow.
        SetFree(set_, 1);
        settings_get()->unattended = 0;
        VaultDb::TearDown();
    }
    // The standard set: Arrays for DOC, ITEM, FOLDER, an Entity for EO, and
    // DATASET when asked.
    void make(short n)
    {
        // Both pointers start out null because VAULT_SET_GetDefaultNames refuses tables that are
        // already held, as DefaultNameTables checks.
        char **members = nullptr, **classes = nullptr;
        ASSERT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, n), RC_OK);
        // Kind 1 makes an Array member and kind 0 an Entity. The first n entries are used, so
        // make(4) stops after the EO Entity and make(5) adds the DATASET Array.
        const short kinds[] = {1, 1, 1, 0, 1}, keys[] = {0, 0, 0, 0, 0};
        ASSERT_EQ(VAULT_InitProcess("VAULT_SET", n, kinds, keys, members, classes, &set_), RC_OK);
        VAULT_SET_FreeDefaultNames(members, classes);
    }
    Set *set_ = nullptr;
};

TEST_F(VaultSets, AnObjectIsRegisteredOnceAndItsStatusOverwritten)
{
    make(4);
    Dsc doc(strings({{"DOC_KEY", "DOC1"}, {"REVISION", "A"}, {"DOC_NAME", "first"}}, 20));
    // The 5 is a marker: finding -1 afterwards proves that the lookup wrote the status. RC_OK with
    // -1 means that the class has a member but the object is not in it.
    short status = 5;
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DOC", doc, &status), RC_OK);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(VAULT_SET_Registration(set_, "DOC", doc, 0), RC_OK);
    // The same object is registered again with status 1. The row count below must stay 1, and both
    // ZZ_SEL_MARK and the lookup must give the newer status.
    ASSERT_EQ(VAULT_SET_Registration(set_, "DOC", doc, 1), RC_OK);
    auto *docs = static_cast<Array *>(SetGetAddressByName(set_, "VAULT_DOC"));
    ASSERT_NE(docs, nullptr);
    ASSERT_EQ(docs->row_count, 1);
    EXPECT_EQ(*static_cast<int16_t *>(ArrayFindValue(docs, 0, "ZZ_SEL_MARK", nullptr)), 1);
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DOC", doc, &status), RC_OK);
    EXPECT_EQ(status, 1);
    // Another revision is another object.
    Dsc other(strings({{"DOC_KEY", "DOC1"}, {"REVISION", "B"}}, 20));
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DOC", other, &status), RC_OK);
    EXPECT_EQ(status, -1);
    // A key attribute missing from the object.
    Dsc partial(strings({{"DOC_KEY", "DOC1"}}, 20));
    EXPECT_EQ(VAULT_SET_Registration(set_, "DOC", partial, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0259-COMM-IDENT_IS_ABSENT"});
    // No member for the class: registration does nothing, the lookup says 3.
    EXPECT_EQ(VAULT_SET_Registration(set_, "DATASET", doc, 0), RC_OK);
    // Another marker value, so that the -1 below shows the status is reset even when the lookup
    // fails.
    status = 7;
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DATASET", doc, &status), RC_FAILED);
    EXPECT_EQ(status, -1);
}

TEST_F(VaultSets, TheEoEntityHoldsOneObject)
{
    make(4);
    Dsc eo(strings({{"EO_ID", "EO1"}}, 20)), other(strings({{"EO_ID", "EO2"}}, 20));
    ASSERT_EQ(VAULT_SET_Registration(set_, "EO", eo, -1), RC_OK);
    // EO2 is accepted with RC_OK but not stored, which the check for EO1 below confirms.
    EXPECT_EQ(VAULT_SET_Registration(set_, "EO", other, 0), RC_OK); // changes nothing
    auto *e = static_cast<Entity *>(SetGetAddressByName(set_, "VAULT_EO"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(text_of(e->descr, "EO_ID"), "EO1");
    short status = 0;
    // The registered status -1 looks the same as the -1 for an object that is not registered. The
    // EO_ID check above is therefore what proves that EO1 is held.
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "EO", eo, &status), RC_OK);
    EXPECT_EQ(status, -1); // context only
}

TEST_F(VaultSets, UnattendedDatasetMembersRecordWhereFilesWent)
{
    // Raised before the set is made, so that the set is built and used as in an unattended
    // process. TearDown lowers it again.
    settings_get()->unattended = 1;
    make(5);
    // Source and target differ in revision, file name and area, so a FROM_ column filled from the
    // wrong side would show up in the checks below.
    Dsc src(dataset("D1", "1", "A.DWG", "W1")), dst(dataset("D1", "2", "B.DWG", "W2"));
    ASSERT_EQ(DAPI_VAULT_SET_Resister_File(set_, src, dst, OPEN_FLEXIBLE), RC_OK);
    Dsc stored(dataset("D2", "1", "S.DWG", "W1", "ST1"));
    ASSERT_EQ(DAPI_VAULT_SET_Resister_File(set_, stored, dst, OPEN_FLEXIBLE), RC_OK); // storage: not a file row
    auto *files = static_cast<Array *>(SetGetAddressByName(set_, "VAULT_DATASET"));
    ASSERT_NE(files, nullptr);
    // Two calls returned RC_OK but one row exists: the source with storage ST1 added none.
    ASSERT_EQ(files->row_count, 1);
    // Cuts trailing blanks, so the comparisons do not depend on how the row pads its text.
    auto value = [&](const char *name) {
        return str_rtrimmed(static_cast<const char *>(ArrayFindValue(files, 0, name, nullptr)));
    };
    EXPECT_EQ(value("DSET_KEY"), "D1");
    EXPECT_EQ(value("TO_REVISION"), "2");
    EXPECT_EQ(value("FROM_REVISION"), "1");
    EXPECT_EQ(value("TO_DSET_NAME"), "B.DWG");
    // The row holds the directory of the area and not its key: W2 has become root_ followed by w2.
    EXPECT_EQ(value("TO_AREA_NAME"), root_ + "w2");
    EXPECT_EQ(value("FROM_AREA_NAME"), root_ + "w1");
    EXPECT_EQ(value("TO_NETNODE_NAME"), "host a");
}

TEST_F(VaultSets, TheRunsEoComesFromTheOptionsOrTheWorkflow)
{
    make(4);
    {
        Dsc eo(nullptr);
        void *block = nullptr;
        ASSERT_EQ(MDscCreateDBObj(&eo, 0, 1, &block, 0, "EO"), RC_OK);
        // Clears the elements first, so that the inserted record carries just the two values set
        // below.
        MDscSetEmptyAll(eo);
        ASSERT_EQ(MDscSetValue(eo, "EO_ID", 0, "EO1"), RC_OK);
        ASSERT_EQ(MDscSetValue(eo, "DESCRIPTION", 0, "first"), RC_OK);
        // Committed at once, so that VAULT_PrepareSet can find EO1 in the database.
        ASSERT_EQ(ETRN_InsertObj("EO", eo, 0, TRANS_END_COMMIT, 1, 0, 0), RC_OK) << testing::PrintToString(codes());
    }
    // Zeroed, so ctx has no client data yet. With empty options as well there is no source for an
    // EO, hence RC_NOT_FOUND.
    MethCtx ctx{};
    ctx.options = "";
    EXPECT_EQ(VAULT_PrepareSet(&ctx, "EO", set_, 0, OPEN_FLEXIBLE), RC_NOT_FOUND); // nothing names one
    ctx.options = "EO_ID=EO1";
    ASSERT_EQ(VAULT_PrepareSet(&ctx, "EO", set_, 0, OPEN_FLEXIBLE), RC_OK);
    auto *e = static_cast<Entity *>(SetGetAddressByName(set_, "VAULT_EO"));
    ASSERT_NE(e, nullptr);
    // The options gave no more than the EO_ID, so a DESCRIPTION of "first" proves that the record
    // was read from the database.
    EXPECT_EQ(text_of(e->descr, "DESCRIPTION"), "first");
    EXPECT_EQ(vaultutil_status(e), -1);

    // A workflow step names its EO through the client data.
    SetFree(set_, 1);
    // The EO entity keeps its first object, so the second half needs a fresh set. With the old
    // one, EO1 would be there whatever the workflow step says.
    set_ = nullptr;
    make(4);
    Set *cld = SetCreate("CLD");
    MDscEl *wf = strings({{"EO_ID", "EO1"}}, 20);
    Entity *wkfl = EntityCreate("WKFL_CTXT", &wf, 1);
    // The entity now belongs to cld and is not freed on its own; the SetFree of cld at the end
    // covers it.
    ASSERT_EQ(SetAddEl(cld, wkfl, 1), RC_OK);
    // Empty options leave the client data as the one source of the EO_ID.
    ctx.options = "";
    ctx.cld = cld;
    EXPECT_EQ(VAULT_PrepareSet(&ctx, "EO", set_, 0, OPEN_FLEXIBLE), RC_OK);
    e = static_cast<Entity *>(SetGetAddressByName(set_, "VAULT_EO"));
    EXPECT_EQ(text_of(e->descr, "EO_ID"), "EO1");
    SetFree(cld, 1);
}

TEST_F(VaultSets, LinkTargetsSplitIntoKeptAndReplaced)
{
    make(4);
    // Targets (documents at M2 of ITEM_DOC) and one link row per target,
    // numbered so the rows can be told apart.
    struct Target {
        const char *key, *rev;
        short status;
    };
    const std::vector<Target> targets = {
        {"DOC1", "A", 7}, // released, not in the set: left alone
        {"DOC2", "A", 8}, // under change: its new revision replaces it
        {"DOC3", "A", 0}, // in work: taken over as it is
        {"DOC4", "A", 7}, // processed by the run itself
        {"DOC2", "B", 7}, // another revision of DOC2: leaves both lists
    };
    // DOC4 is put into the set beforehand, which is what makes it an object processed by the run.
    Dsc processed(strings({{"DOC_KEY", "DOC4"}, {"REVISION", "A"}}, 20));
    ASSERT_EQ(VAULT_SET_Registration(set_, "DOC", processed, 0), RC_OK);
    Array *objects = nullptr, *links = nullptr, *replaced = nullptr;
    // The index is a short because its address is passed as the two-byte value of N. Link row 2
    // thus carries N = 2 and can be recognised after rows have been removed.
    for (short i = 0; i < static_cast<short>(targets.size()); ++i) {
        Dsc row(strings({{"DOC_KEY", targets[i].key}, {"REVISION", targets[i].rev}}, 20));
        ASSERT_EQ(MDscAddEl(&row, 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &targets[i].status), RC_OK);
        Dsc link(nullptr);
        ASSERT_EQ(MDscAddEl(&link, 1, "N", KDT_SHORT_TYPE, 2, 0, &i), RC_OK);
        // The first target's descriptors give both arrays their columns, and every target, the
        // first included, is then added as a row.
        if (!objects) {
            ASSERT_EQ(ArrayCreateAdv(&objects, row, 0, 1, nullptr, 0, 0), RC_OK);
            ASSERT_EQ(ArrayCreateAdv(&links, link, 0, 1, nullptr, 0, 0), RC_OK);
        }
        ASSERT_EQ(ArrayAddRow(objects, row, 0), RC_OK);
        ASSERT_EQ(ArrayAddRow(links, link, 0), RC_OK);
    }
    // The call shortens links in place and creates the replaced array. Of the rows 0 to 4, rows 0
    // and 2 stay in links, rows 1 and 3 go to replaced, and row 4 ends up in neither.
    ASSERT_EQ(VAULT_GetProcessesTargets(set_, 1, "ITEM_DOC", "M2", links, objects, &replaced, 0), RC_OK)
        << testing::PrintToString(codes());
    std::vector<short> kept;
    for (int32_t r = 0; r < links->row_count; ++r)
        kept.push_back(*static_cast<int16_t *>(ArrayGetValue(links, r, 0)));
    EXPECT_EQ(kept, (std::vector<short>{0, 2}));
    ASSERT_NE(replaced, nullptr);
    std::vector<std::string> swapped;
    for (int32_t r = 0; r < replaced->row_count; ++r)
        swapped.push_back(str_rtrimmed(static_cast<const char *>(ArrayFindValue(replaced, r, "DOC_KEY", nullptr))));
    // DOC2 appears once although two of its revisions were targets: revision A is replaced and
    // revision B is dropped.
    EXPECT_EQ(swapped, (std::vector<std::string>{"DOC2", "DOC4"}));
    // Taken-over targets are now in the set with status 1; the released one is not.
    short status = -1;
    Dsc doc3(strings({{"DOC_KEY", "DOC3"}, {"REVISION", "A"}}, 20)),
        doc1(strings({{"DOC_KEY", "DOC1"}, {"REVISION", "A"}}, 20));
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DOC", doc3, &status), RC_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(VAULT_IsProcessedObject(set_, "DOC", doc1, &status), RC_OK);
    EXPECT_EQ(status, -1);
    // The replaced array was created by the call, and freeing it is up to the caller.
    ArrayFree(replaced, 1);
    ArrayFree(objects, 1);
    ArrayFree(links, 1);
}

TEST_F(VaultSets, DefaultNameTables)
{
    char **members = nullptr, **classes = nullptr;
    ASSERT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, 2), RC_OK);
    // Index 1 is the second and last entry of a table of two.
    EXPECT_STREQ(members[1], "VAULT_ITEM");
    EXPECT_STREQ(classes[1], "ITEM");
    // The refused call leaves both tables usable: classes is passed on below and both are freed at
    // the end.
    EXPECT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, 2), RC_FAILED); // tables already held
    // One table for both: the member is named after the class.
    const short kind = 1, key = 1;
    ASSERT_EQ(VAULT_InitProcess("S", 1, &kind, &key, classes, classes, &set_), RC_OK);
    auto *doc = static_cast<Array *>(SetGetAddressByName(set_, "DOC"));
    ASSERT_NE(doc, nullptr);
    // Receives the element's index. It stays -1 if the member's description has no VAULT_STATUS.
    short at = -1;
    MDscFindValue(doc->descr, "VAULT_STATUS", &at);
    EXPECT_GE(at, 0);
    VAULT_SET_FreeDefaultNames(members, classes);
}

} // namespace
