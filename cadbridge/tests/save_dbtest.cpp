// save_dbtest.cpp - the structure save through cadhost: an assembly top.tca
// with the parts a.tcp and b.tcp written by "TC" into its session directory;
// new datasets go into ann's work area W1. The save creates documents,
// datasets, items, document hierarchy and product structure, keeps find
// numbers across re-saves and refuses what it must refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/save_fixture.h"

namespace {

using cadtest::CadSave;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The rows of the saved assembly: three documents, datasets and items, two
// structure links with generated find numbers, the datasets locked by ann.
const Lines kSaved{
    "CAD_ExecuteQueryByData -> 1 rows 3 [DOC-000001|A|a.tcp|TC_Part] [DOC-000002|A|b.tcp|TC_Part] "
    "[DOC-000000|A|top.tca|TC_Assembly]",
    "CAD_ExecuteQueryByData -> 1 rows 3 [a.tcp|W1|TCF] [b.tcp|W1|TCF] [top.tca|W1|TCF]",
    "CAD_ExecuteQueryByData -> 1 rows 3 [a.tcp|TC|1] [b.tcp|TC|1] [top.tca|TC|2]",
    "CAD_ExecuteQueryByData -> 1 rows 2 [PN-000001|0000|1] [PN-000002|0001|1]",
    "CAD_ExecuteQueryByData -> 1 rows 2 [DOC-000000|DOC-000001] [DOC-000000|DOC-000002]",
    "CAD_ExecuteQueryByData -> 1 rows 3 [DS-000000|ann] [DS-000001|ann] [DS-000002|ann]"};

TEST_F(CadSave, ResavesKeepRowsAndFindNumbers)
{
    standard_report();
    Lines out = save();
    ASSERT_EQ(last(out), "CAD_IntgSave -> 1");
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], "track 14 \"Save\" NULL");
    EXPECT_EQ(shown(out), Lines{"CAD_IntgSave -> 1"});
    EXPECT_EQ(stored(), kSaved);
    for (const char *f : {"top.tca", "a.tcp", "b.tcp"})
        EXPECT_EQ(cadtest::read_text(area_ + "/" + f), std::string("model of ") + f);

    // The same report again: the same rows and numbers, the files replaced.
    cadtest::write_text(session_ + "/a.tcp", "model of a.tcp, changed");
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    EXPECT_EQ(stored(), kSaved);
    EXPECT_EQ(cadtest::read_text(area_ + "/a.tcp"), "model of a.tcp, changed");

    // A new part read three times with designations: the next number after
    // the kept ones, quantity 3, one designator row per line.
    cadtest::write_text(session_ + "/c.tcp", "model of c.tcp");
    report({"top.tca", "a.tcp", "b.tcp", "c.tcp"},
           {"top.tca*c.tcp*RD*U_R&1", "top.tca*a.tcp*H", "top.tca*c.tcp*RD*U_R&2", "top.tca*b.tcp*H",
            "top.tca*c.tcp*RD*D_C&3"});
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    const Lines after = stored();
    ASSERT_EQ(after.size(), kSaved.size());
    EXPECT_EQ(after[3], "CAD_ExecuteQueryByData -> 1 rows 3 [PN-000001|0000|1] [PN-000002|0001|1] "
                        "[PN-000003|0002|3]");
    EXPECT_EQ(connected({"@show CHILD_ITEM,FIND_NO,DESIGNATION_KEY,DESIGNATION_SIDE",
                         "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO,DESIGNATION_KEY,DESIGNATION_SIDE ref_des_def NULL "
                         "\"\" DESIGNATION_KEY NULL -"}),
              Lines{"CAD_ExecuteQueryByData -> 1 rows 3 [PN-000003|0002|C3|1] [PN-000003|0002|R1|0] "
                    "[PN-000003|0002|R2|0]"});
    // Saved once more, the link and its designators are made again, once.
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    EXPECT_EQ(stored(), after);
    EXPECT_EQ(connected({"@show CHILD_ITEM,FIND_NO,DESIGNATION_KEY,DESIGNATION_SIDE",
                         "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO,DESIGNATION_KEY,DESIGNATION_SIDE ref_des_def NULL "
                         "\"\" DESIGNATION_KEY NULL -"}),
              Lines{"CAD_ExecuteQueryByData -> 1 rows 3 [PN-000003|0002|C3|1] [PN-000003|0002|R1|0] "
                    "[PN-000003|0002|R2|0]"});
}

// An assembly of many parts: its files are made durable as one batch, then
// every copy is in its area under its own name, also when saved again with
// a part changed, and no temporary file is left beside them.
TEST_F(CadSave, ManyFilesReachTheirAreaTogether)
{
    Lines files{"top.tca"}, links;
    for (int i = 0; i < 70; ++i) {
        const std::string name = "p" + std::to_string(100 + i) + ".tcp";
        cadtest::write_text(session_ + "/" + name, "model of " + name);
        files.push_back(name);
        links.push_back("top.tca*" + name + "*H");
    }
    report(files, links);
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    cadtest::write_text(session_ + "/p105.tcp", "model of p105.tcp, changed");
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    for (const std::string &f : files)
        EXPECT_EQ(cadtest::read_text(area_ + "/" + f), f == "p105.tcp" ? "model of p105.tcp, changed" : "model of " + f);
    std::size_t in_area = 0;
    for (const auto &entry : fs::directory_iterator(area_))
        in_area += entry.path().filename().string().find(".tc") != std::string::npos ? 1 : 0;
    EXPECT_EQ(in_area, files.size());
}

TEST_F(CadSave, FileLockedByAnotherUserRefusesTheSave)
{
    standard_report();
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    sql({"UPDATE DATASET_LOCK SET LOCKED_BY = 'bob' WHERE DSET_KEY = 'DS-000001'"});
    set_ini("VPDM_CAD_LOGS=Y", "VPDM_CAD_LOGS=N");
    std::filesystem::remove(work_ + "/VPDMCAD.log");
    cadtest::write_text(session_ + "/c.tcp", "model of c.tcp");
    report({"top.tca", "a.tcp", "b.tcp", "c.tcp"}, {"top.tca*a.tcp*H", "top.tca*b.tcp*H", "top.tca*c.tcp*H"});
    const Lines out = save();
    EXPECT_EQ(shown(out), (Lines{"error-display 80 240: \"Error ! Saving is not allowed.\" \"Some of the files are "
                                 "locked by another user.\" \"Please refer to VPDMCAD.log file for more details.\"",
                                 "CAD_IntgSave -> 3"}));
    const std::string log = debug_log();
    EXPECT_NE(log.find("Files locked by user, listed bellow"), std::string::npos) << log;
    EXPECT_NE(log.find("a.tcp               DS-000001           bob"), std::string::npos) << log;
    Lines expected = kSaved;
    expected[5] = "CAD_ExecuteQueryByData -> 1 rows 3 [DS-000000|ann] [DS-000001|bob] [DS-000002|ann]";
    EXPECT_EQ(stored(), expected); // c.tcp got nothing
}

TEST_F(CadSave, LockRowLeftOverForANewDatasetsKeyOnlyLeavesItUnlocked)
{
    // A lock row of a dataset since gone names the key the save gives its
    // second new dataset: that one is not locked, and the save goes on.
    seed_rows({{"DATASET_LOCK", Row{{"DSET_KEY", "DS-000001"}, {"REVISION", "001"}, {"LOCKED_BY", "bob"}}}});
    standard_report();
    EXPECT_EQ(shown(save()), Lines{"CAD_IntgSave -> 1"});
    Lines expected = kSaved;
    expected[5] = "CAD_ExecuteQueryByData -> 1 rows 3 [DS-000000|ann] [DS-000001|bob] [DS-000002|ann]";
    EXPECT_EQ(stored(), expected);
}

TEST_F(CadSave, VaultFilesAreAskedAboutAndTheTopFileRefuses)
{
    standard_report();
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    sql({"UPDATE DOC SET STATUS = 7 WHERE DOC_KEY IN ('DOC-000001', 'DOC-000002')"});
    const std::string question = "question-display 80 240: \"Some of the files are in vault. Saving is not "
                                 "performed on these files!\" \"Do you want to continue?\" \"\"";
    // One question for both parts; No refuses.
    EXPECT_EQ(shown(save({"@answer 2"})), (Lines{question, "CAD_IntgSave -> 3"}));
    // Yes saves the rest: the vault parts keep their place in the structure.
    cadtest::write_text(session_ + "/top.tca", "model of top.tca, changed");
    EXPECT_EQ(shown(save({"@answer 0"})), (Lines{question, "CAD_IntgSave -> 1"}));
    EXPECT_EQ(cadtest::read_text(area_ + "/top.tca"), "model of top.tca, changed");
    EXPECT_EQ(stored(), kSaved);
    // With questions off the answer is No.
    set_ini("VPDM_CAD_GUI=Y", "VPDM_CAD_GUI=N");
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 3");
    set_ini("VPDM_CAD_GUI=N", "VPDM_CAD_GUI=Y");
    // The top file in the vault refuses without a question.
    sql({"UPDATE DOC SET STATUS = 0 WHERE DOC_KEY IN ('DOC-000001', 'DOC-000002')",
         "UPDATE DOC SET STATUS = 7 WHERE DOC_KEY = 'DOC-000000'"});
    EXPECT_EQ(shown(save({"@answer 0"})),
              (Lines{"error-display 80 240: \"Error ! File (top.tca) is linked to document in vault.\" \"Saving is "
                     "not allowed.\" \"\"",
                     "CAD_IntgSave -> 3"}));
}

TEST_F(CadSave, RefusalsBeforeAnythingIsWritten)
{
    standard_report();
    // An empty identifier: 3, nothing shown.
    EXPECT_EQ(connected({"CAD_IntgSave \"\" top.tca"}), Lines{"CAD_IntgSave -> 3"});
    // A user of type 2 in the project.
    sql({"UPDATE USER_PROJECT SET USER_TYPE = 2 WHERE USER_NAME = 'ann'"});
    EXPECT_EQ(shown(save()), (Lines{"error-display 80 160: \"Error ! User (ann) is not authorized to perform save "
                                    "on project (P1).\" \"\"",
                                    "CAD_IntgSave -> 3"}));
    sql({"UPDATE USER_PROJECT SET USER_TYPE = 3 WHERE USER_NAME = 'ann'"});
    EXPECT_EQ(connected({"@show DOC_KEY", "CAD_ExecuteQueryByData DOC_KEY doc NULL \"\" DOC_KEY NULL -"}),
              Lines{"CAD_ExecuteQueryByData -> 5 rows 0"});
}

TEST_F(CadSave, NeutralFileGetsADatasetOnItsSourceDocument)
{
    cadtest::write_text(session_ + "/top.stp", "neutral of top.tca");
    report({"top.tca", "a.tcp", "b.tcp", "top.stp"}, {"top.tca*a.tcp*H", "top.tca*b.tcp*H", "top.tca*top.stp*SN"});
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    EXPECT_EQ(connected({"@show DOC_KEY,DSET_KEY", "CAD_ExecuteQueryByData DOC_KEY,DSET_KEY doc_dataset NULL \"\" "
                                                   "DSET_KEY NULL -",
                         "@show DSET_KEY,DSET_NAME,FORMAT",
                         "CAD_ExecuteQueryByData DSET_KEY,DSET_NAME,FORMAT dataset NULL \"|FORMAT|=|12\" DSET_KEY "
                         "NULL -"}),
              (Lines{"CAD_ExecuteQueryByData -> 1 rows 4 [DOC-000000|DS-000000] [DOC-000001|DS-000001] "
                     "[DOC-000002|DS-000002] [DOC-000000|DS-000003]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [DS-000003|top.stp|STEP]"}));
    EXPECT_EQ(cadtest::read_text(area_ + "/top.stp"), "neutral of top.tca");
    Lines expected = kSaved; // no document of its own, and not locked
    expected[1] = "CAD_ExecuteQueryByData -> 1 rows 4 [a.tcp|W1|TCF] [b.tcp|W1|TCF] [top.stp|W1|STEP] [top.tca|W1|TCF]";
    EXPECT_EQ(stored(), expected);
}

TEST_F(CadSave, ReferencedChildrenWithoutFilesGetDocumentsByName)
{
    // n.tcp names a document without datasets (reused), d.tcp one with a
    // dataset (a new document of that name); m.tcp is referenced twice.
    seed_rows({{"DOC", Row{{"DOC_KEY", "N1"}, {"REVISION", "A"}, {"DOC_NAME", "n.tcp"}, {"STATUS", "0"},
                           {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
               {"DOC_PROJECT", Row{{"DOC_KEY", "N1"}, {"PROJECT_ID", "P1"}}},
               {"DOC", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DOC_NAME", "d.tcp"}, {"STATUS", "0"},
                           {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
               {"DOC_PROJECT", Row{{"DOC_KEY", "D1"}, {"PROJECT_ID", "P1"}}},
               {"DATASET", Row{{"DSET_KEY", "SD1"}, {"REVISION", "1"}, {"DSET_NAME", "d.tcp"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}}},
               {"DOC_DATASET", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "SD1"},
                                   {"DSET_REVISION", "1"}}}});
    report({"top.tca", "a.tcp"},
           {"top.tca*a.tcp*H", "top.tca*m.tcp*H", "a.tcp*m.tcp*H", "top.tca*n.tcp*H", "top.tca*d.tcp*H"});
    const Lines out = shown(save());
    EXPECT_EQ(out, (Lines{"error-display 80 160: \"Document name (d.tcp) is used already! A new document is "
                          "created.\" \"\"",
                          "CAD_IntgSave -> 1"}));
    EXPECT_EQ(connected({"@show DOC_KEY,DOC_NAME",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_NAME doc NULL \"\" DOC_KEY NULL -",
                         "@show ITEM_KEY,ITEM_NAME,STRING5",
                         "CAD_ExecuteQueryByData ITEM_KEY,ITEM_NAME,STRING5 item NULL \"\" ITEM_KEY NULL -",
                         "@show PARENT_ITEM,CHILD_ITEM,FIND_NO",
                         "CAD_ExecuteQueryByData PARENT_ITEM,CHILD_ITEM,FIND_NO item_ps_def NULL \"\" FIND_NO NULL -",
                         "@show DOC_KEY,DOC_KEY1",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"}),
              (Lines{"CAD_ExecuteQueryByData -> 1 rows 6 [D1|d.tcp] [DOC-000000|top.tca] [DOC-000001|a.tcp] "
                     "[DOC-000002|m.tcp] [DOC-000003|d.tcp] [N1|n.tcp]",
                     "CAD_ExecuteQueryByData -> 1 rows 5 [PN-000000|top.tca|TC] [PN-000001|a.tcp|TC] "
                     "[PN-000002|m.tcp|TC] [PN-000003|n.tcp|TC] [PN-000004|d.tcp|TC]",
                     "CAD_ExecuteQueryByData -> 1 rows 5 [PN-000000|PN-000001|0000] [PN-000001|PN-000002|0000] "
                     "[PN-000000|PN-000002|0001] [PN-000000|PN-000003|0002] [PN-000000|PN-000004|0003]",
                     "CAD_ExecuteQueryByData -> 1 rows 5 [DOC-000000|DOC-000001] [DOC-000000|DOC-000002] "
                     "[DOC-000001|DOC-000002] [DOC-000000|DOC-000003] [DOC-000000|N1]"}));
}

TEST_F(CadSave, LinksOfOtherSystemsAndOfVaultParentsStay)
{
    standard_report();
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    // A child that another CAD system made, linked below the assembly.
    seed_rows({{"ITEM", Row{{"ITEM_KEY", "OTHER"}, {"REVISION", "A"}, {"ITEM_NAME", "bolt"}, {"STRING5", "XX"},
                            {"STATUS", "0"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
               {"ITEM_PS_DEF", Row{{"PARENT_ITEM", "PN-000000"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "OTHER"},
                                   {"FIND_NO", "0100"}, {"QUANTITY", "1"}, {"DATE_EFF_FROM", "20000101"},
                                   {"DATE_EFF_THRU", "2147483647"}}}});
    report({"top.tca", "a.tcp", "b.tcp"}, {"top.tca*a.tcp*H"});
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    const Lines links = connected({"@show CHILD_ITEM,FIND_NO", "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO item_ps_def "
                                                               "NULL \"\" FIND_NO NULL -",
                                   "@show DOC_KEY,DOC_KEY1",
                                   "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"});
    // b.tcp left the assembly; the other system's link stays.
    EXPECT_EQ(links, (Lines{"CAD_ExecuteQueryByData -> 1 rows 2 [PN-000001|0000] [OTHER|0100]",
                            "CAD_ExecuteQueryByData -> 1 rows 1 [DOC-000000|DOC-000001]"}));
    // An assembly in the vault keeps its links: the part is saved alone.
    sql({"UPDATE DOC SET STATUS = 7 WHERE DOC_KEY = 'DOC-000000'", "UPDATE ITEM SET STATUS = 7 WHERE ITEM_KEY = "
                                                                  "'PN-000000'"});
    report({"top.tca", "a.tcp"}, {});
    EXPECT_EQ(connected({"@env VPDM_NETNODE HOSTA", "CAD_IntgSave TC a.tcp"}).back(), "CAD_IntgSave -> 3");
    report({"top.tca", "a.tcp"}, {"top.tca*b.tcp*H"});
    EXPECT_EQ(connected({"@answer 0", "@env VPDM_NETNODE HOSTA", "CAD_IntgSave TC a.tcp"}).back(),
              "CAD_IntgSave -> 1");
    EXPECT_EQ(connected({"@show CHILD_ITEM,FIND_NO", "CAD_ExecuteQueryByData CHILD_ITEM,FIND_NO item_ps_def "
                                                     "NULL \"\" FIND_NO NULL -",
                         "@show DOC_KEY,DOC_KEY1",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"}),
              links);
}

TEST_F(CadSave, FilesOutsideTheirAreaAndNothingLeftToSave)
{
    // a.tcp lies outside the session directory and outside its area W1.
    const std::string elsewhere = work_ + "/elsewhere";
    fs::create_directories(elsewhere);
    cadtest::write_text(elsewhere + "/a.tcp", "model of a.tcp");
    std::string text = "top.tca*" + session_ + "/top.tca*PC\na.tcp*" + elsewhere + "/a.tcp*PC\ntop.tca*a.tcp*H\n";
    cadtest::write_text(session_ + "/cad_struct.rep", text);
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    EXPECT_EQ(cadtest::read_text(area_ + "/a.tcp"), "model of a.tcp");
    // Created today in its first revision: it may stay where it is.
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 1");
    // Created earlier: refused.
    sql({"UPDATE DOC SET CREATE_DATE = '20000101' WHERE DOC_KEY = 'DOC-000001'"});
    EXPECT_EQ(shown(save()), (Lines{"error-display 80 320: \"Error ! Saving is not allowed.\" \"Retrieved area for "
                                    "some of the files (Listed in VPDMCAD.log) differs from DB \" \"area.\" \"\"",
                                    "CAD_IntgSave -> 3"}));
    EXPECT_NE(debug_log().find("Error ! Retrieved area (" + elsewhere + ") for a.tcp differs from DB area (" + area_ +
                               "/)."),
              std::string::npos);
    // Every file left out (a top file the report does not name, both in the
    // vault, the user goes on): nothing to save.
    sql({"UPDATE DOC SET STATUS = 7"});
    const Lines out = shown(connected({"@answer 0", "@env VPDM_NETNODE HOSTA", "CAD_IntgSave TC nothere.tca"}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], "error-display 80 160: \"Error ! No datasets to save.\" \"\"");
    EXPECT_EQ(out[2], "CAD_IntgSave -> 3");
}

TEST_F(CadSave, FilesOfTwoAreasInOneSaveGetEachTheirOwn)
{
    // a.tcp lies in the registered area W2, the others go to the work area.
    const std::string w2 = work_ + "/w2";
    fs::create_directories(w2);
    seed_rows({{"AREA", Row{{"AREA_KEY", "W2"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", w2}, {"IS_REL_AREA", "0"}}}});
    cadtest::write_text(w2 + "/a.tcp", "model of a.tcp in w2");
    cadtest::write_text(session_ + "/cad_struct.rep", "top.tca*" + session_ + "/top.tca*PC\na.tcp*" + w2 +
                                                          "/a.tcp*PC\nb.tcp*" + session_ +
                                                          "/b.tcp*PC\ntop.tca*a.tcp*H\ntop.tca*b.tcp*H\n");
    ASSERT_EQ(shown(save()), Lines{"CAD_IntgSave -> 1"});
    Lines expected = kSaved;
    expected[1] = "CAD_ExecuteQueryByData -> 1 rows 3 [a.tcp|W2|TCF] [b.tcp|W1|TCF] [top.tca|W1|TCF]";
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(cadtest::read_text(w2 + "/a.tcp"), "model of a.tcp in w2");
    EXPECT_FALSE(fs::exists(area_ + "/a.tcp"));
    for (const char *f : {"top.tca", "b.tcp"})
        EXPECT_EQ(cadtest::read_text(area_ + "/" + f), std::string("model of ") + f);
}

TEST_F(CadSave, BadInputGetsItsResultAndLeavesNothingHalfMade)
{
    const auto docs = [this] {
        return connected({"@show DOC_KEY", "CAD_ExecuteQueryByData DOC_KEY doc NULL \"\" DOC_KEY NULL -",
                          "@show DSET_NAME", "CAD_ExecuteQueryByData DSET_NAME dataset NULL \"\" DSET_NAME NULL -"});
    };
    // A file line naming a folder that does not exist stops the parse.
    cadtest::write_text(session_ + "/cad_struct.rep", "top.tca*" + session_ + "/top.tca*PC\na.tcp*" + work_ +
                                                           "/missing/a.tcp*PC\ntop.tca*a.tcp*H\n");
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 3");
    // A document key longer than its column: the first pass is rolled back.
    const std::string report_head = "top.tca*" + session_ + "/top.tca*PC\na.tcp*" + session_ + "/a.tcp*PC\n";
    cadtest::write_text(session_ + "/cad_struct.rep", report_head + "x*DOC::DOC_KEY=" + std::string(80, 'K') +
                                                           "*AT\ntop.tca*a.tcp*H\n");
    EXPECT_NE(last(save()), "CAD_IntgSave -> 1");
    EXPECT_EQ(docs(), (Lines{"CAD_ExecuteQueryByData -> 5 rows 0", "CAD_ExecuteQueryByData -> 5 rows 0"}));
    // A key holding a quote is refused by the key rules, with the reason shown.
    cadtest::write_text(session_ + "/cad_struct.rep", report_head + "x*DOC::DOC_KEY=K'1*AT\ntop.tca*a.tcp*H\n");
    const Lines out = shown(save());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0].find("The character ' is not allowed in DOC_KEY of class DOC."), std::string::npos) << out[0];
    EXPECT_EQ(out[1], "CAD_IntgSave -> 3");
    EXPECT_EQ(docs(), (Lines{"CAD_ExecuteQueryByData -> 5 rows 0", "CAD_ExecuteQueryByData -> 5 rows 0"}));
    // A file related to itself gets no link to itself.
    cadtest::write_text(session_ + "/cad_struct.rep", report_head + "top.tca*top.tca*H\ntop.tca*a.tcp*H\n");
    (void)save();
    EXPECT_EQ(connected({"@show PARENT_ITEM,CHILD_ITEM", "CAD_ExecuteQueryByData PARENT_ITEM,CHILD_ITEM item_ps_def "
                                                         "NULL \"\" CHILD_ITEM NULL -",
                         "@show DOC_KEY,DOC_KEY1",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"}),
              (Lines{"CAD_ExecuteQueryByData -> 1 rows 1 [PN-000000|PN-000001]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [DOC-000000|DOC-000001]"}));
}

TEST_F(CadSave, FilesHeldByOrders)
{
    standard_report();
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    // a.tcp is held by EO1, on whose active step ann works, and its file lies
    // in the area W2; b.tcp is held by EO2, which gives ann no permission.
    const std::string w2 = work_ + "/w2";
    fs::create_directories(w2);
    cadtest::write_text(w2 + "/a.tcp", "model of a.tcp");
    seed_rows({{"AREA", Row{{"AREA_KEY", "W2"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", w2}, {"IS_REL_AREA", "0"}}},
               {"EO_RT_CUR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"PSTATE", "1"}, {"STATUS", "1"}}},
               {"EO_RT_USR_STP", Row{{"EO_ID", "EO1"}, {"STEP_ID", "S1"}, {"USER_NAME", "ann"}, {"ROUTE_ID", "R2"},
                                     {"EDIT_PERMISSION", "0"}}}});
    sql({"UPDATE DATASET SET AREA_KEY = 'W2' WHERE DSET_NAME = 'a.tcp'",
         "UPDATE DOC SET EO_ID = 'EO1' WHERE DOC_KEY = 'DOC-000001'",
         "UPDATE DOC SET EO_ID = 'EO2' WHERE DOC_KEY = 'DOC-000002'"});
    const std::string question = "question-display 80 320: \"Some of the files (Listed in VPDMCAD.log) are linked to "
                                 "EO. Saving is not \" \"performed on these files!\" \"Do you want to continue?\"";
    Lines out = shown(save({"@answer 2"}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind(question, 0), 0u) << out[0];
    EXPECT_EQ(out[1], "CAD_IntgSave -> 3");
    EXPECT_NE(debug_log().find("Files locked by EO, listed bellow"), std::string::npos);
    // Yes: b.tcp is left out, a.tcp's file goes to its order.
    cadtest::write_text(session_ + "/a.tcp", "model of a.tcp, under EO1");
    cadtest::write_text(session_ + "/b.tcp", "model of b.tcp, changed");
    out = save({"@answer 0"});
    EXPECT_EQ(last(out), "CAD_IntgSave -> 1") << testing::PrintToString(out);
    EXPECT_EQ(cadtest::read_text(w2 + "/a.tcp"), "model of a.tcp, under EO1");
    EXPECT_EQ(cadtest::read_text(area_ + "/b.tcp"), "model of b.tcp");
    EXPECT_NE(debug_log().find("CAD_UpdateEOFile"), std::string::npos);
}

TEST_F(CadSave, DefaultWorkAreaIsTheSessionUsers)
{
    // admin's work area is W3; one CAD process saves as ann, then as admin.
    const std::string w3 = work_ + "/w3";
    fs::create_directories(w3);
    seed_rows({{"AREA", Row{{"AREA_KEY", "W3"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", w3}, {"IS_REL_AREA", "0"}}},
               {"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "admin"}, {"CLASS_ID", " "},
                                   {"PREF_NAME", "WORKING_AREA"}, {"PREF_VALUE", "W3"}}}});
    standard_report();
    cadtest::write_text(session_ + "/c.tcp", "model of c.tcp");
    const Lines second = lines({"@env VPDM_NETNODE HOSTA", "CAD_Connect ann annpw P1 TC 0 0 app",
                                "CAD_IntgSave TC top.tca", "CAD_Disconnect",
                                "@write " + session_ + "/cad_struct.rep \"c.tcp*" + session_ + "/c.tcp*PC\\n\"",
                                "CAD_Connect admin secret1 P1 TC 0 0 app", "CAD_IntgSave TC c.tcp"});
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), "CAD_IntgSave -> 1");
    EXPECT_EQ(cadtest::read_text(area_ + "/a.tcp"), "model of a.tcp"); // ann's new files went to W1
    EXPECT_EQ(cadtest::read_text(w3 + "/c.tcp"), "model of c.tcp");
    EXPECT_FALSE(fs::exists(area_ + "/c.tcp"));
}

TEST_F(CadSave, FailedStructureLinkFailsTheSaveAndKeepsWhatWasCommitted)
{
    // Without a find-number mask no structure link can be numbered.
    sql({"DELETE FROM ZZ_MASK WHERE MASK_ID = 'FIND_NO'"});
    standard_report();
    EXPECT_EQ(last(save()), "CAD_IntgSave -> 3");
    Lines expected = kSaved;
    expected[3] = "CAD_ExecuteQueryByData -> 5 rows 0";
    EXPECT_EQ(stored(), expected); // the documents and the hierarchy stay
}

TEST_F(CadSave, FileThatCannotReachItsAreaFailsTheSave)
{
    standard_report();
    std::filesystem::create_directories(area_ + "/a.tcp"); // the copy cannot replace a folder
    const Lines out = shown(save());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "error-display 80 240: \"Error ! Unable to copy file (" + session_ + "/a.tcp) to \" \"(" +
                          area_ + "/a.tcp).\" \"\"");
    EXPECT_EQ(out[1], "CAD_IntgSave -> 3");
    EXPECT_EQ(cadtest::read_text(area_ + "/b.tcp"), "model of b.tcp"); // the other files were copied
}

} // namespace

namespace {

// An add-in may run the phases itself, parsing every report into the same
// record: a second save of the same report leaves the rows of one save.
TEST_F(CadSave, PhasesRunByTheAddInResaveAsTheDriverDoes)
{
    standard_report();
    const Lines phases{"CAD_AllocateParseStruct TC -", "CAD_ParseStructFile TC -", "CAD_ExtractDbData TC ann P1",
                       "CAD_CheckValidity ann P1 top.tca", "CAD_UpdateMetadata TC ann P1", "CAD_UpdateFileSystem TC",
                       "CAD_AddRelMetadata TC", "CAD_ReBuildTrees TC", "CAD_FreeParseStruct -"};
    Lines script{"@env VPDM_NETNODE HOSTA", "CAD_AllocDocAppFormatTypes TC -", "CAD_GetDocAppFormatTypeRecords TC",
                 "CAD_AllocDsetFormats TC -", "CAD_GetDsetFormats TC"};
    for (int save = 0; save < 2; ++save)
        script.insert(script.end(), phases.begin(), phases.end());
    Lines results;
    for (const std::string &l : connected(script))
        if (l.rfind("track ", 0) != 0 && l.rfind("  ", 0) != 0 && l.rfind("CAD_ParseStructFile", 0) != 0 &&
            l.rfind("CAD_Alloc", 0) != 0 && l.rfind("CAD_Get", 0) != 0)
            results.push_back(l);
    Lines expected;
    for (int save = 0; save < 2; ++save)
        for (const char *phase : {"CAD_ExtractDbData", "CAD_CheckValidity", "CAD_UpdateMetadata",
                                  "CAD_UpdateFileSystem", "CAD_AddRelMetadata", "CAD_ReBuildTrees"})
            expected.push_back(std::string(phase) + " -> 1");
    expected.insert(expected.begin() + 6, "CAD_FreeParseStruct -> done");
    expected.push_back("CAD_FreeParseStruct -> done");
    EXPECT_EQ(results, expected);
    EXPECT_EQ(stored(), kSaved);
}

// A referenced child is matched to a document by its name as written: "n?tcp"
// is no pattern for the document n.tcp, which the save must leave alone.
TEST_F(CadSave, ChildNameWithAWildcardGetsItsOwnDocument)
{
    seed_rows({{"DOC", Row{{"DOC_KEY", "N1"}, {"REVISION", "A"}, {"DOC_NAME", "n.tcp"}, {"STATUS", "0"},
                           {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
               {"DOC_PROJECT", Row{{"DOC_KEY", "N1"}, {"PROJECT_ID", "P1"}}}});
    report({"top.tca"}, {"top.tca*n?tcp*H"});
    ASSERT_EQ(shown(save()), Lines{"CAD_IntgSave -> 1"});
    EXPECT_EQ(connected({"@show DOC_KEY,DOC_NAME",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_NAME doc NULL \"\" DOC_KEY NULL -",
                         "@show DOC_KEY,DOC_KEY1",
                         "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -"}),
              (Lines{"CAD_ExecuteQueryByData -> 1 rows 3 [DOC-000000|top.tca] [DOC-000001|n?tcp] [N1|n.tcp]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [DOC-000000|DOC-000001]"}));
}

// The name a file gets in its area must be a plain file name: a report name
// or a stored dataset name with a folder part refuses the save before
// anything is written, and no file lands outside the area.
TEST_F(CadSave, NameWithAFolderPartRefusesTheSave)
{
    const std::string refused = "error-display 80 240: \"Error ! The name of file (../n.tcp) is no plain file "
                                "name.\" \"Saving is not allowed.\" \"\"";
    cadtest::write_text(session_ + "/../n.tcp", "model of n.tcp");
    report({"top.tca", "../n.tcp"}, {"top.tca*../n.tcp*H"});
    EXPECT_EQ(shown(save()), (Lines{refused, "CAD_IntgSave -> 3"}));
    EXPECT_EQ(connected({"@show DOC_KEY", "CAD_ExecuteQueryByData DOC_KEY doc NULL \"\" DOC_KEY NULL -"}),
              Lines{"CAD_ExecuteQueryByData -> 5 rows 0"});
    EXPECT_FALSE(fs::exists(work_ + "/n.tcp"));
    EXPECT_FALSE(fs::exists(area_ + "/top.tca"));

    // A dataset whose stored name has a folder part.
    standard_report();
    ASSERT_EQ(last(save()), "CAD_IntgSave -> 1");
    sql({"UPDATE DATASET SET DSET_NAME = '../n.tcp' WHERE DSET_KEY = 'DS-000001'"});
    fs::remove(work_ + "/n.tcp");
    cadtest::write_text(session_ + "/a.tcp", "model of a.tcp, changed");
    EXPECT_EQ(shown(save()), (Lines{refused, "CAD_IntgSave -> 3"}));
    EXPECT_FALSE(fs::exists(work_ + "/n.tcp"));
    EXPECT_EQ(cadtest::read_text(area_ + "/a.tcp"), "model of a.tcp");
}

} // namespace
