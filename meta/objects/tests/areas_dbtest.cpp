// areas_dbtest.cpp - area names as the current host (HOSTA) reaches them,
// the area columns of a dataset list, area look-ups and the host check.
//
// Areas: LOCAL on HOSTA; REMOTE on HOSTB with a path for HOSTA; FAR on HOSTB
// without one; FARREL likewise but a release area; NOHOST of no host; LOWER
// on "hosta" typed in lower case. PATHONLY exists only as an AREA_NETNODE row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "meta/objects/areas.h"
#include "meta/objects/dsetareas.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"

namespace {

using namespace objtest;
using objtest::base_class_rows;

// Fills the row by position, so the arguments land where DATASET's column order puts them: id
// first, then key, area and project. The texts go between quotes unescaped, so keys given here
// must not contain a quote, and the whole statement has to fit the 512-byte buffer or it is cut
// short.
std::string dataset_row(int id, const char *key, const char *area, const char *project = "P1")
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "INSERT INTO DATASET VALUES (%d, 1, 0, '%s', '1', 'f.dwg', '%s', 0, 0, '%s', ' ', ' ', ' ', 0, 0, 0, "
                  "0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ')",
                  id, key, area, project);
    return buf;
}

class AreasDb : public SeededDb {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that HOSTA is already the host name for anything that
        // step reads.
        setenv("VPDM_NETNODE", "HOSTA", 1);
        SeededDb::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked here before any rows are seeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The current host is held outside the fixture; dropping it keeps a host loaded by an
        // earlier test in the same process from being used here.
        FRM_CurrObjFree(nullptr, "NETNODE");
        std::vector<std::string> rows = base_class_rows({"AREA", "AREA_NETNODE", "NETNODE", "DATASET"});
        const std::vector<std::string> data = {
            "INSERT INTO NETNODE VALUES (1, 1, 0, 'HOSTA', 'host a', ' ', ' ')",
            "INSERT INTO NETNODE VALUES (2, 1, 0, 'HOSTB', 'host b', ' ', ' ')",
            "INSERT INTO AREA VALUES (11, 1, 0, 'LOCAL', 'HOSTA', '/vault/local', ' ', 0)",
            "INSERT INTO AREA VALUES (12, 1, 0, 'REMOTE', 'HOSTB', '/b/remote', ' ', 0)",
            "INSERT INTO AREA VALUES (13, 1, 0, 'FAR', 'HOSTB', '/b/far', ' ', 0)",
            "INSERT INTO AREA VALUES (14, 1, 0, 'FARREL', 'HOSTB', '/b/rel', ' ', 1)",
            "INSERT INTO AREA VALUES (15, 1, 0, 'NOHOST', ' ', '/shared', ' ', 0)",
            "INSERT INTO AREA VALUES (16, 1, 0, 'LOWER', 'hosta', '/vault/lower', ' ', 0)",
            "INSERT INTO AREA_NETNODE VALUES (21, 1, 0, 'REMOTE', 'HOSTA', '/mnt/b/remote')",
            "INSERT INTO AREA_NETNODE VALUES (22, 1, 0, 'PATHONLY', 'HOSTB', '/b/pathonly')",
        };
        // The metadata rows stay ahead of the data rows, so the classes are described before their
        // contents are inserted.
        rows.insert(rows.end(), data.begin(), data.end());
        seed(rows);
    }
    void TearDown() override
    {
        FRM_CurrObjFree(nullptr, "NETNODE");
        // The stand-alone test sets BASE_CONFIG. Left in place, it would change the area look-ups
        // of any test that runs after it.
        FRM_CurrObjFree(nullptr, "BASE_CONFIG");
        SeededDb::TearDown();
        unsetenv("VPDM_NETNODE");
    }
};

TEST_F(AreasDb, AreaNameAsTheCurrentHostReachesIt)
{
    struct Case {
        const char *area;
        Rc rc;
        const char *name;
    };
    const std::vector<Case> cases = {
        {"LOCAL", RC_OK, "/vault/local"},   // the host's own area
        {"LOWER", RC_OK, "/vault/lower"},   // host key typed in another case
        {"REMOTE", RC_OK, "/mnt/b/remote"}, // another host's area, with a path for this one
        {"FAR", RC_NOT_FOUND, nullptr},     // another host's area without one
        {"FARREL", RC_NOT_FOUND, nullptr},  {"NOHOST", RC_OK, "/shared"}, // an area of no host keeps its own name
        {"MISSING", RC_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases) {
        Dsc key(strings({{"AREA_KEY", c.area}}, 30));
        Dsc out(strings({{"AREA_KEY", ""}, {"AREA_NAME", ""}}, 255));
        EXPECT_EQ(DCOM_GetAreaNameOnCurNND(key, out, OPEN_FLEXIBLE), c.rc) << c.area;
        // Only successful cases carry a name; after RC_NOT_FOUND nothing is assumed about what the
        // output descriptor holds.
        if (c.name) {
            EXPECT_EQ(text_of(out, "AREA_NAME"), c.name) << c.area;
        }
    }
    // The failed look-ups above must be silent: an area that is not found is reported by the
    // return code alone, with no message queued.
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(AreasDb, AreaRowsAppendTheCurrentHostsPathAfterThePrimaryRow)
{
    // Both the array and the layouts are carried from call to call: the first call creates the
    // array, later ones append to it. That is why they are declared outside the loop and released
    // once at the end.
    Array *rows = nullptr;
    AreaLayouts layouts;
    for (const char *area : {"REMOTE", "FAR"}) {
        Dsc key(strings({{"AREA_KEY", area}}, 30));
        ASSERT_EQ(DCOM_GetPrimAndCurAreas(&rows, key, layouts, 0, OPEN_FLEXIBLE), RC_OK) << area;
    }
    Dsc unknown(strings({{"AREA_KEY", "MISSING"}}, 30));
    // The unknown area must leave the rows collected so far alone; the comparison below still
    // expects exactly three.
    EXPECT_EQ(DCOM_GetPrimAndCurAreas(&rows, unknown, layouts, 0, OPEN_FLEXIBLE), RC_NOT_FOUND);
    ASSERT_NE(rows, nullptr);
    std::vector<std::string> seen;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        std::string row;
        for (const char *f : {"AREA_KEY", "AREA_NAME", "NETNODE_KEY", "NETNODE_NAME"}) {
            std::string v = static_cast<const char *>(ArrayFindValue(rows, r, f, nullptr));
            str_rtrim(v);
            // The bar goes only between values, giving for example "REMOTE|/b/remote|HOSTB|host
            // b". Values are trimmed first because CHAR columns come back padded with blanks.
            row += (row.empty() ? "" : "|") + v;
        }
        seen.push_back(row);
    }
    // REMOTE yields two rows, its own and the HOSTA path from AREA_NETNODE; FAR has no such path
    // and yields one. The order of the calls is kept.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"REMOTE|/b/remote|HOSTB|host b", "REMOTE|/mnt/b/remote|HOSTA|host a",
                                        "FAR|/b/far|HOSTB|host b"}));
    ArrayMDscToBase(rows);
    ArrayFree(rows, 1);
    DCOM_FreeAreaLayouts(layouts);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// A table frame object over an Array: service elements, then one element
// per field named by its id.
struct ListObject {
    // obj keeps raw pointers into the members below and every field points back at obj, so a
    // ListObject must stay where it was built. A copy would still point into the first object, and
    // its destructor would free the same rows a second time.
    FrmObject obj{};
    std::vector<FrmField> fields;
    std::vector<FrmObject::Alias> aliases;
    Array *rows = nullptr;

    ListObject(std::vector<std::vector<std::string>> defs) // id, attribute, class, alias
    {
        MDscEl *layout = nullptr;
        const int16_t zero = 0;
        // These three elements come first, so ZZ_ROW_ID has index 2 and the first listed field
        // index 3. The dataset list test reads the row id by that index.
        const int32_t none = 0;
        (void)MDscAddEl(&layout, 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, &zero);
        (void)MDscAddEl(&layout, 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &zero);
        (void)MDscAddEl(&layout, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &none);
        // Sized once before the loop, so the references taken to its elements stay valid while
        // they are filled.
        fields.resize(defs.size());
        for (std::size_t i = 0; i < defs.size(); ++i) {
            FrmField &f = fields[i];
            // The id names the array column while the name holds the class attribute, and the two
            // may differ: the column AREA_DESCR shows the attribute DESCRIPTION.
            std::snprintf(f.id, sizeof f.id, "%s", defs[i][0].c_str());
            std::snprintf(f.name, sizeof f.name, "%s", defs[i][1].c_str());
            std::snprintf(f.cls, sizeof f.cls, "%s", defs[i][2].c_str());
            std::snprintf(f.alias, sizeof f.alias, "%s", defs[i][3].c_str());
            f.visibility = 2;
            f.owner = &obj;
            (void)MDscAddEl(&layout, 1, f.id, KDT_STR_TYPE, 255, 0, "");
            FrmObject::Alias a{};
            std::snprintf(a.cls, sizeof a.cls, "%s", f.cls);
            std::snprintf(a.alias, sizeof a.alias, "%s", f.alias);
            aliases.push_back(a);
        }
        // EXPECT is used because GoogleTest's ASSERT macros return from the function, which does
        // not compile in a constructor.
        EXPECT_EQ(ArrayCreateAdv(&rows, layout, 0, 1, nullptr, 10, 0), RC_OK);
        MDscFree(layout, 1);
        // The pointers are taken only after the loop, since push_back may move the aliases to new
        // storage while they are being added.
        obj.fields = fields.data();
        obj.field_count = static_cast<short>(fields.size());
        obj.aliases = aliases.data();
        obj.alias_count = static_cast<short>(aliases.size());
        obj.internal = rows;
    }
    ~ListObject()
    {
        ArrayMDscToBase(rows);
        ArrayFree(rows, 1);
    }
    void add(std::vector<std::pair<std::string, std::string>> values)
    {
        Dsc row(strings(values, 255));
        EXPECT_EQ(ArrayAddRow(rows, row, 0), RC_OK);
    }
    std::string at(int32_t row, const char *field)
    {
        const void *v = ArrayFindValue(rows, row, field, nullptr);
        std::string s = v ? static_cast<const char *>(v) : "<none>";
        str_rtrim(s);
        return s;
    }
};

TEST_F(AreasDb, DatasetListShowsAreaNamesAndListsEachAreaOnce)
{
    ListObject dsets({{"DSET_KEY", "DSET_KEY", "DATASET", ""},
                      {"AREA_KEY", "AREA_KEY", "DATASET", ""},
                      {"AREA_NAME", "AREA_NAME", "AREA", ""},
                      {"AREA_DESCR", "DESCRIPTION", "AREA", ""}});
    ListObject areas({{"AREA_KEY", "AREA_KEY", "AREA_NETNODE", ""},
                      {"AREA_NAME", "AREA_NAME", "AREA_NETNODE", ""},
                      {"NETNODE_KEY", "NETNODE_KEY", "AREA_NETNODE", ""},
                      {"NETNODE_NAME", "NETNODE_NAME", "NETNODE", ""}});
    // Only FAR gets a description, so the check on row 2 shows that the text comes from the
    // dataset's own area.
    exec("UPDATE AREA SET DESCRIPTION = 'far away' WHERE AREA_KEY = 'FAR'");
    dsets.add({{"DSET_KEY", "D1"}, {"AREA_KEY", "REMOTE"}});
    dsets.add({{"DSET_KEY", "D2"}, {"AREA_KEY", "REMOTE"}});
    dsets.add({{"DSET_KEY", "D3"}, {"AREA_KEY", "FAR"}});
    dsets.add({{"DSET_KEY", "D4"}, {"AREA_KEY", "FARREL"}});
    dsets.add({{"DSET_KEY", "D5"}, {"AREA_KEY", ""}});
    ASSERT_EQ(DCOM_PrepareDsetAreas(&areas.obj, &dsets.obj, OPEN_FLEXIBLE), RC_OK);

    // REMOTE shows the path HOSTA uses. FAR and FARREL both lack one, but only the ordinary area
    // becomes "<Not Defined>"; the release area keeps its own name. A dataset without an area
    // keeps a blank name.
    const std::vector<std::string> names = {"/mnt/b/remote", "/mnt/b/remote", "<Not Defined>", "/b/rel", ""};
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(dsets.at(r, "AREA_NAME"), names[r]) << r;
    EXPECT_EQ(dsets.at(2, "AREA_DESCR"), "far away");

    // REMOTE once, with its primary row and the current host's path.
    ASSERT_EQ(areas.rows->row_count, 4);
    // Five datasets give four rows: two for REMOTE although two datasets use it, one each for FAR
    // and FARREL, none for the blank key.
    const std::vector<std::vector<std::string>> listed = {{"REMOTE", "/b/remote", "HOSTB", "host b"},
                                                          {"REMOTE", "/mnt/b/remote", "HOSTA", "host a"},
                                                          {"FAR", "/b/far", "HOSTB", "host b"},
                                                          {"FARREL", "/b/rel", "HOSTB", "host b"}};
    std::set<int32_t> ids;
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ((std::vector<std::string>{areas.at(r, "AREA_KEY"), areas.at(r, "AREA_NAME"),
                                            areas.at(r, "NETNODE_KEY"), areas.at(r, "NETNODE_NAME")}),
                  listed[r])
            << r;
        ids.insert(*static_cast<const int32_t *>(ArrayGetValue(areas.rows, r, 2)));
    }
    // Every listed row needs a row id of its own, and 0, the initial value in the layout, must not
    // remain.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // A frame object without an Array is refused.
    FrmObject panel{};
    // The panel's internal pointer is null from its value initialisation, so there is no array to
    // fill and the call must fail with a message instead of using it.
    EXPECT_EQ(DCOM_PrepareDsetAreas(&panel, &dsets.obj, OPEN_FLEXIBLE), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0258-COMM-INV_INTER_OBJ"});
}

TEST_F(AreasDb, AreasByAttributeFallBackToHostPathsUnlessStandalone)
{
    auto keys = [](Array *a) {
        std::vector<std::string> out;
        // The null test comes first in the condition, so a look-up that leaves no array gives an
        // empty list.
        for (int32_t r = 0; a && r < a->row_count; ++r) {
            std::string s = static_cast<const char *>(ArrayFindValue(a, r, "AREA_NAME", nullptr));
            str_rtrim(s);
            out.push_back(s);
        }
        return out;
    };
    struct Case {
        const char *area;
        Rc rc;
        std::vector<std::string> names;
    };
    // REMOTE has an AREA row, so its HOSTA path is not added to the result. PATHONLY has none, and
    // its name comes from AREA_NETNODE even though that row belongs to HOSTB.
    const std::vector<Case> cases = {
        {"REMOTE", RC_OK, {"/b/remote"}}, {"PATHONLY", RC_OK, {"/b/pathonly"}}, {"NONE", RC_NOT_FOUND, {}}};
    for (const Case &c : cases) {
        Array *a = nullptr;
        Dsc values(strings({{"AREA_KEY", c.area}}, 30));
        EXPECT_EQ(DCOM_LoadAreasByAttr(&a, values), c.rc) << c.area;
        EXPECT_EQ(keys(a), c.names) << c.area;
        // The array is released whenever there is one, whatever the return code, so a not-found
        // result that still made an array does not leak.
        if (a) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    }

    // A stand-alone installation knows no other host's paths.
    MDscEl *config = strings({{"PREF_NAME", "STANDALONE"}, {"PREF_VALUE", "Y"}}, 32);
    Entity *e = EntityCreate("CurrConfig", &config, 1);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(FRM_CurrObjSet(nullptr, "BASE_CONFIG", e), RC_OK);
    EntityFree(e, 1);
    Array *a = nullptr;
    Dsc values(strings({{"AREA_KEY", "PATHONLY"}}, 30));
    // The same key was found a moment ago through AREA_NETNODE; the STANDALONE preference is the
    // only thing that has changed.
    EXPECT_EQ(DCOM_LoadAreasByAttr(&a, values), RC_NOT_FOUND);
    if (a) {
        ArrayMDscToBase(a);
        ArrayFree(a, 1);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(AreasDb, DatasetsOfAnArea)
{
    // The second dataset lies in another area, so finding DS1 shows that the area key really
    // restricts the search.
    exec(dataset_row(31, "DS1", "REMOTE"));
    exec(dataset_row(32, "DS2", "LOCAL"));
    MDscEl *found = nullptr;
    Dsc remote(strings({{"AREA_KEY", "REMOTE"}}, 30));
    ASSERT_EQ(DCOM_ExistAreaDset(remote, &found, OPEN_FLEXIBLE), RC_OK);
    EXPECT_EQ(text_of(found, "DSET_KEY"), "DS1");
    MDscFree(found, 1);
    // Cleared after the free, because the check for null below would otherwise look at the old
    // pointer.
    found = nullptr;
    Dsc far(strings({{"AREA_KEY", "FAR"}}, 30));
    EXPECT_EQ(DCOM_ExistAreaDset(far, &found, OPEN_FLEXIBLE), RC_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(AreasDb, HostCheckAtLogIn)
{
    EXPECT_EQ(DCOM_CheckCurNNDAtLogin(), RC_OK);

    setenv("VPDM_NETNODE", "STRANGER", 1);
    // Changing the environment is not enough: the host object already loaded has to be dropped
    // before the next check can see STRANGER.
    FRM_CurrObjFree(nullptr, "NETNODE");
    EXPECT_EQ(DCOM_CheckCurNNDAtLogin(), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1023-HOST-NOTFOUND"});

    // A database that names no hosts at all accepts every host.
    exec("DELETE FROM NETNODE WHERE ZZ_ID > 0");
    FRM_CurrObjFree(nullptr, "NETNODE");
    EXPECT_EQ(DCOM_CheckCurNNDAtLogin(), RC_OK);
    // Empty although a warning was raised earlier in this test: reading codes() also clears the
    // list, so each expectation covers only what happened since the last one.
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST(AreaPaths, RemovePathKeepsOnlyTheFileName)
{
    // A slash, a backslash and a drive colon all end a path, and the last one in the text decides.
    // With nothing after it, as in "dir/", the result is empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/vault/a/b.dwg", "b.dwg"},
        {"C:\\work\\x.prt", "x.prt"},
        {"../../etc/passwd", "passwd"},
        {"D:name.txt", "name.txt"},
        {"plain.txt", "plain.txt"},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto &[in, out] : cases) {
        // The function edits the text in place, so it gets a writable, terminated copy instead of
        // the string literal's characters.
        std::vector<char> text(in.begin(), in.end());
        text.push_back('\0');
        DCOM_RemovePath(text.data());
        EXPECT_STREQ(text.data(), out.c_str()) << in;
    }
    // Only the text changes: the file it names is left alone.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vpdm_removepath_probe.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handled.
    std::ofstream(file) << "x";
    std::string text = file.string();
    DCOM_RemovePath(text.data());
    // The string object still has its old length after the edit; going through c_str() compares
    // only up to the new terminator.
    EXPECT_EQ(std::string(text.c_str()), "vpdm_removepath_probe.txt");
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

} // namespace
