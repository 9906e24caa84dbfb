// erpexport_dbtest.cpp - the export of an item structure to the ERP through
// cadhost: an item P with child C1, which has child C2, into the interface
// tables of this database, and with the on-line connection to the test ERP;
// an unknown item transfers nothing; the flat variant exports on its last
// call only.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CadErpExport : public cadtest::CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"BOM_HISTORY", "ZXDPR410", "ZXDPR520", "ZXDPR620", "ZXDPR761", "ZXLST761", "UNIT_EFFE_DEF"});
        auto item = [](const char *key) {
            return std::pair{"ITEM", Row{{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", "part"}, {"STATUS", "7"},
                                         {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto link = [](const char *parent, const char *child, const char *find_no) {
            return std::pair{"ITEM_PS_DEF",
                             Row{{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                 {"FIND_NO", find_no}, {"QUANTITY", "3"}, {"DATE_EFF_FROM", "20000101"},
                                 {"DATE_EFF_THRU", "2147483647"}}};
        };
        seed_rows({item("P"), item("C1"), item("C2"), link("P", "C1", "0010"), link("C1", "C2", "0020"),
                   {"PROJ_CONFIG", Row{{"PROJECT_ID", "*"}, {"PREF_NAME", "EFFE_MODE"}, {"PREF_VALUE", "0"}}}});
        unsetenv("VPDM_OLC");
    }
    // Today in the session's date form, quoted.
    std::string today() { return connected({"GetSysDate"}).at(0).substr(std::string("GetSysDate -> ").size()); }
};

TEST_F(CadErpExport, TheStructureGoesIntoTheInterfaceTables)
{
    const std::string date = today();
    const Lines out = connected({"CAD_ExportToVesk NOPE A " + date + " 0 NULL", "CAD_ExportToVesk P A " + date +
                                                                                    " 0 ITEM,DOC"});
    // An unknown item: the read's status (not found shows nothing).
    EXPECT_EQ(out, (Lines{"CAD_ExportToVesk -> 5", "CAD_ExportToVesk -> 1"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT FROM ZXDPR410 ORDER BY ITEM_KEY, PROJECT"),
              (Lines{"C1|DOC", "C1|ITEM", "C2|DOC", "C2|ITEM", "P|DOC", "P|ITEM"}));
    const Lines bom = rows("SELECT PARENT_ITEM, CHILD_ITEM, FIND_NO FROM ZXDPR520 WHERE PROJECT = 'ITEM'");
    for (const char *link : {"P|C1|0010", "C1|C2|0020"})
        EXPECT_NE(std::find(bom.begin(), bom.end(), link), bom.end()) << link << testing::PrintToString(bom);
}

// The ERP's own records of the demo (DLL_PARAM) and its setup values, for
// the on-line connection to the test ERP ("VPDM_OLC"; no CONNECTIVITY
// setting).
class CadErpOnline : public CadErpExport {
protected:
    void SetUp() override
    {
        CadErpExport::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"DLL_PARAM", "VESK_PROJECTS", "ZXUNS812", "ZXGRP802", "ZXENG801", "UNIT_EFFE_AD"});
        std::vector<std::pair<const char *, Row>> seeds;
        for (auto &r : objtest::read_dat("../demo/dll_param.dat"))
            seeds.emplace_back("DLL_PARAM", Row(r.begin(), r.end()));
        for (auto &r : objtest::read_dat("../demo/sys_config.dat"))
            if (r["PREF_NAME"] == "VESK_COMPANY" || r["PREF_NAME"] == "LAST_UPDATE")
                seeds.emplace_back("SYS_CONFIG", Row(r.begin(), r.end()));
        seed_rows(seeds);
        const std::string lib = CADBRIDGE_LIBRARY;
        erp_ = host_ + "/erp.db";
        setenv("VPDM_OLC", "Y", 1);
        setenv("VPDM_TEST_ERP_DB", erp_.c_str(), 1);
        setenv("VPDM_ERP_LIB", (lib.substr(0, lib.rfind('/')) + "/libvpdm_exp.so").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VPDM_OLC");
        unsetenv("VPDM_TEST_ERP_DB");
        unsetenv("VPDM_ERP_LIB");
        CadErpExport::TearDown();
    }
    // The keys of the items the test ERP received, in order, joined by ",".
    std::string received_items() const
    {
        std::string out;
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        const char *sql = "SELECT value FROM received WHERE field = 'ITEM_KEY' AND func = 'write_item' ORDER BY rec";
        if (sqlite3_open_v2(erp_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out += (out.empty() ? "" : ",") + std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    std::string erp_;
};

TEST_F(CadErpOnline, TheTestErpReceivesTheItems)
{
    EXPECT_EQ(connected({"CAD_ExportToVesk P A " + today() + " 0 ITEM"}), (Lines{"CAD_ExportToVesk -> 1"}));
    EXPECT_EQ(received_items(), "P,C1,C2");
}

TEST_F(CadErpExport, TheFlatVariantExportsOnItsLastCall)
{
    const std::string date = today();
    // An index above the count is ignored with 1, also with no sequence
    // open; an index below it outside a sequence is refused.
    EXPECT_EQ(connected({"CAD_ExportToVeskVB P A " + date + " 0 ITEM 3 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 1 0",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 2 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 1 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 3 2"}),
              (Lines{"CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 0",
                     "CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 1"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR410"), (Lines{"0"}));
    EXPECT_EQ(connected({"CAD_ExportToVeskVB P A " + date + " 0 ITEM 1 2",
                         "CAD_ExportToVeskVB P A " + date + " 0 ITEM 2 2"}),
              (Lines{"CAD_ExportToVeskVB -> 1", "CAD_ExportToVeskVB -> 1"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ZXDPR410 WHERE PROJECT = 'ITEM' ORDER BY ITEM_KEY"),
              (Lines{"C1", "C2", "P"}));
}

} // namespace
