// setup_meth_dbtest.cpp - stored preferences: the fall-back through the
// (project, user) pairs, a replace of exactly one project and user in one
// transaction, and tables that may not hold preferences refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "methods/admin/setup_meth_db.h"
#include "product/tests/item_db.h"

namespace {

using itemtest::ItemDb;

// Rows go in by plain SQL through put() and come back through STPM_Read, so what a test starts
// from does not depend on STPM_Replace.
class SetupPrefs : public ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        // A fatal failure or skip in the base SetUp only returns from that function; without this
        // check the seeding would go on against a database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"BASE_CONFIG", "SYS_CONFIG"}));
    }
    void put(const char *project, const char *user, const char *name, const char *value, const char *cls = "*")
    {
        // The counter is raised before use, so the first row gets ZZ_ID 1001 and no two rows of a
        // test share an id.
        exec(row("BASE_CONFIG",
                 {{"ZZ_ID", std::to_string(++id_)},
                  {"DB_ZZ_ID", "1"},
                  {"PROJECT_ID", project},
                  {"USER_NAME", user},
                  {"CLASS_ID", cls},
                  {"PREF_NAME", name},
                  {"PREF_VALUE", value}}));
    }
    // Packs the outcome into one string so that a single comparison covers the pair, the rows and
    // their order, as in "P1/ann: LANG(*)=new". A failed read gives "rc " and the number instead.
    static std::string read(const char *project, const char *user)
    {
        std::vector<SetupPref> rows;
        std::string p, u;
        const Rc rc = STPM_Read("BASE_CONFIG", project, user, rows, &p, &u);
        if (rc != RC_OK)
            return "rc " + std::to_string(rc_number(rc));
        std::string out = p + "/" + u + ":";
        for (const auto &r : rows)
            out += " " + r.name + "(" + r.cls + ")=" + r.value;
        return out;
    }
    int id_ = 1000;
};

TEST_F(SetupPrefs, ReadFallsBackThroughTheProjectAndUserPairs)
{
    // With no row under any of the four pairs the read reports result 5; it does not return an
    // empty list as a success.
    EXPECT_EQ(read("P1", "ann"), "rc 5");
    put("*", "*", "LANG", "site");
    put("P1", "*", "LANG", "project");
    put("*", "bob", "LANG", "bob anywhere");
    put("P1", "ann", "LANG", "ann in P1");
    put("P1", "ann", "SIGN", "3", "ITEM");
    struct Case {
        const char *project, *user, *expected;
    } cases[] = {
        {"P1", "ann", "P1/ann: LANG(*)=ann in P1 SIGN(ITEM)=3"},
        {"P2", "bob", "*/bob: LANG(*)=bob anywhere"},
        {"P1", "bob", "*/bob: LANG(*)=bob anywhere"},
        {"P1", "cy", "P1/*: LANG(*)=project"},
        {"P2", "cy", "*/*: LANG(*)=site"},
        {"P'1", "O'Brien", "*/*: LANG(*)=site"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.project, c.user), c.expected) << c.project << " " << c.user;
}

TEST_F(SetupPrefs, ReplaceTouchesOnlyThatProjectAndUser)
{
    // Two rows to be replaced, and two neighbours that share only the project or only the user
    // with them. A delete with half of the condition would take one of the neighbours too.
    put("P1", "ann", "LANG", "old");
    put("P1", "ann", "GONE", "x");
    put("P1", "bob", "LANG", "bob's");
    put("*", "ann", "LANG", "ann anywhere");
    // GONE is not in the new set, so it must disappear and not just stay unchanged. EMPTY has an
    // empty value and still has to be stored as a row of its own.
    ASSERT_EQ(
        STPM_Replace("BASE_CONFIG", "P1", "ann", {{"*", "LANG", "new"}, {"DOC", "SIGN", "1"}, {"*", "EMPTY", ""}}), RC_OK);
    EXPECT_EQ(read("P1", "ann"), "P1/ann: LANG(*)=new SIGN(DOC)=1 EMPTY(*)=");
    EXPECT_EQ(read("P1", "bob"), "P1/bob: LANG(*)=bob's");
    EXPECT_EQ(read("P9", "ann"), "*/ann: LANG(*)=ann anywhere");
}

TEST_F(SetupPrefs, TablesThatCannotHoldPreferencesAreRefused)
{
    put("P1", "ann", "LANG", "kept");
    // A table without PROJECT_ID would lose every row to a replace.
    exec(row("SYS_CONFIG",
             {{"ZZ_ID", "1"}, {"DB_ZZ_ID", "1"}, {"CLASS_ID", "*"}, {"PREF_NAME", "SITE"}, {"PREF_VALUE", "x"}}));
    // Reading the codes also empties them, so the loop below starts with no messages left from the
    // set-up.
    codes();
    // SYS_CONFIG is a known class and gets a code of its own for the absent project column; the
    // others are refused as classes. The last name starts with a valid table, which shows that the
    // whole text has to match and that nothing behind the name reaches the database.
    struct Case {
        const char *table, *code;
    } cases[] = {
        {"SYS_CONFIG", "E-2120-COMM-SETUP_NO_PROJECT"},
        {"ITEM", "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
        {"NO_SUCH", "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
        {"BASE_CONFIG WHERE 1=1 --", "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
    };
    std::vector<SetupPref> rows;
    for (const Case &c : cases) {
        EXPECT_EQ(STPM_Read(c.table, "P1", "ann", rows), RC_FAILED) << c.table;
        EXPECT_EQ(STPM_Replace(c.table, "P1", "ann", {{"*", "LANG", "x"}}), RC_FAILED) << c.table;
        // The same code twice: one from the read, one from the replace.
        EXPECT_EQ(codes(), (std::vector<std::string>{c.code, c.code})) << c.table;
    }
    EXPECT_EQ(read("P1", "ann"), "P1/ann: LANG(*)=kept");
    // Starts at a value no count can have. The single row of SYS_CONFIG must still be there after
    // the refused replace.
    long n = -1;
    EXPECT_EQ(META_GetCount("SYS_CONFIG", nullptr, &n, 2, 2), RC_OK);
    EXPECT_EQ(n, 1);
}

} // namespace

// The setup frame: preferences of the pair the fall-back finds, loaded into
// the panel and the per-class lists and saved back under the frame's pair.
#include "db/setup.h"
#include "methods/admin/setup_meth.h"
#include "methods/common/gen_util.h"
#include "methods/tests/adm_frames.h"

namespace {

// A frame with a panel for the preferences of class "*" and a list for those of single classes.
// The tests run the frame's methods on it and check the stored rows with STPM_Read.
class SetupFrame : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"BASE_CONFIG"}));
        f_ = frame("SETUP");
        // TIT_HEADER and ZZ_COUNTER are fields that must not become preferences: the rows expected
        // after a save name only LANG and SIGN, although the header holds a text.
        panel_ = free_object(f_, "PREFS", 0, {{"LANG"}, {"SIGN"}, {"TIT_HEADER"}, {"ZZ_COUNTER"}});
        // The list's id carries the preference name: rows of SIGN_LBOX are stored as SIGN, with
        // CLASS_ID as the class and VALUE_ID as the value.
        list_ = free_object(f_, "SIGN_LBOX", 1, {{"CLASS_ID", KDT_STR_TYPE, 32}, {"VALUE_ID", KDT_STR_TYPE, 32}});
        set(panel_, "TIT_HEADER", "Preferences");
    }
    void put(const char *project, const char *user, const char *name, const char *value, const char *cls = "*")
    {
        exec(row("BASE_CONFIG",
                 {{"ZZ_ID", std::to_string(++id_)},
                  {"DB_ZZ_ID", "1"},
                  {"PROJECT_ID", project},
                  {"USER_NAME", user},
                  {"CLASS_ID", cls},
                  {"PREF_NAME", name},
                  {"PREF_VALUE", value}}));
    }
    // Each call builds its own context, so the options of one call do not carry over to the next.
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options)
    {
        MethCtx c = context(f_, panel_, "BASE_CONFIG", options);
        return method(&c, 0);
    }
    FrmFrame *f_ = nullptr;
    FrmObject *panel_ = nullptr, *list_ = nullptr;
    int id_ = 2000;
};

TEST_F(SetupFrame, LoadedFromTheFallBackPairAndSavedUnderTheFramesPair)
{
    // The rows exist only under (*, bob), while the frame asks for P1/bob, so the load has to fall
    // back and the save has to create the first rows under P1/bob.
    put("*", "bob", "LANG", "en");
    put("*", "bob", "SIGN", "1", "ITEM");
    for (int load = 0; load < 2; ++load) { // a second load repeats nothing
        ASSERT_EQ(run(METH_FillSetup, "PROJECT_ID=P1,USER_NAME=bob"), RC_OK);
        EXPECT_EQ(value(panel_, "LANG"), "en");
        // A load that only appended would show 2 rows here on the second pass.
        ASSERT_EQ(FRM_Fro_GetElNum(list_), 1);
    }

    set(panel_, "LANG", "de");
    add_row(list_, {{"CLASS_ID", "DOC"}, {"VALUE_ID", "2"}});
    ASSERT_EQ(run(METH_SETUP_SaveContenpInfo, ""), RC_OK); // the pair comes from PARAM
    std::vector<SetupPref> rows;
    std::string p, u;
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "bob", rows, &p, &u), RC_OK);
    EXPECT_EQ(p + "/" + u, "P1/bob");
    std::string got;
    for (const auto &r : rows)
        got += r.name + "(" + r.cls + ")=" + r.value + " ";
    // The panel's fields come first, then the list's rows. SIGN was never filled in the panel and
    // is stored as an empty value, not left out.
    EXPECT_EQ(got, "LANG(*)=de SIGN(*)= SIGN(ITEM)=1 SIGN(DOC)=2 ");
    // The rows under ("*", bob) stay.
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P2", "bob", rows), RC_OK);
    // P2 has no rows for bob, so this reads (*, bob) again: its LANG and its SIGN for ITEM,
    // neither replaced by the save.
    EXPECT_EQ(rows.size(), 2u);
}

// A per-class list with a CLASS_NAME column shows each class by its title;
// the column is for display only: the rows saved are those of a list without it.
TEST_F(SetupFrame, APerClassListShowsTheClassTitleAndSavesTheSameRows)
{
    // Added to the same frame next to SIGN_LBOX, so one load must share the rows out between two
    // lists by preference name.
    FrmObject *titled = free_object(
        f_, "MODE_LBOX", 1,
        {{"CLASS_ID", KDT_STR_TYPE, 32}, {"CLASS_NAME", KDT_STR_TYPE, 64}, {"VALUE_ID", KDT_STR_TYPE, 32}});
    put("P1", "bob", "LANG", "en");
    put("P1", "bob", "SIGN", "1", "ITEM");
    put("P1", "bob", "MODE", "2", "BASE_CONFIG");
    put("P1", "bob", "MODE", "3", "NO_SUCH_CLASS");
    ASSERT_EQ(run(METH_FillSetup, "PROJECT_ID=P1,USER_NAME=bob"), RC_OK);
    // Only the two MODE rows belong here; the SIGN row for ITEM goes to the other list.
    ASSERT_EQ(FRM_Fro_GetElNum(titled), 2);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(titled); ++r) {
        MDscOwner row;
        ASSERT_EQ(FRM_Fro_UnloadEl(titled, r, &row.d), RC_OK);
        const std::string cls = gen::text_value(row.d, "CLASS_ID");
        // Compared with what gen::class_title returns, not with a fixed text, so the test does not
        // depend on the wording in the catalogue.
        EXPECT_EQ(gen::text_value(row.d, "CLASS_NAME"), gen::class_title(cls.c_str())) << cls;
        shown.push_back(cls);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"BASE_CONFIG", "NO_SUCH_CLASS"}));
    EXPECT_EQ(gen::class_title("NO_SUCH_CLASS"), "NO_SUCH_CLASS") << "a class the catalogue lacks shows its id";

    ASSERT_EQ(run(METH_SETUP_SaveContenpInfo, ""), RC_OK);
    std::vector<SetupPref> rows;
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "bob", rows), RC_OK);
    std::string got;
    for (const auto &r : rows)
        got += r.name + "(" + r.cls + ")=" + r.value + " ";
    // The titles appear nowhere in the stored rows, and the class that the catalogue lacks is
    // saved like the known one. The check below adds that it causes no message either.
    EXPECT_EQ(got, "LANG(*)=en SIGN(*)= SIGN(ITEM)=1 MODE(BASE_CONFIG)=2 MODE(NO_SUCH_CLASS)=3 ");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(SetupFrame, NoStoredRowLeavesThePanelAndWarns)
{
    set(panel_, "LANG", "fr");
    // A load that finds nothing is a success with a warning, unlike STPM_Read, which returns an
    // error result in that case. The panel keeps what it showed before.
    EXPECT_EQ(run(METH_FillSetup, "PROJECT_ID=P1,USER_NAME=nobody"), RC_OK);
    EXPECT_EQ(codes(), (std::vector<std::string>{"W-0104-COMM-DB_DEFAULT_NOT_FOUND"}));
    EXPECT_EQ(value(panel_, "LANG"), "fr");
}

// Here ann is the current user. Rows under "*" can reach ann through the fall-back, so a save for
// "*" must drop the cached values as well; a save for bob leaves them alone.
TEST_F(SetupFrame, SavingForTheCurrentUserDropsTheCachedSetupValues)
{
    for (const char *user : {"ann", "*", "bob"}) {
        short v = 5;
        // Set again on each pass, because the save of the pass before may have dropped it.
        ASSERT_EQ(STUP_SetValue("LANG_SIGN", &v, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        const std::string opts = std::string("PROJECT_ID=P1,USER_NAME=") + user;
        ASSERT_EQ(run(METH_SETUP_SaveContenpInfo, opts.c_str()), RC_OK) << user;
        short got = 0;
        // got starts at 0, so a call that reported success without delivering the value would not
        // count as kept.
        const bool kept = STUP_GetValue("LANG_SIGN", &got, KDT_SHORT_TYPE, 2, nullptr) == RC_OK && got == 5;
        EXPECT_EQ(kept, std::string(user) == "bob") << user;
    }
}

} // namespace

namespace {

// Adds nothing to the fixture; it only gives the copy tests a suite name of their own.
class SetupCopy : public SetupFrame {};

TEST_F(SetupCopy, OneUsersRowsReplaceAnothersAndOtherTablesAreRefused)
{
    // ann has rows under two projects, bob has one that must go, and cy must not be touched.
    put("P1", "ann", "LANG", "en");
    put("*", "ann", "SIGN", "2", "ITEM");
    put("P1", "bob", "LANG", "old");
    put("P1", "cy", "LANG", "cy's");
    // The target comes first, the source second: bob receives ann's rows. The condition names only
    // the user, so rows of all projects are copied and each keeps its PROJECT_ID.
    ASSERT_EQ(STPM_Copy("BASE_CONFIG", {{"USER_NAME", "bob"}}, {{"USER_NAME", "ann"}}), RC_OK);
    std::vector<SetupPref> rows;
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "bob", rows), RC_OK);
    // One row, not two: bob's "old" was removed and not left beside the copy.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "en");
    // P9 falls back to (*, bob), where the copy of ann's row for ITEM must now be.
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P9", "bob", rows), RC_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cls, "ITEM");
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "cy", rows), RC_OK);
    EXPECT_EQ(rows[0].value, "cy's");
    codes();
    for (const char *table : {"ITEM", "BASE_CONFIG; DROP TABLE ITEM", "NO_SUCH"})
        EXPECT_EQ(STPM_Copy(table, {{"USER_NAME", "bob"}}, {{"USER_NAME", "ann"}}), RC_FAILED) << table;
    EXPECT_EQ(STPM_Copy("BASE_CONFIG", {{"NO_COL", "bob"}}, {{"NO_COL", "ann"}}), RC_FAILED);
    // One message for each refusal: three tables and one column.
    EXPECT_EQ(codes().size(), 4u);
    // Onto itself: nothing copied, nothing lost.
    ASSERT_EQ(STPM_Copy("BASE_CONFIG", {{"USER_NAME", "ann"}}, {{"USER_NAME", "ann"}}), RC_OK);
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "ann", rows), RC_OK);
    // Source and target are the same rows here, so deleting the target before copying would leave
    // 0.
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(SetupCopy, CopyFrameCopiesFromTheSelectedUser)
{
    put("P1", "ann", "LANG", "en");
    FrmFrame *users = frame("USERS_LIST");
    FrmObject *list = object(users, "USERS_LBOX", 1, "USERS", {"USER_NAME"});
    // cy stands before ann, so a method that took the first row of the list instead of the
    // selected one would copy nothing for bob.
    add_row(list, {{"USER_NAME", "cy"}});
    int32_t id = add_row(list, {{"USER_NAME", "ann"}});
    MethCtx opener = context(users, list, "USERS");
    // The opener only points at id, so id has to live as long as the opener is used.
    opener.row_ids = &id;
    opener.row_count = 1;
    opener.position = 0;
    FrmFrame *copy = frame("COPY_SETUP");
    FrmObject *panel = object(copy, "TO", 0, "USERS", {"USER_NAME"});
    set(panel, "USER_NAME", "bob");
    // This link is how the copy frame reaches the selected row of the users list. The source user
    // comes from there, the target user from its own panel.
    opened_from(copy, &opener, list);
    // DB_CL names the table to copy in; the same call without it fails further down.
    MethCtx c = context(copy, panel, "USERS", "DB_CL=BASE_CONFIG");
    ASSERT_EQ(METH_CopySetup(&c, 0), RC_OK);
    std::vector<SetupPref> rows;
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "P1", "bob", rows), RC_OK);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "en");
    MethCtx no_table = context(copy, panel, "USERS");
    EXPECT_EQ(METH_CopySetup(&no_table, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
}

} // namespace

namespace {

TEST_F(SetupPrefs, ClassChoicesTakeOnlyKnownNames)
{
    // ITEM is stored before DOC, yet DOC is expected first, so the order of the choices is not
    // that of the inserts. PROJECT has the value 2 and must be left out.
    put("*", "*", "SIGN", "1", "ITEM");
    put("*", "*", "SIGN", "1", "DOC");
    put("*", "*", "SIGN", "2", "PROJECT");
    std::vector<std::pair<std::string, std::string>> got;
    ASSERT_EQ(STPM_ClassChoices("BASE_CONFIG", "PREF_VALUE", "1", got), RC_OK);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "DOC");
    EXPECT_EQ(got[1].first, "ITEM");
    ASSERT_EQ(STPM_ClassChoices("ZZ_UDCDTYPE", "TYPE_NAME", "STATUS", got), RC_OK);
    EXPECT_FALSE(got.empty());
    ASSERT_EQ(STPM_ClassChoices("", "", "", got), RC_OK);
    EXPECT_GT(got.size(), 3u);
    codes();
    // The first entry starts with a real column and goes on as a condition; it has to be refused
    // as a whole, since no column has that name.
    struct Case {
        const char *table, *column;
    } bad[] = {
        {"BASE_CONFIG", "PREF_VALUE = PREF_VALUE OR 1"},
        {"BASE_CONFIG", "NO_SUCH"},
        {"ZZ_MAPPING", "PIRLA_FIELD"},
        {"ZZ_UDCDTYPE", "NO_SUCH"},
        {"ITEM", "ITEM_KEY"}, // a class without CLASS_ID
    };
    for (const Case &c : bad)
        EXPECT_EQ(STPM_ClassChoices(c.table, c.column, "1", got), RC_FAILED) << c.table << " " << c.column;
    EXPECT_EQ(codes().size(), std::size(bad));
}

} // namespace
