// objsvc_fixture.h - the object fixture's catalogue (db/tests/obj_fixture.h)
// with a folder class, a link class between folders and items, and a
// revisioned class; frames built in memory with panels and lists bound to
// those classes.
//
//   OBJ_FOLDER  FOLDER_NO (identifier 960), DESCRIPTION, EO_ID
//   FLD_ITEM    link (961): FOLDER_NO -> OBJ_FOLDER (M1), ITEM_NO + REV ->
//               OBJ_ITEM's key in one group (M2), ZZ_OWNER, NOTE_TXT;
//               unique index on its key
//   OBJ_REVD    ITEM_KEY + REVISION (962), STATUS, DATE_EFF_FROM,
//               DATE_EFF_THRU, ZZ_SYSTIME
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "testsupport/obj_fixture.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "testsupport/frame_objects.h"
#include "testsupport/table_rows.h"

namespace objsvctest {

using namespace objtest;

struct FieldSpec {
    const char *id;
    const char *cls; // "" for a field bound to no class
    const char *attr;
    short type;
    short length;
};

class ObjSvcDb : public ObjDbTest {
protected:
    void SetUp() override
    {
        ObjDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = {
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_FOLDER', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('FLD_ITEM', '', 0, 0)",
            "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_REVD', '', 0, 0)",
            attr_row("OBJ_FOLDER", "FOLDER_NO", " ", " ", 0, 0, 1, 10, 0, " ", 1, 1, 1),
            attr_row("OBJ_FOLDER", "DESCRIPTION", " ", " ", 0, 0, 1, 40, 0, " ", 0, 1, 2),
            attr_row("OBJ_FOLDER", "EO_ID", " ", " ", 0, 0, 1, 30, 0, " ", 0, 0, 3),
            attr_row("FLD_ITEM", "FOLDER_NO", "OBJ_FOLDER", "FOLDER_NO", 0, 0, 1, 10, 0, " ", 0, 1, 1),
            attr_row("FLD_ITEM", "ITEM_NO", "OBJ_ITEM", "ITEM_NO", 1, 0, 1, 20, 0, " ", 0, 1, 2),
            attr_row("FLD_ITEM", "REV", "OBJ_ITEM", "REV", 1, 0, 1, 4, 0, " ", 0, 1, 3),
            attr_row("FLD_ITEM", "ZZ_OWNER", " ", " ", 0, 0, 3, 2, 0, " ", 0, 0, 4),
            attr_row("FLD_ITEM", "NOTE_TXT", " ", " ", 0, 0, 1, 20, 0, " ", 0, 0, 5),
            attr_row("OBJ_REVD", "ITEM_KEY", " ", " ", 0, 0, 1, 20, 0, " ", 1, 1, 1),
            attr_row("OBJ_REVD", "REVISION", " ", " ", 0, 0, 1, 4, 0, " ", 0, 1, 2),
            attr_row("OBJ_REVD", "STATUS", " ", " ", 0, 0, 3, 2, 0, " ", 0, 0, 3),
            attr_row("OBJ_REVD", "DATE_EFF_FROM", " ", " ", 0, 0, 6, 4, 0, " ", 0, 0, 4),
            attr_row("OBJ_REVD", "DATE_EFF_THRU", " ", " ", 0, 0, 6, 4, 0, " ", 0, 0, 5),
            attr_row("OBJ_REVD", "ZZ_SYSTIME", " ", " ", 0, 0, 6, 4, 0, " ", 0, 0, 6),
            "INSERT INTO ZZ_IDENTIFIERS VALUES (960, 1, 'OBJ_FOLDER', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (960, 1, 'FOLDER_NO')",
            "INSERT INTO ZZ_IDENTIFIERS VALUES (961, 1, 'FLD_ITEM', ' ', 1)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (961, 1, 'FOLDER_NO')",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (961, 2, 'ITEM_NO')",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (961, 3, 'REV')",
            "INSERT INTO ZZ_IDENTIFIERS VALUES (962, 1, 'OBJ_REVD', ' ', 0)",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (962, 1, 'ITEM_KEY')",
            "INSERT INTO ZZ_KEYS_IN_ID VALUES (962, 2, 'REVISION')",
            "CREATE TABLE OBJ_FOLDER (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, FOLDER_NO "
            "CHAR(10) NOT NULL, DESCRIPTION CHAR(40) NOT NULL, EO_ID CHAR(30) NOT NULL)",
            "CREATE TABLE FLD_ITEM (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, FOLDER_NO "
            "CHAR(10) NOT NULL, ITEM_NO CHAR(20) NOT NULL, REV CHAR(4) NOT NULL, ZZ_OWNER DECIMAL(5,0) NOT NULL, "
            "NOTE_TXT CHAR(20) NOT NULL)",
            "CREATE UNIQUE INDEX FLD_ITEM_KEY ON FLD_ITEM (FOLDER_NO, ITEM_NO, REV)",
            "CREATE TABLE OBJ_REVD (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_KEY CHAR(20) "
            "NOT NULL, REVISION CHAR(4) NOT NULL, STATUS DECIMAL(5,0) NOT NULL, DATE_EFF_FROM DECIMAL(10,0) NOT "
            "NULL, DATE_EFF_THRU DECIMAL(10,0) NOT NULL, ZZ_SYSTIME DECIMAL(10,0) NOT NULL)",
        };
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &r : rows)
            ASSERT_EQ(esql_execute_immediate(r.c_str()), 0) << r;
        commit();
        free_buffers();
    }
    void TearDown() override
    {
        for (FrmFrame *f : frames_) {
            f->invocation_ctx = nullptr; // the tests' contexts live on their stacks
            (void)FRM_Free(0, f, 1);
        }
        frames_.clear();
        ObjDbTest::TearDown();
    }

    // Runs statements of the test's own rows and commits them.
    void exec(std::initializer_list<std::string> statements)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &s : statements)
            EXPECT_EQ(esql_execute_immediate(s.c_str()), 0) << s;
        commit();
    }
    int add_folder(const char *no, const char *descr, const char *eo = " ")
    {
        const int id = ++next_id_;
        exec({"INSERT INTO OBJ_FOLDER VALUES (" + std::to_string(id) + ", 1, '" + no + "', '" + descr + "', '" + eo +
              "')"});
        return id;
    }
    void add_link(const char *folder, const char *item, const char *rev, const char *note = " ")
    {
        exec({"INSERT INTO FLD_ITEM VALUES (" + std::to_string(++next_id_) + ", 1, '" + folder + "', '" + item +
              "', '" + rev + "', 0, '" + note + "')"});
    }
    // The rows a select yields, columns joined by "|", trailing blanks cut.
    std::vector<std::string> rows(const char *select) { return testrows::select_rows(select); }

    // A frame with no objects yet; freed at tear-down.
    FrmFrame *frame(const char *id, FrmFrame *parent = nullptr, short capacity = 4)
    {
        FrmFrame *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        f->parent = parent;
        f->objects = static_cast<FrmObject *>(std::calloc(capacity, sizeof(FrmObject)));
        frames_.insert(frames_.begin(), f);
        return f;
    }
    // Adds a panel (kind 0) or list (kind 1) to the frame.
    FrmObject *object(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .access = 1});
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // Appends a list row of String values by field id; returns its row id.
    int32_t add_row(FrmObject *o, std::initializer_list<std::pair<const char *, const char *>> values, short select = 0)
    {
        MDscEl *d = nullptr;
        for (auto &[id, v] : values) {
            const FrmField *fl = nullptr;
            for (short i = 0; i < o->field_count; ++i)
                if (std::strcmp(o->fields[i].id, id) == 0)
                    fl = &o->fields[i];
            EXPECT_NE(fl, nullptr) << id;
            EXPECT_EQ(MDscAddEl(&d, 1, id, KDT_STR_TYPE, 40, 0, v), RC_OK);
            (void)fl;
        }
        EXPECT_EQ(FRM_Fro_AddEl(o, d, 0, select, 0), RC_OK);
        MDscFree(d, 1);
        Array *a = frm_array_of(o);
        int32_t id = 0;
        std::memcpy(&id, ArrayGetValue(a, a->row_count - 1, 2), sizeof id);
        return id;
    }
    // Stores a copy of d under name as a current object of the frame (or the
    // global set).
    void current(FrmFrame *f, const char *name, MDscEl *d)
    {
        MDscEl *copy = nullptr;
        ASSERT_EQ(MDscCreateMDsc(&copy, 0, 1, nullptr, d), RC_OK);
        (void)MDscCopyValuesByOrder(copy, d, 0);
        Entity *e = EntityCreate(name, &copy, 1);
        ASSERT_EQ(FRM_CurrObjSet(f, name, e), RC_OK);
        EntityFree(e, 1);
    }

    std::vector<FrmFrame *> frames_;
};

} // namespace objsvctest
