// massupd_dbtest.cpp - SET values taken from a frame object and a mass
// update over the selected rows of the list that opened the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/setup.h"
#include "gui/frm_table.h"
#include "meta/objects/massupd.h"
#include "meta/objects/tests/objsvc_fixture.h"
#include "meta/query/linkdescr.h"

namespace {

using namespace objsvctest;

Rc g_answer = RC_OK;
int g_asked = 0;
Rc answer_question(const MessLine *, int)
{
    return ++g_asked, g_answer;
}

class MassUpd : public ObjSvcDb {
protected:
    void SetUp() override
    {
        ObjSvcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        STUP_Free();
        g_asked = 0;
        list_frame_ = frame("LIST_FRAME");
        upd_frame_ = frame("UPDATE", list_frame_);
        upd_frame_->invocation_ctx = &opener_;
        opener_.frame = list_frame_;
        opener_.position = -1;
        ctx_.frame = upd_frame_;
        ctx_.position = -1;
    }
    void TearDown() override
    {
        display_qst_int = nullptr;
        STUP_Free();
        ObjSvcDb::TearDown();
    }
    // The list of the opening method and the update panel of the class.
    FrmObject *item_list()
    {
        FrmObject *l = object(list_frame_, "ITEMS", 1,
                              {{"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20},
                               {"RV", "OBJ_ITEM", "REV", KDT_STR_TYPE, 4},
                               {"DS", "OBJ_ITEM", "DESCRIPTION", KDT_STR_TYPE, 40}});
        std::snprintf(l->base_class, sizeof l->base_class, "%s", "OBJ_ITEM");
        opener_.list_obj = l;
        return l;
    }
    FrmObject *item_panel()
    {
        FrmObject *p = object(upd_frame_, "PANEL", 0,
                              {{"P_NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20},
                               {"P_RV", "OBJ_ITEM", "REV", KDT_STR_TYPE, 4},
                               {"P_DS", "OBJ_ITEM", "DESCRIPTION", KDT_STR_TYPE, 40},
                               {"P_NT", "OBJ_ITEM", "NOTE", KDT_STR_TYPE, 300},
                               {"P_X", "", "", KDT_STR_TYPE, 10}});
        std::snprintf(p->base_class, sizeof p->base_class, "%s", "OBJ_ITEM");
        ctx_.target = p;
        return p;
    }
    std::vector<std::string> list_column(FrmObject *l, const char *id)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < frm_array_of(l)->row_count; ++r) {
            std::string s = static_cast<const char *>(FRM_Fro_GetValueByID(l, id, r));
            str_rtrim(s);
            out.push_back(s);
        }
        return out;
    }

    MethCtx ctx_{};
    MethCtx opener_{};
    FrmFrame *list_frame_ = nullptr;
    FrmFrame *upd_frame_ = nullptr;
};

TEST_F(MassUpd, SetClauseHoldsOnlyFilledFieldsOutsideTheKey)
{
    FrmObject *panel = item_panel();
    (void)FRM_Fro_SetValueByID(panel, "P_NO", "A-1", 0, 0);
    (void)FRM_Fro_SetValueByID(panel, "P_RV", "B", 0, 0);
    (void)FRM_Fro_SetValueByID(panel, "P_X", "free", 0, 0);
    Dsc set;
    EXPECT_EQ(DCOM_Obj_MDscForSetClause(&set, 1, 1, nullptr, panel, "OBJ_ITEM"), RC_FAILED) << "only keys are filled";
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0234-COMM-UPD_QUE_NOT_DEF"});

    (void)FRM_Fro_SetValueByID(panel, "P_DS", "new text", 0, 0);
    ASSERT_EQ(DCOM_Obj_MDscForSetClause(&set, 1, 1, nullptr, panel, "OBJ_ITEM"), RC_OK);
    ASSERT_EQ(MDscCount(set), 1);
    EXPECT_STREQ(set.d[0].name, "DESCRIPTION");
    EXPECT_EQ(text_of(set, "DESCRIPTION"), "new text");
    (void)FRM_Fro_SetValueByID(panel, "P_DS", "changed", 0, 0);
    EXPECT_EQ(text_of(set, "DESCRIPTION"), "new text") << "a copy";
    MDscFree(set.d, 1);
    set.d = nullptr;
    ASSERT_EQ(DCOM_Obj_MDscForSetClause(&set, 1, 2, nullptr, panel, "OBJ_ITEM"), RC_OK);
    (void)FRM_Fro_SetValueByID(panel, "P_DS", "later", 0, 0);
    EXPECT_EQ(text_of(set, "DESCRIPTION"), "later") << "value mode 2 points into the panel";
}

TEST_F(MassUpd, UpdatesTheSelectedRowsThatStillExist)
{
    for (const char *no : {"A-1", "A-2", "A-3", "A-4"})
        add_item("OBJ_ITEM", no, "A", "old");
    FrmObject *list = item_list();
    std::vector<int32_t> ids;
    for (const char *no : {"A-1", "A-2", "A-3", "A-4"})
        ids.push_back(add_row(list, {{"NO", no}, {"RV", "A"}, {"DS", "old"}}));
    // Rows 1 to 3 are selected; the second one leaves the list meanwhile.
    int32_t selected[] = {ids[0], ids[1], ids[2]};
    opener_.row_ids = selected;
    opener_.row_count = 3;
    (void)FRM_Tbl_DeleteRow(list, 1);

    item_panel();
    Dsc set(strings({{"DESCRIPTION", "new"}}));
    Dsc key(strings({{"ITEM_NO", ""}, {"REV", ""}}, 20));
    ASSERT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, nullptr, 0, nullptr), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_NO, DESCRIPTION FROM OBJ_ITEM ORDER BY ITEM_NO"),
              (std::vector<std::string>{"A-1|new", "A-2|old", "A-3|new", "A-4|old"}));
    EXPECT_EQ(list_column(list, "DS"), (std::vector<std::string>{"new", "new", "old"}));
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0203-COMM-ALREADY_DEL_ROW"});

    // DB_UPD=0 changes only the list rows.
    ctx_.options = "DB_UPD=0";
    Dsc other(strings({{"DESCRIPTION", "list only"}}));
    int32_t last[] = {ids[3]};
    opener_.row_ids = last;
    opener_.row_count = 1;
    ASSERT_EQ(DCOM_Obj_MassUpdate(&ctx_, other, key, nullptr, 0, nullptr), RC_OK);
    EXPECT_EQ(list_column(list, "DS").back(), "list only");
    EXPECT_EQ(rows("SELECT DESCRIPTION FROM OBJ_ITEM WHERE ITEM_NO='A-4'"), std::vector<std::string>{"old"});
}

TEST_F(MassUpd, RowsThatCannotDesignateTheirObjectAreNotWritten)
{
    add_item("OBJ_ITEM", "A-1", "A", "old");
    add_item("OBJ_ITEM", "A-2", "A", "old");
    // A list without the REV column: no row can give the whole key.
    FrmObject *list =
        object(list_frame_, "NOREV", 1,
               {{"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20}, {"DS", "OBJ_ITEM", "DESCRIPTION", KDT_STR_TYPE, 40}});
    opener_.list_obj = list;
    int32_t ids[] = {add_row(list, {{"NO", "A-1"}})};
    opener_.row_ids = ids;
    opener_.row_count = 1;
    item_panel();
    Dsc set(strings({{"DESCRIPTION", "new"}}));
    Dsc key(strings({{"ITEM_NO", "A-2"}, {"REV", "A"}}, 20)); // values of an earlier row
    EXPECT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, nullptr, 0, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0106-COMM-FRAME_WITHOUT_ZZ_ID"});
    EXPECT_EQ(rows("SELECT DESCRIPTION FROM OBJ_ITEM ORDER BY ITEM_NO"), (std::vector<std::string>{"old", "old"}));
}

TEST_F(MassUpd, ReferencedObjectsAskTheUserUnlessTheSetupSaysOtherwise)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    add_folder("F1", "plans");
    add_link("F1", "A-1", "B");
    FrmObject *list = object(list_frame_, "FOLDERS", 1, {{"FN", "OBJ_FOLDER", "FOLDER_NO", KDT_STR_TYPE, 10}});
    opener_.list_obj = list;
    int32_t ids[] = {add_row(list, {{"FN", "F1"}})};
    opener_.row_ids = ids;
    opener_.row_count = 1;
    FrmObject *panel = object(upd_frame_, "FPANEL", 0, {{"FD", "OBJ_FOLDER", "DESCRIPTION", KDT_STR_TYPE, 40}});
    std::snprintf(panel->base_class, sizeof panel->base_class, "%s", "OBJ_FOLDER");
    ctx_.target = panel;
    ctx_.class_name = "OBJ_FOLDER";
    // Renaming a referenced key.
    Dsc set(strings({{"FOLDER_NO", "F9"}}, 10));
    Dsc key(strings({{"FOLDER_NO", ""}}, 10));

    display_qst_int = answer_question;
    g_answer = RC_FAILED;
    EXPECT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, nullptr, 0, nullptr), RC_FAILED);
    EXPECT_EQ(g_asked, 1);
    EXPECT_EQ(rows("SELECT FOLDER_NO FROM OBJ_FOLDER"), std::vector<std::string>{"F1"});

    (void)STUP_SetValue("DELETE_SIGN", "0", KDT_STR_TYPE, 1, "OBJ_FOLDER");
    EXPECT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, nullptr, 0, nullptr), RC_FAILED);
    EXPECT_EQ(g_asked, 1) << "DELETE_SIGN 0 refuses without asking";
    // The object store names the referencing objects (E-0007) each time it refuses.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"E-0007-TRANS-REFERENCED_OBJ", "E-0007-TRANS-REFERENCED_OBJ",
                                        "E-0117-COMM-REFERENCES_EXIST"}));

    STUP_Free();
    g_answer = RC_OK;
    ASSERT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, nullptr, 0, nullptr), RC_OK);
    EXPECT_EQ(g_asked, 2);
    EXPECT_EQ(rows("SELECT FOLDER_NO FROM OBJ_FOLDER"), std::vector<std::string>{"F9"});
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0007-TRANS-REFERENCED_OBJ"});
}

TEST_F(MassUpd, LinkRowsAreDesignatedByTheirMembers)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    add_item("OBJ_ITEM", "A-2", "A", "plate");
    add_folder("F1", "plans");
    add_link("F1", "A-1", "B", "n1");
    add_link("F1", "A-2", "A", "n2");
    FrmObject *list = object(list_frame_, "LINKS", 1,
                             {{"FN", "OBJ_FOLDER", "FOLDER_NO", KDT_STR_TYPE, 10},
                              {"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20},
                              {"RV", "OBJ_ITEM", "REV", KDT_STR_TYPE, 4},
                              {"NT", "FLD_ITEM", "NOTE_TXT", KDT_STR_TYPE, 20}});
    opener_.list_obj = list;
    add_row(list, {{"FN", "F1"}, {"NO", "A-1"}, {"RV", "B"}, {"NT", "n1"}});
    int32_t ids[] = {add_row(list, {{"FN", "F1"}, {"NO", "A-2"}, {"RV", "A"}, {"NT", "n2"}})};
    opener_.row_ids = ids;
    opener_.row_count = 1;
    FrmObject *panel = object(upd_frame_, "LPANEL", 0, {{"PN", "FLD_ITEM", "NOTE_TXT", KDT_STR_TYPE, 20}});
    std::snprintf(panel->base_class, sizeof panel->base_class, "%s", "FLD_ITEM");
    ctx_.target = panel;

    LinkDescr *ld = nullptr;
    short n = 0;
    ASSERT_EQ(DQUR_CreateLinkDescriptor("FLD_ITEM", nullptr, nullptr, &ld, &n), RC_OK);
    Dsc set(strings({{"NOTE_TXT", "checked"}}, 20));
    Dsc key(strings({{"FOLDER_NO", ""}, {"ITEM_NO", ""}, {"REV", ""}}, 20));
    EXPECT_EQ(DCOM_Obj_MassUpdate(&ctx_, set, key, ld, n, "M1 M2"), RC_OK);
    delete[] ld;
    EXPECT_EQ(rows("SELECT ITEM_NO, NOTE_TXT FROM FLD_ITEM ORDER BY ITEM_NO"),
              (std::vector<std::string>{"A-1|n1", "A-2|checked"}));
    EXPECT_EQ(list_column(list, "NT"), (std::vector<std::string>{"n1", "checked"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
