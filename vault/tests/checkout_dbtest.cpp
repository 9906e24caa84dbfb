// checkout_dbtest.cpp - check-out and check-in of a released document with a
// dataset in a release area served by vdserver: revision rows, history rows,
// the dataset cascade with its files, refusals, and the rollback of a run.
#include <gtest/gtest.h>

#include <spawn.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/convert.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "core/dates.h"
#include "core/mdsc_edit.h"
#include "vault/cocommon.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "vault/cohist.h"
#include "vault/rbjournal.h"
#include "vault/relateddocs.h"
#include "vault/tests/checkout_fixture.h"
#include "testsupport/other_session.h"

namespace {

using namespace cotest;

// Drives check-out, check-in and the functions beneath them against a database and files on disk,
// then compares rows, files and message codes. Most tests wrap their calls in a run: start_run,
// the operations, then finish(true) to keep the work or finish(false) to undo it. They count on
// the fixture for document A in revision A, released, with dataset DS1 in the area VREL and a
// working area W1. Others call the vault functions directly to look at single descriptors and
// history rows.
class CheckOut : public CheckOutDb {};

// Follows one document through two cycles. STATUS 7 is released, 8 under change and 0 a new
// revision: check-out takes A from 7 to 8 and adds B at 0, and check-in takes both to 7.
TEST_F(CheckOut, CheckOutThenCheckInMovesTheNewDatasetToTheReleaseArea)
{
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK) << ::testing::PrintToString(codes());
    // query joins the columns of a row with a bar, and an empty column leaves nothing between the
    // bars: "A||8" is revision A without a previous revision, at status 8.
    EXPECT_EQ(query("SELECT REVISION, PREV_REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A||8", "B|A|0"}));
    // A new dataset revision, its file copied into the working area, linked to B.
    EXPECT_EQ(query("SELECT DSET_KEY, REVISION, AREA_KEY FROM DATASET ORDER BY REVISION"),
              (std::vector<std::string>{"DS1|001|VREL", "DS1|002|W1"}));
    // The old revision keeps its link to dataset revision 001; only B points to the copy.
    EXPECT_EQ(query("SELECT REVISION, DSET_REVISION FROM DOC_DATASET ORDER BY REVISION"),
              (std::vector<std::string>{"A|001", "B|002"}));
    EXPECT_EQ(read_file(path("w1", "a.dwg")), "released drawing");
    EXPECT_EQ(query("SELECT DOC_KEY_FROM, REVISION_FROM, DOC_KEY_TO, REVISION_TO, CHECKED_BY, CHECK_TYPE FROM "
                    "CHECK_DOC"),
              (std::vector<std::string>{"A|A|A|B|ann|1"}));
    // The frame refresh pairs: old revision then new revision.
    Array *pairs = static_cast<Array *>(SetGetAddressByName(new_set_, "VAULT_DOC"));
    // The pairs are read before finish, while the set of the run still holds them. One document
    // checked out gives two rows.
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->row_count, 2);
    ASSERT_EQ(finish(true), RC_OK);

    start_run();
    ASSERT_EQ(check_in("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    // Check-in also ends the change of the previous revision, so A goes back from 8 to 7 together
    // with B.
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A|7", "B|7"}));
    // ORIG_AREA_KEY keeps the working area that revision 002 came from. Revision 001 has not
    // moved, so its column is empty.
    EXPECT_EQ(query("SELECT REVISION, AREA_KEY, ORIG_AREA_KEY FROM DATASET ORDER BY REVISION"),
              (std::vector<std::string>{"001|VREL|", "002|VREL|W1"}));
    // Check-in creates no revision, so its history row names B on both sides. Its type 0 sorts
    // before the check-out's type 1.
    EXPECT_EQ(query("SELECT REVISION_FROM, REVISION_TO, CHECK_TYPE FROM CHECK_DOC ORDER BY CHECK_TYPE"),
              (std::vector<std::string>{"B|B|0", "A|B|1"}));
    ASSERT_EQ(finish(true), RC_OK);
    // Files in the release area end in the number of their dataset revision, so 002 lies beside
    // 001 as a.dwg.2 and does not replace a.dwg.1. The working copy is looked for only after
    // finish, because its removal follows the commit.
    EXPECT_EQ(read_file(rel_ + "a.dwg.2"), "released drawing");
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));
    EXPECT_EQ(read_file(rel_ + "a.dwg.1"), "released drawing");

    // The next cycle starts from the revision just released.
    start_run();
    // Both steps share one run, so the check-in has to work on revision C before finish(true) has
    // ended the run that created it.
    ASSERT_EQ(check_out("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(check_in("A", "C"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A|7", "B|7", "C|7"}));
    EXPECT_EQ(read_file(rel_ + "a.dwg.3"), "released drawing");
}

// The check-in's commit is followed by the removal of the working copies,
// which reads their area. Rows another session commits once the run has
// ended are seen by the next run, without a commit of this session's own in
// between (as a worker's next job must see what a client wrote meanwhile).
TEST_F(CheckOut, RowsAnotherSessionCommitsAfterACheckInAreSeenByTheNextRun)
{
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    start_run();
    ASSERT_EQ(check_in("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    // The working copy being gone shows that the removal after the commit, with its read of the
    // area, has already taken place when the other session starts to write.
    ASSERT_FALSE(fs::exists(path("w1", "a.dwg")));

    // The other session releases a new document and renames the revision
    // just released.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.exec(row("DOC", {{"ZZ_ID", "7000102"},
                                       {"DB_ZZ_ID", "1"},
                                       {"DOC_KEY", "N"},
                                       {"REVISION", "A"},
                                       {"STATUS", "7"},
                                       {"CREATE_DATE", "20200101"},
                                       {"DATE_APPROVAL", "20200102"},
                                       {"DATE_EFF_FROM", "20200102"},
                                       {"DATE_EFF_THRU", "2147483647"},
                                       {"ZZ_SYSTIME", "2020010200001"},
                                       {"DOC_NAME", "doc"}})));
    // Together with the insert above, this covers both kinds of foreign change: a row that did not
    // exist before and a row this session has already handled.
    ASSERT_TRUE(other.exec("UPDATE DOC SET DOC_NAME = 'renamed' WHERE DOC_KEY = 'A' AND REVISION = 'B'"));

    start_run();
    // This check-out can only succeed if the run sees document N, which the other session added.
    ASSERT_EQ(check_out("N", "A"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(check_out("A", "B"), RC_OK) << ::testing::PrintToString(codes());
    ASSERT_EQ(finish(true), RC_OK);
    // Revision C takes its name from B, so "renamed" on C shows that check-out read B's current
    // row and not an earlier state of it.
    EXPECT_EQ(query("SELECT DOC_KEY, REVISION, STATUS, DOC_NAME FROM DOC WHERE REVISION <> 'A' ORDER BY DOC_KEY, "
                    "REVISION"),
              (std::vector<std::string>{"A|B|8|renamed", "A|C|0|renamed", "N|B|0|doc"}));
}

// Undoes first a check-out and then a check-in, looking at both rows and files each time, since a
// database rollback alone would leave the files behind.
TEST_F(CheckOut, AFailedRunLeavesNeitherRowsNorFiles)
{
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK);
    ASSERT_TRUE(fs::exists(path("w1", "a.dwg")));
    ASSERT_EQ(finish(false), RC_OK);
    // A single row at status 7 shows both effects undone: the new revision B is gone and A is no
    // longer under change.
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A'"), (std::vector<std::string>{"A|7"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM DATASET"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM CHECK_DOC"), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(fs::exists(path("w1", "a.dwg")));

    // The same at check-in: the moved file comes back to the working area.
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK);
    // The check-out is kept here so that the next run holds the check-in alone. Undoing that run
    // must lead back to A at 8 and B at 0, not to the state before the check-out.
    ASSERT_EQ(finish(true), RC_OK);
    start_run();
    ASSERT_EQ(check_in("A", "B"), RC_OK);
    ASSERT_EQ(finish(false), RC_OK);
    // Check-in had moved the drawing to the release area as a.dwg.2; undoing it has to bring the
    // content back as well as remove the file there.
    EXPECT_EQ(read_file(path("w1", "a.dwg")), "released drawing");
    EXPECT_FALSE(fs::exists(rel_ + "a.dwg.2"));
    EXPECT_EQ(query("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8", "B|0"}));
}

TEST_F(CheckOut, StatusRefusals)
{
    // The fourth argument is the status and the last one, where given, the previous revision.
    doc(102, "U", "A", 8, 0);
    doc(103, "R", "A", 7, 0);
    doc(104, "N", "B", 0, 0, "A"); // its previous revision is missing: a first check-in
    doc(105, "M", "A", 7, 0);
    doc(106, "M", "B", 0, 0, "A"); // previous revision released, not under change
    // The flag out chooses between check-out and check-in, and a null code means that no message
    // is expected.
    struct Case {
        const char *what, *key, *rev;
        bool out;
        Rc rc;
        const char *code;
    } cases[] = {
        {"under change is not checked out", "U", "A", true, RC_FAILED, "E-2000-AUTH-RELEASED"},
        {"under change is not checked in", "U", "A", false, RC_FAILED, "E-2004-AUTH-RELEASED"},
        {"released is not checked in", "R", "A", false, RC_FAILED, "E-2004-AUTH-RELEASED"},
        {"previous revision must be under change", "M", "B", false, RC_FAILED, "E-2005-AUTH-UNDER_CHANGE"},
        {"a first revision is checked in", "N", "B", false, RC_OK, nullptr},
    };
    // Every case gets a run of its own, kept only where success is expected, so a refused case
    // leaves nothing for the following ones.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start_run();
        EXPECT_EQ(c.out ? check_out(c.key, c.rev) : check_in(c.key, c.rev), c.rc);
        const std::vector<std::string> got = codes();
        if (c.code)
            EXPECT_EQ(got, std::vector<std::string>{c.code});
        else
            EXPECT_EQ(got, std::vector<std::string>{});
        (void)finish(c.rc == RC_OK);
    }
    // N started at status 0, so 7 shows that a check-in without a stored previous revision really
    // releases the document and does not merely return RC_OK.
    EXPECT_EQ(query("SELECT STATUS FROM DOC WHERE DOC_KEY = 'N'"), (std::vector<std::string>{"7"}));
}

// A is under change while B is released, so checking out B would put a second revision of M under
// change. This is refused until ALLOW_MULTI_CHK_OUT is set to 1.
TEST_F(CheckOut, AnotherRevisionUnderChangeAndTheSameObjectTwiceInOneRun)
{
    doc(102, "M", "A", 8, 0);
    doc(103, "M", "B", 7, 0, "A");
    start_run();
    EXPECT_EQ(check_out("M", "B"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-14-CHECKOUT-OTHER_REVISION"});
    (void)finish(false);
    const int16_t allow = 1;
    ASSERT_EQ(STUP_SetValue("ALLOW_MULTI_CHK_OUT", &allow, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    start_run();
    EXPECT_EQ(check_out("M", "B"), RC_OK) << ::testing::PrintToString(codes());
    // Selected once more in the same run: passed over without a second revision.
    EXPECT_EQ(check_out("M", "B"), RC_OK);
    // The three rows are A, B and the one new revision; a second pass that was not skipped would
    // have made a fourth.
    EXPECT_EQ(query("SELECT COUNT(*) FROM DOC WHERE DOC_KEY = 'M'"), (std::vector<std::string>{"3"}));
    (void)finish(true);
}

// Registers out, undo and out again for the same pair of revisions. The time is kept only to the
// minute, so the two check-out rows can be alike in their visible columns, and both must still be
// stored.
TEST_F(CheckOut, CheckOutUndoneAndRepeatedWithinAMinuteIsRecordedTwice)
{
    MDscOwner from, to;
    for (auto [d, rev] : {std::pair{&from, "A"}, std::pair{&to, "B"}}) {
        ASSERT_EQ(MDscAddEl(d->out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "A"), RC_OK);
        ASSERT_EQ(MDscAddEl(d->out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
    }
    // Revision B has to be stored first, because a history row's references to its revisions are
    // checked.
    doc(102, "A", "B", 0, 0, "A");
    start_run();
    FSQL_SetTransState(TRANS_CHANGES);
    for (short type : {CHECK_TYPE_OUT, CHECK_TYPE_UNDO_OUT, CHECK_TYPE_OUT})
        ASSERT_EQ(OBJECT_VaultHistoryRegistr(set_, from.d, to.d, "DOC", type, TRANS_END_NO_ROLLBACK), RC_OK);
    // A class without check-out history is refused, and the query below shows that it leaves no
    // row.
    EXPECT_EQ(OBJECT_VaultHistoryRegistr(set_, from.d, to.d, "PROJECT", 1, TRANS_END_NO_ROLLBACK), RC_FAILED);
    (void)finish(true);
    EXPECT_EQ(query("SELECT CHECK_TYPE, EO_ID FROM CHECK_DOC ORDER BY CHECK_TYPE"),
              (std::vector<std::string>{"1|", "1|", "2|"}));
    const std::vector<std::string> times = query("SELECT CHECKED_TIME FROM CHECK_DOC");
    ASSERT_EQ(times.size(), 3u);
    // Hours and minutes form one number, so 23:59 gives 2359 and any time of day stays below 2400.
    EXPECT_LT(std::stoi(times[0]), 2400); // HHMM
}

// Renames a revision that is still at status 0 and expects the history row of its check-out to
// follow.
TEST_F(CheckOut, RevisionChangeRenamesTheNewRevisionAndItsHistory)
{
    start_run();
    ASSERT_EQ(check_out("A", "A"), RC_OK);
    (void)finish(true);
    // The name is passed in a writable buffer because the function changes it in place, here from
    // "x1" to "X1". Seven bytes hold the six characters of REVISION and the terminator.
    char name[7] = "x1";
    EXPECT_EQ(ChangeRevision("DOC", "A", "B", name), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_STREQ(name, "X1");
    EXPECT_EQ(query("SELECT REVISION FROM DOC WHERE DOC_KEY = 'A' ORDER BY REVISION"),
              (std::vector<std::string>{"A", "X1"}));
    EXPECT_EQ(query("SELECT REVISION_TO FROM CHECK_DOC"), (std::vector<std::string>{"X1"}));
    char again[7] = "Y";
    // Revision A is under change since the check-out, so renaming it is refused, while B at status
    // 0 could be renamed.
    EXPECT_EQ(ChangeRevision("DOC", "A", "A", again), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0007-AUTH-NOT_UNDEFINED"});
}

// The new revision starts today if the old window covers today. If the old window ended on
// 20200301 it starts on that day, and if the old window only begins on 29991231 it starts then. In
// each case it has no end.
TEST_F(CheckOut, NewRevisionDatesFollowTheOldRevisionsEffectivity)
{
    const int32_t today = DATE_Current();
    struct Case {
        const char *what;
        int32_t from, thru;
        short new_date; // NEW_DATE_CHKOUT, -1 unset
        int32_t want_from, want_thru, want_created;
    } cases[] = {
        {"open window", 20200102, KDT_DATE_FOREVER, -1, today, KDT_DATE_FOREVER, today},
        {"window ended", 20200102, 20200301, -1, 20200301, KDT_DATE_FOREVER, today},
        {"window starts later", 29991231, KDT_DATE_FOREVER, -1, 29991231, KDT_DATE_FOREVER, today},
        {"creation date kept", 20200102, KDT_DATE_FOREVER, 0, today, KDT_DATE_FOREVER, 20200101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with -1 leave the setting alone, and nothing in the loop resets it, so the case
        // that sets it stands last.
        if (c.new_date >= 0) {
            ASSERT_EQ(STUP_SetValue("NEW_DATE_CHKOUT", &c.new_date, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        }
        MDscOwner source, fresh, old_side;
        ASSERT_EQ(co::full_record("DOC", source), RC_OK);
        ASSERT_EQ(co::set_text(source.d, "DOC_KEY", "A"), RC_OK);
        ASSERT_EQ(co::set_text(source.d, "REVISION", "A"), RC_OK);
        ASSERT_EQ(co::set_short(source.d, "STATUS", 7), RC_OK);
        ASSERT_EQ(co::set_long(source.d, "CREATE_DATE", 20200101), RC_OK);
        ASSERT_EQ(co::set_long(source.d, "DATE_APPROVAL", 20200102), RC_OK);
        ASSERT_EQ(co::set_long(source.d, "DATE_EFF_FROM", c.from), RC_OK);
        ASSERT_EQ(co::set_long(source.d, "DATE_EFF_THRU", c.thru), RC_OK);
        // The fourth argument decides how much comes back: 1 gives the whole row, 0 further down
        // only the substituted elements.
        ASSERT_EQ(Vault_AttrSubstitution("DOC", source.d, fresh.out(), 1, VAULT_SIDE_NEW, VAULT_MODE_CHECKOUT, 0,
                                         nullptr, TRANS_END_NO_ROLLBACK),
                  RC_OK);
        // The pointer is followed without a null check, so this may only be used for date elements
        // the new record is known to have.
        auto date = [&](const char *name) {
            return *static_cast<const int32_t *>(MDscFindValue(fresh.d, name, nullptr));
        };
        EXPECT_EQ(date("DATE_EFF_FROM"), c.want_from);
        EXPECT_EQ(date("DATE_EFF_THRU"), c.want_thru);
        EXPECT_EQ(date("CREATE_DATE"), c.want_created);
        // The source was approved on 20200102; the new revision must not inherit that approval.
        EXPECT_EQ(date("DATE_APPROVAL"), KDT_EMPTY_LONG);
        EXPECT_EQ(co::text(fresh.d, "REVISION"), "B");
        EXPECT_EQ(co::text(fresh.d, "PREV_REVISION"), "A");
        EXPECT_EQ(co::get_short(fresh.d, "STATUS", -1), 0);
        EXPECT_EQ(co::text(fresh.d, "AUTHOR"), "ann");
        // The row identifier is left out, since the new revision is a row of its own and must not
        // carry the identifier of the old one.
        EXPECT_FALSE(co::has(fresh.d, "ZZ_ID"));
        // The old side changes STATUS alone.
        ASSERT_EQ(Vault_AttrSubstitution("DOC", source.d, old_side.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_CHECKOUT, 0,
                                         nullptr, TRANS_END_NO_ROLLBACK),
                  RC_OK);
        EXPECT_EQ(MDscCount(old_side.d), 1);
        EXPECT_EQ(co::get_short(old_side.d, "STATUS", -1), 8);
    }
}

// A class's record is the class's whole descriptor with empty values, as the
// descriptor builder makes it with a name of its own for each element, and it
// takes the edits its users make the same way: an element added, the first
// one dropped, one renamed longer, values copied in from a row.
TEST_F(CheckOut, AClassRecordIsTheWholeEmptyDescriptorAndTakesEdits)
{
    // Turns a descriptor into one line per element: name, type, length, precision and value. The
    // value is taken as raw bytes over its full capacity, so differences behind a string's
    // terminator show up too. The element with a null name ends the array.
    const auto dump = [](const MDscEl *d) {
        std::vector<std::string> out;
        for (short i = 0; d && d[i].name; ++i) {
            std::string v = d[i].value ? std::string(static_cast<const char *>(d[i].value),
                                                     static_cast<size_t>(mdsc_value_capacity(d[i])))
                                       : "<none>";
            out.push_back(std::string(d[i].name) + "|" + std::to_string(d[i].type) + "|" +
                          std::to_string(d[i].length) + "|" + std::to_string(mdsc_precision(d[i])) + "|" + v);
        }
        return out;
    };
    for (const char *cls : {"ITEM", "DOC", "IDENT_LINKS"}) {
        SCOPED_TRACE(cls);
        MDscOwner record, plain, row;
        ASSERT_EQ(co::full_record(cls, record), RC_OK);
        // This descriptor is built directly and emptied by hand, as the yardstick for the record
        // from co::full_record.
        ASSERT_EQ(MDscCreateDBObj(plain.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls), RC_OK);
        MDscSetEmptyAll(plain.d);
        // Guards the comparison below, which two nearly empty descriptors would also pass.
        ASSERT_GT(MDscCount(record.d), 3);
        EXPECT_EQ(dump(record.d), dump(plain.d));
        for (short i = 0; record.d[i].name; ++i)
            EXPECT_TRUE(IfEmpty(record.d[i].type, record.d[i].value)) << record.d[i].name;

        ASSERT_EQ(co::full_record(cls, row), RC_OK);
        ASSERT_EQ(co::set_text(row.d, "REVISION", "B"), RC_OK);
        (void)co::set_short(row.d, "STATUS", 7);
        // Both descriptors go through the same edits, so any difference afterwards comes from how
        // they were built.
        for (MDscOwner *d : {&record, &plain}) {
            ASSERT_EQ(MDscAddEl(d->out(), 1, "EXTRA_ELEMENT", KDT_STR_TYPE, 10, 0, "x"), RC_OK);
            const char *first[] = {d->d[0].name};
            // A copy of the name is kept because first[0] points into the descriptor, whose first
            // element is about to be deleted.
            const std::string gone = first[0];
            ASSERT_EQ(MDscDeleteEl(d->d, first, 1), RC_OK);
            EXPECT_FALSE(co::has(d->d, gone.c_str()));
            // After the deletion index 0 is the element that used to be second, so this renames a
            // different element from the one dropped.
            ASSERT_EQ(MDscChangeNameN(d->d, "A_NAME_LONGER_THAN_ANY_OF_THE_CLASS", 0, 1), RC_OK);
            ASSERT_EQ(MDscCopyValues(d->d, row.d, 0), RC_OK);
        }
        EXPECT_EQ(dump(record.d), dump(plain.d));
        if (co::has(row.d, "REVISION")) {
            EXPECT_EQ(co::text(record.d, "REVISION"), "B");
        }
        // The row copied in has no element of this name, so the added value must survive the copy.
        EXPECT_EQ(co::text(record.d, "EXTRA_ELEMENT"), "x");
    }
}

// A part row (the old revision's update, the check-in's updates) holds the
// elements the whole row would hold for the substituted attributes, in the
// list's order, each with the same type, length and value; a row without any
// of them comes back whole.
TEST_F(CheckOut, APartRowHoldsTheWholeRowsSubstitutedElements)
{
    // Builds a class's full record with a released window and status 0. The results of the setters
    // are ignored; only the creation of the record is checked.
    auto record = [](const char *cls) {
        MDscOwner r;
        EXPECT_EQ(co::full_record(cls, r), RC_OK);
        (void)co::set_text(r.d, std::string(cls) == "ITEM" ? "ITEM_KEY" : "DOC_KEY", "A");
        (void)co::set_text(r.d, "REVISION", "A");
        (void)co::set_short(r.d, "STATUS", 0);
        (void)co::set_long(r.d, "DATE_EFF_FROM", 20200102);
        (void)co::set_long(r.d, "DATE_EFF_THRU", KDT_DATE_FOREVER);
        return r;
    };
    // Short rows: the status first after the identifiers, and none of the
    // substituted attributes at all.
    MDscOwner status_first, none;
    for (MDscOwner *r : {&status_first, &none}) {
        ASSERT_EQ(MDscAddEl(r->out(), 1, "ZZ_ID", KDT_LONG_TYPE, 4, 0, nullptr), RC_OK);
        ASSERT_EQ(MDscAddEl(r->out(), 1, "DB_ZZ_ID", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        // STATUS is the only difference between the two short rows, so one has exactly one
        // attribute to substitute and the other has none.
        if (r == &status_first) {
            ASSERT_EQ(MDscAddEl(r->out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr), RC_OK);
        }
        ASSERT_EQ(MDscAddEl(r->out(), 1, "ITEM_KEY", KDT_STR_TYPE, 31, 0, "A"), RC_OK);
        ASSERT_EQ(MDscAddEl(r->out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
        ASSERT_EQ(MDscAddEl(r->out(), 1, "ITEM_NAME", KDT_STR_TYPE, 41, 0, "a part"), RC_OK);
    }
    MDscOwner item = record("ITEM"), doc = record("DOC");
    struct Case {
        const char *what, *cls;
        const MDscEl *source;
        short side, mode;
        std::vector<std::string> names; // empty: the whole row
    } cases[] = {
        {"item check-in, new side", "ITEM", item.d, VAULT_SIDE_NEW, VAULT_MODE_CHECKIN,
         {"STATUS", "ZZ_SYSTIME", "DATE_APPROVAL", "DATE_EFF_FROM", "TRANS_VESK"}},
        {"item check-in, old side", "ITEM", item.d, VAULT_SIDE_OLD, VAULT_MODE_CHECKIN, {"STATUS"}},
        {"document check-out, old side", "DOC", doc.d, VAULT_SIDE_OLD, VAULT_MODE_CHECKOUT, {"STATUS"}},
        {"document check-in, new side", "DOC", doc.d, VAULT_SIDE_NEW, VAULT_MODE_CHECKIN,
         {"STATUS", "ZZ_SYSTIME", "DATE_APPROVAL", "DATE_EFF_FROM"}},
        {"status first", "ITEM", status_first.d, VAULT_SIDE_OLD, VAULT_MODE_CHECKOUT, {"STATUS"}},
        {"nothing substituted", "ITEM", none.d, VAULT_SIDE_NEW, VAULT_MODE_CHECKIN, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MDscOwner whole, part;
        // The two calls differ only in the fourth argument, so the whole row serves as the
        // reference for the part row.
        ASSERT_EQ(Vault_AttrSubstitution(c.cls, c.source, whole.out(), 1, c.side, c.mode, 0, nullptr,
                                         TRANS_END_NO_ROLLBACK),
                  RC_OK);
        ASSERT_EQ(Vault_AttrSubstitution(c.cls, c.source, part.out(), 0, c.side, c.mode, 0, nullptr,
                                         TRANS_END_NO_ROLLBACK),
                  RC_OK);
        std::vector<std::string> names = c.names;
        // An empty list stands for the fallback: the names are then taken from the whole row, and
        // the part row must match it element by element.
        if (names.empty())
            for (short i = 0; whole.d[i].name; ++i)
                names.emplace_back(whole.d[i].name);
        // The count is compared first, so that an extra element is noticed although the loop below
        // looks up only the expected names.
        ASSERT_EQ(MDscCount(part.d), static_cast<short>(names.size()));
        for (short i = 0; i < MDscCount(part.d); ++i) {
            const std::string &name = names[static_cast<std::size_t>(i)];
            SCOPED_TRACE(name);
            short at = -1;
            // The same element may stand at another position in the whole row, so it is found by
            // name, and its index is checked before it is used.
            const void *v = MDscFindValue(whole.d, name.c_str(), &at);
            ASSERT_GE(at, 0);
            EXPECT_EQ(std::string(part.d[i].name), name);
            EXPECT_EQ(part.d[i].type, whole.d[at].type);
            EXPECT_EQ(part.d[i].length, whole.d[at].length);
            if (name == "ZZ_SYSTIME")
                continue; // the time of each call
            ASSERT_NE(part.d[i].value, nullptr);
            ASSERT_NE(v, nullptr);
            // The length follows from the element's type and declared length, so strings are
            // compared over their whole width and numbers over their binary form.
            EXPECT_EQ(std::memcmp(part.d[i].value, v,
                                  static_cast<std::size_t>(type_length(whole.d[at].type, whole.d[at].length))),
                      0);
        }
    }
}

// The record the check-out's insert of the new revision leaves (what the mass
// change goes on from) is the row a read of the new revision gives: the same
// elements in the same order, each with the same type and value.
TEST_F(CheckOut, TheNewRevisionsInsertedRecordIsTheRowReadBack)
{
    // COST and WEIGHT carry fractions with exact binary forms, 12.25 and 0.5, so writing and
    // reading them back need not round them.
    put("ITEM",
        {{"ZZ_ID", seeded(401)},
         {"DB_ZZ_ID", "1"},
         {"ITEM_KEY", "I1"},
         {"REVISION", "A"},
         {"STATUS", "7"},
         {"ITEM_NAME", "a part"},
         {"COST", "12.25"},
         {"WEIGHT", "0.5"},
         {"CREATE_DATE", "20200101"},
         {"DATE_EFF_FROM", "20200102"},
         {"DATE_EFF_THRU", "2147483647"},
         {"PROJECT_ID", "P1"}});
    struct Case {
        const char *cls, *key_attr, *key;
    } cases[] = {{"DOC", "DOC_KEY", "A"}, {"ITEM", "ITEM_KEY", "I1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls);
        MDscOwner object, old_record, old_update, fresh, ident;
        ASSERT_EQ(MDscAddEl(object.out(), 1, c.key_attr, KDT_STR_TYPE, 32, 0, c.key), RC_OK);
        ASSERT_EQ(MDscAddEl(object.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
        MDscEl *written = nullptr;
        {
            // The keeper has to exist while the check-out runs in order to receive the inserted
            // record. The inner block ends its life right after take() has handed the record over.
            InsertedRecordKeep inserted;
            ASSERT_EQ(OBJECT_CheckOutInternal(c.cls, object.d, old_record.out(), old_update.out(), fresh.out(),
                                              nullptr, 0, 0, TRANS_END_NO_ROLLBACK),
                      RC_OK);
            EXPECT_EQ(inserted.cls(), c.cls);
            written = inserted.take();
        }
        // The record now belongs to the test. Putting it into an owner at once means it is also
        // freed when an assertion below leaves the function.
        MDscOwner kept;
        kept.d = written;
        ASSERT_NE(written, nullptr);
        // The identifiers of the new revision come from the check-out's own result, so the read
        // finds that row without assuming its key.
        ASSERT_EQ(co::ident_of(c.cls, fresh.d, ident), RC_OK);
        co::ArrayHold rows;
        ASSERT_EQ(co::select_equal(c.cls, ident.d, nullptr, &rows.a, TRANS_END_NO_ROLLBACK), RC_OK);
        ASSERT_EQ(rows.rows(), 1);
        MDscOwner read;
        ASSERT_EQ(co::row_copy(rows.a, 0, read), RC_OK);
        // The elements are compared only once this call has accepted the record; from here on
        // written must match the row that was read, position by position.
        ASSERT_TRUE(OBJECT_WrittenAsRead(c.cls, written));
        ASSERT_EQ(MDscCount(written), MDscCount(read.d));
        EXPECT_EQ(co::text(written, "REVISION"), "B");
        for (short i = 0; read.d[i].name; ++i) {
            const MDscEl &w = written[i], &r = read.d[i];
            SCOPED_TRACE(r.name);
            ASSERT_STREQ(w.name, r.name);
            ASSERT_EQ(w.type, r.type);
            ASSERT_EQ(w.length, r.length);
            // Emptiness is compared before the value, so a difference between empty and filled is
            // reported as such.
            ASSERT_EQ(MDscIfEmptyEl(written, i), MDscIfEmptyEl(read.d, i));
            // Strings are compared up to their terminator, because the bytes behind it carry no
            // meaning. Other types are compared over their full capacity.
            if (r.type == KDT_STR_TYPE) {
                EXPECT_STREQ(static_cast<const char *>(w.value), static_cast<const char *>(r.value));
            } else {
                EXPECT_EQ(std::memcmp(w.value, r.value, static_cast<std::size_t>(mdsc_value_capacity(r))), 0);
            }
        }
    }
}

// The check-in's updates leave the store knowing its revisions present (the
// history row's references to them are not read again); what goes on in
// between still counts: a revision removed behind the store's back, or one
// never stored, is a reference not found as the plain check finds it.
TEST_F(CheckOut, TheHistoryRowsReferencesAfterACheckInAreCheckedAsBefore)
{
    FSQL_SetTransState(TRANS_CHANGES);
    MDscOwner object, old_record, old_update, fresh;
    ASSERT_EQ(MDscAddEl(object.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "A"), RC_OK);
    ASSERT_EQ(MDscAddEl(object.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
    ASSERT_EQ(OBJECT_CheckOutInternal("DOC", object.d, old_record.out(), old_update.out(), fresh.out(), nullptr, 0, 0,
                                      TRANS_END_NO_ROLLBACK),
              RC_OK);
    MDscOwner record, previous, checked_in;
    // The descriptor of the new revision from the check-out goes straight into the check-in, so B
    // is the revision checked in and A its previous one.
    ASSERT_EQ(OBJECT_CheckInInternal("DOC", fresh.d, record.out(), previous.out(), checked_in.out(), nullptr, 0,
                                     TRANS_END_NO_ROLLBACK),
              RC_OK);
    auto revision = [](const char *rev) {
        MDscOwner d;
        EXPECT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, "A"), RC_OK);
        EXPECT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
        return d;
    };
    // A and B are stored by the two calls above; C names a revision that does not exist.
    const MDscOwner a = revision("A"), b = revision("B"), c = revision("C");
    EXPECT_EQ(OBJECT_VaultHistoryRegistr(nullptr, a.d, b.d, "DOC", CHECK_TYPE_IN, TRANS_END_NO_ROLLBACK), RC_OK);
    EXPECT_NE(OBJECT_VaultHistoryRegistr(nullptr, a.d, c.d, "DOC", CHECK_TYPE_IN, TRANS_END_NO_ROLLBACK), RC_OK);
    // Deleted by plain SQL and not through the vault functions. The same call that succeeded a
    // moment ago must now fail, which shows that the reference to B is not taken from memory.
    exec("DELETE FROM DOC WHERE DOC_KEY = 'A' AND REVISION = 'B'");
    EXPECT_NE(OBJECT_VaultHistoryRegistr(nullptr, a.d, b.d, "DOC", CHECK_TYPE_IN, TRANS_END_NO_ROLLBACK), RC_OK);
    // Only the first of the three calls may have left a row.
    EXPECT_EQ(query("SELECT REVISION_FROM, REVISION_TO FROM CHECK_DOC"), (std::vector<std::string>{"A|B"}));
}

// Recovery has to tell three cases apart: a placed file without a committed row is removed, a
// placed file with one stays, and an owed removal is carried out. Files the journal does not
// mention stay as they are.
TEST_F(CheckOut, TheJournalOfADeadProcessIsSettledAgainstTheCommittedRows)
{
    // A process that died: its journal names a file it placed (no row names
    // it), a file a committed row names, and a removal it owed; its
    // temporary files lie beside them.
    // (Started as a program, not forked: this process holds a database
    // connection.)
    pid_t dead = -1;
    // The argument list takes pointers to writable characters, so the path is held in an array and
    // not passed as a literal.
    char true_path[] = "/bin/true";
    char *const argv[] = {true_path, nullptr};
    ASSERT_EQ(::posix_spawn(&dead, true_path, nullptr, nullptr, argv, environ), 0);
    // Waiting for the child reaps it, so its number no longer belongs to that process when the
    // recovery looks at the journal.
    int status = 0;
    ::waitpid(dead, &status, 0);
    const std::string pid = std::to_string(dead);
    FRB_JournalFolder(work_.c_str());
    // One byte less than the buffer is offered, so the zeroed last byte still ends a host name
    // that fills it.
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    std::string h = host;
    // The host name is one part of the dotted journal name, so its own dots and slashes are
    // replaced: "a.b" becomes "a_b". The result has to match the name the recovery looks for.
    for (char &c : h)
        if (c == '/' || c == '.')
            c = '_';
    // Each entry gives the kind, dataset, revision, area and file. DS9 002 has no row, so its file
    // must go; DS1 001 has one, so its file stays. The last entry has no closing newline, like a
    // write that was cut off.
    write_file(work_ + "/vault-journal." + h + "." + pid,
               "P|DS9|002|W1|orphan.dwg\nP|DS1|001|VREL|a.dwg\nR|DS8|001|W1|gone.dwg\nP|DS9|003|W1|torn");
    write_file(path("w1", "orphan.dwg"), "placed, never committed");
    write_file(path("w1", "gone.dwg"), "owed removal");
    write_file(path("w1", "kept.dwg"), "not in the journal");
    // The process number is part of the temporary file's name, which ties the leftover to the dead
    // process.
    write_file(path("w1", (".vpdmcopy" + pid + ".abc123").c_str()), "partial");
    ASSERT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_FALSE(fs::exists(path("w1", "orphan.dwg")));
    EXPECT_FALSE(fs::exists(path("w1", "gone.dwg")));
    EXPECT_FALSE(fs::exists(path("w1", (".vpdmcopy" + pid + ".abc123").c_str())));
    EXPECT_EQ(read_file(path("w1", "kept.dwg")), "not in the journal");
    // The journal calls this file a.dwg, while the release area stores it with its revision number
    // at the end.
    EXPECT_EQ(read_file(rel_ + "a.dwg.1"), "released drawing");
    // A settled journal is removed, so a later recovery does not go through its entries again.
    EXPECT_FALSE(fs::exists(work_ + "/vault-journal." + h + "." + pid));
    // The folder set above outlasts this test unless it is cleared, and later tests would then use
    // it.
    FRB_JournalFolder(nullptr);
}

} // namespace
