// frm_codes_dbtest.cpp - a field bound to a user-defined type shows the text
// of its value; a value the type has no text for shows, and is typed back,
// as its number where the type only names numbers of the table (a frame's
// own type), never where the attribute's own type lists every value.
#include "gui/tests/frm_db.h"

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "gui/frm_mdsc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using frmtest::FrmDb;

class FrmCodes : public FrmDb {};

FrmField code_field(const char *id, const char *cls, const char *name)
{
    FrmField f{};
    std::snprintf(f.id, sizeof f.id, "%s", id);
    std::snprintf(f.cls, sizeof f.cls, "%s", cls);
    std::snprintf(f.name, sizeof f.name, "%s", name);
    std::snprintf(f.ref_record.type_name, sizeof f.ref_record.type_name, "UNITS");
    f.ref = &f.ref_record;
    f.data_type = DataType::Short;
    f.data_length = 2;
    return f;
}

// The id typed into the field's element; -1 when it was refused.
short typed(FrmFrame *frame, FrmField &f, const char *text)
{
    const char *names[] = {f.id};
    short types[] = {KDT_SHORT_TYPE};
    short lengths[] = {2};
    MDscEl *target = nullptr;
    void *block = nullptr;
    if (MDscCreate(&target, 0, 1, &block, 1, names, types, lengths) != RC_OK)
        return -2;
    std::string copy = text;
    short id = -1;
    if (FRM_GetFldStr2MDsc(frame, &f, copy.data(), target) == RC_OK)
        std::memcpy(&id, target[0].value, sizeof id);
    MDscFree(target, 1);
    return id;
}

TEST_F(FrmCodes, AValueWithoutATextShowsAndIsTypedAsItsNumber)
{
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    FrmField own = code_field("LEVEL", "", "");
    struct Case {
        short id;
        const char *text;
    } const shown[] = {{1, "Millimetre"}, {2, "Kilogram"}, {9, "9"}};
    for (const Case &c : shown) {
        char text[64] = "x";
        ASSERT_EQ(RC_OK, FRM_GetFldStr(frame, &own, &c.id, text, sizeof text));
        EXPECT_STREQ(c.text, text) << c.id;
    }
    EXPECT_EQ(2, typed(frame, own, "Kilogram"));
    EXPECT_EQ(1, typed(frame, own, "MM"));
    EXPECT_EQ(9, typed(frame, own, "9"));
    EXPECT_EQ(-1, typed(frame, own, "Ounce"));
    // The attribute's own type holds every value it may take.
    FrmField attr = code_field("UNIT", "ITEM", "UNIT");
    EXPECT_EQ(2, typed(frame, attr, "Kilogram"));
    EXPECT_EQ(-1, typed(frame, attr, "9"));
    (void)FRM_Free(0, frame, 1);
}

} // namespace
