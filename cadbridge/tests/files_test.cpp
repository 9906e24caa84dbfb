// files_test.cpp - the bridge without a database, through the test CAD host:
// its exports against the version script, paths, init and interface files,
// revisions and versioned names, the purge, the revision map file, the
// messaging, and bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cadbridge/tests/cadhost_run.h"

namespace {

using cadtest::HostRun;
using cadtest::read_text;
using cadtest::run_cadhost;
using cadtest::write_text;
namespace fs = std::filesystem;

// Gathers the names that the linker version script lists for export, one name to a line. A line
// holding "global:" switches collecting on and one holding "local:" switches it off. Both label
// lines are used up by their own branch, so a name written on the same line as "global:" would not
// be taken.
std::set<std::string> map_names()
{
    std::set<std::string> names;
    std::istringstream in(read_text(CADBRIDGE_MAP));
    std::string l;
    bool global = false;
    while (std::getline(in, l)) {
        // The semicolon ends a name: from "    CAD_AskUser;" the leading blanks and the semicolon
        // are cut and "CAD_AskUser" goes into the set. Lines without a semicolon, such as a lone
        // brace, are passed over.
        if (l.find("global:") != std::string::npos)
            global = true;
        else if (l.find("local:") != std::string::npos)
            global = false;
        else if (global && l.find(';') != std::string::npos)
            names.insert(l.substr(l.find_first_not_of(' '), l.find(';') - l.find_first_not_of(' ')));
    }
    return names;
}

// Runs a shell command and returns its distinct output lines as a set, so that neither order nor
// repeats matter when two lists are compared. The exit status is not looked at: a command that
// cannot run shows up as names lacking from the set.
std::set<std::string> command_lines(const std::string &cmd)
{
    std::set<std::string> out;
    FILE *p = popen(cmd.c_str(), "r");
    char buf[512];
    // fgets hands over at most 511 characters at a time, so a longer line would enter the set in
    // pieces. The commands used here print one symbol name to a line.
    while (p != nullptr && std::fgets(buf, sizeof buf, p)) {
        std::string s = buf;
        // The line end and trailing blanks must go, or no name would equal its entry from
        // map_names().
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        out.insert(s);
    }
    if (p != nullptr)
        pclose(p);
    return out;
}

TEST(CadLibrary, ExportsExactlyTheVersionScriptAndTheHostBindsThemAll)
{
    const std::set<std::string> script = map_names();
    // A map file that cannot be read gives an empty set. This stops the test there, before sets
    // that mean nothing are compared.
    ASSERT_GT(script.size(), 100u);
    // nm prints address, type and name for a defined symbol, hence the third column. Undefined
    // symbols have no address and would shift the columns; --defined-only leaves them out.
    const std::set<std::string> dynamic =
        command_lines(std::string("nm -D --defined-only '") + CADBRIDGE_LIBRARY + "' | awk '{print $3}'");
    EXPECT_EQ(dynamic, script);
    // Equality with the script would not catch a mangled name that the script lists itself, so the
    // "_Z" prefix of mangled C++ names is looked for separately. rfind with position 0 gives 0
    // just when the name starts with it.
    for (const std::string &n : dynamic)
        EXPECT_NE(n.rfind("_Z", 0), 0u) << "C++ symbol exported: " << n;
    // The same set is asked for a third time, now from the host: what it lists for this library
    // must match the script name for name. A function added to the script therefore has to be made
    // known to the host too.
    EXPECT_EQ(command_lines(std::string("'") + CADHOST_BIN + "' -l '" + CADBRIDGE_LIBRARY + "' -L"), script);
}

// Gives each test its own folder with an installation (inst), a work folder and a message folder,
// and points the environment at them. A test writes its files there, hands a script of calls to
// the host and compares the printed lines with what it expects, one result after the other in the
// order of the calls.
class CadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_temp_folder("cadfiles");
        // Without a folder the paths below would begin at the file system's root, so setting up
        // ends here and the test body is not run.
        ASSERT_FALSE(dir_.empty());
        // The old values are taken before the first setenv. The "\x01" stands for a variable that
        // was not set, which TearDown must tell from one set to an empty text. TMPDIR is saved too
        // because a test changes it.
        for (const char *v : {"VPDM_DIR", "VPDM_WRK_DIR", "VPDM_MESSAGES", "TMPDIR"})
            saved_.emplace_back(v, std::getenv(v) ? std::getenv(v) : "\x01");
        fs::create_directories(dir_ + "/inst");
        fs::create_directories(dir_ + "/work/Session/TC");
        fs::create_directories(dir_ + "/msgs");
        setenv("VPDM_DIR", (dir_ + "/inst").c_str(), 1);
        setenv("VPDM_WRK_DIR", (dir_ + "/work").c_str(), 1);
        setenv("VPDM_MESSAGES", (dir_ + "/msgs").c_str(), 1);
        // Each line serves a case. CAD_FORMAT_NAME stands behind another setting on its line and
        // is still found. LATE is empty first and given later in the same section, and the later
        // value counts. EMPTY has a value just in [DOC TYPES], which must not be taken for the one
        // in [ENVIRONMENTS], so asking for it gives 5 and an empty text.
        write_text(dir_ + "/inst/CAD_TC.ini", "[ENVIRONMENTS]\nEMPTY=\nX=1 CAD_FORMAT_NAME=TCF\nCAD_INTEG_DIR=integ\n"
                                              "LATE=\nLATE=given\n[DOC TYPES]\nEMPTY=late\n");
        // CAD_INTEG_DIR=integ above is relative to VPDM_DIR, so this is the folder that
        // CAD_GetIntegrationDir has to give.
        fs::create_directories(dir_ + "/inst/integ");
        session_ = dir_ + "/work/Session/TC/";
    }
    void TearDown() override
    {
        // A variable that was not set before is removed again, not set to the mark, so that later
        // tests in this process find the environment as it was.
        for (const auto &[name, value] : saved_) {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        remove_folder(dir_);
    }
    HostRun run(const std::vector<std::string> &lines) { return run_cadhost(dir_, lines); }
    // The printed lines of a run that ended well.
    std::vector<std::string> lines(const std::vector<std::string> &script)
    {
        // A non-zero status is reported without ending the test: the fatal ASSERT macros cannot be
        // used in a function that returns a value. The caller still compares whatever was printed.
        const HostRun r = run(script);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return cadtest::lines_of(r.out);
    }
    // Where the readers look for the interface file of "TC": the integration folder from the init
    // file plus a fixed name. PathsAndTheInitFile checks that CAD_GetInterfaceFileName gives the
    // same path.
    std::string intrf() const { return dir_ + "/inst/integ/cad_wrk.dat"; }

    std::string dir_, session_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(CadFiles, PathsAndTheInitFile)
{
    const std::string s = dir_ + "/work/Session/TC/";
    // Results stand in the order of the calls further down. Note the treatment of case:
    // CAD_CreateStdPath turns "/Dir//Sub/" into "/dir/sub", while CAD_ComparePaths evens out the
    // slashes but holds "/Dir/Sub" and "/dir/sub" to be different.
    const std::vector<std::string> expected = {
        "CAD_ConcatPathParts -> \"/a/b/c.prt\"",
        "CAD_ConcatPathParts -> NULL",
        "CAD_CreateStdPath -> 1 \"/dir/sub\"",
        "CAD_ComparePaths -> 1",
        "CAD_ComparePaths -> 0",
        "CAD_GetEnvFromInitFile -> 1 \"TCF\"",
        "CAD_GetEnvFromInitFile -> 5 \"\"",
        "CAD_GetEnvFromInitFile -> 1 \"given\"",
        "CAD_GetEnvFromInitFile -> 3 \"\"",
        "CAD_GetIntegrationDir -> 1 \"" + dir_ + "/inst/integ\"",
        "CAD_GetIntegrationDir -> 0 \"~\"",
        "CAD_GetSessionDir -> 1 \"" + s + "\"",
        "CAD_GetSessionDir -> 3 \"~\"",
        "CAD_GetSessionDir -> 1 \"" + s + "\"",
        "CAD_GetInterfaceFileName -> 1 \"" + dir_ + "/inst/integ/cad_wrk.dat\"",
        "CAD_GetEnvVar -> 0 \"~\"",
    };
    // Buffer sizes count the terminating zero. A size equal to the length of the path is refused
    // with 3, and one more is enough.
    const std::string size = std::to_string(s.size());
    // The sizes sit on the edge. "/a/b/c.prt" has 10 characters, so 11 fits and 10 gives NULL.
    // "/inst/integ" adds 11 characters to dir_ and "/inst" adds 5, so a buffer of dir_.size() + 11
    // or + 5 lacks the place for the terminating zero and the call gives 0 without a shortened
    // path.
    EXPECT_EQ(lines({
                  "CAD_ConcatPathParts - \"/a/b//\" \"/c.prt\" 11",
                  "CAD_ConcatPathParts - \"/a/b//\" \"/c.prt\" 10",
                  "CAD_CreateStdPath \"/Dir//Sub/\" - 260",
                  "CAD_ComparePaths \"/Dir//Sub/\" \"/Dir/Sub\"",
                  "CAD_ComparePaths /Dir/Sub /dir/sub",
                  "CAD_GetEnvFromInitFile TC CAD_FORMAT_NAME -",
                  "CAD_GetEnvFromInitFile TC EMPTY -",
                  "CAD_GetEnvFromInitFile TC LATE -",
                  "CAD_GetEnvFromInitFile XX CAD_FORMAT_NAME -",
                  "CAD_GetIntegrationDir TC - 260",
                  "CAD_GetIntegrationDir TC - " + std::to_string(dir_.size() + 11),
                  "CAD_GetSessionDir TC - 260",
                  "CAD_GetSessionDir TC - " + size,
                  "CAD_GetSessionDir TC - " + std::to_string(s.size() + 1),
                  "CAD_GetInterfaceFileName TC - 260",
                  "CAD_GetEnvVar VPDM_DIR - " + std::to_string(dir_.size() + 5),
              }),
              expected);
}

TEST_F(CadFiles, WithoutAWorkFolderTheSessionRootIsAPrivateFolderInTmp)
{
    // Both variables changed here were saved in SetUp, so TearDown brings them back.
    unsetenv("VPDM_WRK_DIR");
    const std::string tmp = dir_ + "/tmp";
    fs::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    // An empty CAD name gives the session root itself, with no further folder behind it.
    EXPECT_EQ(lines({"CAD_GetSessionDir TC - 260", "CAD_GetSessionDir \"\" - 260"}),
              (std::vector<std::string>{"CAD_GetSessionDir -> 1 \"" + tmp + "/Session/TC/\"",
                                        "CAD_GetSessionDir -> 1 \"" + tmp + "/Session/\""}));
    // The root did not exist before the calls, so its mode is the one the bridge gave it: 0700,
    // open to its owner alone.
    struct stat st {};
    ASSERT_EQ(::stat((tmp + "/Session").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A root that is no folder of this user (here a link to one) is refused.
    fs::remove(tmp + "/Session");
    // The removal above works on an empty folder and throws otherwise, so it also needs the calls
    // before it to have left nothing inside the root.
    fs::create_directories(tmp + "/elsewhere");
    fs::create_directory_symlink(tmp + "/elsewhere", tmp + "/Session");
    EXPECT_EQ(lines({"CAD_GetSessionDir TC - 260"}), (std::vector<std::string>{"CAD_GetSessionDir -> 3 \"~\""}));
}

TEST_F(CadFiles, InterfaceFileReadersKeepTheirRecordRulesAndReadOnlyPrivateFiles)
{
    // The USER record has a password but no name; the name stands in a record called USERX.
    // CAD_GetUserName must neither read on into the next record nor take USERX for USER, and gives
    // 3.
    write_text(intrf(), "RELATION=USER\nPASSWORD=x\nRELATION=USERX\nUSER_NAME=bob\nRELATION=PROJ\nPROJECT_ID=P1\n");
    ::chmod(intrf().c_str(), 0600);
    // get_intrf_connection_data and GetUser do not keep to the record: they find "bob" although it
    // stands under USERX. The password "x" needs two bytes with its terminating zero, so a size of
    // 1 is refused.
    EXPECT_EQ(lines({"CAD_GetUserName TC - 256", "get_intrf_connection_data " + intrf() + " - - -",
                     "CAD_GetPassword TC - 256", "CAD_GetPassword TC - 1", "CAD_GetProjectId TC - 256",
                     "GetUser TC - -"}),
              (std::vector<std::string>{"CAD_GetUserName -> 3 \"~\"",
                                        "get_intrf_connection_data -> 1 \"bob\" \"x\" \"P1\"",
                                        "CAD_GetPassword -> 1 \"x\"", "CAD_GetPassword -> 3 \"\"",
                                        "CAD_GetProjectId -> 1 \"P1\"", "GetUser -> 1 \"bob\" \"x\""}));
    // Readable by others, or a link to a private file: not read.
    ::chmod(intrf().c_str(), 0644);
    // Nothing but the mode has changed since the calls that worked, so the 3 comes from the file
    // being readable by others.
    EXPECT_EQ(lines({"CAD_GetProjectId TC - 256", "get_intrf_connection_data " + intrf() + " - - -"}),
              (std::vector<std::string>{"CAD_GetProjectId -> 3 \"~\"",
                                        "get_intrf_connection_data -> 3 \"~\" \"~\" \"~\""}));
    ::chmod(intrf().c_str(), 0600);
    // Renaming keeps the mode 0600, so the file behind the link is still private and the link
    // itself is the reason for the refusal.
    fs::rename(intrf(), dir_ + "/real.dat");
    fs::create_symlink(dir_ + "/real.dat", intrf());
    EXPECT_EQ(lines({"CAD_GetProjectId TC - 256"}), (std::vector<std::string>{"CAD_GetProjectId -> 3 \"~\""}));
}

TEST_F(CadFiles, RevisionsVersionedNamesAndTheNewestFile)
{
    // Versions must compare as numbers: as text, "9" would beat "10". y.prt.30 has the highest
    // number but another name and must not be chosen for x.prt.
    for (const char *f : {"x.prt.2", "x.prt.10", "x.prt.9", "y.prt.30"})
        write_text(dir_ + "/" + f, f);
    // Revisions count like letters with a carry: Z becomes AA, AZ becomes BA, and an empty
    // revision starts at A. A version needs a name, an extension and a number, so bracket.prt.7
    // gives 7 and bracket.7 is refused. The next version depends on the CAD system: 7 becomes 8
    // for Pro/ENGINEER and stays 7 for SolidWorks. CAD_EncodeDsetName puts the revision before the
    // version number, giving bracket.prt_B.3.
    EXPECT_EQ(lines({"get_next_revision A -", "get_next_revision AZ -", "get_next_revision Z -",
                     "get_next_revision ZZ -", "get_next_revision ZZZ -", "get_next_revision \"\" -",
                     "get_version_num bracket.prt.7 -", "get_version_num bracket.7 -",
                     "get_next_version_file bracket.prt.7 Pro/ENGINEER -",
                     "get_next_version_file bracket.prt.7 SolidWorks -", "CAD_GetLastDset " + dir_ + " x.prt -",
                     "CAD_EncodeDsetName bracket.prt.3 B -", "CAD_EncodeDsetName bracket B -",
                     "concat_version_char part.dwg B", "get_version_char part.dwg_B -", "revname \"   \"",
                     "rem_blank \"  ab \" -1"}),
              (std::vector<std::string>{
                  "get_next_revision -> 1 \"B\"", "get_next_revision -> 1 \"BA\"", "get_next_revision -> 1 \"AA\"",
                  "get_next_revision -> 1 \"AAA\"", "get_next_revision -> 3 \"~\"", "get_next_revision -> 1 \"A\"",
                  "get_version_num -> 1 7", "get_version_num -> 3 -1",
                  "get_next_version_file -> 1 \"bracket.prt.8\"", "get_next_version_file -> 1 \"bracket.prt.7\"",
                  "CAD_GetLastDset -> 1 \"x.prt.10\"", "CAD_EncodeDsetName -> 1 \"bracket.prt_B.3\"",
                  "CAD_EncodeDsetName -> 1 \"bracket_B\"", "concat_version_char -> 1 \"part.dwg-B\"",
                  "get_version_char -> 1 \"B\"", "revname -> \"NEW\"", "rem_blank -> \"ab \""}));
}

// For the name b, b.asm.0 drops out by its lower version and five files share version 1. If case
// counted, b.Cat.1 would come first, as capitals sort before small letters; with case aside it is
// b.asm.1.
TEST_F(CadFiles, VersionedNamesTakenApartAndEqualVersionsMetInNameOrder)
{
    // Equal versions: the first in name order (case aside) stays, whatever
    // order the folder lists them in.
    for (const char *f : {"b.prt.1", "b.DRW.1", "b.asm.0", "b.Igs.1", "b.asm.1", "b.Cat.1"})
        write_text(dir_ + "/" + f, f);
    // Having no version is no error: get_version_num gives 1 and -1 for "bracket", and
    // rem_version_num leaves "bracket.prt" as it is. A number straight after the name, as in
    // bracket.7, is refused with 3. The last argument of rem_blank chooses the end to strip: -1
    // the front, 1 the back, 0 both.
    const struct {
        std::string call, result;
    } cases[] = {
        {"get_next_revision ZZZZ -", "get_next_revision -> 1 \"AAAAA\""},
        {"get_next_revision \"AZ  \" -", "get_next_revision -> 1 \"BA\""},
        {"get_version_num bracket.prt -", "get_version_num -> 1 -1"},
        {"get_version_num bracket -", "get_version_num -> 1 -1"},
        {"get_version_num bracket.prt. -", "get_version_num -> 1 -1"},
        // The output holds the current name also when its version is refused.
        {"get_next_version_file bracket.7 Pro/ENGINEER -", "get_next_version_file -> 3 \"bracket.7\""},
        {"get_next_version_file bracket.prt Pro/ENGINEER -", "get_next_version_file -> 1 \"bracket.prt\""},
        {"get_next_version_file bracket.prt.9 Pro/ENGINEER -", "get_next_version_file -> 1 \"bracket.prt.10\""},
        {"rem_version_num bracket.prt.7", "rem_version_num -> 1 \"bracket.prt\""},
        {"rem_version_num bracket.7", "rem_version_num -> 3 \"bracket.7\""},
        {"rem_version_num bracket.prt", "rem_version_num -> 1 \"bracket.prt\""},
        {"get_version_char part_B -", "get_version_char -> 1 \"~\""},
        {"get_version_char part.dwg -", "get_version_char -> 3 \"~\""},
        {"rem_version_char part.dwg_B", "rem_version_char -> 1 \"part.dwg\""},
        {"rem_version_char part.dwg", "rem_version_char -> 3 \"part.dwg\""},
        {"rem_blank \"  ab \" 0", "rem_blank -> \"ab\""},
        {"rem_blank \"  ab \" 1", "rem_blank -> \"  ab\""},
        {"CAD_GetLastDset " + dir_ + " b -", "CAD_GetLastDset -> 1 \"b.asm.1\""},
    };
    // The table keeps each call beside its result; here it is split into one script for a single
    // host run and the matching list of lines. A call that printed more or fewer lines than one
    // would shift the results after it.
    std::vector<std::string> script, expected;
    for (const auto &c : cases) {
        script.push_back(c.call);
        expected.push_back(c.result);
    }
    EXPECT_EQ(lines(script), expected);
}

TEST_F(CadFiles, TheNewestFileOfANameWithPatternCharacters)
{
    // CAD file names may hold brackets: they are part of the name, not a set
    // of characters to match ("h[12]" is no name of h1 or h2).
    for (const char *f : {"h[12].prt.2", "h[12].prt.3", "h1.prt.9", "h2.prt.8", "g.prt.4"})
        write_text(dir_ + "/" + f, f);
    // No file is literally named h[1-2].prt or [gh]1.prt, so both give 3. Read as patterns, they
    // would have found h1.prt.9.
    EXPECT_EQ(lines({"CAD_GetLastDset " + dir_ + " h[12].prt -", "CAD_GetLastDset " + dir_ + " h[1-2].prt -",
                     "CAD_GetLastDset " + dir_ + " [gh]1.prt -"}),
              (std::vector<std::string>{"CAD_GetLastDset -> 1 \"h[12].prt.3\"", "CAD_GetLastDset -> 3 \"~\"",
                                        "CAD_GetLastDset -> 3 \"~\""}));
    // The same for the session's files, whose names may hold the wildcards.
    write_text(session_ + "s[1].prt", "s");
    // The bait for the two NO answers: t1.prt would match both t[1].prt and [st]1.prt if brackets
    // were sets.
    write_text(session_ + "t1.prt", "t");
    // Here ? and * do work as wildcards: in "s?1?.p*" the question marks stand for the two
    // brackets of s[1].prt. The return value is 1 for YES and NO alike, so a caller has to read
    // the text.
    EXPECT_EQ(lines({"CAD_CheckSessionStatus TC s[1].prt -", "CAD_CheckSessionStatus TC s?1?.p* -",
                     "CAD_CheckSessionStatus TC t[1].prt -", "CAD_CheckSessionStatus TC [st]1.prt -"}),
              (std::vector<std::string>{"CAD_CheckSessionStatus -> 1 \" YES\"", "CAD_CheckSessionStatus -> 1 \" YES\"",
                                        "CAD_CheckSessionStatus -> 1 \" NO\"", "CAD_CheckSessionStatus -> 1 \" NO\""}));
}

TEST_F(CadFiles, PurgeKeepsEachNamesHighestVersionInAnyListingOrder)
{
    // Versions beyond an int's range and with leading zeros compare as
    // the numbers they are.
    const std::vector<std::string> files = {"b.prt.1",          "b.prt.3",          "b.prt.2",          "c.asm.10",
                                            "c.asm.9",          "plain.prt",        "only.7",           "z.prt.010",
                                            "z.prt.9",          "h1.prt.2147483647", "h1.prt.3000000000",
                                            "h2.prt.4000000000", "h2.prt.3000000000", "h3.prt.99999999999999999999",
                                            "h3.prt.99999999999999999998", "h4.prt.2147483648", "h4.prt.2147483647"};
    // The folder's listing order is up to the file system, so the files are created in three
    // orders: as listed, rotated by 2, and rotated by 4 and then reversed. The result must be the
    // same each time.
    for (int order = 0; order < 3; ++order) {
        const std::string folder = dir_ + "/purge" + std::to_string(order);
        fs::create_directories(folder);
        std::vector<std::string> f = files;
        std::rotate(f.begin(), f.begin() + order * 2, f.end());
        if (order == 2)
            std::reverse(f.begin(), f.end());
        for (const std::string &n : f)
            write_text(folder + "/" + n, n);
        EXPECT_EQ(lines({"purge_dir " + folder + " \"\""}), (std::vector<std::string>{"purge_dir -> 1"}));
        std::set<std::string> left;
        for (const auto &e : fs::directory_iterator(folder))
            left.insert(e.path().filename().string());
        // z.prt.010 stays because 10 is more than 9. 3000000000 is beyond 2147483647, the largest
        // 32-bit int, and the 20 digits of h3 are beyond 64 bits too, so turning versions into an
        // integer type would lose the difference between ...99 and ...98. plain.prt and only.7
        // have no other file of their name to lose against.
        EXPECT_EQ(left, (std::set<std::string>{"b.prt.3", "c.asm.10", "plain.prt", "only.7", "z.prt.010",
                                               "h1.prt.3000000000", "h2.prt.4000000000",
                                               "h3.prt.99999999999999999999", "h4.prt.2147483648"}))
            << order;
    }
    // A prefix limits the purge to the names it starts.
    const std::string folder = dir_ + "/prefix";
    fs::create_directories(folder);
    for (const char *n : {"b.prt.1", "b.prt.2", "k.prt.1", "k.prt.2"})
        write_text(folder + "/" + n, n);
    // The k files stay with both versions, and the failing listing below makes use of that.
    EXPECT_EQ(lines({"purge_dir " + folder + " b"}), (std::vector<std::string>{"purge_dir -> 1"}));
    EXPECT_FALSE(fs::exists(folder + "/b.prt.1"));
    EXPECT_TRUE(fs::exists(folder + "/k.prt.1"));
    // A listing that fails purges nothing and says so.
    EXPECT_EQ(lines({"@env CADHOST_LISTING_FAILS 1", "purge_dir " + folder + " \"\"", "@unsetenv CADHOST_LISTING_FAILS",
                     "purge_dir " + folder + " \"\""}),
              (std::vector<std::string>{"purge_dir -> 3", "purge_dir -> 1"}));
    // k.prt.1 outlived the purge limited to "b". It goes with the second call, made after the
    // listing works again, which shows that the failure did not carry over to the next call in the
    // same host.
    EXPECT_FALSE(fs::exists(folder + "/k.prt.1"));
}

TEST_F(CadFiles, RevisionMapFileKeepsOneCurrentLinePerName)
{
    // The map is a text file in the session folder with one line to a name: name, key and
    // revision, parted by "*".
    const std::string map = session_ + "cad_rev.dat";
    EXPECT_EQ(lines({"CAD_UpdateMapFile TC Part.prt K1 A", "CAD_QueryMapFile TC PART.PRT - -"}),
              (std::vector<std::string>{"CAD_UpdateMapFile -> 1", "CAD_QueryMapFile -> 1 \"K1\" \"A\""}));
    const std::string once = read_text(map);
    EXPECT_EQ(once, "Part.prt*K1*A\n");
    // The same values in other letter case count as no change: the file keeps its line in the
    // spelling first written.
    EXPECT_EQ(lines({"CAD_UpdateMapFile TC part.PRT k1 a"}), (std::vector<std::string>{"CAD_UpdateMapFile -> 1"}));
    EXPECT_EQ(read_text(map), once);
    write_text(map, "Part.prt*K1*A\nother*K2*C\n");
    EXPECT_EQ(lines({"CAD_UpdateMapFile TC Part.prt K1 B"}), (std::vector<std::string>{"CAD_UpdateMapFile -> 1"}));
    // A changed revision drops the old line and adds the new one at the end, so the order of the
    // lines is not fixed.
    EXPECT_EQ(read_text(map), "other*K2*C\nPart.prt*K1*B\n");
    // Three lines for n in mixed case, the last without a line end, and an empty key for x.
    // Deleting n takes out all three at once, so the second delete finds nothing and gives 5. The
    // empty key is a valid value and comes back as "". CAD_CreateMapFile gives 0 when the file
    // exists and leaves its content alone.
    write_text(map, "x**B\nn*1*A\nkeep*2*A\nN*3*B\nn*4*C");
    EXPECT_EQ(lines({"CAD_QueryMapFile TC x - -", "CAD_DeleteFromMapFile TC n", "CAD_DeleteFromMapFile TC n",
                     "CAD_QueryMapFile TC n - -", "CAD_CreateMapFile TC"}),
              (std::vector<std::string>{"CAD_QueryMapFile -> 1 \"\" \"B\"", "CAD_DeleteFromMapFile -> 1",
                                        "CAD_DeleteFromMapFile -> 5", "CAD_QueryMapFile -> 5 \"~\" \"~\"",
                                        "CAD_CreateMapFile -> 0"}));
    EXPECT_EQ(read_text(map), "x**B\nkeep*2*A\n");
    // A query tells a missing file from a missing name: 0 here, 5 above. Creating the file now
    // gives 1 and leaves it empty.
    EXPECT_EQ(lines({"CAD_DeleteMapFile TC", "CAD_QueryMapFile TC x - -", "CAD_CreateMapFile TC"}),
              (std::vector<std::string>{"CAD_DeleteMapFile -> 1", "CAD_QueryMapFile -> 0 \"~\" \"~\"",
                                        "CAD_CreateMapFile -> 1"}));
    EXPECT_EQ(read_text(map), "");
}

TEST_F(CadFiles, RecordsStartInTheirInitialState)
{
    // The text is put together from parts because the two calls below share the fields but differ
    // in the middle, where the links are shown.
    const std::string fresh = "key=\"\" name=\"\" revision=\"\" link_revision=\"\" work_revision=\"\" spare_text=\"\" "
                              "approve_date=\"\" project=\"\" status=-99 app_format_type=-99 doc_type=-99 ";
    // The numeric fields start at -99, not 0, except eo_mark. A field added to the record has to
    // be set by both allocate_doc and CAD_InitiateDoc to keep this picture.
    const std::string counts = " item_links=null child_count=-99 parent_count=-99 dset_count=-99 logical_count=-99 "
                               "checkout_mark=-99 eo_mark=0";
    const std::string rec = "[" + fresh + "child_links=null parent_links=null logical_links=null dset_links=null" +
                            counts + "]";
    // allocate_doc sets up each record of the block, and a count of 0 is a success with no
    // records. CAD_InitiateDoc resets the fields of a record the caller already has but leaves its
    // child_links as they were, hence "kept" in place of "null".
    EXPECT_EQ(lines({"allocate_doc 3 -", "allocate_doc 0 -", "CAD_InitiateDoc rec"}),
              (std::vector<std::string>{
                  "allocate_doc -> 1 block " + rec + " " + rec + " " + rec, "allocate_doc -> 1 block",
                  "CAD_InitiateDoc -> done " + fresh +
                      "child_links=kept parent_links=null logical_links=null dset_links=null" + counts}));
}

TEST_F(CadFiles, MessagesGoWhereTheMethodSaysAndAFailingMethodNeverEndsTheHost)
{
    const std::string msg = dir_ + "/msg.txt";
    write_text(dir_ + "/msgs/cadmsgs.txt", "0001 First\n0007 Disk full\n");
    // CAD_AddErrorMessage gathers text and ends each piece with one line end: "abc" gets one,
    // "def\n" keeps its own. Method 0 is refused and the call answers with the method still in
    // force, 4. Method 3 cannot open its log file, so CAD_WarnUser gives 3 and the method drops to
    // 1. With method 2 the text goes to the host's display function, one quoted part to a line.
    // Without a question display, CAD_AskUser answers 2.
    EXPECT_EQ(lines({"CAD_StartMessaging 4 " + msg, "CAD_WarnUser first", "CAD_WarnUser second",
                     "CAD_AddErrorMessage abc", "CAD_AddErrorMessage \"def\\n\"", "CAD_GetErrMsg 7",
                     "CAD_GetErrMsg 8", "CAD_SetMessagingMethod 0", "CAD_SetMessagingMethod 3",
                     "CAD_WarnUser lost", "CAD_GetMessagingMethod", "CAD_SetMessagingMethod 2",
                     "CAD_WarnUser \"a box\\nof two lines\"", "@answer 0", "CAD_AskUser \"Go on?\" -",
                     "CAD_Set_QuestionDisplay NULL", "CAD_AskUser \"Go on?\" -"}),
              (std::vector<std::string>{"CAD_StartMessaging -> 1", "CAD_WarnUser -> 1", "CAD_WarnUser -> 1",
                                        "CAD_AddErrorMessage -> \"abc\\n\"", "CAD_AddErrorMessage -> \"abc\\ndef\\n\"",
                                        "CAD_GetErrMsg -> \"0007 Disk full\\n\"",
                                        "CAD_GetErrMsg -> \"0008 Error code not found\\n\"",
                                        "CAD_SetMessagingMethod -> 4", "CAD_SetMessagingMethod -> 3",
                                        "Error ! Unable to open log file ", "CAD_WarnUser -> 3",
                                        "CAD_GetMessagingMethod -> 1", "CAD_SetMessagingMethod -> 2",
                                        "error-display 80 160: \"a box\" \"of two lines\"", "CAD_WarnUser -> 1",
                                        "question-display 80 80: \"Go on?\"", "CAD_AskUser -> 1 0",
                                        "CAD_Set_QuestionDisplay -> NULL", "CAD_AskUser -> 1 2"}));
    // Each warning replaces the file's content, so "first" is gone, and no line end is added.
    EXPECT_EQ(read_text(msg), "second");
    fs::remove(dir_ + "/msgs/cadmsgs.txt");
    // A missing message file gives another text than a code missing from an existing file, which
    // was "Error code not found" above.
    EXPECT_EQ(lines({"CAD_GetErrMsg 7"}),
              (std::vector<std::string>{"CAD_GetErrMsg -> \"0007 Unable to translate error code\\n\""}));
    // A message file that cannot be written falls back to method 1: the host lives on.
    EXPECT_EQ(lines({"CAD_StartMessaging 4 " + dir_ + "/none/msg.txt", "CAD_WarnUser x", "CAD_GetMessagingMethod"}),
              (std::vector<std::string>{"CAD_StartMessaging -> 1", "Error ! Unable to open msg file ",
                                        "CAD_WarnUser -> 3", "CAD_GetMessagingMethod -> 1"}));
    // Only an add-in's own call of CAD_Terminate ends the process.
    const HostRun end = run({"CAD_Terminate bye", "CAD_GetMessagingMethod"});
    // Checked through run() and not lines(), which expects status 0. The second call of the script
    // prints nothing, since the process has ended by then.
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(end.out, "bye\n");
}

// Bad input: each call gives its documented result, writes nothing and never
// crashes (also under the sanitizers).
TEST_F(CadFiles, BadInputIsRefusedAndWritesNothing)
{
    // 300 characters are more than the 260 a path may have and more than the 256 byte buffers used
    // below.
    const std::string long_path(300, 'p');
    const std::string long_line(300, 'L');
    write_text(intrf(), "RELATION=USER\nUSER_NAME=" + long_line + "\nPASSWORD=x\nRELATION=PROJ\nPROJECT_ID=P1\n");
    ::chmod(intrf().c_str(), 0600);
    // The map holds an overlong line and one without any "*". Neither may be found by a query, and
    // neither may be lost when an update is refused.
    write_text(session_ + "cad_rev.dat", long_line + "*K*A\nnostar\n");
    write_text(dir_ + "/inst/CAD_LL.ini", "[ENVIRONMENTS]\nKEY=" + long_line + "\n");
    // Kept to show at the end that the refused updates and deletes left the file byte for byte as
    // it was.
    const std::string map_before = read_text(session_ + "cad_rev.dat");
    // The value for a refusal differs by function: 0 for CAD_CreateStdPath or CAD_UpdateMapFile, 3
    // for CAD_GetSessionDir, 5 where a name or value is not found. Some calls take NULL without
    // complaint, as CAD_WarnUser with 1 and revname with "NEW". For concat_version_char, 258
    // characters plus the separator and the letter make 260, which is too long, and the name stays
    // unchanged.
    const struct {
        std::string call, result;
    } cases[] = {
        {"CAD_ConcatPathParts NULL /a b 10", "CAD_ConcatPathParts -> NULL"},
        {"CAD_ConcatPathParts - NULL b 10", "CAD_ConcatPathParts -> NULL"},
        {"CAD_ConcatPathParts - \"\" b 10", "CAD_ConcatPathParts -> NULL"},
        {"CAD_ConcatPathParts - /a b 0", "CAD_ConcatPathParts -> NULL"},
        {"CAD_ConcatPathParts - /a b -4", "CAD_ConcatPathParts -> NULL"},
        {"CAD_CreateStdPath NULL - 10", "CAD_CreateStdPath -> 0 \"~\""},
        {"CAD_CreateStdPath /a NULL 10", "CAD_CreateStdPath -> 0 NULL"},
        {"CAD_CreateStdPath /a - 0", "CAD_CreateStdPath -> 0 \"\""},
        {"CAD_ComparePaths " + long_path + " " + long_path, "CAD_ComparePaths -> 0"},
        {"CAD_ComparePaths NULL /a", "CAD_ComparePaths -> 0"},
        {"CAD_GetEnvVar NULL - 10", "CAD_GetEnvVar -> 0 \"~\""},
        {"CAD_GetEnvVar VPDM_DIR - -1", "CAD_GetEnvVar -> 0 \"\""},
        {"CAD_GetSessionDir TC NULL 260", "CAD_GetSessionDir -> 3 NULL"},
        {"CAD_GetSessionDir TC - 0", "CAD_GetSessionDir -> 3 \"\""},
        {"CAD_GetSessionDir " + long_path + " - 260", "CAD_GetSessionDir -> 3 \"~\""},
        {"CAD_GetIntegrationDir NULL - 260", "CAD_GetIntegrationDir -> 3 \"~\""},
        {"CAD_GetEnvFromInitFile NULL KEY -", "CAD_GetEnvFromInitFile -> 3 \"\""},
        {"CAD_GetEnvFromInitFile TC NULL -", "CAD_GetEnvFromInitFile -> 3 \"\""},
        {"CAD_GetEnvFromInitFile LL KEY -", "CAD_GetEnvFromInitFile -> 5 \"\""},
        {"CAD_GetEnvFromInitFile TC KEY NULL", "CAD_GetEnvFromInitFile -> 3 NULL"},
        {"CAD_ParseLine NULL KEY -", "CAD_ParseLine -> 1 \"~\""},
        {"CAD_GetUserName TC - 256", "CAD_GetUserName -> 3 \"~\""},
        {"CAD_GetUserName TC NULL 256", "CAD_GetUserName -> 3 NULL"},
        {"CAD_GetPassword TC - 0", "CAD_GetPassword -> 3 \"\""},
        {"get_param_from_interfacefile " + intrf() + " \"\" USER_NAME -", "get_param_from_interfacefile -> 0 \"~\""},
        {"get_param_from_interfacefile NULL \"\" USER_NAME -", "get_param_from_interfacefile -> 0 \"~\""},
        {"get_param_from_interfacefile " + intrf() + " \"\" \"\" -", "get_param_from_interfacefile -> 0 \"~\""},
        {"get_intrf_connection_data " + intrf() + " NULL - -", "get_intrf_connection_data -> 3 NULL \"~\" \"~\""},
        {"FindAttribute NULL USER_NAME - 1", "FindAttribute -> 3 \"~\""},
        {"CAD_QueryMapFile TC " + long_line + " - -", "CAD_QueryMapFile -> 5 \"~\" \"~\""},
        {"CAD_QueryMapFile TC nostar - -", "CAD_QueryMapFile -> 5 \"~\" \"~\""},
        {"CAD_QueryMapFile TC NULL - -", "CAD_QueryMapFile -> 0 \"~\" \"~\""},
        {"CAD_QueryMapFile TC x NULL -", "CAD_QueryMapFile -> 0 NULL \"~\""},
        {"CAD_UpdateMapFile TC " + long_line + " K A", "CAD_UpdateMapFile -> 0"},
        {"CAD_UpdateMapFile TC \"a*b\" K A", "CAD_UpdateMapFile -> 0"},
        {"CAD_UpdateMapFile TC \"a\\nb\" K A", "CAD_UpdateMapFile -> 0"},
        {"CAD_UpdateMapFile TC a NULL A", "CAD_UpdateMapFile -> 0"},
        {"CAD_DeleteFromMapFile TC NULL", "CAD_DeleteFromMapFile -> 0"},
        {"CAD_DeleteFromMapFile TC nostar", "CAD_DeleteFromMapFile -> 5"},
        {"CAD_EncodeDsetName " + long_path + " B -", "CAD_EncodeDsetName -> 3 \"~\""},
        {"CAD_EncodeDsetName NULL B -", "CAD_EncodeDsetName -> 3 \"~\""},
        {"allocate_doc -1 -", "allocate_doc -> 3 null"},
        {"allocate_doc 3 NULL", "allocate_doc -> 3 untouched"},
        {"CAD_InitiateDoc NULL", "CAD_InitiateDoc -> done NULL"},
        {"get_next_revision NULL -", "get_next_revision -> 3 \"~\""},
        {"get_next_revision A NULL", "get_next_revision -> 3 NULL"},
        {"get_next_revision " + long_line + " -", "get_next_revision -> 3 \"~\""},
        {"get_version_num NULL -", "get_version_num -> 3 -77"},
        {"get_next_version_file " + long_path + " Pro/ENGINEER -", "get_next_version_file -> 3 \"~\""},
        {"concat_version_char " + std::string(258, 'c') + " B",
         "concat_version_char -> 3 \"" + std::string(258, 'c') + "\""},
        {"CAD_GetLastDset NULL x -", "CAD_GetLastDset -> 3 \"~\""},
        {"CAD_GetLastDset " + dir_ + "/none x -", "CAD_GetLastDset -> 3 \"~\""},
        {"purge_dir NULL \"\"", "purge_dir -> 3"},
        {"purge_dir " + dir_ + "/none \"\"", "purge_dir -> 3"},
        {"purge_dir_file " + dir_ + " NULL x.prt.1", "purge_dir_file -> 1"},
        {"CAD_SetEnvironmentVariables NULL", "CAD_SetEnvironmentVariables -> 3 NULL NULL NULL"},
        {"CAD_CheckSessionStatus TC NULL -", "CAD_CheckSessionStatus -> 3 \"~\""},
        {"CAD_AskUser q NULL", "CAD_AskUser -> 3 -1"},
        {"CAD_WarnUser NULL", "CAD_WarnUser -> 1"},
        {"CAD_MsgFile " + long_path, "Error ! The full path name of file " + long_path + " is too long."},
        {"update_disp_msg NULL x", "update_disp_msg -> 3 1"},
        {"rem_blank NULL 0", "rem_blank -> NULL"},
        {"revname NULL", "revname -> \"NEW\""},
        {"CAD_OsCopyFile NULL /x", "CAD_OsCopyFile -> 0"},
        {"CAD_OsDeleteFile NULL", "CAD_OsDeleteFile -> 0"},
        {"CAD_GetLineBeginingWith P NULL - 10", "CAD_GetLineBeginingWith -> NULL \"~\""},
    };
    std::vector<std::string> script, expected;
    for (const auto &c : cases) {
        script.push_back(c.call);
        expected.push_back(c.result);
    }
    const HostRun r = run(script);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got = cadtest::lines_of(r.out);
    // CAD_MsgFile's refusal prints its reason (two lines) and then the kept path.
    auto at = std::find(got.begin(), got.end(), " The lenght must be less than 260.");
    // That call prints three lines while the table has one for it. The first line is the expected
    // result; the other two are taken out here so that the results after it stand beside their
    // calls again.
    if (at != got.end())
        got.erase(at, at + 2);
    // Fatal on purpose: with a different count the loop below would compare results with the wrong
    // calls or read past the end of expected.
    ASSERT_EQ(got.size(), expected.size()) << r.out;
    // Compared line by line, so that a failure names the call it belongs to.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << script[i];
    EXPECT_EQ(read_text(session_ + "cad_rev.dat"), map_before);
    // CAD_GetLastDset and purge_dir were given this folder; a refused call must not create it.
    EXPECT_FALSE(fs::exists(dir_ + "/none"));
}

// A copy onto a file the caller may not write is refused and the file kept,
// although the folder would let a new file take its place; a new file in
// that folder is copied, writable like any file the caller creates (not
// read-only like its source), so that the next copy onto it goes through.
TEST_F(CadFiles, CopyOntoAFileTheCallerMayNotWriteKeepsIt)
{
    // The copy runs as another user, so the folder above is opened with 0711 for passing through
    // and this one with 0777 for writing. That leaves the mode of kept.prt as the reason for a
    // refusal.
    const std::string shared = dir_ + "/shared";
    fs::create_directories(shared);
    ::chmod(dir_.c_str(), 0711);
    ::chmod(shared.c_str(), 0777);
    write_text(shared + "/source.prt", "new content");
    write_text(shared + "/kept.prt", "old content");
    ::chmod((shared + "/source.prt").c_str(), 0444);
    ::chmod((shared + "/kept.prt").c_str(), 0444);
    // File modes do not hold back root, so the host first changes to an ordinary user. The second
    // copy onto fresh.prt goes through just when the first one did not hand on the source's
    // read-only mode 0444.
    EXPECT_EQ(lines({"@user 65534", "copy_file " + shared + "/source.prt " + shared + "/kept.prt",
                     "copy_file " + shared + "/source.prt " + shared + "/fresh.prt",
                     "copy_file " + shared + "/source.prt " + shared + "/fresh.prt"}),
              (std::vector<std::string>{"copy_file -> 3", "copy_file -> 1", "copy_file -> 1"}));
    EXPECT_EQ(read_text(shared + "/kept.prt"), "old content");
    EXPECT_EQ(read_text(shared + "/fresh.prt"), "new content");
    struct stat st {};
    ASSERT_EQ(::stat((shared + "/fresh.prt").c_str(), &st), 0);
    // 0200 is the owner's write bit. The rest of the mode depends on the umask and is not checked.
    EXPECT_NE(st.st_mode & 0200, 0u);
    ASSERT_EQ(::stat((shared + "/kept.prt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // The three files are source.prt, kept.prt and fresh.prt. A fourth would be a leftover of one
    // of the copies, the refused one included.
    std::size_t files = 0;
    for (const auto &e : fs::directory_iterator(shared))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u) << "no temporary file is left";
}

// Where the folder may not be written but the target may, the copy goes
// into the target, shorter or longer than before; a disk too full for the
// whole copy refuses it and leaves the target as it was.
TEST_F(CadFiles, CopyOntoAWritableFileInAFolderTheCallerMayNotWrite)
{
    const std::string shared = dir_ + "/closed";
    fs::create_directories(shared);
    ::chmod(dir_.c_str(), 0711);
    write_text(shared + "/short.prt", "new content");
    write_text(shared + "/big.prt", std::string(64 * 1024, 'b'));
    // Longer than "new content" on purpose: a copy written over it without cutting the file would
    // leave the old tail behind.
    write_text(shared + "/target.prt", "old content, longer than the new one");
    ::chmod((shared + "/target.prt").c_str(), 0666);
    ::chmod(shared.c_str(), 0755);
    // With mode 0755 the other user can neither create fresh.prt nor a temporary file here, so
    // target.prt has to be written in place. The limit of 16384 bytes then stands for a full disk:
    // big.prt has 65536 bytes and cannot go in whole.
    EXPECT_EQ(lines({"@user 65534", "copy_file " + shared + "/short.prt " + shared + "/target.prt",
                     "copy_file " + shared + "/short.prt " + shared + "/fresh.prt", "@fsize 16384",
                     "copy_file " + shared + "/big.prt " + shared + "/target.prt"}),
              (std::vector<std::string>{"copy_file -> 1", "copy_file -> 3", "copy_file -> 3"}));
    // This is the content from the first copy: the failed copy of big.prt must not leave part of
    // itself or an emptied file.
    EXPECT_EQ(read_text(shared + "/target.prt"), "new content");
    struct stat st {};
    ASSERT_EQ(::stat((shared + "/target.prt").c_str(), &st), 0);
    // The file was filled in place and not replaced, so it keeps its mode.
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_FALSE(fs::exists(shared + "/fresh.prt"));
    // Room for the whole copy: a longer one goes in too.
    EXPECT_EQ(lines({"@user 65534", "copy_file " + shared + "/big.prt " + shared + "/target.prt"}),
              (std::vector<std::string>{"copy_file -> 1"}));
    // The size limit belonged to the earlier host run; this run sets none, so all 65536 bytes go
    // in and the file grows from 11 bytes.
    EXPECT_EQ(read_text(shared + "/target.prt"), std::string(64 * 1024, 'b'));
}

} // namespace
