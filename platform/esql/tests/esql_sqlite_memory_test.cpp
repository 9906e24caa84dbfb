// platform/esql/tests/esql_sqlite_memory_test.cpp - the embedded engine's
// memory methods: sizes, contents kept across a resize, and small blocks
// reused by their thread.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/esql/esql_sqlite_memory.h"

namespace {

const sqlite3_mem_methods &methods()
{
    return *esql_sqlite_memory_methods();
}

void fill(void *p, int n, unsigned char seed)
{
    auto *b = static_cast<unsigned char *>(p);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(seed + i);
}

bool holds(const void *p, int n, unsigned char seed)
{
    const auto *b = static_cast<const unsigned char *>(p);
    for (int i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(seed + i))
            return false;
    return true;
}

TEST(EsqlSqliteMemory, BlocksHoldTheirRoundedSizeAndKeepTheirBytesAcrossAResize)
{
    const sqlite3_mem_methods &m = methods();
    // Small and large sizes, on both sides of the size class edges and of
    // the largest small size; each resized up and down across them.
    const int sizes[] = {1, 63, 64, 65, 500, 512, 513, 4096};
    for (int from : sizes) {
        for (int to : sizes) {
            void *p = m.xMalloc(from);
            ASSERT_NE(p, nullptr) << from;
            EXPECT_EQ(m.xSize(p), m.xRoundup(from)) << from;
            EXPECT_GE(m.xSize(p), from);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << from;
            fill(p, from, static_cast<unsigned char>(from));
            void *q = m.xRealloc(p, to);
            ASSERT_NE(q, nullptr) << from << " to " << to;
            EXPECT_GE(m.xSize(q), to);
            EXPECT_TRUE(holds(q, from < to ? from : to, static_cast<unsigned char>(from))) << from << " to " << to;
            fill(q, to, 7); // the whole new size is usable
            m.xFree(q);
        }
    }
    m.xFree(nullptr);
    EXPECT_EQ(m.xSize(nullptr), 0);
    EXPECT_EQ(m.xRealloc(nullptr, 0), nullptr);
}

TEST(EsqlSqliteMemory, ASmallBlockGivenBackIsTheNextOfItsClassAndALargeOneIsNotKept)
{
    const sqlite3_mem_methods &m = methods();
    void *small = m.xMalloc(100);
    void *large = m.xMalloc(5000);
    const std::size_t kept = esql_sqlite_memory_kept();
    m.xFree(small);
    EXPECT_EQ(esql_sqlite_memory_kept(), kept + 1);
    m.xFree(large);
    EXPECT_EQ(esql_sqlite_memory_kept(), kept + 1);
    void *again = m.xMalloc(128); // the same class as 100 bytes
    EXPECT_EQ(again, small);
    EXPECT_EQ(esql_sqlite_memory_kept(), kept);
    void *other = m.xMalloc(200); // another class: a new block
    EXPECT_NE(other, small);
    m.xFree(again);
    m.xFree(other);
}

TEST(EsqlSqliteMemory, EachThreadKeepsItsOwnBlocksAndGivesThemBackWhenItEnds)
{
    const sqlite3_mem_methods &m = methods();
    const std::size_t kept = esql_sqlite_memory_kept();
    std::size_t kept_there = 0;
    void *from_here = m.xMalloc(300);
    std::thread([&] {
        std::vector<void *> blocks;
        for (int i = 0; i < 100; ++i)
            blocks.push_back(m.xMalloc(1 + i * 5));
        for (void *b : blocks)
            m.xFree(b);
        m.xFree(from_here); // a block of another thread is kept by the one giving it back
        kept_there = esql_sqlite_memory_kept();
    }).join();
    EXPECT_GT(kept_there, 0u);
    EXPECT_EQ(esql_sqlite_memory_kept(), kept);
}

} // namespace
