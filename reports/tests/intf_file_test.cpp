// intf_file_test.cpp - reading the report interface file.
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace mdlIntfFileUtil;

// Writes small interface files into the test folder, has ReadIntfFile parse them and checks the
// collection, the counters and the user data it leaves in rw(). Entries are found by object and
// field name, and repeated keys of one kind become numbered objects such as ITEM1 and ITEM2.
// Further tests cover setting values, the messages for absent entries or files, and the files that
// are refused because of their permissions, owner or type.
class IntfFileTest : public RwFixture {
protected:
    std::string path() const { return folder() + "/wrk/RepIntrf.dat"; }
};

TEST_F(IntfFileTest, NumberedObjectsAndTheirProgramEntries)
{
    write_intf("RELATION=ITEM\r\nITEM_KEY=P1\r\nREVISION=A\r\nITEM_KEY=P2\r\nREVISION=B\r\nREVISION=C\r\n");
    ASSERT_TRUE(ReadIntfFile());
    // Each ITEM_KEY starts a new object, so the third REVISION does not add one.
    EXPECT_EQ(rw().IntfItemCount, 2);
    // An empty field name asks for the record line itself.
    EXPECT_EQ(GetIntfValue("ITEM", ""), "RELATION=ITEM");
    EXPECT_EQ(GetIntfValue("ITEM1", "ITEM_KEY"), "P1");
    EXPECT_EQ(GetIntfValue("ITEM1", "REVISION"), "A");
    EXPECT_EQ(GetIntfValue("ITEM2", "ITEM_KEY"), "P2");
    // A second REVISION in the same object keeps the first.
    EXPECT_EQ(GetIntfValue("ITEM2", "REVISION"), "B");
    for (const char *o : {"ITEM1", "ITEM2"})
        for (const char *k : {"MY_ITEM_DATEIBOM", "MY_ITEM_SERNUM", "MY_ITEM_ENDITEM", "MY_ITEM_PROJECTID"}) {
            // Looked up in the collection directly, because GetIntfValue gives an empty text for
            // an absent entry as well.
            ASSERT_EQ(rw().IntfCollection.count(std::string(o) + k), 1u) << o << k;
            EXPECT_EQ(GetIntfValue(o, k), "");
        }
    // One record line, four fields from the file and four program entries for each of the two
    // items make 13. The repeated REVISION is not stored.
    EXPECT_EQ(rw().IntfCollection.size(), 1u + 4 + 8);
    // Blanks around the key are ignored, but upper and lower case count and the revision has to
    // match.
    EXPECT_TRUE(FindIntfObject(0, " P2 ", "B"));
    EXPECT_FALSE(FindIntfObject(0, "p2", "B"));
    EXPECT_FALSE(FindIntfObject(0, "P2", "A"));
}

TEST_F(IntfFileTest, LinkListRecordsFeedTheSameObjectsAndLineRulesHold)
{
    // Lone CR line ends, blanks and case around keys, a line without "=",
    // a field before any record, and a value that holds the word relation.
    write_intf("JUNK=1\rno equals here\r RELATION = user \r user_name = x \rMAX_TYPE=2\n"
               "RELATION=STITLNKFLDITM\nITEM_KEY=K1\nREVISION=A\nDESCRIPTION=Public relations\nITEM_KEY=K2\n"
               "REVISION=B\nRELATION=EO\nEO_ID=E1\nREVISION=Z\nRELATION=DOC\nDOC_KEY=D1\nDOC_NAME=\n");
    ASSERT_TRUE(ReadIntfFile());
    EXPECT_EQ(rw().IntfUserName, "x");
    EXPECT_EQ(GetIntfValue("USER", ""), "RELATION=USER");
    EXPECT_EQ(GetIntfValue("", "JUNK"), "");
    // The link list record has no ITEM record beside it, yet its keys are numbered as ITEM1 and
    // ITEM2.
    EXPECT_EQ(rw().IntfItemCount, 2);
    EXPECT_EQ(GetIntfValue("ITEM1", "DESCRIPTION"), "Public relations");
    EXPECT_EQ(GetIntfValue("ITEM2", "ITEM_KEY"), "K2");
    EXPECT_EQ(GetIntfValue("STITLNKFLDITM", ""), "RELATION=STITLNKFLDITM");
    EXPECT_EQ(rw().IntfEoCount, 1);
    // An EO is found by its ID alone; the revision passed in is not compared.
    EXPECT_TRUE(FindIntfObject(2, "E1", "other revision"));
    EXPECT_EQ(rw().IntfDocCount, 1);
    // A field with nothing after the "=" is still stored as an entry.
    EXPECT_EQ(rw().IntfCollection.count("DOC1DOC_NAME"), 1u);
    EXPECT_EQ(rw().IntfCollection.count("DOC1MY_DOC_PROJECTID"), 1u);
    // No project: the user type falls to 0.
    EXPECT_EQ(rw().UserType, 0);
}

TEST_F(IntfFileTest, SetIntfValueCreatesOnlyWhenAsked)
{
    write_intf("RELATION=PROJ\r\nPROJECT_ID=P\r\n");
    ASSERT_TRUE(ReadIntfFile());
    EXPECT_EQ(rw().IntfProjectId, "P");
    // Without the last argument a value is only set where the entry exists already.
    EXPECT_FALSE(SetIntfValue("ITEM1", "MY_ITEM_SERNUM", "10"));
    EXPECT_TRUE(SetIntfValue("ITEM1", "MY_ITEM_SERNUM", " 10 ", true));
    // Case and outer blanks are ignored in the names but kept in the value.
    EXPECT_EQ(GetIntfValue("item1", " my_item_sernum"), " 10 ");
    // With the create argument an existing entry is left alone, so the call fails and " 10 "
    // stays.
    EXPECT_FALSE(SetIntfValue("ITEM1", "MY_ITEM_SERNUM", "11", true));
    EXPECT_EQ(GetIntfValue("ITEM1", "MY_ITEM_SERNUM"), " 10 ");
    EXPECT_TRUE(mdlSysUtil::CheckIntfValue("PROJ", ""));
    EXPECT_FALSE(mdlSysUtil::CheckIntfValue(" item ", "item_key"));
    using mdlAccesDbUtil::GetSysMessage;
    // The title puts the cleaned-up names between two parts of message 16: " item " and "item_key"
    // become ITEM{ITEM_KEY}.
    EXPECT_EQ(ui_.boxes.back().title,
              GetSysMessage(16, 0, 0, "") + " ITEM{ITEM_KEY} " + GetSysMessage(16, 1, 1, ""));
    EXPECT_EQ(ui_.boxes.back().text, GetSysMessage(16, 2, 6));
}

TEST_F(IntfFileTest, MissingFileGivesMessage17)
{
    EXPECT_FALSE(ReadIntfFile());
    EXPECT_FALSE(rw().IntfFileExists);
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(17));
    ui_.boxes.clear();
    // The later check gives the same message from the state the failed read left behind.
    EXPECT_FALSE(mdlSysUtil::CheckIntfFile());
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(17));
}

TEST_F(IntfFileTest, AFileOpenToOthersOrNotTheUsersOwnIsRefused)
{
    const std::string text = "RELATION=USER\r\nUSER_NAME=u\r\nMAX_TYPE=7\r\n";
    // Mode 0644 lets group and others read the file, which is enough to refuse it.
    write_intf(text, 0644);
    EXPECT_FALSE(ReadIntfFile());
    EXPECT_EQ(last_box(), "Problem With Interface File: \r\n" + path());
    // The file is refused before its contents count, so neither the user name nor MAX_TYPE gets
    // through.
    EXPECT_TRUE(rw().IntfUserName.empty());
    EXPECT_EQ(rw().UserType, 0);

    // A link to a private file is not followed.
    write_intf(text, 0600);
    // The file moves aside with its private mode and a link takes its place, so the link is the
    // only reason left to refuse.
    const std::string target = folder() + "/wrk/target.dat";
    ASSERT_EQ(::rename(path().c_str(), target.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), path().c_str()), 0);
    ui_.boxes.clear();
    EXPECT_FALSE(ReadIntfFile());
    EXPECT_EQ(last_box(), "Problem With Interface File: \r\n" + path());

    // Giving a file to another user takes root rights, so this part is left out for other users.
    if (::geteuid() == 0) {
        write_intf(text, 0600);
        ASSERT_EQ(::chown(path().c_str(), 65534, 65534), 0);
        ui_.boxes.clear();
        EXPECT_FALSE(ReadIntfFile());
        EXPECT_EQ(last_box(), "Problem With Interface File: \r\n" + path());
    }
}

TEST_F(IntfFileTest, MaxTypeNotANumberIsReportedAndLeavesTheType)
{
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nMAX_TYPE=x\r\n");
    // A value other than the default, so that an overwritten type would show. The read itself
    // still succeeds.
    rw().UserType = 3;
    EXPECT_TRUE(ReadIntfFile());
    EXPECT_EQ(rw().UserType, 3);
    EXPECT_EQ(last_box(), "Error: 13 , Type mismatch");
}

TEST_F(IntfFileTest, MaxType7WithoutTheProductDatabasesWordIsNotTaken)
{
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nMAX_TYPE=7\r\n");
    EXPECT_TRUE(ReadIntfFile());
    // Nothing here connects a product database that could confirm type 7, so the read succeeds but
    // the type stays 0.
    EXPECT_EQ(rw().UserType, 0);
}
