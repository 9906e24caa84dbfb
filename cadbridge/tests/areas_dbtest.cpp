// areas_dbtest.cpp - datasets and their areas through cadhost: area paths
// for this node (its own, another node's through AREA_NETNODE, none, a
// release area), the node warnings once a process, areas found by path and
// by the network form of a path in a mount table of the test's, and the
// dataset look-ups by name, format and key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using cadtest::write_text;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;
namespace fs = std::filesystem;

class CadAreas : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        areas_ = work_ + "/areas";
        for (const char *d : {"w1", "rel", "lnk", "mnt/proj"})
            fs::create_directories(areas_ + "/" + d);
        auto area = [](const char *key, const char *node, const std::string &path, const char *release) {
            return std::pair{"AREA", Row{{"AREA_KEY", key}, {"NETNODE_KEY", node}, {"AREA_NAME", path},
                                         {"IS_REL_AREA", release}}};
        };
        seed_rows({
            area("W1", "hosta", areas_ + "/w1//", "0"), area("REL", "HOSTA", areas_ + "/rel", "1"),
            area("FAR", "HOSTB", "/elsewhere/far", "0"), area("LNK", "HOSTB", "/elsewhere/lnk", "0"),
            area("NETA", "HOSTA", "//server/share/proj", "0"),
            {"AREA_NETNODE", Row{{"AREA_KEY", "LNK"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", areas_ + "/lnk"}}},
            {"NETNODE", Row{{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}},
            {"DATASET", Row{{"DSET_KEY", "DS1"}, {"REVISION", "1"}, {"DSET_NAME", "a.tcp"}, {"FORMAT", "1"},
                            {"AREA_KEY", "W1"}}},
            {"DATASET", Row{{"DSET_KEY", "DS1"}, {"REVISION", "2"}, {"DSET_NAME", "a.tcp"}, {"FORMAT", "1"},
                            {"AREA_KEY", "W1"}}},
            {"DATASET", Row{{"DSET_KEY", "DS2"}, {"REVISION", "1"}, {"DSET_NAME", "b.tcp"}, {"FORMAT", "1"}}},
            {"DOC", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DOC_NAME", "d"}}},
            {"DOC_DATASET", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "DS1"}, {"DSET_REVISION", "2"}}},
        });
        // A mount table: the root on ext4, //server/share on areas/mnt, and a broken line.
        mounts_ = host_ + "/mountinfo";
        write_text(mounts_, "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "broken line\n"
                            "40 22 0:50 / " + areas_ + "/mnt rw,relatime shared:9 - cifs //server/share rw,vers=3.0\n");
        setenv("VPDM_NETNODE", "HOSTA", 1);
        setenv("VPDM_MOUNTINFO", mounts_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VPDM_NETNODE");
        unsetenv("VPDM_MOUNTINFO");
        CadDbTest::TearDown();
    }
    std::string areas_, mounts_;
};

TEST_F(CadAreas, AreaPathsForThisNodeAndItsWarningsOnce)
{
    const std::string warning = "error-display 80 320: \"Warning ! Your VPDM_NETNODE (HOSTA) does not match DB netnode "
                                "definition \" \"(hosta) !\" \" Please adjust settings.\" \"\"";
    EXPECT_EQ(connected({
                  "CAD_GetAreaNameByKey W1 -",
                  "CAD_GetAreaNameByKey W1 -",
                  "CAD_GetAreaNameByKey FAR -",
                  "CAD_GetAreaNameByKey LNK -",
                  "CAD_GetAreaNameByKey REL -",
                  "CAD_GetAreaNameByKey NOPE -",
                  "CAD_GetAreaKeyByName - " + areas_ + "/w1",
                  "CAD_GetAreaKeyByName - " + areas_ + "//lnk/",
                  "CAD_GetAreaKeyByName - " + areas_ + "/mnt/proj",
                  "CAD_GetAreaKeyByName - /nowhere",
                  "CAD_GetNetWorkPath " + areas_ + "/mnt/proj/x.tcp -",
                  "CAD_GetNetWorkPath /tmp/local -",
                  "GetNetNodeNameByKey HOSTA -",
              }),
              (Lines{warning, "CAD_GetAreaNameByKey -> 1 \"" + areas_ + "/w1/\"",
                     "CAD_GetAreaNameByKey -> 1 \"" + areas_ + "/w1/\"",
                     "error-display 80 240: \"Error ! Unable to access the (FAR) area from the HOSTA machine.\" "
                     "\"Please contact your DBA.\" \"\"",
                     "CAD_GetAreaNameByKey -> 5 \"\"", "CAD_GetAreaNameByKey -> 1 \"" + areas_ + "/lnk/\"",
                     "CAD_GetAreaNameByKey -> 1 \"\"", "CAD_GetAreaNameByKey -> 5 \"\"", warning,
                     "CAD_GetAreaKeyByName -> 1 \"W1\" \"" + areas_ + "/w1/\"",
                     "CAD_GetAreaKeyByName -> 1 \"LNK\" \"" + areas_ + "//lnk/\"",
                     "CAD_GetAreaKeyByName -> 1 \"NETA\" \"" + areas_ + "/mnt/proj/\"",
                     "CAD_GetAreaKeyByName -> 5 \"\" \"/nowhere/\"",
                     "CAD_GetNetWorkPath -> 1 \"//server/share/proj/x.tcp\"", "CAD_GetNetWorkPath -> 5 \"\"",
                     "GetNetNodeNameByKey -> 1 \"host a\""}));
    // Without a node nothing translates; without a mount table no network form.
    EXPECT_EQ(lines({"@unsetenv VPDM_NETNODE", "@env VPDM_MOUNTINFO " + host_ + "/none", "CAD_GetNetNode -",
                     "CAD_GetAreaNameByKey W1 -", "CAD_GetNetWorkPath /tmp/x -"}),
              (Lines{"CAD_GetNetNode -> 3 \"\"", "CAD_GetAreaNameByKey -> 3 \"\"", "CAD_GetNetWorkPath -> 3 \"\""}));
}

// A key holding the query's wildcards names no area or node: the folder or
// name of whichever one it matched is not handed out for it.
TEST_F(CadAreas, PatternsNameNoAreaAndNoNode)
{
    EXPECT_EQ(connected({"CAD_GetAreaNameByKey W? -", "CAD_GetAreaNameByKey L* -", "GetNetNodeNameByKey HOST? -"}),
              (Lines{"CAD_GetAreaNameByKey -> 5 \"\"", "CAD_GetAreaNameByKey -> 5 \"\"",
                     "GetNetNodeNameByKey -> 5 \"\""}));
}

TEST_F(CadAreas, DatasetsByNameFormatAndKeyWithTheirAreas)
{
    const Lines out = connected({
        "CAD_GetDSetKeyByPartialName a.tcp - 10",
        "CAD_GetDSetKeyByPartialName a.tcp - 3",
        "CAD_GetDsetFromFnameDbex a.tcp - - NULL",
        "CAD_GetDsetFromFnameDbex a.tcp - - 12",
        "CAD_GetAreaByDset DS2 1",
        "CAD_GetDocCadArea D1 A DXF",
    });
    EXPECT_EQ(out, (Lines{"CAD_GetDSetKeyByPartialName -> 1 \"DS1\"", "CAD_GetDSetKeyByPartialName -> 0 \"~\"",
                          "CAD_GetDsetFromFnameDbex -> 1 \"DS1\" \"2\"", "CAD_GetDsetFromFnameDbex -> 5 \"\" \"~\"",
                          "CAD_GetAreaByDset -> 0 key=\"DS2\" generation=\"1\" name=\"b.tcp\" format=\"1\" area=\"\" "
                          "path=\"\" orig=\"\" orig_path=\"\"",
                          "CAD_GetDocCadArea -> 3 key=\"\" generation=\"\" name=\"\" format=\"\" area=\"\" path=\"\" "
                          "orig=\"\" orig_path=\"\""}));
    // W1's node differs in case: the warning comes first.
    const Lines with_area = connected({"CAD_GetAreaByDset DS1 2", "CAD_GetDocCadArea D1 A TCF"});
    ASSERT_EQ(with_area.size(), 3u);
    const std::string ds1 = "key=\"DS1\" generation=\"2\" name=\"a.tcp\" format=\"1\" area=\"W1\" path=\"" + areas_ +
                            "/w1/\" orig=\"\" orig_path=\"\"";
    EXPECT_EQ(with_area[1], "CAD_GetAreaByDset -> 1 " + ds1);
    EXPECT_EQ(with_area[2], "CAD_GetDocCadArea -> 1 " + ds1);
}

} // namespace
