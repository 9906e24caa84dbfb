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

// The release of an owner's locks as a walk over every slot does it: the
// reference the cache's own release (which stops once the owner holds no
// lock) must match.
void release_by_walk(short type, const char *owner)
{
    RsrcType *t = RsrcGetType(type);
    for (short i = 0; i < t->count;) {
        auto *s = reinterpret_cast<RsrcSlot *>(t->slots + static_cast<std::ptrdiff_t>(i) * t->slot_size);
        if (RsrcIsLocked(s, owner, 0) && RsrcUnLock(s, owner) == 1 && RsrcTotalMem(t) >= t->max_memory) {
            RsrcBuffCompress(t, i);
            continue;
        }
        ++i;
    }
}

// One step of a sequence: put or get an entry for an owner (extra bytes held
// outside the slot for a put), release an owner's locks, or delete an entry.
struct Step {
    char op; // 'p', 'g', 'r' (release), 'd'
    const char *key;
    const char *owner;
    int32_t extra;
};

// The entries of type 0 in slot order, each with the owners (of those a
// sequence uses) that hold it locked, and the entries freed so far.
std::string lock_state(const std::vector<const char *> &owners)
{
    RsrcType *t = RsrcGetType(0);
    std::string out;
    for (short i = 0; i < t->count; ++i) {
        auto *s = reinterpret_cast<RsrcSlot *>(t->slots + static_cast<std::ptrdiff_t>(i) * t->slot_size);
        out += std::string(reinterpret_cast<const char *>(s) + t->entry_offset) + ":";
        for (size_t o = 0; o < owners.size(); ++o)
            if (RsrcIsLocked(s, owners[o], 0))
                out += std::to_string(o) + ",";
        out += " ";
    }
    out += "| freed";
    for (const std::string &f : g_freed)
        out += " " + f;
    return out;
}

std::string run_steps(const std::vector<Step> &steps, bool by_walk, const std::vector<const char *> &owners)
{
    RsrcDeleteAll();
    g_freed.clear();
    std::string trace;
    for (const Step &s : steps) {
        if (s.op == 'p')
            trace += std::to_string(static_cast<int>(put(0, s.key, s.owner, s.extra)));
        else if (s.op == 'g')
            trace += std::to_string(static_cast<int>(get(0, s.key, s.owner)));
        else if (s.op == 'd') {
            auto k = key(0, s.key);
            trace += std::to_string(static_cast<int>(RsrcDelete(0, k.data(), s.owner)));
        } else if (by_walk)
            release_by_walk(0, s.owner);
        else
            EXPECT_EQ(RsrcDeleteLocked(0, s.owner), RC_OK);
        trace += " " + lock_state(owners) + "\n";
    }
    return trace;
}

TEST_F(Rsrc, ReleaseByOwnerMatchesTheWalkOverEverySlot)
{
    // Owners that compare the same: trailing blanks, and a text past the
    // kept 15 bytes.
    const std::vector<const char *> owners = {"FRM1", "FRM1  ", "FRM2", "", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOXY"};
    constexpr int32_t kBig = 30000; // two of these reach the type's memory limit
    const std::vector<std::vector<Step>> sequences = {
        // An owner holding nothing, then one holding two entries, freed twice.
        {{'r', "", "FRM1", 0}, {'p', "A", "FRM1", 0}, {'p', "B", "FRM1", 0}, {'r', "", "FRM2", 0},
         {'r', "", "FRM1", 0}, {'r', "", "FRM1", 0}},
        // At the memory limit: an entry goes when its last lock goes.
        {{'p', "A", "FRM1", kBig}, {'p', "B", "FRM2", kBig}, {'g', "A", "FRM2", 0}, {'r', "", "FRM1  ", 0},
         {'r', "", "FRM2", 0}, {'r', "", "FRM2", 0}},
        // An entry re-owned: released by its first owner, taken by another.
        {{'p', "A", "FRM1", kBig}, {'p', "B", "", kBig}, {'r', "", "FRM1", 0}, {'g', "A", "FRM2", 0},
         {'g', "B", "FRM2", 0}, {'r', "", nullptr, 0}, {'r', "", "FRM2", 0}},
        // Owners cut to 15 bytes are one owner; a delete takes one lock.
        {{'p', "A", "ABCDEFGHIJKLMNOPQ", kBig}, {'g', "A", "FRM1", 0}, {'p', "B", "ABCDEFGHIJKLMNOXY", kBig},
         {'d', "A", "FRM1", 0}, {'r', "", "ABCDEFGHIJKLMNO", 0}, {'p', "C", "FRM1", 0}, {'r', "", "FRM1", 0}},
        // Many entries, several owners each, released in turn past the limit.
        {{'p', "A", "FRM1", 20000}, {'p', "B", "FRM2", 20000}, {'p', "C", "FRM1", 20000}, {'g', "B", "FRM1", 0},
         {'p', "D", "", 20000}, {'g', "D", "FRM2", 0}, {'r', "", "FRM1", 0}, {'r', "", "", 0}, {'r', "", "FRM2", 0},
         {'p', "E", "FRM2", 0}, {'r', "", "FRM2", 0}},
    };
    for (size_t i = 0; i < sequences.size(); ++i) {
        const std::string walked = run_steps(sequences[i], true, owners);
        const std::string released = run_steps(sequences[i], false, owners);
        EXPECT_EQ(released, walked) << "sequence " << i;
    }
    // The owners the sequences take as one are one: trailing blanks and
    // what lies past 15 bytes do not count.
    RsrcDeleteAll();
    ASSERT_EQ(put(0, "A", "FRM1"), RC_OK);
    ASSERT_EQ(get(0, "A", "ABCDEFGHIJKLMNOPQ"), RC_OK);
    auto *slot = reinterpret_cast<RsrcSlot *>(RsrcGetType(0)->slots);
    EXPECT_EQ(RsrcIsLocked(slot, "FRM1  ", 0), 1);
    EXPECT_EQ(RsrcIsLocked(slot, "ABCDEFGHIJKLMNOXY", 0), 1);
    EXPECT_EQ(RsrcIsLocked(slot, "FRM2", 0), 0);
    EXPECT_EQ(RsrcIsLocked(slot, " FRM1", 0), 0);
    EXPECT_EQ(RsrcUnLock(slot, "FRM1 "), 0);
    EXPECT_EQ(RsrcUnLock(slot, "ABCDEFGHIJKLMNO  "), 1);
    EXPECT_TRUE(reported_codes().empty());
}

} // namespace
