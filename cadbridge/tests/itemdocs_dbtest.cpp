// itemdocs_dbtest.cpp - item services of the CAD bridge through cadhost:
// datasets, items and itemised documents added from the defaults, document
// structure links with the child's effective revision (questions off keep
// the given one), the reference lists and value-id conversions, the
// documents of an item by type and the replacement of a child item in both
// structures in one transaction, datasets found by file name and updated
// from their records; keys holding the query's wildcards, which name no
// object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// Seeds what the item services read: a project, one history row, an area of each kind, a document
// P and a document C in two revisions. Tests run their calls through cadhost and compare each
// printed line, so an unexpected message fails them as well. CadReplace builds on the same rows.
class CadItemDocs : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // An early return of the base SetUp does not stop this one, so its state is checked before
        // a connection is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto doc = [](const char *key, const char *rev, const char *type, const char *from, const char *thru) {
            return std::pair{"DOC", Row{{"DOC_KEY", key},       {"REVISION", rev},       {"DOC_NAME", key},
                                        {"STATUS", "0"},        {"APP_FORMAT_TYPE", type}, {"DOC_TYPE", "1"},
                                        {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", thru}}};
        };
        // The class rows are written over a connection of the test's own, committed and closed
        // before seed_rows and cadhost come into play.
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        // These three classes must be known before the rows below are seeded, two of which belong
        // to VESK_PROJECTS and BOM_HISTORY. ZXENG801 stays without rows, so the list of engineers
        // is empty.
        for (const std::string &r : objtest::base_class_rows({"VESK_PROJECTS", "ZXENG801", "BOM_HISTORY"}))
            exec(r);
        commit_all();
        (void)trans_disconnect();
        // C/A ends the day before C/B begins, and B has no practical end, which makes B the
        // effective revision in the link tests. The project's description ends in three blanks on
        // purpose: the conversions are checked against it with fewer blanks and with none. One
        // area is released and the other is not, so each value of the flag finds exactly one.
        seed_rows({
            {"VESK_PROJECTS", Row{{"PROJECT", "PX"}, {"DESCRIPTION", "Main line   "}}},
            {"BOM_HISTORY", Row{{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"TO_PROJECT", "P1"}}},
            doc("P", "A", "1", "20000101", "2147483647"),
            doc("C", "A", "1", "20000101", "20100101"),
            doc("C", "B", "1", "20100102", "2147483647"),
            {"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"IS_REL_AREA", "0"}, {"AREA_NAME", "work"}}},
            {"AREA", Row{{"AREA_KEY", "REL"}, {"NETNODE_KEY", "HOSTA"}, {"IS_REL_AREA", "1"}, {"AREA_NAME", "vault"}}},
        });
    }
};

TEST_F(CadItemDocs, DatasetsItemsAndItemisedDocumentsComeFromTheDefaults)
{
    // A dash for the key or revision lets the service choose it and print it back. The refused
    // call with the empty name uses up no number: the next item is still PN-000000. Frame's
    // document is made with the flag 1 and gets the item PN-000001 of the same name. D9 keeps its
    // given key and takes revision A from the defaults. The dataset's project P1 is not in the
    // call either, and format 1 is shown as TCF.
    EXPECT_EQ(connected({
                  "CAD_AddDataset - - part.tcf W1 1 1",
                  "CAD_AddDocItem P A \"\" - - 1",
                  "add_doc_item P A Bracket - - 1",
                  "CAD_AddItemizeDoc - - Plain 1 0 1",
                  "AddDoc - - Frame 2 1 1",
                  "ValidateAddDoc D9 - Nine 1 1",
                  "@show ITEM_KEY,ITEM_NAME",
                  "CAD_ExecuteQueryByData ITEM_KEY,ITEM_NAME ITEM NULL NULL ITEM_KEY NULL -",
                  "@show DOC_KEY,DOC_REVISION,ITEM_KEY",
                  "CAD_ExecuteQueryByData DOC_KEY,DOC_REVISION,ITEM_KEY item_doc NULL NULL DOC_KEY NULL -",
                  "@show DSET_NAME,AREA_KEY,FORMAT,PROJECT_ID",
                  "CAD_ExecuteQueryByData DSET_NAME,AREA_KEY,FORMAT,PROJECT_ID DATASET NULL NULL NULL NULL -",
              }),
              (Lines{"CAD_AddDataset -> 1 \"DS-000000\" \"001\"",
                     "error-display 80 160: \"Error ! Document name was not supplied.\" \"\"",
                     "CAD_AddDocItem -> 3 \"\" \"\"",
                     "add_doc_item -> 1 \"PN-000000\" \"A\"",
                     // The itemise flag 0 makes no item.
                     "CAD_AddItemizeDoc -> 1 \"DOC-000000\" \"A\"",
                     "AddDoc -> 1 \"DOC-000001\" \"A\"",
                     "ValidateAddDoc -> 1 \"D9\" \"A\"",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [PN-000000|Bracket] [PN-000001|Frame]",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [DOC-000001|A|PN-000001] [P|A|PN-000000]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [part.tcf|W1|TCF|P1]"}));
}

TEST_F(CadItemDocs, StructureLinksTakeTheEffectiveChildRevision)
{
    // The first number after the child's revision selects link (1) or unlink (0), the second
    // whether to ask. The first question leaves A linked, and that link is removed again without a
    // question. After @answer 0 the same question is answered Yes and B is linked. Later A is
    // given with no question and B is stored all the same. Unlinking X, which was never linked,
    // still returns 1. The single row left at the end is C/B.
    EXPECT_EQ(connected({
                  // Asked and answered No: the given revision stays.
                  "CAD_DocPSLinkUnlink P A C A 1 1 0",
                  "@answer 0",
                  "CAD_DocPSLinkUnlink P A C A 0 1 0",
                  "CAD_DocPSLinkUnlink P A C A 1 1 0",
                  "doc_ps P A C B 1 1 0",
                  // Not asked: the effective revision.
                  "CAD_DocPSLinkUnlink P A C B 0 0 0",
                  "CAD_DocPSLinkUnlink P A C A 1 0 0",
                  "CAD_DocPSLinkUnlink P A C X 0 0 0",
                  "@show DOC_KEY1,REVISION1",
                  "CAD_ExecuteQueryByData DOC_KEY1,REVISION1 DOC_PS NULL NULL NULL NULL -",
                  "CAD_DocPSLinkUnlink NULL A C A 1 0 0",
              }),
              (Lines{"question-display 80 240: \"Version A of document C is not the effective version,\" \"would "
                     "you like to link to the effective one ?\" \"\"",
                     "CAD_DocPSLinkUnlink -> 1 \"A\"",
                     "CAD_DocPSLinkUnlink -> 1 \"A\"",
                     "question-display 80 240: \"Version A of document C is not the effective version,\" \"would "
                     "you like to link to the effective one ?\" \"\"",
                     "CAD_DocPSLinkUnlink -> 1 \"B\"",
                     // Linked twice; unlinking what is not linked.
                     "doc_ps -> 1 \"B\"", "CAD_DocPSLinkUnlink -> 1 \"B\"", "CAD_DocPSLinkUnlink -> 1 \"B\"",
                     "CAD_DocPSLinkUnlink -> 1 \"X\"",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [C|B]",
                     "CAD_DocPSLinkUnlink -> 3 \"A\""}));
}

TEST_F(CadItemDocs, QuestionsOffKeepTheGivenChildRevision)
{
    std::string ini = cadtest::read_text(install_ + "/CAD_TC.ini");
    // Goes in as the second line, directly after the first line break, so it falls within the
    // file's first section rather than whichever comes last. In a text without a line break it
    // would land at the front, since npos + 1 is 0.
    ini.insert(ini.find('\n') + 1, "VPDM_CAD_GUI=N\n");
    cadtest::write_text(install_ + "/CAD_TC.ini", ini);
    // The call asks for the question, yet no question line appears in the output. The revision
    // stays A, unlike a call with the asking flag off, which takes the effective B.
    EXPECT_EQ(connected({"CAD_DocPSLinkUnlink P A C A 1 1 0", "@show DOC_KEY1,REVISION1",
                         "CAD_ExecuteQueryByData DOC_KEY1,REVISION1 DOC_PS NULL NULL NULL NULL -"}),
              (Lines{"CAD_DocPSLinkUnlink -> 1 \"A\"", "CAD_ExecuteQueryByData -> 1 rows 1 [C|A]"}));
}

TEST_F(CadItemDocs, ADocumentIsNeverLinkedInsideItselfButSuchALinkCanBeRemoved)
{
    // Written straight to the table, since the service refuses to make such a link.
    seed_rows({{"DOC_PS", Row{{"DOC_KEY", "C"}, {"REVISION", "A"}, {"DOC_KEY1", "C"}, {"REVISION1", "B"}}}});
    // Expected before each refused call's result; the text is the same for P under P and for C/B
    // under C/A.
    const std::string refused = "error-display 80 240: \"Warning ! Hierarchy link is not allowed for different "
                                "revisions of the same \" \"document.\" \"\"";
    // The key " c " counts as C, so neither blanks nor case get round the check. The refusal holds
    // for linking only: the unlink with flag 0 removes the seeded row. The empty table at the end
    // also shows that the two refused calls stored nothing.
    EXPECT_EQ(connected({"CAD_DocPSLinkUnlink P A P A 1 0 0", "doc_ps C A \" c \" B 1 1 0",
                         "CAD_DocPSLinkUnlink C A C B 0 0 0", "@show DOC_KEY,DOC_KEY1",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 DOC_PS NULL NULL NULL NULL -"}),
              (Lines{refused, "CAD_DocPSLinkUnlink -> 3 \"A\"", refused, "doc_ps -> 3 \"B\"",
                     "CAD_DocPSLinkUnlink -> 1 \"B\"", "CAD_ExecuteQueryByData -> 5 rows 0"}));
}

TEST_F(CadItemDocs, AFailedStepKeepsWhatTheStepsBeforeItAdded)
{
    // Dup becomes PN-000000 before its document fails on the taken key P, and Lost becomes
    // PN-000001 before its link to NOPE fails. Both calls end with the commit flag 1 and their
    // items remain. Rolled is added with the flag 0, so the rollback removes its item and its
    // document DOC-000000, which then reads as not found.
    const Lines out = connected({
        // The document key is taken: the item made first stays.
        "CAD_AddItemizeDoc P - Dup 1 1 1",
        // No such document to link: the link's result, the item stays.
        "CAD_AddDocItem NOPE A Lost - - 1",
        // Nothing committed: the rollback takes the item and the document.
        "CAD_AddItemizeDoc - - Rolled 1 1 0",
        "CAD_RollBack",
        "@show ITEM_KEY,ITEM_NAME",
        "CAD_ExecuteQueryByData ITEM_KEY,ITEM_NAME ITEM NULL NULL ITEM_KEY NULL -",
        "CAD_GetDocAttr DOC-000000 A DOC_NAME 50 -",
        "CAD_ExecuteQueryByData NULL item_doc NULL NULL NULL NULL -",
    });
    // Drops the messages and keeps one line per call, so the comparison does not depend on how
    // many messages the failing steps show or on their wording. The one message that matters is
    // looked for separately below.
    const Lines results = [&out] {
        Lines r;
        for (const std::string &l : out)
            if (l.rfind("error-display", 0) != 0)
                r.push_back(l);
        return r;
    }();
    EXPECT_EQ(results, (Lines{"CAD_AddItemizeDoc -> 0 \"P\" \"A\"", "CAD_AddDocItem -> 3 \"PN-000001\" \"A\"",
                              "CAD_AddItemizeDoc -> 1 \"DOC-000000\" \"A\"", "CAD_RollBack -> 1",
                              "CAD_ExecuteQueryByData -> 1 rows 2 [PN-000000|Dup] [PN-000001|Lost]",
                              "CAD_GetDocAttr -> 5 \"~\"",
                              "CAD_ExecuteQueryByData -> 5 rows 0"}))
        << testing::PrintToString(out);
    EXPECT_NE(std::find(out.begin(), out.end(), "error-display 80 160: \"Error ! Unable to add new document.\" \"\""),
              out.end());
}

TEST_F(CadItemDocs, ListsAndConversions)
{
    // A text that matches nothing gives 5, while a value id that does not exist gives 0; both
    // leave an empty string. The two directions agree on the seeded formats: STEP converts to 12,
    // and 13 converts to DXF. The project's description is printed without its trailing blanks.
    // The history query needs item, revision and project together: I1/A for P1 is there, I1/B is
    // not.
    EXPECT_EQ(connected({
                  "@show AREA_KEY,IS_REL_AREA,AREA_NAME",
                  "CAD_GetAreas - 1",
                  "CAD_GetAreas - 0",
                  "@show PROJECT,DESCRIPTION",
                  "CAD_GetProjects -",
                  "CAD_GetEngineers -",
                  "@show USER_NAME",
                  "CAD_GetUsers -",
                  "CAD_ConvertAttributeToValueid VESK_PROJECTS PROJECT \"Main line\" -",
                  "CAD_ConvertAttributeToValueid VESK_PROJECTS PROJECT \"Main line \" -",
                  "CAD_ConvertAttributeToValueid VESK_PROJECTS PROJECT \"main line\" -",
                  "CAD_ConvertAttributeToValueid ZXENG801 ENGINEER Smith -",
                  "CAD_ConvertAttributeToValueid DATASET FORMAT STEP -",
                  "CAD_ConvertValueidToAttr DATASET FORMAT 13 -",
                  "CAD_ConvertValueidToDocAppFormatType 2 -",
                  "CAD_ConvertValueidToDocType 99 -",
                  "CAD_IsInBomHistory I1 A P1",
                  "CAD_IsInBomHistory I1 B P1",
              }),
              (Lines{"CAD_GetAreas -> 1 rows 1 [REL|1|vault]", "CAD_GetAreas -> 1 rows 1 [W1|0|work]",
                     "CAD_GetProjects -> 1 rows 1 [PX|Main line]", "CAD_GetEngineers -> 5 rows 0",
                     "CAD_GetUsers -> 1 rows 3 [WF_DEMON] [admin] [ann]",
                     // Trailing blanks do not count, case does.
                     "CAD_ConvertAttributeToValueid -> 1 \"PX\"", "CAD_ConvertAttributeToValueid -> 1 \"PX\"",
                     "CAD_ConvertAttributeToValueid -> 5 \"\"", "CAD_ConvertAttributeToValueid -> 5 \"\"",
                     "CAD_ConvertAttributeToValueid -> 1 \"12\"", "CAD_ConvertValueidToAttr -> 1 \"DXF\"",
                     "CAD_ConvertValueidToDocAppFormatType -> 1 \"TC_ASSEMBLY\"",
                     "CAD_ConvertValueidToDocType -> 0 \"\"", "CAD_IsInBomHistory -> 1", "CAD_IsInBomHistory -> 0"}));
}

// Items of the three recognised types with one document each, one more
// document of another type on the replaced child, and an assembly whose
// item and document structures hold the replaced child.
class CadReplace : public CadItemDocs {
protected:
    void SetUp() override
    {
        // Also brings in the rows of CadItemDocs, so P, C and the two areas exist here too.
        CadItemDocs::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        // Adds the three type texts under the value ids 21 to 23. The items refer to them in
        // INTEGER1 and the documents in APP_FORMAT_TYPE, so the ids here and in the rows below
        // have to agree.
        for (auto [id, text] : {std::pair{"21", "SE Part"}, std::pair{"22", "SE Assembly"},
                                std::pair{"23", "SE Sheet Metal"}})
            exec(objtest::insert_of("ZZ_UDCDTYPE", {{"ZZ_COUNTER", "0"}, {"TYPE_NAME", "APP_FORMAT_TYPE"},
                                                    {"VALUE_ID", id}, {"ORDER_NO", id}, {"TYPE_CODE", id},
                                                    {"SHORT_DESCR", text}}));
        // Committed before the rows are seeded and before cadhost connects, as neither could read
        // the new types otherwise.
        commit_all();
        (void)trans_disconnect();
        // INTEGER1 holds the item's type as a value id. ODD gets 1, which is none of the three
        // added types.
        auto item = [](const char *key, const char *type) {
            return std::pair{"ITEM", Row{{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", key}, {"STATUS", "0"},
                                         {"INTEGER1", type}, {"DATE_EFF_FROM", "20000101"},
                                         {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto doc = [](const char *key, const char *type) {
            return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", key}, {"STATUS", "0"},
                                        {"APP_FORMAT_TYPE", type}, {"DOC_TYPE", "1"}, {"DATE_EFF_FROM", "20000101"},
                                        {"DATE_EFF_THRU", "2147483647"}}};
        };
        auto item_doc = [](const char *item, const char *doc) {
            return std::pair{"ITEM_DOC",
                             Row{{"ITEM_KEY", item}, {"ITEM_REVISION", "A"}, {"DOC_KEY", doc}, {"DOC_REVISION", "A"}}};
        };
        // OLD has two documents, and DODD comes before DOLD both in seeding and by key, so a
        // lookup by type has to pass over the first. BARE has an assembly type but no document.
        // ASM holds OLD on one line with find number 10 and quantity 2, and its document DASM
        // holds DOLD.
        seed_rows({
            item("ASM", "22"), item("OLD", "21"), item("NEW", "23"), item("ODD", "1"), item("BARE", "22"),
            doc("DASM", "22"), doc("DOLD", "21"), doc("DNEW", "23"), doc("DODD", "1"),
            item_doc("ASM", "DASM"), item_doc("OLD", "DODD"), item_doc("OLD", "DOLD"), item_doc("NEW", "DNEW"),
            item_doc("ODD", "DODD"),
            {"ITEM_PS_DEF", Row{{"PARENT_ITEM", "ASM"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "OLD"},
                                {"FIND_NO", "10"}, {"POSITION", "10"}, {"QUANTITY", "2"},
                                {"DATE_EFF_THRU", "2147483647"}}},
            {"DOC_PS", Row{{"DOC_KEY", "DASM"}, {"REVISION", "A"}, {"DOC_KEY1", "DOLD"}, {"REVISION1", "A"}}},
        });
    }
    // The item and document structures of the assembly.
    Lines structures()
    {
        // Runs in a session of its own, after the calls under test have ended theirs, so it
        // reports what was really kept and not a pending state. The first line is the item
        // structure, the second the document structure.
        return connected({"@show CHILD_ITEM,FIND_NO,QUANTITY",
                          "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO,QUANTITY item_ps_def NULL \"|PARENT_ITEM|=|ASM\" "
                          "NULL NULL -",
                          "@show DOC_KEY1,REVISION1",
                          "CAD_ExecuteQueryByData DOC_KEY1,REVISION1 DOC_PS NULL \"|DOC_KEY|=|DASM\" NULL NULL -"});
    }
};

TEST_F(CadReplace, ItemDocumentsByType)
{
    // Results other than 1 do not mean empty outputs. ODD answers 5 but still gives its revision
    // and type TC_PART. OLD asked for an assembly document answers 5 and names DOLD, which is not
    // one. For BARE the outputs are empty, and for the unknown item they are not set at all. The
    // unlink gives back the quantity 2 of the line it removed; the second time there is no line,
    // hence 5.
    EXPECT_EQ(connected({
                  "CAD_GetItemDocType OLD - -",
                  "CAD_GetItemDocType ODD - -",
                  "CAD_GetItemDocType NOPE - -",
                  "CAD_GetItemDocWithDocAppFormatType OLD A \"SE Part\" - -",
                  "CAD_GetItemDocWithDocType OLD A \"SE Assembly\" - -",
                  "CAD_GetItemDocWithDocType BARE A \"SE Assembly\" - -",
                  "CAD_UnlinkChildItem ASM A OLD - 10",
                  "CAD_UnlinkChildItem ASM A OLD - 10",
              }),
              (Lines{"CAD_GetItemDocType -> 1 \"A\" \"SE Part\"", "CAD_GetItemDocType -> 5 \"A\" \"TC_PART\"",
                     "CAD_GetItemDocType -> 3 \"~\" \"~\"",
                     // The second document has the type.
                     "CAD_GetItemDocWithDocAppFormatType -> 1 \"DOLD\" \"A\"",
                     "CAD_GetItemDocWithDocType -> 5 \"DOLD\" \"A\"", "CAD_GetItemDocWithDocType -> 5 \"\" \"\"",
                     "CAD_UnlinkChildItem -> 1 \"2\" \"10\"", "CAD_UnlinkChildItem -> 5 \"~\" \"10\""}));
}

// A key or revision holding the query's wildcards names no object: the
// reads of one item, document or transfer answer as for an unknown key, and
// never with another object's row.
TEST_F(CadReplace, PatternsNameNoObject)
{
    // Each pattern would hit a seeded row if it were used as one: "I?" fits I1, "OL?" fits OLD,
    // "D*" fits every document of this fixture, and "SE*" fits all three added type texts. The
    // revision and project are tried in the same way as the key.
    EXPECT_EQ(connected({
                  "CAD_IsInBomHistory \"I?\" A P1",
                  "CAD_IsInBomHistory I1 \"*\" \"*\"",
                  "CAD_GetItemDocWithDocAppFormatType \"OL?\" A \"SE Part\" - -",
                  "CAD_GetItemDocWithDocType OLD \"*\" \"SE Part\" - -",
                  "CAD_GetDocAttr \"D*\" A DOC_NAME 50 -",
                  "CAD_GetDocAttr DOLD \"?\" DOC_NAME 50 -",
                  "CAD_GetItemAttr \"*\" A ITEM_NAME 50 -",
                  "CAD_ConvertAttributeToValueid DOC APP_FORMAT_TYPE \"SE*\" -",
              }),
              (Lines{"CAD_IsInBomHistory -> 0", "CAD_IsInBomHistory -> 0",
                     "CAD_GetItemDocWithDocAppFormatType -> 5 \"\" \"\"", "CAD_GetItemDocWithDocType -> 5 \"\" \"\"",
                     "CAD_GetDocAttr -> 5 \"~\"", "CAD_GetDocAttr -> 5 \"~\"", "CAD_GetItemAttr -> 5 \"~\"",
                     "CAD_ConvertAttributeToValueid -> 5 \"\""}));
}

TEST_F(CadReplace, ReplacementSwapsTheChildInBothStructures)
{
    // BARE is tried first as the assembly: it has no document to change, so the call reports this
    // and returns 5. The second call then replaces OLD in ASM in the same session.
    EXPECT_EQ(connected({"CAD_ReplaceItem BARE NEW BARE A 1", "CAD_ReplaceItem OLD NEW ASM A 1"}),
              (Lines{"error-display 80 160: \"Error ! Unable to retrieve an assembly document for item (BARE,A).\" "
                     "\"\"",
                     "CAD_ReplaceItem -> 5", "CAD_ReplaceItem -> 1"}));
    // NEW takes over the find number 10 and the quantity 2 of the line it replaces. In the
    // document structure DOLD gives way to DNEW, the document of NEW's own type.
    EXPECT_EQ(structures(), (Lines{"CAD_ExecuteQueryByData -> 1 rows 1 [NEW|10|2]",
                                   "CAD_ExecuteQueryByData -> 1 rows 1 [DNEW|A]"}));
}

TEST_F(CadReplace, AFailedLinkLeavesBothStructuresAsTheyWere)
{
    // The replacing item is the assembly itself: its link under itself fails.
    const char *saved = std::getenv("VPDM_WRK_DIR");
    // The value is copied because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string work = saved != nullptr ? saved : "";
    // Sends the service's log into this test's own directory, where it is read at the end. It must
    // be set before cadhost is started, which takes over the environment.
    setenv("VPDM_WRK_DIR", host_.c_str(), 1);
    // Two lines of the replaced child: which one is meant is unknown.
    EXPECT_EQ(connected({"CAD_ReplaceItem OLD ASM ASM A 0", "CAD_ReplaceItem OLD NEW ASM B 0",
                         "CAD_LinkItemPs ASM A OLD 1 20 1", "CAD_ReplaceItem OLD NEW ASM A 0",
                         "CAD_UnlinkChildItem ASM A OLD - 20"}),
              (Lines{"CAD_ReplaceItem -> 3", "CAD_ReplaceItem -> 5", "CAD_LinkItemPs -> 1", "CAD_ReplaceItem -> 3",
                     "CAD_UnlinkChildItem -> 1 \"1\" \"20\""}));
    // Put back before the checks that follow, so later tests see the variable as it was. If it was
    // not set, it is removed: an empty value is not the same as none.
    if (saved != nullptr)
        setenv("VPDM_WRK_DIR", work.c_str(), 1);
    else
        unsetenv("VPDM_WRK_DIR");
    // The script added a second line for OLD with find number 20 and quantity 1, and its last call
    // took that line out again. What must be left is the seeded state, although the first
    // replacement got as far as linking.
    EXPECT_EQ(structures(), (Lines{"CAD_ExecuteQueryByData -> 1 rows 1 [OLD|10|2]",
                                   "CAD_ExecuteQueryByData -> 1 rows 1 [DOLD|A]"}));
    const std::string log = cadtest::read_text(host_ + "/VPDMCAD.log");
    // Shows that the first call failed in the link step and not in an earlier check, so the
    // unchanged structures mean that the removal of OLD was undone.
    EXPECT_NE(log.find("Error ! Link Parent-son operation (function CAD_LinkItemPs failure) failed for Item_Par_Key "
                       "(ASM) Item_Par_Revision (A)"),
              std::string::npos)
        << log;
}

TEST_F(CadItemDocs, DatasetsByFileNameAndTheirRecords)
{
    auto dset = [](const char *key, const char *rev, const char *name, const char *format) {
        return std::pair{"DATASET", Row{{"DSET_KEY", key}, {"REVISION", rev}, {"DSET_NAME", name}, {"FORMAT", format},
                                        {"AREA_KEY", "W1"}, {"PROJECT_ID", "P1"}}};
    };
    // S1 and S2 share a file name and differ in format, while S3 has one name in two revisions.
    // The first pair cannot be told apart by name, the second can. Revisions 9 and 10 are chosen
    // because they sort differently as text and as numbers.
    seed_rows({dset("S1", "1", "same.tcf", "1"), dset("S2", "1", "same.tcf", "12"), dset("S3", "9", "one.tcf", "1"),
               dset("S3", "10", "one.tcf", "1"),
               {"DOC_DATASET", Row{{"DOC_KEY", "P"}, {"REVISION", "A"}, {"DSET_KEY", "S3"}, {"DSET_REVISION", "10"}}}});
    // For one.tcf the dataset S3 is found with its revision 10, so the higher number wins. The
    // record with empty key and revision is added, and comes back with DS-000000 and 001 filled
    // in. The update of S3/10 changes name and format and leaves S3/9 alone. The record with
    // format 99 is refused and comes back as it was given.
    const Lines out = connected({
        "CAD_GetDsetFromFileName same.tcf - -",
        "get_dset_from_file_name one.tcf - -",
        "CAD_GetDsetFromFileName none.tcf - -",
        "CAD_GetDsetFromFnameDb same.tcf - - 12",
        "get_dset_from_fname_db same.tcf - - 13",
        "CAD_GetValueIdByDsetkey S2 -",
        "get_value_id_by_dsetkey NOPE -",
        "CAD_GetDsetFormat S2 -",
        "valueid2format 13 -",
        "get_dockey_by_dset S3 10 -",
        "CAD_UpdateDset \",,new.tcf,W1,,1\" PRL_add_dset 1",
        "UpdDSet \"S3,10,renamed.tcf,W1,,12\" PRL_upd_dset 1",
        "CAD_UpdateDSet \"S3,10,lost.tcf,W1,,99\" PRL_upd_dset 1",
        "@show DSET_KEY,REVISION,DSET_NAME,FORMAT",
        "CAD_ExecuteQueryByData DSET_KEY,REVISION,DSET_NAME,FORMAT DATASET NULL \"|AREA_KEY|=|W1\" DSET_NAME NULL -",
        "CAD_SetApproveDate -",
        "set_approve_date NULL",
    });
    // Checked with an assertion because the lines below use fixed positions. Seventeen commands
    // give sixteen lines, as @show prints none.
    ASSERT_EQ(out.size(), 16u);
    // The last two lines are left out here and checked by themselves, since the first of them
    // holds the current date.
    EXPECT_EQ(Lines(out.begin(), out.end() - 2),
              (Lines{// Two datasets of the name: refused, outputs unset; the format tells them apart.
                     "CAD_GetDsetFromFileName -> 3 \"~\" \"~\"", "get_dset_from_file_name -> 1 \"S3\" \"10\"",
                     "CAD_GetDsetFromFileName -> 0 \"~\" \"~\"", "CAD_GetDsetFromFnameDb -> 1 \"S2\" \"1\"",
                     "get_dset_from_fname_db -> 3 \"~\" \"~\"", "CAD_GetValueIdByDsetkey -> 1 \"12\"",
                     "get_value_id_by_dsetkey -> 5 \"\"", "CAD_GetDsetFormat -> 1 \"STEP\"",
                     "valueid2format -> 1 \"DXF\"", "get_dockey_by_dset -> 1 \"P\"",
                     "CAD_UpdateDset -> 1 DS-000000,001,new.tcf,W1,,1", "UpdDSet -> 1 S3,10,renamed.tcf,W1,,12",
                     // A value id outside the formats changes nothing.
                     "CAD_UpdateDSet -> 3 S3,10,lost.tcf,W1,,99",
                     "CAD_ExecuteQueryByData -> 1 rows 5 [DS-000000|001|new.tcf|TCF] [S3|9|one.tcf|TCF] "
                     "[S3|10|renamed.tcf|STEP] [S1|1|same.tcf|TCF] [S2|1|same.tcf|STEP]"}));
    // The day cannot be known in advance, so only the form is compared: the sample supplies the
    // length of a line with an eight-digit date, and the prefix requires the year to begin with
    // 20.
    EXPECT_TRUE(out[14].size() == std::string("CAD_SetApproveDate -> done \"20261228\"").size() &&
                out[14].rfind("CAD_SetApproveDate -> done \"20", 0) == 0)
        << out[14];
    EXPECT_EQ(out[15], "set_approve_date -> done \"\"");
}

// A CAD file's name that holds the query's wildcards is looked up by no
// pattern: another file's dataset never answers for it.
TEST_F(CadItemDocs, FileNameLookupTakesNoPattern)
{
    seed_rows({{"DATASET", Row{{"DSET_KEY", "S3"}, {"REVISION", "1"}, {"DSET_NAME", "one.tcf"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}, {"PROJECT_ID", "P1"}}}});
    // Used as patterns, "one.tc?" and, once its number is dropped, "*.tcf" would both find S3. The
    // third call shows that a trailing version number is indeed dropped: one.tcf.2 finds the
    // dataset of one.tcf. Without it the first two answers could simply mean that nothing can be
    // found.
    EXPECT_EQ(connected({"CAD_GetDsetFromFname TC \"one.tc?\" - - 1", "CAD_GetDsetFromFname TC \"*.tcf.2\" - - 1",
                         "CAD_GetDsetFromFname TC one.tcf.2 - - 1"}),
              (Lines{"CAD_GetDsetFromFname -> 3 \"~\" \"~\"", "CAD_GetDsetFromFname -> 3 \"~\" \"~\"",
                     "CAD_GetDsetFromFname -> 1 \"S3\" \"1\""}));
}

TEST_F(CadItemDocs, BadInputGetsItsResultAndWritesNothing)
{
    // Three hundred characters, far longer than any name or key seeded here.
    const std::string long_text(300, 'K');
    // Pairs each call with the line it must print. In the results "~" is an output that was not
    // set, "\"\"" one that was set to empty, and a bare NULL an argument passed as NULL. Which of
    // these goes with an error differs from call to call, as does the result: a NULL file name
    // gives 0 in one lookup and 3 in another.
    const struct {
        std::string call, result;
    } cases[] = {
        {"CAD_AddDataset NULL - f.tcf W1 1 1", "CAD_AddDataset -> 3 NULL \"\""},
        {"CAD_AddDataset - - " + long_text + " W1 1 1", "CAD_AddDataset -> 3 \"\" \"\""},
        {"CAD_AddItemizeDoc - - " + long_text + " 1 1 1", "CAD_AddItemizeDoc -> 0 \"\" \"\""},
        {"ValidateAddDoc - NULL x 1 1", "ValidateAddDoc -> 3 \"\" NULL"},
        {"CAD_DocPSLinkUnlink P A NULL A 1 0 0", "CAD_DocPSLinkUnlink -> 3 \"A\""},
        {"CAD_GetAreas NULL 1", "CAD_GetAreas -> 0 rows 0"},
        {"CAD_ConvertAttributeToValueid NULL PROJECT x -", "CAD_ConvertAttributeToValueid -> 3 \"~\""},
        {"CAD_ConvertAttributeToValueid VESK_PROJECTS PROJECT " + long_text + " -",
         "CAD_ConvertAttributeToValueid -> 5 \"\""},
        {"CAD_ConvertValueidToDocAppFormatType 1 NULL", "CAD_ConvertValueidToDocAppFormatType -> 0 NULL"},
        {"CAD_GetItemDocType NULL - -", "CAD_GetItemDocType -> 3 \"~\" \"~\""},
        {"CAD_GetItemDocWithDocAppFormatType P A NULL - -", "CAD_GetItemDocWithDocAppFormatType -> 3 \"~\" \"~\""},
        {"CAD_UnlinkChildItem P A C NULL 10", "CAD_UnlinkChildItem -> 3 NULL \"10\""},
        {"CAD_ReplaceItem NULL N P A 1", "CAD_ReplaceItem -> 3"},
        {"CAD_GetDsetFromFileName NULL - -", "CAD_GetDsetFromFileName -> 0 \"~\" \"~\""},
        {"CAD_GetDsetFromFileName " + long_text + " - -", "CAD_GetDsetFromFileName -> 0 \"~\" \"~\""},
        {"CAD_GetDsetFromFnameDb NULL - - 1", "CAD_GetDsetFromFnameDb -> 3 \"~\" \"~\""},
        {"CAD_GetValueIdByDsetkey P NULL", "CAD_GetValueIdByDsetkey -> 3 NULL"},
        {"CAD_UpdateDset NULL PRL_add_dset 1", "CAD_UpdateDset -> 3 NULL"},
        {"CAD_UpdateDset \",,x.tcf,W1,,\" PRL_add_dset 1", "CAD_UpdateDset -> 3 ,,x.tcf,W1,,"},
        {"CAD_UpdateDset \",,x.tcf,W1,,1\" NULL 1", "CAD_UpdateDset -> 3 ,,x.tcf,W1,,1"},
    };
    Lines script, expected;
    // Joins the pairs into one script and one list, so all calls share a session and each may
    // print just the one line. An additional message would shift the rest and fail the comparison.
    for (const auto &c : cases) {
        script.push_back(c.call);
        expected.push_back(c.result);
    }
    // Two queries close the script: neither the refused dataset calls nor the refused link may
    // have left a row, and both tables start empty in this test.
    script.push_back("CAD_ExecuteQueryByData NULL DATASET NULL NULL NULL NULL -");
    expected.push_back("CAD_ExecuteQueryByData -> 5 rows 0");
    script.push_back("CAD_ExecuteQueryByData NULL DOC_PS NULL NULL NULL NULL -");
    expected.push_back("CAD_ExecuteQueryByData -> 5 rows 0");
    EXPECT_EQ(connected(script), expected);
}

// File names and keys holding the query's wildcards name no dataset: the
// look-ups find none, and an update by such a key changes nothing.
TEST_F(CadItemDocs, PatternsNameNoDataset)
{
    auto dset = [](const char *key, const char *rev, const char *name, const char *format) {
        return std::pair{"DATASET", Row{{"DSET_KEY", key}, {"REVISION", rev}, {"DSET_NAME", name}, {"FORMAT", format},
                                        {"AREA_KEY", "W1"}, {"PROJECT_ID", "P1"}}};
    };
    // Chosen so that each pattern below has something to find: "one.t?f" fits both rows of S3,
    // "s*.tcf" with format 12 fits S2 alone, and "S?" fits all the keys.
    seed_rows({dset("S1", "1", "same.tcf", "1"), dset("S2", "1", "same.tcf", "12"), dset("S3", "9", "one.tcf", "1"),
               dset("S3", "10", "one.tcf", "1")});
    // The two updates put the wildcard first in the key and then in the revision. Both answer 5
    // and give the record back unchanged.
    const Lines out = connected({
        "CAD_GetDsetFromFileName one.t?f - -",
        "CAD_GetDsetFromFnameDb s*.tcf - - 12",
        "CAD_GetValueIdByDsetkey S? -",
        "UpdDSet \"S*,1,x.tcf,W1,,12\" PRL_upd_dset 1",
        "UpdDSet \"S1,*,y.tcf,W1,,12\" PRL_upd_dset 1",
        "@show DSET_KEY,REVISION,DSET_NAME,FORMAT",
        "CAD_ExecuteQueryByData DSET_KEY,REVISION,DSET_NAME,FORMAT DATASET NULL \"|AREA_KEY|=|W1\" DSET_NAME,REVISION NULL -",
    });
    // All four rows have their seeded names and formats. Sorting by REVISION here is by text, so
    // S3/10 stands before S3/9, whereas the lookup by file name counts 10 as the later one.
    EXPECT_EQ(out, (Lines{"CAD_GetDsetFromFileName -> 0 \"~\" \"~\"", "CAD_GetDsetFromFnameDb -> 3 \"~\" \"~\"",
                          "CAD_GetValueIdByDsetkey -> 5 \"\"", "UpdDSet -> 5 S*,1,x.tcf,W1,,12",
                          "UpdDSet -> 5 S1,*,y.tcf,W1,,12",
                          "CAD_ExecuteQueryByData -> 1 rows 4 [S3|10|one.tcf|TCF] [S3|9|one.tcf|TCF] "
                          "[S1|1|same.tcf|TCF] [S2|1|same.tcf|STEP]"}));
}

} // namespace
