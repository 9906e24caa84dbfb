// meth_copy_test.cpp - deep copies of method contexts.
#include "meta/methods/meth_copy.h"
#include "core/result.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks that a copied method context shares no buffers with its source and that freeing it resets
// the caller's pointer. The first test changes the source after copying, and the second covers a
// null context and one without rows or texts.
TEST(MethCopy, ACopyOwnsItsTextsAndTheCollectedRows)
{
    int32_t ids[] = {4, 9, 12};
    char options[] = "FRAME=F1";
    char cls[] = "ITEM";
    MethCtx ctx{};
    std::strcpy(ctx.method_id, "OPEN");
    ctx.options = options;
    ctx.class_name = cls;
    ctx.row_ids = ids;
    ctx.row_count = 3;
    ctx.position = 1;
    MethCtx *copy = nullptr;
    ASSERT_EQ(RC_OK, METH_CopyMethDescr(&ctx, &copy));
    ASSERT_NE(nullptr, copy);
    // The caller's buffers change; the copy keeps what it saw.
    options[0] = 'X';
    cls[0] = 'X';
    // The copy must still show 4 in its first row, which holds only if the row array itself was
    // duplicated.
    ids[0] = 99;
    EXPECT_STREQ("OPEN", copy->method_id);
    EXPECT_STREQ("FRAME=F1", copy->options);
    EXPECT_STREQ("ITEM", copy->class_name);
    ASSERT_EQ(3, copy->row_count);
    EXPECT_EQ(4, copy->row_ids[0]);
    EXPECT_EQ(12, copy->row_ids[2]);
    EXPECT_EQ(1, copy->position);
    METH_FreeMethDescr(&copy);
    EXPECT_EQ(nullptr, copy);
}

TEST(MethCopy, NoContextNoRowsAndNoTexts)
{
    // Starting from a non-null pointer shows that copying a null context really writes null to the
    // output.
    MethCtx *copy = reinterpret_cast<MethCtx *>(1);
    EXPECT_EQ(RC_OK, METH_CopyMethDescr(nullptr, &copy));
    EXPECT_EQ(nullptr, copy);
    // Freeing must also accept a pointer that is already null.
    METH_FreeMethDescr(&copy);

    // A panel's context (-1) names no rows: the copy holds none either.
    int32_t stale = 7;
    MethCtx ctx{};
    // The pointer is set although the count is -1, so the copy has to go by the count and not by
    // the pointer.
    ctx.row_ids = &stale;
    ctx.row_count = -1;
    ctx.position = -1;
    ASSERT_EQ(RC_OK, METH_CopyMethDescr(&ctx, &copy));
    EXPECT_EQ(nullptr, copy->row_ids);
    EXPECT_EQ(nullptr, copy->options);
    EXPECT_EQ(nullptr, copy->class_name);
    EXPECT_EQ(-1, copy->row_count);
    METH_FreeMethDescr(&copy);
}

} // namespace
