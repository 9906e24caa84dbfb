// badinput_dbtest.cpp - every export of the library called with bad input:
// null pointers, handles already freed or from before a disconnect,
// negative lengths and texts too long for what they name. Each call gets
// its coded message and its refusal result, writes nothing and does not
// crash (the suite's sanitizer run covers the last).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

class ApiBadInput : public ApiDbTest {
protected:
    void TearDown() override
    {
        PRL_QueryClose(&result_);
        if (descr_ != nullptr)
            PRL_DescrFree(&descr_);
        ApiDbTest::TearDown();
    }
    // The collected lines as one text (then emptied).
    std::string collected_text()
    {
        char *buf = nullptr;
        long length = 0;
        std::string text;
        if (MESS_GetBuffer(&buf, 0, &length) == RC_OK)
            for (long at = 0; at < length; at += MESS_LINE_LEN)
                text += std::string(buf + at, strnlen(buf + at, MESS_LINE_LEN)) + "\n";
        S_MESS_FreeBuffer(&buf);
        return text;
    }

    ApiDescrHandle descr_ = nullptr;
    ApiQueryHandle result_ = nullptr;
};

constexpr int kNull = -100; // the export returns a pointer: NULL expected
constexpr int kNone = -200; // the export returns nothing

struct Case {
    const char *name; // the export
    int rc;           // its result, kNull or kNone
    const char *code; // the message, "" for none
    std::function<int()> call;
};

int ptr(const void *p)
{
    return p == nullptr ? kNull : 1;
}

TEST_F(ApiBadInput, EveryExportRefusesBadInputWithACodedMessage)
{
    log_in();
    ASSERT_EQ(PRL_DescrAddAttr(&descr_, "KEY", "K1"), 1);
    ASSERT_EQ(PRL_QueryAddRow(&result_, descr_), 1);
    ApiQueryHandle closed = nullptr;
    ASSERT_EQ(PRL_QueryAddRow(&closed, descr_), 1);
    const ApiQueryHandle closed_copy = closed;
    PRL_QueryClose(&closed);
    ApiDescrHandle freed = nullptr;
    ApiQueryHandle no_result = nullptr;
    ApiDescrHandle h = descr_;
    ApiQueryHandle q = result_;
    char buf[16] = "untouched";
    short sneed = -1;
    int32_t need = -1;
    const std::string long_name(40, 'N'), long_value(40000, 'v'), long_password(13, 'p'), long_user(40, 'u');
    const char *no_names[] = {nullptr};
    QBLSelectSet *qsel = nullptr;
    ASSERT_EQ(PRL_CreateQBLSelectSet(&qsel), 1);
    QBLSelectSet *no_set = nullptr;
    QBLJoinSet *no_join = nullptr;
    QBLCondArr *no_conds = nullptr;
    QBLControlSet *ctl = nullptr;
    ASSERT_EQ(PRL_GetQBLDfltControlSet(&ctl), 1);
    api_codes();

    const Case cases[] = {
        {"PRL_Set_DefaultConnection", 3, "S-0208-COMM-INVPARAM", [] { return PRL_Set_DefaultConnection(nullptr); }},
        {"PRL_ChangeProject", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_ChangeProject(long_name.c_str()); }},
        {"PRL_ChangeProject", 3, "S-0208-COMM-INVPARAM", [] { return PRL_ChangeProject(nullptr); }},
        {"PRL_MsgPutIntoBuffer", 3, "S-0208-COMM-INVPARAM", [] { return PRL_MsgPutIntoBuffer(nullptr); }},
        {"PRL_MsgCommonQuestion", 3, "S-0208-COMM-INVPARAM", [] { return PRL_MsgCommonQuestion(nullptr); }},
        {"PRL_MsgPutDefined", kNone, "S-0208-COMM-INVPARAM",
         [] { return PRL_MsgPutDefined(nullptr, "a", nullptr, nullptr, nullptr, nullptr), kNone; }},
        {"PRL_MsgGetBuffer", kNone, "", [] { return PRL_MsgGetBuffer(nullptr, -5, nullptr, nullptr), kNone; }},
        {"PRL_MsgGetReportingMode", kNone, "", [] { return PRL_MsgGetReportingMode(nullptr, nullptr), kNone; }},
        {"PRL_DescrAddAttr", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DescrAddAttr(nullptr, "A", "v"); }},
        {"PRL_DescrAddAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrAddAttr(&h, nullptr, "v"); }},
        {"PRL_DescrAddAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrAddAttr(&h, "  ", "v"); }},
        {"PRL_DescrAddAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrAddAttr(&h, long_name.c_str(), "v"); }},
        {"PRL_DescrAddAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrAddAttr(&h, "A", long_value.c_str()); }},
        {"PRL_DescrCreateByNullTerminatedArray", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_DescrCreateByNullTerminatedArray(nullptr, no_names); }},
        {"PRL_DescrCreateByNullTerminatedArray", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_DescrCreateByNullTerminatedArray(&freed, nullptr); }},
        {"PRL_DescrDelAttr", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DescrDelAttr(nullptr, "KEY"); }},
        {"PRL_DescrGetAttr", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_DescrGetAttr(h, "KEY", nullptr, 10, &sneed); }},
        {"PRL_DescrGetAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrGetAttr(h, "KEY", buf, -4, &sneed); }},
        {"PRL_DescrGetAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrGetAttr(h, "KEY", buf, 0, &sneed); }},
        {"PRL_DescrGetAttrLen", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrGetAttrLen(h, "KEY", nullptr); }},
        {"PRL_DescrSetAttr", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DescrSetAttr(nullptr, "KEY", "v"); }},
        {"PRL_DescrSetAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrSetAttr(h, nullptr, "v"); }},
        {"PRL_DescrSetAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrSetAttr(h, "KEY", nullptr); }},
        {"PRL_DescrSetAttr", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrSetAttr(h, "KEY", long_value.c_str()); }},
        {"PRL_DescrCopy", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrCopy(nullptr, h); }},
        {"PRL_DescrCopy", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DescrCopy(&freed, nullptr); }},
        {"PRL_DescrReset", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DescrReset(nullptr); }},
        {"PRL_DescrFree", kNone, "S-0604-API-INV-HANDLE", [] { return PRL_DescrFree(nullptr), kNone; }},
        {"PRL_DescrFree", kNone, "S-0604-API-INV-HANDLE", [&] { return PRL_DescrFree(&freed), kNone; }},
        {"PRL_FreePrlStr", kNone, "", [] { return PRL_FreePrlStr(nullptr), kNone; }},
        {"PRL_GoFirst", kNull, "S-0208-COMM-INVPARAM", [] { return ptr(PRL_GoFirst(nullptr)); }},
        {"PRL_GoLast", kNull, "S-0208-COMM-INVPARAM", [] { return ptr(PRL_GoLast(nullptr)); }},
        {"PRL_GoNext", kNull, "S-0208-COMM-INVPARAM", [] { return ptr(PRL_GoNext(nullptr)); }},
        {"PRL_GoPrev", kNull, "S-0208-COMM-INVPARAM", [] { return ptr(PRL_GoPrev(nullptr)); }},
        {"PRL_GoNum", kNull, "", [] { return ptr(PRL_GoNum(nullptr, 0)); }},
        {"PRL_GoNum", kNull, "", [&] { return ptr(PRL_GoNum(q, -7)); }},
        {"PRL_GoFirst", kNull, "S-0604-API-INV-HANDLE", [&] { return ptr(PRL_GoFirst(closed_copy)); }},
        {"PRL_QueryGetCount", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_QueryGetCount(nullptr, &need); }},
        {"PRL_QueryGetCount", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_QueryGetCount(q, nullptr); }},
        {"PRL_QueryGetCount", 3, "S-0604-API-INV-HANDLE", [&] { return PRL_QueryGetCount(closed_copy, &need); }},
        {"PRL_GetCurrRow", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_GetCurrRow(q, nullptr); }},
        {"PRL_QueryAddRow", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_QueryAddRow(nullptr, h); }},
        {"PRL_QueryAddRow", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_QueryAddRow(&no_result, nullptr); }},
        {"PRL_QueryAddRow", 3, "S-0604-API-INV-HANDLE",
         [&] {
             ApiQueryHandle copy = closed_copy;
             return PRL_QueryAddRow(&copy, h);
         }},
        {"PRL_QueryClose", kNone, "S-0208-COMM-INVPARAM", [] { return PRL_QueryClose(nullptr), kNone; }},
        {"PRL_QueryClose", kNone, "S-0604-API-INV-HANDLE",
         [&] {
             ApiQueryHandle copy = closed_copy;
             return PRL_QueryClose(&copy), kNone;
         }},
        {"DAPI_Modf_GetUDtypeID", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetUDtypeID(nullptr, "INTEGER1", "Open", sizeof buf, &sneed, buf); }},
        {"PRL_ResolveUDtype", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_ResolveUDtype("PROJECT", "INTEGER1", nullptr, -1, nullptr, nullptr); }},
        {"PRL_ValidateDate", 3, "S-0208-COMM-INVPARAM", [] { return PRL_ValidateDate(nullptr, 0); }},
        {"PRL_PswdEncode", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_PswdEncode(nullptr, buf, sizeof buf, &need); }},
        {"PRL_PswdEncode", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_PswdEncode(long_password.c_str(), buf, sizeof buf, &need); }},
        {"PRL_PswdDecode", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_PswdDecode(nullptr, buf, sizeof buf, &need); }},
        {"PRL_PswdDecode", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_PswdDecode(long_password.c_str(), buf, -1, &need); }},
        {"PRL_Decode", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_Decode(nullptr, sizeof buf, &need, buf); }},
        {"PRL_VerifyLogin", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_VerifyLogin("ann", long_password.c_str()); }},
        {"PRL_VerifyLogin", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_VerifyLogin(long_user.c_str(), "x"); }},
        {"PRL_SetDateFormat", 3, "S-0208-COMM-INVPARAM", [] { return PRL_SetDateFormat(nullptr); }},
        {"PRL_CreateQBLSelectSet", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CreateQBLSelectSet(nullptr); }},
        {"PRL_CloneQBLSelectSet", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CloneQBLSelectSet(&no_set, nullptr); }},
        {"PRL_FreeQBLSelectSet", kNone, "S-0208-COMM-INVPARAM", [] { return PRL_FreeQBLSelectSet(nullptr), kNone; }},
        {"PRL_GetQBLDfltControlSet", 3, "S-0208-COMM-INVPARAM", [] { return PRL_GetQBLDfltControlSet(nullptr); }},
        {"PRL_CloneQBLDfltControlSet", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CloneQBLDfltControlSet(nullptr); }},
        {"PRL_CreateQBLJoinSet", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CreateQBLJoinSet(nullptr); }},
        {"PRL_CloneQBLJoinSet", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CloneQBLJoinSet(&no_join, nullptr); }},
        {"PRL_BuildJoinDescr", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_BuildJoinDescr(nullptr, 1, 2, qsel, qsel, &no_join); }},
        {"PRL_BuildCommonJoinDescr", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_BuildCommonJoinDescr(-1, qsel, qsel, &no_join); }},
        {"Set_Slct_tableNameStr", 3, "S-0208-COMM-INVPARAM", [] { return Set_Slct_tableNameStr(nullptr, "ITEM"); }},
        {"Set_Slct_tableAliasStr", 3, "S-0208-COMM-INVPARAM", [&] { return Set_Slct_tableAliasStr(qsel, nullptr); }},
        {"Get_Slct_condAr", 3, "S-0208-COMM-INVPARAM", [&] { return Get_Slct_condAr(qsel, &no_conds); }},
        {"Set_Ctrl_max_rows", 3, "S-0208-COMM-INVPARAM", [] { return Set_Ctrl_max_rows(nullptr, 5); }},
        {"Set_Ctrl_version_date", 3, "S-0208-COMM-INVPARAM", [&] { return Set_Ctrl_version_date(ctl, nullptr); }},
        {"Get_Join_Slct_cond", 3, "S-0208-COMM-INVPARAM", [&] { return Get_Join_Slct_cond(nullptr, &no_conds); }},
        {"PRL_CreateQBLCondArr", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CreateQBLCondArr(nullptr); }},
        {"PRL_AddQBLCondArrElem", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_AddQBLCondArrElem(&no_conds, 0, "", "ITEM_KEY", "=", "x"); }},
        {"PRL_DelQBLCondArrElem", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DelQBLCondArrElem(nullptr, 0); }},
        {"S_GetQBLCondElement", 3, "S-0208-COMM-INVPARAM", [&] { return Get_QBLCond_divider(nullptr, 0, buf); }},
        {"Set_QBLCond_value", 3, "S-0208-COMM-INVPARAM", [&] { return Set_QBLCond_value(no_conds, 0, nullptr); }},
        {"PRL_CloneQBLCondArr", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CloneQBLCondArr(nullptr, nullptr); }},
        {"PRL_FreeQBLCondArr", kNone, "S-0208-COMM-INVPARAM", [] { return PRL_FreeQBLCondArr(nullptr), kNone; }},
        {"PRL_CreateQueryStructure", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CreateQueryStructure(nullptr); }},
        {"PRL_CreateSelectConditionArray", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_CreateSelectConditionArray(nullptr); }},
        {"PRL_AddConditionElement", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_AddConditionElement(nullptr, 0, "", "TRG", "ITEM_KEY", "=", "x"); }},
        {"PRL_DelConditionElement", 3, "S-0208-COMM-INVPARAM", [] { return PRL_DelConditionElement(nullptr, 0); }},
        {"PRL_SetQueryStructureExistQuery", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_SetQueryStructureExistQuery(nullptr, nullptr); }},
        {"PRL_QueryByData", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_QueryByData(qsel, nullptr, &no_result); }},
        {"PRL_QueryByLink", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_QueryByLink(ctl, qsel, qsel, nullptr, &no_result); }},
        {"PRL_QueryByCondition1", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_QueryByCondition1(nullptr, ctl, &no_result); }},
        {"DAPI_QueryTree", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_QueryTree(qsel, nullptr, ctl, 1, &no_result); }},
        {"DAPI_QueryQBD", 3, "S-0208-COMM-INVPARAM", [&] { return DAPI_QueryQBD(qsel, nullptr, &no_result); }},
        {"DAPI_QueryQBL", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_QueryQBL(qsel, nullptr, qsel, ctl, &no_result); }},
        {"DAPI_QueryByCondition", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_QueryByCondition(nullptr, ctl, nullptr, &no_result, nullptr); }},
        {"DAPI_QueryBuild_SQLJoin_Description", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_QueryBuild_SQLJoin_Description(0, nullptr, 0, 0, qsel, qsel, nullptr); }},
        {"DAPI_QueryIntoInterfaceFile", 3, "S-0208-COMM-INVPARAM",
         [] { return DAPI_QueryIntoInterfaceFile(nullptr, nullptr, nullptr); }},
        {"PRL_GetCurrentUser", 1, "", [&] { return PRL_GetCurrentUser(buf, -3, nullptr); }},
        {"PRL_GetDateFormat", 1, "", [] { return PRL_GetDateFormat(nullptr, 10, nullptr); }},
        {"PRL_GetLastInsert", 1, "", [] { return PRL_GetLastInsert(nullptr); }},

        // Setup values, class descriptions, conversion, statements, type values.
        {"PRL_Get_Setup_val", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_Get_Setup_val(nullptr, nullptr, buf, 16, &sneed); }},
        {"LPDM_Get_Setup_value", 3, "S-0208-COMM-INVPARAM",
         [&] { return LPDM_Get_Setup_value(nullptr, nullptr, long_name.c_str(), nullptr, buf, 16, &sneed, 0); }},
        {"LPDM_Get_Setup_value", 3, "E-0417-API-ILLEGAL_SETTING",
         [&] { return LPDM_Get_Setup_value("PX", nullptr, "NO_SUCH_SETTING", nullptr, buf, 16, &sneed, 0); }},
        {"LPDM_Get_multiple_setup_values", 3, "",
         [&] { return LPDM_Get_multiple_setup_values(nullptr, nullptr, 3, &no_result, 0); }},
        {"LPDM_Set_Setup_value", 3, "S-0208-COMM-INVPARAM",
         [] { return LPDM_Set_Setup_value(nullptr, nullptr, "DATE_LOCALE", nullptr, nullptr, 0, 0, 1); }},
        {"LPDM_Set_Setup_value", 3, "S-0208-COMM-INVPARAM",
         [&] { return LPDM_Set_Setup_value(nullptr, nullptr, "DATE_LOCALE", nullptr, "x", 2, 0, 1); }},
        {"PRL_GetClassAttributes", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetClassAttributes(nullptr, &no_result); }},
        {"PRL_GetClassAttributesCFE", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetClassAttributesCFE(long_name.c_str(), &no_result); }},
        {"PRL_GetClassAttributes", 3, "S-0222-COMM-CLASS_IS_NOT_KNOWN",
         [&] { return PRL_GetClassAttributes("NO_CLASS", &no_result); }},
        {"PRL_Convert", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_Convert(nullptr, 1, 0, 0, buf, 3, 2, nullptr); }},
        {"PRL_CheckObjAuthorization", 3, "S-0222-COMM-CLASS_IS_NOT_KNOWN",
         [&] { return PRL_CheckObjAuthorization("NO_CLASS", 1, h, 1); }},
        {"PRL_CommandSQL", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CommandSQL(nullptr, &no_result, nullptr); }},
        {"PRL_CommandSQL", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_CommandSQL("SELECT * FROM USERS; DELETE FROM USERS", &no_result, nullptr); }},
        {"PRL_CommandSQL", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_CommandSQL("DELETE FROM USERS", &no_result, nullptr); }},
        {"PRL_CommandSQLExec", 3, "S-0208-COMM-INVPARAM", [] { return PRL_CommandSQLExec(nullptr); }},
        {"PRL_CommandSQLExec", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_CommandSQLExec("UPDATE USERS SET FULL_NAME = 'x' WHERE 1 = 0; DELETE FROM USERS"); }},
        {"PRL_SelectToArray", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_SelectToArray(nullptr, h, nullptr, &no_result); }},
        {"PRL_GetSelectedRecords", 3, "E-0125-COMM-WRONG_ATTR_NAME",
         [&] { return PRL_GetSelectedRecords("PROJECT", h, &no_result); }},
        {"PRL_GetUDTPDescrAndValueId", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetUDTPDescrAndValueId("PROJECT", long_name.c_str(), &no_result); }},
        {"PRL_GetUDTPRecords", 3, "E-0125-COMM-WRONG_ATTR_NAME",
         [&] { return PRL_GetUDTPRecords("PROJECT", "NO_ATTR", &no_result); }},
        {"PRL_GetUDTPDescrAndValueId", 3, "E-0229-COMM-UDTYPE_IS_ABSENT",
         [&] { return PRL_GetUDTPDescrAndValueId("PROJECT", "PROJECT_NAME", &no_result); }},
        {"PRL_GetUDTPRecordsByTypeName", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_GetUDTPRecordsByTypeName(nullptr, nullptr); }},
        {"PRL_UDTP_SelectiveArrayByValueIds", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_UDTP_SelectiveArrayByValueIds("API_STAT", nullptr, 2, &no_result); }},

        // Object retrievals by attributes.
        {"PRL_get_objects", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_get_objects(nullptr, &no_result, &h); }},
        {"PRL_get_object_auth", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_get_object_auth(h, &no_result, nullptr, 1); }},
        {"PRL_get_objects", 3, "E-0101-COMM-CLASS_NOT_SPECIFIED",
         [&] {
             ApiDescrHandle first = nullptr;
             return PRL_get_objects(h, &no_result, &first);
         }},
        {"PRL_get_item", 3, "S-0208-COMM-INVPARAM",
         [&] {
             ApiDescrHandle first = nullptr;
             return PRL_get_item(h, &q, &first);
         }},
        {"PRL_get_doc", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_get_doc(h, nullptr, nullptr); }},
        {"PRL_get_obj_caseblind", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_get_obj_caseblind(nullptr, h, &no_result, nullptr); }},
        {"PRL_get_item_firms", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_get_item_firms(h, &no_result, nullptr); }},
        {"PRL_get_doc_dsets", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_get_doc_dsets(nullptr, &no_result, &h); }},
        {"PRL_get_item_sons", 3, "S-0208-COMM-INVPARAM",
         [&] {
             ApiDescrHandle first = nullptr;
             return PRL_get_item_sons(h, &q, &first);
         }},
        {"PRL_get_item_firms", 3, "E-0125-COMM-WRONG_ATTR_NAME",
         [&] {
             ApiDescrHandle first = nullptr;
             return PRL_get_item_firms(h, &no_result, &first);
         }},
        // ---- object modification: keys, inserts, updates, deletes (the label
        // is the operation the refusal names)
        {"PRL_SysIDGener", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_SysIDGener(nullptr, "KEY", buf, sizeof buf, &need); }},
        {"LPDM_SysIDGenEx", 3, "S-0208-COMM-INVPARAM",
         [&] { return LPDM_SysIDGenEx("PROJECT", nullptr, buf, nullptr, nullptr, sizeof buf, &need, 0); }},
        {"LPDM_UnSaveGenID", 3, "S-0208-COMM-INVPARAM", [] { return LPDM_UnSaveGenID("M", nullptr, "K", 1); }},
        {"LPDM_UnSaveGenID", 3, "S-0208-COMM-INVPARAM", [] { return LPDM_UnSaveGenID("M", "P", "K", 9); }},
        {"PRL_SysIDGetStartSec", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_SysIDGetStartSec(nullptr, "KEY", buf, sizeof buf, &sneed, nullptr); }},
        {"DAPI_Modf_GetLastGeneratedSysID", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_Modf_GetLastGeneratedSysID("PROJECT", "PROJECT_ID", -1, &sneed, buf); }},
        {"PRL_CheckMask", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_TestMask("PROJECT", "PROJECT_ID", "P??", nullptr, "", "", "", "", nullptr, &freed); }},
        {"DAPI_Modf_GetInternalSysID", 3, "S-0208-COMM-INVPARAM",
         [&] { return DAPI_Modf_GetInternalSysID("&1", buf, -1, &sneed); }},
        {"DAPI_Modf_GetInternalSysID", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_SysIDGet("&1", buf, sizeof buf, nullptr); }},
        {"DAPI_Modf_GetInternalSysID", 5, "", [&] { return DAPI_Modf_GetInternalSysID("&1", buf, 0, &sneed); }},
        {"PRL_InsertObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_InsertObj(nullptr, h, 1); }},
        {"PRL_InsertObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_InsertObj("PROJECT", nullptr, 1); }},
        {"PRL_InsertObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_InsertObjChkUDtp("PROJECT", h, 5, 1); }},
        {"PRL_InsertObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_add_item(nullptr); }},
        {"DAPI_Modf_UpdateObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_UpdateObj(nullptr, h, 1); }},
        {"DAPI_Modf_UpdateObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_UpdateObj("PROJECT", h, -1); }},
        {"DAPI_Modf_DelObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DeleteObj("PROJECT", nullptr, 1); }},
        {"DAPI_Modf_DelObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_del_item(nullptr); }},
        {"DAPI_Modf_DelObj", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DeleteObjBySetup(nullptr, h, 1); }},
        {"PRL_DelObjByAttrib", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DelObjByAttrib(" ", h, 1, 1); }},
        {"DAPI_Modf_DelDocRevision", 3, "S-0208-COMM-INVPARAM", [] { return PRL_del_revision(nullptr); }},
        {"DAPI_Modf_DelDocAllRevisions", 3, "S-0208-COMM-INVPARAM", [] { return PRL_del_doc(nullptr); }},
        {"DAPI_Modf_UnlinkDoc", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_doc_doc(nullptr); }},
        {"PRL_add_eo", 3, "S-0208-COMM-INVPARAM", [] { return PRL_add_eo(nullptr); }},
        {"PRL_upd_eo", 3, "S-0208-COMM-INVPARAM", [] { return PRL_upd_eo(nullptr); }},
        {"PRL_copy_eo", 3, "S-0208-COMM-INVPARAM", [] { return PRL_copy_eo(nullptr, 0); }},
        {"PRL_add_flowchart", 3, "S-0208-COMM-INVPARAM", [] { return PRL_add_flowchart(nullptr); }},
        {"PRL_copy_flowchart", 3, "S-0208-COMM-INVPARAM", [] { return PRL_copy_flowchart(" ", nullptr); }},
        {"PRL_DeleteObject", 3, "S-0127-NO-CLASS-NAME", [] { return PRL_DeleteObject(nullptr, 1); }},
        {"PRL_UpdateObject", 3, "S-0127-NO-CLASS-NAME", [&] { return PRL_UpdateObject(qsel, h, 1); }},
        {"PRL_LinkObject", 3, "S-0127-NO-CLASS-NAME", [&] { return PRL_LinkObject(qsel, nullptr, nullptr, h); }},
        {"PRL_UnlinkObject", 3, "S-0127-NO-CLASS-NAME", [&] { return PRL_UnlinkObject(nullptr, qsel, "X"); }},
        {"PRL_CopyObject", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CopyObject(nullptr, h, 0); }},
        {"PRL_CopyObject", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CopyObjectEx("PROJECT", h, nullptr, 0, 5); }},
        // revisions
        {"PRL_ChangeRevision", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_ChangeRevision(nullptr, "K", "A", "B", 1); }},
        {"PRL_ChangeRevision", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_ChangeRevision("DOC", "K", "A", long_name.c_str(), 1); }},
        {"PRL_GetRevisionHistory", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_GetRevisionHistory("DOC", h, nullptr); }},
        {"PRL_GetRevisionHistory", 3, "S-0222-COMM-CLASS_IS_NOT_KNOWN",
         [&] { return PRL_GetRevisionHistory(long_name.c_str(), h, &no_result); }},
        {"PRL_GetEffectiveRevision", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetEffectiveRevision(nullptr, h, buf, sizeof buf, &need); }},
        {"PRL_GetEffectiveRev", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetEffectiveRev(nullptr, h, "", buf, sizeof buf, &need); }},
        {"PRL_GetEffectiveRev_int", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_GetEffectiveRev_int(nullptr, h, 20200101, buf, sizeof buf, &need); }},
        // vault calls
        {"PRL_CheckIn", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CheckIn(nullptr, q, 1); }},
        {"PRL_CheckOut", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CheckOut(qsel, nullptr, 1); }},
        {"PRL_CheckOutMajor", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CheckOutMajor(qsel, q, 1); }},
        {"PRL_CheckInWPost", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CheckInWPost(qsel, q, nullptr, 1); }},
        {"PRL_CheckOutWPost", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CheckOutWPost(qsel, q, nullptr, 1); }},
        {"PRL_CheckOutWPostMajor", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_CheckOutWPostMajor(qsel, q, nullptr, 1); }},
        {"PRL_UndoCheckOut", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_UndoCheckOut(qsel, closed_copy, 1); }},
        {"PRL_UndoCheckOutPre", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_UndoCheckOutPre(qsel, q, nullptr, &no_result, 1); }},
        {"PRL_UndoCheckOutExec", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_UndoCheckOutExec(qsel, closed_copy, 1); }},
        {"PRL_GetVaultFiles_Post", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_GetVaultFiles_Post(&no_result, nullptr); }},
        {"PRL_Set_NewRevision", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_Set_NewRevision(nullptr, "B"); }},
        {"PRL_Set_NewRevision", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_Set_NewRevision("A", long_name.c_str()); }},
        {"LPDM_Set_ManualCheckOut", 3, "S-0208-COMM-INVPARAM", [&] { return LPDM_Set_ManualCheckOut(nullptr, 0); }},
        {"LPDM_Set_ManualCheckOut", 3, "S-0208-COMM-INVPARAM",
         [&] {
             ApiQueryHandle stale = closed_copy;
             return LPDM_Set_ManualCheckOut(&stale, 0);
         }},
        {"LPDM_Get_CheckOutStatus", 3, "S-0208-COMM-INVPARAM",
         [&] { return LPDM_Get_CheckOutStatus(nullptr, &no_result); }},
        // dataset files
        {"PRL_FileAccessCheck", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileAccessCheck(h, 2, nullptr); }},
        {"PRL_FileExistCheck", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileExistCheck(nullptr, &sneed); }},
        {"PRL_FileGetMode", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileGetMode(h, nullptr); }},
        {"PRL_FileSetMode", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileSetMode(nullptr, 384); }},
        {"PRL_FileGetLocal", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileGetLocal("/tmp/x", h, 1); }},
        {"PRL_FilePutFromLocal", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FilePutFromLocal(nullptr, h, 1); }},
        {"PRL_FileCopy", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileCopy(h, nullptr, 1); }},
        {"PRL_FileMove", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileMove(nullptr, h, 1); }},
        {"PRL_FileRemove", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_FileRemove(h); }},
        {"PRL_CreateDir", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_CreateDir(h, nullptr); }},
        {"PRL_DeleteDir", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_DeleteDir(nullptr); }},
        {"PRL_ResolveDSetFileName", 3, "S-0208-COMM-INVPARAM",
         [&] {
             return PRL_ResolveDSetFileName(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
         }},
        {"PRL_ResolveAreaDetails", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_ResolveAreaDetails(h, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"PRL_FileCopy2Dir", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_FileCopy2Dir("/tmp", long_name.c_str(), "001", 0, 1); }},
        // Engineering orders and route maps.
        {"PRL_lnk_eo_doc", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_eo_doc(nullptr, 1); }},
        {"PRL_lnk_eo_item", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_eo_item(nullptr, 1); }},
        {"PRL_lnk_eo_step_doc", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_eo_step_doc(nullptr, 0); }},
        {"PRL_lnk_eo_step_item", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_eo_step_item(nullptr, 0); }},
        {"PRL_unl_eo_doc", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_eo_doc(nullptr); }},
        {"PRL_unl_eo_item", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_eo_item(nullptr); }},
        {"PRL_unl_eo_step_doc", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_eo_step_doc(nullptr); }},
        {"PRL_unl_eo_step_item", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_eo_step_item(nullptr); }},
        {"PRL_lnk_eo_comment", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_eo_comment(nullptr); }},
        {"PRL_unl_eo_comment", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_eo_comment(nullptr); }},
        {"PRL_lnk_doc_dset", 3, "S-0208-COMM-INVPARAM", [] { return PRL_lnk_doc_dset(nullptr); }},
        {"PRL_unl_doc_dset", 3, "S-0208-COMM-INVPARAM", [] { return PRL_unl_doc_dset(nullptr); }},
        {"PRL_Copy_Datasets_To_PreRel", 3, "S-0208-COMM-INVPARAM", [] { return PRL_Copy_Datasets_To_PreRel(nullptr); }},
        {"PRL_Copy_Datasets_To_Work", 3, "S-0208-COMM-INVPARAM", [] { return PRL_Copy_Datasets_To_Work(nullptr); }},
        {"attach_object_to_all_steps", 3, "S-0208-COMM-INVPARAM",
         [] { return LPDM_lnk_object_to_all_steps(nullptr, "DOC", nullptr, nullptr); }},
        {"S_AsgnStep", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_fc_asgn_userstep(nullptr); }},
        {"S_AsgnStep", 3, "S-0208-COMM-INVPARAM", [] { return S_AsgnStep(nullptr, 5, 1); }},
        {"S_CheckUserStep", 3, "S-0208-COMM-INVPARAM", [] { return S_CheckUserStep(nullptr); }},
        {"S_CheckToolStep", 3, "S-0208-COMM-INVPARAM", [] { return S_CheckToolStep(nullptr, 0); }},
        {"PRL_WF_add_step", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_WF_add_step(nullptr, "R1", nullptr, "A", "B"); }},
        {"PRL_WF_add_fork", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_add_fork(nullptr, nullptr, "N", "A", "B"); }},
        {"PRL_WF_join", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_join(nullptr, "R1", nullptr, "B"); }},
        {"PRL_WF_del_step", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_del_step(nullptr, "R1", nullptr); }},
        {"PRL_WF_del_map_link", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_WF_del_map_link(nullptr, "R1", "A", nullptr); }},
        {"PRL_WF_initiate_eo", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_initiate_eo(nullptr); }},
        {"PRL_WF_step_done", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_step_done(nullptr); }},
        {"PRL_WF_step_reject", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_step_reject(nullptr); }},
        {"PRL_WF_step_resume", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_step_resume(nullptr); }},
        {"PRL_WF_step_fullReject", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_step_fullReject(nullptr); }},
        {"PRL_WF_SkipStep", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_SkipStep(nullptr); }},
        {"PRL_WF_SuspendEO", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_SuspendEO(nullptr); }},
        {"PRL_WF_ResumeEO", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_ResumeEO(nullptr); }},
        {"PRL_WF_is_reject_step", 0, "", [] { return int(PRL_WF_is_reject_step(nullptr, 1)); }},
        {"PRL_StepsToResume", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_StepsToResume(nullptr, &no_result); }},
        {"S_WF_get_user_assign_reject", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_user_assign_reject(nullptr, &no_result); }},
        {"PRL_WF_get_toDoList", 3, "S-0208-COMM-INVPARAM",
         [] { return PRL_WF_get_toDoList(nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"PRL_WF_get_toDoList", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_toDoList(nullptr, nullptr, nullptr, nullptr, &q); }},
        {"PRL_WF_Delegate", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_Delegate(nullptr); }},
        {"PRL_WF_PickUp", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_PickUp(nullptr); }},
        {"PRL_WF_PutBack", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_PutBack(nullptr); }},
        {"PRL_WF_set_doc_response", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_set_doc_response(nullptr, 1); }},
        {"PRL_WF_set_item_response", 3, "S-0208-COMM-INVPARAM", [] { return PRL_WF_set_item_response(nullptr, 1); }},
        {"PRL_WF_fc_get_map", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_WF_fc_get_map(nullptr, &no_result); }},
        {"PRL_WF_eo_get_map", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_WF_eo_get_map(h, nullptr); }},
        {"S_WF_get_step_attr", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_fc_step(nullptr, &sneed, nullptr); }},
        {"S_WF_get_step_attr", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_eo_step(h, nullptr, nullptr); }},
        {"PRL_WF_get_cur_steps", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_cur_steps("EO1", nullptr, &no_result); }},
        {"PRL_WF_get_doc_attach", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_doc_attach(nullptr, &no_result); }},
        {"PRL_WF_get_item_attach", 3, "S-0208-COMM-INVPARAM", [&] { return PRL_WF_get_item_attach(h, nullptr); }},
        {"PRL_WF_get_doc_package", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_doc_package(nullptr, &no_result); }},
        {"PRL_WF_get_item_package", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_item_package(nullptr, &no_result); }},
        {"PRL_WF_get_doc_response", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_doc_response(nullptr, &no_result); }},
        {"PRL_WF_get_item_response", 3, "S-0208-COMM-INVPARAM",
         [&] { return PRL_WF_get_item_response(h, nullptr); }},
    };
    for (const Case &c : cases) {
        const int rc = c.call();
        EXPECT_EQ(rc, c.rc) << c.name;
        const std::string text = collected_text();
        const std::vector<std::string> got = api_codes();
        if (*c.code == '\0') {
            EXPECT_EQ(got, std::vector<std::string>{}) << c.name;
        } else {
            EXPECT_EQ(got, std::vector<std::string>{c.code}) << c.name;
        }
        if (std::string(c.code) == "S-0208-COMM-INVPARAM") {
            EXPECT_NE(text.find(c.name), std::string::npos) << c.name << ": " << text;
        }
        EXPECT_STREQ(buf, "untouched") << c.name;
    }
    EXPECT_EQ(no_result, nullptr);
    PRL_FreeQBLSelectSet(&qsel);
    EXPECT_EQ(h, descr_);
    EXPECT_EQ(no_result, nullptr);
    int32_t count = 0;
    ASSERT_EQ(PRL_QueryGetCount(result_, &count), 1);
    EXPECT_EQ(count, 1);
    char key[8];
    EXPECT_EQ(PRL_DescrGetAttr(descr_, "KEY", key, sizeof key, nullptr), 1);
    EXPECT_STREQ(key, "K1");
}

TEST_F(ApiBadInput, WithoutASessionTheSessionExportsRefuse)
{
    char buf[16] = "untouched";
    int32_t need = -1;
    const std::string long_password(13, 'p');
    struct Plain {
        const char *name;
        int rc;
        std::vector<std::string> codes;
        std::function<int()> call;
    } cases[] = {
        {"PRL_GetCurrentUser", 3, {"S-0012-API-NOT_CONNECTED"}, [&] { return PRL_GetCurrentUser(buf, 16, &need); }},
        {"PRL_GetCurrentUserType", 3, {"S-0012-API-NOT_CONNECTED"}, [] { return int(PRL_GetCurrentUserType()); }},
        {"PRL_ChangeProject", 3, {"S-0012-API-NOT_CONNECTED"}, [] { return PRL_ChangeProject("P1"); }},
        {"PRL_Logout", 3, {"S-0013-API-NOT_LOGIN"}, [] { return PRL_Logout(); }},
        {"PRL_CommitDB", 3, {"S-0012-API-NOT_CONNECTED"}, [] { return PRL_CommitDB(); }},
        {"PRL_RollBackDB", 3, {"S-0012-API-NOT_CONNECTED"}, [] { return PRL_RollBackDB(); }},
        {"PRL_SetDateFormat", 3, {"S-0012-API-NOT_CONNECTED"}, [] { return PRL_SetDateFormat("YY"); }},
        {"PRL_GoFirst",
         kNull,
         {"S-0013-API-NOT_LOGIN"},
         [] {
             ApiQueryHandle any = reinterpret_cast<ApiQueryHandle>(&any);
             return ptr(PRL_GoFirst(any));
         }},
        {"PRL_Disconnect", kNone, {}, [] { return PRL_Disconnect(), kNone; }},
        {"PRL_Login",
         3,
         {"E-0100-API-USER_IS_OMITTED", "E-0101-API-PASSWORD_IS_OMITTED", "S-0012-API-NOT_CONNECTED"},
         [] { return PRL_Login(nullptr, nullptr, nullptr); }},
    };
    for (const Plain &c : cases) {
        EXPECT_EQ(c.call(), c.rc) << c.name;
        EXPECT_EQ(api_codes(), c.codes) << c.name;
        EXPECT_STREQ(buf, "untouched") << c.name;
    }
    // A password longer than its column is refused, never cut.
    ASSERT_EQ(connect(), 1);
    EXPECT_EQ(PRL_Login("VPDM_GATEWAY", (std::string(apitest::kGatewayPassword) + "xxxxx").c_str(), nullptr), RC_FAILED);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    EXPECT_EQ(PRL_IsLoggedIn(0), 0);
}

} // namespace
