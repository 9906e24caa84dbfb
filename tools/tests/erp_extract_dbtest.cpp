// erp_extract_dbtest.cpp - the extract of items and part lists to the ERP:
// the interface tables and the transfer log of a run and of its repetition,
// an ERP item left out, a failure under mode 2 that leaves only its log row,
// table names that are not tables, and the on-line road through the test
// library.
//
//   A (0010) -> B        all released, owned by P1;
//     (0020) -> C        targets the blank project ("STANDARD") and P2
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/result.h"
#include "db/fsql_arraysel.h"
#include "tools/erp_extract.h"
#include "tools/tests/erp_fixture.h"

namespace {

using namespace erptest;

const std::string kTargets = std::string("STANDARD") + ERP_PROJECT_SEPARATOR + "P2";

class ErpExtract : public ErpDb {
protected:
    void SetUp() override
    {
        ErpDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *k : {"A", "B", "C"})
            item(k);
        link("A", "B", "0010");
        link("A", "C", "0020");
    }
    void link(const char *parent, const char *child, const char *find)
    {
        put("ITEM_PS_DEF",
            {{"PARENT_ITEM", parent},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", child},
             {"FIND_NO", find},
             {"QUANTITY", "2"},
             {"DATE_EFF_FROM", "20000101"},
             {"DATE_EFF_THRU", "2147483647"}});
    }
    // Runs the extract over the given items (revision A).
    [[nodiscard]] Rc extract(std::vector<std::string> keys, short mode, short connectivity,
                             const std::string &targets = kTargets, const char *link_class = "ITEM_PS_DEF")
    {
        std::string in;
        for (const std::string &k : keys)
            in += (in.empty() ? "'" : ", '") + k + "'";
        Array *a = nullptr;
        EXPECT_EQ(ArraySelect(
                      ("SELECT ITEM_KEY, REVISION FROM ITEM WHERE ITEM_KEY IN (" + in + ") ORDER BY ITEM_KEY").c_str(),
                      nullptr, OPEN_FLEXIBLE, &a, 0, 16, 0, nullptr, 0),
                  RC_OK);
        ArrayOwner own(a);
        const Rc rc = DCOM_Extract_Exec(a, 0, targets.c_str(), 0, mode, link_class, nullptr, connectivity);
        if (rc == RC_OK)
            EXPECT_EQ(trans_commit(), RC_OK); // the caller's commit
        else
            (void)trans_rollback();
        return rc;
    }
    void effe_mode(const char *value)
    {
        exec(std::string("UPDATE PROJ_CONFIG SET PREF_VALUE = '") + value + "' WHERE PREF_NAME = 'EFFE_MODE'");
        STUP_Free();
    }
};

TEST_F(ErpExtract, TableModeWritesItemsLinksLeavesAndOneLogRowPerItemAndProject)
{
    ASSERT_EQ(extract({"A"}, 2, 0), RC_OK);
    const std::vector<std::string> items = {"A|", "A|P2", "B|", "B|P2", "C|", "C|P2"};
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT FROM ZXDPR410 ORDER BY ITEM_KEY, PROJECT"), items);
    const std::vector<std::string> links = {"A|A|B|A|0010|20000101|2147483647|", "A|A|B|A|0010|20000101|2147483647|P2",
                                            "A|A|C|A|0020|20000101|2147483647|", "A|A|C|A|0020|20000101|2147483647|P2",
                                            "B|A|B|A|0010|19010101|2147483647|", "B|A|B|A|0010|19010101|2147483647|P2",
                                            "C|A|C|A|0010|19010101|2147483647|", "C|A|C|A|0010|19010101|2147483647|P2"};
    const char *link_select = "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, CHILD_REVISION, FIND_NO, "
                              "DATE_EFF_FROM, DATE_EFF_THRU, PROJECT FROM ZXDPR520 ORDER BY PARENT_ITEM, FIND_NO, "
                              "CHILD_ITEM, PROJECT";
    EXPECT_EQ(rows(link_select), links);
    const char *log_select = "SELECT ITEM_KEY, TO_PROJECT, ITEM_STATUS, BOM_STATUS, TRANS_BY FROM BOM_HISTORY "
                             "ORDER BY ITEM_KEY, TO_PROJECT";
    const std::vector<std::string> log = {"A||1|1|ann",   "A|P2|1|1|ann", "B||1|1|ann",
                                          "B|P2|1|1|ann", "C||1|1|ann",   "C|P2|1|1|ann"};
    EXPECT_EQ(rows(log_select), log);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT CHECKED_DATE), COUNT(DISTINCT CHECKED_TIME) FROM BOM_HISTORY"),
              std::vector<std::string>{"1|1"});
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ITEM WHERE TRANS_VESK = 2 ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(shown_code("N-2000-VESK_INTERFACE"));

    // A second run writes nothing twice; it only updates the log.
    exec("UPDATE BOM_HISTORY SET TRANS_BY = 'old', CHECKED_DATE = 19990101");
    ASSERT_EQ(extract({"A"}, 2, 0), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT FROM ZXDPR410 ORDER BY ITEM_KEY, PROJECT"), items);
    EXPECT_EQ(rows(link_select), links);
    EXPECT_EQ(rows(log_select), log);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BOM_HISTORY WHERE CHECKED_DATE = 19990101"), std::vector<std::string>{"0"});
}

TEST_F(ErpExtract, AnErpItemIsNotSent)
{
    item("X", {{"IN_HOUSE", "1"}});
    EXPECT_EQ(extract({"X"}, 2, 0), RC_REFUSED);
    EXPECT_TRUE(shown_code("W-2001-VESK_INTERFACE_ERR"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR410"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BOM_HISTORY"), std::vector<std::string>{"0"});
}

TEST_F(ErpExtract, AFailureUnderModeTwoLeavesOnlyItsLogRow)
{
    // C already went to the blank project under another revision.
    put("ZXDPR410", {{"ITEM_KEY", "C"}, {"REVISION", "Z"}, {"PROJECT", " "}});
    EXPECT_EQ(extract({"A"}, 2, 0), RC_FAILED);
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, PROJECT FROM ZXDPR410"), std::vector<std::string>{"C|Z|"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR520"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT ITEM_KEY, TO_PROJECT, ITEM_STATUS FROM BOM_HISTORY"), std::vector<std::string>{"C||3"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE TRANS_VESK = 2"), std::vector<std::string>{"0"});
    EXPECT_TRUE(shown_code("W-0043-MULTIPLE_REVISIONS"));
    EXPECT_TRUE(shown_code("W-2001-VESK_INTERFACE_ERR"));
}

TEST_F(ErpExtract, TableNamesThatAreNoTablesAreRefused)
{
    struct Case {
        const char *effe_mode;
        const char *link_class;
    } cases[] = {{"0", "ITEM_PS_DEF WHERE 1=1; DROP TABLE ITEM"}, {"2", "DOC_PS"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link_class);
        effe_mode(c.effe_mode);
        message_lines().clear();
        EXPECT_EQ(extract({"A"}, 2, 0, kTargets, c.link_class), RC_FAILED);
        EXPECT_TRUE(shown_code("E-8010-COMM-ERP_NO_TABLE"));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR410"), std::vector<std::string>{"0"});
    }
}

TEST_F(ErpExtract, OnLineTheErpGetsItemsLinksAndLeavesWithTheirMarkers)
{
    // On-line needs an effectivity mode other than date, serial and unit: refused under 0.
    EXPECT_EQ(extract({"A"}, 2, 1), RC_FAILED);
    EXPECT_TRUE(shown_code("E-0001-CONNECTIVITY-NOT_SUPPORTED"));
    effe_mode("-1");
    ASSERT_EQ(extract({"A"}, 2, 1), RC_OK);
    auto sent = [&](const char *func, const char *fields) {
        return erp("SELECT group_concat(value, '|') FROM (SELECT rec, value FROM received r WHERE func = " + q(func) +
                   " AND instr(" + q(fields) + ", ',' || field || ',') > 0 ORDER BY rec, instr(" + q(fields) +
                   ", ',' || field || ',')) GROUP BY rec ORDER BY rec");
    };
    EXPECT_EQ(sent("write_item", ",ITEM_KEY,PROJECT,"),
              (std::vector<std::string>{"A|", "A|P2", "B|", "B|P2", "C|", "C|P2"}));
    EXPECT_EQ(sent("write_leaf", ",ITEM_KEY,DATE_EFF_FROM,DATE_EFF_THRU,FLAG1,FLAG2,PROJECT,"),
              (std::vector<std::string>{"B|19010101|99999999|f|l|", "B|19010101|99999999|f|l|P2",
                                        "C|19010101|99999999|f|l|", "C|19010101|99999999|f|l|P2"}));
    EXPECT_EQ(sent("write_bom", ",PARENT_ITEM,CHILD_ITEM,FIND_NO,FLAG1,FLAG2,PROJECT,"),
              (std::vector<std::string>{"A|B|0010|f|n|", "A|C|0020|n|l|", "A|B|0010|f|n|P2", "A|C|0020|n|l|P2"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BOM_HISTORY WHERE ITEM_STATUS = 1 AND BOM_STATUS = 1"),
              std::vector<std::string>{"6"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZXDPR410"), std::vector<std::string>{"0"});
    // Both runs opened and closed their session, the refused one too.
    EXPECT_EQ(erp("SELECT what FROM events ORDER BY id"), (std::vector<std::string>{"init", "end", "init", "end"}));
}

TEST_F(ErpExtract, AFieldTheErpDoesNotKnowFailsTheItemAndLeavesOnlyItsLogRow)
{
    effe_mode("-1");
    // The ERP's item function knows every field of the record but COST.
    erp("INSERT INTO known SELECT DISTINCT 'write_item', field FROM (SELECT 'ITEM_KEY' AS field UNION SELECT "
        "'REVISION' UNION SELECT 'PROJECT' UNION SELECT 'RETURN_CODE')");
    EXPECT_EQ(extract({"A"}, 2, 1), RC_FAILED);
    EXPECT_TRUE(shown_code("E-8004-COMM-DLL_FUNC_FAIL"));
    EXPECT_EQ(rows("SELECT ITEM_KEY, TO_PROJECT, ITEM_STATUS, BOM_STATUS FROM BOM_HISTORY"),
              std::vector<std::string>{"A||3|0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM WHERE TRANS_VESK = 2"), std::vector<std::string>{"0"});
    EXPECT_TRUE(received("write_bom", "PARENT_ITEM").empty());
}

TEST_F(ErpExtract, UnitEffectivityRowsGoWithTheirLinks)
{
    exec("UPDATE ITEM_PS_DEF SET POSITION = '0200' WHERE CHILD_ITEM = 'C'");
    for (int i = 1; i <= 3; ++i)
        put("UNIT_EFFE_DEF",
            {{"PARENT_ITEM", "A"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", "B"},
             {"FIND_NO", "0010"},
             {"END_ITEM", "E"},
             {"UNIT_FROM", std::to_string(i * 10)},
             {"UNIT_THRU", "99"}});
    for (int i = 1; i <= 2; ++i)
        put("UNIT_EFFE_AD",
            {{"PARENT_ITEM", "A"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", "B"},
             {"FIND_NO", "0010"},
             {"POSITION", "0100"},
             {"SEQUENCE", std::to_string(i)},
             {"END_ITEM", "E"},
             {"UNIT_FROM", std::to_string(i * 10)}});
    struct Case {
        const char *mode;
        const char *links_select;
        std::vector<std::string> links;
        const char *units_select;
        std::vector<std::string> units;
    } cases[] = {
        {"2",
         "SELECT PARENT_ITEM, CHILD_ITEM, FIND_NO, PROJECT FROM ZXDPR520 ORDER BY PARENT_ITEM, FIND_NO",
         {"A|B|0010|", "A|C|0020|", "B|B|0010|", "C|C|0010|"},
         "SELECT CHILD_ITEM, UNIT_FROM, PROJECT FROM ZXDPR761 ORDER BY UNIT_FROM",
         {"B|10|", "B|20|", "B|30|"}},
        {"3",
         "SELECT PARENT_ITEM, CHILD_ITEM, POSITION, SEQUENCE FROM ZXDPR620 ORDER BY PARENT_ITEM, POSITION, SEQUENCE",
         {"A|B|0100|1", "A|B|0100|2", "A|C|0200|1", "B|B|0010|1", "C|C|0010|1"},
         "SELECT POSITION, SEQUENCE, UNIT_FROM FROM ZXLST761 ORDER BY SEQUENCE",
         {"0100|1|10", "0100|2|20"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        effe_mode(c.mode);
        FSQL_SetTransState(TRANS_CHANGES);
        for (const char *t : {"ZXDPR410", "ZXDPR520", "ZXDPR620", "ZXDPR761", "ZXLST761", "BOM_HISTORY"})
            esql_execute_immediate((std::string("DELETE FROM ") + t).c_str()); // 100 when it is empty
        EXPECT_EQ(trans_commit(), RC_OK);
        // Unit effectivity sends to the blank project alone.
        ASSERT_EQ(extract({"A"}, 2, 0), RC_OK);
        EXPECT_EQ(rows(c.links_select), c.links);
        EXPECT_EQ(rows(c.units_select), c.units);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM BOM_HISTORY WHERE TO_PROJECT = ' ' AND BOM_STATUS = 1"),
                  std::vector<std::string>{"3"});
    }
}

TEST_F(ErpExtract, ModeOneGoesOnAndAParentsLinksGoOnlyWhereItsChildrenWent)
{
    // B went to P2 under another revision: B fails there, A's part list with it.
    put("ZXDPR410", {{"ITEM_KEY", "B"}, {"REVISION", "Z"}, {"PROJECT", "P2"}});
    EXPECT_EQ(extract({"A"}, 1, 0), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT FROM ZXDPR410 WHERE REVISION = 'A' ORDER BY ITEM_KEY, PROJECT"),
              (std::vector<std::string>{"A|", "A|P2", "B|", "C|", "C|P2"}));
    EXPECT_EQ(rows("SELECT PARENT_ITEM, CHILD_ITEM, PROJECT FROM ZXDPR520 WHERE PARENT_ITEM = 'A' ORDER BY "
                   "CHILD_ITEM, PROJECT"),
              (std::vector<std::string>{"A|B|", "A|C|"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, TO_PROJECT, ITEM_STATUS, BOM_STATUS FROM BOM_HISTORY ORDER BY ITEM_KEY, "
                   "TO_PROJECT"),
              (std::vector<std::string>{"A||1|1", "A|P2|1|3", "B||1|1", "B|P2|3|3", "C||1|1", "C|P2|1|1"}));
    EXPECT_TRUE(shown_code("W-2001-VESK_INTERFACE_ERR"));
}

} // namespace
