// store_fixture.h - a scratch database with the schema and a small class
// catalogue for the object store's tests:
//
//   ST_ITEM   item: ITEM_NO + REV (identifier 801, index table ST_ITEM_IX),
//             DESCR (default "fresh"), UNIT (mandatory, default "pcs"),
//             NOTE (mandatory, no default), ZZ_COUNTER
//   ST_PART   subclass of ST_ITEM with MATERIAL
//   ST_BOM    hierarchical link (802): PARENT_NO/PARENT_REV and
//             CHILD_NO/CHILD_REV reference ST_ITEM's key (reference type
//             given per test case through bom_ref_type), QTY
//   ST_REL    symmetric link (803) by identity: A_ID, B_ID reference ST_ITEM
//             (type 0), KIND
//   ST_REV    revisioned item (804): ITEM_NO + REVISION, STATUS,
//             DATE_EFF_FROM, DATE_EFF_THRU, ZZ_SYSTIME, ZZ_COUNTER
//
// Setup values are set in the session's setup store (set_setup()).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_ddl.h"
#include "db/fsql_sqlda.h"
#include "db/schema_create.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "testsupport/fsql_fixture.h"
#include "testsupport/table_rows.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"

namespace storetest {

// ZZ_CLASS_ATTR row: class, attribute, referenced class, referenced
// attribute, group, reference type, type, length, attribute number,
// mandatory.
inline std::string attr(const char *cls, const char *name, int type, int len, int no, int mandatory = 0,
                        const char *ref_cls = " ", const char *ref_attr = " ", int group = 0, int ref_type = 0)
{
    // Names go into the statement between plain quotes, so they must hold no quote themselves, and
    // the finished text has to fit in 511 characters because snprintf cuts anything longer.
    char buf[512];
    // The argument order differs from the column order: the references come before group and type,
    // and number and mandatory flag close the row. For PARENT_NO of ST_BOM with reference type 4
    // the row starts 'ST_BOM', 'PARENT_NO', 'ST_ITEM', 'ITEM_NO', 1, 4, and ends 2, 1.
    std::snprintf(buf, sizeof buf,
                  "INSERT INTO ZZ_CLASS_ATTR VALUES ('%s', '%s', '%s', '%s', %d, %d, %d, %d, 0, ' ', ' ', ' ', 0, 0, "
                  "0, 0, 0, 0, %d, %d)",
                  cls, name, ref_cls, ref_attr, group, ref_type, type, len, no, mandatory);
    return buf;
}

// Returns the statements in the order SetUp() runs them, one at a time. Attribute rows, key rows
// and table columns describe the same classes three times over, so a new or resized attribute has
// to be changed in each place.
inline std::vector<std::string> seed(int bom_ref_type)
{
    // The key rows number an identifier's attributes from 1, and their names must match attribute
    // rows added further down. ST_PART gets default rows of its own beside those of ST_ITEM.
    std::vector<std::string> rows = {
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('ST_ITEM', 'ST_ITEM_T', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('ST_PART', 'ST_PART', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('ST_BOM', 'ST_BOM', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('ST_REL', 'ST_REL', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('ST_REV', 'ST_REV', 0, 0)",
        "INSERT INTO ZZ_CLASS_HRC VALUES ('ST_ITEM', 'ST_PART')",
        "INSERT INTO ZZ_DICTIONARY VALUES ('ST_ITEM_T', 'Item')",
        "INSERT INTO ZZ_DICTIONARY VALUES ('ST_NOTE_T', 'Remark')",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (801, 1, 'ST_ITEM', 'ST_ITEM_IX', 0)",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (802, 1, 'ST_BOM', ' ', 2)",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (803, 1, 'ST_REL', ' ', 3)",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (804, 1, 'ST_REV', ' ', 0)",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (801, 1, 'ITEM_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (801, 2, 'REV')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (802, 1, 'PARENT_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (802, 2, 'PARENT_REV')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (802, 3, 'CHILD_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (802, 4, 'CHILD_REV')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (803, 1, 'A_ID')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (803, 2, 'B_ID')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (804, 1, 'ITEM_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (804, 2, 'REVISION')",
        "INSERT INTO ZZ_DFLT_VALS VALUES ('ST_ITEM', 'DESCR', 0, 'fresh')",
        "INSERT INTO ZZ_DFLT_VALS VALUES ('ST_ITEM', 'UNIT', 0, 'pcs')",
        "INSERT INTO ZZ_DFLT_VALS VALUES ('ST_PART', 'DESCR', 0, 'fresh')",
        "INSERT INTO ZZ_DFLT_VALS VALUES ('ST_PART', 'UNIT', 0, 'pcs')",
        "CREATE TABLE ST_ITEM_IX (ITEM_NO CHAR(20) NOT NULL, REV CHAR(4) NOT NULL, ZZ_CLASS_ID CHAR(32) NOT NULL, "
        "ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL)",
        "CREATE UNIQUE INDEX ST_ITEM_IX_IDX ON ST_ITEM_IX (ITEM_NO, REV)",
        "CREATE TABLE ST_BOM (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER DECIMAL(5,0) "
        "NOT NULL, PARENT_NO CHAR(20) NOT NULL, PARENT_REV CHAR(4) NOT NULL, CHILD_NO CHAR(20) NOT NULL, "
        "CHILD_REV CHAR(4) NOT NULL, QTY DOUBLE PRECISION NOT NULL)",
        "CREATE UNIQUE INDEX ST_BOM_IDX ON ST_BOM (PARENT_NO, PARENT_REV, CHILD_NO, CHILD_REV)",
        "CREATE TABLE ST_REL (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, A_ID DECIMAL(10,0) NOT "
        "NULL, DB_A_ID DECIMAL(5,0) NOT NULL, B_ID DECIMAL(10,0) NOT NULL, DB_B_ID DECIMAL(5,0) NOT NULL, KIND "
        "CHAR(8) NOT NULL)",
        "CREATE UNIQUE INDEX ST_REL_IDX ON ST_REL (A_ID, B_ID)",
        "CREATE TABLE ST_REV (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER DECIMAL(5,0) "
        "NOT NULL, ITEM_NO CHAR(20) NOT NULL, REVISION CHAR(6) NOT NULL, STATUS DECIMAL(5,0) NOT NULL, "
        "DATE_EFF_FROM DECIMAL(10,0) NOT NULL, DATE_EFF_THRU DECIMAL(10,0) NOT NULL, ZZ_SYSTIME CHAR(15) NOT NULL)",
        "CREATE UNIQUE INDEX ST_REV_IDX ON ST_REV (ITEM_NO, REVISION)",
    };
    // ST_PART repeats the attributes of ST_ITEM as rows of its own and has a complete table, so
    // both classes are built by the same pass and differ only in MATERIAL.
    for (const char *cls : {"ST_ITEM", "ST_PART"}) {
        // The leading comma lets the text follow the last common column directly. For ST_ITEM it
        // is empty, which also serves below as the sign that there is no MATERIAL attribute.
        std::string extra = std::string(cls) == "ST_PART" ? ", MATERIAL CHAR(10) NOT NULL" : "";
        // Attribute numbers follow the column order of the table, counted after ZZ_ID and
        // DB_ZZ_ID, which get no attribute row here.
        rows.push_back(attr(cls, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 1));
        rows.push_back(attr(cls, "ITEM_NO", KDT_STR_TYPE, 20, 2, 1));
        rows.push_back(attr(cls, "REV", KDT_STR_TYPE, 4, 3, 1));
        rows.push_back(attr(cls, "DESCR", KDT_STR_TYPE, 40, 4));
        rows.push_back(attr(cls, "UNIT", KDT_STR_TYPE, 4, 5, 1));
        // Mandatory and without a default row, so an insert that gives no NOTE, or an empty one,
        // is refused with E-0013. UNIT is mandatory too but falls back to "pcs".
        rows.push_back(attr(cls, "NOTE", KDT_STR_TYPE, 20, 6, 1));
        if (!extra.empty())
            rows.push_back(attr(cls, "MATERIAL", KDT_STR_TYPE, 10, 7));
        rows.push_back("CREATE TABLE " + std::string(cls) +
                       " (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER DECIMAL(5,0) NOT "
                       "NULL, ITEM_NO CHAR(20) NOT NULL, REV CHAR(4) NOT NULL, DESCR CHAR(40) NOT NULL, UNIT "
                       "CHAR(4) NOT NULL, NOTE CHAR(20) NOT NULL" +
                       extra + ")");
        // Each index covers its own table only, so these two do not stop the same ITEM_NO and REV
        // from standing in both ST_ITEM and ST_PART.
        rows.push_back("CREATE UNIQUE INDEX " + std::string(cls) + "_IDX ON " + cls + " (ITEM_NO, REV)");
    }
    // Has to come after the loop, since it changes rows the loop inserts. It selects by attribute
    // name alone and so reaches NOTE of both ST_ITEM and ST_PART.
    rows.push_back("UPDATE ZZ_CLASS_ATTR SET ATTR_EXT_NAME = 'ST_NOTE_T' WHERE ATTR_NAME = 'NOTE'");
    rows.push_back(attr("ST_BOM", "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 1));
    // The group number ties the columns of one reference together: group 1 is the parent's number
    // and revision, group 2 the child's. Lengths equal those of the referenced key, 20 and 4.
    rows.push_back(attr("ST_BOM", "PARENT_NO", KDT_STR_TYPE, 20, 2, 1, "ST_ITEM", "ITEM_NO", 1, bom_ref_type));
    rows.push_back(attr("ST_BOM", "PARENT_REV", KDT_STR_TYPE, 4, 3, 1, "ST_ITEM", "REV", 1, bom_ref_type));
    rows.push_back(attr("ST_BOM", "CHILD_NO", KDT_STR_TYPE, 20, 4, 1, "ST_ITEM", "ITEM_NO", 2, bom_ref_type));
    rows.push_back(attr("ST_BOM", "CHILD_REV", KDT_STR_TYPE, 4, 5, 1, "ST_ITEM", "REV", 2, bom_ref_type));
    // Not mandatory, so tests can store a link from its four key values alone.
    rows.push_back(attr("ST_BOM", "QTY", KDT_DOUBLE_TYPE, 8, 6));
    // A reference by identity names no attribute and no group. The database half of the identity
    // is an attribute of its own, numbered right after it.
    rows.push_back(attr("ST_REL", "A_ID", KDT_OBJECT_ID_TYPE, 4, 1, 1, "ST_ITEM", " ", 0, 0));
    rows.push_back(attr("ST_REL", "DB_A_ID", KDT_DB_ID_TYPE, 2, 2));
    rows.push_back(attr("ST_REL", "B_ID", KDT_OBJECT_ID_TYPE, 4, 3, 1, "ST_ITEM", " ", 0, 0));
    rows.push_back(attr("ST_REL", "DB_B_ID", KDT_DB_ID_TYPE, 2, 4));
    rows.push_back(attr("ST_REL", "KIND", KDT_STR_TYPE, 8, 5));
    rows.push_back(attr("ST_REV", "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 1));
    rows.push_back(attr("ST_REV", "ITEM_NO", KDT_STR_TYPE, 20, 2, 1));
    rows.push_back(attr("ST_REV", "REVISION", KDT_STR_TYPE, 6, 3, 1));
    rows.push_back(attr("ST_REV", "STATUS", KDT_SHORT_TYPE, 2, 4));
    rows.push_back(attr("ST_REV", "DATE_EFF_FROM", KDT_LONG_TYPE, 4, 5));
    rows.push_back(attr("ST_REV", "DATE_EFF_THRU", KDT_LONG_TYPE, 4, 6));
    // With CONSIST_MODE set to 1 an insert fills this stamp from status and revision: status 7
    // with revision A gives "0-A", status 3 with revision C gives "V-C".
    rows.push_back(attr("ST_REV", "ZZ_SYSTIME", KDT_STR_TYPE, 15, 7));
    return rows;
}

// Base class that gives each test a freshly seeded, committed catalogue with setup values and
// caches cleared, plus helpers to build descriptors, read rows back and check message codes. A
// derived fixture picks another link reference type by overriding bom_ref_type().
class StoreDbTest : public FsqlDbTest {
protected:
    // The reference type of the structure link's two references.
    virtual int bom_ref_type() const { return 4; }

    void SetUp() override
    {
        FsqlDbTest::SetUp();
        // A fatal failure or skip in the base SetUp() only leaves that function, so it must be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(SCHEMA_CreateAll(1), RC_OK);
        // The virtual call reaches a derived class's override because SetUp() runs after
        // construction. A failing statement is printed and ends the setup, and googletest then
        // leaves out the test body.
        for (const std::string &row : seed(bom_ref_type()))
            ASSERT_EQ(esql_execute_immediate(row.c_str()), 0) << row;
        // The seed statements went straight to the SQL layer, so the session is told of pending
        // changes before the commit. Once committed, the seed survives the rollbacks that tests
        // do.
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        STUP_Free();
        STUP_InstallHooks();
        // Comes after the commit, so that class descriptions are read from the seeded catalogue.
        reset_caches();
        // Reading the codes also empties the list, so a test sees only messages of its own.
        codes();
    }
    // Googletest calls this even when SetUp() failed or skipped, so it may run without a seeded
    // catalogue. Caches and setup values go before the base class tears down.
    void TearDown() override
    {
        reset_caches();
        STUP_Free();
        FsqlDbTest::TearDown();
    }
    // A Short setup value for every class; a negative value removes it.
    static void set_setup(const char *name, short value)
    {
        // Negative values are taken as the request to remove, so this helper cannot store one.
        if (value < 0) {
            (void)STUP_DelValue(name, nullptr);
            return;
        }
        // On failure the assertion leaves only this helper; the calling test goes on unless it
        // checks for fatal failures.
        ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, nullptr), RC_OK) << name;
    }
    // Tests also call this midway: after adding a class to the catalogue, or to drop the record
    // templates so that the next insert fills its record element by element.
    static void reset_caches()
    {
        free_buffers();
        UDTP_FreeAll();
        FSQL_FreeAllDescriptions();
    }

    // Rows of a query as texts "v1|v2|..." (numbers as the engine writes
    // them, trailing blanks cut), in the order the query gives.
    static std::vector<std::string> rows(const std::string &select, int columns)
    {
        return testrows::esql_rows(select, columns);
    }

    // True when one of the codes begins with code.
    static bool has(const std::vector<std::string> &got, const char *code)
    {
        // A prefix match: "E-0013" finds an entry that goes on with message text, while an entry
        // shorter than the code never matches.
        for (const std::string &c : got)
            if (c.compare(0, std::strlen(code), code) == 0)
                return true;
        return false;
    }

    // A descriptor of String elements with values.
    static MDscEl *strings(std::vector<std::pair<std::string, std::string>> pairs, short length = 20)
    {
        // The caller owns the result, and tests hand it to an MDscOwner. An empty list gives a
        // null pointer. Every element gets the same length whatever its text, and tests pass
        // another length to get a record of another shape. EXPECT is used because ASSERT cannot
        // return from a function with a result.
        MDscEl *d = nullptr;
        for (auto &[n, v] : pairs)
            EXPECT_EQ(MDscAddEl(&d, 1, n.c_str(), KDT_STR_TYPE, length, 0, v.c_str()), RC_OK);
        return d;
    }
};

} // namespace storetest
