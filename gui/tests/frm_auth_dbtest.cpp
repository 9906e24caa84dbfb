// frm_auth_dbtest.cpp - the action check over every element of a frame
// object, and the document check of datasets.
#include "gui/tests/frm_db.h"

#include "core/array.h"
#include "core/result.h"
#include "gui/frm_auth.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_auth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using frmtest::FrmDb;

// DOC is known by DOC_KEY and REVISION, DATASET by DSET_KEY and REVISION,
// both stored in their tables (a check reads the object again); the rules
// refuse documents and (for action 2) datasets with long keys.
const char *const kAuthSeed[] = {
    "DELETE FROM ZZ_KEYS_IN_ID WHERE IDENTIFIER_ID=2",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'DOC_KEY', ' ', ' ', 0, 0, 1, 32, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 2, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'REVISION', ' ', ' ', 0, 0, 1, 6, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 3, 1)",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (2, 1, 'DOC_KEY')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (2, 2, 'REVISION')",
    "INSERT INTO ZZ_CLASS_CTLG VALUES ('DATASET', ' ', 0, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DATASET', 'DSET_KEY', ' ', ' ', 0, 0, 1, 15, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DATASET', 'REVISION', ' ', ' ', 0, 0, 1, 6, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 2, 1)",
    "INSERT INTO ZZ_IDENTIFIERS VALUES (9, 1, 'DATASET', ' ', 0)",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (9, 1, 'DSET_KEY')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (9, 2, 'REVISION')",
    "INSERT INTO ZZ_ACTION_AUTH VALUES (200, 'DOC', ' ', 'GetLength(DOC.DOC_KEY) < 3')",
    "INSERT INTO ZZ_ACTION_AUTH VALUES (2, 'DATASET', ' ', 'GetLength(DATASET.DSET_KEY) < 3')",
    "CREATE TABLE DATASET (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, DSET_KEY CHAR(15) NOT "
    "NULL, REVISION CHAR(6) NOT NULL)",
    "CREATE TABLE DOC (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, DOC_ID CHAR(20) NOT NULL, "
    "DOC_KEY CHAR(32) NOT NULL, REVISION CHAR(6) NOT NULL)",
    "INSERT INTO DATASET VALUES (11, 1, 'DS1', '1')",
    "INSERT INTO DATASET VALUES (12, 1, 'DS2', '1')",
    "INSERT INTO DATASET VALUES (13, 1, 'DS2', '2')",
    "INSERT INTO DATASET VALUES (14, 1, 'DSLONG', '1')",
    "INSERT INTO DATASET VALUES (15, 1, 'DSX', '1')",
    "INSERT INTO DATASET VALUES (16, 1, 'DS9', '1')",
    "INSERT INTO DOC VALUES (21, 1, ' ', 'DC1', 'A')",
    "INSERT INTO DOC VALUES (22, 1, ' ', 'SECRET', 'A')",
    "INSERT INTO DOC VALUES (23, 1, ' ', 'DC3', 'A')",
    "INSERT INTO DOC_DATASET VALUES (1, 1, 0, 'DC1', 'A', 'DS1', '1', ' ')",
    "INSERT INTO DOC_DATASET VALUES (2, 1, 0, 'SECRET', 'A', 'DS2', '1', ' ')",
    "INSERT INTO DOC_DATASET VALUES (3, 1, 0, 'DC3', 'A', 'DS2', '2', ' ')",
};

// Seeds rules and data, then builds by hand one table object over DATASET with no window or
// widget. The tests fill its array themselves and run the checks on it.
class FrmAuth : public FrmDb {
protected:
    void SetUp() override
    {
        FrmDb::SetUp();
        // A failed ASSERT in the base's SetUp only returns from that function, so without this
        // test the seeding would go on without a usable database.
        if (HasFatalFailure())
            return;
        // These tables are created from the schema before the seed rows go in; DATASET and DOC are
        // created by statements of the seed itself.
        for (const char *table : {"ZZ_ACTION_AUTH", "ZZ_METHOD_AUTH", "DOC_DATASET"})
            ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable(table)).c_str())) << table;
        // The order of the statements matters: the old keys of identifier 2 are deleted before the
        // new ones are inserted, and a table is created before its rows. The failing statement is
        // printed as the message.
        for (const char *row : kAuthSeed)
            ASSERT_EQ(0, esql_execute_immediate(row)) << row;
        ASSERT_EQ(RC_OK, trans_commit());
        // Called after the commit, so that rules used by the checks are those seeded above and not
        // left from an earlier test.
        METH_AUTH_FreeAll();
        // A dataset list with the dataset's key fields.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        frame_->object_count = 1;
        // Points into the frame's object array, so it is valid only until TearDown frees the
        // frame.
        o_ = &frame_->objects[0];
        std::strcpy(o_->id, "DSETS");
        std::strcpy(o_->base_class, "DATASET");
        o_->kind = FRM_KIND_TABLE;
        o_->max_rows = 10;
        o_->frame = frame_;
        o_->fields = static_cast<FrmField *>(std::calloc(2, sizeof(FrmField)));
        // Both fields carry the names of DATASET's key attributes. The tests fill the array by
        // these names, and the check needs both values to identify a dataset.
        for (const char *name : {"DSET_KEY", "REVISION"}) {
            FrmField &f = o_->fields[o_->field_count++];
            std::strcpy(f.id, name);
            std::strcpy(f.name, name);
            std::strcpy(f.cls, "DATASET");
            f.data_type = DataType::Str;
            // The width of DSET_KEY; the shorter REVISION of 6 fits in it as well.
            f.data_length = 15;
            f.visibility = 2;
            f.owner = o_;
        }
        // Comes after the fields are filled in, because the array the tests use is made from them.
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, o_));
    }
    void TearDown() override
    {
        (void)FRM_Free(0, frame_, 1);
        METH_AUTH_FreeAll();
        // The base is taken down last, the reverse of SetUp, so the frame is freed while the
        // database fixture still stands.
        FrmDb::TearDown();
    }
    FrmFrame *frame_ = nullptr;
    FrmObject *o_ = nullptr;
};

TEST_F(FrmAuth, EveryRowIsCheckedAndTheFirstRefusalEndsTheWalk)
{
    // The document cases turn on DOC_DATASET: DS2 revision 2 is held by DC3 and passes, while DS2
    // revision 1 is held by SECRET and is refused, so the revision decides as much as the key. DS9
    // has no row there, which gives RC_NOT_FOUND without a code. In the second case DSLONG is
    // refused in the middle of three rows and exactly one code is expected.
    struct Case {
        short action;
        std::vector<std::pair<const char *, const char *>> rows;
        Rc rc;
        std::vector<std::string> codes;
    } const cases[] = {
        // Action 2: the rule on the dataset itself.
        {2, {{"DS1", "1"}, {"DS2", "1"}}, RC_OK, {}},
        {2, {{"DS1", "1"}, {"DSLONG", "1"}, {"DSX", "1"}}, RC_FAILED, {"E-0033-AUTH-NOAUTH"}},
        // Action 200: no rule on datasets, but the holding document's.
        {200, {{"DS1", "1"}, {"DS2", "2"}}, RC_OK, {}},
        {200, {{"DS1", "1"}, {"DS2", "1"}}, RC_FAILED, {"E-0033-AUTH-NOAUTH"}},
        // A dataset no document holds counts as refused.
        {200, {{"DS9", "1"}}, RC_NOT_FOUND, {}},
        // Nothing shown, nothing to refuse.
        {200, {}, RC_OK, {}},
    };
    for (const Case &c : cases) {
        Array *a = frm_array_of(o_);
        // The array is shared by all cases, so it is emptied first. This also makes the row added
        // in step r land at index r, where the values are then set.
        ArrayFreeValues(a);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ(RC_OK, ArrayAddRow(a, ARRAY_ZERO_ROW, 0));
            ASSERT_EQ(RC_OK, ArraySetValue(a, static_cast<int32_t>(r), "DSET_KEY", c.rows[r].first));
            ASSERT_EQ(RC_OK, ArraySetValue(a, static_cast<int32_t>(r), "REVISION", c.rows[r].second));
        }
        // Throws away codes from filling the array, so the comparison below covers the check
        // alone.
        codes();
        EXPECT_EQ(c.rc, FRM_MDscAuthChk(o_, c.action)) << c.action << " rows " << c.rows.size();
        // An exact comparison: a case that passes must report nothing, and a refusal must report
        // its code once.
        EXPECT_EQ(c.codes, codes()) << c.action << " rows " << c.rows.size();
    }
}

TEST_F(FrmAuth, ADocumentCheckNeedsTheDatasetsKey)
{
    // Only REVISION is given, while DATASET's identifier consists of DSET_KEY and REVISION, so the
    // dataset cannot be identified.
    const char *names[] = {"REVISION"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {6};
    MDscEl *d = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&d, 0, 1, &block, 1, names, types, lengths));
    (void)MDscSetValueN(d, 0, 0, "1");
    codes();
    EXPECT_EQ(RC_FAILED, CheckDocAuth(d));
    // An incomplete key fails silently, unlike a refusal by a rule, which reports
    // E-0033-AUTH-NOAUTH.
    EXPECT_TRUE(codes().empty());
    MDscFree(d, 1);
}

} // namespace
