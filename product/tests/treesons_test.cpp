// treesons_test.cpp - the children of one node written to an interface file:
// each after its parent's key and an empty line, a row whole or not at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "product/treesons.h"

namespace {

using Values = std::vector<const char *>; // ITEM_KEY, REVISION, NOTE

class NodeSons : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        const char *names[] = {"ITEM_KEY", "REVISION", "NOTE"};
        const short types[] = {KDT_STR_TYPE, KDT_STR_TYPE, KDT_STR_TYPE};
        const short lengths[] = {11, 4, 21};
        ASSERT_EQ(MDscCreate(&layout_.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, types, lengths),
                  RC_OK);
        ASSERT_EQ(ArrayCreateAdv(&children_, layout_.d, 0, 0, nullptr, 4, 0), RC_OK);
        ASSERT_EQ(MDscAddEl(&parent_.d, 1, "ITEM_KEY", KDT_STR_TYPE, 11, 0, "P1"), RC_OK);
        ASSERT_EQ(MDscAddEl(&parent_.d, 1, "REVISION", KDT_STR_TYPE, 4, 0, "A"), RC_OK);
    }
    void TearDown() override { ArrayFree(children_, 1); }
    void add(const Values &v)
    {
        for (short i = 0; i < 3; ++i)
            ASSERT_EQ(MDscSetValueN(layout_.d, i, 0, v[i]), RC_OK);
        ASSERT_EQ(ArrayAddRow(children_, layout_.d, 1), RC_OK);
    }
    static std::string text_of(FILE *f)
    {
        std::rewind(f);
        std::string out;
        char buf[256];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        return out;
    }

    MDscOwner layout_, parent_;
    Array *children_ = nullptr;
};

TEST_F(NodeSons, EachChildFollowsItsParentsKey)
{
    add({"C1", "A", ""});
    add({"C2", "B", "long bolt"});
    struct Case {
        bool with_parent;
        short empty_fields;
        const char *file;
    } cases[] = {
        {true, 0,
         "ITEM_KEY=P1\nREVISION=A\n\nITEM_KEY=C1\nREVISION=A\n\n"
         "ITEM_KEY=P1\nREVISION=A\n\nITEM_KEY=C2\nREVISION=B\nNOTE=long bolt\n\n"},
        {false, 1, "\nITEM_KEY=C1\nREVISION=A\nNOTE=\n\n\nITEM_KEY=C2\nREVISION=B\nNOTE=long bolt\n\n"},
    };
    for (const Case &c : cases) {
        FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(DCOM_Tools_UnloadNodeSonsToIntrF(c.with_parent ? parent_.d : nullptr, children_, f, nullptr,
                                                   c.empty_fields),
                  RC_OK);
        EXPECT_EQ(text_of(f), c.file);
        std::fclose(f);
    }
    EXPECT_EQ(reported_codes(), std::vector<std::string>{});
}

TEST_F(NodeSons, NoChildrenWriteNothing)
{
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DCOM_Tools_UnloadNodeSonsToIntrF(parent_.d, children_, f, nullptr, 0), RC_OK);
    EXPECT_EQ(DCOM_Tools_UnloadNodeSonsToIntrF(parent_.d, nullptr, f, nullptr, 0), RC_OK);
    EXPECT_EQ(text_of(f), "");
    std::fclose(f);
}

// A value that would forge lines stops the writing before its row; the rows
// before it stay.
TEST_F(NodeSons, AValueWithALineEndStopsBeforeItsRow)
{
    add({"C1", "A", ""});
    add({"C2", "B", "x\nITEM_KEY=FORGED"});
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DCOM_Tools_UnloadNodeSonsToIntrF(nullptr, children_, f, nullptr, 0), RC_FAILED);
    EXPECT_EQ(text_of(f), "\nITEM_KEY=C1\nREVISION=A\n\n");
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0264-COMM-LINE_BREAK_IN_VALUE"});
    std::fclose(f);
}

TEST_F(NodeSons, AFailedWriteIsReportedAndClearsTheErrorNumber)
{
    add({"C1", "A", ""});
    char path[] = "/tmp/treesonsXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *read_only = fdopen(fd, "r");
    ASSERT_NE(read_only, nullptr);
    EXPECT_EQ(DCOM_Tools_UnloadNodeSonsToIntrF(parent_.d, children_, read_only, nullptr, 0), RC_FAILED);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-3028-COMM-I_O_ERROR"});
    std::fclose(read_only);
    std::remove(path);
}

} // namespace
