// metarec_dbtest.cpp - generic row access and the graphic attribute
// maintenance built on it.
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "core/entity.h"
#include "db/setup.h"
#include "meta/catalogue/grattr.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/metarec.h"
#include "meta/catalogue/tests/meta_db.h"
#include "testsupport/descr_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace metatest;

namespace {

// A text value without the blanks that pad CHAR columns.
std::string text_of(const MDscEl *dsc, const char *name)
{
    std::string text = static_cast<const char *>(MDscFindValue(dsc, name, nullptr));
    // A value such as CM can come back from a CHAR column with blanks after it, which would make
    // the comparison with "CM" fail.
    str_rtrim(text);
    return text;
}

// Starts from -1, which no test expects, so a failed call cannot pass for a count of 0. A null
// condition counts all rows of the table.
long count_of(const char *table, const MDscEl *where)
{
    long n = -1;
    EXPECT_EQ(RC_OK, META_GetCount(table, where, &n, 2, 2));
    return n;
}

} // namespace

// The steps build on each other: the row with VALUE_ID 4 is inserted, changed and deleted in turn,
// and the later checks need the earlier ones to have gone through.
TEST_F(MetaDb, RowsOfPlainTables)
{
    EXPECT_EQ(2, count_of("ZZ_DICTIONARY", nullptr));
    TestDescr item({{"CLASS_ID", "ITEM"}});
    TestDescr none({{"CLASS_ID", "NONE"}});
    // The seed has two defaults for ITEM, UNIT and REV_DATE.
    EXPECT_EQ(2, count_of("ZZ_DFLT_VALS", item.d));
    EXPECT_EQ(0, count_of("ZZ_DFLT_VALS", none.d));
    // Several matching rows are no error here: the check succeeds although the condition fits two.
    EXPECT_EQ(RC_OK, META_CheckRecord("ZZ_DFLT_VALS", item.d, 2, 2));
    EXPECT_EQ(RC_NOT_FOUND, META_CheckRecord("ZZ_DFLT_VALS", none.d, 2, 2));

    // An update through a condition that several rows match changes only the row it read.
    TestDescr newValue({{"VALUE", "changed"}});
    ASSERT_EQ(RC_OK, META_DB_UpdateRecord("ZZ_DFLT_VALS", item.d, newValue.d, 1));
    TestDescr changed({{"CLASS_ID", "ITEM"}, {"VALUE", "changed"}});
    // One row now holds the new value while the count for ITEM below is still two, so the other
    // row was neither changed nor lost.
    EXPECT_EQ(1, count_of("ZZ_DFLT_VALS", changed.d));
    EXPECT_EQ(2, count_of("ZZ_DFLT_VALS", item.d));

    // Insert by values: ZZ_COUNTER is 0 whatever the values say.
    TestDescr row({{"TYPE_NAME", "UNITS"}, {"TYPE_CODE", "CM"}, {"SHORT_DESCR", "Centimetre"}},
                  {{"VALUE_ID", 4}, {"ORDER_NO", 3}, {"ZZ_COUNTER", 9}});
    ASSERT_EQ(RC_OK, META_DB_InsertRecord("ZZ_UDCDTYPE", row.d, 1));
    EXPECT_EQ(RC_DUPLICATE, META_DB_InsertRecord("ZZ_UDCDTYPE", row.d, 1)); // duplicate key
    TestDescr key({{"TYPE_NAME", "UNITS"}}, {{"VALUE_ID", 4}});
    // The numbers start at -1, so the 0 found in ZZ_COUNTER below must have been read from the
    // row; the values given to the insert said 9.
    TestDescr got({{"SHORT_DESCR", ""}, {"TYPE_CODE", ""}}, {{"ZZ_COUNTER", -1}, {"ORDER_NO", -1}});
    ASSERT_EQ(RC_OK, META_DB_RetrieveRecord("ZZ_UDCDTYPE", key.d, got.d, 2, 2));
    EXPECT_EQ(0, *static_cast<int16_t *>(MDscFindValue(got.d, "ZZ_COUNTER", nullptr)));

    // Update by values keeps the columns the values do not name.
    TestDescr change({{"SHORT_DESCR", "Centimetres"}});
    ASSERT_EQ(RC_OK, META_DB_UpdateRecord("ZZ_UDCDTYPE", key.d, change.d, 1));
    ASSERT_EQ(RC_OK, META_DB_RetrieveRecord("ZZ_UDCDTYPE", key.d, got.d, 2, 2));
    EXPECT_EQ("Centimetres", text_of(got.d, "SHORT_DESCR"));
    EXPECT_EQ("CM", text_of(got.d, "TYPE_CODE"));
    EXPECT_EQ(3, *static_cast<int16_t *>(MDscFindValue(got.d, "ORDER_NO", nullptr)));
    TestDescr missing({{"TYPE_NAME", "UNITS"}}, {{"VALUE_ID", 99}});
    // An update that finds no row reports this and does not insert one.
    EXPECT_EQ(RC_NOT_FOUND, META_DB_UpdateRecord("ZZ_UDCDTYPE", missing.d, change.d, 1));

    ASSERT_EQ(RC_OK, META_DeleteRecord("ZZ_UDCDTYPE", key.d, 1));
    EXPECT_EQ(RC_NOT_FOUND, META_CheckRecord("ZZ_UDCDTYPE", key.d, 2, 2));

    // Names that are not plain identifiers never reach a statement.
    codes();
    // The condition text stands in the column name, not in the value. Pasted into a statement it
    // would turn the comparison into one that holds for every row.
    TestDescr bad({{"CLASS_ID=CLASS_ID OR 1", "x"}});
    EXPECT_EQ(RC_FAILED, META_CheckRecord("ZZ_DFLT_VALS", bad.d, 2, 2));
    long n = 0;
    EXPECT_EQ(RC_FAILED, META_GetCount("ZZ_DFLT_VALS; DROP TABLE ZZ_DICTIONARY", nullptr, &n, 2, 2));
    // The table named in the rejected text is still there with both its rows.
    EXPECT_EQ(2, count_of("ZZ_DICTIONARY", nullptr));
}

TEST_F(MetaDb, GraphicAttributeMaintenance)
{
    GrAttrRec *loaded = nullptr;
    // Loads the table before anything is added. Without this the lookup of id 8 further down would
    // load it fresh and find the new row.
    ASSERT_EQ(RC_OK, GrAttr_GetDescription(7, &loaded));
    int32_t next = 0;
    ASSERT_EQ(RC_OK, GrAttr_NextID(&next));
    EXPECT_EQ(8, next); // after 1 and 7

    GrAttrRec rec = grattr(0, "NEW_ONE", "green");
    ASSERT_EQ(RC_OK, GrAttr_Add(&rec, 1));
    // The record went in with id 0; GrAttr_Add wrote the id it chose back into it.
    EXPECT_EQ(8, rec.GR_ATTR_ID);
    GrAttrRec found{};
    ASSERT_EQ(RC_OK, GrAttr_DBFindByName("NEW_ONE", &found, 2));
    EXPECT_EQ(8, found.GR_ATTR_ID);
    EXPECT_STREQ("green", found.BG_COLOR);

    std::strcpy(rec.BG_COLOR, "blue");
    ASSERT_EQ(RC_OK, GrAttr_Upd(8, &rec, 1));
    ASSERT_EQ(RC_OK, GrAttr_DBFindByName("NEW_ONE", &found, 2));
    EXPECT_STREQ("blue", found.BG_COLOR);

    // The loaded table sees the new row only after it is dropped.
    EXPECT_EQ(RC_NOT_FOUND, GrAttr_GetDescription(8, &loaded));
    GrAttr_FreeDescription();
    ASSERT_EQ(RC_OK, GrAttr_GetDescription(8, &loaded));
    EXPECT_STREQ("NEW_ONE", loaded->GR_ATTR_NAME);

    ASSERT_EQ(RC_OK, GrAttr_Del(8, 1));
    ASSERT_EQ(RC_OK, GrAttr_DelByName("SEVENTH", 1));
    EXPECT_EQ(RC_NOT_FOUND, GrAttr_DBFindByName("SEVENTH", &found, 2));
    // With 8 and 7 deleted, only id 1 is left, so the next id is 1 + 1 = 2. Ids follow the highest
    // one present, and those of deleted rows are given out again.
    ASSERT_EQ(RC_OK, GrAttr_NextID(&next));
    EXPECT_EQ(2, next);
    ASSERT_EQ(RC_OK, GrAttr_Del(1, 1));
    ASSERT_EQ(RC_OK, GrAttr_NextID(&next));
    EXPECT_EQ(1, next); // empty table
}

TEST_F(MetaDb, MethodDefaultsKeepOnlyTheClassesOwnAttributes)
{
    MDscEl *system = nullptr;
    ASSERT_EQ(RC_OK, DFLT_GetSystem(&system, "ITEM"));
    // Defaults are stored as text and come back in the type of the attribute: '2' as a short, and
    // '20240131' as a 32-bit number.
    EXPECT_EQ(2, *static_cast<int16_t *>(MDscFindValue(system, "UNIT", nullptr)));
    EXPECT_EQ(20240131, *static_cast<int32_t *>(MDscFindValue(system, "REV_DATE", nullptr)));
    // MATERIAL has no default in the seed. A short attribute then holds -32767 and a text
    // attribute, such as ITEM_ID below, is empty.
    EXPECT_EQ(-32767, *static_cast<int16_t *>(MDscFindValue(system, "MATERIAL", nullptr)));
    EXPECT_EQ("", text_of(system, "ITEM_ID"));
    // The descriptor from DFLT_GetSystem is freed by the caller, whereas the ones fetched with
    // DFLT_GetMDsc below are not freed here.
    MDscFree(system, 1);

    MDscEl *dsc = nullptr;
    // Reading the system defaults did not set them as the current defaults of the class.
    EXPECT_EQ(RC_NOT_FOUND, DFLT_GetMDsc(&dsc, "ITEM"));
    TestDescr given({{"ITEM_ID", "A-7"}, {"DOC_ID", "D-1"}}, {{"UNIT", 1}});
    // The class is given in lower case and found again as ITEM, so the case of the name does not
    // matter.
    ASSERT_EQ(RC_OK, DFLT_SetFromMDsc(given.d, "item"));
    ASSERT_EQ(RC_OK, DFLT_GetMDsc(&dsc, "ITEM"));
    EXPECT_EQ(2, MDscCount(dsc)); // DOC_ID is not an attribute of ITEM
    EXPECT_EQ("A-7", text_of(dsc, "ITEM_ID"));
    Entity *entity = nullptr;
    ASSERT_EQ(RC_OK, DFLT_GetObject(&entity, "ITEM"));
    EXPECT_STREQ("ITEM", entity->name);

    ASSERT_EQ(RC_OK, DFLT_SetSystem("ITEM")); // replaces the earlier defaults
    ASSERT_EQ(RC_OK, DFLT_GetMDsc(&dsc, "ITEM"));
    // UNIT was 1 in the values set by hand and is 2 again, the seeded default.
    EXPECT_EQ(2, *static_cast<int16_t *>(MDscFindValue(dsc, "UNIT", nullptr)));
    // -1 means that no sign has been set for the class; DOC still gives it after the sign of ITEM
    // is set.
    EXPECT_EQ(-1, DFLT_GetDefaultSign("ITEM"));
    STUP_InstallHooks();
    ASSERT_EQ(RC_OK, DFLT_SetDefaultSign("ITEM", 1));
    EXPECT_EQ(1, DFLT_GetDefaultSign("item"));
    EXPECT_EQ(-1, DFLT_GetDefaultSign("DOC"));
    STUP_Free();
    ASSERT_EQ(RC_OK, DFLT_FreeClass("ITEM"));
    EXPECT_EQ(RC_NOT_FOUND, DFLT_GetObject(&entity, "ITEM"));
    // Sets defaults for DOC first, so that the missing entry at the end is the work of DFLT_Free
    // and not of a class that never had any.
    ASSERT_EQ(RC_OK, DFLT_SetSystem("DOC"));
    DFLT_Free();
    EXPECT_EQ(RC_NOT_FOUND, DFLT_GetMDsc(&dsc, "DOC"));
}
