// frm_mdsc_test.cpp - class descriptors of a frame object whose fields bind
// two classes (ITEM under alias I, DOC under alias D).
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FieldSpec {
    const char *id, *name, *cls, *alias;
    short type, length;
};

// Order matters: the tests reach fields by position, with 2 as F_REV, 3 as NOTE and 4 as ZZ_ID.
// The first three ids differ from their names, so a result shows which of the two was used. NOTE
// has neither class nor alias and must stay out of class descriptors.
const FieldSpec kFields[] = {
    {"F_ITEM", "ITEM_ID", "ITEM", "I", KDT_STR_TYPE, 10},  {"F_DOC", "DOC_ID", "DOC", "D", KDT_STR_TYPE, 10},
    {"F_REV", "REV", "DOC", "D", KDT_SHORT_TYPE, 2},       {"NOTE", "", "", "", KDT_STR_TYPE, 10},
    {"ZZ_ID", "ZZ_ID", "DOC", "D", KDT_OBJECT_ID_TYPE, 4}, {"DB_ZZ_ID", "DB_ZZ_ID", "DOC", "D", KDT_DB_ID_TYPE, 2},
};

// A descriptor carries no count: its end is the first element with a null name. A null descriptor
// gives an empty list, so a comparison fails cleanly instead of crashing.
std::vector<std::string> names_of(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out.emplace_back(d[i].name);
    return out;
}

// Builds one table object by hand, without loading a frame: six fields from kFields and five rows,
// with row 2 current. Expected values follow from that: DOC_ID in row r reads "D" plus r, and REV
// holds r itself. The tests may change rows and marks freely, since the frame is built anew for
// each of them.
class FrmMDsc : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Reading the captured codes also empties the list, so this drops whatever start-up
        // reported. Without it the exact comparisons in the tests could see foreign codes.
        reported_codes();
        // Zeroed memory is part of the setup: field_count has to start at 0 for the loop below,
        // and members that are not set here stay null or 0.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        frame_->object_count = 1;
        o_ = &frame_->objects[0];
        std::strcpy(o_->id, "LIST");
        o_->kind = FRM_KIND_TABLE;
        o_->max_rows = 10;
        o_->frame = frame_;
        o_->fields = static_cast<FrmField *>(std::calloc(std::size(kFields), sizeof(FrmField)));
        for (const FieldSpec &s : kFields) {
            // The post-increment both picks the next free slot and keeps field_count right. The
            // array was sized from kFields, so it ends exactly full at 6.
            FrmField &f = o_->fields[o_->field_count++];
            std::strcpy(f.id, s.id);
            std::strcpy(f.name, s.name);
            std::strcpy(f.cls, s.cls);
            std::strcpy(f.alias, s.alias);
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.visibility = 2;
            f.owner = o_;
        }
        // Has to come after the fields are complete; the array behind frm_array_of, filled below,
        // is addressed by the field ids given above.
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, o_));
        Array *a = frm_array_of(o_);
        for (short r = 0; r < 5; ++r) {
            ASSERT_EQ(RC_OK, ArrayAddRow(a, ARRAY_ZERO_ROW, 0));
            const std::string doc = "D" + std::to_string(r);
            ASSERT_EQ(RC_OK, ArraySetValue(a, r, "F_DOC", doc.c_str()));
            // REV is a two-byte short field, so the loop counter is a short too and its address
            // can be passed as the value.
            ASSERT_EQ(RC_OK, ArraySetValue(a, r, "F_REV", &r));
            ASSERT_EQ(RC_OK, ArraySetValue(a, r, "F_ITEM", "I"));
        }
        (void)ArraySetCurrent(a, 2);
    }
    void TearDown() override
    {
        (void)FRM_Free(0, frame_, 1);
        // The exact-names setting and the alias switch live outside the frame. Resetting them here
        // also covers a test that stopped at a failed ASSERT halfway through its cases.
        settings_get()->complex_names_exact = 0;
        FRM_SetAliasNamesSwitch(0);
    }
    FrmFrame *frame_ = nullptr;
    FrmObject *o_ = nullptr;
};

// Class name and alias select the same fields. The complex setting turns ITEM_ID into
// ITEM:ITEM_ID, and the alias switch on top of it gives I.ITEM:ITEM_ID. A null class takes the
// fields of both classes, but not NOTE, which is bound to none.
TEST_F(FrmMDsc, ClassOrAliasSelectsFieldsUnderTheirNames)
{
    struct Case {
        const char *cls;
        short complex, alias;
        std::vector<std::string> names;
    } cases[] = {
        {"D", 0, 0, {"DOC_ID", "REV", "ZZ_ID", "DB_ZZ_ID"}},
        {"DOC", 0, 0, {"DOC_ID", "REV", "ZZ_ID", "DB_ZZ_ID"}},
        {"I", 1, 0, {"ITEM:ITEM_ID"}},
        {"I", 1, 1, {"I.ITEM:ITEM_ID"}},
        {nullptr, 0, 0, {"ITEM_ID", "DOC_ID", "REV", "ZZ_ID", "DB_ZZ_ID"}},
    };
    for (const Case &c : cases) {
        settings_get()->complex_names_exact = c.complex;
        FRM_SetAliasNamesSwitch(c.alias);
        MDscEl *d = nullptr;
        ASSERT_EQ(RC_OK, FRM_MDscCreateClass(&d, 0, 0, nullptr, o_, c.cls, 0)) << (c.cls ? c.cls : "-");
        EXPECT_EQ(c.names, names_of(d)) << (c.cls ? c.cls : "-");
        MDscFree(d, 1);
    }
    MDscEl *d = nullptr;
    // The last argument 1 switches from field names to field ids: DOC_ID becomes F_DOC and REV
    // becomes F_REV, while the ZZ fields look the same because their id and name are equal.
    ASSERT_EQ(RC_OK, FRM_MDscCreateClass(&d, 0, 0, nullptr, o_, "D", 1));
    EXPECT_EQ((std::vector<std::string>{"F_DOC", "F_REV", "ZZ_ID", "DB_ZZ_ID"}), names_of(d));
    MDscFree(d, 1);
    reported_codes();
    // A class that no field refers to is a plain failure code without a message, so a caller that
    // wants the user to know must report it itself.
    EXPECT_EQ(RC_FAILED, FRM_MDscCreateClass(&d, 0, 0, nullptr, o_, "XYZ", 0));
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(FrmMDsc, CopiesFromAndToRowsLeaveServiceFieldsAlone)
{
    MDscEl *made = nullptr;
    ASSERT_EQ(RC_OK, FRM_MDscCopyClFromCurrRow(&made, 0, nullptr, o_, "DOC", 0));
    // Element 0 is DOC_ID, the first field bound to DOC, and row 2 is current, hence D2.
    EXPECT_STREQ("D2", static_cast<const char *>(made[0].value));
    MDscFree(made, 1);

    // A caller's descriptor with two of the names gets just those.
    const char *names[] = {"REV", "DOC_ID"};
    short types[] = {KDT_SHORT_TYPE, KDT_STR_TYPE};
    short lengths[] = {2, 10};
    MDscEl *two = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&two, 0, 1, &block, 2, names, types, lengths));
    // Elements are matched by name, not by position: REV comes before DOC_ID here, the reverse of
    // the field order. Reading row 4 must also leave the current row at 2, which is checked below.
    ASSERT_EQ(RC_OK, FRM_MDscCopyClFromRow(&two, 0, nullptr, o_, "DOC", 0, 4));
    EXPECT_EQ(4, *static_cast<short *>(two[0].value));
    EXPECT_STREQ("D4", static_cast<const char *>(two[1].value));
    EXPECT_EQ(2, frm_array_of(o_)->cur_index);
    MDscFree(two, 1);

    // Writing a row: service elements in the source are ignored.
    const char *in_names[] = {"ZZ_UPDATE_ROW", "ZZ_ROW_ID", "DOC_ID"};
    short in_types[] = {KDT_SHORT_TYPE, KDT_LONG_TYPE, KDT_STR_TYPE};
    short in_lengths[] = {2, 4, 10};
    MDscEl *in = nullptr;
    block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&in, 0, 1, &block, 3, in_names, in_types, in_lengths));
    const short seven = 7;
    const int32_t id = 77;
    (void)MDscSetValueN(in, 0, 0, &seven);
    (void)MDscSetValueN(in, 1, 0, &id);
    (void)MDscSetValueN(in, 2, 0, "NEW");
    // The source says DOC_ID, the field's name in its class, yet the value lands in the column
    // with id F_DOC. The 7 and the 77 offered for the service elements must not reach row 1.
    ASSERT_EQ(RC_OK, FRM_MDscCopyClToRow(in, o_, "DOC", 0, 1));
    MDscFree(in, 1);
    EXPECT_STREQ("NEW", static_cast<const char *>(FRM_Fro_GetValueByID(o_, "F_DOC", 1)));
    EXPECT_EQ(0, FRM_GetRowMark(o_, 1, 0));
    int32_t row_id = 0;
    // Column 2 is the row id, as the service columns come first in the order ZZ_UPDATE_ROW,
    // ZZ_SEL_MARK, ZZ_ROW_ID. It is copied out bytewise, so no alignment of the cell is assumed.
    std::memcpy(&row_id, ArrayGetValue(frm_array_of(o_), 1, 2), sizeof row_id);
    EXPECT_NE(77, row_id);
}

TEST_F(FrmMDsc, SelectedRowsByPosition)
{
    (void)FRM_SetRowMark(o_, 1, 1, 1);
    (void)FRM_SetRowMark(o_, 3, 1, 1);
    // n counts through the selected rows from 0, not through the table. With rows 1 and 3 marked,
    // 0 gives D1, 1 gives D3, -1 means the last one, and 2 is past the end and gives RC_NOT_FOUND.
    struct Case {
        int32_t n;
        Rc rc;
        const char *doc;
    } cases[] = {{0, RC_OK, "D1"}, {1, RC_OK, "D3"}, {-1, RC_OK, "D3"}, {2, RC_NOT_FOUND, nullptr}};
    for (const Case &c : cases) {
        MDscEl *d = nullptr;
        ASSERT_EQ(c.rc, FRM_MDscCopyClFromSelectedRow(&d, 0, nullptr, o_, "DOC", 0, c.n)) << c.n;
        if (c.doc != nullptr) {
            EXPECT_STREQ(c.doc, static_cast<const char *>(d[0].value)) << c.n;
        }
        MDscFree(d, 1);
    }
}

TEST_F(FrmMDsc, ReferenceFieldsAndClassQuestions)
{
    FrmField *db = nullptr;
    ASSERT_EQ(RC_OK, FRM_GetRefDBIDFld(&o_->fields[4], &db));
    EXPECT_STREQ("DB_ZZ_ID", db->id);
    // Thirty characters are too many for a reference name, and the lookup must report that rather
    // than search under a shortened name. NOTE is used because no later check in this test depends
    // on its name.
    std::memset(o_->fields[3].name, 'X', 30);
    EXPECT_EQ(RC_FAILED, FRM_GetRefDBIDFld(&o_->fields[3], &db));
    EXPECT_EQ(std::vector<std::string>{"E-0122-COMM-TOO_LONG_REF_NAME"}, reported_codes());

    EXPECT_EQ(1, FRM_CheckClassReference(o_, "D"));
    EXPECT_EQ(1, FRM_CheckClassReference(o_, "ITEM"));
    EXPECT_EQ(0, FRM_CheckClassReference(o_, "PART"));
    EXPECT_EQ(1, FRM_IsClAliasesUsed(o_));
    char cls[33] = "";
    // Starting at -1 shows that the call really wrote the flags, as both 0 and 1 are valid
    // answers.
    short is_alias = -1, one_alias = -1;
    EXPECT_EQ(RC_OK, FRM_CheckClassAlias("I", cls, o_, &is_alias, &one_alias));
    EXPECT_STREQ("ITEM", cls);
    EXPECT_EQ(1, is_alias);
    // DOC is a class name, so is_alias is 0. Its four fields all use the alias D, which makes
    // one_alias 1.
    EXPECT_EQ(RC_OK, FRM_CheckClassAlias("DOC", cls, o_, &is_alias, &one_alias));
    EXPECT_EQ(0, is_alias);
    EXPECT_EQ(1, one_alias);
}

} // namespace

namespace {

TEST_F(FrmMDsc, InternalAndFieldNamesAndDisplayTexts)
{
    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, FRM_MDscCreateIntrnNames(&d, 0, 2, nullptr, o_, "D"));
    // The three service elements lead, then all six fields follow. Fields of class D appear under
    // their names, the others keep their ids, which is why F_ITEM stands beside DOC_ID.
    EXPECT_EQ((std::vector<std::string>{"ZZ_UPDATE_ROW", "ZZ_SEL_MARK", "ZZ_ROW_ID", "F_ITEM", "DOC_ID", "REV", "NOTE",
                                        "ZZ_ID", "DB_ZZ_ID"}),
              names_of(d));
    EXPECT_STREQ("D2", static_cast<const char *>(d[4].value));
    MDscFree(d, 1);
    d = nullptr;
    ASSERT_EQ(RC_OK, FRM_MDscCreateFldNames(&d, 1, 0, nullptr, o_));
    // No service elements here, and NOTE, whose name is empty, falls back to its id.
    EXPECT_EQ((std::vector<std::string>{"ITEM_ID", "DOC_ID", "REV", "NOTE", "ZZ_ID", "DB_ZZ_ID"}), names_of(d));
    MDscFree(d, 1);

    struct Case {
        short type, length;
        const void *value;
        const char *text;
    } const cases[] = {
        {KDT_SHORT_TYPE, 2, &o_->field_count, "6"},
        {KDT_DATE_TYPE, 4, &KDT_EMPTY_DATE, ""},
        {KDT_STR_TYPE, 10, "abc  ", "abc"},
    };
    for (const Case &c : cases) {
        FrmField f{};
        f.data_type = data_type_of(c.type);
        f.data_length = c.length;
        f.precision = 0;
        // The filler shows that an empty result was written: the empty date has to overwrite the
        // "x".
        char text[32] = "x";
        ASSERT_EQ(RC_OK, FRM_GetFldStr(frame_, &f, c.value, text, sizeof text));
        EXPECT_STREQ(c.text, text);
    }
    // Text into a target descriptor under the field's id, converted to its type.
    const char *names[] = {"F_REV"};
    short types[] = {KDT_SHORT_TYPE};
    short lengths[] = {2};
    MDscEl *target = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&target, 0, 1, &block, 1, names, types, lengths));
    char text[] = "12";
    ASSERT_EQ(RC_OK, FRM_GetFldStr2MDsc(frame_, &o_->fields[2], text, target));
    EXPECT_EQ(12, *static_cast<short *>(target[0].value));
    MDscFree(target, 1);
}

} // namespace

namespace {

// The rows a method collected are found again by their row ids, whatever
// happened to the positions meanwhile.
TEST_F(FrmMDsc, SelectedRowsOfAMethodContextByRowId)
{
    ASSERT_EQ(RC_OK, FRM_SetRowIDsForArray(o_, -1, -1)); // rows 0..4 get ids 1..5
    int32_t ids[] = {2, 4};                              // rows 1 and 3
    // The context is zeroed and merely points at the local ids array, which therefore has to
    // outlive the copies below.
    MethCtx ctx{};
    ctx.target = o_;
    ctx.row_ids = ids;
    ctx.row_count = 2;
    // Copied by element names: the row's own names, the field ids.
    const char *names[] = {"F_DOC"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {10};
    MDscEl *d = nullptr;
    void *block = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&d, 0, 1, &block, 1, names, types, lengths));
    // Puts "-" into the element before each copy, so a value left by the previous call cannot pass
    // for a fresh one. Returns the copied text, or "rc" with the code's number on failure.
    auto copy = [&](int32_t n) -> std::string {
        (void)MDscSetValueN(d, 0, 0, "-");
        const Rc rc = FRM_MDscCopyAFOSelectedRow(d, &ctx, n);
        return rc == RC_OK ? static_cast<const char *>(d[0].value) : "rc" + std::to_string(rc_number(rc));
    };
    EXPECT_EQ("D1", copy(0));
    EXPECT_EQ("D3", copy(1));
    EXPECT_EQ("D3", copy(-1));
    // An index past the two collected rows serves the last one, unlike
    // FRM_MDscCopyClFromSelectedRow, which answers RC_NOT_FOUND.
    EXPECT_EQ("D3", copy(7));
    EXPECT_EQ(2, frm_array_of(o_)->cur_index);

    // The last selected row was deleted: the one selected before it serves.
    ASSERT_EQ(RC_OK, ArrayDeleteN(frm_array_of(o_), 3));
    // Id 4 went with position 3, so the search steps back to id 2, still at position 1. This
    // fallback is silent; the warning comes once both collected rows are gone.
    EXPECT_EQ("D1", copy(-1));
    EXPECT_TRUE(reported_codes().empty());
    ASSERT_EQ(RC_OK, ArrayDeleteN(frm_array_of(o_), 1));
    EXPECT_EQ("rc5", copy(-1));
    EXPECT_EQ(std::vector<std::string>{"W-0304-COMM-ALREADY_DEL_ROW"}, reported_codes());

    // No collected rows: nothing to copy, and nothing said.
    for (short count : {0, -1}) {
        ctx.row_count = count;
        EXPECT_EQ("rc5", copy(0));
    }
    EXPECT_TRUE(reported_codes().empty());
    MDscFree(d, 1);
}

TEST_F(FrmMDsc, AReferenceFieldGivesItsIdAndDatabaseIdOfARow)
{
    Array *a = frm_array_of(o_);
    const int32_t id = 123456;
    const short db = 7;
    ASSERT_EQ(RC_OK, ArraySetValue(a, 3, "ZZ_ID", &id));
    ASSERT_EQ(RC_OK, ArraySetValue(a, 3, "DB_ZZ_ID", &db));
    // Starts with impossible ids, so the values checked below must come from row 3.
    FrmRefID pair{-1, -1};
    ASSERT_EQ(RC_OK, FRM_GetRefToID(&pair, &o_->fields[4], 3));
    EXPECT_EQ(123456, pair.id);
    EXPECT_EQ(7, pair.db_id);
    // The row descriptor is left unbound for the structural operations.
    EXPECT_EQ(RC_OK, ArrayDeleteN(a, 0));
    // A field without its database-id field has no pair.
    EXPECT_EQ(RC_FAILED, FRM_GetRefToID(&pair, &o_->fields[0], 3));
    // On failure the id is cleared, so the 123456 of the earlier call does not linger.
    EXPECT_EQ(0, pair.id);
}

} // namespace
