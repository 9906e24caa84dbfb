// vault_dbtest.cpp - check-in, check-out and undo of a result through the
// library over a vdserver release area: the rows and files moved, the end
// flags, the dataset file rows of a run, and new revisions named by the
// caller (one registered pair, or the manual list).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_query.h"
#include "api/tests/api_fixture.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "vault/cocommon.h"
#include "vault/tests/checkout_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using namespace cotest;

// Runs the library calls on the check-out fixture's database without a real log-in, by setting the
// session fields itself. sel_ names the class the calls work on, and results_ collects the query
// handles to close at the end.
class ApiVault : public CheckOutDb {
protected:
    void SetUp() override
    {
        CheckOutDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // test the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The library's session as after a log-in.
        ProcSettings *s = settings_get();
        s->db_connected = 1;
        s->session_open = 1;
        s->api_mode = 1;
        // Some calls, such as PRL_Set_NewRevision, leave state behind for a later check-out. It is
        // reset before and after each test so that one test cannot steer the next.
        api::reset_checkout_state();
        ASSERT_EQ(PRL_CreateQBLSelectSet(&sel_), 1);
        ASSERT_EQ(Set_Slct_tableNameStr(sel_, "DOC"), 1);
    }
    void TearDown() override
    {
        // Results and the select set are released while the session is still open; end_session()
        // and the base TearDown come after. GoogleTest runs TearDown even when SetUp stopped
        // early, and sel_ is then still null.
        for (ApiQueryHandle &q : results_)
            PRL_QueryClose(&q);
        PRL_FreeQBLSelectSet(&sel_);
        api::reset_checkout_state();
        apitest::end_session();
        // The settings outlive the test object, so the mode set in SetUp is taken back for tests
        // of other fixtures in the same process.
        settings_get()->api_mode = 0;
        CheckOutDb::TearDown();
    }
    // A registered result of DOC rows (key, revision) without ZZ_SEL_MARK,
    // bound to its last row.
    ApiQueryHandle docs(const std::vector<std::pair<const char *, const char *>> &rows)
    {
        MDscOwner d;
        // The null values just define the columns; the loop below refills this one descriptor for
        // every row. EXPECT is used throughout because the ASSERT macros need a function that
        // returns void.
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const auto &[key, rev] : rows) {
            EXPECT_EQ(co::set_text(d.d, "DOC_KEY", key), RC_OK);
            EXPECT_EQ(co::set_text(d.d, "REVISION", rev), RC_OK);
            EXPECT_EQ(ArrayAddRow(a, d.d, 0), RC_OK);
        }
        // Registration is what makes a plain Array usable as a query handle in the library calls.
        // The handle also goes into results_, so tests can pass docs(...) directly as an argument
        // and leave the closing to TearDown.
        EXPECT_EQ(DAPI_QueryHandleRegistr(a, "DOC", 0), RC_OK);
        ApiQueryHandle q = reinterpret_cast<ApiQueryHandle>(a);
        results_.push_back(q);
        EXPECT_NE(PRL_GoLast(q), nullptr);
        return q;
    }
    std::vector<std::string> revisions()
    {
        // Each entry reads "revision|status". Status 7 is released, 0 is in work, and 8 marks a
        // revision whose successor is checked out: after a check-out of A the list is "A|8",
        // "B|0".
        return query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION");
    }
    std::vector<std::string> column(ApiQueryHandle q, const char *name)
    {
        std::vector<std::string> out;
        // The walk starts again at the first row, so the same result can be read for several
        // columns in turn. It moves the result's current row.
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            char v[40] = {};
            PRL_DescrGetAttr(r, name, v, sizeof v, nullptr);
            out.push_back(str_rtrimmed(v));
        }
        return out;
    }

    QBLSelectSet *sel_ = nullptr;
    // Handles that TearDown closes. Tests add the results the library hands them as well, so that
    // these are closed even when an assertion ends the test early.
    std::vector<ApiQueryHandle> results_;
};

TEST_F(ApiVault, CheckOutAndCheckInOfAResultMoveTheRowsAndFiles)
{
    ApiQueryHandle out = docs({{"A", "A"}});
    ASSERT_EQ(PRL_CheckOut(sel_, out, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|8", "B|0"}));
    EXPECT_EQ(read_file(path("w1", "a.dwg")), "released drawing");
    // The result gained the mark on every row and is still a walked result.
    Array *a = reinterpret_cast<Array *>(out);
    EXPECT_EQ(DAPI_IsThisQueryHandle(a->descr), 1);
    EXPECT_EQ(column(out, "ZZ_SEL_MARK"), std::vector<std::string>{"1"});

    // The check-in names the new revision B that the check-out made, not the A it started from.
    ApiQueryHandle in = docs({{"A", "B"}});
    ASSERT_EQ(PRL_CheckIn(sel_, in, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|7", "B|7"}));
    // In the release area the file name ends in the dataset revision as a number: revision 001 is
    // a.dwg.1, and the one checked in here is a.dwg.2. The work area uses the plain name.
    EXPECT_EQ(read_file(rel_ + "a.dwg.2"), "released drawing");
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));

    // A class without the revision mechanism is refused before anything runs.
    ASSERT_EQ(Set_Slct_tableNameStr(sel_, "PROJECT"), 1);
    EXPECT_EQ(PRL_CheckOut(sel_, in, 1), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

TEST_F(ApiVault, EndFlagsDecideWhoRollsAFailureBack)
{
    // Q is already released, so it has nothing to check in. Placed second in the result, it fails
    // the run after A's revision B has been processed.
    doc(102, "Q", "A", 7, 0);
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    // With 2 the failed run stays open and the caller must end it; with 0 the library has rolled
    // it back on return. One check-out before the loop is enough, since each pass ends in the
    // state it began with.
    for (short flags : {2, 0}) {
        SCOPED_TRACE(flags);
        // B checks in and its file goes to the release area; Q is released
        // and fails the run.
        EXPECT_EQ(PRL_CheckIn(sel_, docs({{"A", "B"}, {"Q", "A"}}), flags), 3);
        if (flags == 2) {
            // The part done before the failure is visible inside the open transaction. The
            // rollback then takes back both the rows and the file in the release area.
            EXPECT_EQ(revisions(), (std::vector<std::string>{"A|7", "B|7"}));
            EXPECT_TRUE(fs::exists(rel_ + "a.dwg.2"));
            EXPECT_EQ(PRL_RollBackDB(), 1);
        }
        // (The fixture's message reader commits: read only after the end.)
        EXPECT_EQ(codes(), std::vector<std::string>{"E-2004-AUTH-RELEASED"});
        EXPECT_FALSE(fs::exists(rel_ + "a.dwg.2"));
        EXPECT_EQ(revisions(), (std::vector<std::string>{"A|8", "B|0"}));
        EXPECT_EQ(read_file(path("w1", "a.dwg")), "released drawing");
    }
}

TEST_F(ApiVault, RevisionsNamedByTheCaller)
{
    // One registered pair; a second before a check-out used it is refused.
    ASSERT_EQ(PRL_Set_NewRevision("A", "r7"), 1);
    EXPECT_EQ(PRL_Set_NewRevision("A", "R8"), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-2113-API-MULT_REVISION"});
    // Seven characters are one more than the six of a REVISION column. The name is refused, not
    // cut.
    EXPECT_EQ(PRL_Set_NewRevision("A", "TOOLONG"), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    // The name was registered as "r7" and is stored in upper case.
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|8", "R7|0"}));
    // The undo is given the revision made by the check-out. It removes that row and its work file
    // and sets A from 8 back to 7.
    EXPECT_EQ(PRL_UndoCheckOut(sel_, docs({{"A", "R7"}}), 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|7"}));
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));
}

TEST_F(ApiVault, UndoInTwoStepsListsThenRestores)
{
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    ApiQueryHandle undo = nullptr, dont = nullptr;
    // The first step sorts the rows into those that can be undone and those that cannot, and
    // changes nothing: the revisions below are still "A|8" and "B|0".
    ASSERT_EQ(PRL_UndoCheckOutPre(sel_, docs({{"A", "B"}}), &undo, &dont, 1), 1) << ::testing::PrintToString(codes());
    results_.push_back(undo);
    results_.push_back(dont);
    EXPECT_EQ(column(undo, "KEY"), std::vector<std::string>{"A"});
    EXPECT_EQ(column(undo, "VER"), std::vector<std::string>{"B"});
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32_t none = -1;
    EXPECT_EQ(PRL_QueryGetCount(dont, &none), 1);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|8", "B|0"}));
    // The second step works from the list of the first, so the select set may be null. The list
    // itself is required, as the last line of the test shows.
    ASSERT_EQ(PRL_UndoCheckOutExec(nullptr, undo, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|7"}));
    // The check-out had added a second DATASET row for the work copy; one row left means the undo
    // removed it.
    EXPECT_EQ(query("SELECT COUNT(*) FROM DATASET"), std::vector<std::string>{"1"});
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));
    EXPECT_EQ(PRL_UndoCheckOutExec(nullptr, nullptr, 1), 3);
}

TEST_F(ApiVault, ManualCheckOutCollectsThenTakesTheNamedRevisions)
{
    {
        // The caller's variable goes out of scope: the library never writes it.
        ApiQueryHandle gone = nullptr;
        ASSERT_EQ(LPDM_Set_ManualCheckOut(&gone, 1), 1);
    }
    // With the manual mode on and no list given, the check-out succeeds but just collects what it
    // would revise. Neither rows nor files change.
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|7"}));
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));
    short status = 0;
    ApiQueryHandle list = nullptr;
    // Status 1 says that a list is waiting for names; the second argument receives it.
    ASSERT_EQ(LPDM_Get_CheckOutStatus(&status, &list), 1);
    EXPECT_EQ(status, 1);
    ASSERT_NE(list, nullptr);
    results_.push_back(list);
    // The document and the dataset that would follow it.
    EXPECT_EQ(column(list, "CLASS"), (std::vector<std::string>{"DOC", "DATASE"}));
    EXPECT_EQ(column(list, "KEY"), (std::vector<std::string>{"A", "DS1"}));
    EXPECT_EQ(column(list, "OLD_REVISION"), (std::vector<std::string>{"A", "001"}));
    Array *rows = reinterpret_cast<Array *>(list);
    // The walks in column() moved the list's descriptor from row to row, so it is set back before
    // cells are written by row number.
    ArrayMDscToBase(rows);
    // ArraySetValue is given no length. The values therefore sit in zero-filled buffers of seven
    // bytes, six characters and the NUL, instead of shorter literals.
    const char m1[7] = "M1", next[7] = "009";
    // Row 0 is the document and row 1 its dataset, in the order checked above.
    ASSERT_EQ(ArraySetValue(rows, 0, "NEW_REVISION", m1), RC_OK);
    ASSERT_EQ(ArraySetValue(rows, 1, "NEW_REVISION", next), RC_OK);

    // The same call with a filled list makes the next check-out use its names: the document
    // becomes M1 and the dataset 009, while 001 stays in the release area.
    ASSERT_EQ(LPDM_Set_ManualCheckOut(&list, 1), 1);
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(revisions(), (std::vector<std::string>{"A|8", "M1|0"}));
    EXPECT_EQ(query("SELECT REVISION, AREA_KEY FROM DATASET ORDER BY REVISION"),
              (std::vector<std::string>{"001|VREL", "009|W1"}));
    // The list argument may be null when just the status is wanted. It is 0 again because the
    // check-out has used the list.
    ASSERT_EQ(LPDM_Get_CheckOutStatus(&status, nullptr), 1);
    EXPECT_EQ(status, 0);
}

TEST_F(ApiVault, TheFilesOfARunAsDatasetRows)
{
    VaultSet *set = nullptr;
    // This form of check-out also returns the set of objects it processed, from which the moved
    // files are listed afterwards.
    ASSERT_EQ(PRL_CheckOutWPost(sel_, docs({{"A", "A"}}), &set, 1), 1) << ::testing::PrintToString(codes());
    ASSERT_NE(set, nullptr);
    ApiQueryHandle files = nullptr;
    ASSERT_EQ(PRL_GetVaultFiles_Post(&files, set), 1) << ::testing::PrintToString(codes());
    results_.push_back(files);
    EXPECT_EQ(column(files, "DSET_KEY"), std::vector<std::string>{"DS1"});
    EXPECT_EQ(column(files, "TO_DSET_NAME"), std::vector<std::string>{"a.dwg"});

    // A failing run hands no set back; an empty one gives 5 and no result.
    set = reinterpret_cast<VaultSet *>(1);
    // A is already checked out, so the same call fails now. The set pointer was preset to a
    // non-null marker to prove that the failure clears it.
    EXPECT_EQ(PRL_CheckOutWPost(sel_, docs({{"A", "A"}}), &set, 1), 3);
    EXPECT_EQ(set, nullptr);
    codes();
    Set *empty = nullptr;
    char **members = nullptr, **classes = nullptr;
    ASSERT_EQ(VAULT_SET_GetDefaultNames(&members, &classes, 5), RC_OK);
    const short kinds[5] = {1, 1, 1, 0, 1}, key_only[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(VAULT_InitProcess("VAULT_SET", 5, kinds, key_only, members, classes, &empty), RC_OK);
    VAULT_SET_FreeDefaultNames(members, classes);
    // Another marker value: the null checked below must come from the call.
    files = reinterpret_cast<ApiQueryHandle>(1);
    EXPECT_EQ(PRL_GetVaultFiles_Post(&files, empty), 5);
    EXPECT_EQ(files, nullptr);
}

} // namespace

namespace {

// Adds descriptors that name a dataset by key and revision, the form in which the file calls take
// their target. They are kept in descrs_ and freed in TearDown before the session ends.
class ApiDatasetFiles : public ApiVault {
protected:
    ApiDescrHandle &dataset(const char *key, const char *rev)
    {
        // The handle starts as null and the first PRL_DescrAddAttr creates the descriptor through
        // the reference.
        ApiDescrHandle &d = descrs_.emplace_back(nullptr);
        EXPECT_EQ(PRL_DescrAddAttr(&d, "DSET_KEY", key), 1);
        EXPECT_EQ(PRL_DescrAddAttr(&d, "REVISION", rev), 1);
        return d;
    }
    void TearDown() override
    {
        for (ApiDescrHandle &d : descrs_)
            PRL_DescrFree(&d);
        ApiVault::TearDown();
    }
    // A deque, because dataset() returns a reference into it: adding at the end leaves references
    // to older elements valid, where a growing vector would move them.
    std::deque<ApiDescrHandle> descrs_;
};

TEST_F(ApiDatasetFiles, ReleasedFilesAreNeverWritten)
{
    ApiDescrHandle released = dataset("DS1", "001");
    short flag = -1;
    // A denied access check is an answer and not an error: it returns 3 with flag 0 and reports no
    // code, unlike the calls in the table below.
    EXPECT_EQ(PRL_FileAccessCheck(released, 2, &flag), 3);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    const std::string local = work_ + "/local.dwg";
    write_file(local, "local drawing");
    struct Case {
        const char *what;
        // The calls are wrapped so that each one runs in the loop and its codes are read before
        // the next starts. In the copy case DS2 has no DATASET row yet, and the refusal still
        // names the released dataset.
        std::function<int()> call;
    } cases[] = {
        {"put", [&] { return PRL_FilePutFromLocal(local.c_str(), released, 1); }},
        {"remove", [&] { return PRL_FileRemove(released); }},
        {"mode", [&] { return PRL_FileSetMode(released, 384); }},
        {"copy onto", [&] { return PRL_FileCopy(released, dataset("DS2", "001"), 1); }},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.call(), 3) << c.what;
        EXPECT_EQ(codes(), std::vector<std::string>{"E-2000-AUTH-RELEASED"}) << c.what;
        // Read after every refused call, so a call that reported the error but had already touched
        // the file would be caught.
        EXPECT_EQ(read_file(rel_ + "a.dwg.1"), "released drawing") << c.what;
    }
    // A work-area dataset may be written and removed.
    dataset_row(202, "DS2", "001", "w.dwg", "W1");
    write_file(path("w1", "w.dwg"), "work");
    ApiDescrHandle work = dataset("DS2", "001");
    EXPECT_EQ(PRL_FileAccessCheck(work, 2, &flag), 1);
    EXPECT_EQ(flag, 1);
    // The file already holds "work", so the text read next proves that its content was replaced.
    EXPECT_EQ(PRL_FilePutFromLocal(local.c_str(), work, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(read_file(path("w1", "w.dwg")), "local drawing");
    EXPECT_EQ(PRL_FileRemove(work), 1);
    EXPECT_FALSE(fs::exists(path("w1", "w.dwg")));
    // A descriptor without DSET_KEY is refused.
    ApiDescrHandle &keyless = descrs_.emplace_back(nullptr);
    ASSERT_EQ(PRL_DescrAddAttr(&keyless, "REVISION", "001"), 1);
    EXPECT_EQ(PRL_FileRemove(keyless), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

TEST_F(ApiDatasetFiles, CopyToAFolderReplacesOnlyWhenAsked)
{
    const std::string folder = work_ + "/out";
    fs::create_directories(folder);
    EXPECT_EQ(PRL_FileCopy2Dir(folder.c_str(), "DS1", "001", 0, 1), 1) << ::testing::PrintToString(codes());
    EXPECT_EQ(read_file(folder + "/a.dwg"), "released drawing");
    // The copy is altered so that the next two calls can be told apart: a kept file reads "changed
    // here", a replaced one "released drawing".
    write_file(folder + "/a.dwg", "changed here");
    // The fourth argument allows replacing. With 0 an existing file makes the call fail and stays
    // as it is.
    EXPECT_EQ(PRL_FileCopy2Dir(folder.c_str(), "DS1", "001", 0, 1), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read_file(folder + "/a.dwg"), "changed here");
    EXPECT_EQ(PRL_FileCopy2Dir(folder.c_str(), "DS1", "001", 1, 1), 1);
    EXPECT_EQ(read_file(folder + "/a.dwg"), "released drawing");
    // A key of 40 characters is refused as a parameter error rather than shortened to one that
    // might match another dataset.
    const std::string long_key(40, 'K');
    EXPECT_EQ(PRL_FileCopy2Dir(folder.c_str(), long_key.c_str(), "001", 1, 1), 3);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

} // namespace

namespace {

// The dataset files a check-in or check-out of a result would move.
class ApiVaultFiles : public ApiVault {
protected:
    void SetUp() override
    {
        ApiVault::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A second document on the same dataset, and an item linked to A
        // whose links lead back to A: a cycle the walk must end.
        doc(102, "B", "A", 7, 0);
        // Documents A and B now share DS1, so a walk over both reaches the same dataset twice.
        link(302, "B", "A", "DS1", "001");
        put("ITEM",
            {{"ZZ_ID", seeded(401)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I"},
             {"REVISION", "A"},
             {"STATUS", "7"},
             {"CREATE_DATE", "20200101"},
             {"DATE_EFF_FROM", "20200102"},
             {"DATE_EFF_THRU", "2147483647"}});
        put("ITEM_DOC",
            {{"ZZ_ID", seeded(501)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", "I"},
             {"ITEM_REVISION", "A"},
             {"DOC_KEY", "A"},
             {"DOC_REVISION", "A"}});
        for (const auto &[name, cls] : {std::pair{"ITEM_DOCS", "ITEM"}, std::pair{"DOC_ITEMS", "DOC"}}) {
            const short follow = 3;
            ASSERT_EQ(STUP_SetValue(name, &follow, KDT_SHORT_TYPE, 2, cls), RC_OK);
        }
    }
    std::vector<std::string> rows(ApiQueryHandle q)
    {
        std::vector<std::string> out;
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            std::string line;
            for (const char *name : {"DSET_KEY", "FROM_REVISION", "TO_REVISION", "FROM_AREA_NAME", "TO_AREA_NAME"}) {
                char v[300] = {};
                PRL_DescrGetAttr(r, name, v, sizeof v, nullptr);
                // The fields are joined as key, from and to revision, from and to area name, for
                // example "DS1|001|002|" and the two names. An empty first field would get no bar
                // after it, so the form relies on DSET_KEY being filled.
                line += (line.empty() ? "" : "|") + str_rtrimmed(v);
            }
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> stored()
    {
        // The fixed order lets two snapshots be compared as plain vectors.
        return query("SELECT DSET_KEY, REVISION, AREA_KEY FROM DATASET ORDER BY 1, 2");
    }
};

TEST_F(ApiVaultFiles, EachDatasetOnceWithItsFollowingRevisionAndNothingMoved)
{
    const std::vector<std::string> before = stored();
    ApiQueryHandle files = nullptr;
    // Both documents lead to DS1, but one row is expected, which also shows that the cycle through
    // the item ended.
    ASSERT_EQ(PRL_GetCheckoutFiles(sel_, docs({{"A", "A"}, {"B", "A"}}), &files), 1)
        << ::testing::PrintToString(codes());
    results_.push_back(files);
    // The result gives areas by name while DATASET stores their keys, so the names are looked up
    // for the comparison.
    const std::string rel_name =
        str_rtrimmed(query("SELECT AREA_NAME FROM AREA WHERE AREA_KEY = 'VREL'").at(0).c_str());
    const std::string w1_name = str_rtrimmed(query("SELECT AREA_NAME FROM AREA WHERE AREA_KEY = 'W1'").at(0).c_str());
    ASSERT_EQ(rows(files).size(), 1u);
    EXPECT_EQ(rows(files).at(0), "DS1|001|002|" + rel_name + "|" + w1_name);
    // The listing is a preview: the dataset rows equal the earlier snapshot, no document revision
    // was added and no file reached the work area.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(query("SELECT COUNT(*) FROM DOC"), std::vector<std::string>{"2"});
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));

    // Released documents have nothing to check in; the one in work has.
    ApiQueryHandle none = reinterpret_cast<ApiQueryHandle>(1);
    EXPECT_EQ(PRL_GetCheckinFiles(sel_, docs({{"A", "A"}}), &none), 5);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(PRL_CheckOut(sel_, docs({{"A", "A"}}), 1), 1) << ::testing::PrintToString(codes());
    // A's revision B is in work and document B is released, so just the first contributes. The
    // handle of the earlier list is already in results_, so files can be reused.
    ASSERT_EQ(PRL_GetCheckinFiles(sel_, docs({{"A", "B"}, {"B", "A"}}), &files), 1)
        << ::testing::PrintToString(codes());
    results_.push_back(files);
    // A check-in keeps the revision, 002 on both sides, and swaps the areas of the check-out.
    EXPECT_EQ(rows(files), std::vector<std::string>{"DS1|002|002|" + w1_name + "|" + rel_name});

    // The two functions share one signature and one set of rules: a null result, select set or
    // output pointer each gives 3 and one code, so three codes are waiting per function.
    for (auto *fn : {&PRL_GetCheckinFiles, &PRL_GetCheckoutFiles}) {
        EXPECT_EQ(fn(sel_, nullptr, &files), 3);
        EXPECT_EQ(fn(nullptr, docs({{"A", "B"}}), &files), 3);
        EXPECT_EQ(fn(sel_, docs({{"A", "B"}}), nullptr), 3);
        EXPECT_EQ(codes(),
                  (std::vector<std::string>{"S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM"}));
    }
}

} // namespace
