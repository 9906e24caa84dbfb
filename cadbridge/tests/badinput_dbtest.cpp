// badinput_dbtest.cpp - bad input to the identification exports through
// cadhost (also under the sanitizers): NULL records, fields, condition lists
// and outputs, sizes 0 or negative, keys of more than 256 characters,
// unknown classes and attributes, flat-variant sequences out of order, init
// lines without "=": each gives its result, leaves its output empty or
// untouched and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using cadtest::write_text;
using Lines = std::vector<std::string>;

class CadBadInput : public CadDbTest {};

TEST_F(CadBadInput, EachCallGivesItsResultAndWritesNothing)
{
    const std::string long_key(300, 'K');
    write_text(install_ + "/CAD_NE.ini", "[ENVIRONMENTS]\nCAD_FORMAT_NAME=TCF\n[DOC TYPES]\nnoequals\n"
                                        "[NEUTRAL FORMATS]\nnoequals\n");
    const struct {
        std::string call, result;
    } cases[] = {
        {"CAD_CreateFieldsDescriptor NULL -", "CAD_CreateFieldsDescriptor -> 0"},
        {"CAD_CreateFieldsDescriptor A=1 NULL", "CAD_CreateFieldsDescriptor -> 0"},
        {"CAD_CreateSelectFieldsDescriptor NULL A=1", "CAD_CreateSelectFieldsDescriptor -> 0"},
        {"CAD_CreateConditionsDescriptor - NULL", "CAD_CreateConditionsDescriptor -> 0"},
        {"CAD_CreateControlDescriptor NULL NULL", "CAD_CreateControlDescriptor -> 0 max_rows -1"},
        {"CAD_ExecuteQueryByData NULL NULL NULL NULL NULL NULL -", "CAD_ExecuteQueryByData -> 0 rows 0"},
        {"CAD_ExecuteQueryByData NULL DOC NULL NULL NULL NULL NULL", "CAD_ExecuteQueryByData -> 0 rows 0"},
        {"CAD_ExecuteQueryByData NOPE_ATTR DOC NULL NULL NULL NULL -", "CAD_ExecuteQueryByData -> 0 rows 0"},
        {"CAD_ExecuteQueryByData NULL NOSUCHCLASS NULL NULL NULL NULL -", "CAD_ExecuteQueryByData -> 0 rows 0"},
        {"CAD_ExecuteQueryByData NULL DOC NULL \"|NOPE|=|1\" NULL NULL -", "CAD_ExecuteQueryByData -> 0 rows 0"},
        {"CAD_ExecuteQueryByLink NULL DOC NULL 1 DATASET NULL 2 NULL NULL NULL NULL NULL -",
         "CAD_ExecuteQueryByLink -> 0 rows 0"},
        {"CAD_ExecuteQueryByLink NULL DOC NULL 0 DATASET NULL 0 DOC_DATASET NULL NULL NULL NULL -",
         "CAD_ExecuteQueryByLink -> 0 rows 0"},
        {"CAD_GetFieldValue 0 NULL", "CAD_GetFieldValue -> 0 NULL"},
        {"CAD_GetField NULL A", "CAD_GetField -> NULL"},
        {"CAD_GetField A=1 NULL", "CAD_GetField -> NULL"},
        {"CAD_FreeFieldsValues NULL", "CAD_FreeFieldsValues -> done"},
        {"CAD_InsertObject NULL A=1 1", "CAD_InsertObject -> 0"},
        {"CAD_InsertObject PROJECT NULL 1", "CAD_InsertObject -> 0"},
        {"CAD_InsertObjectVB PROJECT PROJECT_ID P8 1 2 2", "CAD_InsertObjectVB -> 0"},
        {"CAD_InsertObjectVB PROJECT PROJECT_ID P8 1 0 2", "CAD_InsertObjectVB -> 0"},
        {"CAD_InsertObjectVB PROJECT PROJECT_ID P8 1 1 -3", "CAD_InsertObjectVB -> 0"},
        {"CAD_InsertObjectVB PROJECT NULL P8 1 1 2", "CAD_InsertObjectVB -> 0"},
        {"CAD_UpdateObjectVB PROJECT PROJECT_ID P8 1 1 3", "CAD_UpdateObjectVB -> 1"},
        {"CAD_UpdateObjectVB PROJECT PROJECT_NAME x 1 2 2", "CAD_UpdateObjectVB -> 0"},
        {"CAD_ConvertFormatToValueid NULL -", "CAD_ConvertFormatToValueid -> 0 \"\""},
        {"CAD_ConvertFormatToValueid TCF NULL", "CAD_ConvertFormatToValueid -> 0 NULL"},
        {"CAD_ConvertValueidToFormat NULL -", "CAD_ConvertValueidToFormat -> 0 \"\""},
        {"CAD_GetEOTypeCode \"Change order\" - 0", "CAD_GetEOTypeCode -> 3 \"\""},
        {"CAD_GetEOTypeCode \"Change order\" - -5", "CAD_GetEOTypeCode -> 3 \"\""},
        {"CAD_GetEOTypeCode \"Change order\" NULL 10", "CAD_GetEOTypeCode -> 3 NULL"},
        {"CAD_GetAttributeLength NOSUCHCLASS DOC_KEY -", "CAD_GetAttributeLength -> 3 0"},
        {"CAD_GetAttributeLength DOC NULL -", "CAD_GetAttributeLength -> 3 0"},
        {"CAD_GetAttributeLength DOC DOC_KEY NULL", "CAD_GetAttributeLength -> 3 -1"},
        {"CAD_IsAttributeUDType DOC NOPE -", "CAD_IsAttributeUDType -> 3 0"},
        {"CAD_SpecUDTPDescrAndValueId NOSUCH DOC X Y 1", "CAD_SpecUDTPDescrAndValueId -> 3 rows 0"},
        {"SysIDGener NULL NULL -", "SysIDGener -> 3 \"\""},
        {"rem_trail_blanks NULL", "rem_trail_blanks -> 0 \"\""},
        {"CAD_AllocDocTypes NE NULL", "CAD_AllocDocTypes -> 3 count 0"},
        {"CAD_AllocDocTypes NE -", "CAD_AllocDocTypes -> 1 count 1"},
        {"CAD_GetDocTypeRecords NE", "CAD_GetDocTypeRecords -> 3 count 1 =:"},
        {"CAD_AllocDocTypes NOVENDOR -", "CAD_AllocDocTypes -> 3 count 0"},
        {"CAD_AllocDsetFormats NE -", "CAD_AllocDsetFormats -> 1 neutral 1 other 0"},
        {"CAD_GetDsetFormats NE", "CAD_GetDsetFormats -> 3 cad =TCF:1 neutral count 1 neutral =: other count 0"},
        {"CAD_FillNeutralFormats NULL", "CAD_FillNeutralFormats -> 3 cad =TCF:1 neutral count 1 neutral =: other count 0"},
        {"CAD_GetNeutralFormat NULL -", "CAD_GetNeutralFormat -> 3 \"~\""},
        {"CAD_GetFileExtension a.b - -1", "CAD_GetFileExtension -> 3 \"\""},
        {"CAD_GetDocTypeIDFromDocName NULL -", "CAD_GetDocTypeIDFromDocName -> 3 \"~\""},
        {"CAD_GetDocByKey NULL A 0", "CAD_GetDocByKey -> 3 key=\"\" name=\"\" revision=\"A\" status=-99 app_format_type=-99 doc_type=-99"},
        {"CAD_GetDocByKey " + long_key + " A 0",
         "CAD_GetDocByKey -> 5 key=\"" + long_key.substr(0, 256) + "\" name=\"\" revision=\"A\" status=-99 "
         "app_format_type=-99 doc_type=-99"},
        {"CAD_GetDocByDset NULL 1 NULL", "CAD_GetDocByDset -> 3 key=\"\" name=\"\" revision=\"\" status=-99 app_format_type=-99 doc_type=-99"},
        {"CAD_GetDocKeyByDsetKey S1 1 - 0", "CAD_GetDocKeyByDsetKey -> 5 \"\""},
        {"CAD_GetDockeyByDocname NULL", "CAD_GetDockeyByDocname -> 3 \"\""},
        {"CAD_GetDocCadDset NULL A TCF - -", "CAD_GetDocCadDset -> 3 \"~\" \"~\""},
        {"CAD_GetDocCadDset D1 A NOFORMAT - -", "CAD_GetDocCadDset -> 3 \"\" \"\""},
        {"CAD_GetDocDsetCount D1 A NULL", "CAD_GetDocDsetCount -> 1 -77"},
        {"CAD_GetDocItemKey D1 A NULL -", "CAD_GetDocItemKey -> 3 NULL \"~\""},
        {"CAD_GetItemByKey NULL A 0", "CAD_GetItemByKey -> 3 name=\"\" revision=\"A\" status=-99"},
        {"CAD_GetDsetLatestRevision S1 - 0", "CAD_GetDsetLatestRevision -> 3 \"\""},
        {"CAD_GetDsetLatestRevision NULL - 10", "CAD_GetDsetLatestRevision -> 3 \"~\""},
        {"CAD_GetObjLatestRevision NOSUCH KEY K - 10", "CAD_GetObjLatestRevision -> 3 \"\""},
        {"CAD_GetDocEffectiveRevision NULL NULL", "CAD_GetDocEffectiveRevision -> 3 NULL"},
        {"CAD_GetDocAttr D1 A DOC_NAME 0 -", "CAD_GetDocAttr -> 3 \"\""},
        {"CAD_GetDocAttr D1 A DOC_NAME -1 -", "CAD_GetDocAttr -> 3 \"\""},
        {"CAD_GetDocAttr NULL A DOC_NAME 10 -", "CAD_GetDocAttr -> 3 \"~\""},
        {"CAD_SetDocAttr D1 A NULL x 1", "CAD_SetDocAttr -> 3"},
        {"CAD_SetItemAttr I1 A NOPE x 1", "CAD_SetItemAttr -> 3"},
        {"CAD_GetChildLinks NULL A", "CAD_GetChildLinks -> 3 count -99 name=\"\""},
        {"CAD_GetDocDsets NULL A", "CAD_GetDocDsets -> 3 count -99"},
        {"CAD_GetWorkArea NULL P1 - 10", "CAD_GetWorkArea -> 3 \"~\""},
        {"CAD_GetWorkArea ann P1 - 0", "CAD_GetWorkArea -> 3 \"~\""},
        {"CAD_IsReleaseArea NULL -", "CAD_IsReleaseArea -> 3 -77"},
        {"CAD_IsReleaseArea W1 NULL", "CAD_IsReleaseArea -> 3 -77"},
        {"copy_file NULL /tmp/x", "copy_file -> 3"},
        {"clear_dir NULL x", "clear_dir -> 3"},
        {"CAD_GetDSetKeyByPartialName a.tcp - -1", "CAD_GetDSetKeyByPartialName -> 0 \"\""},
        {"CAD_GetDsetFromFnameDbex NULL - - NULL", "CAD_GetDsetFromFnameDbex -> 3 \"~\" \"~\""},
        {"CAD_GetAreaByDset NULL 1", "CAD_GetAreaByDset -> 0 key=\"\" generation=\"\" name=\"\" format=\"\" area=\"\" path=\"\" orig=\"\" orig_path=\"\""},
        {"CAD_GetAreaNameByKey NULL -", "CAD_GetAreaNameByKey -> 3 \"~\""},
        {"CAD_GetAreaKeyByName - NULL", "CAD_GetAreaKeyByName -> 3 \"~\" \"\""},
        {"CAD_GetAreaKeyByName - " + long_key, "CAD_GetAreaKeyByName -> 3 \"\" \"" + long_key.substr(0, 255) + "/\""},
        {"CAD_GetNetWorkPath NULL -", "CAD_GetNetWorkPath -> 3 \"~\""},
        {"GetNetNodeNameByKey NULL -", "GetNetNodeNameByKey -> 3 \"~\""},
    };
    std::vector<std::string> script = {"CAD_Connect ann annpw P1 TC 0 0 app"};
    for (const auto &c : cases)
        script.push_back(c.call);
    script.push_back("@show PROJECT_ID");
    script.push_back("CAD_ExecuteQueryByData PROJECT_ID PROJECT NULL \"|PROJECT_ID|=|P8\" NULL NULL -");
    Lines out = lines(script);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "CAD_Connect -> 1");
    out.erase(out.begin());
    // Messages the refusals put into the API library's buffer are shown by
    // the calls that show them; only the results are compared here.
    Lines results;
    for (const std::string &l : out)
        if (l.rfind("error-display", 0) != 0)
            results.push_back(l);
    ASSERT_EQ(results.size(), std::size(cases) + 1) << ::testing::PrintToString(out);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(results[i], cases[i].result) << cases[i].call;
    EXPECT_EQ(results.back(), "CAD_ExecuteQueryByData -> 5 rows 0") << "no refused sequence inserted anything";
}

} // namespace
