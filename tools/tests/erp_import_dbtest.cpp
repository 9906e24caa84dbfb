// erp_import_dbtest.cpp - the imports from the ERP through the test library:
// look-up values that go and come back with their ids, new codes of one run,
// the changed items with the ERP told each outcome, the synchronisation that
// deletes what the ERP no longer lists (also after a broken run), and an
// import whose session cannot open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "tools/erp_import.h"
#include "tools/erp_lookup.h"
#include "tools/tests/erp_fixture.h"

namespace {

using namespace erptest;

// Queues ERP records, runs an import and then compares both sides: the item database through rows,
// and what the ERP was told through received. Records must be delivered before the import that is
// to read them. SetUp switches the connection on for each test, and the helpers write look-up
// values and ERP-owned items straight into the tables. Messages are checked last in most places,
// since shown_code commits an open transaction before it looks.
class ErpImport : public ErpDb {
protected:
    void SetUp() override
    {
        ErpDb::SetUp();
        // The base SetUp may have returned early, which does not end this one; without the check
        // the exec below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("UPDATE SYS_CONFIG SET PREF_VALUE = '1' WHERE PREF_NAME = 'CONNECTIVITY'");
        // Setup values read earlier would otherwise stay in use after this direct change of the
        // table.
        STUP_Free();
    }
    void udt(const char *type, int id, int order, const char *code)
    {
        // The values are pasted in without doubling quotes, so type and code must not contain one.
        // The text becomes the code followed by " text".
        exec(std::string("INSERT INTO ZZ_UDCDTYPE VALUES (0, '") + type + "', " + std::to_string(id) + ", " +
             std::to_string(order) + ", '" + code + "', '" + code + " text')");
    }
    std::vector<std::string> values(const char *type)
    {
        // Each row comes back as code|value id|order number, such as EUR|2|2; sorting by id keeps
        // the comparison stable.
        return rows(std::string("SELECT TYPE_CODE, VALUE_ID, ORDER_NO FROM ZZ_UDCDTYPE WHERE TYPE_NAME = '") + type +
                    "' ORDER BY VALUE_ID");
    }
    void erp_item(const std::string &key, const char *name, const char *in_house = "1")
    {
        // REVISION VESKST together with IN_HOUSE 1 is how these tests mark an item as the ERP's.
        // The map overrides the defaults of item(), which also adds the row for project P1.
        item(key, {{"REVISION", "VESKST"}, {"IN_HOUSE", in_house}, {"ITEM_NAME", name}});
    }
};

TEST_F(ErpImport, LookUpValuesKeepTheirIdsWhenTheyGoAndComeBack)
{
    udt("UNCH_CURRENCY", 1, 1, "USD");
    udt("UNCH_CURRENCY", 2, 2, "EUR");
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    deliver("read_UNCH_CURRENCY", "TYPE_CODE=EUR\nSHORT_DESCR=Euro");
    EXPECT_EQ(DCOM_ImportLookUpTables(), RC_OK);
    // USD was not delivered, yet its row stays with id 1 and only the order number becomes -1, so
    // items that store the id still find it.
    EXPECT_EQ(values("UNCH_CURRENCY"), (std::vector<std::string>{"USD|1|-1", "EUR|2|2"}));
    EXPECT_EQ(received("read_UNCH_CURRENCY", "TYPE_NAME").front(), "UNCH_CURRENCY");

    deliver("read_UNCH_CURRENCY", "TYPE_CODE=USD\nSHORT_DESCR=Dollar");
    deliver("read_UNCH_CURRENCY", "TYPE_CODE=EUR\nSHORT_DESCR=Euro");
    deliver("read_UNCH_CURRENCY", "TYPE_CODE=GBP\nSHORT_DESCR=Pound");
    // Two new codes of a type without values, in one run.
    deliver("read_UNCH_UNIT_SET", "TYPE_CODE=KG\nSHORT_DESCR=Weight");
    deliver("read_UNCH_UNIT_SET", "TYPE_CODE=M\nSHORT_DESCR=Length");
    // An empty code ends the type's list: what follows is not read.
    deliver("read_UNCH_UNIT_SET", "TYPE_CODE=\nSHORT_DESCR=end");
    deliver("read_UNCH_UNIT_SET", "TYPE_CODE=L\nSHORT_DESCR=never read");
    deliver("read_VESK_PROJECTS", "PROJECT=P9\nDESCRIPTION=Ninth");
    EXPECT_EQ(DCOM_ImportLookUpTables(), RC_OK);
    // USD returns under its old id 1 but is ordered behind the highest number in use: EUR keeps 2,
    // USD gets 3 and GBP 4. GBP is new and takes the next free id, 3.
    EXPECT_EQ(values("UNCH_CURRENCY"), (std::vector<std::string>{"USD|1|3", "EUR|2|2", "GBP|3|4"}));
    // The query names no type, so it relies on USD existing under one type only.
    EXPECT_EQ(rows("SELECT SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_CODE = 'USD'"), std::vector<std::string>{"Dollar"});
    // For a type without values both numbers start at 1, and the second code of the same run
    // already counts the first.
    EXPECT_EQ(values("UNCH_UNIT_SET"), (std::vector<std::string>{"KG|1|1", "M|2|2"}));
    EXPECT_EQ(rows("SELECT PROJECT, DESCRIPTION FROM VESK_PROJECTS"), std::vector<std::string>{"P9|Ninth"});
    EXPECT_NE(rows("SELECT PREF_VALUE FROM SYS_CONFIG WHERE PREF_NAME = 'LAST_UPDATE'"), std::vector<std::string>{""});
    EXPECT_TRUE(shown_code("N-2002-VESK_INTERFACE"));

    // Without the LAST_UPDATE row everything is imported and the result is 5.
    exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME = 'LAST_UPDATE'");
    deliver("read_VESK_PROJECTS", "PROJECT=P8\nDESCRIPTION=Eighth");
    EXPECT_EQ(DCOM_ImportLookUpTables(), RC_NOT_FOUND);
    // P9 from the run before is gone: the rows of this table are replaced, not kept and marked
    // like the look-up values.
    EXPECT_EQ(rows("SELECT PROJECT FROM VESK_PROJECTS"), std::vector<std::string>{"P8"});
}

TEST_F(ErpImport, ALookUpValueThatCannotBeStoredIsLoggedToTheErp)
{
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    // The same code twice in one table: the second row is refused.
    deliver("read_ZXENG801", "ENGINEER=E1\nDESCRIPTION=one");
    deliver("read_ZXENG801", "ENGINEER=E1\nDESCRIPTION=again");
    EXPECT_EQ(DCOM_ImportLookUpTables(), RC_FAILED);
    EXPECT_EQ(received("write_log", "CODE"), std::vector<std::string>{"5"});
    EXPECT_EQ(received("write_log", "STR1"), std::vector<std::string>{"ZXENG801"});
    EXPECT_EQ(received("write_log", "STR2"), std::vector<std::string>{"E1"});
    // The first E1 was acceptable by itself but is not kept either; one refused row leaves the
    // table without any row of this run.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXENG801"), std::vector<std::string>{"0"});
    EXPECT_TRUE(shown_code("N-2003-VESK_INTERFACE_ERR"));
}

TEST_F(ErpImport, ChangedItemsAreAppliedAndTheErpLearnsEachOutcome)
{
    erp_item("OLD", "Old name");
    // No VESKST and no IN_HOUSE here, so this item is not the ERP's.
    item("OWN");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=NEW\nITEM_NAME=New item");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=OLD\nITEM_NAME=\nMATERIAL=STEEL");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=OWN\nITEM_NAME=Taken over");
    deliver("readChangedItems", "OPERATION=d\nITEM_KEY=GONE");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=BAD'KEY");
    // The second argument 0 asks for the changed items, 1 for a synchronisation. The result is
    // RC_OK even though single items fail; those are reported to the ERP one by one.
    EXPECT_EQ(DCOM_ImportUpdatedItems(nullptr, 0), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, STATUS, IN_HOUSE, ITEM_NAME, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY = "
                   "'NEW'"),
              std::vector<std::string>{"NEW|VESKST|7|1|New item|2147483647"});
    EXPECT_EQ(rows("SELECT PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT WHERE ITEM_KEY = 'NEW'"),
              std::vector<std::string>{"P1|1"});
    // Only what the ERP sent non-empty is written; the revision stays.
    EXPECT_EQ(rows("SELECT REVISION, ITEM_NAME, MATERIAL FROM ITEM WHERE ITEM_KEY = 'OLD'"),
              std::vector<std::string>{"VESKST|Old name|STEEL"});
    // The record named OWN, but an item that is not the ERP's keeps its name and is not taken
    // over.
    EXPECT_EQ(rows("SELECT ITEM_NAME, IN_HOUSE FROM ITEM WHERE ITEM_KEY = 'OWN'"),
              std::vector<std::string>{"Item OWN|0"});
    // Searched by prefix, which avoids having to write the key's quote in the statement.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY LIKE 'BAD%'"), std::vector<std::string>{"0"});
    // Each call carries the outcome of the item before it.
    EXPECT_EQ(received("readChangedItems", "OPERATION"), (std::vector<std::string>{"", "s", "s", "s", "n", "n"}));
    // Five records make six calls, the first with an empty outcome. NEW, OLD and OWN are answered
    // with s, GONE and BAD'KEY with n. The log does not follow these letters: OWN is logged with 2
    // despite its s, and GONE gets no entry despite its n.
    EXPECT_EQ(received("write_log", "CODE"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(received("write_log", "STR1"), (std::vector<std::string>{"OWN", "BAD'KEY"}));
    EXPECT_TRUE(shown_code("E-0018-TRANS-INVLD_IDENT_FLD_VAL"));
    EXPECT_TRUE(shown_code("N-2004-VESK_INTERFACE"));

    // The ERP deletes its item.
    deliver("readChangedItems", "OPERATION=d\nITEM_KEY=NEW");
    // NEW can be deleted because the import above created it as an item of the ERP.
    EXPECT_EQ(DCOM_ImportUpdatedItems(nullptr, 0), RC_OK);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'NEW'"), std::vector<std::string>{"0"});
}

// A code the ERP sends that the type does not know fails that item and
// changes nothing of it; a known code is stored as its value id.
TEST_F(ErpImport, AnUnknownCodeFailsTheItemAndLeavesItAsItWas)
{
    // Adds the unit to the fields of readChangedItems, so it must stand before the import. The id
    // 59999 lies between the fixture's seeded ids, which start at 50001, and those of put(), which
    // start at 70001.
    exec("INSERT INTO DLL_PARAM (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, OBJECT, LIB_NAME, FUNC_NAME, FIELD_NAME, ORDER_NO, "
         "LENGTH, CHANGEABLE, USES_DEFAULT, DEF_VAL) VALUES (59999, 1, 0, 'ITEM', 'vesk_gen', 'readChangedItems', "
         "'UNIT_OF_MEASURE', 5, 10, 0, 0, ' ')");
    // The base data's units: MM is 1, KG 2.
    erp_item("OLD", "Old name");
    exec("UPDATE ITEM SET UNIT_OF_MEASURE = 1 WHERE ITEM_KEY = 'OLD'");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=OLD\nITEM_NAME=Renamed\nUNIT_OF_MEASURE=LITRE");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=NEW\nUNIT_OF_MEASURE=LITRE");
    deliver("readChangedItems", "OPERATION=i\nITEM_KEY=OLD\nUNIT_OF_MEASURE=KG");
    EXPECT_EQ(DCOM_ImportUpdatedItems(nullptr, 0), RC_OK);
    // The first record fails as a whole, so its new name is not stored although only the unit was
    // unknown. The third record then changes the unit from 1 to 2, the id of KG.
    EXPECT_EQ(rows("SELECT ITEM_NAME, UNIT_OF_MEASURE FROM ITEM WHERE ITEM_KEY = 'OLD'"),
              std::vector<std::string>{"Old name|2"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'NEW'"), std::vector<std::string>{"0"});
    EXPECT_EQ(received("readChangedItems", "OPERATION"), (std::vector<std::string>{"", "n", "n", "s"}));
    // Two items fail on the unknown code, but a single log entry is expected.
    EXPECT_EQ(received("write_log", "CODE"), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(shown_code("S-0513-TRANS-UDTP_TYPE_NOT_FOUND"));
}

TEST_F(ErpImport, SynchronisationDeletesWhatTheErpNoLongerListsAlsoAfterABrokenRun)
{
    erp_item("E1", "One");
    erp_item("E2", "Two");
    // IN_HOUSE 2 is the mark a synchronisation gives to items it has confirmed; here it stands
    // although no run is active.
    erp_item("E3", "Left by a broken run", "2");
    deliver("readStandardItems", "ITEM_KEY=E1\nITEM_NAME=One again");
    deliver("readStandardItems", "ITEM_KEY=N1\nITEM_NAME=New one");
    {
        // While another synchronisation holds the lock nothing happens.
        const int fd = ::open((work_ + "/vpdm-erp-sync.lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // A flock belongs to the opened file, not to the process, so the import's own opening of
        // the same file meets this lock even within one program.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_EQ(DCOM_ImportUpdatedItems(nullptr, 1), RC_FAILED);
        EXPECT_TRUE(shown_code("E-8011-COMM-ERP_SYNC_RUNNING"));
        // E3 still carries its mark, so the refused run did not even begin to turn old marks back.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE IN_HOUSE = 2"), std::vector<std::string>{"1"});
        ::close(fd);
    }
    EXPECT_EQ(DCOM_ImportUpdatedItems(nullptr, 1), RC_OK);
    // E1 is listed and renamed, N1 is new, E2 is not listed and goes. E3 goes as well: its old
    // mark must not pass for a confirmation by this run. No 2 is left at the end.
    EXPECT_EQ(rows("SELECT ITEM_KEY, IN_HOUSE, ITEM_NAME FROM ITEM WHERE REVISION = 'VESKST' ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"E1|1|One again", "N1|1|New one"}));
    // One call for two attempts: the refused one never reached the ERP.
    EXPECT_EQ(received("prepare_sync", "RETURN_CODE").size(), 1u);
}

TEST_F(ErpImport, AnImportWhoseSessionCannotOpenEndsAtOnce)
{
    for (short sync : {0, 1}) {
        SCOPED_TRACE(sync);
        // Otherwise the message of the first pass would satisfy the check in the second.
        message_lines().clear();
        // Scripted anew in each pass, since one entry stands for one answer.
        script("*init*", 3, 0, "");
        deliver(sync ? "readStandardItems" : "readChangedItems", "OPERATION=i\nITEM_KEY=NEW");
        EXPECT_NE(DCOM_ImportUpdatedItems(nullptr, sync), RC_OK);
        EXPECT_TRUE(shown_code("N-2005-VESK_INTERFACE_ERR"));
        EXPECT_TRUE(received("readChangedItems", "ITEM_KEY").empty());
        EXPECT_TRUE(received("readStandardItems", "ITEM_KEY").empty());
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'NEW'"), std::vector<std::string>{"0"});
        // The import never read the queued record, so it is removed here and cannot leak into the
        // next pass.
        erp("DELETE FROM deliver");
    }
}

TEST_F(ErpImport, TheMethodNeedsTheOnLineConnectionAndSynchronisesWithSync)
{
    erp_item("E1", "One");
    // The braces set all members to zero or null; the test fills in the options alone.
    MethCtx ctx{};
    ctx.options = "SYNC";
    exec("UPDATE SYS_CONFIG SET PREF_VALUE = '0' WHERE PREF_NAME = 'CONNECTIVITY'");
    STUP_Free();
    EXPECT_EQ(OnLineImport(&ctx, 0), RC_FAILED);
    EXPECT_TRUE(shown_code("E-0002-CONNECTIVITY-NOT_SUPPORTED"));
    // The ERP lists nothing, so a synchronisation that ran despite the refusal would have deleted
    // E1.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'E1'"), std::vector<std::string>{"1"});
    exec("UPDATE SYS_CONFIG SET PREF_VALUE = '1' WHERE PREF_NAME = 'CONNECTIVITY'");
    STUP_Free();
    // The ERP lists nothing: its item goes.
    EXPECT_EQ(OnLineImport(&ctx, 0), RC_OK);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE ITEM_KEY = 'E1'"), std::vector<std::string>{"0"});
    // Exactly one call shows both that SYNC led to a synchronisation and that the refused attempt
    // did not contact the ERP.
    EXPECT_EQ(received("prepare_sync", "RETURN_CODE").size(), 1u);
}

} // namespace
