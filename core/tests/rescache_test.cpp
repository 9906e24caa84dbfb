// rescache_test.cpp - the resource cache: registration, LRU eviction, owner
// locks, deletion and clearing.
#include "core/rescache.h"

#include "core/result.h"
#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_freed;

void note_free(void *entry)
{
    g_freed.emplace_back(static_cast<const char *>(entry));
}

// Registrations of the users, made once per process.
void register_types()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ASSERT_EQ(RsrcTypeRegistration(0, 48, 4, 0, 33, note_free), RC_OK);
    ASSERT_EQ(RsrcTypeRegistration(2, 40, 4, 0, 33, note_free), RC_OK);
    ASSERT_EQ(RsrcTypeRegistration(3, 40, 4, 6, 33, nullptr), RC_OK);
    ASSERT_EQ(RsrcTypeRegistration(4, 32, 4, 14, 16, nullptr), RC_OK);
    ASSERT_EQ(RsrcTypeRegistration(5, 305, 1, 0, 49, nullptr), RC_OK);
    reported_codes();
}

class Rsrc : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_types();
        RsrcDeleteAll();
        g_freed.clear();
        reported_codes();
    }
    void TearDown() override { RsrcDeleteAll(); }
};

// An entry of the given type whose key text (zero-filled) is key.
std::vector<char> entry(short type, const std::string &key)
{
    RsrcType *t = RsrcGetType(type);
    std::vector<char> e(static_cast<size_t>(t->entry_size), 0);
    std::memcpy(e.data() + t->key_offset, key.data(), key.size());
    return e;
}

std::vector<char> key(short type, const std::string &text)
{
    std::vector<char> k(static_cast<size_t>(RsrcGetType(type)->key_length), 0);
    std::memcpy(k.data(), text.data(), text.size());
    return k;
}

Rc put(short type, const std::string &k, const char *owner = "", int32_t extra = 0)
{
    auto e = entry(type, k);
    return RsrcInput(type, e.data(), extra, owner, nullptr);
}

Rc get(short type, const std::string &k, const char *owner = "")
{
    auto kk = key(type, k);
    void *p = nullptr;
    return RsrcGetAccess(type, kk.data(), owner, &p);
}

TEST_F(Rsrc, RegistrationChecksAndSlotLayout)
{
    EXPECT_EQ(RsrcTypeRegistration(14, 32, 4, 0, 16, nullptr), RC_FAILED);
    EXPECT_EQ(RsrcTypeRegistration(6, 10, 4, 0, 16, nullptr), RC_FAILED); // key beyond the entry
    EXPECT_EQ(RsrcTypeRegistration(4, 32, 4, 14, 16, nullptr), RC_FAILED);
    EXPECT_EQ(reported_codes(),
              (std::vector<std::string>{"S-0211-COMM-SERIOUS_ERROR", "S-0211-COMM-SERIOUS_ERROR",
                                        "S-0213-COMM-RSRC_ALRDY_DEFINED"}));
    EXPECT_EQ(RsrcGetType(4)->entry_offset, 16);
    EXPECT_EQ(RsrcGetType(4)->slot_size, 48);
    EXPECT_EQ(RsrcGetType(5)->slot_size, 324);
}

TEST_F(Rsrc, AccessInputAndDuplicates)
{
    EXPECT_EQ(get(4, "METH1"), RC_NOT_FOUND);
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(put(4, "METH1"), RC_OK);
    EXPECT_EQ(put(4, "METH1"), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0215-COMM-RSRC_ALRDY_PRESENT"});
    auto k = key(4, "METH1");
    void *p = nullptr;
    ASSERT_EQ(RsrcGetAccess(4, k.data(), "", &p), RC_OK);
    EXPECT_STREQ(static_cast<char *>(p) + 14, "METH1");
    char raw[8] = "X";
    EXPECT_EQ(RsrcGetAccess(7, raw, "", &p), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0214-COMM-RSRC_NOT_REGSTRED"});
}

TEST_F(Rsrc, CountedTypeEvictsTheLeastRecentlyUsed)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(put(3, "K" + std::to_string(i)), RC_OK);
    EXPECT_EQ(get(3, "K0"), RC_OK); // K0 becomes the newest; K1 is now the oldest
    ASSERT_EQ(put(3, "K20"), RC_OK);
    EXPECT_EQ(RsrcGetType(3)->count, 20);
    EXPECT_EQ(get(3, "K0"), RC_OK);
    EXPECT_EQ(get(3, "K1"), RC_NOT_FOUND);
    for (int i = 2; i <= 20; ++i)
        EXPECT_EQ(get(3, "K" + std::to_string(i)), RC_OK) << i;
}

TEST_F(Rsrc, ManyEvictionsKeepTreeAndListSound)
{
    // Type 2 keeps 50; T0 is looked up after every store and so stays.
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(put(2, "T" + std::to_string(i)), RC_OK);
        ASSERT_EQ(get(2, "T0"), RC_OK) << i;
    }
    EXPECT_EQ(RsrcGetType(2)->count, 50);
    EXPECT_EQ(g_freed.size(), 450u); // the free callback saw every discarded entry
    for (int i = 451; i < 500; ++i)
        EXPECT_EQ(get(2, "T" + std::to_string(i)), RC_OK);
}

TEST_F(Rsrc, LockedEntriesSurviveUntilTheirLastOwnerLetsGo)
{
    ASSERT_EQ(put(0, "UDT_A", "FRM1"), RC_OK);
    ASSERT_EQ(get(0, "UDT_A", "FRM2"), RC_OK);
    EXPECT_EQ(RsrcDeleteLocked(0, "FRM1"), RC_OK);
    EXPECT_EQ(get(0, "UDT_A", "FRM2"), RC_OK);
    // Below the memory limit the unlocked entry stays cached.
    EXPECT_EQ(RsrcDeleteLocked(0, "FRM2"), RC_OK);
    EXPECT_EQ(get(0, "UDT_A", "X"), RC_OK);
    EXPECT_EQ(RsrcDeleteLocked(0, "X"), RC_OK);
    // At the limit it goes when its last lock goes.
    ASSERT_EQ(put(0, "UDT_B", "FRM3", 65525), RC_OK);
    EXPECT_EQ(g_freed, std::vector<std::string>{"UDT_A"}); // evicted to make room: it had no lock
    EXPECT_EQ(RsrcDeleteLocked(0, "FRM3"), RC_OK);
    EXPECT_EQ(get(0, "UDT_B"), RC_NOT_FOUND);
}

TEST_F(Rsrc, EntriesInUseAreNeverEvicted)
{
    // Every entry is locked by its owner; storing far past the memory limit
    // evicts none of them.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(put(0, "U" + std::to_string(i), "OWNER", 4000), RC_OK);
    EXPECT_EQ(RsrcGetType(0)->count, 30);
    EXPECT_TRUE(g_freed.empty());
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(get(0, "U" + std::to_string(i), "OWNER"), RC_OK);
    (void)RsrcDeleteLocked(0, "OWNER");
    EXPECT_LT(RsrcGetType(0)->count, 30);
    EXPECT_LT(RsrcTotalMem(RsrcGetType(0)), 65525);
}

TEST_F(Rsrc, DeleteOfASharedEntryReleasesOneLock)
{
    ASSERT_EQ(put(0, "SHARED", "A"), RC_OK);
    ASSERT_EQ(get(0, "SHARED", "B"), RC_OK);
    auto k = key(0, "SHARED");
    EXPECT_EQ(RsrcDelete(0, k.data(), "A"), RC_OK);
    EXPECT_EQ(get(0, "SHARED", "B"), RC_OK);
    k = key(0, "SHARED");
    EXPECT_EQ(RsrcDelete(0, k.data(), "B"), RC_OK);
    EXPECT_EQ(get(0, "SHARED"), RC_NOT_FOUND);
    auto absent = key(0, "NONE");
    EXPECT_EQ(RsrcDelete(0, absent.data(), "A"), RC_FAILED);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(Rsrc, DeleteSqueezesTheKeyText)
{
    ASSERT_EQ(put(4, "MY METH"), RC_OK);
    auto k = key(4, "  MY   METH ");
    EXPECT_EQ(RsrcDelete(4, k.data(), ""), RC_OK);
    EXPECT_EQ(get(4, "MY METH"), RC_NOT_FOUND);
}

TEST_F(Rsrc, ClearingATypeKeepsItRegistered)
{
    ASSERT_EQ(put(2, "TAB"), RC_OK);
    EXPECT_EQ(RsrcDeleteTypeAll(2), RC_OK);
    EXPECT_EQ(get(2, "TAB"), RC_NOT_FOUND);
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(g_freed, std::vector<std::string>{"TAB"});
}

} // namespace
