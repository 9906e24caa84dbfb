// structrep_test.cpp - the structure report parse and the CAD file
// classification through the test CAD host, without a database: records,
// quantities, designations and attributes of a report, the refused reports,
// the suppressed-links question, the type predicates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cadhost_run.h"

namespace {

using cadtest::HostRun;
using cadtest::run_cadhost;
using cadtest::write_text;
namespace fs = std::filesystem;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class CadStructRep : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_temp_folder("cadstruct");
        ASSERT_FALSE(dir_.empty());
        for (const char *v : {"VPDM_DIR", "VPDM_WRK_DIR"})
            saved_.emplace_back(v, std::getenv(v) ? std::getenv(v) : "\x01");
        fs::create_directories(dir_ + "/inst");
        session_ = dir_ + "/work/Session/PE";
        fs::create_directories(session_);
        setenv("VPDM_DIR", (dir_ + "/inst").c_str(), 1);
        setenv("VPDM_WRK_DIR", (dir_ + "/work").c_str(), 1);
        // The first "prt" record belongs to another vendor code.
        write_text(dir_ + "/inst/CAD_PE.ini", "[ENVIRONMENTS]\nCAD_FORMAT_NAME=PEF\n[DOC APP FORMAT TYPES]\n"
                                              "prt=XX Assembly\nprt=PE Part\nasm=PE Assembly\ndrw=PE Drawing\n");
        for (const char *f : {"top.asm", "a.prt", "c.prt"})
            write_text(session_ + "/" + f, "x");
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved_) {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        remove_folder(dir_);
    }
    void report(const std::string &text) { report_ = text; }
    // Sizes and parses the report under a vendor code, then releases it.
    HostRun parse(const std::string &vendor, const std::vector<std::string> &before = {},
                  const std::vector<std::string> &after = {})
    {
        fs::create_directories(dir_ + "/work/Session/" + vendor);
        write_text(dir_ + "/work/Session/" + vendor + "/cad_struct.rep", report_);
        std::vector<std::string> lines = {"CAD_SetMessagingMethod 2", "CAD_AllocDocAppFormatTypes PE -",
                                          "CAD_GetDocAppFormatTypeRecords PE",
                                          "CAD_AllocDsetFormats PE -", "CAD_GetDsetFormats PE"};
        lines.insert(lines.end(), before.begin(), before.end());
        for (const std::string &l : {"CAD_AllocateParseStruct " + vendor + " -", "CAD_ParseStructFile " + vendor + " -",
                                     std::string("CAD_FreeParseStruct -")})
            lines.push_back(l);
        lines.insert(lines.end() - 1, after.begin(), after.end());
        return run_cadhost(dir_, lines);
    }
    std::string dir_, session_, report_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(CadStructRep, ParseCountsRelationsKeepsDesignationsAndAttributes)
{
    report("top.asm*" + session_ + "/top.asm*PC\na*b*H\na*b*H\na*b*H\np*c*RD*U_R&5\np*c*RD*D_C\np*c*RD*Q7&2\n"
           "x*ITEM::DESCRIPTION=A=B*AT\nx*OTHER::NAME=V*AT\nx*ITEM-NAME=V*AT\ntop.asm*" + session_ + "/a.prt*PC\n");
    const HostRun r = parse("TC");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 1 relations 2 files 1")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel a H b q=3 s=1 f=0\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel p RD c q=3 s=0 f=0 {R,\"5\",\"0\",1,1} {C,\"\",\"1\",1,1} {Q7,\"2\",\"\",1,1} "
                           "item:DESCRIPTION=\"A=B\"\n"))
        << r.out;
    // The same name twice gives one entry, the first; it lies outside TC's session directory.
    EXPECT_TRUE(has(r.out, "  file top.asm " + session_ + " top.asm PC format= in=0 save=1 item=0")) << r.out;
    EXPECT_TRUE(has(r.out, "A wrong format of a reference designation string.")) << r.out;
}

// Two pairs whose designation lines alternate, past the few entries a list
// starts with: every entry in order on its own pair; fields split at tabs
// and runs of separators as at stars.
TEST_F(CadStructRep, LongDesignationListsOfAlternatingPairsKeepEveryEntry)
{
    std::string text, c_entries, d_entries;
    for (int k = 1; k <= 12; ++k) {
        text += "p*c*RD*U_R&" + std::to_string(k) + "\np\td**RD\tD_C&" + std::to_string(k) + "\n";
        c_entries += " {R,\"" + std::to_string(k) + "\",\"0\",1,1}";
        d_entries += " {C,\"" + std::to_string(k) + "\",\"1\",1,1}";
    }
    report(text);
    const HostRun r = parse("TC");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "  rel p RD c q=12 s=0 f=0" + c_entries + "\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel p RD d q=12 s=0 f=0" + d_entries + "\n")) << r.out;
}

// A parse refused at a later line still hands over, for the release, the
// designations of the lines before it, each warned about in line order.
TEST_F(CadStructRep, ARefusedParseKeepsTheDesignationsReadBeforeIt)
{
    report("p*c*RD*U_R&1\np*c*RD*Q7\nq*c*RD*D_C&4\na*/missing/a.prt*P\np*c*RD*U_R&9\n");
    const HostRun r = parse("TC");
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 3 relations 2 files 0")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel p RD c q=2 s=0 f=0 {R,\"1\",\"0\",1,1} {Q7,\"\",\"\",1,1}\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel q RD c q=1 s=0 f=0 {C,\"4\",\"1\",1,1}\n")) << r.out;
    const std::size_t warned = r.out.find("A wrong format of a reference designation string.");
    EXPECT_NE(warned, std::string::npos) << r.out;
    EXPECT_LT(warned, r.out.find("The file (/missing/a.prt) is not accessible.")) << r.out;
}

// Parses one after another in a session reuse the memory of the records:
// the arrays of the next report are sized as zero, and the designations of
// each parse are its own, also when a list is extended after the parse.
TEST_F(CadStructRep, ParsesInOneSessionStartFromZeroedRecords)
{
    std::string big = "top.asm*" + session_ + "/top.asm*PC\na.prt*" + session_ + "/a.prt*PC\n";
    for (int k = 1; k <= 40; ++k)
        big += "top.asm*a.prt*RD*U_R&" + std::to_string(k) + "\nx*DOC::DOC_KEY=K" + std::to_string(k) + "*AT\n";
    for (int k = 1; k <= 30; ++k)
        big += "s" + std::to_string(k) + "*c*H\n";
    report(big);
    fs::create_directories(dir_ + "/work/Session/PE");
    write_text(dir_ + "/work/Session/PE/cad_struct.rep", "c.prt*" + session_ + "/c.prt*PC\np*q*RD*D_C&7\np*q*H\n");
    const HostRun r = parse("TC", {}, {"CAD_SetRDInfo top.asm a.prt U_L&1 0 100", "CAD_FreeParseStruct -",
                                       "CAD_AllocateParseStruct PE - 1 2",
                                       "CAD_ParseStructFile PE -"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 1 relations 31 files 2")) << r.out;
    EXPECT_TRUE(has(r.out, "CAD_SetRDInfo -> 1")) << r.out;
    EXPECT_TRUE(has(r.out, "files set relations set zero")) << r.out;
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 1 relations 2 files 1")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel p RD q q=1 s=0 f=0 {C,\"7\",\"1\",1,1}\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel p H q q=1 s=1 f=0\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  file c.prt " + session_ + " c.prt PC format=")) << r.out;
}

TEST_F(CadStructRep, RefusedReportsAndSkippedFiles)
{
    struct Case {
        const char *what;
        std::string text;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"empty line", "a*b*H\n\nc*d*H\n", "CAD_AllocateParseStruct -> 3"},
        {"line without *", "ab\n", "CAD_AllocateParseStruct -> 3"},
        {"long line", "a*" + std::string(300, 'b') + "*H\n", "CAD_AllocateParseStruct -> 3"},
        {"missing P file", "a*/missing/a.prt*P\n", "CAD_ParseStructFile -> 3 relations 0 files 0"},
        {"path without /", "a*a.prt*PO\n", "CAD_ParseStructFile -> 3"},
        {"tag too long", "a*b*TOOLONG\n", "CAD_ParseStructFile -> 3"},
        {"empty report", "", "CAD_ParseStructFile -> 1 relations 0 files 0"},
        {"missing PO file", "m*" + session_ + "/m.prt*PO\n",
         "  file m " + session_ + " m.prt PO format= in=0 save=0 item=0 generic=0 skip=\"File does not exist.\""},
    };
    for (const Case &c : cases) {
        report(c.text);
        const HostRun r = parse("TC");
        EXPECT_TRUE(has(r.out, c.expect)) << c.what << "\n" << r.out;
    }
    report("a*/missing/a.prt*P\n");
    EXPECT_TRUE(has(parse("TC").out, "The file (/missing/a.prt) is not accessible."));
}

TEST_F(CadStructRep, SuppressedLinkWithoutFileLineAsksAndNoRefuses)
{
    report("a.prt*" + session_ + "/a.prt*P\na.prt*x.prt*SU\n");
    HostRun r = parse("PE");
    EXPECT_TRUE(has(r.out, "question-display")) << r.out;
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 3")) << r.out;
    r = parse("PE", {"@answer 0"});
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 1")) << r.out;
    // Other vendor codes never ask.
    r = parse("TC");
    EXPECT_TRUE(has(r.out, "CAD_ParseStructFile -> 1")) << r.out;
}

TEST_F(CadStructRep, ClassificationByTypesAndFamilyTables)
{
    report("top.asm*" + session_ + "/top.asm*P\ninst.prt*top.asm*SF\ntop.asm*c.prt*RD*U_R&1\n");
    const HostRun r = parse(
        "PE", {"CAD_IsPrt PE x.prt", "CAD_IsPrt PE x.PRT", "CAD_IsAsm PE x.PRT", "CAD_IsPrtorAsm PE y.drw",
               "CAD_IsDrw PE y.drw", "CAD_IsPrtTableDescr pe part.PTD.1", "CAD_IsPrtTableDescr pe part.Ptd",
               "CAD_IsPrtTableDescr TC part.ptd", "CAD_CheckDocAppFormatType 7", "CAD_IsPrt PE NULL"});
    const std::vector<std::string> want = {"CAD_IsPrt -> 1", "CAD_IsPrt -> 0", "CAD_IsAsm -> 0",
                                           "CAD_IsPrtorAsm -> 0", "CAD_IsDrw -> 1", "CAD_IsPrtTableDescr -> 1",
                                           "CAD_IsPrtTableDescr -> 0", "CAD_IsPrtTableDescr -> 0",
                                           "CAD_CheckDocAppFormatType -> 3", "CAD_IsPrt -> 0"};
    const std::vector<std::string> out = cadtest::lines_of(r.out);
    std::vector<std::string> got;
    for (const std::string &l : out)
        if (l.rfind("CAD_Is", 0) == 0 || l.rfind("CAD_Check", 0) == 0)
            got.push_back(l);
    EXPECT_EQ(got, want) << r.out;
    // The assembly is the generic of a family table: not itemised; the
    // instance without a file line is one.
    EXPECT_TRUE(has(r.out, "  file top.asm " + session_ + " top.asm P format= in=1 save=1 item=0 generic=1"))
        << r.out;
    EXPECT_TRUE(has(r.out, "  rel inst.prt SF top.asm q=1 s=0 f=0\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  rel top.asm RD c.prt q=1 s=1 f=0")) << r.out;
}

} // namespace

// A CAD file's dataset is looked up under its name without the version
// number, in the revision map first (its names compare without case).
TEST_F(CadStructRep, DatasetOfAVersionedFileIsLookedUpWithoutItsVersion)
{
    write_text(session_ + "/cad_rev.dat", "other.prt*K2*B\nbracket.prt*K1*A\nwild.prt*K?*A\n");
    const HostRun r = run_cadhost(dir_, {"CAD_GetDsetFromFname PE bracket.prt.7 - - NULL",
                                         "CAD_GetDsetFromFname PE BRACKET.PRT - - NULL",
                                         "CAD_GetDsetFromFname PE wild.prt - - NULL"});
    // A map line whose key is a pattern names no dataset.
    EXPECT_EQ(cadtest::lines_of(r.out),
              (std::vector<std::string>{"CAD_GetDsetFromFname -> 1 \"K1\" \"A\"",
                                        "CAD_GetDsetFromFname -> 1 \"K1\" \"A\"",
                                        "CAD_GetDsetFromFname -> 3 \"K?\" \"A\""}))
        << r.out << r.err;
}

TEST_F(CadStructRep, FilesOfOneExtensionAreClassifiedAlikeAndCaseOrVersionDecide)
{
    // Types go by the extension after a version number, its case kept: the
    // answer for one spelling must not carry over to another.
    for (const char *f : {"d.PRT", "e.prt", "f.prt.2"})
        write_text(session_ + "/" + f, "x");
    report("a.prt*" + session_ + "/a.prt*P\nd.PRT*" + session_ + "/d.PRT*P\ne.prt*" + session_ +
           "/e.prt*P\nf.prt.2*" + session_ + "/f.prt.2*P\ntop.asm*" + session_ + "/top.asm*P\n");
    const HostRun r = parse("PE");
    for (const auto &[name, item] : std::vector<std::pair<std::string, int>>{
             {"a.prt", 1}, {"d.PRT", 0}, {"e.prt", 1}, {"f.prt.2", 1}, {"top.asm", 1}}) {
        const std::string line = "  file " + name + " " + session_ + " " + name + " P format= in=1 save=1 item=" +
            std::to_string(item);
        EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    }
}

TEST_F(CadStructRep, FilesAreFoundAlikeInSmallAndLargeReports)
{
    // A report of a few files asks for each; one of many files in one folder
    // lists the folder: both must find the same files.
    const std::string dir = dir_ + "/many";
    fs::create_directories(dir);
    for (const char *f : {"plain.prt", "v.prt"})
        write_text(dir + "/" + f, "x");
    fs::create_symlink(dir + "/plain.prt", dir + "/link.prt");
    fs::create_symlink(dir + "/none.prt", dir + "/dangling.prt");
    const std::string special = "plain.prt*" + dir + "/plain.prt*PO\nv.prt*" + dir + "/v.prt.3*P\nlink.prt*" + dir +
        "/link.prt*PO\ndangling.prt*" + dir + "/dangling.prt*PO\ngone.prt*" + dir + "/gone.prt*PO\n";
    const std::vector<std::string> want = {
        "  file plain.prt " + dir + " plain.prt PO format= in=0 save=0 item=0 generic=0 skip=\"\"\n",
        "  file v.prt " + dir + " v.prt P format= in=0 save=0 item=0 generic=0 skip=\"\"\n",
        "  file link.prt " + dir + " link.prt PO format= in=0 save=0 item=0 generic=0 skip=\"\"\n",
        "  file dangling.prt " + dir + " dangling.prt PO format= in=0 save=0 item=0 generic=0 skip=\"File does not "
        "exist.\"\n",
        "  file gone.prt " + dir + " gone.prt PO format= in=0 save=0 item=0 generic=0 skip=\"File does not exist.\"\n"};
    std::string many = special;
    for (int k = 0; k < 200; ++k) {
        const std::string f = "f" + std::to_string(k) + ".prt";
        write_text(dir + "/" + f, "x");
        many += f + "*" + dir + "/" + f + "*PO\n";
    }
    for (const std::string &text : {special, many}) {
        report(text);
        const HostRun r = parse("TC");
        for (const std::string &line : want)
            EXPECT_TRUE(has(r.out, line)) << line << r.out.substr(0, 3000);
    }
}
