// objsvc_dbtest.cpp - link objects built from a target object and the
// current objects of frames, inserted, their reference descriptors; frame
// rows refreshed from the database; the answer to referenced objects; the
// locking engineering order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "db/objdesc.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/objsvc.h"
#include "meta/query/linkdescr.h"
#include "meta/objects/tests/objsvc_fixture.h"

namespace {

using namespace objsvctest;

Rc g_answer = RC_OK;
Rc answer_question(const MessLine *, int)
{
    return g_answer;
}

class ObjSvc : public ObjSvcDb {
protected:
    void TearDown() override
    {
        display_qst_int = nullptr;
        FRM_CurrObjFreeGlobal();
        ObjSvcDb::TearDown();
    }
    // The member's link descriptor of FLD_ITEM.
    struct Ld {
        LinkDescr *ld = nullptr;
        short n = 0;
        Ld() { EXPECT_EQ(DQUR_CreateLinkDescriptor("FLD_ITEM", nullptr, nullptr, &ld, &n), RC_OK); }
        ~Ld() { delete[] ld; }
    };
};

std::vector<std::string> names_of(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out.emplace_back(d[i].name);
    return out;
}

TEST_F(ObjSvc, ReferenceSidesShareTheirValues)
{
    Ld l;
    ASSERT_EQ(l.n, 3);
    Dsc all;
    ASSERT_EQ(DCOM_MDscCreateLinkReferences(&all, 1, 1, nullptr, "FLD_ITEM"), RC_OK);
    EXPECT_EQ(names_of(all), (std::vector<std::string>{"FOLDER_NO", "ITEM_NO", "REV"}));

    Dsc from, to;
    ASSERT_EQ(DCOM_MDscCreateRefFromTo(&from, &to, 1, l.ld, l.n, "FLD_ITEM", "M2"), RC_OK);
    EXPECT_EQ(names_of(from), (std::vector<std::string>{"ITEM_NO", "REV"}));
    EXPECT_EQ(names_of(to), (std::vector<std::string>{"ITEM_NO", "REV"}));
    Dsc key(strings({{"ITEM_NO", "A-1"}, {"REV", "B"}}));
    ASSERT_EQ(MDscCopyValues(to, key, 0), RC_OK);
    EXPECT_EQ(text_of(from, "REV"), "B") << "filling the 'to' side fills the 'from' side";
    MDscFree(to.d, 1);
    to.d = nullptr;

    // A member referenced by identity: the link's pair against ZZ_ID, DB_ZZ_ID.
    ASSERT_EQ(esql_execute_immediate("UPDATE ZZ_IDENTIFIERS SET LINK_TYPE=2 WHERE IDENTIFIER_ID=903"), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    commit();
    free_buffers();
    LinkDescr *ld = nullptr;
    short n = 0;
    ASSERT_EQ(DQUR_CreateLinkDescriptor("OBJ_LINK", nullptr, nullptr, &ld, &n), RC_OK);
    Dsc f2, t2;
    EXPECT_EQ(DCOM_MDscCreateRefFromTo(&f2, &t2, 1, ld, n, "OBJ_LINK", "M2"), RC_OK);
    EXPECT_EQ(names_of(f2), (std::vector<std::string>{"CHILD_ID", "DB_CHILD_ID"}));
    EXPECT_EQ(names_of(t2), (std::vector<std::string>{"ZZ_ID", "DB_ZZ_ID"}));
    MDscFree(t2.d, 1);
    t2.d = nullptr;
    Dsc none;
    EXPECT_EQ(DCOM_MDscCreateRefFromTo(&none, nullptr, 1, ld, n, "OBJ_LINK", "LNK"), RC_FAILED);
    EXPECT_EQ(none.d, nullptr);
    delete[] ld;
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0031-COMM-INV_INTERNAL_ALIAS"});
}

TEST_F(ObjSvc, ListReferenceTakesTheKeyOrReadsTheStoredObject)
{
    const int id = add_item("OBJ_PART", "A-1", "B", "bracket");
    Ld l;
    FrmFrame *f = frame("F");
    { // The object holds the referenced key: taken as it is.
        Dsc object(strings({{"ITEM_NO", "X-9"}, {"REV", "C"}, {"DESCRIPTION", "d"}}));
        Dsc out;
        ASSERT_EQ(LINK_List_CreateRefMDsc("FLD_ITEM", l.ld, l.n, "M2", object, &out, f), RC_OK);
        EXPECT_EQ(text_of(out, "ITEM_NO") + "/" + text_of(out, "REV"), "X-9/C");
        EXPECT_EQ(FRM_CurrObjGet(f, "OBJ_ITEM", 1), nullptr);
    }
    { // Only the identity: the stored object (of a subclass) is read and
        // becomes the frame's current object of the member class.
        Dsc object;
        ASSERT_EQ(ETRN_MDscCreateObjID(&object.d, 1, 1, nullptr, nullptr), RC_OK);
        const int32_t zz = id;
        const int16_t db = 1;
        (void)MDscSetValue(object, "ZZ_ID", 0, &zz);
        (void)MDscSetValue(object, "DB_ZZ_ID", 0, &db);
        Dsc out;
        ASSERT_EQ(LINK_List_CreateRefMDsc("FLD_ITEM", l.ld, l.n, "M2", object, &out, f), RC_OK);
        EXPECT_EQ(text_of(out, "ITEM_NO") + "/" + text_of(out, "REV"), "A-1/B");
        DataObj *cur = FRM_CurrObjGet(f, "OBJ_ITEM", 1);
        ASSERT_NE(cur, nullptr);
        EXPECT_EQ(text_of(ObjGetMDsc(cur), "DESCRIPTION"), "bracket");
        // Gone meanwhile.
        const int32_t other = id + 1000;
        (void)MDscSetValue(object, "ZZ_ID", 0, &other);
        EXPECT_EQ(LINK_List_CreateRefMDsc("FLD_ITEM", l.ld, l.n, "M2", object, &out.d, nullptr), RC_FAILED);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{"E-2119-OBJ_ALRDY_IS_DELETED"});
}

TEST_F(ObjSvc, RefToSourceTakesTheCurrentObjectOfTheFrameChainOnly)
{
    Ld l;
    FrmFrame *top = frame("TOP");
    FrmFrame *child = frame("CHILD", top);
    Dsc folder(strings({{"FOLDER_NO", "F1"}, {"DESCRIPTION", "plans"}}));
    current(top, "OBJ_FOLDER", folder);
    Dsc from;
    Dsc extra(strings({{"DESCRIPTION", ""}}));
    ASSERT_EQ(DCOM_MDscCreateRefToSource(&from, extra, 1, l.ld, l.n, "FLD_ITEM", child, "M1"), RC_OK);
    EXPECT_EQ(text_of(from, "FOLDER_NO"), "F1");
    EXPECT_EQ(text_of(extra, "DESCRIPTION"), "plans");
    MDscFree(from.d, 1);
    from.d = nullptr;

    // A global current object is not looked at.
    FrmFrame *lone = frame("LONE");
    current(nullptr, "OBJ_FOLDER", folder);
    EXPECT_EQ(DCOM_MDscCreateRefToSource(&from, nullptr, 1, l.ld, l.n, "FLD_ITEM", lone, "M1"), RC_FAILED);
    EXPECT_EQ(from.d, nullptr);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
}

TEST_F(ObjSvc, InsertLinkFillsReferencesFromTargetAndCurrentObjects)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    add_folder("F1", "plans");
    FrmFrame *top = frame("TOP");
    FrmFrame *child = frame("CHILD", top);
    Dsc target(strings({{"ITEM_NO", "A-1"}, {"REV", "B"}, {"DESCRIPTION", "bracket"}}));

    // No current folder anywhere.
    EXPECT_EQ(DCOM_Obj_InsertLink(child, "OBJ_ITEM", "FLD_ITEM", target, TRANS_END_COMMIT), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0328-COMM-NO_CUR_OBJECT"});

    // The folder is current in the frame that opened this one.
    Dsc folder(strings({{"FOLDER_NO", "F1"}, {"DESCRIPTION", "plans"}}));
    current(top, "OBJ_FOLDER", folder);
    ASSERT_EQ(DCOM_Obj_InsertLink(child, "OBJ_ITEM", "FLD_ITEM", target, TRANS_END_COMMIT), RC_OK);
    EXPECT_EQ(rows("SELECT FOLDER_NO, ITEM_NO, REV, ZZ_OWNER FROM FLD_ITEM"), std::vector<std::string>{"F1|A-1|B|1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FLD_ITEM WHERE ZZ_ID > 0"), std::vector<std::string>{"1"});

    // The same link again: reported unless the end mode leaves the
    // transaction to the caller.
    EXPECT_EQ(DCOM_Obj_InsertLink(child, "OBJ_ITEM", "FLD_ITEM", target, TRANS_END_COMMIT_NO_ROLLBACK), RC_DUPLICATE);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(DCOM_Obj_InsertLink(child, "OBJ_ITEM", "FLD_ITEM", target, TRANS_END_COMMIT), RC_DUPLICATE);
    EXPECT_EQ(codes().size(), 1u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FLD_ITEM"), std::vector<std::string>{"1"});

    // A class that references nothing is no link class.
    Dsc out;
    EXPECT_EQ(DCOM_Obj_CreateLinkMDsc(child, "OBJ_ITEM", "OBJ_FOLDER", target, &out), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0330-COMM-NO_REF_CLASS"});
}

TEST_F(ObjSvc, RetrieveDBRefreshesThePanelByIdentityOrByAKey)
{
    const int a1 = add_item("OBJ_PART", "A-1", "B", "bracket");
    add_item("OBJ_ITEM", "A-2", "A", "plate");
    FrmFrame *f = frame("F");
    // A list without ZZ_ID but with a complete key, and one with neither.
    FrmObject *list = object(
        f, "LIST", 1, {{"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20}, {"RV", "OBJ_ITEM", "REV", KDT_STR_TYPE, 4}});
    FrmObject *ids = object(f, "IDS", 1,
                            {{"ID", "OBJ_ITEM", "ZZ_ID", KDT_OBJECT_ID_TYPE, 4},
                             {"DB", "OBJ_ITEM", "DB_ZZ_ID", KDT_DB_ID_TYPE, 2},
                             {"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20}});
    FrmObject *partial = object(f, "PARTIAL", 1, {{"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20}});
    FrmObject *panel = object(f, "PANEL", 0,
                              {{"P_NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20},
                               {"P_DS", "OBJ_ITEM", "DESCRIPTION", KDT_STR_TYPE, 40},
                               {"P_X", "", "", KDT_STR_TYPE, 10}});
    add_row(list, {{"NO", "A-2"}, {"RV", "A"}});
    const int32_t second = add_row(list, {{"NO", "A-1"}, {"RV", "B"}});

    ASSERT_EQ(DCOM_Obj_RetrieveDB("OBJ_ITEM", list, second, panel), RC_OK);
    EXPECT_EQ(std::string(static_cast<const char *>(FRM_Fro_GetValueByID(panel, "P_DS", 0))).substr(0, 7), "bracket");

    // By identity (the key fields may be anything).
    MDscEl *row = nullptr;
    const int32_t zz = a1 + 0;
    const int16_t db = 1;
    (void)MDscAddEl(&row, 1, "ID", KDT_OBJECT_ID_TYPE, 4, 0, &zz);
    (void)MDscAddEl(&row, 1, "DB", KDT_DB_ID_TYPE, 2, 0, &db);
    (void)MDscAddEl(&row, 1, "NO", KDT_STR_TYPE, 20, 0, "whatever");
    ASSERT_EQ(FRM_Fro_AddEl(ids, row, 0, 0, 0), RC_OK);
    MDscFree(row, 1);
    int32_t rid = 0;
    (void)FRM_GetRowID(ids, 0, &rid);
    (void)FRM_Fro_SetValueByID(panel, "P_DS", "none", 0, 0);
    ASSERT_EQ(DCOM_Obj_RetrieveDB("OBJ_ITEM", ids, rid, panel), RC_OK);
    EXPECT_EQ(std::string(static_cast<const char *>(FRM_Fro_GetValueByID(panel, "P_NO", 0))).substr(0, 3), "A-1");

    // A key that finds nothing, and fields that make no key.
    (void)FRM_Fro_SetValueByID(list, "NO", "GONE", 0, 0);
    int32_t first = 0;
    (void)FRM_GetRowID(list, 0, &first);
    EXPECT_EQ(DCOM_Obj_RetrieveDB("OBJ_ITEM", list, first, panel), RC_NOT_FOUND);
    add_row(partial, {{"NO", "A-1"}});
    int32_t p = 0;
    (void)FRM_GetRowID(partial, 0, &p);
    EXPECT_EQ(DCOM_Obj_RetrieveDB("OBJ_ITEM", partial, p, panel), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0106-COMM-FRAME_WITHOUT_ZZ_ID"});
}

TEST_F(ObjSvc, ReferencedObjectIsChangedOnlyAfterTheUserAgrees)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    add_folder("F1", "plans");
    add_link("F1", "A-1", "B");
    Dsc key(strings({{"FOLDER_NO", "F1"}}, 10));

    EXPECT_EQ(DCOM_Obj_ExistReferences("OBJ_FOLDER", key, nullptr, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0117-COMM-REFERENCES_EXIST"});

    display_qst_int = answer_question;
    g_answer = RC_FAILED;
    EXPECT_EQ(DCOM_Obj_ExistReferences("OBJ_FOLDER", key, nullptr, 1), RC_FAILED);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OBJ_FOLDER"), std::vector<std::string>{"1"});
    g_answer = RC_OK;
    ASSERT_EQ(DCOM_Obj_ExistReferences("OBJ_FOLDER", key, nullptr, 1), RC_OK);
    EXPECT_NE(FSQL_GetTransState(), TRANS_IDLE) << "the transaction stays open for the caller";
    commit();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OBJ_FOLDER"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FLD_ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(ObjSvc, CheckLockObjCopiesOrAllocatesTheOrder)
{
    add_folder("F1", "plans", "EO-17");
    add_folder("F2", "free");
    Dsc key(strings({{"FOLDER_NO", "F1"}}, 10));
    char buffer[31] = "junk";
    char *text = buffer;
    ASSERT_EQ(DCOM_CheckLockObj("OBJ_FOLDER", key, &text), RC_OK);
    EXPECT_STREQ(buffer, "EO-17");
    char *copy = nullptr;
    ASSERT_EQ(DCOM_CheckLockObj("OBJ_FOLDER", key, &copy), RC_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "EO-17");
    std::free(copy);
    Dsc free_key(strings({{"FOLDER_NO", "F2"}}, 10));
    ASSERT_EQ(DCOM_CheckLockObj("OBJ_FOLDER", free_key, &text), RC_OK);
    EXPECT_STREQ(buffer, "");
    Dsc none(strings({{"FOLDER_NO", "F9"}}, 10));
    EXPECT_EQ(DCOM_CheckLockObj("OBJ_FOLDER", none, &text), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
