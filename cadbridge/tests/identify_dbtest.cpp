// identify_dbtest.cpp - the identification exports through cadhost: the
// query wrappers with their default alias and flat variants, type values and
// attribute facts, and the init file's document types and dataset formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"
#include "testsupport/table_rows.h"

namespace {

using cadtest::CadDbTest;
using cadtest::write_text;
using Lines = std::vector<std::string>;

// Fixture with a small set of documents and datasets, written straight to the tables and not
// through the exports under test. D1 has revisions A and B, D2 has only A, and both datasets hang
// on D1 revision A, which gives the link query one document with results and one without.
class CadIdentify : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // The base set-up may have skipped the test or failed; that ends only the base function,
        // so without this check the connection and the inserts below would still be tried.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows are written from the test's own session, so a failed connection has to end the
        // set-up here, before the first insert.
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        // Counting next_id_ up before each use gives every row its own ZZ_ID, across the
        // documents, datasets and links alike.
        for (auto [key, rev] : {std::pair{"D1", "A"}, std::pair{"D1", "B"}, std::pair{"D2", "A"}})
            exec(testrows::insert_row("DOC", {{"ZZ_ID", std::to_string(++next_id_)},
                                              {"DB_ZZ_ID", "1"},
                                              {"DOC_KEY", key},
                                              {"REVISION", rev},
                                              {"DOC_NAME", std::string("name of ") + key}}));
        for (const char *dset : {"S1", "S2"}) {
            exec(testrows::insert_row("DATASET", {{"ZZ_ID", std::to_string(++next_id_)},
                                                  {"DB_ZZ_ID", "1"},
                                                  {"DSET_KEY", dset},
                                                  {"REVISION", "1"},
                                                  {"DSET_NAME", std::string(dset) + ".tcp"}}));
            // Only revision A of D1 is linked. A query by link for D1 therefore selects two
            // documents but finds two links in all, and one for D2 finds none.
            exec(testrows::insert_row("DOC_DATASET", {{"ZZ_ID", std::to_string(++next_id_)},
                                                      {"DB_ZZ_ID", "1"},
                                                      {"DOC_KEY", "D1"},
                                                      {"REVISION", "A"},
                                                      {"DSET_KEY", dset},
                                                      {"DSET_REVISION", "1"}}));
        }
        // The commit has to come before the disconnect: the scripts read these rows later through
        // a session of their own, which would not see uncommitted ones.
        commit_all();
        (void)trans_disconnect();
    }
    static bool has(const Lines &out, const std::string &part)
    {
        for (const std::string &l : out)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// The field calls read the result of the query run just before them: after the query for NONE they
// give 0 and NULL, after the one for D2 they give its values. Finding no rows is status 5 for a
// query by data but 1 for a query by link.
TEST_F(CadIdentify, QueryWrappersRunQueriesByDataAndByLink)
{
    const Lines out = connected({
        "@show DOC_KEY,REVISION",
        "CAD_ExecuteQueryByData DOC_KEY,REVISION doc NULL \"|DOC_KEY|=|D1\" REVISION NULL -",
        "CAD_ExecuteQueryByData DOC_KEY doc NULL \"|DOC_KEY|=|NONE\" NULL NULL -",
        "CAD_GetFieldsValues 0 DOC_KEY,DOC_NAME",
        "CAD_ExecuteQueryByData DOC_KEY,DOC_NAME doc NULL \"|DOC_KEY|=|D2\" NULL NULL -",
        "CAD_GetFieldsValues 0 DOC_KEY,DOC_NAME",
        "CAD_GetFieldValue 0 NOPE",
        // The datasets linked to the documents that the first conditions select.
        "@show DSET_KEY",
        "CAD_ExecuteQueryByLink DOC_KEY DOC NULL 1 DATASET NULL 2 DOC_DATASET \"|DOC_KEY|=|D1\" NULL NULL NULL -",
        "CAD_ExecuteQueryByLink DOC_KEY DOC NULL 1 DATASET NULL 2 DOC_DATASET \"|DOC_KEY|=|D2\" NULL NULL NULL -",
        "CAD_GetField A=1,B=2,b=3 b",
        "CAD_GetField A=1 a",
    });
    // Values come back as the row holds them (blank-padded to the column).
    const std::string d2 = "\"D2" + std::string(30, ' ') + "\"";
    EXPECT_EQ(out, (Lines{"CAD_ExecuteQueryByData -> 1 rows 2 [D1|A] [D1|B]", "CAD_ExecuteQueryByData -> 5 rows 0",
                          "CAD_GetFieldsValues -> 0 NULL NULL", "CAD_ExecuteQueryByData -> 1 rows 1 [D2|<none>]",
                          "CAD_GetFieldsValues -> 1 " + d2 + " \"name of D2" + std::string(50, ' ') + "\"", "CAD_GetFieldValue -> 0 NULL",
                          "CAD_ExecuteQueryByLink -> 1 rows 2 [S1] [S2]",
                          "CAD_ExecuteQueryByLink -> 1 rows 0",
                          "CAD_GetField -> \"3\"", "CAD_GetField -> NULL"}));
    // The SQL report shows the statements: "TRG" for DOC without an alias,
    // no alias for PROJECT.
    const Lines report = connected({"CAD_ExecuteQueryByData DOC_KEY doc NULL NULL NULL sql=1 -",
                                    "CAD_ExecuteQueryByData PROJECT_ID PROJECT NULL NULL NULL sql=1 -"});
    // With sql=1 each query gives its report line first and its result after it, so the statements
    // are at 0 and 2. The size is asserted because both are indexed below.
    ASSERT_EQ(report.size(), 4u);
    EXPECT_NE(report[0].find("TRG"), std::string::npos) << report[0];
    EXPECT_EQ(report[2].find("TRG"), std::string::npos) << report[2];
}

// The last two numbers are the field's position and the number of fields. Position 2 of 3 without
// a first one is refused with 0; 3 of 2 answers 1 but leaves no row. Only 1 of 2 followed by 2 of
// 2 stores the project, which the query then finds once, with both fields.
TEST_F(CadIdentify, ObjectsAreInsertedOneFieldPerCallInOrderOnly)
{
    // Update and delete both name the project by PROJECT_ID within the field list. The query after
    // each one checks the table itself and not just the returned status; an unknown class gives 0.
    EXPECT_EQ(connected({
                  "CAD_InsertObjectVB PROJECT PROJECT_ID P7 1 3 2",
                  "CAD_InsertObjectVB PROJECT PROJECT_ID P7 1 2 3",
                  "CAD_InsertObjectVB PROJECT PROJECT_NAME Seven 1 1 2",
                  "CAD_InsertObjectVB PROJECT PROJECT_ID P7 1 2 2",
                  "@show PROJECT_ID,PROJECT_NAME",
                  "CAD_ExecuteQueryByData PROJECT_ID,PROJECT_NAME PROJECT NULL \"|PROJECT_ID|=|P7\" NULL NULL -",
                  "CAD_UpdateObject PROJECT PROJECT_ID=P7,PROJECT_NAME=Renamed 1",
                  "CAD_ExecuteQueryByData PROJECT_ID,PROJECT_NAME PROJECT NULL \"|PROJECT_ID|=|P7\" NULL NULL -",
                  "CAD_DeleteObject PROJECT PROJECT_ID=P7 1",
                  "CAD_ExecuteQueryByData PROJECT_ID PROJECT NULL \"|PROJECT_ID|=|P7\" NULL NULL -",
                  "CAD_InsertObject NOSUCH A=1 1",
              }),
              (Lines{"CAD_InsertObjectVB -> 1", "CAD_InsertObjectVB -> 0", "CAD_InsertObjectVB -> 1",
                     "CAD_InsertObjectVB -> 1", "CAD_ExecuteQueryByData -> 1 rows 1 [P7|Seven]",
                     "CAD_UpdateObject -> 1", "CAD_ExecuteQueryByData -> 1 rows 1 [P7|Renamed]",
                     "CAD_DeleteObject -> 1", "CAD_ExecuteQueryByData -> 5 rows 0", "CAD_InsertObject -> 0"}));
}

// The number after the dash in CAD_GetEOTypeCode is the size of the result buffer. The code "1"
// needs 2 characters with its terminator, so 2 succeeds and 1 gives status 3, while an unknown
// type gives 5.
TEST_F(CadIdentify, TypeValuesAndAttributeFacts)
{
    // Attribute names are found in either case, as doc_key shows. CAD_IsAttributeUDType returns a
    // status and then the answer, so "1 0" is a successful no. rem_trail_blanks returns the new
    // length and strips blanks only: "ab" and a tab stay 3 characters. The first generated key is
    // DOC-000000, since the seeded documents did not use the generator.
    EXPECT_EQ(connected({
                  "CAD_ConvertFormatToValueid TCF -",
                  "CAD_ConvertFormatToValueid NOPE -",
                  "CAD_ConvertValueidToFormat 12 -",
                  "CAD_GetEOTypeCode \"Change order\" - 2",
                  "CAD_GetEOTypeCode \"Change order\" - 1",
                  "CAD_GetEOTypeCode \"No such type\" - 10",
                  "CAD_GetAttributeLength DOC doc_key -",
                  "CAD_GetAttributeLength DOC nope -",
                  "CAD_IsAttributeUDType DOC DOC_TYPE -",
                  "CAD_IsAttributeUDType DOC DOC_KEY -",
                  "@show VALUE_ID,SHORT_DESCR",
                  "CAD_GetAllUDTypeValues DATASET FORMAT -",
                  "rem_trail_blanks \"ab  \"",
                  "rem_trail_blanks \"ab\\t\"",
                  "SysIDGener DOC DOC_KEY -",
                  "CAD_SpecUDTPDescrAndValueId DOC DOC doc_type DOC_TYPE 1",
              }),
              (Lines{"CAD_ConvertFormatToValueid -> 1 \"1\"", "CAD_ConvertFormatToValueid -> 0 \"\"",
                     "CAD_ConvertValueidToFormat -> 1 \"STEP\"", "CAD_GetEOTypeCode -> 1 \"1\"",
                     "CAD_GetEOTypeCode -> 3 \"\"", "CAD_GetEOTypeCode -> 5 \"\"", "CAD_GetAttributeLength -> 1 32",
                     "CAD_GetAttributeLength -> 3 0", "CAD_IsAttributeUDType -> 1 1", "CAD_IsAttributeUDType -> 1 0",
                     "CAD_GetAllUDTypeValues -> 1 first rows 3 [1|TCF] [12|STEP] [13|DXF]",
                     "rem_trail_blanks -> 2 \"ab\"", "rem_trail_blanks -> 3 \"ab\\t\"", "SysIDGener -> 1 \"DOC-000000\"",
                     "CAD_SpecUDTPDescrAndValueId -> 3 rows 0"}));
}

TEST_F(CadIdentify, InitFileTypesAndFormats)
{
    // The code FT in the calls selects CAD_FT.ini. With both document sections present only [DOC
    // TYPES] is read, so zzz never appears and the count is 3. The line a=b=TC_ASSEMBLY is split
    // at its last "=", giving the key a=b. IGES is left without a matching value in the database
    // on purpose.
    write_text(install_ + "/CAD_FT.ini",
               "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\n[DOC TYPES]\ntcp=TC_PART\na=b=TC_ASSEMBLY\n"
               "default=TC_DRAWING\n[DOC APP FORMAT TYPES]\nzzz=TC_PART\n[NEUTRAL FORMATS]\nstp=STEP\nigs=IGES\n"
               "[OTHER FORMATS]\ndxf=DXF\n");
    // Order matters: the Alloc call gives the count, the Get call fills the records, and the
    // lookups, which are given no system code, work from what was loaded. The Free calls therefore
    // come last in each half.
    const Lines out = connected({
        "CAD_AllocDocAppFormatTypes FT -",
        "CAD_GetDocAppFormatTypeRecords FT",
        "CAD_GetDocTypeIDFromDocName part.tcp.3 -",
        "CAD_GetDocTypeIDFromDocName part.unknown -",
        "CAD_GetDocTypeIDFromDocName noextension -",
        "CAD_GetDocTypeFromValueId 2 -",
        "CAD_GetDocTypeFromValueId 9 -",
        "CAD_FreeDocTypes",
        "CAD_AllocDsetFormats FT -",
        "CAD_GetDsetFormats FT",
        "CAD_GetNeutralFormat a.stp -",
        "CAD_GetNeutralFormat a.STP -",
        "CAD_GetNeutralFormat a.igs -",
        "CAD_GetOtherFormat a.DXF -",
        "CAD_GetOtherFormat a.xyz -",
        "CAD_GetOtherFormat noextension -",
        "CAD_IsNeutralFormat 12",
        "CAD_IsNeutralFormat 13",
        "CAD_GetFileExtension b.prt.4 - 3",
        "CAD_GetFileExtension b.prtx - 3",
        "CAD_FreeDsetFormats",
    });
    // A trailing version number is passed over, so part.tcp.3 is looked up as tcp, and an unlisted
    // extension takes the default entry, 3. Neutral extensions must match in case, other ones need
    // not: a.STP fails while a.DXF gives 13. An unknown format such as IGES does not fail the
    // load; it is kept as UNDEFINED and reported when a file asks for it. An extension of four
    // characters does not fit a limit of 3, hence the failure for b.prtx.
    EXPECT_EQ(out, (Lines{"CAD_AllocDocAppFormatTypes -> 1 count 3",
                          "CAD_GetDocAppFormatTypeRecords -> 1 count 3 tcp=TC_PART:1 a=b=TC_ASSEMBLY:2 default=TC_DRAWING:3",
                          "CAD_GetDocTypeIDFromDocName -> 1 \"1\"", "CAD_GetDocTypeIDFromDocName -> 1 \"3\"",
                          "CAD_GetDocTypeIDFromDocName -> 3 \"~\"", "CAD_GetDocTypeFromValueId -> 1 \"TC_ASSEMBLY\"",
                          "CAD_GetDocTypeFromValueId -> 5 \"~\"", "CAD_FreeDocTypes -> done",
                          "CAD_AllocDsetFormats -> 1 neutral 2 other 1",
                          "CAD_GetDsetFormats -> 1 cad =TCF:1 neutral count 2 neutral stp=STEP:12 neutral "
                          "igs=IGES:UNDEFINED other count 1 other dxf=DXF:13",
                          "CAD_GetNeutralFormat -> 1 \"12\"",
                          "error-display 80 240: \"Error ! Unable to determine DSET_FORMAT for the file (a.STP).\" "
                          "\"Problem with initialize file.\" \"\"",
                          "CAD_GetNeutralFormat -> 3 \"~\"",
                          "error-display 80 240: \"Error ! Dset format (IGES) is not defined in the VeskZUV database.\" "
                          "\"Please contact DBA.\" \"\"",
                          "CAD_GetNeutralFormat -> 3 \"UNDEFINED\"", "CAD_GetOtherFormat -> 1 \"13\"",
                          "CAD_GetOtherFormat -> 5 \"~\"",
                          "error-display 80 240: \"Error\\t! The file name must have extension.\" \"Unable to determine "
                          "file extension for (noextension).\" \"\"",
                          "CAD_GetOtherFormat -> 3 \"~\"", "CAD_IsNeutralFormat -> 1", "CAD_IsNeutralFormat -> 0",
                          "CAD_GetFileExtension -> 1 \"prt\"", "CAD_GetFileExtension -> 3 \"~\"",
                          "CAD_FreeDsetFormats -> done"}));
    // A key longer than the record holds, a line without "=", an unknown type.
    write_text(install_ + "/CAD_KK.ini", "[ENVIRONMENTS]\nCAD_FORMAT_NAME=TCF\n[NEUTRAL FORMATS]\nabcdefghijklmnopqrst=STEP\n"
                                        "[DOC TYPES]\nnoequals\n[OTHER FORMATS]\n");
    // This file has no [DOC TYPES], so the types are taken from [DOC APP FORMAT TYPES], the
    // section that was passed over for FT. The good type stands between two unknown ones to show
    // that the search goes on past the first.
    write_text(install_ + "/CAD_UT.ini", "[DOC APP FORMAT TYPES]\nx=NOT_A_TYPE\ny=TC_PART\nz=ALSO_NOT\n");
    // Each load is a pair, because the Alloc call only counts lines and accepts the malformed
    // ones; they are refused when the Get call fills the records.
    const Lines bad = connected({"CAD_AllocDsetFormats KK -", "CAD_GetDsetFormats KK", "CAD_AllocDocTypes KK -",
                                 "CAD_GetDocTypeRecords KK", "CAD_AllocDocTypes UT -", "CAD_GetDocTypeRecords UT"});
    // A malformed line gives status 3 and leaves its record empty. Unknown types give 5 and a
    // single message naming them all, while y still gets its value 1. That message is broken at a
    // word: its first part has 77 characters, and "database." would take it to 86, past the 80
    // allowed.
    EXPECT_EQ(bad, (Lines{"CAD_AllocDsetFormats -> 1 neutral 1 other 0",
                          "CAD_GetDsetFormats -> 3 cad =TCF:1 neutral count 1 neutral =: other count 0",
                          "CAD_AllocDocTypes -> 1 count 1", "CAD_GetDocTypeRecords -> 3 count 1 =:",
                          "CAD_AllocDocTypes -> 1 count 3",
                          "error-display 80 320: \"Error ! Document types (NOT_A_TYPE, ALSO_NOT) are not defined in the "
                          "VeskZUV \" \"database.\" \"Please contact DBA.\" \"\"",
                          "CAD_GetDocTypeRecords -> 5 count 3 x=NOT_A_TYPE: y=TC_PART:1 z=ALSO_NOT:"}));
}

} // namespace
