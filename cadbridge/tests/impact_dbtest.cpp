// impact_dbtest.cpp - the impact report and notifications through cadhost:
// a document D (file "d.tcp") with a parent PA that links its older revision,
// a child CH whose dataset admin locks and a logically linked LG with two
// datasets; the report's lines, its collection in the message file, the
// desktop client's interface file, and the notification by vendor code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Builds one small document graph around D that the impact tests only read, so the expected rows
// can be written out in full. The two static helpers rebuild the report's text byte by byte, and
// the tests compare whole files rather than searching them.
class CadImpact : public cadtest::CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        // The base SetUp may skip or fail, which returns from that function alone, so the state is
        // asked here before anything touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        add_classes({"DATASET_LOCK"});
        // PA's revision A ends the day before B begins. Its dataset hangs on B, while its link to
        // D is made without naming B. LONE has a dataset but no link, which gives a report without
        // rows.
        seed_rows({doc("D"), doc("PA", "A", "0", "20000101", "20100101"), doc("PA", "B", "0", "20100102"), doc("CH"),
                   doc("LG"), doc("LONE"), doc_link("DOC_PS", "PA", "D"), doc_link("DOC_PS", "D", "CH"),
                   doc_link("DOC_DOC", "LG", "D"), dset("S0", "d.tcp"), dset("S1", "pa.tca"), dset("S2", "ch.tcp"),
                   dset("S3", "lg.tcd"), dset("S4", "lg.dxf"), dset("S5", "lone.tcp"), doc_dset("D", "S0"),
                   doc_dset("PA", "S1", "B"), doc_dset("CH", "S2"), doc_dset("LG", "S3"), doc_dset("LG", "S4"),
                   doc_dset("LONE", "S5"), lock("S2", "admin")});
    }
    static std::string line(const char *key, const char *rev, const char *name, const char *dset, const char *link,
                            const char *lock, const char *latest)
    {
        char buf[256];
        // The widths add up to 112 characters plus the line break, well within the buffer. Padding
        // is on the right, and a longer value would not be cut but would push the later columns
        // along, so the seeded names stay shorter than their columns.
        std::snprintf(buf, sizeof buf, "%-12s%-8s%-25s%-30s%-13s%-10s%-14s\n", key, rev, name, dset, link, lock,
                      latest);
        return buf;
    }
    // The column titles go through line() as well, so titles and rows share one set of widths. The
    // blank line after the titles is part of the heading; a report without links is this text and
    // nothing more.
    static std::string heading(const char *name, const char *key, const char *rev)
    {
        return std::string("Documents and files that are linked to ") + name + " (" + key + ", " + rev + ")\n\n" +
               line("Doc ID", "Ver", "Doc Name", "Dataset Name", "Link Type", "Locked by", "Latest version") + "\n";
    }
};

TEST_F(CadImpact, EveryLinkedDatasetIsReportedAndCollectedInTheMessageFile)
{
    const std::string msg = host_ + "/impact.txt";
    // Three writers share one session: D's report, a warning, then LONE's report. The file is read
    // after all of them, so any row of D or the word "next" left in it would fail the comparison.
    EXPECT_EQ(connected({"CAD_StartMessaging 4 " + msg, "CAD_Impact TC d.tcp NULL", "CAD_WarnUser next",
                         "CAD_Impact TC lone.tcp NULL"}),
              (Lines{"CAD_StartMessaging -> 1", "CAD_Impact -> 1", "CAD_WarnUser -> 1", "CAD_Impact -> 1"}));
    // The last report replaced the file; the append switch ended with the first.
    EXPECT_EQ(cadtest::read_text(msg), heading("nLONE", "LONE", "A"));
    EXPECT_EQ(connected({"CAD_StartMessaging 4 " + msg, "CAD_Impact TC d.tcp NULL"}),
              (Lines{"CAD_StartMessaging -> 1", "CAD_Impact -> 1"}));
    // Rows come as parents, children, logical links. LG has two datasets and so takes two rows. PA
    // is listed with revision B and its dataset, yet says "No" because the link is held by the
    // earlier revision.
    EXPECT_EQ(cadtest::read_text(msg), heading("nD", "D", "A") +
                                           line("PA", "B", "nPA", "pa.tca", "PARENT", "UNLOCKED", "No") +
                                           line("CH", "A", "nCH", "ch.tcp", "CHILD", "admin", "Yes") +
                                           line("LG", "A", "nLG", "lg.tcd", "LOGICAL", "UNLOCKED", "Yes") +
                                           line("LG", "A", "nLG", "lg.dxf", "LOGICAL", "UNLOCKED", "Yes"));
}

TEST_F(CadImpact, TheDesktopClientNamesItsDatasetInTheInterfaceFile)
{
    const std::string msg = host_ + "/impact.txt", intrf = host_ + "/vpc_wrk.dat";
    cadtest::write_text(intrf, "RELATION=DSET\nDSET_KEY=S5\nREVISION=1\n");
    ::chmod(intrf.c_str(), 0600);
    const std::string lacking = host_ + "/vpc_norev.dat";
    cadtest::write_text(lacking, "RELATION=DSET\nDSET_KEY=S5\n");
    ::chmod(lacking.c_str(), 0600);
    // The vendor code works in either case: "vpc" succeeds with the complete file, and "VPC" gets
    // as far as finding REVISION absent.
    const Lines out = connected({"CAD_StartMessaging 4 " + msg, "CAD_Impact vpc NULL " + intrf,
                                 "CAD_Impact VPC NULL " + lacking, "CAD_Impact TC nowhere.tcp NULL"});
    EXPECT_EQ(out, (Lines{"CAD_StartMessaging -> 1", "CAD_Impact -> 1", "CAD_Impact -> 3", "CAD_Impact -> 3"}));
    EXPECT_EQ(cadtest::read_text(msg), "Error ! The file nowhere.tcp doesn't exist in VeskZUV!\n");
    // Run again by itself because the earlier session's last call replaced this message in the
    // file.
    EXPECT_EQ(connected({"CAD_StartMessaging 4 " + msg, "CAD_Impact VPC NULL " + lacking}),
              (Lines{"CAD_StartMessaging -> 1", "CAD_Impact -> 3"}));
    EXPECT_EQ(cadtest::read_text(msg), "Error ! Unable to retrieve REVISION for DSET from interface file.\n");
}

TEST_F(CadImpact, NotificationsGoByVendorCode)
{
    const std::string file = install_ + "/integ/vpdmcad_msg.dat";
    cadtest::write_text(install_ + "/CAD_PE.ini", "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\n");
    // The SW and lower-case pe calls return 1, but the file ends up with the PE text alone. A NULL
    // text gives 3, and VPC answers with a display line instead of the file.
    EXPECT_EQ(connected({"CAD_NotifyMsg SW \"plain\"", "CAD_NotifyMsg pe \"lower\"",
                         "CAD_NotifyMsg PE \"100% done %s\\n\"", "CAD_NotifyMsg PE NULL", "CAD_NotifyMsg VPC shown"}),
              (Lines{"CAD_NotifyMsg -> 1", "CAD_NotifyMsg -> 1", "CAD_NotifyMsg -> 1", "CAD_NotifyMsg -> 3",
                     "error-display 80 80: \"shown\"", "CAD_NotifyMsg -> 1"}));
    // The percent signs arrive unchanged, so the text is not used as a format; the backslash and n
    // of the script have become a line break.
    EXPECT_EQ(cadtest::read_text(file), "100% done %s\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A message file that cannot be written: 3, nothing else touched.
    std::filesystem::remove(file);
    // A directory under the file's name makes opening it for writing fail for every user, which
    // permission bits would not do for a privileged one.
    std::filesystem::create_directory(file);
    EXPECT_EQ(connected({"CAD_NotifyMsg PE text"}), (Lines{"CAD_NotifyMsg -> 3"}));
}

TEST_F(CadImpact, RevisionTenIsLaterThanNineAndAFailedLinkKindOnlyShortensTheReport)
{
    // E's parent PB links revision 10, its latest (9 sorts after 10 as
    // text); E's first child C1 names a dataset that is not stored, which
    // ends the children (C2 is not reached) but not the logical links.
    seed_rows({doc("E"), doc("PB", "9", "0", "20000101", "20100101"), doc("PB", "10", "0", "20100102"), doc("C1"),
               doc("C2"), doc("L1"), doc_link("DOC_PS", "PB", "E", "10"), doc_link("DOC_PS", "E", "C1"),
               doc_link("DOC_PS", "E", "C2"), doc_link("DOC_DOC", "L1", "E"), dset("T0", "e.tcp"),
               dset("T1", "pb.tca"), dset("T2", "c2.tcp"), dset("T3", "l1.tcp"), doc_dset("E", "T0"),
               doc_dset("PB", "T1", "10"), doc_dset("C1", "MISSING"), doc_dset("C2", "T2"), doc_dset("L1", "T3")});
    const std::string msg = host_ + "/impact.txt";
    EXPECT_EQ(connected({"CAD_StartMessaging 4 " + msg, "CAD_Impact TC e.tcp NULL"}),
              (Lines{"CAD_StartMessaging -> 1", "CAD_Impact -> 1"}));
    // Compared as text, "10" sorts before "9" and PB's row would say "No". Neither C1 nor C2 has a
    // row, although C2's own dataset is stored, and the call still returned 1.
    EXPECT_EQ(cadtest::read_text(msg), heading("nE", "E", "A") +
                                           line("PB", "10", "nPB", "pb.tca", "PARENT", "UNLOCKED", "Yes") +
                                           line("L1", "A", "nL1", "l1.tcp", "LOGICAL", "UNLOCKED", "Yes"));
}

} // namespace
