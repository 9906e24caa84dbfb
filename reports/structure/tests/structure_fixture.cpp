// structure_fixture.cpp - the product database of the structure tests.
#include "reports/structure/tests/structure_fixture.h"

#include "reports/connect_db.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/intf_file.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Sets up the product and work databases for the structure tests and gives them helpers to store
// data, print and read results. SetUp goes from the base fixture to the product tables, then the
// interface file and the local work database, and a fatal failure on the way ends it. item, link
// and site_link write the product tables a build reads; work_table shows the work tables it
// writes, and print_pdf returns the text of a printed template. ErrorTrapping ends up off, so a
// failing read reaches a test as an exception unless the test turns trapping on.
void StructureFixture::SetUp()
{
    RwProductFixture::SetUp();
    if (HasFatalFailure())
        return;
    // Names the product tables used by the tests. A test that needs another one, such as
    // ZZ_UDCDTYPE, creates it itself.
    connect({"ITEM", "ITEM_PS_DEF", "SRL_EFFCT_DEF", "AS_BUILT", "REF_DES_DEF", "ALTR_GLOBAL", "ALTR_LCL_DEF", "ITEM_DOC",
             "DOC", "CHECK_ITEM", "ITM_TRNS_HIST", "ITM_VND_MNF", "VENDORS", "UNIT_EFFE_AD", "PROJ_CONFIG", "MATERIAL",
             "MATERIAL_ITEM", "MANUFACTURERS", "CHECK_DOC", "DATASET", "DOC_DATASET", "AREA", "STORTREE", "FOLDER",
             "FOLDER_ITEM", "FOLDER_DOC", "FOLDER_PROJECT", "PROJECT", "USERS", "EO", "EO_DOC", "EO_ITEM",
             "EO_RT_CUR_STP", "EO_RT_USR_STP", "EO_EXT_CMNT", "AREA_NETNODE", "CHECK_FOLDER", "ITEM_KEYWORD", "KEY_GLOSS"});
    if (HasFatalFailure())
        return;
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nRELATION=ITEM\r\nITEM_KEY=T\r\nREVISION=A\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
    rw().ErrorTrapping = false;
}

void StructureFixture::TearDown()
{
    rw_zuv_close();
    RwProductFixture::TearDown();
}

// The item name is derived from the key, so the printing tests can look for texts such as Name of
// B.
void StructureFixture::item(const std::string &key, const std::string &rev, const std::string &from,
                            const std::string &thru, const std::string &status, const std::string &systime,
                            const std::string &type)
{
    put("ITEM", {{"ITEM_KEY", key}, {"REVISION", rev}, {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", thru},
                 {"STATUS", status}, {"ZZ_SYSTIME", systime}, {"ITEM_TYPE", type}, {"ITEM_NAME", "Name of " + key}});
}

void StructureFixture::link(const std::string &parent, const std::string &rev, const std::string &child,
                            const std::string &find, const std::string &quantity, const std::string &from,
                            const std::string &thru)
{
    // Being static, the counter runs on through all tests of the process. Ids stay unique, but a
    // test must not expect a particular value.
    static long id = 0;
    put("ITEM_PS_DEF", {{"ZZ_ID", std::to_string(++id)}, {"PARENT_ITEM", parent}, {"PARENT_REVISION", rev},
                        {"CHILD_ITEM", child}, {"FIND_NO", find}, {"QUANTITY", quantity}, {"DATE_EFF_FROM", from},
                        {"DATE_EFF_THRU", thru}});
}

void StructureFixture::exec(const std::string &sql)
{
    const int32_t status = esql_execute_immediate(sql.c_str());
    // 100 is SQL's "no row" status and is accepted, so an UPDATE that matches nothing passes here.
    // The ASSERT leaves only this function; a caller has to test HasFatalFailure itself to stop.
    ASSERT_TRUE(status == 0 || status == 100) << sql << " " << esql_ca()->sqlerrm;
}

// The old mode is saved in the initialiser, before the body overwrites it. The destructor puts it
// back even when a failed ASSERT returns early, and nested objects unwind in reverse order.
CustomizeMode::CustomizeMode(int mode) : before_(rw().CustomizeCode)
{
    rw().CustomizeCode = mode;
}

CustomizeMode::~CustomizeMode()
{
    rw().CustomizeCode = before_;
}

// Has to run before site_link, which updates these columns.
void StructureFixture::add_site_link_columns()
{
    for (const char *c : {"VJ_BALLOON_NO", "VJ_ASSEMBLY", "VJ_LINK_TEXT"})
        exec(std::string("ALTER TABLE ITEM_PS_DEF ADD ") + c + " VARCHAR(20)");
}

// Changes links already stored by link(); all links between the parent and the child are updated,
// whatever their find number. A value of ~ is written as NULL, the same sign work_table uses to
// show one.
void StructureFixture::site_link(const std::string &parent, const std::string &child, const std::string &balloon,
                                 const std::string &assembly, const std::string &text)
{
    auto value = [](const std::string &v) { return v == "~" ? std::string("NULL") : "'" + v + "'"; };
    exec("UPDATE ITEM_PS_DEF SET VJ_BALLOON_NO = " + value(balloon) + ", VJ_ASSEMBLY = " + value(assembly) +
         ", VJ_LINK_TEXT = " + value(text) + " WHERE PARENT_ITEM = '" + parent + "' AND CHILD_ITEM = '" + child + "'");
}

std::string StructureFixture::print_pdf(const std::string &templateName, const std::vector<std::string> &texts,
                                        const std::string &picture)
{
    rw_test_app();
    rw_add_pdf_printer("PDF Test", folder());
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF Test";
    rw().PrintCopies = 1;
    rw().CurrentTitle = rw().AppTitle;
    RwReportHost host;
    const std::string pdf = folder() + "/PDF Test-1.pdf";
    // Removes the file of an earlier print, so that a print that fails cannot pass with old text
    // when a test prints several templates.
    std::remove(pdf.c_str());
    EXPECT_TRUE(mdlCrystalUtil::RunReport(&host, templateName, "", texts, 0, {}, false)) << last_box();
    const std::string text = rw_pdf_text(pdf);
    // Only when the variable names a directory is the first page also saved there as a PNG, under
    // the name in picture. Otherwise the printing tests do not need pdftoppm.
    if (const char *shots = std::getenv("VPDM_KIT_SHOTS"); shots != nullptr && *shots != '\0') {
        const std::string cmd = "mkdir -p '" + std::string(shots) + "' && pdftoppm -png -r 60 -f 1 -l 1 '" + pdf +
                                "' '" + std::string(shots) + "/" + picture + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    host.close_all();
    rw_clear_pdf_printers();
    return text;
}

// Turns a result into text: fields separated by |, a line break after each row, NULL as ~ and
// empty text as nothing, so the two can be told apart. A failed query is recorded as a test
// failure and does not stop the caller. Rows come as the query returns them, so a select of
// several rows should name its order.
std::string StructureFixture::work_table(const std::string &select)
{
    RwRows rows;
    EXPECT_TRUE(rw().LocalDb->query(select, {}, &rows)) << rw().LocalDb->error();
    std::string out;
    for (const auto &row : rows.rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "|" : "") + (row[c] ? *row[c] : std::string("~"));
        out += line + "\n";
    }
    return out;
}
