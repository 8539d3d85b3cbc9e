// The index of what is left of a list: the k-th held position against a plain list
// of positions over random removals, at sizes around the tree's powers of two, and
// its work per operation.
#include <gtest/gtest.h>

#include <vector>

#include "framework/util/MersenneTwister.h"
#include "framework/util/OrderStatisticSet.h"

using Zant::MersenneTwister;
using Zant::OrderStatisticSet;

TEST(OrderStatisticSet, SelectsTheKthHeldPositionAsAListWould)
{
    MersenneTwister random(5);
    OrderStatisticSet set;
    for (size_t size : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 31u, 32u, 33u, 100u, 257u}) {
        for (int round = 0; round < 4; ++round) {
            // Refilled in place, as each pick does.
            set.Fill(size);
            std::vector<size_t> held(size);
            for (size_t i = 0; i < size; ++i)
                held[i] = i;
            ASSERT_EQ(set.Count(), size);
            while (!held.empty()) {
                for (size_t k = 0; k < held.size(); ++k)
                    ASSERT_EQ(set.Select(k), held[k]) << "size " << size << " k " << k;
                const size_t k = random.Next() % held.size();
                set.Remove(held[k]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
                ASSERT_EQ(set.Count(), held.size());
            }
        }
    }
}

TEST(OrderStatisticSet, EachSelectAndRemoveTakesLogarithmicSteps)
{
    OrderStatisticSet set;
    const size_t size = 1 << 16;
    set.Fill(size);
    const uint64_t filled = set.Steps();
    EXPECT_EQ(filled, size) << "filling visits each node once";
    MersenneTwister random(9);
    for (size_t left = size; left > 0; --left)
        set.Remove(set.Select(random.Next() % left));
    // 17 steps down for a select, at most 17 up for a removal.
    EXPECT_LE(set.Steps() - filled, uint64_t(size) * 2 * 17);
}
