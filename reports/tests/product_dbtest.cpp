// product_dbtest.cpp - the product database through a data source: the
// connection and its retries, the user type, single-row look-ups, the
// look-up caches and the filling of combo boxes and selection lists. Runs on
// both engines.
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/product_query.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

#include <QDate>

#include <map>
#include <memory>

using namespace mdlConnectDbUtil;

namespace {

// Gives the date as eight digits, the form the date columns are filled with; for -1 on 1 March
// 2020 that is "20200229". Tests that depend on the current day use it to stay valid on any day.
std::string today_plus(int days)
{
    return QDate::currentDate().addDays(days).toString("yyyyMMdd").toStdString();
}

// Turns such digits into the short date the code under test returns. Expectations go through
// rw_short_date too, so they do not fix the order or separators of its format.
std::string short_of(const std::string &digits)
{
    const QDate d = QDate::fromString(QString::fromStdString(digits), "yyyyMMdd");
    return rw_short_date(d.year(), d.month(), d.day());
}

} // namespace

class ProductDbTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a called function only leaves that function, so the fatal failure
        // has to be asked for here before the connection is tried.
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Every table that a test below puts rows into is in this list; extend it along with a
        // test that fills another one.
        connect({"ITEM", "ITEM_PROJECT", "DOC", "EO", "FOLDER", "USERS", "USER_PROJECT", "ZZ_UDCDTYPE", "ZZ_CLASS_ATTR",
                 "ZZ_DICTIONARY", "CHECK_ITEM", "CHECK_DOC", "PROJ_CONFIG"});
    }
    // Dates are passed as yyyyMMdd digits. An end of 2147483647, the largest 32-bit integer, lies
    // beyond any such date and so serves as an open end. The name is derived from the key, which
    // lets a test tell whose row it got.
    void item(const std::string &key, const std::string &rev, const std::string &from, const std::string &thru,
              const std::string &status = "1", const std::string &approval = "20010315",
              const std::string &created = "20000102")
    {
        put("ITEM", {{"ITEM_KEY", key}, {"REVISION", rev}, {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", thru},
                     {"STATUS", status}, {"DATE_APPROVAL", approval}, {"CREATE_DATE", created},
                     {"ITEM_NAME", "Name of " + key}});
    }
};

TEST_F(ProductDbTest, ConnectsThroughTheDataSourceAndSavesIt)
{
    EXPECT_TRUE(rw().ZuvConnection);
    EXPECT_EQ(rw().ZuvWildcard, "%");
    EXPECT_EQ(ReportsRegistry::Get("ConnectDB", "DSN"), "Test");
    RwRows rows;
    // The 0 compared here is the status of the query, not the count, which arrives in rows.
    EXPECT_EQ(rw_zuv_query("SELECT count(*) FROM ITEM", {}, 0, &rows), 0) << esql_ca()->sqlerrm;
}

TEST_F(ProductDbTest, ARefusedConnectionRetriesInUpperCaseModeThenAsks)
{
    // The fixture's connection has to go first, or there would be nothing to refuse. The global
    // database is opened again because only the product connection is meant to fail.
    mdlAccesDbUtil::CloseAll();
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDb());
    // The path leads through a directory that nothing in this test creates, so opening it fails
    // both in the first attempt and in the retry.
    rw_register_data_source({"Broken", folder() + "/no/such.db", "", "PostgreSQL"});
    rw().InformixDsn = true;
    rw().ZuvDsn = "Broken";
    // A single No is queued. Exactly one question may come up, which shows that the first refusal
    // led to the retry without asking; UpperCaseSql being set shows that the retry took place.
    ui_.answers = {false};
    EXPECT_FALSE(ConnectZuvDb());
    EXPECT_TRUE(rw().UpperCaseSql);
    ASSERT_EQ(ui_.questions.size(), 1u);
    using mdlAccesDbUtil::GetSysMessage;
    // The retry's data-source check kept "Broken" (its empty server is the
    // configured one), so the second refusal names it.
    EXPECT_EQ(ui_.questions[0], GetSysMessage(28) + "\r\n(DSN Broken Invalid)\r\n" + GetSysMessage(29));
    // Yes: the data source is chosen; a source the file lacks asks with 30.
    ui_.questions.clear();
    // This name was never registered, so the question uses message 30 and carries no line naming
    // the data source. The user says yes, but the -1 stands for leaving the list without a choice,
    // and the connection is given up.
    rw().ZuvDsn = "Missing";
    ui_.answers = {true};
    ui_.choices = {-1};
    EXPECT_FALSE(ConnectZuvDb());
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0], GetSysMessage(30) + "\r\n" + GetSysMessage(29));
    // Yes and a good choice connects.
    rw().ZuvDsn = "Missing";
    ui_.answers = {true};
    ui_.choices.clear();
    // A choice is an index into the list of data sources. It is looked up by name, so the test
    // does not depend on where "Test" stands among them.
    const auto sources = rw_data_sources();
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].name == "Test")
            ui_.choices.push_back(static_cast<int>(i));
    EXPECT_TRUE(ConnectZuvDb());
    // The chosen source replaces the missing one in the state. The upper-case mode is still on
    // after the successful connection.
    EXPECT_EQ(rw().ZuvDsn, "Test");
    EXPECT_TRUE(rw().UpperCaseSql);
}

TEST_F(ProductDbTest, MaxType7CountsOnlyWithTheUsersStoredType)
{
    // The interface file claims MAX_TYPE 7 for both users, but only "boss" has 7 stored, and that
    // outranks the project's type 1. For "u" the project row gives 3, project "Q" without a row
    // falls back to the stored 2, and no project at all gives 0.
    put("USERS", {{"USER_NAME", "u"}, {"MAX_TYPE", "2"}});
    put("USERS", {{"USER_NAME", "boss"}, {"MAX_TYPE", "7"}});
    put("USER_PROJECT", {{"USER_NAME", "u"}, {"PROJECT_ID", "P"}, {"USER_TYPE", "3"}});
    put("USER_PROJECT", {{"USER_NAME", "boss"}, {"PROJECT_ID", "P"}, {"USER_TYPE", "1"}});
    struct Case {
        const char *user;
        const char *project;
        int type;
    } cases[] = {{"u", "P", 3}, {"u", "", 0}, {"boss", "P", 7}, {"boss", "", 7}, {"u", "Q", 2}};
    for (const Case &c : cases) {
        std::string text = "RELATION=USER\r\nUSER_NAME=" + std::string(c.user) + "\r\nMAX_TYPE=7\r\n";
        // Without a project the whole PROJ relation is left out, rather than written with an empty
        // id.
        if (*c.project)
            text += "RELATION=PROJ\r\nPROJECT_ID=" + std::string(c.project) + "\r\n";
        write_intf(text);
        // Reading the file is what works out UserType, so each case writes and reads its own file.
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        EXPECT_EQ(rw().UserType, c.type) << c.user << " " << c.project;
    }
}

TEST_F(ProductDbTest, GetDbValue)
{
    put("USERS", {{"USER_NAME", "u"}, {"MAX_TYPE", "2"}, {"FULL_NAME", "Full U"}});
    // The second value goes out through a pointer. The marker text shows whether it was written: a
    // found row replaces it, a missing one leaves it alone.
    std::string second = "kept";
    EXPECT_EQ(rw_trim(GetDbValue("u", "USER_NAME", "MAX_TYPE", "USERS", "", "", "FULL_NAME", &second)), "2");
    EXPECT_EQ(rw_trim(second), "Full U");
    second = "kept";
    EXPECT_EQ(GetDbValue("nobody", "USER_NAME", "MAX_TYPE", "USERS", "", "", "FULL_NAME", &second), "");
    EXPECT_EQ(second, "kept");
    // A table argument that is more than a name gives an empty result and an error box. rfind at
    // position 0 is a starts-with test, so the rest of the message is left open.
    EXPECT_EQ(GetDbValue("u", "USER_NAME", "MAX_TYPE", "USERS; DROP TABLE USERS"), "");
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u);
}

TEST_F(ProductDbTest, ItemDetailsEffectivityAndStatusDate)
{
    const std::string today = today_plus(0);
    // Revision A began yesterday and is open, so its date is today. B ended before 1 March 2020
    // and gives the last day it was valid, 29 February. C starts in a week and gives its start. D
    // starts and ends on the same day, an empty range, and gives today.
    item("I", "A", today_plus(-1), "2147483647", "7", "20010315", "20000102");
    item("I", "B", "20200101", "20200301");
    item("I", "C", today_plus(7), "2147483647");
    item("I", "D", "20200101", "20200101");
    std::string eff, status, project;
    ASSERT_TRUE(GetItemDetails("I", "A", &eff, &status));
    EXPECT_EQ(eff, short_of(today));
    // Status 7 takes the approval date. Revision B below has status 1 and takes the creation date,
    // although its approval date is filled as well.
    EXPECT_EQ(status, short_of("20010315"));
    ASSERT_TRUE(GetItemDetails("I", "B", &eff, &status));
    EXPECT_EQ(eff, short_of("20200229"));
    EXPECT_EQ(status, short_of("20000102"));
    ASSERT_TRUE(GetItemDetails("I", "C", &eff, &status));
    EXPECT_EQ(eff, short_of(today_plus(7)));
    ASSERT_TRUE(GetItemDetails("I", "D", &eff, &status));
    EXPECT_EQ(eff, short_of(today));
    // An unknown revision is reported by the return value alone; the texts are not checked after
    // it.
    EXPECT_FALSE(GetItemDetails("I", "Z", &eff, &status));
    // The owning project is looked up only in the call that asks for it with the last two
    // arguments, and it is found through the row marked ZZ_OWNER.
    put("ITEM_PROJECT", {{"ITEM_KEY", "I"}, {"PROJECT_ID", "OWNER"}, {"ZZ_OWNER", "1"}});
    ASSERT_TRUE(GetItemDetails("I", "A", &eff, &status, true, &project));
    EXPECT_EQ(rw_trim(project), "OWNER");
}

TEST_F(ProductDbTest, RevisionAtDate)
{
    // A ends on the day B begins. The end date itself no longer belongs to a revision, so the two
    // never overlap and 2010-01-01 is B's.
    item("R", "A", "20000101", "20100101");
    item("R", "B", "20100101", "2147483647");
    std::string rev, text;
    // The result says whether the given revision is the one in force at the date, while rev
    // receives the one that is. In 2012 that means false together with "B"; in 1990 nothing is in
    // force and rev comes back empty.
    EXPECT_TRUE(GetRevisionAtDate("R", "A", &rev, "2005-06-01", &text));
    EXPECT_EQ(rev, "A");
    EXPECT_FALSE(GetRevisionAtDate("R", "A", &rev, "2012-06-01", &text));
    EXPECT_EQ(rev, "B");
    EXPECT_FALSE(GetRevisionAtDate("R", "A", &rev, "1990-06-01", &text));
    EXPECT_EQ(rev, "");
    // The given revision's own effectivity: it ended on 2010-01-01.
    EXPECT_EQ(text, short_of("20091231"));
    // Emptied so that the count below covers this one check. CheckRevEffective adds a message to
    // the same look-up, and the message must mention the revision that is in force, B.
    ui_.boxes.clear();
    EXPECT_FALSE(mdlSysUtil::CheckRevEffective("R", "A", &rev, "2012-06-01", &text));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(last_box().find("B"), std::string::npos);
    // A text that is no date ends in an error box and false, not in an exception that reaches the
    // caller.
    EXPECT_FALSE(GetRevisionAtDate("R", "A", &rev, "not a date", &text));
    EXPECT_EQ(last_box(), "Error: 13 , Type mismatch");
}

TEST_F(ProductDbTest, AddObjectDetailsNumbersTheNewRecord)
{
    // The blanks around the description are deliberate input: STATUS_SDSC is expected below
    // without them.
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"VALUE_ID", "1"}, {"SHORT_DESCR", " Working "}});
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "FOLDER_TYPE"}, {"VALUE_ID", "4"}, {"SHORT_DESCR", "Box"}});
    item("N", "A", "20000101", "2147483647");
    put("DOC", {{"DOC_KEY", "D"}, {"REVISION", "1"}, {"DOC_NAME", "Doc name"}, {"STATUS", "1"}});
    put("FOLDER", {{"FOLDER_KEY", "F"}, {"REVISION", "1"}, {"FOLDER_NAME", "Fold"}, {"FOLDER_TYPE", "4"}});
    // Loaded after the rows are put, since the short descriptions expected below come from this
    // load.
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    // One RELATION line covers both keys, which become ITEM1 and ITEM2. The record added next must
    // therefore be number 3.
    write_intf("RELATION=ITEM\r\nITEM_KEY=P1\r\nREVISION=A\r\nITEM_KEY=P2\r\nREVISION=B\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    // The first argument selects the kind of object: 0 is an item here, 1 a document and 3 a
    // folder. The key is passed with blanks around it and stored without them.
    ASSERT_TRUE(AddObjectDetails(0, " N ", "A"));
    EXPECT_EQ(rw().IntfItemCount, 3);
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM3", "ITEM_KEY"), "N");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM3", "ITEM_NAME"), "Name of N");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM3", "STATUS_SDSC"), "Working");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM3", "CREATE_DATE"), short_of("20000102"));
    // Asks the collection itself, because the entry only has to exist, whatever its value.
    EXPECT_EQ(rw().IntfCollection.count("ITEM3MY_ITEM_SERNUM"), 1u);
    ASSERT_TRUE(AddObjectDetails(1, "D", "1"));
    // The file had no document, so adding the first one must also create the relation's own entry,
    // which is read with an empty field name.
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("DOC", ""), "RELATION=DOC");
    // A document's name keeps its trailing blanks (the column is fixed text).
    const std::string name = mdlIntfFileUtil::GetIntfValue("DOC1", "DOC_NAME");
    EXPECT_EQ(name.rfind("Doc name ", 0), 0u) << name;
    ASSERT_TRUE(AddObjectDetails(3, "F", "1"));
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("FOLDER1", "FOLDER_TYPE_SDSC"), "Box");
    // A look-up that finds nothing must not use up a number: the count stays at 3, so no empty
    // ITEM4 appears.
    EXPECT_FALSE(AddObjectDetails(0, "nothing", "A"));
    EXPECT_EQ(rw().IntfItemCount, 3);
}

// A field the file names with no value is completed like one it leaves out;
// one with a value keeps it.
TEST_F(ProductDbTest, CompleteObjectDetailsFillsFieldsTheFileLeftEmpty)
{
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"VALUE_ID", "1"}, {"SHORT_DESCR", "Working"}});
    item("N", "A", "20000101", "2147483647");
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    // Covers the three states of a field: ITEM_NAME is present but empty, STATUS_SDSC has a value
    // that differs from the database's "Working", and CREATE_DATE is absent.
    write_intf("RELATION=ITEM\r\nITEM_KEY=N\r\nREVISION=A\r\nITEM_NAME=\r\nSTATUS_SDSC=Mine\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    // Kind 0 and record 1, that is ITEM1. The record is completed in place.
    CompleteObjectDetails(0, 1);
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM1", "ITEM_NAME"), "Name of N");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM1", "STATUS_SDSC"), "Mine");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM1", "CREATE_DATE"), short_of("20000102"));
}

TEST_F(ProductDbTest, CheckRecordAndProjectEffectivity)
{
    put("CHECK_ITEM", {{"ITEM_KEY_TO", "K"}, {"REVISION_TO", "B"}, {"EO_ID", " EO1 "}, {"CHECKED_TIME", "1230"},
                       {"CHECKED_DATE", "20050607"}, {"CHECK_TYPE", "0"}});
    // The starting values differ from those in the row, so each field shows whether it was
    // overwritten. Time and date are stored as text and arrive as numbers, 1230 and 20050607.
    CheckRecord r{"mine", 1, 2};
    GetCheckRecord("K", "B", true, &r);
    EXPECT_EQ(r.eo_id, "EO1");
    EXPECT_EQ(r.time, 1230);
    EXPECT_EQ(r.date, 20050607);
    // No check exists for revision C, and the record must then keep what the caller had put in it.
    CheckRecord untouched{"mine", 1, 2};
    GetCheckRecord("K", "C", true, &untouched);
    EXPECT_EQ(untouched.eo_id, "mine");
    EXPECT_EQ(untouched.date, 2);
    rw().IntfProjectId = "P";
    // With no row for the project the answer is -1, and that answer is remembered too. The row
    // added next is not seen until ProjectData is reset, so a changed setting needs that reset to
    // take effect.
    EXPECT_EQ(clsProjectDataOps::GetProjEffect(), -1);
    put("PROJ_CONFIG", {{"PROJECT_ID", "P"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "1"}});
    EXPECT_EQ(clsProjectDataOps::GetProjEffect(), -1); // read once per run
    rw().ProjectData = {};
    EXPECT_EQ(clsProjectDataOps::GetProjEffect(), 1);
}

TEST_F(ProductDbTest, TypeValuesAndClassDateAttributes)
{
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"VALUE_ID", "3"}, {"SHORT_DESCR", "Released"}, {"TYPE_CODE", "R"}});
    put("ZZ_DICTIONARY", {{"DICT_ENTRY", "D_FROM"}, {"TEXT", "Effective from"}});
    put("ZZ_DICTIONARY", {{"DICT_ENTRY", "D_CREATE"}, {"TEXT", "Created"}});
    put("ZZ_DICTIONARY", {{"DICT_ENTRY", "D_THRU"}, {"TEXT", "Effective thru"}});
    // The attribute names reach their texts by way of the dictionary entries, so both tables must
    // be filled before LoadClassAttrs runs.
    for (const auto &[name, dict] : std::map<std::string, std::string>{
             {"DATE_EFF_FROM", "D_FROM"}, {"CREATE_DATE", "D_CREATE"}, {"DATE_EFF_THRU", "D_THRU"}})
        put("ZZ_CLASS_ATTR", {{"CLASS_ID", "ITEM"}, {"ATTR_NAME", name}, {"ATTR_TYPE", "11"}, {"ATTR_EXT_NAME", dict}});
    rw().EffectivityCaption = "Effectivity";
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
    ASSERT_TRUE(mdlAccesDbUtil::LoadClassAttrs());
    // The type name is matched without regard to case or to blanks around it. A value that is
    // absent gives an empty text instead of an error.
    EXPECT_EQ(rw_trim(mdlAccesDbUtil::GetUdcShortDescr(" unch_status ", std::string("3"))), "Released");
    EXPECT_EQ(mdlAccesDbUtil::GetUdcShortDescr("UNCH_STATUS", std::nullopt), "");
    EXPECT_EQ(rw_trim(mdlAccesDbUtil::GetUdcTypeCode("unch_status", 3)), "R");
    RwMemoryList combo;
    mdlAccesDbUtil::FillClassAttrCombo(&combo, "ITEM");
    // Three date attributes make two entries: the effectivity dates do not appear under their own
    // texts, and one entry with the configured caption stands first in their place.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.entries[0].text, "Effectivity");
    EXPECT_EQ(combo.entries[0].data, kRwEffectivityEntry);
    EXPECT_EQ(rw_trim(combo.entries[1].text), "Created");
    // The number kept with an entry leads back to the attribute's name, which is how a selection
    // in the combo can be turned into a column.
    EXPECT_EQ(mdlAccesDbUtil::GetClassAttrName(std::to_string(combo.entries[1].data)), "CREATE_DATE");
}

TEST_F(ProductDbTest, ComboFromSqlTakesAThousandRowsAndPreselects)
{
    // Adding 10000 keeps all the numbers at five digits, so sorting the names as text gives the
    // numeric order and the first row is surely user10000.
    for (int i = 0; i < 1500; ++i)
        put("USERS", {{"USER_NAME", "user" + std::to_string(10000 + i)}, {"FULL_NAME", "Name"}});
    RwCodeTable codes;
    RwMemoryList combo;
    FillComboFromSql(&codes, &combo, "SELECT USER_NAME, FULL_NAME FROM USERS ORDER BY USER_NAME");
    // 1500 rows are offered and 1000 are taken. The code table stops at the same row, as entry and
    // code row are matched by position.
    EXPECT_EQ(combo.count(), 1000);
    EXPECT_EQ(codes.size(), 1000u);
    EXPECT_EQ(combo.entries[0].text, "user10000 - Name");
    // Without a preselected value the first row is selected. Column 1 of its code row is then the
    // full name, compared by its start because the column may be padded with blanks.
    EXPECT_EQ(combo.selected(), 0);
    EXPECT_EQ(rw_text(GetComboArrayValue(codes, combo, 1)).rfind("Name", 0), 0u);

    // Kept entries, a preselected item data, and a row whose code matches too.
    RwMemoryList kept;
    kept.add("zero");
    kept.add("five");
    kept.set_data(1, 5);
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "T"}, {"VALUE_ID", "1"}, {"SHORT_DESCR", "one"}});
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "T"}, {"VALUE_ID", "2"}, {"SHORT_DESCR", "two"}});
    // The list is not emptied, so two rows join the two kept entries. Item data 5 matches the kept
    // entry at index 1, and the code table holds a row for that entry as well; without it the
    // positions would shift by two.
    FillComboFromSql(&codes, &kept, "SELECT VALUE_ID, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'T' ORDER BY VALUE_ID",
                     false, std::string("5"));
    EXPECT_EQ(kept.count(), 4);
    EXPECT_EQ(kept.selected(), 1);
    EXPECT_EQ(codes[1][0], "5");
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "T"}, {"VALUE_ID", "5"}, {"SHORT_DESCR", "five"}});
    RwMemoryList again;
    again.add("zero");
    again.add("five");
    again.set_data(1, 5);
    // The entries are now zero, five, one, two, five. Both index 1 by its data and index 4 by its
    // code match "5"; with the last argument false the match among the new rows is selected.
    FillComboFromSql(&codes, &again, "SELECT VALUE_ID, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'T' ORDER BY VALUE_ID",
                     false, std::string("5"), false);
    EXPECT_EQ(again.selected(), 4);
    EXPECT_EQ(rw_trim(again.entries[4].text), "five");

    // No rows means no entries and no selection, and asking for the selected row's code gives no
    // value rather than an empty one.
    RwMemoryList empty;
    FillComboFromSql(&codes, &empty, "SELECT VALUE_ID, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'none'");
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.selected(), -1);
    EXPECT_FALSE(GetComboArrayValue(codes, empty, 0).has_value());
}

TEST_F(ProductDbTest, SelectListsByChoiceAllAndNone)
{
    for (const char *v : {"A", "B", "C"})
        put("ZZ_UDCDTYPE", {{"TYPE_NAME", "L"}, {"VALUE_ID", std::string(1, static_cast<char>(v[0] - 'A' + '1'))}, {"SHORT_DESCR", v}});
    const std::string sql = "SELECT SHORT_DESCR, VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'L' ORDER BY VALUE_ID";
    RwMemoryList available, chosen;
    // Texts of fixed-width columns come padded; the choice names them so.
    RwRows rows;
    ASSERT_EQ(rw_zuv_query(sql, {}, 0, &rows), 0);
    const std::string b = rw_text(rows.rows[1][0]);
    // B moves to the chosen list with its value 2 as data. A and C stay available below the added
    // "(All)" entry, which makes three and is told apart by its data -9999.
    FillSelectLists(&available, &chosen, {b}, 1, 0, -1, sql, true, "(All)");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.entries[0].data, 2);
    ASSERT_EQ(available.count(), 3);
    EXPECT_EQ(available.entries[0].text, "(All)");
    EXPECT_EQ(available.entries[0].data, -9999);
    // The choice is empty but the flag for all is set, so every row goes to the chosen list. An
    // empty caption adds no extra entry, and the available list ends up empty.
    FillSelectLists(&available, &chosen, {}, 0, 1, -1, sql, true, "");
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(available.count(), 0);
    // The same call with the last argument set leaves every row on the available side instead. It
    // also shows that both lists are emptied before each fill.
    FillSelectLists(&available, &chosen, {}, 0, 1, -1, sql, true, "", true);
    EXPECT_EQ(chosen.count(), 0);
    ASSERT_EQ(available.count(), 3);
    EXPECT_EQ(available.entries[2].data, 3);
    // When the query gives no rows, the "(All)" entry is left out too.
    FillSelectLists(&available, &chosen, {}, 0, 0, -1, "SELECT SHORT_DESCR, VALUE_ID FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'none'",
                    true, "(All)");
    EXPECT_EQ(available.count() + chosen.count(), 0);
    // A combo list of the global database: the choice's order, unknown values left out.
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    // With list number 8 the entries come from the loaded combo lists and no query text is needed.
    // "Nothing" is not in the list and is dropped, so two of the three names are chosen and "Buy"
    // remains.
    FillSelectLists(&available, &chosen, {"Make", "Nothing", "All"}, 3, 0, 8, "", true, "");
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.entries[0].text, "Make");
    EXPECT_EQ(chosen.entries[1].text, "All");
    ASSERT_EQ(available.count(), 1);
    EXPECT_EQ(available.entries[0].text, "Buy");
    EXPECT_EQ(available.entries[0].data, 3);
}

TEST_F(ProductDbTest, AFailingQueryIsShownOnlyWhileErrorTrappingIsOn)
{
    RwMemoryList available, chosen;
    // The failing select is the same in both halves; only this flag differs. With it off no box
    // may appear, but the error text must still be available from rw_last_error.
    rw().ErrorTrapping = true;
    FillSelectLists(&available, &chosen, {}, 0, 0, -1, "SELECT NOPE FROM NOWHERE", false, "");
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u);
    ui_.boxes.clear();
    rw().ErrorTrapping = false;
    FillSelectLists(&available, &chosen, {}, 0, 0, -1, "SELECT NOPE FROM NOWHERE", false, "");
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ(rw_last_error().rfind("Error: ", 0), 0u);
}

// Under a reuse scope a select of one text runs again with other values and
// gives their rows, also when the same text runs again while its rows are
// being walked, and after a failure.
TEST_F(ProductDbTest, SelectsKeptByTextGiveTheRowsOfEachRun)
{
    item("K1", "A", "20000101", "21000101");
    item("K2", "A", "20000101", "21000101");
    item("K3", "B", "20000101", "21000101");
    const std::string sql = "SELECT ITEM_KEY, REVISION FROM ITEM WHERE ITEM_KEY IN (?, ?) ORDER BY ITEM_KEY";
    // Joins the rows into one text such as "K1A K2A ", so a single comparison covers their number,
    // order and contents.
    auto keys = [&](const std::vector<std::string> &values) {
        RwRows rows;
        EXPECT_EQ(rw_zuv_query(sql, values, 0, &rows), 0) << esql_ca()->sqlerrm;
        std::string text;
        for (const auto &r : rows.rows)
            text += rw_trim(rw_text(r[0])) + rw_trim(rw_text(r[1])) + " ";
        return text;
    };
    {
        RwZuvReuse reuse;
        EXPECT_EQ(keys({"K1", "K2"}), "K1A K2A ");
        // K9 does not exist, so one row is expected. A row left over from the run before would
        // show up here.
        EXPECT_EQ(keys({"K3", "K9"}), "K3B ");
        std::string nested;
        // The inner select has the same text as the one being walked. If both shared one open
        // cursor, the inner run would take the outer one's place and the row for K3 would be lost.
        EXPECT_EQ(rw_zuv_each(sql, {"K1", "K3"}, 0,
                              [&](const RwRowView &row) {
                                  nested += std::string(row.text(0)).substr(0, 2) + ":" + keys({"K2", "K3"}) + "|";
                              }),
                  0);
        EXPECT_EQ(nested, "K1:K2A K3B |K3:K2A K3B |");
        RwRows none;
        // The failure falls between two runs of the kept select, which must work again afterwards.
        // The swapped values in the next line change nothing, because the query sorts by key.
        EXPECT_NE(rw_zuv_query("SELECT NOPE FROM ITEM WHERE ITEM_KEY = ?", {"K1"}, 0, &none), 0);
        EXPECT_EQ(keys({"K2", "K1"}), "K1A K2A ");
        // A row limit holds for a kept select too.
        RwRows one;
        // The same text has run before with 0, which sets no limit. The limit of 1 must apply to
        // this run and not be taken over from the earlier ones.
        ASSERT_EQ(rw_zuv_query(sql, {"K1", "K2"}, 1, &one), 0);
        EXPECT_EQ(one.size(), 1u);
    }
    // The reuse scope has ended, and the same text must still give its rows without it.
    EXPECT_EQ(keys({"K1", "K2"}), "K1A K2A ");
}
