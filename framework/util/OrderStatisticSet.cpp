#include "framework/util/OrderStatisticSet.h"

namespace Zant {

void OrderStatisticSet::Fill(size_t size)
{
    mTree.assign(size + 1, 0);
    // With every position held, node i covers lowbit(i) positions, all of them held.
    for (size_t i = 1; i <= size; ++i)
        mTree[i] = uint32_t(i & (~i + 1));
    mCount = size;
    mTopStep = 1;
    while (mTopStep * 2 <= size)
        mTopStep *= 2;
    mSteps += size;
}

size_t OrderStatisticSet::Select(size_t k)
{
    // Descends from the top: the largest prefix holding at most k positions.
    const size_t size = mTree.size() - 1;
    size_t node = 0;
    size_t rest = k;
    for (size_t step = mTopStep; step > 0 && size > 0; step /= 2) {
        ++mSteps;
        const size_t next = node + step;
        if (next <= size && mTree[next] <= rest) {
            node = next;
            rest -= mTree[next];
        }
    }
    return node; // position node + 1 in the tree's counting, node from 0
}

void OrderStatisticSet::Remove(size_t position)
{
    for (size_t i = position + 1; i < mTree.size(); i += i & (~i + 1)) {
        ++mSteps;
        --mTree[i];
    }
    --mCount;
}

} // namespace Zant
