// Tests of sorting lists: by one column, by the keys of a sort frame, by the
// client data's SORT_KEYS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/set.h"
#include "gui/frm_lbox_sort.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "methods/list/sort_meth.h"
#include "methods/tests/frames_db.h"

namespace {

// revisions() builds the list to sort, column() reads one column back in row order, and
// sort_frame() puts the frame with the sort keys over that list.
class Sort : public gentest::FramesDb {
protected:
    FrmObject *revisions(FrmFrame *f, std::initializer_list<std::pair<const char *, const char *>> rows)
    {
        // ITEM_KEY becomes field 0 and REVISION field 1; a later test hides ITEM_KEY through that
        // index.
        FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
        for (auto &[key, rev] : rows)
            add_row(l, {{"ITEM_KEY", key}, {"REVISION", rev}});
        return l;
    }
    static std::vector<std::string> column(FrmObject *l, const char *field)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(l); ++r) {
            // The value is read as text, so this works for string fields only, not for
            // INT_DIRECTION. A null value gives an empty entry, which keeps one entry per row.
            const void *v = FRM_Fro_GetValueByID(l, field, r);
            out.push_back(v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "");
        }
        return out;
    }
    // The sort frame over list: its key list with the four key columns.
    FrmObject *sort_frame(FrmFrame *over, FrmObject *list, MethCtx *opener)
    {
        FrmFrame *sf = frame("SORT_FRM", over);
        // The key list is built in place in the frame's next free slot, so the pointer returned is
        // the frame's own object.
        FrmObject &k = sf->objects[sf->object_count++];
        std::snprintf(k.id, sizeof k.id, "%s", "KEYS");
        k.kind = FRM_KIND_TABLE;
        k.max_rows = 50;
        k.frame = sf;
        struct F {
            const char *id;
            short type, len;
        } fields[] = {{"FIELD_TITLE", KDT_STR_TYPE, 41},
                      {"FIELD_NAME", KDT_STR_TYPE, 33},
                      {"DIRECTION", KDT_STR_TYPE, 20},
                      {"INT_DIRECTION", KDT_SHORT_TYPE, 2}};
        // Zeroed memory leaves every member not set below at 0. The count must match the four
        // entries of fields; a fifth column needs more room here.
        k.fields = static_cast<FrmField *>(std::calloc(4, sizeof(FrmField)));
        for (const F &d : fields) {
            FrmField &fl = k.fields[k.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", d.id);
            std::snprintf(fl.name, sizeof fl.name, "%s", d.id);
            fl.data_type = data_type_of(d.type);
            fl.data_length = d.len;
            fl.visibility = 2;
            fl.owner = &k;
        }
        EXPECT_EQ(FRM_CreateInternObject(sf, &k), RC_OK);
        // Ties the sort frame to the list it was opened from: that list supplies the columns on
        // offer and is the one that gets sorted.
        opened_from(sf, opener, list);
        return &k;
    }
};

TEST_F(Sort, SortByFieldOrdersNumberedTextsByTheirNumbers)
{
    // As plain text REV10 comes before REV2, because '1' is less than '2'; with SPEC_SORT the
    // numbers 2 and 10 are compared. REV has no number and precedes REV1. DSC turns the whole
    // order round.
    struct Case {
        const char *options;
        std::vector<std::string> order;
    } cases[] = {
        {"SORT_FLD=REVISION,SPEC_SORT", {"REV", "REV1", "REV2", "REV10", "SEQ1"}},
        {"SORT_FLD=REVISION,SPEC_SORT,DSC", {"SEQ1", "REV10", "REV2", "REV1", "REV"}},
        {"SORT_FLD=REVISION", {"REV", "REV1", "REV10", "REV2", "SEQ1"}},
    };
    for (const Case &k : cases) {
        // A new list for each case, so each sort starts from the same mixed order and not from the
        // result of the one before.
        FrmFrame *f = frame("LIST_FRM");
        FrmObject *l = revisions(f, {{"A", "REV10"}, {"B", "REV2"}, {"C", "SEQ1"}, {"D", "REV"}, {"E", "REV1"}});
        MethCtx c = context(f, l, "ITEM", k.options);
        ASSERT_EQ(SORT_ArrayByField(&c, 0), RC_OK) << k.options;
        EXPECT_EQ(column(l, "REVISION"), k.order) << k.options;
    }
}

TEST_F(Sort, TheSortFrameOffersVisibleColumnsAndSortsByItsKeys)
{
    FrmFrame *f = frame("LIST_FRM");
    // A and B share revision 02, so only the second key can decide between them.
    FrmObject *l = revisions(f, {{"B", "02"}, {"A", "02"}, {"C", "01"}});
    l->fields[0].visibility = 2;
    MethCtx opener = context(f, l, "ITEM");
    FrmObject *keys = sort_frame(f, l, &opener);
    MethCtx c = context(keys->frame, keys, nullptr);
    ASSERT_EQ(SORT_InitFrame(&c, 0), RC_FAILED); // a group call only
    l->fields[0].visibility = 0;         // a hidden column is not offered
    ASSERT_EQ(SORT_InitFrame(&c, 1), RC_OK);
    EXPECT_EQ(column(keys, "FIELD_NAME"), (std::vector<std::string>{"REVISION"}));
    l->fields[0].visibility = 2;
    (void)FRM_Fro_ClearAll(keys, 0);
    ASSERT_EQ(SORT_InitFrame(&c, 1), RC_OK);
    EXPECT_EQ(column(keys, "FIELD_NAME"), (std::vector<std::string>{"ITEM_KEY", "REVISION"}));

    // REVISION descending first, then ITEM_KEY ascending: the keys' rows in order.
    int32_t id = 0;
    (void)FRM_GetRowID(keys, 0, &id);
    // Row 0 of the key list is ITEM_KEY. TO=desc sets the direction and may be repeated without
    // effect; with no option each call turns it round.
    c.options = "TO=desc";
    c.row_ids = &id;
    c.row_count = 1;
    c.position = 0;
    ASSERT_EQ(SORT_SwitchDirection(&c, 0), RC_OK);
    // In the key list 1 stands for descending and 0 for ascending.
    EXPECT_EQ(column(keys, "DIRECTION"), (std::vector<std::string>{SORT_DirectionText(1), SORT_DirectionText(0)}));
    ASSERT_EQ(SORT_SwitchDirection(&c, 0), RC_OK); // stays descending
    c.options = "";
    ASSERT_EQ(SORT_SwitchDirection(&c, 0), RC_OK); // flips back
    EXPECT_EQ(column(keys, "DIRECTION")[0], SORT_DirectionText(0));

    // Keys: REVISION descending, then ITEM_KEY ascending.
    (void)FRM_Fro_ClearAll(keys, 0);
    add_row(keys, {{"FIELD_NAME", "REVISION"}, {"INT_DIRECTION", "1"}});
    add_row(keys, {{"FIELD_NAME", "ITEM_KEY"}, {"INT_DIRECTION", "0"}});
    c.options = "CLOSE=0";
    ASSERT_EQ(SORT_ArraySort(&c, 1), RC_OK) << ::testing::PrintToString(codes());
    // Descending REVISION puts the two 02 rows before C with 01; ascending ITEM_KEY then puts A
    // before B.
    EXPECT_EQ(column(l, "ITEM_KEY"), (std::vector<std::string>{"A", "B", "C"}));
    // CLOSE=0 leaves the sort frame open, so no close is recorded. Without the option the same
    // sort closes it, as the last check shows.
    EXPECT_EQ(GEN_LastClose().frame, nullptr);
    c.options = "";
    ASSERT_EQ(SORT_ArraySort(&c, 1), RC_OK);
    EXPECT_EQ(GEN_LastClose().frame, keys->frame);
}

TEST_F(Sort, SortKeysFromTheClientData)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = revisions(f, {{"B", "01"}, {"A", "02"}, {"C", "01"}});
    // SOURCE=CLD takes the keys from the frame's client data instead of a sort frame. Nothing is
    // stored there yet, so the first call must fail.
    MethCtx c = context(f, l, "ITEM", "SOURCE=CLD,CLOSE=0");
    ASSERT_EQ(SORT_ArraySort(&c, 1), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-3123"));

    ASSERT_EQ(DCOM_GEN_AnalizeParam("REVISION=0,ITEM_KEY=1", f->cld, "SORT_KEYS"), RC_OK);
    ASSERT_EQ(SORT_ArraySort(&c, 1), RC_OK);
    // REVISION ascending puts B and C (01) before A (02); ITEM_KEY descending then puts C before
    // B.
    EXPECT_EQ(column(l, "ITEM_KEY"), (std::vector<std::string>{"C", "B", "A"}));

    ASSERT_EQ(DCOM_GEN_AnalizeParam("NO_SUCH=0", f->cld, "SORT_KEYS"), RC_OK);
    EXPECT_EQ(SORT_ArraySort(&c, 1), RC_FAILED); // an unknown key: nothing moves
    // Still the order of the last successful sort.
    EXPECT_EQ(column(l, "ITEM_KEY"), (std::vector<std::string>{"C", "B", "A"}));
}

} // namespace
