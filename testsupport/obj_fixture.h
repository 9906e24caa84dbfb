// testsupport/obj_fixture.h - a scratch database with the whole schema and a small class
// catalogue seeded into the metadata tables:
//
//   OBJ_ITEM      item class: ITEM_NO, REV (identifier 901, index table
//                 OBJ_ITEM_IX), DESCRIPTION, STATUS (user-defined type
//                 OBJ_STAT by VALUE_ID), WEIGHT (double), NOTE (300 bytes)
//   OBJ_PART      subclass of OBJ_ITEM with MATERIAL
//   OBJ_TOOL      second subclass of OBJ_ITEM (no own attributes)
//   OBJ_LINK      link class: PARENT_NO + PARENT_REV referencing OBJ_ITEM's
//                 key (group 1), CHILD_ID by identity, QTY; identifier 903
//                 without index table
//   OBJ_PAIR      (no rows) LEFT_ID and RIGHT_ID reference OBJ_ITEM by
//                 identity and make up its identifier 904
//   OBJ_STAT      user-defined type: 1 Open, 2 Released
//
// Objects are added with add_item(); each also gets its index-table row.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_sqlda.h"
#include "db/schema_create.h"
#include "testsupport/fsql_fixture.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/udtp.h"

namespace objtest {

// ZZ_CLASS_ATTR columns: CLASS_ID, ATTR_NAME, CLASS_REFERENCE, ATTR_REFERENCE,
// ATTR_REF_GROUP, ATTR_REF_TYPE, ATTR_TYPE, VALUE_LEN, AFTER_POINT,
// ATTR_EXT_NAME, INHERITED_FROM, UDTP_REFERENCE, ORDERED_BY_DEFAULT,
// DSPLY_BY_DFLT, TITLE_LANGUAGE, TITLE_JUST, DATA_LANGUAGE, DATA_JUST,
// ATTR_NO, MANDATORY.
inline std::string attr_row(const char *cls, const char *attr, const char *ref_cls, const char *ref_attr, int group,
                            int ref_type, int type, int len, int after, const char *ext, int order, int dsply, int no)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "INSERT INTO ZZ_CLASS_ATTR VALUES ('%s', '%s', '%s', '%s', %d, %d, %d, %d, %d, '%s', ' ', ' ', %d, "
                  "%d, 0, 0, 0, 0, %d, 0)",
                  cls, attr, ref_cls, ref_attr, group, ref_type, type, len, after, ext, order, dsply, no);
    return buf;
}

inline std::vector<std::string> seed_rows()
{
    std::vector<std::string> rows = {
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_ITEM', 'OBJ_ITEM_T', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_PART', '', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_TOOL', '', 0, 0)",
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_LINK', '', 0, 0)",
        "INSERT INTO ZZ_CLASS_HRC VALUES ('OBJ_ITEM', 'OBJ_PART')",
        "INSERT INTO ZZ_CLASS_HRC VALUES ('OBJ_ITEM', 'OBJ_TOOL')",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (901, 1, 'OBJ_ITEM', 'OBJ_ITEM_IX', 0)",
        "INSERT INTO ZZ_IDENTIFIERS VALUES (903, 1, 'OBJ_LINK', ' ', 0)",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (901, 1, 'ITEM_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (901, 2, 'REV')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (903, 1, 'PARENT_NO')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (903, 2, 'PARENT_REV')",
        "INSERT INTO ZZ_KEYS_IN_ID VALUES (903, 3, 'CHILD_ID')",
        "INSERT INTO ZZ_DICTIONARY VALUES ('OBJ_NO_T', 'Number')",
        "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'OBJ_STAT', 1, 1, 'O', 'Open')",
        "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'OBJ_STAT', 2, 2, 'R', 'Released')",
        "CREATE TABLE OBJ_ITEM_IX (ITEM_NO CHAR(20) NOT NULL, REV CHAR(4) NOT NULL, ZZ_CLASS_ID CHAR(32) NOT NULL, "
        "ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL)",
        "CREATE TABLE OBJ_LINK (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER DECIMAL(10,0) "
        "NOT NULL, PARENT_NO CHAR(20) NOT NULL, PARENT_REV CHAR(4) NOT NULL, CHILD_ID DECIMAL(10,0) NOT NULL, "
        "DB_CHILD_ID DECIMAL(5,0) NOT NULL, QTY DOUBLE PRECISION NOT NULL)",
    };
    const char *item_like[] = {"OBJ_ITEM", "OBJ_PART", "OBJ_TOOL"};
    for (const char *cls : item_like) {
        rows.push_back(attr_row(cls, "ITEM_NO", " ", " ", 0, 0, 1, 20, 0, "OBJ_NO_T", 2, 1, 1));
        rows.push_back(attr_row(cls, "REV", " ", " ", 0, 0, 1, 4, 0, " ", 0, 0, 2));
        rows.push_back(attr_row(cls, "DESCRIPTION", " ", " ", 0, 0, 1, 40, 0, " ", 0, 3, 3));
        rows.push_back(attr_row(cls, "STATUS", "OBJ_STAT", "VALUE_ID", 0, 2, 3, 2, 0, " ", 0, 0, 4));
        rows.push_back(attr_row(cls, "WEIGHT", " ", " ", 0, 0, 10, 8, 18, " ", 1, 0, 5));
        rows.push_back(attr_row(cls, "NOTE", " ", " ", 0, 0, 1, 300, 0, " ", 0, 0, 6));
        std::string extra = std::string(cls) == "OBJ_PART" ? ", MATERIAL CHAR(10) NOT NULL" : "";
        if (!extra.empty())
            rows.push_back(attr_row(cls, "MATERIAL", " ", " ", 0, 0, 1, 10, 0, " ", 0, 0, 7));
        rows.push_back("CREATE TABLE " + std::string(cls) +
                       " (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER DECIMAL(10,0) NOT "
                       "NULL, ITEM_NO CHAR(20) NOT NULL, REV CHAR(4) NOT NULL, DESCRIPTION CHAR(40) NOT NULL, STATUS "
                       "DECIMAL(5,0) NOT NULL, WEIGHT DOUBLE PRECISION NOT NULL, NOTE CHAR(300) NOT NULL" +
                       extra + ")");
    }
    rows.push_back(attr_row("OBJ_LINK", "PARENT_NO", "OBJ_ITEM", "ITEM_NO", 1, 0, 1, 20, 0, " ", 0, 1, 1));
    rows.push_back(attr_row("OBJ_LINK", "PARENT_REV", "OBJ_ITEM", "REV", 1, 0, 1, 4, 0, " ", 0, 1, 2));
    rows.push_back(attr_row("OBJ_LINK", "CHILD_ID", "OBJ_ITEM", " ", 0, 0, 5, 4, 0, " ", 0, 0, 3));
    rows.push_back(attr_row("OBJ_LINK", "DB_CHILD_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 4));
    rows.push_back(attr_row("OBJ_LINK", "QTY", " ", " ", 0, 0, 10, 8, 2, " ", 0, 0, 5));
    // a symmetric pair: its identifier references OBJ_ITEM twice by identity
    rows.push_back("INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_PAIR', '', 0, 0)");
    rows.push_back("CREATE TABLE OBJ_PAIR (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER "
                   "DECIMAL(10,0) NOT NULL, LEFT_ID DECIMAL(10,0) NOT NULL, DB_LEFT_ID DECIMAL(5,0) NOT NULL, RIGHT_ID "
                   "DECIMAL(10,0) NOT NULL, DB_RIGHT_ID DECIMAL(5,0) NOT NULL)");
    rows.push_back("INSERT INTO ZZ_IDENTIFIERS VALUES (904, 1, 'OBJ_PAIR', ' ', 3)");
    rows.push_back("INSERT INTO ZZ_KEYS_IN_ID VALUES (904, 1, 'LEFT_ID')");
    rows.push_back("INSERT INTO ZZ_KEYS_IN_ID VALUES (904, 2, 'RIGHT_ID')");
    rows.push_back(attr_row("OBJ_PAIR", "LEFT_ID", "OBJ_ITEM", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1));
    rows.push_back(attr_row("OBJ_PAIR", "DB_LEFT_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 2));
    rows.push_back(attr_row("OBJ_PAIR", "RIGHT_ID", "OBJ_ITEM", " ", 0, 0, 5, 4, 0, " ", 0, 0, 3));
    rows.push_back(attr_row("OBJ_PAIR", "DB_RIGHT_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 4));
    return rows;
}

class ObjDbTest : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(SCHEMA_CreateAll(1), RC_OK);
        for (const std::string &row : seed_rows())
            ASSERT_EQ(esql_execute_immediate(row.c_str()), 0) << row;
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        free_buffers();
        UDTP_FreeAll();
        FSQL_FreeAllDescriptions();
        codes();
    }
    void TearDown() override
    {
        free_buffers();
        UDTP_FreeAll();
        FSQL_FreeAllDescriptions();
        FsqlDbTest::TearDown();
    }

    // Adds an object of an item class and its index row (in the SQL layer's
    // open transaction); returns its ZZ_ID.
    int add_item(const char *cls, const char *no, const char *rev, const char *descr, int status = 1,
                 double weight = 1.5, const std::string &note = "n", const char *material = nullptr)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        int id = ++next_id_;
        if (!material && std::string(cls) == "OBJ_PART")
            material = " ";
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      "INSERT INTO %s (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, ITEM_NO, REV, DESCRIPTION, STATUS, WEIGHT, NOTE%s) "
                      "VALUES (%d, 1, 0, '%s', '%s', '%s', %d, %g, '%s'%s%s%s)",
                      cls, material ? ", MATERIAL" : "", id, no, rev, descr, status, weight, note.c_str(),
                      material ? ", '" : "", material ? material : "", material ? "'" : "");
        EXPECT_EQ(esql_execute_immediate(buf), 0) << buf << esql_ca()->sqlerrm;
        std::snprintf(buf, sizeof buf, "INSERT INTO OBJ_ITEM_IX VALUES ('%s', '%s', '%s', %d, 1)", no, rev, cls, id);
        EXPECT_EQ(esql_execute_immediate(buf), 0) << buf << esql_ca()->sqlerrm;
        return id;
    }
    void commit() { EXPECT_EQ(trans_commit(), RC_OK); }
    // The codes reported since the last call; collected messages are shown at
    // the end of a transaction, so an open one is committed first.
    std::vector<std::string> codes()
    {
        if (FSQL_GetTransState() != TRANS_IDLE) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        return FsqlDbTest::codes();
    }

    int next_id_ = 100;
};

// A descriptor of String elements (length 40 unless given) with values.
inline MDscEl *strings(std::vector<std::pair<std::string, std::string>> pairs, short length = 40)
{
    MDscEl *d = nullptr;
    for (auto &[n, v] : pairs)
        EXPECT_EQ(MDscAddEl(&d, 1, n.c_str(), KDT_STR_TYPE, length, 0, v.c_str()), RC_OK);
    return d;
}

inline std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || !v)
        return "<none>";
    std::string s = static_cast<const char *>(v);
    str_rtrim(s);
    return s;
}

struct Dsc : MDscOwner {
    using MDscOwner::MDscOwner;
    MDscEl **operator&() { return &d; }
    operator MDscEl *() const { return d; }
};

} // namespace objtest
