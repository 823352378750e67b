/*
 * Checks Edge as an undirected key and HashSet as a bucketed set of edges. Edge equality ignores
 * endpoint order, and its hash is a times 4 times b in unsigned 32-bit arithmetic. insert returns
 * an iterator and a was-new flag. For an equal edge it keeps the stored element and lets its
 * non-key fields be changed through the iterator. The tests also fix that colliding edges stay in
 * one bucket in insertion order at fixed addresses, and that iteration visits each edge once.
 */
#include "V3D_Edge.h"
#include "V3D_HashSet.h"

#include <gtest/gtest.h>

#include <set>

using namespace Vantor3D;

namespace {
// face1 is left at its default of -1.
Edge edge(uint16_t a, uint16_t b, int32_t face0 = -1)
{
    Edge e(a, b);
    e.face0 = face0;
    return e;
}
}

TEST(Edge, UndirectedEqualityAndHash)
{
    EXPECT_EQ(edge(3, 7), edge(7, 3));
    EXPECT_FALSE(edge(3, 7) == edge(3, 8));
    EXPECT_EQ(edge(3, 7).hash(), edge(7, 3).hash());
    // Worked values: 3 * 4 * 7 = 84, an endpoint of 0 gives 0, and 65535 * 4 * 65535 exceeds 32
    // bits and wraps.
    EXPECT_EQ(edge(3, 7).hash(), 3u * 4u * 7u);
    EXPECT_EQ(edge(0, 9).hash(), 0u);
    EXPECT_EQ(edge(65535, 65535).hash(), uint32_t(65535u * 4u * 65535u));  // wraps
    Edge fresh;
    EXPECT_EQ(fresh.face0, -1);
    EXPECT_EQ(fresh.face1, -1);
}

TEST(HashSet, InsertReportsNewAndKeepsFirst)
{
    HashSet<Edge> set(12);
    auto first = set.insert(edge(3, 7, 1));
    EXPECT_TRUE(first.second);
    // (7,3) equals the stored (3,7), so the flag is false and the iterator points at the first
    // edge, which keeps a = 3 and face0 = 1.
    auto again = set.insert(edge(7, 3, 2));
    EXPECT_FALSE(again.second);
    EXPECT_EQ((*again.first).a, 3);
    EXPECT_EQ((*again.first).face0, 1);
    (*again.first).face1 = 2;
    EXPECT_EQ((*set.begin()).face1, 2);
    EXPECT_EQ(set.size(), 1u);
}

TEST(HashSet, CollisionsKeepInsertionOrderAndAddresses)
{
    HashSet<Edge> set(4);
    // (1,2) hashes to 8 and (1,4) to 16: both land in bucket 0, after (0,5) which hashes to 0.
    Edge* stored = &*set.insert(edge(0, 5)).first;
    set.insert(edge(1, 2));
    set.insert(edge(1, 4));
    set.insert(edge(1, 1));  // hash 4: bucket 0 as well
    // Fifty more edges fill the other buckets; the pointer taken before them must still reach the
    // same element.
    for (uint16_t i = 10; i < 60; ++i)
        set.insert(edge(i, uint16_t(i + 1)));
    EXPECT_EQ(stored->b, 5);  // address survives further insertions
    auto it = set.begin();
    EXPECT_EQ((*it).b, 5);
    EXPECT_EQ((*++it).b, 2);
    EXPECT_EQ((*++it).b, 4);
    EXPECT_EQ((*++it).b, 1);
}

TEST(HashSet, IterationVisitsEachElementOnce)
{
    HashSet<Edge> empty(8);
    EXPECT_TRUE(empty.begin() == empty.end());

    HashSet<Edge> set(7);
    std::set<std::pair<int, int>> inserted;
    for (uint16_t i = 0; i < 40; ++i) {
        // a stays below 40 and b runs from 40 to 79, so no two of the forty edges are equal in
        // either direction.
        set.insert(edge(i, uint16_t((i * 7) % 40 + 40)));
        inserted.insert({i, (i * 7) % 40 + 40});
    }
    std::set<std::pair<int, int>> visited;
    int count = 0;
    for (auto it = set.begin(); it != set.end(); ++it, ++count)
        visited.insert({(*it).a, (*it).b});
    EXPECT_EQ(count, 40);
    EXPECT_EQ(visited, inserted);
}

TEST(HashSet, ZeroBucketsRefused)
{
    // A set with no buckets is refused at construction.
    EXPECT_THROW(HashSet<Edge>(0), GeneralException);
}
